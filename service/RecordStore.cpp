#include "RecordStore.h"

#include "Amounts.h"
#include "Envelope.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace loomserve {

namespace {
std::string JsonPath(const std::string& field) { return "'$." + field + "'"; }
std::string StoredColumn(const FieldDef& field) { return "s_" + field.name; }
std::string EscapeLike(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A day bound on a text field as a plain comparison of the whole value, with no function to run
// on every row: for a text value v and an ASCII bound b, substr(v, 1, 10) >= b holds exactly when
// v >= b (b of at most 10 characters), and substr(v, 1, 10) <= b when v <= b (b shorter than 10)
// or v < b with its last character raised (b of 10). Nothing for other bounds. The comparison is
// written as +v so that the plan stays the one the function gave (no range over the field's
// index instead of a narrower index of the other conditions).
struct DayBound {
  const char* op;
  std::string value;
};
std::optional<DayBound> PlainDayBound(const Condition& c) {
  if (c.fuzzy || c.field->type != FieldType::String) return std::nullopt;
  if (c.compare != Compare::DayFrom && c.compare != Compare::DayTo) return std::nullopt;
  const std::string& b = c.text;
  if (b.size() > 10 || std::any_of(b.begin(), b.end(), [](char ch) { return (ch & 0x80) != 0 || ch == 0x7f; }))
    return std::nullopt;
  if (c.compare == Compare::DayFrom) return DayBound{" >= ?", b};
  if (b.size() < 10) return DayBound{" <= ?", b};
  std::string raised = b;
  ++raised.back();
  return DayBound{" < ?", raised};
}
}  // namespace

namespace {
std::shared_ptr<const StoreTexts> MakeStoreTexts(const Family& family) {
  auto texts = std::make_shared<StoreTexts>();
  const std::string table = "f_" + family.name;
  // What the client reads: the stored document with the id, the factory code and empty secrets.
  std::string& output = texts->outputExpr;
  output = "json_set(doc";
  if (!family.idField.empty()) output += ", " + JsonPath(family.idField) + ", id";
  if (!family.factoryField.empty()) output += ", " + JsonPath(family.factoryField) + ", ucode";
  if (!family.secretField.empty())
    output += ", " + JsonPath(family.secretField) +
              (family.secretMarker.empty()
                   ? std::string(", ''")
                   : ", CASE WHEN COALESCE(secret, '') = '' THEN '' ELSE '" + family.secretMarker + "' END");
  for (const auto& t : family.transient) output += ", " + JsonPath(t) + ", ''";
  output += ")";
  auto key = [&texts](const std::string& name) {
    texts->setKeys.push_back("\"" + name + "\"");
    texts->setMembers.push_back(",\"" + name + "\":");
  };
  if (!family.idField.empty()) key(family.idField);
  if (!family.factoryField.empty()) key(family.factoryField);
  if (!family.secretField.empty()) key(family.secretField);
  for (const auto& t : family.transient) key(t);
  // The documents' texts are mostly the field names, so a key's byte rare among them is rarely met.
  for (const std::string& quoted : texts->setKeys) {
    size_t probe = 0, fewest = SIZE_MAX;
    for (size_t at = 1; at + 1 < quoted.size(); ++at) {
      size_t seen = 0;
      for (const auto& field : family.fields)
        seen += static_cast<size_t>(std::count(field.name.begin(), field.name.end(), quoted[at]));
      if (seen < fewest) {
        fewest = seen;
        probe = at;
      }
    }
    texts->keyProbes.push_back(probe);
  }
  // The stored fields' columns are taken from the document as it is written, as the insert
  // trigger would copy them.
  std::string& columns = texts->storedColumns;
  std::string values, bound;
  int index = 4;
  for (const auto& field : family.fields) {
    if (!field.stored) continue;
    columns += ", " + StoredColumn(field);
    values += ", json_extract(?2, " + JsonPath(field.name) + ")";
    texts->storedOfDoc += ", json_extract(doc, " + JsonPath(field.name) + ")";
    bound += ", ?" + std::to_string(index++);
  }
  texts->insertSql =
      "INSERT INTO " + table + "(ucode, doc, secret" + columns + ") VALUES(?1, json(?2), ?3" + values + ")";
  texts->insertBoundSql =
      "INSERT INTO " + table + "(ucode, doc, secret" + columns + ") VALUES(?1, ?2, ?3" + bound + ")";
  return texts;
}

}  // namespace

bool StoreTexts::HoldsSetKey(std::string_view doc) const {
  const char* const begin = doc.data();
  const char* const end = begin + doc.size();
  for (size_t k = 0; k < setKeys.size(); ++k) {
    const std::string& key = setKeys[k];
    const size_t probe = keyProbes[k];
    if (doc.size() < key.size()) continue;
    // A key starting at s has its probe byte at s + probe, s from 0 to size - key size.
    const char* const last = end - key.size() + probe;
    for (const char* at = begin + probe; at <= last; ++at) {
      at = static_cast<const char*>(std::memchr(at, key[probe], static_cast<size_t>(last - at) + 1));
      if (!at) break;
      if (std::memcmp(at - probe, key.data(), key.size()) == 0) return true;
    }
  }
  return false;
}

namespace {
const StoreTexts& TextsOf(const Family& family) {
  std::call_once(family.storeTextsMade, [&family] { family.storeTexts = MakeStoreTexts(family); });
  return *family.storeTexts;
}
}  // namespace

RecordStore::RecordStore(Connection& connection, const Family& family, std::string factory)
    : connection_(connection),
      family_(family),
      factory_(std::move(factory)),
      table_("f_" + family.name),
      texts_(TextsOf(family)) {}

void RecordStore::InsertRowsOf(const std::string& table) {
  connection_.Exec("INSERT INTO " + table_ + "(ucode, doc, secret" + texts_.storedColumns +
                   ") SELECT ucode, doc, NULL" + texts_.storedOfDoc + " FROM " + table + " ORDER BY id");
}

std::string ContainsPattern(const std::string& text) { return "%" + EscapeLike(text) + "%"; }

void EnsureTrigger(Connection& connection, const std::string& name, const std::string& sql) {
  std::string existing;
  bool exists = false;
  {
    auto query = connection.Prepare("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?");
    query.Bind(1, name);
    if (query.Step()) {
      exists = true;
      existing = query.Text(0);
    }
  }
  if (exists && existing == sql) return;
  if (exists) connection.Exec("DROP TRIGGER " + name);
  if (!sql.empty()) connection.Exec(sql);
}

std::string RowChangedCondition(const std::vector<std::string>& values) {
  std::string sql = "(OLD.ucode IS NOT NEW.ucode";
  for (const std::string& value : values) {
    std::string old = value, now = value;
    for (auto [text, to] : {std::pair{&old, "OLD."}, {&now, "NEW."}})
      for (std::size_t at = text->find("ROW."); at != std::string::npos; at = text->find("ROW.", at))
        text->replace(at, 4, to);
    sql += " OR " + old + " IS NOT " + now;
  }
  return sql + ")";
}

bool StoreHasTable(Connection& connection, const std::string& name) {
  auto table = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  table.Bind(1, name);
  return table.Step();
}

std::vector<std::pair<std::string, std::string>> StoreTriggers(Connection& connection, const std::string& table,
                                                               const std::string& prefix) {
  std::vector<std::pair<std::string, std::string>> triggers;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND name LIKE ? || '_%' ORDER BY "
      "name");
  names.Bind(1, table).Bind(2, prefix);
  while (names.Step()) triggers.emplace_back(names.Text(0), names.Text(1));
  return triggers;
}

