// Reading a workbook of 10,000 rows x 20 columns (and 40,000 to show the memory stays flat): rows
// per second and the most heap the reading holds beyond what it held before (the shared strings and
// one row: the sheet itself is streamed). Each row has a colour number of its own (a shared string,
// or inline), texts from a small set, numbers and a date.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "WorkbookReader.h"
#include "XlsxFixture.h"

namespace {

using namespace loom::excel::testing;
constexpr int kColumns = 20;

std::filesystem::path WorkbookPath(int rows) {
  return std::filesystem::temp_directory_path() /
         ("loom_workbook_bench_" + std::to_string(::getpid()) + "_" + std::to_string(rows) + ".xlsx");
}

// Colour numbers as shared strings (as a spreadsheet writes them) or inline.
const std::string& Workbook(int rows, bool sharedNumbers) {
  static std::vector<std::pair<int, std::string>> made;
  const int key = rows * 2 + (sharedNumbers ? 1 : 0);
  for (const auto& [count, path] : made)
    if (count == key) return path;
  std::vector<FixtureRow> sheet;
  FixtureRow header;
  for (int c = 0; c < kColumns; ++c) header.push_back(Text("列" + std::to_string(c)));
  sheet.push_back(header);
  static const char* const kTexts[] = {"藏青", "米白", "酒红", "墨绿", "棉100%", "羊毛70% 腈纶30%"};
  for (int r = 0; r < rows; ++r) {
    FixtureRow row;
    const std::string colour = "C" + std::to_string(100000 + r);
    row.push_back(sharedNumbers ? Text(colour) : Inline(colour));
    for (int c = 1; c < kColumns; ++c) {
      if (c % 4 == 1)
        row.push_back(Text(kTexts[(r + c) % 6]));
      else if (c % 4 == 2)
        row.push_back(Number(std::to_string(r % 977) + ".25"));
      else if (c % 4 == 3)
        row.push_back(Date(std::to_string(45000 + r % 365)));
      else
        row.push_back(Inline("备注" + std::to_string(c)));
    }
    sheet.push_back(std::move(row));
  }
  const std::string path = WorkbookPath(key).string();
  if (!WriteXlsx(path, sheet)) {
    std::fprintf(stderr, "the workbook could not be written\n");
    std::abort();
  }
  if (made.empty())
    std::atexit([] {
      for (const auto& [count, file] : made) {
        std::error_code error;
        std::filesystem::remove(file, error);
      }
    });
  made.emplace_back(key, path);
  return made.back().second;
}

// The heap in use, in KB.
long HeapKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

void BM_ReadWorkbook(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string& path = Workbook(rows, state.range(1) != 0);
  long growth = 0;
  std::size_t cells = 0;
  for (auto _ : state) {
    const long before = HeapKb();
    long peak = before;
    loom::excel::WorkbookOpenResult opened = loom::excel::OpenFirstSheet(path);
    if (!opened.sheet) {
      state.SkipWithError("the workbook did not open");
      return;
    }
    std::size_t row = 0;
    std::vector<std::u16string> values;
    while (opened.sheet->NextRow(row, values)) {
      cells = values.size();
      if ((row & 1023) == 0) peak = std::max(peak, HeapKb());
    }
    growth = std::max(growth, peak - before);
  }
  if (cells != static_cast<std::size_t>(kColumns)) {
    state.SkipWithError("the last row is not whole");
    return;
  }
  state.SetItemsProcessed(state.iterations() * (rows + 1));
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows + 1), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["heap peak KB"] = static_cast<double>(growth);
}
BENCHMARK(BM_ReadWorkbook)
    ->ArgsProduct({{10000, 40000}, {1, 0}})
    ->ArgNames({"rows", "shared"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
