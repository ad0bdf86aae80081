#include "OperationLog.h"

#include "Envelope.h"
#include "HandlerSupport.h"
#include "ListQuery.h"
#include "RecordHandlers.h"
#include "RecordStore.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace loomserve {

namespace {

constexpr const char* kLog = "meslog";
constexpr std::size_t kMaxCode = 64;
constexpr std::size_t kMaxMemo = 200;

// The captions of the families as the office names them; a family not listed goes by its name.
const std::map<std::string, std::string, std::less<>>& Captions() {
  static const std::map<std::string, std::string, std::less<>> captions{{"user", "员工"},
                                                                        {"role", "角色"},
                                                                        {"role_menu", "角色权限"},
                                                                        {"process", "工序"},
                                                                        {"user_bind", "员工工序"},
                                                                        {"supplier", "供应商"},
                                                                        {"material_cus", "纱线客户"},
                                                                        {"issuer", "发单方"},
                                                                        {"order", "加工单"},
                                                                        {"barcode", "牌仔"},
                                                                        {"label", "吊牌"},
                                                                        {"trans_record", "收发记录"},
                                                                        {"style", "款式"},
                                                                        {"dic_entry", "数据字典"},
                                                                        {"global_setting", "系统设置"},
                                                                        {"income", "收支"},
                                                                        {"color", "颜色"},
                                                                        {"yarn_move", "纱线出入库"},
                                                                        {"fg_stock", "成品库存"},
                                                                        {"sf_document", "出入库单"},
                                                                        {"rework", "次品返工"},
                                                                        {"file_record", "文件"},
                                                                        {"taxation_form", "报单数"},
                                                                        {"accessory", "辅料"},
                                                                        {"size_scheme", "尺码"},
                                                                        {"notice_setting", "通知设置"}};
  return captions;
}

std::string CaptionOf(const Family* family) {
  if (!family) return "其他";
  const auto it = Captions().find(family->name);
  return it == Captions().end() ? family->name : it->second;
}

// Whether the text holds one of the lower-case words, in any case.
bool PathHas(std::string_view path, std::initializer_list<std::string_view> words) {
  const auto lower = [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); };
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return std::search(path.begin(), path.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(static_cast<unsigned char>(a)) == b; }) != path.end();
  });
}

std::string TypeOf(const Route& route, const rapidjson::Value& body) {
  switch (route.kind) {
    case HandlerKind::Insert:
      return "新增";
    case HandlerKind::Update:
    case HandlerKind::Replace:
      return "修改";
    case HandlerKind::Delete:
      return "删除";
    case HandlerKind::Save: {
      const auto id = route.family && body.IsObject() ? IntOf(body, route.family->idField) : std::nullopt;
      return id && *id > 0 ? "修改" : "新增";
    }
    default:
      break;
  }
  if (PathHas(route.path, {"/del", "delete", "remove"})) return "删除";
  if (PathHas(route.path, {"/add", "insert", "/new"})) return "新增";
  return "修改";
}

std::string Cut(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole UTF-8 characters
  return text.substr(0, end) + "…";
}

// A field whose value never goes into the log: the family's secret and anything named as a password.
bool Secret(const Family* family, std::string_view name) {
  if (family && !family->secretField.empty() && AsciiIEquals(name, family->secretField)) return true;
  return PathHas(name, {"password", "pwd", "secret", "token"});
}

std::string ScalarOf(const rapidjson::Value& value) { return ScalarText(value).value_or(""); }

// The reply's data as text when it is a scalar (a new id), else empty. The reply is read only up
// to its data: a stored record answered back is not parsed.
class ReplyData : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ReplyData> {
 public:
  std::string text;

  bool Null() { return Take(rapidjson::Value()); }
  bool Bool(bool b) { return Take(rapidjson::Value(b)); }
  bool Int(int i) { return Take(rapidjson::Value(i)); }
  bool Uint(unsigned u) { return Take(rapidjson::Value(u)); }
  bool Int64(std::int64_t i) { return Take(rapidjson::Value(i)); }
  bool Uint64(std::uint64_t u) { return Take(rapidjson::Value(u)); }
  bool Double(double d) { return Take(rapidjson::Value(d)); }
  bool String(const char* str, rapidjson::SizeType length, bool) {
    return Take(rapidjson::Value(rapidjson::StringRef(str, length)));
  }
  bool Key(const char* str, rapidjson::SizeType length, bool) {
    atData_ = depth_ == 1 && AsciiIEquals(std::string_view(str, length), "data");
    return true;
  }
  bool StartObject() { return Enter(); }
  bool StartArray() { return Enter(); }
  bool EndObject(rapidjson::SizeType) { return Leave(); }
  bool EndArray(rapidjson::SizeType) { return Leave(); }

