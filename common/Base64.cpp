/*
 * Converts bytes to Base64 text and back; the text forms pass through the ANSI code page on the
 * way. Encoding reads three bytes as one 24-bit number and cuts it into four 6-bit indexes into
 * kAlphabet. SextetOf is the inverse of that table, so the two have to change together. Decoding
 * gathers sextets in an accumulator and hands out bytes only once the whole input has passed.
 */
#include "Base64.h"

#include <string>

#include "CodePage.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of one alphabet character; -1 for anything else.
int SextetOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

CString CBase64::Encode(const void* bytes, std::size_t count) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::u16string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((count + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
    out += {char16_t(kAlphabet[v >> 18]), char16_t(kAlphabet[(v >> 12) & 63]), char16_t(kAlphabet[(v >> 6) & 63]),
            char16_t(kAlphabet[v & 63])};
  }
  // A single byte fills two sextets, the second ending in four zero bits: 0x4D gives the indexes
  // 19 and 16, hence TQ==.
  if (count - i == 1) {
    unsigned v = unsigned(in[i]) << 16;
    out += {char16_t(kAlphabet[v >> 18]), char16_t(kAlphabet[(v >> 12) & 63]), u'=', u'='};
  } else if (count - i == 2) {
    unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8;
    out +=
        {char16_t(kAlphabet[v >> 18]), char16_t(kAlphabet[(v >> 12) & 63]), char16_t(kAlphabet[(v >> 6) & 63]), u'='};
  }
  return CString(std::move(out));
}

BOOL CBase64::Decode(const CString& text, std::vector<BYTE>& bytes) {
  bytes.clear();
  // Decoded bytes gather here, so a failure halfway leaves the caller's vector empty.
  std::vector<BYTE> out;
  out.reserve(static_cast<std::size_t>(text.GetLength()) / 4 * 3 + 3);
  unsigned accumulator = 0;
  int sextets = 0;  // of the current group of four
  int padding = 0;  // "=" seen so far
  for (char16_t c : text.str()) {
    if (IsBlank(c)) continue;
    if (c == u'=') {
      // Padding ends a group that holds two or three characters.
      if (sextets + padding < 2) return FALSE;
      ++padding;
      if (sextets + padding > 4) return FALSE;
      continue;
    }
    int v = SextetOf(c);
    if (v < 0 || padding > 0) return FALSE;  // foreign character, or data after "="
    accumulator = accumulator << 6 | unsigned(v);
    if (++sextets == 4) {
      out.push_back(BYTE(accumulator >> 16));
      out.push_back(BYTE(accumulator >> 8));
      out.push_back(BYTE(accumulator));
      accumulator = 0;
      sextets = 0;
    }
  }
  // A last group of two or three characters, padded or not.
  if (sextets == 1) return FALSE;
  // Padding may be left out, but once begun it has to complete the group: TQ and TQ== pass, TQ=
  // does not.
  if (padding > 0 && sextets + padding != 4) return FALSE;
  if (sextets == 2) {
    // Two sextets hold 12 bits, of which the low four are filler: TQ gives 1232, and 1232 >> 4 is
    // 0x4D.
    out.push_back(BYTE(accumulator >> 4));
  } else if (sextets == 3) {
    // Three sextets hold 18 bits: two bytes and two filler bits, which are dropped unchecked.
    out.push_back(BYTE(accumulator >> 10));
    out.push_back(BYTE(accumulator >> 2));
  }
  bytes = std::move(out);
  return TRUE;
}

CString CBase64::EncodeText(const CString& text) {
  CString trimmed(text);
  trimmed.Trim();
  if (trimmed.IsEmpty()) return CString();
  std::string ansi = Utf16ToCodePage(trimmed.str(), CP_ACP);
  return Encode(ansi.data(), ansi.size());
}

CString CBase64::DecodeText(const CString& text) {
  CString trimmed(text);
  trimmed.Trim();
  if (trimmed.IsEmpty()) return CString();
  std::vector<BYTE> bytes;
  if (!Decode(trimmed, bytes)) return CString();
  return CString(CodePageToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), CP_ACP));
}
