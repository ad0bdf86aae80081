#pragma once
// The groups of the send/receive records' merged views kept at write time: for each view and
// factory the first record (the lowest id) of every group of records sharing the view's fields,
// in table trans_group, kept by triggers on the records in the writing statement (so within its
// transaction, whatever route writes).
#include "Database.h"
#include "RouteTable.h"

#include <string>
#include <vector>

namespace loomserve {

class RecordStore;

// What each view groups by, the view's number being its place (defined with the merged search):
// the records' fields, or an order's field (such as its style) through the record's order id.
const std::vector<std::vector<std::string>>& TransGroupViews();

// Creates the table and its triggers, and fills it from the records when either is new or the
// views changed.
void EnsureTransGroupTable(Connection& connection, const RouteTable& table);

// For a bulk write of new records: DropTransGroupTriggers drops the triggers and answers the last
// record id; AddBulkTransRecords then adds the records above it to their groups in one pass per
// view and makes the triggers again. Only new records may be written in between.
long long DropTransGroupTriggers(Connection& connection);
void AddBulkTransRecords(Connection& connection, const RouteTable& table, long long lastId);

// Deletes the factory's records of the ids (a JSON array text) in one statement as
// RecordStore::DeleteEach does, their groups following in a few statements over all of them
// rather than in the trigger's for each record; the number deleted.
int DeleteTransRecords(Connection& connection, const RouteTable& table, const std::string& factory, RecordStore& store,
                       const std::string& ids);

// Whether the groups hold every record of the factory: none has every stored column empty.
bool TransGroupsHoldEvery(Connection& connection, const RouteTable& table, const std::string& factory);
// Whether every record of the factory has a record time at or after each of `from` and before
// each of `below` (the days of a search hold them all): one look at each end of the time index
// rather than a count of the records within.
bool TransRecordTimesWithin(Connection& connection, const std::string& factory, const std::vector<std::string>& from,
                            const std::vector<std::string>& below);
// The records in the groups of the view.
long long TransGroupRecords(Connection& connection, const std::string& factory, int view);
// The groups of the view.
long long TransGroupCount(Connection& connection, const std::string& factory, int view);
// The groups from the offset on in the order of their first records, as a JSON array of objects
// with "g0".. the view's values and "s0", "s1", "s2" the pieces, weight and pay; `groups` is the
// view's number of groups (TransGroupCount).
std::string TransGroupPage(Connection& connection, const std::string& factory, int view, long long limit,
                           long long offset, long long groups);
// The pieces, weight and pay of every group of the view.
std::vector<double> TransGroupSums(Connection& connection, const std::string& factory, int view);

}  // namespace loomserve
