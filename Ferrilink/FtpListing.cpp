/*
 * Turns the text of a long FTP listing into entries, line by line, and converts an entry to the
 * fixed-size exported record. ParseFtpListLine cuts a line into blank-separated tokens, checks the
 * numeric ones and builds the permissions and the date from them; ParseFtpListing splits a whole
 * text and drops the lines that parser refuses. The caller passes in the current time because many
 * lines carry no year. The date helpers remember their last result per thread, so a run of equal
 * dates costs one conversion and needs no lock.
 */
#include "FtpListing.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kShortestEntry = 40;

// The next blank-separated token of the line; `rest` moves past it.
std::string_view NextToken(std::string_view& rest) {
  // The token is a view into the caller's text, not a copy, so it lives only as long as that text.
  // Past the last column it comes back empty, which is how missing columns are noticed.
  size_t start = 0;
  while (start < rest.size() && rest[start] == ' ') ++start;
  size_t end = start;
  while (end < rest.size() && rest[end] != ' ') ++end;
  const std::string_view token = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return token;
}

// Accepts digits only: an empty text, a sign or a value above 2^53 fails. Checking the limit after
// each digit keeps the multiplication from overflowing. On failure `value` may hold the digits
// read so far, so callers must not use it.
bool ReadNumber(std::string_view text, long long& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
    if (value > (1LL << 53)) return false;
  }
  return true;
}

// Adds 4, 2 and 1 as in chmod: "rwx" gives 7, "r-x" gives 5.
int Triplet(std::string_view bits) {
  int digit = 0;
  if (bits.size() > 0 && bits[0] == 'r') digit += 4;
  if (bits.size() > 1 && bits[1] == 'w') digit += 2;
  if (bits.size() > 2 && bits[2] != '-') digit += 1;  // x, s or t
  return digit;
}

// Returns 0 for a date out of range, so callers can pass -1 or 0 for a part they could not read.
std::int64_t LocalSeconds(int year, int month, int day, int hour, int minute) {
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59)
    return 0;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  // -1 lets mktime work out whether daylight saving time applied on that date.
  parts.tm_isdst = -1;
  // A listing's entries mostly share their dates; mktime reads the time zone on every call.
  thread_local std::array<int, 5> lastKey{};
  thread_local std::int64_t lastSeconds = -1;
  const std::array<int, 5> key{year, month, day, hour, minute};
  // The starting value of -1 marks the cache as empty; a time before 1970 is negative too and is
  // simply computed again.
  if (lastSeconds >= 0 && key == lastKey) return lastSeconds;
  const std::time_t seconds = std::mktime(&parts);
  const std::int64_t result = seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(seconds);
  lastKey = key;
  lastSeconds = result;
  return result;
}

// The local year of `now`, worked out once for a run of lines.
int LocalYear(std::time_t now) {
  thread_local std::time_t lastNow = -1;
  thread_local int lastYear = 0;
  if (now != lastNow) {
    std::tm today{};
    localtime_r(&now, &today);
    lastNow = now;
    lastYear = today.tm_year + 1900;
  }
  return lastYear;
}

}  // namespace

// The whole lowered word must equal a table entry; an unlisted spelling does not make the line
// fail.
int FtpMonthNumber(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::array<std::pair<std::string_view, int>, 15> kMonths{{{"jan", 1},
                                                                             {"feb", 2},
                                                                             {"mar", 3},
                                                                             {"apr", 4},
                                                                             {"may", 5},
                                                                             {"jun", 6},
                                                                             {"june", 6},
                                                                             {"jul", 7},
                                                                             {"july", 7},
                                                                             {"aug", 8},
                                                                             {"sep", 9},
                                                                             {"sept", 9},
                                                                             {"oct", 10},
                                                                             {"nov", 11},
                                                                             {"dec", 12}}};
  for (const auto& [text, month] : kMonths)
    if (lower == text) return month;
  return 1;
}

