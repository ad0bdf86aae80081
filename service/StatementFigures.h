#pragma once
// What the statement and reconciliation handlers reckon with: money in whole cents, weights in
// whole 0.0001 kg, days of dates, a range of days, and the JSON members of their figures.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "OrderHandlers.h"
#include "Text.h"

namespace loomserve {

inline long long ToCents(double money) { return std::llround(money * 100.0); }
inline long long ToWeightUnits(double kg) { return std::llround(kg * 10000.0); }
inline std::string DayOfDate(const std::string& text) { return Trim(text).substr(0, 10); }

// A date range of days, either end open when empty; the end day itself in or (the pages that send
// the day after the chosen end) out.
struct DayRange {
  std::string from, to;
  bool endExcluded = false;
  bool Before(const std::string& date) const { return !from.empty() && DayOfDate(date) < from; }
  bool Holds(const std::string& date) const {
    const std::string day = DayOfDate(date);
    return (from.empty() || day >= from) && (to.empty() || day < to || (!endExcluded && day == to));
  }
};

// A yarn movement's value: its fAmount, else its weight times its unit price (to the cent).
inline long long YarnMoveCents(const Row& move) {
  const double amount = move.Real("fAmount");
  return amount != 0 ? ToCents(amount) : ToCents(move.Real("fWeight") * move.Real("fUnitPrice"));
}

// A member of the stored documents of a family, read by SQLite (the big families are summed
// there instead of parsed row by row).
inline std::string DocMember(const char* name) { return std::string("json_extract(doc, '$.") + name + "')"; }
inline std::string DocCentsSum(const char* name) {
  return "SUM(CAST(ROUND(" + DocMember(name) + " * 100) AS INTEGER))";
}

// Runs `select` (its first parameter the factory code) once for each part of the values, with
// "AND <column> IN (...)" of that part, so that an indexed column reads only the rows asked and the
// list stays within SQLite's parameter limit. A part's list is padded to a power of two with its
// last value (which IN does not count twice), so few statement texts are prepared and kept.
template <class OnRow>
void ForEachRowOf(Context& c, const std::string& select, const std::string& column,
                  const std::vector<std::string>& values, const std::string& tail, OnRow&& onRow) {
  constexpr std::size_t kPart = 512;
  for (std::size_t first = 0; first < values.size(); first += kPart) {
    const std::size_t last = std::min(values.size(), first + kPart);
    std::size_t slots = 1;
    while (slots < last - first) slots *= 2;
    std::string marks;
    for (std::size_t i = 0; i < slots; ++i) marks += i == 0 ? "?" : ", ?";
    auto query = c.db.Prepare(select + " AND " + column + " IN (" + marks + ")" + tail);
    query.Bind(1, c.factory);
    for (std::size_t i = 0; i < slots; ++i) query.Bind(static_cast<int>(i) + 2, values[std::min(first + i, last - 1)]);
    while (query.Step()) onRow(query);
  }
}

inline void AddMoney(rapidjson::Value& object, const char* name, long long cents,
                     rapidjson::Document::AllocatorType& a) {
  object.AddMember(rapidjson::Value(name, a).Move(), rapidjson::Value(static_cast<double>(cents) / 100.0).Move(), a);
}
inline void AddText(rapidjson::Value& object, const char* name, const std::string& text,
                    rapidjson::Document::AllocatorType& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(text.c_str(), a), a);
}

}  // namespace loomserve
