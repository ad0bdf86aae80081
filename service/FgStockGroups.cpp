// The groups of the finished-goods stock list kept beside the stock rows: one row per style,
// warehouse, colours, dye lots and size (fg_stock_groups_merged) and per those and the issuer
// (fg_stock_groups_issuer), with the first stock row's id, the number of rows, and the pieces,
// amount (whole cents) and weight (whole 0.0001) over them, from the rows' stored columns
// (s_<field>, the names the group tables' key columns share). Triggers on the stock table keep
// them in the transaction of every write; a store without them gets them at start.
#include "FgLedger.h"
#include "RecordStore.h"

#include <string>
#include <vector>

namespace loomserve {

namespace {

constexpr const char* kStockRowsTable = "f_fg_stock";
constexpr const char* kStockGroupKeys[] = {"cKuanhao",      "cCangKu",           "cMainClrName", "cMainClrCylinder",
                                           "cMatchClrName", "cMatchClrCylinder", "cChiMa"};

struct StockGroupTable {
  const char* name;
  std::vector<std::string> keys;
};

std::vector<StockGroupTable> StockGroupTables() {
  std::vector<std::string> merged(std::begin(kStockGroupKeys), std::end(kStockGroupKeys));
  std::vector<std::string> issuer = merged;
  issuer.push_back("cCusCode");
  return {{kFgStockGroupsMerged, merged}, {kFgStockGroupsIssuer, issuer}};
}

// A key of the row as the list groups it: its stored column's text, "" when it holds none.
std::string GroupKeySql(const std::string& row, const std::string& name) {
  const std::string column = row + ".s_" + name;
  return "iif(typeof(" + column + ") = 'text', " + column + ", '')";
}

std::string GroupPiecesSql(const std::string& row) { return "COALESCE(CAST(" + row + ".s_nJianshu AS INTEGER), 0)"; }

std::string GroupUnitsSql(const std::string& row, const char* name, const char* scale) {
  return "CAST(round(COALESCE(" + row + ".s_" + name + ", 0) * " + scale + ") AS INTEGER)";
}

void MakeStockGroupTable(Connection& db, const StockGroupTable& table) {
  const std::string t = table.name;
  std::string columns, keyList;
  for (const std::string& key : table.keys) {
    columns += "s_" + key + " TEXT NOT NULL, ";
    keyList += ", s_" + key;
  }
  bool exists = false;
  {
    auto query = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.Bind(1, t);
    exists = query.Step();
  }
  db.Exec("CREATE TABLE IF NOT EXISTS " + t + " (ucode TEXT NOT NULL, " + columns +
          "id INTEGER, rows INTEGER NOT NULL, pieces INTEGER NOT NULL, amount INTEGER NOT NULL, "
          "weight INTEGER NOT NULL, PRIMARY KEY(ucode" +
          keyList + ")) WITHOUT ROWID");
  // The list's order, holding the sums (and, as every index of the table, the keys).
  db.Exec("CREATE INDEX IF NOT EXISTS " + t + "_first ON " + t + "(ucode, id, pieces, amount, weight)");

  // The group of a row: its factory and keys.
  const auto groupOf = [&](const std::string& row) {
    std::string sql = "ucode = " + row + ".ucode";
    for (const std::string& key : table.keys) sql += " AND s_" + key + " = " + GroupKeySql(row, key);
    return sql;
  };
  const auto valuesOf = [&](const std::string& row) {
    std::string sql = row + ".ucode";
    for (const std::string& key : table.keys) sql += ", " + GroupKeySql(row, key);
    return sql;
  };
  const auto add = [&](const std::string& row) {
    return "INSERT INTO " + t + " VALUES(" + valuesOf(row) + ", " + row + ".id, 1, " + GroupPiecesSql(row) + ", " +
           GroupUnitsSql(row, "fAllAmount", "100") + ", " + GroupUnitsSql(row, "fAllWeight", "10000") +
           ") ON CONFLICT(ucode" + keyList +
           ") DO UPDATE SET id = min(id, excluded.id), rows = rows + 1, pieces = pieces + excluded.pieces, "
           "amount = amount + excluded.amount, weight = weight + excluded.weight; ";
  };
  // The first of the group's other rows: found through the stock's index by the columns' texts,
  // else (a group of a key that holds no text) by every row of the factory.
  std::string sameColumns, sameKeys;
  for (const std::string& key : table.keys) {
    sameColumns += " AND s.s_" + key + " = " + GroupKeySql("old", key);
    sameKeys += " AND " + GroupKeySql("s", key) + " = " + GroupKeySql("old", key);
  }
  const std::string others =
      std::string(" FROM ") + kStockRowsTable + " s WHERE s.ucode = old.ucode AND s.id <> old.id";
  const std::string nextFirst =
      "COALESCE((SELECT MIN(s.id)" + others + sameColumns + "), (SELECT MIN(s.id)" + others + sameKeys + "))";
  const std::string remove = "UPDATE " + t + " SET id = CASE WHEN id = old.id AND rows > 1 THEN " + nextFirst +
                             " ELSE id END, rows = rows - 1, pieces = pieces - " + GroupPiecesSql("old") +
                             ", amount = amount - " + GroupUnitsSql("old", "fAllAmount", "100") +
                             ", weight = weight - " + GroupUnitsSql("old", "fAllWeight", "10000") + " WHERE " +
                             groupOf("old") + "; DELETE FROM " + t + " WHERE " + groupOf("old") + " AND rows <= 0; ";
  std::string sameGroup = "old.ucode = new.ucode";
  for (const std::string& key : table.keys)
    sameGroup += " AND " + GroupKeySql("old", key) + " = " + GroupKeySql("new", key);
  const std::string on = std::string(" ON ") + kStockRowsTable + " ";
  // A row inserted without its columns is grouped when the store's trigger fills them (an update).
  std::string filled = "new.s_nJianshu IS NOT NULL OR new.s_fAllAmount IS NOT NULL OR new.s_fAllWeight IS NOT NULL";
  for (const std::string& key : table.keys) filled += " OR new.s_" + key + " IS NOT NULL";
  EnsureTrigger(
      db, t + "_insert",
      "CREATE TRIGGER " + t + "_insert AFTER INSERT" + on + "WHEN " + filled + " BEGIN " + add("new") + "END");
  EnsureTrigger(db, t + "_delete", "CREATE TRIGGER " + t + "_delete AFTER DELETE" + on + "BEGIN " + remove + "END");
  // The store updates a row's columns from its document in a trigger of its own: these follow
  // that update. A movement changes the sums only.
  std::string watched = "s_nJianshu, s_fAllAmount, s_fAllWeight";
  for (const std::string& key : table.keys) watched += ", s_" + key;
  const std::string update = " AFTER UPDATE OF " + watched + on;
  EnsureTrigger(db, t + "_sums",
                "CREATE TRIGGER " + t + "_sums" + update + "WHEN " + sameGroup + " BEGIN UPDATE " + t +
                    " SET pieces = pieces + " + GroupPiecesSql("new") + " - " + GroupPiecesSql("old") +
                    ", amount = amount + " + GroupUnitsSql("new", "fAllAmount", "100") + " - " +
                    GroupUnitsSql("old", "fAllAmount", "100") + ", weight = weight + " +
                    GroupUnitsSql("new", "fAllWeight", "10000") + " - " + GroupUnitsSql("old", "fAllWeight", "10000") +
                    " WHERE " + groupOf("new") + "; END");
  EnsureTrigger(
      db, t + "_rekey",
      "CREATE TRIGGER " + t + "_rekey" + update + "WHEN NOT (" + sameGroup + ") BEGIN " + remove + add("new") + "END");
  if (exists) return;
  std::string keys;
  for (const std::string& key : table.keys) keys += ", " + GroupKeySql("s", key);
  db.Exec("INSERT INTO " + t + " SELECT s.ucode" + keys + ", MIN(s.id), COUNT(*), SUM(" + GroupPiecesSql("s") +
          "), SUM(" + GroupUnitsSql("s", "fAllAmount", "100") + "), SUM(" + GroupUnitsSql("s", "fAllWeight", "10000") +
          ") FROM " + kStockRowsTable + " s GROUP BY s.ucode" + keys);
}

}  // namespace

void EnsureFgStockGroups(Connection& db) {
  for (const StockGroupTable& table : StockGroupTables()) MakeStockGroupTable(db, table);
}

}  // namespace loomserve
