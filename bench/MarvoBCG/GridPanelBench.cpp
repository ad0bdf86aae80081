// The grid panel with many rows: 100,000 rows of 20 fields of mixed kinds
// and value types handed in and shown (SetTableData + RefreshGrid, and
// SetTableAttrEx + ReloadGrid) against the grid's raw fill of the same size
// in the same program, a second RefreshGrid over the full grid, heap bytes
// per shown cell, SetTableAttr of 60 columns and GetTableData of 100,000 rows;
// then what a user waits for on a page: the data handed in, shown and painted
// (copied and moved), the first and a later sort by a text and by a number
// column, and a filter-bar text typed and taken away, each on a fresh fill.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>

#include "DlgBCGGrid.h"
#include "PanelBenchWindow.h"
#include "Screenshot.h"

namespace {

constexpr int kFields = 20;
constexpr int kRows = 100000;

size_t HeapInUse() { return mallinfo2().uordblks; }

CString FieldId(int c) {
  CString id;
  id.Format(u"f%02d", c);
  return id;
}

tag_GridCtrl_TableAtrri Attr(int columns) {
  tag_GridCtrl_TableAtrri attr;
  for (int c = 0; c < columns; ++c)
    AddTableColumn(&attr, c + 1, FieldId(c), FieldId(c), u"", u"", 1, 1, 90, 1, 0, 0, 18, 0, 0, u"");
  return attr;
}

// Texts, integers, two and four decimals, tick boxes, option lists and hide-zero numbers.
const GridTableMap& Rows() {
  static const GridTableMap rows = [] {
    GridTableMap map;
    const std::vector<CString> options{u"针织", u"梭织", u"横机"};
    CString text;
    for (int r = 0; r < kRows; ++r) {
      GridRowMap& row = map[r];
      for (int c = 0; c < kFields; ++c) {
        switch (c % 7) {
          case 0:
            text.Format(u"K%d-%d", r % 10000, c);
            GridRowSetCell(row, FieldId(c), text, 6);
            break;
          case 1:
            text.Format(u"%d", r % 1000);
            GridRowSetCell(row, FieldId(c), text, 1);
            break;
          case 2:
            text.Format(u"%.2f", r * 1.25);
            GridRowSetCell(row, FieldId(c), text, 2);
            break;
          case 3:
            GridRowSetCell(row, FieldId(c), r % 2 ? u"1" : u"0", 1, 1);
            break;
          case 4:
            GridRowSetCell(row, FieldId(c), options[static_cast<size_t>(r % 3)], 6, 2, {}, options);
            break;
          case 5:
            text.Format(u"%.4f", r * 0.0001);
            GridRowSetCell(row, FieldId(c), text, 4);
            break;
          default:
            text.Format(u"%d", r % 3);
            GridRowSetCell(row, FieldId(c), text, 1, 15);
            break;
        }
      }
    }
    return map;
  }();
  return rows;
}

using Window = PanelBenchWindow;

// One fill outside the timing first, so that every measured fill reuses the heap a running
// program already has, whatever ran before it.
void WarmUp() {
  static const bool warm = [] {
    Window window;
    window.panel->SetTableAttr(Attr(kFields), 0);
    window.panel->SetTableData(Rows());
    window.panel->RefreshGrid(TRUE);
    return true;
  }();
  benchmark::DoNotOptimize(warm);
}

// The grid's raw fill of the same size: the yardstick of the panel's fills.
void BM_RawGridFill(benchmark::State& state) {
  WarmUp();
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Window>();
    window->panel->SetTableAttr(Attr(kFields), 0);
    CMarvoBCGGridCtrl& grid = *window->panel->GetGrid();
    state.ResumeTiming();
    grid.SendMessage(WM_SETREDRAW, FALSE);
    CString text;
    for (int r = 0; r < kRows; ++r) {
      CBCGPGridRow* row = grid.CreateRow(kFields);
      for (int c = 0; c < kFields; ++c) {
        text.Format(u"K%d-%d", r % 10000, c);
        row->GetItem(c)->SetValue(_variant_t(text), FALSE);
      }
      grid.AddRow(row, FALSE);
    }
    grid.SendMessage(WM_SETREDRAW, TRUE);
    grid.AdjustLayout();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RawGridFill)->Unit(benchmark::kMillisecond)->Iterations(3);

// 0: SetTableAttr, SetTableData, RefreshGrid; 1: SetTableAttrEx, SetTableData, ReloadGrid.
void BM_PanelFill(benchmark::State& state) {
  const bool shownOnly = state.range(0) == 1;
  const GridTableMap& rows = Rows();
  WarmUp();
  double bytesPerCell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Window>();
    CDlgBCGGrid& panel = *window->panel;
    if (shownOnly)
      panel.SetTableAttrEx(Attr(kFields), 0);
    else
      panel.SetTableAttr(Attr(kFields), 0);
    panel.SetTableData(rows);
    const size_t before = HeapInUse();
    state.ResumeTiming();
    if (shownOnly)
      panel.ReloadGrid(TRUE);
    else
      panel.RefreshGrid(TRUE);
    state.PauseTiming();
    bytesPerCell = static_cast<double>(HeapInUse() - before) / (static_cast<double>(kRows) * kFields);
    window.reset();
    state.ResumeTiming();
  }
  state.counters["grid_bytes_per_cell"] = bytesPerCell;
}
BENCHMARK(BM_PanelFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Handing the data in, with the copy of 2,000,000 cells.
void BM_SetTableData100k(benchmark::State& state) {
  Window window;
  const GridTableMap& rows = Rows();
  window.panel->SetTableAttr(Attr(kFields), 0);
  double bytesPerCell = 0;
  for (auto _ : state) {
    GridTableMap empty;
    window.panel->SetTableData(empty);
    const size_t before = HeapInUse();
    window.panel->SetTableData(rows);
    bytesPerCell = static_cast<double>(HeapInUse() - before) / (static_cast<double>(kRows) * kFields);
  }
  state.counters["data_bytes_per_cell"] = bytesPerCell;
}
BENCHMARK(BM_SetTableData100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// A second RefreshGrid over the full grid: the old rows go one by one from the last.
void BM_SecondRefresh(benchmark::State& state) {
  Window window;
  window.panel->SetTableAttr(Attr(kFields), 0);
  window.panel->SetTableData(Rows());
  window.panel->RefreshGrid(TRUE);
  for (auto _ : state) window.panel->RefreshGrid(TRUE);
  state.counters["rows"] = window.panel->GetGrid()->GetRowCount();
}
BENCHMARK(BM_SecondRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

// SetTableData (arg 0 a copy, 1 a move), RefreshGrid and the window painted.
void BM_PanelFillAndPaint(benchmark::State& state) {
  const bool move = state.range(0) == 1;
  WarmUp();
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Window>();
    CDlgBCGGrid& panel = *window->panel;
    panel.SetTableAttr(Attr(kFields), 0);
    GridTableMap rows = Rows();
    state.ResumeTiming();
    if (move)
      panel.SetTableData(std::move(rows));
    else
      panel.SetTableData(rows);
    panel.RefreshGrid(TRUE);
    panel.GetGrid()->Invalidate(FALSE);
    panel.GetGrid()->UpdateWindow();
    state.PauseTiming();
    window.reset();
    rows.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PanelFillAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A panel filled with the 100,000 rows, its filter bar on.
std::unique_ptr<Window> FilledWindow() {
  auto window = std::make_unique<Window>();
  tag_GridCtrl_TableAtrri attr = Attr(kFields);
  attr.isShowSortBar = 1;
  attr.isAllowSort = 1;
  window->panel->SetTableAttr(attr, 0);
  window->panel->SetTableData(Rows());
  window->panel->RefreshGrid(TRUE);
  return window;
}

// Sorting a fresh fill by column 0 (texts) or 2 (numbers): the first sort, then the other way;
// the second argument 0 takes the grid's value reader away, so that the sort makes the column's
// items as it did before the reader.
void BM_PanelSort100k(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const bool reader = state.range(1) != 0;
  WarmUp();
  double first = 0, second = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = FilledWindow();
    CMarvoBCGGridCtrl& grid = *window->panel->GetGrid();
    if (!reader) grid.SetDeferredValueReader(nullptr);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    grid.SetSortColumn(column, TRUE, FALSE);
    first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    grid.SetSortColumn(column, FALSE, FALSE);
    second = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["first_ms"] = first;
  state.counters["second_ms"] = second;
}
BENCHMARK(BM_PanelSort100k)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A filter-bar text on column 0 of a fresh fill, and the text taken away again.
void BM_PanelFilter100k(benchmark::State& state) {
  WarmUp();
  double shown = 0, first = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = FilledWindow();
    CMarvoBCGGridCtrl& grid = *window->panel->GetGrid();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    grid.SetFilterBarText(0, u"k12");
    first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    shown = grid.GetRowCount(TRUE);
    grid.SetFilterBarText(0, u"");
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["rows_shown"] = shown;
  state.counters["first_ms"] = first;
}
BENCHMARK(BM_PanelFilter100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// What every sort, filter or sum of a fresh fill reads: the values of a text (0) or a number (2)
// column's cells, which wait for their items (the first read, and later ones); against the
// same values read from the items once they are made, and the making of them.
void BM_PanelReadColumn100k(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  WarmUp();
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  double first = 0, later = 0, making = 0, items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = FilledWindow();
    const std::vector<CBCGPGridRow*> rows = window->panel->GetGrid()->GetShownRows();
    state.ResumeTiming();
    double sum = 0;
    CBCGPGridWaitingValue value;
    auto start = Clock::now();
    for (CBCGPGridRow* row : rows)
      if (row->ReadWaitingValue(column, value)) sum += value.text ? value.text->GetLength() : value.value.dblVal;
    first = since(start);
    start = Clock::now();
    for (CBCGPGridRow* row : rows)
      if (row->ReadWaitingValue(column, value)) sum += value.text ? value.text->GetLength() : value.value.dblVal;
    later = since(start);
    start = Clock::now();
    for (CBCGPGridRow* row : rows) benchmark::DoNotOptimize(row->GetItem(column));
    making = since(start);
    start = Clock::now();
    for (CBCGPGridRow* row : rows) {
      const VARIANT& v = row->GetItem(column)->GetValue();
      sum += v.vt == VT_BSTR ? SysStringLen(v.bstrVal) : v.dblVal;
    }
    items = since(start);
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["first_ms"] = first;
  state.counters["later_ms"] = later;
  state.counters["make_items_ms"] = making;
  state.counters["from_items_ms"] = items;
}
BENCHMARK(BM_PanelReadColumn100k)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetTableAttr60Columns(benchmark::State& state) {
  Window window;
  const tag_GridCtrl_TableAtrri attr = Attr(60);
  for (auto _ : state) window.panel->SetTableAttr(attr, 0);
}
BENCHMARK(BM_SetTableAttr60Columns)->Unit(benchmark::kMicrosecond);

void BM_GetTableData100k(benchmark::State& state) {
  Window window;
  window.panel->SetTableAttr(Attr(kFields), 0);
  window.panel->SetTableData(Rows());
  GridTableMap out;  // a page's map, emptied by every call
  for (auto _ : state) {
    window.panel->GetTableData(out);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_GetTableData100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
