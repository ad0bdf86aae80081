#pragma once
// Named conversions between the program's UTF-16 text and UTF-8 or the Windows code pages
// (ANSI and OEM are both code page 936, GBK, here as on the office machines).

#include <string>
#include <string_view>
#include <vector>

#include "CString.h"

// An integer in decimal digits, a minus sign first when negative ("%lld").
CString IntText(long long value);
// ASCII characters (digits, a sign, a point) as text, in one allocation at most.
CString AsciiText(const char* text, std::size_t length);

// The text as UTF-8, without a byte-order mark; an empty text gives an empty string.
std::string CStringToUtf8(const CString& text);
// UTF-8 bytes as text; an empty input gives an empty text; invalid bytes become U+FFFD.
CString Utf8ToCString(const std::string& utf8);

// The text in the ANSI code page; characters the code page lacks become "?".
// Not for file paths: paths on disk are UTF-8 here (see XmlLoadFile / XmlSaveFile).
std::string WStringToAnsi(std::u16string_view text);

// A new zero-filled buffer holding the text in the OEM code page, 10 bytes longer than the
// converted text (30010 bytes for an empty text); the buffer frees itself.
std::vector<char> CStringToOemBuffer(const CString& text);

// Converts the text, with its terminating zero, into the caller's buffer in the OEM code page:
// 1 when it fits; 0, with nothing written, when the buffer is null or too small.
int WideToOemBuffer(std::u16string_view text, char* buffer, int bufferSize = MAX_PATH);
