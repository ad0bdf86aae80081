/*
 * Wraps the shared encoding converters, adding the buffer sizes and terminating zeros that plain
 * char buffers need.
 */
#include "TextConvert.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "CodePage.h"

namespace {

constexpr std::size_t kOemSlack = 10;
constexpr std::size_t kOemSizeWhenUnknown = 30000;

}  // namespace

CString IntText(long long value) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room. It writes no terminating zero, hence the range up to `end`.
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Widened as the text is made: one allocation at most (assigning from narrow characters
  // would build a second text first).
  return CString(std::u16string(digits, end));
}

std::string CStringToUtf8(const CString& text) { return Utf16ToUtf8(text.str()); }

CString Utf8ToCString(const std::string& utf8) { return CString(Utf8ToUtf16(utf8)); }

std::string WStringToAnsi(std::u16string_view text) { return Utf16ToCodePage(text, CP_ACP); }

std::vector<char> CStringToOemBuffer(const CString& text) {
  const std::string oem = Utf16ToCodePage(text.str(), CP_OEMCP);
  // The zeros left after the copied bytes terminate the text: 5 converted bytes give a buffer of
  // 15.
  std::vector<char> buffer((oem.empty() ? kOemSizeWhenUnknown : oem.size()) + kOemSlack, '\0');
  std::copy(oem.begin(), oem.end(), buffer.begin());
  return buffer;
}

int WideToOemBuffer(std::u16string_view text, char* buffer, int bufferSize) {
  const std::string oem = Utf16ToCodePage(text, CP_OEMCP);
  // The sign is tested before the cast, which would turn a negative size into a huge one. 4
  // converted bytes need a buffer of 5.
  if (!buffer || bufferSize <= 0 || oem.size() + 1 > static_cast<std::size_t>(bufferSize)) return 0;
  std::memcpy(buffer, oem.c_str(), oem.size() + 1);
  return 1;
}
