// 账目管理's requests against a loomserve holding a seeded year of 100,000 income and expense
// entries: the statistics grid and the two chart series of the whole year in each grouping (by
// type, by payer or payee, by month), the way the page and its chart worker ask for them; and the
// page itself on that loomserve, refreshed in each grouping until its grid, totals and both pies
// show the year. Target: each request within 50 ms median; the page's refresh within 150 ms
// median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "DlgBCGGrid.h"
#include "DlgDuiZhangMgn.h"
#include "HttpsTestItem.h"
#include "Screenshot.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

using Fixture = loomserve::testing::SeededLoomserve;

bool started = false;

Fixture& Shared() {
  static Fixture fixture = loomserve::testing::StartLoomserveWithYear(
      {"seed=7&incomes=100000&orders=0&records=0&tickets=0&yarn=0&rework=0"});
  started = true;
  return fixture;
}

// The year up to today, as the page's range button gives it.
std::string YearRange() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char end[16], start[16];
  std::strftime(end, sizeof end, "%Y-%m-%d", &local);
  local.tm_year -= 1;
  local.tm_mday += 1;
  std::mktime(&local);
  std::strftime(start, sizeof start, "%Y-%m-%d", &local);
  return std::string("dateStart=") + start + "&dateEnd=" + end;
}

void Run(benchmark::State& state, const char* path, const std::string& extra) {
  HttpsClient& client = *Shared().client;
  const std::string query = YearRange() + "&nType=" + std::to_string(state.range(0)) + extra;
  size_t rows = 0;
  for (auto _ : state) {
    const HttpReply reply = client.Call("GET", path, query);
    if (!reply.Ok() || !reply.Data().IsArray()) {
      state.SkipWithError(reply.body.substr(0, 200).c_str());
      break;
    }
    rows = reply.Data().Size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_Grid(benchmark::State& state) { Run(state, "/order/financial/income/statistics/grid", ""); }
void BM_IncomeChart(benchmark::State& state) { Run(state, "/order/financial/income/statistics/chart", "&nFeeType=0"); }
void BM_ExpenseChart(benchmark::State& state) { Run(state, "/order/financial/income/statistics/chart", "&nFeeType=1"); }

BENCHMARK(BM_Grid)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeChart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpenseChart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The page in a shown owner, logged in to the same loomserve, its range the year up to today.
struct PageWindows {
  CWnd owner;
  std::unique_ptr<CDlgDuiZhangMgn> page;
};

std::unique_ptr<PageWindows> windows;

CDlgDuiZhangMgn* SharedPage() {
  static const bool ready = [] {
    const auto& server = *Shared().server;
    if (!httpstest::UseLocalServiceAndLogin(server.Port(), server.CaCertPath(), server.FactoryCode(),
                                            server.AdminUser(), server.AdminPassword()))
      return false;
    loom::ui::testing::TestApplication();
    windows = std::make_unique<PageWindows>();
    windows->owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1400, 800), nullptr, 0);
    windows->owner.ShowWindow(SW_SHOW);
    windows->page = std::make_unique<CDlgDuiZhangMgn>(&windows->owner);
    if (!windows->page->CreateTab(CDlgDuiZhangMgn::IDD, &windows->owner, nullptr)) return false;
    windows->page->MoveWindow(0, 0, 1400, 800);
    windows->page->ShowWindow(SW_SHOW);
    COleDateTime today = COleDateTime::GetCurrentTime();
    today.SetDate(today.GetYear(), today.GetMonth(), today.GetDay());
    COleDateTime start = today;
    start.SetDate(today.GetYear() - 1, today.GetMonth(), today.GetDay());
    windows->page->m_btnRange.SetDateRange(start + COleDateTimeSpan(1, 0, 0, 0), today);
    return loom::testing::WaitUntil([] { return CDlgDuiZhangMgn::RunningChartWorkers() == 0; });
  }();
  return ready && windows ? windows->page.get() : nullptr;
}

// One refresh in the grouping: the grid's request, its rows and panel, the totals, and the chart
// worker's two requests with both pies drawn.
void BM_PageRefresh(benchmark::State& state) {
  CDlgDuiZhangMgn* page = SharedPage();
  if (!page) {
    state.SkipWithError("the page did not open");
    return;
  }
  page->m_nGroupBy = static_cast<int>(state.range(0));
  for (auto _ : state) {
    page->Refresh();
    if (!loom::testing::WaitUntil([] { return CDlgDuiZhangMgn::RunningChartWorkers() == 0; })) {
      state.SkipWithError("the charts did not come");
      break;
    }
    loom::testing::PumpEvents();
  }
  state.counters["rows"] = page->m_pGridPanel ? page->m_pGridPanel->GetDataRowCount() : 0;
}
BENCHMARK(BM_PageRefresh)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The windows go while the test application still stands.
  if (windows) {
    windows->page->DestroyWindow();
    windows->owner.DestroyWindow();
    windows.reset();
  }
  benchmark::Shutdown();
  if (started) {
    Shared().client.reset();
    Shared().server.reset();
  }
  // The program ends here, without the static destructors of the windows the page's helpers keep,
  // whose order against the toolkit's own is not the program's to choose.
  std::fflush(nullptr);
  std::_Exit(0);
}
