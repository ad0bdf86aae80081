// 账目管理's requests against a loomserve holding a seeded year of 100,000 income and expense
// entries: the statistics grid and the two chart series of the whole year in each grouping (by
// type, by payer or payee, by month), the way the page and its chart worker ask for them. Target:
// each within 50 ms median.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

using Fixture = loomserve::testing::SeededLoomserve;

Fixture& Shared() {
  static Fixture fixture = loomserve::testing::StartLoomserveWithYear(
      {"seed=7&incomes=100000&orders=0&records=0&tickets=0&yarn=0&rework=0"});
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

}  // namespace

BENCHMARK_MAIN();
