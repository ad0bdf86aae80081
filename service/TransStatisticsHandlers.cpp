// 未收回统计: the send/receive records summed per process, order, worker, colours and size
// (sizes merged on request), with what is still out and how late the process is against the
// order's delivery date of that process. The groups are read from the kept ones (trans_stat) when
// the days hold every record, else grouped in SQL over the days' records; the style, the worker's
// name and the process's delivery date are looked up for a page's rows only, unless a filter or
// the sort names them.
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Service.h"
#include "Text.h"
#include "TransStatGroups.h"
#include "TransStatTotals.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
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

// A row's texts: the group's own in kTransStatFields order, then those looked up.
constexpr std::array<const char*, 11> kRowTexts = {"cProName",     "cWeaveOrder",   "cUserID",       "cMainClrName",
                                                   "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cChiMa",
                                                   "cUserName",    "cKuanhao",      "cDeliveryDate"};
constexpr std::size_t kUserName = 8, kKuanhao = 9, kDeliveryDate = 10;

std::size_t RowTextIndex(const std::string& field) {
  return static_cast<std::size_t>(std::find(kRowTexts.begin(), kRowTexts.end(), field) - kRowTexts.begin());
}

// The texts' places in the order of their names, as a reply lists them.
const std::vector<std::size_t>& NameOrder() {
  static const std::vector<std::size_t> order = [] {
    std::vector<std::size_t> places(kRowTexts.size());
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
    std::sort(places.begin(), places.end(),
              [](std::size_t a, std::size_t b) { return std::string_view(kRowTexts[a]) < kRowTexts[b]; });
    return places;
  }();
  return order;
}

struct StatRow {
  std::array<std::string, kRowTexts.size()> text;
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

const std::set<std::string>& LookedUpFields() {
  static const std::set<std::string> fields = {"cUserName", "cKuanhao", "cDeliveryDate", "diff"};
  return fields;
}

// What the pop-up asks: the days, the merge of sizes, the filters and the sort.
struct StatQuery {
  bool mergeSizes = false;
  std::string start, end;
  std::map<std::string, std::string> fuzzy, exact;
  std::string sortField, sortDirection;

  // Whether the filters or the sort name a field looked up from the orders, staff or process links.
  bool LooksUp() const {
    const auto named = [](const auto& filters) {
      return std::any_of(filters.begin(), filters.end(), [](const auto& f) { return LookedUpFields().count(f.first); });
    };
    return named(fuzzy) || named(exact) || LookedUpFields().count(sortField) > 0;
  }
};

StatQuery ReadQuery(const rapidjson::Value& body) {
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  StatQuery query;
  auto merge = body.FindMember("nIgnoreSize");
  query.mergeSizes = merge != body.MemberEnd() && merge->value.IsInt64() && merge->value.GetInt64() == 1;
  query.start = TextOf(body, "startDate");
  query.end = TextOf(body, "endDate");
  query.fuzzy = TextMap(body, "fuzzymatchMap");
  query.exact = TextMap(body, "exactMatchMap");
  auto sort = body.FindMember("sortMap");
  if (sort != body.MemberEnd() && sort->value.IsObject() && sort->value.MemberCount() > 0) {
    const auto sortMap = TextMap(body, "sortMap");
    std::tie(query.sortField, query.sortDirection) = *sortMap.begin();
    if (query.sortDirection != "a" && query.sortDirection != "d") throw RequestError("排序方向应为 a 或 d");
  }
  return query;
}

// Whether every record of the factory lies within the days (an empty bound is open): the first and
// last days off the index of the record time, and no record without a time text.
bool DaysHoldEvery(Context& c, const StatQuery& query) {
  if (query.start.empty() && query.end.empty()) return true;
  // One MIN or MAX alone in its query reads one end of the index.
  auto bounds = c.db.Prepare(
      "SELECT (SELECT MIN(s_dRecordTime) FROM f_trans_record WHERE ucode = ?1), (SELECT MAX(s_dRecordTime) FROM "
      "f_trans_record WHERE ucode = ?1), EXISTS (SELECT 1 FROM f_trans_record WHERE ucode = ?1 AND s_dRecordTime IS "
      "NULL)");
  bounds.Bind(1, c.factory);
  bounds.Step();
  // A record without a time lies before every start.
  if (!query.start.empty() && bounds.Int(2)) return false;
  if (bounds.IsNull(0)) return true;
  if (!bounds.IsText(0) || !bounds.IsText(1)) return false;
  return (query.start.empty() || query.start <= bounds.Text(0).substr(0, 10)) &&
         (query.end.empty() || query.end >= bounds.Text(1).substr(0, 10));
}

// The groups of the query as SQL: columns the group's texts in kTransStatFields order, then
// nSendReceiptNum and nRecvReceiptNum, filtered on every field that is not looked up; the
// factory is ?1, the other values are bound in order from ?2.
struct GroupSql {
  std::string sql;
  std::vector<std::string> binds;
  std::vector<std::string> keys;  // what a group's texts are made of, the merged size left out
  bool kept = false;              // read from the kept groups; else from the days' records

