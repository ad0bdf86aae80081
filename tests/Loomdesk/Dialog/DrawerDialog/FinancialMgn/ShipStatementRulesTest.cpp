// The shipping statement's rules without windows: its rows (a return shown negative) and the
// totals of the ticked rows with the items, to the cent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DBQuerySettle.h"
#include "DlgShipReport.h"
#include "StatementItem.h"
#include "TextConvert.h"

namespace {

// Rows of lines of 2 pieces at the amounts, under the documents.
GridTableMap ShipRows(const std::vector<std::pair<const char16_t*, double>>& documents) {
  CDBQuerySettleFHDataList lines;
  long long id = 1;
  for (const auto& [document, price] : documents) {
    CDBQuerySettleFHData line;
    // IDs count up from 1 while the row keys the tests read start at 0, so the row at key 1
    // carries ID 2.
    line.ID = id++;
    line.cSFMgnCode = document;
    line.nJianshu = 2;
    // Half the amount, because each line has 2 pieces: an amount of 30 gives a unit price of 15.
    line.fPriceSingle = price / 2;
    line.fPrice = price;
    line.dDate = u"2026-04-02";
    lines.AddCopy(line);
  }
  return ShipStatementRows(lines);
}

// The letters TH at the start turn the amount negative. Lower-case "th002" and the single letter
// "T", too short for the prefix, keep their sign.
TEST(ShipStatementRows, OnlyAnUpperCaseThDocumentIsAReturn) {
  const GridTableMap rows = ShipRows({{u"FH001", 100}, {u"TH001", 30}, {u"th002", 5}, {u"T", 4}});
  ASSERT_EQ(rows.size(), 4u);
  const char* expected[] = {"100.00", "-30.00", "5.00", "4.00"};
  for (std::int64_t i = 0; i < 4; ++i) EXPECT_EQ(StatementCellText(rows.at(i), u"fPrice").ToUtf8(), expected[i]) << i;
  EXPECT_EQ(StatementCellText(rows.at(1), u"ID").ToUtf8(), "2");
  EXPECT_EQ(StatementCellText(rows.at(1), u"dFinishedDate").ToUtf8(), "2026-04-02");
  // Only fPrice is negated on a return; its unit price stays positive, 30 / 2 = 15.00.
  EXPECT_EQ(StatementCellText(rows.at(1), u"fPriceSingle").ToUtf8(), "15.00");
}

TEST(ShipStatementRows, ReturnsLowerTheAmountButCountTheirPieces) {
  const GridTableMap rows = ShipRows({{u"FH001", 100}, {u"FH002", 50}, {u"TH001", 30}});
  const std::vector<StatementItem> items = {MakeStatementItem(u"补贴", u"2026-4-30", u"20", u""),
                                            MakeStatementItem(u"扣款", u"2026-4-30", u"-5", u"")};
  const ShipTotals totals = SumShipRows(rows, items);
  // Three lines of 2 pieces: the return's 2 are added, not taken off. The amount is 100 + 50 - 30
  // = 120.00, and the items bring the statement to 120 + 20 - 5 = 135.00.
  EXPECT_EQ(totals.pieces, 6);
  EXPECT_EQ(totals.amount.ToCString().ToUtf8(), "120.00");
  EXPECT_EQ(totals.statement.ToCString().ToUtf8(), "135.00");
  // A thousand lines of 0.10 sum exactly.
  std::vector<std::pair<const char16_t*, double>> many(1000, {u"FH", 0.10});
  EXPECT_EQ(SumShipRows(ShipRows(many), {}).amount.ToCString().ToUtf8(), "100.00");
  // Without rows and items the total is still a written zero, not an empty text.
  EXPECT_EQ(SumShipRows(GridTableMap(), {}).statement.ToCString().ToUtf8(), "0.00");
}

// Lines enough to be made side by side: each row has its own line's texts, in the lines' order.
TEST(ShipStatementRows, ManyLinesEachKeepTheirOwnTexts) {
  constexpr int kLines = 20000;
  CDBQuerySettleFHDataList lines;
  for (int i = 0; i < kLines; ++i) {
    CDBQuerySettleFHData line;
    // The offset keeps an ID from being mistaken for the row's key.
    line.ID = 1000000 + i;
    line.cSFMgnCode = (i % 7 == 3 ? u"TH" : u"FH") + IntText(i);
    line.cCode = u"单号" + IntText(i);
    line.cKuanhao = u"款" + IntText(i % 50);
    line.cChiMa = IntText(i % 5);
    line.nJianshu = i % 9;
    // Whole cents from 0.00 to 2.99, so the expected texts below can be worked out in integers.
    line.fPriceSingle = (i % 300) / 100.0;
    line.fPrice = line.nJianshu * line.fPriceSingle;
    line.dDate = u"2026-04-" + IntText(10 + i % 20);
    line.cMatchClrName = u"配" + IntText(i);
    lines.AddCopy(line);
  }
  const GridTableMap rows = ShipStatementRows(lines);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kLines));
  std::int64_t expected = 0;
  for (const auto& [key, row] : rows) {
    SCOPED_TRACE(key);
    // Keys must run 0, 1, 2 without a gap. A mismatch ends the test, since the later checks derive
    // the line number from this count.
    ASSERT_EQ(key, expected);
    const int i = static_cast<int>(expected++);
    EXPECT_EQ(StatementCellText(row, u"ID"), IntText(1000000 + i));
    EXPECT_EQ(StatementCellText(row, u"cSFMgnCode"), (i % 7 == 3 ? u"TH" : u"FH") + IntText(i));
    EXPECT_EQ(StatementCellText(row, u"cCode"), u"单号" + IntText(i));
    EXPECT_EQ(StatementCellText(row, u"cChiMa"), IntText(i % 5));
    EXPECT_EQ(StatementCellText(row, u"nJianshu"), IntText(i % 9));
    EXPECT_EQ(StatementCellText(row, u"dFinishedDate"), u"2026-04-" + IntText(10 + i % 20));
    EXPECT_EQ(StatementCellText(row, u"cMatchClrName"), u"配" + IntText(i));
    const long long cents = (i % 9) * (i % 300) * (i % 7 == 3 ? -1 : 1);
    EXPECT_EQ(StatementCellText(row, u"fPrice"), Decimal(cents, Decimal::kMoneyPlaces).ToCString());
    EXPECT_EQ(StatementCellText(row, u"fPriceSingle"), Decimal(i % 300, Decimal::kMoneyPlaces).ToCString());
  }
}

}  // namespace
