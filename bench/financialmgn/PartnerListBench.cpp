// The partner management pages with 100,000 partners: the issuers' and the yarn customers' grid
// rows made from their shared lists, those rows shown in a grid panel with the page's default
// columns, the duplicate-name check over the list, and the rows left after voiding every tenth.
// Each should stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "DBFaDanFang.h"
#include "DBMaterialCusMgn.h"
#include "GridCtrlTableAttributeOp.h"
#include "PanelBenchWindow.h"
#include "TableKeys.h"

namespace {

constexpr int kPartners = 100000;

void FillIssuers(CDBFaDanFangList& list) {
  for (int i = 0; i < kPartners; ++i) {
    auto issuer = std::make_unique<CDBFaDanFangData>();
    issuer->ID = i + 1;
    issuer->cCusCode = CString::FromUtf8("KH" + std::to_string(100000 + i));
    issuer->cCusName = CString::FromUtf8("发单方" + std::to_string(i));
    issuer->cCusPhone = u"0571-88000001";
    issuer->fYuE = i * 0.5;
    issuer->iLevel = i % 6;
    issuer->iAllowLogin = i % 2;
    issuer->cLoginAccount = i % 2 ? CString::FromUtf8("login" + std::to_string(i)) : CString();
    issuer->cLoginPassword = i % 2 ? CString(u"******") : CString();
    list.AddTail(issuer.release());
  }
}

void FillCustomers(CDBMaterialCusMgnList& list) {
  for (int i = 0; i < kPartners; ++i) {
    CDBMaterialCusMgnData customer;
    customer.ID = i + 1;
    customer.cMaterialCusCode = CString::FromUtf8("YK" + std::to_string(100000 + i));
    customer.cMaterialCusName = CString::FromUtf8("原料客户" + std::to_string(i));
    customer.cType = i % 2 ? u"原料客户" : u"纱线客户";
    customer.fOpeningArrears = i * 0.25;
    list.AddCopy(customer);
  }
}

// The page's rows: the issuers not marked deleted (all of them here).
GridTableMap IssuerRows(const CDBFaDanFangList& list) {
  GridTableMap rows;
  list.ToTableRows(rows, 0);
  return rows;
}

// The page moves its new rows into the panel, whose drop worker frees the table they replace
// off the clerk's thread (BM_IssuerRowsShown times that path), so the rows are freed untimed.
void BM_IssuerRows(benchmark::State& state) {
  CDBFaDanFangList list;
  FillIssuers(list);
  for (auto _ : state) {
    GridTableMap rows = IssuerRows(list);
    benchmark::DoNotOptimize(rows.size());
    state.PauseTiming();
    rows = GridTableMap();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_IssuerRows)->Unit(benchmark::kMillisecond);

void BM_CustomerRows(benchmark::State& state) {
  CDBMaterialCusMgnList list;
  FillCustomers(list);
  GridTableMap rows;
  for (auto _ : state) {
    list.ToTableRows(rows, CString(), 0);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_CustomerRows)->Unit(benchmark::kMillisecond);

void BM_IssuerRowsShown(benchmark::State& state) {
  CDBFaDanFangList list;
  FillIssuers(list);
  PanelBenchWindow window;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlFaDanFangMgn, attr, TRUE);
  window.panel->SetTableAttr(attr, 2);
  for (auto _ : state) {
    window.panel->SetTableData(IssuerRows(list));
    window.panel->RefreshGrid(TRUE);
  }
  state.counters["rows"] = window.panel->GetDataRowCount();
}
BENCHMARK(BM_IssuerRowsShown)->Unit(benchmark::kMillisecond);

// The save's check for another customer of the name and type: the first one filled, at the list's
// end (copies go to its head), the worst case.
void BM_DuplicateNameCheck(benchmark::State& state) {
  CDBMaterialCusMgnList list;
  FillCustomers(list);
  const CString last = CString(u"  原料客户1 ");
  for (auto _ : state) benchmark::DoNotOptimize(list.FindByNameAndType(last, u"原料客户"));
}
BENCHMARK(BM_DuplicateNameCheck)->Unit(benchmark::kMillisecond);

// After a void the page takes the panel's rows, drops the ticked ones and hands the rest back.
void BM_RowsLeftAfterVoid(benchmark::State& state) {
  CDBFaDanFangList list;
  FillIssuers(list);
  PanelBenchWindow window;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlFaDanFangMgn, attr, TRUE);
  window.panel->SetTableAttr(attr, 2);
  const GridTableMap all = IssuerRows(list);
  for (auto _ : state) {
    state.PauseTiming();
    window.panel->SetTableData(all);
    window.panel->RefreshGrid(TRUE);
    state.ResumeTiming();
    GridTableMap rows = window.panel->TakeTableData();
    for (std::int64_t key = 0; key < kPartners; key += 10) rows.erase(key);
    window.panel->SetTableData(std::move(rows));
    window.panel->RefreshGrid(TRUE);
  }
  state.counters["rows"] = window.panel->GetDataRowCount();
}
BENCHMARK(BM_RowsLeftAfterVoid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
