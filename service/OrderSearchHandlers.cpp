// The order search page's routes: the counted and paged order list with its show options, date
// kinds, default sorts and search bar; the projected finish dates; the orders of the warning
// rules; and the state changes of orders (audit, void, urgency, lock, finish).
#include "FgLedger.h"
#include "FileRecords.h"
#include "IdBatch.h"
#include "ListQuery.h"
#include "OrderHandlers.h"
#include "OrderSearchColumns.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

using Alloc = rapidjson::Document::AllocatorType;

const rapidjson::Value& NeedObject(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  return body;
}

const rapidjson::Value& NeedArray(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  return body;
}

std::string TextOf(const rapidjson::Value& body, const char* name) {
  auto it = body.FindMember(name);
  if (it == body.MemberEnd() || it->value.IsNull()) return "";
  if (!it->value.IsString()) throw RequestError(std::string(name) + " 必须是文字");
  return it->value.GetString();
}

// A change of some members of one stored order.
class Members {
 public:
  Members() : doc_(rapidjson::kObjectType) {}
  Members& Set(const char* name, const std::string& text) {
    doc_.AddMember(rapidjson::StringRef(name), rapidjson::Value(text.c_str(), doc_.GetAllocator()),
                   doc_.GetAllocator());
    return *this;
  }
  Members& Set(const char* name, long long value) {
    doc_.AddMember(rapidjson::StringRef(name), static_cast<int64_t>(value), doc_.GetAllocator());
    return *this;
  }
  long long Store(RecordStore& store, const std::string& factory, long long id) const {
    return StoreRecord(store, doc_, factory, id);
  }
  std::string Json() const { return ToJsonText(doc_); }
  // The same change of every record of the ids, in one statement.
  int StoreEach(RecordStore& store, const std::vector<long long>& ids) const {
    return store.PatchEach(IdArrayJson(ids), ToJsonText(doc_));
  }

 private:
  rapidjson::Document doc_;
};

std::string DateText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::string Today() { return DateText(std::time(nullptr)); }
std::string DaysFromToday(long long days) { return DateText(std::time(nullptr) + days * 86400); }
std::string DayOf(const std::string& date) { return date.substr(0, std::min<std::size_t>(10, date.size())); }

// The order's state as the view rows and the search judge it.
bool Overdue(const Row& order, const std::string& today) {
  const std::string due = DayOf(order.Text("dJiaohuoDate"));
  return order.Int("isFinished") != 1 && !due.empty() && due < today;
}

// ---- the search body -----------------------------------------------------------------------

// Members of the search body besides the five maps; every other member is refused.
const std::set<std::string, std::less<>> kPageMembers = {"nInvalid",         "nFinished",      "nPage",     "nSize",
                                                         "nShowAll",         "cUCode",         "startDate", "endDate",
                                                         "nDefaultSortType", "nFilterDateType"};
const char* const kDateFields[] = {"dRecordDate", "dOrderDate", "dJiaohuoDate", "dFinishedDate"};
// Filters the service works out per order rather than reads from the stored header.
const std::set<std::string, std::less<>> kPrintStates = {"nPrPrintState", "nBrPrintState"};

struct Search {
  long long page = 1, size = 50, showAll = 0, sortType = 0, dateType = 0;
  std::string start, end;
  RecordQuery query;     // what SQL decides
  bool overdue = false;  // dJiaohuoDate "1"
  std::vector<std::pair<std::string, long long>> printStates;
  const FieldDef* sortField = nullptr;  // sortMap
  bool ascending = true;
  std::vector<const FieldDef*> statistics;
};

const FieldDef& NeedField(const Family& family, const std::string& name) {
  const FieldDef* field = family.Find(name);
  if (!field) throw RequestError("未知字段: " + name);
  return *field;
}

const rapidjson::Value& NeedMap(const rapidjson::Value& value, const std::string& name) {
  if (!value.IsObject()) throw RequestError(name + " 必须是对象");
  return value;
}

std::string MapText(const rapidjson::Value& value, const std::string& name) {
  if (auto text = ScalarText(value)) return *text;
  throw RequestError(name + " 的值必须是文字或数字");
}

long long MemberInt(const rapidjson::Value& value, const std::string& name) {
  if (value.IsInt64()) return value.GetInt64();
  if (value.IsString())
    if (auto parsed = ParseInteger(Trim(value.GetString()))) return *parsed;
  throw RequestError(name + " 必须是整数");
}

