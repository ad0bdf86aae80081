// Test route of the scanning pages: orders of a given number of tickets (each ticket ten
// pieces, sizes S, M, L in turn, one colour group), their labels with one reprinted, and on
// request every ticket sent (or received) at a process to a worker.
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <string>

namespace loomserve {

namespace {

rapidjson::Value Text(const std::string& value, rapidjson::Document::AllocatorType& alloc) {
  return rapidjson::Value(value.c_str(), alloc);
}

Reply SeedScanOrders(Context& c) {
  const std::string prefix = ParamText(c, "prefix");
  if (prefix.empty() || prefix.size() > 8 || prefix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
                                                 std::string::npos)
    throw RequestError("prefix 应为 1 到 8 个大写字母或数字");
  const long long count = NeedParamInt(c, "orders");
  const long long perOrder = NeedParamInt(c, "tickets");
  if (count < 1 || count > 100 || perOrder < 1 || perOrder > 200) throw RequestError("orders 1-100, tickets 1-200");
  const std::string process = ParamText(c, "process");
  const std::string worker = ParamText(c, "worker");
  const std::string typeText = ParamText(c, "type");
  const long long type = typeText.empty() ? 0 : ParseInteger(typeText).value_or(-1);
  if (type != 0 && type != 1) throw RequestError("type 应为 0 或 1");
  const char* sizes[] = {"S", "M", "L"};
  rapidjson::Document orders(rapidjson::kArrayType);
  auto& alloc = orders.GetAllocator();
  for (long long n = 1; n <= count; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%02lld", prefix.c_str(), n);
    rapidjson::Value rd(rapidjson::kObjectType);
    rd.AddMember("cWeaveOrder", Text(number, alloc), alloc);
    rd.AddMember("cKuanhao", Text("K-" + std::string(number), alloc), alloc);
    rd.AddMember("cCusCode", "KH001", alloc);
    rd.AddMember("cCusName", "杭州丝路服饰", alloc);
    rd.AddMember("nTotalQuantity", static_cast<int64_t>(perOrder * 10), alloc);
    rd.AddMember("nQuantityPerPack", 10, alloc);
    rd.AddMember("isChecked", 1, alloc);
    rd.AddMember("fPerWeight", 0.3, alloc);
    rapidjson::Value details(rapidjson::kArrayType);
    for (int s = 0; s < 3; ++s) {
      const long long tickets = perOrder / 3 + (s < perOrder % 3 ? 1 : 0);
      if (tickets == 0) continue;
      rapidjson::Value cell(rapidjson::kObjectType);
      cell.AddMember("nRowNo", 1, alloc);
      cell.AddMember("nQuantity", static_cast<int64_t>(tickets * 10), alloc);
      cell.AddMember("cMainClrName", "C01", alloc);
      cell.AddMember("cMainClrInfo", "藏青", alloc);
      cell.AddMember("cMatchClrName", "C02", alloc);
      cell.AddMember("cMatchClrInfo", "米白", alloc);
      cell.AddMember("cChiMa", rapidjson::StringRef(sizes[s]), alloc);
      details.PushBack(cell, alloc);
    }
    rapidjson::Value chain(rapidjson::kArrayType);
    const struct {
      const char* name;
      double price;
      const char* date;
    } steps[] = {{"横机", 3.5, "2026-03-01"}, {"套口", 1.25, "2026-03-10"}, {"整烫", 0.8, "2026-03-20"}};
    for (const auto& step : steps) {
      rapidjson::Value link(rapidjson::kArrayType);
      link.PushBack(rapidjson::StringRef(step.name), alloc).PushBack(step.price, alloc).PushBack(
          rapidjson::StringRef(step.date), alloc);
      chain.PushBack(link, alloc);
    }
    rapidjson::Value order(rapidjson::kObjectType);
    order.AddMember("rd", rd, alloc);
    order.AddMember("details", details, alloc);
    order.AddMember("chain", chain, alloc);
    order.AddMember("tickets", true, alloc);
    orders.PushBack(order, alloc);
  }
  SeedOrders(c.db, c.service.Routes(), c.factory, orders, c.session ? c.session->loginId : "");

  Stores stores = StoresOf(c);
  long long sent = 0;
  for (long long n = 1; n <= count; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%02lld", prefix.c_str(), n);
    const auto found = stores.Rows("order", {{"cWeaveOrder", number}});
    if (found.empty()) continue;
    const Row& order = found.front();
    auto tickets = stores.Rows("barcode", {{"nOrderId", IntText(order.id)}});
    // The last label of the order's first ticket is a reprint.
    if (!tickets.empty()) {
      auto labels = stores.Rows("label", {{"cBarCode", tickets.front().Text("cBarCode")}});
      if (!labels.empty()) {
        rapidjson::Document change(rapidjson::kObjectType);
        change.AddMember("bd", 1, change.GetAllocator());
        StoreRecord(stores.Of("label"), change, c.factory, labels.back().id);
      }
    }
    if (process.empty()) continue;
    const auto processes = stores.Rows("process", {{"cName", process}});
    if (processes.empty()) throw RequestError("工序不存在: " + process, kCodeRefused);
    for (const auto& ticket : tickets) {
      rapidjson::Document record(rapidjson::kObjectType);
      auto& a = record.GetAllocator();
      for (const char* field : {"cBarCode", "cChiMa", "cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo",
                                "cWeaveOrder"})
        record.AddMember(rapidjson::StringRef(field), Text(ticket.Text(field), a), a);
      record.AddMember("nSeZu", static_cast<int64_t>(ticket.Int("nSeZu")), a);
      record.AddMember("nReceiptNum", static_cast<int64_t>(ticket.Int("nQuantity")), a);
      record.AddMember("nProcessID", static_cast<int64_t>(processes.front().id), a);
      record.AddMember("cProName", Text(process, a), a);
      record.AddMember("nRecordType", static_cast<int64_t>(type), a);
      record.AddMember("cUserID", Text(worker, a), a);
      record.AddMember("nOrderId", static_cast<int64_t>(order.id), a);
      record.AddMember("cOperatype", "按条码", a);
      record.AddMember("dRecordTime", Text(NowText(), a), a);
      StoreRecord(stores.Of("trans_record"), record, c.factory, 0);
      ++sent;
    }
  }
  return MakeSuccessRaw(IntText(sent));
}

}  // namespace

void RegisterScanTestHandlers(CustomHandlers& handlers) { handlers["testSeedScanOrders"] = {SeedScanOrders, true}; }

}  // namespace loomserve
