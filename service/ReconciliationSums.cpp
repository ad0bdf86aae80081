#include "ReconciliationSums.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace reconsql {

std::string Member(const std::string& row, const char* name) {
  return "json_extract(" + row + ".doc, '$." + name + "')";
}

// A table of the family's records, one row per record by its id: each column a member of it.
struct Projection {
  std::string table, family;
  std::vector<std::pair<const char*, const char*>> columns;  // column, member
  const char* indexed;                                       // the column led by the factory

  std::string Values(const std::string& row) const {
    std::string values = row + ".id, " + row + ".ucode";
    for (const auto& [column, member] : columns) values += ", " + Member(row, member);
    return values;
  }
  std::string Add(const std::string& row) const {
    return "INSERT OR REPLACE INTO " + table + " SELECT " + Values(row) + "; ";
  }
  std::string Remove(const std::string& row) const { return "DELETE FROM " + table + " WHERE id = " + row + ".id; "; }
  std::vector<std::string> Create() const {
    std::string list = "id INTEGER PRIMARY KEY, ucode TEXT NOT NULL";
    for (const auto& [column, member] : columns) (list += ", ") += column;
    return {"CREATE TABLE " + table + " (" + list + ")",
            "CREATE INDEX " + table + "_" + indexed + " ON " + table + "(ucode, " + indexed + ")"};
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
  std::string Join(const std::string& row) const {
    std::string columns = KeyColumns() + ", n", values = row + ".ucode", update = "n = n + 1";
    for (const auto& [column, member] : keys) values += ", " + Member(row, member);
    values += ", 1";
    for (const auto& [column, value] : sums) {
      (columns += ", ") += column;
      values += ", " + value(row);
      update += ", " + std::string(column) + " = " + column + " + excluded." + column;
    }
    return "INSERT INTO " + table + "(" + columns + ") SELECT " + values + " WHERE " + Counts(row) + " ON CONFLICT(" +
           KeyColumns() + ") DO UPDATE SET " + update + "; ";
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
        {table + "_insert", "CREATE TRIGGER " + table + "_insert AFTER INSERT" + on + " BEGIN " + Join("NEW") + "END"},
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

const Projection kOrders{"recon_order",
                         "order",
                         {{"issuer", "cCusCode"},
                          {"number", "cWeaveOrder"},
                          {"recorded", "dRecordDate"},
                          {"pieces", "nTotalQuantity"},
                          {"price", "fUnitPrice"},
                          {"wages", "fWages"},
                          {"invalid", "bInvalid"}},
                         "issuer"};
const Projection kDocuments{"recon_document",
                            "sf_document",
                            {{"issuer", "cCusCode"},
                             {"code", "cCode"},
                             {"type", "cType"},
                             {"day", "dDate"},
                             {"checked", "bIsCheck"},
                             {"deleted", "bIsDelete"}},
                            "issuer"};
const Sums kYarn{"recon_order_yarn",
                 "yarn_move",
                 {{"number", "cWeaveOrder"}, {"type", "cType"}},
                 {{"units", Rounded<kWeight, 10000>}}};
const Sums kLines{"recon_document_lines",
                  "sf_line",
                  {{"code", "cSFMgnCode"}},
                  {{"cents", Rounded<kPrice, 100>}, {"pieces", LinePieces}}};

using TriggerList = std::vector<std::pair<std::string, std::string>>;

TriggerList Existing(Connection& connection, const std::string& family, const std::string& table) {
  TriggerList existing;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND name LIKE ? || '_%' ORDER BY "
      "name");
  names.Bind(1, "f_" + family).Bind(2, table);
  while (names.Step()) existing.emplace_back(names.Text(0), names.Text(1));
  return existing;
}

bool TableExists(Connection& connection, const std::string& name) {
  auto kept = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  kept.Bind(1, name);
  return kept.Step();
}

bool FamilyExists(Connection& connection, const std::string& family) { return TableExists(connection, "f_" + family); }

template <class Kept>
void Ensure(Connection& connection, const Kept& kept) {
  if (!FamilyExists(connection, kept.family)) return;
  const TriggerList existing = Existing(connection, kept.family, kept.table);
  TriggerList wanted = kept.Triggers();
  std::sort(wanted.begin(), wanted.end());
  if (TableExists(connection, kept.table) && existing == wanted) return;
  for (const auto& trigger : existing) connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  connection.Exec("DROP TABLE IF EXISTS " + kept.table);
  for (const std::string& sql : kept.Create()) connection.Exec(sql);
  connection.Exec(kept.Fill());
  for (const auto& trigger : wanted) connection.Exec(trigger.second);
}

}  // namespace reconsql
}  // namespace

void EnsureReconciliationSums(Connection& connection) {
  reconsql::Ensure(connection, reconsql::kOrders);
  reconsql::Ensure(connection, reconsql::kDocuments);
  reconsql::Ensure(connection, reconsql::kYarn);
  reconsql::Ensure(connection, reconsql::kLines);
}

}  // namespace loomserve
