// The records of roles, scenes, styles, files, income, payees, settlements and the local log:
// their JSON as the service reads it, the grid rows the pages show, and the log's tagged form.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "Archive.h"
#include "ArchiveBytes.h"
#include "DBFileInfo.h"
#include "DBInComeMgn.h"
#include "DBLogInfo.h"
#include "DBPayoutUser.h"
#include "DBRequests.h"
#include "DBRoleScheme.h"
#include "DBSalary.h"
#include "DBScenes.h"
#include "DBStyleMgn.h"
#include "File.h"

namespace {

using namespace datatest;

std::string Cell(const GridRowMap& row, const char16_t* key) {
  const auto it = row.find(CString(key));
  return it == row.end() ? std::string("<none>") : it->second.m_strText.ToUtf8();
}

// The keys come in the row's own iteration order, so comparing the result with a vector checks
// that order as well as the names.
std::vector<std::string> Keys(const GridRowMap& row) {
  std::vector<std::string> keys;
  for (const auto& [key, cell] : row) keys.push_back(key.ToUtf8());
  return keys;
}

// The returned pointer lets a test fill in fields after the record is already in the list. It must
// not be deleted by the caller.
template <class Record>
Record* AddRecord(CTObList& list) {
  auto* record = new Record;  // owned by the list
  list.AddTail(record);
  return record;
}

// New records write every registered field, in ascending lower-cased name order.
TEST(LibraryRecordsTest, NewRecordsWriteTheirFieldsInNameOrder) {
  // Comparing whole strings pins names, order and defaults together. Lower-casing puts "ID" (as
  // "id") after "cUCode", and names compare character by character, so "cUserDefine10" comes
  // before "cUserDefine2". Doubles are written with a decimal part (0.0) and integers without one.
  // A few defaults are -1 rather than 0, such as itemJe and the settlement's ID.
  struct Case {
    const char* name;
    CString json;
    CString expected;
  } cases[] = {
      {"role", CDBRoleSchemeData().ToJson(),
       u"{\"createBy\":\"\",\"createTime\":\"\",\"cUCode\":\"\",\"remark\":\"\",\"roleId\":0,\"roleName\":\"\","
       u"\"roleSort\":0,\"status\":0}"},
      {"permission scheme", CDBPermissionSchemeData().ToJson(),
       u"{\"cName\":\"\",\"cPermission\":\"\",\"cUCode\":\"\",\"ID\":0}"},
      {"scene", CDBScenesData().ToJson(), u"{\"bUseSimple\":0,\"cName\":\"\",\"cOssPath\":\"\",\"ID\":0}"},
      {"scene navigation", CDBSceneNavigationData().ToJson(),
       u"{\"bShow\":0,\"menuClientType\":0,\"menuId\":0,\"menuName\":\"\",\"menuType\":\"\",\"nFeatureID\":0,"
       u"\"nOwnFeatureID\":0,\"nSceneID\":0,\"orderNum\":0,\"perms\":\"\"}"},
      {"style", CDBStyleMgnRdData().ToJson(),
       u"{\"cMainPic\":\"\",\"cNeedleType\":\"\",\"cProductionMemo\":\"\",\"cStyleMemo\":\"\","
       u"\"cStyleName\":\"\",\"cStyleNo\":\"\",\"cUCode\":\"\",\"cUserDefine1\":\"\","
       u"\"cUserDefine10\":\"\",\"cUserDefine11\":\"\",\"cUserDefine12\":\"\",\"cUserDefine13\":\"\","
       u"\"cUserDefine14\":\"\",\"cUserDefine15\":\"\",\"cUserDefine16\":\"\",\"cUserDefine17\":\"\","
       u"\"cUserDefine18\":\"\",\"cUserDefine19\":\"\",\"cUserDefine2\":\"\",\"cUserDefine20\":\"\","
       u"\"cUserDefine3\":\"\",\"cUserDefine4\":\"\",\"cUserDefine5\":\"\",\"cUserDefine6\":\"\","
       u"\"cUserDefine7\":\"\",\"cUserDefine8\":\"\",\"cUserDefine9\":\"\",\"cYarnType\":\"\","
       u"\"fGongJia\":0.0,\"fPrice\":0.0,\"fWasteYarnWeight\":0.0,\"fWeight\":0.0,\"ID\":0,"
       u"\"nChiMaNum\":0,\"nMainClrNum\":0,\"nOrderNum\":0,\"nTotalNum\":0}"},
      {"style detail", CDBStyleMgnDetailData().ToJson(),
       u"{\"cChiMa\":\"\",\"cMainClrInfo\":\"\",\"cMainClrName\":\"\",\"cMatchClrInfo\":\"\","
       u"\"cMatchClrName\":\"\",\"cStyleNo\":\"\",\"cUCode\":\"\",\"ID\":0,\"nums\":0}"},
      {"salary item", CDBSalaryItem().ToJson(), u"{\"ddate\":\"\",\"itemJe\":-1.0,\"itemName\":\"\",\"remark\":\"\"}"},
      {"payee", CDBPayoutUserInfo().ToJson(),
       u"{\"cType\":\"\",\"cUserDefine1\":\"\",\"cUserDefine10\":\"\",\"cUserDefine2\":\"\",\"cUserDefine3\":\"\","
       u"\"cUserDefine4\":\"\",\"cUserDefine5\":\"\",\"cUserDefine6\":\"\",\"cUserDefine7\":\"\","
       u"\"cUserDefine8\":\"\",\"cUserDefine9\":\"\",\"cUserID\":\"\",\"cUserMemo\":\"\",\"cUserName\":\"\"}"},
      {"file", CDBFileInfoData().ToJson(),
       u"{\"bPublic\":0,\"cFileExtension\":\"\",\"cFileMD5\":\"\",\"cFileName\":\"\",\"cParam_Size\":\"\","
       u"\"cRelativePath\":\"\",\"cRemark\":\"\",\"cUploadTime\":\"\",\"cUploadUserID\":\"\",\"ID\":0,"
       u"\"nFileSize\":0,\"nParam_FileType\":-1,\"nParam_WholeType\":0,\"nPictureID\":0}"},
      {"income", CDBInComeMgnData().ToJson(),
       u"{\"cCusCode\":\"\",\"cCusName\":\"\",\"cDefine1\":\"\",\"cDeletedMan\":\"\",\"cDeletedMemo\":\"\","
       u"\"cMaker\":\"\",\"cMemo\":\"\",\"cPayDetail\":\"\",\"cType\":\"\",\"cUCode\":\"\",\"dDate\":\"\","
       u"\"dDeletedDate\":\"\",\"dPayDate\":\"\",\"fMoney\":0.0,\"ID\":0,\"nCusType\":0,\"nType\":0}"},
      {"settlement", CDBSalarySettle().ToJson(),
       u"{\"bIsDeleted\":0,\"cCode\":\"\",\"cCusCode\":\"\",\"cCusName\":\"\",\"cDeletedDate\":\"\","
       u"\"cDeletedMan\":\"\",\"cGroupType\":\"\",\"cGxName\":\"\",\"cSFMgnCode\":\"\",\"cType\":\"\","
       u"\"cUCode\":\"\",\"DateEnd\":\"\",\"DateStart\":\"\",\"dDate\":\"\",\"ID\":-1,\"JE\":0.0,\"nFgNum\":0,"
       u"\"nTotalNum\":0,\"Operator\":\"\",\"Remark\":\"\",\"sfje\":0.0,\"zgj\":0.0}"},
  };
  // EXPECT keeps the loop going after a mismatch, and the name tells which record's JSON differs.
  for (const Case& c : cases) EXPECT_EQ(c.json, c.expected) << c.name;
}

// Both records are parsed and compared member by member, so the test holds whatever fields the
// base has, as long as the scene record adds just one.
TEST(LibraryRecordsTest, DerivedSceneRecordsAddTheSceneIdToTheirBase) {
  CDBSceneGridFieldData grid;
  CDBGridFieldSet base;
  rapidjson::Document gridJson, baseJson;
  gridJson.Parse(grid.ToJson().ToUtf8().c_str());
  baseJson.Parse(base.ToJson().ToUtf8().c_str());
  // rapidjson requires an object for MemberCount and GetObject, so the test must stop here if
  // either text fails to parse.
  ASSERT_TRUE(gridJson.IsObject() && baseJson.IsObject());
  // One member more than the base, with the base's names found again in the loop below, leaves
  // room for a single new name, nSceneID.
  EXPECT_EQ(gridJson.MemberCount(), baseJson.MemberCount() + 1);
  for (const auto& member : baseJson.GetObject())
    EXPECT_TRUE(gridJson.HasMember(member.name)) << member.name.GetString();
  EXPECT_EQ(gridJson["nSceneID"].GetInt64(), 0);
  EXPECT_EQ(grid.nFontSize, 12) << "the base's defaults";

  CDBSceneGridFieldData from;
  from.FieldName = u"cStyleNo";
  // This id does not fit 32 bits: cut to its low half it would be 705032705, so the check after
  // Copy also shows that the copy keeps the full width.
  from.nSceneID = 5000000001LL;
  grid.Copy(from);
  EXPECT_EQ(grid.FieldName, CString(u"cStyleNo"));
  EXPECT_EQ(grid.nSceneID, 5000000001LL);

  // CopyNavigation has to carry both an ordinary text field and the scene id over to the target.
  CDBSceneNavigationData navigation, source;
  source.menuName = u"款式管理";
  source.nSceneID = 7;
  navigation.CopyNavigation(source);
  EXPECT_EQ(navigation.menuName, CString(u"款式管理"));
  EXPECT_EQ(navigation.nSceneID, 7);
}

// The ids lie above 2^32 and the file size above 2^31 - 1, so a 32-bit step in reading, storing,
// writing or searching would change them. 4294967297 is 2^32 + 1, which a cut to 32 bits would
// turn into 1.
TEST(LibraryRecordsTest, IdsAndSizesAbove32BitsSurviveTheJson) {
  rapidjson::Document reply;
  reply.Parse(R"([{"ID":5000000001,"nFileSize":3000000000,"cFileName":"a.png","nParam_FileType":62},
                  {"ID":4294967297,"nSceneID":6000000000,"cName":"夏季"}])");
  // The same reply feeds two record types. The second object has no file name or size and carries
  // nSceneID, which file records do not register, yet it still counts as a record.
  CDBFileInfoList files;
  ASSERT_EQ(files.AddFromJsonArray(reply, RUNTIME_CLASS(CDBFileInfoData)), 2);
  const CDBFileInfoData* file = files.At(0);
  EXPECT_EQ(file->ID, 5000000001LL);
  EXPECT_EQ(file->nFileSize, 3000000000LL);
  // Searching the written text for the exact digits checks the output itself, which reading it
  // back through FromJson would not do.
  EXPECT_NE(file->ToJson().Find(u"\"ID\":5000000001"), -1);
  EXPECT_NE(file->ToJson().Find(u"\"nFileSize\":3000000000"), -1);

