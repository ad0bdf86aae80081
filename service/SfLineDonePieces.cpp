/*
 * Builds the SQL that keeps running sums of the lines' pieces and reads them back. The same small
 * expression builders serve the first fill, the joining of a line's new state and the leaving of
 * its old one, so that a line leaves the group it joined. EnsureSfLineDonePieces has to run before
 * EachDoneGroup, which reads the table without checking for it. Both go by kDoneKeys, which gives
 * the key columns and the names a filter may use.
 */
#include "SfLineDonePieces.h"

#include "RecordStore.h"
#include "SfLineGroups.h"

#include <stdexcept>

namespace loomserve {

namespace {

// The stored fields the lookups filter on besides the order, in the primary key's order.
constexpr const char* kDoneKeys[] = {"cType", "cMainClrName", "cMatchClrName", "cChiMa", "cKuanhao"};

std::string TextOf(const std::string& value) { return "iif(typeof(" + value + ") = 'text', " + value + ", '')"; }
// A missing field becomes an empty text because the key columns are NOT NULL, and because a null
// would fail the equality by which a leaving line finds its row.
std::string KeyOf(const std::string& row, const char* name) { return "IFNULL(" + row + ".s_" + name + ", '')"; }
std::string DocumentOf(const std::string& row) { return TextOf(row + ".s_cSFMgnCode"); }
std::string WarehouseOf(const std::string& row) { return TextOf("json_extract(" + row + ".doc, '$.cCangKu')"); }
// The line's pieces: a number's whole part, else 0.
std::string PiecesOf(const std::string& row) {
  // The type is tested before the cast, since CAST alone would read a text '12' as 12. Here that
  // text counts 0, and 3.7 counts 3.
  const std::string column = row + ".s_nJianshu";
  return "iif(typeof(" + column + ") IN ('integer', 'real'), CAST(" + column + " AS INTEGER), 0)";
}
// Joining and the first fill both ask this. Leaving need not: no row is kept with an empty order,
// and a null order equals nothing.
std::string NamesOrder(const std::string& row) {
  return "typeof(" + row + ".s_cCode) = 'text' AND " + row + ".s_cCode <> ''";
}

bool IsKey(std::string_view name) {
  for (const char* key : kDoneKeys)
    if (name == key) return true;
  return false;
}

}  // namespace

void EnsureSfLineDonePieces(Connection& db) {
  const std::string t = kSfLineDone;
  if (!StoreHasTable(db, kSfLineTable)) return;
  // Read before the CREATE below, after which a new table could not be told from an old one.
  const bool exists = StoreHasTable(db, t);
  std::string keyColumns = "ucode, s_cCode";
  for (const char* key : kDoneKeys) keyColumns += std::string(", s_") + key;
  keyColumns += ", document, warehouse";
  // The key columns keep the stored values as they are (no affinity): a line's text matches a
  // text asked for as its stored column does.
  std::string columns = "ucode TEXT NOT NULL, s_cCode NOT NULL";
  for (const char* key : kDoneKeys) columns += std::string(", s_") + key + " NOT NULL";
  db.Exec("CREATE TABLE IF NOT EXISTS " + t + " (" + columns +
          ", document TEXT NOT NULL, warehouse TEXT NOT NULL, rows INTEGER NOT NULL, pieces INTEGER NOT NULL, "
          "PRIMARY KEY(" +
          keyColumns + ")) WITHOUT ROWID");
  const auto values = [&](const std::string& row) {
    std::string sql = row + ".ucode, " + row + ".s_cCode";
    for (const char* key : kDoneKeys) sql += ", " + KeyOf(row, key);
    return sql + ", " + DocumentOf(row) + ", " + WarehouseOf(row);
  };
  const auto join = [&](const std::string& row) {
    // A line comes in as a group of one, or adds to the row already there: 2 rows with 30 pieces
    // and a line of 5 give 3 rows with 35.
    return "INSERT INTO " + t + " SELECT " + values(row) + ", 1, " + PiecesOf(row) + " WHERE " + NamesOrder(row) +
           " ON CONFLICT(" + keyColumns + ") DO UPDATE SET rows = rows + 1, pieces = pieces + excluded.pieces; ";
  };
  std::string same = "ucode = old.ucode AND s_cCode = old.s_cCode";
  for (const char* key : kDoneKeys) same += std::string(" AND s_") + key + " = " + KeyOf("old", key);
  same += " AND document = " + DocumentOf("old") + " AND warehouse = " + WarehouseOf("old");
  // The row goes when its last line leaves. The count decides this and not the pieces, as lines of
  // 0 pieces also make a group.
  const std::string leave = "UPDATE " + t + " SET rows = rows - 1, pieces = pieces - " + PiecesOf("old") + " WHERE " +
                            same + "; DELETE FROM " + t + " WHERE " + same + " AND rows <= 0; ";
  const std::string on = std::string(" ON ") + kSfLineTable + " ";
  EnsureTrigger(db, t + "_insert",
                "CREATE TRIGGER " + t + "_insert AFTER INSERT" + on + "BEGIN " + join("new") + "END");
  EnsureTrigger(db, t + "_delete", "CREATE TRIGGER " + t + "_delete AFTER DELETE" + on + "BEGIN " + leave + "END");
  // The document (its warehouse) and the stored columns, which the store's own trigger may set
  // after the document: each change leaves the line's old group and joins its new one.
  std::string watched = "ucode, doc, s_cCode, s_cSFMgnCode, s_nJianshu";
  for (const char* key : kDoneKeys) watched += std::string(", s_") + key;
  EnsureTrigger(
      db, t + "_update",
      "CREATE TRIGGER " + t + "_update AFTER UPDATE OF " + watched + on + "BEGIN " + leave + join("new") + "END");
  if (exists) return;
  // Grouped by the selected expressions, not the raw columns: a null and an empty field give the
  // same key, and as two groups they would collide on the primary key.
  std::string groups = "s.ucode, s.s_cCode";
  for (const char* key : kDoneKeys) groups += ", " + KeyOf("s", key);
  groups += ", " + DocumentOf("s") + ", " + WarehouseOf("s");
  db.Exec("INSERT INTO " + t + " SELECT " + values("s") + ", COUNT(*), SUM(" + PiecesOf("s") + ") FROM " +
          kSfLineTable + " s WHERE " + NamesOrder("s") + " GROUP BY " + groups);
}

void EachDoneGroup(Connection& db, const std::string& factory, const std::string& order,
                   const std::vector<std::pair<const char*, std::string>>& filters,
                   const std::function<void(std::string_view, std::string_view, long long)>& each) {
  std::string sql =
      std::string("SELECT document, warehouse, SUM(pieces) FROM ") + kSfLineDone + " WHERE ucode = ?1 AND s_cCode = ?2";
  for (const auto& [name, value] : filters) {
    // The name is pasted into the SQL, so a name outside kDoneKeys throws before anything is
    // prepared.
    if (!IsKey(name)) throw std::logic_error(std::string("the kept line pieces have no key ") + name);
    sql += std::string(" AND s_") + name + " = ?";
  }
  auto stmt = db.Prepare(sql + " GROUP BY document, warehouse");
  stmt.Bind(1, factory).Bind(2, order);
  // A bare ? takes the number after the highest one so far, so the first filter is parameter 3.
  for (size_t i = 0; i < filters.size(); ++i) stmt.Bind(static_cast<int>(i) + 3, filters[i].second);
  while (stmt.Step()) each(stmt.TextView(0), stmt.TextView(1), stmt.Int(2));
}

}  // namespace loomserve
