// A 500-order reply of the order search: parsed into the order list, then each order turned into
// its grid row with every field and the state column, as the page does. The rows should cost no
// more than the parse.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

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

void BM_BuildRows(benchmark::State& state) {
  const std::string reply = Reply();
  rapidjson::Document doc;
  doc.Parse(reply.c_str(), reply.size());
  CDBViewWeavingOrderList list;
  list.AddFromJsonArray(doc, RUNTIME_CLASS(CDBViewWeavingOrderData));
  const std::vector<CString> fields = OrderSearchRowFields();
  for (auto _ : state) {
    GridTableMap rows;
    for (int i = 0; i < list.GetCount(); ++i)
      rows[i] = static_cast<const CDBViewWeavingOrderData*>(list.GetAtIndex(i))->ToCardRow(fields, 3);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
