// The reprint data set of 100 checked statements of one worker (piece-rate) or one customer
// (shipping) with 20,000 lines over 500 styles and two colours: grouping, sums and the document.
// Each should stay well under 200 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "DBQuerySettle.h"
#include "DBSalary.h"
#include "StatementPrintDataSet.h"

namespace {

constexpr int kStatements = 100;
constexpr int kLines = 20000;
constexpr int kStyles = 500;

GridTableMap Statements(const char16_t* type) {
  GridTableMap rows;
  for (int i = 0; i < kStatements; ++i) {
    CDBSalarySettle settle;
    settle.ID = 1000 + i;
    settle.cType = type;
    settle.cCusCode = u"C1";
    settle.cCusName = u"一号客户";
    settle.DateStart = u"2026-3-1";
    settle.DateEnd = u"2026-3-31";
    settle.zgj = 123.45;
    settle.JE = 120.45;
    CDBSalarySettle::ToTableRow(settle, rows[i]);
  }
  return rows;
}

CString Style(int i) { return CString::FromUtf8("K-" + std::to_string(i % kStyles)); }

void BM_PieceRateReprint(benchmark::State& state) {
  const GridTableMap checked = Statements(u"工价结算单");
  CDBQuerySettleData2List lines;
  for (int i = 0; i < kLines; ++i) {
    CDBQuerySettleData2 line;
    line.cKuanhao = Style(i);
    line.cMainClrInfo = i % 2 ? u"红" : u"蓝";
    line.nReceiptNum = 3;
    line.fUnitGongJia = 1.15;
    line.fTotalGongJia = 3.45;
    lines.AddCopy(line);
  }
  StatementReprintInput input;
  input.kind = StatementKind::PieceRate;
  input.checkedRows = &checked;
  input.pieceRateLines = &lines;
  input.now = u"2026-04-01 09:00:00";
  input.today = COleDateTime(2026, 4, 1, 9, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(BuildStatementReprintDataSet(input).GetLength());
}
BENCHMARK(BM_PieceRateReprint)->Unit(benchmark::kMillisecond);

void BM_ShippingReprint(benchmark::State& state) {
  const GridTableMap checked = Statements(u"发货结算单");
  CDBQuerySettleFHDataList lines;
  for (int i = 0; i < kLines; ++i) {
    CDBQuerySettleFHData line;
    line.cSFMgnCode = i % 10 ? u"FH001" : u"TH001";
    line.cKuanhao = Style(i);
    line.cMainClrInfo = i % 2 ? u"红" : u"蓝";
    line.nJianshu = 2;
    line.fPriceSingle = 1.50;
    line.fPrice = 3.00;
    lines.AddCopy(line);
  }
  StatementReprintInput input;
  input.kind = StatementKind::Shipping;
  input.checkedRows = &checked;
  input.shippingLines = &lines;
  input.now = u"2026-04-01 09:00:00";
  input.today = COleDateTime(2026, 4, 1, 9, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(BuildStatementReprintDataSet(input).GetLength());
}
BENCHMARK(BM_ShippingReprint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
