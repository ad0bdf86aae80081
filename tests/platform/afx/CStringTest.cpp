/*
 * Pins down the behaviour of CString and its byte counterpart CStringA: construction, buffer
 * access, cutting, searching, editing, trimming, comparing and splitting. It also covers the free
 * functions that read numbers from text or split a raw array. Most tests walk a local table in
 * which each row holds an input, an operation and the expected outcome. Out-of-range positions and
 * null pointers are ordinary inputs here, with fixed results instead of errors.
 */
#include "CString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace {

TEST(CStringTest, ConstructsFromUtf16AndUtf8) {
  // The same text arrives by four routes and must end up equal. The narrow forms are read as
  // UTF-8.
  const CString fromUtf16(u"订单 order");
  const CString fromUtf8("订单 order");
  const CString fromU8(u8"订单 order");
  const CString fromStd(std::string("订单 order"));
  EXPECT_EQ(fromUtf16, fromUtf8);
  EXPECT_EQ(fromUtf16, fromU8);
  EXPECT_EQ(fromUtf16, fromStd);
  // Length counts UTF-16 units: two Chinese characters, a space and five letters make 8, though
  // the UTF-8 form is 12 bytes long.
  EXPECT_EQ(fromUtf16.GetLength(), 8);
  EXPECT_EQ(fromUtf16.ToUtf8(), "订单 order");
  EXPECT_EQ(CString::FromUtf8("\xF0\x9F\x98\x80").GetLength(), 2);  // one surrogate pair

  // The cast gives the null a text pointer type. Such a pointer builds an empty string.
  const CString none(static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(none.IsEmpty());
  // With a count, only that many units are taken, and the source needn't end there.
  EXPECT_EQ(CString(u"abcdef", 3), u"abc");
  EXPECT_EQ(CString(u'x', 3), u"xxx");
  EXPECT_EQ(CString(u'x', 0), u"");
  EXPECT_EQ(CStringA(CString(u"订")), CStringA("订"));
  EXPECT_EQ(CString(CStringA("订")), u"订");
}

TEST(CStringTest, AccessAndBuffer) {
  CString s(u"abc");
  EXPECT_EQ(s.GetAt(1), u'b');
  EXPECT_EQ(s[2], u'c');
  EXPECT_EQ(s.GetAt(3), 0);  // out of range reads give 0
  EXPECT_EQ(s.GetAt(-1), 0);
  s.SetAt(0, u'A');
  s.SetAt(9, u'Z');  // ignored
  EXPECT_EQ(s, u"Abc");
  // The string converts to a plain pointer without a call, and the text behind it is
  // zero-terminated.
  const char16_t* p = s;
  EXPECT_EQ(std::u16string(p), u"Abc");

  // The buffer has room for 10 units, so writing past the current length of 3 is allowed.
  // ReleaseBuffer without a count finds the new length from the terminator, which is why buf[4]
  // must be set to 0 first; the result is 4 units long.
  char16_t* buf = s.GetBuffer(10);
  buf[3] = u'd';
  buf[4] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"Abcd");
  buf = s.GetBuffer(2);  // never shrinks
  EXPECT_EQ(std::u16string(buf), u"Abcd");
  // An explicit count sets the length itself, cutting the four units down to "Ab" with no
  // terminator written by the caller.
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"Ab");
  // Sets the length to 3 straight away and keeps the first two units, so only the third has to be
  // filled in.
  buf = s.GetBufferSetLength(3);
  buf[2] = u'!';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, u"Ab!");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
}

// A row for operations that return a new string and leave the source alone. A plain function
// pointer is enough because the lambdas capture nothing.
struct PartCase {
  const char* name;
  CString (*op)(const CString&);
  const char16_t* expected;
};

