/*
 * Answers the generic record routes by turning a request into a RecordStore query or a checked
 * document. Reads go through RouteQuery, which gathers conditions from parameters, body and route
 * options, and the store's SQL then yields the reply. Writes go through CheckRecord, which merges
 * the sent members into the stored or an empty document and checks the result, after which
 * StoreRecord hashes the secret and writes. Secrets, row ids and factory codes are kept out of the
 * document and live in their own columns. HandleRecordRoute picks the path by the route's kind.
 */
#include "RecordHandlers.h"

#include "Amounts.h"
#include "Crypto.h"
#include "Text.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace loomserve {

namespace {

// Gives the text a query parameter would have had, so body members and URL parameters share the
// code that follows. Null, fractions, arrays and objects are refused.
std::string MemberText(const rapidjson::Value& value, const std::string& name) {
  if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
  if (value.IsInt64()) return std::to_string(value.GetInt64());
  if (value.IsBool()) return value.GetBool() ? "1" : "0";
  throw RequestError("参数 " + name + " 的值无效");
}

// Query parameters, "params" bodies and route options into the query.
RecordQuery RouteQuery(Context& c, ListBody* listBody) {
  const Route& route = c.route;
  const Family& family = *route.family;
  RecordQuery query;

  if (route.body == BodyKind::Params) {
    const auto& body = c.Json(true);
    if (!body.IsNull()) {
      if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
      for (const auto& m : body.GetObject()) {
        std::string name = m.name.GetString();
        if (!route.query.count(name) && !route.fuzzy.count(name) && !route.cases.count(name) &&
            !route.ignore.count(name))
          throw RequestError("未知的请求成员: " + name);
        // A body member replaces a parameter of the same name already in c.params. Ignored names
        // are accepted too, but being ignored adds no condition by itself.
        c.params[name] = MemberText(m.value, name);
      }
    }
  }
  for (const auto& [param, field] : route.query)
    if (const std::string* v = c.Param(param); v && !v->empty())
      AddCondition(query, MakeCondition(family, field, *v, false));
  for (const auto& [param, fields] : route.fuzzy) {
    const std::string* v = c.Param(param);
    if (!v || v->empty()) continue;
    // The fields of one fuzzy parameter form one group, whose conditions the store joins with OR,
    // while groups are joined with AND. A parameter over two fields thus finds a record when
    // either contains the text.
    std::vector<Condition> group;
    for (const auto& field : fields) group.push_back(MakeCondition(family, field, *v, true));
    query.groups.push_back(std::move(group));
  }
  for (const auto& [param, values] : route.cases) {
    const std::string* v = c.Param(param);
    // Unlike the loops above, an empty value is looked up here too, so a route can give it a case
    // of its own. A value without a case adds no condition and is not an error.
    if (!v) continue;
    auto it = values.find(Trim(*v));
    if (it == values.end()) continue;
    for (const auto& [field, value] : it->second) AddCondition(query, MakeCondition(family, field, value, false));
  }
  if (!route.order.empty()) query.sortField = family.Find(route.order);
  if (route.body == BodyKind::ListRequest) {
    const auto& body = c.Json(true);
    if (!body.IsNull()) {
      // Read even when the caller wants no ListBody, since the body is parsed against the query as
      // well.
      ListBody read = ReadListBody(body, family, query);
      if (listBody) *listBody = std::move(read);
    }
  }
  ReadPaging(c.Param("nPage"), c.Param("nSize"), query);
  return query;
}

// Checks one member against its field and copies it into the document.
void CopyMember(const FieldDef& field, const rapidjson::Value& value, rapidjson::Value& doc,
                rapidjson::Document::AllocatorType& alloc) {
  // The name and text are copied with the document's own allocator, because the request body they
  // come from may be gone before the document is.
  rapidjson::Value name(field.name.c_str(), alloc);
  rapidjson::Value copy;
  // Null matches none of the types below and is refused, so a client cannot clear a field by
  // sending null.
  switch (field.type) {
    case FieldType::String:
      if (!value.IsString()) throw RequestError("字段 " + field.name + " 必须是文本");
      copy.SetString(value.GetString(), value.GetStringLength(), alloc);
      break;
    case FieldType::Int:
      if (value.IsBool())
        copy.SetInt64(value.GetBool() ? 1 : 0);
      else if (value.IsInt64())
        copy.SetInt64(EntryKindOf(field.name, true) == EntryKind::Count ? EntryCount(value.GetInt64(), field.name)
                                                                        : value.GetInt64());
      else
        throw RequestError("字段 " + field.name + " 必须是整数");
      break;
    // Stored as the number 0 or 1, never as JSON true or false, so stored flags have one form.
    case FieldType::Bool:
      if (value.IsBool())
        copy.SetInt(value.GetBool() ? 1 : 0);
      else if (value.IsInt64() && (value.GetInt64() == 0 || value.GetInt64() == 1))
        copy.SetInt(value.GetInt());
      else
        throw RequestError("字段 " + field.name + " 必须是 0 或 1");
      break;
    // A whole number stays an integer in the document: 5 is stored as 5, not 5.0. Only other
    // numbers take the rounding for money.
    case FieldType::Double:
      // Within the entry range; money to the cent.
      if (value.IsInt64())
        copy.SetInt64(static_cast<int64_t>(EntryQuantity(static_cast<double>(value.GetInt64()), field.name)));
      else if (value.IsNumber())
        copy.SetDouble(EntryKindOf(field.name, false) == EntryKind::Money
                           ? EntryMoney(value.GetDouble(), field.name)
                           : EntryQuantity(value.GetDouble(), field.name));
      else
        throw RequestError("字段 " + field.name + " 必须是数字");
      break;
  }
  // AddMember does not look for an existing name, so the search keeps the document free of double
  // members. If a request repeats a name, the last value wins.
  if (auto it = doc.FindMember(name); it != doc.MemberEnd())
    it->value = copy;
  else
    doc.AddMember(name, copy, alloc);
}

// With record set, the row is read back through Get, so the client sees the id and factory code
// filled in and the secret blanked or marked, not the raw stored text.
std::string IdReply(RecordStore& store, long long id, bool record) {
  if (!record) return std::to_string(id);
  auto stored = store.Get(id);
  return stored ? stored->json : std::string("null");
}

// Integers become text so that deletion by id and by key field take the same list. The list
// returned is never empty, which HandleDelete needs when it names the first key.
std::vector<std::string> KeysOf(const rapidjson::Value& body) {
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  if (body.Empty()) throw RequestError("没有要删除的记录");
  std::vector<std::string> out;
  for (const auto& v : body.GetArray()) {
    if (v.IsString())
      out.emplace_back(v.GetString(), v.GetStringLength());
    else if (v.IsInt64())
      out.push_back(std::to_string(v.GetInt64()));
    else
      throw RequestError("要删除的键必须是文本或整数");
  }
  return out;
}

// Keys that name no record of the factory are passed over; a request that deletes nothing at all
// is refused (100409), not answered as done.
Reply HandleDelete(Context& c, RecordStore& store) {
  const Family& family = *c.route.family;
  const std::vector<std::string> keys = KeysOf(c.Json());
  // Counts records, not keys: one key may match several records by the route's key field, and a
  // repeated id counts once because its second deletion changes nothing.
  long long removed = 0;
  for (const auto& key : keys) {
    if (!c.route.key.empty()) {
      RecordQuery query;
      AddCondition(query, MakeCondition(family, c.route.key, key, false));
      for (long long id : store.SelectIds(query)) removed += store.Delete(id) ? 1 : 0;
    } else {
      auto id = ParseInteger(Trim(key));
      if (!id) throw RequestError("无效的编号: " + key);
      removed += store.Delete(*id) ? 1 : 0;
    }
  }
  if (removed == 0) throw RequestError("记录不存在: " + keys.front(), kCodeRefused);
  return MakeSuccessRaw(std::to_string(removed));
}

}  // namespace

