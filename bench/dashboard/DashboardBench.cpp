// The home page's tiles against loomserve with the seeded year (30,000 orders, 300,000
// send/receive records, 90,000 tickets, yarn, rework and 20,000 income and expense entries over
// the last 365 days): for each tile the request (the route's round trip over HTTPS on loopback,
// one kept-alive connection) and the render (OnDataReady and one offscreen paint of the container
// at a tile's size). Target: each under 1 s. Here the income tile in its four views and seven
// ranges, and the seed itself into a new loomserve.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "DBHomeStatistics.h"
#include "DuiZhangChartHelp.h"
#include "Screenshot.h"
#include "VisualContainerCtrlEx.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

constexpr char kIncomePath[] = "/order/report/homepage/income/statistics";
constexpr int kViews[] = {ID_INCOME_BY_TYPE, ID_INCOME_TIME_CURVE, ID_INCOME_BY_PAYER, ID_INCOME_TIME_COLUMN};
constexpr int kTimeTypes[] = {4, 1, 21, 2, 20, 3, 8};

using Fixture = loomserve::testing::SeededLoomserve;

Fixture& Shared() {
  static Fixture fixture = loomserve::testing::StartSeededLoomserve("/basic/test/seed/year", "seed=2026");
  return fixture;
}

std::string Query(int view, int timeType) {
  return "nTimeType=" + std::to_string(timeType) + "&nShowType=" + std::to_string(duizhang::ShowTypeOfView(view));
}

std::vector<CDBHomeIncomeItem> Items(const HttpReply& reply) {
  std::vector<CDBHomeIncomeItem> items;
  if (!reply.Data().IsArray()) return items;
  for (const auto& e : reply.Data().GetArray())
    items.push_back({e["fMoney"].GetDouble(), CString::FromUtf8(e["cShow"].GetString()), e["nType"].GetInt()});
  return items;
}

void BM_IncomeRequest(benchmark::State& state) {
  Fixture& f = Shared();
  const int view = static_cast<int>(state.range(0)), timeType = static_cast<int>(state.range(1));
  size_t elements = 0;
  for (auto _ : state) {
    HttpReply reply = f.client->Call("GET", kIncomePath, Query(view, timeType));
    if (!reply.Ok()) state.SkipWithError(reply.body.c_str());
    elements = reply.Data().IsArray() ? reply.Data().Size() : 0;
  }
  state.counters["elements"] = static_cast<double>(elements);
}

// The tile in a container window of a tile's size on the 1920 x 1080 page.
struct TileWindow {
  TileWindow() {
    container.Create(CRect(0, 0, 940, 500), nullptr, 4149, WS_POPUP | WS_VISIBLE);
    tile.CreateChart(container.GetVisualContainer());
    tile.SetRect(CBCGPRect(10, 10, 930, 490));
  }
  CBCGPVisualContainerCtrlEx container;
  CDuiZhangChartHelp tile{kTileIncome, nullptr, 0};
};

void BM_IncomeRender(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Fixture& f = Shared();
  const int view = static_cast<int>(state.range(0)), timeType = static_cast<int>(state.range(1));
  const tagDuiZhangResult result = duizhang::FoldReply(Items(f.client->Call("GET", kIncomePath, Query(view, timeType))),
                                                       !duizhang::IsTimeView(view));
  TileWindow window;
  tagNavigationChartConfig config;
  config.vecContent = {view - static_cast<int>(ID_NAV_CONTENT_BASE)};
  window.tile.LoadConfig(config);
  window.tile.SetVisible(TRUE);
  for (auto _ : state) {
    window.tile.OnDataReady(kTileIncome, reinterpret_cast<LPARAM>(&result));
    benchmark::DoNotOptimize(loom::ui::testing::GrabImage(window.container.GetWidget()));
  }
}

// The whole year written into a new loomserve's store by the test route.
void BM_SeedYear(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    loomserve::testing::LoomserveProcess server;
    HttpsClient client(server);
    client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    state.ResumeTiming();
    HttpReply reply = client.Call("POST", "/basic/test/seed/year", "seed=2026");
    if (!reply.Ok()) state.SkipWithError(reply.body.c_str());
  }
}

void Ranges(benchmark::internal::Benchmark* b) {
  for (int view : kViews)
    for (int timeType : kTimeTypes) {
      b->Args({view, timeType});
    }
}

BENCHMARK(BM_IncomeRequest)->Apply(Ranges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeRender)->Apply(Ranges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeedYear)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
