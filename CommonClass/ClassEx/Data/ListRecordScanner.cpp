#include "ListRecordScanner.h"

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

namespace list_scan {

namespace {

using Fill = CObjectReflectJson::StreamedFill;

// The bytes that end a run of plain text: the closing quote, an escape, a
// control character (the parser refuses it) and the text's end.
constexpr std::array<bool, 256> kEndsText = [] {
  std::array<bool, 256> ends{};
  for (int c = 0; c < 0x20; ++c) ends[static_cast<std::size_t>(c)] = true;
  ends['"'] = true;
  ends['\\'] = true;
  return ends;
}();

// The closing quote of a text whose first byte is at `p`; null when an escape
// or a control character comes first.
const char* TextEnd(const char* p) {
  while (!kEndsText[static_cast<unsigned char>(*p)]) ++p;
  return *p == '"' ? p : nullptr;
}

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

const char* SkipDigits(const char* p) {
  while (IsDigit(*p)) ++p;
  return p;
}

// Whole numbers of up to 18 digits always fit a long long; longer ones go to
// the parser, which tells 64-bit, unsigned and real apart.
constexpr long kLongestWhole = 18;
// Reals of more digits than this go to the parser as well.
constexpr long kLongestReal = 20;
// A real of no exponent whose digits make a whole number up to 2^53 and
// whose fraction has at most 22 digits is that number over a power of ten
// that a double holds exactly: one division, rounded as the text is.
constexpr long long kExactWhole = 1LL << 53;
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long kExactFraction = 22;

// The number at `p` ('-' or a digit), in JSON's grammar, into the fill: a
// whole number as an integer, one with a fraction or an exponent as a double.
const char* ScanNumber(const char* p, Fill& fill) {
  const char* const start = p;
  const bool minus = *p == '-';
  if (minus) ++p;
  const char* const digits = p;
  if (*p == '0')
    ++p;
  else if (IsDigit(*p))
    p = SkipDigits(p + 1);
  else
    return nullptr;
  const char* const wholeEnd = p;
  long fraction = 0;
  bool real = false;
  bool exponent = false;
  if (*p == '.') {
    if (!IsDigit(p[1])) return nullptr;
    const char* const from = p + 1;
    p = SkipDigits(from);
    fraction = p - from;
    real = true;
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!IsDigit(*p)) return nullptr;
    p = SkipDigits(p);
    real = exponent = true;
  }
  if (!real) {
    if (wholeEnd - digits > kLongestWhole) return nullptr;
    long long value = 0;
    for (const char* d = digits; d < wholeEnd; ++d) value = value * 10 + (*d - '0');
    fill.Int64(minus ? -value : value);
    return p;
  }
  if ((wholeEnd - digits) + fraction > kLongestReal) return nullptr;
  if (!exponent && fraction <= kExactFraction && (wholeEnd - digits) + fraction <= kLongestWhole) {
    long long scaled = 0;
    for (const char* d = digits; d < wholeEnd; ++d) scaled = scaled * 10 + (*d - '0');
    for (const char* d = wholeEnd + 1; d < p; ++d) scaled = scaled * 10 + (*d - '0');
    if (scaled <= kExactWhole) {
      const double value = static_cast<double>(scaled) / kExactPowers[fraction];
      fill.Double(minus ? -value : value);
      return p;
    }
  }
  double value = 0.0;
  const auto read = std::from_chars(start, p, value);
  if (read.ec != std::errc() || read.ptr != p) return nullptr;  // out of range: the parser says so
  fill.Double(value);
  return p;
}

// The value at `p` into the fill; the position after it.
const char* ScanValue(const char* p, Fill& fill) {
  switch (*p) {
    case '"': {
      const char* const end = TextEnd(p + 1);
      if (!end) return nullptr;
      fill.Text(std::string_view(p + 1, static_cast<std::size_t>(end - p - 1)));
      return end + 1;
    }
    case 't':
      if (p[1] != 'r' || p[2] != 'u' || p[3] != 'e') return nullptr;
      fill.Bool(true);
      return p + 4;
    case 'f':
      if (p[1] != 'a' || p[2] != 'l' || p[3] != 's' || p[4] != 'e') return nullptr;
      fill.Bool(false);
      return p + 5;
    case 'n':
      if (p[1] != 'u' || p[2] != 'l' || p[3] != 'l') return nullptr;
      fill.Null();
      return p + 4;
    default:
      return *p == '-' || IsDigit(*p) ? ScanNumber(p, fill) : nullptr;
  }
}

}  // namespace

const char* ScanRecord(const char* p, Fill& fill) {
  p = SkipSpace(p + 1);
  if (*p == '}') return p + 1;
  for (;;) {
    if (*p != '"') return nullptr;
    const char* const name = p + 1;
    const char* nameEnd = fill.MemberAt(name);
    if (!nameEnd) {
      nameEnd = TextEnd(name);
      if (!nameEnd) return nullptr;
      fill.Member(std::string_view(name, static_cast<std::size_t>(nameEnd - name)));
    }
    p = SkipSpace(nameEnd + 1);
    if (*p != ':') return nullptr;
    p = ScanValue(SkipSpace(p + 1), fill);
    if (!p) return nullptr;
    p = SkipSpace(p);
    if (*p == '}') return p + 1;
    if (*p != ',') return nullptr;
    p = SkipSpace(p + 1);
  }
}

}  // namespace list_scan
