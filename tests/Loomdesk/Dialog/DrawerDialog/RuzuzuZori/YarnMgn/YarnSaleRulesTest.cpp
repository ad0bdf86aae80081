// The yarn sale's rules without a window: the colour picker's stock per colour number, a batch
// row's amount, and the sale bill (merge by colour, lot and customer, each customer's balance asked
// once) with its data set as a golden file.
#include <gtest/gtest.h>

#include <vector>

#include "DBYarnStockRecord.h"
#include "Golden.h"
#include "StandardResult.h"
#include "YarnBatchRows.h"
#include "YarnRecordSearchRules.h"
#include "YarnStockQuery.h"

namespace {

// Sets just the cells listed, so a field left out is absent from the row instead of empty. The
// amount cases below depend on that difference.
GridRowMap SaleRow(std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
  GridRowMap row;
  for (const auto& [field, text] : cells) GridRowSetCell(row, field, text);
  return row;
}

// ---- the colour picker ---------------------------------------------------------------------------

void AddStock(CDBYarnStockRecordsList& list, const char16_t* colour, const char16_t* lot, double kg) {
  // Each call adds one lot of a colour, so calling it twice with the same colour number gives two
  // entries for the sum to join.
  auto* entry = new CDBYarnStockRecordData;  // owned by the list
  entry->cColorName = colour;
  entry->cColorCylinder = lot;
  entry->fStockWeight = kg;
  list.AddTail(entry);
}

// The picker has one row per entry of the colour list, keyed 0 to 3 in order, and C1 is there
// twice. Its stock of 10 + 4 has to land in row 0 alone; if row 2 showed it as well, the same 14
// would appear to be in stock twice.
TEST(YarnSaleStockRowsTest, EachColourNumberShowsTheExactSumOfItsLotsInItsFirstRow) {
  GridTableMap rows;
  for (const char16_t* colour : {u"C1", u"C2", u"C1", u"C3"})
    rows[static_cast<std::int64_t>(rows.size())] = SaleRow({{u"cColorName", colour}, {u"fStockWeight", u"0.0000"}});
  CDBYarnStockRecordsList stock;
  AddStock(stock, u"C1", u"L1", 10);
  AddStock(stock, u"C1", u"L2", 4);
  AddStock(stock, u"C2", u"L1", 0.1);
  AddStock(stock, u"C2", u"L2", 0.2);
  AddStock(stock, u"C9", u"L1", 5);  // no row
  PlaceSaleStockSums(rows, stock);
  EXPECT_EQ(BatchCell(rows[0], u"fStockWeight"), CString(u"14.0000"));
  EXPECT_EQ(BatchCell(rows[1], u"fStockWeight"), CString(u"0.3000"));
  EXPECT_EQ(BatchCell(rows[2], u"fStockWeight"), CString(u"0.0000"));  // a second row of C1
  EXPECT_EQ(BatchCell(rows[3], u"fStockWeight"), CString(u"0.0000"));  // no stock
  // A sum covers several lots, so placing it must not leave any single lot's number in a row.
  for (const auto& [key, row] : rows) EXPECT_FALSE(row.count(u"cColorCylinder"));
}

// ---- amounts -------------------------------------------------------------------------------------

TEST(YarnSaleAmountTest, TheInputGridAndABatchRowGivePriceTimesWeightUnlessAnAmountIsTyped) {
  EXPECT_EQ(YarnAmountOf(u"2.5", u"12").ToDouble(), 30.0);
  EXPECT_EQ(YarnAmountOf(u"2.5", u"").ToDouble(), 0.0);
  // pagePrice stands for the input grid's price, the fallback when a row has no usable price of
  // its own. A typed amount wins over both: 45.5 stays although 2 x 12 would be 24. The row's own
  // 3 beats the page's 12 and gives 6. A 0.00 in price or amount counts as not entered, so that
  // row falls back to 2 x 12 = 24.
  const struct {
    const char* name;
    GridRowMap row;
    double pagePrice;
    const char16_t* amount;
  } cases[] = {
      {"金额 typed", SaleRow({{u"fWeight", u"2"}, {u"fAmount", u"45.5"}}), 12, u"45.5000"},
      {"金额 empty: the input grid's price", SaleRow({{u"fWeight", u"2.5"}, {u"fAmount", u""}}), 12, u"30.0000"},
      {"金额 blank: the input grid's price", SaleRow({{u"fWeight", u"2.5"}, {u"fAmount", u"  "}}), 12, u"30.0000"},
      {"no 金额 cell", SaleRow({{u"fWeight", u"0.1"}}), 0.2, u"0.0200"},
      {"the row's own price", SaleRow({{u"fWeight", u"2"}, {u"fUnitPrice", u"3"}, {u"fAmount", u""}}), 12, u"6.0000"},
      {"the pop-up's blank 0.00", SaleRow({{u"fWeight", u"2"}, {u"fUnitPrice", u"0.00"}, {u"fAmount", u"0.00"}}), 12,
       u"24.0000"},
      {"a price that is no number", SaleRow({{u"fWeight", u"2"}, {u"fUnitPrice", u"abc"}}), 0, u"0.0000"},
      {"no price anywhere", SaleRow({{u"fWeight", u"2"}}), 0, u"0.0000"},
  };
  // Compared as text, so the four decimals are part of what is checked.
  for (const auto& c : cases) EXPECT_EQ(BatchRowAmount(c.row, c.pagePrice).ToCString(), CString(c.amount)) << c.name;
}

// A weight the service writes without a fraction (12) reads as 12, as the pop-up of the yarn
// drawn per order reads its reply.
TEST(YarnSaleAmountTest, AWholeNumberWeightOfAReplyReadsAsItself) {
  CStandardResult reply;
  reply.code = u"000000";
  reply.data = CString(u"[{\"fWeightBarcode\":12,\"fWeightRecipients\":10.5}]");
  // The items can be read only after data has been parsed, so a failed parse ends the test here.
  ASSERT_TRUE(reply.ParseData());
  EXPECT_EQ(reply.GetItemDouble(0, u"fWeightBarcode"), 12.0);
  EXPECT_EQ(reply.GetItemDouble(0, u"fWeightRecipients"), 10.5);
}

// ---- the sale bill ---------------------------------------------------------------------------------

GridRowMap SaleBillRow(const char16_t* colour, const char16_t* lot, const char16_t* customer, const char16_t* weight,
                       const char16_t* amount, const char16_t* paid) {
  // Every code other than K01, the empty one included, gets the name with & and angle brackets,
  // characters that XML text must escape.
  const CString name = CString(customer) == u"K01" ? CString(u"华美纺织") : CString(u"锦程 & <纱业>");
  // ID and unit price are the same in every row whatever the caller passes, so the weight and
  // amount given need not agree with the price of 12.
  GridRowMap row = SaleRow({{u"ID", u"1"},
                            {u"cType", u"销售"},
                            {u"cColorName", colour},
                            {u"cColorInfo", u"宝蓝"},
                            {u"cColorCylinder", lot},
                            {u"cCkFactory", customer},
                            {u"fWeight", weight},
                            {u"fAmount", amount},
                            {u"fPaidMoney", paid},
                            {u"fUnitPrice", u"12.000000"},
                            {u"cChengfen", u"棉100%"},
                            {u"cShazhi", u"2/32"},
                            {u"cMemo", u"备注 \"甲\""},
                            {u"dDate", u"2026-11-01 10:00:00"},
                            {u"cLocation", u"S-01"}});
  GridRowSetCell(row, u"cMaterialCusName", name);
  return row;
}

TEST(YarnSaleBillTest, MergesOnColourLotAndCustomerWithExactSums) {
  GridTableMap rows;
  rows[1] = SaleBillRow(u"C1", u"L1", u"K01", u"0.100000", u"1.20", u"0.10");
  rows[2] = SaleBillRow(u"C1", u"L2", u"K01", u"1.000000", u"12.00", u"0");  // another lot
  rows[3] = SaleBillRow(u"C1", u"L1", u"K01", u"0.200000", u"2.40", u"0.20");
  rows[4] = SaleBillRow(u"C1", u"L1", u"K02", u"2.000000", u"24.00", u"5");  // another customer
  const auto lines = MergeYarnSaleBillRows(rows);
  // The checks below index up to lines[2], so a wrong count has to stop the test.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].weight.ToCString() + u"|" + lines[0].amount.ToCString() + u"|" + lines[0].paid.ToCString(),
            CString(u"0.3000|3.60|0.30"));
  EXPECT_EQ(lines[1].record.cColorCylinder, CString(u"L2"));
  EXPECT_EQ(lines[2].record.cCkFactory + u"|" + lines[2].weight.ToCString(), CString(u"K02|2.0000"));
  // The merged record still holds the plain name, without XML escapes.
  EXPECT_EQ(lines[2].record.cMaterialCusName, CString(u"锦程 & <纱业>"));
}