// The object must already be known to be a JSON object. The field name matches without regard to
// ASCII case, and the value may be zero or negative, which callers take as no id.
long long RecordIdOf(const Family& family, const rapidjson::Value& object) {
  if (family.idField.empty()) return 0;
  for (const auto& m : object.GetObject()) {
    if (!AsciiIEquals(m.name.GetString(), family.idField)) continue;
    if (!m.value.IsInt64()) throw RequestError("字段 " + family.idField + " 必须是整数");
    return m.value.GetInt64();
  }
  return 0;
}

namespace {

// What StoreRecord stores: the checked document, its text and the secret given (none: kept).
struct CheckedRecord {
  rapidjson::Document doc;
  std::string text;
  // An empty text, unlike none, means the stored secret is to be removed.
  std::optional<std::string> secret;
};

CheckedRecord CheckRecord(RecordStore& store, const rapidjson::Value& object, const std::string& factory,
                          long long id) {
  const Family& family = store.GetFamily();
  if (!object.IsObject()) throw RequestError("记录必须是 JSON 对象");
  rapidjson::Document doc;
  if (id > 0) {
    // The raw stored text is needed here. Get's form carries the id, factory code and secret
    // members, which would then be written into the document.
    auto stored = store.StoredDoc(id);
    if (!stored) throw RequestError("记录不存在: " + std::to_string(id), kCodeRefused);
    doc.Parse(stored->c_str(), stored->size());
    if (doc.HasParseError() || !doc.IsObject()) throw std::runtime_error("stored document damaged");
  } else {
    doc.SetObject();
  }
  std::optional<std::string> secret;
  for (const auto& m : object.GetObject()) {
    std::string name(m.name.GetString(), m.name.GetStringLength());
    const FieldDef* field = family.Find(name);
    if (!field) throw RequestError("未知字段: " + name);
    if (field->name == family.idField) continue;  // the row id is the service's
    if (field->name == family.factoryField) {
      if (!m.value.IsString()) throw RequestError("字段 " + field->name + " 必须是文本");
      std::string code(m.value.GetString(), m.value.GetStringLength());
      // The code is only compared, trimmed and without regard to ASCII case. An empty one passes,
      // and neither is copied, since the row's ucode comes from the store.
      if (!code.empty() && !AsciiIEquals(Trim(code), factory))
        throw RequestError("工厂账户不符: " + code, kCodeRefused);
      continue;
    }
    if (field->name == family.secretField) {
      if (!m.value.IsString()) throw RequestError("字段 " + field->name + " 必须是文本");
      std::string text(m.value.GetString(), m.value.GetStringLength());
      // A family with a marker shows it in place of a set secret, so a client can send it back to
      // keep that secret and send empty text to remove it. Without a marker, clients always read
      // an empty secret, so empty text has to mean unchanged.
      const bool marked = !family.secretMarker.empty();
      if (marked && text == family.secretMarker) continue;  // the stored secret stays
      if (text.empty()) {
        if (marked) secret = std::string();  // removed; elsewhere an empty value keeps it
        continue;
      }
      auto plain = DecodeClientText(text);
      if (!plain || plain->empty()) throw RequestError("字段 " + field->name + " 的编码无效");
      secret = *plain;
      continue;
    }
    if (family.IsTransient(field->name)) {
      rapidjson::Value scratch(rapidjson::kObjectType);
      CopyMember(*field, m.value, scratch, doc.GetAllocator());  // checked, not kept
      continue;
    }
    CopyMember(*field, m.value, doc, doc.GetAllocator());
  }
  // Checked on the merged document, so an update may leave out a required member that is already
  // stored. Text of blanks alone counts as missing; the number 0 does not.
  for (const auto& name : family.required) {
    auto it = doc.FindMember(name.c_str());
    if (it == doc.MemberEnd() || (it->value.IsString() && Trim(it->value.GetString()).empty()))
      throw RequestError("字段 " + name + " 不能为空");
  }
  for (const auto& name : family.unique) {
    auto it = doc.FindMember(name.c_str());
    if (it == doc.MemberEnd()) continue;
    std::string value = ScalarText(it->value).value_or("");
    // An update leaves its own row out of the search, or saving a record with its unique value
    // unchanged would be refused. For a new record 0 leaves out no row, as generated ids start at
    // 1.
    if (store.Taken(MakeCondition(family, name, value, false), id > 0 ? id : 0))
      throw RequestError(name + " 已存在: " + value, kCodeRefused);
  }
  // Made after the last change to the document: an insert writes this text but fills the stored
  // columns from the document, so the two must agree.
  std::string text = ToJsonText(doc);
  return {std::move(doc), std::move(text), std::move(secret)};
}

}  // namespace

