// Days and periods of the home page's statistics: civil dates as day numbers, loomserve's local
// today, and the range and periods of a time type.
#pragma once

#include <string>
#include <vector>

namespace loomserve {
namespace homepage {

// A day as days since 1970-01-01 (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d);

struct Day {
  int y = 1970, m = 1, d = 1;
};

Day CivilFromDays(long long z);
// "yyyy-MM-dd".
std::string DayText(long long days);
// loomserve's local date.
long long Today();

// What a period of the time form is: the key SQL gives it and its label.
enum class PeriodKind { Year, Month, Week, Day };

struct Period {
  std::string key;
  std::string label;
};

// A time type's range [first, last] (days) and its periods in order.
struct Range {
  long long first = 0, last = 0;
  PeriodKind kind = PeriodKind::Month;
  std::vector<Period> periods;
};

std::string MonthKey(int y, int m);
// The income statistics' time types (1, 2, 3, 4, 5, 8, 20, 21); others are refused.
Range RangeOf(long long timeType, long long today);
// The SQL key of a period of the date expression; a week's counts from ?4, the range's first day.
std::string PeriodExpr(PeriodKind kind, const std::string& date);

}  // namespace homepage
}  // namespace loomserve
