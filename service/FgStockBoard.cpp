// The stock board's styles kept beside the stock rows: per factory and style (the stored column's
// text, "" when it holds none) the first and last stock row, the number of rows, the pieces, and
// the amount and weight added row by row in the rows' order as doubles (so that they are the sums
// a pass over the rows makes), with the numbers of its colour pairs and sizes, kept as sets in
// two tables of their own. A stock row stored last of its style is added alone; any other write
// makes its style's rows again from the stock rows, in their order.
#include "FgLedger.h"
#include "RecordStore.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace fgboard {

constexpr const char* kStockRows = "f_fg_stock";
constexpr const char* kRowsIndex = "fg_stock_board_rows";

using TriggerList = std::vector<std::pair<std::string, std::string>>;

// A key column of the row (of the table itself for "") as the board reads it: its text, "" when
// it holds none.
std::string TextOf(const std::string& row, const char* name) {
  const std::string column = (row.empty() ? "" : row + ".") + "s_" + name;
  return "iif(typeof(" + column + ") = 'text', " + column + ", '')";
}
std::string StyleOf(const std::string& row) { return TextOf(row, "cKuanhao"); }
std::string ColourOf(const std::string& row) {
  return TextOf(row, "cMainClrName") + " || char(31) || " + TextOf(row, "cMatchClrName");
}
std::string SizeOf(const std::string& row) { return TextOf(row, "cChiMa"); }
std::string PiecesOf(const std::string& row) { return "COALESCE(CAST(" + row + ".s_nJianshu AS INTEGER), 0)"; }
// A double as the board reads it (NULL as 0), 0.0 added first as the pass's sum starts.
std::string RealOf(const std::string& row, const char* name) {
  return "0.0 + COALESCE(CAST(" + row + ".s_" + name + " AS REAL), 0.0)";
}

std::string SameStyle(const std::string& table, const std::string& row) {
  return std::string(table) + ".ucode = " + row + ".ucode AND " + table + ".s_cKuanhao = " + StyleOf(row);
}

// The rows `s` of `where` (read from `from`) added to their styles' board rows one by one in
// their order.
std::string AddRows(const std::string& from, const std::string& where) {
  return std::string("INSERT INTO ") + kFgStockBoard +
         "(ucode, s_cKuanhao, id, last, rows, pieces, amount, weight, colours, sizes) SELECT s.ucode, " + StyleOf("s") +
         ", s.id, s.id, 1, " + PiecesOf("s") + ", " + RealOf("s", "fAllAmount") + ", " + RealOf("s", "fAllWeight") +
         ", 0, 0" + from + " WHERE " + where + " ORDER BY s.ucode, " + StyleOf("s") +
         ", s.id ON CONFLICT(ucode, s_cKuanhao) DO UPDATE SET id = min(id, excluded.id), last = max(last, "
         "excluded.last), rows = rows + 1, pieces = pieces + excluded.pieces, amount = amount + excluded.amount, "
         "weight = weight + excluded.weight; ";
}
// The colour pairs and sizes of the rows `s` of `where`, and the numbers of them on their styles'
// board rows (of `styles`, a condition on the board table).
std::string AddKeys(const std::string& from, const std::string& where, const std::string& styles) {
  std::string sql;
  for (const auto& [table, key] : {std::pair{kFgStockBoardColours, ColourOf("s")}, {kFgStockBoardSizes, SizeOf("s")}})
    sql += std::string("INSERT INTO ") + table + " SELECT s.ucode, " + StyleOf("s") + ", " + key + from + " WHERE " +
           where + " ON CONFLICT DO NOTHING; ";
  return sql + "UPDATE " + kFgStockBoard + " SET colours = (SELECT COUNT(*) FROM " + kFgStockBoardColours +
         " AS k WHERE k.ucode = " + kFgStockBoard + ".ucode AND k.s_cKuanhao = " + kFgStockBoard +
         ".s_cKuanhao), sizes = (SELECT COUNT(*) FROM " + kFgStockBoardSizes +
         " AS k WHERE k.ucode = " + kFgStockBoard + ".ucode AND k.s_cKuanhao = " + kFgStockBoard +
         ".s_cKuanhao) WHERE " + styles + "; ";
}

std::string StyleRows() { return std::string(" FROM ") + kStockRows + " AS s INDEXED BY " + kRowsIndex; }

// The style of `row` made again from its stock rows.
std::string Remake(const std::string& row) {
  const std::string rows = "s.ucode = " + row + ".ucode AND " + StyleOf("s") + " = " + StyleOf(row);
  std::string sql;
  for (const char* table : {kFgStockBoard, kFgStockBoardColours, kFgStockBoardSizes})
    sql += std::string("DELETE FROM ") + table + " WHERE " + SameStyle(table, row) + "; ";
  return sql + AddRows(StyleRows(), rows) + AddKeys(StyleRows(), rows, SameStyle(kFgStockBoard, row));
}

// The row `NEW` added to its style alone.
std::string AddLast() {
  const std::string from = std::string(" FROM ") + kStockRows + " AS s", rows = "s.id = NEW.id";
  return AddRows(from, rows) + AddKeys(from, rows, SameStyle(kFgStockBoard, "NEW"));
}

