/*
 * Decodes zip item names and builds relative paths from them part by part, giving up with an empty
 * path at the first part refused.
 */
#include "ArchiveItemPath.h"

#include "CodePage.h"
#include "FileHelpers.h"

std::u16string ZipItemName(std::string_view stored, unsigned long flags) {
  return (flags & 0x800) ? Utf8ToUtf16(stored) : CodePageToUtf16(stored, CP_OEMCP);
}

std::filesystem::path SafeArchiveItemPath(std::u16string name) {
  for (char16_t& c : name)
    if (c == u'\\') c = u'/';
  if (name.empty() || name.front() == u'/') return {};
  std::filesystem::path relative;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = name.find(u'/', start);
    if (end == std::u16string::npos) end = name.size();
    const std::u16string part = name.substr(start, end - start);
    // Doubled or trailing slashes leave empty parts, which are skipped: a//b/ becomes a/b.
    if (!part.empty()) {
      if (!IsSafePathComponent(CString(part))) return {};
      relative /= Utf16ToUtf8(part);
    }
    start = end + 1;
  }
  return relative;
}
