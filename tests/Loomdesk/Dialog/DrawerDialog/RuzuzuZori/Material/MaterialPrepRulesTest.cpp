// 物料准备's rules without widgets: 合并同色号, which rows the grid shows, the cells and the
// highlight of a row, a colour's new total from the colour scale, the stock-in lines of the actual
// purchase and the print data set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DBViewWeavingOrder.h"
#include "DBYarnMgnRecord.h"
#include "Golden.h"
#include "MaterialPrepRules.h"
#include "PrintDataSetRows.h"

namespace {

// Builds a row whose derived weights agree with its inputs. With 5 needed, 2 used and 6 in stock,
// 3 stay open, nothing is to buy because 3 - 6 is held at 0, and at price 10 the total is 50.
MaterialPrepRow Row(const char16_t* order, const char16_t* colour, const char16_t* lot, double all, double used,
                    double stock, double price) {
  MaterialPrepRow row;
  row.cWeaveOrder = order;
  row.cKuanhao = CString(u"K-") + order;
  row.cColorName = colour;
  row.cColorInfo = CString(u"名") + colour;
  row.cCylinder = lot;
  row.cLocation = u"A-1";
  row.fWeightAll = all;
  row.fWeightUsed = used;
  row.fOpenWeight = all - used < 0 ? 0 : all - used;
  row.fStockWeight = stock;
  row.fBuyWeight = row.fOpenWeight - stock < 0 ? 0 : row.fOpenWeight - stock;
  row.fUnitPrice = price;
  row.fTotalPrice = price * all;
  return row;
}

std::string Cell(const GridRowMap& row, const char16_t* field) {
  const auto it = row.find(field);
  return it == row.end() ? "<none>" : it->second.m_strText.ToUtf8();
}

// Writes each row as number/lot, so a row without a dye lot ends in the slash, as in "C2/".
std::vector<std::string> Colours(const std::vector<MaterialPrepRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back((row.cColorName + u"/" + row.cCylinder).ToUtf8());
  return out;
}

TEST(MaterialPrepRulesTest, MergingSumsTheNeedsAndCountsEachDyeLotsStockOnce) {
  // C1 in two lots; lot G1 needed by two orders (its stock reported on both rows); C2 once.
  const std::vector<MaterialPrepRow> rows = {
      Row(u"JG1", u"C2", u"", 4, 1, 0, 20),
      Row(u"JG1", u"C1", u"G1", 5, 2, 6, 10),
      Row(u"JG2", u"C1", u"G1", 3, 0, 6, 12),
      Row(u"JG2", u"C1", u"G2", 2, 0, 1, 10),
  };
  const auto merged = MergeMaterialRows(rows);
  ASSERT_EQ(Colours(merged), (std::vector<std::string>{"C1/G1", "C2/"}));  // colour-number order
  const MaterialPrepRow& c1 = merged[0];
  // A merged row can stand for several orders, so neither the order nor its 款号 is kept.
  EXPECT_EQ(c1.cWeaveOrder, u"");
  EXPECT_EQ(c1.cKuanhao, u"");
  EXPECT_DOUBLE_EQ(c1.fWeightAll, 10);
  EXPECT_DOUBLE_EQ(c1.fWeightUsed, 2);
  EXPECT_DOUBLE_EQ(c1.fOpenWeight, 3 + 3 + 2);
  EXPECT_DOUBLE_EQ(c1.fStockWeight, 7);  // G1 once, G2 once
  // The needs to buy are 3 - 6 and 3 - 6, both held at 0, and 2 - 1 = 1.
  EXPECT_DOUBLE_EQ(c1.fBuyWeight, 0 + 0 + 1);
  EXPECT_DOUBLE_EQ(c1.fUnitPrice, 10);  // the first row's
  // The merged weight times the first row's price, 10 x 10. Adding up the rows' own totals would
  // give 50 + 36 + 20 = 106.
  EXPECT_DOUBLE_EQ(c1.fTotalPrice, 100);
  EXPECT_EQ(c1.cLocation, u"A-1");
  EXPECT_EQ(c1.cColorInfo, u"名C1");
  EXPECT_TRUE(MergeMaterialRows({}).empty());
}

TEST(MaterialPrepRulesTest, TheShownRowsFollowTheModeAndTheCheckBoxes) {
  const std::vector<MaterialPrepRow> rows = {
      Row(u"JG1", u"C1", u"G1", 5, 0, 6, 10),  // nothing to buy, stock
      Row(u"JG1", u"C2", u"", 4, 0, 0, 20),    // to buy, no stock
      Row(u"JG2", u"C3", u"", 4, 4, 0, 30),    // nothing to buy, no stock
  };
  // The options are mode, showNoNeed, merge and onlyNoStock. Mode 0 hides rows with nothing to buy
  // unless showNoNeed is set; modes 1 and 2 show them anyway and obey onlyNoStock. Merging changes
  // nothing here, as each colour has a single row.
  const struct {
    MaterialFillOptions options;
    std::vector<std::string> shown;
  } cases[] = {
      {{0, false, false, false}, {"C2/"}},
      {{0, true, false, false}, {"C1/G1", "C2/", "C3/"}},
      {{0, false, false, true}, {"C2/"}},  // 仅显示无库存 is not the list's
      {{1, false, false, false}, {"C1/G1", "C2/", "C3/"}},
      {{1, false, false, true}, {"C2/", "C3/"}},
      {{2, false, false, true}, {"C2/", "C3/"}},
      {{0, false, true, false}, {"C2/"}},
      {{1, true, true, false}, {"C1/G1", "C2/", "C3/"}},
  };
  for (const auto& c : cases) {
    // The trace prints the four options in a row, so "1001" is mode 1 with onlyNoStock.
    SCOPED_TRACE(testing::Message() << c.options.mode << c.options.showNoNeed << c.options.merge
                                    << c.options.onlyNoStock);
    EXPECT_EQ(Colours(MaterialRowsToShow(rows, c.options)), c.shown);
  }
}

TEST(MaterialPrepRulesTest, GridCellsCarryFourAndTwoDecimalsAndTheCoveredRowsHighlight) {
  const std::vector<MaterialPrepRow> shown = {Row(u"JG1", u"C1", u"G1", 5.123456, 0, 6, 10.5),
                                              Row(u"JG1", u"C2", u"", 4, 1, 0, 20)};
  GridTableMap rows = MaterialGridRows(shown, false);
  ASSERT_EQ(rows.size(), 2u);
  const GridRowMap& covered = rows.at(0);
  EXPECT_EQ(Cell(covered, u"CODE"), "JG1");
  EXPECT_EQ(Cell(covered, u"KUANHAO"), "K-JG1");
  EXPECT_EQ(Cell(covered, u"TotalNum"), "5.1235");
  EXPECT_EQ(Cell(covered, u"NeedBuyNum"), "0.0000");
  EXPECT_EQ(Cell(covered, u"YarnPrice"), "10.50");
  // 5.123456 x 10.5 = 53.796288: prices are written with two decimals, weights with four.
  EXPECT_EQ(Cell(covered, u"TotalPrice"), "53.80");
  EXPECT_EQ(Cell(covered, u"REAL_CG"), "");
  EXPECT_EQ(Cell(covered, u"GH"), "G1");
  // The highlight is set cell by cell, so each cell of the covered row must carry the colour as
  // its first number.
  for (const auto& [field, cell] : covered) {
    ASSERT_TRUE(cell.Numbers());
    EXPECT_EQ((*cell.Numbers())[0], static_cast<int>(kMaterialCoveredColour));
  }
  const GridRowMap& open = rows.at(1);
  EXPECT_EQ(Cell(open, u"UseNum"), "3.0000");
  EXPECT_EQ(Cell(open, u"UsedNum"), "1.0000");
  // 3 to buy at 20 each.
  EXPECT_EQ(Cell(open, u"BuyPrice"), "60.00");
  EXPECT_FALSE(open.at(u"MainColor").Numbers());

  // With merging on, the CODE column is left out of the row altogether, not just emptied.
  GridTableMap merged = MaterialGridRows(shown, true);
  EXPECT_EQ(Cell(merged.at(0), u"CODE"), "<none>");
  // Read back, the rows merge as they show.
  const auto back = MaterialRowsFromGrid(rows);
  ASSERT_EQ(back.size(), 2u);
  // The order is not read back, although the CODE cell holds JG1, and the weight comes back as
  // shown: 5.1235 instead of 5.123456.
  EXPECT_EQ(back[0].cWeaveOrder, u"");
  EXPECT_DOUBLE_EQ(back[0].fWeightAll, 5.1235);
  EXPECT_DOUBLE_EQ(back[1].fOpenWeight, 3);
  EXPECT_DOUBLE_EQ(back[0].fUnitPrice, 10.5);
}

// A row is matched by colour number, colour name and dye lot together, so the other lot of C1 and
// the C2 row of the same lot get no writes.
TEST(MaterialPrepRulesTest, AColoursNewTotalWritesEveryRowOfItAndNoOther) {
  const std::vector<MaterialPrepRow> shown = {Row(u"JG1", u"C1", u"G1", 5, 2, 1, 10),
                                              Row(u"JG2", u"C1", u"G1", 3, 0, 1, 10),
                                              Row(u"JG1", u"C1", u"G2", 3, 0, 1, 10),  // another lot
                                              Row(u"JG1", u"C2", u"G1", 3, 0, 1, 10)};
  const GridTableMap rows = MaterialGridRows(shown, false);
  const auto writes = MaterialColourTotalWrites(rows, u"C1", u"名C1", u"G1", 2.123456);
  ASSERT_EQ(writes.size(), 10u);  // five cells of rows 0 and 1
  auto text = [&](std::int64_t row, const char16_t* field) {
    for (const auto& w : writes)
      if (w.row == row && w.field == field) return w.text.ToUtf8();
    return std::string("<none>");
  };
  EXPECT_EQ(text(0, u"TotalNum"), "2.1235");
  EXPECT_EQ(text(0, u"UseNum"), "0.1235");  // less the 2 used
  EXPECT_EQ(text(0, u"NeedBuyNum"), "0.0000");
  // Worked out from the unrounded total: 2.123456 x 10 = 21.23456. The rounded 2.1235 would give
  // 21.2350.
  EXPECT_EQ(text(0, u"TotalPrice"), "21.2346");
  EXPECT_EQ(text(1, u"UseNum"), "2.1235");
  EXPECT_EQ(text(1, u"NeedBuyNum"), "1.1235");
  // Here the rounded quantity counts: 1.1235 x 10 = 11.2350, where 1.123456 x 10 would give
  // 11.2346. These prices carry four decimals, unlike the two of MaterialGridRows.
  EXPECT_EQ(text(1, u"BuyPrice"), "11.2350");
  EXPECT_EQ(text(2, u"TotalNum"), "<none>");

  // The check below picks the write by its index, so it relies on the order in which a row's cells
  // are written.
  const auto below = MaterialColourTotalWrites(rows, u"C1", u"名C1", u"G1", 1);
  EXPECT_EQ(below[1].text, u"0.0000");  // 1 less 2 used: not below 0
  EXPECT_TRUE(MaterialColourTotalWrites(rows, u"C9", u"名C9", u"", 5).empty());
}

// Text that is no number counts as 0, and quantities of 0 or less are passed over. A row without
// an order is still booked, with an empty order code.
TEST(MaterialPrepRulesTest, OnlyRowsWithAnActualPurchaseBecomeStockIns) {
  GridTableMap rows = MaterialGridRows({Row(u"JG1", u"C1", u"G1", 5, 0, 0, 10), Row(u"JG1", u"C2", u"", 4, 0, 0, 20),
                                        Row(u"", u"C3", u"", 4, 0, 0, 30), Row(u"JG1", u"C4", u"", 4, 0, 0, 1)},
                                       false);
  GridRowReplaceCell(rows.at(0), u"REAL_CG", u"2.5");
  GridRowReplaceCell(rows.at(1), u"REAL_CG", u"abc");  // no number
  GridRowReplaceCell(rows.at(2), u"REAL_CG", u"1");
  GridRowReplaceCell(rows.at(3), u"REAL_CG", u"-1");
  EXPECT_EQ(MaterialBuyPrice(rows.at(0)).ToUtf8(), "25.00");
  EXPECT_EQ(MaterialBuyPrice(rows.at(1)).ToUtf8(), "0.00");

  CDBYarnMgnRecordList lines;
  std::vector<std::int64_t> booked;
  // The map gives factory, material and 纱支 by colour number and knows only C1, so the line of C3
  // gets an empty factory. The booked list returns the row ids, here 0 and 2.
  MaterialStockInLines(rows, {{u"C1", {u"纱厂甲", u"羊毛", u"2/48"}}}, u"admin", u"DEMO01", lines, &booked);
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(booked, (std::vector<std::int64_t>{0, 2}));
  const CDBYarnMgnRecordData* first = lines.GetAtIndex(0);
  EXPECT_EQ(first->cType, u"入库");
  EXPECT_EQ(first->cMemo, u"物料准备入库");
  EXPECT_EQ(first->cWeaveCode, u"JG1");
  EXPECT_EQ(first->cColorCylinder, u"G1");
  EXPECT_EQ(first->cYarnFactory, u"纱厂甲");
  EXPECT_EQ(first->cShazhi, u"2/48");
  EXPECT_DOUBLE_EQ(first->fWeight, 2.5);
  // 2.5 at the row's unit price of 10.
  EXPECT_DOUBLE_EQ(first->fAmount, 25);
  EXPECT_EQ(first->cMaker, u"admin");
  EXPECT_EQ(first->cUCode, u"DEMO01");
  const CDBYarnMgnRecordData* second = lines.GetAtIndex(1);
  EXPECT_EQ(second->cWeaveCode, u"");
  EXPECT_EQ(second->cYarnFactory, u"");  // no master record
}

TEST(MaterialPrepRulesTest, ThePrintDataSetHasARowPerGridRowWithItsOrder) {
  MaterialPrepRow odd = Row(u"JG1", u"C1", u"G1", 5, 0, 0, 10);
  // The markup characters must be escaped in the data set and read back unchanged.
  odd.cColorInfo = u"红<浅>&白";
  GridTableMap rows = MaterialGridRows({odd, Row(u"JG404", u"C2", u"", 4, 0, 0, 20)}, false);
  GridRowReplaceCell(rows.at(0), u"REAL_CG", u"2");
  const GridTableMap merged = MaterialGridRows(MergeMaterialRows({odd}), true);
  // A third row without a CODE cell: it adds no order number to MaterialPrintOrders, and its order
  // columns stay empty.
  rows[2] = merged.at(0);

  CDBViewWeavingOrderList orders;
  auto order = std::make_unique<CDBViewWeavingOrderData>();
  order->cWeaveOrder = u"JG1";
  order->cCusName = u"客户甲";
  order->cKuanhao = u"K-JG1";
  order->dRecordDate = u"2026-03-01 08:30:00";
  orders.AddTail(order.release());

  EXPECT_EQ(MaterialPrintOrders(rows), (std::vector<CString>{u"JG1", u"JG404"}));
  const CString text = MaterialPrintDataSet(rows, orders);
  loom::testing::ExpectMatchesGolden("print/material-preparation.golden.xml", text.ToUtf8());
  EXPECT_EQ(loom::testing::DataSetColumn(text, 0, "色名"), "红<浅>&白");
  EXPECT_EQ(loom::testing::DataSetColumn(text, 0, "客户名称"), "客户甲");
  // 加工单号 comes from the order list and not from the grid, whose CODE cell does hold JG404.
  EXPECT_EQ(loom::testing::DataSetColumn(text, 1, "加工单号"), "");  // an unknown order
  EXPECT_EQ(loom::testing::DataSetColumn(text, 2, "加工单号"), "");  // a merged row
  EXPECT_EQ(loom::testing::DataSetColumn(text, 0, "实际采购量"), "2");
  EXPECT_EQ(loom::testing::DataSetRows(text).size(), 3u);
}

}  // namespace