  std::string Param(const std::string& value) {
    binds.push_back(value);
    return "?" + std::to_string(binds.size() + 1);
  }
  Statement Prepare(Connection& db, const std::string& factory, const std::string& sqlText) const {
    Statement stmt = db.Prepare(sqlText);
    stmt.Bind(1, factory);
    for (std::size_t i = 0; i < binds.size(); ++i) stmt.Bind(static_cast<int>(i) + 2, binds[i]);
    return stmt;
  }
};

std::string KeyOrder(bool backward = false) {
  std::string order;
  for (const char* field : kTransStatFields)
    order += std::string(order.empty() ? "" : ", ") + "g." + field + (backward ? " DESC" : "");
  return order;
}

// With `after` (the texts of a group in key order, the merged size left out) only the groups
// after it. With `perRecord` the days' records are not grouped: a row for each record, narrowed
// only on the groups' own texts (the kept groups are read as they are).
GroupSql GroupsOf(Context& c, const StatQuery& query, const std::vector<std::string>& after = {},
                  bool perRecord = false) {
  GroupSql out;
  const bool kept = out.kept = DaysHoldEvery(c, query);
  const auto text = [&](const std::string& field) { return kept ? field : TransStatTextSql("r", field.c_str()); };
  std::string texts;
  for (const char* field : kTransStatFields) {
    const bool merged = query.mergeSizes && std::string(field) == "cChiMa";
    texts += (merged ? std::string("''") : text(field)) + " AS " + field + ", ";
    if (!merged) out.keys.push_back(text(field));
  }
  std::string groupBy;
  for (const auto& key : out.keys) groupBy += (groupBy.empty() ? "" : ", ") + key;
  // A group's own texts narrow the records (or kept groups) before they are grouped; the numbers
  // and a merged size narrow the groups.
  std::string inner, outer;
  const auto filter = [&](const std::map<std::string, std::string>& filters, bool fuzzy) {
    for (const auto& [field, value] : filters) {
      if (LookedUpFields().count(field)) continue;
      const bool own = std::find(kTransStatFields.begin(), kTransStatFields.end(), field) != kTransStatFields.end();
      const bool before = own && !(query.mergeSizes && field == "cChiMa");
      std::string expr = before ? text(field) : "g." + field;
      if (!own)
        expr = "CAST(" +
               (field == "nNotRecvReceiptNum" ? std::string("MAX(0, g.nSendReceiptNum - g.nRecvReceiptNum)") : expr) +
               " AS TEXT)";
      const std::string param = out.Param(value);
      (before ? inner : outer) += " AND " + (fuzzy ? "instr(" + expr + ", " + param + ") > 0" : expr + " = " + param);
    }
  };
  filter(query.fuzzy, true);
  filter(query.exact, false);
  if (!after.empty()) {
    std::string values;
    for (const auto& value : after) values += (values.empty() ? "" : ", ") + out.Param(value);
    inner += " AND (" + groupBy + ") > (" + values + ")";
  }
  std::string source;
  if (kept) {
    source = "SELECT " + texts + "sent AS nSendReceiptNum, received AS nRecvReceiptNum FROM " +
             (query.mergeSizes ? "trans_stat_merged" : "trans_stat") + " WHERE ucode = ?1" + inner;
  } else {
    // The days on the record time's first ten characters; the plain start lets its index serve.
    const std::string day = "substr(" + TransStatTextSql("r", "dRecordTime") + ", 1, 10)";
    std::string days;
    if (!query.start.empty()) {
      const std::string from = out.Param(query.start);
      days += " AND r.s_dRecordTime >= " + from + " AND " + day + " >= " + from;
    }
    if (!query.end.empty()) days += " AND " + day + " <= " + out.Param(query.end);
    const std::string from = " FROM f_trans_record AS r WHERE r.ucode = ?1" + days + inner;
    if (perRecord) {
      out.sql = "SELECT " + texts + TransStatSentSql("r") + ", " + TransStatReceivedSql("r") + from;
      return out;
    }
    source = "SELECT " + texts + "SUM(" + TransStatSentSql("r") + ") AS nSendReceiptNum, SUM(" +
             TransStatReceivedSql("r") + ") AS nRecvReceiptNum" + from + " GROUP BY " + groupBy;
  }
  out.sql = "SELECT * FROM (" + source + ") AS g WHERE 1" + outer;
  return out;
}

// The ORDER BY of the groups: the sort field when the groups have it, then the groups' texts.
std::string OrderOf(const StatQuery& query) {
  std::string order;
  if (!query.sortField.empty() && !LookedUpFields().count(query.sortField)) {
    order = query.sortField == "nNotRecvReceiptNum" ? "MAX(0, g.nSendReceiptNum - g.nRecvReceiptNum)"
                                                    : "g." + query.sortField;
    order += query.sortDirection == "d" ? " DESC, " : ", ";
  }
  return " ORDER BY " + order + KeyOrder();
}

StatRow RowOf(const Statement& stmt) {
  StatRow row;
  for (std::size_t i = 0; i < kTransStatFields.size(); ++i) row.text[i] = stmt.Text(static_cast<int>(i));
  row.sent = stmt.Int(static_cast<int>(kTransStatFields.size()));
  row.received = stmt.Int(static_cast<int>(kTransStatFields.size()) + 1);
  return row;
}

std::string JsonTextArray(const std::set<std::string>& values) {
  rapidjson::Document array(rapidjson::kArrayType);
  for (const auto& value : values)
    array.PushBack(
        rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), array.GetAllocator()),
        array.GetAllocator());
  return ToJsonText(array);
}

