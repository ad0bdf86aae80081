// What the grid draws, checked by pixels: frozen columns at both edges stay
// put in body, header and footer while the rest scrolls; footer texts are cut
// with an ellipsis and their full text shows as a tooltip; cut cell texts too.
#include <QPainter>
#include <QToolTip>

#include "GdiQt.h"

#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

COLORREF ColumnColour(int c) { return RGB(20 + c * 10, 220 - c * 7, 60 + (c * 37) % 150); }

// How many cell values the counting items drew.
int drawn = 0;

// A program item that counts its drawing.
class CCountingItem : public CBCGPGridItem {
 public:
  void OnDrawValue(CDC* pDC, CRect rect) override {
    ++drawn;
    CBCGPGridItem::OnDrawValue(pDC, rect);
  }
};

class GridPaintTest : public GridFixture<> {
 protected:
  // Rows of counting items in columns of 80 pixels, then one layout.
  void AddCountingRows(int rows, int columns) {
    AddColumns(columns, 80);
    grid->SendMessage(WM_SETREDRAW, FALSE);
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = grid->CreateRow(0);
      for (int c = 0; c < columns; ++c) row->AddItem(new CCountingItem);
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  // 20 columns of 80 pixels, each with a colour of its own and no text; two
  // frozen at the left, the last one at the right; a footer with texts.
  void BuildColouredGrid(int rows = 40) {
    grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 40);
    grid->EnableLineNumbers(TRUE);
    AddColumns(20, 80);
    grid->SendMessage(WM_SETREDRAW, FALSE);
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = grid->CreateRow(20);
      for (int c = 0; c < 20; ++c) row->GetItem(c)->SetBackgroundColor(ColumnColour(c), FALSE);
      grid->AddRow(row, FALSE);
    }
    CBCGPGridColumnsInfo& info = grid->GetColumnsInfo();
    for (int c = 0; c < 20; ++c) {
      CString text;
      text.Format(u"%d.00", c * 100);
      info.SetColumnFooterText(c, text);
    }
    FreezeWithTotals(19);
  }
  // Two columns frozen at the left, the last one at the right, the totals row
  // with its caption; then redrawing on and one layout.
  void FreezeWithTotals(int lastColumn) {
    CBCGPGridColumnsInfo& info = grid->GetColumnsInfo();
    info.SetShowFooterCaption(TRUE);
    info.SetFooterCaption(u"合计");
    grid->SetGridFooterHeight(26);
    grid->FreezeColumns(2, FALSE);
    info.SetColumnRightFrozen(lastColumn, TRUE);
    grid->FreezeRightColumns(1, FALSE);
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  int RowMiddle(int visibleRow) const {
    return grid->GetListRect().top + visibleRow * grid->GetRowHeight() + grid->GetRowHeight() / 2;
  }
  // A band of the grid's image (header, body or footer) between two x.
  static QImage Crop(const QImage& image, int left, int right, const CRect& band) {
    return image.copy(left, band.top, right - left, band.Height());
  }
  void HScroll(UINT code) {
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0), 0);
    PumpEvents();
  }
};

