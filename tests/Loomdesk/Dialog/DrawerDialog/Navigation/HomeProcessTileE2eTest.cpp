// The home page's process statistics tile through the real frame against loomserve with a seeded
// year: the first start over all time, today beside yesterday, a range, the curve and column
// forms from the menu, a process list replaced while a reply stalls, and the tile empty without a
// service; the screenshots a person checks.
#include <algorithm>

#include "ChartUserLabel.h"
#include "HomePageE2eFixture.h"
#include "NavigationFZDChartHelp.h"
#include "PageHost.h"
#include "RequestLogSink.h"
#include "Screenshot.h"

using loom::testing::WaitUntil;

namespace {

// Used both for the direct requests and for the delayed reply; the log is searched for its last
// two parts.
constexpr char kPath[] = "/order/report/homepage/process/statistics";

class HomeProcessTileE2eTest : public HomePageE2eFixture {
 protected:
  void SetUp() override {
    HomePageE2eFixture::SetUp();
    // The other five switches go to 0, so the process tile is the one tile that the page lays out
    // and refreshes.
    ShowOnlySwitch(u"首页显示加工单分析");
    // The application's process list decides the order of the chart's columns, so it must be
    // loaded before the page opens.
    ASSERT_TRUE(PageHost().RefreshProcessList());
  }

  // The home page's process tile once its first refresh is drawn; null when either is missing.
  CNavigationFZDChartHelp* OpenProcessTile(CNavigation_New*& page) {
    // The page is handed back through the parameter even when the result is null, so a test
    // asserts the tile before it uses either.
    page = OpenHome();
    auto* tile = page ? dynamic_cast<CNavigationFZDChartHelp*>(page->FindTile(kTileOrderAnalysis)) : nullptr;
    return tile && Idle() ? tile : nullptr;
  }
  // The names of the application's processes in their order, and of the chart's categories.
  static std::vector<CString> ListNames() {
    std::vector<CString> names;
    CDBProcessList& list = PageHost().g_processList;
    // GetNext returns the record at pos and moves pos on, becoming null after the last one; an
    // empty list gives no names.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      names.push_back(static_cast<CDBProcessData*>(list.GetNext(pos))->cName);
    return names;
  }
  // The series must exist: callers index one that they have already counted or that the tile draws
  // in each form.
  static std::vector<CString> Categories(CBCGPChartVisualObject* chart, int series) {
    std::vector<CString> names;
    for (int i = 0; i < chart->GetSeries(series)->GetDataPointCount(); ++i)
      names.push_back(chart->GetSeries(series)->GetDataPointCategoryName(i));
    return names;
  }
  static std::vector<CString> SeriesNames(CBCGPChartVisualObject* chart) {
    std::vector<CString> names;
    for (int i = 0; i < chart->GetSeriesCount(); ++i) names.push_back(chart->GetSeries(i)->GetName());
    return names;
  }
  // The range as the page's custom range hands it to the tile.
  static void ChooseRange(CNavigationFZDChartHelp* tile, const CString& text, const CString& start,
                          const CString& end) {
    // The order matters: the range is stored first, then turned into the tile's time type, and the
    // refresh asks with the result.
    tile->SetCustomRange(text, start, end);
    ApplyCustomRangeChoice(tile);
    tile->RefreshData();
  }

