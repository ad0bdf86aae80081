// The piece-rate statement's query against a loomserve holding 200,000 send/receive records:
// 500 orders of 100 tickets each, sent and received at 横机 and 套口 by ten workers, so one
// worker holds 10,000 receipts over the 500 orders. get/gj/jsd of each view for that worker over
// the year, timed to the reply's last byte. Target: each within 50 ms median. The same through the request layer as the
// statement page fetches it (request, reply parse, records). LOOMDESK_BENCH_ORDERS sets the number of orders (50 for
// the suite's brief run, 500 for the figures).
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "DBQuerySettle.h"
#include "HttpsTestItem.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

using loomserve::testing::LoomserveProcess;

int Orders() {
  const char* given = std::getenv("LOOMDESK_BENCH_ORDERS");
  return given ? std::max(1, std::atoi(given)) : 50;
}
constexpr int kOrdersPerCall = 50;
constexpr int kTickets = 100;
constexpr int kWorkers = 10;

std::string Worker(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "pw%02d", n);
  return text;
}

struct Bench {
  std::unique_ptr<LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
  long long receipts = 0;
  Bench() {
    server = std::make_unique<LoomserveProcess>();
    client = std::make_unique<HttpsClient>(*server);
    client->Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    std::string workers;
    for (int w = 1; w <= kWorkers; ++w) {
      const std::string id = Worker(w);
      const auto added = client->Call("POST", "/basic/user/insert", "",
                                      R"({"cUserID":")" + id + R"(","cUserName":")" + id +
                                          R"(","cUserDuty":"挡车工","iCanLogin":0,"isManager":0})");
      if (!added.Ok()) throw std::runtime_error(added.body.substr(0, 300));
      workers += (w > 1 ? "," : "") + id;
    }
    // Each call stores 20,000 records: more than the client's usual time limit on a loaded machine.
    const long usual = client->timeoutSeconds;
    client->timeoutSeconds = 600;
    const int orders = Orders();
    for (int part = 0; part * kOrdersPerCall < orders; ++part) {
      const auto made =
          client->Call("GET", "/basic/test/trans/history",
                       "prefix=PR" + std::to_string(part) +
                           "&orders=" + std::to_string(std::min(kOrdersPerCall, orders - part * kOrdersPerCall)) +
                           "&tickets=" + std::to_string(kTickets) + "&processes=" + UrlEscape("横机,套口") +
                           "&workers=" + workers + "&days=300&from=2026-01-01");
      if (!made.Ok())
        throw std::runtime_error(made.body.empty() ? "no reply (curl code " + std::to_string(made.curlCode) + ")"
                                                   : made.body.substr(0, 300));
    }
    client->timeoutSeconds = usual;
    const auto listed = Statement(2);
    if (!listed.Ok()) throw std::runtime_error(listed.body.substr(0, 300));
    receipts = static_cast<long long>(listed.Data()["list1"].Size());
    FLAGS_minloglevel = google::GLOG_ERROR;  // the program's default level
    if (!httpstest::UseLocalServiceAndLogin(server->Port(), server->CaCertPath(), server->FactoryCode(),
                                            server->AdminUser(), server->AdminPassword()))
      throw std::runtime_error("request layer login refused");
  }
  HttpReply Statement(int view) const {
    return client->Call(
        "GET", "/order/financial/settle/get/gj/jsd",
        "cUserId=" + Worker(1) + "&cDateStart=2026-1-1&cDateEnd=2026-12-31&nSortType=" + std::to_string(view));
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_Statement(benchmark::State& state) {
  const Bench& bench = TheBench();
  const int view = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const HttpReply reply = bench.Statement(view);
    if (!reply.Ok()) state.SkipWithError(reply.body.substr(0, 200).c_str());
    // The route's time to its last byte: the bench client's own parse of the reply is not the route's.
    state.SetIterationTime(reply.seconds);
  }
  state.counters["receipts"] = static_cast<double>(bench.receipts);
}
BENCHMARK(BM_Statement)->ArgName("view")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StatementRecords(benchmark::State& state) {
  const Bench& bench = TheBench();
  const int view = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CDBQuerySettleLists lists;
    if (!lists.RequestGjStatement(CString(Worker(1)), u"2026-1-1", u"2026-12-31", view))
      state.SkipWithError("the statement was not fetched");
    else if (view == kSettleByRecord && lists.list1.GetCount() != bench.receipts)
      state.SkipWithError("records missing");
  }
}
BENCHMARK(BM_StatementRecords)->ArgName("view")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