std::string TextOrEmpty(const std::string& expr) {
  return "CASE WHEN typeof(" + expr + ") = 'text' THEN " + expr + " ELSE '' END";
}

// The style, the worker's name and the process's delivery date of the rows (with how late it is),
// in three queries over the orders, staff and process links the rows name.
void LookUp(Context& c, std::vector<StatRow>& rows) {
  if (rows.empty()) return;
  Stores stores = StoresOf(c);
  std::set<std::string> numbers, workers;
  for (const auto& row : rows) {
    numbers.insert(row.text[1]);
    workers.insert(row.text[2]);
  }
  // An order number or worker code stands for the first record holding it (the lowest id). Each
  // query reads through the index of the field it looks up: an ORDER BY id would walk the factory's.
  std::map<std::string, std::pair<long long, std::string>> orders;
  {
    const RecordStore& store = stores.Of("order");
    const std::string number = store.FieldSql("cWeaveOrder");
    auto found = c.db.Prepare("SELECT " + number + ", id, " + TextOrEmpty(store.FieldSql("cKuanhao")) +
                              " FROM f_order WHERE ucode = ? AND " + number + " IN (SELECT value FROM json_each(?))");
    found.Bind(1, c.factory).Bind(2, JsonTextArray(numbers));
    while (found.Step()) {
      auto [at, added] = orders.emplace(found.Text(0), std::make_pair(found.Int(1), found.Text(2)));
      if (!added && found.Int(1) < at->second.first) at->second = {found.Int(1), found.Text(2)};
    }
  }
  std::map<std::string, std::pair<long long, std::string>> names;
  {
    const RecordStore& store = stores.Of("user");
    const std::string code = store.FieldSql("cUserID");
    auto found = c.db.Prepare("SELECT " + code + ", id, " + TextOrEmpty(store.FieldSql("cUserName")) +
                              " FROM f_user WHERE ucode = ? AND " + code + " IN (SELECT value FROM json_each(?))");
    found.Bind(1, c.factory).Bind(2, JsonTextArray(workers));
    while (found.Step()) {
      auto [at, added] = names.emplace(found.Text(0), std::make_pair(found.Int(1), found.Text(2)));
      if (!added && found.Int(1) < at->second.first) at->second = {found.Int(1), found.Text(2)};
    }
  }
  // The last link of the order at the process (the highest id) gives the date.
  std::map<std::pair<long long, std::string>, std::pair<long long, std::string>> dues;
  {
    const RecordStore& store = stores.Of("order_proset");
    const std::string order = store.FieldSql("nWeavID");
    rapidjson::Document ids(rapidjson::kArrayType);
    for (const auto& [number, found] : orders) ids.PushBack(static_cast<int64_t>(found.first), ids.GetAllocator());
    auto found =
        c.db.Prepare("SELECT " + order + ", " + TextOrEmpty(store.FieldSql("cProcessName")) + ", id, " +
                     TextOrEmpty(store.FieldSql("cDeliveryDate")) + " FROM f_order_proset WHERE ucode = ? AND " +
                     order + " IN (SELECT value FROM json_each(?))");
    found.Bind(1, c.factory).Bind(2, ToJsonText(ids));
    while (found.Step()) {
      auto& due = dues[{found.Int(0), found.Text(1)}];
      if (found.Int(2) > due.first) due = {found.Int(2), found.Text(3)};
    }
  }
  const std::time_t now =
      std::time(nullptr) +
      std::chrono::duration_cast<std::chrono::seconds>(c.service.GetSessions().ClockShift()).count();
  for (auto& row : rows) {
    const auto order = orders.find(row.text[1]);
    const auto name = names.find(row.text[2]);
    row.text[kUserName] = name == names.end() ? std::string() : name->second.second;
    row.text[kKuanhao] = order == orders.end() ? std::string() : order->second.second;
    std::string due;
    if (order != orders.end())
      if (auto link = dues.find({order->second.first, row.text[0]}); link != dues.end()) due = link->second.second;
    row.text[kDeliveryDate] = due;
    row.diff = due.empty() ? 0 : DaysLate(due, now);
  }
}