Search ReadSearch(Context& c) {
  const Family& family = FamilyOf(c.service.Routes(), "order");
  const rapidjson::Value& body = NeedObject(c);
  Search s;
  for (const auto& member : body.GetObject()) {
    const std::string name = member.name.GetString();
    const rapidjson::Value& value = member.value;
    if (name == "fuzzymatchMap") {
      for (const auto& m : NeedMap(value, name).GetObject())
        AddCondition(s.query, MakeCondition(family, m.name.GetString(), MapText(m.value, name), true));
    } else if (name == "searchBarMap") {
      // Any of the named fields holding the text.
      std::vector<Condition> any;
      for (const auto& m : NeedMap(value, name).GetObject())
        any.push_back(MakeCondition(family, m.name.GetString(), MapText(m.value, name), true));
      if (!any.empty()) s.query.groups.push_back(std::move(any));
    } else if (name == "exactMatchMap") {
      const rapidjson::Value& map = NeedMap(value, name);
      if (auto due = map.FindMember("dJiaohuoDate"); due != map.MemberEnd() && MapText(due->value, name) == "1")
        s.overdue = true;
      for (const auto& m : map.GetObject()) {
        const std::string field = m.name.GetString(), text = MapText(m.value, name);
        if (field == "dJiaohuoDate" && s.overdue) continue;
        if (field == "isFinished" && s.overdue) continue;  // overdue means unfinished
        if (kPrintStates.count(field)) {
          auto state = ParseInteger(text);
          if (!state || *state < 0 || *state > 2) throw RequestError(field + " 必须是 0、1 或 2");
          s.printStates.emplace_back(field, *state);
          continue;
        }
        AddCondition(s.query, MakeCondition(family, field, text, false));
      }
    } else if (name == "sortMap") {
      for (const auto& m : NeedMap(value, name).GetObject()) {
        const std::string way = MapText(m.value, name);
        if (way != "a" && way != "d") throw RequestError("排序方向必须是 a 或 d");
        s.sortField = &NeedField(family, m.name.GetString());
        s.ascending = way == "a";
      }
    } else if (name == "statisticsMap") {
      for (const auto& m : NeedMap(value, name).GetObject()) {
        const FieldDef& field = NeedField(family, m.name.GetString());
        if (field.type == FieldType::Int || field.type == FieldType::Double) s.statistics.push_back(&field);
      }
    } else if (!kPageMembers.count(name)) {
      throw RequestError("未知成员: " + name);
    } else if (name == "startDate" || name == "endDate" || name == "cUCode") {
      if (!value.IsString()) throw RequestError(name + " 必须是文字");
      if (name == "startDate") s.start = Trim(value.GetString());
      if (name == "endDate") s.end = Trim(value.GetString());
    } else {
      const long long number = MemberInt(value, name);
      if (name == "nPage") s.page = number;
      if (name == "nSize") s.size = number;
      if (name == "nShowAll") s.showAll = number;
      if (name == "nDefaultSortType") s.sortType = number;
      if (name == "nFilterDateType") s.dateType = number;
    }
  }
  if (s.page < 1 || s.size < 1 || s.size > 10000) throw RequestError("分页参数无效");
  if (s.showAll < 0 || s.showAll > 3) throw RequestError("nShowAll 须在 0 到 3 之间");
  if (s.dateType < 0 || s.dateType > 3) throw RequestError("nFilterDateType 须在 0 到 3 之间");
  // 0 in production, 1 all, 2 not void, 3 void only.
  if (s.showAll == 0 || s.showAll == 2) AddCondition(s.query, MakeCondition(family, "bInvalid", "0", false));
  if (s.showAll == 0) AddCondition(s.query, MakeCondition(family, "isFinished", "0", false));
  if (s.showAll == 3) AddCondition(s.query, MakeCondition(family, "bInvalid", "1", false));
  return s;
}

// What a search's orders are arranged by: a member (a number where the member is one, else its
// text), or the due date (its text, the orders without one last); newest first without a field.
// Among equal keys the newest come first.
struct Arrangement {
  const char* field = nullptr;
  bool ascending = true;
  bool dueDate = false;
};

Arrangement ArrangementOf(const Search& s) {
  if (s.sortField) return {s.sortField->name.c_str(), s.ascending, false};
  if (s.sortType == 1) return {"dJiaohuoDate", true, true};
  if (s.sortType == 2) return {"nTotalQuantity", false, false};
  return {};
}

struct SortKey {
  bool number = false;
  double value = 0;
  std::string text;
};

// The positions of `ids` (keys[i] the key of ids[i]) in the arrangement's order.
std::vector<std::size_t> Arrange(const std::vector<long long>& ids, const std::vector<SortKey>& keys,
                                 const Arrangement& how) {
  std::vector<std::size_t> order(ids.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (!how.field) {
    std::sort(order.begin(), order.end(), [&ids](std::size_t a, std::size_t b) { return ids[a] > ids[b]; });
    return order;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const SortKey &x = keys[a], &y = keys[b];
    if (how.dueDate && x.text.empty() != y.text.empty()) return y.text.empty();
    int compare = 0;
    if (x.number && y.number)
      compare = x.value < y.value ? -1 : y.value < x.value;
    else
      compare = x.text.compare(y.text);
    if (compare == 0) return ids[a] > ids[b];
    return how.ascending ? compare < 0 : compare > 0;
  });
  return order;
}

