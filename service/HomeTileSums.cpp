/*
 * Keeps running sums of the send/receive records and the income entries in tables of their own,
 * which ProcessStatistics and WorkerOutput read in place of the records. Each Kept describes one
 * such table by functions that turn a row name into SQL, and its methods assemble the table, its
 * triggers and the catch-up insert from them. Once in place, the triggers carry each insert,
 * update and delete of a source row into the sums. EnsureHomeTileSums builds what is absent or
 * outdated; a bulk load of records runs between DropHomeTileSumTriggers and AddBulkHomeTileSums.
 */
#include "HomeTileSums.h"

#include "RecordStore.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace tilesql {

constexpr const char* kRecords = "f_trans_record";

// The row is a name valid where the text is used: NEW or OLD inside a trigger, r in AddAbove.
std::string Column(const std::string& row, const char* field) { return row + ".s_" + field; }

std::string Day(const std::string& row) { return "substr(" + Column(row, "dRecordTime") + ", 1, 10)"; }
// A time stored as null or as a number has no day to cut out, so such a record stays out of the
// sums.
std::string HasDay(const std::string& row) {
  return row + ".ucode IS NOT NULL AND typeof(" + Column(row, "dRecordTime") + ") = 'text'";
}
std::string Pieces(const std::string& row) { return "CAST(IFNULL(" + Column(row, "nReceiptNum") + ", 0) AS INTEGER)"; }
std::string Type(const std::string& row) { return "CAST(" + Column(row, "nRecordType") + " AS INTEGER)"; }

// One kept table: its name, key columns with the row's value of each, the sums with the row's
// share of each, when a row counts in it, and the table of the rows it sums.
struct Kept {
  std::string table;
  // The order matters: after ucode the keys form the primary key in this order, so a range of days
  // within a factory is one stretch of the table.
  std::vector<std::pair<std::string, std::string (*)(const std::string&)>> keys;
  std::vector<std::pair<std::string, std::string (*)(const std::string&)>> sums;
  // Must be false for a row with a null key value, as the key columns are NOT NULL.
  std::string (*counts)(const std::string&);
  // Has to name each field that the keys, sums and condition read; a change to a field left out
  // would not fire the update trigger and the sums would go stale.
  std::vector<const char*> fields;  // the row's fields it follows
  const char* source = kRecords;

  std::string KeyColumns() const {
    std::string text = "ucode";
    for (const auto& key : keys) text += ", " + key.first;
    return text;
  }
  std::string Same(const std::string& row) const {
    std::string text = "ucode = " + row + ".ucode";
    for (const auto& [name, value] : keys) text += " AND " + name + " = " + value(row);
    return text;
  }
  // Adds one row to its group: the first row of a group inserts it with n = 1, later ones hit the
  // primary key and add their share to it. The condition in the SELECT makes it a no-op for a row
  // that does not count.
  std::string Join(const std::string& row) const {
    std::string columns = KeyColumns() + ", n", values = row + ".ucode", update = "n = n + 1";
    for (const auto& [name, value] : keys) values += ", " + value(row);
    values += ", 1";
    for (const auto& [name, value] : sums) {
      columns += ", " + name;
      values += ", " + value(row);
      update += ", " + name + " = " + name + " + excluded." + name;
    }
    return "INSERT INTO " + table + "(" + columns + ") SELECT " + values + " WHERE " + counts(row) + " ON CONFLICT(" +
           KeyColumns() + ") DO UPDATE SET " + update + "; ";
  }
  // Takes out exactly what Join put in, under the same condition. The group is deleted by its row
  // count n and not by its sums, since a group whose sums are 0 may still have rows.
  std::string Leave(const std::string& row) const {
    std::string update = "n = n - 1";
    for (const auto& [name, value] : sums) update += ", " + name + " = " + name + " - " + value(row);
    return "UPDATE " + table + " SET " + update + " WHERE " + Same(row) + " AND " + counts(row) + "; DELETE FROM " +
           table + " WHERE " + Same(row) + " AND n <= 0; ";
  }
  // The records above the id added in one pass (every record with 0).
  std::string AddAbove() const {
    std::string columns = KeyColumns() + ", n", values = "r.ucode", update = "n = n + excluded.n", groups = "1";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      values += ", " + keys[i].second("r");
      // Grouping is by result column position: ucode is 1, so the first key is 2; two keys give
      // "1, 2, 3".
      groups += ", " + std::to_string(i + 2);
    }
    values += ", COUNT(*)";
    for (const auto& [name, value] : sums) {
      columns += ", " + name;
      values += ", SUM(" + value("r") + ")";
      update += ", " + name + " = " + name + " + excluded." + name;
    }
    return "INSERT INTO " + table + "(" + columns + ") SELECT " + values + " FROM " + source +
           " AS r WHERE r.id > ? AND " + counts("r") + " GROUP BY " + groups + " ON CONFLICT(" + KeyColumns() +
           ") DO UPDATE SET " + update;
  }
  // The key columns have no declared type, so SQLite keeps their values as they come, and a worker
  // stored as 5 stays apart from one stored as '5'.
  std::string Create() const {
    std::string columns = "ucode TEXT NOT NULL";
    for (const auto& key : keys) columns += ", " + key.first + " NOT NULL";
    columns += ", n INTEGER NOT NULL";
    for (const auto& sum : sums) columns += ", " + sum.first + " INTEGER NOT NULL";
    return "CREATE TABLE " + table + " (" + columns + ", PRIMARY KEY(" + KeyColumns() + ")) WITHOUT ROWID";
  }
  std::vector<std::pair<std::string, std::string>> Triggers() const {
    // IS NOT also sees a change from or to null, where <> would give null and the trigger would
    // not fire.
    std::string changed = "OLD.ucode IS NOT NEW.ucode";
    for (const char* field : fields) changed += " OR " + Column("OLD", field) + " IS NOT " + Column("NEW", field);
    const std::string on = " ON " + std::string(source);
    // An update takes the old row out and then joins the new one, each under its own condition, so
    // a row may change group or start or stop counting. A lone receipt changed from 10 to 12
    // pieces deletes its group (n 1 to 0) and inserts it again with 12.
    return {
        {table + "_delete", "CREATE TRIGGER " + table + "_delete AFTER DELETE" + on + " BEGIN " + Leave("OLD") + "END"},
        {table + "_insert", "CREATE TRIGGER " + table + "_insert AFTER INSERT" + on + " BEGIN " + Join("NEW") + "END"},
        {table + "_update", "CREATE TRIGGER " + table + "_update AFTER UPDATE" + on + " WHEN " + changed + " BEGIN " +
                                Leave("OLD") + Join("NEW") + "END"}};
  }
};

