// The accessory master comes whole: 20,000 accessories from the list reply to the grid (the reply's
// records read, the rows and their key -> row index made, the rows moved into the panel and shown)
// against the grid's raw fill of the same rows and columns in the same program (target: within
// twice the raw fill), the same narrowed by a typed number, and 20,000 picture reports finding
// their rows through the index.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "DBFuliaoMgn.h"
#include "DlgFuliaoMgn.h"
#include "PanelBenchWindow.h"

namespace {

constexpr int kAccessories = 20000;
const char16_t* const kFields[] = {
    u"ID",           u"cFuliaoNo", u"cName",      u"cBigCategory", u"cMidCategory", u"cSmallCategory", u"cColor",
    u"cComposition", u"cCompany",  u"fUnitPrice", u"cSupplier",    u"cCreateTime",  u"cMainPic",       u"cLocation"};
constexpr int kColumns = static_cast<int>(std::size(kFields));

tag_GridCtrl_TableAtrri Attr() {
  tag_GridCtrl_TableAtrri attr;
  for (int c = 0; c < kColumns; ++c)
    AddTableColumn(&attr, c + 1, kFields[c], kFields[c], u"", u"", 1, 1, 120, 1, 0, 0, 18, 0, 0, u"");
  return attr;
}

// The list reply's data: 20,000 accessories as loomserve writes them.
const std::string& Reply() {
  static const std::string reply = [] {
    CDBFuliaoMgnList list;
    for (int i = 0; i < kAccessories; ++i) {
      auto owned = std::make_unique<CDBFuliaoMgnData>();
      CDBFuliaoMgnData& accessory = *owned;
      accessory.ID = i + 1;
      accessory.cFuliaoNo.Format(u"FL%05d", i + 1);
      accessory.cName.Format(u"辅料%d", i);
      accessory.cBigCategory = u"辅料";
      accessory.cMidCategory = i % 2 ? u"纽扣" : u"拉链";
      accessory.cSmallCategory = u"5号";
      accessory.cColor = u"黑";
      accessory.cComposition = u"树脂";
      accessory.cCompany = u"个";
      accessory.fUnitPrice = 0.25 * (i % 400);
      accessory.cSupplier = u"GY002";
      accessory.cSupplierName = u"义乌华达辅料";
      accessory.cCreateTime = u"2026-09-01 08:00:00";
      accessory.cMainPic = i % 3 ? CString() : CString(u"main.png");
      accessory.cLocation = u"F-01";
      list.AddTail(owned.release());  // the list owns its records
    }
    std::string json;
    list.WriteJsonUtf8(json);
    return json;
  }();
  return reply;
}

void ReadReply(CDBFuliaoMgnList& list) {
  rapidjson::Document doc;
  doc.Parse(Reply().c_str(), Reply().size());
  list.AddFromJsonArray(doc, RUNTIME_CLASS(CDBFuliaoMgnData));
}

void WarmUp() {
  static const bool warm = [] {
    PanelBenchWindow window;
    CDBFuliaoMgnList list;
    ReadReply(list);
    GridTableMap rows;
    MainPictureRowIndex index;
    FuliaoRowsMatching(list, CString(), rows, index);
    window.panel->SetTableAttr(Attr(), 0);
    window.panel->SetTableData(std::move(rows));
    window.panel->RefreshGrid(TRUE);
    return true;
  }();
  benchmark::DoNotOptimize(warm);
}

// The yardstick: the grid's own rows and cells for 20,000 x 14 texts.
void BM_AccessoryRawGridFill(benchmark::State& state) {
  WarmUp();
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<PanelBenchWindow>();
    window->panel->SetTableAttr(Attr(), 0);
    CMarvoBCGGridCtrl& grid = *window->panel->GetGrid();
    state.ResumeTiming();
    grid.SendMessage(WM_SETREDRAW, FALSE);
    CString text;
    for (int r = 0; r < kAccessories; ++r) {
      CBCGPGridRow* row = grid.CreateRow(kColumns);
      for (int c = 0; c < kColumns; ++c) {
        text.Format(u"FL%05d-%d", r, c);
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
BENCHMARK(BM_AccessoryRawGridFill)->Unit(benchmark::kMillisecond)->Iterations(3);

// What 查询 does once the reply is in: arg 0 the whole list, 1 narrowed to "fl0001" (FL00010-FL00019).
void BM_AccessoryReplyToGrid(benchmark::State& state) {
  const CString text = state.range(0) == 1 ? CString(u"fl0001") : CString();
  WarmUp();
  std::size_t shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<PanelBenchWindow>();
    window->panel->SetTableAttr(Attr(), 0);
    state.ResumeTiming();
    CDBFuliaoMgnList list;
    ReadReply(list);
    GridTableMap rows;
    MainPictureRowIndex index;
    FuliaoRowsMatching(list, text, rows, index);
    shown = rows.size();
    window->panel->SetTableData(std::move(rows));
    window->panel->RefreshGrid(TRUE);
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(shown);
}
BENCHMARK(BM_AccessoryReplyToGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every accessory's picture report finding its row.
void BM_AccessoryPictureRows(benchmark::State& state) {
  CDBFuliaoMgnList list;
  ReadReply(list);
  GridTableMap rows;
  MainPictureRowIndex index;
  FuliaoRowsMatching(list, CString(), rows, index);
  std::vector<CString> numbers;
  for (int i = 0; i < kAccessories; ++i) {
    CString number;
    number.Format(u"FL%05d", i + 1);
    numbers.push_back(number);
  }
  for (auto _ : state) {
    int found = 0;
    for (const CString& number : numbers) {
      std::int64_t row = 0;
      found += index.Find(number, &row) ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_AccessoryPictureRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