// The orders of the search in the order asked, the view members of the print-state filters set.
std::vector<Row> Find(Stores& stores, const Search& s) {
  std::vector<Row> rows = Stores::Parse(stores.Of("order").Select(s.query));
  const std::string today = Today();
  const char* dateField = kDateFields[s.dateType];
  std::erase_if(rows, [&](Row& order) {
    if (s.overdue && !Overdue(order, today)) return true;
    const std::string day = DayOf(order.Text(dateField));
    if (!s.start.empty() && (day.empty() || day < DayOf(s.start))) return true;
    if (!s.end.empty() && (day.empty() || day > DayOf(s.end))) return true;
    if (!s.printStates.empty()) {
      AddOrderViewMembers(stores, order);
      for (const auto& [field, state] : s.printStates)
        if (order.Int(field.c_str()) != state) return true;
    }
    return false;
  });
  // Each row's sort key read once.
  const Arrangement how = ArrangementOf(s);
  std::vector<long long> ids(rows.size());
  std::vector<SortKey> keys(how.field ? rows.size() : 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ids[i] = rows[i].id;
    if (!how.field) continue;
    const auto member = rows[i].doc.FindMember(how.field);
    if (member == rows[i].doc.MemberEnd()) continue;
    if (member->value.IsNumber() && !how.dueDate)
      keys[i] = {true, member->value.GetDouble(), {}};
    else if (member->value.IsString())
      keys[i].text.assign(member->value.GetString(), member->value.GetStringLength());
  }
  std::vector<Row> out;
  out.reserve(rows.size());
  for (std::size_t i : Arrange(ids, keys, how)) out.push_back(std::move(rows[i]));
  return out;
}

// Find's query with the date bounds as conditions: a bound excludes the orders without that
// date, as Find does.
RecordQuery QueryWithDates(const Family& family, const Search& s) {
  RecordQuery query = s.query;
  const char* dateField = kDateFields[s.dateType];
  auto bound = [&](const std::string& day, Compare compare) {
    Condition condition = MakeCondition(family, dateField, day, false);
    condition.compare = compare;
    AddCondition(query, std::move(condition));
  };
  if (!s.start.empty() || !s.end.empty()) bound(s.start.empty() ? "0" : DayOf(s.start), Compare::DayFrom);
  if (!s.end.empty()) bound(DayOf(s.end), Compare::DayTo);
  return query;
}

// A search newest first with no filter worked out per order (overdue, print states): the store
// answers it from its columns and indexes, without reading every header.
bool IsPlain(const Search& s) { return !s.overdue && s.printStates.empty() && !s.sortField && s.sortType == 0; }

// Find's ids, newest first, and the statistics' sums of a plain search.
void FindPlain(Stores& stores, const Search& s, Service::KeptResult& found) {
  RecordStore& orders = stores.Of("order");
  const RecordQuery query = QueryWithDates(orders.GetFamily(), s);
  found.ids = orders.SelectIds(query);
  std::reverse(found.ids.begin(), found.ids.end());
  if (s.statistics.empty()) return;
  rapidjson::Document totals;
  totals.Parse(orders.Totals(query, s.statistics).c_str());
  for (const FieldDef* field : s.statistics) {
    auto it = totals.FindMember(field->name.c_str());
    found.numbers.push_back(it != totals.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0);
  }
}

// Whether every field the query's conditions name is a kept search column.
bool OnSearchColumns(const Family& family, const RecordQuery& query, const std::vector<const FieldDef*>& columns) {
  const auto kept = [&family](const FieldDef* field) { return IsOrderSearchColumn(family, *field); };
  for (const auto& group : query.groups)
    for (const Condition& condition : group)
      if (!kept(condition.field)) return false;
  return std::all_of(columns.begin(), columns.end(), kept);
}

// The ids and sums Find (or FindPlain) gives, read in one pass over the sort member's and the
// summed members' columns instead of the headers (over the kept search columns where they hold
// every field asked): a search with no filter worked out per order, arranged by a text or
// integer member, summing integer members. False where the values met are of another kind,
// which only the headers order and sum as Find does.
bool FindInOnePass(Context& c, Stores& stores, const Search& s, Service::KeptResult& found) {
  if (s.overdue || !s.printStates.empty()) return false;
  RecordStore& orders = stores.Of("order");
  const Family& family = orders.GetFamily();
  const Arrangement how = ArrangementOf(s);
  std::vector<const FieldDef*> columns;
  if (how.field) {
    const FieldDef& key = NeedField(family, how.field);
    if (key.type != FieldType::String && key.type != FieldType::Int) return false;
    columns.push_back(&key);
  }
  for (const FieldDef* field : s.statistics) {
    if (field->type != FieldType::Int) return false;
    columns.push_back(field);
  }
  const int firstSum = how.field ? 2 : 1;
  std::vector<long long> ids, sums(s.statistics.size(), 0);
  std::vector<SortKey> keys;
  bool known = true;
  const auto take = [&](const Statement& row) {
    ids.push_back(row.Int(0));
    if (how.field) {
      SortKey& key = keys.emplace_back();
      if (row.IsText(1))
        key.text = row.TextView(1);
      else if (row.IsInteger(1))
        key = {!how.dueDate, static_cast<double>(row.Int(1)), {}};  // by due date texts only
      else if (!row.IsNull(1))
        known = false;
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
      const int column = firstSum + static_cast<int>(i);
      if (row.IsInteger(column))
        sums[i] += row.Int(column);
      else if (!row.IsNull(column))
        known = false;
    }
  };
  const RecordQuery query = QueryWithDates(family, s);
  if (OnSearchColumns(family, query, columns))
    EachOrderSearchRow(c.db, family, c.factory, query, columns, take);
  else
    orders.EachRow(query, columns, take);
  if (!known) return false;
  found.ids.reserve(ids.size());
  for (std::size_t i : Arrange(ids, keys, how)) found.ids.push_back(ids[i]);
  for (long long sum : sums) found.numbers.push_back(static_cast<double>(sum));
  return true;
}

