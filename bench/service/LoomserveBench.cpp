// Load on loomserve over loopback HTTPS, on a table of 20,000 rows. N concurrent clients, each on
// its own kept-alive connection, send for a bounded time nine list requests (a page of 20 rows)
// to one save (of the client's own record, so the table keeps its size); reported as requests
// per second and the 99th-percentile latency, for 8, 32 and 64 clients. The yardstick is a
// minimal HTTPS server (cpp-httplib, the same certificate and key, one "hello" per request) under
// the same clients: at 8 clients, lists alone against it give the list-rate ratio (target: at
// least 0.75). Beside it, the same server answers the list's own request (POST, the list's query
// and body) with a reply of the list's size: shaped_vs_hello is what the request and reply shape
// cost cpp-httplib and the clients, list_vs_shaped what loomserve's own work costs on top (the
// ratio is their product). Those lists read the first ten pages again and again with nothing
// written between them, so loomserve answers most of them from its kept replies; the mixed
// load's saves make it read the store again after each. A last benchmark sends sequential
// requests on one connection, where a missing TCP_NODELAY would show as ~40 ms per request.
//
// server_cpu_us_per_list (and server_cpu_us_per_request of the mixed load) is loomserve's own
// CPU time per request, which a loaded machine does not change as it changes the rates.
//
// BM_DocumentLines reads a stock document's lines again, as the stock scan's save does (the whole
// document, 200 or 2,000 lines booked onto a new stock-in document). Target: loomserve's own CPU
// time for the 2,000 lines' reply (server_cpu_ms) within 12 ms, so that a scan's save with this
// reload stays within the 30 ms a scan may take.
//
// LOOMSERVE_BENCH_SECONDS sets the duration of each load round (default 1).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 20000;
constexpr int kMaxClients = 64;

loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    loomserve::testing::LoomserveConfig config;
    config.extraArgs = {"--threads", std::to_string(kMaxClients + 8)};
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>(config);
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    std::string rows = "[";
    for (int i = 0; i < kRows; ++i) {
      if (i) rows += ',';
      rows += "{\"cCode\":\"SEED" + std::to_string(i) + "\",\"cName\":\"毛衣" + std::to_string(i % 37) +
              "\",\"nQty\":" + std::to_string(i) + ",\"fPrice\":1.5}";
    }
    client.Call("POST", "/basic/test/item/replace", "", rows + "]");
    return s;
  }();
  return *server;
}

// The yardstick: one "hello" per request, on loomserve's certificate and key; a POST to
// `shapedPath` is answered with `shapedReply`.
class HelloServer {
 public:
  HelloServer(const loomserve::testing::LoomserveProcess& loomserve, const std::string& shapedPath,
              std::string shapedReply)
      : server_(loomserve.CaCertPath().c_str(), (loomserve.DataDir() + "/loomserve-key.pem").c_str()),
        shapedReply_(std::move(shapedReply)) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kMaxClients + 8); };
    server_.set_keep_alive_max_count(100000);
    server_.set_keep_alive_timeout(30);
    server_.set_tcp_nodelay(true);
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"code":"000000","data":"hello"})", "application/json");
    });
    server_.Post(shapedPath, [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(shapedReply_, "application/json; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~HelloServer() {
    server_.stop();
    thread_.join();
  }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::SSLServer server_;
  const std::string shapedReply_;
  int port_ = 0;
  std::thread thread_;
};

// CPU seconds (user and system) the process has used so far; 0 when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double RoundSeconds() {
  const char* text = std::getenv("LOOMSERVE_BENCH_SECONDS");
  double seconds = text ? std::atof(text) : 1.0;
  return seconds > 0 && seconds <= 60 ? seconds : 1.0;
}

struct LoadResult {
  double requestsPerSecond = 0;
  double p50 = 0, p99 = 0;
  long failures = 0;
  double requests = 0;
  double clientCpuSeconds = 0;  // the client threads' own CPU time
};

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs one request function per client (given the client's number and its request count) on
// its own thread until the round ends.
LoadResult RunLoad(int clients, const std::function<HttpReply(int, long)>& request, double seconds = RoundSeconds()) {
  const auto duration = std::chrono::duration<double>(seconds);
  std::vector<std::vector<double>> latencies(clients);
  std::vector<double> cpu(clients, 0.0);
  std::atomic<long> failures{0};
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  const auto end = start + duration;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      const double cpuStart = ThreadCpuSeconds();
      for (long n = 0; Clock::now() < end && n < 1000000; ++n) {
        const auto t0 = Clock::now();
        HttpReply reply = request(c, n);
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!reply.Ok() && failures++ == 0)
          std::fprintf(stderr, "first failure: %ld %s\n", reply.status, reply.body.substr(0, 300).c_str());
      }
      cpu[c] = ThreadCpuSeconds() - cpuStart;
    });
  }
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  LoadResult r;
  r.requests = static_cast<double>(all.size());
  r.requestsPerSecond = r.requests / elapsed;
  r.p50 = all.empty() ? 0 : all[all.size() / 2];
  r.p99 = all.empty() ? 0 : all[std::min(all.size() - 1, static_cast<size_t>(all.size() * 0.99))];
  r.failures = failures.load();
  for (double seconds : cpu) r.clientCpuSeconds += seconds;
  return r;
}

