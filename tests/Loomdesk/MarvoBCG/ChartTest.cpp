// The program's charts: fixed bar widths in wide and narrow charts, zero
// labels hidden, label texts per point, the free labels, the series made by
// category, the visual container's click messages and tooltip override, and the zoomed X
// axis scrolled by its bar and the wheel.
#include <QImage>
#include <QPainter>

#include <climits>
#include <memory>
#include <vector>

#include "ChartUserLabel.h"
#include "MarvoBCGChartCtrl.h"
#include "MarvoGridTestSupport.h"
#include "Screenshot.h"

namespace {

using loom::testing::PumpEvents;

std::unique_ptr<CBCGPChartVisualObjectUserLabel> BarChart(int width, const std::vector<double>& values,
                                                          CBCGPChartBarSeriesEx** out = nullptr) {
  auto chart = std::make_unique<CBCGPChartVisualObjectUserLabel>();
  chart->SetChartType(BCGPChartColumn);
  chart->m_dataLabelOptions.m_bShowDataLabel = TRUE;
  chart->m_bFixedBarWidth = 1;
  chart->m_nBarWidth = 40;
  chart->m_bShowZeroLabels = 0;
  auto* series = dynamic_cast<CBCGPChartBarSeriesEx*>(chart->CreateSeries(u"件数"));
  for (size_t i = 0; i < values.size(); ++i) series->AddDataPoint(values[i]);
  chart->SetRect(CRect(0, 0, width, 300));
  chart->AdjustLayout();
  if (out) *out = series;
  return chart;
}

TEST(ChartSeriesTest, FixedBarWidthInWideChartsOnly) {
  CBCGPChartBarSeriesEx* wide = nullptr;
  auto wideChart = BarChart(800, {5, 3, 8}, &wide);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wide->GetDataPointBoundingRect(i).Width(), 40) << i;
  CBCGPChartBarSeriesEx* narrow = nullptr;
  auto narrowChart = BarChart(150, {5, 3, 8, 1, 2}, &narrow);
  const int width = narrow->GetDataPointBoundingRect(0).Width();
  EXPECT_GT(width, 0);
  EXPECT_LT(width, 40);  // the library's bar
}

// Stacked columns: the series of one group stand on each other, another group beside them.
TEST(ChartSeriesTest, StackedSeriesOfAGroupStandOnEachOther) {
  CBCGPChartVisualObject chart;
  chart.SetChartType(BCGPChartColumn, BCGP_CT_STACKED);
  const struct {
    const char16_t* name;
    int group;
    std::vector<double> values;
  } made[] = {{u"已完成", 0, {4, 2}}, {u"待处理", 0, {6, 0}}, {u"昨天已完成", 1, {5, 5}}};
  std::vector<CBCGPChartSeries*> series;
  for (const auto& m : made) {
    CBCGPChartSeries* s = chart.CreateSeries(m.name);
    s->SetGroupID(m.group);
    for (double v : m.values) s->AddDataPoint(v);
    series.push_back(s);
  }
  chart.SetRect(CRect(0, 0, 600, 320));
  chart.AdjustLayout();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CRect done = series[0]->GetDataPointBoundingRect(i), waiting = series[1]->GetDataPointBoundingRect(i),
                other = series[2]->GetDataPointBoundingRect(i);
    EXPECT_EQ(waiting.left, done.left);
    EXPECT_EQ(waiting.Width(), done.Width());
    EXPECT_EQ(waiting.bottom, done.top);  // on top of the first
    EXPECT_EQ(other.bottom, done.bottom);
    EXPECT_GE(other.left, done.right);  // the second group beside
  }
  // The tallest stack (4 + 6) reaches the top of the plot; the other stacks are shorter.
  EXPECT_LT(series[1]->GetDataPointBoundingRect(0).top, series[2]->GetDataPointBoundingRect(0).top);
  EXPECT_EQ(series[1]->GetDataPointBoundingRect(1).Height(), 0);
  // Not stacked: the same series stand side by side from the axis.
  chart.SetChartType(BCGPChartColumn, BCGP_CT_SIMPLE);
  chart.AdjustLayout();
  EXPECT_EQ(series[1]->GetDataPointBoundingRect(0).bottom, series[0]->GetDataPointBoundingRect(0).bottom);
  EXPECT_GE(series[1]->GetDataPointBoundingRect(0).left, series[0]->GetDataPointBoundingRect(0).right);
}

