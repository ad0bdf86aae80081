// The grid family in a window as a user sees it: a right-frozen column that
// stays at the right edge in header, filter bar and totals row while the
// grid scrolls sideways, the "合计" caption, typing in the filter bar (contains
// or exact), clear buttons, sorting taken over by a paging owner, and
// Alt+Down opening a list cell.
#include "BCGPGridItemMid.h"
#include "Controls.h"
#include "GridCtrlTableAttri.h"
#include "MarvoBCGGridCtrl.h"
#include "MarvoGridTestSupport.h"
#include "RegisteredMessages.h"

using marvotest::MarvoGridFixture;
using marvotest::PumpEvents;

namespace {

// Builds an order grid inside an owner window, drives it with scroll messages, key events and
// direct calls, and reads the outcome from column rectangles, shown row counts and the
// notifications the owner recorded. BuildOrders has to run before a test touches columns, rows or
// filter edits, since it sets them all up. The fixture is a template so that the base grid and a
// derived grid get identical contents, which lets the clear button tests compare the two.
constexpr int kColumns = 14;

// A table attribute whose column 1 matches exactly, the others by containment.
tag_GridCtrl_TableAtrri WindowAttr() {
  tag_GridCtrl_TableAtrri attr;
  for (int c = 0; c < kColumns; ++c) {
    CString id;
    // Ids count from 0 but the number passed with them from 1, so the last column is f13 with
    // number 14.
    id.Format(u"f%d", c);
    AddTableColumn(&attr, c + 1, id, id, u"", u"", 1, 1, 90, 1, c == kColumns - 1 ? 2 : 0, 0, 18, 0, c == 1 ? 1 : 0,
                   u"");
  }
  return attr;
}

template <class Grid>
class WindowFixture : public MarvoGridFixture<Grid> {
 protected:
  // Orders with a style number, a colour, a quantity per size and a total
  // frozen at the right; the totals row with its caption.
  void BuildOrders(int rows) {
    // The base class depends on the template parameter, so its member is found only through this.
    auto& grid = this->grid;
    grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 44);
    grid->EnableLineNumbers(TRUE);
    const char16_t* captions[] = {u"款号", u"颜色"};
    // The eleven columns between colour and total are numbered from 1: c = 2 becomes 尺码1 and c =
    // 12 becomes 尺码11.
    for (int c = 0; c < kColumns; ++c) {
      CString caption;
      if (c < 2)
        caption = captions[c];
      else if (c == kColumns - 1)
        caption = u"合计数量";
      else
        caption.Format(u"尺码%d", c - 1);
      grid->InsertColumn(c, caption, c == kColumns - 1 ? 100 : 80);
    }
    // Painting stays off while rows and settings go in; the matching call with TRUE below must
    // remain, or the grid would not draw again.
    grid->SendMessage(WM_SETREDRAW, FALSE);
    const char16_t* colours[] = {u"红", u"红色", u"深红", u"蓝"};
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = grid->CreateRow(kColumns);
      CString style;
      style.Format(u"K%03d", r);
      row->GetItem(0)->SetValue(_variant_t(style), FALSE);
      row->GetItem(1)->SetValue(_variant_t(CString(colours[r % 4])), FALSE);
      int total = 0;
      for (int c = 2; c < kColumns - 1; ++c) {
        // Repeatable quantities from 0 to 19: row 1, column 2 gives (7 + 6) % 20 = 13.
        const int n = (r * 7 + c * 3) % 20;
        total += n;
        row->GetItem(c)->SetValue(_variant_t(n), FALSE);
      }
      row->GetItem(kColumns - 1)->SetValue(_variant_t(total), FALSE);
      grid->AddRow(row, FALSE);
    }
    // The exact match on column 1 comes from this attribute, and the counts in the filter bar test
    // rest on it.
    grid->m_tableAttr = WindowAttr();
    CBCGPGridColumnsInfo& info = grid->GetColumnsInfo();
    info.SetShowFooterCaption(TRUE);
    info.SetFooterCaption(u"合计");
    grid->SetGridFooterHeight(30);
    CString count;
    count.Format(u"计数=%d", rows);
    info.SetColumnFooterText(0, count);
    // A fixed text, not the sum of the total column.
    info.SetColumnFooterText(kColumns - 1, u"1234");
    info.SetColumnRightFrozen(kColumns - 1, TRUE);
    grid->FreezeRightColumns(1, FALSE);
    grid->FreezeColumns(1, FALSE);
    grid->EnableFilterBar(TRUE);
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
    PumpEvents();
  }
  // The right edge of the frozen column in header, filter bar and footer.
  struct Edges {
    int header, filter, footer;
  };
  Edges FrozenEdges() {
    auto& grid = this->grid;
    const int c = kColumns - 1;
    Edges e{};
    e.header = grid->GetColumnRect(c, grid->GetHeaderRect().top, grid->GetHeaderRect().bottom).right;
    e.footer = grid->GetColumnRect(c, grid->GetGridFooterRect().top, grid->GetGridFooterRect().bottom).right;
    CRect edit;
    if (CBCGPGridFilterEdit* fe = grid->GetFilterBarEdit(c)) {
      // The edit reports screen coordinates, so they are converted to the grid's client area to be
      // comparable with the column rectangles.
      fe->GetWindowRect(&edit);
      grid->ScreenToClient(&edit);
    }
    e.filter = edit.right;
    return e;
  }
};

