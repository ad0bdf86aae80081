// A card grid of 1,000 and 10,000 records three to a row, one screenful
// repainted (cells are made on demand, so the time should not follow the
// record count), the same with processing-order cards, and a grid of 24
// Gantt columns with charts repainted.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>
#include <vector>

#include "CardGridBase.h"
#include "DBViewWeavingOrder.h"
#include "GanttGrid.h"
#include "Screenshot.h"
#include "WeaveOrderSearchCard.h"

namespace {

// Each benchmark builds its window, grid and data before the timed loop, so only grabbing the grid
// as an image is measured. The two card benchmarks share RepaintCards and differ in record type,
// cell class, card height and the callback that turns a grid position into a record. The callbacks
// hand the grid raw pointers, so the records are declared ahead of the Window and outlive it. The
// Gantt benchmark has no callback and fills real rows instead.
struct Record {
  int id = 0;
};

// Owns a popup window and the grid that is its child. Both are 1000 by 800, so every grid type is
// painted at the same size.
template <class Grid>
struct Window {
  CWnd owner;
  std::unique_ptr<Grid> grid;

  Window() {
    // Qt needs its application object before the first widget, so this precedes both Create calls.
    loom::ui::testing::TestApplication();
    owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1000, 800), nullptr, 0);
    grid = std::make_unique<Grid>();
    grid->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 800), &owner, 6666);
    owner.ShowWindow(SW_SHOW);
  }
  ~Window() {
    // Members are destroyed only after this body has run. Without the explicit reset the owner
    // window would go first, while its child grid still existed.
    grid.reset();
    owner.DestroyWindow();
  }
};

// Three cards of the class to a row over the page's records, a screenful repainted each round.
void RepaintCards(benchmark::State& state, CMyVirtualBaseGridCtrl& grid, CRuntimeClass* cell, int height,
                  BCGPGRID_CALLBACK callback, void* records, int count) {
  // Three columns of 300 take 900 of the grid's 1000 width, so a whole row of cards fits.
  for (int c = 0; c < 3; ++c) {
    grid.InsertColumn(c, u"", 300);
    grid.SetItemRTC(c, cell);
  }
  grid.SetCardHeight(height);
  // The pointer travels as a plain LPARAM and the callback casts it back. The compiler cannot
  // check this, so the vector type behind records must be exactly the one the callback names.
  grid.EnableVirtualMode(callback, reinterpret_cast<LPARAM>(records));
  grid.SetVirtualRowCount(CMyVirtualBaseGridCtrl::RowsFor(count, 3));
  grid.AdjustLayout();
  for (auto _ : state) {
    const QImage image = loom::ui::testing::GrabImage(grid.GetWidget());
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["cells_made"] = grid.GetVirtualItemsMade();
}

BOOL CardCallback(BCGPGRID_DISPINFO* pdi, LPARAM lp) {
  auto* records = reinterpret_cast<std::vector<Record>*>(lp);
  // Record 999 sits at row 333, column 0, since 333 * 3 + 0 = 999. With 1,000 records the next two
  // positions give 1000 and 1001, fail the bound check and keep dwData as it came. A negative
  // index turns into a huge size_t and fails the same check.
  const size_t index = static_cast<size_t>(pdi->item.nRow * 3 + pdi->item.nCol);
  if (index < records->size()) pdi->item.dwData = reinterpret_cast<DWORD_PTR>(&(*records)[index]);
  return TRUE;
}

// Arg: the number of records.
void BM_CardGridScreenful(benchmark::State& state) {
  std::vector<Record> records(static_cast<size_t>(state.range(0)));
  Window<CMyVirtualBaseGridCtrl> window;
  RepaintCards(state, *window.grid, RUNTIME_CLASS(CMyVirtualBaseItem), 160, &CardCallback, &records,
               static_cast<int>(records.size()));
}
BENCHMARK(BM_CardGridScreenful)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BOOL OrderCallback(BCGPGRID_DISPINFO* pdi, LPARAM lp) {
  auto* records = reinterpret_cast<std::vector<std::unique_ptr<CDBViewWeavingOrderData>>*>(lp);
  const size_t index = static_cast<size_t>(pdi->item.nRow * 3 + pdi->item.nCol);
  // The vector holds owning pointers, so the cell gets the order itself and not the address of its
  // slot.
  if (index < records->size()) pdi->item.dwData = reinterpret_cast<DWORD_PTR>((*records)[index].get());
  return TRUE;
}

// Processing-order cards with five shown fields, icons and progress bars. Arg: the number of records.
void BM_OrderCardScreenful(benchmark::State& state) {
  std::vector<std::unique_ptr<CDBViewWeavingOrderData>> records;
  for (int i = 0; i < state.range(0); ++i) {
    auto order = std::make_unique<CDBViewWeavingOrderData>();
    order->cWeaveOrder.Format(u"W-%05d", i);
    order->cKuanhao.Format(u"K-%d", i % 97);
    order->cCusName = u"客户";
    // Runs from 0 to 100 and starts over: order 100 has 100, order 101 has 0.
    order->fProcess = i % 101;
    order->dJiaohuoDate = u"2030-01-01";
    records.push_back(std::move(order));
  }
  Window<CMyVirtualWeaveOrderSearchGridCtrl> window;
  window.grid->SetCardFields({u"cKuanhao", u"cCusName", u"fProcess", u"dJiaohuoDate", u"nTotalQuantity"}, FALSE);
  RepaintCards(state, *window.grid, RUNTIME_CLASS(CMyVirutalWeaveOrderSearchItem), 200, &OrderCallback, &records,
               static_cast<int>(records.size()));
}
BENCHMARK(BM_OrderCardScreenful)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GanttRowsRepaint(benchmark::State& state) {
  Window<CGanttGrid> window;
  CGanttGrid& grid = *window.grid;
  // 24 columns of 40 make 960, which fits the width of 1000.
  for (int c = 0; c < 24; ++c) grid.InsertColumn(c, u"", 40);
  for (int r = 0; r < 20; ++r) {
    CBCGPGridRow* row = grid.CreateRow(24);
    for (int c = 0; c < 24; ++c) {
      // The cast is unchecked and relies on this grid's CreateRow filling the row with
      // CGanttGridItem cells.
      auto* cell = static_cast<CGanttGridItem*>(row->GetItem(c));
      cell->m_ganttData.clrBar = RGB(39, 146, 201);
      cell->m_ganttData.mapHourValues = {{0, 3}, {6, 8}, {12, 5}, {18, 10}, {24, 0}};
      cell->m_ganttData.bStartMark = c == 0;
      cell->m_ganttData.strTimeLine = u"2024-05-01 13:30";
    }
    // FALSE puts off the layout, which the single AdjustLayout below then does for all 20 rows.
    grid.AddRow(row, FALSE);
  }
  grid.AdjustLayout();
  for (auto _ : state) {
    const QImage image = loom::ui::testing::GrabImage(grid.GetWidget());
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_GanttRowsRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