// Every group of the query, filtered and sorted in memory (for a query of days that do not hold
// every record, or whose filters or sort name a looked-up field or that sorts): the days' records
// are grouped here, in the groups' texts order (their texts joined by NULs order as they do);
// the looked-up fields are filled when a filter or the sort names them.
std::vector<StatRow> AllRows(Context& c, const StatQuery& query) {
  const GroupSql groups = GroupsOf(c, query, {}, true);
  std::vector<StatRow> rows;
  if (groups.kept) {
    auto stmt = groups.Prepare(c.db, c.factory, groups.sql + OrderOf(StatQuery{}));
    while (stmt.Step()) rows.push_back(RowOf(stmt));
  } else {
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::size_t> at;
    auto stmt = groups.Prepare(c.db, c.factory, groups.sql);
    const int sent = static_cast<int>(kTransStatFields.size());
    std::string key;
    while (stmt.Step()) {
      key.clear();
      for (int i = 0; i < sent; ++i) key.append(stmt.TextView(i)).push_back('\0');
      auto [found, added] = at.try_emplace(key, rows.size());
      if (added) {
        keys.push_back(key);
        rows.push_back(RowOf(stmt));
      } else {
        rows[found->second].sent += stmt.Int(sent);
        rows[found->second].received += stmt.Int(sent + 1);
      }
    }
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<StatRow> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
  }
  if (query.LooksUp()) LookUp(c, rows);
  const auto field = [](StatRow& row, const std::string& name) {
    return TextFields().count(name) ? row.text[RowTextIndex(name)] : std::to_string(row.Number(name));
  };
  std::vector<StatRow> kept;
  for (auto& row : rows) {
    const bool matches =
        std::all_of(query.fuzzy.begin(), query.fuzzy.end(),
                    [&](const auto& f) { return field(row, f.first).find(f.second) != std::string::npos; }) &&
        std::all_of(query.exact.begin(), query.exact.end(),
                    [&](const auto& f) { return field(row, f.first) == f.second; });
    if (matches) kept.push_back(std::move(row));
  }
  if (!query.sortField.empty()) {
    const bool numeric = NumberFields().count(query.sortField) > 0;
    const std::string& sortField = query.sortField;
    const std::size_t text = RowTextIndex(sortField);
    std::stable_sort(kept.begin(), kept.end(), [&](const StatRow& a, const StatRow& b) {
      const bool less = numeric ? a.Number(sortField) < b.Number(sortField) : a.text[text] < b.text[text];
      const bool more = numeric ? b.Number(sortField) < a.Number(sortField) : b.text[text] < a.text[text];
      return query.sortDirection == "a" ? less : more;
    });
  }
  return kept;
}

