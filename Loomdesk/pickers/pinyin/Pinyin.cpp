/*
 * Turns Chinese text into pinyin by way of its GBK bytes. The three public conversions share one
 * walk, Convert, and differ in whether it writes initials or whole syllables and whether it keeps
 * characters without a syllable. For each double-byte character it asks FindPinyinSyllable, a
 * binary search in a table sorted by start code.
 */
#include "Pinyin.h"

#include <algorithm>
#include <array>
#include <string>

#include "CodePage.h"

namespace {

constexpr std::array<PinyinSyllable, 396> kTable = {{
#include "PinyinTable.inc"
}};

constexpr unsigned int kLevel1First = 0xB0A1;
constexpr unsigned int kLevel1Last = 0xD7F9;

enum class Output { Initial, Syllable };

// The walk over the text's GBK bytes shared by the three conversions.
CString Convert(const CString& text, Output output, bool keepUnknown) {
  if (text.IsEmpty()) return CString();
  const std::string bytes = Utf16ToCodePage(std::u16string_view(text.GetString(), text.GetLength()), CP_GBK);
  std::string out;
  out.reserve(bytes.size() * 2);
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (i + 1 >= n) {  // a lead byte without its trail byte
      if (keepUnknown) out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const auto t = static_cast<unsigned char>(bytes[i + 1]);
    // Here 0xFF is taken as a single byte, and the following byte is read on its own in the next
    // round.
    if (b == 0xFF && t >= 0x01 && t <= 0x7F) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (const PinyinSyllable* row = FindPinyinSyllable(b * 256u + t)) {
      if (output == Output::Initial)
        out.push_back(row->szSyllable[0]);
      else
        out.append(row->szSyllable);
    } else if (keepUnknown) {
      out.push_back(static_cast<char>(b));
      out.push_back(static_cast<char>(t));
    }
    i += 2;
  }
  if (out.empty()) return CString();
  const std::u16string wide = CodePageToUtf16(out, CP_GBK);
  return CString(wide.c_str(), static_cast<int>(wide.size()));
}

}  // namespace

std::span<const PinyinSyllable> PinyinSyllableTable() { return kTable; }

const PinyinSyllable* FindPinyinSyllable(unsigned int gbCode) {
  const unsigned int trail = gbCode & 0xFF;
  // The trail test is needed besides the range: 0xB140 lies between the two limits as a number but
  // is no GB2312 code.
  if (gbCode < kLevel1First || gbCode > kLevel1Last || trail < 0xA1 || trail > 0xFE) return nullptr;
  // The table stores codes minus 65536, so 0xB0A1 (45217) is looked up as -20319.
  const std::int32_t code = static_cast<std::int32_t>(gbCode) - 65536;
  // The last row whose start code is not above the code.
  const auto next = std::upper_bound(kTable.begin(), kTable.end(), code,
                                     [](std::int32_t c, const PinyinSyllable& row) { return c < row.nStartCode; });
  // A syllable covers the codes from its start up to the next row's start, so the row before the
  // first greater one is the match.
  return next == kTable.begin() ? nullptr : &*(next - 1);
}

CString GetPinyinInitials(const CString& text) { return Convert(text, Output::Initial, true); }
CString GetPinyinInitialsOnly(const CString& text) { return Convert(text, Output::Initial, false); }
CString GetFullPinyin(const CString& text) { return Convert(text, Output::Syllable, false); }
