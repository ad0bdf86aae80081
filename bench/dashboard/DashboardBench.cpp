// The home page's tiles against loomserve with the seeded year (30,000 orders, 300,000
// send/receive records, 90,000 tickets, yarn, rework and 20,000 income and expense entries over
// the last 365 days): for each tile the request (the route's round trip over HTTPS on loopback,
// one kept-alive connection) and the render (OnDataReady and one offscreen paint of the container
// at a tile's size). Target: each under 1 s. Here the income tile in its four views and seven
// ranges, and the seed itself into a new loomserve (in three parts).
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

// The year in three requests (each well inside the client's time limit on a loaded machine); the
// orders of a part number on after the earlier ones.
std::string YearPart(int part) {
  return "seed=" + std::to_string(2026 + part) +
         "&incomes=6667&orders=10000&records=100000&tickets=30000&yarn=10000&rework=3334";
}
bool SeedRestOfYear(HttpsClient& client) {
  for (int part = 1; part < 3; ++part)
    if (!client.Call("POST", "/basic/test/seed/year", YearPart(part)).Ok()) return false;
  return true;
}

Fixture& Shared() {
  static Fixture fixture = [] {
    Fixture f = loomserve::testing::StartSeededLoomserve("/basic/test/seed/year", YearPart(0));
    SeedRestOfYear(*f.client);
    return f;
  }();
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
    HttpReply reply = client.Call("POST", "/basic/test/seed/year", YearPart(0));
    if (!reply.Ok() || !SeedRestOfYear(client)) state.SkipWithError("the seed failed");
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
