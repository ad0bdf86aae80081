/*
 * Runs CString formatting through tables of small lambdas and compares each result with literal
 * text. The tables cover everyday formats, then flags, width and precision, then arguments whose
 * type doesn't fit the conversion. Most cases go through the helper F, which formats into a fresh
 * string. Two further tests call the class directly: one reuses a string as its own argument, the
 * other takes its expected values from snprintf at run time instead of from a table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "CString.h"

namespace {

// One table row. The call is held as a function rather than as a finished string, so formatting
// happens inside the checking loop, where the row's name is already attached to a failure.
// std::function is used because one row captures a local variable.
struct FormatCase {
  const char* name;
  std::function<CString()> run;
  const char16_t* expected;
};

// Passes the arguments on by const reference, so Format sees the type each caller wrote: an int, a
// char16_t, a text literal or a CString. The mismatch table depends on this, since its results
// follow from the argument's real type.
template <class... Args>
CString F(const char16_t* format, const Args&... args) {
  CString s;
  s.Format(format, args...);
  return s;
}

// Formats the program's texts use, with the outputs printf gives for them.
TEST(CStringFormatTest, FormatsOfTheProgram) {
  // One row captures this by reference, so it has to live until the loop below has run.
  const CString base(u"/home/u/织厂");
  // Some values are picked for their edges. 9007199254740993 is 2^53 + 1, which a double can't
  // hold, so a detour through floating point would print ...992. 99.5 with %.0f is an exact tie
  // and goes to the even 100, while 0.05 is stored slightly above the tie and so gives 0.1. The
  // format "%%.%df" with 3 builds another format, "%.3f".
  const FormatCase cases[] = {
      {"%d", [] { return F(u"%d", 42); }, u"42"},
      {"%d negative", [] { return F(u"%d", -5); }, u"-5"},
      {"%.2f", [] { return F(u"%.2f", 3.14159); }, u"3.14"},
      {"%.2f rounds", [] { return F(u"%.2f", 2.675); }, u"2.67"},     // 2.67499999...
      {"%.2f exact tie", [] { return F(u"%.2f", 0.125); }, u"0.12"},  // exact tie goes to even
      {"%.4f", [] { return F(u"%.4f", 0.5); }, u"0.5000"},
      {"%.4f negative zero", [] { return F(u"%.4f", -0.00001); }, u"-0.0000"},
      {"%f", [] { return F(u"%f", 12.5); }, u"12.500000"},
      {"%lf", [] { return F(u"%lf", 1.0 / 3); }, u"0.333333"},
      {"%.2lf", [] { return F(u"%.2lf", 1234.567); }, u"1234.57"},
      {"%.3f", [] { return F(u"%.3f", 2.0); }, u"2.000"},
      {"%.1f", [] { return F(u"%.1f", 0.05); }, u"0.1"},
      {"%.0f", [] { return F(u"%.0f%%", 99.5); }, u"100%"},
      {"%s path", [&] { return F(u"%s\\用户文件\\订单\\Loomdesk.ini", base); },
       u"/home/u/织厂\\用户文件\\订单\\Loomdesk.ini"},
      {"%s three", [] { return F(u"%s/%s/%s/图片文件/", CString(u"a"), u"b", "c"); }, u"a/b/c/图片文件/"},
      {"%d/%d", [] { return F(u"%d/%d", 3, 10); }, u"3/10"},
      {"%d,", [] { return F(u"%d,%d,", 7, 8); }, u"7,8,"},
      {"%.2f%%", [] { return F(u"%.2f%%", 50.5); }, u"50.50%"},
      {"%sX%05d", [] { return F(u"%sX%05d", CString(u"KH"), 42); }, u"KHX00042"},
      {"%sP%04d", [] { return F(u"%sP%04d", CString(u"KH"), 7); }, u"KHP0007"},
      {"%s:%.3lf", [] { return F(u"%s:%.3lf", CString(u"重量"), 1.5); }, u"重量:1.500"},
      {"%s的%s缸号库存量(%.4f)不够\\n", [] { return F(u"%s的%s缸号库存量(%.4f)不够\n", u"红", u"A1", 2.25); },
       u"红的A1缸号库存量(2.2500)不够\n"},
      {"%lld", [] { return F(u"%lld", 9007199254740993LL); }, u"9007199254740993"},
      {"%lld,", [] { return F(u"%lld,", -1LL); }, u"-1,"},
      {"%08X%08X", [] { return F(u"%08X%08X", 0xDEADBEEFu, 0x1234u); }, u"DEADBEEF00001234"},
      {"%03d", [] { return F(u"%03d", 7); }, u"007"},
      {"%0*d", [] { return F(u"%0*d", 5, 42); }, u"00042"},
      {"%.*s", [] { return F(u"%.*s|", 3, u"abcdef"); }, u"abc|"},
      {"%ld.tmp", [] { return F(u"%ld.tmp", 12345L); }, u"12345.tmp"},
      {"%08lx", [] { return F(u"%08lx", 0xabcL); }, u"00000abc"},
      {"%u,%u", [] { return F(u"%u,%u", 1u, 4000000000u); }, u"1,4000000000"},
      {"%c", [] { return F(u"%c", u'中'); }, u"中"},
      {"%c int", [] { return F(u"%c%c", 65, 'b'); }, u"Ab"},
      {"%%.%df", [] { return F(u"%%.%df", 3); }, u"%.3f"},
      {"%d包%d件 补打%d件", [] { return F(u"%d包%d件 补打%d件", 2, 30, 1); }, u"2包30件 补打1件"},
      {"%s(%d天)", [] { return F(u"%s(%d天)", CString(u"逾期"), 3); }, u"逾期(3天)"},
      {"%d.%d.%d.%d", [] { return F(u"%d.%d.%d.%d", 127, 0, 0, 1); }, u"127.0.0.1"},
      {"%e", [] { return F(u"%e", 12345.678); }, u"1.234568e+04"},
      {"%E", [] { return F(u"%.2E", 0.000123); }, u"1.23E-04"},
      {"%g", [] { return F(u"%g|%g|%g", 0.0001, 1e-5, 123456789.0); }, u"0.0001|1e-05|1.23457e+08"},
      {"%G", [] { return F(u"%G", 1e-5); }, u"1E-05"},
      {"%#.3g", [] { return F(u"%#.3g", 1.0); }, u"1.00"},
      {"%a", [] { return F(u"%a", 1.0); }, u"0x1p+0"},
      {"%%", [] { return F(u"100%%"); }, u"100%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
  }
}

TEST(CStringFormatTest, FlagsWidthAndPrecision) {
  // These rows fix which option wins when two meet. A left flag or an integer precision cancels
  // zero padding, so "%05.3d" of 7 gives two spaces and 007. A negative star width means
  // left-aligned: -4 with 1 gives "1" and three spaces. Infinity is padded with spaces even under
  // the zero flag, and a zero value gets no 0x prefix. A pointer prints as 16 hex digits without a
  // prefix.
  const FormatCase cases[] = {
      {"left", [] { return F(u"%-5d|", 42); }, u"42   |"},
      {"plus", [] { return F(u"%+d %+d", 5, -5); }, u"+5 -5"},
      {"space", [] { return F(u"% d", 5); }, u" 5"},
      {"width real", [] { return F(u"%5.1f|", 3.14159); }, u"  3.1|"},
      {"zero real negative", [] { return F(u"%07.2f", -2.5); }, u"-002.50"},
      {"zero ignored with left", [] { return F(u"%-05d|", 3); }, u"3    |"},
      {"zero ignored with precision", [] { return F(u"%05.3d", 7); }, u"  007"},
      {"precision int", [] { return F(u"%.3d", 7); }, u"007"},
      {"precision zero value zero", [] { return F(u"[%.0d]", 0); }, u"[]"},
      {"alt hex", [] { return F(u"%#x %#X %#x", 255, 255, 0); }, u"0xff 0XFF 0"},
      {"alt octal", [] { return F(u"%#o %o", 8, 8); }, u"010 10"},
      {"alt fixed", [] { return F(u"%#.0f", 3.0); }, u"3."},
      {"star width negative", [] { return F(u"%*d|", -4, 1); }, u"1   |"},
      {"star precision", [] { return F(u"%.*f", 2, 1.005); }, u"1.00"},
      {"string width", [] { return F(u"%5s|%-5s|", u"ab", u"cd"); }, u"   ab|cd   |"},
      {"string precision", [] { return F(u"%.2s", CString(u"订单号")); }, u"订单"},
      {"char width", [] { return F(u"%3c|", u'x'); }, u"  x|"},
      {"inf", [] { return F(u"%f %5.1f %F", HUGE_VAL, -HUGE_VAL, HUGE_VAL); }, u"inf  -inf INF"},
      {"nan", [] { return F(u"%f", std::numeric_limits<double>::quiet_NaN()); }, u"nan"},
      {"zero pad inf", [] { return F(u"%06f", HUGE_VAL); }, u"   inf"},
      {"big fixed", [] { return F(u"%.0f", 1e20); }, u"100000000000000000000"},
      {"I64", [] { return F(u"%I64d|%I64u", -3LL, 3ULL); }, u"-3|3"},
      {"hex upper lower", [] { return F(u"%x %X", 0xabcdu, 0xabcdu); }, u"abcd ABCD"},
      {"pointer", [] { return F(u"%p", reinterpret_cast<const void*>(0x1234)); }, u"0000000000001234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
  }
}

// Arguments whose type does not match the conversion: printed sensibly rather
// than read as another type.
TEST(CStringFormatTest, MismatchedArgumentsAreSafe) {
  // The argument's own type decides how it is read. An int -1 is ffffffff under %x but is
  // sign-extended to 16 digits under %llx. A 64-bit 5000000000 stays whole under %d, while %hd
  // keeps the low 16 bits: 70000 - 65536 = 4464. A conversion without an argument prints nothing
  // and the text after it goes on. An unknown one such as %y is copied as it stands and uses up no
  // argument, so the 5 still reaches the %d.
  const FormatCase cases[] = {
      {"%x of -1", [] { return F(u"%x", -1); }, u"ffffffff"},
      {"%u of -1", [] { return F(u"%u", -1); }, u"4294967295"},
      {"%d of DWORD max", [] { return F(u"%d", DWORD(0xFFFFFFFF)); }, u"-1"},
      {"%d of INT64 is whole", [] { return F(u"%d", INT64(5000000000LL)); }, u"5000000000"},
      {"%d of short", [] { return F(u"%d", static_cast<short>(-3)); }, u"-3"},
      {"%hd truncates", [] { return F(u"%hd", 70000); }, u"4464"},
      {"%lld of int", [] { return F(u"%lld", -7); }, u"-7"},
      {"%llx of int", [] { return F(u"%llx", -1); }, u"ffffffffffffffff"},
      {"%d of bool", [] { return F(u"%d%d", true, false); }, u"10"},
      {"%d of BYTE", [] { return F(u"%d", BYTE(200)); }, u"200"},
      {"%d of char16_t", [] { return F(u"%d", u'A'); }, u"65"},
      {"%f of int", [] { return F(u"%.1f", 3); }, u"3.0"},
      {"%d of double", [] { return F(u"%d", 3.9); }, u"3"},
      {"%s of int", [] { return F(u"%s", 42); }, u"42"},
      {"%s of char", [] { return F(u"%s", u'z'); }, u"z"},
      {"%d of text", [] { return F(u"%d", u"12"); }, u"12"},
      {"%s of null", [] { return F(u"%s", static_cast<const char16_t*>(nullptr)); }, u"(null)"},
      {"%s of null char*", [] { return F(u"%s", static_cast<const char*>(nullptr)); }, u"(null)"},
      {"missing argument", [] { return F(u"a%db%sc"); }, u"abc"},
      {"extra argument", [] { return F(u"a", 1, 2); }, u"a"},
      {"%S narrow UTF-8", [] { return F(u"%S|%hs", "汉字", "x"); }, u"汉字|x"},
      {"std strings", [] { return F(u"%s%s", std::string("订"), std::u16string(u"单")); }, u"订单"},
      {"enum",
       [] {
         // An unscoped enum is formatted by its numeric value.
         enum E { kThree = 3 };
         return F(u"%d", kThree);
       },
       u"3"},
      {"unknown conversion", [] { return F(u"%y%d", 5); }, u"%y5"},
      {"trailing percent", [] { return F(u"abc%"); }, u"abc%"},
      {"%xld", [] { return F(u"%xld", 255); }, u"ffld"},
      {"%n writes nothing",
       [] {
         // The pointer argument adds no text, and formatting carries on with the b behind the
         // conversion.
         int n = 0;
         return F(u"a%nb", &n);
       },
       u"ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
  }
}

TEST(CStringFormatTest, AppendFormatAndSelfReference) {
  CString s(u"订单");
  // Appending keeps the text already there, whereas Format replaces it.
  s.AppendFormat(u"-%03d", 5);
  EXPECT_EQ(s, u"订单-005");
  // The old text has to be read before the target is overwritten; clearing s first would give
  // "[]".
  s.Format(u"[%s]", s);  // the argument is the string being formatted
  EXPECT_EQ(s, u"[订单-005]");
  s.Format(u"%s", CString());
  EXPECT_TRUE(s.IsEmpty());
  // A null format is accepted. The string is already empty from the step above and stays so.
  s.Format(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

// The numeric conversions agree with the C library over a spread of values.
TEST(CStringFormatTest, NumbersAgreeWithPrintf) {
  // Each format is paired with each value below, so flags also meet zero, negative numbers and
  // both ends of the int range.
  const char* intFormats[] = {"%d", "%5d", "%-5d", "%05d", "%+d", "%x", "%08X", "%#x", "%o", "%.3d", "%u"};
  // The smallest int is written as a subtraction because 2147483648 doesn't fit an int, so
  // negating that literal would give a wider type, which is not what the int formats expect.
  const int ints[] = {0, 1, -1, 7, 42, -42, 255, 65535, 2147483647, -2147483647 - 1, 123456};
  for (const char* f : intFormats) {
    for (int v : ints) {
      // The longest result here is 11 characters, such as -2147483648, so 64 bytes leave ample
      // room.
      char expected[64];
      std::snprintf(expected, sizeof expected, f, v);
      CStringA narrow;
      narrow.Format(f, v);
      CString wide;
      // The same format is widened first, so the byte and UTF-16 strings are held to one expected
      // text.
      wide.Format(CString(f), v);
      SCOPED_TRACE(std::string(f) + " " + std::to_string(v));
      EXPECT_EQ(narrow, expected);
      EXPECT_EQ(wide, CString(expected));
    }
  }
  const char* realFormats[] = {"%f",   "%.2f", "%.4f", "%10.3f", "%-10.1f|", "%010.2f", "%+.1f", "%e",
                               "%.3E", "%g",   "%.3g", "%G",     "%.0f",     "%.10f",   "%#.0e", "%a"};
  // Contains negative zero, whose sign must be printed, and values such as 9.99995 that carry into
  // a new digit when rounded to few places. 1e-300 and 1e15 stretch the exponent and the fixed
  // forms.
  const double reals[] = {0.0,  -0.0,   1.0,     -1.5,    0.125,    2.675, 1e-7,           123456.789,
                          1e15, 1e-300, 9.99995, 0.00005, -123.456, 3.0e8, 1234567890123.0};
  for (const char* f : realFormats) {
    for (double v : reals) {
      char expected[512];
      std::snprintf(expected, sizeof expected, f, v);
      CStringA narrow;
      narrow.Format(f, v);
      // The trace shows the expected text rather than std::to_string(v), which prints six decimals
      // and would show 1e-300 as 0.000000.
      SCOPED_TRACE(std::string(f) + " " + expected);
      EXPECT_EQ(narrow, expected);
    }
  }
}

}  // namespace
