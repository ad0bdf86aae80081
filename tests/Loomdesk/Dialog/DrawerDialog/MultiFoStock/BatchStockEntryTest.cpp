// The batch stock page's entry table as data: columns, blocked sizes, edits and totals, the
// grouping of the order and style replies, and the lookups over the replies.
#include <gtest/gtest.h>

#include <memory>

#include "MultiForStockEntry.h"
#include "StandardResult.h"

namespace {

// Builds a server reply whose data is the raw JSON text. The default code is the one the lookups
// accept; tests pass another code to stand for a failed call, whose data must then be ignored.
std::unique_ptr<CStandardResult> Reply(const char16_t* data, const char16_t* code = u"000000") {
  auto reply = std::make_unique<CStandardResult>();
  reply->code = code;
  reply->data = data;
  return reply;
}

std::vector<CString> ColumnIds(const tag_GridCtrl_TableAtrri& attr) {
  std::vector<CString> ids;
  for (const auto& [index, id] : attr.mapColIndex) {
    (void)index;
    ids.push_back(id);
  }
  return ids;
}

// This order differs from text order, which would be L, M, S, XL. A test can therefore tell
// whether sizes were sorted by the dictionary or just taken as the set delivers them.
const std::vector<CString> kDictionary = {u"S", u"M", u"L", u"XL"};

// Eight fixed columns come first, then one count column per size, each followed by a weight column
// when weights are entered. Of F2, M and F1 only M is in the dictionary, so it leads, and F1 and
// F2 follow in text order. Without a size split a single pair of total columns replaces them.
TEST(BatchStockEntryColumnsTest, SizesFollowTheDictionaryThenTextOrderWithOrWithoutWeights) {
  struct Case {
    const char* name;
    // A std::set hands the sizes over in text order, so dictionary order has to be made by
    // BuildEntryColumns.
    std::set<CString> sizes;
    BOOL ignoreSize, inputWeight;
    std::vector<CString> after8;
    std::vector<CString> headers;
  };
  const Case cases[] = {
      {"dictionary order, weights",
       {u"L", u"S"},
       FALSE,
       TRUE,
       {u"SnJianshu", u"SfWeight", u"LnJianshu", u"LfWeight"},
       {u"S", u"L"}},
      {"no weights", {u"M", u"S"}, FALSE, FALSE, {u"SnJianshu", u"MnJianshu"}, {u"S", u"M"}},
      {"unknown sizes after the dictionary's, in text order",
       {u"F2", u"M", u"F1"},
       FALSE,
       FALSE,
       {u"MnJianshu", u"F1nJianshu", u"F2nJianshu"},
       {u"M", u"F1", u"F2"}},
      {"不分尺码 with weights", {u"S", u"M"}, TRUE, TRUE, {u"nAllJianshu", u"fAllWeight"}, {u"不分尺码"}},
      {"不分尺码 without weights", {u"S"}, TRUE, FALSE, {u"nAllJianshu"}, {u"不分尺码"}},
  };
  for (const Case& c : cases) {
    tag_GridCtrl_TableAtrri attr;
    const auto groups = BuildEntryColumns(kDictionary, c.sizes, c.ignoreSize, c.inputWeight, attr);
    const std::vector<CString> ids = ColumnIds(attr);
    // An assertion that ends the test, because begin() + 8 below is valid only with at least eight
    // columns.
    ASSERT_GE(ids.size(), 8u) << c.name;
    EXPECT_EQ(std::vector<CString>(ids.begin(), ids.begin() + 8),
              (std::vector<CString>{u"MainColor", u"MainColorInfo", u"MatchColor", u"MatchColorInfo", u"fWeightSingle",
                                    u"ID", u"MainClrCylinder", u"MatahClrCylinder"}))
        << c.name;
    EXPECT_EQ(std::vector<CString>(ids.begin() + 8, ids.end()), c.after8) << c.name;
    // The header groups have one caption per size, whether or not a weight column stands under it.
    std::vector<CString> captions;
    for (const auto& g : groups) captions.push_back(g.caption);
    EXPECT_EQ(captions, c.headers) << c.name;
  }
  tag_GridCtrl_TableAtrri attr;
  BuildEntryColumns(kDictionary, {u"S"}, TRUE, TRUE, attr);
  // Without a size split the count can be typed while the weight total cannot, and the ID column
  // is present but hidden.
  EXPECT_EQ(attr.mapColumns.at(u"nAllJianshu").isEdit, 1);
  EXPECT_EQ(attr.mapColumns.at(u"fAllWeight").isEdit, 0);
  EXPECT_EQ(attr.mapColumns.at(u"ID").isShow, 0);
}

// The row's cell kind of the size's count, and whether it is grey.
BOOL Blocked(const GridRowMap& row, const CString& size) {
  // A missing cell counts as not blocked. A false result alone therefore does not prove that the
  // row has the size; tests that need the cell check for it separately.
  const auto cell = row.find(PiecesKey(size));
  return cell != row.end() && cell->second.m_byCellKind == 13 && cell->second.Numbers() &&
         cell->second.Numbers()->front() == static_cast<int>(kBlockedSizeColour);
}

// The order has 5 of S, 0 of M and no entry for L. CK and FH close both M and L, so a quantity of
// 0 is treated like a missing one. RK and TH leave all three sizes open.
TEST(BatchStockEntryRowsTest, ASizeTheOrderLacksIsClosedForStockOutAndShippingOnly) {
  CDBWeavingOrderDetailData group;
  group.cMainClrName = u"C01";
  group.m_quantities = {{u"S", u"5"}, {u"M", u"0"}};
  CDBWeavingOrderDetailList colours;
  colours.AddCopy(group);
  const std::set<CString> sizes = {u"S", u"M", u"L"};
  for (const char16_t* type : {u"RK", u"CK", u"FH", u"TH"}) {
    std::map<std::int64_t, std::map<CString, CString>> ordered;
    // The context holds the document type, the way of loading (0 for an order, 1 for a style) and
    // the single weight, which the row shows with four decimals.
    const GridTableMap rows = BuildEntryRows(colours, sizes, {type, 0, 0.35}, ordered);
    ASSERT_EQ(rows.size(), 1u);
    const GridRowMap& row = rows.at(0);
    const BOOL closes = CString(type) == u"CK" || CString(type) == u"FH";
    EXPECT_FALSE(Blocked(row, u"S")) << CString(type).ToUtf8();
    EXPECT_EQ(Blocked(row, u"M"), closes) << CString(type).ToUtf8() << " a size ordered as 0";
    EXPECT_EQ(Blocked(row, u"L"), closes) << CString(type).ToUtf8() << " a size the group lacks";
    // The ordered 5 of S is not copied into the count; it only decides whether the size is open.
    EXPECT_EQ(CountCellText(row, u"SnJianshu"), u"") << "counts start empty";
    EXPECT_EQ(CountCellText(row, u"fWeightSingle"), u"0.3500");
  }
}

// One colour loaded by style gives two rows: the colour itself and a blank row that already has
// its size cells, ready for another colour. The same data loaded by order gives one row, and its
// colour cell is of the ordinary kind.
TEST(BatchStockEntryRowsTest, AStyleLoadAppendsABlankRowAndGivesRkPickerColours) {
  CDBWeavingOrderDetailData colour;
  colour.cMainClrName = u"A12";
  colour.m_quantities = {{u"S", u"1"}};
  CDBWeavingOrderDetailList colours;
  colours.AddCopy(colour);
  std::map<std::int64_t, std::map<CString, CString>> ordered;
  const GridTableMap rows = BuildEntryRows(colours, {u"S"}, {u"RK", 1, 0.0}, ordered);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(0).at(u"MainColor").m_byCellKind, 14);
  EXPECT_EQ(CountCellText(rows.at(1), u"MainColor"), u"");
  EXPECT_TRUE(rows.at(1).count(u"SnJianshu"));
  const GridTableMap byOrder = BuildEntryRows(colours, {u"S"}, {u"RK", 0, 0.0}, ordered);
  EXPECT_EQ(byOrder.size(), 1u);
  EXPECT_EQ(byOrder.at(0).at(u"MainColor").m_byCellKind, 0);
}

