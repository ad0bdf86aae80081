// 1,000 sequential list requests to loomserve over HTTPS on loopback: with
// the kept handles (connection and TLS session reused) and with a fresh
// handle, so a fresh connection and TLS handshake, per request; the request
// layer against raw libcurl with one reused handle, the log at the program's
// default level and at the info level; and the log line of a large reply.
// Target: the request layer within 1.1 times raw libcurl (layer_vs_raw and
// median_ratio at the default level).
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <curl/curl.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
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

// The same list through the request layer (into a record list) and through one
// raw libcurl handle (the same URL and headers, the text only), in alternating rounds, each arm first in
// every other one; the ratio is layer time over raw time, by the totals and by
// the medians of single requests (which a shared machine's pauses move less). The argument is the log level: 2 (error)
// is the program's default, 0 (info) writes every request's line.
void BM_RequestLayerVsRawCurl(benchmark::State& state) {
  constexpr int kRounds = 20;
  constexpr int kPerRound = kRequests / kRounds;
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
  CDataListMid list;
  using Clock = std::chrono::steady_clock;
  std::vector<double> layerEach, rawEach;  // microseconds
  auto timed = [](std::vector<double>& into, const auto& request) {
    const auto start = Clock::now();
    const bool ok = request();
    into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    return ok;
  };
  auto layerRound = [&] {
    for (int i = 0; i < kPerRound; ++i) {
      list.DeleteAll();
      if (!timed(layerEach, [&] {
            return HttpGetList(u"/basic/test/item/list", &list, RUNTIME_CLASS(CTestItem), u"", TRUE, u"") &&
                   list.GetCount() == kItems;
          }))
        return false;
    }
    return true;
  };
  auto rawRound = [&] {
    for (int i = 0; i < kPerRound; ++i) {
      reply.clear();
      if (!timed(rawEach,
                 [&] { return curl_easy_perform(raw.get()) == CURLE_OK && reply.find("cCode") != std::string::npos; }))
        return false;
    }
    return true;
  };
  if (!layerRound() || !rawRound()) state.SkipWithError("the list request failed");  // connections made
  layerEach.clear();
  rawEach.clear();
  double layer = 0, rawTime = 0, layerCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    // Each arm goes first in every other round, so neither always follows the other.
    auto run = [](const auto& arm, double& time, double& cpu) {
      const double cpuStart = ThreadCpuSeconds();
      const auto start = Clock::now();
      const bool ok = arm();
      time += std::chrono::duration<double>(Clock::now() - start).count();
      cpu += ThreadCpuSeconds() - cpuStart;
      return ok;
    };
    for (int round = 0; round < kRounds; ++round) {
      const bool ok = round % 2 == 0 ? run(layerRound, layer, layerCpu) && run(rawRound, rawTime, rawCpu)
                                     : run(rawRound, rawTime, rawCpu) && run(layerRound, layer, layerCpu);
      if (!ok) {
        state.SkipWithError("the list request failed");
        return;
      }
    }
    state.SetIterationTime(layer);
  }
  const double requests = static_cast<double>(kRounds * kPerRound) * static_cast<double>(state.iterations());
  state.counters["layer_us"] = layer / requests * 1e6;
  state.counters["raw_us"] = rawTime / requests * 1e6;
  state.counters["layer_vs_raw"] = layer / rawTime;
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double layerMedian = median(layerEach), rawMedian = median(rawEach);
  state.counters["layer_median_us"] = layerMedian;
  state.counters["raw_median_us"] = rawMedian;
  state.counters["median_ratio"] = rawMedian > 0 ? layerMedian / rawMedian : 0;
  // The client's own CPU (the transfers run on this thread), which a loaded machine changes little.
  state.counters["layer_cpu_us"] = layerCpu / requests * 1e6;
  state.counters["raw_cpu_us"] = rawCpu / requests * 1e6;

  // Where the layer's CPU goes, from further layer rounds outside the ratio: a
  // runner takes the CPU of each transfer (libcurl, the same work as the raw
  // handle's), the rest is the layer's own (URL, reply into records).
  constexpr int kSplitRounds = 4;
  double transferCpu = 0;
  SetHttpTransferRunner([&transferCpu](const std::function<void()>& transfer) {
    const double start = ThreadCpuSeconds();
    transfer();
    transferCpu += ThreadCpuSeconds() - start;
  });
  const double splitStart = ThreadCpuSeconds();
  bool splitOk = true;
  for (int round = 0; round < kSplitRounds && splitOk; ++round) splitOk = layerRound();
  const double splitCpu = ThreadCpuSeconds() - splitStart;
  SetHttpTransferRunner(nullptr);
  if (!splitOk) {
    state.SkipWithError("the list request failed");
    return;
  }
  const double splitRequests = static_cast<double>(kSplitRounds * kPerRound);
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
