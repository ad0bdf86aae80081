// The printf-style formatter behind CString::Format. Arguments arrive with
// their types (FormatArg), so a mismatch between a conversion and its
// argument is printed sensibly instead of reading the wrong bytes; numbers are
// written in the "C" locale whatever locale the program runs in.
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "CString.h"
#include "CodePage.h"

namespace {

using afx_detail::FormatArg;

// One conversion as parsed from the format. Width and precision start at -1 for "not given", which
// differs from 0: "%.0d" of a zero prints no digits, while "%d" prints 0. Callers hand on a copy
// with precision set back to -1 where the number would take on another meaning.
struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
  int lengthBytes = 0;      // 0: no length modifier
  bool truncating = false;  // h and hh narrow the value, as printf does
};

// Takes the next argument, or null when there is none.
struct ArgCursor {
  const FormatArg* args;
  std::size_t count;
  std::size_t next = 0;
  // Past the last argument this gives null instead of reading on; a conversion then prints
  // nothing, and a "*" counts as 0.
  const FormatArg* Take() { return next < count ? &args[next++] : nullptr; }
};

// Casting a double outside the range of long long is undefined, so NaN and the extremes are
// settled first. LLONG_MAX has no exact double; the bound is 2^63, which is already too large,
// hence >= and not >.
long long ClampToLongLong(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2233720368547758e18) return LLONG_MAX;
  if (d <= -9.2233720368547758e18) return LLONG_MIN;
  return static_cast<long long>(d);
}

