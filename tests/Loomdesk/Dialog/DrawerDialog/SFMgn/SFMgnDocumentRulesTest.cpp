// The stock document rules without a window: the bill's lines merged by order and main colour,
// the search's lines merged by style, colours and size, the filter bar turned into the list body,
// the deletion body of a document, and a line's grid row written again in place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DBSFMgnRecord.h"
#include "SFMgnDocumentRules.h"

namespace {

// A line of style K1 in C01 藏青 / C02 米白 appended to the list; the list's copy.
CDBSFMgnRecordsData& Add(CDBSFMgnRecordsList& list, const char16_t* order, const char16_t* main, const char16_t* size,
                         int pieces, double weight, double price = 0.0) {
  CDBSFMgnRecordsData line;
  line.cCode = order;
  line.cKuanhao = u"K1";
  line.cMainClrName = main;
  line.cMainClrInfo = u"藏青";
  line.cMatchClrName = u"C02";
  line.cMatchClrInfo = u"米白";
  line.cChiMa = size;
  line.nJianshu = pieces;
  line.fWeight = weight;
  line.fPrice = price;
  list.AddCopy(line);
  // AddCopy stores a copy, so writing to the local line after it would be lost. Handing back the
  // stored element at count - 1 lets a test set fields that have no parameter here, such as ID or
  // cSFMgnCode.
  return *list.GetAtIndex(static_cast<int>(list.GetCount()) - 1);
}

TEST(SFMgnBillLines, LinesOfOneOrderAndMainColourMergeWithTheirSizes) {
  CDBSFMgnRecordsList lines, groups;
  Add(lines, u"M01", u"C01", u"S", 2, 0.6);
  Add(lines, u"M01", u"C03", u"S", 1, 0.3);
  Add(lines, u"M01", u"C01", u"M", 3, 0.9);
  Add(lines, u"M01", u"C01", u"S", 1, 0.3);
  Add(lines, u"M02", u"C01", u"S", 4, 1.2);
  MergeBillLines(lines, groups);
  ASSERT_EQ(groups.GetCount(), 3);
  const CDBSFMgnRecordsData& first = *groups.GetAtIndex(0);
  EXPECT_EQ(first.cMainClrName, u"C01");
  // S is 2 + 1 from the first and fourth lines, M is 3 from the third. The C03 line's S piece must
  // not leak in.
  EXPECT_EQ(first.mapChiMaJianshu, (std::map<CString, int>{{u"S", 3}, {u"M", 3}}));
  // 0.6 + 0.3 falls just below 0.9 in binary doubles, so the weights are compared within a few
  // units of the last place, not bit for bit.
  EXPECT_DOUBLE_EQ(first.mapChiMaWeight.at(u"S"), 0.9);
  EXPECT_DOUBLE_EQ(first.mapChiMaWeight.at(u"M"), 0.9);
  EXPECT_EQ(groups.GetAtIndex(1)->cMainClrName, u"C03");
  EXPECT_EQ(groups.GetAtIndex(1)->mapChiMaJianshu, (std::map<CString, int>{{u"S", 1}}));
  EXPECT_EQ(groups.GetAtIndex(2)->cCode, u"M02") << "another order is its own line";
  // The main colour compares exactly.
  lines.DeleteAll();
  Add(lines, u"M01", u"c01", u"S", 1, 0.1);
  Add(lines, u"M01", u"C01", u"S", 1, 0.1);
  // groups still holds the three groups of the first merge. A count of 2 therefore also requires
  // the merge to replace what the output list held; appending would give 5.
  MergeBillLines(lines, groups);
  EXPECT_EQ(groups.GetCount(), 2);
}

// The order and the document code alternate between lines, yet a thousand lines collapse into one,
// so neither is part of the merge key. A different size or a different colour name does keep a
// line apart.
TEST(SFMgnSearchLines, MergedByStyleColoursAndSizeWithExactSums) {
  CDBSFMgnRecordsList lines, kept;
  for (int i = 0; i < 1000; ++i) {
    // Even i makes an M02/RK2 line and odd i an M01/RK1 line. The first line (i = 0) is thus M02,
    // RK2 with ID 1, and those are the values the merged line has to keep.
    CDBSFMgnRecordsData& line = Add(lines, i % 2 ? u"M01" : u"M02", u"C01", u"S", 1, 0.1, 0.10);
    line.cSFMgnCode = i % 2 ? u"RK1" : u"RK2";
    line.ID = i + 1;
  }
  Add(lines, u"M01", u"C01", u"M", 2, 0.5, 7.5);
  // The colour number is still C01 and only its name differs, so this line stays separate only if
  // the name is compared as well. Were it merged, the first sum would be 1001 pieces.
  Add(lines, u"M01", u"C01", u"S", 1, 0.1, 1.0).cMainClrInfo = u"藏蓝";
  MergeSearchLines(lines, kept);
  ASSERT_EQ(kept.GetCount(), 3);
  const CDBSFMgnRecordsData& first = *kept.GetAtIndex(0);
  EXPECT_EQ(first.nJianshu, 1000);
  // The comparison is exact on purpose. Adding 0.10 a thousand times in plain doubles ends near
  // 99.9999999999986, so a naive running sum fails here and for the weight.
  EXPECT_EQ(first.fPrice, 100.0);
  EXPECT_EQ(first.fWeight, 100.0);
  EXPECT_EQ(first.ID, 1) << "the first line's other values";
  EXPECT_EQ(first.cSFMgnCode, u"RK2");
  EXPECT_EQ(kept.GetAtIndex(1)->cChiMa, u"M");
  EXPECT_EQ(kept.GetAtIndex(2)->cMainClrInfo, u"藏蓝");
}

CGridListQuery Filters(std::initializer_list<std::pair<const char16_t*, std::pair<BYTE, const char16_t*>>> texts) {
  CGridListQuery query;
  // The byte is the search type: 0 sends the text to fuzzymatchMap, 1 to exactMatchMap, and 2
  // leaves the field out, as the cMaker case shows. Translated columns ignore it: 已审核 typed with
  // type 1 still lands in fuzzymatchMap.
  for (const auto& [field, typed] : texts) query.filters[field] = {typed.first, typed.second};
  return query;
}

TEST(SFMgnSearchBody, FilterTextsTranslateAsTheTableSays) {
  const struct {
    const char* name;
    CGridListQuery query;
    // Selects how bIsCheck is read. When true, 未审核 and 已审核 become "0" and "1" and other text drops
    // the filter; when false the text passes through unchanged. cType is translated to its code
    // either way.
    bool documents;
    const char16_t* body;
  } cases[] = {
      {"nothing", Filters({}), true, uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"未审核 on the left", Filters({{u"bIsCheck", {0, u"未审核"}}}), true,
       uR"({"fuzzymatchMap": {"bIsCheck": "0"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"已审核 on the left", Filters({{u"bIsCheck", {1, u"已审核"}}}), true,
       uR"({"fuzzymatchMap": {"bIsCheck": "1"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"another check text restricts nothing", Filters({{u"bIsCheck", {0, u"审核"}}}), true,
       uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"the check column of the lines is a plain column", Filters({{u"bIsCheck", {1, u"未审核"}}}), false,
       uR"({"fuzzymatchMap": {},"exactMatchMap": {"bIsCheck": "未审核"},"sortMap": {},"statisticsMap": {}})"},
      {"发货", Filters({{u"cType", {1, u"发货"}}}), false,
       uR"({"fuzzymatchMap": {"cType": "FH"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"入库 on the left", Filters({{u"cType", {0, u"入库"}}}), true,
       uR"({"fuzzymatchMap": {"cType": "RK"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"another type text restricts nothing", Filters({{u"cType", {0, u"发"}}}), true,
       uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"search types 1, 0 and 2", Filters({{u"cCode", {1, u"RK1"}}, {u"cMemo", {0, u"急"}}, {u"cMaker", {2, u"x"}}}),
       true,
       uR"({"fuzzymatchMap": {"cMemo": "急"},"exactMatchMap": {"cCode": "RK1"},"sortMap": {},"statisticsMap": {}})"},
      {"a quote and a backslash stay in their value", Filters({{u"cMemo", {0, u"a\"b\\c"}}}), true,
       uR"({"fuzzymatchMap": {"cMemo": "a\"b\\c"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, so the order of the four maps, the spaces after the colons and
    // the empty maps are all part of what is checked.
    EXPECT_EQ(SFMgnSearchBody(c.query, c.documents), CString(c.body));
  }
  CGridListQuery sorted;
  sorted.sort.emplace(u"dDate", false);
  // Entered with nJianshu first, but expected with fPrice first: the statistics are written in key
  // order, not in the order given. The sort flag false is written as "d" and true as "a".
  sorted.sumTypes = {{u"nJianshu", 1}, {u"fPrice", 1}};
  EXPECT_EQ(
      SFMgnSearchBody(sorted, false),
      CString(
          uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {"dDate": "d"},"statisticsMap": {"fPrice": "1","nJianshu": "1"}})"));
  sorted.sort.emplace(u"cCode", true);
  // The closing brace directly after "a" matters: it requires cCode to be the sole sort column,
  // although dDate was set on the same query before it.
  EXPECT_NE(SFMgnSearchBody(sorted, true).Find(uR"("sortMap": {"cCode": "a"})"), -1);
}

TEST(SFMgnSearchKinds, FourKindsWithTheirTablesAndTypeLabels) {
  const struct {
    int kind, function;
    const char16_t *title, *code;
    CTableKey lines;
    int screen;
    CTableKey documents;
  } cases[] = {
      {0, 212, u"入库查询", u"RK", tablekey::XML_TABLE_RKMGN, 2, tablekey::SFMNG_SEARCH_LEFT_2},
      {1, 213, u"出库查询", u"CK", tablekey::XML_TABLE_CKMGN, 3, tablekey::SFMNG_SEARCH_LEFT_2},
      {3, 206, u"发货查询", u"FH", tablekey::XML_TABLE_FHMGN, 4, tablekey::SFMNG_SEARCH_LEFT},
      {4, 229, u"退货查询", u"TH", tablekey::XML_TABLE_THMGN, 5, tablekey::SFMNG_SEARCH_LEFT_2},
  };
  for (const auto& c : cases) {
    // The lookup goes by kind number, not by position, and the numbers have a gap at 2. A number
    // without an entry gets the entry of kind 0, so callers receive a usable reference in that
    // case too.
    const SFMgnSearchKind& kind = SFMgnSearchKindOf(c.kind);
    EXPECT_EQ(kind.function, c.function);
    EXPECT_EQ(CString(kind.title), c.title);
    EXPECT_EQ(CString(kind.code), c.code);
    EXPECT_EQ(CString(kind.lineTable), CString(c.lines));
    EXPECT_EQ(kind.fieldScreen, c.screen);
    EXPECT_EQ(CString(kind.documentTable), CString(c.documents));
  }
  EXPECT_EQ(SFMgnSearchKindOf(2).kind, 0) << "kind 2 is not a search kind";
  // Two codes, RK and ZDRK, share one label, so a label cannot be turned back into a single code.
  // An unknown code gives an empty label.
  for (const auto& [type, label] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"RK", u"入库"}, {u"ZDRK", u"入库"}, {u"CK", u"出库"}, {u"FH", u"发货"}, {u"TH", u"退货"}, {u"XX", u""}})
    EXPECT_EQ(SFMgnSearchTypeLabel(type), label) << CString(type).ToUtf8();
}

