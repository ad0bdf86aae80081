#pragma once
// Saved piece-rate statements (salary_settle), the send/receive records each one settled
// (salary_settle_record, copies that later corrections of the records leave alone) and its
// add/deduct items (salary_item).
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Amounts.h"
#include "OrderHandlers.h"

namespace loomserve {

// The shipping statements' type and the family of the shipped lines they keep.
inline constexpr const char* kShippingStatementType = "发货结算单";
inline constexpr const char* kShippingLineCopies = "salary_settle_fh_line";

// The ids of the send/receive records a statement that is not deleted holds.
std::set<long long> HeldRecordIds(Stores& stores);
// Those of the given send/receive records, read through the index of the copies' records.
std::set<long long> HeldRecordIdsAmong(Stores& stores, const std::vector<long long>& records);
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

// What of a statement line, or of a defect or rework registration, decides where the
// registration counts.
struct ReworkPlace {
  std::string_view order, mainName, size;
  long long process = 0;
};

// The line that takes a registration, which counts once: the first line of its order (view 0), or
// of its order, main colour and size at the process it was registered at, else at any process
// (view 1). Null when no line matches. The lines are looked up by order, so a statement's many
// registrations do not each walk every line.
template <class Line, class PlaceOf>
class ReworkTakers {
 public:
  ReworkTakers(std::vector<Line>& lines, PlaceOf placeOf) : lines_(lines), placeOf_(std::move(placeOf)) {
    for (size_t i = 0; i < lines.size(); ++i) byOrder_[placeOf_(lines[i]).order].push_back(i);
  }
  Line* Find(int view, const ReworkPlace& registration) const {
    const auto found = byOrder_.find(registration.order);
    if (found == byOrder_.end()) return nullptr;
    Line* taker = nullptr;
    for (const size_t i : found->second) {
      Line& line = lines_[i];
      const ReworkPlace place = placeOf_(line);
      if (view == 1 && (place.mainName != registration.mainName || place.size != registration.size)) continue;
      if (view == 0 || place.process == registration.process) return &line;
      if (!taker) taker = &line;
    }
    return taker;
  }

 private:
  std::vector<Line>& lines_;
  PlaceOf placeOf_;
  std::unordered_map<std::string_view, std::vector<size_t>> byOrder_;  // the lines of an order, in order
};

// A line's rate in cents as shown: the records' one rate, else the amount per piece rounded.
inline long long ShownRateCents(long long rate, long long pieces, long long cents) {
  if (rate >= 0) return rate;
  return pieces > 0 ? std::llround(static_cast<double>(cents) / static_cast<double>(pieces)) : 0;
}

}  // namespace loomserve
