// The grid with many rows: filling 100,000 rows of 20 cells with redrawing
// off and one layout (time and heap bytes per cell), one repaint of a window
// of rows with frozen columns at both edges, and scrolling to the end and
// back with a row selected near the end — the last two for 1,000 and
// 100,000 rows, to show they do not grow with the row count. Then filtering
// 100,000 rows through a filter-bar text and sorting them by a text and by a
// number column, and the growth of that sort from 10,000 to 100,000 rows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QImage>
#include <QWidget>
#include <chrono>
#include <memory>

#include "BCGPGridCtrl.h"
#include "Screenshot.h"

namespace {

constexpr int kColumns = 20;

struct Window {
  CWnd owner;
  std::unique_ptr<CBCGPGridCtrl> grid;

  Window() {
    loom::ui::testing::TestApplication();
    owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1280, 800), nullptr, 0);
    grid = std::make_unique<CBCGPGridCtrl>();
    grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 1280, 800), &owner, 6666);
    owner.ShowWindow(SW_SHOW);
    grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 45);
    grid->EnableLineNumbers(TRUE);
    grid->EnableAlternateRows(TRUE);
    for (int c = 0; c < kColumns; ++c) {
      CString caption;
      caption.Format(u"列%d", c);
      grid->InsertColumn(c, caption, 90);
    }
  }
  ~Window() {
    grid.reset();
    owner.DestroyWindow();
  }

  // Rows as a page builds them: texts and numbers, redrawing off, one layout.
  void Fill(int rows) {
    grid->SendMessage(WM_SETREDRAW, FALSE);
    CString text;
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = grid->CreateRow(kColumns);
      for (int c = 0; c < kColumns; ++c) {
        CBCGPGridItem* item = row->GetItem(c);
        if (c % 4 == 3) {
          item->SetValue(_variant_t(r * 1.25 + c), FALSE);
        } else if (c % 4 == 2) {
          item->SetValue(_variant_t(r % 1000), FALSE);
        } else {
          text.Format(u"K%d-%d", r % 10000, c);
          item->SetValue(_variant_t(text), FALSE);
        }
      }
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  void Freeze() {
    grid->FreezeColumns(2, FALSE);
    grid->GetColumnsInfo().SetColumnRightFrozen(kColumns - 1, TRUE);
    grid->FreezeRightColumns(1, TRUE);
    grid->GetColumnsInfo().SetShowFooterCaption(TRUE);
    grid->GetColumnsInfo().SetFooterCaption(u"合计");
    for (int c = 0; c < kColumns; ++c) grid->GetColumnsInfo().SetColumnFooterText(c, u"12345.67");
    grid->SetGridFooterHeight(26);
  }
};

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_Fill100kRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  double bytesPerCell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Window>();
    const size_t before = HeapInUse();
    state.ResumeTiming();
    window->Fill(rows);
    state.PauseTiming();
    bytesPerCell = static_cast<double>(HeapInUse() - before) / (static_cast<double>(rows) * kColumns);
    window.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_cell"] = bytesPerCell;
  state.counters["MB_for_2M_cells"] = bytesPerCell * 2e6 / (1024.0 * 1024.0);
}
BENCHMARK(BM_Fill100kRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepaintFrozenWindow(benchmark::State& state) {
  Window window;
  window.Freeze();
  window.Fill(static_cast<int>(state.range(0)));
  window.grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  window.grid->ScrollVertically(SB_THUMBPOSITION, static_cast<UINT>(window.grid->GetScrollLimit(SB_VERT) / 2));
  window.grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  QWidget* widget = window.grid->GetWidget();
  QImage image(widget->size(), QImage::Format_RGB32);
  // The grid's own painting; its scroll bars are Qt's and drawn by Qt.
  const QWidget::RenderFlags flags = QWidget::DrawWindowBackground;
  widget->render(&image, QPoint(), QRegion(), flags);  // first paint outside the timing
  for (auto _ : state) {
    widget->render(&image, QPoint(), QRegion(), flags);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["rows_on_screen"] = window.grid->GetListRect().Height() / window.grid->GetRowHeight();
}
BENCHMARK(BM_RepaintFrozenWindow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A page down and the repaint it needs: every row on screen is new.
void BM_PageDownAndRepaint(benchmark::State& state) {
  Window window;
  window.Freeze();
  window.Fill(static_cast<int>(state.range(0)));
  QWidget* widget = window.grid->GetWidget();
  QImage image(widget->size(), QImage::Format_RGB32);
  const QWidget::RenderFlags flags = QWidget::DrawWindowBackground;
  widget->render(&image, QPoint(), QRegion(), flags);
  for (auto _ : state) {
    window.grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    if (window.grid->GetScrollPos(SB_VERT) == window.grid->GetScrollLimit(SB_VERT))
      window.grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    widget->render(&image, QPoint(), QRegion(), flags);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PageDownAndRepaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ScrollToEndAndBack(benchmark::State& state) {
  Window window;
  window.Freeze();
  const int rows = static_cast<int>(state.range(0));
  window.Fill(rows);
  for (auto _ : state) {
    window.grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    window.grid->SetCurSel(CBCGPGridItemID(rows - 3, 5), SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY);
    window.grid->EnsureVisible(window.grid->GetCurSel());
    window.grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    benchmark::DoNotOptimize(window.grid->GetScrollPos(SB_VERT));
  }
}
BENCHMARK(BM_ScrollToEndAndBack)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A text typed into the filter bar and the layout that hides the rows, then
// the text taken away again (two filterings per iteration).
void BM_FilterBar100kRows(benchmark::State& state) {
  Window window;
  window.grid->EnableFilterBar(TRUE);
  window.Fill(100000);
  int shown = 0;
  for (auto _ : state) {
    window.grid->SetFilterBarText(0, u"k12");
    window.grid->AdjustLayout();
    shown = window.grid->GetRowCount(TRUE);
    window.grid->SetFilterBarText(0, u"");
    window.grid->AdjustLayout();
  }
  state.counters["rows_shown"] = shown;
}
BENCHMARK(BM_FilterBar100kRows)->Unit(benchmark::kMillisecond);

// Sorting 100,000 rows by a text column (0) or a number column (2), each way in turn.
void BM_Sort100kRows(benchmark::State& state) {
  Window window;
  window.Fill(100000);
  const int column = static_cast<int>(state.range(0));
  BOOL ascending = FALSE;
  for (auto _ : state) {
    window.grid->SetSortColumn(column, ascending);
    ascending = !ascending;
  }
}
BENCHMARK(BM_Sort100kRows)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The same sort of 10,000 and of 100,000 rows, in alternating order; growth is
// the time of ten times the rows over the time of the smaller grid.
void BM_SortGrowth10kTo100k(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Window small, large;
  small.Fill(10000);
  large.Fill(100000);
  const int column = static_cast<int>(state.range(0));
  BOOL ascending = FALSE;
  double smallTime = 0, largeTime = 0;
  for (auto _ : state) {
    const bool smallFirst = ascending != FALSE;
    const auto a = Clock::now();
    (smallFirst ? small : large).grid->SetSortColumn(column, ascending);
    const auto b = Clock::now();
    (smallFirst ? large : small).grid->SetSortColumn(column, ascending);
    const auto c = Clock::now();
    const double largeOnce = std::chrono::duration<double>(smallFirst ? c - b : b - a).count();
    largeTime += largeOnce;
    smallTime += std::chrono::duration<double>(smallFirst ? b - a : c - b).count();
    state.SetIterationTime(largeOnce);
    ascending = !ascending;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_10k"] = smallTime / n * 1e3;
  state.counters["ms_100k"] = largeTime / n * 1e3;
  state.counters["growth_x10"] = largeTime / smallTime;
}
BENCHMARK(BM_SortGrowth10kTo100k)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
