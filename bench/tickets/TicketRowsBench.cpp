// A 2,000-ticket reply of the ticket view parsed into the ticket list, and the same tickets
// turned into grid rows with 200 assignable staff: one shared option list and one name lookup
// for the page, so the rows should cost no more than the parse.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DBBarCodeRd.h"
#include "DlgTabBarCodeMgn.h"

namespace {

constexpr int kTickets = 2000;
constexpr int kStaff = 200;

std::string Reply() {
  std::string text = "[";
  for (int i = 0; i < kTickets; ++i) {
    if (i) text += ",";
    text += "{\"ID\":" + std::to_string(i + 1) + ",\"cBarCode\":\"JG1P" + std::to_string(10000 + i) +
            "\",\"cWeaveOrder\":\"JG1\",\"cBarIndex\":\"" + std::to_string(i + 1) +
            "\",\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\",\"cMatchClrName\":\"C02\",\"cChiMa\":\"M\","
            "\"nQuantity\":10,\"dDate\":\"2026-12-01 08:00:00\",\"nPrint\":" +
            std::to_string(i % 3) + ",\"nProductPrint\":0,\"cAssign\":\"u" + std::to_string(i % kStaff) +
            "\",\"xmlFinished\":" + std::to_string(i % 2) + "}";
  }
  return text + "]";
}

void BM_ParseReply(benchmark::State& state) {
  const std::string reply = Reply();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    CDBBarCodeRdMgn_VList list;
    list.AddFromJsonArray(doc, RUNTIME_CLASS(CDBBarCodeRdMgn_VData));
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

void BM_TicketsToRows(benchmark::State& state) {
  const std::string reply = Reply();
  rapidjson::Document doc;
  doc.Parse(reply.c_str(), reply.size());
  CDBBarCodeRdMgn_VList list;
  list.AddFromJsonArray(doc, RUNTIME_CLASS(CDBBarCodeRdMgn_VData));
  std::map<CString, CString> staff;
  for (int i = 0; i < kStaff; ++i) staff[CString("u" + std::to_string(i))] = CString("员工" + std::to_string(i));
  for (auto _ : state) {
    GridTableMap rows;
    TicketsToGridRows(rows, list, staff, staff);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_TicketsToRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
