/*
 * Builds SQL text for triggers that keep progress sums as the base tables are written, and reads
 * the sums back. Changes to f_order, f_order_cell and f_trans_record go into per-order rows
 * (progress_order, progress_cell, progress_step, progress_flow); writes to the first three of
 * those fire further triggers that carry the change into quarter, month and day buckets.
 * EnsureProgressSums compares the stored trigger texts with the wanted ones and, when they differ
 * or a table is absent, drops, refills and re-arms the whole set, filling before the triggers
 * exist so that nothing counts twice. The readers at the end cover a date range with as few
 * buckets as they can.
 */
#include "ProgressSums.h"

#include "ProgressGridCounts.h"
#include "ProgressTouches.h"
#include "RecordStore.h"
#include "SalarySettle.h"

#include <algorithm>
#include <optional>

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
  // `row` is the SQL name of a row: NEW or OLD in a trigger, an alias in a query, or the word ROW
  // in the lists given to RowChangedCondition. A null and an empty text come out the same, so
  // cells with either share one progress_text row.
  return "IFNULL(CAST(" + row + ".s_" + field + " AS TEXT), '')";
}
// The cast cuts off a fraction (3.9 gives 3) and reads a null as 0.
std::string AsInt(const std::string& row, const char* field) {
  return "CAST(IFNULL(" + row + ".s_" + field + ", 0) AS INTEGER)";
}
// Each row is rounded before it is summed, so two rows of 2.5 pieces add 3 + 3 = 6, and taking one
// away later subtracts the same 3 that was added.
std::string Rounded(const std::string& row, const char* field) {
  return "CAST(ROUND(IFNULL(" + row + ".s_" + field + ", 0)) AS INTEGER)";
}
// An order id of 0 means no order: the adding statements for cells and steps skip such rows, so
// the taking ones find no row to change for them.
std::string OrderId(const std::string& row) { return AsInt(row, "nOrderId"); }
// A null record type reads as 0 and so counts as sent here, unlike in FlowPieces, where a null
// type adds to neither side.
std::string Sent(const std::string& row) { return AsInt(row, "nRecordType") + " = 0"; }

// Gives a SELECT list in the order of c0..c4; the inserts into progress_text depend on that order.
std::string TextValues(const std::string& row) {
  std::string sql;
  for (const char* field : kTextFields) sql += (sql.empty() ? "" : ", ") + AsText(row, field);
  return sql;
}
std::string SameTexts(const std::string& texts, const std::string& row) {
  std::string sql;
  // Plain equality is enough because AsText turns nulls into '' and the columns c0..c4 are NOT
  // NULL.
  for (int i = 0; i < 5; ++i)
    sql += std::string(i ? " AND " : "") + texts + ".c" + std::to_string(i) + " = " + AsText(row, kTextFields[i]);
  return sql;
}
std::string TextId(const std::string& row) {
  // Yields NULL when the texts are not kept yet, and text_id is NOT NULL in the tables that use
  // it, so AddText has to run before an insert that uses this.
  return "(SELECT t.id FROM progress_text AS t WHERE " + SameTexts("t", row) + ")";
}
std::string AddText(const std::string& row) {
  // The UNIQUE constraint over c0..c4 makes a known text a no-op, so its id stays the same. The
  // taking statements leave texts in place even when their last cell goes. The closing "; " lets
  // these fragments be joined inside a trigger body.
  return "INSERT OR IGNORE INTO progress_text(c0, c1, c2, c3, c4) SELECT " + TextValues(row) + " WHERE " +
         OrderId(row) + " <> 0; ";
}

// ---- the cells -------------------------------------------------------------------------------

std::string CellKey(const std::string& row) {
  // The bare column names belong to the table being updated or deleted from, so the same key
  // serves progress_cell and, with the process added, progress_step.
  return "ucode = " + row + ".ucode AND order_id = " + OrderId(row) + " AND text_id = " + TextId(row);
}
std::string AddCell(const std::string& row) {
  // The values go in by position, matching the column order of progress_cell. For example, cell 7
  // with 10 pieces and then cell 4 with 5 pieces and the same texts give n = 1, quantity = 10,
  // first = 7 and then n = 2, quantity = 15, first = 4.
  return AddText(row) + "INSERT INTO progress_cell SELECT " + row + ".ucode, " + OrderId(row) + ", " + TextId(row) +
         ", 1, " + Rounded(row, "nQuantity") + ", " + row + ".id WHERE " + OrderId(row) +
         " <> 0 ON CONFLICT(ucode, order_id, text_id) DO UPDATE SET n = n + 1, quantity = quantity + "
         "excluded.quantity, first = MIN(first, excluded.first); ";
}
// A cell that goes: a first that goes takes the next cell of the order with the same texts.
std::string TakeCell(const std::string& row) {
  // The texts are compared on f_order_cell itself, since progress_cell holds only the total and
  // the lowest id, not which cells went into it.
  std::string same;
  for (const char* field : kTextFields) same += " AND " + AsText("c", field) + " = " + AsText(row, field);
  // The cell's own id is left out because after an UPDATE the row is still in the table with its
  // new values and could otherwise be picked as its own successor.
  const std::string next = "SELECT MIN(c.id) FROM " + std::string(kCells) + " AS c WHERE c.ucode = " + row +
                           ".ucode AND c.s_nOrderId = " + row + ".s_nOrderId AND c.id <> " + row + ".id" + same;
  // The search for the next cell runs only when the departing cell was the first. With n = 2,
  // quantity = 15 and first = 4, taking cell 4 of 5 pieces leaves 1, 10 and 7. When none is left,
  // first becomes -1 and n becomes 0; that -1 reaches the buckets through the update trigger, and
  // the DELETE that follows takes it out again, with LeastFirst finding the bucket's first anew.
  return "UPDATE progress_cell SET n = n - 1, quantity = quantity - " + Rounded(row, "nQuantity") +
         ", first = CASE WHEN first <> " + row + ".id THEN first ELSE IFNULL((" + next + "), -1) END WHERE " +
         CellKey(row) + "; DELETE FROM progress_cell WHERE " + CellKey(row) + " AND n <= 0; ";
}

// ---- the steps -------------------------------------------------------------------------------

