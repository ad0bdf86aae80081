#include "WorkerOutputGroups.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace outputsql {

// A table of sums: worker_output, and worker_order_output keyed also by the record's order text
// (its number as text; a record without one joins no row of it).
struct Sums {
  const char* table;
  bool perOrder;
};
constexpr Sums kWorkers{"worker_output", false}, kOrders{"worker_order_output", true};
constexpr const char* kPrefixes = "worker_prefix_output";

// Per order, the receipts and the sends apart, each kind of row apart, and within it the orders
// by their texts: a text's report reads a run of neighbouring matching orders at once.
std::string Key(const Sums& sums) {
  return sums.perOrder ? "ucode, received, whole, cWeaveOrder, period, cUserID, cProName"
                       : "ucode, whole, period, cUserID, cProName, received";
}

std::string OrderText(const std::string& row) { return "CAST(" + row + ".s_cWeaveOrder AS TEXT)"; }

// The record's day as the report's range compares it, and whether it is a plain one.
std::string Day(const std::string& row) { return "substr(CAST(" + row + ".s_dRecordTime AS TEXT), 1, 10)"; }

std::string PlainDay(const std::string& row) {
  const std::string day = Day(row);
  return "(" + day + " GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-3][0-9]' AND substr(" + day +
         ", 9, 2) BETWEEN '01' AND '31')";
}

// The record's row of a month (`days` false) or of a day: its `whole` and `period`. A record of a
// plain day joins a month's row (whole 1) and a day's (whole 3); one of another day text or none
// joins its row alone (whole 0 or 2), the same in both.
std::string Whole(const std::string& row, bool days) {
  return "(CASE WHEN " + row + ".s_dRecordTime IS NULL THEN 2 WHEN " + PlainDay(row) + " THEN " + (days ? "3" : "1") +
         " ELSE 0 END)";
}

std::string Period(const std::string& row, bool days) {
  const std::string day = Day(row);
  return "(CASE WHEN " + row + ".s_dRecordTime IS NULL THEN '' WHEN " + PlainDay(row) + " THEN " +
         (days ? day : "substr(" + day + ", 1, 7)") + " ELSE " + day + " END)";
}

// The record's row, for a WHERE clause of the table.
std::string SameKey(const Sums& sums, const std::string& row, bool days) {
  return "ucode = " + row + ".ucode" + (sums.perOrder ? " AND cWeaveOrder = " + OrderText(row) : std::string()) +
         " AND whole = " + Whole(row, days) + " AND period = " + Period(row, days) + " AND cUserID = IFNULL(" + row +
         ".s_cUserID, '') AND cProName = IFNULL(" + row + ".s_cProName, '') AND received = (IFNULL(CAST(" + row +
         ".s_nRecordType AS INTEGER), 0) = 1)";
}

// The record's values after the key, one by one.
std::vector<std::string> Values(const std::string& row) {
  const std::string pieces = "IFNULL(" + row + ".s_nReceiptNum, 0)";
  return {"CAST(" + pieces + " AS REAL)", pieces + " * ROUND(IFNULL(" + row + ".s_fUnitGongJia, 0) * 1e4) / 1e4",
          "CAST(IFNULL(" + row + ".s_fReceiptWeight, 0) AS REAL)",
          pieces + " * ROUND(IFNULL(" + row + ".s_fWasteYarnWeight, 0) * 1e4) / 1e4"};
}

constexpr const char* kSumColumns[] = {"pieces", "pay", "weight", "waste"};

std::string Upsert(const std::string& table, const std::string& key, const std::string& values) {
  std::string update = "n = n + excluded.n";
  for (const char* column : kSumColumns)
    update += std::string(", ") + column + " = " + column + " + excluded." + column;
  return "INSERT INTO " + table + "(" + key + ", n, pieces, pay, weight, waste) " + values + " ON CONFLICT(" + key +
         ") DO UPDATE SET " + update;
}

std::string Upsert(const Sums& sums, const std::string& values) { return Upsert(sums.table, Key(sums), values); }

// The receipts of plain days per month and per leading part of the record's order text (the text
// without its last kOrderPrefixDropped characters, as substr and length count them), in
// worker_prefix_output: a text's report reads the orders of a leading part that all hold the text
// at once.
constexpr const char* kPrefixKey = "ucode, prefix, period, cUserID, cProName";