TEST(SFMgnDeleteBody, TheDocumentDeletionBodyIsWrittenByTheJsonWriter) {
  EXPECT_EQ(CDBSFMgnRecordData::DeleteDocumentBody(CString(), u"admin", u"F001", u"1234", u"RK20261201001"),
            CString(uR"({"cmemo": "","coperator": "admin","cucode": "F001","mapSFCode": {"1234": "RK20261201001"}})"));
  // In memory the operator is a"b and the code is RK\1; the raw string on the right shows them
  // escaped as JSON needs. Joining the values in unescaped would end the operator's string at its
  // quote.
  EXPECT_EQ(CDBSFMgnRecordData::DeleteDocumentBody(CString(), u"a\"b", u"F001", u"1", u"RK\\1"),
            CString(uR"({"cmemo": "","coperator": "a\"b","cucode": "F001","mapSFCode": {"1": "RK\\1"}})"));
}

// Every cell of the two rows alike: field, text, kinds, numbers and lists.
void ExpectSameRow(const GridRowMap& got, const GridRowMap& want) {
  // The loop below stops at the end of want only, so equal sizes are what keep g from running past
  // the end of got.
  ASSERT_EQ(got.size(), want.size());
  for (auto g = got.begin(), w = want.begin(); w != want.end(); ++g, ++w) {
    SCOPED_TRACE(w->first.ToUtf8());
    EXPECT_EQ(g->first, w->first);
    EXPECT_EQ(g->second.m_strText, w->second.m_strText);
    EXPECT_EQ(g->second.m_byValueType, w->second.m_byValueType);
    EXPECT_EQ(g->second.m_byCellKind, w->second.m_byCellKind);
    EXPECT_EQ(g->second.m_byDisabled, w->second.m_byDisabled);
    EXPECT_EQ(g->second.m_nValue1, w->second.m_nValue1);
    // For the option and number lists only presence is compared; two rows whose lists differ in
    // content would still count as alike.
    EXPECT_EQ(g->second.Options() == nullptr, w->second.Options() == nullptr);
    EXPECT_EQ(g->second.Numbers() == nullptr, w->second.Numbers() == nullptr);
  }
}