std::string StepKey(const std::string& row) { return CellKey(row) + " AND process = " + AsInt(row, "nProcessID"); }
// Sent and received split on one test, so a record's pieces go to exactly one of the two columns:
// any type other than 0 is received.
std::string SentPieces(const std::string& row) {
  return "CASE WHEN " + Sent(row) + " THEN " + Rounded(row, "nReceiptNum") + " ELSE 0 END";
}
std::string ReceivedPieces(const std::string& row) {
  return "CASE WHEN " + Sent(row) + " THEN 0 ELSE " + Rounded(row, "nReceiptNum") + " END";
}
std::string AddStep(const std::string& row) {
  // n counts records rather than pieces, so a step whose records have 0 pieces, or pieces that
  // cancel out, keeps its row until its last record goes.
  return AddText(row) + "INSERT INTO progress_step SELECT " + row + ".ucode, " + OrderId(row) + ", " + TextId(row) +
         ", " + AsInt(row, "nProcessID") + ", " + SentPieces(row) + ", " + ReceivedPieces(row) + ", 1 WHERE " +
         OrderId(row) +
         " <> 0 ON CONFLICT(ucode, order_id, text_id, process) DO UPDATE SET sent = sent + excluded.sent, recv = "
         "recv + excluded.recv, n = n + 1; ";
}
std::string TakeStep(const std::string& row) {
  // Subtracts the same expressions that AddStep added, computed from the old row. The UPDATE has
  // to come before the DELETE, which looks for the n it has just lowered.
  return "UPDATE progress_step SET sent = sent - (" + SentPieces(row) + "), recv = recv - (" + ReceivedPieces(row) +
         "), n = n - 1 WHERE " + StepKey(row) + "; DELETE FROM progress_step WHERE " + StepKey(row) + " AND n <= 0; ";
}

// ---- the flows -------------------------------------------------------------------------------

// Per order id (as the record holds it) and process: the pieces of the send (type 0) and receive
// (type 1) records and their number, whatever their type, as the chart reads the records.
std::string FlowKey(const std::string& row) {
  // order_id is compared uncast, and its column has no declared type, so the text '12' and the
  // number 12 are separate flows. A null order or process makes the comparison null and matches
  // nothing.
  return "ucode = " + row + ".ucode AND order_id = " + row + ".s_nOrderId AND process = CAST(" + row +
         ".s_nProcessID AS INTEGER)";
}
std::string FlowPieces(const std::string& row, int type) {
  // The pieces are cut to whole ones, not rounded as in the steps: 2.9 counts as 2 here and as 3
  // there. A record of type 2, or with no type, adds 0 to both sides but still counts in n.
  return "CASE WHEN " + row + ".s_nRecordType IS NOT NULL AND CAST(" + row +
         ".s_nRecordType AS INTEGER) = " + std::to_string(type) + " THEN CAST(IFNULL(" + row +
         ".s_nReceiptNum, 0) AS INTEGER) ELSE 0 END";
}
// Only nulls are left out, so a record with order id 0 has a flow although it has no step.
std::string Flowing(const std::string& row) {
  return row + ".s_nOrderId IS NOT NULL AND " + row + ".s_nProcessID IS NOT NULL";
}
std::string AddFlow(const std::string& row) {
  return "INSERT INTO progress_flow SELECT " + row + ".ucode, " + row + ".s_nOrderId, CAST(" + row +
         ".s_nProcessID AS INTEGER), " + FlowPieces(row, 0) + ", " + FlowPieces(row, 1) + ", 1 WHERE " + Flowing(row) +
         " ON CONFLICT(ucode, order_id, process) DO UPDATE SET sent = sent + excluded.sent, recv = recv + "
         "excluded.recv, n = n + 1; ";
}
std::string TakeFlow(const std::string& row) {
  // The DELETE does without Flowing because FlowKey already matches no row when the order or
  // process is null.
  return "UPDATE progress_flow SET sent = sent - (" + FlowPieces(row, 0) + "), recv = recv - (" + FlowPieces(row, 1) +
         "), n = n - 1 WHERE " + FlowKey(row) + " AND " + Flowing(row) + "; DELETE FROM progress_flow WHERE " +
         FlowKey(row) + " AND n <= 0; ";
}

// ---- the orders ------------------------------------------------------------------------------

// The order's record date, style and number as its store reads them, from the row of f_order.
// The order's record date, style ('' for none) and number as its store reads them, from the row
// of f_order.
std::string OrderValues(Connection& connection, const Family& orders) {
  // The SQL that FieldSql returns becomes part of the trigger texts, so if a field comes to be
  // read differently the texts no longer match and EnsureProgressSums rebuilds. The style may not
  // be null because the bucket tables declare it NOT NULL.
  const RecordStore store(connection, orders, "");
  return store.FieldSql("dRecordDate") + ", IFNULL(" + store.FieldSql("cKuanhao") + ", ''), " +
         store.FieldSql("cWeaveOrder");
}
std::string KeepOrder(const std::string& values, const std::string& row) {
  // Reads the order back from f_order, so that the field expressions run against the real row. An
  // order already kept is left as it is, which is why the insert trigger drops first and
  // RewriteOrder follows with an UPDATE.
  return "INSERT OR IGNORE INTO progress_order SELECT ucode, id, " + values + " FROM " + kOrders +
         " WHERE id = " + row + ".id; ";
}
// Deleting the row fires progress_sums_order_delete, which takes the order's cells and steps out
// of their buckets. The rows in progress_cell and progress_step stay and are added again if the
// order comes back.
std::string DropOrder(const std::string& row) {
  return "DELETE FROM progress_order WHERE ucode = " + row + ".ucode AND id = " + row + ".id; ";
}
// An order saved again keeps its row: only a new day or style moves its sums.
std::string RewriteOrder(const std::string& values) {
  // Runs in three steps: drop the old row if its key moved, insert the new one if it is absent,
  // then refresh its values. The refresh fires progress_sums_order_update, whose condition ignores
  // a change in weave_order alone, so such a save leaves the buckets untouched.
  return "DELETE FROM progress_order WHERE ucode = OLD.ucode AND id = OLD.id AND (OLD.ucode IS NOT NEW.ucode OR "
         "OLD.id IS NOT NEW.id); " +
         KeepOrder(values, "NEW") + "UPDATE progress_order SET (day, style, weave_order) = (SELECT " + values +
         " FROM " + kOrders + " WHERE id = NEW.id) WHERE ucode = NEW.ucode AND id = NEW.id; ";
}

// ---- the sums by month and by day -------------------------------------------------------------