// Whether the query is answered from the kept groups in their own order, counted once.
bool KeptInOrder(Context& c, const StatQuery& query) {
  return !query.LooksUp() && query.sortField.empty() && DaysHoldEvery(c, query);
}

// The groups of a query whose filters and sort name no looked-up field, counted with their
// totals in one pass and kept between the count and the pages while nothing is written: numbers
// the count and the totals of kTotalFields, ids unused, and in the groups' own order the texts of
// every kBookmarkStep-th group (the last of each step), from which a page is read on.
constexpr std::array<const char*, 3> kTotalFields = {"nSendReceiptNum", "nRecvReceiptNum", "nNotRecvReceiptNum"};
constexpr long long kBookmarkStep = 1000;

std::string KeptKey(Context& c) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartObject();
  for (const auto& member : c.Json().GetObject()) {
    if (std::string_view(member.name.GetString()) == "npage" || std::string_view(member.name.GetString()) == "nsize")
      continue;
    writer.Key(member.name.GetString(), member.name.GetStringLength());
    member.value.Accept(writer);
  }
  writer.EndObject();
  return "trans statistics\n" + c.factory + '\n' + text.GetString();
}

std::shared_ptr<const Service::KeptResult> CountedGroups(Context& c, const StatQuery& query) {
  const std::string key = KeptKey(c);
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  const GroupSql groups = GroupsOf(c, query);
  auto stmt = groups.Prepare(c.db, c.factory, groups.sql + OrderOf(query));
  const int sent = static_cast<int>(kTransStatFields.size());
  long long count = 0, sentTotal = 0, receivedTotal = 0, outTotal = 0;
  auto found = std::make_shared<Service::KeptResult>();
  while (stmt.Step()) {
    const long long out = stmt.Int(sent), in = stmt.Int(sent + 1);
    sentTotal += out;
    receivedTotal += in;
    outTotal += std::max(0LL, out - in);
    if (++count % kBookmarkStep == 0) {
      rapidjson::Document texts(rapidjson::kArrayType);
      for (std::size_t i = 0; i < groups.keys.size(); ++i) {
        const std::string_view value = stmt.TextView(static_cast<int>(i));
        texts.PushBack(
            rapidjson::Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), texts.GetAllocator()),
            texts.GetAllocator());
      }
      found->texts.emplace(IntText(count / kBookmarkStep), ToJsonText(texts));
    }
  }
  found->numbers = {static_cast<double>(count), static_cast<double>(sentTotal), static_cast<double>(receivedTotal),
                    static_cast<double>(outTotal)};
  c.service.Keep(key, c.generation, found);
  return found;
}

// The rows of one page of such a query, read on from the bookmark before it.
std::vector<StatRow> PageOf(Context& c, const StatQuery& query, const Service::KeptResult& counted, long long offset,
                            long long size) {
  std::vector<std::string> after;
  if (const auto mark = counted.texts.find(IntText(offset / kBookmarkStep)); mark != counted.texts.end()) {
    rapidjson::Document texts;
    texts.Parse(mark->second.c_str(), mark->second.size());
    for (const auto& value : texts.GetArray()) after.emplace_back(value.GetString(), value.GetStringLength());
    offset %= kBookmarkStep;
  }
  const GroupSql groups = GroupsOf(c, query, after);
  const std::string limit = std::to_string(groups.binds.size() + 2);
  auto stmt = groups.Prepare(
      c.db, c.factory,
      groups.sql + OrderOf(query) + " LIMIT ?" + limit + " OFFSET ?" + std::to_string(groups.binds.size() + 3));
  stmt.Bind(static_cast<int>(groups.binds.size()) + 2, static_cast<long long>(size))
      .Bind(static_cast<int>(groups.binds.size()) + 3, offset);
  std::vector<StatRow> rows;
  while (stmt.Step()) rows.push_back(RowOf(stmt));
  LookUp(c, rows);
  return rows;
}

