/*
 * Compares reals with a tolerance and shortens decimal texts.
 */
#include "GridNumberHelpers.h"

#include <cmath>

BOOL IsDoubleEqual(double a, double b) { return std::fabs(a - b) < 1e-6 ? TRUE : FALSE; }

BOOL IsFloatEqual(float a, float b) { return std::fabs(static_cast<float>(a - b)) < 1e-6f ? TRUE : FALSE; }

CString TrimTrailingZeros(CString number) {
  // Without this check "100" would lose its zeros and become "1".
  if (number.Find(u'.') < 0) return number;
  number.TrimRight(u'0');
  number.TrimRight(u'.');
  return number;
}
