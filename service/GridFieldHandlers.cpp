// The grid field settings: list, save by id, import of one table, reset to the defaults and the
// fields two tables share by caption. A user who is no manager cannot change a field's level, and
// their captions and visibility are their own.
#include "GridFields.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <map>
#include <vector>

#include "EmbeddedData.h"
#include "HandlerSupport.h"
#include "ListQuery.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "Text.h"

namespace loomserve {

namespace {

// SeedGridFields also builds the SQLite table name "f_grid_field" from it, so a change here
// reaches the SQL.
constexpr char kFamily[] = "grid_field";
// Beyond 2147483647, the largest signed 32-bit number.
constexpr long long kHighIdStart = 3000000000LL;

const Family& GridFamily(Service& service) {
  const Family* family = service.Routes().FindFamily(kFamily);
  if (!family) throw std::logic_error("the route table has no family grid_field");
  return *family;
}

// Parsed once, at the first call, and shared by all later ones. The order of its records matters
// too, as TableOrder derives the order of the lists from it.
const rapidjson::Document& Defaults() {
  static const rapidjson::Document defaults = [] {
    rapidjson::Document doc;
    const std::string_view text = EmbeddedGridFieldDefaultsJson();
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) throw std::runtime_error("grid_field_defaults.json is not an array");
    return doc;
  }();
  return defaults;
}

// The first string member of that name in any case. A missing member, one of another type and an
// empty text all give "", so callers cannot tell them apart.
std::string TextMemberOf(const rapidjson::Value& object, std::string_view name) {
  if (!object.IsObject()) return {};
  for (const auto& m : object.GetObject()) {
    if (AsciiIEquals(std::string_view(m.name.GetString(), m.name.GetStringLength()), name) && m.value.IsString())
      return std::string(m.value.GetString(), m.value.GetStringLength());
  }
  return {};
}

// As TextMemberOf, with 0 for whatever is no integer: a bShow of true or "1" reads as 0.
long long IntMemberOf(const rapidjson::Value& object, std::string_view name) {
  if (!object.IsObject()) return 0;
  for (const auto& m : object.GetObject()) {
    if (AsciiIEquals(std::string_view(m.name.GetString(), m.name.GetStringLength()), name) && m.value.IsInt64())
      return m.value.GetInt64();
  }
  return 0;
}

// The table names in the defaults' order: the order of the lists.
const std::vector<std::string>& TableOrder() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> names;
    for (const auto& record : Defaults().GetArray()) {
      std::string name = TextMemberOf(record, "TableName");
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
  }();
  return order;
}

// An unknown name gets the size of the list, one past the last position. Settings therefore sorts
// it behind all known tables, and NeedTable recognises it by that value.
size_t TablePosition(const std::string& name) {
  const auto& order = TableOrder();
  return static_cast<size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

std::string NeedTable(Context& c, const char* parameter) {
  const std::string* value = c.Param(parameter);
  std::string name = value ? Trim(*value) : "";
  if (name.empty()) throw RequestError(std::string("缺少 ") + parameter);
  if (TablePosition(name) == TableOrder().size()) throw RequestError("未知的表: " + name);
  return name;
}

struct Setting {
  long long id = 0;
  rapidjson::Document doc;
};

// The factory's settings (of one table, or all), by table then nSortId.
std::vector<Setting> Settings(RecordStore& store, const std::string& tableName) {
  RecordQuery query;
  if (!tableName.empty()) AddCondition(query, MakeCondition(store.GetFamily(), "TableName", tableName, false));
  // The store sorts by nSortId, and the stable sort below adds the table order without disturbing
  // it inside a table. A plain sort could mix the fields of one table.
  query.sortField = store.GetFamily().Find("nSortId");
  std::vector<Setting> settings;
  for (auto& record : store.Select(query)) {
    Setting setting;
    setting.id = record.id;
    setting.doc.Parse(record.json.c_str(), record.json.size());
    if (setting.doc.HasParseError() || !setting.doc.IsObject()) throw std::runtime_error("stored document damaged");
    settings.push_back(std::move(setting));
  }
  std::stable_sort(settings.begin(), settings.end(), [](const Setting& a, const Setting& b) {
    return TablePosition(TextMemberOf(a.doc, "TableName")) < TablePosition(TextMemberOf(b.doc, "TableName"));
  });
  return settings;
}

}  // namespace

