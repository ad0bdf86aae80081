/*
 * Builds the SQL for two summary tables as strings and lets SQLite do the counting. A write to a
 * record fires the record triggers, which change trans_stat, and that change fires the triggers
 * that keep trans_stat_merged. The stored trigger text doubles as a version mark:
 * EnsureTransStatTable rebuilds both tables when it differs from what the builders give. A bulk
 * write calls DropTransStatTriggers, inserts its records, then calls AddBulkTransStats.
 */
#include "TransStatGroups.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace statsql {

constexpr const char* kRecords = "f_trans_record";

// Yields an integer for any stored type, as the sums go into NOT NULL columns: 7 stays 7, 2.7 is
// cut to 2, and text, a blob or NULL count as 0.
std::string Pieces(const std::string& row) {
  const std::string value = row + ".s_nReceiptNum";
  return "(CASE typeof(" + value + ") WHEN 'integer' THEN " + value + " WHEN 'real' THEN CAST(" + value +
         " AS INTEGER) ELSE 0 END)";
}

// NULL when the type is NULL; a CASE then takes its ELSE branch, so such a record counts as sent.
std::string Received(const std::string& row) { return "(" + row + ".s_nRecordType = 1)"; }

std::string Columns() {
  std::string columns;
  for (const char* field : kTransStatFields) columns += std::string(field) + ", ";
  return columns;
}

std::string Values(const std::string& row) {
  std::string values;
  for (const char* field : kTransStatFields) values += TransStatTextSql(row, field) + ", ";
  return values;
}

// The row's group, for a WHERE clause of trans_stat.
std::string SameGroup(const std::string& row) {
  std::string same = "ucode = " + row + ".ucode";
  for (const char* field : kTransStatFields)
    same += std::string(" AND ") + field + " = " + TransStatTextSql(row, field);
  return same;
}

// The conflict list must name the primary key of trans_stat. With a group at n 2 and sent 30, a
// new send of 10 makes n 3 and sent 40.
std::string Join(const std::string& row) {
  return "INSERT INTO trans_stat(ucode, " + Columns() + "n, sent, received) VALUES(" + row + ".ucode, " + Values(row) +
         "1, " + TransStatSentSql(row) + ", " + TransStatReceivedSql(row) + ") ON CONFLICT(ucode, " +
         Columns().substr(0, Columns().size() - 2) +
         ") DO UPDATE SET n = n + 1, sent = sent + excluded.sent, received = received + "
         "excluded.received; ";
}

// Subtracts first, so the DELETE sees the lowered count and removes a group once its last record
// has left.
std::string Leave(const std::string& row) {
  return "UPDATE trans_stat SET n = n - 1, sent = sent - " + TransStatSentSql(row) + ", received = received - " +
         TransStatReceivedSql(row) + " WHERE " + SameGroup(row) + "; DELETE FROM trans_stat WHERE " + SameGroup(row) +
         " AND n <= 0; ";
}

// The groups of the records above the id added in one pass (every record with 0).
std::string AddAbove() {
  // The ordinals 1 to 9 are ucode and the eight fields, so they must grow with kTransStatFields.
  // The WHERE also lets SQLite read ON CONFLICT as an upsert, not as a join condition.
  return "INSERT INTO trans_stat(ucode, " + Columns() + "n, sent, received) SELECT r.ucode, " + Values("r") +
         "COUNT(*), SUM(" + TransStatSentSql("r") + "), SUM(" + TransStatReceivedSql("r") + ") FROM " + kRecords +
         " AS r WHERE r.id > ? GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9 ON CONFLICT(ucode, " +
         Columns().substr(0, Columns().size() - 2) +
         ") DO UPDATE SET n = n + excluded.n, sent = "
         "sent + excluded.sent, received = received + excluded.received";
}

using TriggerList = std::vector<std::pair<std::string, std::string>>;

