// Weights in whole 0.0001 kg and money in whole 0.01, so that sums of many
// entries neither drift nor show "-0.0000".
#pragma once

#include <cmath>

#include "CString.h"

inline constexpr long long kWeightUnitsPerKg = 10000;

inline long long ToWeightUnits(double kg) { return std::llround(kg * kWeightUnitsPerKg); }
inline double FromWeightUnits(long long units) { return static_cast<double>(units) / kWeightUnitsPerKg; }
// The weight rounded to 0.0001 kg.
inline double RoundWeight(double kg) { return FromWeightUnits(ToWeightUnits(kg)); }
// "%.4f" of the rounded weight; never "-0.0000".
inline CString RoundedWeightText(double kg) {
  const long long units = ToWeightUnits(kg);
  CString text;
  text.Format(u"%s%lld.%04lld", units < 0 ? u"-" : u"", std::llabs(units) / kWeightUnitsPerKg,
              std::llabs(units) % kWeightUnitsPerKg);
  return text;
}
// Money rounded to 0.01.
inline double RoundMoney(double value) { return static_cast<double>(std::llround(value * 100)) / 100; }
