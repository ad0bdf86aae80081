// 纱线销售记录's bill of 1,000 checked rows of 20 customers against loomserve: two requests per
// customer (40, not 2,000) and a merge through a keyed map; and a sale batch of 200 rows: one save
// request a row, on the request layer's one connection.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBGlobalSet.h"
#include "DBYarnMgnRecord.h"
#include "DlgYarnSaleSearch.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "RequestLogSink.h"
#include "YarnRecordSearchRules.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

// Starts one server process on the first call and hands the same one to later callers, so the
// start, login and seeding happen once for both benchmarks that use it. The client lives only
// inside the initializer; the benchmarks log in on their own through UseServer.
loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    client.Call("POST", "/basic/test/yarn/sale/seed", "");
    return s;
  }();
  return *server;
}

// Points the process-wide request layer at this server. Address, certificate, environment and
// session values go in before the login, because the login call is given only the user and
// password.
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

void BM_SaleBillOf1000RowsOf20Customers(benchmark::State& state) {
  if (!UseServer(Server())) {
    state.SkipWithError("login refused");
    return;
  }
  GridTableMap rows;
  for (int i = 0; i < 1000; ++i) {
    GridRowMap row;
    GridRowSetCell(row, u"ID", CString(std::to_string(i + 1)));
    GridRowSetCell(row, u"cType", u"销售");
    GridRowSetCell(row, u"cColorName", CString("C" + std::to_string(i % 50)));
    GridRowSetCell(row, u"cColorInfo", u"色");
    GridRowSetCell(row, u"cColorCylinder", CString("L" + std::to_string(i % 3)));
    // Gives exactly 20 customer codes: K01 for i = 0, 20, 40 and so on, and K101 to K119 for the
    // other rows, such as K101 for i = 21.
    GridRowSetCell(row, u"cCkFactory", i % 20 == 0 ? CString(u"K01") : CString("K" + std::to_string(100 + i % 20)));
    GridRowSetCell(row, u"fWeight", u"1.250000");
    GridRowSetCell(row, u"fAmount", u"15.00");
    GridRowSetCell(row, u"fPaidMoney", u"5.00");
    rows[i + 1] = std::move(row);
  }
  int requests = 0;
  size_t lines = 0;
  for (auto _ : state) {
    // The log is built anew in each pass and requests is assigned, not added to, so the counter
    // shows the last pass and not the sum of three.
    ScopedRequestLog log;
    const auto merged = MergeYarnSaleBillRows(rows);
    lines = merged.size();
    const CString data = BuildYarnSaleBillDataSet(merged, &CDlgYarnSaleSearch::RequestCustomerBalance);
    benchmark::DoNotOptimize(data.GetLength());
    requests = log.Count("/material/cus/receivables") + log.Count("/income/detail");
  }
  state.counters["requests"] = requests;
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SaleBillOf1000RowsOf20Customers)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times the merge alone, without a server. Colour, cylinder and factory repeat together every 300
// rows, the least common multiple of 50, 3 and 20, so larger inputs add rows but no new
// combinations of the three.
void BM_SaleMergeOf1000Rows(benchmark::State& state) {
  GridTableMap rows;
  for (int i = 0; i < state.range(0); ++i) {
    GridRowMap row;
    GridRowSetCell(row, u"cColorName", CString("C" + std::to_string(i % 50)));
    GridRowSetCell(row, u"cColorCylinder", CString("L" + std::to_string(i % 3)));
    GridRowSetCell(row, u"cCkFactory", CString("K" + std::to_string(i % 20)));
    GridRowSetCell(row, u"fWeight", u"1.250000");
    rows[i + 1] = std::move(row);
  }
  for (auto _ : state) benchmark::DoNotOptimize(MergeYarnSaleBillRows(rows).size());
  state.SetComplexityN(state.range(0));
}
// Runs at 1,000, 1,024, 4,096 and 16,000 rows: the two bounds and the powers of 4 between them.
// Complexity() fits a growth curve to the times over the counts given to SetComplexityN.
BENCHMARK(BM_SaleMergeOf1000Rows)->RangeMultiplier(4)->Range(1000, 16000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaleBatchOf200Rows(benchmark::State& state) {
  if (!UseServer(Server())) {
    state.SkipWithError("login refused");
    return;
  }
  // Set before the timing so that the sales need not be covered by stock: each pass takes 100 x
  // 0.01 = 1 from each of the lots L1 and L2.
  CDBGlobalSetData::RequestUpdate(u"允许出库和领用超出纱线库存（根据色号和缸号）", CString(Server().FactoryCode()),
                                  u"1", u"测试");
  int requests = 0;
  for (auto _ : state) {
    ScopedRequestLog log;
    for (int i = 0; i < 200; ++i) {
      CDBYarnMgnRecordData record;
      record.cType = u"销售";
      record.cColorName = u"SC1";
      record.cColorCylinder = i % 2 ? u"L1" : u"L2";
      record.cCkFactory = u"K01";
      record.fWeight = 0.01;
      record.fUnitPrice = 12;
      record.fAmount = 0.12;
      record.cUCode = CString(Server().FactoryCode());
      CString mesg;
      if (!record.RequestAdd(&mesg)) state.SkipWithError("a save was refused");
    }
    requests = log.Count("/basic/yarn/add/inout");
  }
  state.counters["requests"] = requests;
}
// The fixed count also bounds what the shared server is sent: 3 passes x 200 rows = 600 saves.
BENCHMARK(BM_SaleBatchOf200Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