// TEST_F builds class names from the fixture's name, so each template instance needs a plain class
// name.
class MarvoWindowTest : public WindowFixture<CMarvoBCGGridCtrl> {};
class BaseWindowTest : public WindowFixture<CBCGPGridCtrlMid> {};

}  // namespace

TEST_F(MarvoWindowTest, RightFrozenColumnStaysAtTheRightEdgeWhileScrollingSideways) {
  BuildOrders(40);
  const int right = grid->GetListRect().right;
  const Edges before = FrozenEdges();
  EXPECT_EQ(before.header, right);
  EXPECT_EQ(before.footer, right);
  EXPECT_NEAR(before.filter, right, 1);
  loom::ui::testing::SaveScreenshot(owner, "marvo_grid_right_frozen");

  for (int step = 0; step < 6; ++step) grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  PumpEvents();
  // Without this check the comparisons below would also pass if the grid had not scrolled at all.
  ASSERT_GT(grid->GetScrollPos(SB_HORZ), 0);
  const Edges after = FrozenEdges();
  EXPECT_EQ(after.header, before.header);
  EXPECT_EQ(after.footer, before.footer);
  EXPECT_EQ(after.filter, before.filter);
  EXPECT_EQ(grid->GetColumnsInfo().GetFooterCaption(), CString(u"合计"));
  loom::ui::testing::SaveScreenshot(owner, "marvo_grid_right_frozen_scrolled");
  EXPECT_FALSE(grid->StartDragColumn(kColumns - 1, CRect())) << "a frozen column cannot be dragged";
}

