#include "WorkerOutputGroups.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace outputsql {

constexpr const char* kKey = "ucode, whole, period, cUserID, cProName, received";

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

// The record's row, for a WHERE clause of worker_output.
std::string SameKey(const std::string& row, bool days) {
  return "ucode = " + row + ".ucode AND whole = " + Whole(row, days) + " AND period = " + Period(row, days) +
         " AND cUserID = IFNULL(" + row + ".s_cUserID, '') AND cProName = IFNULL(" + row +
         ".s_cProName, '') AND received = (IFNULL(CAST(" + row + ".s_nRecordType AS INTEGER), 0) = 1)";
}

// The record's values after the key, one by one.
std::vector<std::string> Sums(const std::string& row) {
  const std::string pieces = "IFNULL(" + row + ".s_nReceiptNum, 0)";
  return {"CAST(" + pieces + " AS REAL)", pieces + " * ROUND(IFNULL(" + row + ".s_fUnitGongJia, 0) * 1e4) / 1e4",
          "CAST(IFNULL(" + row + ".s_fReceiptWeight, 0) AS REAL)",
          pieces + " * ROUND(IFNULL(" + row + ".s_fWasteYarnWeight, 0) * 1e4) / 1e4"};
}

constexpr const char* kSumColumns[] = {"pieces", "pay", "weight", "waste"};

std::string Upsert(const std::string& values) {
  std::string update = "n = n + excluded.n";
  for (const char* column : kSumColumns)
    update += std::string(", ") + column + " = " + column + " + excluded." + column;
  return "INSERT INTO worker_output(" + std::string(kKey) + ", n, pieces, pay, weight, waste) " + values +
         " ON CONFLICT(" + kKey + ") DO UPDATE SET " + update;
}

std::string KeyValues(const std::string& row, bool days) {
  return row + ".ucode, " + Whole(row, days) + ", " + Period(row, days) + ", IFNULL(" + row +
         ".s_cUserID, ''), IFNULL(" + row + ".s_cProName, ''), (IFNULL(CAST(" + row +
         ".s_nRecordType AS INTEGER), 0) = 1)";
}

// The record joins its month's row, and its day's when the day is a plain one.
std::string Join(const std::string& row) {
  std::string sums;
  for (const auto& sum : Sums(row)) sums += ", " + sum;
  std::string join;
  for (const bool days : {false, true})
    join += Upsert("SELECT " + KeyValues(row, days) + ", 1" + sums + " WHERE " +
                   (days ? PlainDay(row) : std::string("1"))) +
            "; ";
  return join;
}

std::string Leave(const std::string& row) {
  std::string update = "n = n - 1";
  const auto sums = Sums(row);
  for (std::size_t i = 0; i < sums.size(); ++i)
    update += std::string(", ") + kSumColumns[i] + " = " + kSumColumns[i] + " - " + sums[i];
  std::string leave;
  for (const bool days : {false, true}) {
    const std::string only = days ? " AND " + PlainDay(row) : std::string();
    leave += "UPDATE worker_output SET " + update + " WHERE " + SameKey(row, days) + only +
             "; DELETE FROM worker_output WHERE " + SameKey(row, days) + only + " AND n <= 0; ";
  }
  return leave;
}

// The sums of the records above the id added in one pass (every record with 0), to the months'
// rows or to the plain days'.
std::string AddAbove(bool days) {
  std::string select = "SELECT " + KeyValues("r", days) + ", COUNT(*)";
  for (const auto& sum : Sums("r")) select += ", TOTAL(" + sum + ")";
  return Upsert(select + " FROM f_trans_record AS r WHERE r.id > ?" + (days ? " AND " + PlainDay("r") : std::string()) +
                " GROUP BY 1, 2, 3, 4, 5, 6");
}

using TriggerList = std::vector<std::pair<std::string, std::string>>;

TriggerList Triggers() {
  std::string changed = "OLD.ucode IS NOT NEW.ucode";
  for (const char* field : {"cUserID", "cProName", "nRecordType", "dRecordTime", "nReceiptNum", "fUnitGongJia",
                            "fReceiptWeight", "fWasteYarnWeight"})
    changed += std::string(" OR OLD.s_") + field + " IS NOT NEW.s_" + field;
  const std::string on = " ON f_trans_record";
  return {{"worker_output_delete",
           "CREATE TRIGGER worker_output_delete AFTER DELETE" + on + " BEGIN " + Leave("OLD") + "END"},
          {"worker_output_insert",
           "CREATE TRIGGER worker_output_insert AFTER INSERT" + on + " BEGIN " + Join("NEW") + "END"},
          {"worker_output_update", "CREATE TRIGGER worker_output_update AFTER UPDATE" + on + " WHEN " + changed +
                                       " BEGIN " + Leave("OLD") + Join("NEW") + "END"}};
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

bool TableExists(Connection& connection) {
  auto kept = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'worker_output'");
  return kept.Step();
}

}  // namespace outputsql
}  // namespace

void EnsureWorkerOutputTable(Connection& connection) {
  const auto existing = outputsql::ExistingTriggers(connection);
  auto wanted = outputsql::Triggers();
  std::sort(wanted.begin(), wanted.end());
  if (outputsql::TableExists(connection) && existing == wanted) return;
  outputsql::Drop(connection, existing);
  connection.Exec("DROP TABLE IF EXISTS worker_output");
  connection.Exec(
      "CREATE TABLE worker_output (ucode TEXT NOT NULL, cUserID NOT NULL, cProName NOT NULL, received INTEGER NOT "
      "NULL, whole INTEGER NOT NULL, period TEXT NOT NULL, n INTEGER NOT NULL, pieces REAL NOT NULL, pay REAL NOT "
      "NULL, weight REAL NOT NULL, waste REAL NOT NULL, PRIMARY KEY(" +
      std::string(outputsql::kKey) + ")) WITHOUT ROWID");
  for (const bool days : {false, true}) connection.Prepare(outputsql::AddAbove(days)).Bind(1, 0LL).Run();
  outputsql::Make(connection);
}

void DropWorkerOutputTriggers(Connection& connection) {
  outputsql::Drop(connection, outputsql::ExistingTriggers(connection));
}

void AddBulkWorkerOutputs(Connection& connection, long long lastId) {
  if (!outputsql::TableExists(connection)) return EnsureWorkerOutputTable(connection);
  for (const bool days : {false, true}) connection.Prepare(outputsql::AddAbove(days)).Bind(1, lastId).Run();
  outputsql::Make(connection);
}

}  // namespace loomserve
