#pragma once
// The small routines every part of the library uses: code-page conversions into fixed fields
// and new buffers, UTF-8, the text of an XML element, the lenient Base64 of the settings files
// and folder creation. They sit on the program's own helpers of common/.

#include <string>
#include <string_view>
#include <vector>

#include "CString.h"

class TiXmlElement;

// The text in the OEM code page, terminator included, into the caller's buffer: 1 when it fits;
// 0 with the buffer left as it was when it does not.
int ToOemFixed(const CString& text, char* buffer, int size);
// A new zero-filled buffer holding the text in the OEM code page and its terminator; an empty
// text gives 3001 zero bytes.
std::vector<char> ToOemAlloc(const CString& text);
// A new zero-filled buffer of the text's ANSI length plus 2 bytes holding the text in the ANSI
// code page.
std::vector<char> ToAnsiAlloc(std::u16string_view text);
// A text of the OEM code page (a record's fixed field) as the program's text.
CString FromOemText(const char* oem);
std::string ToUtf8(const CString& text);
CString FromUtf8(std::string_view utf8);
// The element's first text, UTF-8 decoded; empty for a null element or one without text.
CString XmlElementText(const TiXmlElement* element);
// Trims, then decodes standard Base64 up to the first "=" or the first character outside the
// alphabet (a blank included) and reads the bytes in the ANSI code page. A last group of two or
// three characters gives one or two bytes; a lone last character gives none.
CString Base64DecodeText(const CString& text);
// Creates the folder with all its missing parents ("/" or "\" between them); 1 when the folder
// exists afterwards, 0 otherwise (also for an empty path).
int CreateFolderPath(const CString& path);
