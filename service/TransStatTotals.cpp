/*
 * Keeps running totals per factory in trans_stat_totals, one row for trans_stat (merged 0) and one
 * for trans_stat_merged (merged 1), so that ReadTransStatTotals fetches a single row instead of
 * summing groups. Triggers on both tables add each change as a difference. EnsureTransStatTotals
 * needs both tables, so it comes after EnsureTransStatTable, and again after a rebuild there,
 * since dropping those tables drops these triggers too.
 */
#include "TransStatTotals.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

using TriggerList = std::vector<std::pair<std::string, std::string>>;

// Cut off at 0 per group, so the total cannot be had from the summed pieces: groups of 10 sent, 12
// received and 8 sent, 3 received give 0 + 5 = 5, while 18 - 15 is 3.
std::string Out(const std::string& row) { return "MAX(0, " + row + ".sent - " + row + ".received)"; }

// The triggers on one table of groups (`merged` 1 for trans_stat_merged): each adds the change of
// the factory's count and totals.
TriggerList TriggersOn(const std::string& table, int merged) {
  const std::string name = "stat_totals_" + std::to_string(merged) + "_", on = " ON " + table;
  // Values go in by position, in the column order of trans_stat_totals, and are differences: a
  // group going from 10 sent, 4 received to 10 sent, 12 received adds 0, 0, 8 and -6.
  const auto add = [&](const std::string& ucode, const std::string& groups, const std::string& sent,
                       const std::string& received, const std::string& out) {
    return "INSERT INTO trans_stat_totals VALUES(" + ucode + ", " + std::to_string(merged) + ", " + groups + ", " +
           sent + ", " + received + ", " + out +
           ") ON CONFLICT(ucode, merged) DO UPDATE SET groups = groups + excluded.groups, sent = sent + "
           "excluded.sent, received = received + excluded.received, out = out + excluded.out; ";
  };
  return {{name + "delete", "CREATE TRIGGER " + name + "delete AFTER DELETE" + on + " BEGIN " +
                                add("OLD.ucode", "-1", "-OLD.sent", "-OLD.received", "-" + Out("OLD")) + "END"},
          {name + "insert", "CREATE TRIGGER " + name + "insert AFTER INSERT" + on + " BEGIN " +
                                add("NEW.ucode", "1", "NEW.sent", "NEW.received", Out("NEW")) + "END"},
          {name + "update", "CREATE TRIGGER " + name + "update AFTER UPDATE" + on + " BEGIN " +
                                add("NEW.ucode", "0", "NEW.sent - OLD.sent", "NEW.received - OLD.received",
                                    Out("NEW") + " - " + Out("OLD")) +
                                "END"}};
}

TriggerList Triggers() {
  TriggerList all = TriggersOn("trans_stat", 0);
  for (auto& trigger : TriggersOn("trans_stat_merged", 1)) all.push_back(std::move(trigger));
  // Sorted by name to match the ORDER BY in ExistingTriggers, as the two lists are compared
  // element by element.
  std::sort(all.begin(), all.end());
  return all;
}

TriggerList ExistingTriggers(Connection& connection) {
  TriggerList existing;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'stat_totals_%' ORDER BY name");
  while (names.Step()) existing.emplace_back(names.Text(0), names.Text(1));
  return existing;
}

bool TableExists(Connection& connection, const char* name) {
  auto kept = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  kept.Bind(1, std::string(name));
  return kept.Step();
}

}  // namespace

void EnsureTransStatTotals(Connection& connection) {
  if (!TableExists(connection, "trans_stat") || !TableExists(connection, "trans_stat_merged")) return;
  const auto existing = ExistingTriggers(connection);
  // A difference in trigger text counts as outdated and leads to a full rebuild.
  if (TableExists(connection, "trans_stat_totals") && existing == Triggers()) return;
  for (const auto& trigger : existing) connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  connection.Exec("DROP TABLE IF EXISTS trans_stat_totals");
  connection.Exec(
      "CREATE TABLE trans_stat_totals (ucode TEXT NOT NULL, merged INTEGER NOT NULL, groups INTEGER NOT NULL, sent "
      "INTEGER NOT NULL, received INTEGER NOT NULL, out INTEGER NOT NULL, PRIMARY KEY(ucode, merged)) WITHOUT ROWID");
  // MAX with two arguments works on one row in SQLite, so the cut at 0 is made per group before
  // SUM adds them up.
  for (const auto& [table, merged] : {std::pair<const char*, int>{"trans_stat", 0}, {"trans_stat_merged", 1}})
    connection.Exec("INSERT INTO trans_stat_totals SELECT ucode, " + std::to_string(merged) +
                    ", COUNT(*), SUM(sent), SUM(received), SUM(MAX(0, sent - received)) FROM " + table +
                    " GROUP BY ucode");
  for (const auto& trigger : Triggers()) connection.Exec(trigger.second);
}

std::optional<TransStatTotals> ReadTransStatTotals(Connection& connection, const std::string& factory,
                                                   bool mergedSizes) {
  // nullopt tells that no totals are kept; a factory without a row gets a default TransStatTotals
  // instead.
  if (!TableExists(connection, "trans_stat_totals")) return std::nullopt;
  auto read =
      connection.Prepare("SELECT groups, sent, received, out FROM trans_stat_totals WHERE ucode = ? AND merged = ?");
  read.Bind(1, factory).Bind(2, mergedSizes ? 1LL : 0LL);
  TransStatTotals totals;
  if (read.Step()) totals = {read.Int(0), read.Int(1), read.Int(2), read.Int(3)};
  return totals;
}

}  // namespace loomserve
