#include "YarnUsageKept.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace yarnusage {

constexpr const char* kReceiptRecords = "f_trans_record";

// A table of sums per key over the records that count, kept by adding a record's values in and
// taking them out again.
struct KeptSums {
  const char* table;
  std::vector<std::pair<const char*, std::string (*)(const std::string&)>> keys, sums;  // column, value of a row
  std::string (*counts)(const std::string&);                                            // the row is in a sum

  std::string KeyColumns() const {
    std::string text = "ucode";
    for (const auto& [column, value] : keys) (text += ", ") += column;
    return text;
  }
  std::string Same(const std::string& row) const {
    std::string text = "ucode = " + row + ".ucode";
    for (const auto& [column, value] : keys) text += " AND " + std::string(column) + " = " + value(row);
    return text;
  }
  std::string Join(const std::string& row) const {
    std::string columns = KeyColumns() + ", n", values = row + ".ucode", update = "n = n + 1";
    for (const auto& [column, value] : keys) values += ", " + value(row);
    values += ", 1";
    for (const auto& [column, value] : sums) {
      (columns += ", ") += column;
      values += ", " + value(row);
      update += ", " + std::string(column) + " = " + column + " + excluded." + column;
    }
    return "INSERT INTO " + std::string(table) + "(" + columns + ") SELECT " + values + " WHERE " + counts(row) +
           " ON CONFLICT(" + KeyColumns() + ") DO UPDATE SET " + update + "; ";
  }
  std::string Leave(const std::string& row) const {
    std::string update = "n = n - 1";
    for (const auto& [column, value] : sums) update += ", " + std::string(column) + " = " + column + " - " + value(row);
    return "UPDATE " + std::string(table) + " SET " + update + " WHERE " + counts(row) + " AND " + Same(row) +
           "; DELETE FROM " + table + " WHERE " + Same(row) + " AND n <= 0; ";
  }
  std::string Create() const {
    std::string columns = "ucode TEXT NOT NULL";
    for (const auto& [column, value] : keys) columns += ", " + std::string(column) + " NOT NULL";
    columns += ", n INTEGER NOT NULL";
    for (const auto& [column, value] : sums) columns += ", " + std::string(column) + " NOT NULL";
    return "CREATE TABLE " + std::string(table) + " (" + columns + ", PRIMARY KEY(" + KeyColumns() + ")) WITHOUT ROWID";
  }
  std::string Fill() const {
    std::string columns = KeyColumns() + ", n", values = "r.ucode", groups = "1";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      values += ", " + keys[i].second("r");
      groups += ", " + std::to_string(i + 2);
    }
    values += ", COUNT(*)";
    for (const auto& [column, value] : sums) {
      (columns += ", ") += column;
      values += ", SUM(" + value("r") + ")";
    }
    return "INSERT INTO " + std::string(table) + "(" + columns + ") SELECT " + values + " FROM " + kReceiptRecords +
           " AS r WHERE " + counts("r") + " GROUP BY " + groups;
  }
  std::vector<std::pair<std::string, std::string>> Triggers() const {
    const std::string name = table, on = std::string(" ON ") + kReceiptRecords;
    return {
        {name + "_delete", "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + Leave("OLD") + "END"},
        {name + "_insert", "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + " BEGIN " + Join("NEW") + "END"},
        {name + "_update",
         "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on + " BEGIN " + Leave("OLD") + Join("NEW") + "END"}};
  }
};

// A text key: a missing value as '', a value of another kind NULL (in no sum).
template <const char* kColumn>
std::string TextKey(const std::string& row) {
  const std::string value = row + "." + kColumn;
  return "CASE WHEN " + value + " IS NULL THEN '' WHEN typeof(" + value + ") = 'text' THEN " + value + " END";
}
constexpr char kOrderNumber[] = "s_cWeaveOrder";
constexpr char kWorker[] = "s_cUserID";
constexpr char kPieces[] = "s_nReceiptNum";

// The pieces as the loss pages read a record: an integer (true, kept as 1, is none), a real cut
// to one, else 0.
std::string PagePieces(const std::string& row) {
  const std::string value = row + "." + kPieces;
  return "(CASE typeof(" + value + ") WHEN 'integer' THEN CASE WHEN " + value + " = 1 AND json_type(" + row +
         ".doc, '$.nReceiptNum') = 'true' THEN 0 ELSE " + value + " END WHEN 'real' THEN CAST(" + value +
         " AS INTEGER) ELSE 0 END)";
}
std::string PageCounts(const std::string& row) {
  return row + ".ucode IS NOT NULL AND " + row + ".s_nRecordType = 1 AND " + TextKey<kOrderNumber>(row) +
         " IS NOT NULL AND " + TextKey<kWorker>(row) + " IS NOT NULL";
}

const KeptSums kPage{kYarnReceiptPieces,
                     {{"number", TextKey<kOrderNumber>}, {"worker", TextKey<kWorker>}},
                     {{"pieces", PagePieces}},
                     PageCounts};
const KeptSums* const kKept[] = {&kPage};

// The orders' members the loss pages read, one row per order.
struct KeptOrders {
  static std::string Values(const std::string& row) {
    const auto text = [&](const char* member) {
      const std::string path = std::string("'$.") + member + "'";
      return "CASE json_type(" + row + ".doc, " + path + ") WHEN 'text' THEN json_extract(" + row + ".doc, " + path +
             ") END";
    };
    const std::string weight = "'$.fPerWeight'";
    return row + ".id, " + row + ".ucode, json_extract(" + row + ".doc, '$.cWeaveOrder'), " + text("cKuanhao") + ", " +
           text("dFinishedDate") + ", " + text("dRecordDate") + ", CASE WHEN json_type(" + row + ".doc, " + weight +
           ") IN ('integer', 'real') THEN json_extract(" + row + ".doc, " + weight + ") END";
  }
  static std::vector<std::string> Create() {
    return {std::string("CREATE TABLE ") + kYarnOrders +
            " (id INTEGER PRIMARY KEY, ucode, number, style, finished, recorded, per_weight)"};
  }
  static std::string Fill() {
    return std::string("INSERT INTO ") + kYarnOrders + " SELECT " + Values("r") + " FROM f_order AS r";
  }
  static std::vector<std::pair<std::string, std::string>> Triggers() {
    const std::string name = kYarnOrders, on = " ON f_order",
                      add = "INSERT OR REPLACE INTO " + name + " SELECT " + Values("NEW") + "; ",
                      remove = "DELETE FROM " + name + " WHERE id = OLD.id; ";
    return {{name + "_delete", "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + remove + "END"},
            {name + "_insert", "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + " BEGIN " + add + "END"},
            {name + "_update", "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on +
                                   " WHEN OLD.doc IS NOT NEW.doc OR OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id"
                                   " BEGIN " +
                                   remove + add + "END"}};
  }
};

using KeptTriggerList = std::vector<std::pair<std::string, std::string>>;

KeptTriggerList KeptTriggers(Connection& connection, const char* table, const char* on = kReceiptRecords) {
  KeptTriggerList existing;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND name LIKE ? || '_%' ORDER BY "
      "name");
  names.Bind(1, std::string(on)).Bind(2, std::string(table));
  while (names.Step()) existing.emplace_back(names.Text(0), names.Text(1));
  return existing;
}

bool KeptTableExists(Connection& connection, const std::string& name) {
  auto kept = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  kept.Bind(1, name);
  return kept.Step();
}

}  // namespace yarnusage
}  // namespace

void EnsureYarnUsageKept(Connection& connection) {
  using namespace yarnusage;
  if (!KeptTableExists(connection, kReceiptRecords)) return;
  // The receipts' pieces per order id an earlier build kept for the home page's tiles.
  for (const auto& trigger : KeptTriggers(connection, "yarn_receipt_order_pieces"))
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  connection.Exec("DROP TABLE IF EXISTS yarn_receipt_order_pieces");
  for (const KeptSums* kept : kKept) {
    auto wanted = kept->Triggers();
    std::sort(wanted.begin(), wanted.end());
    if (KeptTableExists(connection, kept->table) && KeptTriggers(connection, kept->table) == wanted) continue;
    for (const auto& trigger : KeptTriggers(connection, kept->table))
      connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
    connection.Exec(std::string("DROP TABLE IF EXISTS ") + kept->table);
    connection.Exec(kept->Create());
    connection.Exec(kept->Fill());
    for (const auto& trigger : wanted) connection.Exec(trigger.second);
  }
  if (!KeptTableExists(connection, "f_order")) return;
  auto wanted = KeptOrders::Triggers();
  std::sort(wanted.begin(), wanted.end());
  if (KeptTableExists(connection, kYarnOrders) && KeptTriggers(connection, kYarnOrders, "f_order") == wanted) return;
  for (const auto& trigger : KeptTriggers(connection, kYarnOrders, "f_order"))
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  connection.Exec(std::string("DROP TABLE IF EXISTS ") + kYarnOrders);
  for (const std::string& sql : KeptOrders::Create()) connection.Exec(sql);
  connection.Exec(KeptOrders::Fill());
  for (const auto& trigger : wanted) connection.Exec(trigger.second);
}

void DropYarnUsageTriggers(Connection& connection) {
  using namespace yarnusage;
  for (const KeptSums* kept : kKept)
    for (const auto& trigger : KeptTriggers(connection, kept->table))
      connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
}

}  // namespace loomserve
