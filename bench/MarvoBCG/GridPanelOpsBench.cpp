// The grid panel's operations over 100,000 rows: the computed footer of five
// summed columns, the check-box walks, the row data copies, reading a cell by
// row id, and a paste of 1,000 lines of 10 values.
#include <benchmark/benchmark.h>

#include <memory>

#include "ClipboardHelpers.h"
#include "DlgBCGGrid.h"
#include "PanelBenchWindow.h"
#include "Screenshot.h"

namespace {

// All the benchmarks work on one panel, which Shared fills on first use and keeps for the rest of
// the run. Check marks and pasted values therefore carry over from one benchmark to the next.
// Those that need every row checked set that themselves before their loop, and the paste, which
// changes cells, is registered last.
constexpr int kFields = 10;
constexpr int kRows = 100000;

CString FieldId(int c) {
  CString id;
  id.Format(u"f%02d", c);
  return id;
}

// Fields 0 to 4 summed (sum, sum, average, count, fraction), 5 to 9 texts.
tag_GridCtrl_TableAtrri Attr() {
  tag_GridCtrl_TableAtrri attr;
  for (int c = 0; c < kFields; ++c)
    AddTableColumn(&attr, c + 1, FieldId(c), FieldId(c), u"", u"", 1, 1, 90, 1, 0, 0, 18, 0, 0, u"");
  const BYTE types[] = {1, 1, 3, 2, 5};
  // The position in types is the column number, so f02 gets 3 (average) and f04 gets 5 (fraction).
  // The columns are looked up by the FieldId they were added under, so this follows the loop that
  // adds them.
  for (int c = 0; c < 5; ++c) attr.mapColumns[FieldId(c)].enColSumType = types[c];
  attr.isShowSumBar = 1;
  attr.isMultiRowSelect = 1;
  return attr;
}

const GridTableMap& Rows() {
  // The million cells are built on the first call and kept, so later calls only return the
  // reference.
  static const GridTableMap rows = [] {
    GridTableMap map;
    CString text;
    for (int r = 0; r < kRows; ++r) {
      GridRowMap& row = map[r];
      // Row 1003, for example, holds 3, 250.75, 250.75, 1, 2/7 and then K1003-5 to K1003-9. Fields
      // 1 and 2 share one text and differ only in value type.
      text.Format(u"%d", r % 1000);
      GridRowSetCell(row, FieldId(0), text, 1);
      text.Format(u"%.2f", r * 0.25);
      GridRowSetCell(row, FieldId(1), text, 2);
      GridRowSetCell(row, FieldId(2), text, 3);
      GridRowSetCell(row, FieldId(3), u"1", 1);
      text.Format(u"%d/%d", r % 7, 7);
      GridRowSetCell(row, FieldId(4), text, 6);
      for (int c = 5; c < kFields; ++c) {
        text.Format(u"K%d-%d", r % 10000, c);
        GridRowSetCell(row, FieldId(c), text, 6);
      }
    }
    return map;
  }();
  return rows;
}

// The panel with its columns and 100,000 rows.
struct Filled : PanelBenchWindow {
  Filled() {
    panel->SetTableAttr(Attr(), 0);
    panel->SetTableData(Rows());
    panel->RefreshGrid(TRUE);
  }
};

// The first benchmark to run pays for the fill, but before its loop starts the clock. Running a
// single benchmark by filter works too, as none relies on another having made the panel.
Filled& Shared() {
  static Filled filled;
  return filled;
}

void BM_FooterFiveColumns(benchmark::State& state) {
  CDlgBCGGrid& panel = *Shared().panel;
  for (auto _ : state) benchmark::DoNotOptimize(panel.UpdateFooter(panel.GetGrid(), TRUE));
  state.counters["rows"] = panel.GetGrid()->GetRowCount();
}
BENCHMARK(BM_FooterFiveColumns)->Unit(benchmark::kMillisecond);

void BM_CheckAllInvertCount(benchmark::State& state) {
  CDlgBCGGrid& panel = *Shared().panel;
  for (auto _ : state) {
    // Checking all rows first gives the invert the same starting state in every round.
    panel.CheckAllRows(TRUE, FALSE);
    panel.InvertChecks();
    benchmark::DoNotOptimize(panel.CountCheckedRows());
  }
}
BENCHMARK(BM_CheckAllInvertCount)->Unit(benchmark::kMillisecond);

void BM_CheckedRowsData(benchmark::State& state) {
  CDlgBCGGrid& panel = *Shared().panel;
  // The benchmark above ends on an invert, so the marks are set again here.
  panel.CheckAllRows(TRUE, FALSE);
  CDlgBCGGrid::DataMap rows;
  for (auto _ : state) benchmark::DoNotOptimize(panel.GetCheckedRowsData(rows));
  std::vector<int> keys;
  state.counters["keys"] = panel.GetCheckedRows(keys);
}
BENCHMARK(BM_CheckedRowsData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VisibleRowsData(benchmark::State& state) {
  CDlgBCGGrid& panel = *Shared().panel;
  for (auto _ : state) {
    // The map is made anew in each round, so filling and freeing it both count towards the time.
    CDlgBCGGrid::DataMap rows;
    benchmark::DoNotOptimize(panel.GetVisibleRowsData(rows));
  }
}
BENCHMARK(BM_VisibleRowsData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckedRowKeys(benchmark::State& state) {
  CDlgBCGGrid& panel = *Shared().panel;
  panel.CheckAllRows(TRUE, FALSE);
  std::vector<int> keys;
  for (auto _ : state) benchmark::DoNotOptimize(panel.GetCheckedRows(keys));
}
BENCHMARK(BM_CheckedRowKeys)->Unit(benchmark::kMillisecond);

void BM_CellTextByRowId(benchmark::State& state) {
  CDlgBCGGrid& panel = *Shared().panel;
  CString text;
  int id = 0;
  for (auto _ : state) {
    panel.GetCellText(text, id, FieldId(7));
    // 7919 shares no factor with 100,000, so the ids jump about and reach every row before one
    // repeats: 0, 7919, 15838 and so on, with 95028 followed by 2947.
    id = (id + 7919) % kRows;
  }
}
BENCHMARK(BM_CellTextByRowId);

void BM_Paste1000x10(benchmark::State& state) {
  CDlgBCGGrid& panel = *Shared().panel;
  CString block;
  CString line;
  for (int r = 0; r < 1000; ++r) {
    line.Empty();
    for (int c = 0; c < kFields; ++c) {
      CString value;
      value.Format(u"%d", r + c);
      line += value;
      line += c + 1 < kFields ? u"\t" : u"\r\n";
    }
    block += line;
  }
  CopyTextToClipboard(block);
  // Clipboard and current cell are set once ahead of the loop, which leaves only the paste in the
  // timing.
  panel.GetGrid()->SetCurSel(CBCGPGridItemID(500, 0), 0x8A, TRUE);
  for (auto _ : state) panel.PasteFromClipboard();
}
BENCHMARK(BM_Paste1000x10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
