#pragma once
// Each worker's send/receive records summed per process, receipt or send, and month (the rows of
// 工人产量 over whole months), kept at write time in table worker_output by triggers on the
// records: the number of records, the pieces, their pay, the weight received and the waste yarn,
// each record's value as the report sums it. A record whose day is no plain "%Y-%m-%d" is kept on
// its own day text (`whole` 0), one without a time apart (`whole` 2); a month's rows have `whole` 1.
#include "Database.h"

#include <string>

namespace loomserve {

// The SQL of a record's key and values as worker_output keeps them, `row` naming the record (a
// table alias, NEW or OLD), in the columns' order: cUserID, cProName, received, pieces, pay,
// weight, waste (without a trailing comma).
std::string WorkerOutputValuesSql(const std::string& row);
// The record's day as the report's range compares it, and whether it is a plain one.
std::string WorkerOutputDaySql(const std::string& row);
std::string WorkerOutputPlainDaySql(const std::string& row);

// Creates the table and its triggers, and fills it from the records when either is new or changed.
void EnsureWorkerOutputTable(Connection& connection);

// For a bulk write of new records (as DropTransGroupTriggers and AddBulkTransRecords): drops the
// triggers; then adds the records above lastId to their sums in one pass and makes them again.
void DropWorkerOutputTriggers(Connection& connection);
void AddBulkWorkerOutputs(Connection& connection, long long lastId);

}  // namespace loomserve
