#include "ReconciliationSums.h"

#include "RecordStore.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace reconsql {

std::string Member(const std::string& row, const char* name) {
  return "json_extract(" + row + ".doc, '$." + name + "')";
}

// Columns of a copy taken from a table of sums: per column the sums' column and the condition
// on the sums' other keys, the sums' row being the one whose key equals the copy's key member
// as text, or without a member the copy's id as it is (a text that reads as it is not it).
struct Taken {
  std::string sums, key;                                                   // the sums' table and key column
  const char* member;                                                      // the copy's member that names the key
  std::vector<std::tuple<const char*, const char*, std::string>> columns;  // column, sums' column, condition

  std::string Value(const std::string& source, const std::string& keyText, std::size_t i) const {
    const auto& [column, sum, condition] = columns[i];
    return "(SELECT s." + std::string(sum) + " FROM " + sums + " AS s WHERE s.ucode = " + source + ".ucode AND s." +
           key + " = " + keyText + (condition.empty() ? "" : " AND s." + condition) + ")";
  }
  // The key of a record of the family.
  std::string KeyOfRecord(const std::string& row) const {
    return member ? "CAST(" + Member(row, member) + " AS TEXT)" : "+" + row + ".id";
  }
};

// A table of the family's records, one row per record by its id: each column a member of it,
// then the columns taken from sums (kept by triggers on the sums), indexed by the factory and
// every column in order, and by the key member of each sums.
struct Projection {
  std::string table, family;
  std::vector<std::pair<const char*, const char*>> columns;  // column, member
  std::vector<Taken> taken;

