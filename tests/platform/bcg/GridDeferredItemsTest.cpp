// Rows whose items are made one by one, by the program's maker, when first asked for.
#include <map>
#include <utility>

#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

class GridDeferredItemsTest : public GridFixture<> {
 protected:
  // Rows of "r<row>c<column>" texts whose items wait; the maker counts each place it is asked for
  // and leaves column `empty` to the grid's default item.
  void AddWaitingRows(int rows, int columns, int empty = -1) {
    AddColumns(columns, 80);
    grid->SetDeferredItemMaker([this, empty](CBCGPGridRow& row, int column) {
      ++made[{static_cast<int>(row.GetItemSource()), column}];
      if (column == empty) return;
      CString text;
      text.Format(u"r%dc%d", static_cast<int>(row.GetItemSource()), column);
      row.SetDeferredItem(column, new CBCGPGridItem(_variant_t(text)));
      // The maker may set its item up through the row.
      row.GetItem(column)->SetData(static_cast<DWORD_PTR>(column + 1));
    });
    grid->SendMessage(WM_SETREDRAW, FALSE);
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = grid->CreateNewRow();
      row->SetItemSource(static_cast<DWORD_PTR>(r));
      EXPECT_TRUE(row->DeferItems(columns));
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  int MadeInColumn(int column) const {
    int n = 0;
    for (const auto& [place, count] : made) n += place.second == column ? count : 0;
    return n;
  }
  std::map<std::pair<int, int>, int> made;  // (row source, column) -> calls
};

TEST_F(GridDeferredItemsTest, ItemsAreMadeOnceWhenShownOrRead) {
  AddWaitingRows(100000, 4, 3);
  PumpEvents();
  Grab();
  // Only the rows on screen were made, every one of their columns once.
  const int onScreen = grid->GetListRect().Height() / grid->GetRowHeight() + 2;
  EXPECT_GT(made.size(), 0u);
  EXPECT_LE(made.size(), static_cast<size_t>(onScreen * 4));
  for (const auto& [place, count] : made) EXPECT_EQ(count, 1) << place.first << "," << place.second;
  EXPECT_FALSE(grid->GetRow(0)->HasDeferredItems());
  EXPECT_TRUE(grid->GetRow(99999)->HasDeferredItems());
  // A far cell: the maker's item, set up; the column it leaves empty takes the default item.
  const struct {
    int column;
    const char16_t* label;
    DWORD_PTR data;
  } cases[] = {{1, u"r99999c1", 2}, {0, u"r99999c0", 1}, {3, u"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    CBCGPGridItem* item = grid->GetRow(99999)->GetItem(c.column);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetLabel(), CString(c.label));
    EXPECT_EQ(item->GetData(), c.data);
    EXPECT_EQ(item->GetParentRow(), grid->GetRow(99999));
    EXPECT_EQ(item->GetColumnId(), c.column);
  }
  EXPECT_EQ(grid->GetRow(99999)->GetItem(1), grid->GetRow(99999)->GetItem(1));
  EXPECT_EQ((made[{99999, 1}]), 1);
  EXPECT_EQ(grid->GetRow(99999)->GetItem(4), nullptr) << "outside the row";
  EXPECT_TRUE(grid->GetRow(99999)->HasDeferredItems()) << "column 2 still waits";
  // A place already made takes no second item.
  EXPECT_FALSE(grid->GetRow(99999)->SetDeferredItem(1, new CBCGPGridItem(_variant_t(CString(u"x")))));
  EXPECT_EQ(grid->GetRow(99999)->GetItem(1)->GetLabel(), CString(u"r99999c1"));
}

TEST_F(GridDeferredItemsTest, SortingAndFilteringMakeOnlyTheirColumn) {
  AddWaitingRows(20000, 4);
  const int before = static_cast<int>(made.size());
  grid->SetSortColumn(2, FALSE, FALSE);
  EXPECT_EQ(MadeInColumn(2), 20000);
  EXPECT_LT(static_cast<int>(made.size()) - before, 20000 + 4 * 40) << "only column 2 and the rows in view";
  EXPECT_EQ(grid->GetRow(0)->GetItem(2)->GetLabel(), CString(u"r9c2")) << "texts in descending order";
  grid->EnableFilterBar(TRUE);
  grid->SetFilterBarText(1, u"r1999c");
  EXPECT_EQ(MadeInColumn(1), 20000);
  EXPECT_EQ(grid->GetRowCount(TRUE), 1);
  EXPECT_LT(MadeInColumn(0) + MadeInColumn(3), 2 * 20000);
}

TEST_F(GridDeferredItemsTest, ColumnsChangedOverWaitingRowsKeepEachItemInItsColumn) {
  AddWaitingRows(3, 3);
  made.clear();
  grid->InsertColumn(1, u"新", 60);
  // The waiting items were made for the columns as they were, then moved with them.
  EXPECT_EQ(made.size(), 9u);
  const struct {
    int column;
    const char16_t* label;
  } inserted[] = {{0, u"r2c0"}, {1, u""}, {2, u"r2c1"}, {3, u"r2c2"}};
  for (const auto& c : inserted) EXPECT_EQ(grid->GetRow(2)->GetItem(c.column)->GetLabel(), CString(c.label));
  ASSERT_TRUE(grid->DeleteColumn(0));
  EXPECT_EQ(grid->GetRow(2)->GetItem(0)->GetLabel(), CString(u""));
  EXPECT_EQ(grid->GetRow(2)->GetItem(1)->GetLabel(), CString(u"r2c1"));
  EXPECT_EQ(grid->GetRow(2)->GetItem(1)->GetColumnId(), 1);
  // A replaced waiting place takes the new item without asking the maker.
  CBCGPGridRow* row = grid->CreateNewRow();
  row->SetItemSource(7);
  ASSERT_TRUE(row->DeferItems(grid->GetColumnCount()));
  EXPECT_FALSE(row->DeferItems(2)) << "a row with places takes no second set";
  grid->AddRow(row, FALSE);
  made.clear();
  EXPECT_TRUE(row->ReplaceItem(0, new CBCGPGridItem(_variant_t(CString(u"替换")))));
  EXPECT_EQ(row->GetItem(0)->GetLabel(), CString(u"替换"));
  EXPECT_EQ((made[{7, 0}]), 0);
  row->MakeDeferredItems();
  EXPECT_FALSE(row->HasDeferredItems());
  grid->DeleteAllColumns();
  EXPECT_FALSE(row->HasDeferredItems());
  EXPECT_EQ(row->GetItemCount(), 0);
}

}  // namespace
