// loomserve with 10,000 orders: the order search's count and one 50-row page with a search text
// and two exact filters, as the page sends them one after the other. Target: at most 30 ms (median).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

struct Fixture {
  std::unique_ptr<loomserve::testing::LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
};

Fixture& Shared() {
  static Fixture fixture = [] {
    Fixture f;
    f.server = std::make_unique<loomserve::testing::LoomserveProcess>();
    f.client = std::make_unique<HttpsClient>(*f.server);
    f.client->Login(f.server->AdminUser(), f.server->AdminPassword(), f.server->FactoryCode());
    f.client->Call("POST", "/basic/test/order/search/seed", "count=10000");
    return f;
  }();
  return fixture;
}

const std::string kBody =
    "{\"nInvalid\":0,\"nFinished\":0,\"nPage\":1,\"nSize\":50,\"nShowAll\":1,\"cUCode\":\"DEMO01\",\"startDate\":\"\","
    "\"endDate\":\"\",\"nDefaultSortType\":0,\"nFilterDateType\":0,\"fuzzymatchMap\":{},\"sortMap\":{},"
    "\"exactMatchMap\":{\"cCusCode\":\"KH001\",\"isChecked\":\"1\"},\"searchBarMap\":{\"cCusName\":\"SO01\","
    "\"cKuanhao\":\"SO01\",\"cPihao\":\"SO01\",\"cWeaveOrder\":\"SO01\"},\"statisticsMap\":{\"nTotalQuantity\":\"1\"}}";

void BM_CountAndPage(benchmark::State& state) {
  Fixture& f = Shared();
  std::size_t rows = 0;
  for (auto _ : state) {
    HttpReply count = f.client->Call("POST", "/order/mgn/get/count", "", kBody);
    HttpReply page = f.client->Call("POST", "/order/mgn/get/list", "", kBody);
    if (!count.Ok() || !page.Ok()) {
      state.SkipWithError("the search failed");
      break;
    }
    rows = page.Data().Size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CountAndPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each half alone, to see which one costs.
void BM_Request(benchmark::State& state, const char* path) {
  Fixture& f = Shared();
  for (auto _ : state) {
    if (!f.client->Call("POST", path, "", kBody).Ok()) {
      state.SkipWithError("the search failed");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_Request, count, "/order/mgn/get/count")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Request, page, "/order/mgn/get/list")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
