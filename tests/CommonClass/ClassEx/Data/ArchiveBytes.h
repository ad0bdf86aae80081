// Byte fixtures of the tagged record format, written out by hand as the
// Windows program lays them down, and a few builders for long fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Types.h"

namespace datatest {

using Bytes = std::vector<BYTE>;

// "08 00 00 00 | FF FE FF 08 ..." -> bytes; anything but hex digits separates.
inline Bytes Hex(std::string_view text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) {
      high = -1;
      continue;
    }
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<BYTE>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

inline Bytes Le32(std::uint32_t v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

// An archive text of fewer than 255 UTF-16 units: FF FE FF, the length byte, UTF-16LE.
inline Bytes ArchiveText(std::u16string_view text) {
  Bytes out{0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// One integer field: length word, tag, size 4, value.
inline Bytes IntTag(std::u16string_view tag, std::uint32_t value) {
  Bytes out = Le32(static_cast<std::uint32_t>(tag.size()));
  Append(out, ArchiveText(tag));
  Append(out, Le32(4));
  Append(out, Le32(value));
  return out;
}

// The end tag "DENDDEND".
inline const Bytes kEndTag = Hex("08 00 00 00  FF FE FF 08  44 00 45 00 4E 00 44 00 44 00 45 00 4E 00 44 00");

// CDataMid with data type 7, as the Windows program writes it.
inline const Bytes kDataMidType7 =
    Hex("08 00 00 00  FF FE FF 08  44 00 54 00 41 00 4D 00 49 00 44 00 54 00 50 00"  // "DTAMIDTP"
        "04 00 00 00  07 00 00 00"                                                   // size 4, 7
        "08 00 00 00  FF FE FF 08  44 00 45 00 4E 00 44 00 44 00 45 00 4E 00 44 00"  // "DENDDEND"
    );

}  // namespace datatest
