// 10,000 send/receive records of one worker over 500 orders (two colours and two sizes each):
// the colour-and-size view's rows with every record tied to its row, then the sums and record ids
// of every row ticked. Each should stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "DBQuerySettle.h"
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

}  // namespace

BENCHMARK_MAIN();
