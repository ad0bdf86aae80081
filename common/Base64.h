#pragma once
// Standard Base64 (RFC 4648: A-Z a-z 0-9 "+" "/", "=" padding) of texts and bytes.

#include <cstddef>
#include <vector>

#include "CString.h"

class CBase64 {
 public:
  // Trims the text; an empty text gives an empty result. Otherwise the Base64 of the text
  // in the ANSI code page (936): the form the service and the settings files hold.
  // A character that code page lacks is encoded as "?", as on Windows.
  static CString EncodeText(const CString& text);
  // Trims; an empty or blank input gives an empty result. Otherwise decodes the Base64 and
  // reads the bytes in the ANSI code page. Input that is not Base64 gives an empty result.
  static CString DecodeText(const CString& text);

  // The Base64 of bytes (binary data such as protected passwords).
  static CString Encode(const void* bytes, std::size_t count);
  static CString Encode(const std::vector<BYTE>& bytes) { return Encode(bytes.data(), bytes.size()); }
  // Decodes Base64 into bytes. White space is skipped and missing "=" padding accepted;
  // any other character outside the alphabet, or a misplaced "=", gives FALSE and no bytes.
  static BOOL Decode(const CString& text, std::vector<BYTE>& bytes);
};
