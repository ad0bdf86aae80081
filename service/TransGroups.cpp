#include "TransGroups.h"

#include "HomeTileSums.h"
#include "ProgressSums.h"
#include "RecordStore.h"
#include "RecordWriteLog.h"
#include "SalaryGroups.h"
#include "TransStatGroups.h"
#include "TransStatTotals.h"
#include "WorkerOutputGroups.h"
#include "YarnUsageKept.h"

#include <algorithm>
#include <stdexcept>

namespace loomserve {

namespace {

constexpr const char* kRecords = "f_trans_record";
constexpr const char* kOrders = "f_order";

// How the groups of the views are made: each part of a view is a stored field of the records, or
// (one they do not hold) the field of the record's order, as the merged search maps it: a text
// value, "" for another or for an order the record does not name.
struct Parts {
  const Family& records;
  const Family& orders;

  bool Mapped(const std::string& part) const {
    const FieldDef* field = records.Find(part);
    return !field || field->name != part;
  }
  static std::string Column(const std::string& row, const std::string& field) { return row + ".s_" + field; }
  // Whether the row has every stored column empty.
  std::string Empty(const std::string& row) const {
    std::string sql;
    for (const auto& field : records.fields)
      if (field.stored) sql += std::string(sql.empty() ? "(" : " AND ") + Column(row, field.name) + " IS NULL";
    return sql + ")";
  }
  // The order's value of the field, row being an order.
  std::string OrderValue(const std::string& part, const std::string& order) const {
    const FieldDef* field = orders.Find(part);
    const std::string value =
        field && field->stored ? Column(order, field->name) : "json_extract(" + order + ".doc, '$." + part + "')";
    return "CASE WHEN typeof(" + value + ") = 'text' THEN " + value + " ELSE '' END";
  }
  // The value of the record's order (by the order id as text, as the search's map finds it).
  std::string Mapped(const std::string& part, const std::string& row) const {
    const std::string id = Column(row, "nOrderId");
    return "IFNULL((SELECT " + OrderValue(part, "o") + " FROM " + kOrders + " AS o WHERE o.id = CAST(" + id +
           " AS INTEGER) AND o.ucode = " + row + ".ucode AND CAST(o.id AS TEXT) = CAST(" + id + " AS TEXT)), '')";
  }
  std::string Value(const std::string& part, const std::string& row) const {
    return Mapped(part) ? Mapped(part, row) : Column(row, part);
  }
  // The row's group in the view: its parts' values as one JSON array text.
  std::string Key(const std::vector<std::string>& view, const std::string& row) const {
    std::string key = "json_array(";
    for (std::size_t i = 0; i < view.size(); ++i) key += (i ? ", " : "") + Value(view[i], row);
    return key + ")";
  }
  // The row's pieces, weight in whole 0.00000001 kg and pay in cents (its pieces times its rate
  // to the cent, as the search sums them).
  static std::string Pieces(const std::string& row) { return "IFNULL(" + Column(row, "nReceiptNum") + ", 0)"; }
  static std::string Weight(const std::string& row) {
    return "CAST(ROUND(IFNULL(" + Column(row, "fReceiptWeight") + ", 0) * 1e8) AS INTEGER)";
  }
  static std::string Pay(const std::string& row) {
    return "CAST(ROUND(" + Pieces(row) + " * IFNULL(" + Column(row, "fUnitGongJia") + ", 0) * 1e2) AS INTEGER)";
  }
  // The row joins its group (a lower id becomes its first), when `when` holds.
  std::string Join(int number, const std::vector<std::string>& view, const std::string& row,
                   const std::string& when) const {
    const std::string group = "ucode = " + row + ".ucode AND view = " + std::to_string(number) +
                              " AND k = " + Key(view, row) + " AND " + when;
    // The first is written only when it changes (a write of it moves its index entry).
    return "INSERT INTO trans_group SELECT " + row + ".ucode, " + std::to_string(number) + ", " + Key(view, row) +
           ", " + row + ".id, 1, " + Pieces(row) + ", " + Weight(row) + ", " + Pay(row) + " WHERE " + when +
           " ON CONFLICT(ucode, view, k) DO UPDATE SET n = n + 1, pieces = pieces + excluded.pieces, weight = weight "
           "+ excluded.weight, pay = pay + excluded.pay; UPDATE trans_group SET first = " +
           row + ".id WHERE " + group + " AND first > " + row + ".id; ";
  }
  // The row's sums changed, its group stayed.
  std::string Resum(int number, const std::vector<std::string>& view) const {
    return "UPDATE trans_group SET pieces = pieces + " + Pieces("NEW") + " - " + Pieces("OLD") +
           ", weight = weight + " + Weight("NEW") + " - " + Weight("OLD") + ", pay = pay + " + Pay("NEW") + " - " +
           Pay("OLD") + " WHERE ucode = NEW.ucode AND view = " + std::to_string(number) +
           " AND k = " + Key(view, "NEW") + "; ";
  }
  // The first record of the view's group of these values (a text of SQL each) of the factory
  // (read through the index led by the records' own fields, with a mapped part only among the
  // orders of the group's value, or among every record for ""), `also` narrowing the records.
  std::string Next(const std::vector<std::string>& view, const std::vector<std::string>& values,
                   const std::string& factory, const std::string& also) const {
    std::string same = "r.ucode = " + factory + also, mapped;
    for (std::size_t i = 0; i < view.size(); ++i)
      if (Mapped(view[i])) {
        same += " AND " + Mapped(view[i], "r") + " = " + values[i];
        mapped = values[i];
      } else {
        same += " AND " + Column("r", view[i]) + " IS " + values[i];
      }
    // Over a bare MIN(r.id) SQLite walks an index of one of the fields in id order instead; that
    // serves only the view of every record.
    const std::string least = view.empty() ? "MIN(r.id)" : "MIN(r.id + 0)";
    const std::string next = "SELECT " + least + " FROM " + std::string(kRecords) + " AS r WHERE " + same;
    if (mapped.empty()) return next;
    std::string part;
    for (std::size_t i = 0; i < view.size(); ++i)
      if (Mapped(view[i])) part = view[i];
    return "SELECT MIN(v) FROM (SELECT (SELECT " + least + " FROM " + std::string(kOrders) + " AS o CROSS JOIN " +
           kRecords + " AS r WHERE o.ucode = " + factory + " AND " + OrderValue(part, "o") + " = " + mapped +
           " AND r.s_nOrderId = +o.id AND " + same + ") AS v UNION ALL SELECT CASE WHEN " + mapped + " = '' THEN (" +
           next + ") END)";
  }
  // The row leaves its group, when `when` holds: a group it was the first of takes the next
  // record in it, -1 when none is left.
  std::string Leave(int number, const std::vector<std::string>& view, const std::string& row,
                    const std::string& when) const {
    std::vector<std::string> values;
    for (const auto& part : view) values.push_back(Value(part, row));
    const std::string next = Next(view, values, row + ".ucode", " AND r.id <> " + row + ".id");
    const std::string group = "ucode = " + row + ".ucode AND view = " + std::to_string(number) +
                              " AND k = " + Key(view, row) + " AND " + when;
    return "UPDATE trans_group SET n = n - 1, pieces = pieces - " + Pieces(row) + ", weight = weight - " + Weight(row) +
           ", pay = pay - " + Pay(row) + ", first = CASE WHEN first <> " + row +
           ".id THEN first WHEN n = 1 THEN -1 ELSE IFNULL((" + next + "), -1) END WHERE " + group + "; ";
  }
};

std::string Numbers(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

// The views' groups of the factory made again from its records.
std::string Refill(const Parts& parts, const std::vector<int>& numbers, const std::string& factory) {
  const auto& views = TransGroupViews();
  std::string sql;
  if (!factory.empty())
    sql += "DELETE FROM trans_group WHERE ucode = " + factory + " AND view IN (" + Numbers(numbers) + "); ";
  for (const int v : numbers)
    sql += "INSERT INTO trans_group SELECT r.ucode, " + std::to_string(v) + ", " + parts.Key(views[v], "r") +
           " AS gk, MIN(r.id), COUNT(*), SUM(" + Parts::Pieces("r") + "), SUM(" + Parts::Weight("r") + "), SUM(" +
           Parts::Pay("r") + ") FROM " + kRecords + " AS r WHERE NOT " + parts.Empty("r") +
           (factory.empty() ? "" : " AND r.ucode = " + factory) + " GROUP BY r.ucode, gk; ";
  return sql;
}

// The trigger texts, by name.
std::vector<std::pair<std::string, std::string>> Triggers(const Parts& parts) {
  const auto& views = TransGroupViews();
  std::vector<std::string> keyed;  // every record field a view's group follows, once
  std::vector<int> all, mapped;
  std::string orderChanged;
  for (std::size_t v = 0; v < views.size(); ++v) {
    all.push_back(static_cast<int>(v));
    for (const auto& part : views[v]) {
      const std::string field = parts.Mapped(part) ? "nOrderId" : part;
      const FieldDef* def = parts.records.Find(field);
      if (!def || !def->stored) throw std::logic_error("a merged view groups by " + field + ", which is not stored");
      if (std::find(keyed.begin(), keyed.end(), field) == keyed.end()) keyed.push_back(field);
      if (parts.Mapped(part) && (mapped.empty() || mapped.back() != static_cast<int>(v))) {
        mapped.push_back(static_cast<int>(v));
        orderChanged += (orderChanged.empty() ? "" : " OR ") + parts.OrderValue(part, "OLD") + " IS NOT " +
                        parts.OrderValue(part, "NEW");
      }
    }
  }
  // A record with every stored column empty is in no group (the search does not read the kept
  // groups while there is one); one inserted so gets them from the family's insert trigger, whose
  // update joins it to its groups here.
  const auto empty = [&](const std::string& row) { return parts.Empty(row); };
  std::string changed = "OLD.ucode IS NOT NEW.ucode";
  for (const auto& field : keyed)
    changed += " OR " + Parts::Column("OLD", field) + " IS NOT " + Parts::Column("NEW", field);
  changed = "(" + changed + " OR " + empty("OLD") + " IS NOT " + empty("NEW") + ")";
  std::string resummed;
  for (const char* field : {"nReceiptNum", "fReceiptWeight", "fUnitGongJia"})
    resummed += std::string(resummed.empty() ? "(" : " OR ") + Parts::Column("OLD", field) + " IS NOT " +
                Parts::Column("NEW", field);
  resummed += ")";
  const std::string gone =
      "DELETE FROM trans_group WHERE ucode = OLD.ucode AND view IN (" + Numbers(all) + ") AND first = -1; ";
  std::string join, leave, moved, resum;
  for (const int v : all) {
    join += parts.Join(v, views[v], "NEW", "1");
    leave += parts.Leave(v, views[v], "OLD", "1");
    moved += parts.Leave(v, views[v], "OLD", "NOT " + empty("OLD"));
    resum += parts.Resum(v, views[v]);
  }
  // Groups left empty go before the row joins its groups again.
  moved += gone;
  for (const int v : all) moved += parts.Join(v, views[v], "NEW", "NOT " + empty("NEW"));
  const std::string on = std::string(" ON ") + kRecords, onOrders = std::string(" ON ") + kOrders;
  std::vector<std::pair<std::string, std::string>> triggers = {
      {"trans_group_insert",
       "CREATE TRIGGER trans_group_insert AFTER INSERT" + on + " WHEN NOT " + empty("NEW") + " BEGIN " + join + "END"},
      {"trans_group_update",
       "CREATE TRIGGER trans_group_update AFTER UPDATE" + on + " WHEN " + changed + " BEGIN " + moved + "END"},
      {"trans_group_resum", "CREATE TRIGGER trans_group_resum AFTER UPDATE" + on + " WHEN NOT " + changed +
                                " AND NOT " + empty("NEW") + " AND " + resummed + " BEGIN " + resum + "END"},
      {"trans_group_delete", "CREATE TRIGGER trans_group_delete AFTER DELETE" + on + " WHEN NOT " + empty("OLD") +
                                 " AND NOT EXISTS (SELECT 1 FROM trans_group_pause)" + " BEGIN " + leave + gone +
                                 "END"}};
  if (mapped.empty()) return triggers;
  // An order whose mapped value changes, or that comes or goes while records name it, changes
  // the groups of its factory's mapped views: they are made again.
  const auto named = [](const std::string& row) {
    return "EXISTS (SELECT 1 FROM " + std::string(kRecords) + " WHERE ucode = " + row + ".ucode AND s_nOrderId = +" +
           row + ".id)";
  };
  triggers.push_back({"trans_group_order_insert", "CREATE TRIGGER trans_group_order_insert AFTER INSERT" + onOrders +
                                                      " WHEN " + named("NEW") + " BEGIN " +
                                                      Refill(parts, mapped, "NEW.ucode") + "END"});
  triggers.push_back({"trans_group_order_update", "CREATE TRIGGER trans_group_order_update AFTER UPDATE" + onOrders +
                                                      " WHEN " + orderChanged + " BEGIN " +
                                                      Refill(parts, mapped, "NEW.ucode") + "END"});
  triggers.push_back({"trans_group_order_delete", "CREATE TRIGGER trans_group_order_delete AFTER DELETE" + onOrders +
                                                      " WHEN " + named("OLD") + " BEGIN " +
                                                      Refill(parts, mapped, "OLD.ucode") + "END"});
  return triggers;
}

}  // namespace

void EnsureTransGroupTable(Connection& connection, const RouteTable& table) {
  const Family* records = table.FindFamily("trans_record");
  const Family* orders = table.FindFamily("order");
  if (!records || !orders) return;
  EnsureTransStatTable(connection);
  EnsureTransStatTotals(connection);
  EnsureWorkerOutputTable(connection);
  EnsureHomeTileSums(connection);
  EnsureYarnUsageKept(connection);
  const Parts parts{*records, *orders};
  // Made again, with the groups refilled, when the views changed; an unchanged store writes nothing.
  const auto triggers = Triggers(parts);
  std::vector<std::string> existing;
  {
    auto names =
        connection.Prepare("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'trans_group_%'");
    while (names.Step()) existing.push_back(names.Text(0) + '\n' + names.Text(1));
  }
  std::vector<std::string> wanted;
  for (const auto& [name, sql] : triggers) wanted.push_back(name + '\n' + sql);
  std::sort(existing.begin(), existing.end());
  std::sort(wanted.begin(), wanted.end());
  {
    auto kept = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'trans_group'");
    if (kept.Step() && existing == wanted) return;
  }
  for (const auto& trigger : existing)
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.substr(0, trigger.find('\n')) + "\"");
  connection.Exec("DROP TABLE IF EXISTS trans_group");
  connection.Exec(
      "CREATE TABLE trans_group (ucode TEXT NOT NULL, view INTEGER NOT NULL, k TEXT NOT NULL, first INTEGER NOT "
      "NULL, n INTEGER NOT NULL, pieces INTEGER NOT NULL, weight INTEGER NOT NULL, pay INTEGER NOT NULL, PRIMARY "
      "KEY(ucode, view, k)) WITHOUT ROWID");
  connection.Exec("CREATE INDEX trans_group_first ON trans_group(ucode, view, first)");
  // The row that pauses the delete trigger while a batch deletion keeps the groups itself
  // (DeleteTransRecords), within its transaction.
  connection.Exec("DROP TABLE IF EXISTS trans_group_pause");
  connection.Exec("CREATE TABLE trans_group_pause (on_ INTEGER)");
  std::vector<int> all;
  for (std::size_t v = 0; v < TransGroupViews().size(); ++v) all.push_back(static_cast<int>(v));
  connection.Exec(Refill(parts, all, ""));
  for (const auto& [name, sql] : triggers) connection.Exec(sql);
}

long long DropTransGroupTriggers(Connection& connection) {
  std::vector<std::string> names;
  {
    auto found =
        connection.Prepare("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'trans_group_%'");
    while (found.Step()) names.push_back(found.Text(0));
  }
  for (const auto& name : names) connection.Exec("DROP TRIGGER IF EXISTS \"" + name + "\"");
  DropTransStatTriggers(connection);
  DropWorkerOutputTriggers(connection);
  DropProgressSumTriggers(connection);
  DropHomeTileSumTriggers(connection);
  DropYarnUsageTriggers(connection);
  DropSalaryGroupTriggers(connection);
  DropRecordLogTriggers(connection);
  auto last = connection.Prepare(std::string("SELECT IFNULL(MAX(id), 0) FROM ") + kRecords);
  return last.Step() ? last.Int(0) : 0;
}

void AddBulkTransRecords(Connection& connection, const RouteTable& table, long long lastId) {
  const Family* records = table.FindFamily("trans_record");
  const Family* orders = table.FindFamily("order");
  if (!records || !orders) return;
  AddBulkTransStats(connection, lastId);
  EnsureTransStatTotals(connection);
  AddBulkWorkerOutputs(connection, lastId);
  EnsureProgressSums(connection, table);
  AddBulkHomeTileSums(connection, lastId);
  EnsureYarnUsageKept(connection);
  AddBulkSalaryGroups(connection);
  RemakeRecordLogTriggers(connection, table);
  {
    auto kept = connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'trans_group'");
    if (!kept.Step()) return EnsureTransGroupTable(connection, table);
  }
  const Parts parts{*records, *orders};
  const auto& views = TransGroupViews();
  for (std::size_t v = 0; v < views.size(); ++v) {
    auto add = connection.Prepare(
        "INSERT INTO trans_group SELECT r.ucode, " + std::to_string(v) + ", " + parts.Key(views[v], "r") +
        " AS gk, MIN(r.id), COUNT(*), SUM(" + Parts::Pieces("r") + "), SUM(" + Parts::Weight("r") + "), SUM(" +
        Parts::Pay("r") + ") FROM " + kRecords + " AS r WHERE r.id > ? AND NOT " + parts.Empty("r") +
        " GROUP BY r.ucode, gk ON CONFLICT(ucode, view, k) DO UPDATE SET first = CASE WHEN first < 0 OR "
        "excluded.first < first THEN excluded.first ELSE first END, n = n + excluded.n, pieces = pieces + "
        "excluded.pieces, weight = weight + excluded.weight, pay = pay + excluded.pay");
    add.Bind(1, lastId).Run();
  }
  for (const auto& [name, sql] : Triggers(parts)) connection.Exec(sql);
}

int DeleteTransRecords(Connection& connection, const RouteTable& table, const std::string& factory, RecordStore& store,
                       const std::string& ids) {
  const Family* records = table.FindFamily("trans_record");
  const Family* orders = table.FindFamily("order");
  if (!records || !orders) return store.DeleteEach(ids);
  const Parts parts{*records, *orders};
  const auto& views = TransGroupViews();
  std::vector<int> all;
  for (std::size_t v = 0; v < views.size(); ++v) all.push_back(static_cast<int>(v));
  // The deltas in a table of the connection's own, which the store's log never holds.
  connection.Exec(
      "CREATE TEMP TABLE IF NOT EXISTS trans_group_delta (ucode TEXT NOT NULL, view INTEGER NOT NULL, k TEXT NOT "
      "NULL, n INTEGER NOT NULL, pieces INTEGER NOT NULL, weight INTEGER NOT NULL, pay INTEGER NOT NULL)");
  for (const int v : all) {
    auto delta = connection.Prepare(
        "INSERT INTO temp.trans_group_delta SELECT r.ucode, " + std::to_string(v) + ", " + parts.Key(views[v], "r") +
        " AS gk, COUNT(*), SUM(" + Parts::Pieces("r") + "), SUM(" + Parts::Weight("r") + "), SUM(" + Parts::Pay("r") +
        ") FROM " + kRecords + " AS r WHERE +r.ucode = ? AND r.id IN (SELECT value FROM json_each(?)) AND NOT " +
        parts.Empty("r") + " GROUP BY gk");
    delta.Bind(1, factory).Bind(2, ids).Run();
  }
  connection.Exec("INSERT INTO trans_group_pause VALUES(1)");
  const int deleted = store.DeleteEach(ids);
  connection.Exec("DELETE FROM trans_group_pause");
  connection.Exec(
      "UPDATE trans_group AS g SET n = g.n - d.n, pieces = g.pieces - d.pieces, weight = g.weight - d.weight, pay = "
      "g.pay - d.pay, first = CASE WHEN g.n = d.n THEN -1 ELSE g.first END FROM temp.trans_group_delta AS d WHERE "
      "g.ucode "
      "= d.ucode AND g.view = d.view AND g.k = d.k");
  connection.Exec("DELETE FROM temp.trans_group_delta");
  // The groups whose first record went take their next one.
  for (const int v : all) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < views[v].size(); ++i)
      values.push_back("json_extract(trans_group.k, '$[" + std::to_string(i) + "]')");
    auto next = connection.Prepare(
        "UPDATE trans_group SET first = IFNULL((" + parts.Next(views[v], values, "trans_group.ucode", "") +
        "), -1) WHERE ucode = ? AND view = " + std::to_string(v) + " AND first IN (SELECT value FROM json_each(?))");
    next.Bind(1, factory).Bind(2, ids).Run();
  }
  auto gone =
      connection.Prepare("DELETE FROM trans_group WHERE ucode = ? AND view IN (" + Numbers(all) + ") AND first = -1");
  gone.Bind(1, factory).Run();
  return deleted;
}

