// The statement pages' requests against loomserve on a factory's year (the mid-size year with its
// workers' monthly piece-rate statements and the orders' shipped lines over the seed's issuers), each
// with its reply parsed:
// - 工价结算单: one worker's month of receipts left to settle, beside the year's statements;
// - 结算单记录: the year's piece-rate statements, and the lines of one of them;
// - 发货结算单: one issuer's shipped lines left to settle.
// LOOMDESK_BENCH_YEAR_PARTS seeds a smaller year (short runs).
// Target: each page's request under 300 ms (median), a statement's lines (a pop-up) under 200 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/YearData.h"

namespace {

struct Bench {
  std::unique_ptr<loomserve::testing::LoomserveProcess> server =
      std::make_unique<loomserve::testing::LoomserveProcess>();
  std::unique_ptr<HttpsClient> client;
  std::string worker, start, end, statement;
  Bench() {
    std::vector<std::string> parts = loomserve::testing::MidSizeYear();
    for (std::string& part : parts) part += "&shipped=30000";
    parts.front() += "&statements=2400";
    loomserve::testing::SeedYearInto(*server, parts);
    client = std::make_unique<HttpsClient>(*server);
    client->Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    client->timeoutSeconds = 600;
    const HttpReply listed = Statements();
    if (!listed.Ok() || !listed.Data().IsArray() || listed.Data().Empty())
      throw std::runtime_error("no statements: " + listed.body.substr(0, 300));
    const auto& last = listed.Data()[listed.Data().Size() - 1];
    worker = last["cCusCode"].GetString();
    start = last["DateStart"].GetString();
    end = last["DateEnd"].GetString();
    statement = std::to_string(last["ID"].GetInt64());
  }
  HttpReply Statements() const {
    return client->Call("GET", "/order/financial/settle/list/2",
                        "cType=工价结算单&cDateStart=2000-01-01&cDateEnd=2099-12-31");
  }
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void Check(benchmark::State& state, const HttpReply& reply) {
  if (!reply.Ok()) state.SkipWithError(reply.body.substr(0, 200).c_str());
}

void BM_WorkerMonthToSettle(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state)
    Check(state, b.client->Call("GET", "/order/financial/settle/get/gj/jsd",
                                "cUserId=" + b.worker + "&cDateStart=" + b.start + "&cDateEnd=" + b.end));
}
BENCHMARK(BM_WorkerMonthToSettle)->Unit(benchmark::kMillisecond);

void BM_StatementsOfTheYear(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) Check(state, b.Statements());
}
BENCHMARK(BM_StatementsOfTheYear)->Unit(benchmark::kMillisecond);

void BM_LinesOfOneStatement(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state)
    Check(state, b.client->Call("POST", "/order/financial/settle/list/3-2", "", "[" + b.statement + "]"));
}
BENCHMARK(BM_LinesOfOneStatement)->Unit(benchmark::kMillisecond);

void BM_IssuerShippedLinesToSettle(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) Check(state, b.client->Call("GET", "/order/financial/settle/get/fh/jsd", "cCusCode=KH001"));
}
BENCHMARK(BM_IssuerShippedLinesToSettle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
