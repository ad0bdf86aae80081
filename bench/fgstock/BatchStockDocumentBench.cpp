// Saving and verifying the batch stock page's documents on loomserve: the submit of a document of
// 500 lines and the verification (the booking) of one of 2,000, first on the seed, then on the
// loaded store of LOOMDESK_BENCH_STOCK_ROWS stock rows with ten lines per stock row (100,000 and
// 1,000,000 for the figures). Each document is new; only the measured request is timed.
// Target: the loaded store's figure at most 1.5 times the seed's.
#include <benchmark/benchmark.h>

#include <string>

#include "BatchStockStore.h"

namespace {

using namespace batchstockbench;

// Where a document's lines go: the style, its order and the warehouse, with the colours of the
// style's stock rows (kColours main colours, one match colour, kSizes sizes).
struct Place {
  std::string style, order, warehouse, match;
};

Place SeedPlace() { return {"KS-2024-001", "M01", "二号仓", "C02"}; }
Place LoadedPlace() {
  const Target t = TheBench().LoadedTarget();
  return {t.style, t.order, kWarehouse, "M1"};
}

std::string Lines(const Place& p, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    const int c = i % kColours, z = (i / kColours) % kSizes;
    lines += (lines.empty() ? "" : ",") +
             ("{\"cCode\":\"" + p.order + "\",\"cKuanhao\":\"" + p.style + "\",\"cMainClrName\":\"" + Colour(c) +
              "\",\"cMainClrInfo\":\"色" + std::to_string(c) + "\",\"cMatchClrName\":\"" + p.match +
              "\",\"cMatchClrInfo\":\"米白\",\"cChiMa\":\"" + Size(z) + "\",\"nJianshu\":2,\"fWeight\":0.6}");
  }
  return "[" + lines + "]";
}

// A new stock-in document of the warehouse; its number.
std::string NewDocument(HttpsClient& client, const Place& p) {
  const HttpReply reply =
      client.Call("POST", "/order/cy/get/code",
                  "cType=RK&cMaker=admin&cMemo=&cCusCode=&isCheck=0&isDeleted=0&cCangKu=" + UrlEscape(p.warehouse));
  Check(reply, "get/code");
  const std::string key = "\"cCode\":\"";
  const size_t at = reply.body.find(key);
  if (at == std::string::npos) throw std::runtime_error("get/code: no cCode");
  const size_t from = at + key.size();
  return reply.body.substr(from, reply.body.find('"', from) - from);
}

void Submit(HttpsClient& client, const Place& p, const std::string& code, const std::string& lines) {
  Check(client.Call("POST", "/order/cy/submit", "",
                    "{\"sfMgnRecordDTO\":{\"cCode\":\"" + code + "\",\"cCangKu\":\"" + p.warehouse +
                        "\",\"cMemo\":\"\"},\"sfMgnRecordsDTOList\":" + lines + "}"),
        "submit");
}

void SubmitOf500(benchmark::State& state, const Place& p) {
  HttpsClient& client = *TheBench().client;
  const std::string lines = Lines(p, 500);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string code = NewDocument(client, p);
    state.ResumeTiming();
    Submit(client, p, code, lines);
  }
  state.SetLabel(p.style);
}

void VerifyOf2000(benchmark::State& state, const Place& p) {
  HttpsClient& client = *TheBench().client;
  const std::string lines = Lines(p, 500);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string code = NewDocument(client, p);
    for (int part = 0; part < 4; ++part) Submit(client, p, code, lines);
    state.ResumeTiming();
    Check(client.Call("POST", "/order/cy/verify", "cSFCode=" + UrlEscape(code)), "verify");
  }
  state.SetLabel(p.style);
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("Seed/SubmitOf500", [](benchmark::State& s) {
    SubmitOf500(s, SeedPlace());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Seed/VerifyOf2000", [](benchmark::State& s) {
    VerifyOf2000(s, SeedPlace());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Loaded/SubmitOf500", [](benchmark::State& s) {
    SubmitOf500(s, LoadedPlace());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Loaded/VerifyOf2000", [](benchmark::State& s) {
    VerifyOf2000(s, LoadedPlace());
  })->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
