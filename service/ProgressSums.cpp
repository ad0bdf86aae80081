#include "ProgressSums.h"

#include "RecordStore.h"

#include <algorithm>

namespace loomserve {

namespace {

constexpr const char* kOrders = "f_order";
constexpr const char* kCells = "f_order_cell";
constexpr const char* kRecords = "f_trans_record";
// The cell texts in the order of the text columns c0..c4.
constexpr const char* kTextFields[] = {"cMainClrName", "cMatchClrName", "cMainClrInfo", "cMatchClrInfo", "cChiMa"};

// The values as the handlers read them from the stored columns: texts ("" for none), the order
// id and the process as integers, the pieces rounded to whole ones.
std::string AsText(const std::string& row, const char* field) {
  return "IFNULL(CAST(" + row + ".s_" + field + " AS TEXT), '')";
}
std::string AsInt(const std::string& row, const char* field) {
  return "CAST(IFNULL(" + row + ".s_" + field + ", 0) AS INTEGER)";
}
std::string Rounded(const std::string& row, const char* field) {
  return "CAST(ROUND(IFNULL(" + row + ".s_" + field + ", 0)) AS INTEGER)";
}
std::string OrderId(const std::string& row) { return AsInt(row, "nOrderId"); }
std::string Sent(const std::string& row) { return AsInt(row, "nRecordType") + " = 0"; }

std::string TextValues(const std::string& row) {
  std::string sql;
  for (const char* field : kTextFields) sql += (sql.empty() ? "" : ", ") + AsText(row, field);
  return sql;
}
std::string SameTexts(const std::string& texts, const std::string& row) {
  std::string sql;
  for (int i = 0; i < 5; ++i)
    sql += std::string(i ? " AND " : "") + texts + ".c" + std::to_string(i) + " = " + AsText(row, kTextFields[i]);
  return sql;
}
std::string TextId(const std::string& row) {
  return "(SELECT t.id FROM progress_text AS t WHERE " + SameTexts("t", row) + ")";
}
std::string AddText(const std::string& row) {
  return "INSERT OR IGNORE INTO progress_text(c0, c1, c2, c3, c4) SELECT " + TextValues(row) + " WHERE " +
         OrderId(row) + " <> 0; ";
}
std::string Changed(const std::string& compared) { return "(OLD.ucode IS NOT NEW.ucode" + compared + ")"; }
std::string ChangedOf(const std::vector<std::string>& values) {
  std::string sql;
  for (const auto& value : values) {
    std::string old = value, now = value;
    for (auto* text : {&old, &now}) {
      const std::string to = text == &old ? "OLD." : "NEW.";
      for (std::size_t at = text->find("ROW."); at != std::string::npos; at = text->find("ROW.", at))
        text->replace(at, 4, to);
    }
    sql += " OR " + old + " IS NOT " + now;
  }
  return Changed(sql);
}

// ---- the cells -------------------------------------------------------------------------------

std::string CellKey(const std::string& row) {
  return "ucode = " + row + ".ucode AND order_id = " + OrderId(row) + " AND text_id = " + TextId(row);
}
std::string AddCell(const std::string& row) {
  return AddText(row) + "INSERT INTO progress_cell SELECT " + row + ".ucode, " + OrderId(row) + ", " + TextId(row) +
         ", 1, " + Rounded(row, "nQuantity") + ", " + row + ".id WHERE " + OrderId(row) +
         " <> 0 ON CONFLICT(ucode, order_id, text_id) DO UPDATE SET n = n + 1, quantity = quantity + "
         "excluded.quantity, first = MIN(first, excluded.first); ";
}
// A cell that goes: a first that goes takes the next cell of the order with the same texts.
std::string TakeCell(const std::string& row) {
  std::string same;
  for (const char* field : kTextFields) same += " AND " + AsText("c", field) + " = " + AsText(row, field);
  const std::string next = "SELECT MIN(c.id) FROM " + std::string(kCells) + " AS c WHERE c.ucode = " + row +
                           ".ucode AND c.s_nOrderId = " + row + ".s_nOrderId AND c.id <> " + row + ".id" + same;
  return "UPDATE progress_cell SET n = n - 1, quantity = quantity - " + Rounded(row, "nQuantity") +
         ", first = CASE WHEN first <> " + row + ".id THEN first ELSE IFNULL((" + next + "), -1) END WHERE " +
         CellKey(row) + "; DELETE FROM progress_cell WHERE " + CellKey(row) + " AND n <= 0; ";
}

// ---- the steps -------------------------------------------------------------------------------

std::string StepKey(const std::string& row) { return CellKey(row) + " AND process = " + AsInt(row, "nProcessID"); }
std::string SentPieces(const std::string& row) {
  return "CASE WHEN " + Sent(row) + " THEN " + Rounded(row, "nReceiptNum") + " ELSE 0 END";
}
std::string ReceivedPieces(const std::string& row) {
  return "CASE WHEN " + Sent(row) + " THEN 0 ELSE " + Rounded(row, "nReceiptNum") + " END";
}
std::string AddStep(const std::string& row) {
  return AddText(row) + "INSERT INTO progress_step SELECT " + row + ".ucode, " + OrderId(row) + ", " + TextId(row) +
         ", " + AsInt(row, "nProcessID") + ", " + SentPieces(row) + ", " + ReceivedPieces(row) + ", 1 WHERE " +
         OrderId(row) +
         " <> 0 ON CONFLICT(ucode, order_id, text_id, process) DO UPDATE SET sent = sent + excluded.sent, recv = "
         "recv + excluded.recv, n = n + 1; ";
}
std::string TakeStep(const std::string& row) {
  return "UPDATE progress_step SET sent = sent - (" + SentPieces(row) + "), recv = recv - (" + ReceivedPieces(row) +
         "), n = n - 1 WHERE " + StepKey(row) + "; DELETE FROM progress_step WHERE " + StepKey(row) + " AND n <= 0; ";
}

// ---- the orders ------------------------------------------------------------------------------

// The order's record date, style and number as its store reads them, from the row of f_order.
std::string OrderValues(Connection& connection, const Family& orders) {
  const RecordStore store(connection, orders, "");
  return store.FieldSql("dRecordDate") + ", " + store.FieldSql("cKuanhao") + ", " + store.FieldSql("cWeaveOrder");
}
std::string KeepOrder(const std::string& values, const std::string& row) {
  return "INSERT OR REPLACE INTO progress_order SELECT ucode, id, " + values + " FROM " + kOrders +
         " WHERE id = " + row + ".id; ";
}
std::string DropOrder(const std::string& row) {
  return "DELETE FROM progress_order WHERE ucode = " + row + ".ucode AND id = " + row + ".id; ";
}

std::vector<std::string> TextsAnd(std::vector<std::string> values) {
  for (const char* field : kTextFields) values.push_back(AsText("ROW", field));
  return values;
}

// The trigger texts, by name.
std::vector<std::pair<std::string, std::string>> Triggers(const std::string& orderValues) {
  const std::string orders = std::string(" ON ") + kOrders;
  const std::string cells = std::string(" ON ") + kCells, records = std::string(" ON ") + kRecords;
  const std::string cellChanged = ChangedOf(TextsAnd({OrderId("ROW"), Rounded("ROW", "nQuantity")}));
  const std::string stepChanged =
      ChangedOf(TextsAnd({OrderId("ROW"), AsInt("ROW", "nProcessID"), Sent("ROW"), Rounded("ROW", "nReceiptNum")}));
  return {
      {"progress_order_insert", "CREATE TRIGGER progress_order_insert AFTER INSERT" + orders + " BEGIN " +
                                    KeepOrder(orderValues, "NEW") + "END"},
      {"progress_order_update", "CREATE TRIGGER progress_order_update AFTER UPDATE" + orders + " BEGIN " +
                                    DropOrder("OLD") + KeepOrder(orderValues, "NEW") + "END"},
      {"progress_order_delete",
       "CREATE TRIGGER progress_order_delete AFTER DELETE" + orders + " BEGIN " + DropOrder("OLD") + "END"},
      {"progress_cell_insert",
       "CREATE TRIGGER progress_cell_insert AFTER INSERT" + cells + " BEGIN " + AddCell("NEW") + "END"},
      {"progress_cell_update", "CREATE TRIGGER progress_cell_update AFTER UPDATE" + cells + " WHEN " + cellChanged +
                                   " BEGIN " + TakeCell("OLD") + AddCell("NEW") + "END"},
      {"progress_cell_delete",
       "CREATE TRIGGER progress_cell_delete AFTER DELETE" + cells + " BEGIN " + TakeCell("OLD") + "END"},
      {"progress_step_insert",
       "CREATE TRIGGER progress_step_insert AFTER INSERT" + records + " BEGIN " + AddStep("NEW") + "END"},
      {"progress_step_update", "CREATE TRIGGER progress_step_update AFTER UPDATE" + records + " WHEN " + stepChanged +
                                   " BEGIN " + TakeStep("OLD") + AddStep("NEW") + "END"},
      {"progress_step_delete",
       "CREATE TRIGGER progress_step_delete AFTER DELETE" + records + " BEGIN " + TakeStep("OLD") + "END"},
  };
}

std::vector<std::string> ExistingTriggers(Connection& connection) {
  std::vector<std::string> existing;
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND (name LIKE 'progress_order_%' OR name LIKE "
      "'progress_cell_%' OR name LIKE 'progress_step_%')");
  while (names.Step()) existing.push_back(names.Text(0) + '\n' + names.Text(1));
  return existing;
}

void Refill(Connection& connection, const std::string& orderValues) {
  connection.Exec("INSERT INTO progress_order SELECT ucode, id, " + orderValues + " FROM " + kOrders);
  for (const char* table : {kCells, kRecords})
    connection.Exec("INSERT OR IGNORE INTO progress_text(c0, c1, c2, c3, c4) SELECT DISTINCT " + TextValues("r") +
                    " FROM " + table + " AS r WHERE " + OrderId("r") + " <> 0");
  connection.Exec("INSERT INTO progress_cell SELECT r.ucode, " + OrderId("r") + " AS o, t.id, COUNT(*), SUM(" +
                  Rounded("r", "nQuantity") + "), MIN(r.id) FROM " + kCells + " AS r JOIN progress_text AS t ON " +
                  SameTexts("t", "r") + " WHERE " + OrderId("r") + " <> 0 GROUP BY r.ucode, o, t.id");
  connection.Exec("INSERT INTO progress_step SELECT r.ucode, " + OrderId("r") + " AS o, t.id, " +
                  AsInt("r", "nProcessID") + " AS p, SUM(" + SentPieces("r") + "), SUM(" + ReceivedPieces("r") +
                  "), COUNT(*) FROM " + kRecords + " AS r JOIN progress_text AS t ON " + SameTexts("t", "r") +
                  " WHERE " + OrderId("r") + " <> 0 GROUP BY r.ucode, o, t.id, p");
}

}  // namespace

void EnsureProgressSums(Connection& connection, const RouteTable& table) {
  const Family* orders = table.FindFamily("order");
  if (!orders || !table.FindFamily("order_cell") || !table.FindFamily("trans_record")) return;
  const std::string orderValues = OrderValues(connection, *orders);
  const auto triggers = Triggers(orderValues);
  std::vector<std::string> existing = ExistingTriggers(connection), wanted;
  for (const auto& [name, sql] : triggers) wanted.push_back(name + '\n' + sql);
  std::sort(existing.begin(), existing.end());
  std::sort(wanted.begin(), wanted.end());
  {
    auto kept = connection.Prepare(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('progress_order', 'progress_text', "
        "'progress_cell', 'progress_step')");
    if (kept.Step() && kept.Int(0) == 4 && existing == wanted) return;
  }
  for (const auto& trigger : existing)
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.substr(0, trigger.find('\n')) + "\"");
  connection.Exec("DROP TABLE IF EXISTS progress_step");
  connection.Exec("DROP TABLE IF EXISTS progress_cell");
  connection.Exec("DROP TABLE IF EXISTS progress_text");
  connection.Exec("DROP TABLE IF EXISTS progress_order");
  // The values keep the types the orders hold.
  connection.Exec(
      "CREATE TABLE progress_order (ucode TEXT NOT NULL, id INTEGER NOT NULL, day, style, weave_order, PRIMARY "
      "KEY(ucode, id)) WITHOUT ROWID");
  connection.Exec(
      "CREATE TABLE progress_text (id INTEGER PRIMARY KEY, c0 TEXT NOT NULL, c1 TEXT NOT NULL, c2 TEXT NOT NULL, c3 "
      "TEXT NOT NULL, c4 TEXT NOT NULL, UNIQUE(c0, c1, c2, c3, c4))");
  connection.Exec(
      "CREATE TABLE progress_cell (ucode TEXT NOT NULL, order_id INTEGER NOT NULL, text_id INTEGER NOT NULL, n "
      "INTEGER NOT NULL, quantity INTEGER NOT NULL, first INTEGER NOT NULL, PRIMARY KEY(ucode, order_id, text_id)) "
      "WITHOUT ROWID");
  connection.Exec(
      "CREATE TABLE progress_step (ucode TEXT NOT NULL, order_id INTEGER NOT NULL, text_id INTEGER NOT NULL, process "
      "INTEGER NOT NULL, sent INTEGER NOT NULL, recv INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY(ucode, "
      "order_id, text_id, process)) WITHOUT ROWID");
  Refill(connection, orderValues);
  for (const auto& [name, sql] : triggers) connection.Exec(sql);
}

void DropProgressSumTriggers(Connection& connection) {
  for (const auto& trigger : ExistingTriggers(connection))
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.substr(0, trigger.find('\n')) + "\"");
}

