/*
 * Writes the SQL of a summary table over the salary records and of the triggers that keep it.
 * EnsureSalaryGroups compares the triggers stored in the database with the text GroupTriggers
 * makes now: if they are equal and the table exists, the groups stay, otherwise both are dropped
 * and made again. The triggers and the refill share GroupKey and GroupSums, so both ways give a
 * group the same key and sums.
 */
#include "SalaryGroups.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

constexpr const char* kSalaryRecords = "f_trans_record";

std::string RecordColumn(const std::string& row, const char* field) { return row + ".s_" + field; }

// A JSON array keeps the borders between the values and writes a null as null, so the key itself
// is not NULL: A1, 横机, W1 gives ["A1","横机","W1"].
std::string GroupKey(const std::string& row) {
  return "json_array(" + RecordColumn(row, "cWeaveOrder") + ", " + RecordColumn(row, "cProName") + ", " +
         RecordColumn(row, "cUserID") + ")";
}

// The group's columns summed over its records `r`, after the factory and the key.
std::string GroupSums() {
  const std::string time = RecordColumn("r", "dRecordTime");
  // The worker stands outside an aggregate: the records of a group share it, so whichever row
  // SQLite takes it from gives the same value.
  return RecordColumn("r", "cUserID") + ", MIN(r.id + 0), COUNT(*), SUM(IFNULL(" + RecordColumn("r", "nReceiptNum") +
         ", 0)), SUM(" + SalaryPayUnits("r") + "), MIN(CASE WHEN typeof(" + time + ") = 'text' THEN " + time +
         " END), MAX(CASE WHEN typeof(" + time + ") = 'text' THEN " + time + " END), SUM(typeof(" + time +
         ") = 'text')";
}

// The row's group made again from the records that share its order, process and worker.
std::string RemakeGroup(const std::string& row) {
  std::string same = "r.ucode = " + row + ".ucode";
  // IS matches two nulls, where = would lose the records without a process or worker.
  for (const char* field : {"cWeaveOrder", "cProName", "cUserID"})
    same += " AND " + RecordColumn("r", field) + " IS " + RecordColumn(row, field);
  // An aggregate without GROUP BY gives a row even over no records; without HAVING, deleting a
  // group's last record would insert a NULL first and fail.
  return std::string("DELETE FROM ") + kSalaryGroups + " WHERE ucode = " + row + ".ucode AND k = " + GroupKey(row) +
         "; INSERT INTO " + kSalaryGroups + " SELECT " + row + ".ucode, " + GroupKey(row) + ", " + GroupSums() +
         " FROM " + kSalaryRecords + " AS r WHERE " + same + " HAVING COUNT(*) > 0; ";
}

std::vector<std::pair<std::string, std::string>> GroupTriggers() {
  // An update of other columns remakes nothing; IS NOT also sees a change to or from null.
  std::string changed = "OLD.ucode IS NOT NEW.ucode";
  for (const char* field : {"cWeaveOrder", "cProName", "cUserID", "nReceiptNum", "fUnitGongJia", "dRecordTime"})
    changed += " OR " + RecordColumn("OLD", field) + " IS NOT " + RecordColumn("NEW", field);
  const std::string on = std::string(" ON ") + kSalaryRecords;
  // In name order, as ExistingSalaryTriggers sorts, because the lists are compared pair by pair.
  // An update remakes two groups, since the record may have moved between them.
  std::vector<std::pair<std::string, std::string>> triggers = {
      {"salary_group_delete",
       "CREATE TRIGGER salary_group_delete AFTER DELETE" + on + " BEGIN " + RemakeGroup("OLD") + "END"},
      {"salary_group_insert",
       "CREATE TRIGGER salary_group_insert AFTER INSERT" + on + " BEGIN " + RemakeGroup("NEW") + "END"},
      {"salary_group_update", "CREATE TRIGGER salary_group_update AFTER UPDATE" + on + " WHEN " + changed + " BEGIN " +
                                  RemakeGroup("OLD") + RemakeGroup("NEW") + "END"}};
  return triggers;
}

}  // namespace

std::string SalaryPayUnits(const std::string& row) {
  // The rate is rounded to units before it is multiplied: 3 pieces at 1.15 give 3 * 11500 = 34500.
  return "CAST(ROUND(IFNULL(" + RecordColumn(row, "nReceiptNum") + ", 0) * ROUND(IFNULL(" +
         RecordColumn(row, "fUnitGongJia") + ", 0) * 1e4)) AS INTEGER)";
}

namespace {

std::vector<std::pair<std::string, std::string>> ExistingSalaryTriggers(Connection& connection) {
  std::vector<std::pair<std::string, std::string>> existing;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'salary_group_%' ORDER BY name");
  while (names.Step()) existing.emplace_back(names.Text(0), names.Text(1));
  return existing;
}

// The groups made again from every record, then the triggers.
void RefillSalaryGroups(Connection& connection) {
  connection.Exec(std::string("DELETE FROM ") + kSalaryGroups);
  connection.Exec(std::string("INSERT INTO ") + kSalaryGroups + " SELECT r.ucode, " + GroupKey("r") + " AS gk, " +
                  GroupSums() + " FROM " + kSalaryRecords + " AS r GROUP BY r.ucode, gk");
  // The triggers come last, as EnsureSalaryGroups takes their presence to mean that the table is
  // filled.
  for (const auto& trigger : GroupTriggers()) connection.Exec(trigger.second);
}

}  // namespace

void EnsureSalaryGroups(Connection& connection) {
  const auto existing = ExistingSalaryTriggers(connection);
  bool kept = false;
  {
    auto table = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    table.Bind(1, std::string(kSalaryGroups));
    kept = table.Step();
  }
  const std::string byFirst =
      std::string("CREATE INDEX IF NOT EXISTS ") + kSalaryGroupsByFirst + " ON " + kSalaryGroups + "(ucode, first)";
  if (kept && existing == GroupTriggers()) return connection.Exec(byFirst);
  // The triggers belong to the records' table, so dropping the groups' table would leave them
  // behind.
  DropSalaryGroupTriggers(connection);
  connection.Exec(std::string("DROP TABLE IF EXISTS ") + kSalaryGroups);
  connection.Exec(std::string("CREATE TABLE ") + kSalaryGroups +
                  " (ucode TEXT NOT NULL, k TEXT NOT NULL, worker, first INTEGER NOT NULL, n INTEGER NOT NULL, "
                  "pieces NOT NULL, pay INTEGER NOT NULL, earliest, latest, timed INTEGER NOT NULL, "
                  "PRIMARY KEY(ucode, k)) WITHOUT ROWID");
  connection.Exec(byFirst);
  RefillSalaryGroups(connection);
}

void DropSalaryGroupTriggers(Connection& connection) {
  for (const auto& trigger : ExistingSalaryTriggers(connection))
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
}

void AddBulkSalaryGroups(Connection& connection) {
  // Without their triggers the groups are made again.
  DropSalaryGroupTriggers(connection);
  EnsureSalaryGroups(connection);
}

}  // namespace loomserve