namespace {

// The stored fields' columns, added where missing and filled from the documents, and the two
// triggers that copy them from the document on every insert and every change of it (in the
// writing statement, so within its transaction).
void EnsureStoredColumns(Connection& connection, const Family& family, const std::string& t) {
  std::vector<const FieldDef*> stored;
  for (const auto& field : family.fields)
    if (field.stored) stored.push_back(&field);
  if (stored.empty()) {
    EnsureTrigger(connection, t + "_stored_insert", "");
    EnsureTrigger(connection, t + "_stored_update", "");
    return;
  }
  std::vector<std::string> columns;
  {
    auto info = connection.Prepare("SELECT name FROM pragma_table_info(?)");
    info.Bind(1, t);
    while (info.Step()) columns.push_back(info.Text(0));
  }
  std::string fromNew, fromDoc;
  bool added = false;
  for (const FieldDef* field : stored) {
    const std::string column = StoredColumn(*field);
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
      connection.Exec("ALTER TABLE " + t + " ADD COLUMN " + column);
      added = true;
    }
    fromNew +=
        std::string(fromNew.empty() ? "" : ", ") + column + " = json_extract(NEW.doc, " + JsonPath(field->name) + ")";
    fromDoc +=
        std::string(fromDoc.empty() ? "" : ", ") + column + " = json_extract(doc, " + JsonPath(field->name) + ")";
  }
  if (added) connection.Exec("UPDATE " + t + " SET " + fromDoc);
  const std::string copy = " BEGIN UPDATE " + t + " SET " + fromNew + " WHERE id = NEW.id; END";
  // RecordStore::Insert fills the columns in its own statement (one write of the row and of each
  // index entry); a row inserted otherwise comes with every column empty and is filled here.
  std::string allEmpty, anyChanged;
  for (const FieldDef* field : stored) {
    const std::string column = "NEW." + StoredColumn(*field);
    const std::string value = "json_extract(NEW.doc, " + JsonPath(field->name) + ")";
    allEmpty += std::string(allEmpty.empty() ? "" : " AND ") + column + " IS NULL";
    // Same value and same kind (1 and 1.0 compare equal but read back apart).
    anyChanged += std::string(anyChanged.empty() ? "" : " OR ") + "NOT (" + column + " IS " + value + " AND typeof(" +
                  column + ") = typeof(" + value + "))";
  }
  EnsureTrigger(connection, t + "_stored_insert",
                "CREATE TRIGGER " + t + "_stored_insert AFTER INSERT ON " + t + " WHEN " + allEmpty + copy);
  // A change of the document that leaves every stored value as it was writes neither the columns
  // nor their indexes (a stock row's weights move on every movement, its colour number never).
  EnsureTrigger(connection, t + "_stored_update",
                "CREATE TRIGGER " + t + "_stored_update AFTER UPDATE OF doc ON " + t + " WHEN " + anyChanged + copy);
}

// The family's indexes as declared: a missing one is made, one whose columns changed is made
// again, and one the family no longer declares (a field no longer indexed, or indexed now over
// its stored column) is dropped; a start over an unchanged store writes nothing.
void EnsureIndexes(Connection& connection, const std::string& t,
                   const std::vector<std::pair<std::string, std::string>>& wanted) {
  std::vector<std::pair<std::string, std::string>> existing;
  {
    auto query = connection.Prepare(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL AND "
        "substr(name, 1, length(?1) + 1) = ?1 || '_'");
    query.Bind(1, t);
    while (query.Step()) existing.emplace_back(query.Text(0), query.Text(1));
  }
  for (const auto& [name, sql] : existing) {
    const auto it = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == name; });
    if (it == wanted.end() || it->second != sql) connection.Exec("DROP INDEX \"" + name + "\"");
  }
  for (const auto& [name, sql] : wanted) {
    const auto it = std::find_if(existing.begin(), existing.end(), [&](const auto& e) { return e.first == name; });
    if (it == existing.end() || it->second != sql) connection.Exec(sql);
  }
}

}  // namespace