// The rows of a page of every group in their own order (offset below the count) without the
// bookmarks: read on from the first group, or back from the last, whichever lies nearer.
std::vector<StatRow> PageFromNearerEnd(Context& c, const StatQuery& query, long long groups, long long offset,
                                       long long size) {
  const long long taken = std::min(size, groups - offset), fromEnd = groups - offset - taken;
  if (offset <= fromEnd) return PageOf(c, query, Service::KeptResult{}, offset, size);
  const GroupSql every = GroupsOf(c, query);
  const int limit = static_cast<int>(every.binds.size()) + 2;
  auto stmt = every.Prepare(c.db, c.factory,
                            every.sql + " ORDER BY " + KeyOrder(true) + " LIMIT ?" + std::to_string(limit) +
                                " OFFSET ?" + std::to_string(limit + 1));
  stmt.Bind(limit, taken).Bind(limit + 1, fromEnd);
  std::vector<StatRow> rows;
  while (stmt.Step()) rows.push_back(RowOf(stmt));
  std::reverse(rows.begin(), rows.end());
  LookUp(c, rows);
  return rows;
}

// Every group of such a query (AllRows), kept the same way: numbers the count and the totals, the
// rows one after another in texts under kKeptRows (each text by its length, then the three
// numbers), ids where each row begins.
constexpr const char* kKeptRows = "rows";

void AppendRow(std::string& out, const StatRow& row) {
  for (const auto& text : row.text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&size), sizeof size).append(text);
  }
  for (const long long number : {row.sent, row.received, row.diff})
    out.append(reinterpret_cast<const char*>(&number), sizeof number);
}

StatRow ReadRow(const std::string& in, std::size_t at) {
  StatRow row;
  for (auto& text : row.text) {
    std::uint32_t size = 0;
    std::memcpy(&size, in.data() + at, sizeof size);
    text.assign(in, at + sizeof size, size);
    at += sizeof size + size;
  }
  for (long long* number : {&row.sent, &row.received, &row.diff}) {
    std::memcpy(number, in.data() + at, sizeof *number);
    at += sizeof *number;
  }
  return row;
}

std::shared_ptr<const Service::KeptResult> KeptRows(Context& c, const StatQuery& query) {
  const std::string key = KeptKey(c);
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  const std::vector<StatRow> rows = AllRows(c, query);
  auto found = std::make_shared<Service::KeptResult>();
  std::string& texts = found->texts[kKeptRows];
  long long sent = 0, received = 0, out = 0;
  for (const auto& row : rows) {
    found->ids.push_back(static_cast<long long>(texts.size()));
    AppendRow(texts, row);
    sent += row.sent;
    received += row.received;
    out += row.Number("nNotRecvReceiptNum");
  }
  found->numbers = {static_cast<double>(rows.size()), static_cast<double>(sent), static_cast<double>(received),
                    static_cast<double>(out)};
  c.service.Keep(key, c.generation, found);
  return found;
}

// The count and totals of a query of every group in their own order, kept at write time: none for
// a query with a filter or a sort.
std::optional<TransStatTotals> EveryGroup(Context& c, const StatQuery& query) {
  if (!query.fuzzy.empty() || !query.exact.empty() || !KeptInOrder(c, query)) return std::nullopt;
  return ReadTransStatTotals(c.db, c.factory, query.mergeSizes);
}

Reply StatisticsCount(Context& c) {
  const StatQuery query = ReadQuery(c.Json());
  if (const auto every = EveryGroup(c, query)) return MakeSuccessRaw(IntText(every->groups));
  const auto counted = KeptInOrder(c, query) ? CountedGroups(c, query) : KeptRows(c, query);
  return MakeSuccessRaw(IntText(static_cast<long long>(counted->numbers.at(0))));
}

