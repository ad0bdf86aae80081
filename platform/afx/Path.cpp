/*
 * Converts path text between the program's UTF-16 form and the disk's UTF-8 form, and splits paths
 * at the last separator.
 */
#include "Path.h"

#include <algorithm>

#include "CodePage.h"

std::string ToNativePath(std::u16string_view path) {
  std::string out = Utf16ToUtf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

CString FromNativePath(std::string_view path) { return CString(path); }

namespace {

int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')); }

}  // namespace

CString PathFileName(const CString& path) { return path.Mid(LastSeparator(path) + 1); }

CString PathFileTitle(const CString& path) {
  const CString name = PathFileName(path);
  const int dot = name.ReverseFind(u'.');
  // A dot at index 0 starts no extension: ".ini" stays whole, while "a.b.txt" gives "a.b".
  return dot > 0 ? name.Left(dot) : name;
}

CString PathFolder(const CString& path) {
  const int at = LastSeparator(path);
  return at < 0 ? CString() : path.Left(at);
}
