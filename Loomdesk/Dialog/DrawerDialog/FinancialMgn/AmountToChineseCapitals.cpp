/*
 * Turns an amount into Chinese capital figures in three passes over UTF-8 text. The number is
 * first normalised to two decimals, then each character is written as digit name plus place name,
 * and finally an ordered list of replacements contracts the zeros. The sign is set aside at the
 * start and put back at the end.
 */
#include "AmountToChineseCapitals.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

std::string_view DigitName(char c) {
  static constexpr std::string_view names[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
  if (c >= '0' && c <= '9') return names[c - '0'];
  if (c == '.') return "圆";
  return {};
}

// By the position counted from the right end (1 = the last character).
std::string_view PlaceName(size_t position) {
  // Position 3 is the decimal point and position 4 the units digit, so both are empty here; the
  // point itself is written as 圆 by DigitName.
  static constexpr std::string_view places[] = {"",   "分", "角", "",   "",   "拾", "佰", "仟", "万",
                                                "拾", "佰", "仟", "亿", "拾", "佰", "仟", "万"};
  return position < std::size(places) ? places[position] : std::string_view();
}

// Every occurrence from left to right; what a replacement makes is not looked at again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // `from` must not be empty, or the search would never advance. As results are not rescanned,
  // 零零零零 becomes 零零 under the 零零零 step and needs the 零零 step after it.
  std::string out;
  size_t start = 0;
  for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
    out.append(text, start, found - start);
    out.append(to);
    start = found + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

void RemoveAll(std::string& text, std::string_view what) { ReplaceAll(text, what, {}); }

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

CString AmountToChineseCapitals(CString amount) {
  amount.Trim();
  std::string text = amount.ToUtf8();
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    RemoveAll(text, "-");
  }
  // The largest double prints 309 digits before the point, so the buffer holds any finite value.
  char formatted[512];
  std::snprintf(formatted, sizeof formatted, "%.2f", std::strtod(text.c_str(), nullptr));
  text = formatted;
  const size_t point = text.find('.');
  if (point == std::string::npos || point == 0)
    text += ".00";
  else if (point == text.size() - 2)
    text += "0";

  std::string raw;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const size_t position = text.size() - i;
    raw.append(DigitName(c));
    raw.append(PlaceName(position));
  }

  // The order matters, as later steps expect the zeros left by earlier ones. 1005.00 starts as
  // 壹仟零佰零拾伍圆零角零分; the place steps give 壹仟零零伍圆零角零分, then 零零 and 零角零分 contract it to 壹仟零伍圆整.
  static constexpr std::pair<std::string_view, std::string_view> steps[] = {
      {"零拾", "零"},           {"零佰", "零"},         {"零仟", "零"},     {"零零零", "零"},
      {"零零", "零"},           {"零角零分", "整"},     {"零分", "整"},     {"零角", "零"},
      {"零亿零万零圆", "亿圆"}, {"亿零万零圆", "亿圆"}, {"零亿零万", "亿"}, {"零万零圆", "万圆"},
      {"零亿", "亿"},           {"零万", "万"},         {"零圆", "圆"},     {"零零", "零"}};
  for (const auto& [from, to] : steps) ReplaceAll(raw, from, to);
  // An amount below one still begins with the empty yuan part: 0.05 arrives as 圆零伍分 and leaves as
  // 伍分.
  for (std::string_view lead : {"圆", "零", "角", "分"})
    if (StartsWith(raw, lead)) RemoveAll(raw, lead);

  // Only a zero amount is reduced to 整 alone. It returns before the sign is added, so a negative
  // amount that rounds to zero gets no 负.
  if (StartsWith(raw, "整")) return CString(u"零圆整");
  return CString::FromUtf8((negative ? std::string("负") : std::string()) + raw);
}
