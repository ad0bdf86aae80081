// CString (UTF-16 text over char16_t) and CStringA (8-bit text, UTF-8 unless a
// caller says otherwise), with the class library's members: search, edit, trim,
// compare, tokenize and printf-style Format. Format is type-safe: it takes
// CString, char16_t/char pointers, std strings, integers, characters and
// reals, and never reads an argument as a type it is not.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "Types.h"

template <class Ch>
class CStringT;

namespace afx_detail {

// One Format argument, as the formatter sees it.
struct FormatArg {
  enum Kind : unsigned char { kSigned, kUnsigned, kReal, kChar, kText16, kText8, kPointer };
  Kind kind;
  unsigned char size;  // bytes of an integer argument
  union {
    long long i;
    unsigned long long u;
    double d;
    const void* p;
  };
  std::size_t length;  // of a text; npos when zero-terminated
};

template <class>
inline constexpr bool kDependentFalse = false;

template <class T>
FormatArg MakeFormatArg(const T& v) {
  using U = std::remove_cv_t<T>;
  FormatArg a{};
  a.length = std::string_view::npos;
  if constexpr (std::is_same_v<U, bool>) {
    a.kind = FormatArg::kSigned;
    a.size = sizeof(int);
    a.i = v ? 1 : 0;
  } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, char16_t> || std::is_same_v<U, char8_t> ||
                       std::is_same_v<U, wchar_t> || std::is_same_v<U, char32_t>) {
    a.kind = FormatArg::kChar;
    a.size = sizeof(U);
    a.u = std::is_same_v<U, char> ? static_cast<unsigned char>(v) : static_cast<unsigned long long>(v);
  } else if constexpr (std::is_integral_v<U>) {
    a.size = sizeof(U);
    if constexpr (std::is_signed_v<U>) {
      a.kind = FormatArg::kSigned;
      a.i = v;
    } else {
      a.kind = FormatArg::kUnsigned;
      a.u = v;
    }
  } else if constexpr (std::is_enum_v<U>) {
    return MakeFormatArg(static_cast<std::underlying_type_t<U>>(v));
  } else if constexpr (std::is_floating_point_v<U>) {
    a.kind = FormatArg::kReal;
    a.size = sizeof(double);
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_array_v<U>) {
    return MakeFormatArg(static_cast<const std::remove_extent_t<U>*>(v));
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    a.kind = FormatArg::kPointer;
    a.p = nullptr;
  } else if constexpr (std::is_pointer_v<U>) {
    using P = std::remove_cv_t<std::remove_pointer_t<U>>;
    a.p = v;
    if constexpr (std::is_same_v<P, char16_t>)
      a.kind = FormatArg::kText16;
    else if constexpr (std::is_same_v<P, char> || std::is_same_v<P, char8_t>)
      a.kind = FormatArg::kText8;
    else
      a.kind = FormatArg::kPointer;
  } else if constexpr (std::is_same_v<U, CStringT<char16_t>> || std::is_convertible_v<const U&, std::u16string_view>) {
    std::u16string_view s = static_cast<std::u16string_view>(v);
    a.kind = FormatArg::kText16;
    a.p = s.data();
    a.length = s.size();
  } else if constexpr (std::is_same_v<U, CStringT<char>> || std::is_convertible_v<const U&, std::string_view>) {
    std::string_view s = static_cast<std::string_view>(v);
    a.kind = FormatArg::kText8;
    a.p = s.data();
    a.length = s.size();
  } else {
    static_assert(kDependentFalse<T>, "Format takes texts, characters, integers, reals and pointers only");
  }
  return a;
}

// Appends the formatted text to out (implemented for char16_t and char).
template <class Ch>
void AppendFormatted(std::basic_string<Ch>& out, const Ch* format, const FormatArg* args, std::size_t count);

// White space as the class library's Trim sees it (includes U+3000 for UTF-16).
bool IsSpace(char16_t c);
bool IsSpace(char c);

}  // namespace afx_detail

template <class Ch>
class CStringT {
 public:
  using XCHAR = Ch;
  using PXSTR = Ch*;
  using PCXSTR = const Ch*;
  using StringType = std::basic_string<Ch>;
  using ViewType = std::basic_string_view<Ch>;
  static constexpr bool kWide = std::is_same_v<Ch, char16_t>;

