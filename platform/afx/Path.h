// Paths as the program writes them ("用户文件\订单\x.ini", "\" or "/") and as
// the disk takes them (UTF-8 with "/").
#pragma once

#include <string>
#include <string_view>

#include "CString.h"

// "\" becomes "/", the text becomes UTF-8. Nothing else changes.
std::string ToNativePath(std::u16string_view path);
inline std::string ToNativePath(const char16_t* path) {
  return ToNativePath(path ? std::u16string_view(path) : std::u16string_view());
}
// A path from the disk (UTF-8) as a CString; separators stay "/".
CString FromNativePath(std::string_view path);

// The last component of a path ("a\b\c.txt" -> "c.txt"), with either separator.
CString PathFileName(const CString& path);
// The file name without its extension ("c.txt" -> "c").
CString PathFileTitle(const CString& path);
// The folder part, without the last separator ("a\b\c.txt" -> "a\b"); empty
// when the path has no separator.
CString PathFolder(const CString& path);
