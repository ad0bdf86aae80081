// Slow, idle and chunked clients against loomserve. Each round starts a loomserve, opens N
// connections that trickle header lines (one every 2 s, never ending the headers) or that stay
// quiet after one answered request, then times a real client's login and list request on a
// connection of its own. Counters: opened (of N), served (1) and served_ms, still_open (crowd connections the
// service has not closed when the real client is done), the service's threads and resident MiB.
// The chunked rounds send a body far over a route's limit and report how much the service took
// before it answered or closed (sent_mib) and how long that took.
//
// LOOMSERVE_SLOW_CLIENTS sets N (default 1000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SlowClients.h"

namespace {

using loomserve::testing::LoomserveProcess;
using loomserve::testing::ProcessStatus;
using loomserve::testing::SlowCrowd;
using Clock = std::chrono::steady_clock;

int CrowdSize() {
  const char* text = std::getenv("LOOMSERVE_SLOW_CLIENTS");
  int n = text ? std::atoi(text) : 1000;
  return n > 0 && n <= 20000 ? n : 1000;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_RealClientAmongSlowOnes(benchmark::State& state) {
  const auto kind = static_cast<SlowCrowd::Kind>(state.range(0));
  const int count = CrowdSize();
  for (auto _ : state) {
    LoomserveProcess server;
    SlowCrowd crowd(server, kind, count, std::chrono::seconds(2), std::chrono::seconds(3));
    const auto start = Clock::now();
    HttpsClient real(server);
    HttpReply login = real.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    HttpReply list = real.Call("GET", "/basic/user/list");
    const double served = MillisecondsSince(start);
    state.SetIterationTime(served / 1000);
    state.counters["crowd"] = count;
    state.counters["opened"] = crowd.Opened();
    state.counters["served"] = list.Ok();  // 0: refused or timed out (after 30 s)
    state.counters["served_ms"] = served;
    state.counters["still_open"] = crowd.StillOpen();
    state.counters["server_threads"] = static_cast<double>(ProcessStatus(server.Pid(), "Threads"));
    state.counters["server_rss_mib"] = static_cast<double>(ProcessStatus(server.Pid(), "VmRSS")) / 1024.0;
  }
}
BENCHMARK(BM_RealClientAmongSlowOnes)
    ->ArgName("idle")
    ->Arg(static_cast<int>(SlowCrowd::Kind::kTrickling))
    ->Arg(static_cast<int>(SlowCrowd::Kind::kIdleKeepAlive))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A chunked body of range(0) MiB to a JSON route of an 8 MiB limit.
void BM_ChunkedBodyOverTheLimit(benchmark::State& state) {
  const size_t total = static_cast<size_t>(state.range(0)) << 20;
  for (auto _ : state) {
    LoomserveProcess server;
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    const auto start = Clock::now();
    auto sent = loomserve::testing::SendChunked(server, "POST", "/basic/basic/user/list?t=" + admin.token, total);
    const double elapsed = MillisecondsSince(start);
    state.SetIterationTime(elapsed / 1000);
    state.counters["sent_mib"] = static_cast<double>(sent.sent) / (1 << 20);
    state.counters["refused"] = sent.answer.find("请求体过大") != std::string::npos;
    state.counters["closed"] = sent.closed;
    state.counters["peak_rss_mib"] = static_cast<double>(ProcessStatus(server.Pid(), "VmHWM")) / 1024.0;
  }
}
BENCHMARK(BM_ChunkedBodyOverTheLimit)->Arg(80)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
