#pragma once
// The send/receive records' writes as they happen, for sums kept between requests to take in only
// the rows written since: each row written (in the writing statement, so within its transaction)
// leaves its old values with sign -1 and its new ones with sign +1 in table trans_record_log, at
// rising seq, each entry with a random token; the newest few thousand stay. A bulk write that drops
// the triggers leaves an entry of sign 0: sums kept from before it are worked out anew.
#include "Database.h"
#include "RouteTable.h"

#include <optional>
#include <string>
#include <vector>

namespace loomserve {

// The record fields each entry holds, in this order (columns of the log of the same names).
const std::vector<std::string>& RecordLogFields();

// Creates the log and its triggers where missing (a new log starts with an entry of sign 0); a
// start over a store that has them writes nothing. Nothing is made when a field is not stored.
void EnsureRecordWriteLog(Connection& connection, const RouteTable& table);

// For a bulk write: drops the triggers; RemakeRecordLogTriggers leaves the entry of sign 0 and
// makes them again.
void DropRecordLogTriggers(Connection& connection);
void RemakeRecordLogTriggers(Connection& connection, const RouteTable& table);

// The newest entry: its seq and token; nothing when there is no log.
struct RecordLogMark {
  long long seq = 0, token = 0;
  bool operator==(const RecordLogMark&) const = default;
};
std::optional<RecordLogMark> LatestRecordLogMark(Connection& connection);
// Whether the log still holds the entry of the mark with its token (so every later one as well).
bool RecordLogHolds(Connection& connection, const RecordLogMark& mark);

}  // namespace loomserve
