// The transfer page's style candidates from one page of 100,000 stock rows of 5,000 styles
// (four colour pairs, five sizes each): RapidJSON's parse of the reply alone, a result's parse
// of its `data` (its text to UTF-8 first), then the page's read of the reply's own UTF-8 text
// (parsed in place) with the merge by style and colours (keyed, in first-appearance order) and
// the candidate rows. The paired case times the page's read and the parse alone (twice, the
// second parse the measure's own check) in rounds of one each, in turn, so both see the same
// moment of the machine. Target: the page's read takes at most twice the parse alone
// (merged_vs_parse, the median of the rounds' ratios of CPU times, at most 2.0).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "DBSFMgnInventory.h"
#include "GridRowCell.h"
#include "StandardResult.h"

namespace {

constexpr int kStyles = 5000;
constexpr int kPerStyle = 20;

const std::string& CandidatesReply() {
  static const std::string data = [] {
    std::string rows;
    for (int s = 0; s < kStyles; ++s)
      for (int r = 0; r < kPerStyle; ++r) {
        if (!rows.empty()) rows += ',';
        rows += "{\"ID\":" + std::to_string(s * kPerStyle + r) + ",\"cKuanhao\":\"K" + std::to_string(s) +
                "\",\"cMainClrName\":\"C" + std::to_string(r % 4) + "\",\"cMainClrInfo\":\"色" + std::to_string(r % 4) +
                "\",\"cMainClrCylinder\":\"G1\",\"cMatchClrName\":\"M1\","
                "\"cMatchClrInfo\":\"米白\",\"cChiMa\":\"S" +
                std::to_string(r / 4) + "\",\"cCangKu\":\"A仓\",\"nJianshu\":" + std::to_string(r + 1) +
                ",\"fAllAmount\":12.5,\"fAllWeight\":0.35,\"nStyleID\":" + std::to_string(s + 1) + "}";
      }
    return "{\"sfMgnInventoryDTOList\":[" + rows + "]}";
  }();
  return data;
}

// The whole reply as the service sends it.
const std::string& CandidatesEnvelope() {
  static const std::string text = R"({"code":"000000","mesg":"成功","data":)" + CandidatesReply() + "}";
  return text;
}

// The reply as the request layer hands it over.
std::unique_ptr<CStandardResult> CandidatesResult() {
  auto result = std::make_unique<CStandardResult>();
  result->code = u"000000";
  result->data = CString::FromUtf8(CandidatesReply());
  return result;
}

// RapidJSON's parse of the whole reply, its document freed.
bool ParseOnly() {
  rapidjson::Document doc;
  doc.Parse(CandidatesEnvelope().c_str(), CandidatesEnvelope().size());
  return doc.IsObject();
}

// The page's read of its own copy of the reply's text, parsed in place: the candidate rows, the
// document, list and rows freed.
std::size_t MergedCandidates(std::string& text) {
  rapidjson::Document reply;
  reply.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
  CDBSFMgnInventoryList list;
  list.ReadWarehouseStockReply(reply);
  GridTableMap rows;
  list.ToWarehouseRows(rows);
  return rows.size();
}

void BM_CandidatesParseOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseOnly());
}
BENCHMARK(BM_CandidatesParseOnly)->Unit(benchmark::kMillisecond);

// The reply's text as the page parses it: UTF-16 to UTF-8, then the parse in place.
void BM_CandidatesResultParse(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto result = CandidatesResult();
    state.ResumeTiming();
    benchmark::DoNotOptimize(result->ParseData());
  }
}
BENCHMARK(BM_CandidatesResultParse)->Unit(benchmark::kMillisecond);

// The reply's text parsed in place, as the request layer hands it to the page's reader, read and
// merged into the list, then one candidate row per style and colours, as the transfer page makes them.
void BM_CandidatesMerged(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = CandidatesEnvelope();
    state.ResumeTiming();
    const std::size_t candidates = MergedCandidates(text);
    benchmark::DoNotOptimize(candidates);
    state.counters["candidates"] = static_cast<double>(candidates);
  }
}
BENCHMARK(BM_CandidatesMerged)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// This thread on the CPU it runs on while it lives (the old set restored), so that no arm of a
// round starts on a CPU whose caches another arm left cold.
class PinnedHere {
 public:
  PinnedHere() {
    const int cpu = sched_getcpu();
    if (cpu < 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~PinnedHere() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }
  PinnedHere(const PinnedHere&) = delete;
  PinnedHere& operator=(const PinnedHere&) = delete;

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
};

double ThreadCpuMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The page's read against the parse alone in the same rounds: after a warm-up, each round runs
// the read, the parse and a second parse once, in each of their six orders in turn. The text the
// read parses in place is copied before its clocks start. Each arm's time is this thread's CPU
// time (what other programs take of the CPU meanwhile left out). merged_vs_parse is the median
// of the rounds' ratios of the read to the parse, parse_vs_parse the same of the second parse
// (the measure's own spread: near 1 when it is sound), wall_ratio the median of the ratios of
// wall times; merged_ms and parse_ms are the arms' median CPU times.
void BM_CandidatesMergedVsParse(benchmark::State& state) {
  constexpr int kWarmUp = 2;
  constexpr int kRounds = 42;
  constexpr int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  using Clock = std::chrono::steady_clock;
  const PinnedHere pinned;
  std::size_t candidates = 0;
  bool ok = true;
  struct Times {
    double cpu = 0;  // milliseconds
    double wall = 0;
  };
  // One arm: 0 the page's read, 1 and 2 the parse.
  const auto arm = [&](int which) {
    std::string text;
    if (which == 0) text = CandidatesEnvelope();
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMillis();
    if (which == 0)
      candidates = MergedCandidates(text);
    else
      ok = ParseOnly() && ok;
    const double cpuEnd = ThreadCpuMillis();
    return Times{cpuEnd - cpuStart, std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
  };
  for (auto _ : state) {
    for (int round = 0; round < kWarmUp; ++round)
      for (int which : kOrders[round]) arm(which);
    std::vector<double> merged, parse, ratios, checks, wallRatios;
    for (int round = 0; round < kRounds; ++round) {
      Times times[3];
      for (int which : kOrders[round % 6]) times[which] = arm(which);
      merged.push_back(times[0].cpu);
      parse.push_back(times[1].cpu);
      ratios.push_back(times[0].cpu / times[1].cpu);
      checks.push_back(times[2].cpu / times[1].cpu);
      wallRatios.push_back(times[0].wall / times[1].wall);
    }
    if (!ok || candidates == 0) {
      state.SkipWithError("the reply did not read");
      return;
    }
    state.SetIterationTime(Median(merged) * 1e-3);
    state.counters["merged_vs_parse"] = Median(ratios);
    state.counters["parse_vs_parse"] = Median(checks);
    state.counters["wall_ratio"] = Median(wallRatios);
    state.counters["merged_ms"] = Median(merged);
    state.counters["parse_ms"] = Median(parse);
    state.counters["candidates"] = static_cast<double>(candidates);
  }
}
BENCHMARK(BM_CandidatesMergedVsParse)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
