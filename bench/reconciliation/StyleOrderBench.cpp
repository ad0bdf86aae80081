// The style detail's ordering of one page: 5,000 lines in 500 style and colour groups and 12
// sizes, in reply order shuffled, against a dictionary of the 12 sizes (target: under 20 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ReconciliationFrame.h"

namespace {

void BM_OrderStyleLines(benchmark::State& state) {
  std::map<int, CString> sizes;
  for (int s = 0; s < 12; ++s) sizes[59420 + s] = CString(u"S") + CString(std::to_string(s));
  std::vector<tagStyleOrderLine> lines;
  for (int i = 0; i < 5000; ++i) {
    tagStyleOrderLine line;
    const int group = i % 500;
    line.cKuanhao = CString(u"K") + CString(std::to_string(group / 5));
    line.cMainClrName = CString(u"C") + CString(std::to_string(group % 5));
    line.cMainClrInfo = u"藏青";
    line.cChiMa = sizes[59420 + (i / 500) % 12];
    line.nJianshu = i;
    lines.push_back(line);
  }
  std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
  for (auto _ : state) benchmark::DoNotOptimize(OrderStyleLines(lines, sizes));
}
BENCHMARK(BM_OrderStyleLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
