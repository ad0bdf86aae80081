// The UI thread's wait on work that is quick (a request's transfer on a kept connection takes
// about a tenth of a millisecond): what the wait itself adds, handing the work to a worker
// thread and coming back through the local event loop, one wait after another as a page that
// sends one request per row. Target: a wait on empty work within 50 microseconds (median).
// Beside it, with no target of its own: what a wait adds to work of half a millisecond, which
// outlasts the wait's spin and so is waited for in the local event loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "UiThreadWait.h"
#include "WaitUntil.h"

namespace {

// Median of each wait's time less the work's own, in microseconds.
template <typename Work>
void MeasureWaits(benchmark::State& state, std::chrono::microseconds workTime, Work work) {
  loom::testing::CoreApplication();
  std::vector<double> each;  // microseconds
  int ran = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    loom::win::RunBlockingOffUiThread([&] {
      work();
      ++ran;
    });
    each.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start - workTime).count());
  }
  if (ran != static_cast<int>(state.iterations())) state.SkipWithError("a wait returned without its work");
  std::nth_element(each.begin(), each.begin() + static_cast<std::ptrdiff_t>(each.size() / 2), each.end());
  state.counters["median_us"] = each.empty() ? 0.0 : each[each.size() / 2];
}

void BM_WaitOnEmptyWork(benchmark::State& state) {
  MeasureWaits(state, std::chrono::microseconds(0), [] {});
}
BENCHMARK(BM_WaitOnEmptyWork)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_WaitOnWorkPastTheSpin(benchmark::State& state) {
  constexpr auto kWork = std::chrono::microseconds(500);
  MeasureWaits(state, kWork, [kWork] {
    const auto until = std::chrono::steady_clock::now() + kWork;
    while (std::chrono::steady_clock::now() < until) {
    }
  });
}
BENCHMARK(BM_WaitOnWorkPastTheSpin)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
