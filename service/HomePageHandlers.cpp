// The home page's statistics, summed in SQL over the indexed fields.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Database.h"
#include "Envelope.h"
#include "HomePeriods.h"
#include "QueryParams.h"
#include "Service.h"

namespace loomserve {
namespace homepage {

long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Day CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

std::string DayText(long long days) {
  const Day day = CivilFromDays(days);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.y, day.m, day.d);
  return text;
}

long long Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string MonthKey(int y, int m) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", y, m);
  return text;
}

// Months back from the month of `today`, oldest first: `count` months ending with today's.
void AddMonths(Range& r, const Day& today, int count) {
  int y = today.y, m = today.m - (count - 1);
  while (m <= 0) m += 12, --y;
  r.first = DaysFromCivil(y, m, 1);
  for (int i = 0; i < count; ++i) {
    r.periods.push_back({MonthKey(y, m), MonthKey(y, m)});
    if (++m > 12) m = 1, ++y;
  }
}

Range RangeOf(long long timeType, long long today) {
  Range r;
  const Day day = CivilFromDays(today);
  r.last = today;
  switch (timeType) {
    case 4:  // 近3年: this year and the two before, by year
      r.kind = PeriodKind::Year;
      r.first = DaysFromCivil(day.y - 2, 1, 1);
      for (int y = day.y - 2; y <= day.y; ++y) r.periods.push_back({std::to_string(y), std::to_string(y)});
      break;
    case 1:  // 近1年: the last 12 months, by month
      r.kind = PeriodKind::Month;
      AddMonths(r, day, 12);
      break;
    case 5:  // 本年: the months of this year
      r.kind = PeriodKind::Month;
      r.first = DaysFromCivil(day.y, 1, 1);
      r.last = DaysFromCivil(day.y, 12, 31);
      for (int m = 1; m <= 12; ++m) r.periods.push_back({MonthKey(day.y, m), MonthKey(day.y, m)});
      break;
    case 21:  // 近6月
      r.kind = PeriodKind::Month;
      AddMonths(r, day, 6);
      break;
    case 2:     // 近8周
    case 20: {  // 近6周: weeks from Monday, the current one last
      r.kind = PeriodKind::Week;
      const int weeks = timeType == 2 ? 8 : 6;
      const long long monday = today - ((today + 3) % 7);  // 1970-01-01 was a Thursday
      r.first = monday - 7LL * (weeks - 1);
      for (int w = 0; w < weeks; ++w) r.periods.push_back({std::to_string(w), DayText(r.first + 7LL * w).substr(5)});
      break;
    }
    case 3:  // 近7日
      r.kind = PeriodKind::Day;
      r.first = today - 6;
      for (long long d = r.first; d <= today; ++d) r.periods.push_back({DayText(d), DayText(d).substr(5)});
      break;
    case 8:  // 本日
      r.kind = PeriodKind::Day;
      r.first = today;
      r.periods.push_back({DayText(today), DayText(today).substr(5)});
      break;
    default:
      throw RequestError("nTimeType 应为 1、2、3、4、5、8、20 或 21");
  }
  return r;
}

// The income family keeps the payment day in a column of its own, under its index.
const std::string kPayDate = "s_dPayDate";

// The SQL key of a period of a row's date; the week's counts from ?4, the range's first day.
std::string PeriodExpr(PeriodKind kind, const std::string& date) {
  switch (kind) {
    case PeriodKind::Year:
      return "substr(" + date + ", 1, 4)";
    case PeriodKind::Month:
      return "substr(" + date + ", 1, 7)";
    case PeriodKind::Day:
      return "substr(" + date + ", 1, 10)";
    case PeriodKind::Week:
      return "CAST(CAST((julianday(substr(" + date + ", 1, 10)) - julianday(?4)) / 7 AS INTEGER) AS TEXT)";
  }
  return "''";
}

struct Sum {
  std::string key;
  long long side = 0;  // 0 income, 1 expense
  double money = 0;
};

// Sums of fMoney of the factory's entries not deleted, paid within the range, per side and key.
std::vector<Sum> SumsOf(Context& c, const Range& range, const std::string& keyExpr, bool orderByMoney) {
  // The pay-date bounds use the (factory, dPayDate) index; the end is the day after the last.
  const std::string sql =
      "SELECT " + keyExpr +
      " AS k, CASE WHEN IFNULL(json_extract(doc, '$.nType'), 0) = 0 "
      "THEN 0 ELSE 1 END AS side, IFNULL(SUM(CAST(ROUND(json_extract(doc, '$.fMoney') * 100) AS INTEGER)), 0) / 100.0 "
      "FROM f_income WHERE ucode = ?1 AND " +
      kPayDate + " >= ?2 AND " + kPayDate +
      " < ?3 AND IFNULL(json_extract(doc, '$.bDeleted'), 0) = 0 GROUP BY k, side" +
      (orderByMoney ? " ORDER BY side, 3 DESC, k" : "");
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory).Bind(2, DayText(range.first)).Bind(3, DayText(range.last + 1));
  if (keyExpr.find("?4") != std::string::npos) stmt.Bind(4, DayText(range.first));
  std::vector<Sum> sums;
  while (stmt.Step()) sums.push_back({stmt.IsNull(0) ? std::string() : stmt.Text(0), stmt.Int(1), stmt.Real(2)});
  return sums;
}

void AddElement(rapidjson::Document& out, double money, const std::string& show, long long side) {
  auto& alloc = out.GetAllocator();
  rapidjson::Value element(rapidjson::kObjectType);
  element.AddMember("fMoney", money, alloc);
  element.AddMember("cShow", rapidjson::Value(show.c_str(), alloc), alloc);
  element.AddMember("nType", static_cast<int64_t>(side), alloc);
  out.PushBack(element, alloc);
}

// nShowType 1 per cType, 3 per counterpart cCusName (largest first, income then expense);
// 2 per period of the range, both sides listing every period in order with its zeros.
Reply IncomeStatistics(Context& c) {
  const long long show = NeedParamInt(c, "nShowType");
  if (show < 1 || show > 3) throw RequestError("nShowType 应为 1、2 或 3");
  const Range range = RangeOf(NeedParamInt(c, "nTimeType"), Today());
  rapidjson::Document out(rapidjson::kArrayType);
  if (show != 2) {
    const std::string key = show == 1 ? "json_extract(doc, '$.cType')" : "json_extract(doc, '$.cCusName')";
    for (const Sum& s : SumsOf(c, range, key, true)) AddElement(out, s.money, s.key, s.side);
    return MakeSuccess(&out);
  }
  std::map<std::pair<long long, std::string>, double> byPeriod;
  for (const Sum& s : SumsOf(c, range, PeriodExpr(range.kind, kPayDate), false)) byPeriod[{s.side, s.key}] += s.money;
  for (long long side = 0; side <= 1; ++side)
    for (const Period& p : range.periods) {
      const auto found = byPeriod.find({side, p.key});
      AddElement(out, found == byPeriod.end() ? 0.0 : found->second, p.label, side);
    }
  return MakeSuccess(&out);
}

}  // namespace homepage

void RegisterHomePageHandlers(CustomHandlers& handlers) {
  handlers["homeIncomeStatistics"] = {homepage::IncomeStatistics, false};
}

}  // namespace loomserve
