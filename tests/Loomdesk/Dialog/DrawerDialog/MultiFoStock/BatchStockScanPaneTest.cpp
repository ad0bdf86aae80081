// The batch stock page's scan pane without a service: keys collected as typed into one scan,
// the edit's own scan, a scan dropped while the order panel edits, the ticket rows with their
// footer, the 当前加工单 box, the order panel's rows and the splitter's range.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <vector>

#include "BCGPGridRow.h"
#include "DlgComFrameDoModal.h"
#include "DlgMultiForStockBarCode.h"
#include "ManualTimerClock.h"
#include "Screenshot.h"
#include "UiTest.h"

namespace {

// Colour and size are the same for each ticket; tests tell rows apart by code, pieces, weight and
// line.
ScannedTicket Ticket(const char16_t* code, int pieces, double weight, int lineId = 0) {
  ScannedTicket ticket;
  ticket.code = code;
  ticket.mainName = u"C01";
  ticket.mainInfo = u"藏青";
  ticket.size = u"S";
  ticket.pieces = pieces;
  ticket.weight = weight;
  ticket.lineId = lineId;
  return ticket;
}

class BatchStockScanPaneTest : public UiTest {
 protected:
  // Hosted as the page hosts its framed pane, 700 pixels high.
  void SetUp() override {
    UiTest::SetUp();
    m_pane.SetKind(0);
    // Scans the pane lets through end up in m_scans and nothing books them, so a test that needs
    // rows adds them itself.
    m_pane.m_fnOnScan = [this](const CString& text, int, int) { m_scans.push_back(text); };
    // The pane is handed over before Create, because creating the frame is what gives the pane its
    // own window, as the assertion on its handle checks.
    m_frame.SetChildDialog(&m_pane, CDlgMultiForStockBarCode::IDD);
    ASSERT_TRUE(m_frame.Create(IDD_COM_FRAME));
    ASSERT_TRUE(m_pane.GetSafeHwnd());
    m_frame.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The frame's window goes while both dialog objects are still alive and before the base
    // fixture is torn down.
    m_frame.DestroyWindow();
    UiTest::TearDown();
  }
  // Keys are sent to the top-level window rather than to a control, so the focus decides who gets
  // them, as with real typing.
  QWindow* Window() { return m_frame.GetWidget()->windowHandle(); }
  // Codes in the order of TicketRows, which is top row first.
  std::vector<CString> Codes() const {
    std::vector<CString> codes;
    for (const ScanTicketRow& row : m_pane.TicketRows()) codes.push_back(row.code);
    return codes;
  }
  // Both heights are in the pane's client coordinates. Press, move and release are sent straight
  // to the pane, so the real mouse pointer plays no part.
  void Drag(int fromY, int toY) {
    m_pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, fromY));
    m_pane.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, toY));
    m_pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, toY));
  }
  // Declared before m_frame and so destroyed after it: the frame was given this object's address.
  CDlgMultiForStockBarCode m_pane;
  CDlgComFrameDoModal m_frame;
  std::vector<CString> m_scans;
};

TEST_F(BatchStockScanPaneTest, KeysWithin30MsFormOneScanAsTypedAndAPauseDropsThem) {
  // Time moves by Advance here, so the gaps between keys are exact however slowly the test runs.
  loom::win::ManualTimerClock clock;
  // The focus is on the grid, not the edit, so the keys have to be collected by the pane itself.
  m_pane.TicketGrid().SetFocus();
  // The limit holds for each gap, not for the whole code: "ab-1" takes 4 x 29 = 116 ms up to Enter
  // and still arrives whole, while a single gap of 30 ms is already too long.
  struct Case {
    const char* keys;
    int gapMs;  // between the keys, and before Enter
    const char16_t* scanned;
  } cases[] = {
      {"123", 10, u"123"},
      {"ab-1", 29, u"ab-1"},  // small letters and the minus as typed
      {"12", 30, u""},        // the pause threw the keys away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    m_scans.clear();
    for (const char* k = c.keys; *k; ++k) {
      QTest::keyClick(Window(), *k);
      // Also runs after the last key, so the wait before Enter counts as a gap too. With 30 ms,
      // "1" is lost before "2" comes and "2" before Enter.
      clock.Advance(static_cast<DWORD>(c.gapMs));
    }
    QTest::keyClick(Window(), Qt::Key_Return);
    // Enter reports a scan even when the keys were thrown away; its text is then empty. The size
    // is asserted first because the next line reads element 0.
    ASSERT_EQ(m_scans.size(), 1u);
    EXPECT_EQ(m_scans[0], CString(c.scanned));
  }
}

