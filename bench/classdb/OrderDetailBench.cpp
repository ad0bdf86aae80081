// The whole order of a large order: 300 colour groups x 10 sizes and 9,000 yarn weights. The
// reply text read into CDBWeavingOrderAllDataInfo against RapidJSON's parse of the same text
// alone, and loomserve's time for the detail route of that order.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "DBWeavingOrderAllData.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kGroups = 300;
constexpr int kSizes = 10;
constexpr int kColoursPerCell = 3;  // 9,000 weights

std::string Cells() {
  std::string cells;
  for (int g = 0; g < kGroups; ++g) {
    for (int s = 0; s < kSizes; ++s) {
      if (!cells.empty()) cells += ',';
      cells += "{\"nRowNo\":" + std::to_string(g) + ",\"nQuantity\":" + std::to_string(10 + s) +
               ",\"nReceiptNum\":0,\"dGWeight\":0.0,\"fWeight\":0.35,\"cMainClrName\":\"C" + std::to_string(g) +
               "\",\"cMainClrInfo\":\"主色" + std::to_string(g) +
               "\",\"cMainClrCylinder\":\"G1\",\"cMatchClrName\":\"M1\",\"cMatchClrInfo\":\"配色\","
               "\"cMatchClrCylinder\":\"G2\",\"cChiMa\":\"S" +
               std::to_string(s) + "\",\"cMemo\":\"\"}";
    }
  }
  return cells;
}

std::string Weights() {
  std::string weights;
  for (int g = 0; g < kGroups; ++g) {
    for (int s = 0; s < kSizes; ++s) {
      for (int c = 0; c < kColoursPerCell; ++c) {
        if (!weights.empty()) weights += ',';
        weights += "{\"nRowNo\":" + std::to_string(g) + ",\"nJianshu\":" + std::to_string(10 + s) + ",\"cSehao\":\"C" +
                   std::to_string(c) + "\",\"cSewei\":\"色位" + std::to_string(c) + "\",\"cChiMa\":\"S" +
                   std::to_string(s) +
                   "\",\"cCylinder\":\"\",\"fPercent\":33.3,\"fPercent2\":33.3,\"fWeight\":0.1234,\"cSunhao\":5.0}";
      }
    }
  }
  return weights;
}

// The save body of the order (its parts) and the detail reply around the same parts.
const std::string& Parts() {
  static const std::string parts = "\"details\":[" + Cells() + "],\"weights\":[" + Weights() + "]";
  return parts;
}

const std::string& ReplyText() {
  static const std::string reply =
      "{\"code\":\"000000\",\"mesg\":\"成功\",\"time\":\"\",\"data\":{\"rd\":{\"ID\":1,\"cWeaveOrder\":\"BIG\"},"
      "\"base\":{\"cBaseSize\":\"S5\"}," +
      Parts() + ",\"wagesCost\":100.0,\"materialCost\":20.5,\"orderTotalPrice\":3.0}}";
  return reply;
}

// Freed memory stays with the process, so that no variant pays for the pages of the one before.
void KeepFreedMemory() {
  static const bool kept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
  }();
  benchmark::DoNotOptimize(kept);
}

void BM_ParseOnly(benchmark::State& state) {
  KeepFreedMemory();
  const std::string& text = ReplyText();
  for (auto _ : state) {
    rapidjson::Document reply;
    reply.Parse(text.c_str(), text.size());
    benchmark::DoNotOptimize(reply.IsObject());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// What the detail request does with the reply: parse, then the object's members and groups.
void BM_ReadIntoWholeOrder(benchmark::State& state) {
  KeepFreedMemory();
  const std::string& text = ReplyText();
  CDBWeavingOrderAllDataInfo order;
  for (auto _ : state) {
    rapidjson::Document reply;
    reply.Parse(text.c_str(), text.size());
    order.ReadDetailReply(reply);
    benchmark::DoNotOptimize(order.colorRows.GetCount());
  }
  state.counters["groups"] = static_cast<double>(order.colorRows.GetCount());
  state.counters["weights"] = static_cast<double>(order.weights.GetCount());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadIntoWholeOrder)->Unit(benchmark::kMillisecond);

// The reading alone, from a parsed reply.
void BM_ReadParsedReply(benchmark::State& state) {
  KeepFreedMemory();
  const std::string& text = ReplyText();
  rapidjson::Document reply;
  reply.Parse(text.c_str(), text.size());
  CDBWeavingOrderAllDataInfo order;
  for (auto _ : state) {
    order.ReadDetailReply(reply);
    benchmark::DoNotOptimize(order.weights.GetCount());
  }
}
BENCHMARK(BM_ReadParsedReply)->Unit(benchmark::kMillisecond);

loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    client.Call("POST", "/order/mgn/add", "", "{\"rd\":{\"cWeaveOrder\":\"BIG\"}," + Parts() + "}");
    return s;
  }();
  return *server;
}

void BM_LoomserveDetailRoute(benchmark::State& state) {
  auto& server = Server();
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  std::size_t bytes = 0;
  for (auto _ : state) {
    HttpReply reply = client.Call("GET", "/order/mgn/get/detail", "cOrder=BIG");
    bytes = reply.body.size();
    if (!reply.Ok()) state.SkipWithError("the detail route refused");
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoomserveDetailRoute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