// Reads the argument of a "*" width or precision. A missing argument, a text or a pointer counts
// as 0, and anything too large is held to the range of int.
int ArgAsInt(const FormatArg* a) {
  if (!a) return 0;
  long long v = 0;
  switch (a->kind) {
    case FormatArg::kSigned:
      v = a->i;
      break;
    case FormatArg::kUnsigned:
    case FormatArg::kChar:
      // The limit is applied before the change to signed; otherwise the largest 64-bit value would
      // turn into -1 and be read as a left-aligned width of 1.
      v = a->u > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<long long>(a->u);
      break;
    case FormatArg::kReal:
      v = ClampToLongLong(a->d);
      break;
    default:
      v = 0;
  }
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

bool IsTextArg(const FormatArg& a) { return a.kind == FormatArg::kText16 || a.kind == FormatArg::kText8; }

// The raw 64 bits of an integer-like argument and its size in bytes.
void RawBits(const FormatArg& a, unsigned long long& bits, int& size) {
  switch (a.kind) {
    case FormatArg::kSigned:
      // A negative value arrives sign-extended to all 64 bits, with size telling its real width.
      // FormatInteger relies on both: it can widen the value without further work, or mask it
      // down.
      bits = static_cast<unsigned long long>(a.i);
      size = a.size;
      break;
    case FormatArg::kUnsigned:
    case FormatArg::kChar:
      bits = a.u;
      size = a.size;
      break;
    case FormatArg::kReal:
      bits = static_cast<unsigned long long>(ClampToLongLong(a.d));
      size = 8;
      break;
    case FormatArg::kPointer:
      bits = reinterpret_cast<std::uintptr_t>(a.p);
      size = sizeof(void*);
      break;
    default:
      bits = 0;
      size = 4;
  }
}

// Widens char by char, which is right only for ASCII. Signs, digits, "inf" and pointer texts all
// qualify; user text goes through AppendPaddedText instead.
void AppendAscii(std::u16string& out, std::string_view s) { out.append(s.begin(), s.end()); }
void AppendAscii(std::string& out, std::string_view s) { out.append(s); }

// Appends prefix+body padded to the width; zeros go between prefix and body.
template <class Ch>
void AppendPadded(std::basic_string<Ch>& out, std::string_view prefix, std::string_view body, const Spec& sp,
                  bool zeroPad) {
  // The sign or 0x must be counted in the width yet stay ahead of the zeros, which is why it comes
  // apart from the digits. "%05d" with -42 has prefix "-" and body "42", so pad is 2 and the
  // result is "-0042".
  const std::size_t len = prefix.size() + body.size();
  const std::size_t width = sp.width > 0 ? static_cast<std::size_t>(sp.width) : 0;
  const std::size_t pad = width > len ? width - len : 0;
  if (sp.left) {
    AppendAscii(out, prefix);
    AppendAscii(out, body);
    out.append(pad, Ch(' '));
  } else if (zeroPad) {
    AppendAscii(out, prefix);
    out.append(pad, Ch('0'));
    AppendAscii(out, body);
  } else {
    out.append(pad, Ch(' '));
    AppendAscii(out, prefix);
    AppendAscii(out, body);
  }
}

// Precision cuts the text first, and the width then pads what is left: "%5.2s" with "abc" gives
// three spaces and "ab". Both count units of Ch, not visible characters, and the padding is spaces
// even with the 0 flag.
template <class Ch>
void AppendPaddedText(std::basic_string<Ch>& out, std::basic_string_view<Ch> text, const Spec& sp) {
  if (sp.precision >= 0 && text.size() > static_cast<std::size_t>(sp.precision))
    text = text.substr(0, static_cast<std::size_t>(sp.precision));
  const std::size_t width = sp.width > 0 ? static_cast<std::size_t>(sp.width) : 0;
  const std::size_t pad = width > text.size() ? width - text.size() : 0;
  if (!sp.left) out.append(pad, Ch(' '));
  out.append(text);
  if (sp.left) out.append(pad, Ch(' '));
}

void FormatInteger(std::string& prefix, std::string& body, const FormatArg& a, const Spec& sp, char conv) {
  unsigned long long bits;
  int size;
  RawBits(a, bits, size);
  // Only h and hh may narrow. Otherwise the size grows to at least 4 bytes and never shrinks, so a
  // 64-bit value under "%d" keeps all its digits, and a short of -1 under "%x" prints as ffffffff.
  if (sp.truncating)
    size = sp.lengthBytes;
  else
    size = std::max(size, sp.lengthBytes > 0 ? sp.lengthBytes : 4);
  // Shifting a 64-bit value by 64 is undefined, so the full size gets its own mask.
  const unsigned long long mask = size >= 8 ? ~0ULL : ((1ULL << (8 * size)) - 1);
  bits &= mask;
  bool negative = false;
  if (conv == 'd' || conv == 'i') {
    // The sign is judged at the chosen size, and the magnitude is taken in unsigned arithmetic,
    // where even the lowest value cannot overflow. "%hhd" with 200 has bits 0xC8, the sign bit
    // 0x80 is set, and negating within 8 bits leaves 56, so it prints -56.
    const unsigned long long signBit = 1ULL << (8 * size - 1);
    if (bits & signBit) {
      negative = true;
      bits = (~bits + 1) & mask;
    }
  }
  int base = 10;
  if (conv == 'x' || conv == 'X') base = 16;
  if (conv == 'o') base = 8;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, bits, base);
  body.assign(buf, r.ptr);
  if (conv == 'X') std::transform(body.begin(), body.end(), body.begin(), [](char c) { return c >= 'a' ? c - 32 : c; });
  // Precision is the least number of digits: "%.5d" with 42 gives 00042. A zero value with
  // precision 0 has no digits at all.
  if (sp.precision >= 0) {
    if (sp.precision == 0 && bits == 0) body.clear();
    if (body.size() < static_cast<std::size_t>(sp.precision))
      body.insert(0, static_cast<std::size_t>(sp.precision) - body.size(), '0');
  }
  if (negative)
    prefix = "-";
  else if ((conv == 'd' || conv == 'i') && sp.plus)
    prefix = "+";
  else if ((conv == 'd' || conv == 'i') && sp.space)
    prefix = " ";
  if (sp.alt && bits != 0 && base == 16) prefix = conv == 'X' ? "0X" : "0x";
  // Must follow the precision step: a leading zero added there already satisfies '#', and a body
  // emptied by precision 0 gets its single 0 back.
  if (sp.alt && base == 8 && (body.empty() || body[0] != '0')) body.insert(0, 1, '0');
}