std::string PrefixKept(const std::string& row) {
  return row + ".s_cWeaveOrder IS NOT NULL AND IFNULL(CAST(" + row + ".s_nRecordType AS INTEGER), 0) = 1 AND " +
         PlainDay(row);
}

// The leading part of the record's order text without `dropped` characters, and whether it has one.
std::string Prefix(const std::string& row, const std::string& dropped) {
  return "substr(" + OrderText(row) + ", 1, length(" + OrderText(row) + ") - " + dropped + ")";
}

std::string HasPrefix(const std::string& row, const std::string& dropped) {
  return "length(" + OrderText(row) + ") > " + dropped;
}

std::string PrefixRest(const std::string& row) {
  return Period(row, false) + ", IFNULL(" + row + ".s_cUserID, ''), IFNULL(" + row + ".s_cProName, '')";
}

std::string PrefixJoin(const std::string& row) {
  std::string values;
  for (const auto& value : Values(row)) values += ", " + value;
  return Upsert(kPrefixes, kPrefixKey,
                "SELECT " + row + ".ucode, " + Prefix(row, "l.k") + ", " + PrefixRest(row) + ", 1" + values +
                    " FROM worker_output_lengths AS l WHERE " + HasPrefix(row, "l.k") + " AND " + PrefixKept(row)) +
         "; ";
}

std::string PrefixLeave(const std::string& row) {
  std::string update = "n = n - 1";
  const auto values = Values(row);
  for (std::size_t i = 0; i < values.size(); ++i)
    update += std::string(", ") + kSumColumns[i] + " = " + kSumColumns[i] + " - " + values[i];
  const std::string where = " WHERE ucode = " + row + ".ucode AND prefix IN (SELECT " + Prefix(row, "k") +
                            " FROM worker_output_lengths WHERE " + HasPrefix(row, "k") +
                            ") AND period = " + Period(row, false) + " AND cUserID = IFNULL(" + row +
                            ".s_cUserID, '') AND cProName = IFNULL(" + row + ".s_cProName, '') AND " + PrefixKept(row);
  return "UPDATE " + std::string(kPrefixes) + " SET " + update + where + "; DELETE FROM " + kPrefixes + where +
         " AND n <= 0; ";
}

std::string PrefixesAbove() {
  std::string select = "SELECT r.ucode, " + Prefix("r", "l.k") + ", " + PrefixRest("r") + ", COUNT(*)";
  for (const auto& value : Values("r")) select += ", TOTAL(" + value + ")";
  return Upsert(kPrefixes, kPrefixKey,
                select + " FROM f_trans_record AS r JOIN worker_output_lengths AS l ON " + HasPrefix("r", "l.k") +
                    " WHERE r.id > ? AND " + PrefixKept("r") + " GROUP BY 1, 2, 3, 4, 5");
}

// The record's key, in the order of Key.
std::string KeyValues(const Sums& sums, const std::string& row, bool days) {
  const std::string received = "(IFNULL(CAST(" + row + ".s_nRecordType AS INTEGER), 0) = 1)";
  const std::string whole = Whole(row, days), period = Period(row, days);
  const std::string worker = "IFNULL(" + row + ".s_cUserID, ''), IFNULL(" + row + ".s_cProName, '')";
  return row + ".ucode, " +
         (sums.perOrder ? received + ", " + whole + ", " + OrderText(row) + ", " + period + ", " + worker
                        : whole + ", " + period + ", " + worker + ", " + received);
}

// Which records of a row's own the table keeps, for a WHERE clause ("1" every record).
std::string Kept(const Sums& sums, const std::string& row, bool days) {
  std::string kept = days ? PlainDay(row) : std::string("1");
  if (sums.perOrder) kept += " AND " + row + ".s_cWeaveOrder IS NOT NULL";
  return kept;
}

// The record joins its month's row, and its day's when the day is a plain one.
std::string Join(const Sums& sums, const std::string& row) {
  std::string values;
  for (const auto& value : Values(row)) values += ", " + value;
  std::string join;
  for (const bool days : {false, true})
    join += Upsert(sums, "SELECT " + KeyValues(sums, row, days) + ", 1" + values + " WHERE " + Kept(sums, row, days)) +
            "; ";
  return join;
}