// Reads the user's record at every call instead of trusting the session for it. No session, no
// user family and no stored record all give false, the answer with fewer rights.
bool SessionIsAdministrator(Context& c) {
  const Family* users = c.service.Routes().FindFamily("user");
  if (!users || !c.session) return false;
  RecordStore store(c.db, *users, c.factory);
  auto text = store.StoredDoc(c.session->userId);
  rapidjson::Document self;
  if (text) self.Parse(text->c_str(), text->size());
  return text && self.IsObject() && IsAdministrator(self);
}

namespace {

// The object without the members of the names (any case).
rapidjson::Document Without(const rapidjson::Value& object, std::initializer_list<std::string_view> names) {
  // Names and values are copied into the new document's allocator, so the result can outlive
  // `object`, which must be a JSON object.
  rapidjson::Document copy(rapidjson::kObjectType);
  for (const auto& m : object.GetObject()) {
    const std::string_view name(m.name.GetString(), m.name.GetStringLength());
    if (std::any_of(names.begin(), names.end(), [&](std::string_view n) { return AsciiIEquals(name, n); })) continue;
    copy.AddMember(rapidjson::Value(m.name, copy.GetAllocator()), rapidjson::Value(m.value, copy.GetAllocator()),
                   copy.GetAllocator());
  }
  return copy;
}

// Removes first because AddMember would leave two members of one name. The name is matched in its
// exact case, and a value that owns memory must come from the allocator of `doc`, which takes it
// over.
void SetMember(rapidjson::Document& doc, const char* name, rapidjson::Value value) {
  doc.RemoveMember(name);
  doc.AddMember(rapidjson::Value(name, doc.GetAllocator()), value, doc.GetAllocator());
}

// Checks every element up front, so that the handlers may treat each as an object. An empty array
// passes.
const rapidjson::Value& NeedRecords(Context& c) {
  const auto& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  for (const auto& element : body.GetArray()) {
    if (!element.IsObject()) throw RequestError("字段设置必须是 JSON 对象");
  }
  return body;
}

Reply ListReply(const std::vector<Setting>& settings) {
  std::string out = "[";
  for (const Setting& setting : settings) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    setting.doc.Accept(writer);
    if (out.size() > 1) out += ',';
    out.append(buffer.GetString(), buffer.GetSize());
  }
  return MakeSuccessRaw(out + "]");
}

// ---- captions and visibility of a user who is no manager: their own, over the factory's ----

constexpr char kUserFamily[] = "grid_field_user";
// What a user may keep for themselves. A name added here also has to join the list that
// GridFieldUpdate strips from the element, or the user's value would reach the factory's record
// too.
constexpr std::string_view kOwnMembers[] = {"ShowName", "bShow"};

RecordStore UserStore(Context& c) {
  const Family* family = c.service.Routes().FindFamily(kUserFamily);
  if (!family) throw std::logic_error("the route table has no family grid_field_user");
  return RecordStore(c.db, *family, c.factory);
}

// The session user's own caption and visibility of a field, kept over the factory's.
void StoreOwnSetting(Context& c, RecordStore& own, const std::string& table, const std::string& field,
                     const rapidjson::Value& element) {
  // Takes only the own members the element carries; with none of them there is nothing to keep and
  // no record is written.
  rapidjson::Document record(rapidjson::kObjectType);
  for (std::string_view name : kOwnMembers)
    if (const rapidjson::Value* value = FindAnyCase(element, name))
      SetMember(record, std::string(name).c_str(), rapidjson::Value(*value, record.GetAllocator()));
  if (record.MemberCount() == 0) return;
  // An own record is found by user, table and field name and stored over; 0 makes a new one. As
  // the ID of the factory's setting plays no part, own settings survive an import that gives the
  // fields new IDs.
  const auto stored =
      Rows(own, {{"UserID", std::to_string(c.session->userId)}, {"TableName", table}, {"FieldName", field}});
  SetMember(record, "UserID", rapidjson::Value(static_cast<int64_t>(c.session->userId)));
  SetMember(record, "TableName", rapidjson::Value(table.c_str(), record.GetAllocator()));
  SetMember(record, "FieldName", rapidjson::Value(field.c_str(), record.GetAllocator()));
  StoreRecord(own, record, c.factory, stored.empty() ? 0 : stored.front().id);
}

