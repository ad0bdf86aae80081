/*
 * Checks, parses and converts short texts, and lists one folder level. The public functions keep
 * no state and do not call each other; what they share is the ASCII tests, the fixed-column Number
 * and the level table. Input they cannot use mostly gives a fallback, such as 0 or an empty text,
 * rather than an error.
 */
#include "TextHelpers.h"

#include <array>
#include <filesystem>

#include "Base64.h"
#include "Collections.h"
#include "FileHelpers.h"

namespace {

// The position is the level's index in both directions, so reordering the names changes what an
// index means.
const std::array<const char16_t*, 3> kLevelNames = {u"低级", u"中级", u"高级"};

// Plain ASCII ranges: accented letters, Chinese characters and full-width digits pass no class but
// the default one.
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool OfClass(char16_t c, int charClass) {
  switch (charClass) {
    case 0:
      return IsAsciiLetter(c) || IsAsciiDigit(c);
    case 1:
      return IsAsciiDigit(c);
    case 2:
      return IsAsciiLetter(c);
    case 3:
      return c >= u'a' && c <= u'z';
    case 4:
      return c >= u'A' && c <= u'Z';
    case 5:
      return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    case 6:
      return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'#' || c == u'-';
    default:
      return true;
  }
}

// A field the text is too short to hold in full is 0.
int Number(const CString& text, int start, int count) {
  return text.GetLength() >= start + count ? _ttoi(text.Mid(start, count)) : 0;
}

}  // namespace

bool CheckCharacterClass(const CString& text, int charClass) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (!OfClass(text[i], charClass)) return false;
  }
  return true;
}

bool IsNumericText(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    // Characters are tested one by one, not as a number: "1-2.3" passes.
    if (CString(u"0123456789.-").Find(text[i]) < 0) return false;
  }
  return true;
}

COleDateTime ParseDateTimeText(const CString& text) {
  if (text.IsEmpty()) return COleDateTime::GetCurrentTime();
  // A date alone has 10 characters. In "2024-03-05 14:07" the hour comes from column 11 and the
  // minute from 14; the second would need 19 characters, so it is 0. The separators are not
  // checked.
  const bool withTime = text.GetLength() > 10;
  return COleDateTime(Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2), withTime ? Number(text, 11, 2) : 0,
                      withTime ? Number(text, 14, 2) : 0, withTime ? Number(text, 17, 2) : 0);
}

int CollectFilesRecursive(CStringList& list, CString folder, int what) {
  // Emptied before the checks, so a result of 0 leaves no old entries either.
  list.RemoveAll();
  folder.Trim();
  std::error_code error;
  if (folder.IsEmpty() || !std::filesystem::is_directory(DiskPath(folder), error)) return 0;
  // Sub-folders are not entered. A `what` other than 1 or 2 adds nothing, yet the result is 1.
  for (const auto& entry : std::filesystem::directory_iterator(DiskPath(folder), error)) {
    const bool isFolder = entry.is_directory(error);
    if ((what == 1 && !isFolder && entry.is_regular_file(error)) || (what == 2 && isFolder))
      list.AddTail(FromNativePath(entry.path().string()));
  }
  return 1;
}

CString DecodeBase64Text(const CString& text) {
  CString trimmed = text;
  trimmed.Trim();
  return trimmed.IsEmpty() ? CString() : CBase64::DecodeText(trimmed);
}

CString GetEmptyText() { return CString(); }

int GetLevelIndex(const CString& name) {
  for (size_t i = 0; i < kLevelNames.size(); ++i) {
    if (name == kLevelNames[i]) return static_cast<int>(i);
  }
  // The same result as for the first name, so a caller cannot tell an unknown name from "低级".
  return 0;
}

CString GetLevelName(int index) {
  return index >= 0 && index < static_cast<int>(kLevelNames.size()) ? CString(kLevelNames[static_cast<size_t>(index)])
                                                                    : CString();
}