TEST(BatchStockEntryRowsTest, ASizeChangeKeepsCountsAndBlocksByTheOrderAgain) {
  CDBWeavingOrderDetailData group;
  group.cMainClrName = u"C01";
  group.cMainClrCylinder = u"G1";
  group.m_quantities = {{u"S", u"5"}, {u"M", u"3"}};
  CDBWeavingOrderDetailList colours;
  colours.AddCopy(group);
  std::map<std::int64_t, std::map<CString, CString>> ordered;
  // Besides the rows, the build fills "ordered" with the quantities per row. The rebuild below
  // relies on it to tell a size the order lacks from one whose count was typed as 0.
  GridTableMap rows = BuildEntryRows(colours, {u"S", u"M"}, {u"CK", 0, 0.0}, ordered);
  SetCountCellText(rows.at(0), u"SnJianshu", u"4");
  // A typed 0 differs from an ordered 0: the order has 3 of M, so after the rebuild the cell is
  // open and its count is empty.
  SetCountCellText(rows.at(0), u"MnJianshu", u"0");
  SetCountCellText(rows.at(0), u"fWeightSingle", u"0.5");
  struct Case {
    const char* name;
    std::set<CString> sizes;
    const char16_t* size;
    const char16_t* count;
    BOOL blocked;
  };
  const Case cases[] = {
      {"a kept count stays", {u"S", u"L"}, u"S", u"4", FALSE},
      {"a size the order lacks comes grey", {u"S", u"L"}, u"L", u"", TRUE},
      {"a count typed 0 stays open", {u"S", u"M"}, u"M", u"", FALSE},
  };
  for (const Case& c : cases) {
    // A fresh context for each case, because the rebuild writes to it: weightSingle goes in as 0.0
    // and comes back as the 0.5 found in the row.
    EntryRowContext context{u"CK", 0, 0.0};
    const GridTableMap rebuilt = RebuildEntryRows(rows, c.sizes, context, ordered);
    const GridRowMap& row = rebuilt.at(0);
    EXPECT_EQ(CountCellText(row, PiecesKey(c.size)), c.count) << c.name;
    EXPECT_EQ(Blocked(row, c.size), c.blocked) << c.name;
    EXPECT_EQ(CountCellText(row, u"MainClrCylinder"), u"G1") << c.name;
    EXPECT_DOUBLE_EQ(context.weightSingle, 0.5) << c.name;
  }
  EntryRowContext context{u"CK", 0, 0.0};
  const GridTableMap dropped = RebuildEntryRows(rows, {u"S"}, context, ordered);
  // A size that is no longer chosen loses its cells entirely. The weight of the remaining size is
  // 4 x 0.5 = 2.0000.
  EXPECT_FALSE(dropped.at(0).count(u"MnJianshu"));
  EXPECT_EQ(CountCellText(dropped.at(0), u"SfWeight"), u"2.0000");
}

