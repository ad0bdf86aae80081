// The header menu's outputs: the .xls writer on 65,000 rows of 20 columns, the three print data
// sets of 10,000 rows of 20 fields, and the export table of 10,000 rows written end to end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DlgBCGGrid.h"
#include "ExcelTableWriter.h"
#include "PanelBenchWindow.h"
#include "XlsWriter.h"

namespace {

// Times three ways of getting a table out. The .xls writer pulls its cells straight from a
// callback, while the print and export benchmarks read a panel that PanelWith10000Rows fills
// before the loop starts. FieldId gives columns and cells the same keys, which is what joins them
// in the panel. Files are rewritten under one name each round and removed after the loop.
constexpr int kFields = 20;

CString FieldId(int c) {
  CString id;
  id.Format(u"f%02d", c);
  return id;
}

// Per process, so that runs side by side do not write one file.
std::filesystem::path OutFile(const char* name) {
  return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

// On Linux ru_maxrss is in kilobytes and is the high-water mark of the whole process. It never
// falls, so it includes whatever ran earlier.
long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Every cell a distinct text: the worst case for the shared strings.
void BM_XlsWriter65000x20(benchmark::State& state) {
  const auto file = OutFile("loom-bench-65000.xls");
  std::u16string text;
  for (auto _ : state) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    // The returned view points into text, which the next call overwrites, so a cell is valid only
    // until the following one is asked for.
    const auto result = loom::excel::WriteXlsTable(out, 65000, kFields, [&](size_t r, size_t c) -> std::u16string_view {
      text.clear();
      // The number differs for every cell: row 0, column 19 gives 19 and row 1, column 0 gives 20.
      // Digits are ASCII, so widening them one by one is enough.
      for (char ch : std::to_string(r * kFields + c)) text.push_back(static_cast<char16_t>(ch));
      text += u"款";
      return text;
    });
    // Closing flushes the buffered output, so file_size below sees the whole file.
    std::fclose(out);
    if (result != loom::excel::XlsResult::kWritten) state.SkipWithError("write failed");
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["peak_RSS_MB"] = static_cast<double>(PeakKb()) / 1024;
  std::filesystem::remove(file);
}
BENCHMARK(BM_XlsWriter65000x20)->Unit(benchmark::kMillisecond)->Iterations(1);

struct PanelWith10000Rows {
  PanelBenchWindow window;
  PanelWith10000Rows() {
    tag_GridCtrl_TableAtrri attr;
    for (int c = 0; c < kFields; ++c)
      AddTableColumn(&attr, c + 1, FieldId(c), FieldId(c), u"", u"", 1, 1, 90, 1, 0, c < 3 ? 1 : 0, 18, 0, 0, u"");
    attr.isShowSumBar = 1;
    GridTableMap rows;
    CString text;
    for (int r = 0; r < 10000; ++r) {
      GridRowMap& row = rows[r];
      for (int c = 0; c < kFields; ++c) {
        text.Format(u"%d", r * kFields + c);
        // The first three fields are integers of value type 1, the other 17 are texts of type 6.
        GridRowSetCell(row, FieldId(c), text, c < 3 ? 1 : 6);
      }
    }
    window.panel->SetTableAttr(attr, 0);
    window.panel->SetTableData(rows);
    window.panel->RefreshGrid(TRUE);
    window.panel->UpdateFooter(window.panel->GetGrid(), TRUE);
  }
};

void BM_PrintDataSets10000x20(benchmark::State& state) {
  PanelWith10000Rows panel;
  for (auto _ : state) {
    // Fresh strings each round, so building and freeing them is part of the time.
    CString header, rows, statistics;
    if (!panel.window.panel->GetPrintDataSets(header, rows, statistics)) state.SkipWithError("no data sets");
    benchmark::DoNotOptimize(rows.GetLength());
  }
}
BENCHMARK(BM_PrintDataSets10000x20)->Unit(benchmark::kMillisecond);

void BM_Export10000x20(benchmark::State& state) {
  PanelWith10000Rows panel;
  const auto file = OutFile("loom-bench-export.xls");
  for (auto _ : state) {
    // Collecting the rows is timed together with writing them.
    GridExportTable table;
    panel.window.panel->GetExportRows(table);
    CExcelTableWriter writer;
    if (!writer.SaveRowsAsXls(CString(file.string()), table)) state.SkipWithError("export failed");
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_Export10000x20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
