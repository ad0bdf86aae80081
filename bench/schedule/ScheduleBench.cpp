// 生产进度明细 against loomserve with the seeded year (30,000 orders and 300,000 send/receive
// records over the last 365 days): the count and the first page of the style rows of the whole
// year each alone, the count with its page 1, a middle page and the last page, and the count and
// first page of one worker's rows; every style figure asked over one of two ranges in turn, so
// that none is answered from what the one before it left, each with loomserve's CPU time per
// iteration (server_cpu_ms: on a shared machine the real time holds the waits for a core) (target: a count with its
// page under 300 ms at loomserve, the last page within 1.5x page 1, one kept-alive HTTPS connection on loopback). The
// main pictures of 200 styles whose local copies all match their listed digests: the fetch checks them all and
// downloads nothing (target: within 1 s). The operation log with 100,000 entries: the count, the first and the last
// page of 100 (target: each under 200 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "CString.h"
#include "FileHelpers.h"
#include "MD5.h"
#include "PictureFetch.h"
#include "ServerCpuTime.h"
#include "TempFolder.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"
#include "testing/YearData.h"

namespace {

using Fixture = loomserve::testing::SeededLoomserve;

// The year's range as the page sends it.
std::string Day(int daysAgo) {
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) - std::chrono::days(daysAgo);
  const std::chrono::year_month_day ymd{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return text;
}

std::string Body(const std::string& exact, const std::string& tail, int firstDaysAgo = 365) {
  return R"({"fuzzymatchMap": {},"exactMatchMap": {)" + exact +
         R"(},"sortMap": {},"statisticsMap": {},"sDateBegin": ")" + Day(firstDaysAgo) + R"(","sDateEnd": ")" + Day(0) +
         "\"" + tail + "}";
}

struct Year {
  Fixture fixture;
  std::string worker;  // a worker of the seeded records
};

Year& SharedYear() {
  static Year year = [] {
    Year y{loomserve::testing::StartLoomserveWithYear(loomserve::testing::MidSizeYear()), {}};
    HttpReply one = y.fixture.client->Call("GET", "/order/report/production/schedule/details2", "",
                                           Body("", R"(,"nPage": 1,"nSize": 1)"));
    if (one.Ok() && one.Data().IsArray() && one.Data().Size() == 1) y.worker = one.Data()[0]["cUserID"].GetString();
    return y;
  }();
  return year;
}

void Ask(benchmark::State& state, HttpsClient& client, const char* path, const std::string& body) {
  for (auto _ : state) {
    HttpReply reply = client.Call("GET", path, "", body);
    if (!reply.Ok()) {
      state.SkipWithError(("request failed: " + reply.body.substr(0, 200)).c_str());
      return;
    }
    benchmark::DoNotOptimize(reply.body.size());
  }
}

constexpr char kStyleCount[] = "/order/report/production/schedule/details/count";
constexpr char kStylePage[] = "/order/report/production/schedule/details";
constexpr int kStylePageRows = 100;

// The style rows' body over the year or over a day less (every other iteration), with a page.
std::string StyleBody(benchmark::IterationCount iteration, long long page = 0) {
  return Body("",
              page > 0 ? R"(,"nPage": )" + std::to_string(page) + R"(,"nSize": )" + std::to_string(kStylePageRows) +
                             R"(,"filterItem": "")"
                       : std::string(),
              iteration % 2 == 0 ? 365 : 364);
}

// The server's CPU time per iteration as a counter (the machine may be shared: the real time
// then holds the waits for a core too).
class ServerCpu {
 public:
  ServerCpu(benchmark::State& state, pid_t pid) : state_(state), pid_(pid), start_(ServerCpuMs(pid)) {}
  ~ServerCpu() {
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state_.iterations(), 1));
    state_.counters["server_cpu_ms"] = (ServerCpuMs(pid_) - start_) / runs;
  }

 private:
  benchmark::State& state_;
  pid_t pid_;
  double start_;
};

bool Asked(benchmark::State& state, HttpsClient& client, const char* path, const std::string& body,
           long long* count = nullptr) {
  HttpReply reply = client.Call("GET", path, "", body);
  if (!reply.Ok()) {
    state.SkipWithError(("request failed: " + reply.body.substr(0, 200)).c_str());
    return false;
  }
  if (count) *count = reply.Data().IsInt64() ? reply.Data().GetInt64() : 0;
  benchmark::DoNotOptimize(reply.body.size());
  return true;
}

