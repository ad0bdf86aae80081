/*
 * Converts text between UTF-16 and UTF-8 with its own encoder and decoder, and between UTF-16 and
 * the other code pages with iconv. The two buffer-style functions at the end wrap Utf16ToCodePage
 * and CodePageToUtf16. Those choose a path in order: UTF-8, a plain copy for all-ASCII input, an
 * iconv descriptor, and, when there is no descriptor, a loop that keeps only ASCII. The
 * descriptors are the only state kept between calls, and each thread has its own, so no lock is
 * taken.
 */
#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// iconv's name of a Windows code page; null for UTF-8, which is done by hand.
const char* IconvName(UINT codePage) {
  switch (codePage) {
    // The alias pages must use the converter of the page that GetACP and GetOEMCP report, or
    // passing CP_ACP and passing GetACP() would give different bytes.
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP:
    case CP_THREAD_ACP:
    case CP_GBK:
      return "CP936";
    case CP_GB18030:
      return "GB18030";
    case 950:
      return "CP950";
    case 1252:
      return "CP1252";
    case 20127:
      return "ASCII";
    case 28591:
      return "ISO-8859-1";
    default:
      return nullptr;
  }
}

// The byte order is spelled out because callers pass char16_t arrays as raw bytes in host order,
// and plain "UTF-16" could make iconv add a byte-order mark to its output.
constexpr const char* kUtf16Name =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    "UTF-16BE";
#else
    "UTF-16LE";
#endif

// iconv descriptors, opened once per thread and direction.
class IconvCache {
 public:
  ~IconvCache() {
    // Runs at thread exit; the cache owns the descriptors, so callers must not close what Get
    // returns.
    for (auto& entry : descriptors_) iconv_close(entry.second);
  }
  // (codePage, toWide) -> descriptor, or (iconv_t)-1 when iconv lacks it.
  iconv_t Get(UINT codePage, bool toWide) {
    const char* name = IconvName(codePage);
    if (!name) return reinterpret_cast<iconv_t>(-1);
    auto key = std::make_pair(codePage, toWide);
    auto it = descriptors_.find(key);
    if (it != descriptors_.end()) {
      iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
      return it->second;
    }
    // iconv_open takes the target encoding first. A failure is not stored, so the next call tries
    // again.
    iconv_t cd = toWide ? iconv_open(kUtf16Name, name) : iconv_open(name, kUtf16Name);
    if (cd != reinterpret_cast<iconv_t>(-1)) descriptors_.emplace(key, cd);
    return cd;
  }

 private:
  std::map<std::pair<UINT, bool>, iconv_t> descriptors_;
};

iconv_t Descriptor(UINT codePage, bool toWide) {
  // A descriptor carries conversion state and must not be used by two threads at once, hence one
  // cache per thread.
  thread_local IconvCache cache;
  return cache.Get(codePage, toWide);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point's UTF-8 bytes at `at`; the end of them.
char* WriteUtf8(char* at, char32_t cp) {
  if (cp < 0x80) {
    *at++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *at++ = static_cast<char>(0xC0 | (cp >> 6));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *at++ = static_cast<char>(0xE0 | (cp >> 12));
    *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | (cp >> 18));
    *at++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return at;
}

// Decodes one UTF-8 sequence at bytes[i]; returns its code point and advances
// i, or returns -1 (advancing past the longest invalid prefix) when invalid.
long DecodeUtf8(std::string_view bytes, size_t& i) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int need;
  char32_t cp;
  // The range allowed for the next continuation byte. Only the first one is narrowed, after E0,
  // ED, F0 or F4, to refuse overlong forms, surrogates and values above 0x10FFFF; the loop then
  // widens the range again.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++i;
    return -1;
  }
  size_t j = i + 1;
  for (int k = 0; k < need; ++k, ++j) {
    if (j >= bytes.size()) {
      i = j;
      return -1;
    }
    const auto b = static_cast<unsigned char>(bytes[j]);
    if (b < lo || b > hi) {
      // The offending byte is not consumed, since it may start the next character: E2 82 41 gives
      // one -1 and then 'A'.
      i = j;
      return -1;
    }
    lo = 0x80;
    hi = 0xBF;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  i = j;
  return static_cast<long>(cp);
}

