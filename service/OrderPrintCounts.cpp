/*
 * Keeps per-order totals inside SQLite: triggers on each family's table adjust a count row as
 * records come, go or change, and a lookup reads that one row by its key. The triggers and the
 * first fill are built from the same two SQL helpers, so they count by one rule.
 * EnsureOrderPrintCounts must have run before OrderPrintCounts, which reads the table it creates.
 */
#include "OrderPrintCounts.h"

#include "RecordStore.h"

namespace loomserve {

namespace {

std::string OrderOf(const std::string& row) { return "json_extract(" + row + ".doc, '$.nOrderId')"; }

// 1 for a printed record (as a parsed record reads nPrint: a whole number, else 0), else 0.
std::string PrintedSql(const std::string& row) {
  return "iif(json_type(" + row + ".doc, '$.nPrint') = 'integer' AND json_extract(" + row +
         ".doc, '$.nPrint') > 0, 1, 0)";
}

}  // namespace

void EnsureOrderPrintCounts(Connection& db) {
  const std::string t = kOrderPrintCounts;
  // Read before the CREATE below, after which the table is there either way; it decides whether
  // the fill runs.
  const bool exists = StoreHasTable(db, t);
  // The order key keeps the stored value as it is (no affinity), so that it matches as the
  // records' own nOrderId does.
  db.Exec("CREATE TABLE IF NOT EXISTS " + t +
          " (ucode TEXT NOT NULL, family TEXT NOT NULL, order_id NOT NULL, rows INTEGER NOT NULL, printed INTEGER NOT "
          "NULL, PRIMARY KEY(ucode, family, order_id)) WITHOUT ROWID");
  for (const char* family : kPrintCountedFamilies) {
    const std::string table = std::string("f_") + family, name = t + "_" + family, on = " ON " + table + " ";
    if (!StoreHasTable(db, table)) continue;
    const std::string quoted = std::string("'") + family + "'";
    // Counts one record in. A record without an order is left out, as order_id cannot be NULL.
    const auto join = [&](const std::string& row) {
      return "INSERT INTO " + t + " SELECT " + row + ".ucode, " + quoted + ", " + OrderOf(row) + ", 1, " +
             PrintedSql(row) + " WHERE " + OrderOf(row) +
             " IS NOT NULL ON CONFLICT(ucode, family, order_id) DO UPDATE SET rows = rows + 1, printed = printed + "
             "excluded.printed; ";
    };
    // Counts one record out. The DELETE comes second so that it sees the lowered count and removes
    // a row that reached 0.
    const auto leave = [&](const std::string& row) {
      const std::string same =
          " WHERE ucode = " + row + ".ucode AND family = " + quoted + " AND order_id = " + OrderOf(row);
      return "UPDATE " + t + " SET rows = rows - 1, printed = printed - " + PrintedSql(row) + same + "; DELETE FROM " +
             t + same + " AND rows <= 0; ";
    };
    EnsureTrigger(db, name + "_insert",
                  "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + "BEGIN " + join("new") + "END");
    EnsureTrigger(db, name + "_delete",
                  "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + "BEGIN " + leave("old") + "END");
    // Old out, then new in, so a record moved to another order changes both rows. From rows 3 and
    // printed 1, an nPrint going from 0 to 2 gives 2 and 1, then 3 and 2.
    EnsureTrigger(db, name + "_update",
                  "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on +
                      "WHEN old.doc IS NOT new.doc OR old.ucode IS NOT new.ucode BEGIN " + leave("old") + join("new") +
                      "END");
    // An older table may already hold these keys, and the plain INSERT below would fail on its
    // primary key.
    if (exists) continue;
    db.Exec("INSERT INTO " + t + " SELECT r.ucode, " + quoted + ", " + OrderOf("r") + ", COUNT(*), SUM(" +
            PrintedSql("r") + ") FROM " + table + " r WHERE " + OrderOf("r") + " IS NOT NULL GROUP BY r.ucode, " +
            OrderOf("r"));
  }
}

PrintCounts OrderPrintCounts(Connection& db, const std::string& factory, const char* family, long long orderId) {
  auto stmt = db.Prepare(std::string("SELECT rows, printed FROM ") + kOrderPrintCounts +
                         " WHERE ucode = ?1 AND family = ?2 AND order_id = ?3");
  stmt.Bind(1, factory).Bind(2, std::string_view(family)).Bind(3, orderId);
  PrintCounts counts;
  // An order without records of the family has no row, and both counts stay 0.
  if (stmt.Step()) counts = {stmt.Int(0), stmt.Int(1)};
  return counts;
}

}  // namespace loomserve