bool TransGroupsHoldEvery(Connection& connection, const RouteTable& table, const std::string& factory) {
  const Family* records = table.FindFamily("trans_record");
  const Family* orders = table.FindFamily("order");
  if (!records || !orders) return false;
  auto stmt = connection.Prepare(std::string("SELECT 1 FROM ") + kRecords + " AS r WHERE r.ucode = ? AND " +
                                 Parts{*records, *orders}.Empty("r") + " LIMIT 1");
  stmt.Bind(1, factory);
  return !stmt.Step();
}

bool TransRecordTimesWithin(Connection& connection, const std::string& factory, const std::vector<std::string>& from,
                            const std::vector<std::string>& below) {
  // A record outside: one without a time (no bound holds for it), or one past a bound.
  const std::string records = std::string("SELECT 1 FROM ") + kRecords + " WHERE ucode = ?1 AND s_dRecordTime ";
  std::string sql = "SELECT EXISTS(" + records + "IS NULL)";
  int index = 2;
  for (std::size_t i = 0; i < from.size(); ++i) sql += " OR EXISTS(" + records + "< ?" + std::to_string(index++) + ")";
  for (std::size_t i = 0; i < below.size(); ++i)
    sql += " OR EXISTS(" + records + ">= ?" + std::to_string(index++) + ")";
  auto stmt = connection.Prepare(sql);
  stmt.Bind(1, factory);
  index = 2;
  for (const auto& bound : from) stmt.Bind(index++, bound);
  for (const auto& bound : below) stmt.Bind(index++, bound);
  stmt.Step();
  return stmt.Int(0) == 0;
}

