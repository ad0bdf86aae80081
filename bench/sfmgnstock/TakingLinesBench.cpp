// A stock taking's lines without the service, at 5,000 and 50,000 lines (2,000 styles, five
// sizes, three warehouses): the lines into grid rows, the grid rows collected into the save body
// (every line counted), and 5,000 count entries merged into the lines (half replace a line's
// count, half are new lines).
// Each also as a growth case: 5,000 and 50,000 lines timed in turn, the smaller first every other
// iteration, with counters of each size's median (ms_5k, ms_50k) and the median of the
// iterations' ratios of their wall times (growth_x10) and of their processor times
// (growth_x10_cpu, the figure of a machine of its own).
// Target: each linear in the lines: ten times the lines within twelve times the time (growth_x10
// at most 12; the complexity fit of the sized cases is shown as information); 50,000 lines
// collected well under a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "DBInventoryRecord.h"
#include "GridRowCell.h"
#include "SFMgnStockRules.h"

namespace {

const char16_t* const kWarehouses[] = {u"一号仓", u"二号仓", u"三号仓"};
const char16_t* const kSizes[] = {u"S", u"M", u"L", u"XL", u"XXL"};

void SetLine(CDBInventoryRecordsData& line, int i, int id) {
  line.ID = id;
  line.id_Inventory = 7;
  line.cKuanhao = CString::FromUtf8("BS" + std::to_string(100000 + i % 2000).substr(1));
  line.cCangKu = kWarehouses[(i / 10000) % 3];
  line.cMainClrName = CString::FromUtf8("C" + std::to_string(i / 2000 % 5));
  line.cMainClrInfo = u"藏青";
  line.cMatchClrName = u"C02";
  line.cMatchClrInfo = u"米白";
  line.cChiMa = kSizes[(i / 2000 + i / 30000) % 5];
  line.nJianshu_kc = 1 + i % 9;
}

void Fill(CDBInventoryRecordsDataList& lines, int n) {
  CDBInventoryRecordsData line;
  for (int i = 0; i < n; ++i) {
    SetLine(line, i, i + 1);
    lines.AddCopy(line);
  }
}

void BM_LinesIntoGridRows(benchmark::State& state) {
  CDBInventoryRecordsDataList lines;
  Fill(lines, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    GridTableMap rows;
    lines.ToTableRows(rows, false);
    benchmark::DoNotOptimize(rows.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinesIntoGridRows)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_GridRowsCollectedForSaving(benchmark::State& state) {
  CDBInventoryRecordsDataList lines;
  Fill(lines, static_cast<int>(state.range(0)));
  GridTableMap rows;
  lines.ToTableRows(rows, true);
  for (auto _ : state) {
    std::int64_t bad = -1;
    const CString body = CollectTakingLines(rows, lines, &bad);
    if (body.IsEmpty() || bad >= 0) {
      state.SkipWithError("collection refused");
      return;
    }
    benchmark::DoNotOptimize(body.GetLength());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridRowsCollectedForSaving)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 5,000 count entries over n lines: even entries meet a line spread over the whole list, odd
// ones are a colour no line has.
void FillEntries(CDBInventoryRecordsDataList& entries, int n) {
  for (int e = 0; e < 5000; ++e) {
    CDBInventoryRecordsData entry;
    SetLine(entry, static_cast<int>((static_cast<long long>(e) * 7919) % n), 0);
    if (e % 2) entry.cMainClrName = u"新色";
    entry.nJianshu_real = 3;
    entries.AddCopy(entry);
  }
}

void BM_CountEntriesMerged(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CDBInventoryRecordsDataList entries;
  FillEntries(entries, n);
  for (auto _ : state) {
    state.PauseTiming();
    CDBInventoryRecordsDataList lines;
    Fill(lines, n);
    CProvisionalIds ids;
    state.ResumeTiming();
    MergeCountEntries(lines, entries, true, 7, ids);
    benchmark::DoNotOptimize(lines.GetCount());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_CountEntriesMerged)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// ---- ten times the lines ---------------------------------------------------------------------

constexpr int kFewLines = 5000;
constexpr int kManyLines = 50000;
// Enough of each size for a steady median on a loaded machine.
constexpr int kGrowthIterations = 31;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The thread's processor time in seconds: what the work cost without the time other programs
// took the processor away.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times of one size: wall and processor seconds of each run.
struct SizeTimes {
  std::vector<double> wall, cpu;
};

// `work` on a fixture of 5,000 lines and on one of 50,000 in turn, the smaller first every other
// iteration, each after its untimed `reset`; the iteration's time is the larger one's. A work
// that answers false stops the case. Counters: each size's median wall time in ms, growth_x10
// and growth_x10_cpu.
template <class Fixture, class Reset, class Work>
void TenTimesTheLines(benchmark::State& state, Reset reset, Work work) {
  using Clock = std::chrono::steady_clock;
  Fixture few(kFewLines), many(kManyLines);
  SizeTimes fewTimes, manyTimes;
  std::vector<double> ratios, cpuRatios;
  bool fewFirst = false;
  for (auto _ : state) {
    fewFirst = !fewFirst;
    for (Fixture* fixture : {fewFirst ? &few : &many, fewFirst ? &many : &few}) {
      reset(*fixture);
      const auto start = Clock::now();
      const double cpuStart = ThreadSeconds();
      const bool done = work(*fixture);
      const double cpu = ThreadSeconds() - cpuStart;
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (!done) {
        state.SkipWithError("the work refused its lines");
        return;
      }
      SizeTimes& times = fixture == &few ? fewTimes : manyTimes;
      times.wall.push_back(seconds);
      times.cpu.push_back(cpu);
    }
    state.SetIterationTime(manyTimes.wall.back());
    ratios.push_back(manyTimes.wall.back() / fewTimes.wall.back());
    cpuRatios.push_back(manyTimes.cpu.back() / fewTimes.cpu.back());
  }
  state.counters["ms_5k"] = Median(fewTimes.wall) * 1e3;
  state.counters["ms_50k"] = Median(manyTimes.wall) * 1e3;
  // Each iteration's two sizes ran side by side under the same load: the median of their ratios,
  // of the wall times (the target's) and of the processor times.
  state.counters["growth_x10"] = Median(ratios);
  state.counters["growth_x10_cpu"] = Median(cpuRatios);
}

struct LinesFixture {
  explicit LinesFixture(int n) : count(n) { Fill(lines, n); }
  int count;
  CDBInventoryRecordsDataList lines;
  GridTableMap rows;
};

void NoReset(LinesFixture&) {}

void BM_LinesIntoGridRowsGrowth(benchmark::State& state) {
  TenTimesTheLines<LinesFixture>(state, NoReset, [](LinesFixture& f) {
    f.lines.ToTableRows(f.rows, false);
    benchmark::DoNotOptimize(f.rows.size());
    return f.rows.size() == static_cast<std::size_t>(f.count);
  });
}
BENCHMARK(BM_LinesIntoGridRowsGrowth)->UseManualTime()->Iterations(kGrowthIterations)->Unit(benchmark::kMillisecond);

void BM_GridRowsCollectedForSavingGrowth(benchmark::State& state) {
  TenTimesTheLines<LinesFixture>(
      state,
      [](LinesFixture& f) {
        if (f.rows.empty()) f.lines.ToTableRows(f.rows, true);
      },
      [](LinesFixture& f) {
        std::int64_t bad = -1;
        const CString body = CollectTakingLines(f.rows, f.lines, &bad);
        benchmark::DoNotOptimize(body.GetLength());
        return !body.IsEmpty() && bad < 0;
      });
}
BENCHMARK(BM_GridRowsCollectedForSavingGrowth)
    ->UseManualTime()
    ->Iterations(kGrowthIterations)
    ->Unit(benchmark::kMillisecond);

struct MergeFixture {
  explicit MergeFixture(int n) : count(n) { FillEntries(entries, n); }
  int count;
  CDBInventoryRecordsDataList entries;
  std::optional<CDBInventoryRecordsDataList> lines;
  CProvisionalIds ids;
};

void BM_CountEntriesMergedGrowth(benchmark::State& state) {
  TenTimesTheLines<MergeFixture>(
      state,
      [](MergeFixture& f) {
        f.lines.emplace();
        Fill(*f.lines, f.count);
        f.ids.Restart();
      },
      [](MergeFixture& f) {
        MergeCountEntries(*f.lines, f.entries, true, 7, f.ids);
        benchmark::DoNotOptimize(f.lines->GetCount());
        return static_cast<int>(f.lines->GetCount()) > f.count;
      });
}
BENCHMARK(BM_CountEntriesMergedGrowth)->UseManualTime()->Iterations(kGrowthIterations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
