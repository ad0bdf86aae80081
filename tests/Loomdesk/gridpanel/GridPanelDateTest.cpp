// A date column a page declares on its panel: the cell's calendar writes the
// picked day into the panel's row data before the page hears of it, and 清空
// empties it.
#include "DlgPopupDateTime.h"
#include "GridPanelTestSupport.h"
#include "GridPopupDlgItemEx.h"

namespace gridpaneltest {
namespace {

// Drives one date cell from the calendar pop-up to the panel's row data. The test stores a
// two-column style, builds three rows, registers a pop-up column whose factory makes the cell,
// then opens the pop-up twice: once to pick a day, once to clear it. The page's peek hook reads
// m_mapData while UM_GRID_ITEM_CHANGED is being handled, which is how the order of write and
// notice gets checked.
class DateColumnTest : public GridPanelTest {};

TEST_F(DateColumnTest, TheCalendarWritesThePickedDayIntoTheRowData) {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"cKuanhao", u"款号", 120);
  AddColumn(attr, 2, u"dJiaohuoDate", u"交货日期", 140);
  WriteUserStyle(u"XML_TEST_DATES", attr);
  GridTableMap rows;
  for (int r = 0; r < 3; ++r) {
    GridRowSetCell(rows[r], u"cKuanhao", u"K-1", 6);
    GridRowSetCell(rows[r], u"dJiaohuoDate", u"2020-01-01", 6, 14);
  }
  // The page's factory makes the date cell, as pages make their pop-up cells.
  auto holder = std::make_unique<CDlgBCGGrid>(nullptr);
  CDlgBCGGrid& panel = *holder;
  ASSERT_TRUE(panel.CreateTab(CDlgBCGGrid::IDD, &page, nullptr));
  GridPopupColumn date;
  date.strField = u"dJiaohuoDate";
  date.pPopupClass = RUNTIME_CLASS(CDlgPopupDateTime);
  date.nDialogId = IDD_POPUP_DATETIME;
  date.bUseFactory = TRUE;
  // The slot is the address of a CBCGPGridItem pointer carried as an integer. The factory puts the
  // new cell there and answers 1.
  date.fnCreateItem = [](UINT_PTR slot, LPARAM) {
    *reinterpret_cast<CBCGPGridItem**>(slot) =
        new CBCGPGridPopupDlgItem_Ex1(u"", RUNTIME_CLASS(CDlgPopupDateTime), IDD_POPUP_DATETIME, 0, 0);
    return 1;
  };
  panel.m_vecPopupColumns.push_back(date);
  tag_GridCtrl_TableAtrri read;
  ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(u"XML_TEST_DATES", &read, 0));
  panel.SetTableAttr(read, 0);
  panel.SetTableData(rows);
  panel.RefreshGrid(TRUE);
  panel.MoveWindow(0, 0, 600, 300);
  panel.ShowWindow(SW_SHOW);
  PumpEvents();

  int column = -1;
  ASSERT_TRUE(panel.GetFieldColumn(column, u"dJiaohuoDate"));
  auto* cell = dynamic_cast<CBCGPGridPopupDlgItem_Ex1*>(panel.GetGrid()->GetRow(1)->GetItem(column));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetLabel(), CString(u"2020-01-01"));
  std::vector<CString> storedWhenTold;
  page.peek = [&](UINT message, WPARAM, LPARAM) {
    if (message == UM_GRID_ITEM_CHANGED) storedWhenTold.push_back(panel.m_mapData[1][u"dJiaohuoDate"].m_strText);
    return CString();
  };
  // Clicks the middle of the cell's button. The cast gives null when no pop-up of this class
  // opened, so both callers assert the result before using it.
  const auto open = [&] {
    Click(panel, CRect(cell->GetButtonArea()).CenterPoint());
    return dynamic_cast<CDlgPopupDateTime*>(cell->GetPopupDlg());
  };
  CDlgPopupDateTime* dlg = open();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(dlg->m_calendar.SetCurSel(COleDateTime(2025, 3, 4, 0, 0, 0)));
  QTest::mouseClick(dlg->m_btnOK.GetWidget(), Qt::LeftButton);
  PumpEvents();
  ASSERT_EQ(storedWhenTold, std::vector<CString>{u"2025-03-04"});
  dlg = open();
  ASSERT_NE(dlg, nullptr);
  QTest::mouseClick(dlg->m_btnClear.GetWidget(), Qt::LeftButton);
  PumpEvents();
  EXPECT_EQ(storedWhenTold, (std::vector<CString>{u"2025-03-04", u""}));
  CString text;
  EXPECT_TRUE(panel.GetCellText(text, 1, u"dJiaohuoDate"));
  EXPECT_EQ(text, CString());
  // The keys 0 to 2 match the row positions, so row 0 keeping its date shows the edit of row 1
  // stayed in its own record.
  EXPECT_EQ(panel.m_mapData[0][u"dJiaohuoDate"].m_strText, CString(u"2020-01-01"));
  // The hook captures locals by reference while page belongs to the fixture, so it is dropped
  // before those locals end.
  page.peek = nullptr;
  panel.DestroyWindow();
}

}  // namespace
}  // namespace gridpaneltest
