// The row-reordering grids: dropping a row reports where it went (the
// process list's grid before the row moves, in its own packing), and plain
// presses and clicks on cells reach the owner while drags do not click.
#include "BCGPGridCtrlEx.h"
#include "GridMessages.h"
#include "MarvoGridTestSupport.h"

using marvotest::MarvoGridFixture;

namespace {

// Mouse messages sent straight to a grid drive the drags and clicks, and the owner window's
// recorded notes show what was reported. The fixture fills the grid with rows whose ids equal
// their starting indexes, which lets a test read the order back and lets ResetOrder restore it.
// CDragRowGrid reports the row's final index, while CProcessDragRowGrid reports the target row and
// leaves the side to GetDropArea. Notes pile up in the owner, so a test with several drops calls
// ResetOrder before each one.
template <class Grid>
class DragFixture : public MarvoGridFixture<Grid> {
 protected:
  void SetUp() override {
    MarvoGridFixture<Grid>::SetUp();
    std::vector<std::vector<CString>> rows;
    for (int r = 0; r < Rows(); ++r) {
      CString text;
      text.Format(u"工序%d", r);
      rows.push_back({text, u"x"});
    }
    this->grid->EnableRowHeader(TRUE);
    this->Fill(rows, 120);
  }
  // SetUp calls this after construction is complete, so a derived fixture's override decides the
  // row count.
  virtual int Rows() const { return 10; }
  CPoint RowHeaderPoint(int row, int dy) {
    const CRect r = this->grid->GetRow(row)->GetRect();
    return CPoint(this->grid->GetRowHeaderRect().left + 5, r.top + r.Height() / 2 + dy);
  }
  void Mouse(UINT message, UINT flags, CPoint pt) { this->grid->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y)); }
  // Drags the source row's header to the target row, before or after it.
  void DragRow(int source, int target, bool after) {
    // The first move goes one full row towards the target to get the drag started; the second
    // settles a quarter row off the target's middle, which picks the side. With a height of 20,
    // "after" is 5 below the middle and "before" 5 above. Both rows must be scrolled into view, as
    // the points come from their rectangles.
    const int h = this->grid->GetRowHeight();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, RowHeaderPoint(source, 0));
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, RowHeaderPoint(source, target < source ? -h : h));
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, RowHeaderPoint(target, after ? h / 4 : -h / 4));
    Mouse(WM_LBUTTONUP, 0, RowHeaderPoint(target, after ? h / 4 : -h / 4));
  }
  void ResetOrder() {
    // Going upwards, rows 0 to i - 1 are already in place when row i is fetched, so it can only
    // come from i or further down and the settled ones stay put.
    for (int i = 0; i < Rows(); ++i) this->grid->MoveRow(this->grid->FindRowById(i)->GetRowIndex(), i, FALSE);
    this->grid->AdjustLayout();
    this->owner.notes.clear();
  }
  struct Drop {
    int source, target;
    bool after;
    int reported;  // the high word the owner gets
  };
};

class DragRowGridTest : public DragFixture<CDragRowGrid> {};
class ProcessDragRowGridTest : public DragFixture<CProcessDragRowGrid> {};
class LongProcessDragRowGridTest : public DragFixture<CProcessDragRowGrid> {
 protected:
  int Rows() const override { return 320; }
};

}  // namespace

TEST_F(DragRowGridTest, DroppedRowReportsItsOldAndNewPlace) {
  // Taking the source out shifts the rows behind it. Row 5 dropped after 2 lands at 3, as nothing
  // above it moved; row 2 dropped before 5 lands at 4, because the old row 5 has slid up to 4.
  const Drop drops[] = {{5, 2, true, 3}, {5, 2, false, 2}, {2, 5, false, 4}, {2, 5, true, 5}};
  for (const Drop& d : drops) {
    SCOPED_TRACE(testing::Message() << d.source << (d.after ? " after " : " before ") << d.target);
    ResetOrder();
    // Fetched before the drag, the pointer follows the row itself, so its index afterwards is the
    // new place.
    CBCGPGridRow* moved = grid->GetRow(d.source);
    DragRow(d.source, d.target, d.after);
    const auto* note = owner.Last(UM_GRID_ROWS_DROPPED);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->wParam, marvotest::kGridId);
    EXPECT_EQ(LOWORD(note->lParam), d.source);
    EXPECT_EQ(HIWORD(note->lParam), d.reported);
    EXPECT_EQ(moved->GetRowIndex(), d.reported) << "the report is where the row is now";
    EXPECT_EQ(owner.Count(UM_GRID_CLICK), 0) << "a drag is no click";
  }
}

