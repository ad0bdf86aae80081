// Text conversions between UTF-16, UTF-8 and the Windows code pages. The
// "ANSI" (CP_ACP) and "OEM" (CP_OEMCP) code pages of the program are both code
// page 936 (GBK); conversions go through iconv. Characters that a code page
// lacks become a default character ('?'), and the caller can learn that one
// was used.
#pragma once

#include <string>
#include <string_view>

#include "Types.h"

enum : UINT {
  CP_ACP = 0,
  CP_OEMCP = 1,
  CP_MACCP = 2,
  CP_THREAD_ACP = 3,
  CP_GBK = 936,
  CP_GB18030 = 54936,
  CP_UTF7 = 65000,
  CP_UTF8 = 65001,
};

// Flags of WideCharToMultiByte / MultiByteToWideChar; accepted and ignored
// except MB_ERR_INVALID_CHARS, which makes invalid input fail.
enum : DWORD {
  MB_PRECOMPOSED = 0x01,
  MB_ERR_INVALID_CHARS = 0x08,
  WC_NO_BEST_FIT_CHARS = 0x400,
};

// The code page that CP_ACP and CP_OEMCP stand for (936).
UINT GetACP();
UINT GetOEMCP();

// UTF-16 <-> UTF-8. An unpaired surrogate and an invalid UTF-8 sequence become
// U+FFFD; no byte-order mark is written or expected.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
bool IsValidUtf8(std::string_view bytes);

// UTF-16 -> a code page. A character without a mapping is written as
// `defaultChar` (one or two bytes; "?" when null or empty) and sets
// *usedDefault. CP_UTF8 never needs a default.
std::string Utf16ToCodePage(std::u16string_view text, UINT codePage, const char* defaultChar = nullptr,
                            bool* usedDefault = nullptr);
// A code page -> UTF-16. An invalid or truncated byte sequence becomes '?'
// (U+FFFD for UTF-8) and sets *invalid when given.
std::u16string CodePageToUtf16(std::string_view bytes, UINT codePage, bool* invalid = nullptr);

// The Windows functions, with their buffer rules: a length of -1 takes a
// zero-terminated input and counts the terminator; an output size of 0 asks
// for the size needed; a too-small buffer gives 0 and writes nothing.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR out, int outSize,
                        LPCSTR defaultChar, LPBOOL usedDefault);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteLength, LPWSTR out, int outSize);
