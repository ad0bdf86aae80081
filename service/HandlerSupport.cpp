/*
 * Turns request bodies and stored records into values handlers can use, and builds small patches
 * to write back. Reading runs from a family name to a store, then through a query of field
 * conditions to parsed rows, which can be joined into one JSON text. The body readers come in
 * lenient forms, which give an empty result, and strict ones, which throw RequestError.
 */
#include "HandlerSupport.h"

#include "IdBatch.h"
#include "Text.h"

namespace loomserve {

int Change::StoreEach(RecordStore& store, const std::vector<long long>& ids) const {
  return store.PatchEach(IdArrayJson(ids), ToJsonText(doc_));
}

// An unknown name is a mistake in the calling code, not in the request, hence logic_error rather
// than RequestError.
const Family& FamilyOf(Context& c, const char* name) {
  const Family* family = c.service.Routes().FindFamily(name);
  if (!family) throw std::logic_error(std::string("the route table has no family ") + name);
  return *family;
}

RecordStore StoreOf(Context& c, const char* family) {
  RecordStore store(c.db, FamilyOf(c, family), c.factory);
  store.KeepCountsIn(c.service.Counts(), c.generation);
  return store;
}

RecordQuery FilterQuery(const RecordStore& store, const std::vector<std::pair<const char*, std::string>>& filters,
                        const char* sortField) {
  RecordQuery query;
  for (const auto& [field, value] : filters) AddCondition(query, MakeCondition(store.GetFamily(), field, value, false));
  if (sortField) query.sortField = store.GetFamily().Find(sortField);
  return query;
}

std::vector<Row> Rows(RecordStore& store, const std::vector<std::pair<const char*, std::string>>& filters,
                      const char* sortField) {
  std::vector<Row> rows;
  for (auto& record : store.Select(FilterQuery(store, filters, sortField))) {
    Row row;
    row.id = record.id;
    ParseRecordText(record.json, row.pool, row.doc);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string RowsJson(const std::vector<Row>& rows) {
  std::string out = "[";
  for (const auto& row : rows) {
    // Only the opening bracket makes the size 1, so the first row gets no comma; no rows give
    // "[]".
    if (out.size() > 1) out += ',';
    out += ToJsonText(row.doc);
  }
  return out + "]";
}

// The first match in document order wins, and the pointer is valid only while the object lives
// unchanged.
const rapidjson::Value* FindAnyCase(const rapidjson::Value& object, std::string_view name) {
  if (!object.IsObject()) return nullptr;
  for (const auto& m : object.GetObject())
    if (AsciiIEquals(std::string_view(m.name.GetString(), m.name.GetStringLength()), name)) return &m.value;
  return nullptr;
}

std::string TextOf(const rapidjson::Value& object, std::string_view name) {
  const rapidjson::Value* value = FindAnyCase(object, name);
  return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : "";
}

// A member holding a number, such as 5, is refused like a missing one, since TextOf gives "" for
// both.
std::string NeedText(const rapidjson::Value& object, std::string_view name) {
  std::string text = TextOf(object, name);
  if (text.empty()) throw RequestError("缺少 " + std::string(name));
  return text;
}

// Both 12 and " 12 " can be read; 12.0 gives nullopt because RapidJSON holds it as a double.
std::optional<long long> IntOf(const rapidjson::Value& object, std::string_view name) {
  const rapidjson::Value* value = FindAnyCase(object, name);
  if (!value) return std::nullopt;
  if (value->IsInt64()) return value->GetInt64();
  if (value->IsString()) return ParseInteger(Trim(value->GetString()));
  return std::nullopt;
}

const rapidjson::Value& NeedObject(Context& c) {
  const auto& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  return body;
}

const rapidjson::Value& NeedArray(Context& c) {
  const auto& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  return body;
}

// Name and text are copied into the document's allocator, so the caller's strings need not outlive
// the call. AddMember doesn't replace an existing member, so set each name once.
Change& Change::Set(const char* name, const std::string& text) {
  doc_.AddMember(rapidjson::Value(name, doc_.GetAllocator()), rapidjson::Value(text.c_str(), doc_.GetAllocator()),
                 doc_.GetAllocator());
  return *this;
}

Change& Change::Set(const char* name, long long value) {
  // The cast picks a RapidJSON constructor: where int64_t is long, a long long would be ambiguous.
  doc_.AddMember(rapidjson::Value(name, doc_.GetAllocator()), rapidjson::Value(static_cast<int64_t>(value)),
                 doc_.GetAllocator());
  return *this;
}

Reply IdReply(long long id) { return MakeSuccessRaw(std::to_string(id)); }

}  // namespace loomserve