// The orders' cells and steps summed by the quarter, the month and the day of the order, its style
// and the cell text. A day is kept as the order holds it. When it starts "YYYY-MM-DD", its month is
// its first seven characters and its quarter "YYYY-Qnn" (nn the month's (MM + 2) / 3); a day of
// another form is summed only by month, as the whole day after a '!' (before every month).
enum class Level { Quarter, Month, Day };
// The pair of bucket tables of one level. SpanOf gives the key an order has in them and Summed
// tells whether it takes part.
struct Span {
  const char* cells;
  const char* steps;
  Level level;
};
// Creating, filling, updating and dropping the buckets loop over this list, and EachSpanRow looks
// its tables up here. The table names and the count of 13 in EnsureProgressSums cover the same
// tables and have to change with it.
constexpr Span kSpans[] = {{"progress_quarter_cell", "progress_quarter_step", Level::Quarter},
                           {"progress_month_cell", "progress_month_step", Level::Month},
                           {"progress_day_cell", "progress_day_step", Level::Day}};

// A null day becomes '', which is not a plain day and so lands in the month bucket '!'.
std::string DayText(const std::string& order) { return "IFNULL(CAST(" + order + ".day AS TEXT), '')"; }
// Checks the shape, not the calendar, and allows anything after the tenth character, such as a
// time. "2024-13-01" therefore passes, and its quarter works out as (13 + 2) / 3 = 5, "2024-Q05",
// which still sorts between "2024-Q04" and "2025-Q01".
std::string PlainDay(const std::string& order) {
  return DayText(order) + " GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'";
}
std::string SpanOf(const Span& span, const std::string& order) {
  // For the day "2024-05-17 08:00" the keys are "2024-Q02" from (5 + 2) / 3 = 2, "2024-05" and
  // "2024-05-17". The two-digit quarter keeps the text order equal to the order in time, which the
  // range reads depend on.
  const std::string day = DayText(order);
  switch (span.level) {
    case Level::Quarter:
      return "substr(" + day + ", 1, 5) || printf('Q%02d', (CAST(substr(" + day + ", 6, 2) AS INTEGER) + 2) / 3)";
    case Level::Month:
      return "CASE WHEN " + PlainDay(order) + " THEN substr(" + day + ", 1, 7) ELSE '!' || " + day + " END";
    case Level::Day:
      break;
  }
  return "substr(" + day + ", 1, 10)";
}
// Whether the order's cells count in the span's sums.
std::string Summed(const Span& span, const std::string& order) {
  // The month tables hold every kept order, so days of another form are not lost; the quarter and
  // day tables hold plain days alone. "1" is a condition that is true for any row.
  return span.level == Level::Month ? "1" : PlainDay(order);
}

// The bucket of the order of a kept row (`row` of progress_cell or progress_step).
std::string BucketOfRow(const Span& span, const std::string& row, const std::string& table) {
  // If the order is not kept, or does not count at this level, the subqueries give NULL, the
  // comparisons fail and no bucket is touched. That is right because nothing was added for it.
  const std::string order = "(SELECT %s FROM progress_order AS o WHERE o.ucode = " + row + ".ucode AND o.id = " + row +
                            ".order_id AND " + Summed(span, "o") + ")";
  // Puts a value in place of the %s on a copy, so one lookup text serves both the span and the
  // style.
  auto of = [&](const std::string& value) {
    std::string sql = order;
    sql.replace(sql.find("%s"), 2, value);
    return sql;
  };
  return table + ".ucode = " + row + ".ucode AND " + table + ".span = " + of(SpanOf(span, "o")) + " AND " + table +
         ".style = " + of("o.style") + " AND " + table + ".text_id = " + row + ".text_id";
}
std::string BucketOfOrder(const Span& span, const std::string& order, const std::string& table) {
  // Day and style come from the given row, not from a lookup, because OLD is no longer in
  // progress_order when its trigger runs. No text is fixed here, so the condition covers the
  // buckets of several texts and the caller narrows it.
  return table + ".ucode = " + order + ".ucode AND " + table + ".span = " + SpanOf(span, order) + " AND " + table +
         ".style = " + order + ".style AND " + Summed(span, order);
}
// The least first cell of a bucket's orders with the bucket's text, -1 for none (through the
// orders of the bucket's style: the planner otherwise walks every order of the factory).
std::string LeastFirst(const Span& span, const std::string& table) {
  // The triggers run after the change, so this search sees the rows that remain and leaves out a
  // cell or order just removed. INDEXED BY makes SQLite refuse the statement if
  // progress_order_style does not exist, so the index has to be there before the triggers are
  // used.
  return "IFNULL((SELECT MIN(c.first) FROM progress_order AS o INDEXED BY progress_order_style JOIN progress_cell AS c "
         "ON c.ucode = o.ucode AND "
         "c.order_id = o.id AND c.text_id = " +
         table + ".text_id WHERE o.ucode = " + table + ".ucode AND o.style = " + table + ".style AND " +
         Summed(span, "o") + " AND " + SpanOf(span, "o") + " = " + table + ".span), -1)";
}
// These follow an INSERT ... SELECT that has a WHERE clause, which SQLite needs so that it does
// not take the ON for a join condition. They add excluded.n rather than 1 to serve single rows and
// whole orders alike.
const char* kCellConflict =
    " ON CONFLICT(ucode, span, style, text_id) DO UPDATE SET n = n + excluded.n, quantity = quantity + "
    "excluded.quantity, first = MIN(first, excluded.first); ";
const char* kStepConflict =
    " ON CONFLICT(ucode, span, style, text_id, process) DO UPDATE SET sent = sent + excluded.sent, recv = recv + "
    "excluded.recv, n = n + excluded.n; ";

