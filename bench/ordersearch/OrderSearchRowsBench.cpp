// A 500-order reply of the order search: parsed into the order list, then each order turned into
// its grid row with every field and the state column, as the page does. The rows should cost no
// more than the parse.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DBViewWeavingOrder.h"
#include "WeavSearchPageInfo.h"

namespace {

constexpr int kOrders = 500;

std::string Reply() {
  std::string text = "[";
  for (int i = 0; i < kOrders; ++i) {
    if (i) text += ",";
    text += "{\"ID\":" + std::to_string(i + 1) + ",\"cWeaveOrder\":\"SO" + std::to_string(10000 + i) +
            "\",\"cPihao\":\"PH" + std::to_string(i % 40) +
            "\",\"cKuanhao\":\"K2001\",\"cCusCode\":\"KH001\",\"cCusName\":\"杭州丝路服饰\",\"cKuanMemo\":\"圆领套衫\","
            "\"nTotalQuantity\":" +
            std::to_string(50 + i) + ",\"nJiaJi\":" + std::to_string(i % 4) +
            ",\"nLock\":" + std::to_string(i % 9 == 4) +
            ",\"isChecked\":1,\"isFinished\":0,\"bInvalid\":0,\"nPrintCount\":1,\"nBrPrintState\":2,"
            "\"nPrPrintState\":0,\"fProcess\":37.5,\"dOrderDate\":\"2026-11-05\",\"dRecordDate\":\"2026-11-05\","
            "\"dJiaohuoDate\":\"2026-12-20\",\"cMainPic\":\"SO" +
            std::to_string(10000 + i) + ".png\",\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\"}";
  }
  return text + "]";
}

void BM_ParseReply(benchmark::State& state) {
  const std::string reply = Reply();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    CDBViewWeavingOrderList list;
    list.AddFromJsonArray(doc, RUNTIME_CLASS(CDBViewWeavingOrderData));
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

// The reply parsed once, for the row benchmarks.
const CDBViewWeavingOrderList& ParsedList() {
  static CDBViewWeavingOrderList list;
  if (list.GetCount() == 0) {
    const std::string reply = Reply();
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    list.AddFromJsonArray(doc, RUNTIME_CLASS(CDBViewWeavingOrderData));
  }
  return list;
}

// The page's way: one card-row builder for the reply, the list walked once.
GridTableMap BuildRows(const CDBViewWeavingOrderList& list, const std::vector<CString>& fields) {
  const CDBViewWeavingOrderData::CardRows cards(fields, 3);
  GridTableMap rows;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    rows.emplace_hint(rows.end(), static_cast<std::int64_t>(rows.size()),
                      cards.Row(*static_cast<const CDBViewWeavingOrderData*>(list.GetNext(pos))));
  return rows;
}

void BM_BuildRows(benchmark::State& state) {
  const CDBViewWeavingOrderList& list = ParsedList();
  const std::vector<CString> fields = OrderSearchRowFields();
  for (auto _ : state) benchmark::DoNotOptimize(BuildRows(list, fields).size());
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);

// The earlier way for comparison: each order's card alone, each order found by its index.
void BM_BuildRowsOneByOne(benchmark::State& state) {
  const CDBViewWeavingOrderList& list = ParsedList();
  const std::vector<CString> fields = OrderSearchRowFields();
  for (auto _ : state) {
    GridTableMap rows;
    for (int i = 0; i < list.GetCount(); ++i)
      CDBViewWeavingOrderList::ToCardTableRows(*static_cast<const CDBViewWeavingOrderData*>(list.GetAtIndex(i)),
                                               rows[i], fields, 3);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_BuildRowsOneByOne)->Unit(benchmark::kMillisecond);

// Parse and rows in alternating rounds; the counter rows_vs_parse is the target's ratio (<= 1).
// Each side is timed with the freeing of what it made: the parsed document and list, the rows.
void BM_RowsVsParse(benchmark::State& state) {
  const std::string reply = Reply();
  const std::vector<CString> fields = OrderSearchRowFields();
  using Clock = std::chrono::steady_clock;
  double parse = 0, build = 0;
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      const auto a = Clock::now();
      auto doc = std::make_unique<rapidjson::Document>();
      doc->Parse(reply.c_str(), reply.size());
      auto list = std::make_unique<CDBViewWeavingOrderList>();
      list->AddFromJsonArray(*doc, RUNTIME_CLASS(CDBViewWeavingOrderData));
      const auto b = Clock::now();
      benchmark::DoNotOptimize(BuildRows(*list, fields).size());
      const auto c = Clock::now();
      list.reset();
      doc.reset();
      const auto d = Clock::now();
      parse += std::chrono::duration<double>((b - a) + (d - c)).count();
      build += std::chrono::duration<double>(c - b).count();
    }
    state.SetIterationTime(parse + build);
  }
  state.counters["parse_ms"] = parse / (20.0 * static_cast<double>(state.iterations())) * 1e3;
  state.counters["rows_ms"] = build / (20.0 * static_cast<double>(state.iterations())) * 1e3;
  state.counters["rows_vs_parse"] = build / parse;
}
BENCHMARK(BM_RowsVsParse)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
