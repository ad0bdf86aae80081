// One page of each reconciliation (its count, then 50 lines) from a loomserve holding 500
// issuers, 20,000 orders, 200,000 shipping and return lines and 50,000 income entries, with 50
// suppliers, 20,000 yarn stock movements and 5,000 accessory stock-ins (target: each page with its
// count within 300 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

using loomserve::testing::LoomserveProcess;

// Pads to at least five digits, so Code("BI", 7) gives BI00007. Records refer to each other
// through codes built here, so a prefix or width changed in one place breaks the links between
// families.
std::string Code(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%05d", prefix, n);
  return text;
}

// Stores the records in parts, each below the body limit.
void Store(HttpsClient& client, const std::string& family, int count, const auto& record) {
  constexpr int kPart = 20000;
  // Each part is a complete JSON document of its own: 200,000 lines go out as ten requests, 500
  // issuers as one, and a count of 0 sends nothing.
  for (int first = 0; first < count; first += kPart) {
    std::string body = "{\"" + family + "\":[";
    for (int i = first; i < std::min(count, first + kPart); ++i) body += (i == first ? "" : ",") + record(i);
    body += "]}";
    const auto reply = client.Call("POST", "/basic/test/reconciliation/records", "", body);
    // A refused part stops the seeding, so no figure is taken on partly stored data.
    if (!reply.Ok()) throw std::runtime_error(reply.body.substr(0, 300));
  }
}

// Seeds the whole data set in its constructor. The client is declared after the server it is built
// from, so it is destroyed first.
struct Bench {
  std::unique_ptr<LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
  Bench() {
    server = std::make_unique<LoomserveProcess>();
    client = std::make_unique<HttpsClient>(*server);
    client->Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    Store(*client, "issuer", 500, [](int i) {
      return "{\"cCusCode\":\"" + Code("BI", i) + "\",\"cCusName\":\"" + Code("客户", i) + "\",\"fYuE\":10}";
    });
    Store(*client, "supplier", 50, [](int i) {
      return "{\"cSupplierCode\":\"" + Code("BS", i) + "\",\"cSupplierName\":\"" + Code("供应商", i) + "\"}";
    });
    // Order i belongs to issuer i % 500, which gives each issuer 40 orders, all dated in March
    // 2024 and so inside the range the pages ask for.
    Store(*client, "order", 20000, [](int i) {
      return "{\"cWeaveOrder\":\"" + Code("BO", i) + "\",\"cCusCode\":\"" + Code("BI", i % 500) +
             "\",\"dRecordDate\":\"2024-03-" + std::to_string(1 + i % 28) +
             "\",\"nTotalQuantity\":100,\"fUnitPrice\":12.5,\"fWages\":3}";
    });
    Store(*client, "sf_document", 2000, [](int i) {
      return "{\"cCode\":\"" + Code("BD", i) + "\",\"cType\":\"" + (i % 10 == 0 ? "TH" : "FH") + "\",\"cCusCode\":\"" +
             Code("BI", i % 500) + "\",\"dDate\":\"2024-03-15\",\"bIsCheck\":1}";
    });
    Store(*client, "sf_line", 200000, [](int i) {
      return "{\"cSFMgnCode\":\"" + Code("BD", i % 2000) + "\",\"cCode\":\"" + Code("BO", i % 20000) +
             "\",\"nJianshu\":1,\"fPrice\":0.1}";
    });
    // Odd i is dated 10 March, inside the range asked for, and even i 10 February, before it.
    Store(*client, "yarn_inout", 20000, [](int i) {
      return "{\"cType\":\"" + std::string(i % 10 == 0 ? "出库" : "入库") + "\",\"cYarnFactory\":\"" +
             Code("BS", i % 50) + "\",\"cColorName\":\"" + Code("C", i % 400) +
             "\",\"fWeight\":10,\"fAmount\":250.5,\"dDate\":\"2024-0" + std::to_string(2 + i % 2) + "-10\"}";
    });
    // The day is 1 + i % 9, a single digit, which the fixed "0" before it relies on.
    Store(*client, "accessory_movement", 5000, [](int i) {
      return "{\"cFuliaoNo\":\"" + Code("FL", i % 300) + "\",\"cSupplier\":\"" + Code("BS", i % 50) +
             "\",\"nType\":0,\"nNumber\":5,\"fPrice\":12.3,\"cOperateTime\":\"2024-03-0" + std::to_string(1 + i % 9) +
             " 10:00:00\"}";
    });
    // Every fifth entry goes to a supplier and the rest to issuers, so 10,000 and 40,000.
    Store(*client, "income", 50000, [](int i) {
      return "{\"nType\":" + std::to_string(i % 5 == 0 ? 1 : 0) + ",\"nCusType\":" + (i % 5 == 0 ? "2" : "0") +
             ",\"cCusCode\":\"" + (i % 5 == 0 ? Code("BS", i % 50) : Code("BI", i % 500)) +
             "\",\"fMoney\":10,\"dPayDate\":\"2024-03-20\"}";
    });
  }
};

// Built on the first call and then shared, so the repeated calls the benchmark library makes to a
// function don't seed again.
Bench& TheBench() {
  static Bench bench;
  return bench;
}

// Fetching the client before the loop keeps the seeding out of the measured time; one iteration
// covers both requests.
void Page(benchmark::State& state, const std::string& path) {
  HttpsClient& client = *TheBench().client;
  const std::string range = "sDateStart=2024-03-01&sDateEnd=2024-04-01";
  for (auto _ : state) {
    const auto count = client.Call("GET", path + "/count", range);
    const auto page = client.Call("GET", path + "/records", range + "&nPage=2&nSize=50");
    if (!count.Ok() || !page.Ok()) state.SkipWithError("no answer");
  }
}

void BM_CustomerReconciliationPage(benchmark::State& state) { Page(state, "/order/report/client/reconciliation"); }
void BM_SupplierReconciliationPage(benchmark::State& state) { Page(state, "/order/report/supplier/reconciliation"); }
// Has its own loop because these routes name the dates differently, take a JSON body and don't end
// in /records.
void BM_MaterialCustomerStatementPage(benchmark::State& state) {
  HttpsClient& client = *TheBench().client;
  const std::string body = R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})";
  for (auto _ : state) {
    const auto count = client.Call("GET", "/order/financial/get/material/cus/statements/count",
                                   "cDateStart=2024-03-01&cDateEnd=2024-04-01", body);
    const auto page = client.Call("GET", "/order/financial/get/material/cus/statements",
                                  "cDateStart=2024-03-01&cDateEnd=2024-04-01&nPage=1&nSize=50", body);
    if (!count.Ok() || !page.Ok()) state.SkipWithError("no answer");
  }
}
BENCHMARK(BM_CustomerReconciliationPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplierReconciliationPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialCustomerStatementPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