bool ParseFtpListLine(std::string_view line, std::time_t now, FtpRemoteEntry& entry) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.size() < kShortestEntry) return false;
  std::string_view rest = line;
  const std::string_view mode = NextToken(rest);
  const std::string_view links = NextToken(rest);
  NextToken(rest);  // owner
  NextToken(rest);  // group
  const std::string_view size = NextToken(rest);
  const std::string_view month = NextToken(rest);
  const std::string_view day = NextToken(rest);
  const std::string_view when = NextToken(rest);
  long long linkCount = 0, sizeValue = 0, dayValue = 0;
  // Ten characters of mode are needed for the three triplets below. `entry` is not touched until
  // all these checks have passed, so a refused line leaves the caller's entry as it was.
  if (mode.size() < 10 || !ReadNumber(links, linkCount) || !ReadNumber(size, sizeValue) || month.empty() ||
      !ReadNumber(day, dayValue) || when.empty())
    return false;
  // Only the one separating blank goes; further blanks belong to the name.
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.empty()) return false;

  entry = FtpRemoteEntry{};
  entry.type = mode[0] == 'd' ? 1 : mode[0] == '-' ? 0 : 2;
  // The digits are placed in decimal: "-rwxr-xr-x" gives 7 * 100 + 5 * 10 + 5 = 755.
  entry.permissions = Triplet(mode.substr(1, 3)) * 100 + Triplet(mode.substr(4, 3)) * 10 + Triplet(mode.substr(7, 3));
  entry.links = static_cast<int>(linkCount);
  entry.size = sizeValue;
  entry.name = std::string(rest);

  const int monthValue = FtpMonthNumber(month);
  const size_t colon = when.find(':');
  if (colon != std::string_view::npos) {
    long long hour = -1, minute = -1;
    // Both parts are reset because a failed read may leave a partial number; -1 then makes
    // LocalSeconds return 0.
    if (!ReadNumber(when.substr(0, colon), hour) || !ReadNumber(when.substr(colon + 1), minute)) hour = minute = -1;
    const int year = LocalYear(now);
    // With now at 3 January 2024, "Dec 28 10:00" is first read as December 2024, lies ahead and
    // becomes December 2023. The margin of a day keeps a server clock running slightly ahead from
    // costing a year.
    entry.modified =
        LocalSeconds(year, monthValue, static_cast<int>(dayValue), static_cast<int>(hour), static_cast<int>(minute));
    // A server leaves the year out for the last six months: a date ahead of now is last year's.
    if (entry.modified > static_cast<std::int64_t>(now) + 24 * 3600)
      entry.modified = LocalSeconds(year - 1, monthValue, static_cast<int>(dayValue), static_cast<int>(hour),
                                    static_cast<int>(minute));
  } else {
    long long year = 0;
    // Year 0 is refused by LocalSeconds, so the entry is kept with `modified` at 0.
    if (!ReadNumber(when, year)) year = 0;
    entry.modified = LocalSeconds(static_cast<int>(year), monthValue, static_cast<int>(dayValue), 0, 0);
  }
  return true;
}

std::vector<FtpRemoteEntry> ParseFtpListing(std::string_view text, std::time_t now) {
  std::vector<FtpRemoteEntry> entries;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // The line keeps its line feed, so at least one character is consumed per round and the loop
    // ends; the last line may lack one.
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    FtpRemoteEntry entry;
    if (ParseFtpListLine(line, now, entry)) entries.push_back(std::move(entry));
  }
  return entries;
}

FtpListEntry ExportedListEntry(const FtpRemoteEntry& entry) {
  FtpListEntry record{};
  record.nType = entry.type;
  record.nPermissions = entry.permissions;
  record.nLinks = entry.links;
  // The exported field is an int: a file of 3000000000 bytes is shown as 2147483647.
  record.nSize = entry.size > INT_MAX ? INT_MAX : static_cast<int>(entry.size);
  record.tModified = entry.modified;
  // The strict comparison leaves room for the terminating zero, which the zeroed record already
  // holds.
  if (entry.name.size() < sizeof record.szName) std::memcpy(record.szName, entry.name.data(), entry.name.size());
  return record;
}