// The search as a key of the kept result: the factory, the day (overdue and the print states
// follow it) and the body without its paging members.
std::string SearchKey(Context& c) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartObject();
  for (const auto& member : NeedObject(c).GetObject()) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    if (name == "nPage" || name == "nSize") continue;
    writer.Key(member.name.GetString(), member.name.GetStringLength());
    member.value.Accept(writer);
  }
  writer.EndObject();
  return c.factory + '\n' + Today() + '\n' + text.GetString();
}

// The ids of the search's orders in order and the sums of its statistics fields. The page asks
// for the count and then for a page of the same search: the second finds them kept.
std::shared_ptr<const Service::KeptResult> Found(Context& c, Stores& stores, const Search& s) {
  const std::string key = SearchKey(c);
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  auto found = std::make_shared<Service::KeptResult>();
  if (FindInOnePass(c, stores, s, *found)) {
    // answered from the columns
  } else if (IsPlain(s)) {
    FindPlain(stores, s, *found);
  } else {
    const std::vector<Row> rows = Find(stores, s);
    found->ids.reserve(rows.size());
    for (const Row& row : rows) found->ids.push_back(row.id);
    for (const FieldDef* field : s.statistics) {
      double sum = 0;
      for (const auto& row : rows) sum += row.Real(field->name.c_str());
      found->numbers.push_back(sum);
    }
  }
  c.service.Keep(key, c.generation, found);
  return found;
}

// The view rows of page `page` (of `size`) of the orders `ids`, read by id and put in their order.
rapidjson::Document PageOfOrders(Context& c, Stores& stores, const std::vector<long long>& ids, long long page,
                                 long long size) {
  const auto first = static_cast<std::size_t>((page - 1) * size);
  const std::size_t last = std::min(ids.size(), first + static_cast<std::size_t>(size));
  std::vector<Row> rows;
  if (first < last) {
    const Family& family = FamilyOf(c.service.Routes(), "order");
    RecordQuery query;
    std::vector<Condition> wanted;
    for (std::size_t i = first; i < last; ++i)
      wanted.push_back(MakeCondition(family, family.idField, std::to_string(ids[i]), false));
    query.groups.push_back(std::move(wanted));
    rows = Stores::Parse(stores.Of("order").Select(query));
  }
  std::map<long long, Row*> byId;
  for (Row& row : rows) byId[row.id] = &row;
  rapidjson::Document out(rapidjson::kArrayType);
  for (std::size_t i = first; i < last; ++i) {
    auto row = byId.find(ids[i]);
    if (row == byId.end()) continue;
    AddOrderViewMembers(stores, *row->second);
    out.PushBack(rapidjson::Value(row->second->doc, out.GetAllocator()), out.GetAllocator());
  }
  return out;
}

Reply SearchCount(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(std::to_string(Found(c, stores, ReadSearch(c))->ids.size()));
}

Reply SearchList(Context& c) {
  Stores stores = StoresOf(c);
  const Search s = ReadSearch(c);
  const auto found = Found(c, stores, s);
  rapidjson::Document totals(rapidjson::kObjectType);
  for (std::size_t i = 0; i < s.statistics.size(); ++i) {
    const FieldDef* field = s.statistics[i];
    const double sum = found->numbers[i];
    rapidjson::Value name(field->name.c_str(), totals.GetAllocator());
    if (field->type == FieldType::Int)
      totals.AddMember(name, static_cast<int64_t>(sum), totals.GetAllocator());
    else
      totals.AddMember(name, sum, totals.GetAllocator());
  }
  rapidjson::Document out = PageOfOrders(c, stores, found->ids, s.page, s.size);
  rapidjson::Document data2(rapidjson::kArrayType);
  data2.PushBack(rapidjson::Value(totals, data2.GetAllocator()), data2.GetAllocator());
  return MakeSuccess(&out, &data2);
}

// ---- finish dates and warning rules -------------------------------------------------------

// The day the order's pieces will be done at the pace of its receipts so far: none while
// nothing is received (or nothing is left to count).
std::optional<std::string> ProjectedFinish(Stores& stores, Row& order) {
  AddOrderViewMembers(stores, order);
  const double progress = order.Real("fProcess");
  const std::string started =
      DayOf(order.Text("dOrderDate").empty() ? order.Text("dRecordDate") : order.Text("dOrderDate"));
  if (progress <= 0.0 || started.size() != 10) return std::nullopt;
  std::tm begin{};
  if (std::sscanf(started.c_str(), "%d-%d-%d", &begin.tm_year, &begin.tm_mon, &begin.tm_mday) != 3) return std::nullopt;
  begin.tm_year -= 1900;
  begin.tm_mon -= 1;
  begin.tm_hour = 12;
  const std::time_t from = std::mktime(&begin), now = std::time(nullptr);
  if (from == -1 || from > now) return std::nullopt;
  const double elapsed = std::difftime(now, from);
  return DateText(from + static_cast<std::time_t>(elapsed * 100.0 / std::min(progress, 100.0)));
}