long long StoreRecord(RecordStore& store, const rapidjson::Value& object, const std::string& factory, long long id,
                      StoredDocument* stored) {
  CheckedRecord checked = CheckRecord(store, object, factory, id);
  const auto& secret = checked.secret;
  // Three outcomes reach the store: no secret passes a null pointer, which leaves the column alone
  // on update and NULL on insert; an empty secret writes an empty hash; other text writes its
  // hash.
  std::string hash = secret && !secret->empty() ? HashPassword(*secret) : std::string();
  if (id > 0)
    store.Update(id, checked.text, secret ? &hash : nullptr);
  else
    id = store.Insert(checked.doc, checked.text, secret ? &hash : nullptr);
  if (stored) {
    // Moved out only after the write, which still reads both.
    stored->doc = std::move(checked.doc);
    stored->text = std::move(checked.text);
  }
  return id;
}

StoredDocument NewRecordOf(RecordStore& store, const rapidjson::Value& object, const std::string& factory) {
  CheckedRecord checked = CheckRecord(store, object, factory, 0);
  // InsertAll writes NULL as the secret of each row, so a secret given here would be lost without
  // notice. Even an empty one throws.
  if (checked.secret) throw std::logic_error("NewRecordOf: a record of " + store.GetFamily().name + " with a secret");
  return {std::move(checked.doc), std::move(checked.text)};
}

std::optional<StoredRecord> FindRecord(RecordStore& store, std::string_view field, const std::string& value) {
  RecordQuery query;
  AddCondition(query, MakeCondition(store.GetFamily(), field, value, false));
  query.limit = 1;
  auto found = store.Select(query);
  if (found.empty()) return std::nullopt;
  return found.front();
}

