// A tile's custom range named by a preset ("全部", "当天", "昨日", "本周", "本月", "本年") gets the
// dates that name means now; any other text keeps its saved dates.
#pragma once

#include "DateTime.h"

class CNavigationChartCtrlBasic;

// The preset's start and end ("%Y-%m-%d") at the time; FALSE for a text that names none.
BOOL CustomRangeDates(const CString& strText, const COleDateTime& now, CString& strStart, CString& strEnd);
// The tile's range dates from its range text at the page's now (the jump records' clock).
void ResolveCustomRange(CNavigationChartCtrlBasic* pTile);
// A title's days of a range, "M.D-M.D" with the end a second earlier (an end given as the next
// midnight shows the last day); empty unless the text is longer than three characters and both
// dates read.
CString RangeDaysText(const CString& strText, const CString& strStart, const CString& strEnd);
