#include "CommonRoutines.h"

#include <tinyxml.h>

#include "Base64.h"
#include "CodePage.h"
#include "FileHelpers.h"
#include "TextConvert.h"

namespace {

constexpr std::size_t kEmptyOemBufferSize = 3001;

bool IsBase64Character(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
}

}  // namespace

int ToOemFixed(const CString& text, char* buffer, int size) { return WideToOemBuffer(text.str(), buffer, size); }

std::vector<char> ToOemAlloc(const CString& text) {
  const std::string oem = Utf16ToCodePage(text.str(), CP_OEMCP);
  if (oem.empty()) return std::vector<char>(kEmptyOemBufferSize, '\0');
  std::vector<char> buffer(oem.size() + 1, '\0');
  oem.copy(buffer.data(), oem.size());
  return buffer;
}

std::vector<char> ToAnsiAlloc(std::u16string_view text) {
  const std::string ansi = WStringToAnsi(text);
  std::vector<char> buffer(ansi.size() + 2, '\0');
  ansi.copy(buffer.data(), ansi.size());
  return buffer;
}

CString FromOemText(const char* oem) { return CString(CodePageToUtf16(oem ? oem : "", CP_OEMCP)); }

std::string ToUtf8(const CString& text) { return CStringToUtf8(text); }

CString FromUtf8(std::string_view utf8) { return Utf8ToCString(std::string(utf8)); }

CString XmlElementText(const TiXmlElement* element) {
  if (!element) return {};
  const char* text = element->GetText();
  return text ? FromUtf8(text) : CString();
}

CString Base64DecodeText(const CString& text) {
  CString trimmed(text);
  trimmed.Trim();
  std::u16string valid;
  for (char16_t c : trimmed.str()) {
    if (!IsBase64Character(c)) break;
    valid.push_back(c);
  }
  // A lone character of a last group carries no whole byte.
  if (valid.size() % 4 == 1) valid.pop_back();
  std::vector<BYTE> bytes;
  if (valid.empty() || !CBase64::Decode(CString(std::move(valid)), bytes)) return {};
  return CString(CodePageToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), CP_ACP));
}

int CreateFolderPath(const CString& path) { return CreateDirectoryTree(path) ? 1 : 0; }
