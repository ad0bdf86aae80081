/*
 * Implements the members of CStringT for 16-bit and 8-bit text, then free functions that parse,
 * compare and split raw char16_t text. The members work on s_ in code units, so an index or count
 * may fall inside a surrogate pair or a multi-byte character. Positions are int, and a failed
 * search gives -1. The small templates at the top (set membership, case folding, unit comparison)
 * are shared by the members and the free functions, so a change to one of them alters trimming,
 * tokenizing or ordering in both.
 */
#include "CString.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <ostream>

#include "CodePage.h"

namespace afx_detail {

// The set is fixed and does not follow the locale. U+200B lies just past the 0x2000 to 0x200A
// range, so a zero-width space is not trimmed.
bool IsSpace(char16_t c) {
  if (c == u' ' || (c >= 0x09 && c <= 0x0D)) return true;
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// ASCII only: the bytes 0x85 and 0xA0 can be the tail of a multi-byte character. In UTF-8 "à" is
// C3 A0, and taking A0 for a space would cut it in half.
bool IsSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace afx_detail

namespace {

using afx_detail::IsSpace;

template <class Ch>
std::size_t Length(const Ch* s) {
  return s ? std::char_traits<Ch>::length(s) : 0;
}

// The set ends at its terminator, so a NUL inside the text never matches. A null set matches
// nothing: SpanIncluding then gives an empty string, SpanExcluding the whole text, and the trims
// remove nothing.
template <class Ch>
bool InSet(Ch c, const Ch* set) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

// Maps one unit to one unit, so the length never changes. Accented, Greek and Cyrillic letters
// come back as they are.
template <class Ch>
Ch ToUpper(Ch c) {
  if (c >= Ch('a') && c <= Ch('z')) return static_cast<Ch>(c - 0x20);
  if constexpr (sizeof(Ch) == 2) {
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<Ch>(c - 0x20);  // full-width Latin
  }
  return c;
}

template <class Ch>
Ch ToLower(Ch c) {
  if (c >= Ch('A') && c <= Ch('Z')) return static_cast<Ch>(c + 0x20);
  if constexpr (sizeof(Ch) == 2) {
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<Ch>(c + 0x20);
  }
  return c;
}

// Orders by code unit, a proper prefix before the longer text. Without case, letters are compared
// in lower case, which moves the punctuation between 'Z' and 'a': "_" (0x5F) sorts after "A"
// (0x41) normally, but before it here, where "A" counts as 0x61.
template <class Ch>
int CompareUnits(std::basic_string_view<Ch> a, std::basic_string_view<Ch> b, bool noCase) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    using U = std::make_unsigned_t<Ch>;
    // Unsigned, because a signed char would put the bytes from 0x80 up before ASCII.
    U x = static_cast<U>(noCase ? ToLower(a[i]) : a[i]);
    U y = static_cast<U>(noCase ? ToLower(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::wstring ToWide(std::u16string_view s) {
  std::wstring w;
  w.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. An unpaired surrogate skips this branch and is passed on unchanged.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    w.push_back(static_cast<wchar_t>(c));
  }
  return w;
}

// The 8-bit text is taken as UTF-8 here.
std::wstring ToWide(std::string_view s) { return ToWide(Utf8ToUtf16(s)); }

}  // namespace

// ---- CStringT members ---------------------------------------------------------------

template <class Ch>
void CStringT<Ch>::AssignUtf8(std::string_view utf8) {
  if constexpr (kWide)
    s_ = Utf8ToUtf16(utf8);
  else
    s_.assign(utf8);
}

template <class Ch>
std::string CStringT<Ch>::ToUtf8() const {
  if constexpr (kWide)
    return Utf16ToUtf8(s_);
  else
    return s_;
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::Left(int count) const {
  // Tested before the cast, which would turn a negative count into a huge one. A count past the
  // end is cut by substr.
  if (count <= 0) return CStringT();
  return CStringT(s_.substr(0, static_cast<std::size_t>(count)));
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::Right(int count) const {
  if (count <= 0) return CStringT();
  // Without this test the subtraction below would wrap around for a count longer than the text.
  if (static_cast<std::size_t>(count) >= s_.size()) return *this;
  return CStringT(s_.substr(s_.size() - static_cast<std::size_t>(count)));
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::Mid(int first) const {
  return Mid(first, GetLength());
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::Mid(int first, int count) const {
  // A negative start moves to 0 without shortening the count: Mid(-2, 3) gives the first three
  // units.
  if (first < 0) first = 0;
  // substr throws when the start lies past the end, so that case ends here with an empty string.
  if (count <= 0 || static_cast<std::size_t>(first) >= s_.size()) return CStringT();
  return CStringT(s_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::SpanIncluding(const Ch* set) const {
  std::size_t i = 0;
  while (i < s_.size() && InSet(s_[i], set)) ++i;
  return CStringT(s_.substr(0, i));
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::SpanExcluding(const Ch* set) const {
  std::size_t i = 0;
  while (i < s_.size() && !InSet(s_[i], set)) ++i;
  return CStringT(s_.substr(0, i));
}

// `start` carries the position between calls and becomes -1 when no token is left. Runs of
// delimiters yield no empty tokens, so an empty result also means the end. With "a,,b" and ",",
// starting at 0: "a" and start 2, then "b" and start 5, then an empty string and -1.
template <class Ch>
CStringT<Ch> CStringT<Ch>::Tokenize(const Ch* delimiters, int& start) const {
  if (start < 0 || static_cast<std::size_t>(start) >= s_.size()) {
    start = -1;
    return CStringT();
  }
  std::size_t i = static_cast<std::size_t>(start);
  if (!delimiters || !*delimiters) {
    // Nothing to split at: the rest is one token.
    start = GetLength();
    return CStringT(s_.substr(i));
  }
  while (i < s_.size() && InSet(s_[i], delimiters)) ++i;
  if (i >= s_.size()) {
    start = -1;
    return CStringT();
  }
  std::size_t j = i;
  while (j < s_.size() && !InSet(s_[j], delimiters)) ++j;
  // Steps over the delimiter that ended the token. After a last token this is one past the length,
  // which the range test at the top of the next call turns into -1.
  start = static_cast<int>(j + 1);
  return CStringT(s_.substr(i, j - i));
}

template <class Ch>
int CStringT<Ch>::Find(Ch c, int start) const {
  if (start < 0) start = 0;
  std::size_t pos = s_.find(c, static_cast<std::size_t>(start));
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class Ch>
int CStringT<Ch>::Find(const Ch* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // Equality is let through, so an empty `sub` is found at the very end of the text.
  if (static_cast<std::size_t>(start) > s_.size()) return -1;
  std::size_t pos = s_.find(sub, static_cast<std::size_t>(start));
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class Ch>
int CStringT<Ch>::ReverseFind(Ch c) const {
  std::size_t pos = s_.rfind(c);
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class Ch>
int CStringT<Ch>::FindOneOf(const Ch* set) const {
  if (!set || !*set) return -1;
  std::size_t pos = s_.find_first_of(set);
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class Ch>
int CStringT<Ch>::Replace(Ch from, Ch to) {
  int n = 0;
  // Nothing would change, but the matches are still counted, as in the loop below.
  if (from == to) return static_cast<int>(std::count(s_.begin(), s_.end(), from));
  for (Ch& c : s_)
    if (c == from) {
      c = to;
      ++n;
    }
  return n;
}

template <class Ch>
int CStringT<Ch>::Replace(const Ch* from, const Ch* to) {
  const std::size_t fromLen = Length(from);
  // An empty pattern would match without moving `last` forward, and the loop below would never
  // end.
  if (fromLen == 0) return 0;
  const ViewType what(from, fromLen);
  const ViewType with(to ? to : EmptyText());
  std::size_t pos = s_.find(what);
  if (pos == StringType::npos) return 0;
  // The result is built apart and s_ stays untouched until the swap, so `from` and `to` may point
  // into this string's own text.
  StringType out;
  out.reserve(s_.size());
  std::size_t last = 0;
  int n = 0;
  while (pos != StringType::npos) {
    out.append(s_, last, pos - last);
    out.append(with);
    last = pos + fromLen;
    ++n;
    // The search goes on in the old text after the match, so inserted text is not searched again:
    // replacing "aa" by "a" in "aaa" gives "aa" and returns 1.
    pos = s_.find(what, last);
  }
  out.append(s_, last, StringType::npos);
  s_.swap(out);
  return n;
}

template <class Ch>
int CStringT<Ch>::Remove(Ch c) {
  const std::size_t before = s_.size();
  s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
  return static_cast<int>(before - s_.size());
}

template <class Ch>
int CStringT<Ch>::Insert(int index, Ch c) {
  // The index is clamped: a negative one inserts in front, one past the end appends.
  s_.insert(s_.begin() + std::clamp(index, 0, GetLength()), c);
  return GetLength();
}

template <class Ch>
int CStringT<Ch>::Insert(int index, const Ch* s) {
  if (s) s_.insert(static_cast<std::size_t>(std::clamp(index, 0, GetLength())), s);
  return GetLength();
}

template <class Ch>
int CStringT<Ch>::Delete(int index, int count) {
  if (index < 0) index = 0;
  // erase cuts a count that runs past the end, but throws for an index beyond it, hence the test.
  if (count > 0 && index < GetLength()) s_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return GetLength();
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft() {
  std::size_t i = 0;
  while (i < s_.size() && IsSpace(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(Ch c) {
  std::size_t i = 0;
  while (i < s_.size() && s_[i] == c) ++i;
  s_.erase(0, i);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(const Ch* set) {
  std::size_t i = 0;
  while (i < s_.size() && InSet(s_[i], set)) ++i;
  s_.erase(0, i);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight() {
  std::size_t n = s_.size();
  while (n > 0 && IsSpace(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(Ch c) {
  std::size_t n = s_.size();
  while (n > 0 && s_[n - 1] == c) --n;
  s_.resize(n);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(const Ch* set) {
  std::size_t n = s_.size();
  while (n > 0 && InSet(s_[n - 1], set)) --n;
  s_.resize(n);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::Trim() {
  // With the right end gone first, TrimLeft has fewer units to shift, and a text of nothing but
  // spaces is already empty.
  return TrimRight().TrimLeft();
}
template <class Ch>
CStringT<Ch>& CStringT<Ch>::Trim(Ch c) {
  return TrimRight(c).TrimLeft(c);
}
template <class Ch>
CStringT<Ch>& CStringT<Ch>::Trim(const Ch* set) {
  return TrimRight(set).TrimLeft(set);
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::MakeUpper() {
  for (Ch& c : s_) c = ToUpper(c);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::MakeLower() {
  for (Ch& c : s_) c = ToLower(c);
  return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  if constexpr (kWide) {
    // Keep surrogate pairs in order.
    for (std::size_t i = 0; i + 1 < s_.size(); ++i) {
      // The reversal has turned each pair into low, high. "a" D83D DE00 becomes DE00 D83D "a", and
      // the swap restores D83D DE00 "a"; the extra step then passes over the finished pair.
      if (s_[i] >= 0xDC00 && s_[i] <= 0xDFFF && s_[i + 1] >= 0xD800 && s_[i + 1] <= 0xDBFF) {
        std::swap(s_[i], s_[i + 1]);
        ++i;
      }
    }
  }
  return *this;
}

template <class Ch>
int CStringT<Ch>::Compare(const Ch* s) const {
  return CompareUnits<Ch>(s_, ViewType(s ? s : EmptyText()), false);
}

template <class Ch>
int CStringT<Ch>::CompareNoCase(const Ch* s) const {
  return CompareUnits<Ch>(s_, ViewType(s ? s : EmptyText()), true);
}

// Orders by the collation of the program's current C locale, so the result can change with
// setlocale, unlike Compare. wcscoll reads up to the first NUL, so text after an embedded one does
// not count.
template <class Ch>
int CStringT<Ch>::Collate(const Ch* s) const {
  const std::wstring a = ToWide(ViewType(s_));
  const std::wstring b = ToWide(ViewType(s ? s : EmptyText()));
  int r = std::wcscoll(a.c_str(), b.c_str());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

template <class Ch>
int CStringT<Ch>::CollateNoCase(const Ch* s) const {
  // Lowers copies, leaving this string as it is. Only the letters ToLower knows are folded; other
  // case differences are left to the locale's collation.
  CStringT a(*this), b(s);
  a.MakeLower();
  b.MakeLower();
  return a.Collate(b);
}

// The member templates are defined in this source file, so other sources can link only against the
// unit types instantiated here.
template class CStringT<char16_t>;
template class CStringT<char>;

std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.ToUtf8(); }
std::ostream& operator<<(std::ostream& os, const CStringA& s) { return os << s.str(); }

// ---- numbers from text ---------------------------------------------------------------

namespace {

// Sign and digits of a decimal integer; saturates at [lo, hi].
long long ParseInteger(const char16_t* s, long long lo, long long hi) {
  if (!s) return 0;
  while (*s && IsSpace(*s)) ++s;
  bool negative = false;
  if (*s == u'+' || *s == u'-') negative = *s++ == u'-';
  unsigned long long v = 0;
  // The largest magnitude allowed. Negating lo + 1 and adding 1 as unsigned avoids the overflow of
  // negating the smallest long long; for INT_MIN it gives 2147483648.
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(-(lo + 1)) + 1 : static_cast<unsigned long long>(hi);
  bool overflow = false;
  for (; *s >= u'0' && *s <= u'9'; ++s) {
    if (overflow) continue;
    const unsigned d = static_cast<unsigned>(*s - u'0');
    // Tests v * 10 + d > limit without computing it. With limit 2147483647 and v 214748364, a 7
    // passes (2147483640 / 10 = 214748364), while an 8 overflows (2147483639 / 10 = 214748363).
    if (v > (limit - d) / 10) {
      overflow = true;
      continue;
    }
    v = v * 10 + d;
  }
  if (overflow) return negative ? lo : hi;
  // Negated as unsigned, since the magnitude of LLONG_MIN does not fit a long long.
  return negative ? static_cast<long long>(0 - v) : static_cast<long long>(v);
}

}  // namespace

int _wtoi(const char16_t* s) { return static_cast<int>(ParseInteger(s, INT_MIN, INT_MAX)); }
LONG _wtol(const char16_t* s) { return static_cast<LONG>(ParseInteger(s, INT32_MIN, INT32_MAX)); }
LONGLONG _wtoi64(const char16_t* s) { return ParseInteger(s, LLONG_MIN, LLONG_MAX); }

// Reads a decimal number at the start of the text and ignores what follows; without digits the
// result is 0. Hexadecimal is not read: "0x10" stops at the "x" and gives 0.
double _wtof(const char16_t* s) {
  if (!s) return 0.0;
  while (*s && IsSpace(*s)) ++s;
  // Copy the longest prefix that can be a number into ASCII.
  std::string text;
  bool negative = false;
  if (*s == u'+' || *s == u'-') negative = *s++ == u'-';
  auto lower = [](char16_t c) { return static_cast<char>(c >= u'A' && c <= u'Z' ? c + 0x20 : c); };
  auto startsWith = [&](const char* word) {
    std::size_t i = 0;
    // The test for the terminator keeps the comparison from reading past a short text.
    for (; word[i]; ++i)
      if (!s[i] || lower(s[i]) != word[i]) return false;
    return true;
  };
  if (startsWith("inf")) return negative ? -HUGE_VAL : HUGE_VAL;
  if (startsWith("nan")) return negative ? -NAN : NAN;
  bool digits = false;
  for (; *s >= u'0' && *s <= u'9'; ++s, digits = true) text.push_back(static_cast<char>(*s));
  if (*s == u'.') {
    text.push_back('.');
    for (++s; *s >= u'0' && *s <= u'9'; ++s, digits = true) text.push_back(static_cast<char>(*s));
  }
  if (!digits) return 0.0;
  if (*s == u'e' || *s == u'E') {
    const char16_t* e = s + 1;
    // The exponent is gathered apart and added only once it has a digit, so "2e+" is read as 2 and
    // `text` stays a complete number.
    std::string exponent = "e";
    if (*e == u'+' || *e == u'-') exponent.push_back(static_cast<char>(*e++));
    if (*e >= u'0' && *e <= u'9') {
      for (; *e >= u'0' && *e <= u'9'; ++e) exponent.push_back(static_cast<char>(*e));
      text += exponent;
    }
  }
  // The text read whole by from_chars (the same correctly rounded value as strtod, without its
  // locale and its slower path); a value out of range as strtod gives it (infinity or 0), in the
  // "C" locale whatever locale the program runs in.
  double v = 0.0;
  const char* const end = text.data() + text.size();
  // An out-of-range value such as "1e999" leaves v unset by from_chars, so strtod_l supplies it.
  if (const auto [at, error] = std::from_chars(text.data(), end, v); error != std::errc() || at != end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    v = strtod_l(text.c_str(), nullptr, cLocale);
  }
  // The sign was kept out of `text`, so it is applied here; "-0" gives negative zero.
  return negative ? -v : v;
}

std::size_t _tcslen(const char16_t* s) { return Length(s); }

int _tcscmp(const char16_t* a, const char16_t* b) { return CompareUnits<char16_t>(a ? a : u"", b ? b : u"", false); }

int _tcsicmp(const char16_t* a, const char16_t* b) { return CompareUnits<char16_t>(a ? a : u"", b ? b : u"", true); }

// Splits in place: a terminator is written over the delimiter after each token, so `str` must be
// writable and outlive the tokens. Pass the text first, then null with the same `context`. For
// "a,b" the calls give "a", "b" and null.
char16_t* wcstok(char16_t* str, const char16_t* delim, char16_t** context) {
  char16_t* s = str ? str : (context ? *context : nullptr);
  if (!s) return nullptr;
  while (*s && InSet(*s, delim)) ++s;
  if (!*s) {
    // Left on the terminator, so further calls return null again.
    if (context) *context = s;
    return nullptr;
  }
  char16_t* token = s;
  while (*s && !InSet(*s, delim)) ++s;
  // Moves on only past a delimiter. At the end of the text, s stays on the terminator; a step
  // further would leave the buffer.
  if (*s) *s++ = 0;
  if (context) *context = s;
  return token;
}