 private:
  bool Take(const rapidjson::Value& value) {
    if (!atData_ || depth_ != 1) return true;
    text = ScalarOf(value);
    return false;  // found: the rest is not read
  }
  bool Enter() {
    if (atData_ && depth_ == 1) return false;  // an object or an array: no code
    ++depth_;
    return true;
  }
  bool Leave() {
    --depth_;
    return true;
  }
  int depth_ = 0;
  bool atData_ = false;
};

std::string ReplyDataText(const std::string& body) {
  ReplyData data;
  rapidjson::Reader reader;
  rapidjson::MemoryStream stream(body.data(), body.size());
  reader.Parse(stream, data);
  return data.text;
}

// The record's code: a code member of the body, else its first unique field, else its id; the ids
// of an array body; else the new id the reply answers.
std::string CodeOf(const Route& route, const rapidjson::Value& body, const Reply& reply) {
  const Family* family = route.family;
  if (body.IsObject()) {
    std::vector<std::string> names{"cCode", "cWeaveOrder", "cUserID", "cStyleNo", "cBarCode", "cKuanhao"};
    if (family) {
      names.insert(names.end(), family->unique.begin(), family->unique.end());
      if (!family->idField.empty()) names.push_back(family->idField);
    }
    for (const auto& name : names) {
      if (Secret(family, name)) continue;
      if (const rapidjson::Value* value = FindAnyCase(body, name)) {
        std::string text = ScalarOf(*value);
        if (!text.empty() && text != "0") return Cut(text, kMaxCode);
      }
    }
  } else if (body.IsArray()) {
    std::string ids;
    for (const auto& item : body.GetArray()) {
      const std::string text = ScalarOf(item);
      if (text.empty()) continue;
      ids += (ids.empty() ? "" : ",") + text;
      if (ids.size() > kMaxCode) break;
    }
    if (!ids.empty()) return Cut(ids, kMaxCode);
  }
  return ReplyDataText(reply.body);
}

// A member's value as the description shows it: a real in its shortest form ("0.1", not 0.1's
// seventeen digits).
std::string MemoText(const rapidjson::Value& value) {
  if (value.IsBool()) return value.GetBool() ? "1" : "0";
  if (value.IsDouble()) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value.GetDouble());
    return std::string(text, written.ptr);
  }
  return ScalarOf(value);
}

// The route and up to four plain members of the body (never a secret one).
std::string MemoOf(const Route& route, const rapidjson::Value& body) {
  std::string memo = route.path;
  if (!body.IsObject()) return Cut(memo, kMaxMemo);
  int shown = 0;
  for (const auto& m : body.GetObject()) {
    const std::string_view name(m.name.GetString(), m.name.GetStringLength());
    if (Secret(route.family, name) || !(m.value.IsString() || m.value.IsNumber() || m.value.IsBool())) continue;
    const std::string text = MemoText(m.value);
    if (text.empty()) continue;
    memo += (shown == 0 ? " " : ", ") + std::string(name) + "=" + Cut(text, 40);
    if (++shown == 4) break;
  }
  return Cut(memo, kMaxMemo);
}

rapidjson::Document Entry(const std::string& cate, const std::string& type, const std::string& code,
                          const std::string& memo, const std::string& date, const std::string& maker) {
  rapidjson::Document entry(rapidjson::kObjectType);
  auto& alloc = entry.GetAllocator();
  const auto set = [&](const char* name, const std::string& text) {
    entry.AddMember(rapidjson::StringRef(name), rapidjson::Value(text.c_str(), alloc), alloc);
  };
  set("cCate", cate);
  set("cType", type);
  set("cCode", code);
  set("cMemo2", memo);
  set("dDate", date);
  set("cMaker", maker);
  return entry;
}

// Entries of writes wait in a narrow table, one page of the write's own commit instead of the
// log's row and each of its indexes; they join the log in one statement before the log is read,
// and whenever this many wait.
constexpr const char* kPending = "meslog_pending";
constexpr long long kPendingBatch = 500;

void MovePending(Context& c) {
  RecordStore store = StoreOf(c, kLog);
  store.InsertRowsOf(kPending);
  c.db.Exec(std::string("DELETE FROM ") + kPending);
}

// The list maps of the body with the date range: from sDateBegin on, before sDateEnd; newest first
// unless the body sorts.
RecordQuery LogQuery(Context& c, const Family& family) {
  RecordQuery query;
  const rapidjson::Value& body = c.Json(true);
  if (body.IsNull()) {
    query.sortField = family.Find("dDate");
    query.descending = true;
    return query;
  }
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  rapidjson::Document maps(rapidjson::kObjectType);
  for (const char* name : {"fuzzymatchMap", "exactMatchMap", "sortMap"})
    if (const rapidjson::Value* map = FindAnyCase(body, name))
      maps.AddMember(rapidjson::StringRef(name), rapidjson::Value(*map, maps.GetAllocator()), maps.GetAllocator());
  ReadListBody(maps, family, query);
  // The page's keyword goes to the code and the description with the same text: either holding it.
  const auto keywordGroup = [&](const char* field) {
    return std::find_if(query.groups.begin(), query.groups.end(), [&](const std::vector<Condition>& group) {
      return group.size() == 1 && group.front().fuzzy && AsciiIEquals(group.front().field->name, field);
    });
  };
  if (auto code = keywordGroup("cCode"), memo = keywordGroup("cMemo2");
      code != query.groups.end() && memo != query.groups.end() && code->front().text == memo->front().text) {
    code->push_back(memo->front());
    query.groups.erase(memo);
  }
  if (!query.sortField) {
    query.sortField = family.Find("dDate");
    query.descending = true;
  }
  const auto bound = [&](const char* member, Compare compare) {
    const std::string day = TextOf(body, member);
    if (day.empty()) return;
    Condition condition = MakeCondition(family, "dDate", day, false);
    condition.compare = compare;
    AddCondition(query, std::move(condition));
  };
  bound("sDateBegin", Compare::AtLeast);
  bound("sDateEnd", Compare::Below);
  return query;
}