TEST(BatchStockEntryEditTest, CountsAndSingleWeightsRecomputeTheWeights) {
  const std::set<CString> sizes = {u"S", u"M"};
  GridRowMap row = BuildBlankEntryRow(sizes, {u"RK", 0, 0.35});
  SetCountCellText(row, u"SnJianshu", u"12");
  // The field name is given in lower case on purpose and must still be recognised. The weight
  // becomes 12 x 0.35 = 4.2000.
  EXPECT_TRUE(ApplyEntryEdit(row, u"snjianshu", FALSE, sizes));
  EXPECT_EQ(CountCellText(row, u"SfWeight"), u"4.2000");
  SetCountCellText(row, u"MnJianshu", u"2");
  SetCountCellText(row, u"fWeightSingle", u"0.5");
  // A new single weight recomputes the sizes that have counts: 12 x 0.5 for S and 2 x 0.5 for M.
  // The result is false although weights changed, so it does not mean "something was recomputed".
  // Without a size split the same edit returns true.
  EXPECT_FALSE(ApplyEntryEdit(row, u"fWeightSingle", FALSE, sizes));
  EXPECT_EQ(CountCellText(row, u"SfWeight"), u"6.0000");
  EXPECT_EQ(CountCellText(row, u"MfWeight"), u"1.0000");
  EXPECT_FALSE(ApplyEntryEdit(row, u"MainColor", FALSE, sizes));

  GridRowMap noSize = BuildBlankEntryRow(sizes, {u"RK", 0, 0.25});
  SetCountCellText(noSize, u"nAllJianshu", u"abc");
  EXPECT_TRUE(ApplyEntryEdit(noSize, u"nAllJianshu", TRUE, sizes));
  EXPECT_EQ(CountCellText(noSize, u"fAllWeight"), u"0.0000") << "a non-number counts 0";
  SetCountCellText(noSize, u"nAllJianshu", u"4");
  // The total weight follows the single weight as well: 4 x 0.25 = 1.0000.
  EXPECT_TRUE(ApplyEntryEdit(noSize, u"fWeightSingle", TRUE, sizes));
  EXPECT_EQ(CountCellText(noSize, u"fAllWeight"), u"1.0000");
}

