// 辅料库存查询 comes whole: 20,000 accessories from the reply's text to the grid (the reply parsed
// into the stock list, its rows made, the key -> row index of the pictures built, the rows handed
// to the panel and shown), against the grid's raw fill of the same size (rows made in the grid
// directly), which it must stay within twice of; and 20,000 picture reports finding their rows.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "DBFuliaoKucun.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "MainPictureWorker.h"
#include "PanelBenchWindow.h"
#include "TableKeys.h"

namespace {

constexpr int kAccessories = 20000;

// The reply's data as loomserve writes it: per accessory its master record and its stock.
const std::string& ReplyText() {
  static const std::string text = [] {
    std::string out = "[";
    char one[1024];
    for (int i = 0; i < kAccessories; ++i) {
      std::snprintf(one, sizeof one,
                    R"(%s{"ID":%d,"cFuliaoNo":"FL%05d","cName":"纽扣%d","cBigCategory":"辅料","cMidCategory":"纽扣",)"
                    R"("cSmallCategory":"树脂","cComposition":"树脂","cColor":"黑","cCompany":"个","fUnitPrice":%d.25,)"
                    R"("cSupplier":"GY%03d","cUCode":"DEMO01","cCreateTime":"2026-10-01 08:00:00",)"
                    R"("cMainPic":"%s","cLocation":"A-%02d","cSupplierName":"供应商%d","fstockNum":%d,)"
                    R"("fstockMoney":%d.5,"ddate":"2026-11-02 09:30:00","cMaker":"admin"})",
                    i ? "," : "", i + 1, i, i, i % 50, i % 30, i % 3 ? "" : "main.jpg", i % 40, i % 30, i % 500, i * 3);
      out += one;
    }
    return out + "]";
  }();
  return text;
}

tag_GridCtrl_TableAtrri StockStyle() {
  tag_GridCtrl_TableAtrri style;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_TABLE_FuliaoStock, style);
  return style;
}

// The grid's raw fill of the same rows and columns: the yardstick.
void BM_RawGridFill20000(benchmark::State& state) {
  const tag_GridCtrl_TableAtrri style = StockStyle();
  const int fields = static_cast<int>(style.mapColumns.size());
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<PanelBenchWindow>();
    window->panel->SetTableAttr(style, 2);
    CMarvoBCGGridCtrl& grid = *window->panel->GetGrid();
    state.ResumeTiming();
    grid.SendMessage(WM_SETREDRAW, FALSE);
    CString text;
    for (int r = 0; r < kAccessories; ++r) {
      CBCGPGridRow* row = grid.CreateRow(fields);
      for (int c = 0; c < fields; ++c) {
        text.Format(u"K%d-%d", r, c);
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
  state.counters["rows"] = kAccessories;
}
BENCHMARK(BM_RawGridFill20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the page's query does between the reply and the shown grid.
void BM_StockReplyToGrid20000(benchmark::State& state) {
  const tag_GridCtrl_TableAtrri style = StockStyle();
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<PanelBenchWindow>();
    window->panel->SetTableAttr(style, 2);
    state.ResumeTiming();
    rapidjson::Document reply;
    reply.Parse(ReplyText().c_str(), ReplyText().size());
    CDBFuliaoKucunList stock;
    stock.AddFromJsonArray(reply);
    GridTableMap rows;
    stock.ToTableRows(rows);
    MainPictureRowIndex index;
    index.Build(rows, u"cFuliaoNo");
    window->panel->SetTableData(std::move(rows));
    window->panel->RefreshGrid(TRUE);
    benchmark::DoNotOptimize(window->panel->GetDataRowCount());
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = kAccessories;
}
BENCHMARK(BM_StockReplyToGrid20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each picture report finds the row of its accessory number through the index.
void BM_PictureReportsFindTheirRows(benchmark::State& state) {
  GridTableMap rows;
  CString number;
  for (int i = 0; i < kAccessories; ++i) {
    number.Format(u"FL%05d", i);
    GridRowSetCell(rows[i], u"cFuliaoNo", number);
  }
  MainPictureRowIndex index;
  index.Build(rows, u"cFuliaoNo");
  for (auto _ : state) {
    std::int64_t found = 0, key = 0;
    for (int i = 0; i < kAccessories; ++i) {
      number.Format(u"FL%05d", i);
      if (index.Find(number, &key)) found += key;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["reports"] = kAccessories;
}
BENCHMARK(BM_PictureReportsFindTheirRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