const std::vector<Kept>& KeptTables() {
  static const std::vector<Kept> tables = {
      {"home_process_day",
       {{"day", Day},
        {"process", [](const std::string& row) { return "CAST(" + Column(row, "nProcessID") + " AS INTEGER)"; }}},
       {{"sent",
         [](const std::string& row) {
           return "(CASE WHEN " + Type(row) + " = 0 THEN " + Pieces(row) + " ELSE 0 END)";
         }},
        {"received",
         [](const std::string& row) {
           return "(CASE WHEN " + Type(row) + " = 1 THEN " + Pieces(row) + " ELSE 0 END)";
         }}},
       [](const std::string& row) {
         return "(" + HasDay(row) + " AND " + Column(row, "nProcessID") + " IS NOT NULL AND " + Type(row) +
                " IN (0, 1))";
       },
       {"dRecordTime", "nProcessID", "nRecordType", "nReceiptNum"}},
      {"home_worker_day",
       {{"day", Day},
        {"worker", [](const std::string& row) { return Column(row, "cUserID"); }},
        {"process", [](const std::string& row) { return "IFNULL(" + Column(row, "nProcessID") + ", '')"; }}},
       {{"pieces", Pieces},
        {"pay",
         [](const std::string& row) {
           // Ten-thousandths as a whole number: 12 pieces at 0.35 give 42000. Integers let Leave
           // cancel Join exactly, where fractions would drift. WorkerOutput divides by
           // kHomePayUnits, which has to match this factor.
           return "CAST(ROUND(IFNULL(" + Column(row, "nReceiptNum") + ", 0) * IFNULL(" + Column(row, "fUnitGongJia") +
                  ", 0) * 1e4) AS INTEGER)";
         }}},
       [](const std::string& row) {
         // The type is compared as stored, without a cast, just as WorkerOutput does when it reads
         // the records themselves.
         return "(" + HasDay(row) + " AND " + Column(row, "nRecordType") + " = 1 AND IFNULL(" + Column(row, "cUserID") +
                ", '') <> '')";
       },
       {"dRecordTime", "nProcessID", "nRecordType", "nReceiptNum", "cUserID", "fUnitGongJia"}}};
  static const std::vector<Kept> all = [] {
    std::vector<Kept> kept = tables;
    // The worker output per month as well: a long range reads its whole months from there.
    Kept months = kept.back();
    // Copies the last entry, so home_worker_day has to stay last in the list above, with its day
    // as the first key. A time of 2024-03-15 falls under month 2024-03.
    months.table = "home_worker_month";
    months.keys.front() = {"month",
                           [](const std::string& row) { return "substr(" + Column(row, "dRecordTime") + ", 1, 7)"; }};
    kept.push_back(months);
    return kept;
  }();
  return all;
}

