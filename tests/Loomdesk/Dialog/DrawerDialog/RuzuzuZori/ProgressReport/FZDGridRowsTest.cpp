// The production progress grid's rows and the page's sizes without a service: the page count of a
// record count, the seventeen cells of a row with the pending counts never below 0 where they must
// not be, the green rows that got nothing from the previous process, the order filter, and the split
// between chart and grid.
#include <gtest/gtest.h>

#include "DlgFZDReport.h"
#include "FZDGridRows.h"

namespace {

// Finds a cell by its field name. at() throws for a field the row lacks, so a missing column fails
// the test instead of passing as an empty cell.
const GridRowCell& Cell(const GridRowMap& row, const char16_t* field) { return row.at(GridFieldId(field)); }

// A started page counts in full, so 101 records at 50 make 3 pages, and no records still make 1,
// so a label never reads page 1 of 0.
TEST(FZDGridRows, ThePageCountRoundsUpAndIsAtLeastOne) {
  const struct {
    int count, rows, pages;
  } cases[] = {{0, 50, 1}, {100, 50, 2}, {101, 50, 3}, {1, 15, 1}, {15, 15, 1}, {16, 15, 2}};
  for (const auto& c : cases) EXPECT_EQ(fzdgrid::PageCount(c.count, c.rows), c.pages) << c.count << " at " << c.rows;
}

// WeavPending is the total less the receipts and may go negative (10 - 12 = -2). UReciveNum is the
// previous quantity less the receipts net of reworks, with both the net and the result held at 0
// or above: 8 - max(3 - 5, 0) = 8. A negative send is shown as 0 but still counts in nUnSend: 10 +
// 3 = 13.
TEST(FZDGridRows, TheCountsOfARowFollowTheReceiptsReworksAndSends) {
  struct Case {
    const char* what;
    int total, previous, recv, rework, send;
    const char16_t *weavPending, *uRecive, *sent, *unsent;
  };
  const Case cases[] = {
      {"plain", 12, 10, 4, 1, 6, u"8", u"7", u"6", u"4"},
      {"received above the order's pieces", 10, 10, 12, 0, 12, u"-2", u"0", u"12", u"0"},
      {"reworks above the receipts", 10, 8, 3, 5, 3, u"7", u"8", u"3", u"5"},
      {"a negative send", 10, 10, 0, 0, -3, u"10", u"10", u"0", u"13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FZDGridRow row;
    row.cWeaveOrder = u"A1";
    row.cChiMa = u"M";
    row.cName = u"横机";
    row.nTotalQuantity = c.total;
    row.nQuantity = c.previous;
    row.nRecv = c.recv;
    row.nRework = c.rework;
    row.nSend = c.send;
    const GridRowMap cells = fzdgrid::RowCells(row);
    EXPECT_EQ(cells.size(), 17u);
    EXPECT_EQ(Cell(cells, u"WeavPending").m_strText, CString(c.weavPending));
    EXPECT_EQ(Cell(cells, u"UReciveNum").m_strText, CString(c.uRecive));
    EXPECT_EQ(Cell(cells, u"nSend").m_strText, CString(c.sent));
    EXPECT_EQ(Cell(cells, u"nUnSend").m_strText, CString(c.unsent));
    EXPECT_EQ(Cell(cells, u"Size").m_strText, CString(u"M"));
    EXPECT_EQ(Cell(cells, u"cName").m_strText, CString(u"横机"));
    for (const auto& [field, cell] : cells) EXPECT_FALSE(cell.Numbers()) << "no colour while pieces came";
  }
}

TEST(FZDGridRows, ARowThatGotNothingFromThePreviousProcessIsGreenInEveryCell) {
  FZDGridRow row;
  // Only the order's total is set; nQuantity, what the previous process handed on, is left alone.
  row.nTotalQuantity = 10;
  const GridTableMap table = fzdgrid::TableOf({row, row});
  ASSERT_EQ(table.size(), 2u);
  EXPECT_TRUE(table.count(0) && table.count(1)) << "numbered from 0";
  ASSERT_EQ(table.at(0).size(), 17u);
  for (const auto& [field, cell] : table.at(0)) {
    // Fatal, because the next line dereferences the numbers.
    ASSERT_TRUE(cell.Numbers());
    EXPECT_EQ(cell.Numbers()->at(0), static_cast<int>(RGB(155, 205, 155)));
  }
}

TEST(FZDGridRows, TheOrderFilterJoinsTheNumbersWithCommas) {
  EXPECT_EQ(fzdgrid::JoinOrders({}), CString());
  EXPECT_EQ(fzdgrid::JoinOrders({u"A1"}), CString(u"A1"));
  EXPECT_EQ(fzdgrid::JoinOrders({u"A1", u"A2"}), CString(u"A1,A2"));
}

// At 95 percent of 600 the lower part would begin at 570 and keep 30 pixels, so it is moved up to
// 540. With a height of 100 the same rule turns 50 into 40. The ratio of a drag is a whole
// percentage: 2000 / 600 gives 3.
TEST(FZDReportSplit, TheLowerPartKeepsItsShareAndSixtyPixelsAndADragStoresItsRatio) {
  EXPECT_EQ(CDlgFZDReport::LowerTop(600, 50), 300);
  EXPECT_EQ(CDlgFZDReport::LowerTop(600, 95), 540) << "never below 60 pixels";
  EXPECT_EQ(CDlgFZDReport::LowerTop(100, 50), 40);
  EXPECT_EQ(CDlgFZDReport::RatioOfDrag(5, 600), 2000 / 600) << "a drag to y = 5 counts as 20";
  EXPECT_EQ(CDlgFZDReport::RatioOfDrag(300, 600), 50);
}

}  // namespace
