// The multi-line header grid: the header is one single-line header per
// line, grouped captions follow their columns, and the rest is the
// filterable grid's.
#include "MarvoGridTestSupport.h"
#include "MultiLineHeaderGridCtrl.h"

using marvotest::MarvoGridFixture;
using marvotest::PumpEvents;

namespace {

// Builds a seven-column, twelve-row grid whose header has a chosen number of lines, and checks the
// header through the rectangles the grid reports. BuildGroupedHeader drops the columns and header
// items left from an earlier call before it sets the line count, so a test may call it again on
// the same grid; the rows are cleared by the caller, as the height test does with RemoveAll. Both
// tests read rectangles only after the helper has laid out the grid and pumped the events.
class MultiLineHeaderTest : public MarvoGridFixture<CBCGPMultiLineHeaderGridCtrl> {
 protected:
  // 款号, 颜色, then sizes S M L XL under one "尺码" caption on the first line.
  void BuildGroupedHeader(int lines, bool withItem) {
    CBCGPGridColumnsInfoEx& info = grid->GetColumnsInfoEx();
    info.DeleteAllColumns();
    info.RemoveAllHeaderItems();
    info.SetHeaderLineCount(lines);
    const char16_t* captions[] = {u"款号", u"颜色", u"S", u"M", u"L", u"XL", u"合计"};
    for (int c = 0; c < 7; ++c) grid->InsertColumn(c, captions[c], c < 2 ? 90 : 60);
    if (withItem) {
      CArray<int, int> columns, headerLines;
      for (int c = 2; c <= 5; ++c) columns.Add(c);
      headerLines.Add(0);
      ASSERT_GE(info.AddHeaderItem(&columns, &headerLines, u"尺码", HDF_CENTER), 0);
      // The first two columns span both lines with their own captions.
    }
    grid->SendMessage(WM_SETREDRAW, FALSE);
    for (int r = 0; r < 12; ++r) {
      CBCGPGridRow* row = grid->CreateRow(7);
      CString style;
      style.Format(u"K%03d", r);
      row->GetItem(0)->SetValue(_variant_t(style), FALSE);
      row->GetItem(1)->SetValue(_variant_t(CString(r % 2 ? u"红" : u"蓝")), FALSE);
      for (int c = 2; c < 7; ++c) row->GetItem(c)->SetValue(_variant_t(c == 6 ? 40 + r : 10), FALSE);
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
    PumpEvents();
  }
};

}  // namespace

TEST_F(MultiLineHeaderTest, HeaderIsOneLineHeightPerLine) {
  struct Case {
    int lines;
    bool item;
    int fixedHeader;  // -1: the default 35
    int height;
  } cases[] = {{1, false, -1, 39}, {1, true, -1, 39}, {2, true, -1, 78}, {2, true, 26, 60}, {3, false, -1, 117}};
  // Every case works out as lines times the header height plus 4: 35 + 4 = 39 for one line, 78 for
  // two and 117 for three, and with a height of 26, 2 * 30 = 60.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, header " << c.fixedHeader);
    grid->RemoveAll();
    grid->SetHeaderHeight(c.fixedHeader);
    BuildGroupedHeader(c.lines, c.item);
    EXPECT_EQ(grid->GetHeaderRect().Height(), c.height);
    EXPECT_EQ(grid->GetListRect().top, grid->GetHeaderRect().bottom);
  }
}

TEST_F(MultiLineHeaderTest, GroupedCaptionFollowsItsColumnsAndTheGridIsSetUpAtCreation) {
  BuildGroupedHeader(2, true);
  EXPECT_TRUE(grid->IsRowHeaderEnabled());
  EXPECT_EQ(grid->GetHeaderFlags(), BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT);
  EXPECT_FALSE(grid->IsClearInplaceEditOnEnter());
  EXPECT_TRUE(grid->IsInvertSelOnCtrl());

  CBCGPGridColumnsInfoEx& info = grid->GetColumnsInfoEx();
  const CRect header = grid->GetHeaderRect();
  // Asks the grid anew on each call, so that the same lambda gives the columns' edges both before
  // and after the resize.
  auto span = [&] {
    return std::make_pair(grid->GetColumnRect(2, header.top, header.bottom).left,
                          grid->GetColumnRect(5, header.top, header.bottom).right);
  };
  CRect item = info.GetHeaderItemRect(0);
  EXPECT_EQ(item.left, span().first);
  EXPECT_EQ(item.right, span().second);
  EXPECT_EQ(item.top, header.top);
  EXPECT_EQ(item.Height(), header.Height() / 2);
  loom::ui::testing::SaveScreenshot(owner, "marvo_grid_two_line_header");

  grid->SetColumnWidth(3, 120);
  grid->AdjustLayout();
  // The earlier rectangle is a copy and has to be fetched again once column 3 has grown from 60 to
  // 120.
  item = info.GetHeaderItemRect(0);
  EXPECT_EQ(item.right, span().second) << "resizing a column moves the grouped caption with it";
}