// The flag for no size split chooses which cells count. With it nAllJianshu alone matters, without
// it only the sizes' counts do, so the same table can be filled in one mode and empty in the
// other.
TEST(BatchStockEntryEditTest, TotalsEmptinessAndAmounts) {
  const std::set<CString> sizes = {u"S", u"M"};
  GridTableMap rows;
  rows[0] = BuildBlankEntryRow(sizes, {});
  rows[1] = BuildBlankEntryRow(sizes, {});
  EXPECT_EQ(IsEntryTableEmpty(rows, sizes, FALSE), 1);
  EXPECT_EQ(IsEntryTableEmpty(GridTableMap(), sizes, FALSE), 1);
  SetCountCellText(rows[0], u"SnJianshu", u"3");
  SetCountCellText(rows[1], u"MnJianshu", u"x");
  EXPECT_EQ(IsEntryTableEmpty(rows, sizes, FALSE), 0);
  EXPECT_EQ(IsEntryTableEmpty(rows, sizes, TRUE), 1) << "不分尺码 looks at nAllJianshu only";
  EXPECT_EQ(EntryTotal(rows, sizes, FALSE), 3) << "non-numbers count 0";
  SetCountCellText(rows[1], u"nAllJianshu", u"7");
  EXPECT_EQ(EntryTotal(rows, sizes, TRUE), 7);
  // What the save leaves out, a count below 1, is no piece of the total either.
  SetCountCellText(rows[1], u"SnJianshu", u"-5");
  SetCountCellText(rows[0], u"nAllJianshu", u"-2");
  EXPECT_EQ(EntryTotal(rows, sizes, FALSE), 3);
  EXPECT_EQ(EntryTotal(rows, sizes, TRUE), 7);

  struct Case {
    double price;
    int pieces;
    double amount;
    const char16_t* text;
  };
  // The amount is rounded to two decimals after multiplying: 0.3333 x 3 = 0.9999 gives 1.00 and
  // 0.3333 x 12 = 3.9996 gives 4.00. The price is a double, and the one nearest to 1.005 lies just
  // below it, so that case gives 1.00.
  for (const Case c : {Case{0.3333, 3, 1.0, u"1.00"}, Case{12.5, 4, 50.0, u"50.00"}, Case{0.0, 9, 0.0, u"0.00"},
                       Case{1.005, 1, 1.0, u"1.00"}, Case{0.3333, 12, 4.0, u"4.00"}}) {
    EXPECT_DOUBLE_EQ(EntryAmount(c.price, c.pieces), c.amount) << c.price << " x " << c.pieces;
    EXPECT_EQ(EntryAmountText(c.price, c.pieces), c.text) << c.price << " x " << c.pieces;
  }
  EXPECT_DOUBLE_EQ(EntryNumber(u"abc"), 0.0);
}

TEST(BatchStockEntryTextTest, SummaryLineAndSizeLists) {
  // The open figure is the difference, 80 - 30 = 50, and the line ends with a blank. Colour, size
  // and stock figures are appended only when the flag is TRUE.
  EXPECT_EQ(StockSummaryLine(80, u"出库", 30, FALSE, CString(), CString(), 0, 0),
            u"加工单:80   已出库:30   未出库:50 ");
  EXPECT_EQ(StockSummaryLine(0, u"入库", 0, TRUE, u"C01", u"M", 12, 5),
            u"加工单:0   已入库:0   未入库:0  色号:C01   M码   库存总件数:12   已入库:5");
  struct Case {
    const char16_t* text;
    std::vector<CString> sizes;
  };
  const Case cases[] = {{u"", {}}, {u"M", {u"M"}}, {u"S/M//L", {u"S", u"M", u"L"}}, {u"/XL/", {u"XL"}}};
  for (const Case& c : cases) {
    std::vector<CString> sizes;
    // Empty parts between, before or after the slashes give no size, so "S/M//L" has three sizes
    // and an empty text has none.
    SplitSizeList(c.text, sizes);
    EXPECT_EQ(sizes, c.sizes) << CString(c.text).ToUtf8();
  }
}

