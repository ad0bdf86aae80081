// The rework detail print's data set of checked rows over 30 sizes: 200 and 2,000 rows (target:
// linear, ten times the rows within twelve times the time).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DefectiveReworkRules.h"

namespace {

constexpr int kSizes = 30;

// Builds the same rows on every run, each field cycling at its own length. Row 41 is 横机, K6, JG1,
// worker 16, 未完成, C1, S11 and 6 pieces. As 30 is even, a size always falls to the same process:
// even sizes to 套口, odd ones to 横机.
std::vector<ReworkPrintRow> Rows(int count) {
  std::vector<ReworkPrintRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ReworkPrintRow row;
    row.cProName = i % 2 ? u"横机" : u"套口";
    row.cKuanhao = CString("K" + std::to_string(i % 7));
    row.cWeaveOrder = CString("JG" + std::to_string(i % 40));
    row.cUserName = CString("员工" + std::to_string(i % 25));
    row.cUserID = CString("u" + std::to_string(i % 25));
    row.nFinishState = i % 3 ? u"未完成" : u"完成";
    row.cMainClrName = CString("C" + std::to_string(i % 5));
    row.cMainClrInfo = u"藏青";
    row.cChiMa = CString("S" + std::to_string(i % kSizes));
    row.nNum = CString(std::to_string(1 + i % 9));
    rows.push_back(std::move(row));
  }
  return rows;
}

void BM_DetailDataSet(benchmark::State& state) {
  const std::vector<ReworkPrintRow> rows = Rows(static_cast<int>(state.range(0)));
  // Only five of the 30 sizes are in the dictionary, so the rows also carry sizes it does not
  // list, S5 to S29.
  const std::vector<CString> dictionary = {u"S0", u"S1", u"S2", u"S3", u"S4"};
  std::size_t length = 0;
  for (auto _ : state) {
    const CString dataSet = ReworkDetailDataSet(rows, dictionary, 0);
    length = static_cast<std::size_t>(dataSet.GetLength());
    benchmark::DoNotOptimize(length);
  }
  state.counters["chars"] = static_cast<double>(length);
}
// Each row count runs five times and only the aggregates are printed, so the two can be compared
// without single outliers.
BENCHMARK(BM_DetailDataSet)
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