// Eight rows hold each colour twice. Typing 红 into the exact column must show 2 rows; matching by
// containment would show 6, as 红色 and 深红 contain it too.
TEST_F(MarvoWindowTest, TypingInTheFilterBarHidesRowsByContainsOrExact) {
  BuildOrders(8);  // colours 红 红色 深红 蓝 twice
  struct Case {
    int column;
    const char16_t* typed;
    int shown;
  } cases[] = {
      {1, u"红", 2},                                     // exact: only 红
      {1, u"红色", 2}, {1, u"紫", 0},   {0, u"k00", 8},  // contains, case ignored
      {0, u"K0", 8},   {0, u"K007", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << " " << CString(c.typed).ToUtf8());
    CBCGPGridFilterEdit* edit = grid->GetFilterBarEdit(c.column);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    // Each character travels as the text of a key press and release, because the Chinese ones have
    // no key code of their own.
    for (QChar ch : QString::fromUtf16(c.typed))
      QTest::sendKeyEvent(QTest::Click, edit->GetWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    PumpEvents();
    EXPECT_EQ(grid->GetRowCount(TRUE), c.shown);
    // Clearing must bring back all 8 rows, which also gives the next case an unfiltered start.
    grid->ClearFilterBar();
    EXPECT_EQ(grid->GetRowCount(TRUE), 8);
  }
  grid->SetFilterBarText(0, u"K001");
  loom::ui::testing::SaveScreenshot(owner, "marvo_grid_filter_bar");
}

TEST_F(MarvoWindowTest, PagingOwnerTakesTheFilterBarAndHidesNoRow) {
  grid->SetPaging(TRUE, 2);
  BuildOrders(8);
  // The owner answers 1 to the notification, so K007, which would leave one row if filtered
  // locally, must leave all 8 shown.
  owner.answers[BCGM_GRID_FILTER_BAR_CHANGED] = 1;
  grid->SetFilterBarText(0, u"K007");
  PumpEvents();
  EXPECT_EQ(grid->GetRowCount(TRUE), 8);
  EXPECT_EQ(owner.Count(BCGM_GRID_FILTER_BAR_CHANGED), 1);
}

TEST_F(BaseWindowTest, ClearButtonOfOneEditPostsItsColumnForThePlainBaseGrid) {
  BuildOrders(8);
  grid->SetFilterBarText(0, u"K00");
  auto* edit = grid->GetFilterBarEdit(0);
  ASSERT_NE(edit, nullptr);
  edit->OnClickClearButton();
  // The notification is posted, so it reaches the owner only once events are pumped.
  PumpEvents();
  const auto* note = owner.Last(BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->lParam, 0);
}

TEST_F(MarvoWindowTest, ClearButtonOfOneEditIsNotReportedByDerivedGrids) {
  BuildOrders(8);
  grid->SetFilterBarText(0, u"K00");
  grid->GetFilterBarEdit(0)->OnClickClearButton();
  PumpEvents();
  EXPECT_EQ(owner.Count(BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN), 0);
  EXPECT_EQ(grid->GetRowCount(TRUE), 8);
}

TEST_F(MarvoWindowTest, SortTakenOverByAPagingOwnerKeepsTheRowsButShowsTheMark) {
  struct Case {
    BYTE paging;
    int mode;
    LRESULT answer;
    const char16_t* firstAfterDescending;
  } cases[] = {
      {TRUE, 2, 1, u"K000"},   // the owner sorts
      {TRUE, 2, 0, u"K000"},   // the service sorts: never locally
      {TRUE, 0, 0, u"K007"},   // another paging mode: the grid sorts when the owner does not
      {FALSE, 0, 1, u"K007"},  // no paging: the owner is not asked
  };
  BuildOrders(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.paging) << " " << c.mode << " " << c.answer);
    grid->SetPaging(c.paging, c.mode);
    // Drops the notes of earlier cases so that the count below covers this sort alone.
    owner.notes.clear();
    owner.answers[BCGM_GRID_HEADER_SORT] = c.answer;
    grid->SetSortColumn(0, FALSE, FALSE);
    EXPECT_EQ(grid->GetColumnsInfo().GetColumnState(0), -1) << "the mark is shown";
    EXPECT_EQ(ShownFirstColumn().front(), CString(c.firstAfterDescending));
    EXPECT_EQ(owner.Count(BCGM_GRID_HEADER_SORT), c.paging ? 1 : 0);
    // Paging goes off before the ascending sort so that the grid really sorts its own rows; the
    // next case then starts with K000 on top again.
    grid->SetPaging(FALSE, 0);
    grid->SetSortColumn(0, TRUE, FALSE);
  }
}

TEST_F(MarvoWindowTest, AltDownOpensAnEnabledListCell) {
  BuildOrders(3);
  for (BOOL enabled : {TRUE, FALSE}) {
    SCOPED_TRACE(enabled);
    CBCGPGridRow* row = grid->GetRow(1);
    auto* cell = new CBCGPGridItemMid(_variant_t(CString(u"红")));
    cell->AddOption(u"红");
    cell->AddOption(u"蓝");
    row->ReplaceItem(1, cell);
    cell->SetFlags();
    row->Enable(enabled);
    grid->SetCurSel(CBCGPGridItemID(1, 1));
    MSG msg{};
    msg.hwnd = grid->GetSafeHwnd();
    // Windows sends this message instead of WM_KEYDOWN while Alt is held, so the message itself
    // stands for the Alt key.
    msg.message = WM_SYSKEYDOWN;
    msg.wParam = VK_DOWN;
    // A disabled row must leave the key unhandled and open no editor, so both checks expect the
    // enabled value.
    EXPECT_EQ(grid->PreTranslateMessage(&msg), enabled);
    EXPECT_EQ(grid->IsInPlaceEditing(), enabled);
    // Closes the list opened in the enabled pass, so the disabled pass does not find an editor
    // still open.
    grid->EndEditItem(FALSE);
  }
}