// Lets an integer or character stand where a real was asked for. Texts are diverted by
// EmitNumberOrText before this is reached; a pointer counts as 0.
double ArgAsReal(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::kReal:
      return a.d;
    case FormatArg::kSigned:
      return static_cast<double>(a.i);
    case FormatArg::kUnsigned:
    case FormatArg::kChar:
      return static_cast<double>(a.u);
    default:
      return 0.0;
  }
}

// '#' with %g keeps trailing zeros; std::to_chars cannot, so printf does it in
// the "C" locale.
std::string AltGeneral(double v, int precision, char conv) {
  // Created once on first use and kept for the life of the program. uselocale switches the calling
  // thread only, and the earlier locale must be put back before returning.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const char fmtSpec[] = {'%', '#', '.', '*', conv, 0};
  locale_t old = uselocale(cLocale);
  char buf[512];
  std::snprintf(buf, sizeof buf, fmtSpec, precision, v);
  uselocale(old);
  return buf;
}

// Formats the magnitude and leaves the sign in prefix, so that zero padding falls between them:
// "%08.2f" with -3.14159 gives body "3.14" and finally "-0003.14". signbit is used because it also
// sees the sign of -0.0, which a comparison with 0 would miss.
void FormatReal(std::string& prefix, std::string& body, bool& numeric, double v, const Spec& sp, char conv) {
  const bool upper = conv >= 'A' && conv <= 'Z';
  const char lower = static_cast<char>(upper ? conv + 32 : conv);
  const bool negative = std::signbit(v);
  const double a = std::fabs(v);
  // Tells the caller that zero padding is allowed; "inf" and "nan" are padded with spaces.
  numeric = std::isfinite(v);
  if (std::isinf(v)) {
    body = "inf";
  } else if (std::isnan(v)) {
    body = "nan";
  } else if (lower == 'g' && sp.alt) {
    body = AltGeneral(a, sp.precision < 0 ? 6 : sp.precision, 'g');
  } else {
    int precision = sp.precision < 0 ? 6 : sp.precision;
    // The digits of common precisions fit on the stack; a long one takes a buffer of its own.
    const std::size_t room = static_cast<std::size_t>(precision) + 400;
    // The largest double has 309 digits before the point, so 400 places beyond the precision hold
    // any result, and r needs no error check below. Precisions up to 112 stay in this array.
    char small[512];
    std::string large;
    if (room > sizeof small) large.assign(room, '\0');
    std::to_chars_result r{};
    char* first = large.empty() ? small : large.data();
    char* last = first + (large.empty() ? sizeof small : large.size());
    // std::to_chars pays no heed to the locale. The hex form tests sp.precision and not the
    // defaulted 6, because without a precision it writes as many digits as the exact value needs.
    if (lower == 'f')
      r = std::to_chars(first, last, a, std::chars_format::fixed, precision);
    else if (lower == 'e')
      r = std::to_chars(first, last, a, std::chars_format::scientific, precision);
    else if (lower == 'g')
      r = std::to_chars(first, last, a, std::chars_format::general, precision == 0 ? 1 : precision);
    else if (sp.precision < 0)
      r = std::to_chars(first, last, a, std::chars_format::hex);
    else
      r = std::to_chars(first, last, a, std::chars_format::hex, precision);
    body.assign(first, r.ptr);
    if (lower == 'a') body.insert(0, "0x");
    // '#' demands a point even with no decimals, and it belongs before the exponent: "%#.0e" with
    // 5 turns "5e+00" into "5.e+00".
    if (sp.alt && (lower == 'f' || lower == 'e' || lower == 'a') && body.find('.') == std::string::npos) {
      std::size_t at = body.find_first_of("ep");
      body.insert(at == std::string::npos ? body.size() : at, 1, '.');
    }
  }
  if (upper)
    std::transform(body.begin(), body.end(), body.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  if (negative)
    prefix = "-";
  else if (sp.plus)
    prefix = "+";
  else if (sp.space)
    prefix = " ";
  // Moves the 0x from the body to the prefix, behind the sign, so zeros are padded after it. The
  // test of numeric keeps the first two letters of "inf" and "nan" from being erased.
  if (lower == 'a' && numeric) {
    prefix += upper ? "0X" : "0x";
    body.erase(0, 2);
  }
}

std::string PointerText(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return buf;
}

// The text of a text argument in the output's kind of characters.
template <class Ch>
std::basic_string<Ch> TextOf(const FormatArg& a);

template <>
std::u16string TextOf<char16_t>(const FormatArg& a) {
  // Tested before the kind, so EmitText can also call this for a null pointer that is not a text.
  if (!a.p) return u"(null)";
  if (a.kind == FormatArg::kText16) {
    const auto* s = static_cast<const char16_t*>(a.p);
    // npos marks a zero-terminated text; with a known length, zeros inside the text are kept.
    return a.length == std::string_view::npos ? std::u16string(s) : std::u16string(s, a.length);
  }
  const auto* s = static_cast<const char*>(a.p);
  return Utf8ToUtf16(a.length == std::string_view::npos ? std::string_view(s) : std::string_view(s, a.length));
}

template <>
std::string TextOf<char>(const FormatArg& a) {
  if (!a.p) return "(null)";
  if (a.kind == FormatArg::kText8) {
    const auto* s = static_cast<const char*>(a.p);
    return a.length == std::string_view::npos ? std::string(s) : std::string(s, a.length);
  }
  const auto* s = static_cast<const char16_t*>(a.p);
  return Utf16ToUtf8(a.length == std::string_view::npos ? std::u16string_view(s) : std::u16string_view(s, a.length));
}

template <class Ch>
std::basic_string<Ch> CharText(unsigned long long code) {
  std::basic_string<Ch> s;
  if constexpr (sizeof(Ch) == 2) {
    // Codes above 0xFFFF need a surrogate pair. For 0x1F600 the remainder is 0xF600, whose upper
    // bits give 0xD83D and whose low ten bits give 0xDE00.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      s.push_back(static_cast<Ch>(0xD800 + (code >> 10)));
      s.push_back(static_cast<Ch>(0xDC00 + (code & 0x3FF)));
    } else {
      s.push_back(static_cast<Ch>(code));
    }
  } else {
    if (code < 0x80) {
      s.push_back(static_cast<char>(code));
    } else {
      const char16_t unit[2] = {static_cast<char16_t>(code), 0};
      s = Utf16ToUtf8(std::u16string_view(unit, 1));
    }
  }
  return s;
}

