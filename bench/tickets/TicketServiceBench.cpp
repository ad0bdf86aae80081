// loomserve with an order of 2,000 tickets (20,000 pieces at 10 a package): generating them
// (target at most 1 s), and one 50-row page of the ticket view as the page asks for it: count,
// page and package summary one after the other (target at most 30 ms, median).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr char kOrder[] = "JG-BENCH";
const std::string kBody =
    R"({"fuzzymatchMap": {},"exactMatchMap": {"cMainClrName": "C1"},"sortMap": {},"statisticsMap": {"nQuantity": "1"},"nFlag1": 0})";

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
    // 20 colour groups of five sizes, 200 pieces a cell: 2,000 tickets.
    std::string cells;
    const char* sizes[] = {"S", "M", "L", "XL", "XXL"};
    for (int group = 0; group < 20; ++group)
      for (const char* size : sizes)
        cells += std::string(cells.empty() ? "" : ",") + R"({"nRowNo":)" + std::to_string(group) +
                 R"(,"nQuantity":200,"cMainClrName":"C)" + std::to_string(group % 4) + R"(","cChiMa":")" + size + "\"}";
    f.client->Call("POST", "/order/mgn/add", "",
                   std::string(R"({"rd":{"cWeaveOrder":")") + kOrder +
                       R"(","nTotalQuantity":20000,"nQuantityPerPack":10},"details":[)" + cells + "]}");
    return f;
  }();
  return fixture;
}

void BM_Generate(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    HttpReply made = f.client->Call("POST", "/order/barcode/generate", std::string("cWeave=") + kOrder);
    if (!made.Ok()) {
      state.SkipWithError("generation failed");
      break;
    }
  }
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OnePage(benchmark::State& state) {
  Fixture& f = Shared();
  f.client->Call("POST", "/order/barcode/generate", std::string("cWeave=") + kOrder);
  const std::string query = std::string("cWeave=") + kOrder;
  std::size_t rows = 0;
  for (auto _ : state) {
    HttpReply count = f.client->Call("GET", "/order/barcode/list/view/count/by/weav", query, kBody);
    HttpReply page = f.client->Call("GET", "/order/barcode/list/view/by/weav", query + "&nPage=3&nSize=50", kBody);
    HttpReply summary = f.client->Call("GET", "/order/barcode/get/package/quantity", query, kBody);
    if (!count.Ok() || !page.Ok() || !summary.Ok()) {
      state.SkipWithError("the ticket page failed");
      break;
    }
    rows = page.Data().Size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OnePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