std::string Leave(const Sums& sums, const std::string& row) {
  std::string update = "n = n - 1";
  const auto values = Values(row);
  for (std::size_t i = 0; i < values.size(); ++i)
    update += std::string(", ") + kSumColumns[i] + " = " + kSumColumns[i] + " - " + values[i];
  std::string leave;
  for (const bool days : {false, true}) {
    const std::string where = " WHERE " + SameKey(sums, row, days) + " AND " + Kept(sums, row, days);
    leave += "UPDATE " + std::string(sums.table) + " SET " + update + where + "; DELETE FROM " + sums.table + where +
             " AND n <= 0; ";
  }
  return leave;
}

// The sums of the records above the id added in one pass (every record with 0), to the months'
// rows or to the plain days'.
std::string AddAbove(const Sums& sums, bool days) {
  std::string select = "SELECT " + KeyValues(sums, "r", days) + ", COUNT(*)";
  for (const auto& value : Values("r")) select += ", TOTAL(" + value + ")";
  return Upsert(sums, select + " FROM f_trans_record AS r WHERE r.id > ? AND " + Kept(sums, "r", days) + " GROUP BY " +
                          (sums.perOrder ? "1, 2, 3, 4, 5, 6, 7" : "1, 2, 3, 4, 5, 6"));
}

// The order texts of the records with the number of records of each, in worker_output_orders.
std::string OrderJoin(const std::string& row) {
  return "INSERT INTO worker_output_orders SELECT " + row + ".ucode, " + OrderText(row) + ", 1 WHERE " + row +
         ".s_cWeaveOrder IS NOT NULL ON CONFLICT(ucode, cWeaveOrder) DO UPDATE SET n = n + 1; ";
}

std::string OrderLeave(const std::string& row) {
  const std::string where = " WHERE ucode = " + row + ".ucode AND cWeaveOrder = " + OrderText(row);
  return "UPDATE worker_output_orders SET n = n - 1" + where + "; DELETE FROM worker_output_orders" + where +
         " AND n <= 0; ";
}

std::string OrdersAbove() {
  return "INSERT INTO worker_output_orders SELECT r.ucode, " + OrderText("r") +
         ", COUNT(*) FROM f_trans_record AS r WHERE r.id > ? AND r.s_cWeaveOrder IS NOT NULL GROUP BY 1, 2 ON "
         "CONFLICT(ucode, cWeaveOrder) DO UPDATE SET n = n + excluded.n";
}

std::string JoinAll(const std::string& row) {
  return Join(kWorkers, row) + Join(kOrders, row) + OrderJoin(row) + PrefixJoin(row);
}
std::string LeaveAll(const std::string& row) {
  return Leave(kWorkers, row) + Leave(kOrders, row) + OrderLeave(row) + PrefixLeave(row);
}

void AddAllAbove(Connection& connection, long long lastId) {
  for (const Sums& sums : {kWorkers, kOrders})
    for (const bool days : {false, true}) connection.Prepare(AddAbove(sums, days)).Bind(1, lastId).Run();
  connection.Prepare(OrdersAbove()).Bind(1, lastId).Run();
  connection.Prepare(PrefixesAbove()).Bind(1, lastId).Run();
}

using TriggerList = std::vector<std::pair<std::string, std::string>>;

TriggerList Triggers() {
  std::string changed = "OLD.ucode IS NOT NEW.ucode";
  for (const char* field : {"cWeaveOrder", "cUserID", "cProName", "nRecordType", "dRecordTime", "nReceiptNum",
                            "fUnitGongJia", "fReceiptWeight", "fWasteYarnWeight"})
    changed += std::string(" OR OLD.s_") + field + " IS NOT NEW.s_" + field;
  const std::string on = " ON f_trans_record";
  return {{"worker_output_delete",
           "CREATE TRIGGER worker_output_delete AFTER DELETE" + on + " BEGIN " + LeaveAll("OLD") + "END"},
          {"worker_output_insert",
           "CREATE TRIGGER worker_output_insert AFTER INSERT" + on + " BEGIN " + JoinAll("NEW") + "END"},
          {"worker_output_update", "CREATE TRIGGER worker_output_update AFTER UPDATE" + on + " WHEN " + changed +
                                       " BEGIN " + LeaveAll("OLD") + JoinAll("NEW") + "END"}};
}