// Changes the settings in memory only; the factory's records stay as they are. A member the user
// has not set keeps the factory's value: an own ShowName alone does not affect bShow.
void ApplyOwnSettings(Context& c, std::vector<Setting>& settings, const std::string& table) {
  if (!c.session) return;
  RecordStore own = UserStore(c);
  std::vector<std::pair<const char*, std::string>> filters = {{"UserID", std::to_string(c.session->userId)}};
  if (!table.empty()) filters.emplace_back("TableName", table);
  std::map<std::pair<std::string, std::string>, Row> mine;
  for (Row& row : Rows(own, filters))
    mine.emplace(std::pair(row.Text("TableName"), row.Text("FieldName")), std::move(row));
  if (mine.empty()) return;
  for (Setting& setting : settings) {
    const auto it = mine.find({TextMemberOf(setting.doc, "TableName"), TextMemberOf(setting.doc, "FieldName")});
    if (it == mine.end()) continue;
    for (std::string_view name : kOwnMembers)
      if (const rapidjson::Value* value = FindAnyCase(it->second.doc, name))
        SetMember(setting.doc, std::string(name).c_str(), rapidjson::Value(*value, setting.doc.GetAllocator()));
  }
}

// Drops them for all users of the factory, not only for the one who asks; an empty table name
// means every table.
void DropOwnSettings(Context& c, const std::string& table) {
  RecordStore own = UserStore(c);
  for (const Row& row :
       Rows(own, table.empty() ? std::vector<std::pair<const char*, std::string>>{}
                               : std::vector<std::pair<const char*, std::string>>{{"TableName", table}}))
    own.Delete(row.id);
}

Reply GridFieldList(Context& c) {
  RecordStore store(c.db, GridFamily(c.service), c.factory);
  // A factory that has none yet starts from the defaults.
  if (store.Count(RecordQuery()) == 0) CopyGridFieldDefaults(c.service, c.db, c.factory, "");
  // An absent name lists all tables. The name is not checked as in NeedTable, so an unknown one
  // gives an empty list.
  const std::string* table = c.Param("TableName");
  std::vector<Setting> settings = Settings(store, table ? Trim(*table) : "");
  ApplyOwnSettings(c, settings, table ? Trim(*table) : "");
  return ListReply(settings);
}

// A manager's save is the factory's; anyone else's keeps the factory's levels, and their captions
// and visibility are their own.
Reply GridFieldUpdate(Context& c) {
  const auto& body = NeedRecords(c);
  RecordStore store(c.db, GridFamily(c.service), c.factory);
  RecordStore own = UserStore(c);
  const bool manager = SessionIsAdministrator(c);
  for (const auto& element : body.GetArray()) {
    const long long id = RecordIdOf(store.GetFamily(), element);
    // An unknown or another factory's id refuses the whole save (nothing is committed).
    const auto stored = id > 0 ? store.Get(id) : std::nullopt;
    if (!stored) throw RequestError("字段设置不存在: " + std::to_string(id), kCodeRefused);
    if (manager) {
      StoreRecord(store, element, c.factory, id);
      continue;
    }
    // Table and field names come from the stored record, not from the element, which may leave
    // them out or name another field.
    rapidjson::Document old;
    old.Parse(stored->json.c_str(), stored->json.size());
    StoreOwnSetting(c, own, TextMemberOf(old, "TableName"), TextMemberOf(old, "FieldName"), element);
    // Without the three members the factory's record keeps its values for them; the rest of the
    // element, such as nSortId, does change the factory's setting.
    StoreRecord(store, Without(element, {"nLevel", "ShowName", "bShow"}), c.factory, id);
  }
  return MakeSuccess();
}