  // Built with the fixture, before SetUp runs, so it also catches the requests of the set-up.
  // Tests clear it before the step they want to look at.
  ScopedRequestLog m_log;
};

TEST_F(HomeProcessTileE2eTest, TheFirstStartAsksForAllTimeInTheOrderOfTheProcessList) {
  // Cleared before the page opens, so the last logged request below is the one from the tile's
  // first start.
  m_log.Clear();
  CNavigation_New* page = nullptr;
  CNavigationFZDChartHelp* tile = OpenProcessTile(page);
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(tile->IsVisible());
  // Both dates are sent empty, which asks for all time; the title's brackets stay empty in the
  // same way.
  EXPECT_NE(m_log.Last("process/statistics").find("sDateStart=&sDateEnd="), std::string::npos);
  CBCGPChartVisualObjectUserLabel* chart = tile->GetChart();
  EXPECT_EQ(chart->m_strChartTitle, CString(u"工序统计 ()"));
  ASSERT_EQ(SeriesNames(chart), (std::vector<CString>{u"已完成"}));
  // Every process of the list, in its order, with the service's all-time receipts.
  const HttpReply reply = m_admin->Call("GET", kPath, "sDateStart=&sDateEnd=");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  EXPECT_EQ(Categories(chart, 0), ListNames());
  long long total = 0, shown = 0;
  // The sums are compared, not the single columns: receipts of 5, 0 and 7 must add up to 12 in the
  // reply and in the chart alike.
  for (const auto& e : reply.Data().GetArray()) total += e["nReceiptNum"].GetInt64();
  for (int i = 0; i < chart->GetSeries(0)->GetDataPointCount(); ++i)
    shown += static_cast<long long>(chart->GetSeries(0)->GetDataPointValue(i).GetValue());
  EXPECT_EQ(shown, total);
  // Without this, a year that had no receipts would pass as 0 equal to 0.
  EXPECT_GT(total, 0) << "the seeded year has receipts";
}

TEST_F(HomeProcessTileE2eTest, TodayStandsBesideYesterdayAndARangeShowsOnlyTheCompleted) {
  CNavigation_New* page = nullptr;
  CNavigationFZDChartHelp* tile = OpenProcessTile(page);
  ASSERT_NE(tile, nullptr);
  const CString today = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d");
  m_log.Clear();
  // A range that starts and ends today becomes the today form, with a second series for yesterday.
  ChooseRange(tile, u"当天", today, today);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(tile->GetTimeType(), kProcessTileToday);
  const std::string asked = "sDateStart=" + today.ToUtf8() + "&sDateEnd=" + today.ToUtf8();
  EXPECT_NE(m_log.Last("process/statistics").find(asked), std::string::npos) << m_log.Last("process/statistics");
  CBCGPChartVisualObjectUserLabel* chart = tile->GetChart();
  ASSERT_EQ(SeriesNames(chart), (std::vector<CString>{u"昨天已完成", u"已完成"}));
  // The same question as the tile's, sent directly, gives the figures to compare with.
  const HttpReply reply = m_admin->Call("GET", kPath, asked);
  ASSERT_TRUE(reply.Ok()) << reply.body;
  const std::vector<long long> ids = processstats::ProcessIdsInOrder();
  ASSERT_EQ(chart->GetSeries(1)->GetDataPointCount(), static_cast<int>(ids.size()));
  for (int i = 0; i < chart->GetSeries(1)->GetDataPointCount(); ++i) {
    const auto& all = reply.Data().GetArray();
    // Rows are matched by process id and not by position, because the chart follows the process
    // list and not the reply. This relies on the reply holding a row for each listed process.
    const auto& e = *std::find_if(all.begin(), all.end(), [&](const auto& v) {
      return v["nProcessId"].GetInt64() == ids[static_cast<size_t>(i)];
    });
    EXPECT_EQ(chart->GetSeries(0)->GetDataPointValue(i).GetValue(), e["nYesterdayReceiptNum"].GetInt64()) << i;
    EXPECT_EQ(chart->GetSeries(1)->GetDataPointValue(i).GetValue(), e["nReceiptNum"].GetInt64()) << i;
  }
  // The bounding rectangles are worked out by the layout, so it is brought up to date before they
  // are read.
  chart->AdjustLayout();
  for (int i = 0; i < chart->GetSeries(1)->GetDataPointCount(); ++i) {
    const CRect yesterday = chart->GetSeries(0)->GetDataPointBoundingRect(i),
                done = chart->GetSeries(1)->GetDataPointBoundingRect(i);
    // The columns may overlap by up to half: with yesterday's column from 10 to 30 its centre is
    // 20, so today's may start at 20 but not at 19.
    EXPECT_LE(yesterday.CenterPoint().x, done.left) << "yesterday's column stands left of today's: " << i;
  }
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_process_today");

  m_log.Clear();
  const CString yearStart = COleDateTime::GetCurrentTime().Format(u"%Y-01-01");
  // Back to a longer range on the same tile: the series for yesterday must go away, not stay
  // behind from the today form.
  ChooseRange(tile, u"本年", yearStart, today);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(tile->GetTimeType(), kProcessTileRangeTime);
  EXPECT_NE(m_log.Last("process/statistics").find("sDateStart=" + yearStart.ToUtf8()), std::string::npos);
  EXPECT_EQ(SeriesNames(chart), (std::vector<CString>{u"已完成"}));
  EXPECT_EQ(chart->m_strChartTitle, CString(u"工序统计 (本年)"));
  EXPECT_EQ(Categories(chart, 0), ListNames());
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_process_range");
}

TEST_F(HomeProcessTileE2eTest, TheMenuRedrawsAsCurveOrStackedColumnsAndAsksAgain) {
  CNavigation_New* page = nullptr;
  CNavigationFZDChartHelp* tile = OpenProcessTile(page);
  ASSERT_NE(tile, nullptr);
  CBCGPChartVisualObjectUserLabel* chart = tile->GetChart();
  struct Case {
    UINT command;
    // The form is checked twice, as the tile's remembered choice and as what the chart really
    // draws.
    int category, type;
  } cases[] = {{ID_NAV_CURVE, BCGPChartLine, BCGP_CT_SIMPLE}, {ID_NAV_COLUMN, BCGPChartBar, BCGP_CT_STACKED}};
  for (const Case& c : cases) {
    m_log.Clear();
    RightClick(page, CentreOf(chart), c.command);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(tile->GetShowType(), c.category) << c.command;
    EXPECT_EQ(chart->GetChartCategory(), c.category) << c.command;
    EXPECT_EQ(chart->GetChartType(), c.type) << c.command;
    // Exactly one request per choice: none would mean an old picture redrawn, and two a refresh
    // started twice.
    EXPECT_EQ(m_log.Count("process/statistics"), 1) << c.command;
    EXPECT_EQ(chart->GetSeries(0)->GetDataPointCount(), static_cast<int>(ListNames().size())) << c.command;
  }
}

// The worker takes the list's order when it starts: a list re-sorted while the reply stalls
// leaves the rows in the order the request began with.
TEST_F(HomeProcessTileE2eTest, AProcessListReplacedDuringTheRequestKeepsTheOrderOfItsStart) {
  CNavigation_New* page = nullptr;
  CNavigationFZDChartHelp* tile = OpenProcessTile(page);
  ASSERT_NE(tile, nullptr);
  const std::vector<CString> before = ListNames();
  // Reversing a list of one changes nothing, so fewer than two processes would make the test pass
  // for no reason.
  ASSERT_GE(before.size(), 2u);
  // Only a delay is given and no data, so the service's own reply comes, 1500 ms late, leaving
  // time to change the list.
  ASSERT_TRUE(m_admin->Call("GET", "/basic/test/next/reply", std::string("path=") + kPath + "&ms=1500").Ok());
  tile->RefreshData();
  // The list reversed on this thread while the worker waits for its reply.
  CDBProcessList& list = PageHost().g_processList;
  // The pointers are gathered before the list is emptied and the same records are put back, so A,
  // B, C becomes C, B, A. This needs RemoveAll to drop the entries without deleting the records.
  std::vector<CObject*> records;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) records.push_back(list.GetNext(pos));
  list.RemoveAll();
  for (auto it = records.rbegin(); it != records.rend(); ++it) list.AddTail(*it);
  ASSERT_TRUE(Idle());
  // The reply was drawn after the reversal, yet the columns stand in the old order, so the order
  // was taken when the request began.
  EXPECT_EQ(Categories(tile->GetChart(), 0), before);
  tile->RefreshData();
  ASSERT_TRUE(Idle());
  std::vector<CString> reversed(before.rbegin(), before.rend());
  EXPECT_EQ(Categories(tile->GetChart(), 0), reversed) << "the next request takes the new order";
}

TEST_F(HomeProcessTileE2eTest, WithoutTheServiceTheTileIsEmptyAndThePageStaysUsable) {
  CNavigation_New* page = nullptr;
  CNavigationFZDChartHelp* tile = OpenProcessTile(page);
  ASSERT_NE(tile, nullptr);
  // No service answers on this port, so the refresh fails while connecting.
  UsePort(1);
  tile->RefreshData();
  ASSERT_TRUE(Idle());
  CBCGPChartVisualObjectUserLabel* chart = tile->GetChart();
  // An empty tile still has its one series, just without points.
  ASSERT_EQ(chart->GetSeriesCount(), 1);
  EXPECT_EQ(chart->GetSeries(0)->GetDataPointCount(), 0);
  // A menu choice starts another request that fails too; the workers must still end and the page
  // must stay visible.
  RightClick(page, CentreOf(chart), ID_NAV_CURVE);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(page->IsWindowVisible());
}

}  // namespace