void RecordStore::EnsureTables(Connection& connection, const RouteTable& table) {
  for (const auto& family : table.Families()) {
    std::string t = "f_" + family->name;
    connection.Exec("CREATE TABLE IF NOT EXISTS " + t +
                    " (id INTEGER PRIMARY KEY AUTOINCREMENT, ucode TEXT NOT NULL, doc TEXT NOT NULL, secret TEXT)");
    EnsureStoredColumns(connection, *family, t);
    auto value = [&](const std::string& name) {
      if (name == family->idField) return std::string("id");
      const FieldDef* field = family->Find(name);
      return field && field->stored ? StoredColumn(*field) : "json_extract(doc, " + JsonPath(name) + ")";
    };
    std::vector<std::pair<std::string, std::string>> indexes;
    auto index = [&](const std::string& name, const std::string& columns) {
      indexes.emplace_back(name, "CREATE INDEX " + name + " ON " + t + "(" + columns + ")");
    };
    if (family->idIndex) index(t + "_ucode", "ucode, id");
    for (const auto& field : family->fields) {
      if (!field.indexed || field.name == family->idField || field.name == family->factoryField) continue;
      // An index of a stored field is over its column (named apart from the document's one).
      index(t + "_" + (field.stored ? "s_" : "") + field.name, "ucode, " + value(field.name));
    }
    if (!family->compound.empty()) {
      std::string columns = "ucode";
      for (const auto& name : family->compound) columns += ", " + value(name);
      index(t + "_compound", columns);
    }
    for (const auto& fields : family->covering) {
      std::string name = t + "_cover", columns = "ucode";
      for (const auto& field : fields) {
        name += "_" + field;
        columns += ", " + value(field);
      }
      index(name, columns);
    }
    for (const auto& name : family->descending) index(t + "_desc_" + name, "ucode, " + value(name) + " DESC, id");
    EnsureIndexes(connection, t, indexes);
  }
}

std::string RecordStore::Expr(const FieldDef& field) const {
  if (field.name == family_.idField) return "id";
  if (field.name == family_.factoryField) return "ucode";
  if (field.stored) return StoredColumn(field);
  return "json_extract(doc, " + JsonPath(field.name) + ")";
}

std::string RecordStore::FieldSql(const std::string& name) const {
  const FieldDef* field = family_.Find(name);
  if (!field) throw std::logic_error("the family " + family_.name + " has no field " + name);
  return Expr(*field);
}

std::string RecordStore::Where(const RecordQuery& query, std::vector<const Condition*>& binds) const {
  std::string sql = " WHERE ucode = ?";
  for (const auto& group : query.groups) {
    if (group.empty()) continue;
    sql += " AND (";
    for (size_t i = 0; i < group.size(); ++i) {
      const Condition& c = group[i];
      if (i) sql += " OR ";
      if (c.fuzzy)
        sql += "CAST(" + Expr(*c.field) + " AS TEXT) LIKE ? ESCAPE '\\'";
      else if (const auto bound = PlainDayBound(c))
        sql += "+" + Expr(*c.field) + bound->op;
      else
        sql += ExactMatchSql(c, Expr(*c.field));
      binds.push_back(&c);
    }
    sql += ")";
  }
  return sql;
}

void RecordStore::BindAll(Statement& stmt, const std::vector<const Condition*>& binds, int first) const {
  stmt.Bind(first - 1, factory_);
  int index = first;
  for (const Condition* c : binds) {
    if (c->fuzzy)
      stmt.Bind(index++, ContainsPattern(c->text));
    else if (const auto bound = PlainDayBound(*c))
      stmt.Bind(index++, bound->value);
    else if (c->field->type == FieldType::String)
      stmt.Bind(index++, c->text);
    else if (c->field->type == FieldType::Double)
      stmt.Bind(index++, c->real);
    else
      stmt.Bind(index++, c->integer);
  }
}

namespace {
// An insert statement with its factory (?1), document (?2) and secret (?3) bound.
Statement PrepareInsert(Connection& connection, const std::string& sql, const std::string& factory,
                        const std::string& doc, const std::string* secretHash) {
  auto stmt = connection.Prepare(sql);
  stmt.Bind(1, factory).Bind(2, doc);
  if (secretHash)
    stmt.Bind(3, *secretHash);
  else
    stmt.BindNull(3);
  return stmt;
}

// A member as json_extract gives it: text, integer (true and false as 1 and 0), real, NULL for
// null or a missing member, and an object or array as its JSON text.
void BindAsExtracted(Statement& stmt, int index, const rapidjson::Value* value) {
  if (!value || value->IsNull())
    stmt.BindNull(index);
  else if (value->IsString())
    stmt.Bind(index, std::string_view(value->GetString(), value->GetStringLength()));
  else if (value->IsBool())
    stmt.Bind(index, static_cast<long long>(value->GetBool() ? 1 : 0));
  else if (value->IsInt64())
    stmt.Bind(index, static_cast<long long>(value->GetInt64()));
  else if (value->IsNumber())
    stmt.Bind(index, value->GetDouble());
  else
    stmt.Bind(index, ToJsonText(*value));
}
}  // namespace

long long RecordStore::Insert(const std::string& doc, const std::string* secretHash) {
  PrepareInsert(connection_, texts_.insertSql, factory_, doc, secretHash).Run();
  return connection_.LastInsertId();
}

int RecordStore::BindStored(Statement& stmt, int index, const rapidjson::Value& doc) const {
  for (const auto& field : family_.fields) {
    if (!field.stored) continue;
    const auto member = doc.IsObject() ? doc.FindMember(field.name.c_str()) : doc.MemberEnd();
    BindAsExtracted(stmt, index++, doc.IsObject() && member != doc.MemberEnd() ? &member->value : nullptr);
  }
  return index;
}

long long RecordStore::Insert(const rapidjson::Value& doc, const std::string& text, const std::string* secretHash) {
  Statement stmt = PrepareInsert(connection_, texts_.insertBoundSql, factory_, text, secretHash);
  BindStored(stmt, 4, doc);
  stmt.Run();
  return connection_.LastInsertId();
}

void RecordStore::InsertAll(const rapidjson::Value& docs, const std::vector<std::string>& texts) {
  if (!docs.IsArray()) throw std::logic_error("InsertAll of " + family_.name + ": a text for each document");
  std::vector<const rapidjson::Value*> each;
  each.reserve(docs.Size());
  for (const auto& doc : docs.GetArray()) each.push_back(&doc);
  InsertAll(each, texts);
}