  CDBScenesList scenes;
  ASSERT_EQ(scenes.AddFromJsonArray(reply), 2);
  EXPECT_EQ(scenes.GetAtIndex(1)->ID, 4294967297LL);
  CDBSceneNavigationData entry;
  // nSceneID belongs to the navigation record, not the scene record, so the second object is read
  // once more on its own.
  ASSERT_TRUE(entry.FromJson(reply[1]));
  EXPECT_EQ(entry.nSceneID, 6000000000LL);

  EXPECT_EQ(scenes.RecordListFindById64(4294967297LL), scenes.GetAtIndex(1));
  EXPECT_EQ(scenes.RecordListFindById64(1), nullptr) << "the low 32 bits of 4294967297 name no record";
  // Removing an id that no record has must leave the list unchanged.
  scenes.RecordListRemoveById64(123);
  EXPECT_EQ(scenes.GetCount(), 2);
  scenes.RecordListRemoveById64(4294967297LL);
  ASSERT_EQ(scenes.GetCount(), 1);
  EXPECT_EQ(scenes.GetAtIndex(0)->ID, 5000000001LL);
}

// Some members, such as the salary item's ID and SalarySettleId, do not appear in the JSON, so
// their starting values are checked directly. The reset value differs by type: a settlement's ID
// starts at -1, a style's at 0.
TEST(LibraryRecordsTest, NewRecordsHoldTheirResetValues) {
  const CDBFileInfoData file;
  EXPECT_EQ(file.GetDataType(), 14);
  EXPECT_EQ(file.nParam_FileType, -1);
  EXPECT_EQ(CDBInComeMgnData().GetDataType(), -1);
  const CDBSalaryItem item;
  EXPECT_EQ(item.ID, -1);
  EXPECT_EQ(item.SalarySettleId, -1);
  EXPECT_EQ(item.itemJe, -1.0);
  EXPECT_EQ(CDBSalarySettle().ID, -1);
  EXPECT_EQ(CDBStyleMgnRdData().ID, 0);

  CDBCodeRuleData rule;
  // The fields get non-default values first; on a fresh record the checks after Reset would pass
  // even if Reset did nothing.
  rule.m_nRuleId = 9;
  rule.m_strPrefix = u"JG";
  rule.m_nCurrentSerial = 41;
  rule.m_strMemo = u"加工单";
  rule.Reset();
  EXPECT_EQ(rule.m_nRuleId, 0);
  EXPECT_TRUE(rule.m_strPrefix.IsEmpty());
  EXPECT_EQ(rule.m_nCurrentSerial, 0);
  EXPECT_TRUE(rule.m_strMemo.IsEmpty());
  EXPECT_EQ(rule.GetDataType(), 28);
}