// Whether a stock row of the style of NEW comes after it.
std::string Followed() {
  return std::string("EXISTS (SELECT 1 FROM ") + kFgStockBoard + " WHERE " + SameStyle(kFgStockBoard, "NEW") + " AND " +
         kFgStockBoard + ".last > NEW.id)";
}

const char* const kWatched[] = {"cKuanhao",     "nJianshu",      "fAllAmount", "fAllWeight",
                                "cMainClrName", "cMatchClrName", "cChiMa"};

TriggerList Triggers() {
  const std::string name = kFgStockBoard, on = std::string(" ON ") + kStockRows + " ";
  // A row inserted with every stored column empty while its document holds some of them is
  // filled by the store's own trigger (an update): it joins the board then.
  std::string columns = "ucode, id", empty, fromDoc, changed = "OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id";
  for (const char* field : kWatched) {
    const std::string column = std::string("s_") + field;
    columns += ", " + column;
    changed += " OR NOT (OLD." + column + " IS NEW." + column + " AND typeof(OLD." + column + ") = typeof(NEW." +
               column + "))";
  }
  for (const char* column :
       {"cKuanhao", "cCangKu", "cCusCode", "cMainClrName", "cMainClrInfo", "cMainClrCylinder", "cMatchClrName",
        "cMatchClrInfo", "cMatchClrCylinder", "cChiMa", "nJianshu", "fAllAmount", "fAllWeight"}) {
    empty += std::string(empty.empty() ? "" : " AND ") + "NEW.s_" + column + " IS NULL";
    fromDoc += std::string(fromDoc.empty() ? "" : " AND ") + "json_extract(NEW.doc, '$." + column + "') IS NULL";
  }
  const std::string complete = "(NOT (" + empty + ") OR (" + fromDoc + "))";
  TriggerList triggers = {
      {name + "_insert", "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + "WHEN " + complete + " AND " +
                             Followed() + " BEGIN " + Remake("NEW") + "END"},
      {name + "_insert_last", "CREATE TRIGGER " + name + "_insert_last AFTER INSERT" + on + "WHEN " + complete +
                                  " AND NOT " + Followed() + " BEGIN " + AddLast() + "END"},
      {name + "_delete", "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + "BEGIN " + Remake("OLD") + "END"},
      {name + "_update", "CREATE TRIGGER " + name + "_update AFTER UPDATE OF " + columns + on + "WHEN " + changed +
                             " BEGIN " + Remake("OLD") + Remake("NEW") + "END"}};
  std::sort(triggers.begin(), triggers.end());
  return triggers;
}

}  // namespace fgboard
}  // namespace

void EnsureFgStockBoard(Connection& db) {
  using namespace fgboard;
  if (!StoreHasTable(db, kStockRows)) return;
  // The stock rows of a style in their order, with what the board reads of them.
  db.Exec(std::string("CREATE INDEX IF NOT EXISTS ") + kRowsIndex + " ON " + kStockRows + " (ucode, " + StyleOf("") +
          ", id, s_cKuanhao, s_nJianshu, s_fAllAmount, s_fAllWeight, s_cMainClrName, s_cMatchClrName, s_cChiMa)");
  const TriggerList wanted = Triggers();
  if (StoreHasTable(db, kFgStockBoard) && StoreTriggers(db, kStockRows, kFgStockBoard) == wanted) return;
  for (const auto& trigger : StoreTriggers(db, kStockRows, kFgStockBoard))
    db.Exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
  for (const char* table : {kFgStockBoard, kFgStockBoardColours, kFgStockBoardSizes})
    db.Exec(std::string("DROP TABLE IF EXISTS ") + table);
  db.Exec(std::string("CREATE TABLE ") + kFgStockBoard +
          " (ucode TEXT NOT NULL, s_cKuanhao TEXT NOT NULL, id INTEGER NOT NULL, last INTEGER NOT NULL, rows INTEGER "
          "NOT NULL, pieces INTEGER NOT NULL, amount REAL NOT NULL, weight REAL NOT NULL, colours INTEGER NOT NULL, "
          "sizes INTEGER NOT NULL, PRIMARY KEY(ucode, s_cKuanhao)) WITHOUT ROWID");
  // The board's order, holding what a page reads.
  db.Exec(std::string("CREATE INDEX ") + kFgStockBoard + "_first ON " + kFgStockBoard +
          " (ucode, id, s_cKuanhao, pieces, amount, weight, colours, sizes)");
  for (const char* table : {kFgStockBoardColours, kFgStockBoardSizes})
    db.Exec(std::string("CREATE TABLE ") + table +
            " (ucode TEXT NOT NULL, s_cKuanhao TEXT NOT NULL, k TEXT NOT NULL, PRIMARY KEY(ucode, s_cKuanhao, k)) "
            "WITHOUT ROWID");
  db.Exec(AddRows(StyleRows(), "1"));
  db.Exec(AddKeys(StyleRows(), "1", "1"));
  for (const auto& trigger : wanted) db.Exec(trigger.second);
}

}  // namespace loomserve
