// The yarn and colour records without a service: their JSON, rows from a grid row, the grid
// rows they give, the parameter texts and the delete bodies.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "DBColorInfo.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnRecipientsRecord.h"
#include "DBYarnStockRecord.h"

namespace {

// Checks in memory how the yarn and colour records are turned into JSON, grid rows, query texts
// and delete bodies, and how they are read from a grid row. MemberNames parses a record's JSON and
// gives its keys in the order sent, or nothing if it is no object, so that broken JSON fails the
// member count; Row builds the input for FromTableRow. Requests lacking a needed colour, id or
// factory code are expected to return without sending. The last test works on the colour list
// shared by the whole process and empties it before and after.
std::vector<std::string> MemberNames(const CString& json) {
  rapidjson::Document doc;
  doc.Parse(json.ToUtf8().c_str());
  std::vector<std::string> names;
  if (!doc.IsObject()) return names;
  for (const auto& m : doc.GetObject()) names.emplace_back(m.name.GetString());
  return names;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(YarnRecords, JsonCarriesEveryMemberInLowerCasedNameOrder) {
  CDBYarnMgnRecordData inout;
  CDBYarnRecipientsRecordData issue;
  CDBYarnStockRecordData stock;
  CDBColorInfoData colour;
  // In name order cUserDefine10 comes before cUserDefine9, as '1' sorts before '9'. Different
  // texts in the two show whether each value sits under its own key.
  colour.cUserDefine9 = u"nine";
  colour.cUserDefine10 = u"ten";
  // The last figure is the number of JSON members, so adding a field to a record means raising it
  // here.
  const struct {
    const char* what;
    CString json;
    size_t members;
  } cases[] = {{"stock-in/out", inout.ToJson(), 33},
               {"issue/return", issue.ToJson(), 34},
               {"stock", stock.ToJson(), 20},
               {"colour", colour.ToJson(), 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto names = MemberNames(c.json);
    EXPECT_EQ(names.size(), c.members);
    // Case must be ignored: by plain bytes cUserDefine9 would come before cucode, since 'U' sorts
    // before 'u'. Lower-cased, cucode comes first.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); }));
  }
  rapidjson::Document doc;
  doc.Parse(colour.ToJson().ToUtf8().c_str());
  EXPECT_TRUE(doc.HasMember("cucode"));
  EXPECT_STREQ(doc["cUserDefine9"].GetString(), "nine");
  EXPECT_STREQ(doc["cUserDefine10"].GetString(), "ten");
  EXPECT_EQ(doc["ID"].GetInt(), -1);
  doc.Parse(issue.ToJson().ToUtf8().c_str());
  EXPECT_STREQ(doc["cType"].GetString(), "领用");
  EXPECT_EQ(doc["nPaperTubeNum"].GetInt(), 0);
  // 64-bit ids go out whole.
  inout.ID = 0x100000002LL;
  // 0x100000002 is 4294967298; cut to 32 bits it would read 2.
  doc.Parse(inout.ToJson().ToUtf8().c_str());
  EXPECT_EQ(doc["ID"].GetInt64(), 0x100000002LL);
}

GridRowMap Row(std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
  GridRowMap row;
  for (const auto& [key, text] : cells) GridRowSetCell(row, key, text);
  return row;
}

TEST(YarnRecords, FromTableRowTakesTheExactKeysOnly) {
  CDBYarnMgnRecordData inout;
  // Old values that the row must wipe: reading a row resets a field without a usable cell instead
  // of keeping what was there.
  inout.fWeight = 9;
  inout.cUCode = u"F";
  // Covers one case per cell: an ID beyond 32 bits, a key in the wrong case, two keys that are not
  // taken from a row (cKuanhao and cUCode), and a price with trailing letters, of which 12.3 is
  // kept.
  inout.FromTableRow(Row({{u"ID", u"4294967298"},
                          {u"cColorName", u"C1"},
                          {u"ccolorcylinder", u"L1"},
                          {u"cKuanhao", u"K1"},
                          {u"cUCode", u"X"},
                          {u"fUnitPrice", u"12.3abc"},
                          {u"cType", u"出库"}}));
  EXPECT_EQ(inout.ID, 4294967298LL);
  EXPECT_EQ(inout.cColorName, CString(u"C1"));
  EXPECT_EQ(inout.cColorCylinder, CString());  // a key differing in case
  EXPECT_EQ(inout.cKuanhao, CString());
  EXPECT_EQ(inout.cUCode, CString());
  EXPECT_EQ(inout.fWeight, 0.0);  // no cell: the default, not the old weight
  EXPECT_DOUBLE_EQ(inout.fUnitPrice, 12.3);
  EXPECT_EQ(inout.cType, CString(u"出库"));

  const struct {
    const char16_t* type;
    const char16_t* kept;
  } types[] = {{u"退回", u"退回"}, {u"领用", u"领用"}, {u"其他", u"领用"}};
  for (const auto& t : types) {
    CDBYarnRecipientsRecordData issue;
    issue.fNetWeight = 5;
    // An unknown type becomes 领用. The negative ID is kept as it is, while the barcode cell is
    // ignored.
    issue.FromTableRow(Row({{u"cType", t.type}, {u"nPaperTubeNum", u"3"}, {u"cBarcode", u"B1"}, {u"ID", u"-2"}}));
    EXPECT_EQ(issue.cType, CString(t.kept)) << CString(t.type).ToUtf8();
    EXPECT_EQ(issue.nPaperTubeNum, 3);
    EXPECT_EQ(issue.fNetWeight, 0.0);
    EXPECT_EQ(issue.cBarcode, CString());
    EXPECT_EQ(issue.ID, -2);
  }
}

TEST(YarnRecords, RowsCarryTheirTextsAndKinds) {
  CDBYarnMgnRecordData inout;
  inout.ID = 0x100000003LL;
  inout.fWeight = 1.5;
  inout.fUnitPrice = 12.3;
  inout.cYarnFactory = u"GY1";
  GridRowMap row;
  // The last argument decides whether the yarn factory cell is written. Without it the row is
  // exactly one cell shorter, as checked below.
  CDBYarnMgnRecordList::FillRow(inout, row, true);
  EXPECT_EQ(row.at(u"fWeight").m_strText, CString(u"1.500000"));
  EXPECT_EQ(row.at(u"fWeight").m_byValueType, 4);
  EXPECT_EQ(row.at(u"fUnitPrice").m_strText, CString(u"12.300000"));
  EXPECT_EQ(row.at(u"fUnitPrice").m_byValueType, 2);
  EXPECT_EQ(row.at(u"ID").m_strText, CString(u"4294967299"));
  EXPECT_EQ(row.count(u"cUCode"), 0u);
  EXPECT_EQ(row.at(u"cYarnFactory").m_strText, CString(u"GY1"));
  GridRowMap byIds;
  CDBYarnMgnRecordList::FillRow(inout, byIds, false);
  EXPECT_EQ(byIds.count(u"cYarnFactory"), 0u);
  EXPECT_EQ(byIds.size(), row.size() - 1);

  CDBYarnRecipientsRecordData issue;
  issue.fWeight = 2;
  issue.fPaperTubeWeight = 0.05;
  issue.nPaperTubeNum = 2;
  issue.fNetWeight = 1.9;
  // This row form differs from FillRow above: weights have four decimals instead of six, and
  // fWeight has kind 0 while the tube weight has 4. Code reading the cells cannot treat the two
  // forms alike.
  const GridRowMap one = CDBYarnRecipientsRecordList::ToTableRow(&issue);
  EXPECT_EQ(one.at(u"fWeight").m_strText, CString(u"2.0000"));
  EXPECT_EQ(one.at(u"fWeight").m_byValueType, 0);
  EXPECT_EQ(one.at(u"fPaperTubeWeight").m_strText, CString(u"0.0500"));
  EXPECT_EQ(one.at(u"fPaperTubeWeight").m_byValueType, 4);
  EXPECT_EQ(one.at(u"nPaperTubeNum").m_strText, CString(u"2"));
  EXPECT_EQ(one.at(u"nPaperTubeNum").m_byValueType, 1);
  EXPECT_EQ(one.count(u"cUCode") + one.count(u"cPersonID"), 0u);
  EXPECT_TRUE(CDBYarnRecipientsRecordList::ToTableRow(nullptr).empty());

  CDBColorInfoDataList colours;
  GridTableMap rows;
  colours.ToTableRows(rows);
  EXPECT_TRUE(rows.empty());
  for (const char16_t* name : {u"C1", u"C2"}) {
    CDBColorInfoData colour;
    colour.cColorName = name;
    colour.fUnitPrice = 12.3;
    // The local colour is gone after each turn, so the list has to hold its own copy for the rows
    // read below.
    colours.AddCopy(colour);
  }
  colours.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& [number, cells] : rows) {
    // These rows are numbered from 0, unlike the stock and movement pages fetched from the
    // service, which begin at 1. The price is also shorter here, 12.30 instead of 12.300000.
    EXPECT_TRUE(number == 0 || number == 1);
    EXPECT_EQ(cells.size(), 22u);
    EXPECT_EQ(cells.at(u"fUnitPrice").m_strText, CString(u"12.30"));
  }
}

TEST(YarnRecords, QueriesAndDeleteBodies) {
  // Empty dates and filter leave no parameter behind. With false as the first argument the page
  // number and size are left out instead.
  EXPECT_EQ(YarnMovementQuery(true, 2, 50, CString(), CString(), CString()), CString(u"&nCurPage=2&nSize=50"));
  EXPECT_EQ(YarnMovementQuery(false, 0, 0, u"2026-01-01", u"2026-01-31", u"a&b c"),
            CString(u"&startDate=2026-01-01&endDate=2026-01-31&sFilter=a%26b%20c"));
  EXPECT_EQ(YarnMovementDeleteBody(u"12,15", u"admin", u"F1"),
            CString(uR"({"cMaker":"admin","cUCode":"F1","ids":[12,15]})"));
  // Pasted in unchecked, this text would close the array and add a member: "ids":[12],"x":[1]. The
  // whole body is dropped rather than just the bad part.
  EXPECT_EQ(YarnMovementDeleteBody(u"12],\"x\":[1", u"admin", u"F1"), CString());  // no ids to trust
  EXPECT_FALSE(CDBYarnMgnRecordList::RequestDelete(u"12", u"admin", CString()));   // nothing is sent
  EXPECT_FALSE(CDBYarnRecipientsRecordList::RequestDelete(CString(), u"admin", u"F1"));
  // One object per colour, each with its factory code. The key is cucode in lower case here but
  // cUCode in the movement body above.
  EXPECT_EQ(CDBColorInfoDataList::DeleteBody({u"C1", u"C2"}, u"F1"),
            CString(uR"([{"cColorName":"C1","cucode":"F1"},{"cColorName":"C2","cucode":"F1"}])"));
  EXPECT_FALSE(CDBColorInfoDataList::RequestDelete({u"C1"}, CString()));
  // Requests with a colour number to have and none given send nothing.
  double stock = 3;
  EXPECT_FALSE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, CString(), u"L1"));
  EXPECT_EQ(stock, 3);
  std::vector<CString> lots{u"kept"};
  // Without a colour this call answers TRUE and keeps the lots, while RequestCylinders2 answers
  // FALSE, so the two cannot be swapped without looking at the caller.
  EXPECT_TRUE(CDBYarnStockRecordsList::RequestCylinders(CString(), lots));
  EXPECT_EQ(lots, std::vector<CString>{u"kept"});
  EXPECT_FALSE(CDBYarnStockRecordsList::RequestCylinders2(lots, CString()));
  EXPECT_FALSE(CDBYarnStockRecordData::RequestUpdateCylinder(1, CString()));
  // A line without a colour number holds no stock: 0.0, and no failure to report.
  YarnStockWeightMap weights{{CString(), {{u"L1", 3.0}, {CString(), 2.0}}}};
  // Both lots lose their old weights, including the one with an empty name, and the keys stay.
  EXPECT_TRUE(CDBYarnStockRecordsList::FillStockWeights(weights));
  EXPECT_EQ(weights, (YarnStockWeightMap{{CString(), {{u"L1", 0.0}, {CString(), 0.0}}}}));
  CDBYarnMgnRecordData unsaved;
  // A record that was not added has no ID from the service, so there is nothing to modify.
  EXPECT_FALSE(unsaved.RequestModify());
  GridTableMap rows;
  EXPECT_FALSE(CDBYarnMgnRecordList::RequestRowsByIds(&rows, CString()));
}

TEST(YarnRecords, SharedLocationsNeedALoadedList) {
  CDBColorInfoDataList* shared = CDBColorInfoDataList::GetShared();
  // The list outlives a single test, so whatever was loaded before is dropped first.
  shared->DeleteAll();
  EXPECT_EQ(CDBColorInfoDataList::GetSharedLocations(u"C1 C2"), CString());  // never loaded
  for (const auto& [name, place] : {std::pair{u"C1", u"A-1"}, {u"C2", u"B-2"}}) {
    CDBColorInfoData colour;
    colour.cColorName = name;
    colour.cLocation = place;
    shared->AddCopy(colour);
  }
  EXPECT_EQ(CDBColorInfoDataList::GetSharedLocations(u"C1 C2"), CString(u"A-1 B-2"));
  // The places follow the order of the names asked for. The unknown C9 is skipped without leaving
  // a second space.
  EXPECT_EQ(CDBColorInfoDataList::GetSharedLocations(u"C2 C9 C1"), CString(u"B-2 A-1"));
  EXPECT_EQ(CDBColorInfoDataList::GetSharedLocations(u"C9"), CString());
  shared->DeleteAll();
}

}  // namespace