TEST(LibraryRecordsTest, FindByRoleIdComparesWholeIdsWithTheirSign) {
  CDBRoleSchemeList roles;
  // Id 7 is added twice, at positions 0 and 2. FindByRoleId(7) must give the record at index 0, so
  // the first match wins.
  AddRecord<CDBRoleSchemeData>(roles)->roleId = 7;
  CDBRoleSchemeData* negative = AddRecord<CDBRoleSchemeData>(roles);
  negative->roleId = -3;
  AddRecord<CDBRoleSchemeData>(roles)->roleId = 7;
  EXPECT_EQ(roles.FindByRoleId(-3), negative);
  EXPECT_EQ(roles.FindByRoleId(7), roles.GetAtIndex(0));
  EXPECT_EQ(roles.FindByRoleId(4294967293LL), nullptr) << "-3 as 32 unsigned bits is another id";
  EXPECT_EQ(roles.FindByRoleId(8), nullptr);

  CDBRoleSchemeData copy;
  negative->roleName = u"质检";
  negative->createTime = u"2026-12-01";
  copy.Copy(*negative);
  // Comparing the JSON of both records covers the registered fields in one check, including those
  // left empty.
  EXPECT_EQ(copy.ToJson(), negative->ToJson());
}

TEST(LibraryRecordsTest, NumberListsAloneGoIntoBodiesAsTheyAre) {
  // Spaces may surround a number, and empty text is accepted as a list of nothing. Each comma
  // needs a number on both sides, a minus must stand before digits, and "3 5" fails for want of a
  // comma. Brackets, braces and quotes are refused because they would change the structure of the
  // body the text is put into: "1],[2" would close one array and open another.
  struct Case {
    const char16_t* text;
    bool ok;
  } cases[] = {{u"", true},       {u"3,5", true},    {u"3, 5", true},  {u" 7 ", true},  {u"-1,2", true},
               {u"3,", false},    {u",3", false},    {u"3,,5", false}, {u"3 5", false}, {u"3]", false},
               {u"1],[2", false}, {u"\"a\"", false}, {u"1,2}", false}, {u"-", false},   {u"5-", false}};
  for (const Case& c : cases) EXPECT_EQ(DBIsNumberList(c.text), c.ok) << CString(c.text).ToUtf8();
}

