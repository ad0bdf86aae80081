// The transfer page's style candidates from one page of 100,000 stock rows of 5,000 styles
// (four colour pairs, five sizes each): RapidJSON's parse of the reply alone, a result's parse
// of its `data` (its text to UTF-8 first), then the page's read of the reply's own UTF-8 text
// (parsed in place) with the merge by style and colours (keyed, in first-appearance order) and
// the candidate rows. Target: the page's read takes at most twice the parse alone.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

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

void BM_CandidatesParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(CandidatesEnvelope().c_str(), CandidatesEnvelope().size());
    benchmark::DoNotOptimize(doc.IsObject());
  }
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
    CDBSFMgnInventoryList list;
    state.ResumeTiming();
    rapidjson::Document reply;
    reply.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
    list.ReadWarehouseStockReply(reply);
    GridTableMap rows;
    list.ToWarehouseRows(rows);
    benchmark::DoNotOptimize(rows.size());
    state.counters["candidates"] = static_cast<double>(rows.size());
  }
}
BENCHMARK(BM_CandidatesMerged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