Reply ExpireDates(Context& c) {
  Stores stores = StoresOf(c);
  const rapidjson::Value& numbers = NeedArray(c);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const auto& number : numbers.GetArray()) {
    if (!number.IsString()) throw RequestError("加工单号必须是文字");
    auto rows = stores.Rows("order", {{"cWeaveOrder", number.GetString()}});
    if (rows.empty()) continue;
    auto date = ProjectedFinish(stores, rows.front());
    if (!date) continue;
    rapidjson::Value item(rapidjson::kObjectType);
    item.AddMember("cWeaveOrder", rapidjson::Value(number.GetString(), alloc), alloc);
    item.AddMember("expire_date", rapidjson::Value(date->c_str(), alloc), alloc);
    out.PushBack(item, alloc);
  }
  return MakeSuccess(&out);
}

// The four warning rules, each with its flag and its days.
struct Rules {
  long long flag[4] = {};
  long long days[4] = {3, 7, 3, 7};
};
constexpr const char* kRuleKeys[4][2] = {{"bunfinished", "unfinishedDay"},
                                         {"bunshipped", "unshippeDay"},
                                         {"bstagnant", "stagnantDay"},
                                         {"bdelivery", "deliveryDay"}};

// What the rules read of an order: its stored state and the days of its due date and entry.
struct CheckFacts {
  long long id = 0;
  bool open = false;  // neither void nor finished
  std::string due, entered;
};

// The facts of each order of the query (from the stored columns, no document read), in the
// query's order when `inOrder`.
void EachFacts(RecordStore& orders, const RecordQuery& query, bool inOrder,
               const std::function<void(const CheckFacts&)>& each) {
  std::vector<const FieldDef*> fields;
  for (const char* name : {"bInvalid", "isFinished", "dJiaohuoDate", "dRecordDate"})
    fields.push_back(&NeedField(orders.GetFamily(), name));
  const auto day = [](const Statement& row, int column) {
    return row.IsText(column) ? DayOf(std::string(row.TextView(column))) : std::string();
  };
  CheckFacts facts;
  orders.EachRow(
      query, fields,
      [&](const Statement& row) {
        facts.id = row.Int(0);
        const long long invalid = row.IsInteger(1) ? row.Int(1) : 0, finished = row.IsInteger(2) ? row.Int(2) : 0;
        facts.open = invalid == 0 && finished != 1;
        facts.due = day(row, 3);
        facts.entered = day(row, 4);
        each(facts);
      },
      inOrder);
}

// The ticked rules against today. An order has stagnated when neither its entry day nor the day of
// any of its send/receive records reaches the rule's first day; the orders with a record that
// does are read once, over the records' time index.
class RuleJudge {
 public:
  RuleJudge(Stores& stores, const Rules& rules)
      : rules_(rules),
        today_(Today()),
        overdue_{DaysFromToday(-rules.days[0]), DaysFromToday(-rules.days[1])},
        stagnant_(DaysFromToday(-rules.days[2])),
        soon_(DaysFromToday(rules.days[3])) {
    if (!rules.flag[2]) return;
    RecordStore& records = stores.Of("trans_record");
    auto stmt =
        stores.Db().Prepare("SELECT DISTINCT " + records.FieldSql("nOrderId") +
                            " FROM f_trans_record WHERE ucode = ?1 AND " + records.FieldSql("dRecordTime") + " >= ?2");
    stmt.Bind(1, stores.Factory()).Bind(2, stagnant_);
    while (stmt.Step())
      if (stmt.IsInteger(0)) moved_.insert(stmt.Int(0));
  }

  bool Matches(const CheckFacts& order) const {
    if (!order.open) return false;
    const std::string& due = order.due;
    if (rules_.flag[0] && !due.empty() && due < overdue_[0]) return true;
    // Nothing is shipped yet in this service: unshipped past the days is overdue past them.
    if (rules_.flag[1] && !due.empty() && due < overdue_[1]) return true;
    if (rules_.flag[2] && order.entered < stagnant_ && !moved_.count(order.id)) return true;
    if (rules_.flag[3] && !due.empty() && due >= today_ && due <= soon_) return true;
    return false;
  }

 private:
  Rules rules_;
  std::string today_, overdue_[2], stagnant_, soon_;
  std::unordered_set<long long> moved_;
};

// A check's body: the rules, the filters and sort, the entry-day range and the page.
struct CheckBody {
  Rules rules;
  RecordQuery query;
  std::string start, end;
  long long page = 1, size = 50;
};

CheckBody ReadCheck(Context& c) {
  const Family& family = FamilyOf(c.service.Routes(), "order");
  const rapidjson::Value& body = NeedObject(c);
  CheckBody check;
  RecordQuery& query = check.query;
  for (const auto& member : body.GetObject()) {
    const std::string name = member.name.GetString();
    const rapidjson::Value& value = member.value;
    bool rule = false;
    for (int i = 0; i < 4; ++i) {
      if (name == kRuleKeys[i][0]) check.rules.flag[i] = MemberInt(value, name), rule = true;
      if (name == kRuleKeys[i][1]) check.rules.days[i] = MemberInt(value, name), rule = true;
    }
    if (rule) continue;
    if (name == "fuzzymatchMap") {
      for (const auto& m : NeedMap(value, name).GetObject())
        AddCondition(query, MakeCondition(family, m.name.GetString(), MapText(m.value, name), true));
    } else if (name == "sortMap") {
      for (const auto& m : NeedMap(value, name).GetObject()) {
        const std::string way = MapText(m.value, name);
        if (way != "a" && way != "d") throw RequestError("排序方向必须是 a 或 d");
        query.sortField = &NeedField(family, m.name.GetString());
        query.descending = way == "d";
      }
    } else if (name == "startDate" || name == "endDate" || name == "cUCode") {
      if (!value.IsString()) throw RequestError(name + " 必须是文字");
      if (name == "startDate") check.start = Trim(value.GetString());
      if (name == "endDate") check.end = Trim(value.GetString());
    } else if (name == "nPage" || name == "nSize") {
      (name == "nPage" ? check.page : check.size) = MemberInt(value, name);
    } else {
      throw RequestError("未知成员: " + name);
    }
  }
  if (check.page < 1 || check.size < 1 || check.size > 10000) throw RequestError("分页参数无效");
  if (!query.sortField) query.descending = true;
  return check;
}

