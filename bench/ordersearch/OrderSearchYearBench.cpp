// loomserve with a mid-size factory's year (30,000 orders, 300,000 send/receive records, 90,000
// tickets and the rest of MidSizeYear): the 加工单查询 page's count and one 50-row page, first,
// middle and last, as the page sends them, newest first and sorted by a column. Each round asks
// another search, so no round finds the previous one's result kept.
// Target: under 300 ms for the count and its page together (median), the last page within 1.5x
// the first.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"
#include "testing/YearData.h"

namespace {

using Fixture = loomserve::testing::SeededLoomserve;

Fixture& Shared() {
  static Fixture fixture = loomserve::testing::StartLoomserveWithYear(loomserve::testing::MidSizeYear());
  return fixture;
}

// The page's search: all orders of the year, newest first; every other round also totals the
// price, so that a round does not find the last round's search kept.
std::string Body(long long page, int round) {
  return "{\"nPage\":" + std::to_string(page) +
         ",\"nSize\":50,\"nShowAll\":1,\"cUCode\":\"DEMO01\",\"startDate\":\"\",\"endDate\":\"\","
         "\"nDefaultSortType\":0,\"nFilterDateType\":0,\"fuzzymatchMap\":{},\"sortMap\":{},"
         "\"exactMatchMap\":{},\"searchBarMap\":{},\"statisticsMap\":" +
         (round % 2 ? "{\"nTotalQuantity\":\"1\",\"fSumPrice\":\"1\"}" : "{\"nTotalQuantity\":\"1\"}") + "}";
}

// A column sort reads every header: the search sorted by 款号, the direction changed each round.
std::string SortedBody(long long page, int round) {
  std::string body = Body(page, 0);
  body.replace(body.find("\"sortMap\":{}"), 12,
               round % 2 ? "\"sortMap\":{\"cKuanhao\":\"a\"}" : "\"sortMap\":{\"cKuanhao\":\"d\"}");
  return body;
}

// The count and then the page of the search `body` makes: page 0 is the first, 1 the middle, 2
// the last.
void CountAndPage(benchmark::State& state, std::string (*body)(long long, int)) {
  Fixture& f = Shared();
  const HttpReply count = f.client->Call("POST", "/order/mgn/get/count", "", Body(1, 0));
  if (!count.Ok() || !(count.Data().IsInt64() || count.Data().IsString())) {
    state.SkipWithError(("the count failed: " + count.body).c_str());
    return;
  }
  const long long orders = count.Data().IsInt64() ? count.Data().GetInt64() : std::stoll(count.Data().GetString());
  const long long pages = (orders + 49) / 50;
  const long long page = state.range(0) == 0 ? 1 : state.range(0) == 1 ? (pages + 1) / 2 : pages;
  std::size_t rows = 0;
  int round = 1;
  for (auto _ : state) {
    const std::string asked = body(page, round++);
    HttpReply counted = f.client->Call("POST", "/order/mgn/get/count", "", asked);
    HttpReply listed = f.client->Call("POST", "/order/mgn/get/list", "", asked);
    if (!counted.Ok() || !listed.Ok()) {
      state.SkipWithError(("the search failed: " + listed.body).c_str());
      break;
    }
    rows = listed.Data().Size();
  }
  state.counters["orders"] = static_cast<double>(orders);
  state.counters["rows"] = static_cast<double>(rows);
}
void BM_CountAndPage(benchmark::State& state) { CountAndPage(state, Body); }
void BM_SortedCountAndPage(benchmark::State& state) { CountAndPage(state, SortedBody); }
BENCHMARK(BM_CountAndPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedCountAndPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