// Logged-in clients of loomserve, each with a record of its own to save.
struct Clients {
  std::vector<std::unique_ptr<HttpsClient>> sessions;
  std::vector<long long> ids;
  explicit Clients(int count) {
    auto& server = Server();
    static std::atomic<long> sequence{0};
    for (int c = 0; c < count; ++c) {
      sessions.push_back(std::make_unique<HttpsClient>(server));
      sessions.back()->Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
      HttpReply own = sessions.back()->Call("POST", "/basic/test/item/insert", "",
                                            "{\"cCode\":\"OWN" + std::to_string(sequence++) + "\",\"nQty\":0}");
      ids.push_back(own.Data().IsInt64() ? own.Data().GetInt64() : 0);
    }
  }
  static constexpr const char* kListPath = "/basic/test/item/list";
  // A page of 20 rows among the first ten, as a user pages through a list (a page deep in the
  // table costs SQLite a walk over the rows before it).
  static HttpReply List(HttpsClient& client, int c, long n) {
    const long page = 1 + (n + c) % 10;
    return client.Call("POST", kListPath, "nPage=" + std::to_string(page) + "&nSize=20", "{}");
  }
  HttpReply List(int c, long n) { return List(*sessions[c], c, n); }
  HttpReply Save(int c, long n) {
    return sessions[c]->Call(
        "POST", "/basic/test/item/save", "",
        "{\"ID\":" + std::to_string(ids[c]) + ",\"cName\":\"压测\",\"nQty\":" + std::to_string(n) + "}");
  }
};

void SetLoadCounters(benchmark::State& state, const LoadResult& r) {
  state.counters["requests"] = r.requests;
  state.counters["req_per_s"] = r.requestsPerSecond;
  state.counters["p50_ms"] = r.p50;
  state.counters["p99_ms"] = r.p99;
  state.counters["failures"] = static_cast<double>(r.failures);
}

// Nine lists to one save.
void BM_ListsAndSaves(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  Clients load(clients);
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds(Server().Pid());
    const LoadResult r =
        RunLoad(clients, [&](int c, long n) { return n % 10 == 9 ? load.Save(c, n) : load.List(c, n); });
    const double cpu = ProcessCpuSeconds(Server().Pid()) - cpuBefore;
    SetLoadCounters(state, r);
    state.counters["server_cpu_us_per_request"] = r.requests > 0 ? 1e6 * cpu / r.requests : 0;
    state.SetIterationTime(RoundSeconds());
  }
}
BENCHMARK(BM_ListsAndSaves)
    ->Arg(8)
    ->Arg(32)
    ->Arg(kMaxClients)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Lists alone against the hello-world server, in alternating rounds: list_vs_hello is the rate