TriggerList ExistingTriggers(Connection& connection) {
  TriggerList existing;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'worker_output_%' ORDER BY name");
  while (names.Step()) existing.emplace_back(names.Text(0), names.Text(1));
  return existing;
}

void Drop(Connection& connection, const TriggerList& triggers) {
  for (const auto& trigger : triggers) connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
}

void Make(Connection& connection) {
  for (const auto& trigger : Triggers()) connection.Exec(trigger.second);
}

bool TablesExist(Connection& connection) {
  auto kept = connection.Prepare(
      "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('worker_output', 'worker_order_output', "
      "'worker_output_orders', 'worker_prefix_output', 'worker_output_lengths')");
  return kept.Step() && kept.Int(0) == 5;
}

void MakeTables(Connection& connection) {
  for (const Sums& sums : {kWorkers, kOrders}) {
    connection.Exec(std::string("DROP TABLE IF EXISTS ") + sums.table);
    connection.Exec("CREATE TABLE " + std::string(sums.table) + " (ucode TEXT NOT NULL, " +
                    (sums.perOrder ? "cWeaveOrder TEXT NOT NULL, " : "") +
                    "cUserID NOT NULL, cProName NOT NULL, received INTEGER NOT NULL, whole INTEGER NOT NULL, period "
                    "TEXT NOT NULL, n INTEGER NOT NULL, pieces REAL NOT NULL, pay REAL NOT NULL, weight REAL NOT NULL, "
                    "waste REAL NOT NULL, PRIMARY KEY(" +
                    Key(sums) + ")) WITHOUT ROWID");
  }
  connection.Exec("DROP TABLE IF EXISTS worker_output_orders");
  connection.Exec(
      "CREATE TABLE worker_output_orders (ucode TEXT NOT NULL, cWeaveOrder TEXT NOT NULL, n INTEGER NOT NULL, "
      "PRIMARY KEY(ucode, cWeaveOrder)) WITHOUT ROWID");
  connection.Exec(std::string("DROP TABLE IF EXISTS ") + kPrefixes);
  connection.Exec("CREATE TABLE " + std::string(kPrefixes) +
                  " (ucode TEXT NOT NULL, prefix TEXT NOT NULL, period TEXT NOT NULL, cUserID NOT NULL, cProName NOT "
                  "NULL, n INTEGER NOT NULL, pieces REAL NOT NULL, pay REAL NOT NULL, weight REAL NOT NULL, waste REAL "
                  "NOT NULL, PRIMARY KEY(" +
                  kPrefixKey + ")) WITHOUT ROWID");
  connection.Exec("DROP TABLE IF EXISTS worker_output_lengths");
  connection.Exec("CREATE TABLE worker_output_lengths (k INTEGER PRIMARY KEY)");
  connection.Exec("WITH RECURSIVE l(k) AS (SELECT " + std::to_string(kOrderPrefixDropped.first) +
                  " UNION ALL SELECT k + 1 FROM l WHERE k < " + std::to_string(kOrderPrefixDropped.second) +
                  ") INSERT INTO worker_output_lengths SELECT k FROM l");
}

}  // namespace outputsql
}  // namespace

void EnsureWorkerOutputTable(Connection& connection) {
  const auto existing = outputsql::ExistingTriggers(connection);
  auto wanted = outputsql::Triggers();
  std::sort(wanted.begin(), wanted.end());
  if (outputsql::TablesExist(connection) && existing == wanted) return;
  outputsql::Drop(connection, existing);
  outputsql::MakeTables(connection);
  outputsql::AddAllAbove(connection, 0);
  outputsql::Make(connection);
}

void DropWorkerOutputTriggers(Connection& connection) {
  outputsql::Drop(connection, outputsql::ExistingTriggers(connection));
}

void AddBulkWorkerOutputs(Connection& connection, long long lastId) {
  if (!outputsql::TablesExist(connection)) return EnsureWorkerOutputTable(connection);
  outputsql::AddAllAbove(connection, lastId);
  outputsql::Make(connection);
}

}  // namespace loomserve
