// The finance reports over stored records: the income and expense search (counted and paged),
// each worker's output of a period, and the send/receive records behind a worker's pay. Sums are
// kept in whole units of 0.0001 and rounded to cents once.
#include "Amounts.h"
#include "Envelope.h"
#include "HomeTileSums.h"
#include "IdBatch.h"
#include "ListQuery.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "SalaryGroups.h"
#include "Service.h"
#include "Text.h"
#include "WorkerOutputGroups.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

constexpr long long kUnitsPerMoney = 10000;  // 0.0001
constexpr int kUnitPlaces = 4;

long long Units(double value) { return std::isfinite(value) ? std::llround(value * kUnitsPerMoney) : 0; }

// Units rounded half away from zero to cents, as a number with two places.
double CentsOf(long long units) {
  const long long cents = (units + (units < 0 ? -50 : 50)) / 100;
  return static_cast<double>(cents) / 100.0;
}

// Units as a fixed text with two places ("-12.50").
std::string MoneyText(long long units) {
  const long long cents = (units + (units < 0 ? -50 : 50)) / 100;
  const long long whole = (cents < 0 ? -cents : cents);
  char text[40];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", whole / 100, whole % 100);
  return text;
}

// The first ten characters of a date or time ("2024-03-01").
std::string DayOf(const std::string& text) { return text.substr(0, std::min<size_t>(10, text.size())); }

bool InDays(std::string_view time, const std::string& start, const std::string& end) {
  const std::string_view day = time.substr(0, std::min<size_t>(10, time.size()));
  return (start.empty() || day >= start) && (end.empty() || day <= end);
}

void AddDayBounds(const Family& family, const char* field, const std::string& start, const std::string& end,
                  RecordQuery& query) {
  const std::pair<std::string, Compare> bounds[] = {{DayOf(Trim(start)), Compare::DayFrom},
                                                    {DayOf(Trim(end)), Compare::DayTo}};
  for (const auto& [day, compare] : bounds) {
    if (day.empty()) continue;
    Condition condition = MakeCondition(family, field, day, false);
    condition.compare = compare;
    AddCondition(query, condition);
  }
}

void SetText(rapidjson::Value& object, const char* name, const std::string& text, rapidjson::Document& doc) {
  object.AddMember(rapidjson::Value(name, doc.GetAllocator()), rapidjson::Value(text.c_str(), doc.GetAllocator()),
                   doc.GetAllocator());
}

void SetNumber(rapidjson::Value& object, const char* name, double value, rapidjson::Document& doc) {
  rapidjson::Value key(name, doc.GetAllocator());
  object.AddMember(key, rapidjson::Value(value), doc.GetAllocator());
}

void SetInt(rapidjson::Value& object, const char* name, long long value, rapidjson::Document& doc) {
  rapidjson::Value key(name, doc.GetAllocator());
  object.AddMember(key, rapidjson::Value(static_cast<int64_t>(value)), doc.GetAllocator());
}

// A body member found without regard to case.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    if (AsciiIEquals(it->name.GetString(), name)) return &it->value;
  return nullptr;
}

std::string MemberText(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  if (!value) return {};
  if (value->IsString()) return value->GetString();
  const auto text = ScalarText(*value);
  return text ? *text : std::string();
}

// The four maps of a list body, copied; the other members stay out.
rapidjson::Document MapsOf(const rapidjson::Value& body) {
  rapidjson::Document maps(rapidjson::kObjectType);
  for (const char* name : {"fuzzymatchMap", "exactMatchMap", "sortMap", "statisticsMap"})
    if (const rapidjson::Value* map = Member(body, name); map && map->IsObject())
      maps.AddMember(rapidjson::Value(name, maps.GetAllocator()), rapidjson::Value(*map, maps.GetAllocator()),
                     maps.GetAllocator());
  return maps;
}

// ---- income and expense search ---------------------------------------------------------------

struct IncomeSearch {
  RecordQuery query;
  ListBody body;
  long long page = 1, size = 15;
};

// The body {"cucode","startDate","endDate","npage","nsize", the four maps}: the factory's own
// code, the payment day within the dates (either end open when empty), live entries only.
IncomeSearch ReadIncomeSearch(Context& c, RecordStore& store) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是对象");
  if (Trim(MemberText(body, "cucode")) != c.factory) throw RequestError("cucode 应为本厂代码", kCodeRefused);
  IncomeSearch search;
  const Family& family = store.GetFamily();
  AddCondition(search.query, MakeCondition(family, "bDeleted", "0", false));
  AddDayBounds(family, "dPayDate", MemberText(body, "startDate"), MemberText(body, "endDate"), search.query);
  const rapidjson::Document maps = MapsOf(body);
  search.body = ReadListBody(maps, family, search.query);
  if (!search.query.sortField) {
    search.query.sortField = family.Find("dPayDate");
    search.query.descending = true;
  }
  const auto number = [&](const char* name, long long fallback) {
    const std::string text = Trim(MemberText(body, name));
    if (text.empty()) return fallback;
    const auto value = ParseInteger(text);
    if (!value || *value < 1) throw RequestError(std::string(name) + " 应为正整数");
    return *value;
  };
  search.page = number("npage", 1);
  search.size = std::min<long long>(number("nsize", 15), 10000);
  return search;
}

// The count and the cents of a search, read off the live entries' cents kept per pay date, kind and
// type (or payer): the search's own conditions over those tables' rows (their day, kind and
// group standing for the entries' stored fields), and over the entries without a pay date, which
// the tables leave out. Nothing when the search asks what the tables do not hold: a kind not
// asked equal, a type and a payer both, or any other field.
struct IncomeFigures {
  long long count = 0, cents = 0;
};

std::optional<IncomeFigures> KeptIncomeFigures(Context& c, RecordStore& store, const RecordQuery& query) {
  const char* grouped = nullptr;  // the field the kept groups hold, cType or cCusName
  for (const auto& group : query.groups)
    for (const Condition& condition : group) {
      const std::string& name = condition.field->name;
      const bool equal = !condition.fuzzy && condition.compare == Compare::Equal;
      if (name == "dPayDate") continue;
      if (name == "bDeleted" && equal && condition.integer == 0) continue;
      if (name == "nType" && equal) continue;
      // A group kept as '' for none: a pattern of some text or an equal value holds for both alike.
      if ((name == "cType" || name == "cCusName") && (equal || !condition.text.empty()) &&
          (!grouped || name == grouped)) {
        grouped = name == "cType" ? "cType" : "cCusName";
        continue;
      }
      return std::nullopt;
    }
  const bool byParty = grouped && std::string_view(grouped) == "cCusName";
  const RecordStore::Clauses clauses = store.ClausesOf(query);
  const std::string kept = "SELECT IFNULL(SUM(n), 0), IFNULL(SUM(cents), 0) FROM (SELECT ucode, day AS " +
                           store.FieldSql("dPayDate") + ", kind AS " + store.FieldSql("nType") + ", grp AS " +
                           store.FieldSql(byParty ? "cCusName" : "cType") + ", 0 AS " + store.FieldSql("bDeleted") +
                           ", n, cents FROM " + (byParty ? kIncomePartyDays : kIncomeTypeDays) + ")" + clauses.where;
  const std::string undated = "SELECT COUNT(*), IFNULL(SUM(CAST(ROUND(" + store.FieldSql("fMoney") +
                              " * 100) AS INTEGER)), 0) FROM f_income" + clauses.where + " AND " +
                              store.FieldSql("dPayDate") + " IS NULL";
  IncomeFigures figures;
  for (const std::string& sql : {kept, undated}) {
    auto sums = c.db.Prepare(sql);
    store.BindClauses(sums, clauses, 2);
    sums.Step();
    figures.count += sums.Int(0);
    figures.cents = CheckedSum(figures.cents, sums.Int(1));
  }
  return figures;
}