// Cells belong to one row as long as nrowNo stays the same from one cell to the next. The numbers
// 1, 1, 1, 2, 1 therefore make three rows, and the last 1 does not go back to the first row.
TEST(BatchStockRepliesTest, OrderCellsGroupByRunsOfTheRowNumber) {
  auto reply = Reply(
      uR"([{"cmainClrName":"C01","cmainClrInfo":"藏青","nquantity":5,"cchiMa":"S","nrowNo":1,"dgweight":0.35},
          {"cmainClrName":"C01","cmainClrInfo":"藏青","nquantity":7,"cchiMa":"M","nrowNo":1},
          {"cmainClrName":"C01","nquantity":9,"cchiMa":"S","nrowNo":1},
          {"cmainClrName":"C03","nquantity":2,"cchiMa":"L","nrowNo":2},
          {"cmainClrName":"C01","nquantity":1,"cchiMa":"XL","nrowNo":1}])");
  CDBWeavingOrderDetailList rows;
  std::set<CString> sizes;
  // The sum takes in all the cells, 5 + 7 + 9 + 2 + 1, including the repeated S of 9 that the row
  // itself does not keep.
  EXPECT_EQ(GroupOrderCells(reply.get(), rows, sizes), 24);
  ASSERT_EQ(rows.GetCount(), 3) << "a later run with an earlier group number starts a new row";
  const auto* first = rows.GetAtIndex(0);
  EXPECT_EQ(first->m_quantities, (std::map<CString, CString>{{u"S", u"5"}, {u"M", u"7"}}))
      << "a size the run holds keeps its first quantity";
  EXPECT_DOUBLE_EQ(first->dGWeight, 0.35) << "the gram weight keeps its fraction";
  EXPECT_EQ(rows.GetAtIndex(2)->m_quantities, (std::map<CString, CString>{{u"XL", u"1"}}));
  EXPECT_EQ(sizes, (std::set<CString>{u"S", u"M", u"L", u"XL"}));

  // An empty array, an object in place of an array and a failed code must give no rows and a sum
  // of 0.
  for (const auto& bad : {Reply(u"[]"), Reply(u"{}"), Reply(u"[1]", u"100001")}) {
    CDBWeavingOrderDetailList none;
    std::set<CString> noSizes;
    EXPECT_EQ(GroupOrderCells(bad.get(), none, noSizes), 0);
    EXPECT_EQ(none.GetCount(), 0);
  }
  CDBWeavingOrderDetailList none;
  EXPECT_EQ(GroupOrderCells(nullptr, none, sizes), 0);
}

TEST(BatchStockRepliesTest, StyleRowsTakeTheDictionarysSizesInItsOrder) {
  auto reply = Reply(
      uR"([{"cmainClrName":"A1","cchiMaList":"XXL/M/S","nquantity":8},
                          {"cmainClrName":"A2","cchiMaList":""}])");
  CDBWeavingOrderDetailList rows;
  std::set<CString> sizes;
  StyleColourRows(reply.get(), kDictionary, rows, sizes);
  ASSERT_EQ(rows.GetCount(), 2);
  // The quantity 1 only marks a size as present; the reply's nquantity of 8 is not used for it.
  // XXL is missing from the dictionary and is dropped.
  EXPECT_EQ(rows.GetAtIndex(0)->m_quantities, (std::map<CString, CString>{{u"S", u"1"}, {u"M", u"1"}}));
  // A colour without sizes still gets its row, so it is not lost from the entry table.
  EXPECT_TRUE(rows.GetAtIndex(1)->m_quantities.empty());
  EXPECT_EQ(sizes, (std::set<CString>{u"S", u"M"}));
}

