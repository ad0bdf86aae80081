#pragma once
// A printf-style format for CString::Format that is checked against its values when the
// program is built. It can only be made from a constant text (a literal), so data never
// becomes a format: a finished text goes in as a value of "%s".
//
//   template <class... Args> void Put(CheckedFormat<std::type_identity_t<Args>...> f, const Args&... v);
//   Put(u"%.2f", 1.5);        // fine
//   Put(u"%d", 1.5);          // does not compile: %d takes an integer
//   Put(someText);            // does not compile: not a constant

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "CString.h"

namespace checked_format {

enum class Kind { Integer, Character, Real, Text, Pointer, Other };

template <class T>
constexpr Kind KindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, char> || std::is_same_v<U, char8_t> || std::is_same_v<U, char16_t> ||
                std::is_same_v<U, char32_t> || std::is_same_v<U, wchar_t>) {
    return Kind::Character;
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return Kind::Integer;
  } else if constexpr (std::is_floating_point_v<U>) {
    return Kind::Real;
  } else if constexpr (std::is_array_v<U>) {
    return KindOf<const std::remove_extent_t<U>*>();
  } else if constexpr (std::is_pointer_v<U>) {
    using P = std::remove_cv_t<std::remove_pointer_t<U>>;
    if constexpr (std::is_same_v<P, char> || std::is_same_v<P, char8_t> || std::is_same_v<P, char16_t>)
      return Kind::Text;
    else
      return Kind::Pointer;
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return Kind::Pointer;
  } else if constexpr (std::is_convertible_v<const U&, std::u16string_view> ||
                       std::is_convertible_v<const U&, std::string_view>) {
    return Kind::Text;
  } else {
    return Kind::Other;
  }
}

constexpr bool IsOneOf(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }

// Walks the format and checks each conversion against the kinds of the values. A mismatch
// throws; inside the consteval constructor below that ends the constant evaluation, which
// is the build error.
template <std::size_t N>
constexpr void Check(std::u16string_view format, const std::array<Kind, N>& kinds) {
  std::size_t next = 0;
  auto take = [&](bool ok) {
    if (next >= N) throw "the format asks for more values than are given";
    if (!ok) throw "a value does not fit its conversion";
    ++next;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    if (++i >= format.size()) throw "the format ends inside a conversion";
    if (format[i] == u'%') continue;
    while (i < format.size() && IsOneOf(format[i], u"-+ #0")) ++i;
    if (i < format.size() && format[i] == u'*') {
      take(next < N && kinds[next] == Kind::Integer);
      ++i;
    }
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;
    if (i < format.size() && format[i] == u'.') {
      ++i;
      if (i < format.size() && format[i] == u'*') {
        take(next < N && kinds[next] == Kind::Integer);
        ++i;
      }
      while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;
    }
    while (i < format.size() && IsOneOf(format[i], u"hlLIzjtwq0123456789")) ++i;
    if (i >= format.size()) throw "the format ends inside a conversion";
    const char16_t c = format[i];
    const Kind kind = next < N ? kinds[next] : Kind::Other;
    if (IsOneOf(c, u"diuoxX")) {
      take(kind == Kind::Integer || kind == Kind::Character);
    } else if (IsOneOf(c, u"cC")) {
      take(kind == Kind::Character || kind == Kind::Integer);
    } else if (IsOneOf(c, u"sS")) {
      take(kind == Kind::Text);
    } else if (IsOneOf(c, u"fFeEgGaA")) {
      take(kind == Kind::Real);
    } else if (c == u'p') {
      take(kind == Kind::Pointer || kind == Kind::Text);
    } else {
      throw "unknown conversion in the format";
    }
  }
  if (next != N) throw "more values are given than the format uses";
}

}  // namespace checked_format

template <class... Args>
class CheckedFormat {
 public:
  consteval CheckedFormat(const char16_t* format) : m_format(format) {
    checked_format::Check(std::u16string_view(format),
                          std::array<checked_format::Kind, sizeof...(Args)>{checked_format::KindOf<Args>()...});
  }
  const char16_t* Text() const { return m_format; }

 private:
  const char16_t* m_format;
};
