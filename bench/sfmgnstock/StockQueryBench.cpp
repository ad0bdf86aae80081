// The stock query and stock taking on loomserve over LOOMDESK_BENCH_STOCK_ROWS stock rows of
// 2,000 styles in three warehouses under two issuers (100,000 unless given; the test route's
// bulk rows): one list page (count + rows of 15) over every warehouse, per issuer and of one
// style (each asked again: the search's groups are kept), one of a new search every time, one
// kanban page (count + cards of 60) asked again and asked after a stock-in of one piece, the
// stock change chart by month, a taking started and cancelled over every stock row, an open
// taking's lines (one per stock row) and the stock of a stored transfer line asked by the nine
// texts of its row.
// Target: a page in tens of milliseconds (the kanban page after a write under 100 ms); the
// taking's lines within 300 ms (the page's whole budget); a transfer line's stock within 1.5 ms
// (a transfer of 200 lines opens within 300 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

using loomserve::testing::LoomserveProcess;

int StockRows() {
  const char* given = std::getenv("LOOMDESK_BENCH_STOCK_ROWS");
  return std::clamp(given ? std::atoi(given) : 100000, 1, 1000000);
}

struct StockBench {
  std::unique_ptr<LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
  StockBench() {
    server = std::make_unique<LoomserveProcess>();
    client = std::make_unique<HttpsClient>(*server);
    client->Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    const HttpReply filled =
        client->Call("POST", "/basic/test/fg/stock/bulk", "", "{\"rows\":" + std::to_string(StockRows()) + "}");
    if (!filled.Ok()) throw std::runtime_error("bulk stock: " + filled.body.substr(0, 300));
  }
};

StockBench& TheBench() {
  static StockBench bench;
  return bench;
}

// The body the query page sends: no filter, no sort.
const std::string kBody = "{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}";

std::string StockQuery(const std::string& style, int bFDF) {
  return "cKuanhao=" + UrlEscape(style) + "&cCangku=" + UrlEscape("全部") +
         "&nSort=0&bShowZero=0&bFDF=" + std::to_string(bFDF);
}

bool Get(benchmark::State& state, const std::string& path, const std::string& query) {
  const HttpReply reply = TheBench().client->Call("GET", path, query, kBody);
  if (reply.Ok()) return true;
  state.SkipWithError(reply.body.substr(0, 200).c_str());
  return false;
}

void ListPage(benchmark::State& state, const std::string& style, int bFDF) {
  TheBench();
  for (auto _ : state) {
    if (!Get(state, "/order/cy/inv/count", StockQuery(style, bFDF))) return;
    if (!Get(state, "/order/cy/inv/list", StockQuery(style, bFDF) + "&nPage=1&nSize=15")) return;
  }
}

void BM_ListPageEveryWarehouse(benchmark::State& state) { ListPage(state, "", 1); }
BENCHMARK(BM_ListPageEveryWarehouse)->Unit(benchmark::kMillisecond);
void BM_ListPagePerIssuer(benchmark::State& state) { ListPage(state, "", 0); }
BENCHMARK(BM_ListPagePerIssuer)->Unit(benchmark::kMillisecond);
void BM_ListPageOfOneStyle(benchmark::State& state) { ListPage(state, "BS01234", 1); }
BENCHMARK(BM_ListPageOfOneStyle)->Unit(benchmark::kMillisecond);
// A new search each time: the issuers merged and per issuer in turn, so that the groups kept
// from the last search are never this one's.
void BM_ListPageNewSearch(benchmark::State& state) {
  TheBench();
  int bFDF = 0;
  for (auto _ : state) {
    bFDF = 1 - bFDF;
    if (!Get(state, "/order/cy/inv/count", StockQuery("", bFDF))) return;
    if (!Get(state, "/order/cy/inv/list", StockQuery("", bFDF) + "&nPage=1&nSize=15")) return;
  }
}
BENCHMARK(BM_ListPageNewSearch)->Unit(benchmark::kMillisecond);

void BM_KanbanPage(benchmark::State& state) {
  TheBench();
  const std::string query = "cKuanhao=&cCangku=" + UrlEscape("全部") + "&nSort=0&bShowZero=0";
  for (auto _ : state) {
    if (!Get(state, "/order/cy/inv/count/board", query)) return;
    if (!Get(state, "/order/cy/inv/list/board", query + "&nPage=1&nSize=60")) return;
    // The page's statistics: the list's sums without rows.
    if (!Get(state, "/order/cy/inv/list", StockQuery("", 1) + "&nPage=1&nSize=0")) return;
  }
}
BENCHMARK(BM_KanbanPage)->Unit(benchmark::kMillisecond);