long long RecordStore::InsertAll(const std::vector<const rapidjson::Value*>& docs,
                                 const std::vector<std::string>& texts) {
  // Many rows a statement: each statement's own work (its cursors, the id sequence's row) is
  // done once for them all.
  constexpr std::size_t kRowsPerStatement = 256;
  if (docs.size() != texts.size())
    throw std::logic_error("InsertAll of " + family_.name + ": a text for each document");
  if (docs.empty()) return 0;
  std::string row = "(?1, ?, NULL";
  for (const auto& field : family_.fields)
    if (field.stored) row += ", ?";
  row += ")";
  for (std::size_t at = 0; at < docs.size(); at += kRowsPerStatement) {
    const std::size_t rows = std::min(kRowsPerStatement, docs.size() - at);
    std::string sql = "INSERT INTO " + table_ + "(ucode, doc, secret" + texts_.storedColumns + ") VALUES ";
    for (std::size_t i = 0; i < rows; ++i) sql += (i ? "," : "") + row;
    auto stmt = connection_.Prepare(sql);
    stmt.Bind(1, factory_);
    int index = 2;
    for (std::size_t i = at; i < at + rows; ++i) {
      stmt.Bind(index++, texts[i]);
      index = BindStored(stmt, index, *docs[i]);
    }
    stmt.Run();
  }
  // The table's ids only grow (AUTOINCREMENT) and one writer holds the store: the rows took the
  // ids before the last one's.
  return connection_.LastInsertId() - static_cast<long long>(docs.size()) + 1;
}

void RecordStore::Update(long long id, const std::string& doc, const std::string* secretHash) {
  if (secretHash) {
    auto stmt = connection_.Prepare("UPDATE " + table_ + " SET doc = ?, secret = ? WHERE id = ? AND ucode = ?");
    stmt.Bind(1, doc).Bind(2, *secretHash).Bind(3, id).Bind(4, factory_).Run();
  } else {
    auto stmt = connection_.Prepare("UPDATE " + table_ + " SET doc = ? WHERE id = ? AND ucode = ?");
    stmt.Bind(1, doc).Bind(2, id).Bind(3, factory_).Run();
  }
}

std::optional<StoredRecord> RecordStore::Get(long long id) {
  auto stmt =
      connection_.Prepare("SELECT id, " + texts_.outputExpr + " FROM " + table_ + " WHERE id = ? AND ucode = ?");
  stmt.Bind(1, id).Bind(2, factory_);
  if (!stmt.Step()) return std::nullopt;
  return StoredRecord{stmt.Int(0), stmt.Text(1)};
}

std::optional<std::string> RecordStore::StoredDoc(long long id) {
  auto stmt = connection_.Prepare("SELECT doc FROM " + table_ + " WHERE id = ? AND ucode = ?");
  stmt.Bind(1, id).Bind(2, factory_);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Text(0);
}

std::optional<std::string> RecordStore::SecretHash(long long id) {
  auto stmt = connection_.Prepare("SELECT secret FROM " + table_ + " WHERE id = ? AND ucode = ?");
  stmt.Bind(1, id).Bind(2, factory_);
  if (!stmt.Step() || stmt.IsNull(0)) return std::nullopt;
  return stmt.Text(0);
}

std::optional<std::string> RecordStore::ClientDocOf(std::string_view doc, long long id) const {
  std::string out;
  if (!AppendClientDoc(doc, id, factory_, false, out)) return std::nullopt;
  return out;
}

// The client's document from the stored one, as texts_.outputExpr makes it: the stored document holds
// none of the members set there, so they are appended in their order. A document that names one
// of them, or a factory code that would need escaping, is left to SQLite.
bool RecordStore::AppendClientDoc(std::string_view doc, long long id, std::string_view ucode, bool hasSecret,
                                  std::string& out) const {
  if (doc.size() < 2 || doc.front() != '{' || doc.back() != '}') return false;
  if (texts_.HoldsSetKey(doc)) return false;
  for (char c : ucode)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  out.append(doc.data(), doc.size() - 1);
  bool first = doc.size() == 2;
  auto member = [&](size_t key) {
    std::string_view text = texts_.setMembers[key];
    if (first) text.remove_prefix(1);
    first = false;
    out += text;
  };
  if (!family_.idField.empty()) {
    member(0);
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
  }
  size_t next = family_.idField.empty() ? 0 : 1;
  if (!family_.factoryField.empty()) {
    member(next++);
    out += '"';
    out += ucode;
    out += '"';
  }
  for (const size_t secretAt = family_.secretField.empty() ? texts_.setKeys.size() : next; next < texts_.setKeys.size();
       ++next) {
    member(next);
    out += '"';
    if (next == secretAt && hasSecret) out += family_.secretMarker;
    out += '"';
  }
  out += '}';
  return true;
}

// Without statistics SQLite takes a one-field index, or the id order to spare a sort, over the
// compound index even when the query fixes several of its fields, and then scans (the stock row
// of a style, colour and size among a warehouse's); and it takes a covering index of a process's
// records over the index of one order's. A query that fixes a selective field, or the compound's
// leading one, to a value (an empty one also matches a missing field, which no index seeks) names
// that index.
std::string RecordStore::From(const RecordQuery& query) const {
  const std::string from = " FROM " + table_;
  if (family_.compound.empty() && family_.selective.empty()) return from;
  auto fixes = [&](const FieldDef* field) {
    for (const auto& group : query.groups) {
      if (group.size() != 1) continue;
      const Condition& c = group.front();
      if (c.field != field || c.fuzzy) continue;
      const bool empty = field->type == FieldType::String   ? c.text.empty()
                         : field->type == FieldType::Double ? c.real == 0
                                                            : c.integer == 0;
      if (c.compare == Compare::Same || (c.compare == Compare::Equal && !empty)) return true;
    }
    return false;
  };
  for (const auto& name : family_.selective) {
    const FieldDef* field = family_.Find(name);
    if (fixes(field)) return from + " INDEXED BY " + table_ + "_" + (field->stored ? "s_" : "") + field->name;
  }
  if (!family_.compound.empty() && fixes(family_.Find(family_.compound.front())))
    return from + " INDEXED BY " + table_ + "_compound";
  return from;
}

RecordStore::Clauses RecordStore::ClausesOf(const RecordQuery& query) const {
  Clauses clauses;
  clauses.where = Where(query, clauses.binds);
  clauses.orderBy = OrderBy(query);
  clauses.reversedOrderBy = OrderBy(query, true);
  return clauses;
}