// A store of the income entries whose counts are kept for the pages asked after them.
RecordStore IncomeStore(Context& c) {
  RecordStore store(c.db, FamilyOf(c.service.Routes(), "income"), c.factory);
  store.KeepCountsIn(c.service.Counts(), c.generation);
  return store;
}

Reply IncomeSearchCount(Context& c) {
  RecordStore store = IncomeStore(c);
  const RecordQuery query = ReadIncomeSearch(c, store).query;
  if (const auto figures = KeptIncomeFigures(c, store, query)) {
    store.KeepCount(query, figures->count);
    return MakeSuccessRaw(std::to_string(figures->count));
  }
  return MakeSuccessRaw(std::to_string(store.Count(query)));
}

// The totals object of the statisticsMap fields as the store writes it; the money alone from the
// kept cents (`figures`, when the search is one they hold).
std::string IncomeTotals(Context& c, RecordStore& store, const IncomeSearch& search,
                         const std::optional<IncomeFigures>& figures) {
  const std::vector<const FieldDef*>& fields = search.body.statistics;
  if (fields.size() == 1 && fields.front()->name == "fMoney" && figures) {
    auto text = c.db.Prepare("SELECT json_object('fMoney', ?1 / 100.0)");
    text.Bind(1, figures->cents);
    text.Step();
    return text.Text(0);
  }
  return store.Totals(search.query, fields);
}

// data2: the totals of the statisticsMap fields over every matching entry.
Reply IncomeSearchPage(Context& c) {
  RecordStore store = IncomeStore(c);
  IncomeSearch search = ReadIncomeSearch(c, store);
  const long long offset = (search.page - 1) * search.size;
  // The kept figures give the totals; past page 1 the count lets a later page be found from the
  // end: the one the count asked before kept, else the kept figures'.
  std::optional<IncomeFigures> figures;
  if (!search.body.statistics.empty()) figures = KeptIncomeFigures(c, store, search.query);
  std::string data2;
  if (!search.body.statistics.empty()) data2 = "[" + IncomeTotals(c, store, search, figures) + "]";
  std::optional<long long> total;
  if (offset > 0) total = figures ? std::optional<long long>(figures->count) : store.KeptCount(search.query);
  if (offset > 0 && !total)
    if (const auto counted = KeptIncomeFigures(c, store, search.query)) total = counted->count;
  // The page's ids first, off the indexes (no entry before the page is read), then those
  // entries by id, in the page's order.
  const RecordStore::PageWalk walk = RecordStore::WalkWithin(search.size, offset, total);
  const RecordStore::Clauses clauses = store.ClausesOf(search.query);
  auto ids = c.db.Prepare("SELECT id FROM f_income" + clauses.where +
                          (walk.fromEnd ? clauses.reversedOrderBy : clauses.orderBy) + " LIMIT ? OFFSET ?");
  store.BindClauses(ids, clauses, 2);
  const int paging = static_cast<int>(clauses.binds.size()) + 2;
  ids.Bind(paging, walk.limit).Bind(paging + 1, walk.offset);
  std::vector<long long> page;
  while (ids.Step()) page.push_back(ids.Int(0));
  if (walk.fromEnd) std::reverse(page.begin(), page.end());
  std::string idList = "[";
  for (const long long id : page) idList += (idList.size() > 1 ? "," : "") + IntText(id);
  idList += "]";
  std::unordered_map<long long, std::string> entries;
  auto docs = c.db.Prepare("SELECT id, doc FROM f_income WHERE ucode = ?1 AND id IN (SELECT value FROM json_each(?2))");
  docs.Bind(1, c.factory).Bind(2, idList);
  while (docs.Step()) {
    const long long id = docs.Int(0);
    if (auto doc = store.ClientDocOf(docs.TextView(1), id))
      entries.emplace(id, std::move(*doc));
    else if (auto record = store.Get(id))
      entries.emplace(id, std::move(record->json));
  }
  return MakeSuccessWith(
      [&](std::string& out) {
        out += '[';
        bool first = true;
        for (const long long id : page) {
          const auto entry = entries.find(id);
          if (entry == entries.end()) continue;
          out += first ? "" : ",";
          first = false;
          out += entry->second;
        }
        out += ']';
      },
      data2);
}

// ---- worker output ---------------------------------------------------------------------------

struct WorkerOutput {
  std::string userId, name, process;
  long long pieces = 0, pay = 0, paid = 0;  // pay and paid in units
  long long defects = 0, reworks = 0, defectPay = 0, reworkPay = 0;
  long long drawn = 0, returned = 0, received = 0, waste = 0;  // weights in units
  std::map<std::string, long long> piecesByProcess;
  long long rank = 0;
};

std::map<std::string, std::string> UserNames(Stores& stores) {
  std::map<std::string, std::string> names;
  for (const Row& user : stores.Rows("user", {})) names[user.Text("cUserID")] = user.Text("cUserName");
  return names;
}

// With an order text, the records whose order number holds it byte for byte (a number by its
// text), bound as ?2: fewer rows for the caller's own test of each.
std::string OrderHolding(RecordStore& store, const std::string& order) {
  return order.empty() ? "" : " AND instr(CAST(" + store.FieldSql("cWeaveOrder") + " AS BLOB), CAST(?2 AS BLOB)) > 0";
}

Statement FactoryRows(Context& c, RecordStore& store, const std::string& sql, const std::string& order) {
  auto rows = c.db.Prepare(sql + OrderHolding(store, order));
  rows.Bind(1, c.factory);
  if (!order.empty()) rows.Bind(2, order);
  return rows;
}

// A row of members read as Row reads them: a text ('' for any other value), a number (0 for
// none; a member's column holds no blob).
struct DocColumns {
  const Statement& row;
  std::string_view Text(int column) const { return row.IsText(column) ? row.TextView(column) : std::string_view(); }
  double Number(int column) const { return row.IsNull(column) || row.IsText(column) ? 0.0 : row.Real(column); }
};

// Each record of the store's factory (with an order text, at least those whose order number holds
// it) with members of its document in columns in the order given; a member the family stores is
// read from its column.
void EachDocRow(Context& c, RecordStore& store, const char* table, const std::vector<const char*>& members,
                const std::string& order, const std::function<void(const DocColumns&)>& each) {
  std::string columns;
  for (const char* name : members)
    columns +=
        std::string(columns.empty() ? "" : ", ") +
        (store.GetFamily().Find(name) ? store.FieldSql(name) : "json_extract(doc, '$.\"" + std::string(name) + "\"')");
  auto rows = FactoryRows(c, store, "SELECT " + columns + " FROM " + table + " WHERE ucode = ?1", order);
  while (rows.Step()) each(DocColumns{rows});
}

// Each record of the store's factory in the table (with an order text, at least those whose
// order number holds it), its stored document parsed (the members the client's adds, its id and
// factory, left out).
void EachStoredDoc(Context& c, RecordStore& store, const char* table, const std::string& order,
                   const std::function<void(const Row&)>& each) {
  auto docs = FactoryRows(c, store, std::string("SELECT id, doc FROM ") + table + " WHERE ucode = ?1", order);
  Row row;
  while (docs.Step()) {
    row.id = docs.Int(0);
    ParseRecordText(docs.TextView(1), row.pool, row.doc);
    each(row);
  }
}

// The sums of one worker's records of a direction (1 a receipt) at a process: pieces, pay, weight
// received and waste.
struct OutputGroup {
  std::string user, process;
  long long direction = 0;
  std::array<double, 4> sums{};
};

