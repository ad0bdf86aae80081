// 1,000 sequential list requests to loomserve over HTTPS on loopback: with
// the kept handles (connection and TLS session reused) and with a fresh
// handle, so a fresh connection and TLS handshake, per request; the request
// layer against raw libcurl with one reused handle, in 2,000 rounds of one
// request each, the log at the program's default level and at the info level;
// and the log line of a large reply.
// Target: the request layer within 1.1 times raw libcurl (layer_vs_raw, the
// median of the rounds' ratios, at the default level).
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <curl/curl.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataListMid.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpUrl.h"
#include "HttpsTestItem.h"
#include "LogFileObject.h"
#include "RequestLog.h"
#include "testing/LoomserveProcess.h"

namespace httpstest {
IMPLEMENT_DYNCREATE(CTestItem, CDataMid)
}

namespace {

using httpstest::CTestItem;

constexpr int kItems = 20;
constexpr int kRequests = 1000;

// A temporary folder for the log, removed at exit.
class LogFolder {
 public:
  LogFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "https-bench-log-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~LogFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Prefix() const { return (path_ / "https_bench.").string(); }

 private:
  std::filesystem::path path_;
};

// loomserve started once, logged in, with a page of items. The log is set up
// as the program sets it up: the zone pinned, the program's file sink for the
// info and the error severity, and the level (the least severity made) chosen
// by each benchmark, the program's default being error.
loomserve::testing::LoomserveProcess& Server() {
  static LogFolder logFolder;
  static std::unique_ptr<loomserve::testing::LoomserveProcess> server = [] {
    PinLocalTimeZone();
    google::InitGoogleLogging("https_bench");
    for (auto severity : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL})
      google::SetLogDestination(severity, "");
    for (auto severity : {google::GLOG_INFO, google::GLOG_ERROR}) {
      const std::string base = logFolder.Prefix() + (severity == google::GLOG_INFO ? "Info" : "Error");
      // The library owns the sink from here on.
      google::base::SetLogger(severity, new LogFileObject(severity, base.c_str()));
      google::SetLogDestination(severity, base.c_str());
    }
    FLAGS_stderrthreshold = google::GLOG_FATAL;
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    httpstest::UseLocalServiceAndLogin(s->Port(), s->CaCertPath(), s->FactoryCode(), s->AdminUser(),
                                       s->AdminPassword());
    for (int i = 0; i < kItems; ++i) {
      CString item;
      item.Format(uR"({"cCode":"B%03d","cName":"织片 %d","nQty":%d,"fPrice":%d.5})", i, i, i, i);
      HttpPost(u"/basic/test/item/insert", item, u"", TRUE);
    }
    return s;
  }();
  return *server;
}

void ListRequests(benchmark::State& state, bool reuse) {
  Server();
  CHttpSettings settings = GetHttpSettings();
  settings.bReuseConnections = reuse ? TRUE : FALSE;
  SetHttpSettings(settings);
  CDataListMid list;
  for (auto _ : state) {
    list.DeleteAll();
    if (!HttpGetList(u"/basic/test/item/list", &list, RUNTIME_CLASS(CTestItem), u"", TRUE, u"") ||
        list.GetCount() != kItems) {
      state.SkipWithError("the list request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  settings.bReuseConnections = TRUE;
  SetHttpSettings(settings);
}

void BM_ListRequestsReusingConnections(benchmark::State& state) { ListRequests(state, true); }
void BM_ListRequestsFreshHandleEach(benchmark::State& state) { ListRequests(state, false); }

BENCHMARK(BM_ListRequestsReusingConnections)->Iterations(kRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListRequestsFreshHandleEach)->Iterations(kRequests)->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::size_t AppendReply(char* data, std::size_t size, std::size_t count, void* reply) {
  static_cast<std::string*>(reply)->append(data, size * count);
  return size * count;
}

// This thread and every thread of the server on one CPU, the last this process may use, while it
// lives; the old sets are restored. Then each request's round trip wakes no idle CPU (which on a
// virtual machine can take longer than the request), and the server's threads of the two kept
// connections never run on CPUs unlike each other's.
class PinnedTogether {
 public:
  explicit PinnedTogether(pid_t server) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) last = cpu;
    if (last < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(server) + "/task", ec)) {
      const pid_t tid = static_cast<pid_t>(std::strtol(task.path().filename().c_str(), nullptr, 10));
      cpu_set_t before;
      if (tid > 0 && sched_getaffinity(tid, sizeof before, &before) == 0 &&
          sched_setaffinity(tid, sizeof one, &one) == 0)
        pinned_.push_back({tid, before});
    }
    if (sched_setaffinity(0, sizeof one, &one) == 0) pinned_.push_back({0, allowed});
  }
  ~PinnedTogether() {
    for (const auto& [tid, before] : pinned_) sched_setaffinity(tid, sizeof before, &before);
  }
  PinnedTogether(const PinnedTogether&) = delete;
  PinnedTogether& operator=(const PinnedTogether&) = delete;

 private:
  std::vector<std::pair<pid_t, cpu_set_t>> pinned_;  // 0: this thread
};

