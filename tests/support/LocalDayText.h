// A local day as the service's reports compare it ("%Y-%m-%d").
#pragma once

#include <ctime>
#include <string>

// Today (day < 0) or that day of this month (0: the last day of last month), local time.
inline std::string LocalDay(int day) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (day >= 0) {
    local.tm_mday = day;
    local.tm_isdst = -1;
    std::mktime(&local);
  }
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}
