// 100,000 order view rows and 100,000 send/receive detail rows (30 columns): the reply parsed
// into the list, then the list turned into table rows. The table step should take no longer than the parse;
// bytes_per_row tells the memory each row of the table holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <vector>

#include "DBTransceiveRecords.h"
#include "DBViewWeavingOrder.h"

namespace {

// Row count of both generated replies. The view rows' order numbers run from JG100000 to JG199999,
// so all of them have eight characters and every row carries a text of equal length.
constexpr int kRows = 100000;

// Builds one JSON array of view rows, the same on each call. IDs count from 1 and order numbers
// are all distinct, while cPihao repeats every 300 rows (rows 0 and 300 both get P0) and
// nPrintCount cycles through 0, 1 and 2.
std::string ViewReply() {
  std::string text = "[";
  for (int i = 0; i < kRows; ++i) {
    if (i) text += ",";
    text += "{\"ID\":" + std::to_string(i + 1) + ",\"cWeaveOrder\":\"JG" + std::to_string(100000 + i) +
            "\",\"cPihao\":\"P" + std::to_string(i % 300) +
            "\",\"cKuanhao\":\"K2026-01\",\"cCusCode\":\"KH001\",\"cCusName\":\"杭州丝路服饰\",\"nTotalQuantity\":80,"
            "\"nQuantityFahuo\":0,\"nPrintCount\":" +
            std::to_string(i % 3) +
            ",\"fUnitPrice\":45.5,\"fSumPrice\":3640,\"dOrderDate\":\"2026-01-05\",\"dJiaohuoDate\":\"2026-02-20\","
            "\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\",\"cMemo\":\"圆领套衫\",\"fProcess\":12.5}";
  }
  return text + "]";
}

// Here every row shares one order number and the bar code tells the rows apart, from JG20260001P0
// to JG20260001P99999; nRecordType alternates between 0 and 1.
std::string DetailReply() {
  std::string text = "[";
  for (int i = 0; i < kRows; ++i) {
    if (i) text += ",";
    text += "{\"ID\":" + std::to_string(i + 1) +
            ",\"cWeaveOrder\":\"JG20260001\",\"cPihao\":\"P001\",\"cKuanhao\":\"K2026-01\",\"cBarCode\":\"JG20260001P" +
            std::to_string(i) +
            "\",\"cProName\":\"横机\",\"cUserID\":\"zhangsan\",\"cUserName\":\"张三\",\"nReceiptNum\":10,"
            "\"fReceiptWeight\":3.3,\"nRecordType\":" +
            std::to_string(i % 2) +
            ",\"fUnitGongJia\":3.5,\"nOperatype\":0,\"cChiMa\":\"L\",\"dRecordTime\":\"2026-01-06 08:00:00\","
            "\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\",\"cTransMemo\":\"\"}";
  }
  return text + "]";
}

// The memory a table holds per row: the row's tree node and its block of cells from the pools, and
// each text too long for its inline buffer on the heap (with the heap's word before it). Shared
// lists are left out.
double BytesPerRow(const GridTableMap& rows) {
  // Rounds a size up to the next multiple of 16 by integer division: 40 becomes 55 / 16 * 16 = 48,
  // and 48 stays 48.
  constexpr auto pooled = [](std::size_t bytes) { return (bytes + 15) / 16 * 16; };
  // The four pointer-sized words are the tree node's header: its colour, padded, and the links to
  // parent, left and right.
  constexpr std::size_t kNode = pooled(4 * sizeof(void*) + sizeof(GridTableMap::value_type));
  std::size_t bytes = 0;
  for (const auto& [key, row] : rows) {
    // Capacity rather than size, since cells reserved but unused take memory too.
    bytes += kNode + pooled(row.capacity() * sizeof(GridRowMap::value_type));
    for (const auto& [field, cell] : row) {
      const auto* text = reinterpret_cast<const char*>(cell.m_strText.GetString());
      const auto* inside = reinterpret_cast<const char*>(&cell.m_strText);
      // A text pointer within the CString object's own bytes means the inline buffer, already
      // counted with the cell. An outside one must be the start of a malloc block, as
      // malloc_usable_size accepts nothing else.
      if (text < inside || text >= inside + sizeof cell.m_strText)
        bytes += malloc_usable_size(const_cast<char*>(text)) + sizeof(std::size_t);
    }
  }
  // An empty table gives 0 instead of a division by zero.
  return rows.empty() ? 0 : static_cast<double>(bytes) / static_cast<double>(rows.size());
}

// Replaces the list's rows with those of the reply. DeleteAll comes before the adding so that
// repeated runs do not pile up rows; its cost, freeing the previous run's rows, is therefore part
// of the timed parse.
void Parse(const std::string& reply, CDataListMid& list, const CRuntimeClass* element) {
  rapidjson::Document doc;
  doc.Parse(reply.c_str(), reply.size());
  list.DeleteAll();
  list.AddFromJsonArray(doc, element);
}

// The reply text is built before the loop and the list is reused, so the count read afterwards is
// that of the last run alone.
void BM_ViewRowsParse(benchmark::State& state) {
  const std::string reply = ViewReply();
  CDBViewWeavingOrderList list;
  for (auto _ : state) Parse(reply, list, RUNTIME_CLASS(CDBViewWeavingOrderData));
  state.counters["rows"] = static_cast<double>(list.GetCount());
}
BENCHMARK(BM_ViewRowsParse)->Unit(benchmark::kMillisecond);

void BM_ViewRowsToTable(benchmark::State& state) {
  CDBViewWeavingOrderList list;
  Parse(ViewReply(), list, RUNTIME_CLASS(CDBViewWeavingOrderData));
  for (auto _ : state) {
    // The table dies at the end of each pass, so the time covers freeing it as well as building
    // it.
    GridTableMap rows = list.ToTableRows();
    benchmark::DoNotOptimize(rows.size());
  }
  // Measured on a table built after the loop, which keeps the walk over all cells out of the
  // timing.
  state.counters["bytes_per_row"] = BytesPerRow(list.ToTableRows());
}
BENCHMARK(BM_ViewRowsToTable)->Unit(benchmark::kMillisecond);

void BM_DetailRowsParse(benchmark::State& state) {
  const std::string reply = DetailReply();
  CDBViewWeightReceiveDetailList list;
  for (auto _ : state) Parse(reply, list, RUNTIME_CLASS(CDBViewWeightReceiveDetailData));
  state.counters["rows"] = static_cast<double>(list.GetCount());
}
BENCHMARK(BM_DetailRowsParse)->Unit(benchmark::kMillisecond);

// The 30 columns a record search shows.
const std::vector<CString>& Columns() {
  // Built once, on the first call. Some of these fields, such as cJihao and cDeviceType, do not
  // occur in DetailReply's objects.
  static const std::vector<CString> columns = {
      u"cuserID",       u"cUserName",         u"cWeaveOrder",  u"cProName",     u"nReceiptNum",      u"fReceiptWeight",
      u"fUnitGongJia",  u"fZongGongJia",      u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName",
      u"cMatchClrInfo", u"cMatchClrCylinder", u"cChiMa",       u"cBarCode",     u"cPihao",           u"cCusCode",
      u"cKuanhao",      u"cKuanMemo",         u"cCusName",     u"cJihao",       u"dRecordTime",      u"nRecordType",
      u"cOperatype",    u"cDeviceType",       u"cMaker",       u"cTransMemo",   u"cBarcodeMemo",     u"cDeliveryDate"};
  return columns;
}

void BM_DetailRowsToTable(benchmark::State& state) {
  CDBViewWeightReceiveDetailList list;
  Parse(DetailReply(), list, RUNTIME_CLASS(CDBViewWeightReceiveDetailData));
  for (auto _ : state) {
    GridTableMap rows = list.ToTableRows(Columns());
    benchmark::DoNotOptimize(rows.size());
  }
  // Cells per row, thus 30, not the total over the table.
  state.counters["cells"] = static_cast<double>(Columns().size());
  state.counters["bytes_per_row"] = BytesPerRow(list.ToTableRows(Columns()));
}
BENCHMARK(BM_DetailRowsToTable)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