TEST(LibraryRecordsTest, IncomeRowsNameDirectionAndCounterpart) {
  // Direction 0 shows as 收入, and both 1 and 7 show as 支出. Counterpart types 0 to 3 have names,
  // while 5 gives an empty cell instead of an error. Money is rounded to two decimals, so -8.126
  // shows as -8.13 and 99.999 as 100.00.
  struct Case {
    int nType;
    int nCusType;
    double money;
    const char* direction;
    const char* counterpart;
    const char* shown;
  } cases[] = {{0, 0, 1234.5, "收入", "发单方", "1234.50"},
               {1, 1, 0, "支出", "员工", "0.00"},
               {7, 2, -8.126, "支出", "供应商", "-8.13"},
               {0, 3, 99.999, "收入", "原料客户", "100.00"},
               {1, 5, 1, "支出", "", "1.00"}};
  CDBInComeMgnList list;
  for (const Case& c : cases) {
    auto* entry = AddRecord<CDBInComeMgnData>(list);
    entry->nType = c.nType;
    entry->nCusType = c.nCusType;
    entry->fMoney = c.money;
    // The ampersand must reach the cell unchanged, not escaped.
    entry->cCusCode = u"KH&1";
  }
  list.AddTail(static_cast<CObject*>(nullptr));  // a null record gets no row
  GridTableMap rows;
  // A leftover row under key 9 shows that ToTableRows replaces the map's contents: if it merely
  // added rows, the size would be 6, not 5.
  rows[9] = GridRowMap{};
  list.ToTableRows(rows);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Row keys are zero-based positions in the list. The size check above is an ASSERT because
    // at() throws for a missing key.
    const GridRowMap& row = rows.at(static_cast<std::int64_t>(i));
    EXPECT_EQ(Cell(row, u"nType"), cases[i].direction);
    EXPECT_EQ(Cell(row, u"nCusType"), cases[i].counterpart);
    EXPECT_EQ(Cell(row, u"fMoney"), cases[i].shown);
    EXPECT_EQ(Cell(row, u"cCode"), "KH&1") << "the counterpart code goes under cCode";
    EXPECT_EQ(Cell(row, u"cCusCode"), "<none>");
    // The exact count catches a column added or dropped that the named checks would miss.
    EXPECT_EQ(row.size(), 13u);
  }
}

