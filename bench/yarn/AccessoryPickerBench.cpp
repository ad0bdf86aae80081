// The accessory picker of 辅料出入库 opening over 20,000 accessories on loomserve: each opening
// fetches a fresh list and turns it into the picker's rows (target: an opening within 200 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DlgFuliaoRkOrCk.h"
#include "HttpsTestItem.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kAccessories = 20000;

// The first call starts the server and seeds it; the function-local static keeps that process for
// later calls until the program ends. The seeding is one request per accessory, so Server() has to
// be called before the timed loop.
loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    // Starting at 100000 keeps the numbers six digits wide and distinct, FLB100000 to FLB119999.
    for (int a = 0; a < kAccessories; ++a)
      client.Call("POST", "/basic/material/add", "",
                  "{\"cFuliaoNo\":\"FLB" + std::to_string(100000 + a) +
                      "\",\"cName\":\"树脂扣\",\"cBigCategory\":\"辅料\",\"cMidCategory\":\"纽扣\",\"cCompany\":\"个\","
                      "\"fUnitPrice\":2.5,\"cMainPic\":\"p.jpg\",\"cSupplierName\":\"义乌华达辅料\",\"cUCode\":\"" +
                      s->FactoryCode() + "\"}");
    return s;
  }();
  return *server;
}

void BM_AccessoryPickerOpening(benchmark::State& state) {
  loomserve::testing::LoomserveProcess& server = Server();
  if (!httpstest::UseLocalServiceAndLogin(server.Port(), server.CaCertPath(), server.FactoryCode(), server.AdminUser(),
                                          server.AdminPassword())) {
    state.SkipWithError("login refused");
    return;
  }
  // One page serves all five openings, while the candidate map is made anew in each, so rows of an
  // earlier opening can't be mistaken for new ones.
  CDlgFuliaoRkOrCk page(nullptr);
  int rows = 0;
  for (auto _ : state) {
    GridTableMap candidates;
    rows = page.GetAccessoryCandidates(candidates);
    benchmark::DoNotOptimize(candidates);
  }
  // Only the last opening's return value reaches this check; more rows than were seeded also pass.
  if (rows < kAccessories) state.SkipWithError("not every accessory listed");
  state.counters["rows"] = rows;
}
BENCHMARK(BM_AccessoryPickerOpening)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
