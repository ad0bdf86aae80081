// The batch stock page's saved lines: a reply of 5,000 lines of one document parsed into its
// records, and the same with the lines merged by style, colours and size into the grid's rows
// (the view of 合并同款信息). Target: parse and merge at most twice the parse alone.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include "DBSFMgnRecord.h"
#include "JsonHelpers.h"
#include "MultiForStockDocument.h"
#include "StandardResult.h"

namespace {

constexpr int kLines = 5000;

// The reply's `data`: 5,000 lines of 20 styles, 10 colours and 5 sizes (50 lines per group).
CString ReplyData() {
  CString data = u"{\"child\":[";
  for (int i = 0; i < kLines; ++i) {
    CString line;
    line.Format(
        u"%s{\"ID\":%d,\"cSFMgnCode\":\"RK-BENCH\",\"cCode\":\"M%03d\",\"cType\":\"RK\",\"cKuanhao\":\"K%02d\","
        u"\"cMainClrName\":\"C%02d\",\"cMainClrInfo\":\"色%d\",\"cMatchClrName\":\"M1\",\"cMatchClrInfo\":\"米白\","
        u"\"cChiMa\":\"S%d\",\"nJianshu\":%d,\"fPrice\":%d.5,\"fWeight\":0.3,\"fPriceSingle\":1.5,"
        u"\"cCusCode\":\"KH001\",\"cCusName\":\"客户\",\"dOprateTime\":\"2026-12-17 08:00:00\"}",
        i == 0 ? u"" : u",", i + 1, i % 97, i % 20, (i / 20) % 10, (i / 20) % 10, (i / 200) % 5, 1 + i % 3, i % 7);
    data += line;
  }
  return data + u"]}";
}

// What LoadSavedLines reads from the reply: the records of its "child" array.
void Parse(const CString& data, CDBSFMgnRecordsList& lines) {
  CStandardResult reply;
  reply.code = u"000000";
  reply.data = data;
  lines.DeleteAll();
  if (!reply.ParseData() || !reply.IsDataObject()) return;
  if (const rapidjson::Value* child = JsonFindValue(*reply.GetData(), "child")) lines.AddFromJsonArray(*child);
}

void ParseOnly(benchmark::State& state) {
  const CString data = ReplyData();
  CDBSFMgnRecordsList lines;
  for (auto _ : state) {
    Parse(data, lines);
    benchmark::DoNotOptimize(lines.GetCount());
  }
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

void ParseAndMergeByStyle(benchmark::State& state) {
  const CString data = ReplyData();
  CDBSFMgnRecordsList lines;
  for (auto _ : state) {
    Parse(data, lines);
    const GridTableMap rows = SavedLineRows(lines, TRUE);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(ParseAndMergeByStyle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