  CStringT() = default;
  CStringT(const CStringT&) = default;
  CStringT(CStringT&&) noexcept = default;
  CStringT& operator=(const CStringT&) = default;
  CStringT& operator=(CStringT&&) noexcept = default;
  ~CStringT() = default;

  // A null pointer gives an empty text.
  CStringT(const Ch* s) {
    if (s && *s) s_.assign(s);
  }
  CStringT(const Ch* s, int length) {
    if (s && length > 0) s_.assign(s, static_cast<std::size_t>(length));
  }
  explicit CStringT(Ch ch, int repeat = 1) {
    if (repeat > 0) s_.assign(static_cast<std::size_t>(repeat), ch);
  }
  CStringT(const StringType& s) : s_(s) {}
  CStringT(StringType&& s) noexcept : s_(std::move(s)) {}
  CStringT(ViewType s) : s_(s) {}

  // UTF-8 text into a CString.
  CStringT(const char* utf8) requires kWide { AssignUtf8(utf8 ? std::string_view(utf8) : std::string_view()); }
  CStringT(const char* utf8, int length) requires kWide {
    if (utf8 && length > 0) AssignUtf8(std::string_view(utf8, static_cast<std::size_t>(length)));
  }
  CStringT(const char8_t* utf8) requires kWide {
    if (utf8) AssignUtf8(std::string_view(reinterpret_cast<const char*>(utf8)));
  }
  CStringT(const std::string& utf8) requires kWide { AssignUtf8(utf8); }
  CStringT(std::string_view utf8) requires kWide { AssignUtf8(utf8); }
  // UTF-16 <-> UTF-8 between the two kinds is explicit.
  explicit CStringT(const CStringT<char>& utf8) requires kWide { AssignUtf8(utf8.str()); }
  explicit CStringT(const CStringT<char16_t>& wide) requires(!kWide) : s_(wide.ToUtf8()) {}

  CStringT& operator=(const Ch* s) {
    if (s && *s)
      s_.assign(s);
    else
      s_.clear();
    return *this;
  }
  CStringT& operator=(Ch ch) {
    s_.assign(1, ch);
    return *this;
  }

  static CStringT FromUtf8(std::string_view utf8) {
    CStringT r;
    if constexpr (kWide)
      r.AssignUtf8(utf8);
    else
      r.s_.assign(utf8);
    return r;
  }
  // The text as UTF-8 (CStringA: its bytes as they are).
  std::string ToUtf8() const;

  // ---- access -----------------------------------------------------------------
  int GetLength() const { return static_cast<int>(s_.size()); }
  BOOL IsEmpty() const { return s_.empty() ? TRUE : FALSE; }
  void Empty() { s_.clear(); }
  // Out of range reads give 0 and writes are ignored.
  Ch GetAt(int i) const { return InRange(i) ? s_[static_cast<std::size_t>(i)] : Ch(0); }
  void SetAt(int i, Ch c) {
    if (InRange(i)) s_[static_cast<std::size_t>(i)] = c;
  }
  Ch operator[](int i) const { return GetAt(i); }
  const Ch* GetString() const { return s_.c_str(); }
  operator const Ch*() const { return s_.c_str(); }
  operator ViewType() const { return ViewType(s_); }
  const StringType& str() const { return s_; }
  StringType& str() { return s_; }