// A month's row (`period` "%Y-%m") whose period followed by a day's tail ("-01", "-31") lies on
// one side of a day text: the same test on the period alone, so that the key's order finds them.
struct PeriodBound {
  const char* op;
  std::string value;
  // Whether the period meets it, as SQLite compares texts.
  bool Holds(const std::string& period) const {
    const int order = period.compare(value);
    const std::string_view is = op;
    return is == ">=" ? order >= 0 : is == ">" ? order > 0 : is == "<=" ? order <= 0 : order < 0;
  }
};
constexpr std::size_t kMonthChars = 7;

// period + tail >= day
PeriodBound FromDay(const std::string& tail, const std::string& day) {
  if (day.size() <= kMonthChars) return {">=", day};
  return {tail >= day.substr(kMonthChars) ? ">=" : ">", day.substr(0, kMonthChars)};
}

// period + tail <= day
PeriodBound ToDay(const std::string& tail, const std::string& day) {
  if (day.size() <= kMonthChars) return {"<", day};
  return {tail <= day.substr(kMonthChars) ? "<=" : "<", day.substr(0, kMonthChars)};
}

// Parameters (?1 the first) of statements that name some of them.
class Binds {
 public:
  std::string Add(std::string value) {
    values_.push_back(std::move(value));
    return "?" + std::to_string(values_.size());
  }
  std::string Where(const PeriodBound& bound) {
    return std::string(" AND period ") + bound.op + " " + Add(bound.value);
  }
  // The statement with the parameters its text names bound.
  Statement Prepare(Context& c, const std::string& sql) const {
    auto statement = c.db.Prepare(sql);
    BindTo(statement, sql);
    return statement;
  }
  // The statement of the text reset, its parameters bound again.
  void Rebind(Statement& statement, const std::string& sql) const {
    statement.Reset();
    BindTo(statement, sql);
  }
  void Set(int index, std::string value) { values_[static_cast<std::size_t>(index - 1)] = std::move(value); }

 private:
  static bool Names(const std::string& sql, const std::string& name) {
    for (std::size_t at = sql.find(name); at != std::string::npos; at = sql.find(name, at + 1)) {
      const std::size_t after = at + name.size();
      if (after == sql.size() || sql[after] < '0' || sql[after] > '9') return true;
    }
    return false;
  }

  void BindTo(Statement& statement, const std::string& sql) const {
    for (std::size_t i = 0; i < values_.size(); ++i)
      if (Names(sql, "?" + std::to_string(i + 1))) statement.Bind(static_cast<int>(i + 1), values_[i]);
  }

  std::vector<std::string> values_;
};

// The orders of the factory's records whose text holds an order text (ASCII letters of either
// case; % and _ as typed): the runs of neighbouring ones in the order of their texts, each by its
// first and last order (every kept row of an order between the two is one of a matching order);
// and the same orders as the leading parts whose orders all match and are kept under them, with
// the runs of those no such part holds.
struct MatchingOrders {
  std::vector<std::pair<std::string, std::string>> runs, prefixes, rest;
};

bool Ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch > 0 && static_cast<unsigned char>(ch) < 0x80; });
}

MatchingOrders MatchingOrdersOf(Context& c, const std::string& order) {
  auto orders = c.db.Prepare(
      "SELECT cWeaveOrder, cWeaveOrder LIKE ?2 ESCAPE '\\' FROM worker_output_orders WHERE ucode = ?1 ORDER BY "
      "cWeaveOrder");
  orders.Bind(1, c.factory).Bind(2, ContainsPattern(order));
  std::vector<std::string> texts;
  std::vector<bool> matches;
  while (orders.Step()) {
    texts.emplace_back(orders.TextView(0));
    matches.push_back(orders.Int(1) != 0);
  }
  MatchingOrders found;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!matches[i]) continue;
    if (i > 0 && matches[i - 1])
      found.runs.back().second = texts[i];
    else
      found.runs.emplace_back(texts[i], texts[i]);
  }
  // A leading part of an order's text holds a block of orders when no order before it starts with
  // it, and every order that does is a matching one of ASCII characters kept under it.
  const auto [fewest, most] = kOrderPrefixDropped;
  const auto block = [&](std::size_t i, std::size_t chars) -> std::size_t {
    const std::string_view prefix(texts[i].data(), chars);
    if (i > 0 && texts[i - 1].starts_with(prefix)) return i;
    std::size_t after = i;
    for (; after < texts.size() && texts[after].starts_with(prefix); ++after) {
      const std::size_t dropped = texts[after].size() - chars;
      if (!matches[after] || dropped < static_cast<std::size_t>(fewest) || dropped > static_cast<std::size_t>(most) ||
          !Ascii(texts[after]))
        return i;
    }
    return after;
  };
  std::size_t restEnd = 0;  // one past the order that ended the last of the rest
  for (std::size_t i = 0; i < texts.size();) {
    if (!matches[i]) {
      ++i;
      continue;
    }
    const std::string& text = texts[i];
    std::size_t after = i;
    if (Ascii(text))
      for (int dropped = most; dropped >= fewest && after == i; --dropped)
        if (text.size() > static_cast<std::size_t>(dropped)) {
          after = block(i, text.size() - static_cast<std::size_t>(dropped));
          if (after != i)
            found.prefixes.emplace_back(text.substr(0, text.size() - static_cast<std::size_t>(dropped)), "");
        }
    if (after != i) {
      i = after;
      continue;
    }
    if (restEnd == i && i > 0 && !found.rest.empty() && found.rest.back().second == texts[i - 1])
      found.rest.back().second = text;
    else
      found.rest.emplace_back(text, text);
    restEnd = ++i;
  }
  for (auto& [first, last] : found.prefixes) last = first;
  return found;
}

