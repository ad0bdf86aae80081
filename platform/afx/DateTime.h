// Dates and times of the class library. COleDateTime holds a DATE (days since
// 1899-12-30, the time of day as the fraction; before that day the fraction
// still counts forward from midnight) and a status; CTime holds seconds since
// 1970 and works in local time. Format takes the strftime specifiers
// ("%Y-%m-%d %H:%M:%S", "%a, %d %b %Y" ...) with English names, as the C
// library's "C" locale gives them, and '#' to drop leading zeros.
#pragma once

#include <ctime>
#include <type_traits>

#include "CString.h"
#include "Types.h"

class CArchive;

enum : DWORD {
  VAR_TIMEVALUEONLY = 0x00000001,
  VAR_DATEVALUEONLY = 0x00000002,
};

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(std::time_t seconds) : m_timeSpan(seconds) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds)
      : m_timeSpan(((static_cast<LONGLONG>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

  LONGLONG GetDays() const { return m_timeSpan / 86400; }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  std::time_t GetTimeSpan() const { return m_timeSpan; }
  // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
  CString Format(LPCTSTR format) const;

  CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_timeSpan + o.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_timeSpan - o.m_timeSpan); }
  CTimeSpan operator-() const { return CTimeSpan(-m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan o) {
    m_timeSpan += o.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan o) {
    m_timeSpan -= o.m_timeSpan;
    return *this;
  }
  auto operator<=>(const CTimeSpan&) const = default;

  std::time_t m_timeSpan = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(std::time_t t) : m_time(t) {}
  // A local time; out-of-range fields are carried over as mktime does.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

  static CTime GetCurrentTime();
  std::time_t GetTime() const { return m_time; }

  // Local time parts.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  struct tm* GetLocalTm(struct tm* out) const;
  struct tm* GetGmtTm(struct tm* out) const;

  CString Format(LPCTSTR format) const;
  CString FormatGmt(LPCTSTR format) const;

  CTime operator+(CTimeSpan s) const { return CTime(m_time + s.m_timeSpan); }
  CTime operator-(CTimeSpan s) const { return CTime(m_time - s.m_timeSpan); }
  CTimeSpan operator-(CTime o) const { return CTimeSpan(m_time - o.m_time); }
  CTime& operator+=(CTimeSpan s) {
    m_time += s.m_timeSpan;
    return *this;
  }
  CTime& operator-=(CTimeSpan s) {
    m_time -= s.m_timeSpan;
    return *this;
  }
  auto operator<=>(const CTime&) const = default;

  std::time_t m_time = 0;
};

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double days) : m_span(days) {}
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

  void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus s) { m_status = s; }

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
  // Whole days, truncated toward zero (after rounding the span to the second,
  // so that 3 days computed as 2.99999999 count as 3), and the hour, minute
  // and second parts of the rest; all negative for a negative span.
  LONG GetDays() const;
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;
  // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
  CString Format(LPCTSTR format) const;

  operator double() const { return m_span; }
  COleDateTimeSpan operator+(const COleDateTimeSpan& o) const { return Combine(m_span + o.m_span, o); }
  COleDateTimeSpan operator-(const COleDateTimeSpan& o) const { return Combine(m_span - o.m_span, o); }
  COleDateTimeSpan operator-() const {
    COleDateTimeSpan r(-m_span);
    r.m_status = m_status;
    return r;
  }
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) { return *this = *this + o; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) { return *this = *this - o; }
  bool operator==(const COleDateTimeSpan& o) const { return m_status == o.m_status && m_span == o.m_span; }
  bool operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }
  bool operator>(const COleDateTimeSpan& o) const { return m_span > o.m_span; }
  bool operator<=(const COleDateTimeSpan& o) const { return m_span <= o.m_span; }
  bool operator>=(const COleDateTimeSpan& o) const { return m_span >= o.m_span; }

  double m_span = 0.0;
  DateTimeSpanStatus m_status = valid;

 private:
  COleDateTimeSpan Combine(double span, const COleDateTimeSpan& o) const {
    COleDateTimeSpan r(span);
    if (m_status != valid || o.m_status != valid)
      r.m_status = (m_status == null && o.m_status == null) ? null : invalid;
    return r;
  }
};

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  // 1899-12-30 00:00:00, valid.
  COleDateTime() = default;
  COleDateTime(DATE dt);
  // Invalid when the parts do not form a date and time (year 100 to 9999).
  COleDateTime(int year, int month, int day, int hour, int minute, int second);
  // The local time of a CTime.
  COleDateTime(const CTime& t);
  // Seconds since 1970 are not days: FromTimeT says which is meant.
  template <class T>
  requires std::is_integral_v<T> COleDateTime(T)
  = delete;
  // The local time of seconds since 1970.
  static COleDateTime FromTimeT(std::time_t t);
  // The current local time, to the second.
  static COleDateTime GetCurrentTime();

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus s) { m_status = s; }

  // 0 and a valid date when the parts form one, else 1 and an invalid date.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  // Parts of a valid date; -1 when the date is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January

  // "YYYY-MM-DD", "YYYY/M/D", "YYYY.MM.DD", "YYYY年M月D日", each optionally
  // followed by " HH:MM[:SS]" (or "T..."), or a time alone. VAR_DATEVALUEONLY
  // ignores a time part, VAR_TIMEVALUEONLY a date part. FALSE and an invalid
  // date for anything else.
  BOOL ParseDateTime(LPCTSTR text, DWORD flags = 0, DWORD locale = 0);
  // An empty text for an invalid or null date.
  CString Format(LPCTSTR format) const;
  // "%Y-%m-%d %H:%M:%S"; the time is left out at midnight and with
  // VAR_DATEVALUEONLY, the date with VAR_TIMEVALUEONLY.
  CString Format(DWORD flags = 0, DWORD locale = 0) const;

  operator DATE() const { return m_dt; }
  COleDateTime& operator=(DATE dt);

  COleDateTime operator+(const COleDateTimeSpan& s) const;
  COleDateTime operator-(const COleDateTimeSpan& s) const;
  COleDateTime& operator+=(const COleDateTimeSpan& s) { return *this = *this + s; }
  COleDateTime& operator-=(const COleDateTimeSpan& s) { return *this = *this - s; }
  COleDateTimeSpan operator-(const COleDateTime& o) const;

  // Ordered by time (a date before 1899-12-30 sorts before it, whatever the
  // sign convention of its fraction).
  bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
  bool operator<(const COleDateTime& o) const;
  bool operator>(const COleDateTime& o) const { return o < *this; }
  bool operator<=(const COleDateTime& o) const { return !(o < *this); }
  bool operator>=(const COleDateTime& o) const { return !(*this < o); }

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;
};

// The class library's archive forms: a COleDateTime is its 32-bit status and
// then its 64-bit DATE; a span its status and its 64-bit days; a CTime and a
// CTimeSpan their 64-bit seconds.
CArchive& operator<<(CArchive& ar, const COleDateTime& dt);
CArchive& operator>>(CArchive& ar, COleDateTime& dt);
CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& span);
CArchive& operator>>(CArchive& ar, COleDateTimeSpan& span);
CArchive& operator<<(CArchive& ar, const CTime& t);
CArchive& operator>>(CArchive& ar, CTime& t);
CArchive& operator<<(CArchive& ar, const CTimeSpan& span);
CArchive& operator>>(CArchive& ar, CTimeSpan& span);
