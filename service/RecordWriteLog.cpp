/*
 * Builds SQLite triggers that copy inserts, changes and deletes of f_trans_record into
 * trans_record_log as signed rows, and hands out marks into that log. One field list shapes the
 * log's columns, the trigger bodies and the update condition, so the three agree. A bulk write
 * calls the drop first and the remake afterwards. A mark taken earlier is checked against the log
 * before the entries after it are relied on.
 */
#include "RecordWriteLog.h"

#include "RecordStore.h"

namespace loomserve {

namespace {
namespace recordlog {

constexpr const char* kLog = "trans_record_log";
constexpr const char* kRecords = "f_trans_record";
constexpr int kKept = 4096;  // entries kept below the newest

// The triggers read s_<field> columns, which only stored fields have, and the name must match
// exactly because it is pasted into the SQL.
bool FieldsStored(const RouteTable& table) {
  const Family* records = table.FindFamily("trans_record");
  if (!records) return false;
  for (const auto& name : RecordLogFields()) {
    const FieldDef* field = records->Find(name);
    if (!field || !field->stored || field->name != name) return false;
  }
  return true;
}

// Entry("OLD", -1) reads OLD.ucode, OLD.s_cUserID and so on. seq is left out, so SQLite gives the
// highest seq plus one.
std::string Entry(const std::string& row, int sign) {
  std::string columns = "token, sign, ucode", values = "random(), " + std::to_string(sign) + ", " + row + ".ucode";
  for (const auto& name : RecordLogFields()) {
    columns += ", " + name;
    values += ", " + row + ".s_" + name;
  }
  return std::string("INSERT INTO ") + kLog + "(" + columns + ") VALUES (" + values + "); ";
}

// With a newest seq of 5000, rows below 904 go and 904 to 5000 stay. The newest row is never
// deleted, so pruning does not make a seq come round again.
std::string Prune() {
  return std::string("DELETE FROM ") + kLog + " WHERE seq < (SELECT MAX(seq) FROM " + kLog + ") - " +
         std::to_string(kKept) + "; ";
}

std::vector<std::pair<std::string, std::string>> Triggers() {
  // IS NOT also compares NULLs: a field going from NULL to a value counts as changed, where <>
  // would yield NULL and the trigger would not fire.
  std::string changed = "OLD.ucode IS NOT NEW.ucode";
  for (const auto& name : RecordLogFields()) changed += " OR OLD.s_" + name + " IS NOT NEW.s_" + name;
  const std::string on = std::string(" ON ") + kRecords;
  return {{"trans_record_log_insert",
           "CREATE TRIGGER trans_record_log_insert AFTER INSERT" + on + " BEGIN " + Entry("NEW", 1) + Prune() + "END"},
          {"trans_record_log_update", "CREATE TRIGGER trans_record_log_update AFTER UPDATE" + on + " WHEN " + changed +
                                          " BEGIN " + Entry("OLD", -1) + Entry("NEW", 1) + Prune() + "END"},
          {"trans_record_log_delete", "CREATE TRIGGER trans_record_log_delete AFTER DELETE" + on + " BEGIN " +
                                          Entry("OLD", -1) + Prune() + "END"}};
}

void Restart(Connection& connection) {
  connection.Exec(std::string("INSERT INTO ") + kLog + "(token, sign, ucode) VALUES (random(), 0, '')");
}

}  // namespace recordlog
}  // namespace

const std::vector<std::string>& RecordLogFields() {
  static const std::vector<std::string> fields = {"cUserID",     "nProcessID",  "nRecordType",
                                                  "dRecordTime", "nReceiptNum", "fUnitGongJia"};
  return fields;
}

void EnsureRecordWriteLog(Connection& connection, const RouteTable& table) {
  if (!recordlog::FieldsStored(table)) return DropRecordLogTriggers(connection);
  if (!StoreHasTable(connection, recordlog::kLog)) {
    // Columns without a type, as the records' stored ones: the values compare as there.
    std::string columns;
    for (const auto& name : RecordLogFields()) columns += ", " + name;
    connection.Exec(std::string("CREATE TABLE ") + recordlog::kLog +
                    " (seq INTEGER PRIMARY KEY, token INTEGER NOT NULL, sign INTEGER NOT NULL, ucode TEXT NOT NULL" +
                    columns + ")");
    recordlog::Restart(connection);
  }
  for (const auto& [name, sql] : recordlog::Triggers()) EnsureTrigger(connection, name, sql);
}

void DropRecordLogTriggers(Connection& connection) {
  for (const auto& trigger : recordlog::Triggers()) EnsureTrigger(connection, trigger.first, "");
}

void RemakeRecordLogTriggers(Connection& connection, const RouteTable& table) {
  // Without the table Restart's insert would fail, and a log created by EnsureRecordWriteLog
  // already gets its sign 0 entry there.
  if (!StoreHasTable(connection, recordlog::kLog)) return EnsureRecordWriteLog(connection, table);
  recordlog::Restart(connection);
  EnsureRecordWriteLog(connection, table);
}

std::optional<RecordLogMark> LatestRecordLogMark(Connection& connection) {
  if (!StoreHasTable(connection, recordlog::kLog)) return std::nullopt;
  auto query =
      connection.Prepare(std::string("SELECT seq, token FROM ") + recordlog::kLog + " ORDER BY seq DESC LIMIT 1");
  if (!query.Step()) return std::nullopt;
  return RecordLogMark{query.Int(0), query.Int(1)};
}

bool RecordLogHolds(Connection& connection, const RecordLogMark& mark) {
  if (!StoreHasTable(connection, recordlog::kLog)) return false;
  auto query = connection.Prepare(std::string("SELECT token FROM ") + recordlog::kLog + " WHERE seq = ?");
  query.Bind(1, mark.seq);
  // Pruning removes only the lowest seqs, so a row found here has its successors too; the token
  // tells it from another entry that has the same seq in a recreated log.
  return query.Step() && query.Int(0) == mark.token;
}

}  // namespace loomserve