  std::string Values(const std::string& row) const {
    std::string values = row + ".id, " + row + ".ucode";
    for (const auto& [column, member] : columns) values += ", " + Member(row, member);
    for (const Taken& from : taken)
      for (std::size_t i = 0; i < from.columns.size(); ++i) values += ", " + from.Value(row, from.KeyOfRecord(row), i);
    return values;
  }
  std::string KeyColumn(const Taken& from) const {
    for (const auto& [column, member] : columns)
      if (from.member && std::string(member) == from.member) return column;
    return {};
  }
  std::string KeyOfCopy(const Taken& from) const {
    return from.member ? "CAST(" + table + "." + KeyColumn(from) + " AS TEXT)" : "+" + table + ".id";
  }
  // The copies of the sums' row taken again, from a trigger on the sums.
  std::string Retake(const Taken& from, const std::string& row) const {
    std::string set;
    for (std::size_t i = 0; i < from.columns.size(); ++i)
      set += std::string(i ? ", " : "") + std::get<0>(from.columns[i]) + " = " + from.Value(table, KeyOfCopy(from), i);
    // The rows by the key's index: left to itself the planner takes the covering index on the
    // factory alone, a walk over every row of the factory for each change of the sums.
    if (!from.member)
      return "UPDATE " + table + " SET " + set + " WHERE id = " + row + "." + from.key + " AND ucode = " + row +
             ".ucode; ";
    return "UPDATE " + table + " SET " + set + " WHERE id IN (SELECT id FROM " + table + " INDEXED BY " + table +
           "_key WHERE ucode = " + row + ".ucode AND CAST(" + KeyColumn(from) + " AS TEXT) = " + row + "." + from.key +
           "); ";
  }
  std::string Add(const std::string& row) const {
    return "INSERT OR REPLACE INTO " + table + " SELECT " + Values(row) + "; ";
  }
  std::string Remove(const std::string& row) const { return "DELETE FROM " + table + " WHERE id = " + row + ".id; "; }
  std::vector<std::string> Create() const {
    std::string list = "id INTEGER PRIMARY KEY, ucode TEXT NOT NULL", covered = "ucode";
    for (const auto& [column, member] : columns) {
      (list += ", ") += column;
      (covered += ", ") += column;
    }
    for (const Taken& from : taken)
      for (const auto& column : from.columns) {
        (list += ", ") += std::get<0>(column);
        (covered += ", ") += std::get<0>(column);
      }
    std::vector<std::string> made = {"CREATE TABLE " + table + " (" + list + ")",
                                     "CREATE INDEX " + table + "_cover ON " + table + "(" + covered + ")"};
    for (const Taken& from : taken)
      if (from.member)
        made.push_back("CREATE INDEX " + table + "_key ON " + table + "(ucode, CAST(" + KeyColumn(from) + " AS TEXT))");
    return made;
  }
  std::string Fill() const { return "INSERT INTO " + table + " SELECT " + Values("r") + " FROM f_" + family + " AS r"; }
  std::vector<std::pair<std::string, std::string>> Triggers() const {
    const std::string on = " ON f_" + family;
    return {
        {table + "_delete",
         "CREATE TRIGGER " + table + "_delete AFTER DELETE" + on + " BEGIN " + Remove("OLD") + "END"},
        {table + "_insert", "CREATE TRIGGER " + table + "_insert AFTER INSERT" + on + " BEGIN " + Add("NEW") + "END"},
        {table + "_update", "CREATE TRIGGER " + table + "_update AFTER UPDATE" + on +
                                " WHEN OLD.doc IS NOT NEW.doc OR OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id"
                                " BEGIN " +
                                Remove("OLD") + Add("NEW") + "END"}};
  }
  // On the sums: the copies of a row of them taken again when it changes (the first sums' by
  // "<table>_take", the others' by "<table>_take_<sums>").
  std::vector<std::pair<std::string, std::string>> SumTriggers(const Taken& from) const {
    const std::string name = table + "_take" + (&from == &taken.front() ? "" : "_" + from.sums),
                      on = " ON " + from.sums;
    return {{name + "_delete",
             "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + Retake(from, "OLD") + "END"},
            {name + "_insert",
             "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + " BEGIN " + Retake(from, "NEW") + "END"},
            {name + "_update",
             "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on + " BEGIN " + Retake(from, "NEW") + "END"},
            // The sums' own writes keep a row's key: the old key's copies are mostly the new one's.
            {name + "_update_old", "CREATE TRIGGER " + name + "_update_old AFTER UPDATE" + on +
                                       " WHEN OLD.ucode IS NOT NEW.ucode OR OLD." + from.key + " IS NOT NEW." +
                                       from.key + " BEGIN " + Retake(from, "OLD") + "END"}};
  }
};

// Sums of the family's records per factory and keys (members); a record with a key missing is in
// none.
struct Sums {
  std::string table, family;
  std::vector<std::pair<const char*, const char*>> keys;  // column, member
  std::vector<std::pair<const char*, std::string (*)(const std::string&)>> sums;

  std::string KeyColumns() const {
    std::string text = "ucode";
    for (const auto& [column, member] : keys) (text += ", ") += column;
    return text;
  }
  std::string Counts(const std::string& row) const {
    std::string text = row + ".ucode IS NOT NULL";
    for (const auto& [column, member] : keys) text += " AND " + Member(row, member) + " IS NOT NULL";
    return text;
  }
  std::string Same(const std::string& row) const {
    std::string text = "ucode = " + row + ".ucode";
    for (const auto& [column, member] : keys) text += " AND " + std::string(column) + " = " + Member(row, member);
    return text;
  }
  // The record `row` added to its sums; `counted`: the trigger's WHEN has found it in one, and
  // the row goes in as values (a select into the sums, which have triggers of their own, goes
  // through a temporary table).
  std::string Join(const std::string& row, bool counted = false) const {
    std::string columns = KeyColumns() + ", n", values = row + ".ucode", update = "n = n + 1";
    for (const auto& [column, member] : keys) values += ", " + Member(row, member);
    values += ", 1";
    for (const auto& [column, value] : sums) {
      (columns += ", ") += column;
      values += ", " + value(row);
      update += ", " + std::string(column) + " = " + column + " + excluded." + column;
    }
    const std::string source = counted ? "VALUES (" + values + ")" : "SELECT " + values + " WHERE " + Counts(row);
    return "INSERT INTO " + table + "(" + columns + ") " + source + " ON CONFLICT(" + KeyColumns() +
           ") DO UPDATE SET " + update + "; ";
  }
  std::string Leave(const std::string& row) const {
    std::string update = "n = n - 1";
    for (const auto& [column, value] : sums) update += ", " + std::string(column) + " = " + column + " - " + value(row);
    return "UPDATE " + table + " SET " + update + " WHERE " + Same(row) + "; DELETE FROM " + table + " WHERE " +
           Same(row) + " AND n <= 0; ";
  }
  std::vector<std::string> Create() const {
    std::string columns = "ucode TEXT NOT NULL";
    for (const auto& [column, member] : keys) columns += ", " + std::string(column) + " NOT NULL";
    columns += ", n INTEGER NOT NULL";
    for (const auto& [column, value] : sums) columns += ", " + std::string(column) + " NOT NULL";
    return {"CREATE TABLE " + table + " (" + columns + ", PRIMARY KEY(" + KeyColumns() + ")) WITHOUT ROWID"};
  }
  std::string Fill() const {
    std::string columns = KeyColumns() + ", n", values = "r.ucode", groups = "1";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      values += ", " + Member("r", keys[i].second);
      groups += ", " + std::to_string(i + 2);
    }
    values += ", COUNT(*)";
    for (const auto& [column, value] : sums) {
      (columns += ", ") += column;
      values += ", SUM(" + value("r") + ")";
    }
    return "INSERT INTO " + table + "(" + columns + ") SELECT " + values + " FROM f_" + family + " AS r WHERE " +
           Counts("r") + " GROUP BY " + groups;
  }
  std::vector<std::pair<std::string, std::string>> Triggers() const {
    const std::string on = " ON f_" + family;
    return {
        {table + "_delete", "CREATE TRIGGER " + table + "_delete AFTER DELETE" + on + " BEGIN " + Leave("OLD") + "END"},
        // A record in no sum (a movement without an order, say) runs nothing.
        {table + "_insert", "CREATE TRIGGER " + table + "_insert AFTER INSERT" + on + " WHEN " + Counts("NEW") +
                                " BEGIN " + Join("NEW", true) + "END"},
        {table + "_update", "CREATE TRIGGER " + table + "_update AFTER UPDATE" + on +
                                " WHEN OLD.doc IS NOT NEW.doc OR OLD.ucode IS NOT NEW.ucode BEGIN " + Leave("OLD") +
                                Join("NEW") + "END"}};
  }
};

// A member rounded to whole units (scale to one), a missing one 0.
template <const char* kMember, int kScale>
std::string Rounded(const std::string& row) {
  return "IFNULL(CAST(ROUND(" + Member(row, kMember) + " * " + std::to_string(kScale) + ") AS INTEGER), 0)";
}
constexpr char kWeight[] = "fWeight";
constexpr char kPrice[] = "fPrice";
std::string LinePieces(const std::string& row) { return "IFNULL(" + Member(row, "nJianshu") + ", 0)"; }

const Sums kYarn{"recon_order_yarn",
                 "yarn_move",
                 {{"number", "cWeaveOrder"}, {"type", "cType"}},
                 {{"units", Rounded<kWeight, 10000>}}};
const Sums kLines{"recon_document_lines",
                  "sf_line",
                  {{"code", "cSFMgnCode"}},
                  {{"cents", Rounded<kPrice, 100>}, {"pieces", LinePieces}}};
std::string CellPieces(const std::string& row) {
  const std::string quantity = Member(row, "nQuantity");
  return "(CASE typeof(" + quantity + ") WHEN 'integer' THEN " + quantity + " WHEN 'real' THEN CAST(" + quantity +
         " AS INTEGER) ELSE 0 END)";
}
const Sums kCells{"recon_order_cells", "order_cell", {{"order_id", "nOrderId"}}, {{"pieces", CellPieces}}};
const Projection kOrders{
    "recon_order",
    "order",
    {{"issuer", "cCusCode"},
     {"recorded", "dRecordDate"},
     {"invalid", "bInvalid"},
     {"pieces", "nTotalQuantity"},
     {"price", "fUnitPrice"},
     {"wages", "fWages"},
     {"number", "cWeaveOrder"},
     {"style", "cKuanhao"}},
    {{"recon_order_yarn",
      "number",
      "cWeaveOrder",
      {{"drawn", "units", "type = '领用'"}, {"returned", "units", "type = '退回'"}}},
     {"recon_order_cells", "order_id", nullptr, {{"cells", "n", ""}, {"cell_pieces", "pieces", ""}}}}};
const Projection kDocuments{
    "recon_document",
    "sf_document",
    {{"issuer", "cCusCode"},
     {"type", "cType"},
     {"day", "dDate"},
     {"checked", "bIsCheck"},
     {"deleted", "bIsDelete"},
     {"code", "cCode"}},
    {{"recon_document_lines", "code", "cCode", {{"cents", "cents", ""}, {"pieces", "pieces", ""}}}}};

using TriggerList = std::vector<std::pair<std::string, std::string>>;

bool FamilyExists(Connection& connection, const std::string& family) {
  return StoreHasTable(connection, "f_" + family);
}

// Every trigger the kept tables want, by the table it is on.
std::vector<std::pair<std::string, TriggerList>> Wanted() {
  std::vector<std::pair<std::string, TriggerList>> wanted;
  for (const Sums* sums : {&kYarn, &kLines, &kCells}) wanted.push_back({"f_" + sums->family, sums->Triggers()});
  for (const Projection* copy : {&kOrders, &kDocuments}) {
    wanted.push_back({"f_" + copy->family, copy->Triggers()});
    for (const Taken& from : copy->taken) wanted.push_back({from.sums, copy->SumTriggers(from)});
  }
  for (auto& [on, triggers] : wanted) std::sort(triggers.begin(), triggers.end());
  return wanted;
}

// The name the triggers of a list share ("<table>_" or "<table>_take_").
std::string TriggerPrefix(const TriggerList& triggers) {
  const std::string& name = triggers.front().first;
  return name.substr(0, name.rfind('_'));
}

}  // namespace reconsql
}  // namespace