TEST(ChartSeriesTest, CategoriesAreNamedUnderTheirSlots) {
  loom::ui::testing::TestApplication();
  CBCGPChartVisualObject chart;
  chart.SetChartType(BCGPChartColumn);
  CBCGPChartSeries* series = chart.CreateSeries(u"件数");
  series->AddDataPoint(3, u"张三");
  series->AddDataPoint(2, CString());
  series->AddDataPoint(1, u"李四");
  chart.SetRect(CRect(0, 0, 600, 320));
  chart.AdjustLayout();
  QImage image(600, 320, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    CDC dc(&painter);
    chart.OnDraw(&dc);
  }
  const CRect axis = chart.GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS)->GetAxisRect();
  const int slot = axis.Width() / 3;
  auto ink = [&](int i) {
    int dark = 0;
    for (int y = axis.top + 2; y < axis.bottom; ++y)
      for (int x = axis.left + i * slot; x < axis.left + (i + 1) * slot; ++x)
        if (qGray(image.pixel(x, y)) < 160) ++dark;
    return dark;
  };
  EXPECT_GT(ink(0), 10);
  EXPECT_EQ(ink(1), 0);  // a point without a category leaves its slot empty
  EXPECT_GT(ink(2), 10);
}

// Thousands of points in one plot, as columns and as a curve: every point keeps its place (a bar
// at least a pixel wide), only labels that clear the series' last drawn one are kept, and only
// every so many category names are drawn, each with room of its own; a few points keep all.
TEST(ChartSeriesTest, ManyPointsKeepEveryPointAndDrawOnlyTheLabelsAndNamesThatFit) {
  loom::ui::testing::TestApplication();
  for (const int category : {static_cast<int>(BCGPChartColumn), static_cast<int>(BCGPChartLine)}) {
    SCOPED_TRACE(category);
    CBCGPChartVisualObjectUserLabel chart;
    chart.SetChartType(category);
    chart.m_bFixedBarWidth = 1;
    chart.m_nBarWidth = 40;
    chart.m_bShowZeroLabels = 0;
    chart.ShowDataLabels(TRUE);
    CBCGPChartSeries* series = chart.CreateSeries(u"损耗率");
    constexpr int kPoints = 3000;
    for (int i = 0; i < kPoints; ++i) {
      CString name;
      name.Format(u"NY%06d", i + 1);
      series->AddDataPoint(i % 5 == 0 ? 0.0 : 1.0 + i % 7, name);
    }
    chart.SetRect(CRect(0, 0, 900, 320));
    chart.AdjustLayout();
    int kept = 0, lastRight = INT_MIN;
    for (int i = 0; i < kPoints; ++i) {
      EXPECT_GE(series->GetDataPointBoundingRect(i).Width(), 1) << i;
      const CRect label = series->GetDataPointLabelRect(i);
      if (label.IsRectEmpty()) continue;
      EXPECT_NE(series->GetDataPointValue(i).GetValue(), 0.0) << i;  // zero labels stay hidden
      EXPECT_GE(label.left, lastRight) << i;
      lastRight = label.right;
      ++kept;
    }
    const CRect axis = chart.GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS)->GetAxisRect();
    EXPECT_GE(kept, axis.Width() / 60);
    EXPECT_LE(kept, axis.Width() / 50 + 1);
    const int step = chart.GetCategoryLabelStep();
    EXPECT_GT(step, 1);
    // The names drawn stand apart: ink in the axis band (below the points on the axis line) with
    // blank columns between them.
    QImage image(900, 320, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      CDC dc(&painter);
      chart.OnDraw(&dc);
    }
    int inked = 0;
    for (int x = axis.left; x < axis.right; ++x)
      for (int y = axis.top + 5; y < axis.bottom; ++y)
        if (qGray(image.pixel(x, y)) < 160) {
          ++inked;
          break;
        }
    EXPECT_GT(inked, axis.Width() / 4);
    EXPECT_LT(inked, axis.Width() * 9 / 10);
  }
  CBCGPChartVisualObject few;
  CBCGPChartSeries* three = few.CreateSeries(u"件数");
  for (int i = 0; i < 3; ++i) three->AddDataPoint(1, u"张三");
  few.SetRect(CRect(0, 0, 600, 320));
  few.AdjustLayout();
  EXPECT_EQ(few.GetCategoryLabelStep(), 1);
}

