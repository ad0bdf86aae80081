#include "ProgressTouches.h"

#include "RecordStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace loomserve {
namespace {

constexpr const char* kLog = "progress_touch";
// The entries kept: a pruning every 1024th entry leaves the newest 8192 and more.
constexpr long long kPruneEvery = 1024, kKeptEntries = 8192;

// An entry of the factory `ucode` for the order id or number `value` (`column` names which),
// unless the value is NULL.
std::string Touch(const std::string& ucode, const char* column, const std::string& value,
                  const std::string& when = "1") {
  return std::string("INSERT INTO ") + kLog + "(ucode, " + column + ") SELECT " + ucode + ", " + value + " WHERE " +
         value + " IS NOT NULL AND " + when + "; ";
}
// An entry for every order of the factory.
std::string TouchAll(const std::string& ucode) {
  return std::string("INSERT INTO ") + kLog + "(ucode) VALUES (" + ucode + "); ";
}
// The order numbers of the shipping lines of the document `row` (as the backlog finds them). The
// lines are found through the document's index: asked in one, the planner would walk every line
// of the factory through a wider covering index.
std::string TouchLinesOf(const std::string& row) {
  return std::string("INSERT INTO ") + kLog + "(ucode, weave_order) SELECT s.ucode, s.s_cCode FROM f_sf_line AS s " +
         "WHERE s.id IN (SELECT id FROM f_sf_line WHERE ucode = " + row + ".ucode AND s_cSFMgnCode = json_extract(" +
         row + ".doc, '$.cCode')) AND s.s_cCode IS NOT NULL; ";
}

using TriggerList = std::vector<std::pair<std::string, std::string>>;

// The three triggers of `table`: `insert` of NEW, `remove` of OLD, and on an update (where
// `changed` holds) both.
void AddTriggers(TriggerList& triggers, const std::string& table, const std::string& changed,
                 std::string (*touched)(const std::string& row)) {
  const std::string prefix = std::string("progress_touch_") + table + "_", on = " ON " + table;
  triggers.emplace_back(prefix + "insert",
                        "CREATE TRIGGER " + prefix + "insert AFTER INSERT" + on + " BEGIN " + touched("NEW") + "END");
  triggers.emplace_back(prefix + "update", "CREATE TRIGGER " + prefix + "update AFTER UPDATE" + on +
                                               (changed.empty() ? "" : " WHEN " + changed) + " BEGIN " +
                                               touched("OLD") + touched("NEW") + "END");
  triggers.emplace_back(prefix + "delete",
                        "CREATE TRIGGER " + prefix + "delete AFTER DELETE" + on + " BEGIN " + touched("OLD") + "END");
}

std::string TouchOrder(const std::string& row) { return Touch(row + ".ucode", "order_id", row + ".id"); }
std::string TouchLink(const std::string& row) { return Touch(row + ".ucode", "order_id", row + ".s_nWeavID"); }
std::string TouchRecord(const std::string& row) { return Touch(row + ".ucode", "order_id", row + ".s_nOrderId"); }
std::string TouchLine(const std::string& row) { return Touch(row + ".ucode", "weave_order", row + ".s_cCode"); }
std::string TouchProcess(const std::string& row) { return TouchAll(row + ".ucode"); }

// An order id as the entry holds it: a whole number, or a text of one (more is harmless: the
// order is only read afresh).
std::optional<long long> IdOf(const Statement& row, int column) {
  if (row.IsNull(column)) return std::nullopt;
  if (!row.IsText(column)) {
    const double value = row.Real(column);
    if (std::floor(value) != value) return std::nullopt;
    return row.Int(column);
  }
  const std::string text(row.TextView(column));
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return std::nullopt;
  return value;
}

// The triggers that fill the log, by name.
TriggerList Triggers(Connection& connection) {
  TriggerList triggers;
  AddTriggers(triggers, "f_order", "", TouchOrder);
  AddTriggers(
      triggers, "f_order_proset",
      RowChangedCondition({"ROW.s_nWeavID", "ROW.s_nProcessID", "ROW.s_cProcessName", "ROW.s_cDeliveryDate", "ROW.id"}),
      TouchLink);
  AddTriggers(triggers, "f_trans_record",
              RowChangedCondition({"ROW.s_nOrderId", "ROW.s_nProcessID", "ROW.s_nRecordType", "ROW.s_nReceiptNum"}),
              TouchRecord);
  if (StoreHasTable(connection, "f_sf_line"))
    AddTriggers(triggers, "f_sf_line", RowChangedCondition({"ROW.s_cCode", "ROW.s_nJianshu", "ROW.s_cSFMgnCode"}),
                TouchLine);
  if (StoreHasTable(connection, "f_sf_document") && StoreHasTable(connection, "f_sf_line"))
    AddTriggers(triggers, "f_sf_document",
                RowChangedCondition({"ROW.id", "json_extract(ROW.doc, '$.cCode')", "json_extract(ROW.doc, '$.cType')"}),
                TouchLinesOf);
  if (StoreHasTable(connection, "f_process")) AddTriggers(triggers, "f_process", "", TouchProcess);
  const std::string prune = "progress_touch_prune";
  triggers.emplace_back(prune, "CREATE TRIGGER " + prune + " AFTER INSERT ON " + kLog + " WHEN NEW.seq % " +
                                   std::to_string(kPruneEvery) + " = 0 BEGIN DELETE FROM " + kLog +
                                   " WHERE seq <= NEW.seq - " + std::to_string(kKeptEntries) + "; END");
  std::sort(triggers.begin(), triggers.end());
  return triggers;
}

TriggerList ExistingTouchTriggers(Connection& connection) {
  TriggerList existing;
  auto found = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'progress\\_touch\\_%' ESCAPE '\\' "
      "ORDER BY name");
  while (found.Step()) existing.emplace_back(found.Text(0), found.Text(1));
  return existing;
}

}  // namespace

