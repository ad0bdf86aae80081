// A reply of 50,000 records (about 10 MB) read into a record list and written
// back, beside RapidJSON's own parse of the same text as the yardstick.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CodePage.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "JsonHelpers.h"

namespace databench {

class CBenchOrder : public CDataMid {
  DECLARE_SERIAL(CBenchOrder)
 public:
  CBenchOrder() {
    Reset();
    RegisterFields();
  }
  void Reset() override {
    ID = -1;
    nJianshu = 0;
    bIsAccount = 0;
    fWeight = fPrice = 0.0;
    cWeaveOrder.Empty();
    cCustomer.Empty();
    cKuanhao.Empty();
    dDate.Empty();
    cMemo.Empty();
  }
  void RegisterFields() override {
    RegisterField(&ID, u"ID", u"int");
    RegisterField(&cWeaveOrder, u"cWeaveOrder", u"string");
    RegisterField(&cCustomer, u"cCustomer", u"string");
    RegisterField(&cKuanhao, u"cKuanhao", u"string");
    RegisterField(&nJianshu, u"nJianshu", u"int");
    RegisterField(&fWeight, u"fWeight", u"double");
    RegisterField(&fPrice, u"fPrice", u"double");
    RegisterField(&bIsAccount, u"bIsAccount", u"bool");
    RegisterField(&dDate, u"dDate", u"string");
    RegisterField(&cMemo, u"cMemo", u"string");
  }

  INT64 ID;
  int nJianshu;
  BOOL bIsAccount;
  double fWeight, fPrice;
  CString cWeaveOrder, cCustomer, cKuanhao, dDate, cMemo;
};
IMPLEMENT_SERIAL(CBenchOrder, CDataMid, 1)

class CBenchOrderList : public CTDataListMid<CBenchOrderList, CBenchOrder> {};

}  // namespace databench

namespace {

using namespace databench;

constexpr int kRecords = 50000;

const std::string& Reply() {
  static const std::string text = [] {
    std::string t = R"({"code":"000000","mesg":"成功","time":"2024-01-31 08:30:00","data":[)";
    char record[512];
    for (int i = 0; i < kRecords; ++i) {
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
  }();
  return text;
}

void SetCounters(benchmark::State& state) {
  state.counters["reply_MB"] = static_cast<double>(Reply().size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Reply().size()));
}

// The yardstick: RapidJSON's in-place parse of the reply (with the copy it needs).
void BM_RapidJsonParseInsitu(benchmark::State& state) {
  std::string buffer;
  for (auto _ : state) {
    buffer = Reply();
    rapidjson::Document d;
    d.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(buffer.data());
    benchmark::DoNotOptimize(d.IsObject());
  }
  SetCounters(state);
}
BENCHMARK(BM_RapidJsonParseInsitu)->Unit(benchmark::kMillisecond);

// The reply read as the list requests read it: parsed in place, `data` found,
// one record created and filled per element.
void BM_ReplyIntoList(benchmark::State& state) {
  std::string buffer;
  CBenchOrderList list;
  for (auto _ : state) {
    buffer = Reply();
    rapidjson::Document d;
    d.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(buffer.data());
    const rapidjson::Value* data = JsonFindValue(d, "data");
    if (!data || list.AddFromJsonArray(*data) != kRecords) state.SkipWithError("the list was not filled");
    state.PauseTiming();
    list.DeleteAll();
    state.ResumeTiming();
  }
  SetCounters(state);
}
BENCHMARK(BM_ReplyIntoList)->Unit(benchmark::kMillisecond);

CBenchOrderList& FilledList() {
  static CBenchOrderList list;
  if (list.IsEmpty()) {
    std::string buffer = Reply();
    rapidjson::Document d;
    d.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(buffer.data());
    list.AddFromJsonArray(d["data"]);
  }
  return list;
}

// The list written back as one JSON array text.
void BM_ListToJson(benchmark::State& state) {
  const CBenchOrderList& list = FilledList();
  for (auto _ : state) {
    CString text = list.ToJson();
    benchmark::DoNotOptimize(text.GetLength());
  }
  SetCounters(state);
}
BENCHMARK(BM_ListToJson)->Unit(benchmark::kMillisecond);

// The same text as the UTF-8 body that goes to the service.
void BM_ListToJsonUtf8(benchmark::State& state) {
  const CBenchOrderList& list = FilledList();
  for (auto _ : state) {
    std::string body = list.ToJson().ToUtf8();
    benchmark::DoNotOptimize(body.size());
  }
  SetCounters(state);
}
BENCHMARK(BM_ListToJsonUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