TEST(LibraryRecordsTest, PayeeRowsHoldFourteenTexts) {
  rapidjson::Document reply;
  // The second payee gives just an id and a name; its other columns must still exist, as empty
  // cells.
  reply.Parse(R"([{"cUserID":"GY001","cUserName":"桐乡恒丰纱线","cType":"供应商","cUserDefine10":"十"},
                  {"cUserID":"zhangsan","cUserName":"张三"}])");
  CDBPayoutUserInfoList payees;
  ASSERT_EQ(payees.AddFromJsonArray(reply), 2);
  GridTableMap rows;
  payees.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Keys(rows[0]),
            (std::vector<std::string>{"cType", "cUserDefine1", "cUserDefine10", "cUserDefine2", "cUserDefine3",
                                      "cUserDefine4", "cUserDefine5", "cUserDefine6", "cUserDefine7", "cUserDefine8",
                                      "cUserDefine9", "cUserID", "cUserMemo", "cUserName"}));
  EXPECT_EQ(Cell(rows[0], u"cUserDefine10"), "十");
  EXPECT_EQ(Cell(rows[0], u"cType"), "供应商");
  EXPECT_EQ(Cell(rows[1], u"cUserDefine1"), "");
  EXPECT_EQ(Cell(rows[1], u"cUserName"), "张三");
  CDBPayoutUserInfoList empty;
  // The map still holds two rows from the first call, so this also checks that an empty list
  // clears it.
  empty.ToTableRows(rows);
  EXPECT_TRUE(rows.empty());
}