// of lists over the rate of hellos.
constexpr int kTurns = 6;
double TurnSeconds() { return 2 * RoundSeconds() / kTurns; }
void BM_ListRateVsHelloWorld(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  Clients load(clients);
  // The list's URL path (the service prefix before the route) and a reply of its size.
  const std::string listUrlPath = "/basic" + std::string(Clients::kListPath);
  HelloServer hello(Server(), listUrlPath, load.List(0, 0).body);
  std::vector<std::unique_ptr<HttpsClient>> helloClients, shapedClients;
  for (int c = 0; c < clients; ++c) {
    helloClients.push_back(std::make_unique<HttpsClient>(hello.BaseUrl(), Server().CaCertPath()));
    shapedClients.push_back(std::make_unique<HttpsClient>(hello.BaseUrl(), Server().CaCertPath()));
    shapedClients.back()->token = load.sessions[c]->token;
    shapedClients.back()->factory = load.sessions[c]->factory;
  }
  double lists = 0, hellos = 0, listCount = 0, listCpu = 0, listClientCpu = 0, helloCount = 0, helloCpu = 0,
         helloClientCpu = 0;
  double shapedHellos = 0, shapedCount = 0, shapedServerCpu = 0, shapedClientCpu = 0;
  LoadResult listRound;
  for (auto _ : state) {
    // Short rounds in turn, so that the three loads see the same share of a machine whose load moves.
    for (int round = 0; round < kTurns; ++round) {
      const double cpuBefore = ProcessCpuSeconds(Server().Pid());
      const double clientBefore = ProcessCpuSeconds(::getpid());
      listRound = RunLoad(
          clients, [&](int c, long n) { return load.List(c, n); }, TurnSeconds());
      listCpu += ProcessCpuSeconds(Server().Pid()) - cpuBefore;
      const double helloBefore = ProcessCpuSeconds(::getpid());
      listClientCpu += helloBefore - clientBefore;
      listCount += listRound.requests;
      lists += listRound.requestsPerSecond;
      const LoadResult helloRound = RunLoad(
          clients, [&](int c, long) { return helloClients[c]->Raw("GET", "/hello"); }, TurnSeconds());
      helloCpu += ProcessCpuSeconds(::getpid()) - helloBefore;
      helloClientCpu += helloRound.clientCpuSeconds;
      helloCount += helloRound.requests;
      hellos += helloRound.requestsPerSecond;
      const double shapedBefore = ProcessCpuSeconds(::getpid());
      const LoadResult shapedRound = RunLoad(
          clients, [&](int c, long n) { return Clients::List(*shapedClients[c], c, n); }, TurnSeconds());
      shapedServerCpu += ProcessCpuSeconds(::getpid()) - shapedBefore - shapedRound.clientCpuSeconds;
      shapedClientCpu += shapedRound.clientCpuSeconds;
      shapedCount += shapedRound.requests;
      shapedHellos += shapedRound.requestsPerSecond;
    }
    state.SetIterationTime(3 * kTurns * TurnSeconds());
  }
  SetLoadCounters(state, listRound);
  state.counters["hello_per_s"] = hellos / (kTurns * static_cast<double>(state.iterations()));
  state.counters["list_vs_hello"] = lists / hellos;
  state.counters["shaped_vs_hello"] = shapedHellos / hellos;
  state.counters["list_vs_shaped"] = lists / shapedHellos;
  // loomserve's own CPU per list (its share of a loaded machine does not change it)
  state.counters["server_cpu_us_per_list"] = listCount > 0 ? 1e6 * listCpu / listCount : 0;
  // The clients' CPU per list, and the hello server's with its clients' per hello (one process)
  state.counters["client_cpu_us_per_list"] = listCount > 0 ? 1e6 * listClientCpu / listCount : 0;
  state.counters["hello_and_client_cpu_us"] = helloCount > 0 ? 1e6 * helloCpu / helloCount : 0;
  // Of that, the hello server's own (the process's time less its client threads' own), the
  // yardstick of server_cpu_us_per_list
  state.counters["hello_server_cpu_us"] = helloCount > 0 ? 1e6 * (helloCpu - helloClientCpu) / helloCount : 0;
  // and its own per answer of the list's shape, with its clients' per request
  state.counters["shaped_server_cpu_us"] = shapedCount > 0 ? 1e6 * shapedServerCpu / shapedCount : 0;
  state.counters["shaped_client_cpu_us"] = shapedCount > 0 ? 1e6 * shapedClientCpu / shapedCount : 0;
}
BENCHMARK(BM_ListRateVsHelloWorld)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// A new stock-in document with `lines` scanned lines, then the whole document read again and
// again on one kept-alive connection.
void BM_DocumentLines(benchmark::State& state) {
  auto& server = Server();
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  const HttpReply header = client.Call("POST", "/order/cy/get/code", "cType=RK");
  if (!header.Ok() || !header.Data().IsObject() || !header.Data().HasMember("cCode")) {
    state.SkipWithError("no new document");
    return;
  }
  const std::string code = header.Data()["cCode"].GetString();
  const auto lines = static_cast<size_t>(state.range(0));
  constexpr size_t kBookedAtOnce = 500;
  for (size_t first = 0; first < lines; first += kBookedAtOnce) {
    std::string body = R"({"cCode":")" + code + R"(","lines":[)";
    for (size_t i = first; i < std::min(lines, first + kBookedAtOnce); ++i)
      body += std::string(i > first ? "," : "") + R"({"cSFMgnCode":")" + code + R"(","cType":"RK","cBarCode":"SY)" +
              std::to_string(i) +
              R"(","cCode":"NY000001","cKuanhao":"KC-2026-01","cMainClrName":"C01","cMainClrInfo":"藏青",)"
              R"("cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"S","nJianshu":1,"fWeightSingle":0.3,)"
              R"("fWeight":0.3,"fPriceSingle":50.5,"fPrice":50.5,"cMaker":"admin","cUserName":"管理员",)"
              R"("dDate":"2026-12-14 08:30:00","cUserDefine1":"备注 \"引号\"\t制表"})";
    if (!client.Call("POST", "/basic/test/fg/lines/book", "", body + "]}").Ok()) {
      state.SkipWithError("the lines were not booked");
      return;
    }
  }
  const std::string query = "cSFCode=" + UrlEscape(code) + "&nPage=1&nSize=10000";
  const double cpuBefore = ProcessCpuSeconds(server.Pid());
  long replies = 0;
  for (auto _ : state) {
    const HttpReply reply = client.Call("GET", "/order/cy/get/child", query);
    if (!reply.Ok() || !reply.Data().IsArray() || reply.Data().Size() != lines) {
      state.SkipWithError("the document's lines did not come back");
      break;
    }
    ++replies;
  }
  state.counters["server_cpu_ms"] = replies > 0 ? 1e3 * (ProcessCpuSeconds(server.Pid()) - cpuBefore) / replies : 0;
}
BENCHMARK(BM_DocumentLines)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