// A kept cell (`row` of progress_cell) added to and taken from its order's buckets.
std::string AddKeptCell(const std::string& row) {
  // A bucket's n counts rows of progress_cell, one per order and text, not the cells of
  // f_order_cell. When the order is not kept yet the SELECT finds nothing and adds nothing;
  // AddOrderSums brings the cell in once the order arrives, so either may be written first.
  std::string sql;
  for (const Span& span : kSpans)
    sql += std::string("INSERT INTO ") + span.cells + " SELECT o.ucode, " + SpanOf(span, "o") + ", o.style, " + row +
           ".text_id, 1, " + row + ".quantity, " + row + ".first FROM progress_order AS o WHERE o.ucode = " + row +
           ".ucode AND o.id = " + row + ".order_id AND " + Summed(span, "o") + kCellConflict;
  return sql;
}
std::string TakeKeptCell(const std::string& row) {
  std::string sql;
  for (const Span& span : kSpans) {
    // The bucket is found through the order's current day and style, so those must still be the
    // ones the cell was added under. A change of day or style moves the sums through TakeOrderSums
    // and AddOrderSums instead.
    const std::string bucket = BucketOfRow(span, row, span.cells);
    // The least first is searched for again only if the departing cell held it; otherwise the
    // stored value stands. Once n reaches 0 the bucket row goes.
    sql += std::string("UPDATE ") + span.cells + " SET n = n - 1, quantity = quantity - " + row +
           ".quantity, first = CASE WHEN first <> " + row + ".first THEN first ELSE " + LeastFirst(span, span.cells) +
           " END WHERE " + bucket + "; DELETE FROM " + span.cells + " WHERE " + bucket + " AND n <= 0; ";
  }
  return sql;
}
std::string AddKeptStep(const std::string& row) {
  // Mirrors AddKeptCell with the process as part of the key. Each row of progress_step adds 1 to
  // n, however many records it stands for.
  std::string sql;
  for (const Span& span : kSpans)
    sql += std::string("INSERT INTO ") + span.steps + " SELECT o.ucode, " + SpanOf(span, "o") + ", o.style, " + row +
           ".text_id, " + row + ".process, " + row + ".sent, " + row + ".recv, 1 FROM progress_order AS o WHERE " +
           "o.ucode = " + row + ".ucode AND o.id = " + row + ".order_id AND " + Summed(span, "o") + kStepConflict;
  return sql;
}
std::string TakeKeptStep(const std::string& row) {
  std::string sql;
  for (const Span& span : kSpans) {
    // The process completes the step table's primary key, so at most one bucket row is changed at
    // each level.
    const std::string bucket =
        BucketOfRow(span, row, span.steps) + " AND " + span.steps + ".process = " + row + ".process";
    sql += std::string("UPDATE ") + span.steps + " SET sent = sent - " + row + ".sent, recv = recv - " + row +
           ".recv, n = n - 1 WHERE " + bucket + "; DELETE FROM " + span.steps + " WHERE " + bucket + " AND n <= 0; ";
  }
  return sql;
}

// Every kept cell and step of an order (`order` of progress_order) added to and taken from its
// buckets.
std::string AddOrderSums(const std::string& order) {
  std::string sql;
  // The order's day and style are taken from `order` itself, and the alias k walks its kept cells
  // or steps by the leading columns of their primary keys.
  const std::string own = " WHERE k.ucode = " + order + ".ucode AND k.order_id = " + order + ".id AND ";
  for (const Span& span : kSpans) {
    const std::string values = order + ".ucode, " + SpanOf(span, order) + ", " + order + ".style, k.text_id, ";
    sql += std::string("INSERT INTO ") + span.cells + " SELECT " + values +
           "1, k.quantity, k.first FROM progress_cell AS k" + own + Summed(span, order) + kCellConflict;
    sql += std::string("INSERT INTO ") + span.steps + " SELECT " + values +
           "k.process, k.sent, k.recv, 1 FROM progress_step AS k" + own + Summed(span, order) + kStepConflict;
  }
  return sql;
}
std::string TakeOrderSums(const std::string& order) {
  std::string sql;
  // Picks out the order's kept cells and steps, which are still there although the order has been
  // changed or deleted.
  const std::string own = "k.ucode = " + order + ".ucode AND k.order_id = " + order + ".id";
  for (const Span& span : kSpans) {
    const std::string cells = span.cells, steps = span.steps;
    // One UPDATE covers several buckets, one per text, so the amount to subtract is looked up for
    // each bucket row by its text id. The primary key of progress_cell makes that a single row.
    const std::string cell =
        "(SELECT k.%s FROM progress_cell AS k WHERE " + own + " AND k.text_id = " + cells + ".text_id)";
    auto of = [](std::string sql, const char* value) { return sql.replace(sql.find("%s"), 2, value); };
    const std::string cellBucket = BucketOfOrder(span, order, cells);
    // The IN test keeps the UPDATE off buckets whose text this order lacks: there the lookup would
    // give NULL and the NOT NULL columns would reject it. If two orders share a bucket with
    // quantities 10 and 5, taking the second leaves n = 1 and quantity = 10, and the row stays.
    sql += "UPDATE " + cells + " SET n = n - 1, quantity = quantity - " + of(cell, "quantity") +
           ", first = CASE WHEN first <> " + of(cell, "first") + " THEN first ELSE " + LeastFirst(span, cells) +
           " END WHERE " + cellBucket + " AND " + cells +
           ".text_id IN (SELECT k.text_id FROM progress_cell AS k WHERE " + own + "); DELETE FROM " + cells +
           " WHERE " + cellBucket + " AND n <= 0; ";
    // Steps are matched by text and process together, so the lookup and the IN test below both use
    // the pair.
    const std::string step = "(SELECT k.%s FROM progress_step AS k WHERE " + own + " AND k.text_id = " + steps +
                             ".text_id AND k.process = " + steps + ".process)";
    const std::string stepBucket = BucketOfOrder(span, order, steps);
    sql += "UPDATE " + steps + " SET sent = sent - " + of(step, "sent") + ", recv = recv - " + of(step, "recv") +
           ", n = n - 1 WHERE " + stepBucket + " AND (" + steps + ".text_id, " + steps +
           ".process) IN (SELECT k.text_id, k.process FROM progress_step AS k WHERE " + own + "); DELETE FROM " +
           steps + " WHERE " + stepBucket + " AND n <= 0; ";
  }
  return sql;
}

std::vector<std::string> TextsAnd(std::vector<std::string> values) {
  // The five texts are part of the key of both cells and steps, so a change in any of them has to
  // move the row's amounts.
  for (const char* field : kTextFields) values.push_back(AsText("ROW", field));
  return values;
}