std::string RecordStore::OrderBy(const RecordQuery& query, bool reversed) const {
  // The id breaks every tie, so that the reverse is the same order read backwards (NULL first
  // ascending, last descending).
  const bool descending = query.descending != reversed;
  const char* direction = descending ? " DESC" : " ASC";
  std::string sql = " ORDER BY ";
  if (query.sortField) sql += Expr(*query.sortField) + direction + ", ";
  return sql + "id" + (query.sortField ? (reversed ? " DESC" : " ASC") : direction);
}

std::string RecordStore::RecordsSql(const RecordQuery& query, std::vector<const Condition*>& binds, bool fromEnd,
                                    const FieldDef* also) const {
  const bool marked = !family_.secretMarker.empty();
  // The factory code is the one the conditions fix, not read from the rows.
  const std::string columns = std::string("SELECT id, doc") + (marked ? ", COALESCE(secret, '') <> ''" : "") +
                              (also ? ", " + Expr(*also) : std::string());
  if (!query.limit) return columns + From(query) + Where(query, binds) + OrderBy(query);
  // A page finds its ids first, where an index holds the conditions' and the order's columns
  // from that index alone, so that the rows before it are skipped without reading them and no
  // document is sorted; then only the page's rows are read, in the same order.
  return columns + " FROM (SELECT id AS page_id" + From(query) + Where(query, binds) + OrderBy(query, fromEnd) +
         " LIMIT ? OFFSET ?) CROSS JOIN " + table_ + " ON id = page_id" + OrderBy(query);
}

std::string RecordStore::CountKey(const RecordQuery& query) const {
  std::vector<const Condition*> binds;
  std::string key = table_ + '\x1f' + factory_ + '\x1f' + Where(query, binds);
  for (const Condition* c : binds) {
    key += '\x1f';
    if (c->field->type == FieldType::String) {
      key += c->text;
    } else if (c->field->type == FieldType::Double) {
      char real[32];
      std::snprintf(real, sizeof real, "%.17g", c->real);
      key += real;
    } else {
      key += std::to_string(c->integer);
    }
  }
  return key;
}

std::optional<long long> RecordStore::KeptCount(const RecordQuery& query) {
  if (!counts_ || connection_.WroteMain()) return std::nullopt;
  return counts_->Find(CountKey(query), generation_);
}

void RecordStore::KeepCount(const RecordQuery& query, long long count) {
  if (counts_ && !connection_.WroteMain()) counts_->Keep(CountKey(query), generation_, count);
}

RecordStore::PageWalk RecordStore::WalkWithin(long long limit, long long offset, std::optional<long long> total) {
  if (limit <= 0 || offset <= 0 || !total || offset * 2 <= *total || offset >= *total) return {limit, offset, false};
  // A page in the later half: the records after it are skipped in the reverse order.
  const long long end = std::min(*total, offset + limit);
  return {end - offset, *total - end, true};
}

RecordStore::PageWalk RecordStore::WalkOf(const RecordQuery& query) {
  if (!query.limit || *query.limit <= 0 || query.offset <= 0) return {query.limit.value_or(0), query.offset, false};
  return WalkWithin(*query.limit, query.offset, KeptCount(query));
}

Statement RecordStore::PrepareRecords(const std::string& prefix, const RecordQuery& query, const FieldDef* also) {
  std::vector<const Condition*> binds;
  const PageWalk walk = WalkOf(query);
  auto stmt = connection_.Prepare(prefix + RecordsSql(query, binds, walk.fromEnd, also));
  BindAll(stmt, binds, 2);
  if (query.limit) {
    int next = static_cast<int>(binds.size()) + 2;
    stmt.Bind(next, walk.limit).Bind(next + 1, walk.offset);
  }
  return stmt;
}

std::string RecordStore::QueryPlan(const RecordQuery& query) {
  auto stmt = PrepareRecords("EXPLAIN QUERY PLAN ", query);
  std::string plan;
  while (stmt.Step()) plan += stmt.Text(3) + "\n";
  return plan;
}

bool RecordStore::AppendRecordDoc(const Statement& stmt, bool marked, std::string& out) {
  const long long id = stmt.Int(0);
  const size_t mark = out.size();
  if (AppendClientDoc(stmt.TextView(1), id, factory_, marked && stmt.Int(2) != 0, out)) return true;
  out.resize(mark);
  // the document SQLite makes (another statement may run while this one is on a row)
  auto one = connection_.Prepare("SELECT " + texts_.outputExpr + " FROM " + table_ + " WHERE id = ?");
  one.Bind(1, id);
  if (!one.Step()) return false;
  out += one.TextView(0);
  return true;
}

std::vector<StoredRecord> RecordStore::SelectRecords(const RecordQuery& query, const FieldDef* field,
                                                     const SkipTest* skip) {
  const bool marked = !family_.secretMarker.empty();
  auto stmt = PrepareRecords("", query, skip ? field : nullptr);
  const int column = marked ? 3 : 2;
  std::vector<StoredRecord> out;
  std::string json;
  while (stmt.Step()) {
    if (skip && (*skip)(stmt, column, stmt.TextView(1))) continue;
    json.clear();
    if (AppendRecordDoc(stmt, marked, json)) out.push_back({stmt.Int(0), json});
  }
  return out;
}

std::vector<StoredRecord> RecordStore::Select(const RecordQuery& query) {
  return SelectRecords(query, nullptr, nullptr);
}

std::vector<StoredRecord> RecordStore::SelectUnless(const RecordQuery& query, const FieldDef& field,
                                                    const SkipTest& skip) {
  return SelectRecords(query, &field, &skip);
}

