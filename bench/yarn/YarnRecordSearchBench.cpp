// 出入库记录 against loomserve holding 100,000 stock-in/out records: the count and page 3 of 50
// rows with the footer totals, as the page asks them (target under 300 ms); and the bills of
// 5,000 checked rows: the stock-in/out merge and the issue/return grouping with their data sets,
// each supplier and order asked once (linear through keyed maps).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBYarnMgnRecord.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "YarnRecordSearchRules.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

// 10,000 colour numbers x 5 lots, each lot a stock-in, an issue and a stock-out: 100,000 records.
loomserve::testing::LoomserveProcess& Server() {
  // Started and fed once, on the first call, and kept by the static for the rest of the run. A
  // caller outside the timed loop keeps the feed out of its figures.
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    client.Call("POST", "/basic/test/yarn/ledger/feed", "colours=10000&lots=5&movesPerLot=3&prefix=RS");
    return s;
  }();
  return *server;
}

// Points the request layer at the local server and logs in; false means the login was refused. The
// login itself goes through that layer, so the port, the CA file, the environment and the
// session's factory and user have to be set before it.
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

void BM_CountAndPageThree(benchmark::State& state) {
  auto& server = Server();
  if (!UseServer(server)) {
    state.SkipWithError("login refused");
    return;
  }
  CGridListQuery query;
  query.sumTypes = {{u"fWeight", 1}, {u"fAmount", 1}};
  // One body serves both requests, so the count and the page are asked under the same ctype
  // condition and cannot drift apart.
  const CString body = YarnRecordSearchBody(query, {{u"ctype", u"出库"}});
  int count = 0;
  for (auto _ : state) {
    // Reset in each round so that a failed count shows as 0 instead of the previous round's
    // number.
    count = 0;
    CDBYarnMgnRecordList::RequestCount(&count, CString(), CString(), CString(), body);
    CGridPagingBlock paging;
    // The page requested is what ApplyCount returns for the count just read, not the constant 3.
    // Page 3 of 50 rows stands for rows 101 to 150.
    const int page = paging.ApplyCount(count, 50, 3);
    GridTableMap rows;
    HttpData2Map footer;
    CDBYarnMgnRecordList::RequestPageRows(&rows, &footer, CString(), CString(), CString(), page, 50, body);
    benchmark::DoNotOptimize(rows.size());
  }
  state.counters["records"] = count;
}
BENCHMARK(BM_CountAndPageThree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InoutBillOf5000Rows(benchmark::State& state) {
  // The rows are built once, outside the timing. Every cell but ID repeats after 4,200 rows, the
  // least common multiple of 4, 300, 700, 3 and 40, so rows 4,200 to 4,999 match rows 0 to 799 in
  // all but ID.
  GridTableMap rows;
  for (int i = 0; i < 5000; ++i) {
    GridRowMap row;
    GridRowSetCell(row, u"ID", CString(std::to_string(i + 1)));
    GridRowSetCell(row, u"cType", i % 4 == 3 ? u"出库" : u"入库");
    GridRowSetCell(row, u"cWeaveCode", CString("JG" + std::to_string(i % 300)));
    GridRowSetCell(row, u"cColorName", CString("C" + std::to_string(i % 700)));
    GridRowSetCell(row, u"cColorInfo", u"色");
    GridRowSetCell(row, u"cColorCylinder", CString("L" + std::to_string(i % 3)));
    GridRowSetCell(row, u"fWeight", u"1.250000");
    GridRowSetCell(row, u"fAmount", u"25.00");
    GridRowSetCell(row, u"cYarnFactory", CString("GY" + std::to_string(i % 40)));
    rows[i + 1] = std::move(row);
  }
  int asked = 0;
  for (auto _ : state) {
    // Reset per round, so the counter reports the look-ups of a single bill. The rows name 40
    // suppliers, GY0 to GY39, so 40 means each was asked once.
    asked = 0;
    // The callback answers with fixed totals, so no supplier request enters the time measured
    // here.
    const CString data = BuildYarnInoutBillDataSet(MergeYarnInoutBillRows(rows), [&](const CString&) {
      ++asked;
      return CYarnSupplierTotals{u"1.00", u"0.50"};
    });
    benchmark::DoNotOptimize(data.GetLength());
  }
  state.counters["suppliers asked"] = asked;
}
BENCHMARK(BM_InoutBillOf5000Rows)->Unit(benchmark::kMillisecond);

void BM_RecipientBillOf5000Rows(benchmark::State& state) {
  // The type, person and colour all follow from i % 300, so each order has one of each: JG2 holds
  // returns only. 5,000 is 16 x 300 + 200, which gives JG0 to JG199 17 records and the other
  // orders 16.
  std::vector<CDBYarnRecipientsRecordData> records(5000);
  for (int i = 0; i < 5000; ++i) {
    records[static_cast<size_t>(i)].cWeaveOrder = CString("JG" + std::to_string(i % 300));
    records[static_cast<size_t>(i)].cPersonName = CString("W" + std::to_string(i % 20));
    records[static_cast<size_t>(i)].cColorName = CString("C" + std::to_string(i % 50));
    records[static_cast<size_t>(i)].cType = i % 3 == 2 ? u"退回" : u"领用";
    records[static_cast<size_t>(i)].fWeight = 0.5;
  }
  for (auto _ : state) {
    // The groups collect lines across calls, so they start empty in each round; kept outside the
    // loop, they would carry the earlier rounds' records into the next bill.
    CYarnRecipientGroups groups;
    for (const auto& record : records) AddYarnRecipientGroupLine(groups, record);
    CYarnRecipientBillSources sources;
    benchmark::DoNotOptimize(BuildYarnRecipientBillDataSet(groups, sources).GetLength());
  }
}
BENCHMARK(BM_RecipientBillOf5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
