// 未收回统计: the send/receive records summed per process, order, worker, colours and size
// (sizes merged on request), with what is still out and how late the process is against the
// order's delivery date of that process.
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Service.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace loomserve {

namespace {

const std::set<std::string>& TextFields() {
  static const std::set<std::string> fields = {"cUserID",       "cUserName",     "cKuanhao",     "cProName",
                                               "cWeaveOrder",   "cMainClrName",  "cMainClrInfo", "cMatchClrName",
                                               "cMatchClrInfo", "cDeliveryDate", "cChiMa"};
  return fields;
}
const std::set<std::string>& NumberFields() {
  static const std::set<std::string> fields = {"nSendReceiptNum", "nRecvReceiptNum", "nNotRecvReceiptNum", "diff"};
  return fields;
}

struct StatRow {
  std::map<std::string, std::string> text;
  long long sent = 0;
  long long received = 0;
  long long diff = 0;
  long long Number(const std::string& field) const {
    if (field == "nSendReceiptNum") return sent;
    if (field == "nRecvReceiptNum") return received;
    if (field == "diff") return diff;
    return std::max(0LL, sent - received);
  }
};

std::map<std::string, std::string> TextMap(const rapidjson::Value& body, const char* name) {
  std::map<std::string, std::string> out;
  auto it = body.FindMember(name);
  if (it == body.MemberEnd() || it->value.IsNull()) return out;
  if (!it->value.IsObject()) throw RequestError(std::string(name) + " 必须是对象");
  for (const auto& m : it->value.GetObject()) {
    const std::string field = m.name.GetString();
    if (!TextFields().count(field) && !NumberFields().count(field)) throw RequestError("未知字段: " + field);
    if (!m.value.IsString()) throw RequestError(field + " 的值必须是文本");
    out[field] = m.value.GetString();
  }
  return out;
}

std::string TextOf(const rapidjson::Value& body, const char* name) {
  auto it = body.FindMember(name);
  if (it == body.MemberEnd() || it->value.IsNull()) return {};
  if (!it->value.IsString()) throw RequestError(std::string(name) + " 必须是文本");
  return Trim(it->value.GetString());
}

// Whole days from the date ("%Y-%m-%d") to today; positive when the date is past.
long long DaysLate(const std::string& date, std::time_t now) {
  std::tm due{};
  if (date.size() < 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d", &due.tm_year, &due.tm_mon, &due.tm_mday) != 3)
    return 0;
  due.tm_year -= 1900;
  due.tm_mon -= 1;
  due.tm_hour = 12;
  std::tm today{};
  localtime_r(&now, &today);
  today.tm_hour = 12;
  today.tm_min = today.tm_sec = 0;
  const double seconds = std::difftime(std::mktime(&today), std::mktime(&due));
  return static_cast<long long>(seconds >= 0 ? (seconds + 3600) / 86400 : (seconds - 3600) / 86400);
}

std::vector<StatRow> StatisticsRows(Context& c, const rapidjson::Value& body) {
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  auto merge = body.FindMember("nIgnoreSize");
  const bool mergeSizes = merge != body.MemberEnd() && merge->value.IsInt64() && merge->value.GetInt64() == 1;
  const std::string start = TextOf(body, "startDate");
  const std::string end = TextOf(body, "endDate");
  const auto fuzzy = TextMap(body, "fuzzymatchMap");
  const auto exact = TextMap(body, "exactMatchMap");
  Stores stores = StoresOf(c);
  std::map<std::string, Row> orders;
  std::map<std::string, std::string> names;
  using Key = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::string,
                         std::string>;
  std::map<Key, StatRow> grouped;
  for (const auto& record : stores.Rows("trans_record", {})) {
    const std::string day = record.Text("dRecordTime").substr(0, 10);
    if (!start.empty() && day < start) continue;
    if (!end.empty() && day > end) continue;
    const Key key{record.Text("cProName"),      record.Text("cWeaveOrder"),
                  record.Text("cUserID"),       record.Text("cMainClrName"),
                  record.Text("cMainClrInfo"),  record.Text("cMatchClrName"),
                  record.Text("cMatchClrInfo"), mergeSizes ? std::string() : record.Text("cChiMa")};
    StatRow& row = grouped[key];
    (record.Int("nRecordType") == 1 ? row.received : row.sent) += record.Int("nReceiptNum");
    if (!row.text.empty()) continue;
    const std::string number = record.Text("cWeaveOrder");
    if (!orders.count(number)) {
      auto found = stores.Rows("order", {{"cWeaveOrder", number}});
      if (!found.empty()) orders.emplace(number, std::move(found.front()));
    }
    const Row* order = orders.count(number) ? &orders.at(number) : nullptr;
    const std::string worker = record.Text("cUserID");
    if (!names.count(worker)) {
      auto staff = stores.Rows("user", {{"cUserID", worker}});
      names[worker] = staff.empty() ? std::string() : staff.front().Text("cUserName");
    }
    std::string due;
    if (order)
      for (const auto& link : stores.Rows("order_proset", {{"nWeavID", IntText(order->id)}}))
        if (link.Text("cProcessName") == record.Text("cProName")) due = link.Text("cDeliveryDate");
    row.text = {{"cProName", std::get<0>(key)},
                {"cWeaveOrder", std::get<1>(key)},
                {"cUserID", worker},
                {"cUserName", names[worker]},
                {"cKuanhao", order ? order->Text("cKuanhao") : std::string()},
                {"cMainClrName", std::get<3>(key)},
                {"cMainClrInfo", std::get<4>(key)},
                {"cMatchClrName", std::get<5>(key)},
                {"cMatchClrInfo", std::get<6>(key)},
                {"cChiMa", std::get<7>(key)},
                {"cDeliveryDate", due}};
  }
  const std::time_t now =
      std::time(nullptr) +
      std::chrono::duration_cast<std::chrono::seconds>(c.service.GetSessions().ClockShift()).count();
  std::vector<StatRow> rows;
  for (auto& [key, row] : grouped) {
    row.diff = row.text["cDeliveryDate"].empty() ? 0 : DaysLate(row.text["cDeliveryDate"], now);
    const auto field = [&](const std::string& name) {
      return TextFields().count(name) ? row.text[name] : std::to_string(row.Number(name));
    };
    const bool kept =
        std::all_of(fuzzy.begin(), fuzzy.end(),
                    [&](const auto& f) { return field(f.first).find(f.second) != std::string::npos; }) &&
        std::all_of(exact.begin(), exact.end(), [&](const auto& f) { return field(f.first) == f.second; });
    if (kept) rows.push_back(std::move(row));
  }
  auto sort = body.FindMember("sortMap");
  if (sort != body.MemberEnd() && sort->value.IsObject() && sort->value.MemberCount() > 0) {
    const auto sortMap = TextMap(body, "sortMap");
    const auto& [field, direction] = *sortMap.begin();
    if (direction != "a" && direction != "d") throw RequestError("排序方向应为 a 或 d");
    const bool numeric = NumberFields().count(field) > 0;
    std::stable_sort(rows.begin(), rows.end(), [&](const StatRow& a, const StatRow& b) {
      const bool less = numeric ? a.Number(field) < b.Number(field) : a.text.at(field) < b.text.at(field);
      const bool more = numeric ? b.Number(field) < a.Number(field) : b.text.at(field) < a.text.at(field);
      return direction == "a" ? less : more;
    });
  }
  return rows;
}

Reply StatisticsCount(Context& c) {
  return MakeSuccessRaw(IntText(static_cast<long long>(StatisticsRows(c, c.Json()).size())));
}

Reply StatisticsData(Context& c) {
  const auto& body = c.Json();
  const auto rows = StatisticsRows(c, body);
  const auto number = [&](const char* name) {
    auto it = body.FindMember(name);
    if (it == body.MemberEnd() || !it->value.IsInt64()) throw RequestError(std::string("缺少 ") + name);
    return it->value.GetInt64();
  };
  const long long page = number("npage");
  const long long size = number("nsize");
  if (page < 1 || size < 1) throw RequestError("npage 与 nsize 须不小于 1");
  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  const std::size_t first = static_cast<std::size_t>((page - 1) * size);
  for (std::size_t i = first; i < rows.size() && i < first + static_cast<std::size_t>(size); ++i) {
    rapidjson::Value item(rapidjson::kObjectType);
    for (const auto& [name, value] : rows[i].text)
      item.AddMember(rapidjson::Value(name.c_str(), alloc), rapidjson::Value(value.c_str(), alloc), alloc);
    item.AddMember("nSendReceiptNum", static_cast<int64_t>(rows[i].sent), alloc);
    item.AddMember("nRecvReceiptNum", static_cast<int64_t>(rows[i].received), alloc);
    item.AddMember("diff", static_cast<int64_t>(rows[i].diff), alloc);
    data.PushBack(item, alloc);
  }
  // The totals of the summed columns over every row of the query.
  rapidjson::Document totals(rapidjson::kArrayType);
  auto stats = body.FindMember("statisticsMap");
  if (stats != body.MemberEnd() && stats->value.IsObject()) {
    rapidjson::Value sums(rapidjson::kObjectType);
    for (const auto& m : stats->value.GetObject()) {
      const std::string field = m.name.GetString();
      if (!NumberFields().count(field) || field == "diff") continue;
      long long sum = 0;
      for (const auto& row : rows) sum += row.Number(field);
      sums.AddMember(rapidjson::Value(field.c_str(), totals.GetAllocator()),
                     rapidjson::Value(std::to_string(sum).c_str(), totals.GetAllocator()), totals.GetAllocator());
    }
    totals.PushBack(sums, totals.GetAllocator());
  }
  return MakeSuccess(&data, &totals);
}

}  // namespace

void RegisterTransStatisticsHandlers(CustomHandlers& handlers) {
  handlers["transStatisticsCount"] = {StatisticsCount, false};
  handlers["transStatisticsData"] = {StatisticsData, false};
}

}  // namespace loomserve