// Each document is written straight into the reply.
void RecordStore::AppendSelected(const RecordQuery& query, std::string& out, long long expected) {
  const bool marked = !family_.secretMarker.empty();
  auto stmt = PrepareRecords("", query);
  out += '[';
  const size_t open = out.size();
  while (stmt.Step()) {
    const size_t mark = out.size();
    if (mark != open) out += ',';
    if (!AppendRecordDoc(stmt, marked, out)) out.resize(mark);
    if (expected > 1 && mark == open && out.size() > open) {
      // A tenth more than the first one's size for each, as their texts differ in length.
      const size_t each = (out.size() - open) * 11 / 10 + 1;
      out.reserve(out.size() + each * static_cast<size_t>(expected - 1) + 1);
      expected = 0;
    }
  }
  out += ']';
}

std::vector<long long> RecordStore::SelectIds(const RecordQuery& query) {
  std::vector<const Condition*> binds;
  auto stmt = connection_.Prepare("SELECT id FROM " + table_ + Where(query, binds) + " ORDER BY id");
  BindAll(stmt, binds, 2);
  std::vector<long long> out;
  while (stmt.Step()) out.push_back(stmt.Int(0));
  return out;
}

long long RecordStore::Count(const RecordQuery& query) {
  std::vector<const Condition*> binds;
  auto stmt = connection_.Prepare("SELECT COUNT(*) FROM " + table_ + Where(query, binds));
  BindAll(stmt, binds, 2);
  stmt.Step();
  const long long count = stmt.Int(0);
  KeepCount(query, count);
  return count;
}

long long RecordStore::CountKept(const RecordQuery& query) {
  const std::optional<long long> kept = KeptCount(query);
  return kept ? *kept : Count(query);
}

std::string RecordStore::Totals(const RecordQuery& query, const std::vector<const FieldDef*>& fields) {
  std::vector<const Condition*> binds;
  std::string sql = "SELECT json_object(";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) sql += ", ";
    std::string zero = fields[i]->type == FieldType::Double ? "0.0" : "0";
    // Money sums in whole cents, not in floats.
    if (fields[i]->type == FieldType::Double && EntryKindOf(fields[i]->name, false) == EntryKind::Money)
      sql +=
          "'" + fields[i]->name + "', IFNULL(SUM(CAST(ROUND(" + Expr(*fields[i]) + " * 100) AS INTEGER)), 0) / 100.0";
    else
      sql += "'" + fields[i]->name + "', IFNULL(SUM(" + Expr(*fields[i]) + "), " + zero + ")";
  }
  // The count comes with the same pass.
  sql += "), COUNT(*) FROM " + table_ + Where(query, binds);
  auto stmt = connection_.Prepare(sql);
  BindAll(stmt, binds, 2);
  stmt.Step();
  KeepCount(query, stmt.Int(1));
  return stmt.Text(0);
}

std::string RecordStore::CoveringIndexLedBy(const std::vector<const FieldDef*>& fields,
                                            const std::vector<const FieldDef*>& others) const {
  if (fields.empty()) return {};
  for (const auto& covering : family_.covering) {
    if (covering.size() < fields.size()) continue;
    const auto lead = covering.begin() + static_cast<std::ptrdiff_t>(fields.size());
    if (!std::all_of(fields.begin(), fields.end(),
                     [&](const FieldDef* field) { return std::find(covering.begin(), lead, field->name) != lead; }))
      continue;
    if (!std::all_of(others.begin(), others.end(), [&](const FieldDef* field) {
          return field->name == family_.idField || field->name == family_.factoryField ||
                 std::find(covering.begin(), covering.end(), field->name) != covering.end();
        }))
      continue;
    std::string name = table_ + "_cover";
    for (const auto& field : covering) name += "_" + field;
    return name;
  }
  return {};
}

namespace {
// A sum's value of one record: the field, or the field times `times` rounded to its places.
std::string SumValue(const std::string& field, const std::string& times, int places, bool roundTimes) {
  std::string value = "IFNULL(" + field + ", 0)";
  if (times.empty()) return value;
  const std::string scale = "1e" + std::to_string(std::clamp(places, 0, 6));
  if (roundTimes) return value + " * ROUND(IFNULL(" + times + ", 0) * " + scale + ") / " + scale;
  return "ROUND(" + value + " * IFNULL(" + times + ", 0) * " + scale + ") / " + scale;
}

}  // namespace

RecordStore::GroupSource RecordStore::GroupFrom(const RecordQuery& query, const std::vector<GroupKey>& groupBy,
                                                const std::vector<GroupSum>& sums, bool fieldsFirst,
                                                const std::string& firsts, std::vector<const Condition*>& binds) const {
  const auto sumOf = [this](const GroupSum& sum) {
    return SumValue(Expr(*sum.field), sum.times ? Expr(*sum.times) : "", sum.places, sum.roundTimes);
  };
  GroupSource source;
  std::vector<std::string> fields;
  std::vector<const FieldDef*> ownFields;  // the unmapped keys'
  std::string own, missing;
  for (const GroupKey& key : groupBy) {
    fields.push_back(Expr(*key.field));
    if (!key.map.empty()) continue;
    ownFields.push_back(key.field);
    own += (own.empty() ? "" : ", ") + fields.back();
    missing += (missing.empty() ? "" : " OR ") + fields.back() + " IS NULL";
  }
  // The groups of the first records: the records that share those records' own fields, read
  // through the index led by them (the first records by their ids). A first record without one
  // of them (which no index finds by it) leaves every record to the grouping.
  std::string table = table_, where = Where(query, binds);
  std::vector<const FieldDef*> others;  // what else the grouping reads
  for (const GroupKey& key : groupBy) others.push_back(key.field);
  for (const GroupSum& sum : sums) {
    others.push_back(sum.field);
    if (sum.times) others.push_back(sum.times);
  }
  for (const auto& group : query.groups)
    for (const Condition& condition : group) others.push_back(condition.field);
  if (const std::string index = firsts.empty() ? std::string() : CoveringIndexLedBy(ownFields, others);
      !index.empty()) {
    auto check = connection_.Prepare("SELECT 1 FROM " + table_ + " WHERE id IN (SELECT value FROM json_each(?)) AND (" +
                                     missing + ") LIMIT 1");
    check.Bind(1, firsts);
    if (!check.Step()) {
      table += " INDEXED BY " + index;
      where += " AND (" + own + ") IN (SELECT " + own + " FROM " + table_ +
               " NOT INDEXED WHERE id IN (SELECT value FROM json_each(?)) AND ucode = ?)";
      source.picks = firsts;
    }
  }
  if (fieldsFirst) {
    std::string pre, keys;
    for (size_t i = 0; i < fields.size(); ++i) {
      pre += fields[i] + " AS r" + std::to_string(i) + ", ";
      keys += (i ? ", r" : "r") + std::to_string(i);
      fields[i] = "r" + std::to_string(i);
    }
    for (size_t i = 0; i < sums.size(); ++i) {
      pre += "TOTAL(" + sumOf(sums[i]) + ") AS p" + std::to_string(i) + ", ";
      source.sums.push_back("p" + std::to_string(i));
    }
    source.from =
        " FROM (SELECT " + pre + "MIN(id) AS f FROM " + table + where + (keys.empty() ? "" : " GROUP BY " + keys) + ")";
    source.first = "f";
  } else {
    for (const GroupSum& sum : sums) source.sums.push_back(sumOf(sum));
    source.from = " FROM " + table;
    source.first = "id";
  }
  for (size_t i = 0; i < groupBy.size(); ++i) {
    if (groupBy[i].map.empty()) {
      source.keys.push_back(fields[i]);
      continue;
    }
    const std::string alias = "m" + std::to_string(i);
    source.from += " LEFT JOIN (SELECT key AS k, value AS v FROM json_each(?)) AS " + alias + " ON " + alias +
                   ".k = CAST(" + fields[i] + " AS TEXT)";
    source.keys.push_back("IFNULL(" + alias + ".v, '')");
  }
  if (!fieldsFirst) source.from += where;
  return source;
}

