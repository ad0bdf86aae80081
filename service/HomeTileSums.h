#pragma once
// The send/receive records summed per day for the home page's tiles, kept at write time by
// triggers on the records in the writing statement (so within its transaction, whatever route
// writes):
// - home_process_day: per factory, day and process (as an integer) the pieces sent (type 0) and
//   received (type 1), for the process statistics;
// - home_worker_day: per factory, day, worker and process the pieces received and the pay (in
//   0.0001 units, pieces times rate), for the worker output; home_worker_month the same per month
//   (the first seven characters of the time).
// A day is the first ten characters of a record's time text; a record whose time is no text is
// in neither.
// Kept the same way on the income and expense entries (f_income), for the statistics of 账目管理:
// - income_type_day: per factory, pay date (the stored text), kind (nType as stored, 0 when none)
//   and type (cType, '' when none) the cents of the entries not deleted, each rounded to cents;
// - income_party_day: the same per payer or payee (cCusName) instead of the type.
#include "Database.h"

#include <string>

namespace loomserve {

// Creates the tables and their triggers, and fills them from the records when either is new or
// changed.
void EnsureHomeTileSums(Connection& connection);

// For a bulk write of new records (as DropTransGroupTriggers and AddBulkTransRecords): drops the
// triggers; then adds the records above lastId in one pass and makes them again.
void DropHomeTileSumTriggers(Connection& connection);
void AddBulkHomeTileSums(Connection& connection, long long lastId);

inline constexpr const char* kIncomeTypeDays = "income_type_day";
inline constexpr const char* kIncomePartyDays = "income_party_day";

// The pay kept in home_worker_day is this many units to 1.
inline constexpr double kHomePayUnits = 1e4;

}  // namespace loomserve
