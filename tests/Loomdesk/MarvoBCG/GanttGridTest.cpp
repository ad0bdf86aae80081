// Gantt cells and rows by pixels: hour bars of a 240 x 40 cell, the last
// entry only ending a bar, a one-entry map drawing nothing, the bracket of
// the start mark winning over the end mark, the time line at its hour, the
// separator before the first right-frozen column only, merged cells skipped.
#include <QImage>
#include <memory>

#include "GanttGrid.h"
#include "MarvoGridTestSupport.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBar = RGB(200, 0, 0), kYellow = RGB(255, 255, 0),
                   kRed = RGB(255, 0, 0);

// A white 240 x 40 memory DC with the cell's rectangle at its origin.
class CellCanvas {
 public:
  CellCanvas() {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, 240, 40);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(&rect, kWhite);
  }
  ~CellCanvas() { dc.SelectObject(old); }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }

  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  CRect rect{0, 0, 240, 40};
};

class GanttCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    item.m_ganttData.clrBar = kBar;
  }
  CGanttGridItem item;
  CellCanvas canvas;
};

TEST_F(GanttCellTest, HourBarsRiseFromTheBottomAndTheLastEntryOnlyEndsABar) {
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    std::map<int, int> hours;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      // 5 of 10 is 20 pixels up to x 120; 10 of 10 the full height from there to the edge.
      {{{0, 5}, {12, 10}, {24, 0}},
       {{0, 39, kBar}, {119, 20, kBar}, {119, 19, kWhite}, {120, 0, kBar}, {239, 0, kBar}, {239, 39, kBar}}},
      // From 8 x 10 to 17 x 10, 3 of 10 high; hour 17's value is not drawn.
      {{{8, 3}, {17, 3}}, {{79, 39, kWhite}, {80, 39, kBar}, {169, 28, kBar}, {169, 27, kWhite}, {170, 39, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours.size());
    CellCanvas fresh;
    item.m_ganttData.mapHourValues = c.hours;
    item.DrawHourBars(&fresh.dc, fresh.rect);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      EXPECT_EQ(fresh.At(p.x, p.y), p.colour);
    }
  }
}

TEST_F(GanttCellTest, OneEntryDrawsNothingAndKeepsAnInvertedRange) {
  item.m_ganttData.mapHourValues = {{3, 9}};
  item.m_ganttData.nValueMin = 10;
  item.m_ganttData.nValueMax = 0;
  item.DrawHourBars(&canvas.dc, canvas.rect);
  EXPECT_EQ(canvas.At(40, 39), kWhite);
  EXPECT_EQ(item.m_ganttData.nValueMin, 10);
  EXPECT_EQ(item.m_ganttData.nValueMax, 0);
  // With two entries the range is put right, and kept so.
  item.m_ganttData.mapHourValues = {{0, 10}, {24, 0}};
  item.DrawHourBars(&canvas.dc, canvas.rect);
  EXPECT_EQ(item.m_ganttData.nValueMin, 0);
  EXPECT_EQ(item.m_ganttData.nValueMax, 10);
  EXPECT_EQ(canvas.At(40, 1), kBar);
}

TEST_F(GanttCellTest, StartMarkWinsOverEndMark) {
  tag_GanttItemData data;
  data.bStartMark = data.bEndMark = TRUE;
  item.DrawMarker(&canvas.dc, canvas.rect, data);
  EXPECT_EQ(canvas.At(2, 20), kYellow);   // the bracket's upright on the left edge
  EXPECT_EQ(canvas.At(8, 2), kYellow);    // its top arm
  EXPECT_EQ(canvas.At(20, 20), kWhite);   // inside the cell
  EXPECT_EQ(canvas.At(237, 20), kWhite);  // no right bracket
  CellCanvas end;
  data.bStartMark = FALSE;
  item.DrawMarker(&end.dc, end.rect, data);
  EXPECT_EQ(end.At(237, 20), kYellow);
  EXPECT_EQ(end.At(2, 20), kWhite);
}

TEST_F(GanttCellTest, TimeLineAtTheHourOnly) {
  auto lineAt = [](const CString& text) {
    CGanttGridItem cell;
    cell.m_ganttData.strTimeLine = text;
    CellCanvas c;
    cell.DrawTimeLine(&c.dc, c.rect);
    int first = -1;
    for (int x = 0; x < 240 && first < 0; ++x)
      if (c.At(x, 20) == kRed) first = x;
    return first;
  };
  const int at1359 = lineAt(u"2024-05-01 13:59");
  EXPECT_NEAR(at1359, 130, 1);
  EXPECT_EQ(lineAt(u"2024-05-01 13:00"), at1359);
  EXPECT_EQ(lineAt(u""), -1);
  EXPECT_EQ(lineAt(u"不是时间"), -1);  // one slot left of the cell: outside it
}

// ---- rows in a grid ---------------------------------------------------------------------

class GanttRowTest : public marvotest::MarvoGridFixture<CGanttGrid> {
 protected:
  static constexpr int kColumns = 7, kWidth = 80;
  void SetUp() override {
    width = kColumns * kWidth + 80;
    MarvoGridFixture::SetUp();
    AddColumns(kColumns, kWidth);
    grid->SetCustomColors(kWhite, RGB(0, 0, 0), -1, -1, -1, -1);
    CBCGPGridRow* row = grid->CreateRow(kColumns);
    grid->AddRow(row, FALSE);
    grid->AddRow(grid->CreateRow(kColumns), FALSE);
    grid->AdjustLayout();
  }
  CGanttGridItem* Cell(int row, int column) { return static_cast<CGanttGridItem*>(grid->GetRow(row)->GetItem(column)); }
};

TEST_F(GanttRowTest, RowsAndCellsAreGanttOnes) {
  EXPECT_TRUE(grid->GetRow(0)->IsKindOf(RUNTIME_CLASS(CGanttGridRow)));
  EXPECT_TRUE(Cell(0, 0)->IsKindOf(RUNTIME_CLASS(CGanttGridItem)));
}

TEST_F(GanttRowTest, SeparatorBeforeTheFirstRightFrozenColumnOnly) {
  for (int c : {5, 6}) grid->GetColumnsInfo().SetColumnRightFrozen(c, TRUE);
  grid->FreezeRightColumns(2);
  grid->AdjustLayout();
  const QImage image = Grab();
  const CRect five = Cell(0, 5)->GetRect(), six = Cell(0, 6)->GetRect();
  const int y = five.CenterPoint().y;
  EXPECT_EQ(Pixel(image, five.left, y), RGB(240, 240, 240));
  EXPECT_EQ(Pixel(image, five.left + 1, y), RGB(240, 240, 240));
  EXPECT_NE(Pixel(image, six.left + 1, y), RGB(240, 240, 240));
}

TEST_F(GanttRowTest, ChartsDrawnOverCellsButNotInMergedOnes) {
  for (int c : {1, 3}) {
    Cell(0, c)->m_ganttData.clrBar = kBar;
    Cell(0, c)->m_ganttData.mapHourValues = {{0, 10}, {24, 0}};
  }
  ASSERT_TRUE(grid->MergeRange(CBCGPGridRange(3, 0, 4, 0)));
  const QImage image = Grab();
  const CRect plain = Cell(0, 1)->GetRect(), merged = Cell(0, 3)->GetRect();
  EXPECT_EQ(Pixel(image, plain.CenterPoint().x, plain.CenterPoint().y), kBar);
  EXPECT_NE(Pixel(image, merged.CenterPoint().x, merged.CenterPoint().y), kBar);
}

}  // namespace