TEST(CStringTest, LeftRightMidTable) {
  // Counts and positions are clamped rather than refused. Mid(-3,2) starts at 0 and still takes
  // two units, Mid(5,99) stops at the end with "45", and a negative count gives an empty string.
  // The span functions treat their argument as a set, so the order of its characters doesn't
  // matter.
  const PartCase cases[] = {
      {"Left(2)", [](const CString& s) { return s.Left(2); }, u"订单"},
      {"Left(0)", [](const CString& s) { return s.Left(0); }, u""},
      {"Left(-1)", [](const CString& s) { return s.Left(-1); }, u""},
      {"Left(99)", [](const CString& s) { return s.Left(99); }, u"订单12345"},
      {"Right(3)", [](const CString& s) { return s.Right(3); }, u"345"},
      {"Right(99)", [](const CString& s) { return s.Right(99); }, u"订单12345"},
      {"Right(-2)", [](const CString& s) { return s.Right(-2); }, u""},
      {"Mid(2)", [](const CString& s) { return s.Mid(2); }, u"12345"},
      {"Mid(2,2)", [](const CString& s) { return s.Mid(2, 2); }, u"12"},
      {"Mid(-3,2)", [](const CString& s) { return s.Mid(-3, 2); }, u"订单"},
      {"Mid(5,99)", [](const CString& s) { return s.Mid(5, 99); }, u"45"},
      {"Mid(7)", [](const CString& s) { return s.Mid(7); }, u""},
      {"Mid(20)", [](const CString& s) { return s.Mid(20); }, u""},
      {"Mid(1,0)", [](const CString& s) { return s.Mid(1, 0); }, u""},
      {"SpanIncluding", [](const CString& s) { return s.SpanIncluding(u"单订"); }, u"订单"},
      {"SpanExcluding", [](const CString& s) { return s.SpanExcluding(u"34"); }, u"订单12"},
      {"SpanExcluding none", [](const CString& s) { return s.SpanExcluding(u"xyz"); }, u"订单12345"},
  };
  // Seven units long, so Mid(7) above starts exactly at the end and Mid(20) well beyond it.
  const CString text(u"订单12345");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.op(text), c.expected);
  }
}

