// An amount written in Chinese capital figures, as totals are written a second time on printed
// statements: "1234.5" gives "壹仟贰佰叁拾肆圆伍角整".
#pragma once

#include "CString.h"

// The amount text (trimmed; its leading number read, "%.2f") in capitals: "零圆整" for nothing,
// "负" in front of a negative amount, "整" when there are no fen. Integer parts of more than 13
// digits write their leading digits without place names.
CString AmountToChineseCapitals(CString amount);
