#include "YarnUsageKept.h"

#include "RecordStore.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace yarnusage {

constexpr const char* kReceiptRecords = "f_trans_record";

using KeptTriggerList = std::vector<std::pair<std::string, std::string>>;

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

// One row per record of a table, the members the loss pages read off it; kept by triggers on
// the table.
struct KeptRows {
  const char* table;
  const char* source;
  std::string (*values)(const std::string& row);  // in the table's columns' order
  std::string (*kept)(const std::string& row);    // the kept row of the record `row`
  std::vector<std::string> create;
  // For a table its readers catch up: the one-row table of the highest record id it has taken
  // in. A record inserted above it waits for the catch-up; one at or below it (and every edit or
  // delete of a record taken in) is kept by the triggers.
  const char* upto = nullptr;

  std::string Fill() const {
    return "INSERT INTO " + std::string(table) + " SELECT " + values("r") + " FROM " + source + " AS r";
  }
  std::string Upto() const { return std::string("(SELECT id FROM ") + upto + ")"; }
  // The upto table, at the highest id the table holds after Fill.
  std::vector<std::string> CreateUpto() const {
    return {std::string("DROP TABLE IF EXISTS ") + upto, std::string("CREATE TABLE ") + upto + " (id INTEGER NOT NULL)",
            std::string("INSERT INTO ") + upto + " SELECT IFNULL(MAX(id), 0) FROM " + source};
  }
  // Whether records came above upto.
  std::string BehindSql() const {
    return "SELECT id < (SELECT IFNULL(MAX(id), 0) FROM " + std::string(source) + ") FROM " + upto;
  }
  // Takes in the records above upto, by id.
  std::vector<std::string> CatchUpSql() const {
    return {"INSERT INTO " + std::string(table) + " SELECT " + values("r") + " FROM " + source + " AS r WHERE r.id > " +
                Upto() + " ORDER BY r.id",
            std::string("UPDATE ") + upto + " SET id = max(id, (SELECT IFNULL(MAX(id), 0) FROM " + source + "))"};
  }
  std::vector<std::pair<std::string, std::string>> Triggers() const {
    const std::string name = table, on = std::string(" ON ") + source,
                      // Values, not a select: a select into a table with triggers goes through a
                      // temporary table.
        add = "INSERT OR REPLACE INTO " + name + " VALUES (" + values("NEW") + "); ",
                      remove = "DELETE FROM " + name + " WHERE " + kept("OLD") + "; ",
                      changed = "OLD.doc IS NOT NEW.doc OR OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id",
                      taken = upto ? "NEW.id <= " + Upto() : std::string(),
                      update = " AFTER UPDATE" + on + " WHEN " + (upto ? "(" + changed + ") AND " : changed);
    KeptTriggerList triggers = {
        {name + "_delete", "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + remove + "END"},
        {name + "_insert", "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + (upto ? " WHEN " + taken : "") +
                               " BEGIN " + add + "END"},
        {name + "_update", "CREATE TRIGGER " + name + "_update" + update + taken + " BEGIN " + remove + add + "END"}};
    // A record moved above upto leaves the table until the catch-up.
    if (upto)
      triggers.push_back({name + "_update_ahead", "CREATE TRIGGER " + name + "_update_ahead" + update + "NOT " + taken +
                                                      " BEGIN " + remove + "END"});
    return triggers;
  }
};

// A member of the row's document: its text, else NULL.
std::string MemberText(const std::string& row, const char* member) {
  const std::string path = std::string("'$.") + member + "'";
  return "CASE json_type(" + row + ".doc, " + path + ") WHEN 'text' THEN json_extract(" + row + ".doc, " + path +
         ") END";
}
// A member of the row's document: its number, else NULL.
std::string MemberNumber(const std::string& row, const char* member) {
  const std::string path = std::string("'$.") + member + "'";
  return "CASE WHEN json_type(" + row + ".doc, " + path + ") IN ('integer', 'real') THEN json_extract(" + row +
         ".doc, " + path + ") END";
}

std::string OrderValues(const std::string& row) {
  return row + ".id, " + row + ".ucode, json_extract(" + row + ".doc, '$.cWeaveOrder'), " +
         MemberText(row, "cKuanhao") + ", " + MemberText(row, "dFinishedDate") + ", " + MemberText(row, "dRecordDate") +
         ", " + MemberNumber(row, "fPerWeight");
}
std::string OrderRow(const std::string& row) { return "id = " + row + ".id"; }

// A movement's text key as the loss pages read it (worker, number): '' for NULL, up to its
// first NUL (printf's %s reads the text as a C string).
std::string MoveKey(const std::string& column) { return "printf('%s', " + column + ")"; }
// The columns that key a kept movement and their values for the movement `row`: its pair, its
// day as the movements are sorted by it (the member as it is, of any kind, NULL first) as whether
// it has one and the day (0 for none), and its id.
const char* const kMoveKeyColumns[] = {"ucode", "worker", "number", "has_day", "day", "id"};
std::vector<std::string> MoveKeys(const std::string& row) {
  const std::string day = "json_extract(" + row + ".doc, '$.dDate')";
  return {row + ".ucode",
          MoveKey(MemberText(row, "cUserID")),
          MoveKey(MemberText(row, "cWeaveOrder")),
          day + " IS NOT NULL",
          "IFNULL(" + day + ", 0)",
          row + ".id"};
}
// The movement's keys, and what it adds to its pair: drawn and returned weight, day (up to ten
// bytes) and name.
std::string MoveValues(const std::string& row) {
  const std::string type = MoveKey(MemberText(row, "cType")), weight = MemberNumber(row, "fWeight");
  auto weightOf = [&](const char* kind) {
    return "0.0 + CASE WHEN " + type + " = '" + kind + "' THEN IFNULL(" + weight + ", 0.0) ELSE 0.0 END";
  };
  std::string values;
  for (const std::string& key : MoveKeys(row)) values += key + ", ";
  return values + weightOf("领用") + ", " + weightOf("退回") + ", IFNULL(CAST(substr(CAST(" +
         MoveKey(MemberText(row, "dDate")) + " AS BLOB), 1, 10) AS TEXT), ''), NULLIF(" +
         MoveKey(MemberText(row, "cPersonName")) + ", '')";
}
std::string MoveRow(const std::string& row) {
  const std::vector<std::string> keys = MoveKeys(row);
  std::string same;
  for (std::size_t i = 0; i < keys.size(); ++i)
    same += (i ? " AND " : "") + std::string(kMoveKeyColumns[i]) + " = (" + keys[i] + ")";
  return same;
}

const KeptRows kOrders{kYarnOrders,
                       "f_order",
                       OrderValues,
                       OrderRow,
                       {std::string("CREATE TABLE ") + kYarnOrders +
                        " (id INTEGER PRIMARY KEY, ucode, number, style, finished, recorded, per_weight)"}};
// Keyed by pair, then in the movements' order (a factory's movements in that order are read off
// the movements' own day index: has_day, day, id is the order of dDate, NULL first, and id).
const KeptRows kMoves{kYarnMoveUsage,
                      "f_yarn_move",
                      MoveValues,
                      MoveRow,
                      {std::string("CREATE TABLE ") + kYarnMoveUsage +
                       " (ucode TEXT NOT NULL, worker TEXT NOT NULL, number TEXT NOT NULL, has_day INTEGER NOT "
                       "NULL, day NOT NULL, id INTEGER NOT NULL, drawn NOT NULL, returned NOT NULL, last NOT NULL, "
                       "name, PRIMARY KEY(ucode, worker, number, has_day, day, id)) WITHOUT ROWID"},
                      kYarnMoveUsageUpto};
const KeptRows* const kKeptRows[] = {&kOrders, &kMoves};

// Per (worker, order) pair ever moved (a pair no longer moved is kept with n = 0, and read by
// none): the receipts' pieces, looked up as the pair comes and set again by triggers on the
// pieces; and its movements' count, drawn and returned weight (added in the movements' order, by
// day then id, so that the sums are those of adding them one by one), last day (up to ten bytes)
// and first name (with that movement's day and id), made again from its movements by triggers on
// them.
struct KeptPairPieces {
  static std::string Create() {
    return std::string("CREATE TABLE ") + kYarnMovePieces +
           " (ucode TEXT NOT NULL, worker TEXT NOT NULL, number TEXT NOT NULL, pieces INTEGER NOT NULL, n INTEGER "
           "NOT NULL, drawn NOT NULL, returned NOT NULL, last NOT NULL, name_day, name_id, name, PRIMARY KEY(ucode, "
           "worker, number)) WITHOUT ROWID";
  }
  // The named pairs of each worker in their first names' movements' order.
  static std::string NameIndex() {
    return std::string("CREATE INDEX IF NOT EXISTS ") + kYarnMovePieces + "_name ON " + kYarnMovePieces +
           " (ucode, worker, name_day, name_id, name) WHERE name IS NOT NULL";
  }
  // Inserting a pair (ucode, worker, number) here makes its row again from its movements.
  static std::string RemakeView() {
    return std::string("CREATE VIEW IF NOT EXISTS ") + kYarnMoveRemake +
           " (ucode, worker, number) AS SELECT NULL, NULL, NULL WHERE 0";
  }
  // Adds the kept movements `m` (`from`: the rest of the query, in the movements' order) to
  // their pairs' rows, one by one.
  static std::string AddMoves(const std::string& m, const std::string& from) {
    const std::string named = "CASE WHEN " + m + ".name IS NOT NULL THEN ";
    return std::string("INSERT INTO ") + kYarnMovePieces +
           "(ucode, worker, number, pieces, n, drawn, returned, last, name_day, name_id, name) SELECT " + m +
           ".ucode, " + m + ".worker, " + m + ".number, IFNULL((SELECT pieces FROM " + kYarnReceiptPieces +
           " AS p WHERE p.ucode = " + m + ".ucode AND p.number = " + m + ".number AND p.worker = " + m +
           ".worker), 0), 1, " + m + ".drawn, " + m + ".returned, " + m + ".last, " + named + "CASE WHEN " + m +
           ".has_day THEN " + m + ".day END END, " + named + m + ".id END, " + m + ".name" + from +
           " ON CONFLICT(ucode, worker, number) DO UPDATE SET n = n + 1, drawn = drawn + excluded.drawn, returned = "
           "returned + excluded.returned, last = max(last, excluded.last), name_day = CASE WHEN name IS NULL THEN "
           "excluded.name_day ELSE name_day END, name_id = CASE WHEN name IS NULL THEN excluded.name_id ELSE "
           "name_id END, name = IFNULL(name, excluded.name); ";
  }
  static std::string SamePair(const std::string& m, const std::string& row) {
    return m + ".ucode = " + row + ".ucode AND " + m + ".worker = " + row + ".worker AND " + m + ".number = " + row +
           ".number";
  }
  static std::string Fill() {
    return AddMoves("m", std::string(" FROM ") + kYarnMoveUsage +
                             " AS m WHERE 1 ORDER BY m.ucode, m.worker, m.number, m.has_day, m.day, m.id");
  }
  // The pair `row` made again from its movements.
  static std::string Remake(const std::string& row) {
    return std::string("UPDATE ") + kYarnMovePieces +
           " SET n = 0, drawn = 0.0, returned = 0.0, last = '', name_day = NULL, name_id = NULL, name = NULL WHERE " +
           SamePair(kYarnMovePieces, row) + "; " +
           AddMoves("m", std::string(" FROM ") + kYarnMoveUsage + " AS m WHERE " + SamePair("m", row) +
                             " ORDER BY m.has_day, m.day, m.id");
  }
  // Values, not a select: a select into the view goes through a temporary table.
  static std::string RemakeOf(const std::string& row) {
    return std::string("INSERT INTO ") + kYarnMoveRemake + " VALUES (" + row + ".ucode, " + row + ".worker, " + row +
           ".number); ";
  }
  // Whether the kept movement `row` comes last in its pair: one step back from the pair's end.
  static std::string LastSql(const std::string& row) {
    return row + ".id IS (SELECT m.id FROM " + kYarnMoveUsage + " AS m WHERE " + SamePair("m", row) +
           " ORDER BY m.has_day DESC, m.day DESC, m.id DESC LIMIT 1)";
  }
  static std::string Set(const std::string& row, const std::string& pieces) {
    return std::string("UPDATE ") + kYarnMovePieces + " SET pieces = " + pieces + " WHERE ucode = " + row +
           ".ucode AND worker = " + row + ".worker AND number = " + row + ".number; ";
  }
  struct Lists {
    KeptTriggerList onMoves, onPieces, onRemake;
  };
  // The triggers on the movements' kept rows, on the pieces and on the remaking.
  static Lists Triggers() {
    const std::string name = kYarnMovePieces, moves = std::string(" ON ") + kYarnMoveUsage,
                      pieces = std::string(" ON ") + kYarnReceiptPieces;
    Lists lists;
    lists.onMoves = {{name + "_move_delete", "CREATE TRIGGER " + name + "_move_delete AFTER DELETE" + moves +
                                                 " BEGIN " + RemakeOf("OLD") + "END"},
                     {name + "_move_insert", "CREATE TRIGGER " + name + "_move_insert AFTER INSERT" + moves +
                                                 " WHEN NOT " + LastSql("NEW") + " BEGIN " + RemakeOf("NEW") + "END"},
                     // A movement that comes last in its pair (a new one, mostly) is added alone.
                     {name + "_move_last", "CREATE TRIGGER " + name + "_move_last AFTER INSERT" + moves + " WHEN " +
                                               LastSql("NEW") + " BEGIN " + AddMoves("NEW", "") + "END"},
                     {name + "_move_update", "CREATE TRIGGER " + name + "_move_update AFTER UPDATE" + moves +
                                                 " BEGIN " + RemakeOf("OLD") + RemakeOf("NEW") + "END"}};
    lists.onPieces = {{name + "_delete", "CREATE TRIGGER " + name + "_delete AFTER DELETE" + pieces + " BEGIN " +
                                             Set("OLD", "0") + "END"},
                      {name + "_insert", "CREATE TRIGGER " + name + "_insert AFTER INSERT" + pieces + " BEGIN " +
                                             Set("NEW", "NEW.pieces") + "END"},
                      {name + "_update", "CREATE TRIGGER " + name + "_update AFTER UPDATE" + pieces + " BEGIN " +
                                             Set("OLD", "0") + Set("NEW", "NEW.pieces") + "END"}};
    lists.onRemake = {{name + "_remake", "CREATE TRIGGER " + name + "_remake INSTEAD OF INSERT ON " + kYarnMoveRemake +
                                             " BEGIN " + Remake("NEW") + "END"}};
    for (auto* list : {&lists.onMoves, &lists.onPieces, &lists.onRemake}) std::sort(list->begin(), list->end());
    return lists;
  }
};

KeptTriggerList KeptTriggers(Connection& connection, const char* table, const char* on = kReceiptRecords) {
  return StoreTriggers(connection, on, table);
}

}  // namespace yarnusage
}  // namespace