// The ids of the orders matching any ticked rule, newest first (or by the sort), within the
// body's entry-day range and filters. The count and then a page of the same check find them kept.
std::shared_ptr<const Service::KeptResult> CheckedOrders(Context& c, Stores& stores, const CheckBody& check) {
  const std::string key = "ordercheck\n" + SearchKey(c);
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  auto found = std::make_shared<Service::KeptResult>();
  const RuleJudge judge(stores, check.rules);
  const std::string start = DayOf(check.start), end = DayOf(check.end);
  EachFacts(stores.Of("order"), check.query, true, [&](const CheckFacts& order) {
    if (!check.start.empty() && order.entered < start) return;
    if (!check.end.empty() && order.entered > end) return;
    if (judge.Matches(order)) found->ids.push_back(order.id);
  });
  c.service.Keep(key, c.generation, found);
  return found;
}

Reply CheckCount(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(std::to_string(CheckedOrders(c, stores, ReadCheck(c))->ids.size()));
}

Reply CheckRecords(Context& c) {
  Stores stores = StoresOf(c);
  const CheckBody check = ReadCheck(c);
  rapidjson::Document out = PageOfOrders(c, stores, CheckedOrders(c, stores, check)->ids, check.page, check.size);
  return MakeSuccess(&out);
}

// ---- state changes -------------------------------------------------------------------------

// The ids of the body's "ids" (numbers or texts of numbers); every one must be an order of the
// session's factory.
std::vector<long long> NeedOrderIds(Stores& stores, const rapidjson::Value& body) {
  auto found = body.FindMember("ids");
  if (found == body.MemberEnd() || !found->value.IsArray() || found->value.Empty())
    throw RequestError("ids 必须是非空的 id 数组");
  const std::vector<long long> ids = ReadIdBatch(found->value, true);
  NeedKnownIds(stores.Of("order"), ids, "加工单不存在: ");
  return ids;
}

struct StateChange {
  const char* field;
  long long value;
  const char* memoField;  // the member that takes cmemo, or null
};

Reply ChangeState(Context& c, const StateChange& change) {
  Stores stores = StoresOf(c);
  const rapidjson::Value& body = NeedObject(c);
  const std::string memo = Trim(TextOf(body, "cmemo"));
  long long value = change.value;
  if (change.value < 0) {  // urgency: the body's level
    auto level = body.FindMember("ntype");
    value = level != body.MemberEnd() ? MemberInt(level->value, "ntype") : 0;
    if (value < 1 || value > 3) throw RequestError("加急级别必须是 1 到 3");
  }
  if (std::string_view(change.field) == "nLock" && value == 1 && memo.empty())
    throw RequestError("锁定原因不能为空", kCodeRefused);
  const std::vector<long long> ids = NeedOrderIds(stores, body);
  Members set;
  set.Set(change.field, value);
  if (change.memoField) set.Set(change.memoField, value ? memo : std::string());
  set.StoreEach(stores.Of("order"), ids);
  return MakeSuccess();
}

Reply Audit(Context& c) { return ChangeState(c, {"isChecked", 1, nullptr}); }
Reply Unaudit(Context& c) { return ChangeState(c, {"isChecked", 0, nullptr}); }
Reply Void(Context& c) { return ChangeState(c, {"bInvalid", 1, nullptr}); }
Reply Unvoid(Context& c) { return ChangeState(c, {"bInvalid", 0, nullptr}); }
Reply Urgent(Context& c) { return ChangeState(c, {"nJiaJi", -1, "cJiaJiMemo"}); }
Reply Unurgent(Context& c) { return ChangeState(c, {"nJiaJi", 0, "cJiaJiMemo"}); }
Reply Lock(Context& c) { return ChangeState(c, {"nLock", 1, "cLockmemo"}); }
Reply Unlock(Context& c) { return ChangeState(c, {"nLock", 0, "cLockmemo"}); }

Reply Finish(Context& c, bool finished) {
  Stores stores = StoresOf(c);
  const rapidjson::Value& body = NeedObject(c);
  std::string date;
  if (finished) {
    date = Trim(TextOf(body, "dDate"));
    int y = 0, m = 0, d = 0;
    if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 ||
        d > 31)
      throw RequestError("dDate 必须是 yyyy-MM-dd 日期");
  }
  const std::vector<long long> ids = NeedOrderIds(stores, body);
  Members set;
  set.Set("isFinished", finished ? 1LL : 0LL).Set("dFinishedDate", date);
  set.StoreEach(stores.Of("order"), ids);
  return MakeSuccess();
}

