#include "SfLineGroups.h"

#include "RecordStore.h"

#include <string>

namespace loomserve {

namespace {

// The keys in the order of the table's primary key: the lookups fix the order and the type.
constexpr const char* kKeys[] = {"cCode",         "cType",  "cMainClrName", "cMainClrInfo",
                                 "cMatchClrName", "cChiMa", "cSFMgnCode"};

// A key of the line: its stored column's text, "" when it holds none.
std::string KeySql(const std::string& row, const std::string& name) {
  const std::string column = row + ".s_" + name;
  return "iif(typeof(" + column + ") = 'text', " + column + ", '')";
}

// The line's pieces: a number's whole part, else 0.
std::string PiecesSql(const std::string& row) {
  const std::string column = row + ".s_nJianshu";
  return "iif(typeof(" + column + ") IN ('integer', 'real'), CAST(" + column + " AS INTEGER), 0)";
}

}  // namespace

void EnsureSfLineGroups(Connection& db) {
  const std::string t = kSfLineGroups;
  std::string columns, keyList;
  for (const char* key : kKeys) {
    columns += std::string("s_") + key + " TEXT NOT NULL, ";
    keyList += std::string(", s_") + key;
  }
  bool exists = false;
  {
    auto query = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.Bind(1, t);
    exists = query.Step();
  }
  db.Exec("CREATE TABLE IF NOT EXISTS " + t + " (ucode TEXT NOT NULL, " + columns +
          "id INTEGER NOT NULL, rows INTEGER NOT NULL, pieces INTEGER NOT NULL, PRIMARY KEY(ucode" + keyList +
          ")) WITHOUT ROWID");

  const auto groupOf = [&](const std::string& row) {
    std::string sql = "ucode = " + row + ".ucode";
    for (const char* key : kKeys) sql += std::string(" AND s_") + key + " = " + KeySql(row, key);
    return sql;
  };
  // A line joins its group when it names an order (the lookups ask for an order's lines only).
  const auto add = [&](const std::string& row) {
    std::string values = row + ".ucode";
    for (const char* key : kKeys) values += ", " + KeySql(row, key);
    return "INSERT INTO " + t + " SELECT " + values + ", " + row + ".id, 1, " + PiecesSql(row) + " WHERE " +
           KeySql(row, "cCode") + " <> '' ON CONFLICT(ucode" + keyList +
           ") DO UPDATE SET id = min(id, excluded.id), rows = rows + 1, pieces = pieces + excluded.pieces; ";
  };
  // The first of the group's other lines, among the order's lines through their index.
  std::string sameKeys;
  for (const char* key : kKeys) sameKeys += " AND " + KeySql("s", key) + " = " + KeySql("old", key);
  const std::string nextFirst = std::string("(SELECT MIN(s.id) FROM ") + kSfLineTable +
                                " s WHERE s.ucode = old.ucode AND s.s_cCode = " + KeySql("old", "cCode") +
                                " AND s.id <> old.id" + sameKeys + ")";
  const std::string remove = "UPDATE " + t + " SET id = CASE WHEN id = old.id AND rows > 1 THEN " + nextFirst +
                             " ELSE id END, rows = rows - 1, pieces = pieces - " + PiecesSql("old") + " WHERE " +
                             groupOf("old") + "; DELETE FROM " + t + " WHERE " + groupOf("old") + " AND rows <= 0; ";
  std::string sameGroup = "old.ucode = new.ucode";
  for (const char* key : kKeys) sameGroup += " AND " + KeySql("old", key) + " = " + KeySql("new", key);
  const std::string on = std::string(" ON ") + kSfLineTable + " ";
  // A line inserted without its columns is grouped when the store's trigger fills them (an update).
  EnsureTrigger(db, t + "_insert", "CREATE TRIGGER " + t + "_insert AFTER INSERT" + on + "BEGIN " + add("new") + "END");
  EnsureTrigger(db, t + "_delete", "CREATE TRIGGER " + t + "_delete AFTER DELETE" + on + "BEGIN " + remove + "END");
  // The store updates a line's columns from its document in a trigger of its own: these follow
  // that update.
  std::string watched = "s_nJianshu";
  for (const char* key : kKeys) watched += std::string(", s_") + key;
  const std::string update = " AFTER UPDATE OF " + watched + on;
  EnsureTrigger(db, t + "_sums",
                "CREATE TRIGGER " + t + "_sums" + update + "WHEN " + sameGroup + " BEGIN UPDATE " + t +
                    " SET pieces = pieces + " + PiecesSql("new") + " - " + PiecesSql("old") + " WHERE " +
                    groupOf("new") + "; END");
  EnsureTrigger(
      db, t + "_rekey",
      "CREATE TRIGGER " + t + "_rekey" + update + "WHEN NOT (" + sameGroup + ") BEGIN " + remove + add("new") + "END");
  if (exists) return;
  std::string keys;
  for (const char* key : kKeys) keys += ", " + KeySql("s", key);
  db.Exec("INSERT INTO " + t + " SELECT s.ucode" + keys + ", MIN(s.id), COUNT(*), SUM(" + PiecesSql("s") + ") FROM " +
          kSfLineTable + " s WHERE " + KeySql("s", "cCode") + " <> '' GROUP BY s.ucode" + keys);
}

}  // namespace loomserve