// The trigger texts, by name.
std::vector<std::pair<std::string, std::string>> SumTriggers(const std::string& orderValues) {
  const std::string orders = std::string(" ON ") + kOrders;
  const std::string cells = std::string(" ON ") + kCells, records = std::string(" ON ") + kRecords;
  // The conditions list the values as the sums read them, so an update that leaves those alone
  // skips the take and add. A quantity going from 2.6 to 3.4 still rounds to 3 and needs no work.
  const std::string cellChanged = RowChangedCondition(TextsAnd({OrderId("ROW"), Rounded("ROW", "nQuantity")}));
  const std::string stepChanged = RowChangedCondition(
      TextsAnd({OrderId("ROW"), AsInt("ROW", "nProcessID"), Sent("ROW"), Rounded("ROW", "nReceiptNum")}));
  // The flows use the raw columns because they tell more types apart than the steps do: a record
  // going from type 1 to type 2 stays received in its step but leaves recv in its flow.
  const std::string flowChanged =
      RowChangedCondition({"ROW.s_nOrderId", "ROW.s_nProcessID", "ROW.s_nRecordType", "ROW.s_nReceiptNum"});
  // The names have to fit the patterns in ExistingTriggers; one outside them would not be found
  // there, so the comparison in EnsureProgressSums would fail each time. In updates the old row is
  // taken before the new one is added, because both may fall on the same key. The condition on
  // progress_cell leaves n out, since a bucket counts that row once whatever its n.
  return {
      {"progress_order_insert", "CREATE TRIGGER progress_order_insert AFTER INSERT" + orders + " BEGIN " +
                                    DropOrder("NEW") + KeepOrder(orderValues, "NEW") + "END"},
      {"progress_order_update",
       "CREATE TRIGGER progress_order_update AFTER UPDATE" + orders + " BEGIN " + RewriteOrder(orderValues) + "END"},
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
      {"progress_step_flow_insert",
       "CREATE TRIGGER progress_step_flow_insert AFTER INSERT" + records + " BEGIN " + AddFlow("NEW") + "END"},
      {"progress_step_flow_update", "CREATE TRIGGER progress_step_flow_update AFTER UPDATE" + records + " WHEN " +
                                        flowChanged + " BEGIN " + TakeFlow("OLD") + AddFlow("NEW") + "END"},
      {"progress_step_flow_delete",
       "CREATE TRIGGER progress_step_flow_delete AFTER DELETE" + records + " BEGIN " + TakeFlow("OLD") + "END"},
      // The sums by month and day follow the kept orders, cells and steps.
      {"progress_sums_order_insert",
       "CREATE TRIGGER progress_sums_order_insert AFTER INSERT ON progress_order BEGIN " + AddOrderSums("NEW") + "END"},
      {"progress_sums_order_update",
       "CREATE TRIGGER progress_sums_order_update AFTER UPDATE ON progress_order WHEN OLD.ucode IS NOT NEW.ucode OR "
       "OLD.id IS NOT NEW.id OR OLD.day IS NOT NEW.day OR OLD.style IS NOT NEW.style BEGIN " +
           TakeOrderSums("OLD") + AddOrderSums("NEW") + "END"},
      {"progress_sums_order_delete", "CREATE TRIGGER progress_sums_order_delete AFTER DELETE ON progress_order BEGIN " +
                                         TakeOrderSums("OLD") + "END"},
      {"progress_sums_cell_insert",
       "CREATE TRIGGER progress_sums_cell_insert AFTER INSERT ON progress_cell BEGIN " + AddKeptCell("NEW") + "END"},
      {"progress_sums_cell_update",
       "CREATE TRIGGER progress_sums_cell_update AFTER UPDATE ON progress_cell WHEN OLD.quantity IS NOT NEW.quantity "
       "OR OLD.first IS NOT NEW.first OR OLD.ucode IS NOT NEW.ucode OR OLD.order_id IS NOT NEW.order_id OR "
       "OLD.text_id IS NOT NEW.text_id BEGIN " +
           TakeKeptCell("OLD") + AddKeptCell("NEW") + "END"},
      {"progress_sums_cell_delete",
       "CREATE TRIGGER progress_sums_cell_delete AFTER DELETE ON progress_cell BEGIN " + TakeKeptCell("OLD") + "END"},
      {"progress_sums_step_insert",
       "CREATE TRIGGER progress_sums_step_insert AFTER INSERT ON progress_step BEGIN " + AddKeptStep("NEW") + "END"},
      {"progress_sums_step_update",
       "CREATE TRIGGER progress_sums_step_update AFTER UPDATE ON progress_step WHEN OLD.sent IS NOT NEW.sent OR "
       "OLD.recv IS NOT NEW.recv OR OLD.ucode IS NOT NEW.ucode OR OLD.order_id IS NOT NEW.order_id OR OLD.text_id IS "
       "NOT NEW.text_id OR OLD.process IS NOT NEW.process BEGIN " +
           TakeKeptStep("OLD") + AddKeptStep("NEW") + "END"},
      {"progress_sums_step_delete",
       "CREATE TRIGGER progress_sums_step_delete AFTER DELETE ON progress_step BEGIN " + TakeKeptStep("OLD") + "END"},
  };
}

// With those of the grid's counts.
std::vector<std::pair<std::string, std::string>> Triggers(const std::string& orderValues) {
  // The grid's triggers join the same list, so a change in their text also causes a full rebuild.
  auto triggers = SumTriggers(orderValues);
  for (auto& trigger : ProgressGridTriggers()) triggers.push_back(std::move(trigger));
  return triggers;
}

std::vector<std::string> ExistingTriggers(Connection& connection) {
  std::vector<std::string> existing;
  // sqlite_master keeps the text a trigger was made with, so name and text together show whether
  // it is the wanted one. The names are gathered in full before a caller drops any, so no trigger
  // is dropped while this read is open.
  auto names = connection.Prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND (name LIKE 'progress_order_%' OR name LIKE "
      "'progress_cell_%' OR name LIKE 'progress_step_%' OR name LIKE 'progress_sums_%')");
  while (names.Step()) existing.push_back(names.Text(0) + '\n' + names.Text(1));
  return existing;
}