Reply Finished(Context& c) { return Finish(c, true); }
Reply Unfinished(Context& c) { return Finish(c, false); }

// ---- the test seed -------------------------------------------------------------------------

// `count` orders of every state for the search page's tests and benchmark (test routes only):
// numbers "SO" + five digits, two issuers, audited, void, urgency 1 to 3, locked, finished,
// overdue and due in two days; every second one with a main picture (object and kind-56 record).
Reply SeedSearchOrders(Context& c) {
  const std::string* given = c.Param("count");
  const long long count = given && !given->empty() ? ParseInteger(*given).value_or(0) : 60;
  if (count < 1 || count > 20000) throw RequestError("count 须在 1 到 20000 之间");
  Stores stores = StoresOf(c);
  RecordStore& orders = stores.Of("order");
  const char* issuers[2][2] = {{"KH001", "杭州丝路服饰"}, {"KH002", "宁波海岸针织"}};
  const char* styles[] = {"圆领套衫", "V领开衫", "高领毛衣", "连帽卫衣", "针织背心"};
  long long made = 0;
  for (long long i = 1; i <= count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "SO%05lld", i);
    if (!stores.Rows("order", {{"cWeaveOrder", number}}).empty()) continue;
    const auto issuer = issuers[i % 2];
    Members order;
    order.Set("cWeaveOrder", number)
        .Set("cPihao", "PH" + std::to_string(100 + i % 40))
        .Set("cKuanhao", "K" + std::to_string(2000 + i % 25))
        .Set("cCusCode", issuer[0])
        .Set("cCusName", issuer[1])
        .Set("cKuanMemo", styles[i % 5])
        .Set("cNeedleType", i % 2 ? "12G" : "7G")
        .Set("cMaker", "admin")
        .Set("dRecordDate", DaysFromToday(-(i % 50)))
        .Set("dOrderDate", DaysFromToday(-(i % 50)))
        .Set("nTotalQuantity", 50 + (i * 37) % 400)
        .Set("nQuantityPerPack", 10)
        .Set("fUnitPrice", 0LL)
        .Set("isChecked", i % 3 == 0 ? 1LL : 0LL)
        .Set("bInvalid", i % 10 == 7 ? 1LL : 0LL)
        .Set("nJiaJi", i % 8 < 3 ? i % 8 + 1 : 0LL)
        .Set("nLock", i % 9 == 4 ? 1LL : 0LL)
        .Set("cLockmemo", i % 9 == 4 ? "待客户确认" : "")
        .Set("isFinished", i % 6 == 5 ? 1LL : 0LL)
        .Set("dFinishedDate", i % 6 == 5 ? DaysFromToday(-1) : "");
    // Overdue, due in two days, or later.
    order.Set("dJiaohuoDate", DaysFromToday(i % 4 == 1 ? -5 : i % 4 == 2 ? 2 : 30 + i % 20));
    const long long id = order.Store(orders, c.factory, 0);
    ++made;
    if (i % 2 == 0) {
      const std::string name = std::string(number) + ".png";
      const std::string key = "FACTORY/ZUD_IVARIVO_ZEDO/" + c.factory + "/发织单库/" + number + "/图片文件/" + name;
      SeedStoredFile(c.db, c.service.Routes(), c.service.Storage(), c.factory,
                     {kOwnerOrder, id, 56, key, SeedPictureBytes(), Today() + " 09:00:00"});
      Members picture;
      picture.Set("cMainPic", name).Store(orders, c.factory, id);
    }
  }
  return MakeSuccessRaw(std::to_string(made));
}

// The number of orders each ticked warning rule finds on its own, as {"A","B","C","D"}; an
// unticked rule counts 0. The query carries the eight rule members.
Reply CheckCountsByRule(Context& c) {
  Stores stores = StoresOf(c);
  Rules asked;
  for (int i = 0; i < 4; ++i) {
    asked.flag[i] = ParamIntOr(c, kRuleKeys[i][0], 0);
    asked.days[i] = ParamIntOr(c, kRuleKeys[i][1], 0);
  }
  std::vector<std::pair<int, RuleJudge>> judges;
  for (int i = 0; i < 4; ++i) {
    if (!asked.flag[i]) continue;
    Rules one;
    one.flag[i] = 1;
    one.days[i] = asked.days[i];
    judges.emplace_back(i, RuleJudge(stores, one));
  }
  long long counts[4] = {};
  if (!judges.empty())
    EachFacts(stores.Of("order"), RecordQuery{}, false, [&](const CheckFacts& order) {
      for (const auto& [i, judge] : judges)
        if (judge.Matches(order)) ++counts[i];
    });
  rapidjson::Document out(rapidjson::kArrayType);
  rapidjson::Value element(rapidjson::kObjectType);
  const char* const keys[4] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i)
    element.AddMember(rapidjson::StringRef(keys[i]), static_cast<int64_t>(counts[i]), out.GetAllocator());
  out.PushBack(element, out.GetAllocator());
  return MakeSuccess(&out);
}