// Runs iconv over the whole input. When it meets input it cannot convert it
// calls onBad(out) and skips `badLength(in, left)` input bytes.
template <class OnBad, class BadLength>
bool RunIconv(iconv_t cd, const char* in, size_t inLeft, std::string& out, OnBad onBad, BadLength badLength) {
  size_t used = out.size();
  // Two output bytes per input byte fit the widest growth expected: an ASCII byte becomes a
  // two-byte unit, and a two-byte unit at most four bytes of GB18030. E2BIG still grows the buffer
  // if needed.
  out.resize(used + inLeft * 2 + 16);
  char* inPtr = const_cast<char*>(in);
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    // EILSEQ is input that cannot be converted and EINVAL a sequence cut off at the end; both are
    // replaced and skipped. Another error ends the run, with out cut to what was converted.
    if (errno != EILSEQ && errno != EINVAL) {
      out.resize(used);
      return false;
    }
    out.resize(used);
    onBad(out);
    used = out.size();
    // badLength must return at least 1, or the loop would meet the same bytes again; the clamp
    // keeps inLeft from wrapping below zero.
    size_t skip = badLength(inPtr, inLeft);
    if (skip > inLeft) skip = inLeft;
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (out.size() - used < inLeft * 2 + 16) out.resize(used + inLeft * 2 + 16);
  }
  out.resize(used);
  return true;
}

}  // namespace

UINT GetACP() { return CP_GBK; }
UINT GetOEMCP() { return CP_GBK; }

namespace {

constexpr size_t kAsciiBlock = 16;

// Whether the block of kAsciiBlock units from `at` is all ASCII.
bool AsciiBlock(const char16_t* at) {
  // ORs the units together instead of testing each: a unit of 0x80 or more leaves a bit set at or
  // above 0x80, so the result is then at least 0x80.
  char16_t bits = 0;
  for (size_t k = 0; k < kAsciiBlock; ++k) bits |= at[k];
  return bits < 0x80;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  // The exact length first, so that a long text is written once into a string of its size; runs
  // of ASCII go a block at a time.
  const size_t n = text.size();
  // This pass and the writing pass must sort units into the same cases, since WriteUtf8 checks no
  // bounds and out is not resized later. For example, 'a', U+00E9 and U+1F600 count 1 + 2 + 4 = 7
  // bytes.
  size_t length = 0;
  for (size_t i = 0; i < n;) {
    if (i + kAsciiBlock <= n && AsciiBlock(text.data() + i)) {
      length += kAsciiBlock;
      i += kAsciiBlock;
      continue;
    }
    const char16_t c = text[i++];
    if (c < 0x80)
      length += 1;
    else if (c < 0x800)
      length += 2;
    else if (IsHighSurrogate(c) && i < n && IsLowSurrogate(text[i])) {
      length += 4;
      ++i;
    } else
      length += 3;  // a lone surrogate becomes the three-byte replacement
  }
  std::string out(length, '\0');
  char* at = out.data();
  for (size_t i = 0; i < n;) {
    if (i + kAsciiBlock <= n && AsciiBlock(text.data() + i)) {
      for (size_t k = 0; k < kAsciiBlock; ++k) at[k] = static_cast<char>(text[i + k]);
      at += kAsciiBlock;
      i += kAsciiBlock;
      continue;
    }
    const char16_t c = text[i++];
    if (c < 0x80) {
      *at++ = static_cast<char>(c);
    } else if (IsHighSurrogate(c) && i < n && IsLowSurrogate(text[i])) {
      char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i] - 0xDC00);
      at = WriteUtf8(at, cp);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      at = WriteUtf8(at, kReplacement);
    } else {
      at = WriteUtf8(at, c);
    }
  }
  return out;
}

namespace {

// Sets *invalid but does not clear it, so the caller must do that first; a null pointer means the
// caller does not want to know.
std::u16string Utf8ToUtf16Checked(std::string_view bytes, bool* invalid) {
  // At most one unit a byte: written in place, then cut to size.
  std::u16string out(bytes.size(), u'\0');
  char16_t* at = out.data();
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      *at++ = b;
      ++i;
      continue;
    }
    long cp = DecodeUtf8(bytes, i);
    if (cp < 0) {
      *at++ = kReplacement;
      if (invalid) *invalid = true;
    } else if (cp >= 0x10000) {
      // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, whose top ten bits give
      // D83D and low ten DE00.
      cp -= 0x10000;
      *at++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *at++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *at++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(at - out.data()));
  // Three-byte characters fill only a third of the room: 30000 bytes make 10000 units, and a
  // capacity of 30000 is over the limit of 15000, so the spare memory is offered back.
  if (out.size() > 4096 && out.capacity() > out.size() + out.size() / 2) out.shrink_to_fit();  // no room kept
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) { return Utf8ToUtf16Checked(text, nullptr); }

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (DecodeUtf8(bytes, i) < 0) return false;
  }
  return true;
}

