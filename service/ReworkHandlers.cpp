// Defective and rework registrations of the rework page: the page's search (its filter members,
// then the list-request maps) counted and listed a page at a time with totals, the deletion of
// listed ids, registering and finishing, what a scanned code is and which labels of a ticket are
// registered, and the test seeds.
#include "../common/GlobalSettingKeys.h"
#include "IdBatch.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace loomserve {

namespace {

constexpr const char* kRework = "rework";
// Members of the page's body beside the list-request maps.
constexpr const char* kFilterMembers[] = {"cprocessId", "cstate",  "ctype", "cucode", "cuserId",
                                          "startDate",  "endDate", "npage", "nsize"};
// Unknown ids a refusal names, at most.
constexpr std::size_t kNamedIds = 20;

std::string ReworkMemberText(const rapidjson::Value& body, const char* name) {
  auto it = body.FindMember(name);
  if (it == body.MemberEnd()) return {};
  if (auto text = ScalarText(it->value)) return Trim(*text);
  throw RequestError(std::string(name) + " 的值必须是文本");
}

bool IsReworkDay(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  return true;
}

void AddReworkCompare(RecordQuery& query, const Family& family, const char* field, const std::string& value,
                      Compare compare) {
  Condition condition = MakeCondition(family, field, value, false);
  condition.compare = compare;
  AddCondition(query, std::move(condition));
}

struct ReworkSearch {
  RecordQuery query;
  ListBody body;
  std::string page;
  std::string size;
};

// "cprocessId" "" all; "cstate" -1 all, 1 finished, 0 the rest; "ctype" the kind; "cuserId" ""
// all; "startDate"/"endDate" "%Y-%m-%d" inclusive on dDate, "" unbounded; the maps as any list.
ReworkSearch ReadReworkSearch(Context& c, RecordStore& store) {
  const Family& family = store.GetFamily();
  const rapidjson::Value& json = c.Json(true);
  ReworkSearch search;
  if (json.IsNull()) return search;
  if (!json.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  rapidjson::Document maps;
  maps.CopyFrom(json, maps.GetAllocator());
  for (const char* member : kFilterMembers) maps.RemoveMember(member);
  search.body = ReadListBody(maps, family, search.query);

  if (const std::string process = ReworkMemberText(json, "cprocessId"); !process.empty())
    AddReworkCompare(search.query, family, "nProcessID", process, Compare::Equal);
  const std::string state = ReworkMemberText(json, "cstate");
  if (state == "1")
    AddReworkCompare(search.query, family, "nFinishState", "1", Compare::Equal);
  else if (state == "0")
    AddReworkCompare(search.query, family, "nFinishState", "1", Compare::NotEqual);
  else if (!state.empty() && state != "-1")
    throw RequestError("cstate 应为 -1、0 或 1");
  if (const std::string type = ReworkMemberText(json, "ctype"); !type.empty())
    // Every registration holds its kind: the kind's index gives the rows newest first.
    AddReworkCompare(search.query, family, "nType", type, Compare::Same);
  if (const std::string user = ReworkMemberText(json, "cuserId"); !user.empty())
    AddReworkCompare(search.query, family, "cUserID", user, Compare::Equal);
  const std::string start = ReworkMemberText(json, "startDate"), end = ReworkMemberText(json, "endDate");
  if ((!start.empty() && !IsReworkDay(start)) || (!end.empty() && !IsReworkDay(end)))
    throw RequestError("startDate 和 endDate 应为 yyyy-MM-dd 或空");
  if (!start.empty()) AddReworkCompare(search.query, family, "dDate", start, Compare::DayFrom);
  if (!end.empty()) AddReworkCompare(search.query, family, "dDate", end, Compare::DayTo);
  // Newest first unless the page sorts.
  if (!search.query.sortField) search.query.descending = true;
  search.page = ReworkMemberText(json, "npage");
  search.size = ReworkMemberText(json, "nsize");
  return search;
}

// The count is kept for the page that follows it: a page in the later half is read from the end.
Reply ReworkCount(Context& c) {
  RecordStore store(c.db, FamilyOf(c.service.Routes(), kRework), c.factory);
  store.KeepCountsIn(c.service.Counts(), c.generation);
  ReworkSearch search = ReadReworkSearch(c, store);
  return MakeSuccessRaw(IntText(store.Count(search.query)));
}

Reply ReworkList(Context& c) {
  RecordStore store(c.db, FamilyOf(c.service.Routes(), kRework), c.factory);
  store.KeepCountsIn(c.service.Counts(), c.generation);
  ReworkSearch search = ReadReworkSearch(c, store);
  std::string data2;
  if (!search.body.statistics.empty()) data2 = "[" + store.Totals(search.query, search.body.statistics) + "]";
  ReadPaging(search.page.empty() ? nullptr : &search.page, search.size.empty() ? nullptr : &search.size, search.query);
  return MakeSuccessWith([&](std::string& out) { store.AppendSelected(search.query, out); }, data2,
                         static_cast<size_t>(std::min<long long>(search.query.limit.value_or(20), 1000)) * 256);
}

// Every id of Ids ("1,2,3") or none: a refusal names the ids that are no registration of the
// factory (the first twenty, and how many there are).
Reply ReworkDelete(Context& c) {
  const std::vector<long long> ids = ReadIdList(ParamText(c, "Ids"), "Ids");
  if (ids.empty()) throw RequestError("缺少 Ids");
  RecordStore store(c.db, FamilyOf(c.service.Routes(), kRework), c.factory);
  if (store.FirstUnknown(IdArrayJson(ids))) {
    std::vector<long long> unknown;
    for (long long id : ids)
      if (!store.Get(id)) unknown.push_back(id);
    std::string named;
    for (std::size_t i = 0; i < unknown.size() && i < kNamedIds; ++i)
      named += (i ? "," : "") + std::to_string(unknown[i]);
    if (unknown.size() > kNamedIds) named += " 等 " + std::to_string(unknown.size()) + " 条";
    throw RequestError("记录不存在: " + named, kCodeRefused);
  }
  return MakeSuccessRaw(IntText(store.DeleteEach(IdArrayJson(ids))));
}

// count registrations (query): kinds in turn (even defective, odd rework), the factory's processes
// and non-manager staff in turn, 1 to 5 pieces at 1.15, days from "day" (default 2026-11-01)
// back one a registration in ten, every third one finished; "order" the order number's prefix.
Reply SeedRework(Context& c) {
  const long long count = NeedParamInt(c, "count");
  if (count < 1 || count > 100000) throw RequestError("count 1-100000");
  std::string prefix = ParamText(c, "order");
  if (prefix.empty()) prefix = "RW";
  Stores stores = StoresOf(c);
  std::vector<long long> processes;
  for (const auto& process : stores.Rows("process", {})) processes.push_back(process.id);
  std::vector<std::string> staff;
  for (const auto& user : stores.Rows("user", {}))
    if (user.Int("isManager") == 0) staff.push_back(user.Text("cUserID"));
  if (processes.empty() || staff.empty()) throw RequestError("没有工序或员工", kCodeRefused);
  RecordStore& store = stores.Of(kRework);
  for (long long i = 0; i < count; ++i) {
    char order[48], date[32];
    std::snprintf(order, sizeof order, "%s-%03lld", prefix.c_str(), i % 200);
    const long long daysBack = i / 10 % 300;
    std::snprintf(date, sizeof date, "2026-%02lld-%02lld 08:00:00", 11 - daysBack / 28 % 11, 28 - daysBack % 28);
    rapidjson::Document record(rapidjson::kObjectType);
    auto& a = record.GetAllocator();
    record.AddMember("nType", static_cast<int64_t>(i % 2), a);
    record.AddMember("nProcessID", static_cast<int64_t>(processes[static_cast<std::size_t>(i) % processes.size()]), a);
    record.AddMember("cUserID", rapidjson::Value(staff[static_cast<std::size_t>(i) % staff.size()].c_str(), a), a);
    record.AddMember("nNum", static_cast<int64_t>(1 + i % 5), a);
    record.AddMember("fUnitPrice", 1.15, a);
    record.AddMember("cWeaveOrder", rapidjson::Value(order, a), a);
    record.AddMember("cKuanhao", "K-RW", a);
    record.AddMember("cChiMa", rapidjson::StringRef(i % 3 == 0 ? "S" : i % 3 == 1 ? "M" : "L"), a);
    record.AddMember("cMainClrName", "C01", a);
    record.AddMember("cReason", rapidjson::StringRef(i % 2 ? "漏针" : "破洞"), a);
    record.AddMember("dDate", rapidjson::Value(date, a), a);
    record.AddMember("nFinishState", static_cast<int64_t>(i % 3 == 0 ? 1 : 0), a);
    StoreRecord(store, record, c.factory, 0);
  }
  return MakeSuccessRaw(IntText(count));
}

// ---- registering and finishing -------------------------------------------------------------

bool ReworkSettingIsOne(Stores& stores, const char* name) {
  const auto rows = stores.Rows("global_setting", {{"myName", name}});
  return !rows.empty() && std::atoi(Trim(rows.front().Text("myValue")).c_str()) == 1;
}

// The page's state rule: an order unapproved while "加工单需要审核" is 1, finished, void or locked
// takes no registration.
void CheckReworkOrder(Stores& stores, const std::string& number) {
  if (number.empty()) throw RequestError("缺少 cWeaveOrder");
  auto orders = stores.Rows("order", {{"cWeaveOrder", number}});
  if (orders.empty()) throw RequestError("加工单不存在: " + number, kCodeRefused);
  const Row& order = orders.front();
  if (order.Int("isChecked") == 0 && ReworkSettingIsOne(stores, globalkey::utf8::OrderNeedsApproval))
    throw RequestError("加工单未审核！", kCodeRefused);
  if (order.Int("isFinished") != 0) throw RequestError("加工单已完结！", kCodeRefused);
  if (order.Int("bInvalid") != 0) throw RequestError("加工单已作废！", kCodeRefused);
  if (order.Int("nLock") != 0) throw RequestError("加工单已锁定！", kCodeRefused);
}

void CheckReworkStaff(Stores& stores, const std::string& staffId) {
  if (staffId.empty() || stores.Rows("user", {{"cUserID", staffId}}).empty())
    throw RequestError("员工不存在: " + staffId, kCodeRefused);
}

std::string ReworkBodyText(const rapidjson::Value& body, const char* name) {
  auto it = body.FindMember(name);
  return it != body.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// A new registration: the order, process and staff member must exist and the order pass the
// page's state rule; the id and dDate are the service's, the finish fields start empty.
Reply ReworkAdd(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  Stores stores = StoresOf(c);
  CheckReworkOrder(stores, Trim(ReworkBodyText(body, "cWeaveOrder")));
  auto process = body.FindMember("nProcessID");
  if (process == body.MemberEnd() || !process->value.IsInt64() || process->value.GetInt64() <= 0 ||
      !stores.Of("process").Get(process->value.GetInt64()))
    throw RequestError("工序不存在", kCodeRefused);
  CheckReworkStaff(stores, ReworkBodyText(body, "cUserID"));
  rapidjson::Document record;
  record.CopyFrom(body, record.GetAllocator());
  auto& a = record.GetAllocator();
  for (const char* member : {"ID", "dDate", "nFinishState", "cFinishUserID", "cFinishRemark", "cFinishDate"})
    record.RemoveMember(member);
  record.AddMember("dDate", rapidjson::Value(NowText().c_str(), a), a);
  record.AddMember("nFinishState", 0, a);
  // The kind is always stored: the search compares it strictly.
  if (!record.HasMember("nType")) record.AddMember("nType", 0, a);
  for (const char* member : {"cFinishUserID", "cFinishRemark", "cFinishDate"})
    record.AddMember(rapidjson::StringRef(member), "", a);
  return MakeSuccessRaw(IntText(StoreRecord(stores.Of(kRework), record, c.factory, 0)));
}

// {"cmemo", "cucode", "cuserId", "ids": [...]}: every listed registration of the factory
// finished by that staff member with the remark and the service's time, or none.
Reply ReworkFinish(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  auto idsMember = body.FindMember("ids");
  if (idsMember == body.MemberEnd() || !idsMember->value.IsArray() || idsMember->value.Empty())
    throw RequestError("缺少 ids");
  std::vector<long long> ids;
  for (const auto& id : idsMember->value.GetArray()) {
    if (!id.IsInt64()) throw RequestError("ids 的元素必须是整数");
    ids.push_back(id.GetInt64());
  }
  if (auto memo = body.FindMember("cmemo"); memo != body.MemberEnd() && !memo->value.IsString())
    throw RequestError("cmemo 的值必须是文本");
  Stores stores = StoresOf(c);
  const std::string staffId = ReworkBodyText(body, "cuserId");
  CheckReworkStaff(stores, staffId);
  RecordStore& store = stores.Of(kRework);
  std::vector<long long> unknown;
  for (long long id : ids)
    if (!store.Get(id)) unknown.push_back(id);
  if (!unknown.empty()) {
    std::string named;
    for (std::size_t i = 0; i < unknown.size() && i < kNamedIds; ++i)
      named += (i ? "," : "") + std::to_string(unknown[i]);
    if (unknown.size() > kNamedIds) named += " 等 " + std::to_string(unknown.size()) + " 条";
    throw RequestError("记录不存在: " + named, kCodeRefused);
  }
  const std::string now = NowText(), memo = ReworkBodyText(body, "cmemo");
  for (long long id : ids) {
    rapidjson::Document change(rapidjson::kObjectType);
    auto& a = change.GetAllocator();
    change.AddMember("nFinishState", 1, a);
    change.AddMember("cFinishUserID", rapidjson::Value(staffId.c_str(), a), a);
    change.AddMember("cFinishRemark", rapidjson::Value(memo.c_str(), a), a);
    change.AddMember("cFinishDate", rapidjson::Value(now.c_str(), a), a);
    StoreRecord(store, change, c.factory, id);
  }
  return MakeSuccessRaw(IntText(static_cast<long long>(ids.size())));
}

// ---- what a scanned code is ----------------------------------------------------------------

constexpr const char* kCodeInfoMembers[] = {"cWeaveOrder",   "cMainClrName",  "cMainClrInfo",
                                            "cMatchClrName", "cMatchClrInfo", "cChiMa"};

// cCode a label's code: "cCode" its ticket's code, the order, colours and size of the label;
// any other code: an object without "cCode".
Reply ProductCodeInfo(Context& c) {
  Stores stores = StoresOf(c);
  const std::string code = ParamText(c, "cCode");
  rapidjson::Document out(rapidjson::kObjectType);
  auto& a = out.GetAllocator();
  if (!code.empty()) {
    auto labels = stores.Rows("label", {{"cProductCode", code}});
    if (!labels.empty()) {
      const Row& label = labels.front();
      out.AddMember("cCode", rapidjson::Value(label.Text("cBarCode").c_str(), a), a);
      for (const char* member : kCodeInfoMembers)
        out.AddMember(rapidjson::StringRef(member), rapidjson::Value(label.Text(member).c_str(), a), a);
    }
  }
  return MakeSuccess(&out);
}

// The labels of the ticket cCode (or of a label's ticket), each with nFinishState 1 when a
// registration of the kind nDefType at the process nProcessID names the label or its ticket.
Reply ProductBarcodeState(Context& c) {
  Stores stores = StoresOf(c);
  const std::string code = ParamText(c, "cCode");
  const long long type = ParamIntOr(c, "nDefType", 0), processId = ParamIntOr(c, "nProcessID", 0);
  rapidjson::Document out(rapidjson::kArrayType);
  if (code.empty()) return MakeSuccess(&out);
  std::string ticket = code;
  if (stores.Rows("barcode", {{"cBarCode", code}}).empty()) ticket = TicketCodeOfLabel(stores, code);
  if (ticket.empty()) return MakeSuccess(&out);
  std::vector<std::string> covered;
  for (const auto& registration : stores.Rows(kRework, {{"nType", IntText(type)}, {"nProcessID", IntText(processId)}}))
    covered.push_back(registration.Text("cBarCode"));
  const auto isCovered = [&covered](const std::string& text) {
    return std::find(covered.begin(), covered.end(), text) != covered.end();
  };
  const bool ticketCovered = isCovered(ticket);
  auto& a = out.GetAllocator();
  for (auto& label : stores.Rows("label", {{"cBarCode", ticket}})) {
    rapidjson::Value item(label.doc, a);
    item.RemoveMember("ID");
    item.AddMember("ID", static_cast<int64_t>(label.id), a);
    item.RemoveMember("nFinishState");
    item.AddMember("nFinishState", ticketCovered || isCovered(label.Text("cProductCode")) ? 1 : 0, a);
    out.PushBack(item, a);
  }
  return MakeSuccess(&out);
}

// Tests: a receipt of the ticket by one worker at a process (query cBarCode, cUserID, cProName),
// or a registration of one label alone (query cLabel, nType, cProName, cUserID).
Reply SeedReworkScene(Context& c) {
  Stores stores = StoresOf(c);
  auto processes = stores.Rows("process", {{"cName", ParamText(c, "cProName")}});
  if (processes.empty()) throw RequestError("工序不存在", kCodeRefused);
  const long long processId = processes.front().id;
  if (const std::string label = ParamText(c, "cLabel"); !label.empty()) {
    rapidjson::Document record(rapidjson::kObjectType);
    auto& a = record.GetAllocator();
    record.AddMember("nType", static_cast<int64_t>(ParamIntOr(c, "nType", 0)), a);
    record.AddMember("nProcessID", static_cast<int64_t>(processId), a);
    record.AddMember("cUserID", rapidjson::Value(ParamText(c, "cUserID").c_str(), a), a);
    record.AddMember("cBarCode", rapidjson::Value(label.c_str(), a), a);
    record.AddMember("nNum", 1, a);
    record.AddMember("dDate", rapidjson::Value(NowText().c_str(), a), a);
    return MakeSuccessRaw(IntText(StoreRecord(stores.Of(kRework), record, c.factory, 0)));
  }
  auto tickets = stores.Rows("barcode", {{"cBarCode", ParamText(c, "cBarCode")}});
  if (tickets.empty()) throw RequestError("牌仔不存在", kCodeRefused);
  const Row& ticket = tickets.front();
  rapidjson::Document record(rapidjson::kObjectType);
  auto& a = record.GetAllocator();
  for (const char* member :
       {"cWeaveOrder", "cBarCode", "cChiMa", "cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo"})
    record.AddMember(rapidjson::StringRef(member), rapidjson::Value(ticket.Text(member).c_str(), a), a);
  record.AddMember("cUserID", rapidjson::Value(ParamText(c, "cUserID").c_str(), a), a);
  record.AddMember("cProName", rapidjson::Value(ParamText(c, "cProName").c_str(), a), a);
  record.AddMember("nProcessID", static_cast<int64_t>(processId), a);
  record.AddMember("nRecordType", 1, a);
  record.AddMember("nReceiptNum", static_cast<int64_t>(ticket.Int("nQuantity")), a);
  record.AddMember("dRecordTime", rapidjson::Value(NowText().c_str(), a), a);
  return MakeSuccessRaw(IntText(StoreRecord(stores.Of("trans_record"), record, c.factory, 0)));
}

}  // namespace

void RegisterReworkHandlers(CustomHandlers& handlers) {
  handlers["reworkCount"] = {ReworkCount, false};
  handlers["reworkList"] = {ReworkList, false};
  handlers["reworkDelete"] = {ReworkDelete, true};
  handlers["testSeedRework"] = {SeedRework, true};
  handlers["reworkAdd"] = {ReworkAdd, true};
  handlers["reworkFinish"] = {ReworkFinish, true};
  handlers["productCodeInfo"] = {ProductCodeInfo, false};
  handlers["productBarcodeState"] = {ProductBarcodeState, false};
  handlers["testReworkScene"] = {SeedReworkScene, true};
}

}  // namespace loomserve