TEST_F(BatchStockScanPaneTest, EnterInTheEditScansItsTextOnceAndAnEmptyEditNothing) {
  CWnd* edit = m_pane.GetDlgItem(IDC_STOCK_SCAN_EDIT);
  ASSERT_NE(edit, nullptr);
  edit->SetFocus();
  // The text is put in directly, so Enter is the only key the pane can see.
  edit->SetWindowText(u"A1");
  QTest::keyClick(Window(), Qt::Key_Return);
  EXPECT_EQ(m_scans, std::vector<CString>{u"A1"});
  CString left;
  edit->GetWindowText(left);
  EXPECT_TRUE(left.IsEmpty());
  // The first Enter emptied the edit, so this one finds no text and the count stays at 1. Enter on
  // the grid differs: it reports an empty scan.
  QTest::keyClick(Window(), Qt::Key_Return);
  EXPECT_EQ(m_scans.size(), 1u);
}

TEST_F(BatchStockScanPaneTest, AScanWhileTheOrderPanelEditsIsOnlyLogged) {
  ScanRecords records;
  // One record gives the order panel the row that is edited below.
  records.Add(u"M01", 80, 70, Ticket(u"T1", 1, 0.1));
  m_pane.SetScanData(records, CDBWeavingOrderRd());
  // The user edits a cell of the panel (its own column settings may make one editable).
  CBCGPGridCtrl* grid = m_pane.OrderPanel()->GetGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_GT(grid->GetRowCount(), 0);
  CBCGPGridRow* row = grid->GetRow(0);
  row->GetItem(0)->SetReadOnly(FALSE);
  row->GetItem(0)->AllowEdit(TRUE);
  grid->SetCurSel(CBCGPGridItemID(0, 0));
  ASSERT_TRUE(grid->EditItem(row));
  // Without a running edit the empty m_scans below would prove nothing.
  ASSERT_TRUE(m_pane.OrderPanel()->IsInPlaceEditing());
  // Called directly, since typed keys would go to the cell being edited.
  m_pane.OnScanInput(u"A1");
  EXPECT_TRUE(m_scans.empty());
  grid->EndEditItem(FALSE);
  // The same code passes once the edit has ended. A count of 1, not 2, shows that the earlier scan
  // was dropped and not held back for later.
  m_pane.OnScanInput(u"A1");
  EXPECT_EQ(m_scans.size(), 1u);
}

// The footer's "合计" is drawn in the row header, beside the totals: the header holds the whole
// caption in the grid's font and the caption's cell shows its strokes.
TEST_F(BatchStockScanPaneTest, TheFooterCaptionIsShownInFullBesideTheTotals) {
  m_pane.AddTicketRow(Ticket(u"T1", 3, 0.25, 12));
  CBarCodeGridCtrl& grid = m_pane.TicketGrid();
  CClientDC dc(&grid);
  // The width has to be measured in the grid's own font; the old font goes back before the device
  // context is released.
  CFont* old = dc.SelectObject(grid.GetGridFont());
  const int caption = dc.GetTextExtent(CString(u"合计")).cx;
  dc.SelectObject(old);
  ASSERT_GT(caption, 0);
  const CRect header = grid.GetRowHeaderRect(), footer = grid.GetGridFooterRect();
  ASSERT_FALSE(footer.IsRectEmpty());
  EXPECT_GE(header.Width(), caption + 5) << "the text and the cell's margins and border";
  // Pending paint events run before the picture is taken.
  QCoreApplication::processEvents();
  const QImage image = loom::ui::testing::GrabImage(grid.GetWidget());
  int dark = 0;
  // The area starts a few pixels inside the cell, so border lines are not counted as strokes. It
  // is as wide as the measured caption, and positions outside the image are skipped.
  for (int y = footer.top + 3; y < footer.bottom - 2; ++y)
    for (int x = header.left + 2; x < header.left + caption + 4; ++x)
      if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 10) << "the caption's strokes";
}

