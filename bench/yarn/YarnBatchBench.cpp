// The order batch pop-up of 原料领用 against loomserve for an order of 40 colour numbers x 8 sizes:
// the requests of one opening (the details, the colour list, the size dictionary, one dye-lot
// request per colour number, one stock request per line, "纸筒重量" once) and their time (target,
// a pop-up: within 200 ms); and the batch stock check of 200 rows in 50 colour-and-lot pairs that
// the batch's save runs, on one kept-alive connection (target, a save's check: under 2 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBColorInfo.h"
#include "DBDataDic.h"
#include "DBWeavingOrderDetail.h"
#include "DBYarnStockRecord.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "RequestLogSink.h"
#include "YarnBatchRows.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kColours = 40;
constexpr int kSizes = 8;
constexpr int kPairs = 50;
constexpr int kRowsPerPair = 4;
constexpr char kOrder[] = "JG-BENCH40";

std::string Colour(int c) { return "BC" + std::to_string(100 + c); }
std::string Lot(int pair) { return pair < kColours ? "L1" : "L2"; }

loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    std::string details;
    for (int c = 0; c < kColours; ++c)
      for (int z = 0; z < kSizes; ++z)
        details += std::string(details.empty() ? "" : ",") + "{\"nRowNo\":" + std::to_string(c) +
                   ",\"nQuantity\":10,\"cMainClrName\":\"" + Colour(c) + "\",\"cMainClrInfo\":\"色" +
                   std::to_string(c) + "\",\"cMainClrCylinder\":\"L1\",\"cChiMa\":\"S" + std::to_string(z) + "\"}";
    client.Call("POST", "/order/mgn/add", "",
                std::string("{\"rd\":{\"cWeaveOrder\":\"") + kOrder + "\",\"cKuanhao\":\"K-B40\",\"nTotalQuantity\":" +
                    std::to_string(kColours * kSizes * 10) + ",\"isChecked\":1},\"details\":[" + details + "]}");
    for (int pair = 0; pair < kPairs; ++pair)
      client.Call("POST", "/basic/yarn/add/inout", "",
                  "{\"cColorName\":\"" + Colour(pair % kColours) + "\",\"cColorCylinder\":\"" + Lot(pair) +
                      "\",\"cType\":\"入库\",\"fWeight\":100,\"cMaker\":\"admin\",\"cUCode\":\"" + s->FactoryCode() +
                      "\"}");
    return s;
  }();
  return *server;
}

// The request layer pointed at the server and logged in; false when the login was refused.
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

// What opening the pop-up asks of the service, as the pop-up asks it.
void BM_OpenOrderPopUp(benchmark::State& state) {
  auto& server = Server();
  if (!UseServer(server)) {
    state.SkipWithError("login refused");
    return;
  }
  ScopedRequestLog log;
  size_t lines = 0;
  for (auto _ : state) {
    CDBWeavingOrderDetailList details;
    details.RequestDetail2(CString::FromUtf8(kOrder), TRUE);
    std::vector<CString> sizes;
    GridTableMap sizeRows;
    BuildOrderSizeRows(details, sizes, sizeRows);
    CDBColorInfoDataList colours;
    colours.RequestList(CString(), 0);
    const GridTableMap rows = BuildYarnLineRows(details, 0.0, ServiceYarnLineSources(colours), false);
    CDBDataDicList dictionary;
    dictionary.RequestList(u"成衣尺码", CString(server.FactoryCode()));
    lines = rows.size();
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lot requests"] =
      static_cast<double>(log.Count("get/cylinders")) / static_cast<double>(state.iterations());
  state.counters["stock requests"] =
      static_cast<double>(log.Count("get/stock")) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenOrderPopUp)->Unit(benchmark::kMillisecond)->Iterations(5);

// The page's stock check: the rows summed by colour number and dye lot, each pair asked.
void BM_CheckBatchStock(benchmark::State& state) {
  if (!UseServer(Server())) {
    state.SkipWithError("login refused");
    return;
  }
  GridTableMap rows;
  for (int pair = 0; pair < kPairs; ++pair)
    for (int r = 0; r < kRowsPerPair; ++r) {
      GridRowMap row;
      GridRowSetCell(row, u"cColorName", CString::FromUtf8(Colour(pair % kColours)));
      GridRowSetCell(row, u"cColorCylinder", CString::FromUtf8(Lot(pair)));
      GridRowSetCell(row, u"fWeight", u"0.1");
      rows[static_cast<std::int64_t>(rows.size()) + 1] = row;
    }
  bool enough = false;
  for (auto _ : state) {
    const BatchWeightSums sums = SumBatchWeights(rows);
    YarnStockWeightMap stock;
    for (const auto& [colour, lots] : sums)
      for (const auto& [lot, sum] : lots) stock[colour][lot] = 0.0;
    const BOOL asked = CDBYarnStockRecordsList::FillStockWeights(stock);
    enough = asked && BatchStockShortage(sums, stock).IsEmpty();
  }
  if (!enough) state.SkipWithError("the stock check did not pass");
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_CheckBatchStock)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