void EnsureYarnUsageKept(Connection& connection) {
  using namespace yarnusage;
  if (!StoreHasTable(connection, kReceiptRecords)) return;
  // The receipts' pieces per order id an earlier build kept for the home page's tiles.
  for (const auto& trigger : KeptTriggers(connection, "yarn_receipt_order_pieces"))
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  connection.Exec("DROP TABLE IF EXISTS yarn_receipt_order_pieces");
  for (const KeptSums* kept : kKept) {
    auto wanted = kept->Triggers();
    std::sort(wanted.begin(), wanted.end());
    if (StoreHasTable(connection, kept->table) && KeptTriggers(connection, kept->table) == wanted) continue;
    for (const auto& trigger : KeptTriggers(connection, kept->table))
      connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
    connection.Exec(std::string("DROP TABLE IF EXISTS ") + kept->table);
    connection.Exec(kept->Create());
    connection.Exec(kept->Fill());
    for (const auto& trigger : wanted) connection.Exec(trigger.second);
  }
  for (const KeptRows* kept : kKeptRows) {
    if (!StoreHasTable(connection, kept->source)) continue;
    auto wanted = kept->Triggers();
    std::sort(wanted.begin(), wanted.end());
    if (StoreHasTable(connection, kept->table) && (!kept->upto || StoreHasTable(connection, kept->upto)) &&
        KeptTriggers(connection, kept->table, kept->source) == wanted)
      continue;
    for (const auto& trigger : KeptTriggers(connection, kept->table, kept->source))
      connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
    connection.Exec(std::string("DROP TABLE IF EXISTS ") + kept->table);
    for (const std::string& sql : kept->create) connection.Exec(sql);
    connection.Exec(kept->Fill());
    if (kept->upto)
      for (const std::string& sql : kept->CreateUpto()) connection.Exec(sql);
    for (const auto& trigger : wanted) connection.Exec(trigger.second);
  }
  if (!StoreHasTable(connection, kYarnMoveUsage)) return;
  // The movements' indexes by pair and by day an earlier build kept beside them.
  for (const char* index : {"_pair", "_day"})
    connection.Exec(std::string("DROP INDEX IF EXISTS ") + kYarnMoveUsage + index);
  connection.Exec(KeptPairPieces::RemakeView());
  // Made again when the pieces or the movements' rows were (their triggers went with them).
  const auto wanted = KeptPairPieces::Triggers();
  if (StoreHasTable(connection, kYarnMovePieces) &&
      KeptTriggers(connection, kYarnMovePieces, kYarnMoveUsage) == wanted.onMoves &&
      KeptTriggers(connection, kYarnMovePieces, kYarnReceiptPieces) == wanted.onPieces &&
      KeptTriggers(connection, kYarnMovePieces, kYarnMoveRemake) == wanted.onRemake) {
    connection.Exec(KeptPairPieces::NameIndex());
    return;
  }
  for (const char* on : {kYarnMoveUsage, kYarnReceiptPieces, kYarnMoveRemake})
    for (const auto& trigger : KeptTriggers(connection, kYarnMovePieces, on))
      connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  connection.Exec(std::string("DROP TABLE IF EXISTS ") + kYarnMovePieces);
  connection.Exec(KeptPairPieces::Create());
  connection.Exec(KeptPairPieces::Fill());
  connection.Exec(KeptPairPieces::NameIndex());
  for (const auto* list : {&wanted.onRemake, &wanted.onMoves, &wanted.onPieces})
    for (const auto& trigger : *list) connection.Exec(trigger.second);
}

bool YarnUsageBehind(Connection& connection) {
  using namespace yarnusage;
  auto behind = connection.Prepare(kMoves.BehindSql());
  return behind.Step() && behind.Int(0) != 0;
}

void CatchUpYarnUsage(Connection& connection) {
  using namespace yarnusage;
  if (!YarnUsageBehind(connection)) return;
  for (const std::string& sql : kMoves.CatchUpSql()) connection.Prepare(sql).Run();
}

void DropYarnUsageTriggers(Connection& connection) {
  using namespace yarnusage;
  for (const KeptSums* kept : kKept)
    for (const auto& trigger : KeptTriggers(connection, kept->table))
      connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
}

}  // namespace loomserve
