// The yarn entry pages' stock routines: the colour-with-stock picker rows of 5,000 colour numbers
// and 20,000 stock entries (target: well under 50 ms, the rows' share of the picker's 200 ms
// opening), and the stock check of 1,000 rows in 100 colour-and-lot pairs that a save runs,
// against loomserve on one kept-alive connection (target, a save's check: under 2 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBColorInfo.h"
#include "DBYarnStockRecord.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "YarnStockQuery.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kMasterColours = 5000;
constexpr int kStockEntries = 20000;
constexpr int kPairs = 100;
constexpr int kRowsPerPair = 10;

// The codes have one width for the indexes used here: 0 gives Q10000 and 4999 gives Q14999.
CString Colour(int c) { return CString::FromUtf8("Q" + std::to_string(10000 + c)); }

void BM_ColourWithStockRows(benchmark::State& state) {
  CDBColorInfoDataList master;
  for (int c = 0; c < kMasterColours; ++c) {
    CDBColorInfoData colour;
    colour.cColorName = Colour(c);
    master.AddCopy(colour);
  }
  // Four lots a colour number, the first with 0 kg and no lot (it leaves the row open).
  CDBYarnStockRecordsList stock;
  // The index runs through all the colours once per lot: e = 12,345 gives colour 2,345 (Q12345)
  // and lot 2, so the entry is L2 with 3.0 kg.
  for (int e = 0; e < kStockEntries; ++e) {
    CDBYarnStockRecordData entry;
    entry.cColorName = Colour(e % kMasterColours);
    const int lot = e / kMasterColours;
    entry.cColorCylinder = lot == 0 ? CString() : CString::FromUtf8("L" + std::to_string(lot));
    entry.fStockWeight = lot == 0 ? 0.0 : 1.5 * lot;
    stock.AddCopy(entry);
  }
  const std::vector<CYarnColourEntry> none;
  size_t filled = 0;
  for (auto _ : state) {
    // The table starts empty in each pass because the two calls fill it in turn, the master's rows
    // first and then the stock entries. Its destruction at the end of the pass is timed as well.
    GridTableMap rows;
    AddColourMasterRows(rows, master, false, none);
    PlaceStockEntries(rows, stock);
    filled = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(filled);
}
BENCHMARK(BM_ColourWithStockRows)->Unit(benchmark::kMillisecond)->Iterations(10);

loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    // Stocks 100 distinct pairs: 50 colours in lot L0, then the same 50 in L1, so pair 73 is
    // Q10023 with L1. BM_CheckYarnStockForRows derives its rows by the same formula, so the 50 has
    // to change in both places.
    for (int pair = 0; pair < kPairs; ++pair)
      client.Call("POST", "/basic/yarn/add/inout", "",
                  "{\"cColorName\":\"" + Colour(pair % 50).ToUtf8() + "\",\"cColorCylinder\":\"L" +
                      std::to_string(pair / 50) + "\",\"cType\":\"入库\",\"fWeight\":100,\"cMaker\":\"admin\"," +
                      "\"cUCode\":\"" + s->FactoryCode() + "\"}");
    return s;
  }();
  return *server;
}

// Fills process-wide settings and session values, so it has to run before the first call that goes
// through the request layer. The login comes last, as it is given no address of its own.
bool UseServer(loomserve::testing::LoomserveProcess& server) {
  CHttpSettings settings;
  settings.strLocalHost = u"127.0.0.1";
  settings.nPort = server.Port();
  settings.strCaFile = CString(server.CaCertPath());
  SetHttpSettings(settings);
  g_serverEnvironment = u"LOCAL";
  CHttpSessionValues session;
  session.strFactoryCode = CString(server.FactoryCode());
  session.strUserId = CString(server.AdminUser());
  SetHttpSessionValues(session);
  return httpstest::LoginThroughRequestLayer(server.AdminUser(), server.AdminPassword());
}

void BM_CheckYarnStockForRows(benchmark::State& state) {
  // Server() is first called here, ahead of the timed loop, so starting and stocking the server
  // stay out of the measured time.
  if (!UseServer(Server())) {
    state.SkipWithError("login refused");
    return;
  }
  GridTableMap rows;
  for (int pair = 0; pair < kPairs; ++pair)
    for (int r = 0; r < kRowsPerPair; ++r) {
      GridRowMap row;
      GridRowSetCell(row, u"cColorName", Colour(pair % 50));
      GridRowSetCell(row, u"cColorCylinder", CString::FromUtf8("L" + std::to_string(pair / 50)));
      // Ten rows of 0.1 ask for 1 in all per pair, well within the 100 that Server() enters for
      // it.
      GridRowSetCell(row, u"fWeight", u"0.1");
      // The key is worked out before operator[] inserts the row, so the keys run from 1 to 1,000
      // without a gap.
      rows[static_cast<std::int64_t>(rows.size()) + 1] = row;
    }
  BOOL passed = FALSE;
  for (auto _ : state) passed = CheckYarnStockForRows(rows);
  if (!passed) state.SkipWithError("the stock check did not pass");
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["pairs"] = kPairs;
}
BENCHMARK(BM_CheckYarnStockForRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