TEST_F(BatchStockScanPaneTest, RowsComeNewestOnTopWithTheirTotalsAndTheOrderBoxRelists) {
  // Arrival order T2, T1, T3 shows that new rows go on top whatever their code. The footer adds up
  // 2 + 3 + 5 = 10 pieces and 0.5 + 0.25 + 1.0 = 1.75 weight.
  m_pane.AddTicketRow(Ticket(u"T2", 2, 0.5, 11));
  m_pane.AddTicketRow(Ticket(u"T1", 3, 0.25, 12));
  m_pane.AddTicketRow(Ticket(u"T3", 5, 1.0, 13));
  EXPECT_EQ(Codes(), (std::vector<CString>{u"T3", u"T1", u"T2"}));
  EXPECT_EQ(m_pane.TicketGrid().GetRowCount(), 3);
  EXPECT_EQ(m_pane.FooterText(4), u"10");
  EXPECT_EQ(m_pane.FooterText(5), u"1.75");
  EXPECT_EQ(CString(m_pane.TicketGrid().GetRow(0)->GetItem(7)->GetLabel()), u"13");

  // The records the page handed over: 当前加工单 off empties the list, on lists them by code.
  ScanRecords records;
  // Added in the order T2, T1, T3, so a list by code (T3, T2, T1) cannot be mistaken for newest on
  // top (T3, T1, T2). Each has one piece, so a footer of 3 instead of 10 shows that the rows came
  // from these records.
  for (const char16_t* code : {u"T2", u"T1", u"T3"}) records.Add(u"M01", 80, 70, Ticket(code, 1, 0.1));
  CDBWeavingOrderRd order;
  m_pane.SetScanData(records, order);
  CButton* box = static_cast<CButton*>(m_pane.GetDlgItem(IDC_STOCK_SCAN_CUR_ORDER));
  ASSERT_NE(box, nullptr);
  box->SetCheck(BST_UNCHECKED);
  // SetCheck changes the box without a click notification, so the command is sent by hand to make
  // the pane list again.
  m_pane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STOCK_SCAN_CUR_ORDER, BN_CLICKED), 0);
  EXPECT_TRUE(m_pane.TicketRows().empty());
  EXPECT_EQ(m_pane.FooterText(4), u"0");
  EXPECT_EQ(m_pane.FooterText(5), u"0.00");
  box->SetCheck(BST_CHECKED);
  m_pane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STOCK_SCAN_CUR_ORDER, BN_CLICKED), 0);
  EXPECT_EQ(Codes(), (std::vector<CString>{u"T3", u"T2", u"T1"})) << "the highest code on top";
  EXPECT_EQ(m_pane.FooterText(4), u"3");
}

TEST_F(BatchStockScanPaneTest, EveryShownRowKeepsItsOwnCellsAsScansComeOnTopAndRowsGo) {
  // Each step: a scan (code, pieces, line) or the code's removal (its rows of any case).
  struct Step {
    const char16_t* code;
    int pieces = 0, lineId = 0;
    bool remove = false;
  };
  // "t2" must take away T2 although the case differs, and T9 matches no row and must change
  // nothing. T5, T4, T3 and T1 are left: 5 + 4 + 3 + 1 = 13 pieces and 4 x 0.5 = 2.00 weight.
  const Step steps[] = {{u"T1", 1, 31}, {u"T2", 2, 32}, {u"T3", 3, 33},     {u"t2", 0, 0, true},
                        {u"T4", 4, 34}, {u"T5", 5, 35}, {u"T9", 0, 0, true}};
  std::vector<std::vector<CString>> expected;  // code, pieces and line of each row, top first
  for (const Step& step : steps) {
    SCOPED_TRACE(CString(step.code).ToUtf8());
    if (step.remove) {
      m_pane.RemoveTicketRow(step.code);
      std::erase_if(expected, [&](const auto& row) { return row[0].CompareNoCase(step.code) == 0; });
    } else {
      m_pane.AddTicketRow(Ticket(step.code, step.pieces, 0.5, step.lineId));
      CString pieces, line;
      pieces.Format(u"%d", step.pieces);
      line.Format(u"%d", step.lineId);
      // The expected list is kept by the pane's own rule, newest first.
      expected.insert(expected.begin(), {step.code, pieces, line});
    }
    // Read from the grid's cells, not from TicketRows, and compared after each step, so a row
    // showing another row's cells is caught at the step that caused it.
    std::vector<std::vector<CString>> shown;
    CBarCodeGridCtrl& grid = m_pane.TicketGrid();
    for (int r = 0; r < grid.GetRowCount(); ++r) {
      CBCGPGridRow* row = grid.GetRow(r);
      shown.push_back({row->GetItem(0)->GetLabel(), row->GetItem(4)->GetLabel(), row->GetItem(7)->GetLabel()});
    }
    EXPECT_EQ(shown, expected);
  }
  EXPECT_EQ(m_pane.FooterText(4), u"13");
  EXPECT_EQ(m_pane.FooterText(5), u"2.00");
}

TEST_F(BatchStockScanPaneTest, TheDeleteButtonHandsTheLineAndCodeToThePage) {
  std::vector<std::pair<int, CString>> asked;
  m_pane.m_fnOnDelete = [&](int lineId, const CString& code) { asked.emplace_back(lineId, code); };
  m_pane.AddTicketRow(Ticket(u"T1", 3, 0.25, 21));
  m_pane.AddTicketRow(Ticket(u"T2", 2, 0.5, 22));
  m_pane.TicketGrid().SetCurSel(CBCGPGridItemID(1, 0));
  m_pane.TicketGrid().SendMessage(WM_COMMAND, ID_TICKET_ROW_DELETE, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, 21);
  EXPECT_EQ(asked[0].second, u"T1");
  EXPECT_EQ(m_pane.TicketRows().size(), 2u) << "the row stays until the page removes it";
  // The page's part, played by the test; the code is matched whatever its case. T2 remains with
  // its 2 pieces and 0.50.
  m_pane.RemoveTicketRow(u"t1");
  EXPECT_EQ(Codes(), std::vector<CString>{u"T2"});
  EXPECT_EQ(m_pane.FooterText(4), u"2");
  EXPECT_EQ(m_pane.FooterText(5), u"0.50");
}