int RecordStore::BindGroupSource(Statement& stmt, const std::vector<GroupKey>& groupBy,
                                 const std::vector<const Condition*>& binds, bool fieldsFirst,
                                 const std::string& picks) const {
  int index = 1;
  auto maps = [&] {
    for (const GroupKey& key : groupBy)
      if (!key.map.empty()) stmt.Bind(index++, key.map);
  };
  if (!fieldsFirst) maps();
  BindAll(stmt, binds, index + 1);
  index += 1 + static_cast<int>(binds.size());
  if (!picks.empty()) {
    stmt.Bind(index, picks).Bind(index + 1, factory_);
    index += 2;
  }
  if (fieldsFirst) maps();
  return index;
}

std::string RecordStore::GroupTotals(const RecordQuery& query, const std::vector<GroupKey>& groupBy,
                                     const std::vector<GroupSum>& sums, bool fieldsFirst, const std::string& firsts) {
  std::vector<const Condition*> binds;
  const GroupSource source = GroupFrom(query, groupBy, sums, fieldsFirst, firsts, binds);
  std::string inner, outer, keys;
  for (size_t i = 0; i < groupBy.size(); ++i) {
    const std::string name = "g" + std::to_string(i);
    inner += source.keys[i] + " AS " + name + ", ";
    keys += (i ? ", " : "") + name;
    outer += (i ? ", '" : "'") + name + "', " + name;
  }
  for (size_t i = 0; i < sums.size(); ++i) {
    const std::string name = "s" + std::to_string(i);
    inner += "TOTAL(" + source.sums[i] + ") AS " + name + ", ";
    outer += std::string(outer.empty() ? "'" : ", '") + name + "', " + name;
  }
  auto stmt = connection_.Prepare("SELECT IFNULL(json_group_array(json_object(" + outer + ")), '[]') FROM (SELECT " +
                                  inner + "MIN(" + source.first + ") AS first" + source.from +
                                  (keys.empty() ? "" : " GROUP BY " + keys) +
                                  (firsts.empty() ? "" : " HAVING first IN (SELECT value FROM json_each(?))") +
                                  " ORDER BY first" + (query.limit ? " LIMIT ? OFFSET ?" : "") + ")");
  int next = BindGroupSource(stmt, groupBy, binds, fieldsFirst, source.picks);
  if (!firsts.empty()) stmt.Bind(next++, firsts);
  if (query.limit) stmt.Bind(next, *query.limit).Bind(next + 1, query.offset);
  stmt.Step();
  return stmt.Text(0);
}

void RecordStore::EachGroup(const RecordQuery& query, const std::vector<GroupKey>& groupBy,
                            const std::vector<GroupSum>& sums, bool firstCome,
                            const std::function<void(const Statement&)>& each) {
  std::vector<const Condition*> binds;
  const GroupSource source = GroupFrom(query, groupBy, sums, false, {}, binds);
  std::string select, keys;
  for (size_t i = 0; i < groupBy.size(); ++i) {
    const std::string name = "g" + std::to_string(i);
    select += source.keys[i] + " AS " + name + ", ";
    keys += (i ? ", " : "") + name;
  }
  for (const std::string& sum : source.sums) select += "TOTAL(" + sum + "), ";
  auto stmt = connection_.Prepare("SELECT " + select + "MIN(" + source.first + ") AS first" + source.from +
                                  (keys.empty() ? "" : " GROUP BY " + keys) + (firstCome ? " ORDER BY first" : ""));
  BindGroupSource(stmt, groupBy, binds, false, source.picks);
  while (stmt.Step()) each(stmt);
}

void RecordStore::EachRow(const RecordQuery& query, const std::vector<const FieldDef*>& fields,
                          const std::function<void(const Statement&)>& each, bool inOrder) {
  std::vector<const Condition*> binds;
  std::string select = "SELECT id";
  for (const FieldDef* field : fields) select += ", " + Expr(*field);
  // Read through an index that holds every field, led by the fields the query asks equal.
  std::vector<const FieldDef*> lead, others = fields;
  for (const auto& group : query.groups)
    for (const Condition& condition : group) {
      others.push_back(condition.field);
      if (group.size() == 1 && !condition.fuzzy && condition.compare == Compare::Equal) lead.push_back(condition.field);
    }
  if (inOrder && query.sortField) others.push_back(query.sortField);
  std::string index = CoveringIndexLedBy(lead, others);
  // In order, an index led by the id (and holding the rest) spares reading the documents.
  if (const FieldDef* id = family_.Find(family_.idField); index.empty() && inOrder && id)
    index = CoveringIndexLedBy({id}, others);
  const std::string from = index.empty() ? From(query) : " FROM " + table_ + " INDEXED BY " + index;
  auto stmt = connection_.Prepare(select + from + Where(query, binds) + (inOrder ? OrderBy(query) : ""));
  BindAll(stmt, binds, 2);
  while (stmt.Step()) each(stmt);
}