// Replaces the whole table: the old settings are deleted and the body's stored as new records, so
// a field the body leaves out is gone afterwards.
Reply GridFieldImport(Context& c) {
  const std::string table = NeedTable(c, "TableName");
  const auto& body = NeedRecords(c);
  // Tested before the deletion, as an empty body would leave the table without any field.
  if (body.Empty()) throw RequestError("没有字段设置");
  RecordStore store(c.db, GridFamily(c.service), c.factory);
  RecordStore own = UserStore(c);
  std::map<std::string, Setting> kept;  // levels, captions and visibility kept for a user who is no manager
  for (Setting& old : Settings(store, table)) {
    store.Delete(old.id);
    const std::string field = TextMemberOf(old.doc, "FieldName");
    kept.emplace(field, std::move(old));
  }
  const bool manager = SessionIsAdministrator(c);
  for (const auto& element : body.GetArray()) {
    // IDs in the body are dropped, as the records are new; the parameter decides the table,
    // whatever the element says.
    rapidjson::Document record = Without(element, {"ID", "TableName"});
    SetMember(record, "TableName", rapidjson::Value(table.c_str(), record.GetAllocator()));
    if (!manager) {
      const std::string field = TextMemberOf(element, "FieldName");
      const auto old = kept.find(field);
      SetMember(record, "nLevel",
                rapidjson::Value(static_cast<int64_t>(old != kept.end() ? IntMemberOf(old->second.doc, "nLevel") : 0)));
      // Suppose the factory has the caption "Qty" at level 2 and the body says "Count" at level 9.
      // The new factory record gets "Qty" and 2, and "Count" goes to the user's own record. A
      // field that was not there before gets level 0, and the body's caption becomes the
      // factory's.
      if (old != kept.end()) {
        StoreOwnSetting(c, own, table, field, element);
        for (std::string_view name : kOwnMembers) {
          // Removed even if the old setting has no such member; otherwise the body's value would
          // stay in the factory's record.
          record.RemoveMember(std::string(name).c_str());
          if (const rapidjson::Value* value = FindAnyCase(old->second.doc, name))
            SetMember(record, std::string(name).c_str(), rapidjson::Value(*value, record.GetAllocator()));
        }
      }
    }
    StoreRecord(store, record, c.factory, 0);
  }
  return MakeSuccess();
}

Reply GridFieldReset(Context& c) {
  RecordStore store(c.db, GridFamily(c.service), c.factory);
  // The old records go first, since CopyGridFieldDefaults only adds and would otherwise leave each
  // field twice.
  store.DeleteAll();
  DropOwnSettings(c, "");
  CopyGridFieldDefaults(c.service, c.db, c.factory, "");
  return MakeSuccess();
}

Reply GridFieldResetOne(Context& c) {
  const std::string table = NeedTable(c, "cTableName");
  RecordStore store(c.db, GridFamily(c.service), c.factory);
  for (const Setting& old : Settings(store, table)) store.Delete(old.id);
  DropOwnSettings(c, table);
  CopyGridFieldDefaults(c.service, c.db, c.factory, table);
  return MakeSuccess();
}

// Each shown field of the first table -> the field of the second with the same caption.
Reply GridFieldSameNames(Context& c) {
  const std::string first = NeedTable(c, "cTableName1");
  const std::string second = NeedTable(c, "cTableName2");
  RecordStore store(c.db, GridFamily(c.service), c.factory);
  // The factory's captions are compared, without the user's own ones. Hidden fields of the second
  // table can match; those of the first are skipped below.
  const std::vector<Setting> others = Settings(store, second);
  rapidjson::Document data(rapidjson::kObjectType);
  for (const Setting& setting : Settings(store, first)) {
    if (IntMemberOf(setting.doc, "bShow") == 0) continue;
    const std::string caption = TextMemberOf(setting.doc, "ShowName");
    const auto same = std::find_if(others.begin(), others.end(), [&](const Setting& other) {
      return TextMemberOf(other.doc, "ShowName") == caption;
    });
    const std::string name = TextMemberOf(setting.doc, "FieldName");
    if (same == others.end() || data.HasMember(name.c_str())) continue;
    const std::string target = TextMemberOf(same->doc, "FieldName");
    data.AddMember(rapidjson::Value(name.c_str(), data.GetAllocator()),
                   rapidjson::Value(target.c_str(), data.GetAllocator()), data.GetAllocator());
  }
  return MakeSuccess(&data);
}