  // A writable buffer of at least minLength characters (the text is kept);
  // ReleaseBuffer(-1) takes the text up to the first zero, ReleaseBuffer(n) n
  // characters.
  Ch* GetBuffer() { return s_.data(); }
  Ch* GetBuffer(int minLength) {
    if (minLength > GetLength()) s_.resize(static_cast<std::size_t>(minLength));
    return s_.data();
  }
  Ch* GetBufferSetLength(int length) {
    s_.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return s_.data();
  }
  void ReleaseBuffer(int newLength = -1) {
    if (newLength < 0) {
      std::size_t n = std::char_traits<Ch>::length(s_.c_str());
      if (n < s_.size()) s_.resize(n);
    } else if (static_cast<std::size_t>(newLength) <= s_.size()) {
      s_.resize(static_cast<std::size_t>(newLength));
    }
  }
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength < 0 ? 0 : newLength); }
  void Preallocate(int length) {
    if (length > 0) s_.reserve(static_cast<std::size_t>(length));
  }
  void FreeExtra() { s_.shrink_to_fit(); }

  void SetString(const Ch* s) { *this = s; }
  void SetString(const Ch* s, int length) { *this = CStringT(s, length); }
  void Append(const Ch* s) {
    if (s) s_.append(s);
  }
  void Append(const Ch* s, int length) {
    if (s && length > 0) s_.append(s, static_cast<std::size_t>(length));
  }
  void Append(const CStringT& s) { s_.append(s.s_); }
  void AppendChar(Ch c) { s_.push_back(c); }

  // ---- parts ------------------------------------------------------------------
  CStringT Left(int count) const;
  CStringT Right(int count) const;
  CStringT Mid(int first) const;
  CStringT Mid(int first, int count) const;
  CStringT SpanIncluding(const Ch* set) const;
  CStringT SpanExcluding(const Ch* set) const;
  // The next token at or after start, skipping leading delimiters; start moves
  // past the token's delimiter. At the end it gives an empty text and start -1.
  CStringT Tokenize(const Ch* delimiters, int& start) const;

  // ---- search (positions from 0; -1 when not found) ---------------------------
  int Find(Ch c, int start = 0) const;
  int Find(const Ch* sub, int start = 0) const;
  int ReverseFind(Ch c) const;
  int FindOneOf(const Ch* set) const;

  // ---- edits --------------------------------------------------------------------
  int Replace(Ch from, Ch to);                // number of characters replaced
  int Replace(const Ch* from, const Ch* to);  // number of replacements; empty `from` does nothing
  int Remove(Ch c);                           // number removed
  int Insert(int index, Ch c);                // new length
  int Insert(int index, const Ch* s);         // new length
  int Delete(int index, int count = 1);       // new length

  CStringT& Trim();
  CStringT& Trim(Ch c);
  CStringT& Trim(const Ch* set);
  CStringT& TrimLeft();
  CStringT& TrimLeft(Ch c);
  CStringT& TrimLeft(const Ch* set);
  CStringT& TrimRight();
  CStringT& TrimRight(Ch c);
  CStringT& TrimRight(const Ch* set);

  // Letter case changes ASCII letters (and full-width Latin letters in UTF-16).
  CStringT& MakeUpper();
  CStringT& MakeLower();
  CStringT& MakeReverse();

  // ---- comparison (<0, 0, >0) -------------------------------------------------
  int Compare(const Ch* s) const;
  int CompareNoCase(const Ch* s) const;
  // By the collation of the current C locale.
  int Collate(const Ch* s) const;
  int CollateNoCase(const Ch* s) const;

  // ---- printf-style formatting ------------------------------------------------
  // %[flags][width][.precision][length]conversion with flags "-+ #0", width and
  // precision as numbers or "*", lengths h hh l ll L I I32 I64 z j t w, and the
  // conversions d i u o x X c C s S f F e E g G a A p %. %s prints a CString, a
  // char16_t text or a UTF-8 char text; an integer longer than the length
  // asks for is printed whole.
  // The text is built aside, so an argument may be this string itself.
  template <class... Args>
  void Format(const Ch* format, const Args&... args) {
    const std::array<afx_detail::FormatArg, sizeof...(Args)> a{afx_detail::MakeFormatArg(args)...};
    StringType out;
    afx_detail::AppendFormatted<Ch>(out, format, a.data(), a.size());
    s_.swap(out);
  }
  template <class... Args>
  void AppendFormat(const Ch* format, const Args&... args) {
    const std::array<afx_detail::FormatArg, sizeof...(Args)> a{afx_detail::MakeFormatArg(args)...};
    StringType out;
    afx_detail::AppendFormatted<Ch>(out, format, a.data(), a.size());
    s_ += out;
  }

  // ---- operators --------------------------------------------------------------
  CStringT& operator+=(const CStringT& s) {
    s_ += s.s_;
    return *this;
  }
  CStringT& operator+=(const Ch* s) {
    Append(s);
    return *this;
  }
  CStringT& operator+=(Ch c) {
    s_.push_back(c);
    return *this;
  }
  CStringT& operator+=(ViewType s) {
    s_ += s;
    return *this;
  }

  friend CStringT operator+(const CStringT& a, const CStringT& b) {
    CStringT r;
    r.s_.reserve(a.s_.size() + b.s_.size());
    r.s_ += a.s_;
    r.s_ += b.s_;
    return r;
  }
  friend CStringT operator+(CStringT&& a, const CStringT& b) {
    a.s_ += b.s_;
    return std::move(a);
  }
  friend CStringT operator+(const CStringT& a, const Ch* b) {
    CStringT r(a);
    r.Append(b);
    return r;
  }
  friend CStringT operator+(CStringT&& a, const Ch* b) {
    a.Append(b);
    return std::move(a);
  }
  friend CStringT operator+(const Ch* a, const CStringT& b) {
    CStringT r(a);
    r.s_ += b.s_;
    return r;
  }
  friend CStringT operator+(const CStringT& a, Ch b) {
    CStringT r(a);
    r.s_.push_back(b);
    return r;
  }
  friend CStringT operator+(CStringT&& a, Ch b) {
    a.s_.push_back(b);
    return std::move(a);
  }
  friend CStringT operator+(Ch a, const CStringT& b) {
    CStringT r(a);
    r.s_ += b.s_;
    return r;
  }

  friend bool operator==(const CStringT& a, const CStringT& b) { return a.s_ == b.s_; }
  friend bool operator==(const CStringT& a, const Ch* b) { return a.s_ == ViewType(b ? b : EmptyText()); }
  friend bool operator==(const CStringT& a, Ch b) { return a.s_.size() == 1 && a.s_[0] == b; }
  friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b) {
    return ViewType(a.s_) <=> ViewType(b.s_);
  }
  friend std::strong_ordering operator<=>(const CStringT& a, const Ch* b) {
    return ViewType(a.s_) <=> ViewType(b ? b : EmptyText());
  }

 private:
  bool InRange(int i) const { return i >= 0 && static_cast<std::size_t>(i) < s_.size(); }
  static const Ch* EmptyText() {
    static const Ch empty[1] = {Ch(0)};
    return empty;
  }
  void AssignUtf8(std::string_view utf8);

  StringType s_;
};