TEST_F(GridPaintTest, FrozenColumnsStayPutWhileTheRestScrolls) {
  BuildColouredGrid();
  ASSERT_TRUE(grid->CanScrollHorizontally());
  const CRect list = grid->GetListRect();
  const int y = RowMiddle(1);
  const int xCol0 = list.left + 40, xCol1 = list.left + 120, xStrip = list.left + 170, xRight = list.right - 40;
  const QImage before = Grab();
  EXPECT_EQ(Pixel(before, xCol0, y), ColumnColour(0));
  EXPECT_EQ(Pixel(before, xCol1, y), ColumnColour(1));
  EXPECT_EQ(Pixel(before, xStrip, y), ColumnColour(2));
  EXPECT_EQ(Pixel(before, xRight, y), ColumnColour(19));

  const CRect header = grid->GetHeaderRect();
  const CRect footer = grid->GetGridFooterRect();
  ASSERT_FALSE(header.IsRectEmpty());
  ASSERT_FALSE(footer.IsRectEmpty());
  for (UINT code : {SB_PAGEDOWN, SB_LINEDOWN, SB_BOTTOM}) {
    SCOPED_TRACE(code);
    HScroll(code);
    ASSERT_GT(grid->GetScrollPos(SB_HORZ), 0);
    const QImage after = Grab();
    EXPECT_EQ(Pixel(after, xCol0, y), ColumnColour(0));
    EXPECT_EQ(Pixel(after, xCol1, y), ColumnColour(1));
    EXPECT_EQ(Pixel(after, xRight, y), ColumnColour(19));
    EXPECT_NE(Pixel(after, xStrip, y), ColumnColour(2));
    // Header and footer: the frozen parts are drawn the same, the scrolled part is not.
    for (const CRect& band : {header, footer}) {
      EXPECT_EQ(Crop(after, list.left, list.left + 160, band), Crop(before, list.left, list.left + 160, band));
      EXPECT_EQ(Crop(after, list.right - 80, list.right, band), Crop(before, list.right - 80, list.right, band));
      EXPECT_NE(Crop(after, list.left + 162, list.right - 82, band),
                Crop(before, list.left + 162, list.right - 82, band));
    }
  }
  // At the end the column before the right-frozen one ends where that one starts.
  const QImage end = Grab();
  EXPECT_EQ(Pixel(end, list.right - 80 - 20, y), ColumnColour(18));
  EXPECT_EQ(grid->GetColumnRect(18, 0, 1).right, list.right - 80);
  // The double line left of the right-frozen strip.
  EXPECT_EQ(Pixel(end, list.right - 80, y), RGB(105, 105, 105));
  EXPECT_EQ(Pixel(end, list.right - 79, y), RGB(105, 105, 105));

  // Scrolling down keeps the frozen columns where they are, the line numbers move on.
  const QImage rowHeaderBefore = Crop(end, 0, list.left, grid->GetRowHeaderRect());
  grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  PumpEvents();
  ASSERT_GT(grid->GetScrollPos(SB_VERT), 0);
  const QImage down = Grab();
  EXPECT_EQ(Pixel(down, xCol0, y), ColumnColour(0));
  EXPECT_EQ(Pixel(down, xRight, y), ColumnColour(19));
  EXPECT_NE(Crop(down, 0, list.left, grid->GetRowHeaderRect()), rowHeaderBefore);
}

TEST_F(GridPaintTest, WithoutSidewaysScrollingRightFrozenColumnsStayInTheirPlace) {
  width = 900;
  grid->MoveWindow(0, 0, 900, 400);
  AddColumns(4, 80);
  AddRows(3);
  grid->GetColumnsInfo().SetColumnRightFrozen(1, TRUE);
  grid->FreezeRightColumns(1, TRUE);
  ASSERT_FALSE(grid->CanScrollHorizontally());
  EXPECT_LT(grid->GetColumnRect(1, 0, 1).left, grid->GetColumnRect(2, 0, 1).left);
}

TEST_F(GridPaintTest, FooterTextsAreCutWithAnEllipsisAndShownWholeAsATip) {
  grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 40);
  AddColumns(3, 70);
  AddRows(2);
  CBCGPGridColumnsInfo& info = grid->GetColumnsInfo();
  const CString longText(u"选中(5),12345678.90");
  info.SetColumnFooterText(0, longText);
  info.SetColumnFooterText(1, u"");
  info.SetColumnFooterText(2, u"12");
  info.SetShowFooterCaption(TRUE);
  info.SetFooterCaption(u"合计");
  grid->SetGridFooterHeight(26);
  const QImage image = Grab();
  EXPECT_TRUE(info.IsColumnFooterTextCut(0));
  EXPECT_FALSE(info.IsColumnFooterTextCut(1));
  EXPECT_FALSE(info.IsColumnFooterTextCut(2));
  const CRect footer = grid->GetGridFooterRect();
  // The cut text stays inside its cell: the empty cell next to it has no text pixels.
  const CRect next = grid->GetColumnRect(1, footer.top + 2, footer.bottom - 2);
  const COLORREF back = grid->GetGridColor(CBCGPGridCtrl::GridColor::HeaderBack);
  int foreign = 0;
  for (int x = next.left + 1; x < next.right - 2; ++x)
    for (int yy = next.top; yy < next.bottom; ++yy) foreign += Pixel(image, x, yy) != back;
  EXPECT_EQ(foreign, 0);
  // The caption cell under the row header shows "合计" (dark pixels on the header colour).
  const CRect rowHeader = grid->GetRowHeaderRect();
  int dark = 0;
  for (int x = rowHeader.left + 2; x < rowHeader.right - 2; ++x)
    for (int yy = footer.top + 3; yy < footer.bottom - 3; ++yy) dark += GetRValue(Pixel(image, x, yy)) < 100;
  EXPECT_GT(dark, 10);
  // Hovering the cut footer cell shows its whole text.
  const CRect cell = grid->GetColumnRect(0, footer.top, footer.bottom);
  grid->TrackToolTip(cell.CenterPoint());
  EXPECT_TRUE(grid->IsInPlaceToolTipVisible());
  EXPECT_EQ(QToolTip::text(), QStringFromCString(longText));
  grid->TrackToolTip(grid->GetColumnRect(2, footer.top, footer.bottom).CenterPoint());
  EXPECT_FALSE(grid->IsInPlaceToolTipVisible());
}

