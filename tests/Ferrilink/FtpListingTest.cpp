// Long listings read into entries: both date forms, month names, short lines, the year of a
// date without one.
#include <gtest/gtest.h>

#include <ctime>

#include "FtpListing.h"

namespace {

// std::tm counts years from 1900 and months from 0, so June 2026 is stored as 126 and 5. With
// tm_isdst at -1 mktime works out summer time itself, which keeps the expected values right in any
// time zone.
std::time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

// A fixed "now", so the year chosen for a date without one does not depend on the day the tests
// run. 5 March lies before it and therefore falls in 2026.
const std::time_t kMidsummer2026 = LocalTime(2026, 6, 20, 12, 0);

TEST(FtpListing, ReadsBothDateFormsFieldByField) {
  FtpRemoteEntry entry;
  ASSERT_TRUE(ParseFtpListLine("drwxr-xr-x 2 ftp ftp 4096 Mar 05 10:30 photos\n", kMidsummer2026, entry));
  EXPECT_EQ(entry.type, 1);
  // Permissions are the three octal digits written as a decimal number: rwx, r-x, r-x gives 755,
  // not the value of 0755.
  EXPECT_EQ(entry.permissions, 755);
  EXPECT_EQ(entry.links, 2);
  EXPECT_EQ(entry.size, 4096);
  EXPECT_EQ(entry.modified, LocalTime(2026, 3, 5, 10, 30));
  EXPECT_EQ(entry.name, "photos");

  // The year form has no time, so the entry is dated at midnight. CR and LF are both dropped from
  // the name, while the space inside it stays.
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 123 Dec 31 2019 a b.txt\r\n", kMidsummer2026, entry));
  EXPECT_EQ(entry.type, 0);
  EXPECT_EQ(entry.permissions, 644);
  EXPECT_EQ(entry.links, 1);
  EXPECT_EQ(entry.size, 123);
  EXPECT_EQ(entry.modified, LocalTime(2019, 12, 31));
  EXPECT_EQ(entry.name, "a b.txt");

  ASSERT_TRUE(ParseFtpListLine("lrwxrwxrwx 1 owner group 7 Jan 01 2020 link -> target", kMidsummer2026, entry));
  EXPECT_EQ(entry.type, 2);
  EXPECT_EQ(entry.permissions, 777);
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 3221225472 Jan 01 2020 huge.iso", kMidsummer2026, entry));
  EXPECT_EQ(entry.size, 3221225472LL);
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 1 Jan 01 2020 time 10:30.txt", kMidsummer2026, entry));
  EXPECT_EQ(entry.name, "time 10:30.txt") << "a colon in the name leaves the year form";
  EXPECT_EQ(entry.modified, LocalTime(2020, 1, 1));
}

TEST(FtpListing, MonthNamesIgnoreCaseAndAnUnknownOneIsJanuary) {
  // Case does not matter and "Sept" is taken like "Sep". Unknown and empty names fall back to 1,
  // so a caller gets a valid month for them too.
  const struct {
    const char* name;
    int month;
  } cases[] = {{"Sept", 9}, {"SEP", 9}, {"sep", 9}, {"June", 6}, {"jul", 7},
               {"Dec", 12}, {"Foo", 1}, {"", 1},    {"MAY", 5}};
  for (const auto& c : cases) EXPECT_EQ(FtpMonthNumber(c.name), c.month) << c.name;
}

TEST(FtpListing, ShortLinesAreSkippedAndAnEmptyListingHasNoEntries) {
  EXPECT_TRUE(ParseFtpListing("", kMidsummer2026).empty());
  // Neither the total line nor the blank one yields an entry, and the last line counts although it
  // has no line end.
  const auto entries = ParseFtpListing(
      "total 8\n"
      "-rw-r--r-- 1 ftp ftp 5 Jan 02 2020 first.txt\n"
      "\n"
      "-rw-r--r-- 1 ftp ftp 6 Jan 03 2020 second.txt",
      kMidsummer2026);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "first.txt");
  EXPECT_EQ(entries[1].name, "second.txt");
}

TEST(FtpListing, ADateWithoutAYearNeverLiesAheadAndABadOneKeepsTheEntry) {
  const std::time_t january = LocalTime(2027, 1, 10, 9, 0);
  FtpRemoteEntry entry;
  // In 2027 this date would lie almost a year ahead of 10 January, so the year before is taken.
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 10 Dec 28 16:05 report.xlsx", january, entry));
  EXPECT_EQ(entry.modified, LocalTime(2026, 12, 28, 16, 5)) << "last December";
  // 23 hours ahead of "now", so it keeps the current year instead of going back to 2026.
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 10 Jan 11 08:00 tomorrow.txt", january, entry));
  EXPECT_EQ(entry.modified, LocalTime(2027, 1, 11, 8, 0)) << "within a day ahead: this year";
  // Hour 25 and minute 61 are not rolled over into the next day as mktime would do: the time
  // becomes 0, and the parse still succeeds with the name intact.
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 10 Jan 05 25:61 bad-time.txt", january, entry));
  EXPECT_EQ(entry.modified, 0);
  EXPECT_EQ(entry.name, "bad-time.txt");
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 10 Jan 32 1999 bad-day.txt", january, entry));
  EXPECT_EQ(entry.modified, 0);
  // A year before 1900 is treated like an impossible day.
  ASSERT_TRUE(ParseFtpListLine("-rw-r--r-- 1 ftp ftp 10 Jan 05 1899 old.txt", january, entry));
  EXPECT_EQ(entry.modified, 0);
}

// What the caller of the listing message reads: a size beyond an int is the largest one, not a
// wrapped one, and a name that does not fit the record is left empty rather than cut.
TEST(FtpListing, TheExportedRecordKeepsWhatFitsAndNeverCutsAName) {
  FtpRemoteEntry entry;
  ASSERT_TRUE(ParseFtpListLine("-rwxr-x--- 3 ftp ftp 3221225472 Dec 31 2019 big.iso", kMidsummer2026, entry));
  FtpListEntry record = ExportedListEntry(entry);
  EXPECT_EQ(record.nType, 0);
  EXPECT_EQ(record.nPermissions, 750);
  EXPECT_EQ(record.nLinks, 3);
  EXPECT_EQ(record.nSize, 2147483647);
  EXPECT_EQ(record.tModified, entry.modified);
  EXPECT_STREQ(record.szName, "big.iso");
  // 259 characters and the terminator just fit the record's name; one more character leaves it
  // empty.
  entry.name = std::string(259, 'n');
  EXPECT_EQ(std::string(ExportedListEntry(entry).szName), entry.name);
  entry.name += 'n';
  EXPECT_STREQ(ExportedListEntry(entry).szName, "");
}

}  // namespace