void Refill(Connection& connection, const std::string& orderValues) {
  // Computes from the base tables what the triggers would have built up row by row. It expects
  // empty tables and no triggers on them; otherwise the inserts below would fire the bucket
  // triggers and count again.
  connection.Exec("INSERT INTO progress_order SELECT ucode, id, " + orderValues + " FROM " + kOrders);
  // Texts are taken from both cells and records, and before either is summed: the joins below
  // would silently leave out a row whose texts are not yet in progress_text.
  for (const char* table : {kCells, kRecords})
    connection.Exec("INSERT OR IGNORE INTO progress_text(c0, c1, c2, c3, c4) SELECT DISTINCT " + TextValues("r") +
                    " FROM " + table + " AS r WHERE " + OrderId("r") + " <> 0");
  // The grouping matches the table's primary key, so each group gives one row and the plain INSERT
  // meets no conflict. MIN(r.id) is the same first that AddCell arrives at.
  connection.Exec("INSERT INTO progress_cell SELECT r.ucode, " + OrderId("r") + " AS o, t.id, COUNT(*), SUM(" +
                  Rounded("r", "nQuantity") + "), MIN(r.id) FROM " + kCells + " AS r JOIN progress_text AS t ON " +
                  SameTexts("t", "r") + " WHERE " + OrderId("r") + " <> 0 GROUP BY r.ucode, o, t.id");
  connection.Exec("INSERT INTO progress_step SELECT r.ucode, " + OrderId("r") + " AS o, t.id, " +
                  AsInt("r", "nProcessID") + " AS p, SUM(" + SentPieces("r") + "), SUM(" + ReceivedPieces("r") +
                  "), COUNT(*) FROM " + kRecords + " AS r JOIN progress_text AS t ON " + SameTexts("t", "r") +
                  " WHERE " + OrderId("r") + " <> 0 GROUP BY r.ucode, o, t.id, p");
  // Groups by the order id as stored, without a cast, as FlowKey compares it.
  connection.Exec(
      "INSERT INTO progress_flow SELECT r.ucode, r.s_nOrderId AS o, CAST(r.s_nProcessID AS INTEGER) AS p, "
      "SUM(" +
      FlowPieces("r", 0) + "), SUM(" + FlowPieces("r", 1) + "), COUNT(*) FROM " + kRecords + " AS r WHERE " +
      Flowing("r") + " GROUP BY r.ucode, o, p");
  FillProgressGridTables(connection);
  for (const Span& span : kSpans) {
    // The two pieces are joined around "cell" or "step". This part reads the tables filled above
    // and so has to come last.
    const std::string from = " FROM progress_order AS o JOIN progress_";
    const std::string own = " AS k ON k.ucode = o.ucode AND k.order_id = o.id WHERE " + Summed(span, "o") +
                            " GROUP BY o.ucode, s, o.style, k.text_id";
    connection.Exec(std::string("INSERT INTO ") + span.cells + " SELECT o.ucode, " + SpanOf(span, "o") +
                    " AS s, o.style, k.text_id, COUNT(*), SUM(k.quantity), MIN(k.first)" + from + "cell" + own);
    // The steps need the process in the grouping too, as it is part of their primary key.
    connection.Exec(std::string("INSERT INTO ") + span.steps + " SELECT o.ucode, " + SpanOf(span, "o") +
                    " AS s, o.style, k.text_id, k.process, SUM(k.sent), SUM(k.recv), COUNT(*)" + from + "step" + own +
                    ", k.process");
  }
}

}  // namespace

// Meant to be called again freely: when tables and trigger texts already match, it leaves the sums
// as they are.
void EnsureProgressSums(Connection& connection, const RouteTable& table) {
  const Family* orders = table.FindFamily("order");
  // Without the families for orders, cells, records and links it returns before making anything,
  // as the triggers and the refill need their tables.
  if (!orders || !table.FindFamily("order_cell") || !table.FindFamily("trans_record") ||
      !table.FindFamily("order_proset"))
    return;
  const std::string orderValues = OrderValues(connection, *orders);
  const auto triggers = Triggers(orderValues);
  std::vector<std::string> existing = ExistingTriggers(connection), wanted;
  for (const auto& [name, sql] : triggers) wanted.push_back(name + '\n' + sql);
  // Both lists are sorted because sqlite_master returns its rows in no promised order and the
  // comparison below is by position.
  std::sort(existing.begin(), existing.end());
  std::sort(wanted.begin(), wanted.end());
  {
    // The block ends the life of this statement before the drops further down, as SQLite refuses
    // to drop a table while a read is open on the same connection.
    auto kept = connection.Prepare(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('progress_order', 'progress_text', "
        "'progress_cell', 'progress_step', 'progress_quarter_cell', 'progress_quarter_step', 'progress_month_cell', "
        "'progress_month_step', 'progress_day_cell', 'progress_day_step', 'progress_flow', 'progress_grid_order', "
        "'progress_grid_link')");
    // The 13 tables are progress_order, progress_text, progress_cell, progress_step and
    // progress_flow, two for each of the three spans, and the two of the grid. An extra, absent or
    // changed trigger also leads to the rebuild.
    if (kept.Step() && kept.Int(0) == 13 && existing == wanted) {
      EnsureProgressTouches(connection, false);
      return;
    }
  }
  // Drops what was found rather than what is wanted, so triggers from an earlier set go as well.
  // The name is the part before the line break that ExistingTriggers put in.
  for (const auto& trigger : existing)
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.substr(0, trigger.find('\n')) + "\"");
  for (const Span& span : kSpans)
    for (const char* table : {span.cells, span.steps}) connection.Exec(std::string("DROP TABLE IF EXISTS ") + table);
  connection.Exec("DROP TABLE IF EXISTS progress_flow");
  connection.Exec("DROP TABLE IF EXISTS progress_step");
  connection.Exec("DROP TABLE IF EXISTS progress_cell");
  connection.Exec("DROP TABLE IF EXISTS progress_text");
  connection.Exec("DROP TABLE IF EXISTS progress_order");
  CreateProgressGridTables(connection);
  // The values keep the types the orders hold.
  connection.Exec(
      "CREATE TABLE progress_order (ucode TEXT NOT NULL, id INTEGER NOT NULL, day, style, weave_order, PRIMARY "
      "KEY(ucode, id)) WITHOUT ROWID");
  // INSERT OR IGNORE in AddText depends on the UNIQUE constraint, whose index also serves the
  // lookup in TextId.
  connection.Exec(
      "CREATE TABLE progress_text (id INTEGER PRIMARY KEY, c0 TEXT NOT NULL, c1 TEXT NOT NULL, c2 TEXT NOT NULL, c3 "
      "TEXT NOT NULL, c4 TEXT NOT NULL, UNIQUE(c0, c1, c2, c3, c4))");
  // The inserts name no columns, so the column order here has to match the SELECT lists in AddCell
  // and Refill. The primary key is the target of their ON CONFLICT clause and has to keep the same
  // columns.
  connection.Exec(
      "CREATE TABLE progress_cell (ucode TEXT NOT NULL, order_id INTEGER NOT NULL, text_id INTEGER NOT NULL, n "
      "INTEGER NOT NULL, quantity INTEGER NOT NULL, first INTEGER NOT NULL, PRIMARY KEY(ucode, order_id, text_id)) "
      "WITHOUT ROWID");
  connection.Exec(
      "CREATE TABLE progress_step (ucode TEXT NOT NULL, order_id INTEGER NOT NULL, text_id INTEGER NOT NULL, process "
      "INTEGER NOT NULL, sent INTEGER NOT NULL, recv INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY(ucode, "
      "order_id, text_id, process)) WITHOUT ROWID");
  // The order id keeps the type the record holds, so that it matches an order's id as the record's does.
  connection.Exec(
      "CREATE TABLE progress_flow (ucode TEXT NOT NULL, order_id NOT NULL, process INTEGER NOT NULL, sent INTEGER "
      "NOT NULL, recv INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY(ucode, order_id, process)) WITHOUT ROWID");
  // The buckets by quarter, month and day: the style keeps the type the order holds.
  connection.Exec("CREATE INDEX progress_order_style ON progress_order(ucode, style)");
  // With ucode and span leading the primary key, the range reads in EachSpanRow go straight to one
  // factory's stretch of spans.
  for (const Span& span : kSpans) {
    connection.Exec(std::string("CREATE TABLE ") + span.cells +
                    " (ucode TEXT NOT NULL, span TEXT NOT NULL, style NOT NULL, text_id INTEGER NOT NULL, n INTEGER "
                    "NOT NULL, quantity INTEGER NOT NULL, first INTEGER NOT NULL, PRIMARY KEY(ucode, span, style, "
                    "text_id)) WITHOUT ROWID");
    connection.Exec(std::string("CREATE TABLE ") + span.steps +
                    " (ucode TEXT NOT NULL, span TEXT NOT NULL, style NOT NULL, text_id INTEGER NOT NULL, process "
                    "INTEGER NOT NULL, sent INTEGER NOT NULL, recv INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY "
                    "KEY(ucode, span, style, text_id, process)) WITHOUT ROWID");
  }
  // The triggers come after the refill; if they were there first, each row put into
  // progress_order, progress_cell or progress_step would add to the buckets that Refill then fills
  // itself.
  Refill(connection, orderValues);
  for (const auto& [name, sql] : triggers) connection.Exec(sql);
  // The flag is true here, after a rebuild, and false on the path that found the sums as wanted.
  EnsureProgressTouches(connection, true);
}

