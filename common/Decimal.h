// Exact decimals for money (two places) and weights (four places): a whole number of units of
// 10^-places. Values from doubles are read by their shortest decimal form, so 1.15 is 1.15 and
// not 1.149999...; every rounding is half away from zero. Sums and products of them neither
// drift nor show "-0.00".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CString.h"

class Decimal {
 public:
  static constexpr int kMoneyPlaces = 2;
  static constexpr int kWeightPlaces = 4;

  Decimal() = default;
  // units / 10^places; places 0 to 9.
  Decimal(long long units, int places);

  // "-12.345", "12", ".5" (blanks around it allowed) rounded to places; nothing for any other text.
  static std::optional<Decimal> Parse(std::string_view text, int places);
  static std::optional<Decimal> ParseText(const CString& text, int places);
  // The double's shortest decimal form rounded to places (non-finite values give 0).
  static Decimal FromDouble(double value, int places);

  long long Units() const { return m_units; }
  int Places() const { return m_places; }
  double ToDouble() const;
  // The same value rounded to other places.
  Decimal Rounded(int places) const;
  // The exact product rounded to places.
  Decimal Times(const Decimal& other, int places) const;
  Decimal Plus(const Decimal& other) const;  // at the larger of the two places
  // Fixed with all places ("-0.50", "3.4500"); never a negative zero.
  std::string Text() const;
  CString ToCString() const { return CString::FromUtf8(Text()); }

  bool operator==(const Decimal& other) const;

 private:
  long long m_units = 0;
  int m_places = 0;
};

// The helpers the pages use.
inline CString ExactMoneyText(double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces).ToCString(); }
inline CString ExactWeightText(double kg) { return Decimal::FromDouble(kg, Decimal::kWeightPlaces).ToCString(); }
// pieces x unit value at the places, e.g. the pay of a record or its estimated weight.
CString DecimalProductText(long long pieces, double unit, int places);

// Weights in whole 0.0001 kg, so that sums of many entries neither drift nor show "-0.0000".
inline constexpr long long kWeightUnitsPerKg = 10000;
inline long long ToWeightUnits(double kg) { return Decimal::FromDouble(kg, Decimal::kWeightPlaces).Units(); }
inline double FromWeightUnits(long long units) { return Decimal(units, Decimal::kWeightPlaces).ToDouble(); }
// The weight rounded to 0.0001 kg.
inline double RoundWeight(double kg) { return FromWeightUnits(ToWeightUnits(kg)); }
// Money rounded to 0.01.
inline double RoundMoney(double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces).ToDouble(); }
