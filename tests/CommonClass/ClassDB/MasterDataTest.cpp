// The master-data records without a service: the bodies built by hand, the
// look-ups, the grouping of the dictionary, the measuring-part numbering and
// the menu-tree reader.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <memory>
#include <string>

#include "Base64.h"
#include "DBDataDic.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBMenuTree.h"
#include "DBSizePart.h"
#include "DBTreeClassSet.h"
#include "GridRowCellsText.h"

namespace {

// Checks the parts of the master-data classes that work in memory: building request bodies,
// looking entries up, grouping them, turning issuers into table rows and reading the menu tree.
// Two small helpers fill dictionary entries for the tests that need them. Several tests run
// through a table of cases, with SCOPED_TRACE naming the one that failed. The expected values are
// mostly literals, so a change in spacing, key order, rounding or cell kind shows up as a failure.
void Fill(CDBDataDicData& entry, const char16_t* category, const char16_t* code, const char16_t* name) {
  entry.cTreeCate = category;
  entry.cTreeCodeNew = code;
  entry.cTreeName = name;
}

// The list gets a copy, so the local entry may go out of scope at the end of the call.
void AddEntry(CDBDataDicList& list, const char16_t* category, const char16_t* code, const char16_t* name) {
  CDBDataDicData entry;
  Fill(entry, category, code, name);
  list.AddCopy(entry);
}

TEST(MasterDataBodies, HandBuiltBodiesAreExactAndEscaped) {
  // Its code 0001 makes it the parent when a child is added: the body then asks for a code length
  // of 8, the four digits present plus four for the new level.
  CDBDataDicData plain;
  Fill(plain, u"成衣尺码", u"0001", u"S");
  plain.cSortCodeNew = u"0001";
  plain.cUCode = u"DEMO01";
  CDBDataDicData tricky;
  // An empty code stands for the first level, so the length asked for is 0 + 4 = 4. The name needs
  // both a quote and a backslash escaped, while the ampersand stays as it is in JSON.
  Fill(tricky, u"客户分类", u"", u"A\"B\\C&D");
  tricky.cUCode = u"DEMO01";
  // The expected text is exact down to the blanks: the entry and delete-by-code bodies have one
  // after each colon, the add-child, add-root and invalidate bodies have none. Issuer IDs go out
  // as strings, and 5000000000 would not fit into 32 bits.
  struct Case {
    const char* name;
    CString body;
    const char16_t* expected;
  } cases[] = {
      {"entry body", plain.EntryBody(),
       u"{\"cSortCode\": \"0001\",\"cSysItem\": \"0\",\"cTreeCate\": \"成衣尺码\",\"cTreeCode\": \"0001\","
       u"\"cTreeName\": \"S\",\"cUCode\": \"DEMO01\"}"},
      {"add-child body under a code", plain.AddChildBody(),
       u"{\"cparentCode\":\"0001\",\"ctreeCate\":\"成衣尺码\",\"ctreeName\":\"S\",\"cucode\":\"DEMO01\","
       u"\"ntreeCodeLen\":8}"},
      {"add-child body of a first-level entry, name escaped", tricky.AddChildBody(),
       u"{\"cparentCode\":\"\",\"ctreeCate\":\"客户分类\",\"ctreeName\":\"A\\\"B\\\\C&D\",\"cucode\":\"DEMO01\","
       u"\"ntreeCodeLen\":4}"},
      {"delete-by-code body", CDBDataDicData::DeleteByCodeBody(u"仓库列表", u"0002", u"DEMO01"),
       u"{\"ctreeCate\": \"仓库列表\",\"ctreeCode\": \"0002\",\"cucode\": \"DEMO01\"}"},
      {"add-root body names the category twice", CDBTreeClassSet::AddRootBody(u"成衣尺码", u"DEMO01"),
       u"{\"cTreeCate\":\"成衣尺码\",\"ctreeName\":\"成衣尺码\",\"cucode\":\"DEMO01\"}"},
      {"invalidate two issuers", CDBFaDanFangList::SetInvalidBody({12, 5000000000LL}, 1, u"DEMO01"),
       u"{\"bdeleted\":1,\"cucode\":\"DEMO01\",\"ids\":[\"12\",\"5000000000\"]}"},
      {"invalidate, factory code escaped", CDBFaDanFangList::SetInvalidBody({7}, 0, u"D\"E\\M"),
       u"{\"bdeleted\":0,\"cucode\":\"D\\\"E\\\\M\",\"ids\":[\"7\"]}"},
      {"size parts, none", CDBSizePartList::ResetBody(u"DEMO01", {}, nullptr), u"[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.body, CString(c.expected));
    // The exact comparison would also accept a wrong literal, so the body is parsed as well to
    // show that its escaping gives valid JSON.
    rapidjson::Document parsed;
    parsed.Parse(c.body.ToUtf8().c_str());
    EXPECT_FALSE(parsed.HasParseError());
  }
}

TEST(MasterDataDictionary, ChildrenAndNamesAreLookedUpOnTheirLevel) {
  CDBDataDicList list;
  // The set holds near misses on purpose: 欧洲 occurs in two categories, and 000300 extends 0003 by
  // two digits instead of four.
  const std::array<const char16_t*, 3> entries[] = {{u"客户分类", u"0001", u"内销"},
                                                    {u"客户分类", u"0002", u"外贸"},
                                                    {u"客户分类", u"00020001", u"欧洲"},
                                                    {u"仓库列表", u"0003", u"欧洲"},
                                                    {u"客户分类", u"000300", u"两位"}};
  for (const auto& e : entries) AddEntry(list, e[0], e[1], e[2]);
  // A child belongs to the same category, begins with the given code and is exactly four digits
  // longer. So 0002 has one in 客户分类 through 00020001, but none in 仓库列表.
  struct Children {
    const char16_t* category;
    const char16_t* code;
    bool has;
  } children[] = {
      {u"客户分类", u"0002", true},   // a child four longer
      {u"客户分类", u"0003", false},  // only an entry two longer
      {u"客户分类", u"0001", false}, {u"仓库列表", u"0002", false},
      {u"客户分类", u"", true},  // the first level under the empty code
  };
  for (const auto& c : children) {
    SCOPED_TRACE(CString(c.category) + u" " + c.code);
    // The length is passed besides the code; with an empty code it is 0, and the four-digit
    // entries count as children.
    EXPECT_EQ(list.HasChildren(c.category, c.code, CString(c.code).GetLength()) != FALSE, c.has);
  }
  // A name is only taken if it occurs directly under the given parent in the same category. 欧洲 on
  // the first level of 仓库列表 therefore does not count for 客户分类.
  struct Names {
    const char16_t* name;
    const char16_t* parent;
    bool exists;
  } names[] = {
      {u"欧洲", u"0002", true},   // the child of 外贸
      {u"欧洲", u"", false},      // not on the first level of this category
      {u"欧洲", u"0001", false},  // nor under 内销
      {u"外贸", u"", true},      {u"外贸", u"0002", false},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(CString(c.name) + u" under " + c.parent);
    EXPECT_EQ(list.Exists(u"客户分类", c.name, c.parent) != FALSE, c.exists);
  }
  // No entry was given an ID, and asking for -1 takes a single one of them out, from five to four.
  list.RemoveByID(-1);
  EXPECT_EQ(list.GetCount(), 4);
  // An ID that no entry has leaves the list as it is.
  list.RemoveByID(77);
  EXPECT_EQ(list.GetCount(), 4);
}

TEST(MasterDataDictionary, GroupsComeInFirstOccurrenceOrderWithOwnCopies) {
  CDBDataDicList source;
  AddEntry(source, u"A", u"0001", u"a1");
  AddEntry(source, u"B", u"0001", u"b1");
  // The second A comes after B, so the test sees both that it joins the existing group and that
  // the groups keep the order A, B.
  AddEntry(source, u"A", u"0002", u"a2");
  source.GetAtIndex(0)->m_strMemo1 = u"kept";
  CDBDicTreeItemList tree;
  tree.AddEntries(source);
  ASSERT_EQ(tree.GetCount(), 2);
  EXPECT_EQ(tree.GetAtIndex(0)->m_strCategory, CString(u"A"));
  ASSERT_EQ(tree.GetAtIndex(0)->m_entries.GetCount(), 2);
  EXPECT_EQ(tree.GetAtIndex(0)->m_entries.GetAtIndex(1)->cTreeName, CString(u"a2"));
  EXPECT_EQ(tree.GetAtIndex(0)->m_entries.GetAtIndex(0)->m_strMemo1, CString(u"kept"));
  EXPECT_EQ(tree.GetAtIndex(1)->m_entries.GetCount(), 1);
  // Different addresses: the group owns a copy, and the source list can change or go without
  // affecting the tree.
  EXPECT_NE(tree.GetAtIndex(0)->FindByCode(u"0002"), source.GetAtIndex(2));
  // Here the address must be the same, since the look-up returns the stored group itself.
  EXPECT_EQ(tree.FindByCategory(u"B"), tree.GetAtIndex(1));
  EXPECT_EQ(source.GetCount(), 3);

  // Entries with an empty category still form a group, the third one, but looking for an empty
  // category finds nothing.
  AddEntry(source, u"", u"0001", u"nameless");
  tree.AddEntries(source);
  EXPECT_EQ(tree.GetCount(), 3);
  EXPECT_EQ(tree.FindByCategory(u""), nullptr);
  // Adding an empty list leaves no groups, so each call starts by discarding what the tree held
  // before.
  tree.AddEntries(CDBDataDicList());
  EXPECT_EQ(tree.GetCount(), 0);
}

TEST(MasterDataSettings, LookUpsByName) {
  CDBGlobalSetList list;
  // The values cover a duplicate name, blanks around a number, an empty value and text that is no
  // number.
  const std::pair<const char16_t*, const char16_t*> settings[] = {
      {u"每包件数", u" 12 "}, {u"每包件数", u"99"}, {u"空值", u""}, {u"文字", u"abc"}, {u"距交期提醒", u"3 "}};
  for (const auto& [name, value] : settings) {
    CDBGlobalSetData setting;
    setting.myName = name;
    setting.myValue = value;
    list.AddCopy(setting);
  }
  struct Case {
    const char16_t* name;
    CString value;  // GetValue with the default "d "
    int number;     // GetIntValue with the default 10
  } cases[] = {
      {u" 每包件数 ", u"12", 12},  // trimmed name, the first of two, trimmed value
      {u"空值", u"", 0},           // present but empty: 0, not the default
      {u"文字", u"abc", 0},
      {u"没有", u"d ", 10},  // absent: the default as given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name));
    // Only stored values are trimmed. The default comes back with its trailing blank, as the last
    // case shows.
    EXPECT_EQ(list.GetValue(c.name, u"d "), c.value);
    EXPECT_EQ(list.GetIntValue(c.name, 10), c.number);
  }
  // FindByName compares the name as given, so the blanks that GetValue strips make it miss here;
  // the value it leads to is the untrimmed one.
  EXPECT_EQ(list.FindByName(u" 每包件数 "), nullptr);
  ASSERT_NE(list.FindByName(u"距交期提醒"), nullptr);
  EXPECT_EQ(list.FindByName(u"距交期提醒")->myValue, CString(u"3 "));

  CDBGlobalSetData setting;
  // Field names are case-sensitive: "id" is refused and the ID keeps its initial -1, while "ID" is
  // accepted and its text converted to a number.
  EXPECT_FALSE(setting.SetFieldByName(u"id", u"5"));
  EXPECT_EQ(setting.ID, -1);
  EXPECT_TRUE(setting.SetFieldByName(u"ID", u"5"));
  EXPECT_EQ(setting.ID, 5);
  EXPECT_TRUE(setting.SetFieldByName(u"myValue", u"1"));
  EXPECT_EQ(setting.myValue, CString(u"1"));
}

TEST(MasterDataSizes, PartsResetKeepTheOrderInUse) {
  CDBSizePartList inUse;
  const std::pair<const char16_t*, int> parts[] = {{u"胸围", 1}, {u"身长", 2}, {u"肩宽", 3}};
  for (const auto& [name, sort] : parts) {
    auto part = std::make_unique<CDBSizePartData>();
    part->cName = name;
    part->iSort = sort;
    inUse.AddTail(part.release());
  }
  // Three of the names are in use already and two are new; they are listed in an order that
  // differs from the one in use.
  const CSizePartNameMap names = {
      {u"肩宽", FALSE}, {u"胸围", TRUE}, {u"身长", FALSE}, {u"袖长", FALSE}, {u"领高", FALSE}};
  rapidjson::Document body;
  body.Parse(CDBSizePartList::ResetBody(u"DEMO01", names, &inUse).ToUtf8().c_str());
  ASSERT_TRUE(body.IsArray());
  // In use by their place, then the new ones in the map's order.
  std::vector<CString> expected = {u"胸围", u"身长", u"肩宽"};
  // The order of the new names is taken from the map itself, so the test does not depend on how
  // the map sorts these characters.
  for (const auto& [name, flag] : names)
    if (inUse.FindByName(name) == nullptr) expected.push_back(name);
  // Stops the test if the sizes differ, because the loop indexes the expected names with the
  // body's positions.
  ASSERT_EQ(body.Size(), expected.size());
  for (rapidjson::SizeType i = 0; i < body.Size(); ++i) {
    EXPECT_EQ(CString::FromUtf8(body[i]["cName"].GetString()), expected[i]);
    // The places are numbered afresh from 1 without gaps, so the five parts get 1 to 5.
    EXPECT_EQ(body[i]["iSort"].GetInt(), static_cast<int>(i) + 1);
    EXPECT_STREQ(body[i]["cUCode"].GetString(), "DEMO01");
  }
  // Without a list in use: the map's order.
  body.Parse(CDBSizePartList::ResetBody(u"DEMO01", names, nullptr).ToUtf8().c_str());
  EXPECT_EQ(CString::FromUtf8(body[0]["cName"].GetString()), names.begin()->first);
  EXPECT_EQ(inUse.FindByName(u"胸围")->iSort, 1);
}

TEST(MasterDataIssuers, RowCellsOfAwkwardIssuers) {
  // A row is written as one string with "field=text/value type/cell kind" per cell. The balance
  // cell has value type 2, and the password cell has kind 32 whether or not a password is set.
  const struct Case {
    const char* name;
    long long id;
    // The balance goes to fYuE and the next member to fSumFHJE, both shown with two decimals. The
    // nearest double to 2.675 lies just below it and gives 2.67, that of -0.005 lies just beyond
    // it and gives -0.01, and a negative zero keeps its sign.
    double balance;
    double shipped;
    int deleted;
    int level;
    // A password that is set appears as the mask and an empty one as empty text, so the row tells
    // whether there is one but not what it is.
    const char16_t* password;
    const char* cells;
  } cases[] = {
      {"nothing filled in", 0, 0.0, 0.0, 0, 0, u"",
       "ID=0/1/0 bDeleted=否/0/0 bOurFactory=否/0/0 cAddr=/0/0 cCusCode=/0/0 cCusMemo=/0/0 cCusName=/0/0 "
       "cCusPhone=/0/0 cLoginAccount=/0/0 cLoginPassword=/0/32 cOAUcode=/0/0 fSumFHJE=0.00/0/0 fYuE=0.00/2/0 "
       "iAllowLogin=否/0/0 iLevel=0/0/0 "},
      {"negative, half cents and a voided issuer", -12, -0.005, 2.675, 1, -3, u"c2VjcmV0",
       "ID=-12/1/0 bDeleted=是/0/0 bOurFactory=否/0/0 cAddr=/0/0 cCusCode=/0/0 cCusMemo=/0/0 cCusName=/0/0 "
       "cCusPhone=/0/0 cLoginAccount=/0/0 cLoginPassword=******/0/32 cOAUcode=/0/0 fSumFHJE=2.67/0/0 "
       "fYuE=-0.01/2/0 iAllowLogin=否/0/0 iLevel=-3/0/0 "},
      {"large and many decimals", 9223372036854775807LL, 123456789012.345678, -0.0, 0, 5, u"",
       "ID=9223372036854775807/1/0 bDeleted=否/0/0 bOurFactory=否/0/0 cAddr=/0/0 cCusCode=/0/0 cCusMemo=/0/0 "
       "cCusName=/0/0 cCusPhone=/0/0 cLoginAccount=/0/0 cLoginPassword=/0/32 cOAUcode=/0/0 fSumFHJE=-0.00/0/0 "
       "fYuE=123456789012.35/2/0 iAllowLogin=否/0/0 iLevel=5/0/0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDBFaDanFangData issuer;
    issuer.ID = c.id;
    issuer.fYuE = c.balance;
    issuer.fSumFHJE = c.shipped;
    issuer.bDeleted = c.deleted;
    issuer.iLevel = c.level;
    issuer.cLoginPassword = c.password;
    GridRowMap row;
    ASSERT_TRUE(CDBFaDanFangData::ToTableRow(&issuer, row));
    // Comparing the whole row at once also catches a cell that is missing or one too many.
    EXPECT_EQ(RowCells(row), c.cells);
  }
  // Every text member in its own cell, long texts and texts of odd characters as they are.
  CDBFaDanFangData issuer;
  issuer.cCusCode = u"KH000000000001";
  issuer.cCusName = u"杭州丝路服饰有限公司（二厂）";
  issuer.cCusPhone = u"0571-88000001";
  // Quote, backslash and line break go into the cell without escaping, and the blanks around the
  // address below are not trimmed.
  issuer.cCusMemo = u"a\"b\\c\n";
  issuer.cOAUcode = u"OA";
  issuer.cAddr = u"  西湖区  ";
  issuer.cLoginAccount = u"login12345678";
  issuer.bOurFactory = 1;
  issuer.iAllowLogin = 1;
  GridRowMap row;
  ASSERT_TRUE(CDBFaDanFangData::ToTableRow(&issuer, row));
  EXPECT_EQ(RowCells(row),
            "ID=0/1/0 bDeleted=否/0/0 bOurFactory=是/0/0 cAddr=  西湖区  /0/0 cCusCode=KH000000000001/0/0 "
            "cCusMemo=a\"b\\c\n/0/0 cCusName=杭州丝路服饰有限公司（二厂）/0/0 cCusPhone=0571-88000001/0/0 "
            "cLoginAccount=login12345678/0/0 cLoginPassword=/0/32 cOAUcode=OA/0/0 fSumFHJE=0.00/0/0 fYuE=0.00/2/0 "
            "iAllowLogin=是/0/0 iLevel=0/0/0 ");
}

// The rows of the list of `copies` times five issuers: each the row of its own issuer.
void ExpectIssuerListRows(int copies) {
  CDBFaDanFangList list;
  // Three of the five are valid and two are voided, in mixed order, so the row numbers differ from
  // the positions in the list.
  const struct {
    const char16_t* name;
    int deleted;
    const char16_t* password;
  } issuers[] = {{u"杭州丝路服饰有限公司", 0, u"c2VjcmV0"},
                 {u"旧厂", 1, u""},
                 {u"联丰", 0, u""},
                 {u"作废的第二家客户公司", 1, u"eA=="},
                 {u"华达针织", 0, u""}};
  long long id = 40;
  for (int copy = 0; copy < copies; ++copy) {
    for (const auto& i : issuers) {
      auto issuer = std::make_unique<CDBFaDanFangData>();
      issuer->ID = ++id;
      issuer->cCusName = i.name;
      issuer->cCusPhone = u"0571-88000001";
      issuer->bDeleted = i.deleted;
      issuer->cLoginPassword = i.password;
      // The names repeat with every copy, but ID and balance do not: the first issuer gets 41 and
      // 51.25. A row filed under the wrong number is therefore noticed even among thousands.
      issuer->fYuE = id * 1.25;
      list.AddTail(issuer.release());
    }
  }
  for (const int deleted : {0, 1}) {
    SCOPED_TRACE(deleted);
    GridTableMap rows;
    // A leftover from an earlier call. With one copy there are at most rows 0 to 2, so row 7 has
    // to disappear; with many copies row 7 is filled anew and must not keep this name.
    GridRowSetCell(rows[7], u"cCusName", u"上一次的行");
    list.ToTableRows(rows, deleted);
    std::int64_t number = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const auto* issuer = dynamic_cast<const CDBFaDanFangData*>(list.GetNext(pos));
      // Issuers with the other flag are skipped without using up a number, so the rows of each
      // flag count from 0 without gaps.
      if (issuer->bDeleted != deleted) continue;
      SCOPED_TRACE(issuer->cCusName.ToUtf8());
      GridRowMap alone;
      ASSERT_TRUE(CDBFaDanFangData::ToTableRow(issuer, alone));
      // Asserted first, because at() throws on a number that is not there.
      ASSERT_TRUE(rows.count(number));
      EXPECT_EQ(RowCells(rows.at(number)), RowCells(alone));
      ++number;
    }
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(number)) << "no row left from before, none for the other flag";
  }
}

// Of a few issuers, and of so many that the rows are made side by side.
TEST(MasterDataIssuers, ListRowsAreTheIssuersOfTheFlagNumberedFromZero) {
  // That is 5 issuers in the first round and 15000 in the second, of which 9000 are valid and 6000
  // voided.
  for (const int copies : {1, 3000}) {
    SCOPED_TRACE(copies);
    ExpectIssuerListRows(copies);
  }
}

TEST(MasterDataIssuers, PasswordCellIsSecretAndIdsKeepSixtyFourBits) {
  rapidjson::Document reply;
  reply.Parse(
      R"({"ID":5000000001,"cCusName":"杭州丝路服饰","fYuE":12.5,"bDeleted":0,"iAllowLogin":1,"cLoginAccount":"silu",)"
      R"("cLoginPassword":"S2VodS1QYXNzMQ=="})");
  CDBFaDanFangData issuer;
  ASSERT_TRUE(issuer.FromJson(reply));
  // The ID is beyond the 32-bit range, and has to pass through reading, writing as a JSON number
  // and the table cell without being cut.
  EXPECT_EQ(issuer.ID, 5000000001LL);
  rapidjson::Document written;
  written.Parse(issuer.ToJson().ToUtf8().c_str());
  EXPECT_EQ(written["ID"].GetInt64(), 5000000001LL);

  GridRowMap row;
  ASSERT_TRUE(CDBFaDanFangData::ToTableRow(&issuer, row));
  EXPECT_EQ(row[u"cLoginPassword"].m_byCellKind, kGridCellKindSecret);
  EXPECT_EQ(row[u"cLoginPassword"].m_strText, CString(kGridSecretMask)) << "the row holds no password";
  CDBFaDanFangData without;
  GridRowMap bare;
  ASSERT_TRUE(CDBFaDanFangData::ToTableRow(&without, bare));
  EXPECT_EQ(bare[u"cLoginPassword"].m_strText, CString()) << "no password, no mask";
  EXPECT_EQ(row[u"ID"].m_strText, CString(u"5000000001"));
  EXPECT_EQ(row[u"fYuE"].m_strText, CString(u"12.50"));
  EXPECT_EQ(row[u"fYuE"].m_byValueType, 2);
  EXPECT_EQ(row[u"iAllowLogin"].m_strText, CString(u"是"));
  EXPECT_EQ(row[u"bDeleted"].m_strText, CString(u"否"));
  // Without an issuer the call reports failure instead of filling the row.
  EXPECT_FALSE(CDBFaDanFangData::ToTableRow(nullptr, row));
  // A row holding a cell already keeps it and gets every other cell as a fresh row does.
  GridRowMap held;
  GridRowSetCell(held, u"cCusName", u"已有");
  ASSERT_TRUE(CDBFaDanFangData::ToTableRow(&issuer, held));
  EXPECT_EQ(held[u"cCusName"].m_strText, CString(u"已有"));
  // Equal sizes show that the cell held before was neither doubled nor dropped; the loop then
  // compares the others and leaves out the one that differs by design.
  ASSERT_EQ(held.size(), row.size());
  for (const auto& [field, cell] : row) {
    if (field == u"cCusName") continue;
    EXPECT_EQ(held[field].m_strText, cell.m_strText) << field.ToUtf8();
    EXPECT_EQ(held[field].m_byValueType, cell.m_byValueType) << field.ToUtf8();
    EXPECT_EQ(held[field].m_byCellKind, cell.m_byCellKind) << field.ToUtf8();
  }

  CDBTreeClassSet setting;
  rapidjson::Document partial;
  // Only two members are given, so the checks below also show that absent members keep their
  // initial values, such as bShow at 1.
  partial.Parse(R"({"ID":6000000000,"cTreeCate":"成衣尺码"})");
  ASSERT_TRUE(setting.FromJson(partial));
  EXPECT_EQ(setting.ID, 6000000000LL);
  EXPECT_EQ(setting.bShow, 1);
  EXPECT_EQ(setting.nSortId, 1);
  EXPECT_EQ(setting.bSystem, 0);
  CDBTreeClassSetList settings;
  auto copy = std::make_unique<CDBTreeClassSet>();
  copy->CopyFrom(&setting);
  settings.AddTail(copy.release());
  // Cut to 32 bits the ID would be 6000000000 - 4294967296 = 1705032704, which is why that number
  // must find nothing.
  EXPECT_NE(settings.FindByID(6000000000LL), nullptr);
  EXPECT_EQ(settings.FindByID(1705032704LL), nullptr);  // the low 32 bits alone
  EXPECT_EQ(settings.FindByCategory(u"成衣尺码"), settings.GetAtIndex(0));
  EXPECT_FALSE(settings.RequestDeleteRoot(7));  // unknown: no request

  CDBFaDanFangList issuers;
  auto named = std::make_unique<CDBFaDanFangData>();
  named->cCusName = u"杭州丝路服饰";
  issuers.AddTail(named.release());
  // For issuers the name is trimmed before the comparison, unlike in the settings' FindByName. A
  // name of blanks alone finds nothing.
  EXPECT_NE(issuers.FindByName(u"  杭州丝路服饰 "), nullptr);
  EXPECT_EQ(issuers.FindByName(u"   "), nullptr);
}

TEST(MasterDataMenuTree, RepliesOfEveryShape) {
  // In the expected kinds WX is 0 and PC is 1. A missing id is read as -1 and missing children as
  // none, while a code other than 000000 or data that is no object is refused.
  struct Case {
    const char* name;
    const char* reply;
    bool accepted;
    std::vector<int> kinds;
    // Of the first level-1 entry of the last kind: its id, its level-2 count, the level-3
    // count of its first level-2 entry.
    int id, level2, level3;
  } cases[] = {
      {"both kinds",
       R"({"code":"000000","data":{"WX":[{"id":1,"name":"w","children":[]}],)"
       R"("PC":[{"id":2,"name":"p","children":[{"id":3,"name":"c","children":[{"id":4,"name":"d"}]}]}]}})",
       true,
       {0, 1},
       2,
       1,
       1},
      {"only PC", R"({"code":"000000","data":{"PC":[{"id":7,"name":"p","children":[]}]}})", true, {1}, 7, 0, 0},
      {"level 2 without children",
       R"({"code":"000000","data":{"PC":[{"id":7,"children":[{"id":8}]}]}})",
       true,
       {1},
       7,
       1,
       0},
      {"no id", R"({"code":"000000","data":{"PC":[{"name":"p"}]}})", true, {1}, -1, 0, 0},
      {"refused code", R"({"code":"100409","data":{"PC":[{"id":7}]}})", false, {}, 0, 0, 0},
      {"data not an object", R"({"code":"000000","data":[]})", false, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rapidjson::Document reply;
    reply.Parse(c.reply);
    CMenuTree tree = {{5, {}}};  // replaced, never added to
    EXPECT_EQ(ParseMenuTree(reply, tree) != FALSE, c.accepted);
    std::vector<int> kinds;
    // The kinds are collected from the map in its key order, so they can be compared directly with
    // the ascending lists of the table.
    for (const auto& [kind, entries] : tree) kinds.push_back(kind);
    EXPECT_EQ(kinds, c.kinds);
    // A refused reply must leave the tree empty, even of the entry put in beforehand, and there is
    // nothing further to compare.
    if (tree.empty()) continue;
    const CMenuTreeEntry& first = tree.rbegin()->second.front();
    EXPECT_EQ(first.id, c.id);
    ASSERT_EQ(static_cast<int>(first.children.size()), c.level2);
    // front() on an empty vector is undefined, so level 3 is only looked at when there is a
    // level-2 entry.
    if (c.level2 > 0) {
      EXPECT_EQ(static_cast<int>(first.children.front().children.size()), c.level3);
    }
  }
}

}  // namespace