// The groups of the records in the days (both ends included, by day; empty = open) at the
// process (empty: all) of the orders whose number holds the order text (empty: all), per worker,
// direction and process, from the sums kept in worker_output (worker_order_output with a text):
// whole months, and the days of the months the range cuts; a month whose days out of the range
// hold no record of the factory is read whole.
void KeptWorkerOutput(Context& c, const std::string& start, const std::string& end, const std::string& process,
                      const std::string& order, const std::function<void(const OutputGroup&)>& each) {
  MatchingOrders matching;
  if (!order.empty()) {
    matching = MatchingOrdersOf(c, order);
    if (matching.runs.empty()) return;
  }
  Binds binds;
  const std::string factory = binds.Add(c.factory);
  const std::string atProcess = process.empty() ? "" : " AND cProName = " + binds.Add(process);
  // The months the range holds whole, and those it cuts (the months of its ends).
  std::string inMonth;
  if (!start.empty()) inMonth += binds.Where(FromDay("-01", start));
  if (!end.empty()) inMonth += binds.Where(ToDay("-31", end));
  std::string touched;
  if (!start.empty()) touched += binds.Where(FromDay("-31", start));
  if (!end.empty()) touched += binds.Where(ToDay("-01", end));
  // The days of odd day texts ('' open).
  std::string inDays;
  if (!start.empty()) inDays += " AND period >= " + binds.Add(start);
  if (!end.empty()) inDays += " AND period <= " + binds.Add(end);
  const auto keptOf = [&](const std::string& also) {
    return " FROM worker_output WHERE ucode = " + factory + atProcess + also + " AND whole = ";
  };
  const std::string kept = keptOf("");
  const std::string startMonth = start.substr(0, kMonthChars), endMonth = end.substr(0, kMonthChars);
  std::vector<std::pair<std::string, std::string>> cutDays;
  bool startWhole = false, endWhole = false, oddDays = false, undated = false;
  {
    std::string ends;
    if (!start.empty()) ends = "SELECT " + binds.Add(startMonth) + " AS period";
    if (!end.empty()) ends += (ends.empty() ? "SELECT " : " UNION SELECT ") + binds.Add(endMonth) + " AS period";
    const std::string cut = ends.empty() ? "SELECT NULL WHERE 0"
                                         : "SELECT period FROM (" + ends + ") AS e WHERE EXISTS (SELECT 1" + kept +
                                               "1 AND period = e.period) AND NOT (1" + inMonth + ")" + touched;
    auto months = binds.Prepare(c, cut + " UNION ALL SELECT NULL WHERE EXISTS (SELECT 1" + kept + "0" + inDays +
                                       ") UNION ALL SELECT '' WHERE EXISTS (SELECT 1" + kept + "2)");
    auto daysOut = c.db.Prepare(
        "SELECT EXISTS (SELECT 1 FROM worker_output WHERE ucode = ?1 AND whole = 3 AND period >= ?2 AND period < ?3) "
        "OR EXISTS (SELECT 1 FROM worker_output WHERE ucode = ?1 AND whole = 3 AND period > ?4 AND period <= ?5)");
    while (months.Step()) {
      if (months.IsNull(0)) {
        oddDays = true;
        continue;
      }
      const std::string month = months.Text(0);
      if (month.empty()) {
        undated = true;
        continue;
      }
      const std::string first = month + "-01", last = month + "-31";
      const std::string from = std::max(start, first);
      const std::string to = end.empty() ? last : std::min(end, last);
      if (from > to) continue;
      daysOut.Reset();
      daysOut.Bind(1, c.factory).Bind(2, first).Bind(3, from).Bind(4, to).Bind(5, last);
      if (daysOut.Step() && daysOut.Int(0) != 0) {
        cutDays.emplace_back(from, to);
        continue;
      }
      startWhole = startWhole || month == startMonth;
      endWhole = endWhole || month == endMonth;
    }
  }
  // The whole months read, those of the ends whose days out of the range hold no record with them;
  // a bound that the factory's first or last kept month meets is left out.
  std::string firstKept, lastKept;
  {
    auto span = c.db.Prepare(
        "SELECT (SELECT min(period) FROM worker_output WHERE ucode = ?1 AND whole = 1), (SELECT max(period) FROM "
        "worker_output WHERE ucode = ?1 AND whole = 1)");
    span.Bind(1, c.factory);
    if (span.Step() && span.IsText(0) && span.IsText(1)) {
      firstKept = span.Text(0);
      lastKept = span.Text(1);
    }
  }
  std::string monthsRead;
  if (!start.empty()) {
    const PeriodBound from = startWhole ? PeriodBound{">=", startMonth} : FromDay("-01", start);
    if (firstKept.empty() || !from.Holds(firstKept)) monthsRead += binds.Where(from);
  }
  if (!end.empty()) {
    const PeriodBound to = endWhole ? PeriodBound{"<=", endMonth} : ToDay("-31", end);
    if (lastKept.empty() || !to.Holds(lastKept)) monthsRead += binds.Where(to);
  }
  std::vector<std::string> inCutDays;
  for (const auto& [from, to] : cutDays)
    inCutDays.push_back("period BETWEEN " + binds.Add(from) + " AND " + binds.Add(to));
  // A run of matching orders, bound again for each run.
  const std::string firstOrder = order.empty() ? "" : binds.Add(""), lastOrder = order.empty() ? "" : binds.Add("");
  const int firstOrderAt = order.empty() ? 0 : std::stoi(firstOrder.substr(1));
  // One part a kind of row, each read through the key's lead (whole, period; with a text the
  // direction, the kind and a run of orders, the days of the cut months together).
  const auto parts = [&](const std::string& rows, bool months = true) {
    std::string all = months ? rows + "1" + monthsRead : "";
    const auto also = [&] { return all.empty() ? "" : " UNION ALL "; };
    if (oddDays) all += also() + rows + "0" + inDays;
    if (undated && start.empty() && end.empty()) all += also() + rows + "2";
    if (order.empty()) {
      for (const std::string& days : inCutDays) all += also() + rows + "3 AND " + days;
    } else if (!inCutDays.empty()) {
      std::string days;
      for (const std::string& some : inCutDays) days += (days.empty() ? "" : " OR ") + some;
      all += also() + rows + "3 AND (" + days + ")";
    }
    return all;
  };
  // Steps the rows of the text once, or with an order text once per range of orders (a leading
  // part as both ends), until `row` says no more.
  using Ranges = std::vector<std::pair<std::string, std::string>>;
  const auto eachRow = [&](Statement& rows, const std::string& sql, const Ranges& ranges, const auto& row) {
    if (order.empty()) {
      while (rows.Step())
        if (!row()) return;
      return;
    }
    for (const auto& [first, last] : ranges) {
      binds.Set(firstOrderAt, first);
      binds.Set(firstOrderAt + 1, last);
      binds.Rebind(rows, sql);
      while (rows.Step())
        if (!row()) return;
    }
  };
  const std::string sums = "SELECT cUserID, received, cProName, pieces, pay, weight, waste";
  const auto ofOrders = [&](const char* direction) {
    return " FROM worker_order_output WHERE ucode = " + factory + " AND received = " + direction +
           " AND cWeaveOrder BETWEEN " + firstOrder + " AND " + lastOrder + atProcess + " AND whole = ";
  };
  // Summed here (a GROUP BY of SQLite sorts every row first), a row finding its worker and process
  // by a key made again in one buffer, unless they are the row before's (a send and a receipt of
  // one worker at one process follow each other); the groups go out by worker, direction and
  // process.
  std::vector<OutputGroup> found;
  constexpr std::size_t kNone = ~std::size_t{0};
  std::vector<std::array<std::size_t, 2>> byDirection;  // found's groups of a worker and process
  std::unordered_map<std::string, std::size_t> at;
  std::string key, lastUser, lastProcess;
  std::size_t last = kNone;
  const auto add = [&](const Statement& groups) {
    const long long direction = groups.Int(1);
    const std::string_view user = groups.TextView(0), process = groups.TextView(2);
    if (last == kNone || user != lastUser || process != lastProcess) {
      key.assign(user).push_back('\0');
      key.append(process);
      last = at.try_emplace(key, byDirection.size()).first->second;
      if (last == byDirection.size()) byDirection.push_back({kNone, kNone});
      lastUser.assign(user);
      lastProcess.assign(process);
    }
    std::size_t& group = byDirection[last][direction == 1 ? 1 : 0];
    if (group == kNone) {
      group = found.size();
      found.push_back({std::string(user), std::string(process), direction, {}});
    }
    auto& sum = found[group].sums;
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += groups.Real(static_cast<int>(i) + 3);
  };
  // Each statement of rows with its ranges of orders: without a text every kind of row at once;
  // with one the receipts of whole months per leading part or run of the rest, and the other kinds
  // of rows per run.
  std::vector<std::pair<std::string, const Ranges*>> reads;
  if (order.empty()) {
    reads.emplace_back(parts(sums + kept), nullptr);
  } else {
    reads.emplace_back(
        "SELECT cUserID, 1, cProName, pieces, pay, weight, waste FROM worker_prefix_output WHERE "
        "ucode = " +
            factory + " AND prefix = " + firstOrder + atProcess + monthsRead,
        &matching.prefixes);
    reads.emplace_back(sums + ofOrders("1") + "1" + monthsRead, &matching.rest);
    if (const std::string others = parts(sums + ofOrders("1"), false); !others.empty())
      reads.emplace_back(others, &matching.runs);
  }
  for (const auto& [sql, ranges] : reads) {
    auto groups = binds.Prepare(c, sql);
    eachRow(groups, sql, ranges ? *ranges : Ranges{}, [&] {
      add(groups);
      return true;
    });
  }
  // With a text, a send is read for the worker it names alone: a group without process or sums
  // for each worker of a send of a matching order without a receipt so found. The workers of sends
  // in the range at the process (of any order) not found yet are looked for in the sends of the
  // matching orders, read until each is found.
  if (!order.empty()) {
    std::set<std::string, std::less<>> known = {""};  // a record of no worker counts for none
    for (const OutputGroup& group : found) known.insert(group.user);
    std::set<std::string, std::less<>> sought;
    {
      auto all = binds.Prepare(c, parts("SELECT cUserID" + keptOf(" AND received = 0")));
      while (all.Step())
        if (const std::string_view sender = all.TextView(0); !known.contains(sender) && !sought.contains(sender))
          sought.emplace(sender);
    }
    if (!sought.empty()) {
      const std::string sendsSql = parts("SELECT cUserID" + ofOrders("0"));
      auto sends = binds.Prepare(c, sendsSql);
      eachRow(sends, sendsSql, matching.runs, [&] {
        if (const auto sender = sought.find(sends.TextView(0)); sender != sought.end()) {
          found.push_back({*sender, "", 0, {}});
          sought.erase(sender);
        }
        return !sought.empty();
      });
    }
  }
  std::sort(found.begin(), found.end(), [](const OutputGroup& a, const OutputGroup& b) {
    return std::tie(a.user, a.direction, a.process) < std::tie(b.user, b.direction, b.process);
  });
  for (const OutputGroup& group : found) each(group);
}