Reply LogCount(Context& c) {
  MovePending(c);
  RecordStore store = StoreOf(c, kLog);
  RecordQuery query = LogQuery(c, store.GetFamily());
  return MakeSuccessRaw(IntText(store.Count(query)));
}

Reply LogPage(Context& c) {
  MovePending(c);
  RecordStore store = StoreOf(c, kLog);
  RecordQuery query = LogQuery(c, store.GetFamily());
  const rapidjson::Value& body = c.Json(true);
  const auto page = body.IsObject() ? IntOf(body, "npage") : std::nullopt;
  const auto size = body.IsObject() ? IntOf(body, "nsize") : std::nullopt;
  if (page || size) {
    if (!page || !size || *page < 1 || *size < 1 || *size > 10000)
      throw RequestError("npage 从 1 起，nsize 为 1 到 10000");
    query.limit = *size;
    query.offset = (*page - 1) * *size;
  }
  std::string data;
  store.AppendSelected(query, data);
  return MakeSuccessRaw(data);
}

// Test route: the body's entries (each with its own dDate) stored as they are; data the number.
Reply LogTestAdd(Context& c) {
  MovePending(c);  // the log keeps the order the entries came in
  RecordStore store = StoreOf(c, kLog);
  const rapidjson::Value& entries = NeedArray(c);
  for (const auto& entry : entries.GetArray()) {
    if (!entry.IsObject()) throw RequestError("数组元素必须是对象");
    StoreRecord(store,
                Entry(TextOf(entry, "cCate"), TextOf(entry, "cType"), TextOf(entry, "cCode"), TextOf(entry, "cMemo2"),
                      TextOf(entry, "dDate"), TextOf(entry, "cMaker")),
                c.factory, 0);
  }
  return MakeSuccessRaw(IntText(static_cast<long long>(entries.Size())));
}

}  // namespace

void AppendOperationLog(Context& c, const Reply& reply) {
  if (!c.session || c.route.test || (c.route.family && c.route.family->name == kLog)) return;
  if (!c.service.Routes().FindFamily(kLog)) return;
  // The body as the handler read it, else read here.
  const rapidjson::Value* body = c.ParsedJson();
  rapidjson::Document own;
  if (!body && !c.request.body.empty() && c.route.body != BodyKind::Upload) {
    own.Parse<rapidjson::kParseIterativeFlag>(c.request.body.data(), c.request.body.size());
    if (!own.HasParseError()) body = &own;
  }
  if (!body || !(body->IsObject() || body->IsArray())) {
    // A parameter write (query or form): its parameters stand for the body.
    own.SetObject();
    for (const auto& [name, value] : c.params)
      if (name != "t")
        own.AddMember(rapidjson::Value(name.c_str(), own.GetAllocator()),
                      rapidjson::Value(value.c_str(), own.GetAllocator()), own.GetAllocator());
    body = &own;
  }
  const std::string entry =
      ToJsonText(Entry(CaptionOf(c.route.family), TypeOf(c.route, *body), CodeOf(c.route, *body, reply),
                       MemoOf(c.route, *body), NowText(), c.session->loginId));
  c.db.Prepare(std::string("INSERT INTO ") + kPending + " (ucode, doc) VALUES (?, ?)")
      .Bind(1, c.factory)
      .Bind(2, entry)
      .Run();
  // The table is emptied as it moves, so the last id is the number waiting.
  if (c.db.LastInsertId() >= kPendingBatch) MovePending(c);
}

void EnsureOperationLogTables(Connection& connection) {
  connection.Exec(std::string("CREATE TABLE IF NOT EXISTS ") + kPending +
                  " (id INTEGER PRIMARY KEY, ucode TEXT NOT NULL, doc TEXT NOT NULL)");
}

void RegisterOperationLogHandlers(CustomHandlers& handlers) {
  // The readers move the waiting entries into the log first, so they hold the writers' turn.
  handlers["workLogCount"] = {LogCount, true};
  handlers["workLogPage"] = {LogPage, true};
  handlers["workLogTestAdd"] = {LogTestAdd, true};
}

}  // namespace loomserve