// The tables are made and filled together, the sums before the copies that take from them.
void EnsureReconciliationSums(Connection& connection) {
  using namespace reconsql;
  for (const char* family : {"order", "sf_document", "yarn_move", "sf_line", "order_cell"})
    if (!FamilyExists(connection, family)) return;
  const auto wanted = Wanted();
  bool same = true;
  for (const char* table :
       {"recon_order_yarn", "recon_document_lines", "recon_order_cells", "recon_order", "recon_document"})
    same = same && StoreHasTable(connection, table);
  for (const auto& [on, triggers] : wanted)
    same = same && StoreTriggers(connection, on, TriggerPrefix(triggers)) == triggers;
  if (same) return;
  for (const auto& [on, triggers] : wanted) {
    for (const auto& trigger : StoreTriggers(connection, on, TriggerPrefix(triggers)))
      connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  }
  for (const char* table :
       {"recon_order", "recon_document", "recon_order_yarn", "recon_document_lines", "recon_order_cells"})
    connection.Exec(std::string("DROP TABLE IF EXISTS ") + table);
  for (const Sums* sums : {&kYarn, &kLines, &kCells}) {
    for (const std::string& sql : sums->Create()) connection.Exec(sql);
    connection.Exec(sums->Fill());
  }
  for (const Projection* copy : {&kOrders, &kDocuments}) {
    for (const std::string& sql : copy->Create()) connection.Exec(sql);
    connection.Exec(copy->Fill());
  }
  for (const auto& [on, triggers] : wanted)
    for (const auto& trigger : triggers) connection.Exec(trigger.second);
}

}  // namespace loomserve
