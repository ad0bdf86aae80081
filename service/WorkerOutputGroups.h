#pragma once
// Each worker's send/receive records summed per process, receipt or send, and month (`whole` 1,
// `period` "%Y-%m") and again per day (`whole` 3, "%Y-%m-%d"), for 工人产量 to read whole months
// and the days of the months a range cuts; kept at write time in table worker_output by triggers
// on the records: the number of records, the pieces, their pay, the weight received and the waste
// yarn, each record's value as the report sums it. A record whose day is no plain "%Y-%m-%d" has
// one row of its own day text (`whole` 0), one without a time one row apart (`whole` 2). The same
// sums per order text too (worker_order_output, keyed by receipt or send and kind of row before the
// record's order number as text, so that the rows of neighbouring orders lie together), for an
// order text the clerk types, with the order texts of the records and how many records hold each
// in worker_output_orders. The receipts of plain days per month again per leading part of the
// order text (the text without its last 2 to 4 characters, as SQLite's substr and length count
// them), in worker_prefix_output: the orders of a leading part that all hold a text are read at
// once.
#include "Database.h"

#include <string>
#include <utility>

namespace loomserve {

// The fewest and most characters a leading part of an order text leaves out.
constexpr std::pair<int, int> kOrderPrefixDropped{2, 4};

// Creates the tables and their triggers, and fills them from the records when either is new or changed.
void EnsureWorkerOutputTable(Connection& connection);

// For a bulk write of new records (as DropTransGroupTriggers and AddBulkTransRecords): drops the
// triggers; then adds the records above lastId to their sums in one pass and makes them again.
void DropWorkerOutputTriggers(Connection& connection);
void AddBulkWorkerOutputs(Connection& connection, long long lastId);

}  // namespace loomserve