TEST(LibraryRecordsTest, StylePickerRowsShowWeightsWithFourDecimals) {
  // Values are padded or rounded to four decimals: 12 shows as 12.0000, 0.12345 as 0.1235 and
  // 0.00005 as 0.0001.
  struct Case {
    double weight;
    double wage;
    const char* weightShown;
    const char* wageShown;
  } cases[] = {{0.5, 18.5, "0.5000", "18.5000"}, {0.12345, 0, "0.1235", "0.0000"}, {12, 0.00005, "12.0000", "0.0001"}};
  CDBStyleMgnRdList styles;
  for (const Case& c : cases) {
    auto* style = AddRecord<CDBStyleMgnRdData>(styles);
    style->fWeight = c.weight;
    style->fGongJia = c.wage;
    style->cStyleNo = u"KS-1";
    style->nOrderNum = 3;
  }
  GridTableMap rows;
  styles.ToTableRows(rows);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const GridRowMap& row = rows.at(static_cast<std::int64_t>(i));
    EXPECT_EQ(Cell(row, u"fWeight"), cases[i].weightShown);
    EXPECT_EQ(Cell(row, u"fGongJia"), cases[i].wageShown);
    EXPECT_EQ(Cell(row, u"nOrderNum"), "3");
    // The picker shows a subset of the style's fields, far fewer than its JSON has, so a new field
    // in the record does not by itself belong here.
    EXPECT_EQ(row.size(), 11u) << "the picker's eleven columns";
  }
}

TEST(LibraryRecordsTest, StyleDetailCopyGoesToTheHead) {
  CDBStyleMgnDeatilList details;
  AddRecord<CDBStyleMgnDetailData>(details)->cChiMa = u"M";
  AddRecord<CDBStyleMgnDetailData>(details)->cChiMa = u"L";
  CDBStyleMgnDetailData first;
  first.cChiMa = u"S";
  first.nums = 40;
  // The list owns its records, and this one lives on the stack, so the list has to store a copy.
  // The order becomes S, M, L.
  details.AddCopyAtHead(first);
  ASSERT_EQ(details.GetCount(), 3);
  EXPECT_EQ(details.GetAtIndex(0)->cChiMa, CString(u"S"));
  EXPECT_EQ(details.GetAtIndex(0)->nums, 40);
  EXPECT_NE(details.GetAtIndex(0), &first);
  EXPECT_EQ(details.GetAtIndex(2)->cChiMa, CString(u"L"));
}

// FromJson fills just the four registered fields: ddate, itemJe, itemName and remark. The ID,
// SalarySettleId and cCode in the reply are ignored, so the row shows their reset values, -1, -1
// and empty, not 12, 4 and X.
TEST(LibraryRecordsTest, SalaryItemRowsShowTheMembersNotReadFromJson) {
  rapidjson::Document reply;
  reply.Parse(
      R"({"ID":12,"SalarySettleId":4,"cCode":"X","ddate":"2026-11-01","itemJe":30,"itemName":"扣款","remark":"迟到"})");
  CDBSalaryItem item;
  ASSERT_TRUE(item.FromJson(reply));
  GridRowMap row;
  CDBSalaryItem::ToTableRow(item, row);
  EXPECT_EQ(Cell(row, u"ID"), "-1");
  EXPECT_EQ(Cell(row, u"SalarySettleId"), "-1");
  EXPECT_EQ(Cell(row, u"cCode"), "");
  EXPECT_EQ(Cell(row, u"cOperator"), "");
  // The reply holds the integer 30; it is read into a double and shown with two decimals.
  EXPECT_EQ(Cell(row, u"itemJe"), "30.00");
  EXPECT_EQ(Cell(row, u"itemName"), "扣款");
  EXPECT_EQ(row.size(), 9u);
}