using CString = CStringT<char16_t>;
using CStringW = CString;
using CStringA = CStringT<char>;

extern template class CStringT<char16_t>;
extern template class CStringT<char>;

template <class Ch>
struct std::hash<CStringT<Ch>> {
  std::size_t operator()(const CStringT<Ch>& s) const noexcept {
    return std::hash<std::basic_string_view<Ch>>()(std::basic_string_view<Ch>(s.str()));
  }
};

// Printing (as UTF-8), for test messages and logs.
std::ostream& operator<<(std::ostream& os, const CString& s);
std::ostream& operator<<(std::ostream& os, const CStringA& s);

// ---- numbers from text (C library rules over UTF-16) -----------------------------
// Leading white space and a sign are taken; conversion stops at the first
// character that does not fit; no digits give 0; out-of-range values saturate.
int _wtoi(const char16_t* s);
LONG _wtol(const char16_t* s);
LONGLONG _wtoi64(const char16_t* s);
double _wtof(const char16_t* s);
inline int _ttoi(const char16_t* s) { return _wtoi(s); }
inline LONG _ttol(const char16_t* s) { return _wtol(s); }
inline LONGLONG _ttoi64(const char16_t* s) { return _wtoi64(s); }
inline double _tstof(const char16_t* s) { return _wtof(s); }
inline double _ttof(const char16_t* s) { return _wtof(s); }

// Zero-terminated UTF-16 helpers under the C library's names.
std::size_t _tcslen(const char16_t* s);
int _tcscmp(const char16_t* a, const char16_t* b);
int _tcsicmp(const char16_t* a, const char16_t* b);
inline std::size_t wcslen(const char16_t* s) { return _tcslen(s); }
inline int _wcsicmp(const char16_t* a, const char16_t* b) { return _tcsicmp(a, b); }
// Splits str in place at any of delim's characters, as wcstok with a context.
char16_t* wcstok(char16_t* str, const char16_t* delim, char16_t** context);
inline char16_t* _tcstok_s(char16_t* str, const char16_t* delim, char16_t** context) {
  return wcstok(str, delim, context);
}