TEST_F(ProcessDragRowGridTest, OwnerHearsOfTheDropBeforeTheRowMoves) {
  // reported: the target row whole; the area (0 before, 1 after) from the grid.
  const Drop drops[] = {{5, 2, true, 2}, {5, 2, false, 2}, {2, 5, true, 5}, {2, 5, false, 5}, {4, 4, true, 4}};
  for (const Drop& d : drops) {
    SCOPED_TRACE(testing::Message() << d.source << (d.after ? " after " : " before ") << d.target);
    ResetOrder();
    int sourceRowIdAtNotice = -1, areaAtNotice = -1;
    // The hook runs while the message is being delivered, which is the moment to see whether row
    // d.source still holds its own id. It captures locals of this pass by reference, so it is
    // taken off again right after the drag.
    owner.peek = [&](UINT message, WPARAM, LPARAM) {
      if (message != UM_GRID_ROWS_DROPPED) return;
      sourceRowIdAtNotice = grid->GetRow(d.source)->GetRowId();
      areaAtNotice = grid->GetDropArea();
    };
    DragRow(d.source, d.target, d.after);
    owner.peek = nullptr;
    if (d.source == d.target) {
      EXPECT_EQ(grid->GetRow(d.source)->GetRowId(), d.source) << "onto itself: the order stays";
      continue;
    }
    const auto* note = owner.Last(UM_GRID_ROWS_DROPPED);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(LOWORD(note->lParam), d.source);
    EXPECT_EQ(HIWORD(note->lParam), d.reported);
    EXPECT_EQ(areaAtNotice, d.after ? 1 : 0);
    EXPECT_EQ(sourceRowIdAtNotice, d.source) << "not moved yet when the owner hears of it";
    // The report gives 2 for row 5 dropped on either side of row 2; only the area tells the two
    // apart. The final index comes from source, target and side together.
    EXPECT_EQ(grid->GetRow(DroppedRowPosition(d.source, d.target, d.after))->GetRowId(), d.source);
  }
}

TEST_F(LongProcessDragRowGridTest, ADropBelowRow255IsReportedWhole) {
  // Rows this far down need scrolling into view and a fresh layout before DragRow can aim at their
  // rectangles.
  grid->EnsureVisible(grid->GetRow(301));
  grid->AdjustLayout();
  DragRow(299, 300, true);
  const auto* note = owner.Last(UM_GRID_ROWS_DROPPED);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(LOWORD(note->lParam), 299);
  // 300 does not fit in a byte: cut to eight bits it would arrive as 44.
  EXPECT_EQ(HIWORD(note->lParam), 300);
  EXPECT_EQ(grid->GetDropArea(), 1);
  EXPECT_EQ(grid->GetRow(300)->GetRowId(), 299);
}

TEST_F(ProcessDragRowGridTest, PreparedForDraggingAHeaderClickNoLongerSorts) {
  grid->EnableHeader(TRUE, BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT);
  // The sort flag is set beforehand so that there is something to remove; the flag for moving
  // columns must survive.
  grid->PrepareRowDrag();
  EXPECT_EQ(grid->GetHeaderFlags() & BCGP_GRID_HEADER_SORT, 0u);
  EXPECT_EQ(grid->GetHeaderFlags() & BCGP_GRID_HEADER_MOVE_ITEMS, BCGP_GRID_HEADER_MOVE_ITEMS);
  EXPECT_TRUE(grid->IsDragSelectionEnabled());
  grid->MoveRow(0, 9);  // 工序1 … 工序9, 工序0: a sort by name would put 工序0 first
  const CRect header = grid->GetColumnRect(0, grid->GetHeaderRect().top, grid->GetHeaderRect().bottom);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, header.CenterPoint());
  Mouse(WM_LBUTTONUP, 0, header.CenterPoint());
  EXPECT_EQ(grid->GetRow(9)->GetRowId(), 0);
  EXPECT_EQ(grid->GetRow(0)->GetRowId(), 1);
}

TEST_F(ProcessDragRowGridTest, RowsOfAnotherGridAreNotTakenIn) {
  CProcessDragRowGrid other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &owner, marvotest::kGridId + 1));
  const int h = grid->GetRowHeight();
  // A drag under way in this grid, its mouse over the other one.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, RowHeaderPoint(2, 0));
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, RowHeaderPoint(2, h));
  // Without a drag under way, the refusals below would prove nothing about foreign rows.
  ASSERT_TRUE(grid->IsDraggingRows());
  EXPECT_FALSE(other.DoDragOver(CPoint(10, 10)));
  EXPECT_FALSE(other.OnDrop(CPoint(10, 10)));
  // Releasing over the source row ends the drag before the other grid is destroyed.
  Mouse(WM_LBUTTONUP, 0, RowHeaderPoint(2, 0));
  other.DestroyWindow();
}

TEST_F(DragRowGridTest, PressAndClickOnACellReachTheOwner) {
  const CPoint cell = grid->GetRow(3)->GetItem(1)->GetRect().CenterPoint();
  GridCellRecord pressed, clicked;
  // The records are copied during delivery, so the checks do not depend on how long the sender
  // keeps them.
  owner.peek = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message == UM_GRID_LBUTTONDOWN) pressed = *reinterpret_cast<const GridCellRecord*>(lParam);
    if (message == UM_GRID_CLICK) clicked = *reinterpret_cast<const GridCellRecord*>(lParam);
  };
  // Press and release share one point with no move between them, so this counts as a click and not
  // a drag.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, cell);
  Mouse(WM_LBUTTONUP, 0, cell);
  EXPECT_EQ(pressed.nRow, 3);
  EXPECT_EQ(pressed.nColumn, 1);
  EXPECT_EQ(pressed.pItem, grid->GetRow(3)->GetItem(1));
  EXPECT_EQ(clicked.nRow, 3);
  EXPECT_EQ(clicked.nColumn, 1);
  // The hook refers to locals of this test, while the owner lives on into TearDown.
  owner.peek = nullptr;
}
