// Number helpers of the grid code: tolerant comparison of reals and the
// shortest text of a decimal number.
#pragma once

#include "CString.h"
#include "Types.h"

// |a - b| < 1e-6.
BOOL IsDoubleEqual(double a, double b);
// |a - b| < 1e-6, the difference taken in single precision.
BOOL IsFloatEqual(float a, float b);
// "12.500" -> "12.5", "3.000" -> "3"; a text without a decimal point stays as it is.
CString TrimTrailingZeros(CString number);