// One row per worker with send/receive records in the range (both ends included, by day; empty =
// open): the pieces received and their pay, the paid amounts of his 工价结算单 statements whose
// period lies in the range, his defects and reworks with their deductions, the yarn he drew and
// returned, the weight received and the waste yarn; nSort his rank by pieces among the workers of
// his process (the process of most of his pieces; ties share a rank).
Reply WorkerOutputReport(Context& c) {
  const std::string start = DayOf(Trim(ParamText(c, "sDateStart"))), end = DayOf(Trim(ParamText(c, "sDateEnd")));
  const std::string process = ParamText(c, "cProName"), order = ParamText(c, "cWeaveOrder");
  Stores stores = StoresOf(c);
  std::map<std::string, WorkerOutput, std::less<>> workers;
  const auto worker = [&](const std::string& id) -> WorkerOutput& {
    WorkerOutput& w = workers[id];
    w.userId = id;
    return w;
  };
  // A group of one worker, direction and process: its pieces, pay, weight received and waste.
  const auto add = [&](const OutputGroup& group) {
    if (group.user.empty()) return;
    WorkerOutput& w = worker(group.user);
    if (group.direction != 1) return;
    const long long received = std::llround(group.sums[0]);
    w.pieces += received;
    w.pay += Units(group.sums[1]);
    w.received += Units(group.sums[2]);
    w.waste += Units(group.sums[3]);
    w.piecesByProcess[group.process] += received;
  };
  KeptWorkerOutput(c, start, end, process, order, add);
  if (workers.empty()) return MakeSuccessRaw("[]");
  for (const Row& statement : stores.Rows("salary_settle", {{"cType", "工价结算单"}, {"bIsDeleted", "0"}})) {
    auto found = workers.find(statement.Text("cCusCode"));
    if (found == workers.end()) continue;
    if (!InDays(statement.Text("DateStart"), start, end) || !InDays(statement.Text("DateEnd"), start, end)) continue;
    found->second.paid += Units(statement.Real("sfje"));
  }
  std::set<long long> processIds;
  if (!process.empty())
    for (const Row& p : stores.Rows("process", {{"cName", process}})) processIds.insert(p.id);
  // The registrations and yarn movements without the client's documents built.
  EachStoredDoc(c, stores.Of("rework"), "f_rework", order, [&](const Row& registration) {
    auto found = workers.find(registration.Text("cUserID"));
    if (found == workers.end() || !InDays(registration.Text("dDate"), start, end)) return;
    if (!process.empty() && !processIds.count(registration.Int("nProcessID"))) return;
    if (!order.empty() && registration.Text("cWeaveOrder").find(order) == std::string::npos) return;
    const long long count = registration.Int("nNum");
    const long long deduction = count * Units(registration.Real("fUnitPrice"));
    if (registration.Int("nType") == 1) {
      found->second.reworks += count;
      found->second.reworkPay += deduction;
    } else {
      found->second.defects += count;
      found->second.defectPay += deduction;
    }
  });
  EachDocRow(c, stores.Of("yarn_move"), "f_yarn_move", {"cUserID", "dDate", "cWeaveOrder", "cType", "fWeight"}, order,
             [&](const DocColumns& move) {
               auto found = workers.find(move.Text(0));
               if (found == workers.end() || !InDays(move.Text(1), start, end)) return;
               if (!order.empty() && move.Text(2).find(order) == std::string_view::npos) return;
               const std::string_view type = move.Text(3);
               if (type == "领用") found->second.drawn += Units(move.Number(4));
               if (type == "退回") found->second.returned += Units(move.Number(4));
             });
  const std::map<std::string, std::string> names = UserNames(stores);
  std::map<std::string, std::vector<WorkerOutput*>> byProcess;
  for (auto& [id, w] : workers) {
    const auto name = names.find(id);
    w.name = name != names.end() && !name->second.empty() ? name->second : id;
    long long most = -1;
    for (const auto& [p, pieces] : w.piecesByProcess)
      if (pieces > most) {
        most = pieces;
        w.process = p;
      }
    byProcess[w.process].push_back(&w);
  }
  for (auto& [p, members] : byProcess) {
    std::sort(members.begin(), members.end(),
              [](const WorkerOutput* a, const WorkerOutput* b) { return a->pieces > b->pieces; });
    for (size_t i = 0; i < members.size(); ++i)
      members[i]->rank =
          i > 0 && members[i]->pieces == members[i - 1]->pieces ? members[i - 1]->rank : static_cast<long long>(i) + 1;
  }
  rapidjson::Document out(rapidjson::kArrayType);
  for (const auto& [id, w] : workers) {
    rapidjson::Value row(rapidjson::kObjectType);
    SetText(row, "cUserID", w.userId, out);
    SetText(row, "cUserName", w.name, out);
    SetText(row, "cProName", w.process, out);
    SetInt(row, "cJianShu", w.pieces, out);
    SetNumber(row, "iZongjia", CentsOf(w.pay), out);
    SetNumber(row, "fMoney", CentsOf(w.paid), out);
    SetInt(row, "nDefectiveNum", w.defects, out);
    SetInt(row, "nReworkNum", w.reworks, out);
    SetNumber(row, "fDefPrice", CentsOf(w.defectPay), out);
    SetNumber(row, "fReworkPrice", CentsOf(w.reworkPay), out);
    SetNumber(row, "ly", CentsOf(w.drawn), out);
    SetNumber(row, "th", CentsOf(w.returned), out);
    SetNumber(row, "sh", CentsOf(w.received), out);
    SetNumber(row, "fs", CentsOf(w.waste), out);
    SetInt(row, "nSort", w.rank, out);
    out.PushBack(row, out.GetAllocator());
  }
  return MakeSuccess(&out);
}

// ---- salary details --------------------------------------------------------------------------

struct OrderFacts {
  std::string pihao, kuanhao, cusCode, cusName, kuanMemo, orderDate, dueDate;
};

struct SalaryRecord {
  const Row* record = nullptr;
  const OrderFacts* order = nullptr;
  long long pieces = 0, pay = 0;  // pay in units
};