// Declared ahead because this and EmitText call each other. The recursion ends after one step:
// EmitText passes on only integers, characters and reals, and this passes back only texts.
template <class Ch>
void EmitNumberOrText(std::basic_string<Ch>& out, const FormatArg& a, const Spec& sp, char conv);

template <class Ch>
void EmitText(std::basic_string<Ch>& out, const FormatArg& a, const Spec& sp) {
  switch (a.kind) {
    case FormatArg::kText16:
    case FormatArg::kText8: {
      const std::basic_string<Ch> text = TextOf<Ch>(a);
      AppendPaddedText<Ch>(out, text, sp);
      break;
    }
    case FormatArg::kChar: {
      const std::basic_string<Ch> text = CharText<Ch>(a.u);
      AppendPaddedText<Ch>(out, text, sp);
      break;
    }
    case FormatArg::kPointer:
      if (!a.p) {
        AppendPaddedText<Ch>(out, TextOf<Ch>(a), sp);
      } else {
        Spec plain = sp;
        plain.precision = -1;
        AppendPadded(out, "", PointerText(a.p), plain, false);
      }
      break;
    // The precision of %s limits characters, so it must not become a count of decimals: "%.2s"
    // with 2.5 prints 2.500000.
    case FormatArg::kReal: {
      Spec real = sp;
      real.precision = -1;
      EmitNumberOrText(out, a, real, 'f');
      break;
    }
    default: {
      Spec integer = sp;
      // Left in place, the precision of "%.5s" would turn 42 into 00042.
      integer.precision = -1;
      EmitNumberOrText(out, a, integer, 'd');
    }
  }
}

