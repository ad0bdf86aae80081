#pragma once
// What the statement and reconciliation handlers reckon with: money in whole cents, weights in
// whole 0.0001 kg, days of dates, a range of days, and the JSON members of their figures.
#include <rapidjson/document.h>

#include <cmath>
#include <string>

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

inline void AddMoney(rapidjson::Value& object, const char* name, long long cents,
                     rapidjson::Document::AllocatorType& a) {
  object.AddMember(rapidjson::Value(name, a).Move(), rapidjson::Value(static_cast<double>(cents) / 100.0).Move(), a);
}
inline void AddText(rapidjson::Value& object, const char* name, const std::string& text,
                    rapidjson::Document::AllocatorType& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(text.c_str(), a), a);
}

}  // namespace loomserve
