// The income and payroll report pages' requests against a loomserve holding a seeded year of
// 100,000 income and expense entries and 200,000 send/receive records over 2,000 orders, with
// 2,000 shipping statements of one issuer beside its seeded entries:
// - 收入支出明细查询: the year's count and first page with the money total, and the same with a
//   payer filter; tens of milliseconds.
// - 添加收入: the pop-up's two lists of the issuer (its statements and its earlier entries); a
//   pop-up's 200 ms together.
// - 工资明细: the year's count and first page of every worker, merged and not, each pair a new
//   search; under 300 ms.
// - 工人产量: the year's rows of every worker, and of the orders whose number holds a text; under
//   300 ms.
#include <benchmark/benchmark.h>

#include <ctime>
#include <stdexcept>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

constexpr int kStatements = 2000;
constexpr int kPart = 500;  // statements per request, below the body limit
constexpr char kIssuer[] = "KH001";

// The year up to today, as the pages' range buttons give it.
std::pair<std::string, std::string> Year() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char end[16], start[16];
  std::strftime(end, sizeof end, "%Y-%m-%d", &local);
  local.tm_year -= 1;
  local.tm_mday += 1;
  std::mktime(&local);
  std::strftime(start, sizeof start, "%Y-%m-%d", &local);
  return {start, end};
}

struct Bench {
  loomserve::testing::SeededLoomserve seeded;
  Bench() {
    seeded = loomserve::testing::StartLoomserveWithYear(
        {"seed=11&incomes=100000&orders=2000&records=200000&tickets=0&yarn=0&rework=0"});
    for (int first = 0; first < kStatements; first += kPart) {
      std::string body = "[";
      for (int i = first; i < first + kPart; ++i)
        body += std::string(i == first ? "" : ",") + R"({"cType":"发货结算单","cCusCode":")" + kIssuer +
                R"(","cCusName":"杭州丝路服饰","JE":12.34,"sfje":0,"bIsDeleted":0,"DateStart":"2026-01-01",)"
                R"("DateEnd":"2026-01-31"})";
      body += "]";
      const auto reply = Client().Call("POST", "/basic/test/settle/bulk", "", body);
      if (!reply.Ok()) throw std::runtime_error(reply.body.substr(0, 300));
    }
  }
  HttpsClient& Client() const { return *seeded.client; }
  std::string Factory() const { return seeded.server->FactoryCode(); }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

bool Check(benchmark::State& state, const HttpReply& reply) {
  if (reply.Ok()) return true;
  state.SkipWithError(reply.body.substr(0, 200).c_str());
  return false;
}

std::string SearchBody(const std::string& fuzzy) {
  const auto [start, end] = Year();
  return R"({"cucode":")" + TheBench().Factory() + R"(","startDate":")" + start + R"(","endDate":")" + end +
         R"(","npage":1,"nsize":15,"sortMap":{},"exactMatchMap":{},"fuzzymatchMap":{)" + fuzzy +
         R"(},"statisticsMap":{"fMoney":"1"}})";
}

void Search(benchmark::State& state, const std::string& fuzzy) {
  HttpsClient& client = TheBench().Client();
  const std::string body = SearchBody(fuzzy);
  long long count = 0;
  for (auto _ : state) {
    const auto counted = client.Call("POST", "/order/financial/income/detail/count", "", body);
    const auto page = client.Call("POST", "/order/financial/income/detail", "", body);
    if (!Check(state, counted) || !Check(state, page)) break;
    count = counted.Data().IsInt64() ? counted.Data().GetInt64() : 0;
  }
  state.counters["entries"] = static_cast<double>(count);
}

void BM_SearchYear(benchmark::State& state) { Search(state, ""); }
void BM_SearchYearOfPayer(benchmark::State& state) { Search(state, R"("cCusName":"丝路")"); }
BENCHMARK(BM_SearchYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchYearOfPayer)->Unit(benchmark::kMillisecond);

void BM_PopUpLists(benchmark::State& state) {
  HttpsClient& client = TheBench().Client();
  size_t statements = 0, entries = 0;
  for (auto _ : state) {
    const auto listed =
        client.Call("GET", "/order/financial/settle/list", "cType=" + UrlEscape("发货结算单") + "&cCusCode=" + kIssuer);
    const auto earlier = client.Call("GET", "/order/financial/income/detail/2",
                                     std::string("nType=0&cCusCode=") + kIssuer + "&nCusType=0");
    if (!Check(state, listed) || !Check(state, earlier)) break;
    statements = listed.Data().IsArray() ? listed.Data().Size() : 0;
    entries = earlier.Data().IsArray() ? earlier.Data().Size() : 0;
  }
  state.counters["statements"] = static_cast<double>(statements);
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_PopUpLists)->Unit(benchmark::kMillisecond);

void BM_SalaryPage(benchmark::State& state) {
  HttpsClient& client = TheBench().Client();
  const auto [start, end] = Year();
  const std::string query = "sDateStart=" + start + "&sDateEnd=" + end + "&nMerge=" + std::to_string(state.range(0));
  const std::string maps = R"({"fuzzymatchMap":{},"exactMatchMap":{},"sortMap":{},"statisticsMap":{)" +
                           std::string(state.range(1) ? R"("nReceiptNum":"1","fZongGongJia":"1")" : "") + "}";
  long long rows = 0, search = 0;
  for (auto _ : state) {
    // Each pair is a new search: the merged groups loomserve keeps between count and page are
    // found again every time.
    const std::string body = maps + R"(,"search":)" + std::to_string(++search) + "}";
    const auto counted = client.Call("GET", "/order/report/employee/salary/details/count", query, body);
    const auto page =
        client.Call("GET", "/order/report/employee/salary/details/records", query + "&nPage=1&nSize=50", body);
    if (!Check(state, counted) || !Check(state, page)) break;
    rows = counted.Data().IsInt64() ? counted.Data().GetInt64() : 0;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SalaryPage)
    ->ArgNames({"merged", "totals"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

void BM_WorkerOutput(benchmark::State& state) {
  HttpsClient& client = TheBench().Client();
  const auto [start, end] = Year();
  size_t workers = 0;
  for (auto _ : state) {
    const auto reply = client.Call("GET", "/order/report/worker/output", "sDateStart=" + start + "&sDateEnd=" + end);
    if (!Check(state, reply)) break;
    workers = reply.Data().IsArray() ? reply.Data().Size() : 0;
  }
  state.counters["workers"] = static_cast<double>(workers);
}
BENCHMARK(BM_WorkerOutput)->Unit(benchmark::kMillisecond);

// The year's rows of the orders whose number holds a text: a prefix of a tenth of the orders, a
// middle part of most of them, and a text of none.
void BM_WorkerOutputOfOrderText(benchmark::State& state) {
  HttpsClient& client = TheBench().Client();
  const auto [start, end] = Year();
  const char* texts[] = {"NY0001", "01", "NOSUCH"};
  const std::string text = texts[state.range(0)];
  size_t workers = 0;
  for (auto _ : state) {
    const auto reply = client.Call("GET", "/order/report/worker/output",
                                   "sDateStart=" + start + "&sDateEnd=" + end + "&cWeaveOrder=" + text);
    if (!Check(state, reply)) break;
    workers = reply.Data().IsArray() ? reply.Data().Size() : 0;
  }
  state.counters["workers"] = static_cast<double>(workers);
}
BENCHMARK(BM_WorkerOutputOfOrderText)->ArgName("text")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