TEST(LibraryRecordsTest, SettlementRowsCarryTheBalance) {
  // The balance under 欠款 is JE minus sfje: 100 - 30.5 gives 69.50, and paying 130.25 against 100
  // gives -30.25, so an overpayment stays negative and is not cut to zero.
  struct Case {
    double je;
    double paid;
    const char* balance;
  } cases[] = {{100, 30.5, "69.50"}, {100, 130.25, "-30.25"}, {0, 0, "0.00"}};
  for (const Case& c : cases) {
    CDBSalarySettle settle;
    settle.JE = c.je;
    settle.sfje = c.paid;
    // The deletion mark is shown as a number and does not stop the balance from being worked out.
    settle.bIsDeleted = 1;
    GridRowMap row;
    CDBSalarySettle::ToTableRow(settle, row);
    EXPECT_EQ(Cell(row, u"欠款"), c.balance);
    EXPECT_EQ(Cell(row, u"bIsDeleted"), "1");
    EXPECT_EQ(row.size(), 21u);
  }
}

TEST(LibraryRecordsTest, SettlementCopyKeepsTheTargetsDeletionMarks) {
  CDBSalarySettle source;
  source.ID = 8;
  source.JE = 500;
  source.cCusName = u"杭州丝路服饰";
  source.cDeletedMan = u"李四";
  source.cDeletedDate = u"2026-12-01";
  CDBSalarySettle target;
  // The target has a deleting person but no deletion date, while the source has both. So the test
  // sees that Copy neither overwrites a filled mark nor fills an empty one; the data type stays
  // the target's too.
  target.cDeletedMan = u"王五";
  target.SetDataType(3);
  target.Copy(source);
  EXPECT_EQ(target.ID, 8);
  EXPECT_EQ(target.JE, 500);
  EXPECT_EQ(target.cCusName, CString(u"杭州丝路服饰"));
  EXPECT_EQ(target.cDeletedMan, CString(u"王五"));
  EXPECT_TRUE(target.cDeletedDate.IsEmpty());
  EXPECT_EQ(target.GetDataType(), 3);
}

// ---- the local log's tagged form ------------------------------------------------------------

Bytes TextTag(std::u16string_view tag, std::u16string_view value) {
  // The two size words count differently: the tag's is its plain length, 8 for "TLOGCATE", while
  // the value's is its characters plus one, 3 for "订单". Neither gives the value's length in bytes.
  Bytes b = Le32(static_cast<std::uint32_t>(tag.size()));
  Append(b, ArchiveText(tag));
  Append(b, Le32(static_cast<std::uint32_t>(value.size() + 1)));
  Append(b, ArchiveText(value));
  return b;
}

// A log entry as the Windows program writes it; `between` goes after "TLOGCODE".
Bytes LogEntry(const Bytes& between, bool withEnd = true) {
  Bytes out = kDataMidType7;
  // This byte holds the data type: with 20 here, a loaded entry must report 20 from GetDataType.
  out[28] = 20;
  Append(out, IntTag(u"THELOGID", 31));
  Append(out, TextTag(u"TLOGCATE", u"订单"));
  Append(out, TextTag(u"TLOGTYPE", u"删除"));
  // The date is not text, so its tag is spelled out by hand: the name's length, the name, then 12,
  // which here is the true byte count of the value.
  Append(out, Le32(8));
  Append(out, ArchiveText(u"TLOGDATE"));
  Append(out, Le32(12));
  Append(out, Hex("00 00 00 00  00 00 00 00 40 21 E6 40"));  // valid, 2024-01-31
  Append(out, TextTag(u"TLOGCODE", u"JG-0001"));
  // Extra tags go before the last two fields, so a reader that skips them by the wrong length
  // would lose LOGMAKER and LOACTION.
  Append(out, between);
  Append(out, TextTag(u"LOGMAKER", u"admin"));
  Append(out, TextTag(u"LOACTION", u"加工单查询"));
  if (withEnd) Append(out, kEndTag);
  return out;
}