TEST_F(GridPaintTest, CutCellTextsShowWholeAsATip) {
  AddColumns(2, 60);
  AddRows(2);
  grid->GetRow(0)->GetItem(0)->SetValue(_variant_t(CString(u"很长很长的款号说明文字")));
  grid->TrackToolTip(CellCentre(0, 0));
  EXPECT_TRUE(grid->IsInPlaceToolTipVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("很长很长的款号说明文字"));
  grid->TrackToolTip(CellCentre(1, 1));  // "r1c1" fits
  EXPECT_FALSE(grid->IsInPlaceToolTipVisible());
  // A click hides the tip.
  grid->TrackToolTip(CellCentre(0, 0));
  Click(CellCentre(1, 0));
  EXPECT_FALSE(grid->IsInPlaceToolTipVisible());
}

TEST_F(GridPaintTest, OneRepaintTouchesOnlyTheRowsOnScreen) {
  AddCountingRows(5000, 3);
  drawn = 0;
  Grab();
  const int rowsOnScreen = grid->GetListRect().Height() / grid->GetRowHeight() + 1;
  EXPECT_GT(drawn, 0);
  EXPECT_LE(drawn, rowsOnScreen * 3);
}

// A paint of part of the window draws that part as a paint of the whole draws it (and leaves the
// rest alone), for parts in each band and across cell edges; a paint of one cell draws its row's
// cells that it touches only.
TEST_F(GridPaintTest, APaintOfPartOfTheWindowDrawsItAsAWholePaintDoes) {
  BuildColouredGrid();
  QWidget* widget = grid->GetWidget();
  const QImage whole = Grab();
  const CRect list = grid->GetListRect(), header = grid->GetHeaderRect(), footer = grid->GetGridFooterRect();
  const int h = grid->GetRowHeight();
  const struct {
    const char* name;
    QRect part;
  } cases[] = {
      {"inside one cell", QRect(list.left + 85, list.top + h + 3, 20, h - 6)},
      {"across rows and columns", QRect(list.left + 70, list.top + h / 2, 100, 3 * h)},
      {"a strip at the right edge", QRect(list.right - 17, 0, 17, widget->height())},
      {"the frozen columns and the row header", QRect(0, list.top, list.left + 100, list.Height())},
      {"the row header of two rows", QRect(0, list.top + h + 1, list.left, 2 * h - 2)},
      {"the header", QRect(header.left + 30, header.top, 200, header.Height())},
      {"the totals row", QRect(footer.left + 150, footer.top, 300, footer.Height())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage part = whole.copy();
    {
      QPainter blot(&part);
      blot.fillRect(c.part, Qt::magenta);
    }
    widget->render(&part, c.part.topLeft(), QRegion(c.part));
    EXPECT_TRUE(part == whole);
  }
}

TEST_F(GridPaintTest, APaintOfOneCellDrawsOnlyTheCellsItTouches) {
  AddCountingRows(50, 5);
  Grab();
  const CRect cell = grid->GetRow(3)->GetItem(2)->GetRect();
  QImage target(grid->GetWidget()->size(), QImage::Format_ARGB32);
  drawn = 0;
  grid->GetWidget()->render(&target, QPoint(cell.left + 2, cell.top + 2),
                            QRegion(QRect(cell.left + 2, cell.top + 2, cell.Width() - 4, cell.Height() - 4)));
  EXPECT_EQ(drawn, 1);
}

// A grid that counts the row header cells it draws.
class CRowHeaderCountingGrid : public CProgramGrid {
 public:
  int headers = 0;
  void OnDrawRowHeaderItem(CDC* pDC, CBCGPGridRow* pRow) override {
    ++headers;
    CProgramGrid::OnDrawRowHeaderItem(pDC, pRow);
  }
};

using GridRowHeaderPaintTest = GridFixture<CRowHeaderCountingGrid>;

TEST_F(GridRowHeaderPaintTest, APaintDrawsTheRowHeaderCellsOfTheRowsItCoversOnly) {
  grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 40);
  grid->EnableLineNumbers(TRUE);
  AddColumns(5, 80);
  grid->SendMessage(WM_SETREDRAW, FALSE);
  for (int r = 0; r < 50; ++r) grid->AddRow(grid->CreateRow(5), FALSE);
  grid->SendMessage(WM_SETREDRAW, TRUE);
  grid->AdjustLayout();
  Grab();
  const CRect list = grid->GetListRect();
  const int h = grid->GetRowHeight();
  const struct {
    const char* name;
    QRect part;
    int headers;
  } cases[] = {
      {"one cell", QRect(list.left + 2, list.top + 3 * h + 2, 20, h - 4), 0},
      {"the row header of two rows", QRect(0, list.top + h + 1, list.left, 2 * h - 2), 2},
      {"rows and row header across three rows", QRect(0, list.top + h / 2, list.left + 100, 2 * h), 3},
      {"the header above the rows", QRect(0, 0, list.left + 100, list.top), 0},
  };
  QImage target(grid->GetWidget()->size(), QImage::Format_ARGB32);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid->headers = 0;
    grid->GetWidget()->render(&target, c.part.topLeft(), QRegion(c.part));
    EXPECT_EQ(grid->headers, c.headers);
  }
  // A paint of the whole draws every row on screen.
  grid->headers = 0;
  Grab();
  EXPECT_EQ(grid->headers, list.Height() / h + (list.Height() % h ? 1 : 0));
}

