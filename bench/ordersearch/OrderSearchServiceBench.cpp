// loomserve with 10,000 orders: the order search's count and one 50-row page with a search text
// and two exact filters, as the page sends them one after the other. Target: at most 30 ms (median).
// The service keeps the last search's result while nothing is written, so the page request of a
// round finds what its count found.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

using Fixture = loomserve::testing::SeededLoomserve;

Fixture& Shared() {
  static Fixture fixture = loomserve::testing::StartSeededLoomserve("/basic/test/order/search/seed", "count=10000");
  return fixture;
}

// The search of the benchmark with the search-bar text; each round searches another text, so
// that no round finds the previous round's search kept.
std::string Body(const std::string& text) {
  return "{\"nInvalid\":0,\"nFinished\":0,\"nPage\":1,\"nSize\":50,\"nShowAll\":1,\"cUCode\":\"DEMO01\","
         "\"startDate\":\"\",\"endDate\":\"\",\"nDefaultSortType\":0,\"nFilterDateType\":0,\"fuzzymatchMap\":{},"
         "\"sortMap\":{},\"exactMatchMap\":{\"cCusCode\":\"KH001\",\"isChecked\":\"1\"},\"searchBarMap\":{"
         "\"cCusName\":\"" +
         text + "\",\"cKuanhao\":\"" + text + "\",\"cPihao\":\"" + text + "\",\"cWeaveOrder\":\"" + text +
         "\"},\"statisticsMap\":{\"nTotalQuantity\":\"1\"}}";
}

// Nine searches of about a thousand orders each ("SO01" .. "SO09"), made before timing.
const std::vector<std::string>& Bodies() {
  static const std::vector<std::string> bodies = [] {
    std::vector<std::string> made;
    for (int i = 1; i <= 9; ++i) made.push_back(Body("SO0" + std::to_string(i)));
    return made;
  }();
  return bodies;
}

void BM_CountAndPage(benchmark::State& state) {
  Fixture& f = Shared();
  const auto& bodies = Bodies();
  std::size_t rows = 0, round = 0;
  for (auto _ : state) {
    const std::string& body = bodies[round++ % bodies.size()];
    HttpReply count = f.client->Call("POST", "/order/mgn/get/count", "", body);
    HttpReply page = f.client->Call("POST", "/order/mgn/get/list", "", body);
    if (!count.Ok() || !page.Ok()) {
      state.SkipWithError("the search failed");
      break;
    }
    rows = page.Data().Size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CountAndPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each half alone, every round another search (a page alone then finds nothing kept).
void BM_Request(benchmark::State& state, const char* path) {
  Fixture& f = Shared();
  const auto& bodies = Bodies();
  std::size_t round = 0;
  for (auto _ : state) {
    if (!f.client->Call("POST", path, "", bodies[round++ % bodies.size()]).Ok()) {
      state.SkipWithError("the search failed");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_Request, count, "/order/mgn/get/count")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Request, page, "/order/mgn/get/list")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
