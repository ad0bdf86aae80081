#pragma once
// Texts that service tests compare: a day near today, and the rows of a query on the store.
#include <cstdio>
#include <ctime>
#include <string>

#include "Database.h"

// The local day `daysFromToday` days from today (negative: before), in `format`.
inline std::string DayText(int daysFromToday, const char* format = "%Y-%m-%d") {
  std::time_t t = std::time(nullptr) + static_cast<std::time_t>(daysFromToday) * 86400;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// The rows of a query, one line each; a text value is marked with ' so that "1" and 1 differ.
inline std::string RowsText(loomserve::Connection& db, const std::string& sql, int columns) {
  auto stmt = db.Prepare(sql);
  std::string text;
  while (stmt.Step()) {
    for (int i = 0; i < columns; ++i)
      text += stmt.IsNull(i) ? std::string("NULL|") : stmt.Text(i) + (stmt.IsText(i) ? "'|" : "|");
    text += "\n";
  }
  return text;
}

// A double as its bits print it, so that sums added in another order differ.
inline std::string ExactText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}