// Values below zero: unstacked bars hang from the zero line with their label under them, a
// line's point goes under it; stacks keep their positive parts on the axis.
TEST(ChartSeriesTest, NegativeValuesGoBelowTheZeroLine) {
  const struct {
    const char* name;
    std::vector<double> bars, line;
  } cases[] = {{"below zero", {30, -10, 0}, {10, -10, 0}}, {"none below", {30, 10, 0}, {10, 10, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBCGPChartVisualObject chart;
    chart.SetChartType(BCGPChartColumn);
    chart.ShowDataLabels(TRUE);
    CBCGPChartSeries* bars = chart.CreateSeries(u"利润");
    for (double v : c.bars) bars->AddDataPoint(v);
    CBCGPChartSeries* line = chart.CreateSeries(u"趋势");
    line->SetChartCategory(BCGPChartLine);
    for (double v : c.line) line->AddDataPoint(v);
    chart.SetRect(CRect(0, 0, 600, 420));
    chart.AdjustLayout();
    const int axis = chart.GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS)->GetAxisRect().top;
    const CRect up = bars->GetDataPointBoundingRect(0), second = bars->GetDataPointBoundingRect(1);
    const int zero = up.bottom;
    EXPECT_EQ(bars->GetDataPointBoundingRect(2).Height(), 0);
    EXPECT_NEAR(line->GetDataPointBoundingRect(2).CenterPoint().y, zero, 1);
    EXPECT_LT(bars->GetDataPointLabelRect(0).bottom, up.top + 1);
    EXPECT_NEAR(up.Height(), 3 * second.Height(), 2);  // one scale on both sides
    if (c.bars[1] < 0) {
      EXPECT_LT(zero, axis);
      EXPECT_EQ(second.top, zero);
      EXPECT_GT(second.bottom, zero);
      EXPECT_GT(bars->GetDataPointLabelRect(1).top, second.bottom - 1);
      EXPECT_GT(line->GetDataPointBoundingRect(1).CenterPoint().y, zero);
    } else {
      EXPECT_EQ(zero, axis);  // the zero line is the axis
      EXPECT_EQ(second.bottom, zero);
    }
  }
}

// A pie with data labels puts each slice's label inside it on the middle of its arc; an empty
// slice has none, and labels off leave every slice without.
TEST(ChartSeriesTest, PieLabelsSitInTheirSlices) {
  for (const BOOL shown : {TRUE, FALSE}) {
    SCOPED_TRACE(shown);
    CBCGPChartVisualObject chart;
    chart.SetChartType(BCGPChartPie, BCGP_CT_SIMPLE, FALSE, TRUE);
    chart.ShowDataLabels(shown);
    CBCGPChartSeries* pie = chart.CreateSeries(u"收入");
    for (double v : {1.0, 1.0, 0.0, 2.0}) pie->AddDataPoint(v);
    chart.SetRect(CRect(0, 0, 400, 400));
    chart.AdjustLayout();
    const CPoint centre = pie->GetDataPointBoundingRect(0).CenterPoint();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pie->GetDataPointLabelRect(i).IsRectEmpty(), !shown || i == 2) << i;
    if (!shown) continue;
    // Clockwise from 12 o'clock: the first quarter right and up, the second right and down, the
    // half on the left.
    const CPoint first = pie->GetDataPointLabelRect(0).CenterPoint(),
                 second = pie->GetDataPointLabelRect(1).CenterPoint(),
                 last = pie->GetDataPointLabelRect(3).CenterPoint();
    EXPECT_GT(first.x, centre.x);
    EXPECT_LT(first.y, centre.y);
    EXPECT_GT(second.x, centre.x);
    EXPECT_GT(second.y, centre.y);
    EXPECT_LT(last.x, centre.x);
    EXPECT_NEAR(last.y, centre.y, 2);
  }
}