// The mean of the middle of the values, a tenth cut off at each end.
double TrimmedMean(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t cut = values.size() / 10;
  double sum = 0;
  for (std::size_t i = cut; i < values.size() - cut; ++i) sum += values[i];
  return sum / static_cast<double>(values.size() - 2 * cut);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The same list through the request layer (into a record list) and through a raw libcurl handle
// (the same URL and headers, the text only), each on its kept connection to the same server, the
// client and the server on one CPU. After a warm-up they go in rounds of one request each, with a
// second raw handle, each of the three first, second and last in turn, so that all see the same
// moment of a shared machine; each round gives the ratio of the layer's time to the raw handle's.
// layer_vs_raw is the median of those ratios, raw_vs_raw the same of the second raw handle (the
// measure's own spread in the run: within 1% of 1 when it is sound), trimmed_ratio the mean of the
// ratios without the tenth at each end, totals_ratio the ratio of the two sums (which a single
// stall moves); layer_us and raw_us are trimmed means of single requests. The argument is the log
// level: 2 (error) is the program's default, 0 (info) writes every request's line.
void BM_RequestLayerVsRawCurl(benchmark::State& state) {
  constexpr int kWarmUp = 200;
  constexpr int kRounds = 2 * kRequests;
  Server();
  struct Level {
    int before = FLAGS_minloglevel;
    ~Level() { FLAGS_minloglevel = before; }
  } level;
  FLAGS_minloglevel = static_cast<int>(state.range(0));
  const std::string url = HttpBuildUrl(u"/basic/test/item/list", u"", TRUE).ToUtf8();
  const std::string caFile = GetHttpSettings().strCaFile.ToUtf8();
  std::unique_ptr<CURL, void (*)(CURL*)> raw(curl_easy_init(), &curl_easy_cleanup);
  // The same request as the layer's: its headers too.
  curl_slist* headerList = nullptr;
  for (const char* header : {"Content-Type: application/json;charset=UTF-8", "Accept: application/json", "Expect:"})
    if (curl_slist* longer = curl_slist_append(headerList, header)) headerList = longer;
  const std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(headerList, &curl_slist_free_all);
  std::string reply;
  curl_easy_setopt(raw.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(raw.get(), CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(raw.get(), CURLOPT_WRITEFUNCTION, &AppendReply);
  curl_easy_setopt(raw.get(), CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(raw.get(), CURLOPT_HTTPHEADER, headers.get());
  // A second raw handle on a connection of its own: against the first it shows how far two
  // arms that do the same work stand apart in this run.
  std::unique_ptr<CURL, void (*)(CURL*)> check(curl_easy_duphandle(raw.get()), &curl_easy_cleanup);
  std::string checkReply;
  curl_easy_setopt(check.get(), CURLOPT_WRITEDATA, &checkReply);
  // The records of the last reply are deleted before the next request, outside its time.
  CDataListMid list;
  auto layerRequest = [&] {
    return HttpGetList(u"/basic/test/item/list", &list, RUNTIME_CLASS(CTestItem), u"", TRUE, u"") &&
           list.GetCount() == kItems;
  };
  auto rawRequest = [&] {
    reply.clear();
    return curl_easy_perform(raw.get()) == CURLE_OK && reply.find("cCode") != std::string::npos;
  };
  auto checkRequest = [&] {
    checkReply.clear();
    return curl_easy_perform(check.get()) == CURLE_OK && checkReply.find("cCode") != std::string::npos;
  };
  using Clock = std::chrono::steady_clock;
  // The wall time of one request in microseconds (the CPU clock read outside it), its CPU added to cpu.
  auto timed = [](const auto& request, double& cpu, bool& ok) {
    const double cpuStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    ok = request() && ok;
    const auto end = Clock::now();
    cpu += ThreadCpuSeconds() - cpuStart;
    return std::chrono::duration<double, std::micro>(end - start).count();
  };
  // Threads the server starts for new connections take its accepting thread's CPU.
  const PinnedTogether pinned(Server().Pid());
  double layerCpu = 0, rawCpu = 0, checkCpu = 0;
  bool ok = true;
  for (int i = 0; i < kWarmUp && ok; ++i) {  // connections made, caches and clocks warm
    list.DeleteAll();
    timed(layerRequest, layerCpu, ok);
    timed(rawRequest, rawCpu, ok);
    timed(checkRequest, checkCpu, ok);
  }
  layerCpu = rawCpu = 0;
  // The three arms of a round go in each of their six orders in turn.
  constexpr int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  std::vector<double> layerEach, rawEach, ratios, checkRatios;  // microseconds; over raw's of the round
  double layerTotal = 0, rawTotal = 0;
  for (auto _ : state) {
    const double layerBefore = layerTotal;
    for (int round = 0; round < kRounds && ok; ++round) {
      double times[3] = {};  // layer, raw, check
      list.DeleteAll();
      for (int arm : kOrders[round % 6])
        times[arm] = arm == 0   ? timed(layerRequest, layerCpu, ok)
                     : arm == 1 ? timed(rawRequest, rawCpu, ok)
                                : timed(checkRequest, checkCpu, ok);
      layerEach.push_back(times[0]);
      rawEach.push_back(times[1]);
      ratios.push_back(times[0] / times[1]);
      checkRatios.push_back(times[2] / times[1]);
      layerTotal += times[0];
      rawTotal += times[1];
    }
    if (!ok) {
      state.SkipWithError("the list request failed");
      return;
    }
    state.SetIterationTime((layerTotal - layerBefore) * 1e-6);
  }
  const double requests = static_cast<double>(layerEach.size());
  state.counters["layer_us"] = TrimmedMean(layerEach);
  state.counters["raw_us"] = TrimmedMean(rawEach);
  state.counters["layer_vs_raw"] = Median(ratios);
  state.counters["trimmed_ratio"] = TrimmedMean(ratios);
  state.counters["layer_median_us"] = Median(layerEach);
  state.counters["raw_median_us"] = Median(rawEach);
  state.counters["totals_ratio"] = rawTotal > 0 ? layerTotal / rawTotal : 0;
  state.counters["raw_vs_raw"] = Median(checkRatios);
  // The client's own CPU (the transfers run on this thread), which a loaded machine changes little.
  state.counters["layer_cpu_us"] = layerCpu / requests * 1e6;
  state.counters["raw_cpu_us"] = rawCpu / requests * 1e6;

  // Where the layer's CPU goes, from further layer rounds outside the ratio: a
  // runner takes the CPU of each transfer (libcurl, the same work as the raw
  // handle's), the rest is the layer's own (URL, reply into records).
  constexpr int kSplitRequests = 200;
  double transferCpu = 0;
  SetHttpTransferRunner([&transferCpu](const std::function<void()>& transfer) {
    const double start = ThreadCpuSeconds();
    transfer();
    transferCpu += ThreadCpuSeconds() - start;
  });
  double splitCpu = 0;
  bool splitOk = true;
  for (int i = 0; i < kSplitRequests && splitOk; ++i) {
    list.DeleteAll();
    const double start = ThreadCpuSeconds();
    splitOk = layerRequest();
    splitCpu += ThreadCpuSeconds() - start;
  }
  SetHttpTransferRunner(nullptr);
  if (!splitOk) {
    state.SkipWithError("the list request failed");
    return;
  }
  const double splitRequests = kSplitRequests;
  state.counters["layer_transfer_cpu_us"] = transferCpu / splitRequests * 1e6;
  state.counters["layer_own_cpu_us"] = (splitCpu - transferCpu) / splitRequests * 1e6;
}
BENCHMARK(BM_RequestLayerVsRawCurl)->Arg(2)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The log line of a 6.5 MB list reply, the reply logged.
void BM_LogLineOfLargeReply(benchmark::State& state) {
  std::string reply = R"({"state":1,"data":[)";
  for (int i = 0; reply.size() < 6'500'000; ++i)
    reply += R"({"ID":)" + std::to_string(i) + R"(,"cCode":"B)" + std::to_string(i) +
             R"(","cName":"织片","cPassword":"x","nQty":3},)";
  reply.back() = ']';
  reply += '}';
  RequestLogEntry entry;
  entry.method = "GET";
  entry.url = "https://127.0.0.1:8000/basic/test/item/list?t=abc&cUCode=DEMO01";
  entry.status = 200;
  entry.reply = reply;
  entry.withReply = true;
  for (auto _ : state) benchmark::DoNotOptimize(FormatRequestLogLine(entry));
  state.counters["reply_MB"] = static_cast<double>(reply.size()) / 1e6;
}
BENCHMARK(BM_LogLineOfLargeReply)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