Reply StatisticsData(Context& c) {
  const auto& body = c.Json();
  const StatQuery query = ReadQuery(body);
  const auto number = [&](const char* name) {
    auto it = body.FindMember(name);
    if (it == body.MemberEnd() || !it->value.IsInt64()) throw RequestError(std::string("缺少 ") + name);
    return it->value.GetInt64();
  };
  const long long page = number("npage");
  const long long size = number("nsize");
  if (page < 1 || size < 1) throw RequestError("npage 与 nsize 须不小于 1");
  // The totals of the summed columns over every row of the query.
  std::vector<std::string> summed;
  auto stats = body.FindMember("statisticsMap");
  if (stats != body.MemberEnd() && stats->value.IsObject())
    for (const auto& m : stats->value.GetObject())
      if (NumberFields().count(m.name.GetString()) && std::string(m.name.GetString()) != "diff")
        summed.push_back(m.name.GetString());
  std::vector<StatRow> rows;
  std::map<std::string, long long> sums;
  if (!KeptInOrder(c, query)) {
    const auto counted = KeptRows(c, query);
    for (std::size_t i = 0; i < kTotalFields.size(); ++i)
      sums[kTotalFields[i]] = static_cast<long long>(counted->numbers.at(i + 1));
    const std::string& kept = counted->texts.at(kKeptRows);
    const std::size_t first = static_cast<std::size_t>((page - 1) * size);
    for (std::size_t i = first; i < counted->ids.size() && i < first + static_cast<std::size_t>(size); ++i)
      rows.push_back(ReadRow(kept, static_cast<std::size_t>(counted->ids[i])));
    if (!query.LooksUp()) LookUp(c, rows);
  } else if (const auto every = EveryGroup(c, query)) {
    // A page of every group reads from the nearer end: no walk over every group for bookmarks
    // after each write.
    sums = {{"nSendReceiptNum", every->sent}, {"nRecvReceiptNum", every->received}, {"nNotRecvReceiptNum", every->out}};
    if ((page - 1) * size < every->groups) rows = PageFromNearerEnd(c, query, every->groups, (page - 1) * size, size);
  } else {
    const auto counted = CountedGroups(c, query);
    for (std::size_t i = 0; i < kTotalFields.size(); ++i)
      sums[kTotalFields[i]] = static_cast<long long>(counted->numbers.at(i + 1));
    if ((page - 1) * size < static_cast<long long>(counted->numbers.at(0)))
      rows = PageOf(c, query, *counted, (page - 1) * size, size);
  }
  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  for (const auto& row : rows) {
    rapidjson::Value item(rapidjson::kObjectType);
    for (const std::size_t i : NameOrder())
      item.AddMember(rapidjson::StringRef(kRowTexts[i]), rapidjson::Value(row.text[i].c_str(), alloc), alloc);
    item.AddMember("nSendReceiptNum", static_cast<int64_t>(row.sent), alloc);
    item.AddMember("nRecvReceiptNum", static_cast<int64_t>(row.received), alloc);
    item.AddMember("diff", static_cast<int64_t>(row.diff), alloc);
    data.PushBack(item, alloc);
  }
  rapidjson::Document totals(rapidjson::kArrayType);
  if (stats != body.MemberEnd() && stats->value.IsObject()) {
    rapidjson::Value members(rapidjson::kObjectType);
    for (const auto& field : summed)
      members.AddMember(rapidjson::Value(field.c_str(), totals.GetAllocator()),
                        rapidjson::Value(std::to_string(sums[field]).c_str(), totals.GetAllocator()),
                        totals.GetAllocator());
    totals.PushBack(members, totals.GetAllocator());
  }
  return MakeSuccess(&data, &totals);
}

}  // namespace

void RegisterTransStatisticsHandlers(CustomHandlers& handlers) {
  handlers["transStatisticsCount"] = {StatisticsCount, false};
  handlers["transStatisticsData"] = {StatisticsData, false};
}

}  // namespace loomserve
