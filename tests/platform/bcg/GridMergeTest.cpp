// Merged cell blocks: one cell drawn, hit and edited over the whole block.
#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

using GridMergeTest = GridFixture<>;

TEST_F(GridMergeTest, ABlockAnswersAsItsMainCellAndEditsOverItsWholeRect) {
  AddColumns(4, 90);
  AddRows(6);
  const CBCGPGridRange block(1, 1, 2, 3);  // columns 1-2, rows 1-3
  ASSERT_TRUE(grid->MergeRange(block));
  CBCGPGridItem* main = grid->GetRow(1)->GetItem(1);
  CBCGPGridItem* inside = grid->GetRow(3)->GetItem(2);
  // Every cell asked here answers with the top left cell of the block, the main cell itself
  // included, so callers need no special case for it.
  EXPECT_EQ(inside->GetMergedMainItem(), main);
  EXPECT_EQ(main->GetMergedMainItem(), main);
  EXPECT_FALSE(grid->GetRow(0)->GetItem(1)->IsMerged());
  const CRect whole = main->GetMergedRect();
  EXPECT_EQ(whole.left, grid->GetRow(1)->GetItem(1)->GetRect().left);
  EXPECT_EQ(whole.right, grid->GetRow(1)->GetItem(2)->GetRect().right);
  EXPECT_EQ(whole.top, grid->GetRow(1)->GetRect().top);
  EXPECT_EQ(whole.bottom, grid->GetRow(3)->GetRect().bottom);
  EXPECT_EQ(inside->GetMergedRect(), whole);
  // A click anywhere in it selects the main cell; a second click edits it over the block.
  Click(inside->GetRect().CenterPoint());
  EXPECT_EQ(grid->GetCurSelItem(), main);
  PumpEvents();
  loom::ui::testing::SaveScreenshot(owner, "grid_merged_cells");
  Click(inside->GetRect().CenterPoint());
  ASSERT_EQ(grid->GetEditedItem(), main);
  CRect editor;
  grid->GetInPlaceEditWnd()->GetWindowRect(&editor);
  // GetWindowRect gives screen coordinates, while the block's rectangle is in the grid's own, so
  // the editor's is converted before the two are compared.
  grid->ScreenToClient(&editor);
  EXPECT_EQ(editor.top, whole.top);
  EXPECT_EQ(editor.left, whole.left);
  // The block is three rows high; asking for more than two leaves room for the editor's borders
  // yet rules out an editor of one row.
  EXPECT_GT(editor.Height(), grid->GetRowHeight() * 2);
  grid->EndEditItem(FALSE);
}

// The first block covers columns 0-1 and rows 0-1. The overlapping range shares just cell (1, 1)
// with it, and the outside ranges reach row 4 of a grid with rows 0-3 and column 5 of one with
// columns 0-2.
TEST_F(GridMergeTest, RangesThatCannotBeMergedAreRefused) {
  AddColumns(3, 90);
  AddRows(4);
  ASSERT_TRUE(grid->MergeRange(CBCGPGridRange(0, 0, 1, 1)));
  const struct {
    const char* name;
    CBCGPGridRange range;
  } refused[] = {
      {"one cell", CBCGPGridRange(2, 2, 2, 2)},
      {"overlapping", CBCGPGridRange(1, 1, 2, 2)},
      {"row outside", CBCGPGridRange(0, 3, 1, 4)},
      {"column outside", CBCGPGridRange(2, 0, 5, 0)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(grid->MergeRange(c.range));
  }
  EXPECT_EQ(grid->GetMergedRangeCount(), 1);
  EXPECT_TRUE(grid->MergeRange(CBCGPGridRange(2, 2, 2, 3)));  // one column, two rows
  // One cell inside a block is enough to take the whole block apart: the count goes from 2 back to
  // 1, and the block in column 2 stays.
  EXPECT_TRUE(grid->UnMergeRange(CBCGPGridRange(1, 1, 1, 1)));
  EXPECT_EQ(grid->GetMergedRangeCount(), 1);
  EXPECT_FALSE(grid->GetRow(0)->GetItem(0)->IsMerged());
  EXPECT_TRUE(grid->GetRow(3)->GetItem(2)->IsMerged());
}

TEST_F(GridMergeTest, BlocksFollowRowsRemovedAboveThemAndGoWithTheirOwnRows) {
  AddColumns(3, 90);
  AddRows(5);
  ASSERT_TRUE(grid->MergeRange(CBCGPGridRange(0, 3, 1, 4)));
  ASSERT_TRUE(grid->MergeRange(CBCGPGridRange(0, 1, 0, 2)));
  // Row 1 belongs to the block over rows 1-2, so that block is dissolved and its other row, now at
  // index 1, is a plain one. The block over rows 3-4 lies below and moves up to rows 2-3.
  ASSERT_TRUE(grid->RemoveRow(1));  // the second block comes apart
  EXPECT_EQ(grid->GetMergedRangeCount(), 1);
  EXPECT_FALSE(grid->GetRow(1)->GetItem(0)->IsMerged());
  CBCGPGridItem* main = grid->GetRow(2)->GetItem(0);
  EXPECT_EQ(grid->GetRow(3)->GetItem(1)->GetMergedMainItem(), main);
  EXPECT_EQ(main->GetMergedRect().bottom, grid->GetRow(3)->GetRect().bottom);
  grid->RemoveAll();
  EXPECT_EQ(grid->GetMergedRangeCount(), 0);
}

}  // namespace
