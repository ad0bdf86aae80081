#pragma once
// Saved piece-rate statements (salary_settle), the send/receive records each one settled
// (salary_settle_record, copies that later corrections of the records leave alone) and its
// add/deduct items (salary_item).
#include <set>
#include <string>
#include <vector>

#include "Amounts.h"
#include "OrderHandlers.h"

namespace loomserve {

// The shipping statements' type and the family of the shipped lines they keep.
inline constexpr const char* kShippingStatementType = "发货结算单";
inline constexpr const char* kShippingLineCopies = "salary_settle_fh_line";

// The ids of the send/receive records a statement that is not deleted holds.
std::set<long long> HeldRecordIds(Stores& stores);
// The ids of the shipped lines (shipped_row) a shipping statement that is not deleted holds.
std::set<long long> HeldShippingLineIds(Stores& stores);

// Copies of the send/receive records a piece-rate statement (by id) settles, kept with it.
void StorePieceRateCopies(Stores& stores, long long settleId, const std::vector<const Row*>& records);
// The seed's piece-rate statements, stored without records (an empty cCode), take their worker's
// receipts of their period that no statement holds; pieces and amount must be the statement's.
void HoldSeededStatementRecords(Stores& stores);

// The day of a date or date-time text as "YYYY-MM-DD": "2024-3-5", "2024/3/5" and
// "2024-03-05 10:00:00" all give "2024-03-05"; another text gives its first ten characters.
std::string PaddedDay(const std::string& text);

}  // namespace loomserve
