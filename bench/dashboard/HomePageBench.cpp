// The home page through the real frame against loomserve on a factory's year (30,000 orders,
// 300,000 send/receive records and 90,000 tickets over the last 365 days), every tile shown: for
// each period of the tiles' menus (today, 7 days, 8 weeks, this year, one year, three years)
// every tile asked for it at once (a tile without that period refreshes in its own), timed until
// every tile's worker ended and its chart or list took the reply; and each tile alone for each
// period.
// LOOMDESK_BENCH_RUNS sets the runs per figure (3).
// Target: the whole home page, every tile of one period, within 1 s; each tile within 300 ms.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DBGlobalSet.h"
#include "HomeTiles.h"
#include "NavigationPages.h"
#include "Navigation_New.h"
#include "PageE2eTest.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"
#include "testing/YearData.h"

namespace {

double Millis(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int Runs() {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  return given ? std::max(1, std::atoi(given)) : 3;
}

struct PeriodCommand {
  const char* name;
  UINT command;
};
constexpr PeriodCommand kPeriods[] = {{"today", ID_NAV_TODAY},    {"7 days", ID_NAV_7DAYS},
                                      {"8 weeks", ID_NAV_8WEEKS}, {"this year", ID_NAV_THIS_YEAR},
                                      {"one year", ID_NAV_1YEAR}, {"three years", ID_NAV_3YEARS}};

const char* KindName(int kind) {
  switch (kind) {
    case kTileIncome:
      return "income";
    case kTileOrderOutput:
      return "order output";
    case kTileOrderAnalysis:
      return "process statistics";
    case kTileOrderList:
      return "order lists";
    case kTileWorkerOutput:
      return "worker output";
    case kTileYarnLoss:
      return "yarn loss";
    default:
      return "tile";
  }
}

class HomePageBench : public PageE2eTest {
 public:
  // The year goes in before any test logs in.
  static void SetUpTestSuite() {
    PageE2eTest::SetUpTestSuite();
    loomserve::testing::SeedYearInto(Server(), loomserve::testing::MidSizeYear());
  }

 protected:
  HomePageBench() : PageE2eTest({.screen = "loom_home_bench_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterNavigationPages();
    for (const tagHomeTileSwitch& tile : hometiles::Switches())
      ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(tile.name, CString(Server().FactoryCode()), 1, CString()));
    CDBGlobalSetList::GetShared()->RequestList(CString());
  }
  void TearDown() override {
    Idle();
    PageE2eTest::TearDown();
    RegisterHomePageClass({});
  }
  static bool Idle() {
    const bool idle = loom::testing::WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    QCoreApplication::processEvents();
    return idle;
  }
  // Asks the tile for the period, or for a refresh in its own when it has no such period.
  static void Ask(CNavigationChartCtrlBasic& tile, UINT period) {
    if (!tile.OnCommand(tile.GetMainObject(), period)) tile.RefreshData();
  }
};

TEST_F(HomePageBench, EveryTileOfAPeriodAndEachTileAlone) {
  ASSERT_TRUE(OpenFrame());
  auto* page = dynamic_cast<CNavigation_New*>(m_template->GetView()->GetHomePage());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Idle());
  std::vector<CNavigationChartCtrlBasic*> shown;
  for (const auto& tile : page->GetTiles())
    if (tile->IsVisible()) shown.push_back(tile.get());
  ASSERT_GE(shown.size(), 5u);
  const int runs = Runs();
  for (const PeriodCommand& period : kPeriods) {
    std::vector<double> whole;
    std::map<const CNavigationChartCtrlBasic*, std::vector<double>> alone;
    for (int r = 0; r < runs; ++r) {
      whole.push_back(Millis([&] {
        for (CNavigationChartCtrlBasic* tile : shown) Ask(*tile, period.command);
        ASSERT_TRUE(Idle());
      }));
      for (CNavigationChartCtrlBasic* tile : shown)
        alone[tile].push_back(Millis([&] {
          Ask(*tile, period.command);
          ASSERT_TRUE(Idle());
        }));
    }
    std::cout << "home page, " << period.name << ": every tile median " << Median(whole) << " ms;";
    for (CNavigationChartCtrlBasic* tile : shown)
      std::cout << " " << KindName(tile->GetKind()) << " " << Median(alone[tile]) << " ms;";
    std::cout << " (" << runs << " runs)\n";
  }
}

}  // namespace