// The kanban page's first asking after a stock document booked one piece onto a stock row of a
// style (untimed): nothing of the last asking is kept.
void BM_KanbanPageAfterAStockIn(benchmark::State& state) {
  HttpsClient& client = *TheBench().client;
  const std::string query = "cKuanhao=&cCangku=" + UrlEscape("全部") + "&nSort=0&bShowZero=0";
  const std::string line =
      R"({"cType":"RK","cKuanhao":"BS00012","cMainClrName":"C00","cMatchClrName":"C02","cChiMa":"S","nJianshu":1,)"
      R"("fPrice":12.5})";
  for (auto _ : state) {
    state.PauseTiming();
    const HttpReply opened = client.Call("GET", "/order/cy/get/main/info", "cType=RK&cUserId=admin&cCusCode=BC001", "");
    if (!opened.Ok() || !opened.Data().IsObject() || !opened.Data().HasMember("cCode")) {
      state.SkipWithError(opened.body.substr(0, 200).c_str());
      return;
    }
    const HttpReply booked =
        client.Call("POST", "/order/cy/submit", "",
                    std::string(R"({"sfMgnRecordDTO":{"cCode":")") + opened.Data()["cCode"].GetString() +
                        R"(","cCangKu":"一号仓"},"sfMgnRecordsDTOList":[)" + line + "]}");
    const HttpReply verified = booked.Ok() ? client.Call("POST", "/order/cy/verify",
                                                         "cSFCode=" + UrlEscape(opened.Data()["cCode"].GetString()), "")
                                           : HttpReply();
    if (!verified.Ok()) {
      state.SkipWithError((booked.Ok() ? verified : booked).body.substr(0, 200).c_str());
      return;
    }
    state.ResumeTiming();
    if (!Get(state, "/order/cy/inv/count/board", query)) return;
    if (!Get(state, "/order/cy/inv/list/board", query + "&nPage=1&nSize=60")) return;
    if (!Get(state, "/order/cy/inv/list", StockQuery("", 1) + "&nPage=1&nSize=0")) return;
  }
}
BENCHMARK(BM_KanbanPageAfterAStockIn)->Unit(benchmark::kMillisecond);

void BM_ChangeChartByMonth(benchmark::State& state) {
  TheBench();
  for (auto _ : state)
    if (!Get(state, "/order/cy/inv/change/statistics", "nTimeType=2")) return;
}
BENCHMARK(BM_ChangeChartByMonth)->Unit(benchmark::kMillisecond);

// A taking's start merges every stock row into its lines; the cancel deletes them again.
void BM_TakingStartedAndCancelled(benchmark::State& state) {
  HttpsClient& client = *TheBench().client;
  for (auto _ : state) {
    const HttpReply started = client.Call("POST", "/order/cy/inv/start/check", "", "");
    if (!started.Ok() || !started.Data().IsInt()) {
      state.SkipWithError(started.body.substr(0, 200).c_str());
      return;
    }
    const std::string id = std::to_string(started.Data().GetInt());
    const HttpReply cancelled = client.Call("POST", "/order/cy/inv/cancel/check", "Id=" + id, "");
    if (!cancelled.Ok()) {
      state.SkipWithError(cancelled.body.substr(0, 200).c_str());
      return;
    }
  }
}
BENCHMARK(BM_TakingStartedAndCancelled)->Unit(benchmark::kMillisecond);

// An open taking's lines, one per stock row, as 库存盘点 reads them.
void BM_OpenTakingLines(benchmark::State& state) {
  HttpsClient& client = *TheBench().client;
  const HttpReply started = client.Call("POST", "/order/cy/inv/start/check", "", "");
  if (!started.Ok() || !started.Data().IsInt()) {
    state.SkipWithError(started.body.substr(0, 200).c_str());
    return;
  }
  const std::string id = std::to_string(started.Data().GetInt());
  for (auto _ : state)
    if (!Get(state, "/order/cy/inv/get/child/list", "id=" + id)) break;
  client.Call("POST", "/order/cy/inv/cancel/check", "Id=" + id, "");
}
BENCHMARK(BM_OpenTakingLines)->Unit(benchmark::kMillisecond);

// The stock of a stored transfer line: every warehouse, the nine texts of its stock row as parts
// (a new search each time: the lines go through the style's rows in turn).
void BM_StockOfATransferLine(benchmark::State& state) {
  HttpsClient& client = *TheBench().client;
  const HttpReply rows =
      client.Call("GET", "/order/cy/inv/list", StockQuery("BS00012", 1) + "&nPage=1&nSize=200", kBody);
  if (!rows.Ok() || rows.Data()["sfMgnInventoryDTOList"].Empty()) {
    state.SkipWithError(rows.body.substr(0, 200).c_str());
    return;
  }
  std::vector<std::string> bodies;
  for (const auto& row : rows.Data()["sfMgnInventoryDTOList"].GetArray()) {
    std::string fuzzy;
    for (const char* name : {"cKuanhao", "cMainClrName", "cMainClrInfo", "cMainClrCylinder", "cMatchClrName",
                             "cMatchClrInfo", "cMatchClrCylinder", "cCangKu", "cChiMa"}) {
      const auto member = row.FindMember(name);
      const std::string text = member != row.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
      fuzzy += std::string(fuzzy.empty() ? "" : ",") + "\"" + name + "\": \"" + text + "\"";
    }
    bodies.push_back("{\"fuzzymatchMap\": {" + fuzzy +
                     "},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}");
  }
  size_t next = 0;
  for (auto _ : state) {
    const HttpReply reply = client.Call("GET", "/order/cy/inv/list", StockQuery("", 1) + "&nPage=1&nSize=200",
                                        bodies[next++ % bodies.size()]);
    if (!reply.Ok()) {
      state.SkipWithError(reply.body.substr(0, 200).c_str());
      return;
    }
  }
}
BENCHMARK(BM_StockOfATransferLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
