/*
 * Creates the stamp row first and then the triggers, whose UPDATE would change no row while the
 * stamp is missing.
 */
#include "TableStamp.h"

#include "RecordStore.h"

namespace loomserve {

void EnsureTableStamp(Connection& connection, const std::string& table) {
  connection.Exec(
      "CREATE TABLE IF NOT EXISTS table_stamps(name TEXT PRIMARY KEY, stamp INTEGER NOT NULL) WITHOUT ROWID");
  // The plain INSERT would break the primary key on a second start, so it runs only for a table
  // without a stamp.
  if (!TableStamp(connection, table)) {
    auto insert = connection.Prepare("INSERT INTO table_stamps VALUES (?, random())");
    insert.Bind(1, table);
    insert.Step();
  }
  for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
    // For table t this gives t_stamp_INSERT, t_stamp_UPDATE and t_stamp_DELETE.
    const std::string name = table + "_stamp_" + event;
    EnsureTrigger(connection, name,
                  "CREATE TRIGGER " + name + " AFTER " + event + " ON " + table +
                      " BEGIN UPDATE table_stamps SET stamp = random() WHERE name = '" + table + "'; END");
  }
}

std::optional<long long> TableStamp(Connection& connection, const std::string& table) {
  auto query = connection.Prepare("SELECT stamp FROM table_stamps WHERE name = ?");
  query.Bind(1, table);
  if (!query.Step()) return std::nullopt;
  return query.Int(0);
}

}  // namespace loomserve