// The pickers' fixture (test routes only): orders "ZZ&针织-01".."-08" of two customers, audited or
// not, finished, void and locked, of the style "款&A" or "款&B"; and stock of the warehouse "样品仓":
// 款&A in S and M (M in two dye lots), KS-2024-001 in M, and a size of no pieces. Once only.
Reply SeedPickers(Context& c) {
  Stores stores = StoresOf(c);
  if (!stores.Rows("order", {{"cWeaveOrder", "ZZ&针织-01"}}).empty()) return MakeSuccessRaw("0");
  const struct {
    const char* customer[2];
    const char* style;
    long long checked, finished, invalid, locked;
  } orders[] = {
      {{"KH001", "杭州丝路服饰"}, "款&A", 1, 0, 0, 0}, {{"KH003", "绍兴锦程服饰"}, "款&A", 0, 0, 0, 0},
      {{"KH001", "杭州丝路服饰"}, "款&B", 1, 1, 0, 0}, {{"KH003", "绍兴锦程服饰"}, "款&B", 1, 0, 1, 0},
      {{"KH001", "杭州丝路服饰"}, "款&B", 1, 0, 0, 1}, {{"KH003", "绍兴锦程服饰"}, "款&B", 1, 0, 0, 0},
      {{"KH001", "杭州丝路服饰"}, "款&B", 0, 0, 0, 0}, {{"KH003", "绍兴锦程服饰"}, "款&A", 1, 1, 0, 0},
  };
  long long made = 0;
  for (const auto& o : orders) {
    char number[32];
    std::snprintf(number, sizeof number, "ZZ&针织-%02lld", ++made);
    Members order;
    order.Set("cWeaveOrder", number)
        .Set("cPihao", "PZ" + std::to_string(made))
        .Set("cKuanhao", o.style)
        .Set("cCusCode", o.customer[0])
        .Set("cCusName", o.customer[1])
        .Set("cMaker", "admin")
        .Set("dRecordDate", DaysFromToday(-made))
        .Set("dOrderDate", DaysFromToday(-made))
        .Set("dJiaohuoDate", DaysFromToday(30))
        .Set("nTotalQuantity", 100LL)
        .Set("isChecked", o.checked)
        .Set("isFinished", o.finished)
        .Set("dFinishedDate", o.finished ? DaysFromToday(-1) : "")
        .Set("bInvalid", o.invalid)
        .Set("nLock", o.locked)
        .Set("cLockmemo", o.locked ? "待客户确认" : "");
    order.Store(stores.Of("order"), c.factory, 0);
  }
  const struct {
    const char *style, *mainName, *mainInfo, *mainLot, *matchName, *matchInfo, *size;
    long long pieces;
  } stock[] = {
      {"款&A", "C01", "藏青", "G1", "C02", "米白", "S", 12}, {"款&A", "C01", "藏青", "G1", "C02", "米白", "M", 7},
      {"款&A", "C01", "藏青", "G9", "C02", "米白", "M", 3},  {"KS-2024-001", "C03", "酒红", "G1", "", "", "M", 4},
      {"KS-2024-001", "C03", "酒红", "G1", "", "", "L", 0},
  };
  Row header;
  Members fields;
  fields.Set("cCode", "RK-PICKERS").Set("cType", "RK").Set("cCangKu", "样品仓").Set("dDate", Today());
  fields.Store(stores.Of(kSfDocument), c.factory, 0);
  header.doc.Parse(R"({"cCode":"RK-PICKERS","cType":"RK","cCangKu":"样品仓"})");
  FgLedger ledger(stores);
  for (const auto& line : stock) {
    Members row;
    row.Set("cKuanhao", line.style)
        .Set("cMainClrName", line.mainName)
        .Set("cMainClrInfo", line.mainInfo)
        .Set("cMainClrCylinder", line.mainLot)
        .Set("cMatchClrName", line.matchName)
        .Set("cMatchClrInfo", line.matchInfo)
        .Set("cMatchClrCylinder", "")
        .Set("cChiMa", line.size)
        .Set("nJianshu", line.pieces)
        .Set("cCusCode", "KH001")
        .Set("cCusName", "杭州丝路服饰")
        .Set("dDate", Today());
    rapidjson::Document doc;
    doc.Parse(row.Json().c_str());
    ledger.BookLine(header, doc);
  }
  return MakeSuccessRaw(std::to_string(made));
}

}  // namespace

void RegisterOrderSearchHandlers(CustomHandlers& handlers) {
  handlers["orderSearchCount"] = {SearchCount, false};
  handlers["orderSearchList"] = {SearchList, false};
  handlers["orderExpireDates"] = {ExpireDates, false};
  handlers["orderCheckCount"] = {CheckCount, false};
  handlers["orderCheckRecords"] = {CheckRecords, false};
  handlers["orderAudit"] = {Audit, true};
  handlers["orderUnaudit"] = {Unaudit, true};
  handlers["orderVoid"] = {Void, true};
  handlers["orderUnvoid"] = {Unvoid, true};
  handlers["orderUrgent"] = {Urgent, true};
  handlers["orderUnurgent"] = {Unurgent, true};
  handlers["orderLock"] = {Lock, true};
  handlers["orderUnlock"] = {Unlock, true};
  handlers["orderFinished"] = {Finished, true};
  handlers["orderUnfinished"] = {Unfinished, true};
  handlers["testSeedSearchOrders"] = {SeedSearchOrders, true};
  handlers["orderCheckCountsByRule"] = {CheckCountsByRule, false};
  handlers["testSeedPickers"] = {SeedPickers, true};
}

}  // namespace loomserve