TEST(ChartSeriesTest, ZeroLabelsAndLabelTexts) {
  CBCGPChartBarSeriesEx* series = nullptr;
  auto chart = BarChart(800, {0, 0.5, 7}, &series);
  EXPECT_TRUE(series->GetDataPointLabelRect(0).IsRectEmpty());
  EXPECT_FALSE(series->GetDataPointLabelRect(1).IsRectEmpty());
  series->m_bShowZeroLabels = 1;
  EXPECT_FALSE(series->GetDataPointLabelRect(0).IsRectEmpty());

  CString text = u"x";
  EXPECT_TRUE(series->GetDataPointLabelText(2, text));
  EXPECT_EQ(text, CString());  // no texts given: empty labels
  series->SetDataPointLabelText(2, u"张三 7");
  series->GetDataPointLabelText(2, text);
  EXPECT_EQ(text, CString(u"张三 7"));
  series->m_bDefaultLabelText = 1;
  series->GetDataPointLabelText(2, text);
  EXPECT_EQ(text, CString(u"7"));
}

TEST(ChartSeriesTest, SeriesByCategoryTakeTheChartsOptions) {
  struct Case {
    int category;
    bool bar, line;
  };
  for (const Case c : {Case{BCGPChartColumn, true, false}, Case{BCGPChartBar100, true, false},
                       Case{BCGPChartLine, false, true}, Case{BCGPChartNamedPoints, false, false}}) {
    SCOPED_TRACE(c.category);
    CBCGPChartVisualObjectUserLabel chart;
    chart.SetChartType(c.category);
    chart.m_nBarWidth = -5;
    chart.m_bFixedBarWidth = 1;
    chart.m_bShowZeroLabels = 0;
    CBCGPChartSeries* series = chart.CreateSeries(u"s");
    auto* bar = dynamic_cast<CBCGPChartBarSeriesEx*>(series);
    auto* line = dynamic_cast<CBCGPChartLineSeriesEx*>(series);
    EXPECT_EQ(bar != nullptr, c.bar);
    EXPECT_EQ(line != nullptr, c.line);
    if (bar) {
      EXPECT_EQ(bar->m_bFixedBarWidth, 0);  // a negative width switches it off
      EXPECT_EQ(bar->m_bShowZeroLabels, 0);
    }
    if (line) {
      EXPECT_EQ(line->m_bShowZeroLabels, 0);
    }
  }
}

TEST(ChartSeriesTest, UserLabelShownTwiceKeepsItsFirstText) {
  auto chart = BarChart(800, {1});
  chart->ShowUserLabel1(TRUE, u"工序", CRect(0, 0, 30, 20));
  CBCGPChartTextObject* first = chart->m_pUserLabel1;
  chart->ShowUserLabel1(TRUE, u"件数", CRect(0, 0, 40, 20));
  EXPECT_EQ(chart->m_pUserLabel1, first);
  EXPECT_EQ(first->m_strText, CString(u"工序"));
  EXPECT_EQ(chart->m_rectUserLabel1.Width(), 40);
  chart->AdjustLayout();
  EXPECT_TRUE(first->IsVisible());
  EXPECT_EQ(first->m_nCoordinateMode, 2);
  chart->ShowUserLabel1(FALSE, u"", CRect());
  EXPECT_EQ(chart->m_pUserLabel1, nullptr);
  EXPECT_EQ(chart->GetChartObjectCount(), 0);
}

// ---- the visual container ------------------------------------------------------------------

class ChartContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"图表", WS_POPUP, CRect(0, 0, 820, 320), nullptr, 0));
    ASSERT_TRUE(container.Create(CRect(0, 0, 820, 320), &owner, 7001));
    owner.peek = [this](UINT message, WPARAM, LPARAM lParam) {
      if ((message == UM_CHART_LBUTTONDOWN || message == UM_CHART_DBLCLK) && lParam)
        infos.push_back(*reinterpret_cast<const ChartClickInfo*>(lParam));
    };
    owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    container.DestroyWindow();
    owner.DestroyWindow();
    loom::testing::FlushDeferredDeletes();
  }
  CBCGPChartVisualObject* Add(int category) {
    auto chart = BarChart(800, {5, 3, 8});
    chart->SetChartType(category);
    CBCGPChartVisualObject* added = container.AddChart(std::move(chart), CRect(0, 0, 800, 300));
    container.m_pNotifyWnd = &owner;
    container.m_arrCharts.push_back(added);
    return added;
  }
  void Press(CPoint pt, UINT message = WM_LBUTTONDOWN) { container.SendMessage(message, 0, MAKELPARAM(pt.x, pt.y)); }

  marvotest::CNoteOwner owner;
  CMarvoBCGPVisualContainerCtrl container;
  std::vector<ChartClickInfo> infos;
};

