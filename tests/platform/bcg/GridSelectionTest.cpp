// Selection and moving the current cell: the selection flag words, the
// navigation flag words, keys and clicks, copying the selected cells.
#include "Clipboard.h"
#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// Checks how cells, blocks of cells and whole rows of a grid become selected, and where the
// current cell goes. SetUp gives each test a fresh grid of four columns and six rows, and the
// expected indexes, counts and texts rest on that size. The tests change the selection by flag
// words, navigation words or simulated keys and clicks, then read it back through Current and the
// grid's own queries. Steps inside a test build on the selection left by the step before, so their
// order matters.
class GridSelectionTest : public GridFixture<> {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    // Valid columns are 0 to 3 and valid rows 0 to 5. The edge cases below name these numbers
    // directly, so another size means changing them too.
    AddColumns(4, 80);
    AddRows(6);
    grid->SetFocus();
    PumpEvents();
  }
  CBCGPGridItemID Current() const { return grid->GetCurSelItemID(); }
};

TEST_F(GridSelectionTest, SelectionFlagWordsSelectAddAndExtend) {
  ASSERT_TRUE(grid->SetCurSel(CBCGPGridItemID(2, 1), 0x8A));  // select
  EXPECT_EQ(grid->GetSelectionCount(), 1);
  EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(2, 1)));
  EXPECT_FALSE(grid->IsItemSelected(CBCGPGridItemID(2, 2)));
  EXPECT_EQ(Current(), CBCGPGridItemID(2, 1));
  EXPECT_EQ(owner.Count(BCGM_GRID_SEL_CHANGED), 1);
  EXPECT_EQ(owner.Last(BCGM_GRID_SEL_CHANGED)->wParam, gridtest::kGridId);

  // The row block joins the first block instead of replacing it, so the count goes from 1 to 2.
  ASSERT_TRUE(grid->SetCurSel(CBCGPGridItemID(5, 0), 0x242));  // Ctrl: a second block, whole rows
  EXPECT_EQ(grid->GetSelectionCount(), 2);
  EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(2, 1)));
  EXPECT_TRUE(grid->IsRowSelected(5, TRUE));
  EXPECT_EQ(Current(), CBCGPGridItemID(2, 1));  // the current cell stays

  ASSERT_TRUE(grid->SetCurSel(CBCGPGridItemID(3, 0), 0x142));  // Shift: the last block from its anchor
  EXPECT_EQ(grid->GetSelectionCount(), 2);
  CBCGPGridRange last;
  // Blocks are numbered from 0 in the order they were added, so index 1 is the row block.
  ASSERT_TRUE(grid->GetSelection(1, last));
  // The anchor is row 5 and the new end, row 3, lies above it. The range still comes back with its
  // top first, 3 to 5.
  EXPECT_EQ(last.m_nTop, 3);
  EXPECT_EQ(last.m_nBottom, 5);
  EXPECT_TRUE(grid->IsRowSelected(4, TRUE));
  EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(2, 1)));
  EXPECT_EQ(owner.Count(BCGM_GRID_SEL_CHANGED), 3);

  // This word is 0x8A without the 0x02 bit. The selection and the current cell change as before,
  // but the owner's count stays at 3.
  ASSERT_TRUE(grid->SetCurSel(CBCGPGridItemID(0, 3), 0x88));  // select again, without telling
  EXPECT_EQ(grid->GetSelectionCount(), 1);
  EXPECT_EQ(Current(), CBCGPGridItemID(0, 3));
  EXPECT_EQ(owner.Count(BCGM_GRID_SEL_CHANGED), 3);

  // Row 6 and column 4 are the first indexes past the end.
  EXPECT_FALSE(grid->SetCurSel(CBCGPGridItemID(6, 0), 0x8A));  // no such row
  EXPECT_FALSE(grid->SetCurSel(CBCGPGridItemID(0, 4), 0x8A));  // no such column
}

