// The UI thread's wait on work that is quick (a request's transfer on a kept connection takes
// about a tenth of a millisecond): what the wait itself adds, handing the work to a worker
// thread and coming back through the local event loop, one wait after another as a page that
// sends one request per row. Target: a wait on empty work within 50 microseconds (median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "UiThreadWait.h"
#include "WaitUntil.h"

namespace {

void BM_WaitOnEmptyWork(benchmark::State& state) {
  loom::testing::CoreApplication();
  std::vector<double> each;  // microseconds
  int ran = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    loom::win::RunBlockingOffUiThread([&ran] { ++ran; });
    each.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (ran != static_cast<int>(state.iterations())) state.SkipWithError("a wait returned without its work");
  std::nth_element(each.begin(), each.begin() + static_cast<std::ptrdiff_t>(each.size() / 2), each.end());
  state.counters["median_us"] = each.empty() ? 0.0 : each[each.size() / 2];
}
BENCHMARK(BM_WaitOnEmptyWork)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
