// The colour groups of a style with 200 colour groups in 12 sizes: the 2,400 details grouped in
// the order they first appear, with a cell per size and the group's 小计 (part of the style
// dialog's opening, target with the rest of the opening, a pop-up's: within 200 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "StyleDetailRules.h"

namespace {

constexpr int kGroups = 200;
constexpr int kSizes = 12;

void BM_StyleColourGroups(benchmark::State& state) {
  std::vector<CString> sizes;
  for (int s = 0; s < kSizes; ++s) sizes.push_back(CString(std::to_string(100 + s * 5)));
  CDBStyleMgnDeatilList details;
  // Sizes outermost, so every group is met again for each size.
  for (int s = 0; s < kSizes; ++s)
    for (int g = 0; g < kGroups; ++g) {
      auto detail = std::make_unique<CDBStyleMgnDetailData>();
      detail->cMainClrName = CString("C" + std::to_string(g));
      detail->cMainClrInfo = CString(u"颜色");
      detail->cChiMa = sizes[static_cast<std::size_t>(s)];
      detail->nums = g + s;
      details.AddTail(detail.release());
    }
  for (auto _ : state) {
    const StyleColourGroups groups = BuildStyleColourGroups(details, sizes);
    benchmark::DoNotOptimize(groups.rows.size());
  }
}
BENCHMARK(BM_StyleColourGroups)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
