// Staff-process bindings (user_bind), the rework count of the piece-rate settlement (rework),
// yarn loss rates over yarn movements (yarn_move) and the receipts of send/receive records,
// piece-rate statements and rate corrections, shipped rows' unit prices (shipped_row), the
// last stored statement (settle_statement) and the material preparation of orders.
#include "Envelope.h"
#include "IdBatch.h"
#include "JsonOut.h"
#include "OrderHandlers.h"
#include "ProgressSums.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "SalarySettle.h"
#include "Text.h"
#include "YarnLoss.h"
#include "YarnUsageKept.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace loomserve {

namespace {

using Alloc = rapidjson::Document::AllocatorType;
using Filters = std::vector<std::pair<const char*, std::string>>;
constexpr const char* kBind = "user_bind";
constexpr const char* kMove = "yarn_move";
constexpr const char* kTrans = "trans_record";
constexpr const char* kDrawn = "领用";

// "A,B,,C" -> A, B, C (blanks around each trimmed).
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string item = Trim(text.substr(start, comma - start));
    if (!item.empty()) items.push_back(std::move(item));
    start = comma + 1;
  }
  return items;
}

const rapidjson::Value* MemberNoCase(const rapidjson::Value& object, std::string_view name) {
  if (!object.IsObject()) return nullptr;
  for (const auto& m : object.GetObject())
    if (AsciiIEquals(m.name.GetString(), name)) return &m.value;
  return nullptr;
}

std::string ValueText(const rapidjson::Value* value) {
  if (!value) return "";
  if (value->IsString()) return value->GetString();
  if (value->IsInt64()) return IntText(value->GetInt64());
  if (value->IsNumber()) return std::to_string(value->GetDouble());
  return "";
}

double ValueReal(const rapidjson::Value* value) {
  if (!value) return 0;
  if (value->IsNumber()) return value->GetDouble();
  if (value->IsString()) {
    const char* text = value->GetString();
    char* end = nullptr;
    const double real = std::strtod(text, &end);
    if (end != text && *end == '\0') return real;
  }
  throw RequestError("需要数字");
}

rapidjson::Value WithId(const Row& row, const char* idField, Alloc& alloc) {
  rapidjson::Value out(row.doc, alloc);
  out.RemoveMember(idField);
  out.AddMember(rapidjson::Value(idField, alloc), rapidjson::Value(static_cast<int64_t>(row.id)), alloc);
  return out;
}

void SetText(rapidjson::Value& object, const char* name, const std::string& text, Alloc& alloc) {
  object.RemoveMember(name);
  object.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(text.c_str(), alloc), alloc);
}

void SetReal(rapidjson::Value& object, const char* name, double value, Alloc& alloc) {
  object.RemoveMember(name);
  object.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value), alloc);
}

std::string Day(const std::string& dateTime) { return dateTime.substr(0, 10); }

// Padded or not ("2024-3-5"), each end counting as the whole day.
bool InPeriod(const std::string& dateTime, const std::string& start, const std::string& end) {
  const std::string day = PaddedDay(dateTime);
  return (start.empty() || day >= PaddedDay(start)) && (end.empty() || day <= PaddedDay(end));
}

// Today's date minus the days, "yyyy-MM-dd" (local time, as NowText).
std::string DaysAgo(int days) {
  using namespace std::chrono;
  const std::string today = Day(NowText());
  const year_month_day date{year{std::atoi(today.substr(0, 4).c_str())},
                            month{static_cast<unsigned>(std::atoi(today.substr(5, 2).c_str()))},
                            day{static_cast<unsigned>(std::atoi(today.substr(8, 2).c_str()))}};
  const year_month_day back{sys_days{date} - std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(back.year()), static_cast<unsigned>(back.month()),
                static_cast<unsigned>(back.day()));
  return text;
}

// ---- the list-request body of the reports ---------------------------------------------------

struct ReportBody {
  std::vector<std::pair<std::string, std::string>> fuzzy, exact;
  std::string sortField;
  bool descending = false;
  std::vector<std::string> totals;
  long long flag1 = 0;
};

ReportBody ReadReportBody(Context& c) {
  ReportBody body;
  const rapidjson::Value& json = c.Json(true);
  if (json.IsNull()) return body;
  if (!json.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  auto pairs = [&](const char* name, std::vector<std::pair<std::string, std::string>>& into) {
    const rapidjson::Value* map = MemberNoCase(json, name);
    if (!map) return;
    if (!map->IsObject()) throw RequestError(std::string(name) + " 必须是对象");
    for (const auto& m : map->GetObject()) into.emplace_back(m.name.GetString(), ValueText(&m.value));
  };
  pairs("fuzzymatchMap", body.fuzzy);
  pairs("exactMatchMap", body.exact);
  std::vector<std::pair<std::string, std::string>> sort, totals;
  pairs("sortMap", sort);
  pairs("statisticsMap", totals);
  if (!sort.empty()) {
    body.sortField = sort.front().first;
    body.descending = sort.front().second == "d";
  }
  for (const auto& [field, kind] : totals) body.totals.push_back(field);
  if (const rapidjson::Value* flag = MemberNoCase(json, "nFlag1")) {
    if (!flag->IsInt64()) throw RequestError("nFlag1 必须是整数");
    body.flag1 = flag->GetInt64();
  }
  return body;
}

bool Keeps(const ReportBody& body, const rapidjson::Value& row) {
  for (const auto& [name, value] : body.fuzzy)
    if (ValueText(MemberNoCase(row, name)).find(value) == std::string::npos) return false;
  for (const auto& [name, value] : body.exact)
    if (ValueText(MemberNoCase(row, name)) != value) return false;
  return true;
}

// The rows the body keeps, in its order (stable; the rows' own order without a sort member).
std::vector<rapidjson::Value> Filtered(std::vector<rapidjson::Value> rows, const ReportBody& body) {
  std::vector<rapidjson::Value> kept;
  for (auto& row : rows)
    if (Keeps(body, row)) kept.push_back(std::move(row));
  if (!body.sortField.empty())
    std::stable_sort(kept.begin(), kept.end(), [&](const rapidjson::Value& a, const rapidjson::Value& b) {
      const rapidjson::Value* x = MemberNoCase(a, body.sortField);
      const rapidjson::Value* y = MemberNoCase(b, body.sortField);
      const bool numbers = x && y && x->IsNumber() && y->IsNumber();
      if (numbers) return body.descending ? x->GetDouble() > y->GetDouble() : x->GetDouble() < y->GetDouble();
      return body.descending ? ValueText(x) > ValueText(y) : ValueText(x) < ValueText(y);
    });
  return kept;
}

// The rows of the page asked (nPage from 1, nSize; all rows without both) of `rows` rows: the
// first and how many.
std::pair<std::size_t, std::size_t> PageOf(Context& c, std::size_t rows) {
  const long long page = ParamInt(c, "nPage").value_or(0), size = ParamInt(c, "nSize").value_or(0);
  if (page < 0 || size < 0) throw RequestError("nPage 与 nSize 不能为负");
  std::size_t first = 0, count = rows;
  if (page > 0 && size > 0) {
    first = std::min(rows, static_cast<std::size_t>((page - 1) * size));
    count = std::min(rows - first, static_cast<std::size_t>(size));
  }
  return {first, count};
}

// The totals of the body's members as data2 (none without any): `sum(name)` the total of one.
template <class SumOf>
void AddTotals(rapidjson::Document& data2, const ReportBody& body, SumOf sum) {
  if (body.totals.empty()) return;
  rapidjson::Value sums(rapidjson::kObjectType);
  for (const auto& name : body.totals)
    sums.AddMember(rapidjson::Value(name.c_str(), data2.GetAllocator()), rapidjson::Value(sum(name)),
                   data2.GetAllocator());
  data2.PushBack(sums, data2.GetAllocator());
}

// One page with the totals of the whole as data2.
Reply PageReply(Context& c, const std::vector<rapidjson::Value>& rows, const ReportBody& body) {
  rapidjson::Document out(rapidjson::kArrayType), data2(rapidjson::kArrayType);
  AddTotals(data2, body, [&](const std::string& name) {
    double sum = 0;
    for (const auto& row : rows)
      if (const rapidjson::Value* value = MemberNoCase(row, name); value && value->IsNumber())
        sum += value->GetDouble();
    return sum;
  });
  const auto [first, count] = PageOf(c, rows.size());
  for (std::size_t i = first; i < first + count; ++i)
    out.PushBack(rapidjson::Value(rows[i], out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out, &data2);
}

// A member of a row not built as JSON, as MemberNoCase and ValueText would read it off the row:
// none, a number (a double) or a text (up to its first NUL).
struct FieldValue {
  enum Kind { kNone, kNumber, kText } kind = kNone;
  double number = 0;
  std::string_view text;

  static FieldValue Number(double value) { return {kNumber, value, {}}; }
  static FieldValue Text(const std::string& value) { return {kText, 0, std::string_view(value.c_str())}; }
  std::string AsText() const {
    return kind == kText ? std::string(text) : kind == kNumber ? std::to_string(number) : std::string();
  }
};

// Filtered over rows not built as JSON: the indexes of the rows the body keeps, in its order;
// `field(i, name)` is row i's member.
template <class FieldOf>
std::vector<std::size_t> FilteredIndexes(std::size_t rows, const ReportBody& body, FieldOf field) {
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < rows; ++i) {
    bool keeps = true;
    for (const auto& [name, value] : body.fuzzy)
      keeps = keeps && field(i, name).AsText().find(value) != std::string::npos;
    for (const auto& [name, value] : body.exact) keeps = keeps && field(i, name).AsText() == value;
    if (keeps) kept.push_back(i);
  }
  if (!body.sortField.empty())
    std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
      const FieldValue x = field(a, body.sortField), y = field(b, body.sortField);
      if (x.kind == FieldValue::kNumber && y.kind == FieldValue::kNumber)
        return body.descending ? x.number > y.number : x.number < y.number;
      if (x.kind != FieldValue::kNumber && y.kind != FieldValue::kNumber)
        return body.descending ? x.text > y.text : x.text < y.text;
      return body.descending ? x.AsText() > y.AsText() : x.AsText() < y.AsText();
    });
  return kept;
}