TEST_F(ChartContainerTest, PressOnABarReportsSeriesAndTexts) {
  CBCGPChartVisualObject* chart = Add(BCGPChartColumn);
  const CRect bar = chart->GetSeries(0)->GetDataPointBoundingRect(1);
  Press(bar.CenterPoint());
  Press(bar.CenterPoint(), WM_LBUTTONDBLCLK);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].strSeriesName, CString(u"件数"));
  EXPECT_EQ(infos[0].strXLabel, CString(u"2"));  // no X value: the 1-based position
  EXPECT_EQ(infos[0].strYLabel, CString(u"3"));
  EXPECT_EQ(infos[0].nHitType, BCGPChartHitDataPoint);
  EXPECT_EQ(infos[0].ptClick, bar.CenterPoint());
  EXPECT_EQ(owner.notes[1].message, UM_CHART_DBLCLK);
  loom::ui::testing::SaveScreenshot(container, "chart_bars");
}

TEST_F(ChartContainerTest, BesideTheBarsAndOutsideEveryChartStillSends) {
  CBCGPChartVisualObject* chart = Add(BCGPChartColumn);
  const CRect bar = chart->GetSeries(0)->GetDataPointBoundingRect(0);
  const std::vector<CPoint> points = {CPoint(bar.right + 5, bar.bottom - 2), CPoint(810, 310)};
  for (const CPoint& pt : points) {
    infos.clear();
    Press(pt);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_TRUE(infos[0].strSeriesName.IsEmpty());
    EXPECT_TRUE(infos[0].strXLabel.IsEmpty());
    EXPECT_EQ(infos[0].nHitType, 0);
    EXPECT_EQ(infos[0].ptClick, pt);
  }
  // No notify window: nothing sent.
  container.m_pNotifyWnd = nullptr;
  infos.clear();
  Press(bar.CenterPoint());
  EXPECT_TRUE(infos.empty());
}

TEST_F(ChartContainerTest, NamedPointsGiveTheirCategoryName) {
  auto chart = std::make_unique<CBCGPChartVisualObjectUserLabel>();
  chart->SetChartType(BCGPChartNamedPoints);
  CBCGPChartSeries* s = chart->CreateSeries(u"收入");
  s->AddDataPoint(u"一月", 120);
  s->AddDataPoint(u"二月", 80);
  CBCGPChartVisualObject* added = container.AddChart(std::move(chart), CRect(0, 0, 800, 300));
  container.m_pNotifyWnd = &owner;
  container.m_arrCharts.push_back(added);
  // Any height over the second point's column snaps to it.
  Press(CPoint(s->GetDataPointBoundingRect(1).CenterPoint().x, 40));
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].strXLabel, CString(u"二月"));
  EXPECT_EQ(infos[0].strYLabel, CString(u"80"));
}

TEST_F(ChartContainerTest, SeriesWithoutAxesAreSkippedForTheNextChart) {
  CBCGPChartVisualObject* first = Add(BCGPChartColumn);
  first->GetSeries(0)->SetRelatedAxes(nullptr, nullptr);
  first->GetSeries(0)->SetName(u"无轴");
  CBCGPChartVisualObject* second = Add(BCGPChartColumn);
  Press(second->GetSeries(0)->GetDataPointBoundingRect(2).CenterPoint());
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].strYLabel, CString(u"8"));
  EXPECT_EQ(infos[0].strSeriesName, CString(u"件数"));
}

