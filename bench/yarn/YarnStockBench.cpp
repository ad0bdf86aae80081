// loomserve holding 5,000 colour numbers x 10 dye lots (50,000 stock rows, 100,000 movements):
// the stock list page as the client asks for it, its count and one 50-row page (raw, and as grid
// rows through the request layer), at page 1, a middle page, the last page, with a keyword that
// 1 % of the lots hold and per colour number (targets: each at most 30 ms median; the last page
// within 1.5 x the first, the per-colour form within 3 x the per-lot form); and one issue save
// against that store beside a plain insert of the test family (target: within 1.5 x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "DBYarnStockRecord.h"
#include "HttpsTestItem.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

constexpr int kColours = 5000;
constexpr int kLots = 10;
constexpr int kPageRows = 50;

using Fixture = loomserve::testing::SeededLoomserve;

constexpr int kFeedColours = 100;  // per request: one feed of the whole store outlasts the client's timeout

std::string FeedQuery(int part) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "Y%02d", part);
  return "colours=" + std::to_string(kFeedColours) + "&lots=" + std::to_string(kLots) +
         "&movesPerLot=2&prefix=" + prefix;
}

Fixture StartFedLoomserve() {
  Fixture fixture = loomserve::testing::StartSeededLoomserve("/basic/test/yarn/ledger/feed", FeedQuery(1));
  for (int part = 2; part <= kColours / kFeedColours; ++part)
    if (!fixture.client->Call("POST", "/basic/test/yarn/ledger/feed", FeedQuery(part)).Ok()) {
      std::fprintf(stderr, "the yarn feed failed at part %d\n", part);
      std::abort();
    }
  HttpReply counted = fixture.client->Call("GET", "/basic/yarn/get/stock/counts", "ignoreCylinder=0");
  if (!counted.Ok() || !counted.Data().IsInt64() || counted.Data().GetInt64() < kColours * kLots) {
    std::fprintf(stderr, "the yarn store holds fewer lots than fed: %s\n", counted.body.c_str());
    std::abort();
  }
  return fixture;
}

Fixture& Shared() {
  static Fixture fixture = StartFedLoomserve();
  return fixture;
}

struct PageCase {
  const char* name;
  int page;
  const char* keyword;
  bool perColour;
};
const PageCase kCases[] = {{"first", 1, "", false},
                           {"middle", kColours* kLots / kPageRows / 2, "", false},
                           {"last", kColours* kLots / kPageRows, "", false},
                           {"keyword 1%", 2, "JG1001", false},
                           {"per colour", 1, "", true}};

void BM_StockListPage(benchmark::State& state) {
  Fixture& f = Shared();
  const PageCase& c = kCases[state.range(0)];
  const std::string keyword = *c.keyword ? std::string("&sColorName=&keyword=") + c.keyword : std::string();
  const std::string page = "nCurPage=" + std::to_string(c.page) + "&nSize=" + std::to_string(kPageRows) +
                           "&bIgnoreCylinder=" + (c.perColour ? "true" : "false") + keyword;
  const std::string count = std::string("ignoreCylinder=") + (c.perColour ? "1" : "0") + keyword;
  // A client of its own per case: one that earlier cases used answers later ones slower.
  HttpsClient client(*f.server);
  client.Login(f.server->AdminUser(), f.server->AdminPassword(), f.server->FactoryCode());
  std::size_t rows = 0;
  for (auto _ : state) {
    HttpReply counted = client.Call("GET", "/basic/yarn/get/stock/counts", count);
    HttpReply listed = client.Call("GET", "/basic/yarn/get/stock/list", page);
    if (!counted.Ok() || !listed.Ok()) {
      state.SkipWithError("the stock list failed");
      break;
    }
    rows = listed.Data().Size();
  }
  state.SetLabel(c.name);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_StockListPage)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same cases as the stock list page asks them through the request layer: the count, then
// one page of grid rows.
void BM_StockListRows(benchmark::State& state) {
  Fixture& f = Shared();
  static const bool loggedIn =
      httpstest::UseLocalServiceAndLogin(f.server->Port(), f.server->CaCertPath(), f.server->FactoryCode(),
                                         f.server->AdminUser(), f.server->AdminPassword());
  if (!loggedIn) {
    state.SkipWithError("login refused");
    return;
  }
  const PageCase& c = kCases[state.range(0)];
  const CString keyword(c.keyword);
  int count = -1;
  GridTableMap rows;
  for (auto _ : state) {
    if (!CDBYarnStockRecordsList::RequestCount(&count, keyword, c.perColour ? 1 : 0, CString()) ||
        !CDBYarnStockRecordsList::RequestPageRows(&rows, nullptr, keyword, c.perColour, c.page, kPageRows, CString())) {
      state.SkipWithError("the stock list failed");
      break;
    }
  }
  state.SetLabel(c.name);
  state.counters["count"] = count;
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_StockListRows)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_IssueSave(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    HttpReply saved = f.client->Call(
        "POST", "/basic/yarn/add/recipient", "",
        R"({"cColorName":"Y0100001","cColorCylinder":"L1","cType":"退回","fWeight":0.001,"cPersonID":"zhangsan"})");
    if (!saved.Ok()) {
      state.SkipWithError("the issue save failed");
      break;
    }
  }
}
BENCHMARK(BM_IssueSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainInsert(benchmark::State& state) {
  Fixture& f = Shared();
  static long long n = 0;  // the codes are unique over the repetitions
  for (auto _ : state) {
    HttpReply saved = f.client->Call("POST", "/basic/test/item/insert", "",
                                     R"({"cCode":"YB)" + std::to_string(++n) + R"(","cName":"x","nQty":1})");
    if (!saved.Ok()) {
      state.SkipWithError("the insert failed");
      break;
    }
  }
}
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