TEST_F(GridSelectionTest, WholeRowSelectionAndInvertOnCtrl) {
  grid->SetWholeRowSel(TRUE);
  // The column still counts in whole-row mode: the row is selected, and the current item is the
  // one in column 2.
  grid->SetCurSel(CBCGPGridItemID(3, 2), 0x8A);
  EXPECT_TRUE(grid->IsRowSelected(3, TRUE));
  EXPECT_EQ(grid->GetCurSel(), grid->GetRow(3));
  EXPECT_EQ(grid->GetCurSelItem(), grid->GetRow(3)->GetItem(2));
  grid->EnableInvertSelOnCtrl(TRUE);
  Click(CellCentre(1, 0), Qt::ControlModifier);
  EXPECT_TRUE(grid->IsRowSelected(1, TRUE));
  // Row 3 was selected through column 2 and is cleared through column 0, so the toggle works on
  // the row and not on the cell. Row 1 must stay selected.
  Click(CellCentre(3, 0), Qt::ControlModifier);  // a selected row: deselected
  EXPECT_FALSE(grid->IsRowSelected(3));
  EXPECT_TRUE(grid->IsRowSelected(1));
}

// One step from a starting cell. "moves" is the expected result of GoToNextItem; where it is
// false, "to" repeats "from".
struct MoveCase {
  const char* name;
  CBCGPGridItemID from;
  DWORD flags;
  bool moves;
  CBCGPGridItemID to;
};

TEST_F(GridSelectionTest, NavigationFlagWordsMoveTheCurrentCell) {
  // 34 and 40 both go right and differ at the row end: from (1, 3), 34 stays while 40 goes on to
  // (2, 0). At (5, 3) there is no next row, so 40 stays as well.
  const MoveCase cases[] = {
      {"Down 514", {1, 1}, 514, true, {2, 1}},
      {"Enter 514", {4, 2}, 514, true, {5, 2}},
      {"Up 257", {1, 1}, 257, true, {0, 1}},
      {"Right 34", {1, 1}, 34, true, {1, 2}},
      {"Tab 34 at the row end stays", {1, 3}, 34, false, {1, 3}},
      {"Left 17", {1, 1}, 17, true, {1, 0}},
      {"Shift+Tab 17 at the row start stays", {1, 0}, 17, false, {1, 0}},
      {"Enter 40 goes right", {1, 1}, 40, true, {1, 2}},
      {"Enter 40 wraps to the next row", {1, 3}, 40, true, {2, 0}},
      {"Enter 40 on the last cell stays", {5, 3}, 40, false, {5, 3}},
      {"Up at the top stays", {0, 2}, 257, false, {0, 2}},
      {"Down at the bottom stays", {5, 2}, 514, false, {5, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Selecting the start cell anew keeps a case independent of where the one before it ended.
    grid->SetCurSel(c.from, 0x8A);
    EXPECT_EQ(grid->GoToNextItem(c.flags) != FALSE, c.moves);
    EXPECT_EQ(Current(), c.to);
    // Holds for refused moves too: the cell stays selected when there is nowhere to go.
    EXPECT_TRUE(grid->IsItemSelected(c.to));
  }
}

TEST_F(GridSelectionTest, NavigationSkipsHiddenColumnsAndRows) {
  grid->SetColumnVisible(2, FALSE);
  grid->SetCurSel(CBCGPGridItemID(0, 1), 0x8A);
  EXPECT_TRUE(grid->GoToNextItem(34));
  // Hidden columns keep their index, so the step from column 1 lands on 3.
  EXPECT_EQ(Current(), CBCGPGridItemID(0, 3));
  static_cast<gridtest::CProgramRow*>(grid->GetRow(1))->m_bShown = FALSE;
  // The flag is set directly on the row, so the layout is renewed before navigating. The next step
  // then goes from row 0 to row 2.
  grid->AdjustLayout();
  EXPECT_TRUE(grid->GoToNextItem(514));
  EXPECT_EQ(Current(), CBCGPGridItemID(2, 3));
}

TEST_F(GridSelectionTest, KeysMoveAndExtendTheSelection) {
  grid->SetCurSel(CBCGPGridItemID(1, 1), 0x8A);
  Key(Qt::Key_Down);
  EXPECT_EQ(Current(), CBCGPGridItemID(2, 1));
  Key(Qt::Key_Right);
  EXPECT_EQ(Current(), CBCGPGridItemID(2, 2));
  // The block grows from (2, 2) to (3, 2) in one column, which is why (3, 1) must stay unselected.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Current(), CBCGPGridItemID(3, 2));
  EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(2, 2)));
  EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(3, 2)));
  EXPECT_FALSE(grid->IsItemSelected(CBCGPGridItemID(3, 1)));
  // Ctrl+End changes the row and keeps column 2; Home then changes the column and keeps row 5.
  // Page Up reaches row 0 because the five rows above fit in one page.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Current(), CBCGPGridItemID(5, 2));
  Key(Qt::Key_Home);
  EXPECT_EQ(Current(), CBCGPGridItemID(5, 0));
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Current(), CBCGPGridItemID(0, 0));
}

