// The batch stock page's lookups on loomserve: the colours and sizes of a style's stock, an
// order's booked pieces per colour and size, the booked pieces and weight of one colour and size
// (by order and by style) and the stock pieces of one colour and size (one warehouse and all).
// Each runs first on the seed, then on a store of LOOMDESK_BENCH_STOCK_ROWS stock rows (2,000
// for the suite's brief run, 100,000 for the figures) with ten document lines per stock row:
// once for the seed's own style and order (the same lookup on the grown store) and once for a
// loaded style, whose order has 50 cells and 500 lines.
// Target: each lookup within a few milliseconds and at most twice its time on the seed.
#include <benchmark/benchmark.h>

#include <string>

#include "BatchStockStore.h"

namespace {

using namespace batchstockbench;

// The seed's stock style, its warehouse and first stock row, and its first order.
Target SeedTarget() { return {"KS-2024-001", "M01", "RK", "二号仓", "C01", "C02", "S"}; }

std::string Q(const char* name, const std::string& value) { return std::string(name) + "=" + UrlEscape(value); }

void Lookup(benchmark::State& state, const Target& t, const std::string& path, const std::string& query) {
  HttpsClient& client = *TheBench().client;
  for (auto _ : state) {
    const HttpReply reply = client.Call("GET", path, query);
    if (!reply.Ok()) {
      state.SkipWithError(reply.body.substr(0, 200).c_str());
      break;
    }
  }
  state.SetLabel(t.style);
}

void ColourSizes(benchmark::State& state, const Target& t) {
  Lookup(state, t, "/order/cy/sf/multiinput/colorsize", Q("cKuanhao", t.style) + "&" + Q("cCangKu", t.warehouse));
}
void BookedPieces(benchmark::State& state, const Target& t) {
  Lookup(state, t, "/order/cy/sf/multiinput/jianshu2",
         Q("cCode", t.order) + "&" + Q("cType", t.type) + "&cCangKu=&bIncludeUnCheck=1");
}
void DoneWeightOfOrder(benchmark::State& state, const Target& t) {
  Lookup(state, t, "/order/cy/sf/jianshu/weight",
         Q("cCode", t.order) + "&" + Q("cType", t.type) + "&" + Q("cMainClrName", t.main) + "&" +
             Q("cMatchClrName", t.match) + "&" + Q("cChiMa", t.size) + "&bIncludeUnCheck=1&bIgnoreSize=0");
}
void DoneWeightOfStyle(benchmark::State& state, const Target& t) {
  Lookup(state, t, "/order/cy/sf/jianshu/weight",
         Q("cKuanhao", t.style) + "&" + Q("cType", t.type) + "&" + Q("cMainClrName", t.main) + "&" +
             Q("cMatchClrName", t.match) + "&bIgnoreSize=1&bIncludeUnCheck=1");
}
void StockOfWarehouse(benchmark::State& state, const Target& t) {
  Lookup(state, t, "/order/cy/inv/jianshu",
         Q("cKuanhao", t.style) + "&" + Q("cMainClrName", t.main) + "&" + Q("cMatchClrName", t.match) + "&" +
             Q("cChiMa", t.size) + "&bIgnoreCangku=0&" + Q("cCangku", t.warehouse));
}
void StockPerWarehouse(benchmark::State& state, const Target& t) {
  Lookup(state, t, "/order/cy/inv/jianshu",
         Q("cKuanhao", t.style) + "&" + Q("cMainClrName", t.main) + "&" + Q("cMatchClrName", t.match) +
             "&cChiMa=&bIgnoreCangku=1");
}

using LookupFn = void (*)(benchmark::State&, const Target&);
struct Named {
  const char* name;
  LookupFn fn;
};
constexpr Named kLookups[] = {
    {"ColourSizes", ColourSizes},
    {"BookedPieces", BookedPieces},
    {"DoneWeightOfOrder", DoneWeightOfOrder},
    {"DoneWeightOfStyle", DoneWeightOfStyle},
    {"StockOfWarehouse", StockOfWarehouse},
    {"StockPerWarehouse", StockPerWarehouse},
};

// The seed's figures first, then the loaded store's, so each set compares one route.
Target SeedTargetOnLoadedStore() {
  TheBench().Load();
  return SeedTarget();
}

void RegisterSet(const char* prefix, Target (*target)()) {
  for (const Named& lookup : kLookups)
    benchmark::RegisterBenchmark((std::string(prefix) + lookup.name).c_str(), [fn = lookup.fn,
                                                                               target](benchmark::State& s) {
      fn(s, target());
    })->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
  RegisterSet("Seed/", SeedTarget);
  RegisterSet("LoadedSeedStyle/", SeedTargetOnLoadedStore);
  RegisterSet("Loaded/", [] { return TheBench().LoadedTarget(); });
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
