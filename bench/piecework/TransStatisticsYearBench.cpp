// loomserve with a mid-size factory's year (200 workers, 30,000 orders, 300,000 send/receive records): the
// 未收回统计 pop-up's count and one 50-row page with the sent and received totals, as the pop-up
// sends them: over 全部 (1970-01-01 to today) the first, a middle and the last page, the sizes
// merged, one process, one worker, and the current month.
// Target, a pop-up: under 200 ms for the count and its page together (median), the last page
// within 1.5x the first. Each round asks for another total, so no round finds the previous one's count kept.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

using Fixture = loomserve::testing::SeededLoomserve;

constexpr const char* kCountPath = "/order/trans/get/stastic/data/count";
constexpr const char* kDataPath = "/order/trans/get/stastic/data";

// The year without tickets (LOOMDESK_BENCH_YEAR_PARTS seeds a smaller one, as the short run
// under ctest does).
Fixture& Shared() {
  static Fixture fixture =
      loomserve::testing::StartLoomserveWithYear(loomserve::testing::MidSizeYear({.tickets = false}));
  return fixture;
}

std::string Day(std::time_t time) {
  std::tm day{};
  localtime_r(&time, &day);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

enum Case { kFirst, kMiddle, kLast, kMergedSizes, kOneProcess, kOneWorker, kThisMonth };

// The pop-up's body: its days, the merge, the filters of the combo boxes and the summed columns
// (every other round also the pieces still out).
std::string Body(int which, long long page, int round = 0) {
  const std::string today = Day(std::time(nullptr));
  const std::string start = which == kThisMonth ? today.substr(0, 8) + "01" : "1970-01-01";
  std::string exact;
  if (which == kOneProcess) exact = "\"cProName\":\"横机\"";
  if (which == kOneWorker) exact = "\"cUserID\":\"YG0001\"";  // the first of the year's workers
  std::string body = "{\"nIgnoreSize\": " + std::to_string(which == kMergedSizes ? 1 : 0) + ",\"startDate\": \"" +
                     start + "\",\"endDate\": \"" + today + "\",";
  if (page > 0) body += "\"npage\": " + std::to_string(page) + ",\"nsize\": 50,";
  return body + "\"fuzzymatchMap\":{},\"exactMatchMap\":{" + exact +
         "},\"sortMap\":{},\"statisticsMap\":{\"nSendReceiptNum\":\"1\",\"nRecvReceiptNum\":\"1\"" +
         (round % 2 ? ",\"nNotRecvReceiptNum\":\"1\"" : "") + "}}";
}

long long Count(Fixture& f, int which, benchmark::State& state, int round = 0) {
  const HttpReply count = f.client->Call("GET", kCountPath, "", Body(which, 0, round));
  if (!count.Ok() || !(count.Data().IsInt64() || count.Data().IsString())) {
    state.SkipWithError(("the count failed: " + count.body).c_str());
    return -1;
  }
  return count.Data().IsInt64() ? count.Data().GetInt64() : std::stoll(count.Data().GetString());
}

// The count and then the page.
void BM_CountAndPage(benchmark::State& state) {
  Fixture& f = Shared();
  const int which = static_cast<int>(state.range(0));
  const long long groups = Count(f, which, state);
  if (groups < 0) return;
  const long long pages = groups < 1 ? 1 : (groups + 49) / 50;
  const long long page = which == kMiddle ? (pages + 1) / 2 : which == kLast ? pages : 1;
  std::size_t rows = 0;
  int round = 1;
  for (auto _ : state) {
    if (Count(f, which, state, round) < 0) break;
    HttpReply listed = f.client->Call("GET", kDataPath, "", Body(which, page, round++));
    if (!listed.Ok() || !listed.Data().IsArray()) {
      state.SkipWithError(("the page failed: " + listed.body).c_str());
      break;
    }
    rows = listed.Data().Size();
  }
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CountAndPage)
    ->ArgName("case")
    ->DenseRange(kFirst, kThisMonth)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
