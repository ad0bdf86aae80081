// 物料准备 and 生产库存预警 at size: the rows of 2,000 orders of five colour numbers in two dye lots
// merged by colour number and made grid rows (target under 100 ms; all 20,000 rows apart under
// 500 ms), a colour's new total written over 10,000 grid rows (under 20 ms), the warning rows of a 5,000-colour reply
// (under 50 ms), and on loomserve the preparation report of all 500 open orders and the warning report (under 2 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "MaterialPrepRules.h"
#include "StandardResult.h"
#include "YarnStockWarnRows.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kOrders = 2000;
constexpr int kColours = 5;
constexpr int kServerOrders = 500;

CString Text(const std::string& text) { return CString::FromUtf8(text); }

// Gives 2,000 x 5 x 2 = 20,000 rows, the lot varying fastest, so the two lots of one colour of an
// order lie next to each other.
std::vector<MaterialPrepRow> Rows() {
  std::vector<MaterialPrepRow> rows;
  rows.reserve(kOrders * kColours * 2);
  for (int o = 0; o < kOrders; ++o)
    for (int c = 0; c < kColours; ++c)
      for (int lot = 0; lot < 2; ++lot) {
        MaterialPrepRow row;
        row.cWeaveOrder = Text("JG" + std::to_string(100000 + o));
        // Orders share 400 colour numbers. Each order starts 7 further on than the last and takes
        // five in a row, wrapping at 400: order 1 has C7 to C11, order 57 has C399 and then C0 to
        // C3.
        row.cColorName = Text("C" + std::to_string((o * 7 + c) % 400));
        row.cColorInfo = u"色";
        row.cCylinder = Text("G" + std::to_string(lot));
        row.fWeightAll = 1.25 * (c + 1);
        row.fWeightUsed = 0.5;
        row.fOpenWeight = row.fWeightAll - row.fWeightUsed;
        row.fStockWeight = (o % 3) * 2.0;
        // Only the part of the open weight that stock doesn't cover is bought, never less than 0.
        // For the fifth colour 6.25 - 0.5 = 5.75 is open: with a stock of 4 (o % 3 is 2) 1.75 is
        // bought. The first colour's 0.75 is covered by a stock of 2, so 0.
        row.fBuyWeight = row.fOpenWeight > row.fStockWeight ? row.fOpenWeight - row.fStockWeight : 0;
        row.fUnitPrice = 42.5;
        rows.push_back(row);
      }
  return rows;
}

void BM_MergeAndGridRows(benchmark::State& state) {
  const std::vector<MaterialPrepRow> rows = Rows();
  MaterialFillOptions options;
  options.merge = true;
  options.showNoNeed = true;
  size_t shown = 0;
  for (auto _ : state) {
    // Merging and the making of the grid rows are both inside the timed loop; the input is built
    // before it and is const, so every pass starts from the same 20,000 rows.
    const std::vector<MaterialPrepRow> merged = MaterialRowsToShow(rows, options);
    GridTableMap grid = MaterialGridRows(merged, true);
    shown = grid.size();
    benchmark::DoNotOptimize(grid);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["merged"] = static_cast<double>(shown);
}
BENCHMARK(BM_MergeAndGridRows)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GridRowsApart(benchmark::State& state) {
  const std::vector<MaterialPrepRow> rows = Rows();
  for (auto _ : state) {
    // The options are given by position, so a change in the order of the fields of
    // MaterialFillOptions changes what is measured here.
    GridTableMap grid = MaterialGridRows(MaterialRowsToShow(rows, {1, true, false, false}), false);
    benchmark::DoNotOptimize(grid);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_GridRowsApart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ColourTotalWrites(benchmark::State& state) {
  std::vector<MaterialPrepRow> rows = Rows();
  // Ten rows an order, so this keeps orders 0 to 999 whole.
  rows.resize(10000);
  const GridTableMap grid = MaterialGridRows(rows, false);
  size_t writes = 0;
  for (auto _ : state) {
    // The colour and lot must exist in the kept rows for the search to find anything. C7 with G1
    // stands in 14 of the 10,000, the first in order 1 and the next in order 58.
    const auto out = MaterialColourTotalWrites(grid, u"C7", u"色", u"G1", 12.345);
    writes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_ColourTotalWrites)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WarnRows(benchmark::State& state) {
  std::string data = "[";
  for (int c = 0; c < 5000; ++c) {
    if (c) data += ',';
    data += "{\"cColorName\":\"C" + std::to_string(c) +
            "\",\"cColorInfo\":\"色\",\"fStockWeight\":4,\"fWeightAll\":12.5,\"fWeightUsed\":2.25}";
  }
  data += "]";
  for (auto _ : state) {
    // A new reply each pass, so the figure covers the conversion from UTF-8 and the parse as well
    // as the warning rows.
    CStandardResult reply;
    reply.code = u"000000";
    reply.data = Text(data);
    reply.ParseData();
    GridTableMap rows = YarnWarnRows(reply);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_WarnRows)->Unit(benchmark::kMillisecond)->Iterations(10);

// The static is set up on the first call, so the server starts and is seeded once, and both server
// benchmarks share its data. They call this before their timed loops, which keeps the seeding out
// of the figures.
loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    for (int o = 0; o < kServerOrders; ++o) {
      std::string weights;
      for (int c = 0; c < kColours; ++c) {
        if (c) weights += ',';
        // Sixty colour numbers go round the orders, and the cylinders alternate G0, G1, G0, G1, G0
        // within one: order 58 needs B58, B59, B0, B1 and B2.
        weights += R"({"nRowNo":0,"nJianshu":20,"cSehao":"B)" + std::to_string((o + c) % 60) +
                   R"(","cSewei":"主色","cChiMa":"M","cCylinder":"G)" + std::to_string(c % 2) + R"(","fWeight":0.35})";
      }
      client.Call("POST", "/order/mgn/add", "",
                  R"({"rd":{"cWeaveOrder":"BM)" + std::to_string(10000 + o) +
                      R"(","cKuanhao":"K","nTotalQuantity":20},"weights":[)" + weights + "]}");
    }
    // Each of the sixty colours gets stock in G0 alone; the G1 weights of the orders have none
    // entered for their cylinder.
    for (int c = 0; c < 60; ++c)
      client.Call("POST", "/basic/yarn/add/inout", "",
                  R"({"cType":"入库","cColorName":"B)" + std::to_string(c) + R"(","cColorCylinder":"G0","fWeight":5})");
    return s;
  }();
  return *server;
}

void BM_ServerPreparationAllOrders(benchmark::State& state) {
  auto& server = Server();
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  size_t rows = 0;
  for (auto _ : state) {
    HttpReply reply = client.Call("GET", "/order/report/material/preparation", "cWeaveOrder=&nType=1");
    // Holds the last pass's count. A 0 means that reply failed or was empty, and its time is then
    // not that of a full report.
    rows = reply.Ok() ? reply.Data().Size() : 0;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ServerPreparationAllOrders)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ServerStockWarning(benchmark::State& state) {
  auto& server = Server();
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  size_t rows = 0;
  for (auto _ : state) {
    HttpReply reply = client.Call("GET", "/order/report/yarn/stock/warn", "");
    rows = reply.Ok() ? reply.Data().Size() : 0;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ServerStockWarning)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