std::vector<long long> RecordStore::GroupFirsts(const RecordQuery& query, const std::vector<GroupKey>& groupBy,
                                                bool fieldsFirst, const std::vector<GroupSum>& sums,
                                                std::vector<double>* totals) {
  const std::vector<GroupSum> summed = totals ? sums : std::vector<GroupSum>{};
  std::vector<const Condition*> binds;
  const GroupSource source = GroupFrom(query, groupBy, summed, fieldsFirst, {}, binds);
  std::string keys, columns;
  for (const std::string& expr : source.keys) keys += (keys.empty() ? "" : ", ") + expr;
  for (const std::string& sum : source.sums) columns += ", TOTAL(" + sum + ")";
  auto stmt = connection_.Prepare("SELECT * FROM (SELECT MIN(" + source.first + ") AS first" + columns + source.from +
                                  (keys.empty() ? "" : " GROUP BY " + keys) + ") ORDER BY first");
  BindGroupSource(stmt, groupBy, binds, fieldsFirst, source.picks);
  if (totals) totals->assign(summed.size(), 0.0);
  std::vector<long long> firsts;
  while (stmt.Step()) {
    firsts.push_back(stmt.Int(0));
    for (std::size_t i = 0; i < summed.size(); ++i) (*totals)[i] += stmt.Real(static_cast<int>(i) + 1);
  }
  return firsts;
}

std::string RecordStore::Values(const RecordQuery& query, const FieldDef& field) {
  std::vector<const Condition*> binds;
  auto stmt = connection_.Prepare("SELECT IFNULL(json_group_array(v), '[]') FROM (SELECT " + Expr(field) +
                                  " AS v FROM " + table_ + Where(query, binds) + " ORDER BY id)");
  BindAll(stmt, binds, 2);
  stmt.Step();
  return stmt.Text(0);
}

std::optional<long long> RecordStore::FirstUnknown(const std::string& ids) {
  auto stmt = connection_.Prepare("SELECT j.value FROM json_each(?) AS j WHERE NOT EXISTS (SELECT 1 FROM " + table_ +
                                  " AS t WHERE t.id = j.value AND t.ucode = ?) ORDER BY j.key LIMIT 1");
  stmt.Bind(1, ids).Bind(2, factory_);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Int(0);
}

bool RecordStore::Patch(long long id, const std::string& patch) {
  connection_.Prepare("UPDATE " + table_ + " SET doc = json_patch(doc, ?) WHERE id = ? AND ucode = ?")
      .Bind(1, patch)
      .Bind(2, id)
      .Bind(3, factory_)
      .Run();
  return connection_.Changes() > 0;
}

int RecordStore::PatchEach(const std::string& ids, const std::string& patch) {
  auto stmt = connection_.Prepare("UPDATE " + table_ +
                                  " SET doc = json_patch(doc, json(?)) WHERE ucode = ? AND id IN (SELECT value FROM "
                                  "json_each(?))");
  stmt.Bind(1, patch).Bind(2, factory_).Bind(3, ids).Run();
  return connection_.Changes();
}

int RecordStore::AddEach(const std::string& ids, const FieldDef& field, long long step) {
  const std::string path = JsonPath(field.name);
  auto stmt =
      connection_.Prepare("UPDATE " + table_ + " SET doc = json_set(doc, " + path + ", IFNULL(json_extract(doc, " +
                          path + "), 0) + ?) WHERE ucode = ? AND id IN (SELECT value FROM json_each(?))");
  stmt.Bind(1, step).Bind(2, factory_).Bind(3, ids).Run();
  return connection_.Changes();
}

int RecordStore::DeleteEach(const std::string& ids) {
  auto stmt =
      connection_.Prepare("DELETE FROM " + table_ + " WHERE ucode = ? AND id IN (SELECT value FROM json_each(?))");
  stmt.Bind(1, factory_).Bind(2, ids).Run();
  return connection_.Changes();
}

void RecordStore::RaiseNextId(long long next) {
  auto update = connection_.Prepare("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?");
  update.Bind(1, next - 1).Bind(2, table_).Run();
  if (connection_.Changes() > 0) return;
  auto insert = connection_.Prepare("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)");
  insert.Bind(1, table_).Bind(2, next - 1).Run();
}

bool RecordStore::Delete(long long id) {
  auto stmt = connection_.Prepare("DELETE FROM " + table_ + " WHERE id = ? AND ucode = ?");
  stmt.Bind(1, id).Bind(2, factory_).Run();
  return connection_.Changes() > 0;
}

int RecordStore::DeleteAll() {
  auto stmt = connection_.Prepare("DELETE FROM " + table_ + " WHERE ucode = ?");
  stmt.Bind(1, factory_).Run();
  return connection_.Changes();
}

bool RecordStore::Taken(const Condition& value, long long exceptId) {
  // A text that is not empty never equals a missing field, so the field's own expression is
  // compared and its index serves (a save checks this on every call).
  if (!value.fuzzy && value.field->type == FieldType::String && !value.text.empty()) {
    auto stmt = connection_.Prepare("SELECT 1 FROM " + table_ + " WHERE ucode = ? AND " + Expr(*value.field) +
                                    " = ? AND id <> ? LIMIT 1");
    stmt.Bind(1, factory_).Bind(2, value.text).Bind(3, exceptId);
    return stmt.Step();
  }
  RecordQuery query;
  AddCondition(query, value);
  std::vector<const Condition*> binds;
  auto stmt = connection_.Prepare("SELECT 1 FROM " + table_ + Where(query, binds) + " AND id <> ? LIMIT 1");
  BindAll(stmt, binds, 2);
  stmt.Bind(static_cast<int>(binds.size()) + 2, exceptId);
  return stmt.Step();
}

}  // namespace loomserve
