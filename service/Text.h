#pragma once
// Text helpers of loomserve: Base64, code pages, URL forms, case-blind comparison.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace loomserve {

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with "=" padding; white space around is ignored. Nothing on bad input.
std::optional<std::string> Base64Decode(std::string_view text);

// The client's "ANSI" code page (936, GBK) to UTF-8; nothing when the bytes are not valid GBK.
std::optional<std::string> GbkToUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view text);
// A text as the client sends passwords: Base64 of its GBK bytes; returned as trimmed UTF-8.
std::optional<std::string> DecodeClientText(std::string_view base64);

std::string UrlDecode(std::string_view text, bool plusIsSpace);
// "a=1&b=2" into a map; the last of repeated keys wins.
std::map<std::string, std::string> ParseFormUrlEncoded(std::string_view body);

std::string ToHex(std::string_view bytes);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool AsciiIEquals(std::string_view a, std::string_view b);
// Whether text holds part, ASCII letters compared in either case (as LIKE '%part%' finds it).
bool AsciiIHolds(std::string_view text, std::string_view part);
std::string Trim(std::string_view text);
// Decimal integer over the whole text (optional sign); nothing otherwise.
std::optional<long long> ParseInteger(std::string_view text);

// Local time as "yyyy-MM-dd HH:mm:ss".
std::string NowText();
// The day after "YYYY-MM-DD"; empty for another text.
std::string DayAfter(const std::string& day);

// A hash of texts that finds a text by its view (with std::equal_to<> in an unordered map).
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

}  // namespace loomserve