TEST_F(GridSelectionTest, ClicksSelectWithCtrlAndShift) {
  Click(CellCentre(1, 1));
  EXPECT_EQ(Current(), CBCGPGridItemID(1, 1));
  EXPECT_EQ(grid->GetSelectionCount(), 1);
  // The first click is the anchor, so the block spans rows 1 to 3 and columns 1 to 2: six cells,
  // counted as one selection.
  Click(CellCentre(3, 2), Qt::ShiftModifier);
  EXPECT_EQ(grid->GetSelectionCount(), 1);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(r, c))) << r << "," << c;
  Click(CellCentre(5, 0), Qt::ControlModifier);
  EXPECT_EQ(grid->GetSelectionCount(), 2);
  EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(5, 0)));
  // The row header selects the whole row.
  grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 30);
  // Read after the row header is switched on, so that the click uses the row's present place.
  const CRect row = grid->GetRow(4)->GetRect();
  Click(CPoint(grid->GetRowHeaderRect().left + 5, row.CenterPoint().y));
  EXPECT_TRUE(grid->IsRowSelected(4, TRUE));
  // A click without modifiers replaces both earlier blocks.
  EXPECT_EQ(grid->GetSelectionCount(), 1);
}

TEST_F(GridSelectionTest, CopyPutsTheSelectedCellsOnTheClipboardAsTabSeparatedLines) {
  grid->SetCurSel(CBCGPGridItemID(1, 1), 0x8A);
  grid->SetCurSel(CBCGPGridItemID(2, 2), SM_CONTINUE_SEL_GROUP | SM_SET_ACTIVE_ITEM);  // a block of cells
  EXPECT_EQ(grid->GetSelectedText(), CString(u"r1c1\tr1c2\r\nr2c1\tr2c2"));
  // With 1 | 2 a line of column names comes first, limited to the selected columns.
  EXPECT_EQ(grid->GetSelectedText(1 | 2), CString(u"C1\tC2\r\nr1c1\tr1c2\r\nr2c1\tr2c2"));
  ASSERT_TRUE(grid->Copy());
  CString text;
  ASSERT_TRUE(OpenClipboard(nullptr));
  ClipboardReadUnicodeText(text);
  CloseClipboard();
  EXPECT_EQ(text, CString(u"r1c1\tr1c2\r\nr2c1\tr2c2"));
  // Blocks that do not line up: cells between them are empty.
  grid->SetCurSel(CBCGPGridItemID(0, 0), 0x8A);
  grid->SetCurSel(CBCGPGridItemID(2, 2), 0x8A | 0x200);
  // The text spans columns 0 to 2, the outer edges of both blocks, so each line has two tabs. Row
  // 1 has no selected cell and gives no line at all.
  EXPECT_EQ(grid->GetSelectedText(), CString(u"r0c0\t\t\r\n\t\tr2c2"));
  // Ctrl+C does the same from the keyboard.
  grid->SetCurSel(CBCGPGridItemID(3, 3), 0x8A);
  Key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ClipboardReadUnicodeText(text);
  CloseClipboard();
  // The variable still held the earlier block, so this text shows that the key press copied anew.
  EXPECT_EQ(text, CString(u"r3c3"));
}

TEST_F(GridSelectionTest, SelectAllAndClear) {
  grid->SelectAll();
  EXPECT_TRUE(grid->IsAllSelected());
  // Six rows of four cells.
  EXPECT_EQ(grid->GetSelectedItems().size(), 24u);
  grid->ClearSelection();
  EXPECT_EQ(grid->GetSelectionCount(), 0);
  EXPECT_TRUE(grid->GetSelectedItems().empty());
}

}  // namespace