struct SalarySearch {
  std::vector<Row> records;
  std::map<std::string, OrderFacts> orders;
  std::vector<SalaryRecord> rows;  // merged or not
  std::vector<std::string> statistics;
  bool merged = false;
  bool paged = false;                     // rows holds only the asked page
  std::map<std::string, long long> sums;  // of a paged search: the statistics over every record
};

bool IsSalaryWeight(const std::string& field) { return field == "fReceiptWeight" || field == "fWasteYarnWeight"; }

// A salary search's days and worker, as the query's own conditions hold them.
struct SalaryBounds {
  std::string from, to, user;
};

// The figures of a salary search off the kept groups: the records, the groups holding any, their
// pieces and pay (in 0.0001 units) and, with `firsts`, each group's first record in id order. A
// group wholly within the days counts as kept; one partly within them is summed again from its
// records under the query's own conditions. Nothing when there are too many of those.
struct KeptSalary {
  long long records = 0, groups = 0, pieces = 0, pay = 0;
  std::vector<long long> firsts;
};

// Whether a kept group lies wholly within the days ?2 and ?3 (either '' for open).
constexpr const char* kSalaryGroupWithin =
    "((?2 = '' AND ?3 = '') OR (timed = n AND (?2 = '' OR substr(earliest, 1, 10) >= ?2) AND (?3 = '' OR "
    "substr(latest, 1, 10) <= ?3)))";

// A kept statement with the factory, the days and the worker bound as ?1 to ?4.
Statement PrepareKept(Context& c, const SalaryBounds& bounds, const std::string& sql) {
  auto statement = c.db.Prepare(sql);
  statement.Bind(1, c.factory).Bind(2, bounds.from).Bind(3, bounds.to).Bind(4, bounds.user);
  return statement;
}

std::optional<KeptSalary> KeptSalaryOf(Context& c, RecordStore& store, const RecordQuery& query,
                                       const SalaryBounds& bounds, bool firsts) {
  constexpr long long kPartlyMost = 2000;
  // ?4 the worker ('' for every one).
  const std::string within = kSalaryGroupWithin;
  const std::string outside =
      "(timed = n AND ((?2 <> '' AND substr(latest, 1, 10) < ?2) OR (?3 <> '' AND substr(earliest, 1, 10) > ?3)))";
  const std::string mine = std::string(" FROM ") + kSalaryGroups + " WHERE ucode = ?1 AND (?4 = '' OR worker = ?4)";
  const auto prepare = [&](const std::string& sql) { return PrepareKept(c, bounds, sql); };
  // One pass over the groups not wholly outside the days: those wholly within are summed here.
  auto groups = prepare("SELECT k, first, n, pieces, pay, " + within + mine + " AND NOT " + outside);
  KeptSalary kept;
  std::vector<std::string> keys;
  while (groups.Step()) {
    if (groups.Int(5) == 0) {
      if (keys.push_back(groups.Text(0)); static_cast<long long>(keys.size()) > kPartlyMost) return std::nullopt;
      continue;
    }
    ++kept.groups;
    kept.records += groups.Int(2);
    kept.pieces += std::llround(groups.Real(3));
    kept.pay = CheckedSum(kept.pay, groups.Int(4));
    if (firsts) kept.firsts.push_back(groups.Int(1));
  }
  if (!keys.empty()) {
    const RecordStore::Clauses clauses = store.ClausesOf(query);
    const std::string key = "?" + std::to_string(clauses.binds.size() + 2);
    std::string same;
    const char* fields[] = {"cWeaveOrder", "cProName", "cUserID"};
    for (int i = 0; i < 3; ++i)
      same += " AND " + store.FieldSql(fields[i]) + " IS json_extract(" + key + ", '$[" + std::to_string(i) + "]')";
    auto group = c.db.Prepare("SELECT MIN(id + 0), COUNT(*), IFNULL(SUM(IFNULL(" + store.FieldSql("nReceiptNum") +
                              ", 0)), 0), IFNULL(SUM(" + SalaryPayUnits("f_trans_record") +
                              "), 0) FROM f_trans_record" + clauses.where + same);
    for (const std::string& k : keys) {
      group.Reset();
      store.BindClauses(group, clauses, 2);
      group.Bind(static_cast<int>(clauses.binds.size()) + 2, k);
      if (!group.Step() || group.Int(1) == 0) continue;
      ++kept.groups;
      kept.records += group.Int(1);
      kept.pieces += std::llround(group.Real(2));
      kept.pay = CheckedSum(kept.pay, group.Int(3));
      if (firsts) kept.firsts.push_back(group.Int(0));
    }
  }
  std::sort(kept.firsts.begin(), kept.firsts.end());
  return kept;
}

// The totals of the statistics fields over every record of the query, summed by the store: the
// pay (each record's pieces times its rate) and the weights in units, the others whole.
// With `bounds` (the query holding no other condition) the pieces and the pay come from the kept
// groups.
// `merged` the merged groups kept for the search, with the kept figures when they came from there.
std::map<std::string, long long> SalarySums(Context& c, RecordStore& store, const RecordQuery& query,
                                            const std::vector<std::string>& statistics, const SalaryBounds* bounds,
                                            const Service::KeptResult* merged) {
  const Family& family = store.GetFamily();
  const auto kept = [&](const std::string& field) { return field == "nReceiptNum" || field == "fZongGongJia"; };
  if (bounds && !statistics.empty() && std::all_of(statistics.begin(), statistics.end(), kept))
    if (const auto figures = merged && merged->numbers.size() == 3
                                 ? std::optional<KeptSalary>(KeptSalary{static_cast<long long>(merged->numbers[0]),
                                                                        0,
                                                                        static_cast<long long>(merged->numbers[1]),
                                                                        static_cast<long long>(merged->numbers[2]),
                                                                        {}})
                                 : KeptSalaryOf(c, store, query, *bounds, false)) {
      std::map<std::string, long long> out;
      for (const std::string& field : statistics) out[field] = field == "nReceiptNum" ? figures->pieces : figures->pay;
      return out;
    }
  std::vector<RecordStore::GroupSum> sums;
  std::vector<std::string> names;
  for (const std::string& field : statistics) {
    const bool pay = field == "fZongGongJia";
    const FieldDef* def = family.Find(pay ? "nReceiptNum" : field);
    if (!def) continue;
    sums.push_back({def, pay ? family.Find("fUnitGongJia") : nullptr, kUnitPlaces, true});
    names.push_back(field);
  }
  std::map<std::string, long long> out;
  if (sums.empty()) return out;
  rapidjson::Document groups;
  const std::string text = store.GroupTotals(query, {}, sums);
  groups.Parse(text.c_str(), text.size());
  if (!groups.IsArray() || groups.Empty()) return out;
  const rapidjson::Value& only = groups[0];
  for (size_t i = 0; i < names.size(); ++i) {
    const auto value = only.FindMember(("s" + std::to_string(i)).c_str());
    const double total = value != only.MemberEnd() && value->value.IsNumber() ? value->value.GetDouble() : 0;
    out[names[i]] = names[i] == "fZongGongJia" || IsSalaryWeight(names[i]) ? Units(total) : std::llround(total);
  }
  return out;
}