// The income and expense entries per factory, pay date (the text as stored), kind (nType as stored),
// and type or payer/payee: the cents (as the statistics round each entry) of the entries not
// deleted.
const std::vector<Kept>& IncomeKeptTables() {
  static const std::vector<Kept> tables = [] {
    const Kept byType{kIncomeTypeDays,
                      {{"day", [](const std::string& row) { return Column(row, "dPayDate"); }},
                       {"kind", [](const std::string& row) { return "IFNULL(" + Column(row, "nType") + ", 0)"; }},
                       {"grp", [](const std::string& row) { return "IFNULL(" + Column(row, "cType") + ", '')"; }}},
                      {{"cents",
                        [](const std::string& row) {
                          return "CAST(ROUND(IFNULL(" + Column(row, "fMoney") + ", 0) * 100) AS INTEGER)";
                        }}},
                      [](const std::string& row) {
                        return "(" + row + ".ucode IS NOT NULL AND " + Column(row, "dPayDate") +
                               " IS NOT NULL AND IFNULL(" + Column(row, "bDeleted") + ", 0) = 0)";
                      },
                      {"dPayDate", "nType", "cType", "fMoney", "bDeleted"},
                      "f_income"};
    Kept byParty = byType;
    byParty.table = kIncomePartyDays;
    // Replaces the last key, so grp has to stay last in byType; the followed fields change along
    // with it.
    byParty.keys.back() = {"grp", [](const std::string& row) { return "IFNULL(" + Column(row, "cCusName") + ", '')"; }};
    byParty.fields = {"dPayDate", "nType", "cCusName", "fMoney", "bDeleted"};
    return std::vector<Kept>{byType, byParty};
  }();
  return tables;
}

using TriggerList = std::vector<std::pair<std::string, std::string>>;

TriggerList Existing(Connection& connection, const Kept& kept) {
  return StoreTriggers(connection, std::string(kept.source), kept.table);
}

TriggerList Sorted(TriggerList list) {
  std::sort(list.begin(), list.end());
  return list;
}

void Make(Connection& connection, const Kept& kept) {
  for (const auto& trigger : kept.Triggers()) connection.Exec(trigger.second);
}

void Drop(Connection& connection, const TriggerList& triggers) {
  for (const auto& trigger : triggers) connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
}

}  // namespace tilesql
}  // namespace

// Can be called repeatedly: a table whose triggers match the current description is left alone,
// any other is rebuilt from all its source rows.
void EnsureHomeTileSums(Connection& connection) {
  std::vector<tilesql::Kept> all = tilesql::KeptTables();
  if (StoreHasTable(connection, "f_income"))
    all.insert(all.end(), tilesql::IncomeKeptTables().begin(), tilesql::IncomeKeptTables().end());
  for (const auto& kept : all) {
    const auto existing = tilesql::Existing(connection, kept);
    // The trigger text serves as the version of the sums: a changed key, sum or condition alters
    // it and forces a rebuild. Both lists must be in the same order to compare equal.
    if (StoreHasTable(connection, kept.table) && existing == tilesql::Sorted(kept.Triggers())) continue;
    // The triggers sit on the source table and would outlive the kept table, making later writes
    // there fail, so they are dropped by the names found.
    tilesql::Drop(connection, existing);
    connection.Exec("DROP TABLE IF EXISTS " + kept.table);
    connection.Exec(kept.Create());
    connection.Prepare(kept.AddAbove()).Bind(1, 0LL).Run();
    tilesql::Make(connection, kept);
  }
}

// Leaves the tables and their sums in place; until the triggers return, changes to the records do
// not reach them. The income triggers stay active.
void DropHomeTileSumTriggers(Connection& connection) {
  for (const auto& kept : tilesql::KeptTables()) tilesql::Drop(connection, tilesql::Existing(connection, kept));
}

// Expects the triggers to be dropped and lastId to be the highest record id before the load: with
// 500, records 501 and up are added to the existing sums. A lower id would count records twice.
void AddBulkHomeTileSums(Connection& connection, long long lastId) {
  // With one table absent there is nothing to add to, so all is left to EnsureHomeTileSums, which
  // finds the triggers gone and sums every record afresh.
  for (const auto& kept : tilesql::KeptTables())
    if (!StoreHasTable(connection, kept.table)) return EnsureHomeTileSums(connection);
  for (const auto& kept : tilesql::KeptTables()) {
    connection.Prepare(kept.AddAbove()).Bind(1, lastId).Run();
    tilesql::Make(connection, kept);
  }
}

}  // namespace loomserve