void DropProgressSumTriggers(Connection& connection) {
  // The tables stay but no longer follow the data. The next EnsureProgressSums finds the triggers
  // gone and refills from the base tables, so writes made in between are not lost.
  for (const auto& trigger : ExistingTriggers(connection))
    connection.Exec("DROP TRIGGER IF EXISTS \"" + trigger.substr(0, trigger.find('\n')) + "\"");
  DropProgressTouchTriggers(connection);
}

std::vector<std::pair<long long, std::array<std::string, 5>>> ProgressTexts(Connection& connection) {
  std::vector<std::pair<long long, std::array<std::string, 5>>> texts;
  auto stmt = connection.Prepare("SELECT id, c0, c1, c2, c3, c4 FROM progress_text");
  while (stmt.Step()) {
    std::array<std::string, 5> values;
    // Column 0 is the id, so text i sits in column i + 1. The ids are those that the span readers
    // pass on as text_id.
    for (int i = 0; i < 5; ++i) values[static_cast<std::size_t>(i)] = stmt.Text(i + 1);
    texts.emplace_back(stmt.Int(0), std::move(values));
  }
  return texts;
}

void EachProgressOrder(Connection& connection, const std::string& factory,
                       const std::function<void(long long, const std::string&, std::string, std::string)>& each) {
  // Goes by factory alone, so orders without cells or records are passed on as well.
  auto stmt = connection.Prepare("SELECT id, day, style, weave_order FROM progress_order WHERE ucode = ?");
  stmt.Bind(1, factory);
  while (stmt.Step()) each(stmt.Int(0), stmt.Text(1), stmt.Text(2), stmt.Text(3));
}

void EachProgressOrderOf(
    Connection& connection, const std::string& factory, const std::vector<long long>& ids,
    const std::function<void(long long, std::string, std::string)>& order,
    const std::function<void(long long, const std::array<std::string_view, 5>&, long long)>& cell) {
  // Both statements are prepared once and run again for each id, which saves preparing them for
  // every order.
  auto orders = connection.Prepare("SELECT style, weave_order FROM progress_order WHERE ucode = ?1 AND id = ?2");
  auto cells = connection.Prepare(
      "SELECT t.c0, t.c1, t.c2, t.c3, t.c4, k.quantity FROM progress_cell AS k JOIN progress_text AS t ON t.id = "
      "k.text_id WHERE k.ucode = ?1 AND k.order_id = ?2");
  std::array<std::string_view, 5> texts;
  for (const long long id : ids) {
    // SQLite rejects a bind on a statement that is still in the middle of a run, so the reset has
    // to come before the bind.
    orders.Reset();
    orders.Bind(1, factory).Bind(2, id);
    // An id that is not kept for this factory is passed over, with neither callback called for it.
    if (!orders.Step()) continue;
    order(id, orders.Text(0), orders.Text(1));
    cells.Reset();
    cells.Bind(1, factory).Bind(2, id);
    while (cells.Step()) {
      // The views point into the current row of `cells` and hold only until the next step, so a
      // callback that wants to keep a text has to copy it.
      for (int i = 0; i < 5; ++i) texts[static_cast<std::size_t>(i)] = cells.TextView(i);
      cell(id, texts, cells.Int(5));
    }
  }
}

namespace {

// A month "YYYY-MM" as the quarters count it: its year with the dash, and its month.
struct Month {
  // For "2024-05" these are "2024-" and 5; keeping the dash lets a month or a quarter be appended
  // directly.
  std::string year;
  int month = 0;
};
std::optional<Month> PlainMonth(const std::string& day) {
  // The length test comes first so that the positions read below exist; an empty end of a range
  // also leaves here. Only the first seven characters are judged, so a full day or a day with a
  // time passes.
  if (day.size() < 7 || day[4] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6})
    if (day[i] < '0' || day[i] > '9') return std::nullopt;
  const int month = (day[5] - '0') * 10 + (day[6] - '0');
  // Stricter than the GLOB in PlainDay: "2024-13" is refused here, which sends EachSpanRow to its
  // reading by months.
  if (month < 1 || month > 12) return std::nullopt;
  return Month{day.substr(0, 5), month};
}
std::string TwoDigits(int value) {
  // Good for 0 to 99; the largest value passed in this code is 13, from NextQuarterStart.
  return std::string(1, static_cast<char>('0' + value / 10)) + char('0' + value % 10);
}
// Has to stay the same formula as the SQL in SpanOf, or the bounds would not line up with the
// stored quarter keys. May gives (5 + 2) / 3 = 2.
int QuarterOf(const Month& month) { return (month.month + 2) / 3; }
std::string QuarterText(const Month& month) { return month.year + "Q" + TwoDigits(QuarterOf(month)); }
// The first month of the month's quarter and of the quarter after it.
std::string QuarterStart(const Month& month) { return month.year + TwoDigits(QuarterOf(month) * 3 - 2); }
// For the fourth quarter this gives month 4 * 3 + 1 = 13, as in "2024-13". That is no real month,
// but it sorts after "2024-12" and before "2025-01", and it serves only as an upper bound.
std::string NextQuarterStart(const Month& month) { return month.year + TwoDigits(QuarterOf(month) * 3 + 1); }

