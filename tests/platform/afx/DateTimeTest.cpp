/*
 * Checks parsing, formatting, arithmetic and archiving of COleDateTime and CTime with their span
 * types. Much of it rests on the DATE form: a double counting days from 1899-12-30, with the time
 * of day as the fraction. Status travels with the value, so a failed parse or an impossible date
 * must stay recognisable through formatting, addition and a round trip through an archive. Dates
 * before day zero get rows of their own, because there the fraction does not run in the same
 * direction as time.
 */
#include "DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Archive.h"
#include "File.h"

namespace {

// A text with only a time gets the date 1899-12-30, day zero, and VAR_TIMEVALUEONLY reduces a full
// text to the same. The failing rows fix the limits: no 29 February outside leap years, no hour
// 24, no mixed separators, nothing left over after the date, and no year below 100.
TEST(OleDateTimeTest, ParseTable) {
  struct Case {
    const char16_t* text;
    DWORD flags;
    bool ok;
    int y, mo, d, h, mi, s;
  } cases[] = {
      {u"2024-01-05", 0, true, 2024, 1, 5, 0, 0, 0},
      {u"2024-01-05 08:30:15", 0, true, 2024, 1, 5, 8, 30, 15},
      {u"2024-1-5 8:30", 0, true, 2024, 1, 5, 8, 30, 0},
      {u"2024/12/31 23:59:59", 0, true, 2024, 12, 31, 23, 59, 59},
      {u"2024.02.29", 0, true, 2024, 2, 29, 0, 0, 0},
      {u"2024年3月8日", 0, true, 2024, 3, 8, 0, 0, 0},
      {u"  2024-01-05T10:00:00.000  ", 0, true, 2024, 1, 5, 10, 0, 0},
      {u"2024-01-05 08:30:15", VAR_DATEVALUEONLY, true, 2024, 1, 5, 0, 0, 0},
      {u"2024-01-05 08:30:15", VAR_TIMEVALUEONLY, true, 1899, 12, 30, 8, 30, 15},
      {u"12:34:56", 0, true, 1899, 12, 30, 12, 34, 56},
      {u"2024-01-05 1:05 PM", 0, true, 2024, 1, 5, 13, 5, 0},
      {u"1971-01-01 00:00:00", 0, true, 1971, 1, 1, 0, 0, 0},
      {u"2023-02-29", 0, false, 0, 0, 0, 0, 0, 0},
      {u"2024-13-01", 0, false, 0, 0, 0, 0, 0, 0},
      {u"2024-01-05 24:00:00", 0, false, 0, 0, 0, 0, 0, 0},
      {u"2024-01-05 10:60", 0, false, 0, 0, 0, 0, 0, 0},
      {u"2024-01-05x", 0, false, 0, 0, 0, 0, 0, 0},
      {u"2024-01/05", 0, false, 0, 0, 0, 0, 0, 0},
      {u"", 0, false, 0, 0, 0, 0, 0, 0},
      {u"abc", 0, false, 0, 0, 0, 0, 0, 0},
      {u"0099-01-01", 0, false, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    COleDateTime dt;
    // ParseDateTime returns a BOOL, so it is compared with FALSE to get a real bool for the match
    // with ok.
    EXPECT_EQ(dt.ParseDateTime(c.text, c.flags) != FALSE, c.ok);
    EXPECT_EQ(dt.GetStatus(), c.ok ? COleDateTime::valid : COleDateTime::invalid);
    if (c.ok) {
      EXPECT_EQ(dt.GetYear(), c.y);
      EXPECT_EQ(dt.GetMonth(), c.mo);
      EXPECT_EQ(dt.GetDay(), c.d);
      EXPECT_EQ(dt.GetHour(), c.h);
      EXPECT_EQ(dt.GetMinute(), c.mi);
      EXPECT_EQ(dt.GetSecond(), c.s);
    } else {
      // An invalid value reports -1 for its parts and formats to nothing, so a failed parse cannot
      // pass for a real date.
      EXPECT_EQ(dt.GetYear(), -1);
      EXPECT_TRUE(dt.Format(u"%Y-%m-%d").IsEmpty());
    }
  }
  COleDateTime none;
  EXPECT_FALSE(none.ParseDateTime(nullptr));
}

// 5 March 2024 is day 31 + 29 + 5 = 65. Its week is 09 by %U, which counts from the first Sunday,
// but 10 by %W and %V, since 1 January was a Monday. The # flag drops leading zeros or, with %x,
// picks the long form. An unknown code and a lone % at the end are copied unchanged.
TEST(OleDateTimeTest, FormatTable) {
  const COleDateTime dt(2024, 3, 5, 14, 7, 9);  // a Tuesday
  struct Case {
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {u"%Y-%m-%d", u"2024-03-05"},
      {u"%Y-%m-%d %H:%M:%S", u"2024-03-05 14:07:09"},
      {u"%Y/%m/%d", u"2024/03/05"},
      {u"%Y年%m月%d日", u"2024年03月05日"},
      {u"%#m/%#d %#H:%M", u"3/5 14:07"},
      {u"%a, %d %b %Y %H:%M:%S GMT", u"Tue, 05 Mar 2024 14:07:09 GMT"},
      {u"%A %B", u"Tuesday March"},
      {u"%I %p", u"02 PM"},
      {u"%j %w %u %y", u"065 2 2 24"},
      {u"%U %W %V", u"09 10 10"},
      {u"%c", u"03/05/24 14:07:09"},
      {u"%x|%X", u"03/05/24|14:07:09"},
      {u"%#x", u"Tuesday, March 5, 2024"},
      {u"%F %T", u"2024-03-05 14:07:09"},
      {u"%e|", u" 5|"},
      {u"100%%", u"100%"},
      {u"%Q", u"%Q"},
      {u"end%", u"end%"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.format).ToUtf8());
    EXPECT_EQ(dt.Format(c.format), c.text);
  }
  EXPECT_EQ(dt.Format(), u"2024-03-05 14:07:09");
  // Without a format the time is left out at midnight, so the result has only the date.
  EXPECT_EQ(COleDateTime(2024, 3, 5, 0, 0, 0).Format(), u"2024-03-05");
  EXPECT_EQ(dt.Format(VAR_DATEVALUEONLY), u"2024-03-05");
  EXPECT_EQ(dt.Format(VAR_TIMEVALUEONLY), u"14:07:09");
  // 3 January 2021 is a Sunday and still belongs to the last ISO week of 2020, so %G differs from
  // the calendar year.
  EXPECT_EQ(COleDateTime(2021, 1, 3, 0, 0, 0).Format(u"%G-W%V"), u"2020-W53");  // ISO week of 3 Jan 2021
  COleDateTime nullDate;
  nullDate.SetStatus(COleDateTime::null);
  EXPECT_TRUE(nullDate.Format(u"%Y").IsEmpty());
}

// Before day zero the whole part still selects the day, but the fraction is added as a positive
// time: -1.25 is 29 December plus 0.25 day, 06:00. Weekdays run from 1 for Sunday to 7 for
// Saturday. The last two rows are the ends of the valid range, years 100 and 9999.
TEST(OleDateTimeTest, DateValuesAndDays) {
  struct Case {
    int y, mo, d, h, mi, s;
    DATE dt;
    int weekday;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, 7},       {2024, 1, 5, 0, 0, 0, 45296.0, 6}, {2024, 1, 5, 12, 0, 0, 45296.5, 6},
      {1899, 12, 29, 6, 0, 0, -1.25, 6},     {1971, 1, 1, 0, 0, 0, 25934.0, 6}, {100, 1, 1, 0, 0, 0, -657434.0, 6},
      {9999, 12, 31, 0, 0, 0, 2958465.0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    const COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(dt.m_dt, c.dt);
    EXPECT_EQ(dt.GetDayOfWeek(), c.weekday);
    const COleDateTime back(c.dt);
    EXPECT_EQ(back.GetYear(), c.y);
    EXPECT_EQ(back.GetDay(), c.d);
    EXPECT_EQ(back.GetHour(), c.h);
  }
  EXPECT_EQ(COleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
  // 1e9 days lies far beyond 2958465, the last day of 9999.
  EXPECT_EQ(COleDateTime(1e9).GetStatus(), COleDateTime::invalid);
}

// Sums must be made on a linear time scale, not on the raw doubles. 1899-12-30 03:00 is 0.125;
// taking off 9 hours, 0.375, gives -0.25, which read as a DATE would be 06:00 on the 30th. The
// right result, 18:00 on the 29th, is stored as -1.75.
TEST(OleDateTimeTest, ArithmeticByDays) {
  struct Case {
    COleDateTime from;
    COleDateTimeSpan span;
    const char16_t* result;
  } cases[] = {
      {COleDateTime(2024, 2, 28, 10, 0, 0), COleDateTimeSpan(1, 0, 0, 0), u"2024-02-29 10:00:00"},
      {COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTimeSpan(-1, 0, 0, 0), u"2024-02-29 00:00:00"},
      {COleDateTime(2023, 12, 31, 23, 0, 0), COleDateTimeSpan(0, 2, 0, 0), u"2024-01-01 01:00:00"},
      {COleDateTime(2024, 1, 31, 0, 0, 0), COleDateTimeSpan(30.0), u"2024-03-01 00:00:00"},
      {COleDateTime(1899, 12, 30, 3, 0, 0), COleDateTimeSpan(0, -9, 0, 0), u"1899-12-29 18:00:00"},
      {COleDateTime(1899, 12, 29, 18, 0, 0), COleDateTimeSpan(0, 9, 0, 0), u"1899-12-30 03:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.result).ToUtf8());
    EXPECT_EQ((c.from + c.span).Format(u"%Y-%m-%d %H:%M:%S"), c.result);
    COleDateTime moved = c.from;
    // Subtracting the negated span must equal adding it, which covers operator-= and unary minus
    // with the same rows.
    moved -= -c.span;
    EXPECT_EQ(moved.Format(u"%Y-%m-%d %H:%M:%S"), c.result);
  }

  const COleDateTime now(2024, 5, 10, 9, 0, 0);
  // Days are cut towards zero and hours are the rest, with the same sign: from 10 May 09:00 back
  // to 8 May 21:00 is -36 hours, so -1 day and -12 hours.
  struct SpanCase {
    COleDateTime due;
    LONG days, hours;
  } spans[] = {
      {COleDateTime(2024, 5, 13, 9, 0, 0), 3, 0},
      {COleDateTime(2024, 5, 13, 8, 0, 0), 2, 23},
      {COleDateTime(2024, 5, 8, 21, 0, 0), -1, -12},
      {COleDateTime(2024, 5, 10, 9, 0, 0), 0, 0},
  };
  for (const auto& c : spans) {
    const COleDateTimeSpan left = c.due - now;
    EXPECT_EQ(left.GetDays(), c.days);
    EXPECT_EQ(left.GetHours(), c.hours);
  }
  // 3 days that floating point makes 2.99999999 still count as 3.
  EXPECT_EQ(COleDateTimeSpan(3.0 - 1e-9).GetDays(), 3);
  EXPECT_EQ(COleDateTimeSpan(1, 2, 3, 4).Format(u"%D天%H:%M:%S"), u"1天02:03:04");

  // As raw doubles these are -1.25 and -1.75, so comparing m_dt directly would put 18:00 before
  // 06:00.
  EXPECT_TRUE(COleDateTime(1899, 12, 29, 6, 0, 0) < COleDateTime(1899, 12, 29, 18, 0, 0));
  EXPECT_TRUE(COleDateTime(2024, 1, 1, 0, 0, 0) > COleDateTime(2023, 12, 31, 0, 0, 0));
  COleDateTime bad(2024, 2, 30, 0, 0, 0);
  EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
  // Arithmetic on an invalid date keeps it invalid instead of producing a plausible one.
  EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTimeTest, CurrentTimeIsLocal) {
  const std::time_t before = std::time(nullptr);
  const COleDateTime now = COleDateTime::GetCurrentTime();
  const CTime t = CTime::GetCurrentTime();
  EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
  EXPECT_GE(t.GetTime(), before);
  struct tm local {};
  localtime_r(&before, &local);
  EXPECT_EQ(now.GetYear(), local.tm_year + 1900);
  // Converts the very instant that local was made from, so the minutes agree even if the clock has
  // moved on since.
  EXPECT_EQ(COleDateTime::FromTimeT(before).GetMinute(), local.tm_min);
}

TEST(OleDateTimeTest, ArchiveBytes) {
  struct Case {
    COleDateTime dt;
    std::vector<BYTE> bytes;
  } cases[] = {
      {COleDateTime(2024, 1, 5, 0, 0, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1E, 0xE6, 0x40}},
      {COleDateTime(2024, 1, 5, 12, 0, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x1E, 0xE6, 0x40}},
      {COleDateTime(1899, 12, 29, 6, 0, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0xBF}},
      {COleDateTime(2023, 2, 29, 0, 0, 0), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // invalid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt.m_dt);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar << c.dt;
    }
    EXPECT_EQ(file.GetData(), c.bytes);
    CMemFile in(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    CArchive ar(&in, CArchive::load);
    COleDateTime back;
    ar >> back;
    EXPECT_EQ(back, c.dt);
  }
}

TEST(TimeTest, LocalPartsFormatAndSpans) {
  const CTime t(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 3);
  EXPECT_EQ(t.GetDay(), 5);
  EXPECT_EQ(t.GetHour(), 14);
  EXPECT_EQ(t.GetDayOfWeek(), 3);  // Tuesday
  EXPECT_EQ(t.Format(u"%Y-%m-%d %H:%M:%S"), u"2024-03-05 14:07:09");
  const CTime later = t + CTimeSpan(1, 2, 3, 4);
  EXPECT_EQ(later.Format(u"%Y-%m-%d %H:%M:%S"), u"2024-03-06 16:10:13");
  const CTimeSpan d = later - t;
  EXPECT_EQ(d.GetDays(), 1);
  EXPECT_EQ(d.GetHours(), 2);
  EXPECT_EQ(d.GetMinutes(), 3);
  EXPECT_EQ(d.GetSeconds(), 4);
  // 1 day, 2 hours, 3 minutes and 4 seconds are 86400 + 7200 + 180 + 4 = 93784; the getters above
  // return only the remainder within the next larger unit.
  EXPECT_EQ(d.GetTotalSeconds(), 93784);
  EXPECT_EQ(d.Format(u"%D %H:%M:%S"), u"1 02:03:04");
  EXPECT_EQ(CTime(0).FormatGmt(u"%Y-%m-%d %H:%M:%S %Z"), u"1970-01-01 00:00:00 UTC");
  EXPECT_TRUE(t < later);
  EXPECT_EQ(COleDateTime(t).Format(u"%Y-%m-%d %H:%M:%S"), u"2024-03-05 14:07:09");

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << CTime(0x0102030405LL) << CTimeSpan(7);
  }
  // Times and spans take eight bytes each, lowest byte first.
  const std::vector<BYTE> bytes = {0x05, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(file.GetData(), bytes);
}

}  // namespace
