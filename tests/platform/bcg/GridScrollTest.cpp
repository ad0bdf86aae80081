// Scrolling: scroll codes by rows, pages and thumb with whole-row snapping,
// the wheel stopping at the last row, EnsureVisible, sideways scrolling that
// ends before the right-frozen strip, and the scroll hook.
#include <QScrollBar>

#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

class CScrollWatchGrid : public gridtest::CProgramGrid {
 public:
  // Pairs of new offset and previous offset, in the order the scrolls happened.
  std::vector<std::pair<int, int>> scrolls;
  void OnAfterVScroll(int nVOffset, int nPrevVOffset) override { scrolls.emplace_back(nVOffset, nPrevVOffset); }
};

class GridScrollTest : public GridFixture<CScrollWatchGrid> {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    AddColumns(12, 90);
    AddRows(200);
  }
  // Integer division drops a partly shown row, so this counts whole rows only.
  int RowsPerPage() const { return grid->GetListRect().Height() / grid->GetRowHeight(); }
  // The position travels in the upper 16 bits of the parameter, so values above 65535 do not fit;
  // the test of long distances moves the scroll bar instead.
  void VScroll(UINT code, UINT pos = 0) { grid->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0); }
  void Wheel(int delta) {
    // The casts keep the bits of a negative delta: -120 becomes 0xFF88 in the high word, which
    // reads as -120 again when taken as a short.
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned short>(static_cast<short>(delta))), 0);
  }
};

TEST_F(GridScrollTest, ScrollCodesMoveByRowsAndPagesSnappedToRows) {
  const int h = grid->GetRowHeight();
  // The offset at which the last page is filled: with 10 rows of 20 pixels in view it is 190 * 20
  // = 3800.
  const int limit = (200 - RowsPerPage()) * h;
  ASSERT_EQ(grid->GetScrollLimit(SB_VERT), limit);
  // The cases share one grid and each starts where the one before it ended, so they cannot be
  // reordered alone. Line down gives h, page down adds a page to it, and line up takes the h off
  // again, leaving exactly one page.
  struct Case {
    const char* name;
    UINT code;
    UINT pos;
    int expected;
  } cases[] = {
      {"line down", SB_LINEDOWN, 0, h},
      {"page down", SB_PAGEDOWN, 0, h + RowsPerPage() * h},
      {"line up", SB_LINEUP, 0, RowsPerPage() * h},
      {"thumb between rows snaps down", SB_THUMBTRACK, static_cast<UINT>(5 * h + h / 2), 5 * h},
      {"thumb position", SB_THUMBPOSITION, static_cast<UINT>(7 * h), 7 * h},
      {"bottom shows the last row whole", SB_BOTTOM, 0, limit},
      {"past the bottom stays", SB_LINEDOWN, 0, limit},
      {"page up", SB_PAGEUP, 0, limit - RowsPerPage() * h},
      {"top", SB_TOP, 0, 0},
      {"before the top stays", SB_LINEUP, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VScroll(c.code, c.pos);
    EXPECT_EQ(grid->GetScrollPos(SB_VERT), c.expected);
  }
  // At the bottom the last row ends inside the list.
  VScroll(SB_BOTTOM);
  const CRect last = grid->GetRow(199)->GetRect();
  EXPECT_LE(last.bottom, grid->GetListRect().bottom);
  EXPECT_GT(last.top, grid->GetListRect().top);
  EXPECT_FALSE(grid->scrolls.empty());
  // The first of the pair is the new offset, so the hook must have reported the final jump to the
  // bottom.
  EXPECT_EQ(grid->scrolls.back().first, limit);
}

TEST_F(GridScrollTest, TheWheelScrollsThreeRowsAndStopsAtTheLastRow) {
  const int h = grid->GetRowHeight();
  Wheel(-120);
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), 3 * h);
  Wheel(120);
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), 0);
  // 100 notches of three rows ask for 300 rows, more than the 200 there are, so the limit has to
  // stop them.
  for (int i = 0; i < 100; ++i) Wheel(-120);
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), grid->GetScrollLimit(SB_VERT));
  EXPECT_LE(grid->GetRow(199)->GetRect().bottom, grid->GetListRect().bottom);
}

TEST_F(GridScrollTest, EnsureVisibleBringsARowIntoView) {
  CBCGPGridRow* row = grid->GetRow(150);
  // A row out of view may have an empty rectangle or one below the list; both are accepted.
  EXPECT_TRUE(grid->GetRow(150)->GetRect().IsRectEmpty() || row->GetRect().top >= grid->GetListRect().bottom);
  ASSERT_TRUE(grid->EnsureVisible(row));
  const CRect r = row->GetRect();
  EXPECT_GE(r.top, grid->GetListRect().top);
  EXPECT_LE(r.bottom, grid->GetListRect().bottom);
  const int pos = grid->GetScrollPos(SB_VERT);
  ASSERT_TRUE(grid->EnsureVisible(grid->GetRow(149)));  // in view already: no scroll
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), pos);
  ASSERT_TRUE(grid->EnsureVisible(grid->GetRow(3)));
  // A row above the view is brought to the top edge of the list, not just somewhere inside it.
  EXPECT_EQ(grid->GetRow(3)->GetRect().top, grid->GetListRect().top);
  // Selecting a row near the end and showing it.
  grid->SetCurSel(CBCGPGridItemID(198, 0), 0x8A);
  grid->EnsureVisible(grid->GetCurSel());
  EXPECT_FALSE(grid->GetRow(198)->GetRect().IsRectEmpty());
}

