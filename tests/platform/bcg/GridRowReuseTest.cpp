// Rows taken out of a grid all at once for another fill: the grid is left as removing every row
// from the last leaves it, grids the one-step take cannot serve are refused, and a recycled row is
// a new row of its class again.
#include <memory>
#include <string>
#include <vector>

#include "GridFixture.h"

using gridtest::GridFixture;

namespace {

// What the grid shows of its rows and selection once its rows are gone.
struct LeftState {
  int rows = 0;
  int shown = 0;
  std::vector<CBCGPGridRange> selection;
  CBCGPGridItemID current;
  int scroll = 0;
};

class GridRowReuseTest : public GridFixture<> {
 protected:
  void SetUp() override {
    GridFixture<>::SetUp();
    AddColumns(3, 100);
  }
  LeftState Left() const {
    LeftState state{
        grid->GetRowCount(), grid->GetRowCount(TRUE), {}, grid->GetCurSelItemID(), grid->GetScrollPos(SB_VERT)};
    for (int i = 0; i < grid->GetSelectionCount(); ++i) {
      CBCGPGridRange range;
      grid->GetSelection(i, range);
      state.selection.push_back(range);
    }
    return state;
  }
};

struct SelectionCase {
  const char* name;
  // Selects on a grid of 40 rows.
  void (*select)(CBCGPGridCtrl& grid);
};

const SelectionCase kSelections[] = {
    {"nothing", [](CBCGPGridCtrl&) {}},
    {"one cell", [](CBCGPGridCtrl& g) { g.SetCurSel(CBCGPGridItemID(3, 1)); }},
    {"a row", [](CBCGPGridCtrl& g) { g.SelectRow(7); }},
    {"two blocks",
     [](CBCGPGridCtrl& g) {
       g.SetCurSel(CBCGPGridItemID(2, 0));
       g.SetCurSel(CBCGPGridItemID(5, 2), SM_CONTINUE_SEL_GROUP | SM_SET_ACTIVE_ITEM);
       g.SetCurSel(CBCGPGridItemID(30, 1), SM_ADD_SEL_GROUP | SM_SET_ACTIVE_ITEM);
     }},
    {"everything", [](CBCGPGridCtrl& g) { g.SelectAll(); }},
    {"a column", [](CBCGPGridCtrl& g) { g.SetCurSel(CBCGPGridItemID(-1, 1), SM_COLUMN | SM_SINGLE_ITEM); }},
    {"scrolled to the last row",
     [](CBCGPGridCtrl& g) {
       g.SetCurSel(CBCGPGridItemID(39, 0));
       g.EnsureVisible(g.GetRow(39), FALSE);
     }},
};

TEST_F(GridRowReuseTest, TakingEveryRowLeavesTheGridAsRemovingEachFromTheLastDoes) {
  for (const SelectionCase& c : kSelections) {
    SCOPED_TRACE(c.name);
    AddRows(40);
    c.select(*grid);
    for (int i = grid->GetRowCount() - 1; i >= 0; --i) grid->RemoveRow(i, TRUE);
    const LeftState removed = Left();

    AddRows(40);
    c.select(*grid);
    std::vector<std::unique_ptr<CBCGPGridRow>> taken;
    ASSERT_TRUE(grid->TakeAllRows(taken, TRUE));
    const LeftState took = Left();
    EXPECT_EQ(taken.size(), 40u);
    EXPECT_EQ(took.rows, 0);
    EXPECT_EQ(took.shown, removed.shown);
    EXPECT_EQ(took.selection, removed.selection);
    EXPECT_EQ(took.current, removed.current);
    EXPECT_EQ(took.scroll, removed.scroll);
    // The rows are the caller's now, in their order, and the grid adds new ones as before.
    EXPECT_EQ(taken[39]->GetItem(0)->FormatItem(), CString(u"r39c0"));
    taken.clear();
    AddRows(2);
    EXPECT_EQ(grid->GetRow(1)->GetRowId(), 1);
    grid->RemoveAll();
  }
}

TEST_F(GridRowReuseTest, GridsWithSubRowsOrMergedRangesAreNotTakenAtOnce) {
  std::vector<std::unique_ptr<CBCGPGridRow>> taken;
  AddRows(4);
  ASSERT_TRUE(grid->MergeRange(CBCGPGridRange(0, 1, 1, 2)));
  EXPECT_FALSE(grid->TakeAllRows(taken));
  EXPECT_EQ(grid->GetRowCount(), 4);
  grid->RemoveAll();

  CBCGPGridRow* group = grid->CreateRow(grid->GetColumnCount());
  group->AllowSubItems(TRUE);
  ASSERT_TRUE(group->AddSubItem(grid->CreateRow(grid->GetColumnCount()), FALSE));
  grid->AddRow(group, FALSE);
  EXPECT_FALSE(grid->TakeAllRows(taken));
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_TRUE(taken.empty());
}

// A class of its own members that does not say how to make them new again.
class CTaggedRow : public CBCGPGridRow {
 public:
  int m_nTag = 0;
};

TEST_F(GridRowReuseTest, ARecycledRowIsANewRowOfItsClass) {
  // Rows of the base class (the fixture's grid makes rows of a class of its own).
  for (int r = 0; r < 3; ++r) {
    auto* row = new CBCGPGridRow;
    row->SetOwnerList(grid.get());
    for (int c = 0; c < grid->GetColumnCount(); ++c) row->AddItem(grid->CreateItem(r, c));
    grid->AddRow(row, FALSE);
  }
  grid->EnableCheckBoxes(TRUE);
  CBCGPGridRow* used = grid->GetRow(1);
  used->SetCheck(1);
  used->Enable(FALSE);
  used->AllowCheckBox(FALSE);
  used->SetData(42);
  used->SetItemSource(43);
  used->AllowSubItems(TRUE);
  used->Expand(FALSE);
  std::vector<std::unique_ptr<CBCGPGridRow>> taken;
  ASSERT_TRUE(grid->TakeAllRows(taken));
  CBCGPGridRow& row = *taken[1];
  ASSERT_TRUE(row.Recycle());

  const CBCGPGridRow fresh;
  EXPECT_EQ(row.GetItemCount(), fresh.GetItemCount());
  EXPECT_EQ(row.GetOwnerList(), fresh.GetOwnerList());
  EXPECT_EQ(row.GetData(), fresh.GetData());
  EXPECT_EQ(row.GetItemSource(), fresh.GetItemSource());
  EXPECT_EQ(row.GetRowId(), fresh.GetRowId());
  EXPECT_EQ(row.GetRowIndex(), fresh.GetRowIndex());
  EXPECT_EQ(row.m_nVisibleIndex, fresh.m_nVisibleIndex);
  EXPECT_EQ(row.IsEnabled(), fresh.IsEnabled());
  EXPECT_EQ(row.GetCheck(), fresh.GetCheck());
  EXPECT_EQ(row.HasCheckBox(), fresh.HasCheckBox());
  EXPECT_EQ(row.IsGroup(), fresh.IsGroup());
  EXPECT_EQ(row.IsExpanded(), fresh.IsExpanded());
  EXPECT_EQ(row.HasDeferredItems(), fresh.HasDeferredItems());
  EXPECT_EQ(row.GetParent(), nullptr);
  // It serves as a new row: places waiting for items, then added like one.
  EXPECT_TRUE(row.DeferItems(3));
  grid->SetDeferredItemMaker(
      [this](CBCGPGridRow& r, int column) { r.SetDeferredItem(column, grid->CreateItem(r.GetRowIndex(), column)); });
  row.SetOwnerList(grid.get());
  EXPECT_EQ(grid->AddRow(taken[1].release(), TRUE), 0);
  EXPECT_NE(grid->GetRow(0)->GetItem(2), nullptr);
  EXPECT_EQ(grid->GetRow(0)->GetItem(2)->FormatItem(), CString());

  // A class with members of its own is made new only by its own Recycle; a row with sub-rows not at all.
  CTaggedRow tagged;
  EXPECT_FALSE(tagged.Recycle());
  std::unique_ptr<CBCGPGridRow> programRow(grid->CreateNewRow());
  EXPECT_FALSE(programRow->Recycle());
  CBCGPGridRow group;
  group.AllowSubItems(TRUE);
  ASSERT_TRUE(group.AddSubItem(new CBCGPGridRow, FALSE));
  group.SetData(7);
  EXPECT_FALSE(group.Recycle());
  EXPECT_EQ(group.GetData(), 7u);
}

}  // namespace