TEST_F(ChartContainerTest, TooltipOverride) {
  CBCGPChartVisualObject* chart = Add(BCGPChartColumn);
  const CPoint pt = chart->GetSeries(0)->GetDataPointBoundingRect(0).CenterPoint();
  CString text, descr;
  EXPECT_TRUE(container.OnGetToolTip(pt, text, descr));
  EXPECT_EQ(text, CString(u"件数"));
  container.m_strToolTip = u"点击查看明细";
  EXPECT_TRUE(container.OnGetToolTip(pt, text, descr));
  EXPECT_EQ(text, CString(u"点击查看明细"));
  EXPECT_FALSE(descr.IsEmpty());  // the description stays the library's
}

// The X axis's scroll bar through the container window's mouse: a chart of 24 categories zoomed
// by 3 shows eight at a time.
TEST(ChartAxisScrollTest, TheBarAndTheWheelMoveTheLinesInView) {
  loom::ui::testing::TestApplication();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"图表", WS_POPUP, CRect(0, 0, 820, 320), nullptr, 0));
  CBCGPVisualContainerCtrl container;
  ASSERT_TRUE(container.Create(CRect(0, 0, 820, 320), &owner, 7002));
  auto* chart = static_cast<CBCGPChartVisualObject*>(
      container.GetVisualContainer()->Add(BarChart(800, std::vector<double>(24, 5.0))));
  CBCGPChartAxis* axis = chart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS);
  axis->ShowScrollBar(TRUE);
  axis->EnableScroll(TRUE);
  axis->Zoom(3, CBCGPPoint(1, 1));
  chart->AdjustLayout();
  owner.ShowWindow(SW_SHOW);
  const CRect bar = axis->GetScrollBarRect();
  ASSERT_FALSE(bar.IsRectEmpty());
  const int perLine = bar.Width() / 24;
  const CPoint grip = axis->GetScrollThumbRect().CenterPoint();
  auto mouse = [&](UINT message, CPoint pt, WPARAM keys = 0) {
    container.SendMessage(message, keys, MAKELPARAM(pt.x, pt.y));
  };
  auto wheel = [&](short delta) {
    CPoint screen = chart->GetRect().CenterPoint();
    container.ClientToScreen(&screen);
    return container.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                                 MAKELPARAM(screen.x, screen.y));
  };

  mouse(WM_MOUSEMOVE, CPoint(grip.x + 5 * perLine, grip.y));
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 0) << "a move without a press";
  mouse(WM_LBUTTONDOWN, grip, MK_LBUTTON);
  mouse(WM_MOUSEMOVE, CPoint(grip.x + 5 * perLine, grip.y - 40), MK_LBUTTON);
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 5) << "the drag goes on off the bar";
  mouse(WM_LBUTTONUP, CPoint(grip.x + 5 * perLine, grip.y - 40));
  EXPECT_TRUE(chart->GetSeries(0)->GetDataPointBoundingRect(4).IsRectNull());
  EXPECT_FALSE(chart->GetSeries(0)->GetDataPointBoundingRect(12).IsRectNull());
  mouse(WM_MOUSEMOVE, CPoint(grip.x + 9 * perLine, grip.y), MK_LBUTTON);
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 5) << "released";

  // A press beside the thumb: a page that way.
  mouse(WM_LBUTTONDOWN, CPoint(bar.right - 2, grip.y), MK_LBUTTON);
  mouse(WM_LBUTTONUP, CPoint(bar.right - 2, grip.y));
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 13);
  mouse(WM_LBUTTONDOWN, CPoint(bar.left + 1, grip.y), MK_LBUTTON);
  mouse(WM_LBUTTONUP, CPoint(bar.left + 1, grip.y));
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 5);

  // The wheel: up a line back, two notches down two on; none past the ends.
  EXPECT_TRUE(wheel(120));
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 4);
  EXPECT_TRUE(wheel(-240));
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 6);
  wheel(-120 * 20);
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 16);
  loom::ui::testing::SaveScreenshot(container, "chart_axis_scrolled");

  // Unzoomed, the chart leaves the wheel alone.
  axis->UnZoom();
  chart->AdjustLayout();
  EXPECT_FALSE(wheel(-120));
  EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 0);
  container.DestroyWindow();
  owner.DestroyWindow();
  loom::testing::FlushDeferredDeletes();
}

}  // namespace