std::vector<std::pair<long long, std::array<std::string, 5>>> ProgressTexts(Connection& connection) {
  std::vector<std::pair<long long, std::array<std::string, 5>>> texts;
  auto stmt = connection.Prepare("SELECT id, c0, c1, c2, c3, c4 FROM progress_text");
  while (stmt.Step()) {
    std::array<std::string, 5> values;
    for (int i = 0; i < 5; ++i) values[static_cast<std::size_t>(i)] = stmt.Text(i + 1);
    texts.emplace_back(stmt.Int(0), std::move(values));
  }
  return texts;
}

void EachProgressOrder(Connection& connection, const std::string& factory,
                       const std::function<void(long long, const std::string&, std::string, std::string)>& each) {
  auto stmt = connection.Prepare("SELECT id, day, style, weave_order FROM progress_order WHERE ucode = ?");
  stmt.Bind(1, factory);
  while (stmt.Step()) each(stmt.Int(0), stmt.Text(1), stmt.Text(2), stmt.Text(3));
}

void EachProgressCell(Connection& connection, const std::string& factory,
                      const std::function<void(long long, long long, long long, long long)>& each) {
  auto stmt = connection.Prepare("SELECT order_id, text_id, quantity, first FROM progress_cell WHERE ucode = ?");
  stmt.Bind(1, factory);
  while (stmt.Step()) each(stmt.Int(0), stmt.Int(1), stmt.Int(2), stmt.Int(3));
}

void EachProgressStep(Connection& connection, const std::string& factory,
                      const std::function<void(long long, long long, long long, long long, long long)>& each) {
  auto stmt = connection.Prepare("SELECT order_id, text_id, process, sent, recv FROM progress_step WHERE ucode = ?");
  stmt.Bind(1, factory);
  while (stmt.Step()) each(stmt.Int(0), stmt.Int(1), stmt.Int(2), stmt.Int(3), stmt.Int(4));
}

}  // namespace loomserve