TEST(SFMgnLineRow, ARowWrittenAgainInPlaceIsTheRowOfTheNewLine) {
  CDBSFMgnRecordsList list;
  CDBSFMgnRecordsData& before = Add(list, u"M01", u"C01", u"S", 3, 0.9, 12.5);
  // The second line leaves its barcode unset, so this long text has to be cleared by the refill
  // and not merely skipped.
  before.cBarCode = u"A-LONG-BARCODE-0001";
  before.cType = u"RK";
  // before is used again after this second Add, so the list must keep its elements in place while
  // it grows.
  CDBSFMgnRecordsData& after = Add(list, u"JG20260001", u"C03", u"XL", 12, 4.2, 3.45);
  after.ID = 77;
  after.cType = u"CK";
  after.cMaker = u"admin";
  struct Case {
    const char* name;
    std::function<void(GridRowMap&)> alter;  // what happened to the row since it was made
  };
  const Case cases[] = {
      {"as made", [](GridRowMap&) {}},
      {"a cell tinted and given a list and a kind",
       [](GridRowMap& row) {
         // A refill that rewrote only the text would leave these lists, the kind and the number
         // behind, and the comparison with a fresh row would show it.
         GridRowCell& cell = row.at(u"cChiMa");
         cell.SetNumbers(std::make_shared<std::vector<int>>(1, 255));
         cell.SetOptions(std::make_shared<std::vector<CString>>(1, u"S"));
         cell.m_byCellKind = 2;
         cell.m_nValue1 = 5;
       }},
      {"a cell more", [](GridRowMap& row) { GridRowSetCell(row, u"cExtra", u"x"); }},
      {"a cell fewer", [](GridRowMap& row) { row.erase(row.find(u"cMaker")); }},
      {"empty", [](GridRowMap& row) { row.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a newly made row of the old line, so one alteration cannot carry over
    // into the next.
    GridRowMap row = before.ToTableRow();
    c.alter(row);
    after.FillTableRow(row);
    ExpectSameRow(row, after.ToTableRow());
  }
}

}  // namespace

// Weights get four decimals and prices two, rounded from the stored binary value. 2.675 is stored
// slightly below itself and gives 2.67, while 0.00005 is stored slightly above and gives 0.0001. A
// negative zero keeps its sign.
TEST(SFMgnLineRow, TheNumbersAreWrittenAsTheirFormatsWriteThem) {
  const struct {
    long long id;
    int pieces;
    double weight, price;
    const char16_t *idText, *piecesText, *weightText, *priceText;
  } cases[] = {
      {1, 3, 0.9, 12.5, u"1", u"3", u"0.9000", u"12.50"},
      {-7, -2, -0.25, -3.005, u"-7", u"-2", u"-0.2500", u"-3.00"},
      {2147483647, 0, 0.00005, 2.675, u"2147483647", u"0", u"0.0001", u"2.67"},
      {0, 100000, 123456789.98765, 1e12, u"0", u"100000", u"123456789.9877", u"1000000000000.00"},
      {5, 1, -0.0, -0.0, u"5", u"1", u"-0.0000", u"-0.00"},
  };
  for (const auto& c : cases) {
    CDBSFMgnRecordsList list;
    CDBSFMgnRecordsData& line = Add(list, u"M01", u"C01", u"S", c.pieces, c.weight, c.price);
    line.ID = c.id;
    line.fWeightSingle = c.weight;
    line.fPriceSingle = c.price;
    const GridRowMap row = line.ToTableRow();
    SCOPED_TRACE(CString(c.weightText).ToUtf8());
    EXPECT_EQ(row.at(u"ID").m_strText, CString(c.idText));
    EXPECT_EQ(row.at(u"nJianshu").m_strText, CString(c.piecesText));
    for (const char16_t* weight : {u"fWeight", u"fWeightSingle"}) EXPECT_EQ(row.at(weight).m_strText, c.weightText);
    // This field is left unset, so its zero shows that the cell is not filled from fWeightSingle,
    // which holds the case's weight.
    EXPECT_EQ(row.at(u"fWeightSingleReal").m_strText, CString(u"0.0000"));
    for (const char16_t* price : {u"fPrice", u"fPriceSingle"}) EXPECT_EQ(row.at(price).m_strText, c.priceText);
  }
}

// A line read again is taken as the one shown only when nothing it shows could differ.
TEST(SFMgnLineRow, LinesAreAlikeOnlyWhenEveryFieldAndTallyIs) {
  CDBSFMgnRecordsData shown;
  shown.ID = 7;
  shown.cBarCode = u"JG01P1";
  shown.nJianshu = 10;
  shown.fWeight = 3.5;
  shown.cUserDefine10 = u"十";
  struct Case {
    const char* what;
    std::function<void(CDBSFMgnRecordsData&)> change;
    bool alike;
  };
  const Case cases[] = {
      {"a copy", [](CDBSFMgnRecordsData&) {}, true},
      {"another text", [](CDBSFMgnRecordsData& l) { l.cBarCode = u"JG01P2"; }, false},
      {"a text cut short", [](CDBSFMgnRecordsData& l) { l.cBarCode = u"JG01P"; }, false},
      {"another count", [](CDBSFMgnRecordsData& l) { l.nJianshu = 11; }, false},
      {"a weight's sign", [](CDBSFMgnRecordsData& l) { l.fWeight = -3.5; }, false},
      {"a negative zero", [](CDBSFMgnRecordsData& l) { l.fPrice = -0.0; }, false},
      {"the last user field", [](CDBSFMgnRecordsData& l) { l.cUserDefine10 = u"九"; }, false},
      {"a size tally", [](CDBSFMgnRecordsData& l) { l.mapChiMaJianshu[u"S"] = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDBSFMgnRecordsData read;
    read.Copy(shown);
    c.change(read);
    // Both directions are checked because a one-sided comparison could miss a difference, for
    // example a shorter text that matches the start of a longer one, or a tally that only one line
    // has.
    EXPECT_EQ(read.SameAs(shown), c.alike);
    EXPECT_EQ(shown.SameAs(read), c.alike);
  }
}
