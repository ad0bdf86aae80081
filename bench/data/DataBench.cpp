// Replies of 10,000 to 100,000 records (about 2 to 21 MB) read into a record
// list and written back as UTF-8 JSON, beside RapidJSON's own parse of the
// same text as the yardstick. Every input is made before its timing starts;
// the list and the yardstick run in alternating order within each iteration,
// and the ratios are the benchmarks' counters, by elapsed time and by the
// thread's CPU time (which other programs on a loaded machine change less).
// Target: list_vs_parse (the reply read into its list over the parse alone)
// at most 1.5.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "CodePage.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "JsonHelpers.h"
#include "ListReplyReader.h"
#include "RecordFields.h"

namespace databench {

#define LOOM_BENCH_ORDER_FIELDS(F) \
  F(INT64, ID, -1)                 \
  F(CString, cWeaveOrder, u"")     \
  F(CString, cCustomer, u"")       \
  F(CString, cKuanhao, u"")        \
  F(int, nJianshu, 0)              \
  F(double, fWeight, 0.0)          \
  F(double, fPrice, 0.0)           \
  F(BOOL, bIsAccount, 0, bool)     \
  F(CString, dDate, u"")           \
  F(CString, cMemo, u"")

class CBenchOrder : public CDataMid {
  DECLARE_SERIAL(CBenchOrder)
 public:
  CBenchOrder() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_BENCH_ORDER_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_BENCH_ORDER_FIELDS); }

  LOOM_DECLARE_FIELDS(LOOM_BENCH_ORDER_FIELDS)
};
IMPLEMENT_SERIAL(CBenchOrder, CDataMid, 1)

class CBenchOrderList : public CTDataListMid<CBenchOrderList, CBenchOrder> {};

}  // namespace databench

namespace {

using namespace databench;
using Clock = std::chrono::steady_clock;

std::string MakeReply(int records) {
  std::string t = R"({"code":"000000","mesg":"成功","time":"2024-01-31 08:30:00","data":[)";
  char record[512];
  for (int i = 0; i < records; ++i) {
    std::snprintf(record, sizeof record,
                  R"(%s{"ID":%lld,"cWeaveOrder":"WO-2024-%06d","cCustomer":"杭州织造%d","cKuanhao":"KH-%05d",)"
                  R"("nJianshu":%d,"fWeight":%.4f,"fPrice":%.2f,"bIsAccount":%d,"dDate":"2024-01-%02d",)"
                  R"("cMemo":"加急%d"})",
                  i ? "," : "", 9007199254740993LL + i, i, i % 97, i % 5000, i % 300, i * 0.3125, 12.5 + i % 7, i % 2,
                  1 + i % 28, i);
    t += record;
  }
  t += "]}";
  return t;
}

// The reply of a number of records, made once.
const std::string& Reply(int records) {
  static std::map<int, std::string> replies;
  auto it = replies.find(records);
  if (it == replies.end()) it = replies.emplace(records, MakeReply(records)).first;
  return it->second;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The reply read as the list requests read it (parsed in place, the records
// of `data` created and filled as the parser meets them, the envelope into a
// document) against RapidJSON's in-place DOM parse of the same text; both with
// the copy the in-place parse needs.
void BM_ReplyIntoList(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string& reply = Reply(records);
  std::string buffer;
  buffer.reserve(reply.size() + 1);
  CBenchOrderList list;
  auto parse = [&] {
    buffer = reply;
    rapidjson::Document d;
    d.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(buffer.data());
    return d.IsObject();
  };
  auto fill = [&] {
    buffer = reply;
    rapidjson::Document d;
    int added = 0;
    return ReadListReply(buffer.data(), d, "data", list, CBenchOrderList::GetElementClass(), added) && added == records;
  };
  double parseTime = 0, listTime = 0, deleteTime = 0, parseCpu = 0, listCpu = 0;
  bool listFirst = false;
  for (auto _ : state) {
    listFirst = !listFirst;
    bool ok = true;
    const double cpuA = ThreadCpuSeconds();
    const auto a = Clock::now();
    ok = (listFirst ? fill() : parse()) && ok;
    const auto b = Clock::now();
    const double cpuB = ThreadCpuSeconds();
    ok = (listFirst ? parse() : fill()) && ok;
    const auto c = Clock::now();
    const double cpuC = ThreadCpuSeconds();
    listCpu += listFirst ? cpuB - cpuA : cpuC - cpuB;
    parseCpu += listFirst ? cpuC - cpuB : cpuB - cpuA;
    list.DeleteAll();
    const auto d = Clock::now();
    if (!ok) {
      state.SkipWithError("the list was not filled");
      break;
    }
    const double list1 = Seconds(listFirst ? a : b, listFirst ? b : c);
    listTime += list1;
    parseTime += Seconds(listFirst ? b : a, listFirst ? c : b);
    deleteTime += Seconds(c, d);
    state.SetIterationTime(list1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["reply_MB"] = static_cast<double>(reply.size()) / 1e6;
  state.counters["parse_ms"] = parseTime / n * 1e3;
  state.counters["list_ms"] = listTime / n * 1e3;
  state.counters["delete_ms"] = deleteTime / n * 1e3;
  state.counters["list_vs_parse"] = listTime / parseTime;
  state.counters["list_vs_parse_cpu"] = listCpu / parseCpu;
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ReplyIntoList)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

// A list of the records of a reply.
void Fill(CBenchOrderList& list, int records) {
  std::string buffer = Reply(records);
  rapidjson::Document d;
  d.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(buffer.data());
  list.AddFromJsonArray(d["data"]);
}

// The list written as the UTF-8 body that goes to the service.
std::size_t WriteBody(const CBenchOrderList& list, std::string& body) {
  list.WriteJsonUtf8(body);
  return body.size();
}

// 10,000 and 100,000 records written in alternating order; growth is the time
// of ten times the records over the time of the smaller list.
void BM_ListToJsonUtf8(benchmark::State& state) {
  CBenchOrderList small, large;
  Fill(small, 10000);
  Fill(large, 100000);
  std::string body;
  double smallTime = 0, largeTime = 0;
  bool smallFirst = false;
  for (auto _ : state) {
    smallFirst = !smallFirst;
    const auto a = Clock::now();
    benchmark::DoNotOptimize(WriteBody(smallFirst ? small : large, body));
    const auto b = Clock::now();
    benchmark::DoNotOptimize(WriteBody(smallFirst ? large : small, body));
    const auto c = Clock::now();
    const double largeOnce = Seconds(smallFirst ? b : a, smallFirst ? c : b);
    largeTime += largeOnce;
    smallTime += Seconds(smallFirst ? a : b, smallFirst ? b : c);
    state.SetIterationTime(largeOnce);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_10k"] = smallTime / n * 1e3;
  state.counters["ms_100k"] = largeTime / n * 1e3;
  state.counters["growth_x10"] = largeTime / smallTime;
}
BENCHMARK(BM_ListToJsonUtf8)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
