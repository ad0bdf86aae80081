// A header of several lines whose items span columns and lines.
#include "BCGPGridColumnsInfoEx.h"
#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// A grid with the multi-line columns information, its header as high as its lines.
class CMultiLineGrid : public gridtest::CProgramGrid {
 public:
  // Runs after m_info has been constructed, since the base constructor finishes before this member
  // exists.
  CMultiLineGrid() { m_info.SetOwnerList(this); }
  CBCGPGridColumnsInfo& GetColumnsInfo() override { return m_info; }
  const CBCGPGridColumnsInfo& GetColumnsInfo() const override { return m_info; }
  CRect OnGetHeaderRect(CDC* pDC, const CRect& rectDraw) override {
    CRect r = CBCGPGridCtrl::OnGetHeaderRect(pDC, rectDraw);
    // The base rectangle is one line high, so its height is multiplied: a 20 pixel line with a
    // count of 3 gives a bottom 60 below the top.
    r.bottom = r.top + r.Height() * m_info.GetHeaderLineCount();
    return r;
  }
  // Item rectangles follow the column positions through this hook; the resize check in the span
  // test relies on it, as it calls no repositioning itself.
  void OnPosSizeChanged() override { m_info.ReposHeaderItems(); }
  CBCGPGridColumnsInfoEx m_info;
};

class GridMultiLineHeaderTest : public GridFixture<CMultiLineGrid> {
 protected:
  void SetUp() override {
    GridFixture<CMultiLineGrid>::SetUp();
    // Taken before a test sets a line count, so it is the unit the expected heights are multiples
    // of.
    oneLine = grid->GetHeaderRect().Height();
    for (const char16_t* caption : {u"款号", u"S", u"M", u"L", u"合计"})
      grid->InsertColumn(grid->GetColumnCount(), caption, 70);
    AddRows(3);
  }
  // Columns and lines are zero-based indexes; the result is the new item's index, or -1 when one
  // of them does not exist.
  int AddItem(std::initializer_list<int> columns, std::initializer_list<int> lines, const char16_t* label) {
    CArray<int, int> c, l;
    for (int v : columns) c.Add(v);
    for (int v : lines) l.Add(v);
    return grid->m_info.AddHeaderItem(&c, &l, label);
  }
  int oneLine = 0;
};

TEST_F(GridMultiLineHeaderTest, HeaderHeightIsOneLineTimesTheLineCount) {
  // A count of 0 comes right after 3, so a header that merely kept its previous count would fail
  // here: zero has to give one line.
  const struct {
    int lines;
    int factor;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    grid->m_info.SetHeaderLineCount(c.lines);
    grid->AdjustLayout();
    EXPECT_EQ(grid->GetHeaderRect().Height(), oneLine * c.factor);
    EXPECT_EQ(grid->GetListRect().top, grid->GetHeaderRect().bottom);
  }
}

TEST_F(GridMultiLineHeaderTest, ItemsSpanTheirColumnsAndLinesAndColumnsKeepTheRest) {
  grid->m_info.SetHeaderLineCount(2);
  // The columns are passed out of order on purpose: the item must still run from the left of
  // column 1 to the right of column 3.
  const int sizes = AddItem({3, 1, 2}, {0}, u"尺码");
  EXPECT_EQ(AddItem({9}, {0}, u"无此列"), -1);
  EXPECT_EQ(AddItem({0}, {2}, u"无此行"), -1);
  grid->AdjustLayout();
  const CRect header = grid->GetHeaderRect();
  const CRect item = grid->m_info.GetHeaderItemRect(sizes);
  EXPECT_EQ(item.left, grid->GetColumnRect(1, 0, 1).left);
  EXPECT_EQ(item.right, grid->GetColumnRect(3, 0, 1).right);
  EXPECT_EQ(item.top, header.top);
  EXPECT_EQ(item.bottom, header.top + header.Height() / 2);
  const struct {
    int column;
    int top;
    int bottom;
  } cells[] = {
      {0, header.top, header.bottom},                        // no item: both lines
      {2, header.top + header.Height() / 2, header.bottom},  // under the group caption
      {4, header.top, header.bottom},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.column);
    const CRect cell =
        grid->m_info.GetColumnHeaderCellRect(c.column, grid->GetColumnRect(c.column, header.top, header.bottom));
    EXPECT_EQ(cell.top, c.top);
    EXPECT_EQ(cell.bottom, c.bottom);
  }
  // Resizing a column moves the item with it.
  grid->SetColumnWidth(2, 120);
  grid->AdjustLayout();
  EXPECT_EQ(grid->m_info.GetHeaderItemRect(sizes).right, grid->GetColumnRect(3, 0, 1).right);
  // Column 2 lies inside the item, so widening it by 50 takes the item from 210 to 260.
  EXPECT_EQ(grid->m_info.GetHeaderItemRect(sizes).Width(), 70 + 120 + 70);
  PumpEvents();
  loom::ui::testing::SaveScreenshot(owner, "grid_multi_line_header");
  grid->m_info.RemoveAllHeaderItems();
  EXPECT_EQ(grid->m_info.GetHeaderItemCount(), 0);
  // With no items left the rectangle passed in comes back unchanged.
  EXPECT_EQ(grid->m_info.GetColumnHeaderCellRect(2, header), header);
}

}  // namespace