TEST_F(BatchStockScanPaneTest, TheOrderPanelHasARowPerOrderInTheOrderOfItsFirstTicket) {
  ScanRecords records;
  // B gets a second ticket after A's, yet stays the first row. Its pieces and weight add up, 1 + 2
  // = 3 and 0.5 + 0.25 = 0.75, while the unsent count is the one given last, 28 and not 30.
  records.Add(u"B", 40, 30, Ticket(u"B1", 1, 0.5));
  records.SetOrderStyle(u"B", u"K-B");
  records.Add(u"A", 80, 70, Ticket(u"A1", 2, 1.25));
  records.Add(u"B", 40, 28, Ticket(u"B2", 2, 0.25));
  records.Add(u"X", 10, 10, Ticket(u"X1", 1, 0));
  CDBWeavingOrderRd order;
  // Only A is the order in work and takes its style from here; B has its own from SetOrderStyle.
  // The customer's name is shown on all three rows.
  order.cWeaveOrder = u"a";
  order.cKuanhao = u"K-A";
  order.cCusName = u"客户甲";
  m_pane.SetScanData(records, order);
  GridTableMap rows;
  m_pane.OrderPanel()->GetTableData(rows);
  // Asserted before the loop, whose at() throws on a missing key.
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    std::int64_t key;
    const char16_t *order, *style, *scanned, *total, *unsent, *weight;
  } wanted[] = {
      {1, u"B", u"K-B", u"3", u"40", u"28", u"0.7500"},
      {2, u"A", u"K-A", u"2", u"80", u"70", u"1.2500"},  // the order in work, case ignored
      {3, u"X", u"", u"1", u"10", u"10", u"0.0000"},     // neither: no style
  };
  for (const auto& w : wanted) {
    SCOPED_TRACE(CString(w.order).ToUtf8());
    const GridRowMap& row = rows.at(w.key);
    EXPECT_EQ(row.at(u"cWeaveOrder").m_strText, w.order);
    EXPECT_EQ(row.at(u"cKuanhao").m_strText, w.style);
    EXPECT_EQ(row.at(u"InputPiece").m_strText, w.scanned);
    EXPECT_EQ(row.at(u"nTotalQuantity").m_strText, w.total);
    EXPECT_EQ(row.at(u"UnReceipt").m_strText, w.unsent);
    EXPECT_EQ(row.at(u"nTotalWeight").m_strText, w.weight);
    EXPECT_EQ(row.at(u"cCusName").m_strText, u"客户甲");
  }
}

TEST_F(BatchStockScanPaneTest, TheSplitterStaysInItsRangeAndAnUnsavedPositionFitsThePane) {
  CRect client;
  m_pane.GetClientRect(&client);
  // Never saved (0): the splitter at 230 and the order panel inside the pane.
  EXPECT_EQ(m_pane.SplitRect().top, 230);
  CRect panel;
  m_pane.OrderPanel()->GetWindowRect(&panel);
  // The panel's rectangle comes in screen coordinates and must be converted before it is compared
  // with the pane's client area.
  m_pane.ScreenToClient(&panel);
  EXPECT_LE(panel.bottom, client.bottom);

  m_frame.SetWindowPos(nullptr, 0, 0, 700, 700, SWP_NOMOVE | SWP_NOZORDER);
  // The pane is brought to exactly 700 pixels, the height at which the limits below are checked.
  m_pane.SetWindowPos(nullptr, 0, 0, client.Width(), 700, SWP_NOMOVE | SWP_NOZORDER);
  m_pane.GetClientRect(&client);
  ASSERT_EQ(client.Height(), 700);
  // The band follows the pointer 3 pixels above it.
  const struct { int to, barTop; } cases[] = {{100, 230}, {600, 465}, {300, 297}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // Each drag takes hold of the bar where the case before left it. The hold is 2 pixels below
    // its top, but the result follows the pointer's end position alone.
    Drag(m_pane.SplitRect().top + 2, c.to);
    EXPECT_EQ(m_pane.BarTopPixels(), c.barTop);
    EXPECT_EQ(m_pane.SplitRect().top, c.barTop);
  }
}

}  // namespace