// The kept sums of the range from `first` to `last` in the tables `tableOf` names, as `columns`
// after the span: the whole quarters between the range's first and last quarters, the whole months
// of those two quarters between its first and last months, the days of its first and last months,
// and the days of another form within it; each row passed to `each` (the columns from 0).
void EachSpanRow(Connection& connection, const std::string& factory, const std::string& first, const std::string& last,
                 const char* (*tableOf)(const Span&), const std::string& columns,
                 const std::function<void(const Statement&)>& each) {
  // An empty end means the range is open on that side. A range that ends before it starts has no
  // rows.
  if (!first.empty() && !last.empty() && first > last) return;
  const auto within = [&](std::string_view day) {
    return (first.empty() || day >= first) && (last.empty() || day <= last);
  };
  // The span is selected after the caller's columns, so its index equals their number: "style,
  // text_id, quantity, first" has three commas, four columns and the span at 4. A comma inside a
  // column expression would upset this count.
  const int spanColumn = static_cast<int>(std::count(columns.begin(), columns.end(), ',')) + 1;
  // None takes a whole bucket because the SQL bounds already prove it inside the range; Day and
  // OtherDay compare each bucket's own day with the ends.
  enum class Check { None, Day, OtherDay };
  const auto read = [&](Level level, const char* condition, const std::string& from, const std::string& below,
                        Check check) {
    const Span& span =
        *std::find_if(std::begin(kSpans), std::end(kSpans), [&](const Span& kind) { return kind.level == level; });
    auto rows =
        connection.Prepare("SELECT " + columns + ", span FROM " + tableOf(span) + " WHERE ucode = ?1 AND " + condition);
    rows.Bind(1, factory);
    // The condition for days of another form has no ?2 and ?3, so there is nothing to bind for it.
    if (check != Check::OtherDay) rows.Bind(2, from).Bind(3, below);
    while (rows.Step()) {
      const std::string_view day = rows.TextView(spanColumn);
      // substr(1) removes the '!' that SpanOf put before such a day, and PaddedDay is applied
      // before the comparison with the ends.
      if (check == Check::None || (check == Check::Day && within(day)) ||
          (check == Check::OtherDay && within(PaddedDay(std::string(day.substr(1))))))
        each(rows);
    }
  };
  // '!' sorts before '0', so this picks exactly the month buckets that hold a whole day. They are
  // in no other table and are read for every range.
  read(Level::Month, "span < '0'", "", "", Check::OtherDay);
  const std::string firstMonth = first.substr(0, 7), lastMonth = last.substr(0, 7);
  // The months at the two ends may be covered only in part, so they are read by day. When both
  // ends are in one month it is listed once; otherwise its days would be passed on twice.
  std::vector<std::string> edges;
  for (const std::string* end : {&first, &last})
    if (end->size() >= 7 && std::find(edges.begin(), edges.end(), end->substr(0, 7)) == edges.end())
      edges.push_back(end->substr(0, 7));
  // '.' is the character right after '-', so the bounds "2024-05-" and "2024-05." enclose all the
  // days of that month.
  for (const std::string& month : edges)
    read(Level::Day, "span >= ?2 AND span < ?3", month + "-", month + ".", Check::Day);
  const auto from = PlainMonth(first), to = PlainMonth(last);
  // Quarter bounds cannot be worked out for such an end, so months alone fill the middle. ':'
  // sorts right after '9' and stands for an open upper end; an empty lower bound comes before
  // every span.
  if ((!first.empty() && !from) || (!last.empty() && !to)) {
    // An end of another form: the months between the first and last months.
    read(Level::Month, "span >= '0' AND span > ?2 AND span < ?3", firstMonth, last.empty() ? ":" : lastMonth,
         Check::None);
    return;
  }
  // Take "2023-11-10" to "2024-08-20": this reads 2024-Q01 and Q02, the next read adds 2023-12,
  // the last one adds 2024-07, and the day reads above covered November and August. The bounds are
  // strict because the quarters at the ends are only partly in the range.
  read(Level::Quarter, "span > ?2 AND span < ?3", from ? QuarterText(*from) : "", to ? QuarterText(*to) : ":",
       Check::None);
  if (from) {
    const std::string below = NextQuarterStart(*from);
    // The upper bound is the last month if that comes before the next quarter, so a range from
    // April to June of one year reads May alone here. When both ends are in one month, nothing
    // lies between the bounds.
    read(Level::Month, "span > ?2 AND span < ?3", firstMonth, to && lastMonth < below ? lastMonth : below, Check::None);
  }
  // Left out when both ends fall in the same quarter, as the read above has then covered the
  // months between them; running it too would count those twice.
  if (to && (!from || QuarterText(*from) != QuarterText(*to)))
    read(Level::Month, "span >= ?2 AND span < ?3", QuarterStart(*to), lastMonth, Check::None);
}

}  // namespace

void EachProgressSpanCell(Connection& connection, const std::string& factory, const std::string& first,
                          const std::string& last,
                          const std::function<void(std::string_view, long long, long long, long long)>& each) {
  // The same style and text can come once from each bucket read, so the receiver has to add up the
  // quantities and take the least first itself. The style view is valid only during the call.
  EachSpanRow(
      connection, factory, first, last, [](const Span& span) { return span.cells; }, "style, text_id, quantity, first",
      [&](const Statement& row) { each(row.TextView(0), row.Int(1), row.Int(2), row.Int(3)); });
}

void EachProgressSpanStep(
    Connection& connection, const std::string& factory, const std::string& first, const std::string& last,
    const std::function<void(std::string_view, long long, long long, long long, long long)>& each) {
  // As with the cells, the parts of one style, text and process arrive separately and in no
  // overall order of date. The columns are read by position, so this list and the indexes in the
  // callback have to change together.
  EachSpanRow(
      connection, factory, first, last, [](const Span& span) { return span.steps; },
      "style, text_id, process, sent, recv",
      [&](const Statement& row) { each(row.TextView(0), row.Int(1), row.Int(2), row.Int(3), row.Int(4)); });
}

}  // namespace loomserve
