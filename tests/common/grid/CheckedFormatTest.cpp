/*
 * Checks which C++ types count as which kind of value, and which format strings are accepted for a
 * given list of kinds. The first part is settled while compiling. The second runs a table of
 * formats through checked_format::Check, which reports a mismatch by throwing a const char*; the
 * Accepts helpers turn that into true or false, so refused formats can be tested at run time.
 */
#include "CheckedFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using checked_format::Kind;
using checked_format::KindOf;

TEST(CheckedFormatTest, ValuesHaveTheKindTheirConversionsNeed) {
  static_assert(KindOf<int>() == Kind::Integer);
  static_assert(KindOf<std::int64_t>() == Kind::Integer);
  static_assert(KindOf<unsigned>() == Kind::Integer);
  static_assert(KindOf<bool>() == Kind::Integer);
  static_assert(KindOf<double>() == Kind::Real);
  static_assert(KindOf<float>() == Kind::Real);
  // char16_t is an integral type too, so it has to be told apart before the integers.
  static_assert(KindOf<char16_t>() == Kind::Character);
  static_assert(KindOf<CString>() == Kind::Text);
  static_assert(KindOf<CStringA>() == Kind::Text);
  static_assert(KindOf<const char16_t*>() == Kind::Text);
  static_assert(KindOf<char16_t[4]>() == Kind::Text);
  static_assert(KindOf<std::string>() == Kind::Text);
  static_assert(KindOf<const void*>() == Kind::Pointer);
  static_assert(KindOf<std::vector<int>>() == Kind::Other);
}

struct FormatCase {
  const char16_t* format;
  std::vector<Kind> kinds;
  bool accepted;
};

// N must not be larger than kinds.size(), as the copy reads N entries. Anything thrown other than
// a const char* is not caught and fails the test.
template <std::size_t N>
bool Accepts(const char16_t* format, const std::vector<Kind>& kinds) {
  std::array<Kind, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = kinds[i];
  try {
    checked_format::Check(format, a);
    return true;
  } catch (const char*) {
    return false;
  }
}

// Check takes an array whose size is part of its type, so the run-time count is mapped to a
// template argument here. A table row with more than three kinds would need a further case.
bool Accepts(const char16_t* format, const std::vector<Kind>& kinds) {
  switch (kinds.size()) {
    case 0:
      return Accepts<0>(format, kinds);
    case 1:
      return Accepts<1>(format, kinds);
    case 2:
      return Accepts<2>(format, kinds);
    default:
      return Accepts<3>(format, kinds);
  }
}

TEST(CheckedFormatTest, ConversionsAreCheckedAgainstTheValues) {
  // A star takes an Integer of its own before the value it applies to, so %.*f needs two values.
  // %n is refused even with a pointer.
  const FormatCase cases[] = {
      {u"plain text", {}, true},
      {u"100%%", {}, true},
      {u"%d", {Kind::Integer}, true},
      {u"%d", {Kind::Character}, true},
      {u"%d", {Kind::Real}, false},
      {u"%d", {Kind::Text}, false},
      {u"%.2f", {Kind::Real}, true},
      {u"%.4lf", {Kind::Real}, true},
      {u"%.2f", {Kind::Integer}, false},  // an int read as a double
      {u"%s", {Kind::Text}, true},
      {u"%s", {Kind::Integer}, false},
      {u"%I64d", {Kind::Integer}, true},
      {u"%lld", {Kind::Integer}, true},
      {u"%-08X", {Kind::Integer}, true},
      {u"%*d", {Kind::Integer, Kind::Integer}, true},
      {u"%.*f", {Kind::Integer, Kind::Real}, true},
      {u"%.*f", {Kind::Real, Kind::Real}, false},
      {u"%c", {Kind::Character}, true},
      {u"%p", {Kind::Pointer}, true},
      {u"%d-%s", {Kind::Integer, Kind::Text}, true},
      {u"%d", {}, false},                 // a value missing
      {u"text", {Kind::Integer}, false},  // a value too many
      {u"%d %d", {Kind::Integer}, false},
      {u"%", {}, false},
      {u"%5", {Kind::Integer}, false},
      {u"%y", {Kind::Integer}, false},
      {u"%n", {Kind::Pointer}, false},
      {u"%v", {Kind::Other}, false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(CString(c.format).ToUtf8());
    EXPECT_EQ(Accepts(c.format, c.kinds), c.accepted);
  }
}

}  // namespace