// The count or a page alone.
void BM_StyleScheduleCount(benchmark::State& state) {
  HttpsClient& client = *SharedYear().fixture.client;
  const ServerCpu cpu(state, SharedYear().fixture.server->Pid());
  benchmark::IterationCount i = 0;
  for (auto _ : state)
    if (!Asked(state, client, kStyleCount, StyleBody(i++))) return;
}
BENCHMARK(BM_StyleScheduleCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StyleScheduleFirstPage(benchmark::State& state) {
  HttpsClient& client = *SharedYear().fixture.client;
  const ServerCpu cpu(state, SharedYear().fixture.server->Pid());
  benchmark::IterationCount i = 0;
  for (auto _ : state)
    if (!Asked(state, client, kStylePage, StyleBody(i++, 1))) return;
}
BENCHMARK(BM_StyleScheduleFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The count and then its page, as the page asks them: 0 page 1, 1 a middle page, 2 the last page.
void BM_StyleScheduleCountWithPage(benchmark::State& state) {
  HttpsClient& client = *SharedYear().fixture.client;
  const ServerCpu cpu(state, SharedYear().fixture.server->Pid());
  benchmark::IterationCount i = 0;
  long long count = 0, shown = 1;
  for (auto _ : state) {
    if (!Asked(state, client, kStyleCount, StyleBody(i), &count)) return;
    const long long pages = std::max<long long>(1, (count + kStylePageRows - 1) / kStylePageRows);
    shown = state.range(0) == 0 ? 1 : state.range(0) == 1 ? std::max<long long>(1, pages / 2) : pages;
    if (!Asked(state, client, kStylePage, StyleBody(i++, shown))) return;
  }
  state.counters["rows"] = static_cast<double>(count);
  state.counters["page"] = static_cast<double>(shown);
}
BENCHMARK(BM_StyleScheduleCountWithPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkerScheduleCount(benchmark::State& state) {
  Year& year = SharedYear();
  Ask(state, *year.fixture.client, "/order/report/production/schedule/details2/count",
      Body(R"("cUserName": ")" + year.worker + "\"", ""));
}
BENCHMARK(BM_WorkerScheduleCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkerScheduleFirstPage(benchmark::State& state) {
  Year& year = SharedYear();
  Ask(state, *year.fixture.client, "/order/report/production/schedule/details2",
      Body(R"("cUserName": ")" + year.worker + "\"", R"(,"nPage": 1,"nSize": 100)"));
}
BENCHMARK(BM_WorkerScheduleFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the operation log ----------------------------------------------------------------------

constexpr int kEntries = 100000;

Fixture& SharedLog() {
  static Fixture log = [] {
    Fixture f = loomserve::testing::StartLoggedInLoomserve();
    constexpr int kBatch = 5000;
    for (int first = 0; first < kEntries; first += kBatch) {
      std::string body = "[";
      for (int i = first; i < first + kBatch; ++i) {
        char entry[256];
        std::snprintf(
            entry, sizeof entry,
            R"(%s{"cCate":"员工","cType":"修改","cCode":"w%d","cMemo2":"员工 w%d 的资料","dDate":"2025-%02d-%02d %02d:%02d:00","cMaker":"admin"})",
            i == first ? "" : ",", i, i, 1 + i % 12, 1 + i % 28, i % 24, i % 60);
        body += entry;
      }
      body += "]";
      if (const HttpReply added = f.client->Call("POST", "/meslog/test/logs/add", "", body); !added.Ok())
        throw std::runtime_error("/meslog/test/logs/add: " + added.body.substr(0, 300));
    }
    return f;
  }();
  return log;
}

std::string LogBody(int page) {
  return R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {"dDate": "d"},"sDateBegin": "2025-01-01",)"
         R"("sDateEnd": "2026-01-01","cUCode": "DEMO01")" +
         (page > 0 ? R"(,"npage": )" + std::to_string(page) + R"(,"nsize": 100})" : std::string("}"));
}

void BM_LogCount(benchmark::State& state) { Ask(state, *SharedLog().client, "/meslog/get/logs/count/v1", LogBody(0)); }
BENCHMARK(BM_LogCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LogFirstPage(benchmark::State& state) { Ask(state, *SharedLog().client, "/meslog/get/logs/v1", LogBody(1)); }
BENCHMARK(BM_LogFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LogLastPage(benchmark::State& state) {
  Ask(state, *SharedLog().client, "/meslog/get/logs/v1", LogBody(kEntries / 100));
}
BENCHMARK(BM_LogLastPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- 200 unchanged main pictures ------------------------------------------------------------

constexpr int kPictures = 200;

std::vector<PictureToFetch> LocalPictures() {
  static const std::vector<PictureToFetch> pictures = [] {
    static const TempFolder folder;  // this run's own, removed at exit
    const std::filesystem::path root = folder.Disk("pictures");
    std::vector<PictureToFetch> made;
    for (int i = 0; i < kPictures; ++i) {
      const std::string style = "K" + std::to_string(i);
      std::filesystem::create_directories(root / style);
      std::string bytes(60 * 1024, '\0');
      for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 131 + i);
      std::ofstream(root / style / "main.png", std::ios::binary | std::ios::trunc) << bytes;
      CMD5 md5;
      md5.Update(bytes.data(), bytes.size());
      CString digest = md5.ToString();
      digest.MakeLower();
      const CString folder = CString::FromUtf8((root / style).string());
      made.push_back({i + 1, CString::FromUtf8("FACTORY/Z/DEMO01/款式库/" + style + "/图片文件/main.png"), digest,
                      folder, u"main.png"});
    }
    return made;
  }();
  return pictures;
}

void BM_UnchangedPictures200(benchmark::State& state) {
  const std::vector<PictureToFetch> pictures = LocalPictures();
  for (auto _ : state) {
    CPictureFetch fetch;
    fetch.Start(pictures, nullptr, 0);
    std::size_t done = 0, kept = 0;
    while (done < pictures.size()) {
      for (const auto& record : fetch.TakeDone()) {
        ++done;
        if (record.result == 1) ++kept;
      }
      if (done < pictures.size()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (kept != pictures.size()) {
      state.SkipWithError("a local copy was not taken as unchanged");
      return;
    }
  }
}
BENCHMARK(BM_UnchangedPictures200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
