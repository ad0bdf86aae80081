/*
 * Copies chosen members of each f_order document into the columns of a side table and answers
 * searches from that table alone. One member list yields the columns, the values written to them
 * and the test of which fields are covered. Triggers carry later writes over, and a change in the
 * generated SQL makes EnsureOrderSearchColumns rebuild everything. Callers check each field with
 * IsOrderSearchColumn before EachOrderSearchRow, since any other field would name a column the
 * table lacks.
 */
#include "OrderSearchColumns.h"

#include "RecordStore.h"

#include <algorithm>
#include <array>
#include <utility>

namespace loomserve {

namespace {

constexpr const char* kTable = "order_search_columns";
constexpr std::array<const char*, 15> kMembers = {"cWeaveOrder",    "cPihao",      "cKuanhao",   "cCusCode",
                                                  "cCusName",       "isChecked",   "bInvalid",   "isFinished",
                                                  "nTotalQuantity", "dRecordDate", "dOrderDate", "dJiaohuoDate",
                                                  "dFinishedDate",  "nJiaJi",      "nLock"};

// The INSERTs name no columns, so these values must stay in the order of CreateSql's columns: id,
// ucode, then kMembers.
std::string Values(const std::string& row) {
  std::string values = row + ".id, " + row + ".ucode";
  for (const char* member : kMembers) values += ", json_extract(" + row + ".doc, '$." + member + "')";
  return values;
}

// The s_ columns have no type, so SQLite converts nothing: a number 5 stays an integer and a text
// "5" stays text. The string is also compared with the stored schema, so even a changed space
// causes a rebuild.
std::string CreateSql() {
  std::string columns = "id INTEGER PRIMARY KEY, ucode TEXT";
  for (const char* member : kMembers) columns += ", s_" + std::string(member);
  return "CREATE TABLE " + std::string(kTable) + " (" + columns + ")";
}

std::vector<std::pair<std::string, std::string>> Triggers() {
  const std::string t = kTable, on = " ON f_order";
  const std::string add = "INSERT OR REPLACE INTO " + t + " SELECT " + Values("NEW") + "; ";
  const std::string remove = "DELETE FROM " + t + " WHERE id = OLD.id; ";
  // The update trigger deletes by the old id before adding, so an order whose id goes from 5 to 9
  // leaves no row 5 behind.
  return {{t + "_insert", "CREATE TRIGGER " + t + "_insert AFTER INSERT" + on + " BEGIN " + add + "END"},
          {t + "_delete", "CREATE TRIGGER " + t + "_delete AFTER DELETE" + on + " BEGIN " + remove + "END"},
          {t + "_update", "CREATE TRIGGER " + t + "_update AFTER UPDATE" + on +
                              " WHEN OLD.doc IS NOT NEW.doc OR OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id"
                              " BEGIN " +
                              remove + add + "END"}};
}

std::string SchemaSql(Connection& connection, const char* type, const std::string& name) {
  auto query = connection.Prepare("SELECT sql FROM sqlite_master WHERE type = ? AND name = ?");
  query.Bind(1, std::string_view(type)).Bind(2, name);
  // Empty when there is no such table or trigger, which never equals a generated statement.
  return query.Step() ? query.Text(0) : std::string();
}

// The column of a field: the id, the factory, or its kept copy.
std::string ColumnOf(const Family& orders, const FieldDef& field) {
  if (field.name == orders.idField) return "id";
  if (field.name == orders.factoryField) return "ucode";
  return "s_" + field.name;
}

}  // namespace

void EnsureOrderSearchColumns(Connection& connection) {
  if (SchemaSql(connection, "table", "f_order").empty()) return;
  const auto triggers = Triggers();
  bool same = SchemaSql(connection, "table", kTable) == CreateSql();
  // One missing or differing trigger is enough to rebuild, since writes may have passed the table
  // by and left its rows stale.
  for (const auto& [name, sql] : triggers) same = same && SchemaSql(connection, "trigger", name) == sql;
  if (same) return;
  for (const auto& [name, sql] : triggers) EnsureTrigger(connection, name, "");
  connection.Exec("DROP TABLE IF EXISTS " + std::string(kTable));
  connection.Exec(CreateSql());
  connection.Exec("INSERT INTO " + std::string(kTable) + " SELECT " + Values("r") + " FROM f_order AS r");
  for (const auto& [name, sql] : triggers) EnsureTrigger(connection, name, sql);
}

bool IsOrderSearchColumn(const Family& orders, const FieldDef& field) {
  return field.name == orders.idField || field.name == orders.factoryField ||
         std::find(kMembers.begin(), kMembers.end(), field.name) != kMembers.end();
}

void EachOrderSearchRow(Connection& connection, const Family& orders, const std::string& factory,
                        const RecordQuery& query, const std::vector<const FieldDef*>& fields,
                        const std::function<void(const Statement&)>& each) {
  // The conditions as the store writes them, on the kept columns.
  std::string sql = "SELECT id";
  for (const FieldDef* field : fields) sql += ", " + ColumnOf(orders, *field);
  sql += " FROM " + std::string(kTable) + " WHERE ucode = ?";
  // Conditions in the order of their placeholders. The pointers lead into query.groups, which must
  // stay unchanged until the binding is done.
  std::vector<const Condition*> binds;
  for (const auto& group : query.groups) {
    // An empty group sets no condition; written out it would be "AND ()", which is not valid SQL.
    if (group.empty()) continue;
    sql += " AND (";
    for (std::size_t i = 0; i < group.size(); ++i) {
      const Condition& c = group[i];
      const std::string column = ColumnOf(orders, *c.field);
      if (i) sql += " OR ";
      // Groups are joined by AND and the conditions within one by OR. The cast lets a fuzzy text
      // match numbers too: "12" finds a quantity of 120 if the pattern means containing.
      sql += c.fuzzy ? "CAST(" + column + " AS TEXT) LIKE ? ESCAPE '\\'" : ExactMatchSql(c, column);
      binds.push_back(&c);
    }
    sql += ")";
  }
  auto stmt = connection.Prepare(sql);
  stmt.Bind(1, factory);
  // Placeholder 1 is the factory. Each condition takes one value, so its SQL must hold exactly one
  // placeholder or the later values shift.
  int index = 2;
  for (const Condition* c : binds) {
    // Tested before the field's type, because a fuzzy condition binds a text pattern even on a
    // number field.
    if (c->fuzzy)
      stmt.Bind(index++, ContainsPattern(c->text));
    else if (c->field->type == FieldType::String)
      stmt.Bind(index++, c->text);
    else if (c->field->type == FieldType::Double)
      stmt.Bind(index++, c->real);
    else
      stmt.Bind(index++, c->integer);
  }
  while (stmt.Step()) each(stmt);
}

}  // namespace loomserve
