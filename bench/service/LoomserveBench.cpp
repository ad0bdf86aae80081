// Load on loomserve over loopback HTTPS: N concurrent clients, each on its own kept-alive
// connection, alternate a list request (one page with a fuzzy filter and a sort) and a save for a
// bounded time (each save updates the client's own record, so the table keeps its size);
// reported as requests per second and the 99th-percentile latency. A second
// benchmark sends sequential requests on one connection, where a missing TCP_NODELAY would
// show as ~40 ms per request.
//
// LOOMSERVE_BENCH_SECONDS sets the duration of each load round (default 1).
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    loomserve::testing::LoomserveConfig config;
    config.extraArgs = {"--threads", "64"};
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>(config);
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    for (int i = 0; i < 500; ++i)  // a table with some rows to page through
      client.Call("POST", "/basic/test/item/insert", "",
                  "{\"cCode\":\"SEED" + std::to_string(i) + "\",\"cName\":\"毛衣" + std::to_string(i % 37) +
                      "\",\"nQty\":" + std::to_string(i) + ",\"fPrice\":1.5}");
    return s;
  }();
  return *server;
}

double RoundSeconds() {
  const char* text = std::getenv("LOOMSERVE_BENCH_SECONDS");
  double seconds = text ? std::atof(text) : 1.0;
  return seconds > 0 && seconds <= 60 ? seconds : 1.0;
}

const std::string kListBody =
    "{\"fuzzymatchMap\": {\"cName\": \"毛衣1\"},\"exactMatchMap\": {},\"sortMap\": {\"nQty\": \"d\"},"
    "\"statisticsMap\": {\"nQty\": \"1\"}}";

void BM_ConcurrentListAndSave(benchmark::State& state) {
  auto& server = Server();
  const int clients = static_cast<int>(state.range(0));
  const auto duration = std::chrono::duration<double>(RoundSeconds());
  static std::atomic<long> sequence{0};
  for (auto _ : state) {
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<long> failures{0};
    std::vector<std::unique_ptr<HttpsClient>> sessions;
    std::vector<long long> ids;  // each client saves its own record, so the table keeps its size
    for (int c = 0; c < clients; ++c) {
      sessions.push_back(std::make_unique<HttpsClient>(server));
      sessions.back()->Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
      HttpReply own = sessions.back()->Call("POST", "/basic/test/item/insert", "",
                                            "{\"cCode\":\"OWN" + std::to_string(sequence++) + "\",\"nQty\":0}");
      ids.push_back(own.Data().IsInt64() ? own.Data().GetInt64() : 0);
    }
    std::vector<std::thread> threads;
    auto start = Clock::now();
    auto end = start + duration;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        HttpsClient& client = *sessions[c];
        for (long n = 0; Clock::now() < end && n < 1000000; ++n) {
          auto t0 = Clock::now();
          HttpReply reply = n % 2 == 0 ? client.Call("POST", "/basic/test/item/list", "nPage=1&nSize=20", kListBody)
                                       : client.Call("POST", "/basic/test/item/save", "",
                                                     "{\"ID\":" + std::to_string(ids[c]) +
                                                         ",\"cName\":\"压测\",\"nQty\":" + std::to_string(n) + "}");
          latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          if (!reply.Ok()) ++failures;
        }
      });
    }
    for (auto& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    double p99 = all.empty() ? 0 : all[std::min(all.size() - 1, static_cast<size_t>(all.size() * 0.99))];
    double p50 = all.empty() ? 0 : all[all.size() / 2];
    state.counters["requests"] = static_cast<double>(all.size());
    state.counters["req_per_s"] = all.size() / elapsed;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["failures"] = static_cast<double>(failures.load());
    state.SetIterationTime(elapsed);
  }
}
BENCHMARK(BM_ConcurrentListAndSave)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(32)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One kept-alive connection, one small list request after another.
void BM_SequentialOnOneConnection(benchmark::State& state) {
  auto& server = Server();
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  for (auto _ : state) {
    HttpReply reply = client.Call("GET", "/basic/test/item/list", "nPage=1&nSize=5", "");
    if (!reply.Ok()) state.SkipWithError("request failed");
  }
}
BENCHMARK(BM_SequentialOnOneConnection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