// The 累计金额 and 累欠金额 texts of the data set's lines, in order.
std::vector<CString> Balances(const CString& data) {
  // Collects every 累计 text first and then every 累欠 text, so a bill of several lines does not give
  // them in pairs.
  std::vector<CString> found;
  for (const CString& tag : {CString(u"<累计金额>"), CString(u"<累欠金额>")}) {
    // The closing tag has a slash after its bracket, so this search finds opening tags only.
    for (int at = data.Find(tag); at >= 0; at = data.Find(tag, at + 1)) {
      const int start = at + tag.GetLength();
      // Mid(1, 2) skips the bracket and keeps the tag's first two characters as the label; the
      // value runs up to the next bracket.
      found.push_back(tag.Mid(1, 2) + u"=" + data.Mid(start, data.Find(u"<", start) - start));
    }
  }
  return found;
}

TEST(YarnSaleBillTest, EachCustomersBalanceIsAskedOnceAndOwedIsReceivablesLessPaid) {
  // Decimal(100010, 2) is 1000.10: the digits, then how many of them are decimals. The balance
  // holds receivables first and paid second, so 10.00 less 25.50 gives -15.50, and an overpayment
  // is shown as a negative figure, not cut to zero.
  const struct {
    const char* name;
    CYarnCustomerBalance balance;
    std::vector<CString> texts;
  } cases[] = {
      {"nothing answered", {}, {u"累计=0.00", u"累欠=0.00"}},
      {"1000.10 less 200.05 + 300",
       {Decimal(100010, 2), Decimal(20005, 2).Plus(Decimal(30000, 2))},
       {u"累计=1000.10", u"累欠=500.05"}},
      {"more paid than owed", {Decimal(1000, 2), Decimal(2550, 2)}, {u"累计=10.00", u"累欠=-15.50"}},
  };
  for (const auto& c : cases) {
    GridTableMap rows;
    rows[1] = SaleBillRow(u"C1", u"L1", u"K01", u"1", u"12", u"0");
    const CString data =
        BuildYarnSaleBillDataSet(MergeYarnSaleBillRows(rows), [&](const CString&) { return c.balance; });
    EXPECT_EQ(Balances(data), c.texts) << c.name;
  }
  // Three lines of two customers and one without: three questions, an empty code among them.
  GridTableMap rows;
  // Rows 1 and 4 merge to weight 3, amount 36.00 and paid 11.00, so five rows make four lines. K01
  // still has two of them, C1 and C2, which is what shows that its balance is not asked again.
  rows[1] = SaleBillRow(u"C1", u"L1", u"K01", u"2.500000", u"30.00", u"10.00");
  rows[2] = SaleBillRow(u"C1", u"L2", u"K02", u"1.000000", u"20.00", u"0");
  rows[3] = SaleBillRow(u"C2", u"L1", u"K01", u"0.5", u"6", u"0");
  rows[4] = SaleBillRow(u"C1", u"L1", u"K01", u"0.5", u"6", u"1");
  rows[5] = SaleBillRow(u"C3", u"L1", u"", u"1", u"1", u"0");
  std::vector<CString> asked;
  const CString data = BuildYarnSaleBillDataSet(MergeYarnSaleBillRows(rows), [&](const CString& code) {
    asked.push_back(code);
    return code == u"K01" ? CYarnCustomerBalance{Decimal(100010, 2), Decimal(50005, 2)} : CYarnCustomerBalance{};
  });
  // The vector also fixes the order of the questions: by each customer's first line, with the
  // empty code last.
  EXPECT_EQ(asked, (std::vector<CString>{u"K01", u"K02", u""}));
  // The golden file depends on the fixed cells in SaleBillRow too, so changing those can change
  // the expected output.
  loom::testing::ExpectMatchesGolden("print/yarn-sale-bill.golden.xml", data.ToUtf8());
}

}  // namespace