// CArchive buffers its output, so it is closed, and destroyed by the inner scope, before the
// file's bytes are taken.
Bytes Store(CDBLogInfoData& entry) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    entry.Serialize(ar);
    ar.Close();
  }
  return file.GetData();
}

// The archive is declared after the file and so is destroyed first, while the file it reads from
// still exists. The entry is not reset here, which lets a test see which earlier values survive
// loading.
void Load(CDBLogInfoData& entry, const Bytes& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  entry.Serialize(ar);
}

void ExpectFixtureFields(const CDBLogInfoData& entry) {
  EXPECT_EQ(entry.GetDataType(), 20);
  EXPECT_EQ(entry.m_nLogID, 31);
  EXPECT_EQ(entry.m_strCategory, CString(u"订单"));
  EXPECT_EQ(entry.m_strType, CString(u"删除"));
  EXPECT_EQ(entry.m_dtDate.GetYear(), 2024);
  EXPECT_EQ(entry.m_strCode, CString(u"JG-0001"));
  EXPECT_EQ(entry.m_strMaker, CString(u"admin"));
  EXPECT_EQ(entry.m_strLocation, CString(u"加工单查询"));
}

TEST(LibraryRecordsTest, LogEntryWritesTheWindowsBytesAndReadsThemBack) {
  CDBLogInfoData entry;
  entry.m_nLogID = 31;
  entry.m_strCategory = u"订单";
  entry.m_strType = u"删除";
  entry.m_dtDate = COleDateTime(2024, 1, 31, 0, 0, 0);
  entry.m_strCode = u"JG-0001";
  entry.m_strMaker = u"admin";
  entry.m_strLocation = u"加工单查询";
  // m_strExtra is not part of the archive: setting it must not change the stored bytes, and
  // loading must leave the target's own value in place.
  entry.m_strExtra[0] = u"not archived";
  EXPECT_EQ(Store(entry), LogEntry({}));

  CDBLogInfoData back;
  back.m_strExtra[0] = u"kept";
  Load(back, LogEntry({}));
  ExpectFixtureFields(back);
  EXPECT_EQ(back.m_strExtra[0], CString(u"kept"));
}

TEST(LibraryRecordsTest, LogEntrySkipsUnknownTagsByTheirArchiveLength) {
  // A text whose size word (characters + 1) is not its byte count, then an integer.
  Bytes unknown = TextTag(u"NEWFIELD", u"一个新的字段");
  // The text before this has six characters and a size word of 7, so skipping 7 bytes would stop
  // inside it. This integer's little-endian bytes begin FF FE FF, the mark MFC archives put before
  // a Unicode string, so those bytes alone must not make the reader treat it as text.
  Append(unknown, IntTag(u"NEWCOUNT", 0xFFFFFEFFu));
  CDBLogInfoData entry;
  Load(entry, LogEntry(unknown));
  ExpectFixtureFields(entry);
}

TEST(LibraryRecordsTest, LogEntryWithoutItsEndTagStopsAfterTwoHundredAndOneTags) {
  // Seven fields, 200 unknown ones, then a "LOGMAKER" that must not be read.
  Bytes many;
  for (int i = 0; i < 200; ++i) Append(many, IntTag(u"EXTRA___", static_cast<std::uint32_t>(i)));
  // The end tag is left out here because it would end the reading before the extra tags and the
  // limit would never be tested.
  Bytes bytes = LogEntry({}, false);
  Append(bytes, many);
  // This is the 208th tag, after seven fields and 200 unknown ones, so it lies past the limit of
  // 201. If it were read, it would replace "admin".
  Append(bytes, TextTag(u"LOGMAKER", u"intruder"));
  // With an end tag closing the data, the stream is complete, so it is the tag count that stops
  // the reading and not a lack of bytes.
  Append(bytes, kEndTag);
  CDBLogInfoData entry;
  Load(entry, bytes);
  EXPECT_EQ(entry.m_strLocation, CString(u"加工单查询"));
  EXPECT_EQ(entry.m_strMaker, CString(u"admin")) << "tags beyond the limit are not read";
}

}  // namespace
