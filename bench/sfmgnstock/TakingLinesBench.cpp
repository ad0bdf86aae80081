// A stock taking's lines without the service, at 5,000 and 50,000 lines (2,000 styles, five
// sizes, three warehouses): the lines into grid rows, the grid rows collected into the save body
// (every line counted), and 5,000 count entries merged into the lines (half replace a line's
// count, half are new lines).
// Target: each linear in the lines (the complexity fit reads O(N)); 50,000 lines collected
// well under a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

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

void BM_CountEntriesMerged(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CDBInventoryRecordsDataList entries;
  for (int e = 0; e < 5000; ++e) {
    // Even entries meet a line spread over the whole list, odd ones are a colour no line has.
    CDBInventoryRecordsData entry;
    SetLine(entry, static_cast<int>((static_cast<long long>(e) * 7919) % n), 0);
    if (e % 2) entry.cMainClrName = u"新色";
    entry.nJianshu_real = 3;
    entries.AddCopy(entry);
  }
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

}  // namespace

BENCHMARK_MAIN();
