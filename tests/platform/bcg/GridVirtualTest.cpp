// Virtual mode: cells made from the callback only when they are needed.
#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// Values "v<row>-<column>" with the row as data word; column 2 of every tenth row has none.
BOOL Supply(BCGPGRID_DISPINFO* pdi, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  if (pdi->item.nCol == 2 && pdi->item.nRow % 10 == 0) return FALSE;
  CString text;
  text.Format(u"v%d-%d", pdi->item.nRow, pdi->item.nCol);
  pdi->item.varValue = _variant_t(text);
  pdi->item.dwData = static_cast<DWORD_PTR>(pdi->item.nRow);
  return TRUE;
}

using GridVirtualTest = GridFixture<>;

TEST_F(GridVirtualTest, CellsAreMadeForTheRowsOnScreenOnly) {
  AddColumns(3, 90);
  int asked = 0;
  grid->EnableVirtualMode(&Supply, reinterpret_cast<LPARAM>(&asked));
  grid->SetVirtualRows(100000);
  ASSERT_EQ(grid->GetVirtualRowCount(), 100000);
  PumpEvents();
  grid->Invalidate(FALSE);
  Grab();
  const int onScreen = grid->GetListRect().Height() / grid->GetRowHeight() + 2;
  EXPECT_GT(grid->GetVirtualItemsMade(), 0);
  EXPECT_LE(grid->GetVirtualItemsMade(), onScreen * 3);
  EXPECT_EQ(asked, grid->GetVirtualItemsMade());
  // A row far away makes its cells when asked, with the callback's values and data words.
  const struct {
    int row;
    int column;
    const char16_t* label;
  } cases[] = {{99999, 1, u"v99999-1"}, {500, 0, u"v500-0"}, {500, 2, u""}, {501, 2, u"v501-2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    CBCGPGridItem* item = grid->GetRow(c.row)->GetItem(c.column);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetLabel(), CString(c.label));
    if (c.label[0]) {
      EXPECT_EQ(item->GetData(), static_cast<DWORD_PTR>(c.row));
    }
  }
  const int made = grid->GetVirtualItemsMade();
  EXPECT_EQ(grid->GetRow(99999)->GetItem(0)->GetLabel(), CString(u"v99999-0"));
  EXPECT_EQ(grid->GetVirtualItemsMade(), made);  // made once
  grid->SetVirtualRows(10);
  EXPECT_EQ(grid->GetRowCount(), 10);
  EXPECT_EQ(grid->GetVirtualItemsMade(), 0);
}

}  // namespace