TEST_F(GridPaintTest, ScreenshotWithFrozenColumnsFooterAndChineseHeader) {
  width = 760;
  height = 320;
  owner.MoveWindow(0, 0, width, height);
  grid->MoveWindow(0, 0, width, height);
  grid->SetVisualManagerColorTheme(TRUE, TRUE, TRUE, TRUE);
  grid->EnableAlternateRows(TRUE);
  grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 45);
  grid->EnableLineNumbers(TRUE);
  const char16_t* captions[] = {u"单号", u"款号", u"颜色",     u"尺码",     u"数量", u"单价",
                                u"金额", u"客户", u"下单日期", u"交货日期", u"备注", u"状态"};
  const int widths[] = {90, 80, 70, 60, 70, 70, 90, 100, 100, 100, 120, 70};
  for (int c = 0; c < 12; ++c) grid->InsertColumn(c, captions[c], widths[c]);
  for (int c : {4, 5, 6}) grid->SetColumnAlign(c, HDF_RIGHT);
  for (int c = 0; c < 12; ++c) grid->SetHeaderAlign(c, HDF_CENTER);
  const char16_t* colours[] = {u"藏青", u"米白", u"酒红", u"墨绿", u"浅灰"};
  const char16_t* sizes[] = {u"S", u"M", u"L", u"XL", u"XXL"};
  const char16_t* customers[] = {u"杭州织造", u"绍兴纺织有限公司", u"宁波针织", u"嘉兴服饰"};
  grid->SendMessage(WM_SETREDRAW, FALSE);
  double total = 0;
  int pieces = 0;
  for (int r = 0; r < 30; ++r) {
    CBCGPGridRow* row = grid->CreateRow(12);
    CString s;
    s.Format(u"JG2024%04d", r + 1);
    row->GetItem(0)->SetValue(_variant_t(s), FALSE);
    s.Format(u"K-%03d", 100 + r % 7);
    row->GetItem(1)->SetValue(_variant_t(s), FALSE);
    row->GetItem(2)->SetValue(_variant_t(CString(colours[r % 5])), FALSE);
    row->GetItem(3)->SetValue(_variant_t(CString(sizes[r % 5])), FALSE);
    const int qty = 20 + (r * 13) % 90;
    const double price = 35.5 + (r % 4) * 4.25;
    row->GetItem(4)->SetValue(_variant_t(qty), FALSE);
    s.Format(u"%.2f", price);
    row->GetItem(5)->SetValue(_variant_t(s), FALSE);
    s.Format(u"%.2f", qty * price);
    row->GetItem(6)->SetValue(_variant_t(s), FALSE);
    row->GetItem(7)->SetValue(_variant_t(CString(customers[r % 4])), FALSE);
    row->GetItem(8)->SetValue(_variant_t(CString(u"2024-05-01")), FALSE);
    row->GetItem(9)->SetValue(_variant_t(CString(u"2024-06-15")), FALSE);
    row->GetItem(10)->SetValue(_variant_t(CString(r % 3 ? u"" : u"加急，先发一半")), FALSE);
    row->GetItem(11)->SetValue(_variant_t(CString(r % 4 ? u"生产中" : u"已完成")), FALSE);
    grid->AddRow(row, FALSE);
    total += qty * price;
    pieces += qty;
  }
  CBCGPGridColumnsInfo& info = grid->GetColumnsInfo();
  CString s;
  s.Format(u"%d", pieces);
  info.SetColumnFooterText(4, s);
  s.Format(u"%.2f", total);
  info.SetColumnFooterText(6, s);
  info.SetColumnFooterText(0, u"选中(3),共30行");
  FreezeWithTotals(11);
  grid->SetWholeRowSel(TRUE);
  grid->SetCurSel(CBCGPGridItemID(2, 8), SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM);
  grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  PumpEvents();
  EXPECT_FALSE(loom::ui::testing::SaveScreenshot(*grid, "grid_frozen_columns_footer_cjk").empty());
}

}  // namespace