std::string Utf16ToCodePage(std::u16string_view text, UINT codePage, const char* defaultChar, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  if (codePage == CP_UTF8) return Utf16ToUtf8(text);
  std::string out;
  if (IsAscii(text)) {
    out.assign(text.begin(), text.end());
    return out;
  }
  std::string fallback = (defaultChar && *defaultChar) ? std::string(defaultChar, strnlen(defaultChar, 2)) : "?";
  iconv_t cd = Descriptor(codePage, false);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // A code page without a converter: keep ASCII, default the rest.
    for (char16_t c : text) {
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
      } else if (!IsLowSurrogate(c)) {
        out += fallback;
        if (usedDefault) *usedDefault = true;
      }
    }
    return out;
  }
  const char* in = reinterpret_cast<const char*>(text.data());
  RunIconv(
      cd, in, text.size() * sizeof(char16_t), out,
      [&](std::string& o) {
        o += fallback;
        if (usedDefault) *usedDefault = true;
      },
      [&](const char* at, size_t left) -> size_t {
        // One UTF-16 unit, or two for a whole surrogate pair.
        char16_t c;
        std::memcpy(&c, at, sizeof c);
        if (IsHighSurrogate(c) && left >= 4) {
          char16_t d;
          std::memcpy(&d, at + 2, sizeof d);
          // Skipping both halves gives one default for the whole pair; skipping two bytes would
          // leave the low half to be reported again.
          if (IsLowSurrogate(d)) return 4;
        }
        return 2;
      });
  return out;
}

std::u16string CodePageToUtf16(std::string_view bytes, UINT codePage, bool* invalid) {
  if (invalid) *invalid = false;
  if (codePage == CP_UTF8) return Utf8ToUtf16Checked(bytes, invalid);
  std::u16string out;
  if (IsAscii(bytes)) {
    out.assign(bytes.begin(), bytes.end());
    return out;
  }
  iconv_t cd = Descriptor(codePage, true);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      out.push_back(b < 0x80 ? b : u'?');
      if (b >= 0x80 && invalid) *invalid = true;
    }
    return out;
  }
  std::string raw;
  const char16_t question = u'?';
  // A bad byte is skipped alone, so the byte after a broken lead byte is tried again as a
  // character of its own.
  RunIconv(
      cd, bytes.data(), bytes.size(), raw,
      [&](std::string& o) {
        o.append(reinterpret_cast<const char*>(&question), sizeof question);
        if (invalid) *invalid = true;
      },
      [](const char*, size_t) -> size_t { return 1; });
  out.resize(raw.size() / sizeof(char16_t));
  std::memcpy(out.data(), raw.data(), out.size() * sizeof(char16_t));
  return out;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR out, int outSize, LPCSTR defaultChar,
                        LPBOOL usedDefault) {
  if (usedDefault) *usedDefault = FALSE;
  if (!wide || wideLength == 0 || wideLength < -1 || outSize < 0) return 0;
  // With -1 the terminator is converted like the rest: u"AB" gives n = 3 and, in code page 936, a
  // result of 3 whose last byte is zero.
  size_t n = wideLength == -1 ? std::char_traits<char16_t>::length(wide) + 1 : static_cast<size_t>(wideLength);
  bool used = false;
  std::string bytes = Utf16ToCodePage(std::u16string_view(wide, n), codePage, defaultChar, &used);
  // Set before the size checks, so a size query or a too-small buffer reports it as well.
  if (usedDefault) *usedDefault = used ? TRUE : FALSE;
  if (outSize == 0) return static_cast<int>(bytes.size());
  if (!out || bytes.size() > static_cast<size_t>(outSize)) return 0;
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteLength, LPWSTR out, int outSize) {
  if (!bytes || byteLength == 0 || byteLength < -1 || outSize < 0) return 0;
  size_t n = byteLength == -1 ? std::strlen(bytes) + 1 : static_cast<size_t>(byteLength);
  bool invalid = false;
  std::u16string text = CodePageToUtf16(std::string_view(bytes, n), codePage, &invalid);
  // Comes before the size query, so with this flag bad input gives 0 there too; without it the
  // text comes back with replacement characters.
  if (invalid && (flags & MB_ERR_INVALID_CHARS)) return 0;
  if (outSize == 0) return static_cast<int>(text.size());
  if (!out || text.size() > static_cast<size_t>(outSize)) return 0;
  std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
  return static_cast<int>(text.size());
}
