// The reprint data set of 100 checked statements of one worker (piece-rate) or one customer
// (shipping) with 20,000 lines over 500 styles and two colours: grouping, sums and the document,
// and the same from the service's reply text (reading the lines first). Each should stay well
// under 200 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "DBQuerySettle.h"
#include "DBSalary.h"
#include "StatementPrintDataSet.h"

namespace {

constexpr int kStatements = 100;
constexpr int kLines = 20000;
// Each style gets 20,000 / 500 = 40 lines. As the count is even, i % 500 and i % 2 agree in
// parity, so a style has one colour: K-0 is blue, K-1 red. An odd count would give each style
// both.
constexpr int kStyles = 500;

// The rows are keyed 0 to 99 and carry the ids 1000 to 1099. They differ only in the id, so all
// belong to one customer code and one period; together they hold 12,345.00 in zgj and 12,045.00 in
// JE.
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

// list/5's `data` for piece-rate statements: the three views, one line per record in the last.
CString PieceRateReply() {
  // Each view's array is built as text of its own and joined at the end, because one pass over the
  // lines feeds all three.
  std::string views[3];
  for (int i = 0; i < kLines; ++i) {
    const std::string style = "K-" + std::to_string(i % kStyles);
    const std::string line = "{\"cWeaveOrder\":\"JG-" + std::to_string(i % kStyles) + "\",\"cKuanhao\":\"" + style +
                             "\",\"cCusName\":\"一号客户\",\"cChiMa\":\"M\",\"cMainClrName\":\"C-1\","
                             "\"cMainClrInfo\":\"" +
                             (i % 2 ? "红" : "蓝") +
                             "\",\"cMatchClrName\":\"\",\"cMatchClrInfo\":\"\",\"nReceiptNum\":3,\"nNum\":0,"
                             "\"fUnitGongJia\":1.15,\"fTotalGongJia\":3.45}";
    for (int view = 0; view < 3; ++view)
      if (view == 2 || i < (view == 0 ? kStyles : 2 * kStyles)) views[view] += (views[view].empty() ? "" : ",") + line;
  }
  return CString::FromUtf8("{\"list0\":[" + views[0] + "],\"list1\":[" + views[1] + "],\"list2\":[" + views[2] + "]}");
}

// list/5's `data` for shipping statements: the lines, a tenth of them returns.
CString ShippingReply() {
  // Unlike the piece-rate reply, this is a bare array. Every tenth line from the first has a TH001
  // code, 2,000 in all, and each line's price is 2 * 1.5 = 3.
  std::string lines;
  for (int i = 0; i < kLines; ++i)
    lines += (i ? ",{\"ID\":" : "{\"ID\":") + std::to_string(i + 1) + ",\"cCode\":\"JG-" + std::to_string(i % kStyles) +
             "\",\"cKuanhao\":\"K-" + std::to_string(i % kStyles) + "\",\"cMainClrInfo\":\"" + (i % 2 ? "红" : "蓝") +
             "\",\"cMainClrName\":\"C-1\",\"cChiMa\":\"M\",\"dDate\":\"2026-03-02\",\"cSFMgnCode\":\"" +
             (i % 10 ? "FH001" : "TH001") +
             "\",\"cCusName\":\"一号客户\",\"cMatchClrInfo\":\"\",\"cMatchClrName\":\"\",\"nJianshu\":2,"
             "\"fPriceSingle\":1.5,\"fPrice\":3}";
  return CString::FromUtf8("[" + lines + "]");
}

// The reprint of the checked statements as the page asks it on 2026-04-01 09:00.
StatementReprintInput ReprintInput(StatementKind kind, const GridTableMap& checked) {
  StatementReprintInput input;
  input.kind = kind;
  input.checkedRows = &checked;
  // A fixed moment instead of the clock, so that runs on different days build from the same input.
  // The text and the COleDateTime below have to name the same time.
  input.now = u"2026-04-01 09:00:00";
  input.today = COleDateTime(2026, 4, 1, 9, 0, 0);
  return input;
}

// The lines are made once as records, with the style, colour, count and prices of PieceRateReply,
// so the loop times only the building of the data set.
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
  StatementReprintInput input = ReprintInput(StatementKind::PieceRate, checked);
  input.pieceRateLines = &lines;
  // Handing the length to DoNotOptimize keeps the result in use, so the compiler cannot drop the
  // work being measured.
  for (auto _ : state) benchmark::DoNotOptimize(BuildStatementReprintDataSet(input).GetLength());
}
BENCHMARK(BM_PieceRateReprint)->Unit(benchmark::kMillisecond);

void BM_ShippingReprint(benchmark::State& state) {
  const GridTableMap checked = Statements(u"发货结算单");
  CDBQuerySettleFHDataList lines;
  for (int i = 0; i < kLines; ++i) {
    CDBQuerySettleFHData line;
    // The same one in ten as in ShippingReply, so both shipping benchmarks work on the same share
    // of TH001 lines.
    line.cSFMgnCode = i % 10 ? u"FH001" : u"TH001";
    line.cKuanhao = Style(i);
    line.cMainClrInfo = i % 2 ? u"红" : u"蓝";
    line.nJianshu = 2;
    line.fPriceSingle = 1.50;
    line.fPrice = 3.00;
    lines.AddCopy(line);
  }
  StatementReprintInput input = ReprintInput(StatementKind::Shipping, checked);
  input.shippingLines = &lines;
  for (auto _ : state) benchmark::DoNotOptimize(BuildStatementReprintDataSet(input).GetLength());
}
BENCHMARK(BM_ShippingReprint)->Unit(benchmark::kMillisecond);

// The reply text is made before the loop. Set against BM_PieceRateReprint, the extra time is
// mainly that of reading the text into records.
void BM_PieceRateReprintFromReply(benchmark::State& state) {
  const GridTableMap checked = Statements(u"工价结算单");
  const CString reply = PieceRateReply();
  StatementReprintInput input = ReprintInput(StatementKind::PieceRate, checked);
  for (auto _ : state) {
    // A new list each round, so no lines carry over from the round before; freeing it counts in
    // the time too.
    CDBQuerySettleData2List lines;
    ReadReprintPieceRateLines(reply, 2, lines);
    // Set again in every round, since the list it points to ends with the round.
    input.pieceRateLines = &lines;
    benchmark::DoNotOptimize(BuildStatementReprintDataSet(input).GetLength());
  }
}
BENCHMARK(BM_PieceRateReprintFromReply)->Unit(benchmark::kMillisecond);

// The shipping counterpart: reading and building are timed together, while the checked rows and
// the reply are prepared once and reused.
void BM_ShippingReprintFromReply(benchmark::State& state) {
  const GridTableMap checked = Statements(u"发货结算单");
  const CString reply = ShippingReply();
  StatementReprintInput input = ReprintInput(StatementKind::Shipping, checked);
  for (auto _ : state) {
    CDBQuerySettleFHDataList lines;
    ReadReprintShippingLines(reply, lines);
    // The input outlives this list, so the pointer is good only until the end of the round.
    input.shippingLines = &lines;
    benchmark::DoNotOptimize(BuildStatementReprintDataSet(input).GetLength());
  }
}
BENCHMARK(BM_ShippingReprintFromReply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
