/*
 * Converts between calendar fields, day counts and text for both kinds of time here: seconds since
 * 1970, and DATE values in days. Calendar work on a DATE goes through a day number counted from
 * 1970-01-01, with kDayZero as the shift. Both date classes reduce their value to Parts and hand
 * it to FormatParts, while both span classes share FormatSpan. Parsing moves a Scanner over the
 * text and leaves the range checks to SetDateTime. Date arithmetic and ordering first make the
 * DATE linear, since its fraction runs the other way below zero.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdio>

#include "Archive.h"

namespace {

// ---- calendar arithmetic -----------------------------------------------------------

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its end, so the month formula needs
  // no leap case. 1970-01-01 becomes month 10 of 1969: era 4, doy 306, doe 135080, and 4 * 146097
  // + 135080 - 719468 = 0.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0 to
  // 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  // As in DaysFromCivil, the shift makes a negative z round down, so doe stays within 0 to 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days gathered so far in the era, so that dividing by 365
  // does not run a year ahead at the end of a cycle.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March, so 10 and 11 are January and February. Those belong to the next civil
  // year, which is why y below adds one and needs m to be set first.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// Comes to -25569. Adding it to a DATE's day gives days since 1970; subtracting it goes back.
constexpr long long kDayZero = DaysFromCivil(1899, 12, 30);  // DATE 0
constexpr double kMinDate = -657434.0;                       // 0100-01-01
constexpr double kMaxDate = 2958465.99999;                   // 9999-12-31 23:59:59

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, because it indexes the table unchecked.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// A date split into the parts that Format and the getters use.
struct Parts {
  int year, month, day, hour, minute, second;
  int weekday;  // 0 = Sunday
  int yearDay;  // 0 = 1 January
};

// secondOfDay must lie within 0 to 86399; a carry into the next day is the caller's work.
Parts PartsFromDays(long long daysSince1970, long long secondOfDay) {
  Parts p{};
  CivilFromDays(daysSince1970, p.year, p.month, p.day);
  p.hour = static_cast<int>(secondOfDay / 3600);
  p.minute = static_cast<int>(secondOfDay / 60 % 60);
  p.second = static_cast<int>(secondOfDay % 60);
  // The remainder can be as low as -6 for days before 1970, and adding 11 (4 for Thursday plus 7)
  // keeps the sum positive. Day -1 gives (-1 + 11) % 7 = 3, a Wednesday.
  p.weekday = static_cast<int>(((daysSince1970 % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  p.yearDay = static_cast<int>(daysSince1970 - DaysFromCivil(p.year, 1, 1));
  return p;
}

Parts PartsFromTm(const struct tm& t) {
  return Parts{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday};
}

bool ValidParts(int y, int mo, int d, int h, int mi, int s) {
  // The month is tested before the day, so DaysInMonth gets a month it can index.
  return y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h <= 23 &&
         mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

DATE DateFromParts(int y, int mo, int d, int h, int mi, int s) {
  const long long day = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kDayZero;
  const double time = (h * 3600 + mi * 60 + s) / 86400.0;
  // Before day zero the time is subtracted, so that it lengthens the negative number: 1899-12-29
  // 06:00 is day -1 and time 0.25, stored as -1.25.
  return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

// The extra 1e-6 day, under a tenth of a second, allows for rounding in the fraction. Even at that
// limit the time rounds to second 86399, so PartsFromDate cannot carry into the year 10000.
// Infinities and NaN are refused.
bool InRange(DATE dt) { return std::isfinite(dt) && dt >= kMinDate && dt <= kMaxDate + 1e-6; }

// The parts of a DATE, rounded to the second.
bool PartsFromDate(DATE dt, Parts& out) {
  if (!InRange(dt)) return false;
  long long day = static_cast<long long>(dt);  // toward zero: the calendar day
  // The absolute value reads the fraction forward from midnight on both sides of zero: -1.25 gives
  // day -1 and 21600 seconds, 06:00. Rounding is needed because most times of day have no exact
  // binary fraction.
  long long seconds = std::llround(std::fabs(dt - static_cast<double>(day)) * 86400.0);
  // A fraction just short of one day can round up to 86400, which is midnight of the following day
  // and not hour 24.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++day;
  }
  out = PartsFromDays(day + kDayZero, seconds);
  return true;
}

// DATE <-> a value that grows with time also before 1899-12-30.
double LinearFromDate(DATE dt) {
  if (dt >= 0) return dt;
  const double whole = std::ceil(dt);
  return whole - (dt - whole);
}

DATE DateFromLinear(double v) {
  if (v >= 0) return v;
  const double whole = std::floor(v);
  return whole + (whole - v);
}

// ---- formatting ---------------------------------------------------------------------

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// width is a minimum, so longer numbers are written whole. dropZeros leaves out all padding,
// including the blanks that %e asks for.
void AppendNumber(CString& out, long long v, int width, bool dropZeros, char16_t pad = u'0') {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", v);
  const int len = static_cast<int>(std::char_traits<char>::length(buf));
  if (!dropZeros)
    for (int i = len; i < width; ++i) out += pad;
  for (int i = 0; i < len; ++i) out += static_cast<char16_t>(buf[i]);
}

// A negative maxLength copies up to the terminator; 3 gives the short day and month names.
void AppendAscii(CString& out, const char* s, int maxLength = -1) {
  for (int i = 0; s[i] && (maxLength < 0 || i < maxLength); ++i) out += static_cast<char16_t>(s[i]);
}

// ISO 8601 week number and its year.
void IsoWeek(const Parts& p, int& week, int& year) {
  // An ISO week belongs to the year that holds its Thursday, so the weekday is renumbered to start
  // on Monday.
  const int wdayMon = (p.weekday + 6) % 7;  // 0 = Monday
  int w = (p.yearDay - wdayMon + 10) / 7;
  year = p.year;
  // The days before the first ISO week belong to the last week of the previous year. Friday
  // 2021-01-01 gives (0 - 4 + 10) / 7 = 0, then (0 + 366 - 4 + 10) / 7 = 53 of 2020.
  if (w < 1) {
    --year;
    const int prevDays = IsLeap(year) ? 366 : 365;
    w = (p.yearDay + prevDays - wdayMon + 10) / 7;
  } else {
    const int daysInYear = IsLeap(p.year) ? 366 : 365;
    // The left side is the day of the year of this week's Thursday. On Monday 2024-12-30 it is 364
    // - 0 + 3 = 367, past the 366 days of 2024, so the date is in week 1 of 2025.
    if (p.yearDay - wdayMon + 3 >= daysInYear) {
      w = 1;
      ++year;
    }
  }
  week = w;
}

// strftime over the parts. zone: the "+hhmm" offset and the zone name, when known.
CString FormatParts(const char16_t* format, const Parts& p, long zoneOffset, const char* zoneName) {
  CString out;
  if (!format) return out;
  for (const char16_t* f = format; *f; ++f) {
    if (*f != u'%') {
      out += *f;
      continue;
    }
    // start keeps the position of the percent sign, so that an unknown or cut-off specifier can be
    // copied out unchanged, with its '#' if it has one.
    const char16_t* start = f++;
    bool alt = false;
    if (*f == u'#') {
      alt = true;
      ++f;
    }
    switch (*f) {
      case u'a':
        AppendAscii(out, kDayNames[p.weekday], 3);
        break;
      case u'A':
        AppendAscii(out, kDayNames[p.weekday]);
        break;
      case u'b':
      case u'h':
        AppendAscii(out, kMonthNames[p.month - 1], 3);
        break;
      case u'B':
        AppendAscii(out, kMonthNames[p.month - 1]);
        break;
      case u'c':
        out += alt ? FormatParts(u"%A, %B %#d, %Y %#H:%M:%S", p, zoneOffset, zoneName)
                   : FormatParts(u"%m/%d/%y %H:%M:%S", p, zoneOffset, zoneName);
        break;
      case u'x':
        out += alt ? FormatParts(u"%A, %B %#d, %Y", p, zoneOffset, zoneName)
                   : FormatParts(u"%m/%d/%y", p, zoneOffset, zoneName);
        break;
      case u'X':
      case u'T':
        out += FormatParts(u"%H:%M:%S", p, zoneOffset, zoneName);
        break;
      case u'D':
        out += FormatParts(u"%m/%d/%y", p, zoneOffset, zoneName);
        break;
      case u'F':
        out += FormatParts(u"%Y-%m-%d", p, zoneOffset, zoneName);
        break;
      case u'R':
        out += FormatParts(u"%H:%M", p, zoneOffset, zoneName);
        break;
      case u'd':
        AppendNumber(out, p.day, 2, alt);
        break;
      case u'e':
        AppendNumber(out, p.day, 2, alt, u' ');
        break;
      case u'H':
        AppendNumber(out, p.hour, 2, alt);
        break;
      case u'I':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        AppendNumber(out, p.hour % 12 == 0 ? 12 : p.hour % 12, 2, alt);
        break;
      case u'j':
        AppendNumber(out, p.yearDay + 1, 3, alt);
        break;
      case u'm':
        AppendNumber(out, p.month, 2, alt);
        break;
      case u'M':
        AppendNumber(out, p.minute, 2, alt);
        break;
      case u'S':
        AppendNumber(out, p.second, 2, alt);
        break;
      case u'p':
        AppendAscii(out, p.hour < 12 ? "AM" : "PM");
        break;
      case u'U':
        // Counts the Sundays up to this day, so days before the first Sunday are in week 0. %W
        // does the same with Mondays: Monday 2024-01-01 is week 0 here and week 1 there.
        AppendNumber(out, (p.yearDay + 7 - p.weekday) / 7, 2, alt);
        break;
      case u'W':
        AppendNumber(out, (p.yearDay + 7 - (p.weekday + 6) % 7) / 7, 2, alt);
        break;
      case u'V':
      case u'G':
      case u'g': {
        int week, year;
        IsoWeek(p, week, year);
        if (*f == u'V')
          AppendNumber(out, week, 2, alt);
        else if (*f == u'G')
          AppendNumber(out, year, 4, alt);
        else
          AppendNumber(out, year % 100, 2, alt);
        break;
      }
      case u'w':
        AppendNumber(out, p.weekday, 1, alt);
        break;
      case u'u':
        AppendNumber(out, p.weekday == 0 ? 7 : p.weekday, 1, alt);
        break;
      case u'y':
        AppendNumber(out, p.year % 100, 2, alt);
        break;
      case u'Y':
        AppendNumber(out, p.year, 4, alt);
        break;
      case u'C':
        AppendNumber(out, p.year / 100, 2, alt);
        break;
      case u'z': {
        // Works on the absolute offset and writes the sign apart. 19800 seconds are 330 minutes,
        // and 5 * 100 + 30 is written as +0530.
        const long minutes = std::labs(zoneOffset) / 60;
        out += zoneOffset < 0 ? u'-' : u'+';
        AppendNumber(out, minutes / 60 * 100 + minutes % 60, 4, false);
        break;
      }
      case u'Z':
        if (zoneName) out += CString(zoneName);
        break;
      case u'n':
        out += u'\n';
        break;
      case u't':
        out += u'\t';
        break;
      case u'%':
        out += u'%';
        break;
      // The format ended inside a specifier. Returning here keeps the loop's ++f from stepping
      // past the terminator.
      case 0:
        out.Append(start, static_cast<int>(f - start));
        return out;
      default:
        out.Append(start, static_cast<int>(f - start) + 1);
    }
  }
  return out;
}

// The local zone at a local time given by its parts.
void LocalZone(const Parts& p, long& offset, const char*& name) {
  struct tm t {};
  t.tm_year = p.year - 1900;
  t.tm_mon = p.month - 1;
  t.tm_mday = p.day;
  t.tm_hour = p.hour;
  t.tm_min = p.minute;
  t.tm_sec = p.second;
  // A negative value lets mktime decide whether daylight saving applies on that date.
  t.tm_isdst = -1;
  offset = 0;
  name = nullptr;
  // When mktime gives -1, the offset stays 0 and the name null, so %z writes +0000 and %Z nothing.
  // The name is the C library's own string, so the caller must not free it.
  if (std::mktime(&t) != static_cast<std::time_t>(-1)) {
    offset = t.tm_gmtoff;
    name = t.tm_zone;
  }
}

// %D %H %M %S of a span given in whole seconds.
CString FormatSpan(const char16_t* format, long long seconds) {
  CString out;
  if (!format) return out;
  const bool negative = seconds < 0;
  // The fields are cut from the magnitude, and %D alone carries the sign: -90000 seconds with "%D
  // %H" gives "-1 01", and -3600 gives "-0 01".
  const long long a = negative ? -seconds : seconds;
  for (const char16_t* f = format; *f; ++f) {
    if (*f != u'%') {
      out += *f;
      continue;
    }
    ++f;
    switch (*f) {
      case u'D':
        if (negative) out += u'-';
        AppendNumber(out, a / 86400, 1, false);
        break;
      case u'H':
        AppendNumber(out, a / 3600 % 24, 2, false);
        break;
      case u'M':
        AppendNumber(out, a / 60 % 60, 2, false);
        break;
      case u'S':
        AppendNumber(out, a % 60, 2, false);
        break;
      case u'%':
        out += u'%';
        break;
      case 0:
        out += u'%';
        return out;
      default:
        out += u'%';
        out += *f;
    }
  }
  return out;
}

// ---- parsing ------------------------------------------------------------------------

struct Scanner {
  const char16_t* p;
  void SkipSpaces() {
    while (*p == u' ' || *p == u'\t' || *p == 0x3000) ++p;
  }
  // Up to maxDigits digits; false when there is none.
  bool Number(int& v, int maxDigits) {
    int n = 0;
    v = 0;
    while (n < maxDigits && *p >= u'0' && *p <= u'9') {
      v = v * 10 + (*p++ - u'0');
      ++n;
    }
    return n > 0;
  }
  bool Take(char16_t c) {
    if (*p != c) return false;
    ++p;
    return true;
  }
};

// "H:MM[:SS[.fff]]" with an optional AM/PM.
bool ParseTime(Scanner& s, int& h, int& mi, int& sec) {
  sec = 0;
  if (!s.Number(h, 2) || !s.Take(u':') || !s.Number(mi, 2)) return false;
  if (s.Take(u':')) {
    if (!s.Number(sec, 2)) return false;
    if (s.Take(u'.')) {
      int ignored;
      s.Number(ignored, 9);
    }
  }
  s.SkipSpaces();
  const bool am = (s.p[0] == u'A' || s.p[0] == u'a') && (s.p[1] == u'M' || s.p[1] == u'm');
  const bool pm = (s.p[0] == u'P' || s.p[0] == u'p') && (s.p[1] == u'M' || s.p[1] == u'm');
  if (am || pm) {
    if (h < 1 || h > 12) return false;
    // 12 AM is hour 0 and 12 PM stays 12; the other PM hours gain 12, so 3 PM is 15.
    if (am && h == 12) h = 0;
    if (pm && h != 12) h += 12;
    s.p += 2;
  }
  return true;
}

// "Y-M-D", "Y/M/D", "Y.M.D" or "Y年M月D日".
bool ParseDate(Scanner& s, int& y, int& mo, int& d) {
  if (!s.Number(y, 4)) return false;
  const char16_t sep = *s.p;
  if (sep == u'年') {
    ++s.p;
    if (!s.Number(mo, 2) || !s.Take(u'月') || !s.Number(d, 2)) return false;
    s.Take(u'日');
    return true;
  }
  if (sep != u'-' && sep != u'/' && sep != u'.') return false;
  ++s.p;
  return s.Number(mo, 2) && s.Take(sep) && s.Number(d, 2);
}

}  // namespace

// ---- CTimeSpan / CTime --------------------------------------------------------------

CString CTimeSpan::Format(LPCTSTR format) const { return FormatSpan(format, m_timeSpan); }

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // Reduces dst to the three values mktime tells apart: unknown, standard time and daylight saving
  // time.
  t.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
  m_time = std::mktime(&t);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

// Fills the caller's struct, so no static buffer is shared between calls; a null out gives null
// back.
struct tm* CTime::GetLocalTm(struct tm* out) const {
  return out ? localtime_r(&m_time, out) : nullptr;
}
struct tm* CTime::GetGmtTm(struct tm* out) const {
  return out ? gmtime_r(&m_time, out) : nullptr;
}

namespace {
struct tm LocalTm(std::time_t t) {
  struct tm out {};
  localtime_r(&t, &out);
  return out;
}
}  // namespace

// Each of these getters converts m_time again. For several parts of one time, a single GetLocalTm
// call does the work once.
int CTime::GetYear() const { return LocalTm(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalTm(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalTm(m_time).tm_mday; }
int CTime::GetHour() const { return LocalTm(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalTm(m_time).tm_min; }
int CTime::GetSecond() const { return LocalTm(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalTm(m_time).tm_wday + 1; }

CString CTime::Format(LPCTSTR format) const {
  const struct tm t = LocalTm(m_time);
  // The offset and zone name belong to this very instant, so %z and %Z stay right in the hour that
  // repeats when daylight saving ends.
  return FormatParts(format, PartsFromTm(t), t.tm_gmtoff, t.tm_zone);
}

CString CTime::FormatGmt(LPCTSTR format) const {
  struct tm t {};
  gmtime_r(&m_time, &t);
  return FormatParts(format, PartsFromTm(t), 0, "UTC");
}

// ---- COleDateTimeSpan ---------------------------------------------------------------

namespace {
// The part getters and Format share this rounding, so they agree on the same second.
long long SpanSeconds(double span) { return std::llround(span * 86400.0); }
}  // namespace

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
  // Parts may exceed their usual range or be negative, since they are simply summed: 36 hours give
  // 1.5 days. The double factors also keep the products from overflowing an int.
  m_span = days + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
  m_status = valid;
}

// Division and remainder both follow the sign of the span: -1.5 days is -129600 seconds, which
// gives -1 day and -12 hours.
LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(SpanSeconds(m_span) / 86400); }
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>(SpanSeconds(m_span) % 86400 / 3600); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>(SpanSeconds(m_span) % 3600 / 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(SpanSeconds(m_span) % 60); }

CString COleDateTimeSpan::Format(LPCTSTR format) const {
  if (m_status != valid) return CString();
  return FormatSpan(format, SpanSeconds(m_span));
}

// ---- COleDateTime ----------------------------------------------------------------------

COleDateTime::COleDateTime(DATE dt) : m_dt(dt), m_status(InRange(dt) ? valid : invalid) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

// Takes over the local clock reading; the zone itself is not kept.
COleDateTime::COleDateTime(const CTime& t) {
  const struct tm lt = LocalTm(t.m_time);
  SetDateTime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
}

COleDateTime COleDateTime::FromTimeT(std::time_t t) { return COleDateTime(CTime(t)); }

COleDateTime COleDateTime::GetCurrentTime() { return FromTimeT(std::time(nullptr)); }

// An out-of-range number is still stored, and the status alone marks it invalid.
COleDateTime& COleDateTime::operator=(DATE dt) {
  m_dt = dt;
  m_status = InRange(dt) ? valid : invalid;
  return *this;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Out-of-range parts are refused, not carried over as in CTime: 30 February fails here. The
  // reset to 0 removes the previous date.
  if (!ValidParts(year, month, day, hour, minute, second)) {
    m_dt = 0.0;
    m_status = invalid;
    return 1;
  }
  m_dt = DateFromParts(year, month, day, hour, minute, second);
  m_status = valid;
  return 0;
}

namespace {
// Checks the range as well as the status, because SetStatus can mark any number valid. p is filled
// only on success, so callers must test the result before reading it.
bool ValidParts(const COleDateTime& dt, Parts& p) {
  return dt.m_status == COleDateTime::valid && PartsFromDate(dt.m_dt, p);
}
}  // namespace

int COleDateTime::GetYear() const {
  Parts p;
  return ValidParts(*this, p) ? p.year : -1;
}
int COleDateTime::GetMonth() const {
  Parts p;
  return ValidParts(*this, p) ? p.month : -1;
}
int COleDateTime::GetDay() const {
  Parts p;
  return ValidParts(*this, p) ? p.day : -1;
}
int COleDateTime::GetHour() const {
  Parts p;
  return ValidParts(*this, p) ? p.hour : -1;
}
int COleDateTime::GetMinute() const {
  Parts p;
  return ValidParts(*this, p) ? p.minute : -1;
}
int COleDateTime::GetSecond() const {
  Parts p;
  return ValidParts(*this, p) ? p.second : -1;
}
int COleDateTime::GetDayOfWeek() const {
  Parts p;
  return ValidParts(*this, p) ? p.weekday + 1 : -1;
}
int COleDateTime::GetDayOfYear() const {
  Parts p;
  return ValidParts(*this, p) ? p.yearDay + 1 : -1;
}

BOOL COleDateTime::ParseDateTime(LPCTSTR text, DWORD flags, DWORD) {
  // Set first, so that each early return below leaves an invalid date.
  m_dt = 0.0;
  m_status = invalid;
  if (!text) return FALSE;
  Scanner s{text};
  s.SkipSpaces();
  // The default date is DATE 0, so a time alone becomes a bare fraction: "06:00" gives 0.25.
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0;
  const char16_t* begin = s.p;
  bool haveDate = ParseDate(s, y, mo, d);
  if (!haveDate) {
    // ParseDate may have used up digits and set y, as with the 14 of "14:30", so both the position
    // and the date are reset before the text is read as a time.
    s.p = begin;
    y = 1899, mo = 12, d = 30;
    if (!ParseTime(s, h, mi, sec)) return FALSE;
  } else if (*s.p == u'T' || *s.p == u' ' || *s.p == u'\t' || *s.p == 0x3000) {
    if (*s.p == u'T') ++s.p;
    s.SkipSpaces();
    // Blanks after a date may end the text, so a time is required only when something follows
    // them.
    if (*s.p && !ParseTime(s, h, mi, sec)) return FALSE;
  }
  s.SkipSpaces();
  if (*s.p) return FALSE;
  // The flags act before the range check, so the ignored part must have the right form but its
  // values do not matter. With both flags the result is DATE 0.
  if (flags & VAR_DATEVALUEONLY) h = mi = sec = 0;
  if (flags & VAR_TIMEVALUEONLY) y = 1899, mo = 12, d = 30;
  return SetDateTime(y, mo, d, h, mi, sec) == 0 ? TRUE : FALSE;
}

CString COleDateTime::Format(LPCTSTR format) const {
  Parts p;
  if (!ValidParts(*this, p)) return CString();
  long offset;
  const char* zone;
  // The parts carry no zone of their own, so %z and %Z describe the machine's local zone at that
  // date and time.
  LocalZone(p, offset, zone);
  return FormatParts(format, p, offset, zone);
}

CString COleDateTime::Format(DWORD flags, DWORD) const {
  Parts p;
  if (!ValidParts(*this, p)) return CString();
  const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
  // Tested before midnight, so that a time-only request at midnight gives "00:00:00" and not a
  // date. It also wins when both flags are set.
  if (flags & VAR_TIMEVALUEONLY) return Format(u"%H:%M:%S");
  if ((flags & VAR_DATEVALUEONLY) || midnight) return Format(u"%Y-%m-%d");
  return Format(u"%Y-%m-%d %H:%M:%S");
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& s) const {
  COleDateTime r;
  if (m_status != valid || s.m_status != COleDateTimeSpan::valid) {
    // r starts out valid, so its status must be set. One null operand is enough for a null result
    // here, whereas the sum of two spans is null only when both are.
    r.m_status = (m_status == null || s.m_status == COleDateTimeSpan::null) ? null : invalid;
    return r;
  }
  // Adding 0.5 to -1.25 goes through -0.75 and -0.25 to -1.75, 18:00 on the same day; a direct sum
  // of -0.75 would mean 18:00 a day later. The constructor marks a result outside the DATE range
  // invalid.
  r = COleDateTime(DateFromLinear(LinearFromDate(m_dt) + s.m_span));
  return r;
}

// Negating a span keeps its status, so the status rules of operator+ hold here too.
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& s) const { return *this + (-s); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& o) const {
  // From -1.25 to 0 is 0 - (-0.75) = 0.75 day, or 18 hours; the raw numbers would give 1.25.
  COleDateTimeSpan r(LinearFromDate(m_dt) - LinearFromDate(o.m_dt));
  if (m_status != valid || o.m_status != valid)
    r.m_status = (m_status == null || o.m_status == null) ? COleDateTimeSpan::null : COleDateTimeSpan::invalid;
  return r;
}

// The status plays no part, so an invalid or null date is ordered by whatever number it holds.
bool COleDateTime::operator<(const COleDateTime& o) const { return LinearFromDate(m_dt) < LinearFromDate(o.m_dt); }

// ---- archives -----------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const COleDateTime& dt) { return ar << static_cast<LONG>(dt.m_status) << dt.m_dt; }

// Reads in the order operator<< writes. The status is restored as stored, not worked out from the
// DATE, so null and error survive a round trip.
CArchive& operator>>(CArchive& ar, COleDateTime& dt) {
  LONG status;
  ar >> status >> dt.m_dt;
  dt.m_status = static_cast<COleDateTime::DateTimeStatus>(status);
  return ar;
}

CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& span) {
  return ar << static_cast<LONG>(span.m_status) << span.m_span;
}

CArchive& operator>>(CArchive& ar, COleDateTimeSpan& span) {
  LONG status;
  ar >> status >> span.m_span;
  span.m_status = static_cast<COleDateTimeSpan::DateTimeSpanStatus>(status);
  return ar;
}

// The cast fixes the stored width, whatever the size of time_t on the platform; reading goes
// through a LONGLONG for the same reason.
CArchive& operator<<(CArchive& ar, const CTime& t) { return ar << static_cast<LONGLONG>(t.m_time); }

CArchive& operator>>(CArchive& ar, CTime& t) {
  LONGLONG v;
  ar >> v;
  t.m_time = static_cast<std::time_t>(v);
  return ar;
}

CArchive& operator<<(CArchive& ar, const CTimeSpan& span) { return ar << static_cast<LONGLONG>(span.m_timeSpan); }

CArchive& operator>>(CArchive& ar, CTimeSpan& span) {
  LONGLONG v;
  ar >> v;
  span.m_timeSpan = static_cast<std::time_t>(v);
  return ar;
}