// The first record of each merged group, in their order: kept for the page requests that follow
// the count while nothing is written.
// With `bounds` (the query holding no other condition) off the kept groups.
std::shared_ptr<const Service::KeptResult> SalaryGroups(Context& c, RecordStore& store, const RecordQuery& query,
                                                        const std::vector<RecordStore::GroupKey>& keys,
                                                        const SalaryBounds* bounds) {
  std::string key = "salary merged\n" + c.factory;
  for (const char* name : {"sDateStart", "sDateEnd", "sUserID"}) key += '\n' + ParamText(c, name);
  key += '\n' + ToJsonText(c.Json(true));
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  auto found = std::make_shared<Service::KeptResult>();
  std::optional<KeptSalary> kept;
  if (bounds) kept = KeptSalaryOf(c, store, query, *bounds, true);
  found->ids = kept ? std::move(kept->firsts) : store.GroupFirsts(query, keys);
  // The kept figures too, for the totals of the page that follows.
  if (kept)
    found->numbers = {static_cast<double>(kept->records), static_cast<double>(kept->pieces),
                      static_cast<double>(kept->pay)};
  c.service.Keep(std::move(key), c.generation, found);
  return found;
}

// sDateStart/sDateEnd on the day of dRecordTime, sUserID (empty: every worker), nMerge 1: one
// row per order, process, worker, batch and style. The body's maps: nRecordType (in either map)
// and the record's stored fields; sortMap on a record field.
// With `page` (from 1) only that page's rows (or groups) are read, the totals summed by the store;
// with `countOnly` no row is read.
SalarySearch ReadSalarySearch(Context& c, long long page = 0, long long size = 0, long long* countOnly = nullptr) {
  SalarySearch search;
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of("trans_record");
  const Family& family = store.GetFamily();
  RecordQuery query;
  AddDayBounds(family, "dRecordTime", ParamText(c, "sDateStart"), ParamText(c, "sDateEnd"), query);
  const std::string user = Trim(ParamText(c, "sUserID"));
  if (!user.empty()) AddCondition(query, MakeCondition(family, "cUserID", user, false));
  const SalaryBounds bounds{DayOf(Trim(ParamText(c, "sDateStart"))), DayOf(Trim(ParamText(c, "sDateEnd"))), user};
  const std::size_t ownConditions = query.groups.size();
  search.merged = ParamIntOr(c, "nMerge", 0) == 1;
  const rapidjson::Value& body = c.Json(true);
  if (!body.IsNull()) {
    if (!body.IsObject()) throw RequestError("请求体必须是对象");
    rapidjson::Document maps = MapsOf(body);
    // The record type arrives as a text in the fuzzy map; it is matched whole.
    for (const char* map : {"fuzzymatchMap", "exactMatchMap"}) {
      auto found = maps.FindMember(map);
      if (found == maps.MemberEnd()) continue;
      for (auto it = found->value.MemberBegin(); it != found->value.MemberEnd();) {
        if (AsciiIEquals(it->name.GetString(), "nRecordType")) {
          const auto text =
              it->value.IsString() ? std::optional<std::string>(it->value.GetString()) : ScalarText(it->value);
          if (!text || (Trim(*text) != "0" && Trim(*text) != "1")) throw RequestError("nRecordType 应为 0 或 1");
          AddCondition(query, MakeCondition(family, "nRecordType", Trim(*text), false));
          it = found->value.EraseMember(it);
        } else {
          ++it;
        }
      }
    }
    if (auto stats = maps.FindMember("statisticsMap"); stats != maps.MemberEnd()) {
      for (auto it = stats->value.MemberBegin(); it != stats->value.MemberEnd(); ++it)
        search.statistics.emplace_back(it->name.GetString());
      maps.EraseMember(stats);
    }
    ReadListBody(maps, family, query);
  }
  if (!query.sortField) query.sortField = family.Find("dRecordTime");
  // The kept groups hold the days and the worker only.
  const SalaryBounds* kept = query.groups.size() == ownConditions ? &bounds : nullptr;
  // Merged: the store groups the records by order, process and worker (the order gives the batch
  // and the style), the groups in the order of their first records.
  const std::vector<RecordStore::GroupKey> keys = {
      {family.Find("cWeaveOrder")}, {family.Find("cProName")}, {family.Find("cUserID")}};
  if (countOnly) {
    // Unmerged, the count over the records' index is the cheaper one.
    *countOnly = search.merged ? static_cast<long long>(SalaryGroups(c, store, query, keys, kept)->ids.size())
                               : store.Count(query);
    return search;
  }
  if (page > 0) {
    const auto groups = search.merged ? SalaryGroups(c, store, query, keys, kept) : nullptr;
    search.sums = SalarySums(c, store, query, search.statistics, kept, groups.get());
    search.paged = true;
  }
  if (search.merged && search.paged) {
    // Only the page's groups are summed, found by their first records.
    const std::vector<long long>& firsts = SalaryGroups(c, store, query, keys, kept)->ids;
    const auto from =
        static_cast<size_t>(std::min<long long>((page - 1) * size, static_cast<long long>(firsts.size())));
    const size_t to = std::min(firsts.size(), from + static_cast<size_t>(size));
    // A page group wholly within the days is kept whole; the others are summed from their records.
    std::map<long long, Row> rows;
    const auto add = [&](long long first, const std::array<std::string, 3>& values, long long pieces, long long pay) {
      Row row;
      row.doc.SetObject();
      auto& a = row.doc.GetAllocator();
      const char* names[] = {"cWeaveOrder", "cProName", "cUserID"};
      for (std::size_t i = 0; i < values.size(); ++i)
        row.doc.AddMember(rapidjson::StringRef(names[i]), rapidjson::Value(values[i].c_str(), a), a);
      row.doc.AddMember("nReceiptNum", static_cast<int64_t>(pieces), a);
      row.doc.AddMember("pay", static_cast<int64_t>(pay), a);
      rows.emplace(first, std::move(row));
    };
    std::vector<long long> summed;
    std::optional<Statement> whole;
    if (kept)
      whole.emplace(PrepareKept(c, *kept,
                                std::string("SELECT k, pieces, pay, ") + kSalaryGroupWithin + " FROM " + kSalaryGroups +
                                    " INDEXED BY " + kSalaryGroupsByFirst +
                                    " WHERE ucode = ?1 AND first = ?5 AND (?4 = '' OR worker = ?4)"));
    for (size_t i = from; i < to; ++i) {
      if (whole) {
        whole->Reset();
        whole->Bind(1, c.factory).Bind(2, kept->from).Bind(3, kept->to).Bind(4, kept->user).Bind(5, firsts[i]);
        if (whole->Step() && whole->Int(3) != 0) {
          rapidjson::Document key;
          const std::string text = whole->Text(0);
          key.Parse(text.c_str(), text.size());
          std::array<std::string, 3> values;
          for (rapidjson::SizeType v = 0; key.IsArray() && v < key.Size() && v < values.size(); ++v)
            values[v] = ScalarText(key[v]).value_or(std::string());
          add(firsts[i], values, std::llround(whole->Real(1)), whole->Int(2));
          continue;
        }
      }
      summed.push_back(firsts[i]);
    }
    const std::vector<RecordStore::GroupSum> sums = {
        {family.Find("nReceiptNum"), nullptr, 0},
        {family.Find("nReceiptNum"), family.Find("fUnitGongJia"), kUnitPlaces, true}};
    rapidjson::Document groups;
    const std::string text =
        summed.empty() ? std::string("[]") : store.GroupTotals(query, keys, sums, false, IdArrayJson(summed));
    groups.Parse(text.c_str(), text.size());
    if (groups.IsArray()) {
      // In the order of their first records, as asked.
      for (rapidjson::SizeType g = 0; g < groups.Size() && g < summed.size(); ++g) {
        const rapidjson::Value& group = groups[g];
        std::array<std::string, 3> values;
        const char* names[] = {"g0", "g1", "g2"};
        for (std::size_t v = 0; v < values.size(); ++v) {
          const auto value = group.FindMember(names[v]);
          values[v] = value != group.MemberEnd() ? ScalarText(value->value).value_or(std::string()) : std::string();
        }
        const auto total = [&](const char* key) {
          const auto value = group.FindMember(key);
          return value != group.MemberEnd() && value->value.IsNumber() ? value->value.GetDouble() : 0.0;
        };
        add(summed[g], values, std::llround(total("s0")), Units(total("s1")));
      }
    }
    for (auto& [first, row] : rows) search.records.push_back(std::move(row));
  } else {
    if (search.paged) {
      query.limit = size;
      query.offset = (page - 1) * size;
    }
    search.records = Stores::Parse(store.Select(query));
  }
  std::set<std::string> codes;
  for (const Row& record : search.records)
    if (const std::string code = record.Text("cWeaveOrder"); !code.empty()) codes.insert(code);
  const auto keep = [&](const Row& o) {
    search.orders[o.Text("cWeaveOrder")] = {o.Text("cPihao"),      o.Text("cKuanhao"),  o.Text("cCusCode"),
                                            o.Text("cCusName"),    o.Text("cKuanMemo"), o.Text("dOrderDate"),
                                            o.Text("dJiaohuoDate")};
  };
  // A page's orders are asked one by one, more in one reading of every order.
  constexpr size_t kOrdersOneByOne = 200;
  if (codes.size() <= kOrdersOneByOne) {
    for (const std::string& code : codes)
      if (const auto orders = stores.Rows("order", {{"cWeaveOrder", code}}); !orders.empty()) keep(orders.front());
  } else {
    for (const Row& o : stores.Rows("order", {}))
      if (codes.count(o.Text("cWeaveOrder")) && !search.orders.count(o.Text("cWeaveOrder"))) keep(o);
  }
  static const OrderFacts kNoOrder;
  std::map<std::tuple<std::string, std::string, std::string, std::string, std::string>, size_t> groups;
  for (const Row& record : search.records) {
    const auto found = search.orders.find(record.Text("cWeaveOrder"));
    const OrderFacts* order = found != search.orders.end() ? &found->second : &kNoOrder;
    const long long pieces = record.Int("nReceiptNum");
    const long long pay = pieces * Units(record.Real("fUnitGongJia"));
    if (search.merged && search.paged) {
      search.rows.push_back({&record, order, pieces, record.Int("pay")});
      continue;
    }
    if (!search.merged) {
      search.rows.push_back({&record, order, pieces, pay});
      continue;
    }
    const auto key = std::make_tuple(record.Text("cWeaveOrder"), record.Text("cProName"), record.Text("cUserID"),
                                     order->pihao, order->kuanhao);
    const auto [it, added] = groups.emplace(key, search.rows.size());
    if (added) search.rows.push_back({&record, order, 0, 0});
    search.rows[it->second].pieces += pieces;
    search.rows[it->second].pay += pay;
  }
  return search;
}