TEST(CStringTest, FindTable) {
  // The positions are a0 ,1 b2 ;3 c4 ,5 d6, and the length is 7.
  const CString s(u"a,b;c,d");
  // The searches run while the table is being built; the loop only compares the stored results. An
  // empty text is found wherever the search starts, even at the end (7), but a null text or a
  // start past the end gives -1. FindOneOf with an empty set finds nothing.
  struct Case {
    const char* name;
    int got;
    int expected;
  } cases[] = {
      {"char", s.Find(u','), 1},
      {"char from 2", s.Find(u',', 2), 5},
      {"char missing", s.Find(u'x'), -1},
      {"char negative start", s.Find(u'a', -4), 0},
      {"text", s.Find(u";c"), 3},
      {"text from past end", s.Find(u"a", 99), -1},
      {"empty text", s.Find(u""), 0},
      {"empty text at end", s.Find(u"", 7), 7},
      {"null text", s.Find(static_cast<const char16_t*>(nullptr)), -1},
      {"reverse", s.ReverseFind(u','), 5},
      {"reverse missing", s.ReverseFind(u'x'), -1},
      {"one of", s.FindOneOf(u";,"), 1},
      {"one of none", s.FindOneOf(u"xyz"), -1},
      {"one of empty set", s.FindOneOf(u""), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(CStringTest, EditsTable) {
  // The returned int is the number of replacements or removals for Replace and Remove, and the new
  // length for Insert and Delete. Replacing goes on behind the inserted text, so doubling a
  // backslash ends after 2 hits instead of matching its own output. Insert clamps its position: -1
  // goes to the front, 9 to the end. Delete beyond the text changes nothing.
  struct Case {
    const char* name;
    const char16_t* input;
    int (*op)(CString&);
    int result;
    const char16_t* after;
  } cases[] = {
      {"replace char", u"a-b-c", [](CString& s) { return s.Replace(u'-', u'/'); }, 2, u"a/b/c"},
      {"replace text", u"aXXbXXc", [](CString& s) { return s.Replace(u"XX", u"-"); }, 2, u"a-b-c"},
      {"replace grows", u"用户\\订单\\", [](CString& s) { return s.Replace(u"\\", u"\\\\"); }, 2, u"用户\\\\订单\\\\"},
      {"replace with empty", u"a b c", [](CString& s) { return s.Replace(u" ", u""); }, 2, u"abc"},
      {"replace with null", u"a b c", [](CString& s) { return s.Replace(u" ", nullptr); }, 2, u"abc"},
      {"replace empty from", u"abc", [](CString& s) { return s.Replace(u"", u"x"); }, 0, u"abc"},
      {"replace not overlapping", u"aaaa", [](CString& s) { return s.Replace(u"aa", u"b"); }, 2, u"bb"},
      {"remove", u"1,000,000", [](CString& s) { return s.Remove(u','); }, 2, u"1000000"},
      {"insert char", u"ac", [](CString& s) { return s.Insert(1, u'b'); }, 3, u"abc"},
      {"insert past end", u"ab", [](CString& s) { return s.Insert(9, u"cd"); }, 4, u"abcd"},
      {"insert negative", u"cd", [](CString& s) { return s.Insert(-1, u"ab"); }, 4, u"abcd"},
      {"delete", u"abcdef", [](CString& s) { return s.Delete(1, 2); }, 4, u"adef"},
      {"delete past end", u"abcdef", [](CString& s) { return s.Delete(4, 10); }, 4, u"abcd"},
      {"delete outside", u"abc", [](CString& s) { return s.Delete(5); }, 3, u"abc"},
      {"delete zero", u"abc", [](CString& s) { return s.Delete(0, 0); }, 3, u"abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CString s(c.input);
    // Must come first, because this call makes the edit that the next line checks.
    EXPECT_EQ(c.op(s), c.result);
    EXPECT_EQ(s, c.after);
  }
}

TEST(CStringTest, TrimTable) {
  // Each operation edits the string and returns a reference to it, so calls can be chained.
  // "0.000" shows why that helps: trimming zeros stops at the point and leaves "0.", then trimming
  // the point leaves "0". A set trims any run of its characters from the end, and characters
  // inside the text stay. Reversing keeps a surrogate pair in order, or the emoji would turn into
  // two invalid halves.
  struct Case {
    const char* name;
    const char16_t* input;
    CString& (*op)(CString&);
    const char16_t* after;
  } cases[] = {
      {"trim", u" \t 订单 \r\n", [](CString& s) -> CString& { return s.Trim(); }, u"订单"},
      {"trim ideographic space", u"\u3000订单\u3000", [](CString& s) -> CString& { return s.Trim(); }, u"订单"},
      {"trim left", u"  a  ", [](CString& s) -> CString& { return s.TrimLeft(); }, u"a  "},
      {"trim right", u"  a  ", [](CString& s) -> CString& { return s.TrimRight(); }, u"  a"},
      {"trim char", u"xxaxx", [](CString& s) -> CString& { return s.Trim(u'x'); }, u"a"},
      {"trim set", u"0.500", [](CString& s) -> CString& { return s.TrimRight(u"0"); }, u"0.5"},
      {"trim set two", u"0.000", [](CString& s) -> CString& { return s.TrimRight(u"0").TrimRight(u"."); }, u"0"},
      {"trim left set", u",;a,", [](CString& s) -> CString& { return s.TrimLeft(u",;"); }, u"a,"},
      {"trim all away", u"   ", [](CString& s) -> CString& { return s.Trim(); }, u""},
      {"inner kept", u" a b ", [](CString& s) -> CString& { return s.Trim(); }, u"a b"},
      {"upper", u"abc订z", [](CString& s) -> CString& { return s.MakeUpper(); }, u"ABC订Z"},
      {"lower", u"ABC订Z", [](CString& s) -> CString& { return s.MakeLower(); }, u"abc订z"},
      {"full-width upper", u"ａｚ", [](CString& s) -> CString& { return s.MakeUpper(); }, u"ＡＺ"},
      {"reverse", u"订单12", [](CString& s) -> CString& { return s.MakeReverse(); }, u"21单订"},
      {"reverse keeps pairs", u"a\U0001F600b", [](CString& s) -> CString& { return s.MakeReverse(); }, u"b\U0001F600a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CString s(c.input);
    EXPECT_EQ(c.op(s), c.after);
  }
}

TEST(CStringTest, CompareTable) {
  // The result is exactly -1, 0 or 1, not just a sign. Comparison goes by code value, so "Z"
  // (0x5A) comes before "a" (0x61), yet after it once case is ignored. A text that is a prefix of
  // the other is the smaller.
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int compare;
    int noCase;
  } cases[] = {
      {u"abc", u"abc", 0, 0}, {u"abc", u"ABC", 1, 0},   {u"ab", u"abc", -1, -1}, {u"b", u"abc", 1, 1},
      {u"", u"", 0, 0},       {u"订单", u"订单", 0, 0}, {u"Z", u"a", -1, 1},     {u"", u"a", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.a).ToUtf8() + " vs " + CString(c.b).ToUtf8());
    EXPECT_EQ(CString(c.a).Compare(c.b), c.compare);
    EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase);
  }
  // A null pointer is accepted and sorts below a non-empty string.
  EXPECT_EQ(CString(u"a").Compare(nullptr), 1);
  EXPECT_EQ(CString(u"abc").Collate(u"abc"), 0);
  // Only the sign is checked for Collate, unlike Compare above.
  EXPECT_LT(CString(u"abc").Collate(u"abd"), 0);
  EXPECT_EQ(CString(u"ABC").CollateNoCase(u"abc"), 0);
}

TEST(CStringTest, OperatorsAndComparisons) {
  CString a(u"订单");
  CString b = a + u"-" + CString(u"01");
  EXPECT_EQ(b, u"订单-01");
  b += u'!';
  b += CString(u"?");
  b += u"x";
  EXPECT_EQ(b, u"订单-01!?x");
  // A raw literal may stand on the left, as long as one operand of the first + is a CString.
  EXPECT_EQ(u"<" + a + u'>', u"<订单>");
  EXPECT_TRUE(a == u"订单");
  EXPECT_TRUE(u"订单" == a);
  EXPECT_FALSE(a != u"订单");
  EXPECT_TRUE(a != CString(u"单"));
  EXPECT_TRUE(CString(u"a") < CString(u"b"));
  EXPECT_TRUE(CString(u"a") < u"b");
  EXPECT_TRUE(u"a" < CString(u"b"));
  EXPECT_TRUE(CString(u"b") >= u"b");
  EXPECT_TRUE(CString(u"x") == u'x');
  // For comparison, a null pointer equals the empty string.
  EXPECT_TRUE(CString() == static_cast<const char16_t*>(nullptr));
  CString fromUtf8 = "abc";
  EXPECT_TRUE(fromUtf8 == "abc");

  // Ordered maps depend on operator<, so "a" comes first although it was inserted second.
  std::map<CString, int> ordered{{u"b", 2}, {u"a", 1}};
  EXPECT_EQ(ordered.begin()->first, u"a");
  std::unordered_map<CString, int> hashed;
  hashed[u"订单"] = 3;
  // The lookup key is built from UTF-8 and the stored one from UTF-16, so equal texts must also
  // hash equally.
  EXPECT_EQ(hashed.at(CString("订单")), 3);
}

TEST(CStringTest, TokenizeWalksTokens) {
  // Runs of delimiters count as one and those at either end are dropped, so no empty token comes
  // out: "a,b,,c" gives three. With an empty delimiter set the whole text is a single token.
  struct Case {
    const char16_t* text;
    const char16_t* delimiters;
    std::vector<std::u16string> tokens;
  } cases[] = {
      {u"a,b,,c", u",", {u"a", u"b", u"c"}},
      {u",,a;b,", u",;", {u"a", u"b"}},
      {u"", u",", {}},
      {u",,,", u",", {}},
      {u"one", u",", {u"one"}},
      {u"one two", u"", {u"one two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    const CString s(c.text);
    std::vector<std::u16string> got;
    int pos = 0;
    // The position is both input and output. It turns to -1 only on the call after the last token,
    // so for "one" the first call returns the token and the second ends the loop. Testing pos
    // before using t keeps the final empty return value out of the list.
    for (CString t = s.Tokenize(c.delimiters, pos); pos != -1; t = s.Tokenize(c.delimiters, pos))
      got.push_back(t.str());
    EXPECT_EQ(got, c.tokens);
  }
}

TEST(CStringTest, WcstokSplitsInPlace) {
  // A writable array, because the splitting works inside the text itself; a literal could not be
  // passed.
  char16_t text[] = u",a,,b;c,";
  char16_t* ctx = nullptr;
  std::vector<std::u16string> got;
  // The first call gets the text, later ones get null and continue from ctx. The tokens are copied
  // into the list as they come.
  for (char16_t* t = wcstok(text, u",;", &ctx); t; t = wcstok(nullptr, u",;", &ctx)) got.emplace_back(t);
  EXPECT_EQ(got, (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

TEST(CStringTest, NumbersFromTextTable) {
  // Leading blanks and one sign are accepted, and reading stops at the first character that is no
  // digit. Values out of range stick to the nearest limit: 2147483648 becomes 2147483647 as an int
  // but stays whole in 64 bits. A blank between sign and digits gives 0.
  struct IntCase {
    const char16_t* text;
    int i;
    LONGLONG i64;
  } ints[] = {
      {u"42", 42, 42},
      {u"  -17abc", -17, -17},
      {u"+8", 8, 8},
      {u"\t 0012", 12, 12},
      {u"abc", 0, 0},
      {u"", 0, 0},
      {u"2147483648", 2147483647, 2147483648LL},
      {u"-2147483649", -2147483647 - 1, -2147483649LL},
      {u"99999999999999999999", 2147483647, 9223372036854775807LL},
      {u"-9223372036854775808", -2147483647 - 1, -9223372036854775807LL - 1},
      {u"3.9", 3, 3},
      {u"- 5", 0, 0},
  };
  for (const auto& c : ints) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_EQ(_wtoi(c.text), c.i);
    EXPECT_EQ(_ttoi(c.text), c.i);
    // The long variant is held to the same limits as int, even on platforms where long has 64
    // bits.
    EXPECT_EQ(_ttol(c.text), c.i);
    EXPECT_EQ(_ttoi64(c.text), c.i64);
  }
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(_wtoi(CString(u"15")), 15);

  // The longest valid start of the text counts: "1e" has no exponent digits and reads as 1, and
  // "12,5" stops at the comma. Too large a value becomes infinity with its sign, too small a one
  // becomes 0.
  struct RealCase {
    const char16_t* text;
    double value;
  } reals[] = {
      {u"3.25", 3.25},      {u"  -0.5kg", -0.5},
      {u"1e3", 1000.0},     {u"1e", 1.0},
      {u".5", 0.5},         {u"5.", 5.0},
      {u"abc", 0.0},        {u"", 0.0},
      {u"+2.5E-1", 0.25},   {u"12,5", 12.0},
      {u"1e400", HUGE_VAL}, {u"-1e400", -HUGE_VAL},
      {u"1e-400", 0.0},     {u"4.9e-324", 4.9e-324},
      {u"00012.50", 12.5},
  };
  for (const auto& c : reals) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_DOUBLE_EQ(_wtof(c.text), c.value);
    EXPECT_DOUBLE_EQ(_tstof(c.text), c.value);
  }
  // The nearest double, to the bit.
  for (const char16_t* text : {u"0.1", u"0.30000000000000004", u"2.2250738585072011e-308", u"1234567.8912345678"}) {
    SCOPED_TRACE(CString(text).ToUtf8());
    // Exact equality is needed here, since EXPECT_DOUBLE_EQ above tolerates a few units in the
    // last place. The third text lies just below the smallest normal double, where rounding is
    // easy to get wrong.
    EXPECT_EQ(_wtof(text), std::strtod(CString(text).ToUtf8().c_str(), nullptr));
  }
}

TEST(CStringTest, CStringAIsPlainBytes) {
  CStringA a("Hello, World");
  EXPECT_EQ(a.GetLength(), 12);
  EXPECT_EQ(a.Left(5), "Hello");
  EXPECT_EQ(a.Find(", "), 5);
  a.MakeUpper();
  EXPECT_EQ(a, "HELLO, WORLD");
  a.Format("%s=%d", "k", 5);
  EXPECT_EQ(a, "k=5");
  // A wide argument in a byte format is converted on the way in.
  a.Format("%s", CString(u"订"));
  EXPECT_EQ(a, "订");  // UTF-8
  EXPECT_EQ(CStringA("  x ").Trim(), "x");
}

}  // namespace