// The triggers on the records that keep trans_stat.
TriggerList RecordTriggers() {
  // IS NOT compares NULL like a value, where <> would give NULL and hide a change. An update that
  // alters none of these values skips the trigger body.
  std::string changed = "OLD.ucode IS NOT NEW.ucode";
  for (const char* field : kTransStatFields)
    changed += " OR " + TransStatTextSql("OLD", field) + " IS NOT " + TransStatTextSql("NEW", field);
  changed +=
      " OR " + Pieces("OLD") + " IS NOT " + Pieces("NEW") + " OR " + Received("OLD") + " IS NOT " + Received("NEW");
  const std::string on = std::string(" ON ") + kRecords;
  // Listed by name, as ExistingTriggers sorts them, because the lists are compared element by
  // element. On an update Leave takes the old values out before Join adds the new ones.
  return {
      {"trans_stat_delete", "CREATE TRIGGER trans_stat_delete AFTER DELETE" + on + " BEGIN " + Leave("OLD") + "END"},
      {"trans_stat_insert", "CREATE TRIGGER trans_stat_insert AFTER INSERT" + on + " BEGIN " + Join("NEW") + "END"},
      {"trans_stat_update", "CREATE TRIGGER trans_stat_update AFTER UPDATE" + on + " WHEN " + changed + " BEGIN " +
                                Leave("OLD") + Join("NEW") + "END"}};
}

// The groups' texts but the size, as a column list and as the row's values.
std::string MergedColumns(const std::string& row) {
  std::string columns;
  // Stops before the last field, the size, so cChiMa must stay last in kTransStatFields. An empty
  // row gives bare column names.
  for (std::size_t i = 0; i + 1 < kTransStatFields.size(); ++i)
    columns += (columns.empty() ? "" : ", ") + (row.empty() ? "" : row + ".") + kTransStatFields[i];
  return columns;
}

std::string SameMerged(const std::string& row) {
  std::string same = "ucode = " + row + ".ucode";
  for (std::size_t i = 0; i + 1 < kTransStatFields.size(); ++i)
    same += std::string(" AND ") + kTransStatFields[i] + " = " + row + "." + kTransStatFields[i];
  return same;
}

// The triggers on trans_stat that keep its groups with the sizes merged in trans_stat_merged.
TriggerList MergeTriggers() {
  const std::string on = " ON trans_stat";
  // Here n counts sizes, so it moves when a row of trans_stat appears or goes, not with each
  // record. When Leave empties a group, its UPDATE has already passed the pieces on through
  // trans_merged_update, and the delete trigger subtracts what is left in OLD.
  return {{"trans_merged_delete", "CREATE TRIGGER trans_merged_delete AFTER DELETE" + on +
                                      " BEGIN UPDATE trans_stat_merged SET n = n - 1, sent = sent - OLD.sent, "
                                      "received = received - OLD.received WHERE " +
                                      SameMerged("OLD") + "; DELETE FROM trans_stat_merged WHERE " + SameMerged("OLD") +
                                      " AND n <= 0; END"},
          {"trans_merged_insert", "CREATE TRIGGER trans_merged_insert AFTER INSERT" + on +
                                      " BEGIN INSERT INTO trans_stat_merged(ucode, " + MergedColumns("") +
                                      ", n, sent, received) VALUES(NEW.ucode, " + MergedColumns("NEW") +
                                      ", 1, NEW.sent, NEW.received) ON CONFLICT(ucode, " + MergedColumns("") +
                                      ") DO UPDATE SET n = n + 1, sent = sent + excluded.sent, received = received "
                                      "+ excluded.received; END"},
          {"trans_merged_update", "CREATE TRIGGER trans_merged_update AFTER UPDATE" + on +
                                      " WHEN OLD.sent IS NOT NEW.sent OR OLD.received IS NOT NEW.received BEGIN "
                                      "UPDATE trans_stat_merged SET sent = sent + NEW.sent - OLD.sent, received = "
                                      "received + NEW.received - OLD.received WHERE " +
                                      SameMerged("NEW") + "; END"}};
}

TriggerList ExistingTriggers(Connection& connection, const char* prefix) {
  TriggerList existing;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE ? || '%' ORDER BY name");
  names.Bind(1, std::string(prefix));
  while (names.Step()) existing.emplace_back(names.Text(0), names.Text(1));
  return existing;
}

void Make(Connection& connection, const TriggerList& triggers) {
  for (const auto& trigger : triggers) connection.Exec(trigger.second);
}

void Drop(Connection& connection, const TriggerList& triggers) {
  for (const auto& trigger : triggers) connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
}