Reply SalaryDetailsCount(Context& c) {
  long long count = -1;
  const SalarySearch search = ReadSalarySearch(c, 0, 0, &count);
  return MakeSuccessRaw(std::to_string(count >= 0 ? count : static_cast<long long>(search.rows.size())));
}

// The page (nPage from 1, nSize rows); data2 the totals of the statisticsMap fields over every
// row of every page, money and weights as texts with their places.
Reply SalaryDetailsRecords(Context& c) {
  const long long page = std::max<long long>(1, ParamIntOr(c, "nPage", 1));
  const long long size = std::clamp<long long>(ParamIntOr(c, "nSize", 50), 1, 10000);
  const SalarySearch search = ReadSalarySearch(c, page, size);
  const std::map<std::string, std::string> names = [&] {
    Stores stores = StoresOf(c);
    return UserNames(stores);
  }();
  rapidjson::Document out(rapidjson::kArrayType);
  const size_t first = search.paged ? 0 : static_cast<size_t>((page - 1) * size);
  for (size_t i = first; i < search.rows.size() && i < first + static_cast<size_t>(size); ++i) {
    const SalaryRecord& row = search.rows[i];
    const Row& r = *row.record;
    rapidjson::Value item(rapidjson::kObjectType);
    const auto name = names.find(r.Text("cUserID"));
    SetText(item, "cWeaveOrder", r.Text("cWeaveOrder"), out);
    SetText(item, "cProName", r.Text("cProName"), out);
    SetText(item, "cUserID", r.Text("cUserID"), out);
    SetText(item, "cUserName", name != names.end() ? name->second : r.Text("cUserID"), out);
    SetInt(item, "nReceiptNum", row.pieces, out);
    SetText(item, "cKuanhao", row.order->kuanhao, out);
    SetText(item, "cPihao", row.order->pihao, out);
    SetNumber(item, "fZongGongJia", CentsOf(row.pay), out);
    if (!search.merged) {
      SetInt(item, "ID", r.id, out);
      for (const char* field : {"fReceiptWeight", "fWasteYarnWeight", "fUnitGongJia", "fUnitWeightReal"})
        SetNumber(item, field, r.Real(field), out);
      for (const char* field :
           {"cMainClrName", "cMainClrInfo", "cMainClrCylinder", "cMatchClrName", "cMatchClrInfo", "cMatchClrCylinder",
            "cBarCode",     "cChiMa",       "cJihao",           "dRecordTime",   "cDeviceType",   "cTransMemo",
            "cMaker",       "cUserDefine1", "cUserDefine2",     "cUserDefine3",  "cUserDefine4",  "cUserDefine5",
            "cUserDefine6", "cUserDefine7", "cUserDefine8",     "cUserDefine9",  "cUserDefine10"})
        SetText(item, field, r.Text(field), out);
      SetInt(item, "nRecordType", r.Int("nRecordType"), out);
      SetText(item, "dRecordDate", DayOf(r.Text("dRecordTime")), out);
      SetText(item, "cCusCode", row.order->cusCode, out);
      SetText(item, "cCusName", row.order->cusName, out);
      SetText(item, "cKuanMemo", row.order->kuanMemo, out);
      SetText(item, "dOrderDate", row.order->orderDate, out);
      SetText(item, "dJiaohuoDate", row.order->dueDate, out);
    }
    out.PushBack(item, out.GetAllocator());
  }
  rapidjson::Document totals(rapidjson::kObjectType);
  for (const std::string& field : search.statistics) {
    const bool weight = IsSalaryWeight(field);
    long long sum = 0;
    if (search.paged) {
      const auto found = search.sums.find(field);
      sum = found != search.sums.end() ? found->second : 0;
    } else {
      for (const SalaryRecord& row : search.rows)
        sum += field == "nReceiptNum"    ? row.pieces
               : field == "fZongGongJia" ? row.pay
               : weight                  ? Units(row.record->Real(field.c_str()))
                                         : row.record->Int(field.c_str());
    }
    std::string text = field == "fZongGongJia" ? MoneyText(sum) : std::to_string(sum);
    if (weight) {
      char digits[48];
      const long long whole = sum < 0 ? -sum : sum;
      std::snprintf(digits, sizeof digits, "%s%lld.%04lld", sum < 0 ? "-" : "", whole / kUnitsPerMoney,
                    whole % kUnitsPerMoney);
      text = digits;
    }
    SetText(totals, field.c_str(), text, totals);
  }
  return MakeSuccess(&out, search.statistics.empty() ? nullptr : &totals);
}

}  // namespace

void RegisterIncomeReportHandlers(CustomHandlers& handlers) {
  handlers["incomeSearchCount"] = {IncomeSearchCount, false};
  handlers["incomeSearchPage"] = {IncomeSearchPage, false};
  handlers["workerOutputReport"] = {WorkerOutputReport, false};
  handlers["salaryDetailsCount"] = {SalaryDetailsCount, false};
  handlers["salaryDetailsRecords"] = {SalaryDetailsRecords, false};
}

}  // namespace loomserve