void EnsureProgressTouches(Connection& connection, bool everyOrder) {
  const TriggerList wanted = Triggers(connection);
  const bool made = StoreHasTable(connection, kLog) && ExistingTouchTriggers(connection) == wanted;
  if (made && !everyOrder) return;
  if (!made) {
    DropProgressTouchTriggers(connection);
    connection.Exec(std::string("CREATE TABLE IF NOT EXISTS ") + kLog +
                    " (seq INTEGER PRIMARY KEY AUTOINCREMENT, token INTEGER NOT NULL DEFAULT (random()), ucode, "
                    "order_id, weave_order)");
  }
  connection.Exec(std::string("INSERT INTO ") + kLog + "(ucode) VALUES (NULL)");
  if (!made)
    for (const auto& [name, sql] : wanted) connection.Exec(sql);
}

void DropProgressTouchTriggers(Connection& connection) {
  for (const auto& [name, sql] : ExistingTouchTriggers(connection))
    connection.Exec("DROP TRIGGER IF EXISTS \"" + name + "\"");
}

std::optional<ProgressTouchMark> LatestProgressTouch(Connection& connection) {
  if (!StoreHasTable(connection, kLog)) return std::nullopt;
  auto stmt = connection.Prepare(std::string("SELECT seq, token FROM ") + kLog + " ORDER BY seq DESC LIMIT 1");
  if (!stmt.Step()) return std::nullopt;
  return ProgressTouchMark{stmt.Int(0), stmt.Int(1)};
}

std::optional<std::vector<long long>> ProgressOrdersTouchedSince(Connection& connection, const std::string& factory,
                                                                 const ProgressTouchMark& since, std::size_t most) {
  {
    auto held = connection.Prepare(std::string("SELECT 1 FROM ") + kLog + " WHERE seq = ?1 AND token = ?2");
    held.Bind(1, since.seq).Bind(2, since.token);
    if (!held.Step()) return std::nullopt;
  }
  std::vector<long long> ids;
  auto entries = connection.Prepare(std::string("SELECT ucode IS NULL OR (order_id IS NULL AND weave_order IS NULL), "
                                                "order_id FROM ") +
                                    kLog + " WHERE seq > ?1 AND (ucode IS NULL OR ucode = ?2) AND weave_order IS NULL");
  entries.Bind(1, since.seq).Bind(2, factory);
  while (entries.Step()) {
    if (entries.Int(0) != 0) return std::nullopt;
    if (const auto id = IdOf(entries, 1)) ids.push_back(*id);
    if (ids.size() > most * 2) return std::nullopt;
  }
  // The orders of the numbers, as the backlog matches a shipping line with an order's kept number
  // (its document's), found through the number's index from the few entries.
  auto numbered = connection.Prepare(std::string("SELECT DISTINCT o.id FROM ") + kLog +
                                     " AS t CROSS JOIN f_order AS o ON o.ucode = ?2 AND json_extract(o.doc, "
                                     "'$.cWeaveOrder') = t.weave_order WHERE t.seq > ?1 AND t.ucode = ?2 AND "
                                     "t.weave_order IS NOT NULL");
  numbered.Bind(1, since.seq).Bind(2, factory);
  while (numbered.Step()) ids.push_back(numbered.Int(0));
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.size() > most) return std::nullopt;
  return ids;
}

void MergeTouched(const std::vector<long long>& kept, const std::vector<long long>& touched,
                  const std::function<void(std::size_t)>& keep,
                  const std::function<void(long long, std::size_t)>& make) {
  auto next = touched.begin();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    for (; next != touched.end() && *next < kept[i]; ++next) make(*next, kNotKept);
    if (next != touched.end() && *next == kept[i])
      make(*next++, i);
    else
      keep(i);
  }
  for (; next != touched.end(); ++next) make(*next, kNotKept);
}

}  // namespace loomserve
