// loomserve with 50,000 registrations of both kinds: the rework page's search as it asks for it,
// the count and one 50-row page with the total of the pieces, at page 1 and at the last page of
// the defective kind (target: the page within 60 ms, median; the last page within 1.5 x the
// first).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

constexpr int kRegistrations = 50000;
constexpr int kPageRows = 50;

using Fixture = loomserve::testing::SeededLoomserve;

Fixture& Shared() {
  static Fixture fixture =
      loomserve::testing::StartSeededLoomserve("/basic/test/rework/seed", "count=" + std::to_string(kRegistrations));
  return fixture;
}

std::string Body(int page) {
  return R"({"cprocessId": "","cstate": "-1","ctype": "0","cucode": "DEMO01","cuserId": "","startDate": "","endDate": "",)"
         R"("npage": ")" +
         std::to_string(page) + R"(","nsize": ")" + std::to_string(kPageRows) +
         R"(","fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {"nNum": "1"}})";
}

void BM_SearchPage(benchmark::State& state) {
  Fixture& f = Shared();
  const int page = state.range(0) == 0 ? 1 : kRegistrations / 2 / kPageRows;
  std::size_t rows = 0;
  for (auto _ : state) {
    HttpReply count = f.client->Call("POST", "/order/rework/get/count", "", Body(1));
    HttpReply listed = f.client->Call("POST", "/order/rework/get/list", "", Body(page));
    if (!count.Ok() || !listed.Ok()) {
      state.SkipWithError("the search failed");
      break;
    }
    rows = listed.Data().Size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["page"] = page;
}
BENCHMARK(BM_SearchPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