long long TransGroupRecords(Connection& connection, const std::string& factory, int view) {
  auto stmt = connection.Prepare("SELECT TOTAL(n) FROM trans_group WHERE ucode = ? AND view = ?");
  stmt.Bind(1, factory).Bind(2, static_cast<long long>(view));
  stmt.Step();
  return static_cast<long long>(stmt.Real(0));
}

long long TransGroupCount(Connection& connection, const std::string& factory, int view) {
  auto stmt = connection.Prepare("SELECT COUNT(*) FROM trans_group WHERE ucode = ? AND view = ?");
  stmt.Bind(1, factory).Bind(2, static_cast<long long>(view));
  stmt.Step();
  return stmt.Int(0);
}

std::string TransGroupPage(Connection& connection, const std::string& factory, int view, long long limit,
                           long long offset, long long groups) {
  std::string members;
  for (std::size_t i = 0; i < TransGroupViews().at(static_cast<std::size_t>(view)).size(); ++i)
    members += "'g" + std::to_string(i) + "', json_extract(k, '$[" + std::to_string(i) + "]'), ";
  // The page's keys are found in the index of first records alone, which holds the key: skipping
  // the offset's groups reads no group row, and only the page's groups are looked up. A page in
  // the later half is walked to from the last group, so that no page skips more than half.
  const bool fromEnd = offset > groups / 2 && offset < groups;
  const long long skipped = fromEnd ? std::max(0LL, groups - offset - limit) : offset;
  const long long taken = fromEnd ? std::min(limit, groups - offset) : limit;
  const std::string order = fromEnd ? "first DESC, k DESC" : "first, k";
  auto stmt = connection.Prepare(
      "SELECT IFNULL(json_group_array(json_object(" + members +
      "'s0', pieces, 's1', weight / 1e8, 's2', pay / 1e2)), '[]') FROM (SELECT g.k, g.pieces, g.weight, g.pay FROM "
      "(SELECT k, first FROM trans_group WHERE ucode = ?1 AND view = ?2 ORDER BY " +
      order +
      " LIMIT ?3 OFFSET ?4) AS p JOIN trans_group AS g ON g.ucode = ?1 AND g.view = ?2 AND g.k = p.k ORDER BY "
      "p.first, p.k)");
  stmt.Bind(1, factory).Bind(2, static_cast<long long>(view)).Bind(3, taken).Bind(4, skipped);
  stmt.Step();
  return stmt.Text(0);
}

std::vector<double> TransGroupSums(Connection& connection, const std::string& factory, int view) {
  auto stmt = connection.Prepare(
      "SELECT TOTAL(pieces), TOTAL(weight) / 1e8, TOTAL(pay) / 1e2 FROM trans_group WHERE ucode = ? AND view = ?");
  stmt.Bind(1, factory).Bind(2, static_cast<long long>(view));
  stmt.Step();
  return {stmt.Real(0), stmt.Real(1), stmt.Real(2)};
}

}  // namespace loomserve
