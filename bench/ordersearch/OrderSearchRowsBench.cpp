// A 500-order reply of the order search: parsed into the order list, then each order turned into
// its grid row with every field and the state column, as the page does. The rows should cost no
// more than the parse.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DBListHelpers.h"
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

// The middle value (of an even count, the mean of the two middle ones).
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2) return *middle;
  return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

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
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const auto& order = *static_cast<const CDBViewWeavingOrderData*>(list.GetNext(pos));
    if (pos) DBPrefetch(list.GetAt(pos), sizeof order);
    rows.emplace_hint(rows.end(), static_cast<std::int64_t>(rows.size()), cards.Row(order));
  }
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

// Parse and rows in alternating pairs, each pair the page's order: the reply parsed, its rows made.
// Each side is timed with the freeing of what it made: the parsed document and list, the rows.
// One pair takes a few milliseconds, so a single pair or a sum of pairs is at the mercy of one
// scheduler hiccup: parse_ms and rows_ms are the medians of each side over the pairs, and
// rows_vs_parse (the target's ratio, <= 1) the median of the pairs' own ratios, both sides of a
// pair having run under the same load. The first pairs warm the caches and the pools and are left out.
void BM_RowsVsParse(benchmark::State& state) {
  constexpr int kWarm = 3;
  constexpr int kPairs = 51;
  const std::string reply = Reply();
  const std::vector<CString> fields = OrderSearchRowFields();
  using Clock = std::chrono::steady_clock;
  std::vector<double> parse, build, ratio;
  for (auto _ : state) {
    double total = 0;
    for (int pair = 0; pair < kWarm + kPairs; ++pair) {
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
      const double parsed = std::chrono::duration<double>((b - a) + (d - c)).count();
      const double built = std::chrono::duration<double>(c - b).count();
      total += parsed + built;
      if (pair < kWarm) continue;
      parse.push_back(parsed);
      build.push_back(built);
      ratio.push_back(built / parsed);
    }
    state.SetIterationTime(total);
  }
  state.counters["parse_ms"] = Median(parse) * 1e3;
  state.counters["rows_ms"] = Median(build) * 1e3;
  state.counters["rows_vs_parse"] = Median(ratio);
}
BENCHMARK(BM_RowsVsParse)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
