// The process chart panel offscreen: the tooltip of a stack, its start with the completed
// series, and the mouse-up that reaches the panel's parent with what it hit.
#include <QTest>

#include <memory>
#include <vector>

#include "DlgFZDChart.h"
#include "UiTest.h"

namespace {

// The report page as the panel sees it: the mouse-ups it was told of.
class CReportPage : public CWnd {
 public:
  struct Note {
    WPARAM id;
    BCGPChartHitInfo hit;
  };
  std::vector<Note> notes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == GetChartMouseUpMessage()) {
      notes.push_back({wParam, reinterpret_cast<const ChartMouseUpInfo*>(lParam)->hit});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class FZDChartTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_page.CreateEx(0, nullptr, u"生产报表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500), nullptr, 0));
    m_page.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (m_page.GetSafeHwnd()) m_page.DestroyWindow();
    UiTest::TearDown();
  }
  // Bars of one category placed over a 600 x 400 chart; the centre of a series' bar.
  static CPoint BarCentre(CFZDChartCtrl& chart, int series) {
    return chart.GetChart()->GetSeries(series)->GetDataPointBoundingRect(0).CenterPoint();
  }
  static void Lay(CFZDChartCtrl& chart) {
    chart.GetChart()->SetRect(CRect(0, 0, 600, 400));
    chart.GetChart()->AdjustLayout();
  }

  CReportPage m_page;
};

TEST_F(FZDChartTest, TheTooltipListsTheStackOfTheProcessUnderTheMouse) {
  CFZDChartCtrl chart;
  ASSERT_TRUE(chart.Create(CRect(0, 0, 600, 400), &m_page, 1));
  chart.EnableInfoTips(7);
  CBCGPChartVisualObject* object = chart.GetChart();
  struct Bar {
    const char16_t* name;
    int group;
    double value;
  };
  for (const Bar& bar : {Bar{u"已发出", 0, 3.9}, Bar{u"未发出", 0, 2}, Bar{u"已完成", 1, 5}}) {
    CBCGPChartSeries* series = object->CreateSeries(bar.name);
    series->SetGroupID(bar.group);
    series->AddDataPoint(u"横机", bar.value);
  }
  Lay(chart);

  struct Case {
    int series;  // -1: the axis below the bars
    const char16_t* text;
    const char16_t* descr;
  };
  const Case cases[] = {
      // A stack of two: both lines and their sum; 3.9 counts as 3.
      {0, u"横机", u"已发出 : 3\n未发出 : 2\n待处理 : 5"},
      // One series in its group: its line only.
      {2, u"横机", u"已完成 : 5\n"},
      {-1, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.series);
    const CPoint at = c.series >= 0 ? BarCentre(chart, c.series) : CPoint(300, 395);
    CString text, descr;
    EXPECT_TRUE(chart.OnGetToolTip(at, text, descr));
    EXPECT_EQ(text, CString(c.text));
    EXPECT_EQ(descr, CString(c.descr));
  }
  // Outside the chart, or with info tips off: no tooltip of its own.
  CString text, descr;
  EXPECT_FALSE(chart.OnGetToolTip(CPoint(700, 450), text, descr));
  chart.EnableInfoTips(0);
  EXPECT_FALSE(chart.OnGetToolTip(BarCentre(chart, 0), text, descr));
  chart.DestroyWindow();
}

TEST_F(FZDChartTest, ItStartsWithTheCompletedSeriesAndPassesMouseUpsToItsParent) {
  CDlgFZDChart panel;
  ASSERT_TRUE(panel.Create(CDlgFZDChart::IDD, &m_page));
  panel.MoveWindow(0, 0, 600, 400);
  CBCGPChartVisualObject* object = panel.m_chart.GetChart();
  ASSERT_EQ(object->GetSeriesCount(), 1);
  EXPECT_EQ(object->GetSeries(0)->GetName(), CString(u"已完成"));
  EXPECT_EQ(object->GetSeries(0)->GetDataPointCount(), 0);

  panel.FillChart({{.nReceiptNum = 4, .nProcessId = 1, .cName = u"横机"}});
  Lay(panel.m_chart);
  const CPoint bar = BarCentre(panel.m_chart, 0);
  panel.m_chart.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(bar.x, bar.y));
  panel.m_chart.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 395));
  ASSERT_EQ(m_page.notes.size(), 2u);
  EXPECT_EQ(m_page.notes[0].id, static_cast<WPARAM>(panel.GetDlgCtrlID()));
  EXPECT_EQ(m_page.notes[0].hit.m_nSeriesIndex, 0);
  EXPECT_EQ(m_page.notes[0].hit.m_nIndex, 0);
  EXPECT_LT(m_page.notes[1].hit.m_nIndex, 0);
  panel.DestroyWindow();
}

// The process states: sent and not sent stack into one column beside the completed one, and the
// stack's tooltip sums them.
TEST_F(FZDChartTest, TheStateFillStacksSentAndNotSentBesideTheCompleted) {
  CDlgFZDChart panel;
  ASSERT_TRUE(panel.Create(CDlgFZDChart::IDD, &m_page));
  panel.MoveWindow(0, 0, 600, 400);
  panel.FillChart2({{.nQuantity = 30, .nReceiptNum = 5, .nSend = 12, .nRecv = 5, .nProcessId = 1, .cName = u"横机"}});
  CBCGPChartVisualObject* object = panel.m_chart.GetChart();
  ASSERT_EQ(object->GetSeriesCount(), 3);
  const char16_t* names[] = {u"已发出", u"未发出", u"已完成"};
  const double values[] = {7, 18, 5};
  const int groups[] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(object->GetSeries(i)->GetName(), CString(names[i]));
    EXPECT_EQ(object->GetSeries(i)->GetDataPointValue(0).GetValue(), values[i]);
    EXPECT_EQ(object->GetSeries(i)->GetGroupID(), groups[i]);
  }
  Lay(panel.m_chart);
  CString text, descr;
  EXPECT_TRUE(panel.m_chart.OnGetToolTip(BarCentre(panel.m_chart, 0), text, descr));
  EXPECT_EQ(descr, CString(u"已发出 : 7\n未发出 : 18\n待处理 : 25"));
  panel.DestroyWindow();
}

}  // namespace
