// The warehouse stock table of a reply of 20,000 stock rows in 2,000 style and colour groups
// (ten sizes and dye lots each): RapidJSON's parse of the text alone, the parse and merge into
// the list, the table rows of the merged list, and the stock page's grid rows of the same rows.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "DBSFMgnInventory.h"
#include "StandardResult.h"

namespace {

constexpr int kGroups = 2000;
constexpr int kPerGroup = 10;

const std::string& ReplyData() {
  static const std::string data = [] {
    std::string rows;
    for (int g = 0; g < kGroups; ++g)
      for (int r = 0; r < kPerGroup; ++r) {
        if (!rows.empty()) rows += ',';
        rows += "{\"ID\":" + std::to_string(g * kPerGroup + r) + ",\"cKuanhao\":\"K" + std::to_string(g / 4) +
                "\",\"cMainClrName\":\"C" + std::to_string(g % 4) + "\",\"cMainClrInfo\":\"色" + std::to_string(g % 4) +
                "\",\"cMainClrCylinder\":\"G" + std::to_string(r % 3) +
                "\",\"cMatchClrName\":\"M1\",\"cMatchClrInfo\":\"米白\",\"cChiMa\":\"S" + std::to_string(r % 7) +
                "\",\"cCangKu\":\"成品仓\",\"nJianshu\":" + std::to_string(r + 1) +
                ",\"fAllAmount\":12.5,\"fAllWeight\":0.35,\"nStyleID\":" + std::to_string(g / 4 + 1) + "}";
      }
    return "{\"sfMgnInventoryDTOList\":[" + rows + "]}";
  }();
  return data;
}

std::unique_ptr<CStandardResult> Reply() {
  auto result = std::make_unique<CStandardResult>();
  result->code = u"000000";
  result->data = CString::FromUtf8(ReplyData());
  return result;
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(ReplyData().c_str(), ReplyData().size());
    benchmark::DoNotOptimize(doc.IsObject());
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_WarehouseStockRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto result = Reply();
    CDBSFMgnInventoryList list;
    GridTableMap rows;
    state.ResumeTiming();
    list.ReadWarehouseStockReply(*result);
    list.ToWarehouseRows(rows);
    benchmark::DoNotOptimize(rows.size());
    state.counters["rows"] = static_cast<double>(rows.size());
  }
}
BENCHMARK(BM_WarehouseStockRows)->Unit(benchmark::kMillisecond);

// The same 20,000 rows read from the reply into a list, as a stock page reads them.
void BM_StockPageRead(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(ReplyData().c_str(), ReplyData().size());
    CDBSFMgnInventoryList list;
    CDBSFMgnInventory working;
    for (const auto& element : doc["sfMgnInventoryDTOList"].GetArray()) {
      working.Reset();
      working.FromJson(element, CObjectReflectJson::MissingMember::Reset);
      list.AddCopy(working);
    }
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_StockPageRead)->Unit(benchmark::kMillisecond);

void BM_StockPageRows(benchmark::State& state) {
  // The same 20,000 rows unmerged, as a stock page holds them.
  CDBSFMgnInventoryList list;
  {
    rapidjson::Document doc;
    doc.Parse(ReplyData().c_str(), ReplyData().size());
    CDBSFMgnInventory working;
    for (const auto& element : doc["sfMgnInventoryDTOList"].GetArray()) {
      working.Reset();
      working.FromJson(element, CObjectReflectJson::MissingMember::Reset);
      list.AddCopy(working);
    }
  }
  for (auto _ : state) {
    // ToTableRows without its one issuer request.
    GridTableMap rows;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      rows.emplace_hint(rows.end(), static_cast<std::int64_t>(rows.size()),
                        dynamic_cast<CDBSFMgnInventory*>(list.GetNext(pos))->ToTableRow(u"本厂", u"BC001"));
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_StockPageRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
