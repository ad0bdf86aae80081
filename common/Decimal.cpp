/*
 * Holds a decimal as a 64-bit count of units and a number of places, and calculates in 128-bit
 * integers so that digits are dropped in one rounding step at the end. Text enters through Parse,
 * and a double is first printed as text and then takes the same way. Operations on two values
 * bring them to a common number of places through Rounded, or add up their places as Times does.
 */
#include "Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr long long kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

int ClampPlaces(int places) { return places < 0 ? 0 : places > 9 ? 9 : places; }

// value / 10^drop, half away from zero.
__int128 DivideRounded(__int128 value, int drop) {
  if (drop <= 0) return value;
  __int128 divisor = 1;
  for (int i = 0; i < drop; ++i) divisor *= 10;
  const bool negative = value < 0;
  const __int128 magnitude = negative ? -value : value;
  __int128 quotient = magnitude / divisor;
  // Doubling the remainder avoids a fraction: 12345 with one digit dropped leaves 1234 and
  // remainder 5, and 10 >= 10 rounds up to 1235. Working on the magnitude makes -12345 give -1235.
  if ((magnitude % divisor) * 2 >= divisor) ++quotient;
  return negative ? -quotient : quotient;
}

__int128 Scaled(__int128 value, int places) {
  for (int i = 0; i < places; ++i) value *= 10;
  return value;
}

}  // namespace

Decimal::Decimal(long long units, int places) : m_units(units), m_places(ClampPlaces(places)) {}

std::optional<Decimal> Decimal::Parse(std::string_view text, int places) {
  places = ClampPlaces(places);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  __int128 digits = 0;
  int fraction = 0, count = 0;
  bool point = false;
  for (char ch : text) {
    if (ch == '.' && !point) {
      point = true;
      continue;
    }
    if (ch < '0' || ch > '9') return std::nullopt;
    // Leading and trailing zeros count as digits too. Thirty digits stay within the range of
    // __int128, so the sum below cannot overflow.
    if (++count > 30) return std::nullopt;
    digits = digits * 10 + (ch - '0');
    if (point) ++fraction;
  }
  // Catches blank text, a lone sign and a lone point, which all pass the loop without a digit.
  if (count == 0) return std::nullopt;
  // "1.155" gives digits 1155 and fraction 3: at two places one digit is dropped for 116, at four
  // places one zero is added for 11550.
  const __int128 units =
      fraction > places ? DivideRounded(digits, fraction - places) : Scaled(digits, places - fraction);
  return Decimal(static_cast<long long>(negative ? -units : units), places);
}

std::optional<Decimal> Decimal::ParseText(const CString& text, int places) {
  // The named string keeps the bytes alive while Parse reads them through a view.
  const std::string utf8 = text.ToUtf8();
  return Parse(std::string_view(utf8), places);
}

Decimal Decimal::FromDouble(double value, int places) {
  if (!std::isfinite(value)) return Decimal(0, places);
  // Fixed notation is needed because Parse refuses an exponent, and it can take over 300
  // characters for very large or very small doubles.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec != std::errc())
    return Decimal(std::llround(value * static_cast<double>(kPowers[ClampPlaces(places)])), places);
  return Parse(std::string_view(text, static_cast<std::size_t>(result.ptr - text)), places)
      .value_or(Decimal(0, places));
}

double Decimal::ToDouble() const { return static_cast<double>(m_units) / static_cast<double>(kPowers[m_places]); }

Decimal Decimal::Rounded(int places) const {
  places = ClampPlaces(places);
  if (places >= m_places) return Decimal(static_cast<long long>(Scaled(m_units, places - m_places)), places);
  return Decimal(static_cast<long long>(DivideRounded(m_units, m_places - places)), places);
}

Decimal Decimal::Times(const Decimal& other, int places) const {
  places = ClampPlaces(places);
  // Two 64-bit factors always fit in 128 bits, so nothing is lost before the rounding. 3 times
  // 0.125 held at nine places is 375000000; at two places seven digits go, giving 38, or 0.38.
  const __int128 product = static_cast<__int128>(m_units) * other.m_units;
  const int scale = m_places + other.m_places;
  const __int128 units = scale > places ? DivideRounded(product, scale - places) : Scaled(product, places - scale);
  return Decimal(static_cast<long long>(units), places);
}

Decimal Decimal::Plus(const Decimal& other) const {
  // Taking the larger number of places means neither side is rounded: 1.5 and 0.25 become 150 and
  // 25, together 1.75.
  const int places = m_places > other.m_places ? m_places : other.m_places;
  return Decimal(Rounded(places).m_units + other.Rounded(places).m_units, places);
}

std::string Decimal::Text() const {
  // Negating in unsigned arithmetic also works for the smallest long long, whose positive
  // counterpart does not fit the signed type.
  const unsigned long long magnitude =
      m_units < 0 ? 0ULL - static_cast<unsigned long long>(m_units) : static_cast<unsigned long long>(m_units);
  const auto power = static_cast<unsigned long long>(kPowers[m_places]);
  std::string text = (m_units < 0 ? "-" : "") + std::to_string(magnitude / power);
  if (m_places > 0) {
    // The remainder loses its leading zeros and gets them back here: 305 units at two places leave
    // 5, written as "05" for "3.05".
    std::string fraction = std::to_string(magnitude % power);
    text += "." + std::string(static_cast<std::size_t>(m_places) - fraction.size(), '0') + fraction;
  }
  return text;
}

// Compares values, not representations, so 1.5 equals 1.50.
bool Decimal::operator==(const Decimal& other) const {
  const int places = m_places > other.m_places ? m_places : other.m_places;
  return Rounded(places).m_units == other.Rounded(places).m_units;
}

CString DecimalProductText(long long pieces, double unit, int places) {
  // The unit keeps nine places until after the multiplication; rounding 0.125 to 0.13 first would
  // turn 3 pieces into 0.39 instead of 0.38.
  return Decimal(pieces, 0).Times(Decimal::FromDouble(unit, 9), places).ToCString();
}
