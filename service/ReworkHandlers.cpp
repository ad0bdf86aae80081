// Defective and rework registrations of the rework page: the page's search (its filter members,
// then the list-request maps) counted and listed a page at a time with totals, the deletion of
// listed ids, and the test seed of registrations of both kinds.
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
    AddReworkCompare(search.query, family, "nType", type, Compare::Equal);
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

Reply ReworkCount(Context& c) {
  RecordStore store(c.db, FamilyOf(c.service.Routes(), kRework), c.factory);
  ReworkSearch search = ReadReworkSearch(c, store);
  return MakeSuccessRaw(IntText(store.Count(search.query)));
}

Reply ReworkList(Context& c) {
  RecordStore store(c.db, FamilyOf(c.service.Routes(), kRework), c.factory);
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

}  // namespace

void RegisterReworkHandlers(CustomHandlers& handlers) {
  handlers["reworkCount"] = {ReworkCount, false};
  handlers["reworkList"] = {ReworkList, false};
  handlers["reworkDelete"] = {ReworkDelete, true};
  handlers["testSeedRework"] = {SeedRework, true};
}

}  // namespace loomserve