// An empty `tableName` takes all tables and an empty `except` leaves none out. Each call adds new
// records, so calling it twice stores the defaults twice.
void StoreDefaults(RecordStore& store, const std::string& factory, const std::string& tableName,
                   const std::string& except) {
  for (const auto& record : Defaults().GetArray()) {
    const std::string table = TextMemberOf(record, "TableName");
    if ((!tableName.empty() && table != tableName) || (!except.empty() && table == except)) continue;
    StoreRecord(store, Without(record, {"ID", "cUCode"}), factory, 0);
  }
}

}  // namespace

// The caller has to clear the old settings first or, as GridFieldList does, check that there are
// none.
void CopyGridFieldDefaults(Service& service, Connection& connection, const std::string& factory,
                           const std::string& tableName) {
  RecordStore store(connection, GridFamily(service), factory);
  StoreDefaults(store, factory, tableName, "");
}

// When the seed names a highIdTable, that table is stored in a second round to get high IDs. The
// changes in "fields" come last because each needs a stored default to change.
void SeedGridFields(Service& service, Connection& connection, const std::string& factory,
                    const rapidjson::Value* seed) {
  RecordStore store(connection, GridFamily(service), factory);
  const std::string highTable = seed ? TextMemberOf(*seed, "highIdTable") : "";
  // SQLite creates the sequence row of a table at its first insert, and the UPDATE below changes
  // only a row that exists; the other tables therefore have to be stored before it.
  StoreDefaults(store, factory, "", highTable);
  // With seq at 812 the UPDATE sets 3000000000, and the next record gets 3000000001; max keeps a
  // counter that is already higher.
  if (!highTable.empty()) {
    // Ids that do not fit in 32 bits, for the clients that must keep all 64.
    connection.Exec("UPDATE sqlite_sequence SET seq = max(seq, " + std::to_string(kHighIdStart) + ") WHERE name = 'f_" +
                    std::string(kFamily) + "'");
    StoreDefaults(store, factory, highTable, "");
  }
  if (!seed || !seed->IsObject()) return;
  const auto fields = seed->FindMember("fields");
  if (fields == seed->MemberEnd() || !fields->value.IsArray()) return;
  for (const auto& change : fields->value.GetArray()) {
    const std::string table = TextMemberOf(change, "TableName"), field = TextMemberOf(change, "FieldName");
    const std::vector<Setting> settings = Settings(store, table);
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [&](const Setting& s) { return TextMemberOf(s.doc, "FieldName") == field; });
    if (found == settings.end()) throw std::runtime_error("the seed names a grid field without a default: " + field);
    StoreRecord(store, Without(change, {"ID", "TableName", "FieldName"}), factory, found->id);
  }
}

// The flag is true for handlers that write. gridFieldList is one of them, as it stores the
// defaults for a factory that has no settings yet; gridFieldSameNames only reads.
void RegisterGridFieldHandlers(CustomHandlers& handlers) {
  handlers["gridFieldList"] = {GridFieldList, true};
  handlers["gridFieldUpdate"] = {GridFieldUpdate, true};
  handlers["gridFieldImport"] = {GridFieldImport, true};
  handlers["gridFieldReset"] = {GridFieldReset, true};
  handlers["gridFieldResetOne"] = {GridFieldResetOne, true};
  handlers["gridFieldSameNames"] = {GridFieldSameNames, false};
}

}  // namespace loomserve