template <class Ch>
void EmitNumberOrText(std::basic_string<Ch>& out, const FormatArg& a, const Spec& sp, char conv) {
  if (IsTextArg(a)) {
    // A text where a number was asked for: show the text.
    Spec text = sp;
    // Without this, "%.2d" given "abc" would lose its last letter.
    text.precision = -1;
    EmitText(out, a, text);
    return;
  }
  std::string prefix, body;
  switch (conv) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      FormatInteger(prefix, body, a, sp, conv);
      // For integers a precision switches the 0 flag off: "%05.3d" with 7 gives two spaces and
      // 007. Reals, below, keep zero padding with a precision.
      AppendPadded(out, prefix, body, sp, sp.zero && !sp.left && sp.precision < 0);
      break;
    default: {
      bool numeric = true;
      FormatReal(prefix, body, numeric, ArgAsReal(a), sp, conv);
      AppendPadded(out, prefix, body, sp, sp.zero && !sp.left && numeric);
    }
  }
}

template <class Ch>
bool IsDigit(Ch c) {
  return c >= Ch('0') && c <= Ch('9');
}

}  // namespace

namespace afx_detail {

// Goes through the format once, copying plain runs and reading flags, width, precision, length and
// conversion in that order. Arguments are taken in step, so "%*.*f" uses three: width, precision,
// value. Text already in out is kept, and a null format adds nothing.
template <class Ch>
void AppendFormatted(std::basic_string<Ch>& out, const Ch* format, const FormatArg* args, std::size_t count) {
  if (!format) return;
  ArgCursor cursor{args, count};
  const Ch* p = format;
  while (*p) {
    if (*p != Ch('%')) {
      const Ch* run = p;
      while (*p && *p != Ch('%')) ++p;
      out.append(run, static_cast<std::size_t>(p - run));
      continue;
    }
    // Kept so that an unknown or unfinished conversion can be copied out as it was written.
    const Ch* specStart = p++;
    if (*p == Ch('%')) {
      out.push_back(Ch('%'));
      ++p;
      continue;
    }
    Spec sp;
    // Flags may come in any order and repeat. A 0 met here is a flag, so "%010d" means zero
    // padding to width 10.
    for (;; ++p) {
      if (*p == Ch('-'))
        sp.left = true;
      else if (*p == Ch('+'))
        sp.plus = true;
      else if (*p == Ch(' '))
        sp.space = true;
      else if (*p == Ch('#'))
        sp.alt = true;
      else if (*p == Ch('0'))
        sp.zero = true;
      else
        break;
    }
    if (*p == Ch('*')) {
      ++p;
      int w = ArgAsInt(cursor.Take());
      // A negative "*" width means left alignment. INT_MIN has no positive counterpart in int, so
      // it becomes INT_MAX.
      if (w < 0) {
        sp.left = true;
        w = w == INT_MIN ? INT_MAX : -w;
      }
      sp.width = w;
    } else {
      // The width starts at -1, hence the max with 0 before the first digit. Capping at each step
      // keeps a long run of digits from overflowing int.
      for (; IsDigit(*p); ++p) sp.width = std::min(100000, std::max(sp.width, 0) * 10 + (*p - Ch('0')));
    }
    if (*p == Ch('.')) {
      ++p;
      // A point with no digits means precision 0, so "%.f" with 2.7 prints 3; a negative "*"
      // precision counts as not given.
      sp.precision = 0;
      if (*p == Ch('*')) {
        ++p;
        int pr = ArgAsInt(cursor.Take());
        sp.precision = pr < 0 ? -1 : pr;
      } else {
        for (; IsDigit(*p); ++p) sp.precision = std::min(100000, sp.precision * 10 + (*p - Ch('0')));
      }
    }
    // Length modifiers.
    if (p[0] == Ch('h') && p[1] == Ch('h')) {
      sp.lengthBytes = 1;
      sp.truncating = true;
      p += 2;
    } else if (p[0] == Ch('h')) {
      sp.lengthBytes = 2;
      sp.truncating = true;
      ++p;
    } else if (p[0] == Ch('l') && p[1] == Ch('l')) {
      // Widening follows the argument's own signedness: an int of -1 under "%llx" prints sixteen
      // f's, while an unsigned 0xFFFFFFFF under "%lld" prints 4294967295.
      sp.lengthBytes = 8;
      p += 2;
    } else if (p[0] == Ch('l') || p[0] == Ch('w')) {
      sp.lengthBytes = p[0] == Ch('l') ? 4 : 0;
      ++p;
    } else if (p[0] == Ch('I') && p[1] == Ch('6') && p[2] == Ch('4')) {
      sp.lengthBytes = 8;
      p += 3;
    } else if (p[0] == Ch('I') && p[1] == Ch('3') && p[2] == Ch('2')) {
      sp.lengthBytes = 4;
      p += 3;
    } else if (p[0] == Ch('I') || p[0] == Ch('z') || p[0] == Ch('j') || p[0] == Ch('t') || p[0] == Ch('q') ||
               p[0] == Ch('L')) {
      sp.lengthBytes = 8;
      ++p;
    }
    const Ch conv = *p;
    // The format ended inside a conversion, so "50%" prints as it stands.
    if (!conv) {
      out.append(specStart, static_cast<std::size_t>(p - specStart));
      break;
    }
    ++p;
    switch (conv) {
      case Ch('d'):
      case Ch('i'):
      case Ch('u'):
      case Ch('x'):
      case Ch('X'):
      case Ch('o'):
      case Ch('f'):
      case Ch('F'):
      case Ch('e'):
      case Ch('E'):
      case Ch('g'):
      case Ch('G'):
      case Ch('a'):
      case Ch('A'):
        if (const FormatArg* a = cursor.Take()) EmitNumberOrText(out, *a, sp, static_cast<char>(conv));
        break;
      case Ch('c'):
      case Ch('C'):
        if (const FormatArg* a = cursor.Take()) {
          // A text under %c is printed as a text; any other argument but a pointer is taken as a
          // character code, so 65 gives A.
          if (IsTextArg(*a) || a->kind == FormatArg::kPointer) {
            EmitText(out, *a, sp);
          } else {
            unsigned long long bits;
            int size;
            RawBits(*a, bits, size);
            Spec c = sp;
            // A precision of 0 would otherwise cut the character away.
            c.precision = -1;
            AppendPaddedText<Ch>(out, CharText<Ch>(bits & 0x1FFFFF), c);
          }
        }
        break;
      case Ch('s'):
      case Ch('S'):
        if (const FormatArg* a = cursor.Take()) EmitText(out, *a, sp);
        break;
      case Ch('p'):
        if (const FormatArg* a = cursor.Take()) {
          unsigned long long bits;
          int size;
          RawBits(*a, bits, size);
          Spec plain = sp;
          plain.precision = -1;
          AppendPadded(out, "", PointerText(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bits))), plain,
                       false);
        }
        break;
      case Ch('n'):
        cursor.Take();  // never written through
        break;
      default:
        // An unknown conversion is shown as written and takes no argument of its own, so later
        // conversions still meet theirs.
        out.append(specStart, static_cast<std::size_t>(p - specStart));
    }
  }
}

// The header only declares this template, so callers link against these two instantiations;
// another character type would need its own line here.
template void AppendFormatted<char16_t>(std::u16string&, const char16_t*, const FormatArg*, std::size_t);
template void AppendFormatted<char>(std::string&, const char*, const FormatArg*, std::size_t);

}  // namespace afx_detail