TEST_F(GridScrollTest, SidewaysScrollingEndsBeforeTheRightFrozenStrip) {
  grid->FreezeColumns(1, TRUE);
  grid->GetColumnsInfo().SetColumnRightFrozen(11, TRUE);
  grid->FreezeRightColumns(1, TRUE);
  const CRect list = grid->GetListRect();
  const int page = grid->GetScrollPage(SB_HORZ);
  // The page is only the strip between the frozen columns, one of 90 pixels at each side.
  EXPECT_EQ(page, list.Width() - 90 - 90);
  // Columns 1 to 10 scroll, 900 pixels in all; a page of 400 would leave a limit of 500.
  EXPECT_EQ(grid->GetScrollLimit(SB_HORZ), 10 * 90 - page);
  grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 123), 0);
  EXPECT_EQ(grid->GetScrollPos(SB_HORZ), 123);  // sideways in pixels, no snapping
  grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(grid->GetColumnRect(10, 0, 1).right, list.right - 90);
  EXPECT_EQ(grid->GetColumnRect(11, 0, 1).left, list.right - 90);
  EXPECT_EQ(grid->GetColumnRect(0, 0, 1).left, list.left);
  // Keyboard moves scroll the current cell into the strip's view.
  grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  grid->SetCurSel(CBCGPGridItemID(0, 9), 0x8A);
  grid->EnsureItemVisible(CBCGPGridItemID(0, 9));
  const CRect cell = grid->GetColumnRect(9, 0, 1);
  // The cell must clear both frozen columns, not just lie within the list.
  EXPECT_LE(cell.right, list.right - 90);
  EXPECT_GE(cell.left, list.left + 90);
}

TEST_F(GridScrollTest, TheWindowScrollBarsCarryThePositionBothWays) {
  const int h = grid->GetRowHeight();
  VScroll(SB_PAGEDOWN);
  SCROLLINFO info{};
  ASSERT_TRUE(grid->GetScrollInfo(SB_VERT, &info));
  EXPECT_EQ(info.nPos, grid->GetScrollPos(SB_VERT));
  EXPECT_EQ(static_cast<int>(info.nPage), RowsPerPage() * h);
  // The maximum is the last pixel, counted from 0, hence one less than the height of all rows.
  EXPECT_EQ(info.nMax, 200 * h - 1);
  // A program moving the thumb first: the next scroll starts from there.
  grid->CWnd::SetScrollPos(SB_VERT, 50 * h);
  VScroll(SB_LINEDOWN);
  // The result is one row past the position set on the bar, not one past the earlier page down.
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), 51 * h);
  EXPECT_EQ(grid->GetRow(51)->GetRect().top, grid->GetListRect().top);
  // Dragging the bar's thumb far down: positions past 16 bits arrive whole.
  grid->RemoveAll();
  AddRows(6000);
  QScrollBar* bar = nullptr;
  for (QObject* o : grid->GetWidget()->children())
    if (auto* b = qobject_cast<QScrollBar*>(o); b && b->orientation() == Qt::Vertical) bar = b;
  ASSERT_NE(bar, nullptr);
  // The target lies above 65535, and the bar must reach that far or it would clamp the position.
  ASSERT_GT(bar->maximum(), 70000);
  bar->setSliderPosition(70000 + h / 2);
  PumpEvents();
  // Dividing and multiplying back drops the part row: with h = 20, 70010 / 20 is 3500, giving
  // 70000.
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), (70000 + h / 2) / h * h);  // snapped down to a row
}

TEST_F(GridScrollTest, RemovingRowsKeepsTheOffsetInRange) {
  VScroll(SB_BOTTOM);
  grid->SendMessage(WM_SETREDRAW, FALSE);
  // Going from the last row down keeps the indexes still to be removed valid, and leaves rows 0 to
  // 9.
  for (int i = grid->GetRowCount() - 1; i >= 10; --i) grid->RemoveRow(i, TRUE);
  grid->SendMessage(WM_SETREDRAW, TRUE);
  grid->AdjustLayout();
  // The old offset pointed far past the ten rows left, which fit in the list, so it has to fall
  // back to 0.
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(grid->GetRowCount(TRUE), 10);
  Grab();  // paints without the removed rows
}

}  // namespace
