// 10,000 send/receive records of one worker over 500 orders (two colours and two sizes each):
// the colour-and-size view's rows with every record tied to its row, then the sums and record ids
// of every row ticked; and the same through a grid panel as the page does it: the view's rows
// shown, and every record row ticked read back and totalled. Each should stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "DBQuerySettle.h"
#include "PanelBenchWindow.h"
#include "SalaryStatementRows.h"

namespace {

constexpr int kOrders = 500;
constexpr int kRecordsPerOrder = 20;

void Fill(CDBQuerySettleLists& lists) {
  const char16_t* colours[] = {u"红", u"蓝"};
  const char16_t* sizes[] = {u"S", u"M"};
  long long id = 1;
  for (int order = 0; order < kOrders; ++order) {
    const CString number = CString::FromUtf8("JG" + std::to_string(100000 + order));
    for (int group = 0; group < 4; ++group) {
      CDBQuerySettleData2 row;
      row.cWeaveOrder = number;
      row.cMainClrInfo = colours[group / 2];
      row.cChiMa = sizes[group % 2];
      row.nReceiptNum = 3 * kRecordsPerOrder / 4;
      row.fUnitGongJia = 1.15;
      lists.list2.AddCopy(row);
      for (int i = 0; i < kRecordsPerOrder / 4; ++i) {
        CDBQuerySettleData1 record;
        record.ID = id++;
        record.cWeaveOrder = number;
        record.cMainClrInfo = row.cMainClrInfo;
        record.cChiMa = row.cChiMa;
        record.nReceiptNum = 3;
        record.fUnitGongJia = 1.15;
        lists.list1.AddCopy(record);
      }
    }
  }
}

void BM_ColourSizeRows(benchmark::State& state) {
  CDBQuerySettleLists lists;
  Fill(lists);
  StatementRows rows;
  for (auto _ : state) rows = BuildStatementRows(kStatementViewColourSize, lists);
  state.counters["rows"] = static_cast<double>(rows.rows.size());
  state.counters["untied"] = rows.untiedRecords;
}
BENCHMARK(BM_ColourSizeRows)->Unit(benchmark::kMillisecond);

void BM_TotalsOfEveryRecord(benchmark::State& state) {
  CDBQuerySettleLists lists;
  Fill(lists);
  const StatementRows rows = BuildStatementRows(kStatementViewRecord, lists);
  for (auto _ : state) {
    const TickedSums sums = SumTickedRows(kStatementViewRecord, rows.rows);
    benchmark::DoNotOptimize(sums.amount.Units());
    benchmark::DoNotOptimize(TickedRecordIdText(kStatementViewRecord, rows.rows, rows.recordIds).GetLength());
  }
}
BENCHMARK(BM_TotalsOfEveryRecord)->Unit(benchmark::kMillisecond);

// The columns the three views fill.
tag_GridCtrl_TableAtrri StatementColumns() {
  tag_GridCtrl_TableAtrri attr;
  int index = 1;
  for (const char16_t* field : {u"ID", u"cWeaveOrder", u"cKuanhao", u"cMainClrName", u"cMainClrInfo", u"cChiMa",
                                u"nReceiptNum", u"fUnitGongJia", u"fZongGongJia"})
    AddTableColumn(&attr, index++, field, field, u"", u"", 1, 1, 90, 1, 0, 0, 18, 0, 0, u"");
  attr.isMultiRowSelect = 1;
  return attr;
}

// The query's rows of view 1, ties and all, into the panel.
void BM_ColourSizeQueryShown(benchmark::State& state) {
  CDBQuerySettleLists lists;
  Fill(lists);
  PanelBenchWindow window;
  window.panel->SetTableAttr(StatementColumns(), 0);
  for (auto _ : state) {
    StatementRows rows = BuildStatementRows(kStatementViewColourSize, lists);
    window.panel->SetTableData(rows.rows);
    window.panel->RefreshGrid(TRUE);
    window.panel->SetHeaderCheck(0);
  }
  state.counters["rows"] = window.panel->GetDataRowCount();
}
BENCHMARK(BM_ColourSizeQueryShown)->Unit(benchmark::kMillisecond);

// The totals with every one of the 10,000 record rows ticked: the ticked rows read from the panel,
// summed, and their record ids joined.
void BM_UpdateTotalsEveryRecordTicked(benchmark::State& state) {
  CDBQuerySettleLists lists;
  Fill(lists);
  const StatementRows rows = BuildStatementRows(kStatementViewRecord, lists);
  PanelBenchWindow window;
  window.panel->SetTableAttr(StatementColumns(), 0);
  window.panel->SetTableData(rows.rows);
  window.panel->RefreshGrid(TRUE);
  window.panel->CheckAllRows(TRUE, FALSE);
  for (auto _ : state) {
    GridTableMap ticked;
    window.panel->GetCheckedRowsData(ticked);
    const TickedSums sums = SumTickedRows(kStatementViewRecord, ticked);
    benchmark::DoNotOptimize(sums.amount.Units());
    benchmark::DoNotOptimize(TickedRecordIdText(kStatementViewRecord, ticked, rows.recordIds).GetLength());
  }
  state.counters["ticked"] = window.panel->CountCheckedRows();
}
BENCHMARK(BM_UpdateTotalsEveryRecordTicked)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
