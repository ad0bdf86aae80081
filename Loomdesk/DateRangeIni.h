// The remembered date range of a page: a date-range button's caption and range in the user INI.
#pragma once

#include "CString.h"

class CBtnTimeDrop;

// A date-range button's caption and range under "DATACTRL_TYPE", "DATACTRL_START" and
// "DATACTRL_END" of the section: read back (both dates present: the range and a non-empty
// caption, else "全部"; then Init(1), so that a range name recomputes from today) and written.
void RestoreDateRangeButton(CBtnTimeDrop& button, const CString& section);
void StoreDateRangeButton(CBtnTimeDrop& button, const CString& section);
