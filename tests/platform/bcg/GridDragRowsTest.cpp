// Dragging a row by its row header and dropping it before or after another.
#include "GridFixture.h"

using gridtest::GridFixture;

namespace {

// Records what OnDrop saw before the rows moved.
class CDropGrid : public gridtest::CProgramGrid {
 public:
  // Both stay -1 until a drop happens, so no real row index can be mistaken for the starting
  // value.
  int m_nSource = -1, m_nTarget = -1;
  BOOL m_bAfter = FALSE;
  int m_nDrops = 0;
  // The drag state is read before the base class call, because that call moves the rows.
  BOOL OnDrop(CPoint pt) override {
    ++m_nDrops;
    m_nSource = GetDragSourceRow();
    m_nTarget = GetDropRow();
    m_bAfter = IsDropAfter();
    return CBCGPGridCtrl::OnDrop(pt);
  }
};

// Ten rows with the row header and row dragging switched on, in a grid that records its drops.
class GridDragRowsTest : public GridFixture<CDropGrid> {
 protected:
  void SetUp() override {
    GridFixture<CDropGrid>::SetUp();
    AddColumns(2, 100);
    grid->EnableRowHeader(TRUE);
    grid->EnableRowDragAndDrop(TRUE);
    AddRows(10);
  }
  // Gives a point 5 pixels inside the row header, dy away from the middle of the row. A quarter of
  // the row height up or down stays within the row but falls in the half that means before or
  // after.
  CPoint RowHeaderPoint(int row, int dy) {
    const CRect r = grid->GetRow(row)->GetRect();
    return CPoint(grid->GetRowHeaderRect().left + 5, r.top + r.Height() / 2 + dy);
  }
  void Mouse(UINT message, UINT flags, CPoint pt) { grid->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y)); }
};

TEST_F(GridDragRowsTest, ADroppedRowLandsBeforeOrAfterTheDropRow) {
  struct Case {
    int source;
    int target;
    bool after;
    // Taking the source out first shifts the rows below it up by one. Row 2 dropped before row 5
    // therefore lands at 4, and after it at 5, while row 5 dropped after row 2 lands at 3.
    int landsAt;
  };
  const Case cases[] = {{5, 2, true, 3}, {5, 2, false, 2}, {2, 5, false, 4}, {2, 5, true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << (c.after ? " after " : " before ") << c.target);
    // Puts the row with id i back at index i, since the case before left the rows in another
    // order. Going upwards, a row once placed is not shifted by later moves.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(grid->MoveRow(grid->FindRowById(i)->GetRowIndex(), i, FALSE));
    grid->AdjustLayout();
    CBCGPGridRow* moved = grid->GetRow(c.source);
    const int h = grid->GetRowHeight();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, RowHeaderPoint(c.source, 0));
    // The first move, by one row, starts the drag; the second goes to the drop point.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, RowHeaderPoint(c.source, c.target < c.source ? -h : h));
    EXPECT_TRUE(grid->IsDraggingRows());
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, RowHeaderPoint(c.target, c.after ? h / 4 : -h / 4));
    EXPECT_EQ(grid->GetDropRow(), c.target);
    EXPECT_TRUE(grid->IsDragInsertMarkerVisible());
    if (c.source == 5 && c.target == 2 && c.after) loom::ui::testing::SaveScreenshot(owner, "grid_drag_row");
    Mouse(WM_LBUTTONUP, 0, RowHeaderPoint(c.target, c.after ? h / 4 : -h / 4));
    EXPECT_EQ(grid->m_nSource, c.source);
    EXPECT_EQ(grid->m_nTarget, c.target);
    EXPECT_EQ(grid->m_bAfter, c.after ? TRUE : FALSE);
    EXPECT_EQ(moved->GetRowIndex(), c.landsAt);
    EXPECT_EQ(grid->GetRow(c.landsAt), moved);
    EXPECT_EQ(grid->GetCurSel(), moved);
    EXPECT_FALSE(grid->IsDraggingRows());
    EXPECT_FALSE(grid->IsDragInsertMarkerVisible());
    EXPECT_FALSE(grid->IsDragFrameVisible());
    EXPECT_TRUE(grid->IsDragSelectionEnabled());
    // After a drop the stored index of each row must agree with its place again.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(grid->GetRow(i)->GetRowIndex(), i);
  }
}

// A press and release on one spot only selects the row. With dragging switched off, even a move to
// another row starts nothing.
TEST_F(GridDragRowsTest, NoDragWithoutTheSwitchOrWithoutMoving) {
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, RowHeaderPoint(4, 0));
  Mouse(WM_LBUTTONUP, 0, RowHeaderPoint(4, 0));
  EXPECT_EQ(grid->m_nDrops, 0);
  EXPECT_EQ(grid->GetCurSel(), grid->GetRow(4));
  grid->EnableRowDragAndDrop(FALSE);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, RowHeaderPoint(4, 0));
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, RowHeaderPoint(1, 0));
  EXPECT_FALSE(grid->IsDraggingRows());
  Mouse(WM_LBUTTONUP, 0, RowHeaderPoint(1, 0));
  EXPECT_EQ(grid->m_nDrops, 0);
  EXPECT_EQ(grid->FindRowById(4)->GetRowIndex(), 4);
  // Ten rows have the indexes 0 to 9, so 10 is refused as a target.
  EXPECT_FALSE(grid->MoveRow(0, 10));
}

}  // namespace
