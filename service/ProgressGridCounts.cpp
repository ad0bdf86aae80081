#include "ProgressGridCounts.h"

namespace loomserve {
namespace {

// The ids keep the types the cells and links hold, so that they match an order's id as the
// cells' and links' own do (a number equal to it, never a text); the processes likewise.
constexpr const char* kGridOrderTable =
    "CREATE TABLE progress_grid_order (ucode TEXT NOT NULL, order_id NOT NULL, cells INTEGER NOT NULL, links INTEGER "
    "NOT NULL, live INTEGER NOT NULL, PRIMARY KEY(ucode, order_id)) WITHOUT ROWID";
constexpr const char* kGridLinkTable =
    "CREATE TABLE progress_grid_link (ucode TEXT NOT NULL, process NOT NULL, order_id NOT NULL, n INTEGER NOT NULL, "
    "PRIMARY KEY(ucode, process, order_id)) WITHOUT ROWID";

// Whether an order of the factory `ucode` with the id `id` is there and not voided.
std::string OrderLive(const std::string& ucode, const std::string& id) {
  return "(typeof(" + id + ") IN ('integer', 'real') AND EXISTS (SELECT 1 FROM f_order AS o WHERE o.id = " + id +
         " AND o.ucode = " + ucode + " AND IFNULL(o.s_bInvalid, 0) = 0))";
}
std::string RowLive() { return OrderLive("progress_grid_order.ucode", "progress_grid_order.order_id"); }

// Whether the link `row` counts: of an order, at a process.
std::string LinkCounted(const std::string& row) {
  return row + ".s_nWeavID IS NOT NULL AND IFNULL(" + row + ".s_nProcessID, 0) <> 0";
}

// The order row of (ucode, id) given `cells` and `links` more.
std::string AddToCounts(const std::string& ucode, const std::string& id, const char* cells, const char* links,
                        const std::string& when) {
  return "INSERT INTO progress_grid_order SELECT " + ucode + ", " + id + ", " + cells + ", " + links + ", " +
         OrderLive(ucode, id) + " WHERE " + when + " ON CONFLICT(ucode, order_id) DO UPDATE SET cells = cells + " +
         cells + ", links = links + " + links + "; ";
}
std::string TakeFromCounts(const std::string& ucode, const std::string& id, const char* cells, const char* links,
                           const std::string& when) {
  const std::string key = "ucode = " + ucode + " AND order_id = " + id + " AND " + when;
  return "UPDATE progress_grid_order SET cells = cells - " + std::string(cells) + ", links = links - " + links +
         " WHERE " + key + "; DELETE FROM progress_grid_order WHERE " + key + " AND cells <= 0 AND links <= 0; ";
}

std::string CountCell(const std::string& row) {
  return AddToCounts(row + ".ucode", row + ".s_nOrderId", "1", "0", row + ".s_nOrderId IS NOT NULL");
}
std::string UncountCell(const std::string& row) {
  return TakeFromCounts(row + ".ucode", row + ".s_nOrderId", "1", "0", "1");
}

std::string GridLinkKey(const std::string& row) {
  return "ucode = " + row + ".ucode AND process = " + row + ".s_nProcessID AND order_id = " + row + ".s_nWeavID";
}
std::string CountLink(const std::string& row) {
  return AddToCounts(row + ".ucode", row + ".s_nWeavID", "0", "1", LinkCounted(row)) +
         "INSERT INTO progress_grid_link SELECT " + row + ".ucode, " + row + ".s_nProcessID, " + row +
         ".s_nWeavID, 1 WHERE " + LinkCounted(row) + " ON CONFLICT(ucode, process, order_id) DO UPDATE SET n = n + 1; ";
}
std::string UncountLink(const std::string& row) {
  return TakeFromCounts(row + ".ucode", row + ".s_nWeavID", "0", "1", LinkCounted(row)) +
         "UPDATE progress_grid_link SET n = n - 1 WHERE " + GridLinkKey(row) + " AND " + LinkCounted(row) +
         "; DELETE FROM progress_grid_link WHERE " + GridLinkKey(row) + " AND n <= 0; ";
}

// The order row of the order `row`'s id and factory told again whether the order is live (the id
// without its type, so that it finds the row of an equal number only).
std::string RetellOrder(const std::string& row) {
  return "UPDATE progress_grid_order SET live = " + RowLive() + " WHERE ucode = " + row + ".ucode AND order_id = (" +
         row + ".id + 0); ";
}

// The triggers of `table` named progress_sums_grid_<name>_*: a row counted when added, uncounted
// when it goes, and both when `changed` holds of a change.
std::vector<std::pair<std::string, std::string>> CountingTriggers(const std::string& name, const std::string& table,
                                                                  const std::string& changed,
                                                                  std::string (*count)(const std::string&),
                                                                  std::string (*uncount)(const std::string&)) {
  const std::string prefix = "progress_sums_grid_" + name + "_";
  const auto trigger = [&](const char* event, const char* kind, const std::string& when, const std::string& body) {
    const std::string named = prefix + event;
    return std::pair{named,
                     "CREATE TRIGGER " + named + " AFTER " + kind + " ON " + table + when + " BEGIN " + body + "END"};
  };
  return {trigger("insert", "INSERT", "", count("NEW")),
          trigger("update", "UPDATE", " WHEN " + changed, uncount("OLD") + count("NEW")),
          trigger("delete", "DELETE", "", uncount("OLD"))};
}

}  // namespace

const std::vector<std::string>& ProgressGridTables() {
  static const std::vector<std::string> tables = {"progress_grid_order", "progress_grid_link"};
  return tables;
}

void CreateProgressGridTables(Connection& connection) {
  for (const std::string& table : ProgressGridTables()) connection.Exec("DROP TABLE IF EXISTS " + table);
  connection.Exec(kGridOrderTable);
  connection.Exec(kGridLinkTable);
}

void FillProgressGridTables(Connection& connection) {
  connection.Exec(
      "INSERT INTO progress_grid_order SELECT ucode, k, SUM(c), SUM(l), 0 FROM (SELECT ucode, s_nOrderId AS k, 1 AS c, "
      "0 AS l FROM f_order_cell WHERE s_nOrderId IS NOT NULL UNION ALL SELECT ucode, s_nWeavID, 0, 1 FROM "
      "f_order_proset AS r WHERE " +
      LinkCounted("r") + ") GROUP BY ucode, k");
  connection.Exec("UPDATE progress_grid_order SET live = " + RowLive());
  connection.Exec(
      "INSERT INTO progress_grid_link SELECT ucode, s_nProcessID, s_nWeavID, COUNT(*) FROM f_order_proset AS r WHERE " +
      LinkCounted("r") + " GROUP BY ucode, s_nProcessID, s_nWeavID");
}

std::vector<std::pair<std::string, std::string>> ProgressGridTriggers() {
  auto triggers =
      CountingTriggers("cell", "f_order_cell", "OLD.ucode IS NOT NEW.ucode OR OLD.s_nOrderId IS NOT NEW.s_nOrderId",
                       CountCell, UncountCell);
  for (auto& trigger : CountingTriggers("link", "f_order_proset",
                                        "OLD.ucode IS NOT NEW.ucode OR OLD.s_nWeavID IS NOT NEW.s_nWeavID OR "
                                        "OLD.s_nProcessID IS NOT NEW.s_nProcessID",
                                        CountLink, UncountLink))
    triggers.push_back(std::move(trigger));
  // An order told again is neither counted nor uncounted: each of its changes tells the old id and
  // the new one.
  for (auto& trigger :
       CountingTriggers("order", "f_order",
                        "OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id OR OLD.s_bInvalid IS NOT NEW.s_bInvalid",
                        RetellOrder, RetellOrder))
    triggers.push_back(std::move(trigger));
  return triggers;
}

}  // namespace loomserve