Reply HandleRecordRoute(Context& c) {
  const Route& route = c.route;
  const Family& family = *route.family;
  RecordStore store(c.db, family, c.factory);
  // Totals and Count leave their counts here, and a page with the same conditions can use them.
  // With 1000 records, limit 20 and offset 900, the store walks from the end and skips 80 rows
  // instead of 900.
  store.KeepCountsIn(c.service.Counts(), c.generation);

  switch (route.kind) {
    case HandlerKind::List: {
      ListBody body;
      RecordQuery query = RouteQuery(c, &body);
      // Stays empty when no statistics were asked for; otherwise it holds a JSON array with one
      // object of sums.
      std::string data2;
      if (!body.statistics.empty()) {
        try {
          data2 = "[" + store.Totals(query, body.statistics) + "]";
        } catch (const DatabaseError& e) {
          // An integer sum beyond 64 bits is the request's matter, not a fault of the service.
          if (std::string_view(e.what()).find("integer overflow") == std::string_view::npos) throw;
          throw RequestError("合计超出整数范围");
        }
      }
      // The page goes straight into the reply (its totals are read first, in the same transaction).
      return MakeSuccessWith([&](std::string& out) { store.AppendSelected(query, out); }, data2,
                             static_cast<size_t>(std::min<long long>(query.limit.value_or(20), 1000)) * 128);
    }
    case HandlerKind::Count: {
      RecordQuery query = RouteQuery(c, nullptr);
      // The count covers the records that match the conditions, whatever page was asked for.
      query.limit.reset();
      return MakeSuccessRaw(std::to_string(store.Count(query)));
    }
    case HandlerKind::Get: {
      RecordQuery query = RouteQuery(c, nullptr);
      if (query.groups.empty()) return MakeSuccess();  // no key given: no record
      query.limit = 1;
      auto found = store.Select(query);
      return found.empty() ? MakeSuccess() : MakeSuccessRaw(found.front().json);
    }
    case HandlerKind::Values: {
      RecordQuery query = RouteQuery(c, nullptr);
      // Gives one value per matching record in id order, repeats and nulls included, and applies
      // no paging. The route's field must exist in the family, as the pointer is not checked.
      return MakeSuccessRaw(store.Values(query, *family.Find(route.field)));
    }
    case HandlerKind::Insert: {
      // An id in the body is passed over, so this makes a new record even when the client names an
      // existing one.
      long long id = StoreRecord(store, c.Json(), c.factory, 0);
      return MakeSuccessRaw(IdReply(store, id, route.replyRecord));
    }
    case HandlerKind::Update:
    case HandlerKind::Save: {
      const auto& body = c.Json();
      if (!body.IsObject()) throw RequestError("记录必须是 JSON 对象");
      // Read from the full body, before ignored members are removed. Save treats a missing, zero
      // or negative id as a new record, while Update refuses it.
      long long id = RecordIdOf(family, body);
      if (id <= 0 && route.kind == HandlerKind::Update) throw RequestError("缺少记录编号 " + family.idField);
      if (!route.ignore.empty()) {
        // Members the service keeps itself: what a client sends for them leaves the stored value.
        rapidjson::Document kept;
        kept.CopyFrom(body, kept.GetAllocator());
        // EraseMember returns the iterator after the erased member, so only a kept member advances
        // by one. The end moves with each removal and is read again on each turn.
        for (auto m = kept.MemberBegin(); m != kept.MemberEnd();)
          m = route.ignore.count(m->name.GetString()) ? kept.EraseMember(m) : m + 1;
        id = StoreRecord(store, kept, c.factory, id > 0 ? id : 0);
      } else {
        id = StoreRecord(store, body, c.factory, id > 0 ? id : 0);
      }
      return MakeSuccessRaw(IdReply(store, id, route.replyRecord));
    }
    case HandlerKind::Delete:
      return HandleDelete(c, store);
    case HandlerKind::Replace: {
      const auto& body = c.Json();
      if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
      // Deleting first keeps the old records from blocking unique values in the new ones. A record
      // refused later throws after this deletion, so both must share a transaction for the old
      // records to survive. An empty array leaves the factory with no records, and ids sent in the
      // records are not kept.
      store.DeleteAll();
      for (const auto& record : body.GetArray()) StoreRecord(store, record, c.factory, 0);
      return MakeSuccessRaw(std::to_string(body.Size()));
    }
    // Custom routes have handlers of their own; reaching this function with one is a programming
    // error and ends in the throw below.
    case HandlerKind::Custom:
      break;
  }
  throw std::logic_error("not a record route");
}

}  // namespace loomserve
