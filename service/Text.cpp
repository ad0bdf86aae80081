/*
 * Converts and checks texts held as raw bytes. The decoders that return an optional give nothing
 * on bad input instead of a partial result, while UrlDecode copies malformed escapes through.
 * DecodeClientText chains Base64, GBK conversion and trimming, and form parsing builds on
 * UrlDecode. Case folding touches ASCII letters alone, so the bytes of multi-byte characters pass
 * unchanged. The one state kept between calls is the per-thread time text of NowText.
 */
#include "Text.h"

#include <iconv.h>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>

namespace loomserve {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left over. The single byte "M" (0x4D) gives the indices 19 and 16 and so
  // "TQ==", while two bytes fill three characters and one "=".
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string trimmed = Trim(text);
  // Padding is required, so a length that is no multiple of 4 is refused. An empty text passes and
  // decodes to an empty string.
  if (trimmed.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(trimmed.size() / 4 * 3);
  for (size_t i = 0; i < trimmed.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = trimmed[i + k];
      // "=" counts as padding only in the last two places of the last group. Anywhere else it
      // reaches Base64Value, which refuses it.
      if (c == '=' && i + 4 == trimmed.size() && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = Base64Value(c);
      if (v[k] < 0) return std::nullopt;
    }
    unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>((n >> 16) & 0xFF);
    // Each padding sign takes away one output byte: "TQ==" has pad 2 and yields only the first.
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

std::optional<std::string> GbkToUtf8(std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Closes the converter on every way out, the early return for bad input included.
  std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
  std::string input(bytes);
  std::string out;
  char* in = input.data();
  size_t inLeft = input.size();
  std::array<char, 1024> buffer;
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    // E2BIG only means that the buffer is full: its bytes are already appended and in has moved
    // on, so the loop continues. Another error, such as a character cut off at the end, gives
    // nothing.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) return std::nullopt;
  }
  return out;
}

std::optional<std::string> DecodeClientText(std::string_view base64) {
  auto bytes = Base64Decode(base64);
  if (!bytes) return std::nullopt;
  auto text = GbkToUtf8(*bytes);
  if (!text) return std::nullopt;
  return Trim(*text);
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra;
    unsigned cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // Lead bytes start at 0xC2, because 0xC0 and 0xC1 could only spell code points below 0x80 in
      // two bytes.
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the last continuation byte, so a character cut off by the end is
    // refused before its bytes are read.
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 would spell 0) and the UTF-16 surrogates, which are not
    // characters.
    if (extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    // F0 80 80 80 is overlong, and F4 90 80 80 gives 0x110000, just past the last code point.
    if (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string UrlDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both hex digits must exist. A "%4" at the end or a "%zz" falls through and is copied as it
    // stands.
    if (c == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    // A plus written as %2B was handled above, so it stays a plus even when plusIsSpace is set.
    out += (plusIsSpace && c == '+') ? ' ' : c;
  }
  return out;
}

std::map<std::string, std::string> ParseFormUrlEncoded(std::string_view body) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  // After the last pair pos is size + 1, which ends the loop: "a=1&b=2" goes through pos 0, 4 and
  // 8.
  while (pos <= body.size()) {
    size_t end = body.find('&', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(pos, end - pos);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      // The pair is split before it is decoded, so %26 and %3D inside a value stay data. Only the
      // first "=" separates: "a=b=c" gives a the value "b=c".
      std::string key = UrlDecode(pair.substr(0, eq), true);
      std::string value = eq == std::string_view::npos ? std::string() : UrlDecode(pair.substr(eq + 1), true);
      out[key] = value;
    }
    pos = end + 1;
  }
  return out;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The bytes are read as unsigned char, since a negative char would give a negative index into
  // digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool AsciiIHolds(std::string_view text, std::string_view part) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (part.size() > text.size()) return false;
  // An empty part is found at once, even in an empty text.
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < part.size() && fold(text[at + i]) == fold(part[i])) ++i;
    if (i == part.size()) return true;
  }
  return false;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool AsciiIEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
  return std::string(text.substr(b, e - b));
}

std::optional<long long> ParseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  // from_chars takes a leading minus but no plus. It skips no white space either, so callers trim
  // first, and a number beyond long long gives nothing.
  if (digits.front() == '+') digits.remove_prefix(1);
  long long value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string NowText() {
  // Every reply carries it: each thread formats it once a second.
  thread_local std::time_t last = -1;
  // Being per thread, the text and its second need no lock.
  thread_local char text[32] = {};
  std::time_t now = std::time(nullptr);
  if (now != last) {
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    last = now;
  }
  return text;
}

std::string DayAfter(const std::string& day) {
  std::tm t{};
  char rest = 0;
  // The result must be exactly 3: a fourth item means that text follows the day.
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday, &rest) != 3)
    return {};
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  // mktime carries the overflow into the next month or year: 2024-01-31 becomes January 32 and
  // then 2024-02-01.
  t.tm_mday += 1;
  // At noon a daylight-saving shift of an hour cannot move the result to another date.
  t.tm_hour = 12;
  if (std::mktime(&t) == -1) return {};
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &t);
  return text;
}

}  // namespace loomserve
