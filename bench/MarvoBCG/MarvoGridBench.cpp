// The program's filterable header grid with 100,000 rows: filtering them
// through a filter-bar text, by containment and by an exact-match column,
// and sorting them by a text and by a number column.
#include <benchmark/benchmark.h>

#include <memory>

#include "GridCtrlTableAttri.h"
#include "MarvoBCGGridCtrl.h"
#include "Screenshot.h"

namespace {

constexpr int kColumns = 12;
constexpr int kRows = 100000;

struct Window {
  CWnd owner;
  std::unique_ptr<CMarvoBCGGridCtrl> grid;

  Window() {
    loom::ui::testing::TestApplication();
    owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1280, 800), nullptr, 0);
    grid = std::make_unique<CMarvoBCGGridCtrl>();
    grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 1280, 800), &owner, 6666);
    owner.ShowWindow(SW_SHOW);
    grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 50);
    grid->EnableLineNumbers(TRUE);
    for (int c = 0; c < kColumns; ++c) {
      CString id;
      id.Format(u"f%d", c);
      grid->InsertColumn(c, id, 90);
      // Column 1 matches exactly, the others by containment.
      AddTableColumn(&grid->m_tableAttr, c + 1, id, id, u"", u"", 1, 1, 90, 1, 0, 0, 18, 0, c == 1 ? 1 : 0, u"");
    }
    grid->EnableFilterBar(TRUE);
    grid->SendMessage(WM_SETREDRAW, FALSE);
    const char16_t* colours[] = {u"红", u"红色", u"深红", u"蓝", u"白"};
    CString text;
    for (int r = 0; r < kRows; ++r) {
      CBCGPGridRow* row = grid->CreateRow(kColumns);
      text.Format(u"K%06d", (r * 7919) % kRows);
      row->GetItem(0)->SetValue(_variant_t(text), FALSE);
      row->GetItem(1)->SetValue(_variant_t(CString(colours[r % 5])), FALSE);
      for (int c = 2; c < kColumns; ++c) row->GetItem(c)->SetValue(_variant_t((r * 31 + c * 17) % 1000), FALSE);
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  ~Window() {
    grid.reset();
    owner.DestroyWindow();
  }
};

Window& Shared() {
  static Window window;
  return window;
}

// Arg 0: a text the first column contains; arg 1: a colour column 1 equals.
void BM_FilterBar100kRows(benchmark::State& state) {
  Window& window = Shared();
  const int column = static_cast<int>(state.range(0));
  const char16_t* text = column == 0 ? u"k012" : u"红";
  for (auto _ : state) {
    window.grid->SetFilterBarText(column, text);
    benchmark::DoNotOptimize(window.grid->GetRowCount(TRUE));
    state.PauseTiming();
    window.grid->SetFilterBarText(column, u"");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FilterBar100kRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg: the column sorted (0 text, 2 numbers), each way in turn.
void BM_Sort100kRows(benchmark::State& state) {
  Window& window = Shared();
  const int column = static_cast<int>(state.range(0));
  BOOL ascending = FALSE;
  for (auto _ : state) {
    window.grid->SetSortColumn(column, ascending);
    ascending = !ascending;
  }
}
BENCHMARK(BM_Sort100kRows)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