bool TableExists(Connection& connection, const char* name) {
  auto kept = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  kept.Bind(1, std::string(name));
  return kept.Step();
}

}  // namespace statsql
}  // namespace

// The key columns are NOT NULL, so NULL, numbers and blobs share the group of the empty text.
std::string TransStatTextSql(const std::string& row, const char* field) {
  const std::string value = row + ".s_" + field;
  return "(CASE WHEN typeof(" + value + ") = 'text' THEN " + value + " ELSE '' END)";
}

std::string TransStatSentSql(const std::string& row) {
  return "(CASE WHEN " + statsql::Received(row) + " THEN 0 ELSE " + statsql::Pieces(row) + " END)";
}

std::string TransStatReceivedSql(const std::string& row) {
  return "(CASE WHEN " + statsql::Received(row) + " THEN " + statsql::Pieces(row) + " ELSE 0 END)";
}

void EnsureTransStatTable(Connection& connection) {
  const auto records = statsql::ExistingTriggers(connection, "trans_stat_");
  const auto merged = statsql::ExistingTriggers(connection, "trans_merged_");
  if (statsql::TableExists(connection, "trans_stat") && statsql::TableExists(connection, "trans_stat_merged") &&
      records == statsql::RecordTriggers() && merged == statsql::MergeTriggers())
    return;
  // The record triggers sit on another table and would outlive trans_stat, so they are dropped by
  // name. Dropping trans_stat also removes the triggers of trans_stat_totals on it, so
  // EnsureTransStatTotals has to run after a rebuild.
  statsql::Drop(connection, records);
  statsql::Drop(connection, merged);
  connection.Exec("DROP TABLE IF EXISTS trans_stat");
  connection.Exec("DROP TABLE IF EXISTS trans_stat_merged");
  std::string columns, key;
  for (const char* field : kTransStatFields) {
    columns += std::string(field) + " TEXT NOT NULL, ";
    key += std::string(", ") + field;
  }
  const std::string sums = "n INTEGER NOT NULL, sent INTEGER NOT NULL, received INTEGER NOT NULL";
  connection.Exec("CREATE TABLE trans_stat (ucode TEXT NOT NULL, " + columns + sums + ", PRIMARY KEY(ucode" + key +
                  ")) WITHOUT ROWID");
  connection.Exec("CREATE TABLE trans_stat_merged (ucode TEXT NOT NULL, " +
                  columns.substr(0, columns.rfind(std::string(kTransStatFields.back()))) + sums +
                  ", PRIMARY KEY(ucode, " + statsql::MergedColumns("") + ")) WITHOUT ROWID");
  connection.Prepare(statsql::AddAbove()).Bind(1, 0LL).Run();
  // The merge triggers do not exist yet, so this fills trans_stat_merged from the finished groups.
  // Were they made earlier, the rows would be there already and this INSERT would break the
  // primary key.
  connection.Exec("INSERT INTO trans_stat_merged SELECT ucode, " + statsql::MergedColumns("") +
                  ", COUNT(*), SUM(sent), SUM(received) FROM trans_stat GROUP BY ucode, " + statsql::MergedColumns(""));
  statsql::Make(connection, statsql::RecordTriggers());
  statsql::Make(connection, statsql::MergeTriggers());
}

// Leaves the trans_merged_ triggers in place, as AddBulkTransStats relies on them. If the bulk
// write stops halfway, the missing triggers make the next EnsureTransStatTable rebuild the tables.
void DropTransStatTriggers(Connection& connection) {
  statsql::Drop(connection, statsql::ExistingTriggers(connection, "trans_stat_"));
}

// lastId is the highest id before the bulk write: a lower one counts records twice, a higher one
// misses some. The record triggers must be dropped by then, as making them again fails on a name
// already taken.
void AddBulkTransStats(Connection& connection, long long lastId) {
  if (!statsql::TableExists(connection, "trans_stat") || !statsql::TableExists(connection, "trans_stat_merged"))
    return EnsureTransStatTable(connection);
  // The merged groups follow through their triggers.
  connection.Prepare(statsql::AddAbove()).Bind(1, lastId).Run();
  statsql::Make(connection, statsql::RecordTriggers());
}

}  // namespace loomserve
