// Weights in whole 0.0001 kg and money in whole 0.01, so that sums of many
// entries neither drift nor show "-0.0000": the names the batch pages use for
// the exact decimals of common/Decimal.h.
#pragma once

#include "CString.h"
#include "Decimal.h"

inline constexpr long long kWeightUnitsPerKg = 10000;

inline long long ToWeightUnits(double kg) { return Decimal::FromDouble(kg, Decimal::kWeightPlaces).Units(); }
inline double FromWeightUnits(long long units) { return Decimal(units, Decimal::kWeightPlaces).ToDouble(); }
// The weight rounded to 0.0001 kg.
inline double RoundWeight(double kg) { return FromWeightUnits(ToWeightUnits(kg)); }
// "%.4f" of the rounded weight; never "-0.0000".
inline CString RoundedWeightText(double kg) { return ExactWeightText(kg); }
// Money rounded to 0.01.
inline double RoundMoney(double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces).ToDouble(); }