// PageReply over the kept rows of FilteredIndexes, building only the page's (`build(i)` row i).
template <class FieldOf, class Build>
Reply IndexedPageReply(Context& c, const std::vector<std::size_t>& kept, const ReportBody& body, FieldOf field,
                       Build build) {
  rapidjson::Document out(rapidjson::kArrayType), data2(rapidjson::kArrayType);
  AddTotals(data2, body, [&](const std::string& name) {
    double sum = 0;
    for (std::size_t i : kept)
      if (const FieldValue value = field(i, name); value.kind == FieldValue::kNumber) sum += value.number;
    return sum;
  });
  const auto [first, count] = PageOf(c, kept.size());
  for (std::size_t i = first; i < first + count; ++i)
    out.PushBack(build(kept[i], out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out, &data2);
}

Reply CountReply(std::size_t count) { return MakeSuccessRaw(IntText(static_cast<long long>(count))); }

Reply RowsReply(const std::vector<Row>& rows, const char* idField) {
  rapidjson::Document out(rapidjson::kArrayType);
  for (const auto& row : rows) out.PushBack(WithId(row, idField, out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out);
}

// ---- bindings -------------------------------------------------------------------------------

// The bindings (of one process, or all) whose staff number or name holds any text of the fuzzy
// map; all of them for an empty map.
Reply BindList(Context& c, const Filters& filters) {
  const ReportBody body = ReadReportBody(c);
  Stores stores = StoresOf(c);
  std::vector<Row> kept;
  for (auto& row : stores.Rows(kBind, filters)) {
    bool keep = body.fuzzy.empty();
    for (const auto& [name, text] : body.fuzzy) {
      if (!AsciiIEquals(name, "cUserID") && !AsciiIEquals(name, "cUserName"))
        throw RequestError("只能按员工编号或姓名筛选: " + name);
      keep = keep || row.Text("cUserID").find(text) != std::string::npos ||
             row.Text("cUserName").find(text) != std::string::npos;
    }
    if (keep) kept.push_back(std::move(row));
  }
  return RowsReply(kept, "id");
}

Reply BindListByProcess(Context& c) { return BindList(c, {{"nProcessID", IntText(NeedParamInt(c, "nProcessID"))}}); }

Reply BindListAll(Context& c) { return BindList(c, {}); }

Reply BindListOfUser(Context& c) {
  Stores stores = StoresOf(c);
  return RowsReply(stores.Rows(kBind, {{"UID", IntText(NeedParamInt(c, "UID"))}}), "id");
}

Reply BindListOfStaff(Context& c) {
  const std::string staff = ParamText(c, "cUserID");
  if (staff.empty()) throw RequestError("缺少 cUserID");
  Stores stores = StoresOf(c);
  return RowsReply(stores.Rows(kBind, {{"cUserID", staff}}), "id");
}

std::optional<Row> One(Stores& stores, const char* family, long long id) {
  auto stored = stores.Of(family).Get(id);
  if (!stored) return std::nullopt;
  std::vector<StoredRecord> one;
  one.push_back(std::move(*stored));
  return std::move(Stores::Parse(std::move(one)).front());
}

// Replaces the user's bindings: each element names a process; staff number, name, remark and
// process name come from the stored user and process. The user's cbindPro lists the processes.
void ReplaceBindings(Stores& stores, const Row& user, const std::vector<long long>& processIds) {
  for (const auto& old : stores.Rows(kBind, {{"UID", IntText(user.id)}})) stores.Of(kBind).Delete(old.id);
  std::string names;
  std::set<long long> done;
  for (long long processId : processIds) {
    if (!done.insert(processId).second) continue;
    auto process = One(stores, "process", processId);
    if (!process) throw RequestError("工序不存在: " + IntText(processId), kCodeRefused);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& alloc = doc.GetAllocator();
    doc.AddMember("UID", static_cast<int64_t>(user.id), alloc);
    doc.AddMember("nProcessID", static_cast<int64_t>(processId), alloc);
    SetText(doc, "cUserID", user.Text("cUserID"), alloc);
    SetText(doc, "cUserName", user.Text("cUserName"), alloc);
    SetText(doc, "cRemark", user.Text("cUserMemo"), alloc);
    SetText(doc, "cProcessName", process->Text("cName"), alloc);
    StoreRecord(stores.Of(kBind), doc, stores.Factory(), 0);
    names += (names.empty() ? "" : ",") + process->Text("cName");
  }
  rapidjson::Document change(rapidjson::kObjectType);
  SetText(change, "cbindPro", names, change.GetAllocator());
  StoreRecord(stores.Of("user"), change, stores.Factory(), user.id);
}

Reply BindReplace(Context& c) {
  const long long uid = NeedParamInt(c, "nUID");
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是绑定的数组");
  Stores stores = StoresOf(c);
  auto user = One(stores, "user", uid);
  if (!user) throw RequestError("员工不存在: " + IntText(uid), kCodeRefused);
  std::vector<long long> processIds;
  for (const auto& element : body.GetArray()) {
    if (!element.IsObject()) throw RequestError("绑定必须是对象");
    if (MemberNoCase(element, "id")) throw RequestError("新绑定不能带 id");
    const rapidjson::Value* member = MemberNoCase(element, "UID");
    if (member && (!member->IsInt64() || member->GetInt64() != uid))
      throw RequestError("绑定的 UID 与 nUID 不符", kCodeRefused);
    member = MemberNoCase(element, "nProcessID");
    if (!member || !member->IsInt64()) throw RequestError("绑定缺少 nProcessID");
    processIds.push_back(member->GetInt64());
  }
  ReplaceBindings(stores, *user, processIds);
  return MakeSuccessRaw(IntText(static_cast<long long>(processIds.size())));
}

// ---- rework ---------------------------------------------------------------------------------

Reply ReworkUserNums(Context& c) {
  Stores stores = StoresOf(c);
  const std::string start = ParamText(c, "cDateStart"), end = ParamText(c, "cDateEnd");
  // The orders come as "A,B,A" (one per ticked row): each registration counts once.
  std::set<std::string> orders;
  for (auto& order : SplitList(ParamText(c, "cWeaveOrder"))) orders.insert(Trim(order));
  long long pieces = 0;
  for (const auto& row : stores.Rows("rework", {{"cUserID", ParamText(c, "cUserID")}}))
    if (orders.count(row.Text("cWeaveOrder")) && InPeriod(row.Text("dDate"), start, end)) pieces += row.Int("nNum");
  return MakeSuccessRaw(IntText(pieces));
}

// ---- yarn loss rates ------------------------------------------------------------------------

// Drawn and returned yarn and the pieces received back of one worker on one order.
struct Usage {
  double drawn = 0, returned = 0, piecesWeight = 0;
  std::string lastDate;
  long long pieces = 0;  // received back

  void Add(const Usage& other) {
    drawn += other.drawn;
    returned += other.returned;
    piecesWeight += other.piecesWeight;
  }
  // (drawn - returned - pieces x weight per piece) / (drawn - returned) x 100.
  double Rate() const { return YarnLossFraction(drawn, returned, piecesWeight) * 100.0; }
};

// The members of an order that the reports show or weigh by.
struct OrderFacts {
  std::string style, finished, recorded;  // cKuanhao, dFinishedDate, dRecordDate
  double perWeight = 0;                   // fPerWeight
};

// The movement rows of the last request for them (a page flip asks for the count, then the page):
// the rows, or for a body that neither filters, sorts nor totals only the rows' ids in their
// order, each row built for its page alone.
struct BuiltMoves {
  rapidjson::Document scratch;
  std::vector<rapidjson::Value> rows;
  std::vector<long long> ids;
  bool byIds = false;
};

// What the last request of a kind built, kept with the usages for the next one with the same key.
template <class Built>
struct LastBuilt {
  std::mutex mutex;
  std::string key;
  std::shared_ptr<const Built> built;

  std::shared_ptr<const Built> Get(const std::string& wanted, const std::function<std::shared_ptr<Built>()>& build) {
    {
      std::lock_guard lock(mutex);
      if (built && key == wanted) return built;
    }
    std::shared_ptr<const Built> made = build();
    std::lock_guard lock(mutex);
    key = wanted;
    built = made;
    return made;
  }
};

// The rates per order of a scope (OrderRates).
struct OrderRate {
  std::string order;
  Usage usage;
  double rate;
  const OrderFacts* facts;
};

using WorkerOrder = std::pair<std::string, std::string>;  // (worker, order)

struct Usages {
  std::map<WorkerOrder, Usage> byWorkerOrder;
  std::unordered_map<std::string, OrderFacts, TextHash, std::equal_to<>> orders;
  std::map<std::string, std::string> names;  // worker -> name
  // Kept with the usages.
  std::shared_ptr<LastBuilt<BuiltMoves>> lastMoves = std::make_shared<LastBuilt<BuiltMoves>>();
  std::shared_ptr<LastBuilt<std::vector<OrderRate>>> lastOrderRates =
      std::make_shared<LastBuilt<std::vector<OrderRate>>>();
};

// The texts as one JSON array, bound as a single value.
std::string TextArray(const std::set<std::string>& texts) {
  rapidjson::Document array(rapidjson::kArrayType);
  for (const auto& text : texts)
    array.PushBack(rapidjson::Value(text.c_str(), array.GetAllocator()), array.GetAllocator());
  return ToJsonText(array);
}

// The SQL of a member as Row::Text reads it from the document: a JSON text, else NULL. A stored
// member is read off its column, the document only where the column cannot tell (an object or
// array is kept as text).
std::string TextMember(const RecordStore& store, const char* name) {
  const std::string path = std::string("'$.") + name + "'", value = store.FieldSql(name);
  if (!store.GetFamily().Find(name)->stored)
    return "CASE json_type(doc, " + path + ") WHEN 'text' THEN " + value + " END";
  return "CASE WHEN typeof(" + value + ") = 'text' AND (substr(" + value +
         ", 1, 1) NOT IN ('{', '[') OR json_type(doc, " + path + ") = 'text') THEN " + value + " END";
}
// A text column of TextMember: up to its first NUL, as a parsed document gives it; "" for NULL.
std::string_view TextViewAt(const Statement& stmt, int column) {
  const std::string_view text = stmt.TextView(column);
  return text.substr(0, text.find('\0'));
}
std::string TextAt(const Statement& stmt, int column) { return std::string(TextViewAt(stmt, column)); }

// What an equality condition on a text field with `key` matches of the field's SQL: the key
// itself, and for "" also a missing value.
std::string MatchesAnyOf(const std::string& field, const std::set<std::string>& keys, int param) {
  std::string sql = "(" + field + " IN (SELECT value FROM json_each(?" + std::to_string(param) + "))";
  if (keys.count("")) sql += " OR " + field + " IS NULL";
  return sql + ")";
}
// The key a value of such a field is matched by: its text, "" for a missing value; nothing for
// a value of another kind (no text key is equal to it).
std::optional<std::string> KeyAt(const Statement& stmt, int column) {
  if (stmt.IsNull(column)) return std::string();
  if (!stmt.IsText(column)) return std::nullopt;
  return stmt.Text(column);
}

// The first order (by id) of each number, off the orders' kept members (read in the order of
// their ids: no sort, and the numbers picked here).
void ReadOrders(Stores& stores, const std::unordered_set<std::string_view>& numbers, Usages& usages) {
  auto stmt = stores.Db().Prepare(std::string("SELECT number, style, finished, recorded, per_weight FROM ") +
                                  kYarnOrders + " NOT INDEXED WHERE ucode = ?1 ORDER BY id");
  stmt.Bind(1, stores.Factory());
  usages.orders.reserve(numbers.size());
  while (stmt.Step()) {
    if (!stmt.IsNull(0) && !stmt.IsText(0)) continue;  // no text key is equal to it
    const std::string_view key = stmt.TextView(0);
    if (!numbers.count(key) || usages.orders.count(key)) continue;
    usages.orders.emplace(
        key, OrderFacts{TextAt(stmt, 1), TextAt(stmt, 2), TextAt(stmt, 3), stmt.IsNull(4) ? 0.0 : stmt.Real(4)});
  }
}

// Each pair's pieces received back (receipts, nRecordType 1) times its order's piece weight; a
// pair of an order not found has none.
void AddReceivedWeights(Usages& usages) {
  for (auto& [key, usage] : usages.byWorkerOrder) {
    auto order = usages.orders.find(key.second);
    if (order != usages.orders.end()) usage.piecesWeight = static_cast<double>(usage.pieces) * order->second.perWeight;
  }
}

// The name of each staff number (its first user by id), "" for one without a user.
std::map<std::string, std::string> StaffNames(Stores& stores, const std::set<std::string>& workers) {
  std::map<std::string, std::string> names;
  const RecordStore& users = stores.Of("user");
  const std::string worker = users.FieldSql("cUserID");
  auto stmt =
      stores.Db().Prepare("SELECT " + worker + ", " + TextMember(users, "cUserName") +
                          " FROM f_user WHERE ucode = ?1 AND " + MatchesAnyOf(worker, workers, 2) + " ORDER BY id");
  stmt.Bind(1, stores.Factory()).Bind(2, TextArray(workers));
  while (stmt.Step())
    if (const auto key = KeyAt(stmt, 0); key && workers.count(*key)) names.try_emplace(*key, TextAt(stmt, 1));
  for (const auto& key : workers) names.try_emplace(key, "");
  return names;
}

// The movements' sums per (worker, order) as kept per pair (its weights added in the movements'
// order, by day then id), and the first name given to each worker in that order.
void ReadPairs(Stores& stores, Usages& usages) {
  auto pairs = stores.Db().Prepare(std::string("SELECT worker, number, pieces, drawn, returned, last FROM ") +
                                   kYarnMovePieces + " WHERE ucode = ?1 AND n > 0 ORDER BY worker, number");
  pairs.Bind(1, stores.Factory());
  while (pairs.Step()) {
    Usage& usage = usages.byWorkerOrder
                       .emplace_hint(usages.byWorkerOrder.end(), WorkerOrder{pairs.Text(0), pairs.Text(1)}, Usage{})
                       ->second;
    usage.pieces = pairs.Int(2);
    usage.drawn = pairs.Real(3);
    usage.returned = pairs.Real(4);
    usage.lastDate = pairs.Text(5);
  }
  // A pair no longer moved has no name.
  auto names = stores.Db().Prepare(std::string("SELECT worker, name FROM ") + kYarnMovePieces +
                                   " WHERE ucode = ?1 AND name IS NOT NULL ORDER BY worker, name_day, name_id");
  names.Bind(1, stores.Factory());
  while (names.Step())
    if (usages.names.empty() || usages.names.rbegin()->first != names.TextView(0))
      usages.names.emplace_hint(usages.names.end(), names.Text(0), names.Text(1));
}

Usages ReadUsages(Stores& stores) {
  Usages usages;
  ReadPairs(stores, usages);
  std::unordered_set<std::string_view> numbers;
  std::set<std::string> unnamed;
  for (const auto& [key, usage] : usages.byWorkerOrder) {
    numbers.insert(key.second);
    if (!usages.names.count(key.first)) unnamed.insert(key.first);
  }
  if (usages.byWorkerOrder.empty()) return usages;
  ReadOrders(stores, numbers, usages);
  AddReceivedWeights(usages);
  if (!unnamed.empty()) usages.names.merge(StaffNames(stores, unnamed));
  return usages;
}

// The usages of the store as the request finds it: those kept by an earlier request while
// nothing has been written since, else read now and kept for the next one (a page flip asks for
// the count and the page).
std::shared_ptr<const Usages> CurrentUsages(Context& c) {
  const std::string key = "yarn loss usages\n" + c.factory;
  if (auto kept = c.service.Kept(key, c.generation); kept && kept->object)
    return std::static_pointer_cast<const Usages>(kept->object);
  Stores stores = StoresOf(c);
  auto usages = std::make_shared<const Usages>(ReadUsages(stores));
  auto made = std::make_shared<Service::KeptResult>();
  made->object = usages;
  c.service.Keep(key, c.generation, std::move(made));
  return usages;
}

// Which (worker, order) pairs a report takes: the orders and workers named (all for none), and
// for the immediate reports only orders the worker had a movement on in the last 30 days.
struct Scope {
  std::set<std::string> orders, workers;
  bool immediate = false;
  std::string since = DaysAgo(30);

  bool Takes(const std::pair<std::string, std::string>& key, const Usage& usage) const {
    return (orders.empty() || orders.count(key.second)) && (workers.empty() || workers.count(key.first)) &&
           (!immediate || usage.lastDate >= since);
  }
};

Scope ScopeOf(Context& c, bool immediate) {
  Scope scope;
  for (auto& order : SplitList(ParamText(c, "cWeaveOrders"))) scope.orders.insert(order);
  for (auto& worker : SplitList(ParamText(c, "cPersonNames"))) scope.workers.insert(worker);
  scope.immediate = immediate;
  return scope;
}

// The usage over the pairs of the scope, summed per key (worker, order or one total).
template <class KeyOf>
std::map<std::string, Usage> SumBy(const Usages& usages, const Scope& scope, KeyOf keyOf) {
  std::map<std::string, Usage> sums;
  for (const auto& [key, usage] : usages.byWorkerOrder)
    if (scope.Takes(key, usage)) sums[keyOf(key)].Add(usage);
  return sums;
}

Reply RateReply(Context& c, bool immediate) {
  const auto kept = CurrentUsages(c);
  const Usages& usages = *kept;
  Scope scope;
  scope.immediate = immediate;
  auto sums = SumBy(usages, scope, [](const auto&) { return std::string(); });
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", sums.empty() ? 0.0 : sums.begin()->second.Rate());
  return MakeSuccessRaw(text);
}

Reply LossAllPersonImmediate(Context& c) { return RateReply(c, true); }
Reply LossAllPerson(Context& c) { return RateReply(c, false); }
Reply LossAllOrder(Context& c) { return RateReply(c, false); }

// Per worker: cUserID, cPersonName, LossRate (and the sums behind it).
std::vector<rapidjson::Value> PersonRateRows(Context& c, bool immediate, Alloc& alloc) {
  const auto kept = CurrentUsages(c);
  const Usages& usages = *kept;
  std::vector<rapidjson::Value> rows;
  for (const auto& [worker, usage] : SumBy(usages, ScopeOf(c, immediate), [](const auto& key) { return key.first; })) {
    rapidjson::Value row(rapidjson::kObjectType);
    SetText(row, "cUserID", worker, alloc);
    SetText(row, "cPersonName", usages.names.at(worker), alloc);
    SetReal(row, "LossRate", usage.Rate(), alloc);
    SetReal(row, "fDrawnWeight", usage.drawn, alloc);
    SetReal(row, "fReturnWeight", usage.returned, alloc);
    rows.push_back(std::move(row));
  }
  return rows;
}

Reply PersonRates(Context& c, bool immediate) {
  rapidjson::Document out(rapidjson::kArrayType);
  for (auto& row : PersonRateRows(c, immediate, out.GetAllocator())) out.PushBack(row, out.GetAllocator());
  return MakeSuccess(&out);
}

Reply LossImmediatePersonRates(Context& c) { return PersonRates(c, true); }
Reply LossPersonRates(Context& c) { return PersonRates(c, false); }

// Per order: cWeaveOrder, LossRate, cKuanhao, dFinishedDate, dRecordDate and the sums; read by
// member without building the rows, the page's rows built alone.
class OrderRates {
 public:
  // The rows of the scope as the last request with the same scope built them while nothing has
  // been written since (a page flip asks for the count, then the page).
  explicit OrderRates(Context& c) : kept_(CurrentUsages(c)) {
    rows_ = kept_->lastOrderRates->Get(ParamText(c, "cWeaveOrders") + '\n' + ParamText(c, "cPersonNames"), [&] {
      auto rows = std::make_shared<std::vector<OrderRate>>();
      for (auto& [order, usage] : SumBy(*kept_, ScopeOf(c, false), [](const auto& key) { return key.second; })) {
        auto found = kept_->orders.find(order);
        rows->push_back({order, usage, usage.Rate(), found == kept_->orders.end() ? &kNoFacts : &found->second});
      }
      return rows;
    });
  }
  std::size_t size() const { return rows_->size(); }
  FieldValue Field(std::size_t i, std::string_view name) const {
    const OrderRate& row = (*rows_)[i];
    if (AsciiIEquals(name, "cWeaveOrder")) return FieldValue::Text(row.order);
    if (AsciiIEquals(name, "LossRate")) return FieldValue::Number(row.rate);
    if (AsciiIEquals(name, "cKuanhao")) return FieldValue::Text(row.facts->style);
    if (AsciiIEquals(name, "dFinishedDate")) return FieldValue::Text(row.facts->finished);
    if (AsciiIEquals(name, "dRecordDate")) return FieldValue::Text(row.facts->recorded);
    if (AsciiIEquals(name, "fDrawnWeight")) return FieldValue::Number(row.usage.drawn);
    if (AsciiIEquals(name, "fReturnWeight")) return FieldValue::Number(row.usage.returned);
    return {};
  }
  rapidjson::Value Build(std::size_t i, Alloc& alloc) const {
    const OrderRate& r = (*rows_)[i];
    rapidjson::Value row(rapidjson::kObjectType);
    SetText(row, "cWeaveOrder", r.order, alloc);
    SetReal(row, "LossRate", r.rate, alloc);
    SetText(row, "cKuanhao", r.facts->style, alloc);
    SetText(row, "dFinishedDate", r.facts->finished, alloc);
    SetText(row, "dRecordDate", r.facts->recorded, alloc);
    SetReal(row, "fDrawnWeight", r.usage.drawn, alloc);
    SetReal(row, "fReturnWeight", r.usage.returned, alloc);
    return row;
  }

 private:
  static inline const OrderFacts kNoFacts{};
  std::shared_ptr<const Usages> kept_;
  std::shared_ptr<const std::vector<OrderRate>> rows_;
};

Reply LossOrderRates(Context& c) {
  const ReportBody body = ReadReportBody(c);
  const OrderRates rates(c);
  const auto field = [&](std::size_t i, std::string_view name) { return rates.Field(i, name); };
  return IndexedPageReply(c, FilteredIndexes(rates.size(), body, field), body, field,
                          [&](std::size_t i, Alloc& alloc) { return rates.Build(i, alloc); });
}

Reply LossOrderRatesCount(Context& c) {
  const ReportBody body = ReadReportBody(c);
  const OrderRates rates(c);
  return CountReply(FilteredIndexes(rates.size(), body, [&](std::size_t i, std::string_view name) {
                      return rates.Field(i, name);
                    }).size());
}

// A movement's row: its members, its worker's name in cUserName and its order's style in
// cKuanhao where it has none.
rapidjson::Value MoveRow(const Usages& usages, const Row& move, const WorkerOrder& key, Alloc& alloc) {
  rapidjson::Value row = WithId(move, "ID", alloc);
  if (move.Text("cUserName").empty()) SetText(row, "cUserName", usages.names.at(key.first), alloc);
  auto order = usages.orders.find(key.second);
  if (move.Text("cKuanhao").empty() && order != usages.orders.end())
    SetText(row, "cKuanhao", order->second.style, alloc);
  return row;
}

// The movements of the scope, each with its worker's name in cUserName; with a non-zero nFlag1
// the short form: one row per worker with its orders and styles, net drawn weight and rate.
std::vector<rapidjson::Value> MoveRows(Context& c, const ReportBody& body, bool immediate, bool byPersons,
                                       Alloc& alloc) {
  const auto kept = CurrentUsages(c);
  const Usages& usages = *kept;
  Stores stores = StoresOf(c);
  Scope scope = ScopeOf(c, immediate);
  if (!byPersons) scope.workers.clear();
  std::vector<rapidjson::Value> rows;
  if (byPersons && body.flag1 != 0) {
    std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>> listed;
    for (const auto& [key, usage] : usages.byWorkerOrder)
      if (scope.Takes(key, usage)) {
        listed[key.first].first.insert(key.second);
        auto order = usages.orders.find(key.second);
        if (order != usages.orders.end()) listed[key.first].second.insert(order->second.style);
      }
    auto join = [](const std::set<std::string>& items) {
      std::string text;
      for (const auto& item : items) text += (text.empty() ? "" : ",") + item;
      return text;
    };
    for (const auto& [worker, usage] : SumBy(usages, scope, [](const auto& key) { return key.first; })) {
      rapidjson::Value row(rapidjson::kObjectType);
      SetText(row, "cUserID", worker, alloc);
      SetText(row, "cPersonName", usages.names.at(worker), alloc);
      SetText(row, "cUserName", usages.names.at(worker), alloc);
      SetText(row, "cWeaveOrder", join(listed[worker].first), alloc);
      SetText(row, "cKuanhao", join(listed[worker].second), alloc);
      SetText(row, "cType", kDrawn, alloc);
      SetReal(row, "fWeight", usage.drawn - usage.returned, alloc);
      SetReal(row, "LossRate", usage.Rate(), alloc);
      rows.push_back(std::move(row));
    }
    return Filtered(std::move(rows), body);
  }
  for (const auto& move : stores.Rows(kMove, {}, "dDate")) {
    const WorkerOrder key{move.Text("cUserID"), move.Text("cWeaveOrder")};
    auto usage = usages.byWorkerOrder.find(key);
    if (usage == usages.byWorkerOrder.end() || !scope.Takes(key, usage->second)) continue;
    rows.push_back(MoveRow(usages, move, key, alloc));
  }
  return Filtered(std::move(rows), body);
}

// The ids of the movements of the scope, in the movements' order (by day, NULL first, then id):
// the factory's off the movements' day index; a scope that names orders or workers or takes the
// last 30 days reads the movements of its pairs alone, off their kept members.
std::vector<long long> MoveIds(Context& c, bool immediate, bool byPersons) {
  Scope scope = ScopeOf(c, immediate);
  if (!byPersons) scope.workers.clear();
  Stores stores = StoresOf(c);
  std::string sql = std::string("SELECT id FROM f_") + kMove + " WHERE ucode = ?1 ORDER BY " +
                    stores.Of(kMove).FieldSql("dDate") + ", id";
  if (!scope.orders.empty() || !scope.workers.empty() || scope.immediate) {
    // The pairs first where workers or the days pick a few of them (both keys lead with the
    // worker, so orders alone pick none by an index: the movements are read in key order then).
    const char* join = scope.workers.empty() && !scope.immediate ? " JOIN " : " CROSS JOIN ";
    sql = std::string("SELECT m.id FROM ") + kYarnMovePieces + " AS p" + join + kYarnMoveUsage +
          " AS m ON m.ucode = p.ucode AND m.worker = p.worker AND m.number = p.number WHERE p.ucode = ?1 AND p.n > 0";
    if (scope.immediate) sql += " AND p.last >= ?2";
    if (!scope.orders.empty()) sql += " AND p.number IN (SELECT value FROM json_each(?3))";
    if (!scope.workers.empty()) sql += " AND p.worker IN (SELECT value FROM json_each(?4))";
    sql += " ORDER BY m.has_day, m.day, m.id";
  }
  auto stmt = stores.Db().Prepare(sql);
  stmt.Bind(1, stores.Factory());
  if (scope.immediate) stmt.Bind(2, scope.since);
  if (!scope.orders.empty()) stmt.Bind(3, TextArray(scope.orders));
  if (!scope.workers.empty()) stmt.Bind(4, TextArray(scope.workers));
  std::vector<long long> ids;
  while (stmt.Step()) ids.push_back(stmt.Int(0));
  return ids;
}

// MoveRows of the request, as built for the last request with the same scope and body while
// nothing has been written since; for a body that neither filters, sorts nor totals only the ids.
std::shared_ptr<const BuiltMoves> KeptMoveRows(Context& c, const ReportBody& body, bool immediate, bool byPersons) {
  const auto kept = CurrentUsages(c);
  const std::string key = std::string(immediate ? "1" : "0") + (byPersons ? "1" : "0") + '\n' +
                          ParamText(c, "cWeaveOrders") + '\n' + ParamText(c, "cPersonNames") + '\n' + DaysAgo(30) +
                          '\n' + ToJsonText(c.Json(true));
  return kept->lastMoves->Get(key, [&] {
    auto built = std::make_shared<BuiltMoves>();
    built->byIds = !(byPersons && body.flag1 != 0) && body.fuzzy.empty() && body.exact.empty() &&
                   body.sortField.empty() && body.totals.empty();
    if (built->byIds)
      built->ids = MoveIds(c, immediate, byPersons);
    else
      built->rows = MoveRows(c, body, immediate, byPersons, built->scratch.GetAllocator());
    return built;
  });
}

template <bool Immediate, bool ByPersons>
Reply MovesPage(Context& c) {
  const ReportBody body = ReadReportBody(c);
  const auto built = KeptMoveRows(c, body, Immediate, ByPersons);
  if (!built->byIds) return PageReply(c, built->rows, body);
  const auto kept = CurrentUsages(c);
  Stores stores = StoresOf(c);
  rapidjson::Document out(rapidjson::kArrayType), data2(rapidjson::kArrayType);
  const auto [first, count] = PageOf(c, built->ids.size());
  for (std::size_t i = first; i < first + count; ++i) {
    const auto move = One(stores, kMove, built->ids[i]);
    if (!move) continue;
    const WorkerOrder key{move->Text("cUserID"), move->Text("cWeaveOrder")};
    out.PushBack(MoveRow(*kept, *move, key, out.GetAllocator()), out.GetAllocator());
  }
  return MakeSuccess(&out, &data2);
}

template <bool Immediate, bool ByPersons>
Reply MovesCount(Context& c) {
  const ReportBody body = ReadReportBody(c);
  const auto built = KeptMoveRows(c, body, Immediate, ByPersons);
  return CountReply(built->byIds ? built->ids.size() : built->rows.size());
}

// ---- settlements ----------------------------------------------------------------------------

std::string FactoryOfBody(Context& c, const rapidjson::Value& object) {
  const std::string code = ValueText(MemberNoCase(object, "cucode"));
  if (!code.empty() && !AsciiIEquals(code, c.factory)) throw RequestError("不能修改其他工厂的数据", kCodeRefused);
  return code;
}

// The worker's receipts of a statement, read off the worker's covering index (no document is
// parsed). Their texts are kept one after the other in one buffer, each receipt holding where its
// own are, so that ten thousand receipts take two allocations; a text ends at its first NUL, as
// a parsed document gives it.
class Receipts {
 public:
  struct Text {
    uint32_t at = 0, size = 0;
  };
  enum TextField { kTime, kOrder, kSize, kBarcode, kMainName, kMainInfo, kMatchName, kMatchInfo, kTexts };
  struct Receipt {
    long long id = 0, pieces = 0, rate = 0;  // rate in cents
    long long process = 0;
    double storedRate = 0;  // as stored: list1 shows it
    Text texts[kTexts];
  };

  Receipts(Stores& stores, const std::string& worker, const std::string& start, const std::string& end);

  const std::vector<Receipt>& Rows() const { return rows_; }
  std::string_view Of(const Receipt& receipt, TextField field) const {
    const Text text = receipt.texts[field];
    return std::string_view(buffer_).substr(text.at, text.size);
  }
  size_t TextBytes() const { return buffer_.size(); }

 private:
  std::vector<Receipt> rows_;
  std::string buffer_;
};

// The day of a record time: its first ten characters when they already are "YYYY-MM-DD" (what
// PaddedDay gives for them), else PaddedDay.
std::string_view RecordDay(std::string_view time, std::string& padded) {
  auto digits = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
      if (time[i] < '0' || time[i] > '9') return false;
    return true;
  };
  if (time.size() >= 10 && digits(0, 4) && time[4] == '-' && digits(5, 2) && time[7] == '-' && digits(8, 2))
    return time.substr(0, 10);
  padded = PaddedDay(std::string(time));
  return padded;
}

// The receipts in the period that no saved statement holds, oldest first (ties by id).
Receipts::Receipts(Stores& stores, const std::string& worker, const std::string& start, const std::string& end) {
  const std::string from = start.empty() ? std::string() : PaddedDay(start);
  const std::string to = end.empty() ? std::string() : PaddedDay(end);
  const RecordStore& trans = stores.Of(kTrans);
  // The columns in the order of TextField, then the numbers.
  std::string sql = "SELECT id";
  for (const char* field : {"dRecordTime", "cWeaveOrder", "cChiMa", "cBarCode", "cMainClrName", "cMainClrInfo",
                            "cMatchClrName", "cMatchClrInfo", "nReceiptNum", "fUnitGongJia", "nProcessID"})
    sql += ", " + trans.FieldSql(field);
  sql += std::string(" FROM f_") + kTrans + " WHERE ucode = ?1 AND " + trans.FieldSql("cUserID") + " = ?2 AND " +
         trans.FieldSql("nRecordType") + " = 1";
  auto stmt = stores.Db().Prepare(sql);
  stmt.Bind(1, stores.Factory()).Bind(2, worker);
  auto column = [&](int index) {
    const std::string_view text = stmt.TextView(index);
    return text.substr(0, text.find('\0'));
  };
  std::string padded;
  double lastRate = 0;
  long long lastCents = 0;
  while (stmt.Step()) {
    const long long id = stmt.Int(0);
    const std::string_view day = RecordDay(column(1), padded);
    if ((!from.empty() && day < from) || (!to.empty() && day > to)) continue;
    Receipt& receipt = rows_.emplace_back();
    receipt.id = id;
    for (int field = 0; field < kTexts; ++field) {
      const std::string_view text = column(1 + field);
      receipt.texts[field] = {static_cast<uint32_t>(buffer_.size()), static_cast<uint32_t>(text.size())};
      buffer_ += text;
    }
    receipt.pieces = stmt.Int(1 + kTexts);
    receipt.storedRate = stmt.Real(2 + kTexts);
    // A worker's receipts mostly share a few rates.
    if (rows_.size() == 1 || receipt.storedRate != lastRate) {
      lastRate = receipt.storedRate;
      lastCents = MoneyCents(lastRate);
    }
    receipt.rate = lastCents;
    receipt.process = stmt.Int(3 + kTexts);
  }
  // Of the period's receipts, those a saved statement holds are left out.
  std::vector<long long> ids;
  ids.reserve(rows_.size());
  for (const Receipt& receipt : rows_) ids.push_back(receipt.id);
  const std::set<long long> held = HeldRecordIdsAmong(stores, ids);
  std::erase_if(rows_, [&](const Receipt& receipt) { return held.count(receipt.id) > 0; });
  std::sort(rows_.begin(), rows_.end(), [this](const Receipt& a, const Receipt& b) {
    const int order = Of(a, kTime).compare(Of(b, kTime));
    return order != 0 ? order < 0 : a.id < b.id;
  });
}

// The worker's defect and rework registrations of the period.
struct ReworkRegistration {
  std::string order, mainName, size;
  long long process = 0, pieces = 0;
};

std::vector<ReworkRegistration> WorkerRework(Stores& stores, const std::string& worker, const std::string& start,
                                             const std::string& end) {
  const RecordStore& rework = stores.Of("rework");
  auto stmt = stores.Db().Prepare("SELECT " + rework.FieldSql("cWeaveOrder") + ", " + rework.FieldSql("cMainClrName") +
                                  ", " + rework.FieldSql("cChiMa") + ", " + rework.FieldSql("nNum") + ", " +
                                  rework.FieldSql("dDate") + ", " + rework.FieldSql("nProcessID") +
                                  " FROM f_rework WHERE ucode = ?1 AND " + rework.FieldSql("cUserID") + " = ?2");
  stmt.Bind(1, stores.Factory()).Bind(2, worker);
  // A text as a parsed document gives it: up to its first NUL.
  auto text = [&](int index) { return std::string(stmt.TextView(index).substr(0, stmt.TextView(index).find('\0'))); };
  std::vector<ReworkRegistration> registrations;
  while (stmt.Step())
    if (InPeriod(text(4), start, end)) registrations.push_back({text(0), text(1), text(2), stmt.Int(5), stmt.Int(3)});
  return registrations;
}

// The style and issuer of each order met, each order read once.
class OrderTexts {
 public:
  explicit OrderTexts(Stores& stores) : stores_(stores) {}
  const std::pair<std::string, std::string>& Of(std::string_view number) {
    auto found = texts_.find(number);
    if (found != texts_.end()) return found->second;
    // An empty number also matches an order without one (which no index seeks).
    const RecordStore& orders = stores_.Of("order");
    const std::string key = orders.FieldSql("cWeaveOrder");
    auto stmt = stores_.Db().Prepare("SELECT " + orders.FieldSql("cKuanhao") + ", " + orders.FieldSql("cCusName") +
                                     " FROM f_order WHERE ucode = ?1 AND " +
                                     (number.empty() ? "(" + key + " = ?2 OR " + key + " IS NULL)" : key + " = ?2") +
                                     " ORDER BY id LIMIT 1");
    stmt.Bind(1, stores_.Factory()).Bind(2, number);
    std::pair<std::string, std::string> texts;
    if (stmt.Step()) texts = {stmt.Text(0).c_str(), stmt.Text(1).c_str()};
    return texts_.emplace(std::string(number), std::move(texts)).first->second;
  }

 private:
  Stores& stores_;
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> texts_;
};

Reply SettleStatement(Context& c) {
  const std::string worker = ParamText(c, "cUserId");
  if (worker.empty()) throw RequestError("缺少 cUserId");
  const std::string start = ParamText(c, "cDateStart"), end = ParamText(c, "cDateEnd");
  const long long sortType = ParamInt(c, "nSortType").value_or(0);
  if (sortType < 0 || sortType > 2) throw RequestError("nSortType 应为 0、1 或 2");
  Stores stores = StoresOf(c);
  const Receipts receipts(stores, worker, start, end);
  const std::vector<ReworkRegistration> rework = WorkerRework(stores, worker, start, end);
  OrderTexts orders(stores);
  using R = Receipts;
  const std::pair<const char*, R::TextField> colours[] = {{"cMainClrName", R::kMainName},
                                                          {"cMainClrInfo", R::kMainInfo},
                                                          {"cMatchClrName", R::kMatchName},
                                                          {"cMatchClrInfo", R::kMatchInfo}};
  // A line of list2: view 0 one order, view 1 one order's colours, size and rate, view 2 one record.
  struct Group {
    const R::Receipt* first = nullptr;
    long long pieces = 0, cents = 0, rework = 0;
    long long rate = -1;  // the records' one rate, -2 when they differ
  };
  using Key = std::tuple<std::string_view, std::string_view, std::string_view, std::string_view, std::string_view,
                         std::string_view, long long>;
  std::vector<Group> groups;
  std::map<Key, size_t> index;
  for (const R::Receipt& r : receipts.Rows()) {
    const std::string_view order = receipts.Of(r, R::kOrder);
    size_t at = groups.size();
    if (sortType != 2) {  // view 2: every record a line of its own
      const Key key = sortType == 0 ? Key{order, {}, {}, {}, {}, {}, 0}
                                    : Key{order,
                                          receipts.Of(r, R::kMainName),
                                          receipts.Of(r, R::kMainInfo),
                                          receipts.Of(r, R::kMatchName),
                                          receipts.Of(r, R::kMatchInfo),
                                          receipts.Of(r, R::kSize),
                                          r.rate};
      at = index.try_emplace(key, groups.size()).first->second;
    }
    if (at == groups.size()) groups.emplace_back().first = &r;
    Group& group = groups[at];
    group.pieces += r.pieces;
    group.cents += r.pieces * r.rate;
    group.rate = group.rate == -1 || group.rate == r.rate ? r.rate : -2;
  }
  // Each registration counts once: on the first line of its order (view 0), or of its order, main
  // colour and size on the process it was registered at, else on any process (view 1).
  if (sortType != 2) {
    const ReworkTakers takers(groups, [&](const Group& group) {
      const R::Receipt& r = *group.first;
      return ReworkPlace{receipts.Of(r, R::kOrder), receipts.Of(r, R::kMainName), receipts.Of(r, R::kSize), r.process};
    });
    for (const ReworkRegistration& registration : rework) {
      Group* taker = takers.Find(static_cast<int>(sortType),
                                 {registration.order, registration.mainName, registration.size, registration.process});
      if (taker) taker->rework += registration.pieces;
    }
  }
  // About what a record's and a line's members take besides their texts, to size the body once.
  constexpr size_t kRecordBytes = 200, kLineBytes = 240;
  return MakeSuccessWith(
      [&](std::string& body) {
        JsonOut out(body);
        body += "{\"list1\":[";
        for (const R::Receipt& r : receipts.Rows()) {
          const std::string_view order = receipts.Of(r, R::kOrder);
          body += &r == receipts.Rows().data() ? "{" : ",{";
          out.Key("ID", true).Int(r.id);
          out.Key("nReceiptNum").Int(r.pieces);
          out.Key("cWeaveOrder").Text(order);
          out.Key("fUnitGongJia").Real(r.storedRate);
          out.Key("cChiMa").Text(receipts.Of(r, R::kSize));
          for (const auto& [name, field] : colours) out.Key(name).Text(receipts.Of(r, field));
          out.Key("cBarCode").Text(receipts.Of(r, R::kBarcode));
          out.Key("dRecordTime").Text(receipts.Of(r, R::kTime));
          out.Key("cKuanhao").Text(orders.Of(order).first);
          body += '}';
        }
        body += "],\"list2\":[";
        for (const Group& group : groups) {
          const R::Receipt& r = *group.first;
          const std::string_view order = receipts.Of(r, R::kOrder);
          const auto& [style, issuer] = orders.Of(order);
          body += &group == groups.data() ? "{" : ",{";
          out.Key("cWeaveOrder", true).Text(order);
          out.Key("cKuanhao").Text(style);
          out.Key("cCusName").Text(issuer);
          out.Key("cChiMa").Text(sortType == 0 ? std::string_view() : receipts.Of(r, R::kSize));
          for (const auto& [name, field] : colours)
            out.Key(name).Text(sortType == 0 ? std::string_view() : receipts.Of(r, field));
          out.Key("nReceiptNum").Int(group.pieces);
          out.Key("fTotalGongJia").Cents(group.cents);
          out.Key("nNum").Int(group.rework);
          out.Key("fUnitGongJia").Cents(ShownRateCents(group.rate, group.pieces, group.cents));
          body += '}';
        }
        body += "]}";
      },
      {}, 2 * receipts.TextBytes() + receipts.Rows().size() * kRecordBytes + groups.size() * kLineBytes);
}

Reply SettleLastDate(Context& c) {
  const std::string type = ParamText(c, "cType"), partner = ParamText(c, "cCusCode");
  if (type.empty()) throw RequestError("缺少 cType");
  Stores stores = StoresOf(c);
  std::string last;
  for (const auto& row : stores.Rows("settle_statement", {{"cType", type}, {"cCusCode", partner}}))
    last = std::max(last, PaddedDay(row.Text("dDateEnd")));
  for (const auto& row : stores.Rows("salary_settle", {{"cType", type}, {"cCusCode", partner}, {"bIsDeleted", "0"}}))
    last = std::max(last, PaddedDay(row.Text("DateEnd")));
  // A worker's receipts that no statement holds start the next period even when they are older.
  if (type == "工价结算单" && !last.empty()) {
    const std::set<long long> held = HeldRecordIds(stores);
    for (const auto& record : stores.Rows(kTrans, {{"cUserID", partner}, {"nRecordType", "1"}}))
      if (const std::string day = PaddedDay(record.Text("dRecordTime")); !day.empty() && !held.count(record.id))
        last = std::min(last, day);
  }
  rapidjson::Document out;
  out.SetString(last.c_str(), out.GetAllocator());
  return MakeSuccess(&out);
}

// The rate is kept to the cent; records a saved statement holds keep theirs.
long long SetRates(Stores& stores, const std::vector<Row>& records, double rate) {
  const std::set<long long> held = HeldRecordIds(stores);
  long long changed = 0;
  for (const auto& record : records) {
    if (held.count(record.id)) continue;
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember("fUnitGongJia", static_cast<double>(MoneyCents(rate)) / 100.0, change.GetAllocator());
    StoreRecord(stores.Of(kTrans), change, stores.Factory(), record.id);
    ++changed;
  }
  return changed;
}

double RateOf(const rapidjson::Value& object) {
  const rapidjson::Value* rate = MemberNoCase(object, "funitGongJia");
  if (!rate) throw RequestError("缺少 funitGongJia");
  const double value = ValueReal(rate);
  if (value < 0) throw RequestError("工价不能为负");
  return value;
}

Reply SettleRateByOrder(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  FactoryOfBody(c, body);
  const std::string worker = ValueText(MemberNoCase(body, "cuserID"));
  if (worker.empty()) throw RequestError("缺少 cuserID");
  const rapidjson::Value* list = MemberNoCase(body, "orderList");
  if (!list || !list->IsArray()) throw RequestError("orderList 必须是数组");
  const double rate = RateOf(body);
  Stores stores = StoresOf(c);
  if (stores.Rows("user", {{"cUserID", worker}}).empty()) throw RequestError("员工不存在: " + worker, kCodeRefused);
  for (const auto& number : list->GetArray()) {
    if (!number.IsString()) throw RequestError("加工单号必须是文字");
    if (stores.Rows("order", {{"cWeaveOrder", number.GetString()}}).empty())
      throw RequestError(std::string("加工单不存在: ") + number.GetString(), kCodeRefused);
  }
  long long changed = 0;
  for (const auto& number : list->GetArray()) {
    changed += SetRates(stores, stores.Rows(kTrans, {{"cUserID", worker}, {"cWeaveOrder", number.GetString()}}), rate);
  }
  return MakeSuccessRaw(IntText(changed));
}

Reply SettleRateByColour(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是数组");
  Stores stores = StoresOf(c);
  long long changed = 0;
  for (const auto& item : body.GetArray()) {
    if (!item.IsObject()) throw RequestError("每项必须是 JSON 对象");
    FactoryOfBody(c, item);
    const std::string worker = ValueText(MemberNoCase(item, "cuserID"));
    if (worker.empty()) throw RequestError("缺少 cuserID");
    const double rate = RateOf(item);
    std::vector<Row> matching;
    for (auto& record : stores.Rows(kTrans, {{"cUserID", worker},
                                             {"cWeaveOrder", ValueText(MemberNoCase(item, "cweaveOrder"))},
                                             {"cMainClrName", ValueText(MemberNoCase(item, "cmainClrName"))},
                                             {"cChiMa", ValueText(MemberNoCase(item, "cchiMa"))}}))
      if (InPeriod(record.Text("dRecordTime"), ValueText(MemberNoCase(item, "cdateStart")),
                   ValueText(MemberNoCase(item, "cdateEnd"))))
        matching.push_back(std::move(record));
    changed += SetRates(stores, matching, rate);
  }
  return MakeSuccessRaw(IntText(changed));
}

// The ids of a change body, each a stored record of the family.
std::vector<long long> BodyIds(Stores& stores, const rapidjson::Value& body, const char* family) {
  const rapidjson::Value* ids = MemberNoCase(body, "ids");
  if (!ids || !ids->IsArray()) throw RequestError("ids 必须是数组");
  std::vector<long long> out = ReadIdBatch(*ids);
  NeedKnownIds(stores.Of(family), out, "记录不存在: ");
  return out;
}

Reply SettleRateByRecord(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  FactoryOfBody(c, body);
  const double rate = RateOf(body);
  Stores stores = StoresOf(c);
  std::vector<Row> records;
  for (long long id : BodyIds(stores, body, kTrans)) records.push_back(*One(stores, kTrans, id));
  return MakeSuccessRaw(IntText(SetRates(stores, records, rate)));
}

Reply SettleUnitPrice(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  FactoryOfBody(c, body);
  const rapidjson::Value* priceValue = MemberNoCase(body, "fprice");
  if (!priceValue) throw RequestError("缺少 fprice");
  const double price = ValueReal(priceValue);
  if (price < 0) throw RequestError("单价不能为负");
  Stores stores = StoresOf(c);
  const auto ids = BodyIds(stores, body, "shipped_row");
  // The price is kept to the cent; lines a saved statement holds keep theirs.
  const std::set<long long> held = HeldShippingLineIds(stores);
  const long long cents = MoneyCents(price);
  long long changed = 0;
  for (long long id : ids) {
    if (held.count(id)) continue;
    const Row row = *One(stores, "shipped_row", id);
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember("fPriceSingle", static_cast<double>(cents) / 100.0, change.GetAllocator());
    change.AddMember("fPrice", static_cast<double>(cents * row.Int("nJianshu")) / 100.0, change.GetAllocator());
    StoreRecord(stores.Of("shipped_row"), change, stores.Factory(), id);
    ++changed;
  }
  return MakeSuccessRaw(IntText(changed));
}

// ---- order views: production details, the stock board of one style, label deletion --------

// Pieces of the order's records per process and type, for one colour (main and match number).
struct ColourTrans {
  std::map<long long, long long> sent, received;
};

using ColourKey = std::pair<std::string, std::string>;

// The first element and the number of elements of a page (nPage from 1; all without both).
std::pair<std::size_t, std::size_t> PageSpan(std::size_t total, long long page, long long size) {
  if (page <= 0 || size <= 0) return {0, total};
  const std::size_t first = std::min(total, static_cast<std::size_t>((page - 1) * size));
  return {first, std::min(total - first, static_cast<std::size_t>(size))};
}

// One row per order and colour: quantities, shipped, stock and the active processes' sent and
// received pieces; filters and sort of the body over the row fields, the dates over the order's
// record date.
std::vector<rapidjson::Value> ProductionDetailRows(Context& c, const ReportBody& body, Alloc& alloc) {
  Stores stores = StoresOf(c);
  const rapidjson::Value& json = c.Json(true);
  const std::string from = json.IsObject() ? ValueText(MemberNoCase(json, "sDateBegin")) : "";
  const std::string to = json.IsObject() ? ValueText(MemberNoCase(json, "sDateEnd")) : "";
  const auto processes = stores.Rows("process", {{"bDeleted", "0"}}, "iSort");
  std::map<std::string, long long> shippedDocs;
  for (const auto& doc : stores.Rows("sf_document", {{"cType", "FH"}})) shippedDocs[doc.Text("cCode")] = doc.id;
  const auto lines = stores.Rows("sf_line", {});
  const auto stock = stores.Rows("fg_stock", {});
  std::vector<rapidjson::Value> rows;
  for (auto& order : stores.Rows("order", {}, "dRecordDate")) {
    if (!InPeriod(order.Text("dRecordDate"), from, to)) continue;
    std::vector<ColourKey> colours;
    std::map<ColourKey, std::pair<long long, const Row*>> cells;
    const auto orderCells = stores.Rows("order_cell", {{"nOrderId", IntText(order.id)}}, "nRowNo");
    for (const auto& cell : orderCells) {
      const ColourKey key{cell.Text("cMainClrName"), cell.Text("cMatchClrName")};
      auto [it, added] = cells.try_emplace(key, 0, &cell);
      if (added) colours.push_back(key);
      it->second.first += cell.Int("nQuantity");
    }
    std::map<ColourKey, ColourTrans> trans;
    for (const auto& record : stores.Rows("trans_record", {{"nOrderId", IntText(order.id)}})) {
      ColourTrans& t = trans[{record.Text("cMainClrName"), record.Text("cMatchClrName")}];
      (record.Int("nRecordType") == 0 ? t.sent : t.received)[record.Int("nProcessID")] += record.Int("nReceiptNum");
    }
    for (const auto& key : colours) {
      const Row& cell = *cells.at(key).second;
      long long shipped = 0, inStock = 0;
      for (const auto& line : lines)
        if (shippedDocs.count(line.Text("cSFMgnCode")) && line.Text("cCode") == order.Text("cWeaveOrder") &&
            line.Text("cMainClrName") == key.first && line.Text("cMatchClrName") == key.second)
          shipped += line.Int("nJianshu");
      for (const auto& row : stock)
        if (row.Text("cKuanhao") == order.Text("cKuanhao") && row.Text("cMainClrName") == key.first &&
            row.Text("cMatchClrName") == key.second)
          inStock += row.Int("nJianshu");
      rapidjson::Value out(rapidjson::kObjectType);
      SetText(out, "cmainClrName", key.first, alloc);
      SetText(out, "cmatchClrName", key.second, alloc);
      SetText(out, "cmainClrInfo", cell.Text("cMainClrInfo"), alloc);
      SetText(out, "cmatchClrInfo", cell.Text("cMatchClrInfo"), alloc);
      SetText(out, "ckuanhao", order.Text("cKuanhao"), alloc);
      for (const char* name : {"cNeedleType", "cMainPic", "cCusName", "cWeaveOrder"})
        SetText(out, name, order.Text(name), alloc);
      for (int i = 1; i <= 10; ++i) {
        const std::string name = "cUserDefine" + IntText(i);
        SetText(out, name.c_str(), order.Text(name.c_str()), alloc);
      }
      out.AddMember("nquantity", static_cast<int64_t>(cells.at(key).first), alloc);
      out.AddMember("nTaxationFormNums", 0, alloc);  // no customs declarations are kept
      out.AddMember("nInventoryNum", static_cast<int64_t>(inStock), alloc);
      out.AddMember("nDeliveryNum", static_cast<int64_t>(shipped), alloc);
      out.AddMember("nTotalQuantity", static_cast<int64_t>(order.Int("nTotalQuantity")), alloc);
      out.AddMember("iD", static_cast<int64_t>(order.id), alloc);
      rapidjson::Value steps(rapidjson::kArrayType);
      const ColourTrans& t = trans[key];
      for (const auto& process : processes) {
        rapidjson::Value step(rapidjson::kObjectType);
        SetText(step, "cProName", process.Text("cName"), alloc);
        auto pieces = [&](const std::map<long long, long long>& of) {
          auto it = of.find(process.id);
          return static_cast<int64_t>(it == of.end() ? 0 : it->second);
        };
        step.AddMember("nSendNum", pieces(t.sent), alloc);
        step.AddMember("nRecvNum", pieces(t.received), alloc);
        step.AddMember("nProcessID", static_cast<int64_t>(process.id), alloc);
        steps.PushBack(step, alloc);
      }
      out.AddMember("transInfo", steps, alloc);
      rows.push_back(std::move(out));
    }
  }
  return Filtered(std::move(rows), body);
}

Reply ProductionDetails(Context& c) {
  const ReportBody body = ReadReportBody(c);
  rapidjson::Document scratch;
  auto rows = ProductionDetailRows(c, body, scratch.GetAllocator());
  // The page comes in the body of this GET.
  const rapidjson::Value& json = c.Json(true);
  const long long page = json.IsObject() && MemberNoCase(json, "nPage") && MemberNoCase(json, "nPage")->IsInt64()
                             ? MemberNoCase(json, "nPage")->GetInt64()
                             : 0;
  const long long size = json.IsObject() && MemberNoCase(json, "nSize") && MemberNoCase(json, "nSize")->IsInt64()
                             ? MemberNoCase(json, "nSize")->GetInt64()
                             : 0;
  if (page < 0 || size < 0) throw RequestError("nPage 与 nSize 不能为负");
  rapidjson::Document out(rapidjson::kArrayType), data2(rapidjson::kArrayType);
  if (!body.totals.empty()) {
    rapidjson::Value sums(rapidjson::kObjectType);
    for (const auto& name : body.totals) {
      long long sum = 0;
      bool numeric = false;
      for (const auto& row : rows)
        if (const rapidjson::Value* value = MemberNoCase(row, name); value && value->IsInt64()) {
          sum += value->GetInt64();
          numeric = true;
        }
      if (numeric)
        sums.AddMember(rapidjson::Value(name.c_str(), data2.GetAllocator()),
                       rapidjson::Value(static_cast<int64_t>(sum)), data2.GetAllocator());
    }
    data2.PushBack(sums, data2.GetAllocator());
  }
  const auto [first, count] = PageSpan(rows.size(), page, size);
  for (std::size_t i = first; i < first + count; ++i)
    out.PushBack(rapidjson::Value(rows[i], out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out, &data2);
}

Reply ProductionDetailsCount(Context& c) {
  const ReportBody body = ReadReportBody(c);
  rapidjson::Document scratch;
  return CountReply(ProductionDetailRows(c, body, scratch.GetAllocator()).size());
}

// The stock rows of one style, one element per row and size; rn numbers the colour and
// warehouse rows in the order they first come. Filters and sort of the body over the elements.
std::vector<std::vector<rapidjson::Value>> StyleStockRows(Context& c, Alloc& alloc) {
  Stores stores = StoresOf(c);
  const std::string style = ParamText(c, "cKuanhao");
  const ReportBody body = ReadReportBody(c);
  const char* const colours[] = {"cMainClrName",  "cMainClrInfo",  "cMainClrCylinder",
                                 "cMatchClrName", "cMatchClrInfo", "cMatchClrCylinder"};
  std::map<std::vector<std::string>, long long> numbers;
  std::vector<rapidjson::Value> elements;
  for (const auto& row : stores.Rows("fg_stock", {{"cKuanhao", style}})) {
    std::vector<std::string> key{row.Text("cCangKu")};
    for (const char* name : colours) key.push_back(row.Text(name));
    const long long rn = numbers.try_emplace(key, static_cast<long long>(numbers.size()) + 1).first->second;
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("rn", static_cast<int64_t>(rn), alloc);
    SetText(out, "cKuanhao", style, alloc);
    SetText(out, "cCangku", row.Text("cCangKu"), alloc);
    for (const char* name : colours) SetText(out, name, row.Text(name), alloc);
    SetText(out, "cChiMa", row.Text("cChiMa"), alloc);
    out.AddMember("nJianshu", static_cast<int64_t>(row.Int("nJianshu")), alloc);
    elements.push_back(std::move(out));
  }
  std::vector<std::vector<rapidjson::Value>> groups;
  std::map<long long, std::size_t> slot;
  for (auto& element : Filtered(std::move(elements), body)) {
    const long long rn = element["rn"].GetInt64();
    auto [it, added] = slot.try_emplace(rn, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(std::move(element));
  }
  return groups;
}

Reply StyleStockDetail(Context& c) {
  rapidjson::Document out(rapidjson::kArrayType);
  auto groups = StyleStockRows(c, out.GetAllocator());
  const long long page = ParamInt(c, "nPage").value_or(0), size = ParamInt(c, "nSize").value_or(0);
  if (page < 0 || size < 0) throw RequestError("nPage 与 nSize 不能为负");
  const auto [first, count] = PageSpan(groups.size(), page, size);
  for (std::size_t i = first; i < first + count; ++i)
    for (auto& element : groups[i]) out.PushBack(element, out.GetAllocator());
  return MakeSuccess(&out);
}

Reply StyleStockDetailCount(Context& c) {
  rapidjson::Document scratch;
  return CountReply(StyleStockRows(c, scratch.GetAllocator()).size());
}

// Deletes the labels of the id array; a label whose ticket was sent, received or stocked in is
// refused, and then nothing is deleted.
Reply LabelsDelete(Context& c) {
  Stores stores = StoresOf(c);
  const rapidjson::Value& ids = c.Json();
  if (!ids.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  std::vector<long long> chosen;
  for (const auto& id : ids.GetArray()) {
    if (!id.IsInt64()) throw RequestError("数组元素必须是整数");
    auto label = One(stores, "label", id.GetInt64());
    if (!label) throw RequestError("吊牌不存在: " + IntText(id.GetInt64()), kCodeRefused);
    auto ticket = One(stores, "barcode", label->Int("nbaoCodeID"));
    if (ticket && (ticket->Int("bSent") != 0 || ticket->Int("bDelivered") != 0))
      throw RequestError("条码[" + label->Text("cProductCode") + "]已收发或者已入库发货", kCodeRefused);
    chosen.push_back(id.GetInt64());
  }
  for (long long id : chosen) stores.Of("label").Delete(id);
  return CountReply(chosen.size());
}

// ---- schedule details by style and by worker, the declared counts -------------------------

constexpr const char* kTaxation = "taxation_form";

// A row of the style schedule: style, main and match colour numbers and names, size.
using StyleCellKey = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;

// sDateBegin and sDateEnd of the body ("" when absent), each end counting as the whole day.
std::pair<std::string, std::string> BodyRange(Context& c) {
  const rapidjson::Value& json = c.Json(true);
  if (!json.IsObject()) return {};
  return {ValueText(MemberNoCase(json, "sDateBegin")), ValueText(MemberNoCase(json, "sDateEnd"))};
}

// nPage (from 1) and nSize of the body; 0 for an absent one.
std::pair<long long, long long> BodyPaging(Context& c) {
  const rapidjson::Value& json = c.Json(true);
  auto number = [&](const char* name) -> long long {
    const rapidjson::Value* value = json.IsObject() ? MemberNoCase(json, name) : nullptr;
    if (!value) return 0;
    if (!value->IsInt64()) throw RequestError(std::string(name) + " 必须是整数");
    if (value->GetInt64() < 0) throw RequestError("nPage 与 nSize 不能为负");
    return value->GetInt64();
  };
  return {number("nPage"), number("nSize")};
}

// The integer totals of the rows the body asks for, as the replies' data2.
rapidjson::Document IntegerTotals(const std::vector<rapidjson::Value>& rows, const ReportBody& body) {
  rapidjson::Document data2(rapidjson::kArrayType);
  if (!body.totals.empty()) {
    rapidjson::Value sums(rapidjson::kObjectType);
    for (const auto& name : body.totals) {
      long long sum = 0;
      for (const auto& row : rows)
        if (const rapidjson::Value* value = MemberNoCase(row, name); value && value->IsInt64())
          sum += value->GetInt64();
      sums.AddMember(rapidjson::Value(name.c_str(), data2.GetAllocator()), rapidjson::Value(static_cast<int64_t>(sum)),
                     data2.GetAllocator());
    }
    data2.PushBack(sums, data2.GetAllocator());
  }
  return data2;
}

// One page of the rows (the body's paging) with the integer totals of the whole as data2.
Reply RowsPage(Context& c, const std::vector<rapidjson::Value>& rows, const ReportBody& body) {
  const auto [page, size] = BodyPaging(c);
  rapidjson::Document out(rapidjson::kArrayType);
  const rapidjson::Document data2 = IntegerTotals(rows, body);
  const auto [first, count] = PageSpan(rows.size(), page, size);
  for (std::size_t i = first; i < first + count; ++i)
    out.PushBack(rapidjson::Value(rows[i], out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out, &data2);
}

// One group of a grouped query: its key values as text and its integer sums.
struct Group {
  std::vector<std::string> keys;
  std::vector<long long> sums;
};

// The records of the query grouped by the fields, summing the others; in first-come order unless
// the caller takes them in any order.
enum class GroupOrder { FirstCome, Any };

// Calls `each` with every group's row: the keys in columns 0.., the integer sums after them
// (read through GroupSumAt).
const FieldDef* FieldOf(const Family& family, const char* familyName, const char* name) {
  const FieldDef* found = family.Find(name);
  if (!found) throw std::logic_error(std::string("the family ") + familyName + " has no field " + name);
  return found;
}

void ForEachGroup(Stores& stores, const char* familyName, const std::vector<const char*>& keys,
                  const std::vector<const char*>& sums, const RecordQuery& query, GroupOrder order,
                  const std::function<void(const Statement&)>& each) {
  RecordStore& store = stores.Of(familyName);
  const Family& family = store.GetFamily();
  auto field = [&](const char* name) { return FieldOf(family, familyName, name); };
  std::vector<RecordStore::GroupKey> groupBy;
  for (const char* name : keys) groupBy.emplace_back(field(name));
  std::vector<RecordStore::GroupSum> totals;
  for (const char* name : sums) totals.push_back({field(name), nullptr, 0});
  store.EachGroup(query, groupBy, totals, order == GroupOrder::FirstCome, each);
}

long long GroupSumAt(const Statement& row, int column) { return std::llround(row.Real(column)); }

std::vector<Group> Groups(Stores& stores, const char* familyName, const std::vector<const char*>& keys,
                          const std::vector<const char*>& sums, const RecordQuery& query = {},
                          GroupOrder order = GroupOrder::FirstCome) {
  std::vector<Group> groups;
  const int keyCount = static_cast<int>(keys.size()), sumCount = static_cast<int>(sums.size());
  ForEachGroup(stores, familyName, keys, sums, query, order, [&](const Statement& row) {
    Group group;
    group.keys.reserve(keys.size());
    for (int i = 0; i < keyCount; ++i) group.keys.push_back(row.Text(i));
    group.sums.reserve(sums.size());
    for (int i = 0; i < sumCount; ++i) group.sums.push_back(GroupSumAt(row, keyCount + i));
    groups.push_back(std::move(group));
  });
  return groups;
}

long long KeyInt(const std::string& text) { return text.empty() ? 0 : std::atoll(text.c_str()); }

// The cell fields of a record in the order of StyleCellKey after the style.
constexpr const char* kCellFields[] = {"cMainClrName", "cMatchClrName", "cMainClrInfo", "cMatchClrInfo", "cChiMa"};

// The keys followed by the cell fields.
std::vector<const char*> WithCellFields(std::vector<const char*> keys) {
  keys.insert(keys.end(), std::begin(kCellFields), std::end(kCellFields));
  return keys;
}

// The range over a text date field: from the first day on, below the day after the last.
void AddDayRange(RecordQuery& query, const Family& family, const char* field, const std::string& start,
                 const std::string& end) {
  if (!start.empty()) {
    Condition first = MakeCondition(family, field, PaddedDay(start), false);
    first.compare = Compare::AtLeast;
    AddCondition(query, std::move(first));
  }
  if (!end.empty()) {
    Condition last = MakeCondition(family, field, DayAfter(PaddedDay(end)), false);
    last.compare = Compare::Below;
    AddCondition(query, std::move(last));
  }
}

struct ScheduleOrder {
  std::string style, weaveOrder;
};

// Calls `each` with the id (column 0) and the fields (from column 1) of every record of the
// query, in no set order.
void ForEachRecord(Stores& stores, const char* familyName, const std::vector<const char*>& names,
                   const RecordQuery& query, const std::function<void(const Statement&)>& each) {
  RecordStore& store = stores.Of(familyName);
  std::vector<const FieldDef*> fields;
  for (const char* name : names) fields.push_back(FieldOf(store.GetFamily(), familyName, name));
  store.EachRow(query, fields, each, false);
}

// The factory's orders recorded in the range, by id.
std::unordered_map<long long, ScheduleOrder> OrdersById(Stores& stores, const std::string& start,
                                                        const std::string& end) {
  std::unordered_map<long long, ScheduleOrder> orders;
  const std::string first = start.empty() ? std::string() : PaddedDay(start);
  const std::string last = end.empty() ? std::string() : PaddedDay(end);
  ForEachRecord(stores, "order", {"cKuanhao", "cWeaveOrder", "dRecordDate"}, {}, [&](const Statement& row) {
    const std::string day = PaddedDay(row.Text(3));
    if ((first.empty() || day >= first) && (last.empty() || day <= last))
      orders[row.Int(0)] = {row.Text(1), row.Text(2)};
  });
  return orders;
}

// The style and number of each order recorded in the range, from the orders kept with the sums.
void KeptStylesOfOrders(Context& c, const std::string& start, const std::string& end,
                        const std::function<void(std::string style, std::string weaveOrder)>& each) {
  const std::string first = start.empty() ? std::string() : PaddedDay(start);
  const std::string last = end.empty() ? std::string() : PaddedDay(end);
  std::string padded;
  EachProgressOrder(c.db, c.factory,
                    [&](long long, const std::string& recorded, std::string style, std::string weaveOrder) {
                      const std::string_view day = RecordDay(recorded, padded);
                      if ((first.empty() || day >= first) && (last.empty() || day <= last))
                        each(std::move(style), std::move(weaveOrder));
                    });
}

// A style cell as one text (the fields joined by a separator no name holds), for hashed lookups.
void AppendCellKey(std::string& out, const std::string& style, const Statement& row, int from) {
  out.append(style);
  for (int i = 0; i < 5; ++i) {
    out.push_back('\x1f');
    out.append(row.TextView(from + i));
  }
}

StyleCellKey CellKeyOfRow(const std::string& style, const Statement& row, int from) {
  return {style, row.Text(from), row.Text(from + 1), row.Text(from + 2), row.Text(from + 3), row.Text(from + 4)};
}

// The orders' cells: the distinct style cells in first-come order (of their first records) with
// their pieces and each order's own cells (their texts and the style cell each adds to).
struct OwnCell {
  std::array<std::string, 5> texts;
  std::size_t cell = 0;
};

struct OrderCells {
  std::vector<StyleCellKey> cells;
  std::vector<long long> quantity;
  std::unordered_map<std::string, std::size_t> indexOf;
  std::unordered_map<long long, std::vector<OwnCell>> ofOrder;

  // The style cell of the cell texts in the order; none when the order has no such cell.
  std::optional<std::size_t> CellOf(long long orderId, const std::array<std::string_view, 5>& texts) const {
    const auto own = ofOrder.find(orderId);
    if (own == ofOrder.end()) return std::nullopt;
    for (const OwnCell& cell : own->second)
      if (std::equal(texts.begin(), texts.end(), cell.texts.begin())) return cell.cell;
    return std::nullopt;
  }
};

// The cell texts of a record (columns from..from+4), valid until the next step.
std::array<std::string_view, 5> CellTexts(const Statement& row, int from) {
  std::array<std::string_view, 5> texts;
  for (int i = 0; i < 5; ++i) texts[static_cast<std::size_t>(i)] = row.TextView(from + i);
  return texts;
}

OrderCells ReadOrderCells(Stores& stores, const std::unordered_map<long long, ScheduleOrder>& orders) {
  OrderCells out;
  std::vector<long long> firsts;
  std::string key;
  ForEachRecord(stores, "order_cell", WithCellFields({"nOrderId", "nQuantity"}), {}, [&](const Statement& row) {
    auto order = orders.find(row.Int(1));
    if (order == orders.end()) return;
    const long long pieces = std::llround(row.Real(2));
    key.clear();
    AppendCellKey(key, order->second.style, row, 3);
    auto [it, added] = out.indexOf.try_emplace(key, out.cells.size());
    if (added) {
      out.cells.push_back(CellKeyOfRow(order->second.style, row, 3));
      out.quantity.push_back(0);
      firsts.push_back(row.Int(0));
    }
    firsts[it->second] = std::min(firsts[it->second], row.Int(0));
    out.quantity[it->second] += pieces;
    std::vector<OwnCell>& own = out.ofOrder[order->first];
    if (std::none_of(own.begin(), own.end(), [&](const OwnCell& cell) { return cell.cell == it->second; })) {
      OwnCell cell;
      const auto texts = CellTexts(row, 3);
      std::copy(texts.begin(), texts.end(), cell.texts.begin());
      cell.cell = it->second;
      own.push_back(std::move(cell));
    }
  });
  // In the order of their first records.
  std::vector<std::size_t> byFirst(out.cells.size()), placeOf(out.cells.size());
  std::iota(byFirst.begin(), byFirst.end(), std::size_t{0});
  std::sort(byFirst.begin(), byFirst.end(), [&](std::size_t a, std::size_t b) { return firsts[a] < firsts[b]; });
  std::vector<StyleCellKey> cells;
  std::vector<long long> quantity;
  cells.reserve(byFirst.size());
  quantity.reserve(byFirst.size());
  for (std::size_t place = 0; place < byFirst.size(); ++place) {
    placeOf[byFirst[place]] = place;
    cells.push_back(std::move(out.cells[byFirst[place]]));
    quantity.push_back(out.quantity[byFirst[place]]);
  }
  out.cells = std::move(cells);
  out.quantity = std::move(quantity);
  for (auto& [text, at] : out.indexOf) at = placeOf[at];
  for (auto& [id, own] : out.ofOrder)
    for (OwnCell& cell : own) cell.cell = placeOf[cell.cell];
  return out;
}

// The style cells of the orders (in the order of their first cells) with their pieces, and per
// cell each process's pieces sent and received back.
struct StyleCells {
  std::vector<StyleCellKey> cells;
  std::vector<long long> quantity;
  std::vector<std::map<long long, std::pair<long long, long long>>> steps;
};

// Read from the cells and the records themselves.
StyleCells ScannedStyleCells(Stores& stores, const std::unordered_map<long long, ScheduleOrder>& orders) {
  OrderCells orderCells = ReadOrderCells(stores, orders);
  StyleCells out;
  // Each record matched to its order's cell, else to the style cell of its order's style.
  out.steps.resize(orderCells.cells.size());
  std::string key;
  ForEachRecord(stores, kTrans, WithCellFields({"nOrderId", "nProcessID", "nRecordType", "nReceiptNum"}), {},
                [&](const Statement& row) {
                  auto cell = orderCells.CellOf(row.Int(1), CellTexts(row, 5));
                  if (!cell) {
                    auto order = orders.find(row.Int(1));
                    if (order == orders.end()) return;
                    key.clear();
                    AppendCellKey(key, order->second.style, row, 5);
                    auto found = orderCells.indexOf.find(key);
                    if (found == orderCells.indexOf.end()) return;
                    cell = found->second;
                  }
                  auto& step = out.steps[*cell][row.Int(2)];
                  (row.Int(3) == 0 ? step.first : step.second) += std::llround(row.Real(4));
                });
  out.cells = std::move(orderCells.cells);
  out.quantity = std::move(orderCells.quantity);
  return out;
}

// Read from the sums kept at write time by month and day: the kept cells and steps of the range's
// orders count under their style.
StyleCells KeptStyleCells(Context& c, const std::string& start, const std::string& end) {
  const std::string first = start.empty() ? std::string() : PaddedDay(start);
  const std::string last = end.empty() ? std::string() : PaddedDay(end);
  std::unordered_map<std::string, std::uint64_t> styleIds;
  std::vector<const std::string*> styleNames;
  // The rows come by style: a style is looked up when it changes.
  std::string lastName;
  std::uint64_t lastStyle = 0;
  bool named = false;
  const auto styleOf = [&](std::string_view style) {
    if (!named || style != lastName) {
      named = true;
      lastName.assign(style);
      auto [it, added] = styleIds.try_emplace(lastName, styleNames.size());
      if (added) styleNames.push_back(&it->first);
      lastStyle = it->second;
    }
    return lastStyle;
  };
  std::unordered_map<long long, std::array<std::string, 5>> texts;
  for (auto& [id, values] : ProgressTexts(c.db)) texts.emplace(id, std::move(values));
  const auto cellKey = [](std::uint64_t style, long long text) {
    return style << 32 | static_cast<std::uint32_t>(text);
  };
  std::unordered_map<std::uint64_t, std::size_t> indexOf;
  std::vector<std::uint64_t> keys;
  std::vector<long long> quantity, firsts;
  EachProgressSpanCell(c.db, c.factory, first, last,
                       [&](std::string_view style, long long text, long long pieces, long long firstCell) {
                         const std::uint64_t key = cellKey(styleOf(style), text);
                         auto [it, added] = indexOf.try_emplace(key, keys.size());
                         if (added) {
                           keys.push_back(key);
                           quantity.push_back(0);
                           firsts.push_back(firstCell);
                         }
                         firsts[it->second] = std::min(firsts[it->second], firstCell);
                         quantity[it->second] += pieces;
                       });
  std::vector<std::size_t> byFirst(keys.size()), placeOf(keys.size());
  std::iota(byFirst.begin(), byFirst.end(), std::size_t{0});
  std::sort(byFirst.begin(), byFirst.end(), [&](std::size_t a, std::size_t b) { return firsts[a] < firsts[b]; });
  StyleCells out;
  out.cells.reserve(keys.size());
  out.quantity.reserve(keys.size());
  for (std::size_t place = 0; place < byFirst.size(); ++place) {
    const std::size_t at = byFirst[place];
    placeOf[at] = place;
    const auto& values = texts.at(static_cast<long long>(keys[at] & 0xffffffffu));
    out.cells.emplace_back(*styleNames[keys[at] >> 32], values[0], values[1], values[2], values[3], values[4]);
    out.quantity.push_back(quantity[at]);
  }
  out.steps.resize(keys.size());
  // A step counts under a style cell of the range; the rows come by cell, then process.
  std::uint64_t lastKey = ~std::uint64_t{0};
  std::map<long long, std::pair<long long, long long>>* lastSteps = nullptr;
  EachProgressSpanStep(
      c.db, c.factory, first, last,
      [&](std::string_view style, long long text, long long process, long long sent, long long received) {
        const std::uint64_t key = cellKey(styleOf(style), text);
        if (key != lastKey) {
          lastKey = key;
          auto cell = indexOf.find(key);
          lastSteps = cell == indexOf.end() ? nullptr : &out.steps[placeOf[cell->second]];
        }
        if (!lastSteps) return;
        auto& step = (*lastSteps)[process];
        step.first += sent;
        step.second += received;
      });
  return out;
}

// One row per style, colour and size of the orders recorded in the range: pieces ordered,
// declared, in stock and shipped, and each active process's pieces sent and received back.
// `scanned` reads the cells and the records themselves instead of their kept sums.
std::vector<rapidjson::Value> StyleScheduleRows(Context& c, const ReportBody& body, Alloc& alloc, bool scanned) {
  Stores stores = StoresOf(c);
  const auto [start, end] = BodyRange(c);
  const auto orders = scanned ? OrdersById(stores, start, end) : std::unordered_map<long long, ScheduleOrder>();
  const StyleCells styleCells = scanned ? ScannedStyleCells(stores, orders) : KeptStyleCells(c, start, end);
  const auto& cells = styleCells.cells;
  const auto& steps = styleCells.steps;

  // Stock and shipped pieces by style, colour numbers and size.
  using StockKey = std::tuple<std::string, std::string, std::string, std::string>;
  std::map<StockKey, long long> stock, shipped;
  for (const auto& group :
       Groups(stores, "fg_stock", {"cKuanhao", "cMainClrName", "cMatchClrName", "cChiMa"}, {"nJianshu"}))
    stock[{group.keys[0], group.keys[1], group.keys[2], group.keys[3]}] += group.sums[0];
  std::set<std::string> shippingDocs;
  for (const auto& group : Groups(stores, "sf_document", {"cCode", "cType"}, {}))
    if (group.keys[1] == "FH") shippingDocs.insert(group.keys[0]);
  const auto lines =
      Groups(stores, "sf_line", {"cSFMgnCode", "cCode", "cMainClrName", "cMatchClrName", "cChiMa"}, {"nJianshu"});
  // The styles of the range's orders that shipping lines name.
  std::unordered_set<std::string> shippedOrders;
  for (const auto& group : lines)
    if (shippingDocs.count(group.keys[0])) shippedOrders.insert(group.keys[1]);
  std::map<std::string, std::string> styleOfWeaveOrder;
  if (scanned) {
    for (const auto& [id, order] : orders)
      if (shippedOrders.count(order.weaveOrder)) styleOfWeaveOrder[order.weaveOrder] = order.style;
  } else {
    KeptStylesOfOrders(c, start, end, [&](std::string style, std::string weaveOrder) {
      if (shippedOrders.count(weaveOrder)) styleOfWeaveOrder[std::move(weaveOrder)] = std::move(style);
    });
  }
  for (const auto& group : lines) {
    auto style = styleOfWeaveOrder.find(group.keys[1]);
    if (!shippingDocs.count(group.keys[0]) || style == styleOfWeaveOrder.end()) continue;
    shipped[{style->second, group.keys[2], group.keys[3], group.keys[4]}] += group.sums[0];
  }

  std::map<StyleCellKey, long long> declared;
  for (const auto& row : stores.Rows(kTaxation, {}))
    declared[{row.Text("cKuanhao"), row.Text("cMainClrName"), row.Text("cMatchClrName"), row.Text("cMainClrInfo"),
              row.Text("cMatchClrInfo"), row.Text("cChiMa")}] = row.Int("nTaxationFormNums");
  struct StyleInfo {
    long long id = 0;
    std::string name, picture;
  };
  std::map<std::string, StyleInfo> styles;
  for (const auto& group : Groups(stores, "style", {"cStyleNo", "ID", "cStyleName", "cMainPic"}, {}))
    styles.try_emplace(group.keys[0], StyleInfo{KeyInt(group.keys[1]), group.keys[2], group.keys[3]});
  const auto processes = stores.Rows("process", {{"bDeleted", "0"}}, "iSort");

  std::vector<rapidjson::Value> rows;
  rows.reserve(cells.size());
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    const StyleCellKey& key = cells[cell];
    const auto& [style, mainName, matchName, mainInfo, matchInfo, size] = key;
    const StockKey stockKey{style, mainName, matchName, size};
    rapidjson::Value out(rapidjson::kObjectType);
    SetText(out, "ckuanhao", style, alloc);
    SetText(out, "cmainClrName", mainName, alloc);
    SetText(out, "cmatchClrName", matchName, alloc);
    SetText(out, "cmainClrInfo", mainInfo, alloc);
    SetText(out, "cmatchClrInfo", matchInfo, alloc);
    SetText(out, "cchiMa", size, alloc);
    auto info = styles.find(style);
    SetText(out, "cstyleName", info == styles.end() ? "" : info->second.name, alloc);
    SetText(out, "cMainPic", info == styles.end() ? "" : info->second.picture, alloc);
    auto number = [](const auto& map, const auto& k) {
      auto it = map.find(k);
      return static_cast<int64_t>(it == map.end() ? 0 : it->second);
    };
    out.AddMember("nquantity", static_cast<int64_t>(styleCells.quantity[cell]), alloc);
    out.AddMember("ntaxationFormNums", number(declared, key), alloc);
    out.AddMember("ninventoryNum", number(stock, stockKey), alloc);
    out.AddMember("ndeliveryNum", number(shipped, stockKey), alloc);
    out.AddMember("sID", static_cast<int64_t>(info == styles.end() ? 0 : info->second.id), alloc);
    rapidjson::Value trans(rapidjson::kArrayType);
    const auto& cellSteps = steps[cell];
    for (const auto& process : processes) {
      std::pair<long long, long long> pieces{0, 0};
      if (auto it = cellSteps.find(process.id); it != cellSteps.end()) pieces = it->second;
      rapidjson::Value step(rapidjson::kObjectType);
      SetText(step, "cProName", process.Text("cName"), alloc);
      step.AddMember("nSend", static_cast<int64_t>(pieces.first), alloc);
      step.AddMember("nRecv", static_cast<int64_t>(pieces.second), alloc);
      step.AddMember("nProcessID", static_cast<int64_t>(process.id), alloc);
      trans.PushBack(step, alloc);
    }
    out.AddMember("transInfo", trans, alloc);
    rows.push_back(std::move(out));
  }
  return Filtered(std::move(rows), body);
}

// The style rows of a body (its paging aside) as texts, kept for the count and the pages that
// follow while nothing is written: the rows one after the other in texts "rows", numbers the
// offset of each row and the end, texts "data2" the totals of the whole.
std::shared_ptr<const Service::KeptResult> KeptStyleSchedule(Context& c, const ReportBody& body, bool scanned) {
  const auto [start, end] = BodyRange(c);
  std::string key = std::string(scanned ? "scanned " : "") + "style schedule\n" + c.factory + '\n' + start + '\n' +
                    end + '\n' + body.sortField + (body.descending ? "\nd" : "\na");
  for (const auto* pairs : {&body.fuzzy, &body.exact}) {
    key += "\n";
    for (const auto& [name, value] : *pairs) key += name + '\x1f' + value + '\x1e';
  }
  key += "\n";
  for (const auto& name : body.totals) key += name + '\x1e';
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  rapidjson::Document scratch;
  const std::vector<rapidjson::Value> rows = StyleScheduleRows(c, body, scratch.GetAllocator(), scanned);
  auto made = std::make_shared<Service::KeptResult>();
  std::string& texts = made->texts["rows"];
  made->numbers.reserve(rows.size() + 1);
  made->numbers.push_back(0);
  for (const auto& row : rows) {
    texts += ToJsonText(row);
    made->numbers.push_back(static_cast<double>(texts.size()));
  }
  made->texts["data2"] = ToJsonText(IntegerTotals(rows, body));
  c.service.Keep(std::move(key), c.generation, made);
  return made;
}

Reply StyleSchedulePage(Context& c, bool scanned) {
  const ReportBody body = ReadReportBody(c);
  const auto [page, size] = BodyPaging(c);
  const auto kept = KeptStyleSchedule(c, body, scanned);
  const std::string& texts = kept->texts.at("rows");
  const auto [first, count] = PageSpan(kept->numbers.size() - 1, page, size);
  std::string data = "[";
  for (std::size_t i = first; i < first + count; ++i) {
    if (i > first) data += ',';
    const auto from = static_cast<std::size_t>(kept->numbers[i]), to = static_cast<std::size_t>(kept->numbers[i + 1]);
    data.append(texts, from, to - from);
  }
  data += ']';
  return MakeSuccessRaw(data, kept->texts.at("data2"));
}

Reply StyleScheduleRowCount(Context& c, bool scanned) {
  const ReportBody body = ReadReportBody(c);
  return CountReply(KeptStyleSchedule(c, body, scanned)->numbers.size() - 1);
}

Reply StyleSchedule(Context& c) { return StyleSchedulePage(c, false); }
Reply StyleScheduleCount(Context& c) { return StyleScheduleRowCount(c, false); }
// The same from the cells and records themselves, for tests.
Reply TestStyleScheduleScanned(Context& c) { return StyleSchedulePage(c, true); }
Reply TestStyleScheduleScannedCount(Context& c) { return StyleScheduleRowCount(c, true); }

// Stores the declared count of one style, colour and size (over the stored one); a negative
// count is refused.
Reply ModifyTaxationForm(Context& c) {
  const rapidjson::Value& json = c.Json();
  if (!json.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  const rapidjson::Value* count = MemberNoCase(json, "ntaxationFormNums");
  if (!count || !count->IsInt64()) throw RequestError("ntaxationFormNums 必须是整数");
  if (count->GetInt64() < 0) throw RequestError("报单数不能为负", kCodeRefused);
  const std::string style = ValueText(MemberNoCase(json, "ckuanhao"));
  if (style.empty()) throw RequestError("缺少 ckuanhao");
  const char* const fields[] = {"cMainClrName", "cMatchClrName", "cMainClrInfo", "cMatchClrInfo", "cChiMa"};
  Filters filters{{"cKuanhao", style}};
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& alloc = doc.GetAllocator();
  SetText(doc, "cKuanhao", style, alloc);
  for (const char* field : fields) {
    const std::string value = ValueText(MemberNoCase(json, field));
    filters.emplace_back(field, value);
    SetText(doc, field, value, alloc);
  }
  doc.AddMember("nTaxationFormNums", static_cast<int64_t>(count->GetInt64()), alloc);
  Stores stores = StoresOf(c);
  const auto stored = stores.Rows(kTaxation, filters);
  const long long id = StoreRecord(stores.Of(kTaxation), doc, c.factory, stored.empty() ? 0 : stored.front().id);
  return MakeSuccessRaw(IntText(id));
}

// The orders among the ids with their style and number, and the pieces of each order's cell (by
// order id, a separator and the cell's texts): from the kept orders and cells, or `scanned` from
// every order and cell.
void OrdersAndCellsOf(Context& c, Stores& stores, const std::vector<long long>& ids, bool scanned,
                      std::unordered_map<long long, ScheduleOrder>& orders,
                      std::unordered_map<std::string, long long>& pieces) {
  std::string key;
  const auto add = [&](long long id, const auto& texts, long long count) {
    key = IntText(id);
    for (const std::string_view text : texts) (key += '\x1f') += text;
    pieces[key] += count;
  };
  if (!scanned) {
    EachProgressOrderOf(
        c.db, c.factory, ids,
        [&](long long id, std::string style, std::string weaveOrder) {
          orders[id] = {std::move(style), std::move(weaveOrder)};
        },
        add);
    return;
  }
  auto all = OrdersById(stores, "", "");
  for (const long long id : ids)
    if (auto order = all.find(id); order != all.end()) orders.insert(std::move(*order));
  ForEachRecord(stores, "order_cell", WithCellFields({"nOrderId", "nQuantity"}), {}, [&](const Statement& row) {
    if (orders.count(row.Int(1))) add(row.Int(1), CellTexts(row, 3), std::llround(row.Real(2)));
  });
}

// One row per worker, process, order, colour and size of the records made in the range: the
// order's pieces of the cell and the worker's pieces sent and received back. The exact
// cUserName of the body names the worker by id (the rows carry the name). `scanned` reads the
// orders and cells themselves instead of the kept ones.
std::vector<rapidjson::Value> WorkerScheduleRows(Context& c, ReportBody body, Alloc& alloc, bool scanned) {
  Stores stores = StoresOf(c);
  const auto [start, end] = BodyRange(c);
  RecordQuery query;
  const Family& family = stores.Of(kTrans).GetFamily();
  AddDayRange(query, family, "dRecordTime", start, end);
  for (auto it = body.exact.begin(); it != body.exact.end();)
    if (AsciiIEquals(it->first, "cUserName")) {
      AddCondition(query, MakeCondition(family, "cUserID", it->second, false));
      it = body.exact.erase(it);
    } else {
      ++it;
    }
  using WorkerKey = std::tuple<std::string, long long, long long, std::array<std::string, 5>>;
  std::vector<WorkerKey> keys;
  std::vector<std::pair<long long, long long>> sums;  // sent, received
  std::vector<std::string> cellTexts;                 // order id, separator, the cell's texts
  std::unordered_map<std::string, std::size_t> indexOf;
  std::vector<long long> orderIds;  // the orders of the worker's records
  std::string key, cellText;
  // The worker's records are grouped here, in one pass over the covering index: grouping them in
  // the store sorted every record by nine keys first.
  std::vector<const FieldDef*> fields;
  std::vector<const char*> names = WithCellFields({"cUserID", "nProcessID", "nOrderId", "nRecordType"});
  names.push_back("nReceiptNum");
  for (const char* name : names) fields.push_back(FieldOf(family, kTrans, name));
  std::vector<long long> firsts;  // each row's first record
  stores.Of(kTrans).EachRow(query, fields, [&](const Statement& row) {
    const long long orderId = row.Int(3);
    cellText = IntText(orderId);
    for (int i = 0; i < 5; ++i) (cellText += '\x1f') += row.TextView(5 + i);
    key.assign(row.TextView(1));
    key += '\x1f' + IntText(row.Int(2)) + '\x1f' + cellText;
    auto [it, added] = indexOf.try_emplace(key, keys.size());
    if (added) {
      std::array<std::string, 5> texts;
      for (int i = 0; i < 5; ++i) texts[static_cast<std::size_t>(i)] = row.Text(5 + i);
      keys.emplace_back(row.Text(1), row.Int(2), orderId, std::move(texts));
      sums.emplace_back(0, 0);
      cellTexts.push_back(cellText);
      firsts.push_back(row.Int(0));
      orderIds.push_back(orderId);
    } else {
      firsts[it->second] = std::min(firsts[it->second], row.Int(0));
    }
    (row.Int(4) == 0 ? sums[it->second].first : sums[it->second].second) += row.Int(10);
  });
  std::vector<std::size_t> firstCome(keys.size());
  std::iota(firstCome.begin(), firstCome.end(), std::size_t{0});
  std::sort(firstCome.begin(), firstCome.end(), [&](std::size_t a, std::size_t b) { return firsts[a] < firsts[b]; });
  // Only the orders of the records and their cells.
  std::sort(orderIds.begin(), orderIds.end());
  orderIds.erase(std::unique(orderIds.begin(), orderIds.end()), orderIds.end());
  std::unordered_map<long long, ScheduleOrder> orders;
  std::unordered_map<std::string, long long> ordered;  // by order id, separator, the cell's texts
  OrdersAndCellsOf(c, stores, orderIds, scanned, orders, ordered);
  std::map<long long, std::string> processNames;
  for (const auto& process : stores.Rows("process", {})) processNames[process.id] = process.Text("cName");
  std::map<std::string, std::string> userNames;
  for (const auto& user : Groups(stores, "user", {"cUserID", "cUserName"}, {}))
    userNames.try_emplace(user.keys[0], user.keys[1]);

  std::vector<rapidjson::Value> rows;
  rows.reserve(keys.size());
  for (const std::size_t at : firstCome) {
    const auto& [worker, processId, orderId, texts] = keys[at];
    const auto& [mainName, matchName, mainInfo, matchInfo, size] = texts;
    auto order = orders.find(orderId);
    rapidjson::Value out(rapidjson::kObjectType);
    SetText(out, "cUserID", worker, alloc);
    auto name = userNames.find(worker);
    SetText(out, "cUserName", name == userNames.end() ? worker : name->second, alloc);
    auto process = processNames.find(processId);
    SetText(out, "cProName", process == processNames.end() ? "" : process->second, alloc);
    SetText(out, "cWeaveOrder", order == orders.end() ? "" : order->second.weaveOrder, alloc);
    SetText(out, "cKuanhao", order == orders.end() ? "" : order->second.style, alloc);
    SetText(out, "cMainClrName", mainName, alloc);
    SetText(out, "cMatchClrName", matchName, alloc);
    SetText(out, "cMainClrInfo", mainInfo, alloc);
    SetText(out, "cMatchClrInfo", matchInfo, alloc);
    SetText(out, "cChiMa", size, alloc);
    out.AddMember("nProcessID", static_cast<int64_t>(processId), alloc);
    auto pieces = ordered.find(cellTexts[at]);
    out.AddMember("nQuantity", static_cast<int64_t>(pieces == ordered.end() ? 0 : pieces->second), alloc);
    out.AddMember("nSend", static_cast<int64_t>(sums[at].first), alloc);
    out.AddMember("nRecv", static_cast<int64_t>(sums[at].second), alloc);
    rows.push_back(std::move(out));
  }
  return Filtered(std::move(rows), body);
}

Reply WorkerSchedulePage(Context& c, bool scanned) {
  const ReportBody body = ReadReportBody(c);
  rapidjson::Document scratch;
  return RowsPage(c, WorkerScheduleRows(c, body, scratch.GetAllocator(), scanned), body);
}

Reply WorkerScheduleRowCount(Context& c, bool scanned) {
  const ReportBody body = ReadReportBody(c);
  rapidjson::Document scratch;
  return CountReply(WorkerScheduleRows(c, body, scratch.GetAllocator(), scanned).size());
}

Reply WorkerSchedule(Context& c) { return WorkerSchedulePage(c, false); }
Reply WorkerScheduleCount(Context& c) { return WorkerScheduleRowCount(c, false); }
Reply TestWorkerScheduleScanned(Context& c) { return WorkerSchedulePage(c, true); }
Reply TestWorkerScheduleScannedCount(Context& c) { return WorkerScheduleRowCount(c, true); }

// Test seed: orders in the save form, each with "trans" records as SeedTransRecords reads them.
Reply TestScheduleSeed(Context& c) {
  const rapidjson::Value& seeds = c.Json();
  if (!seeds.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  Stores stores = StoresOf(c);
  long long made = 0;
  for (const auto& seed : seeds.GetArray()) {
    if (!seed.IsObject()) throw RequestError("数组元素必须是对象");
    const long long id = StoreNewOrder(c.db, c.service.Routes(), c.factory, seed, "admin");
    ++made;
    const rapidjson::Value* trans = MemberNoCase(seed, "trans");
    if (!trans) continue;
    auto order = One(stores, "order", id);
    if (!order) throw RequestError("订单不存在");
    SeedTransRecords(stores, *order, *trans);
  }
  return CountReply(static_cast<std::size_t>(made));
}

}  // namespace

void SeedStaffBindings(Connection& db, const RouteTable& routes, const std::string& factory) {
  Stores stores(db, routes, factory);
  for (const auto& user : stores.Rows("user", {})) {
    std::vector<long long> processIds;
    for (const auto& name : SplitList(user.Text("cbindPro"))) {
      auto process = stores.Rows("process", {{"cName", name}});
      if (process.empty()) throw std::runtime_error("the seed: no process " + name + " to bind");
      processIds.push_back(process.front().id);
    }
    if (!processIds.empty()) ReplaceBindings(stores, user, processIds);
  }
}

void RegisterProductionReportHandlers(CustomHandlers& handlers) {
  // The loss pages read the kept movements caught up.
  static constexpr CaughtUpTables kYarnUsage{YarnUsageBehind, CatchUpYarnUsage};
  handlers["bindListByProcess"] = {BindListByProcess, false};
  handlers["bindListAll"] = {BindListAll, false};
  handlers["bindListOfUser"] = {BindListOfUser, false};
  handlers["bindListOfStaff"] = {BindListOfStaff, false};
  handlers["bindReplace"] = {BindReplace, true};
  handlers["reworkUserNums"] = {ReworkUserNums, false};
  handlers["lossAllPersonImmediate"] = {LossAllPersonImmediate, false, &kYarnUsage};
  handlers["lossAllPerson"] = {LossAllPerson, false, &kYarnUsage};
  handlers["lossAllOrder"] = {LossAllOrder, false, &kYarnUsage};
  handlers["lossImmediateCount"] = {MovesCount<true, true>, false, &kYarnUsage};
  handlers["lossPersonsCount"] = {MovesCount<false, true>, false, &kYarnUsage};
  handlers["lossOrderRatesCount"] = {LossOrderRatesCount, false, &kYarnUsage};
  handlers["lossOrderMovesCount"] = {MovesCount<false, false>, false, &kYarnUsage};
  handlers["lossImmediatePersonRates"] = {LossImmediatePersonRates, false, &kYarnUsage};
  handlers["lossPersonRates"] = {LossPersonRates, false, &kYarnUsage};
  handlers["lossOrderRates"] = {LossOrderRates, false, &kYarnUsage};
  handlers["lossImmediateMoves"] = {MovesPage<true, true>, false, &kYarnUsage};
  handlers["lossPersonsMoves"] = {MovesPage<false, true>, false, &kYarnUsage};
  handlers["lossOrderMoves"] = {MovesPage<false, false>, false, &kYarnUsage};
  handlers["settleStatement"] = {SettleStatement, false};
  handlers["settleLastDate"] = {SettleLastDate, false};
  handlers["settleRateByOrder"] = {SettleRateByOrder, true};
  handlers["settleRateByColour"] = {SettleRateByColour, true};
  handlers["settleRateByRecord"] = {SettleRateByRecord, true};
  handlers["settleUnitPrice"] = {SettleUnitPrice, true};
  handlers["productionDetails"] = {ProductionDetails, false};
  handlers["productionDetailsCount"] = {ProductionDetailsCount, false};
  handlers["styleStockDetail"] = {StyleStockDetail, false};
  handlers["styleStockDetailCount"] = {StyleStockDetailCount, false};
  handlers["labelsDelete"] = {LabelsDelete, true};
  handlers["styleSchedule"] = {StyleSchedule, false};
  handlers["styleScheduleCount"] = {StyleScheduleCount, false};
  handlers["testStyleScheduleScanned"] = {TestStyleScheduleScanned, false};
  handlers["testStyleScheduleScannedCount"] = {TestStyleScheduleScannedCount, false};
  handlers["modifyTaxationForm"] = {ModifyTaxationForm, true};
  handlers["workerSchedule"] = {WorkerSchedule, false};
  handlers["workerScheduleCount"] = {WorkerScheduleCount, false};
  handlers["testWorkerScheduleScanned"] = {TestWorkerScheduleScanned, false};
  handlers["testWorkerScheduleScannedCount"] = {TestWorkerScheduleScannedCount, false};
  handlers["testScheduleSeed"] = {TestScheduleSeed, true};
}

}  // namespace loomserve