TEST(BatchStockRepliesTest, OrderQuantityFirstMatchOrSumAndNamesMustAgree) {
  auto reply = Reply(
      uR"([{"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"","cMatchClrInfo":"","cChiMa":"S","nQuantity":5},
                          {"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"","cMatchClrInfo":"","cChiMa":"S","nQuantity":9},
                          {"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"","cMatchClrInfo":"","cChiMa":"M","nQuantity":3}])");
  const ColourKey colour{u"C01", u"藏青", u"", u""};
  EXPECT_EQ(OrderQuantityOf(reply.get(), colour, u"S", FALSE), 5);
  // With TRUE the size no longer filters: 5 + 9 + 3 = 17 includes the M row. With FALSE the first
  // matching row wins, so the later 9 for S is ignored.
  EXPECT_EQ(OrderQuantityOf(reply.get(), colour, u"S", TRUE), 17);
  EXPECT_EQ(OrderQuantityOf(reply.get(), colour, u"L", FALSE), 0);
  // The colour number matches but its name does not, and that is enough to find nothing.
  EXPECT_EQ(OrderQuantityOf(reply.get(), {u"C01", u"酒红", u"", u""}, u"S", FALSE), 0);
  EXPECT_EQ(OrderQuantityOf(nullptr, colour, u"S", FALSE), 0);
}

TEST(BatchStockRepliesTest, BookedStockAndDoneFigures) {
  // Starts at 2 to show that the figure is added to and not overwritten: 2 + 4 - 1 = 5. The booked
  // pieces are the return value, 3 + 5 = 8.
  int unsent = 2;
  EXPECT_EQ(BookedPiecesOf(Reply(uR"([{"nJianshu":3,"nUnSend":4},{"nJianshu":5,"nUnSend":-1}])").get(), unsent), 8);
  EXPECT_EQ(unsent, 5) << "the unsent pieces add up";
  EXPECT_EQ(BookedPiecesOf(nullptr, unsent), 0);

  // The flag tells which form the reply has: TRUE for an array whose pieces are summed, FALSE for
  // a bare number. A reply in the wrong form counts as 0.
  EXPECT_EQ(StockPiecesOf(Reply(uR"([{"njianshu":3,"ccangKu":"A仓"},{"njianshu":4}])").get(), TRUE), 7);
  EXPECT_EQ(StockPiecesOf(Reply(u"12").get(), FALSE), 12);
  EXPECT_EQ(StockPiecesOf(Reply(u"[{\"njianshu\":3}]").get(), FALSE), 0) << "an array where a number is due";
  EXPECT_EQ(StockPiecesOf(Reply(u"12", u"100001").get(), FALSE), 0);

  int pieces = 7;
  double weight = 1.5;
  DoneCountAndWeightOf(Reply(u"[]").get(), pieces, weight);
  DoneCountAndWeightOf(nullptr, pieces, weight);
  EXPECT_EQ(pieces, 7) << "a failed lookup keeps the caller's values";
  EXPECT_DOUBLE_EQ(weight, 1.5);
  // A found row replaces the caller's values instead of adding to them: 7 becomes 4 and 1.5
  // becomes 2.25.
  DoneCountAndWeightOf(Reply(uR"([{"jianshu":4,"fWeight":2.25}])").get(), pieces, weight);
  EXPECT_EQ(pieces, 4);
  EXPECT_DOUBLE_EQ(weight, 2.25);
}

TEST(BatchStockColourPicksTest, PickedColoursJoinAndCellsPreselect) {
  std::map<int, GridRowMap> picked;
  GridRowSetCell(picked[0], u"cColorName", CString(u"A12"));
  GridRowSetCell(picked[1], u"cColorName", CString(u"B07"));
  GridRowSetCell(picked[2], u"cColorName", CString(u"Z99"));
  // Z99 has no entry in the name list. Its number is kept but no name is added, so the two joined
  // texts can differ in length and must not be paired by position.
  const auto [numbers, names] = JoinPickedColours(picked, {{u"A12", u"红"}, {u"B07", u"蓝"}});
  EXPECT_EQ(numbers, u"A12,B07,Z99");
  EXPECT_EQ(names, u"红,蓝");
  const std::vector<CString> colours = {u"B07", u"A12", u"A12"};
  // The full-width comma separates like the ordinary one. The indexes follow the order of the
  // cell's text, A12 before B07, and of the two equal A12 entries the first one, index 1, is
  // chosen.
  EXPECT_EQ(PreselectedColours(u"A12，B07", colours), (std::vector<int>{1, 0}));
  // The unknown X1 and the empty part after the last comma select nothing.
  EXPECT_EQ(PreselectedColours(u"A12,X1,", colours), (std::vector<int>{1}));
  EXPECT_TRUE(PreselectedColours(u"", colours).empty());
}

}  // namespace
