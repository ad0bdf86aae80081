/*
 * Turns a named range such as 本周 into start and end dates and stores them in a tile. Names must
 * match exactly; for other text the dates are left as they were and the tile is not touched.
 */
#include "NavigationCustomRange.h"

#include "NavigationChartCtrlBasic.h"
#include "PageJumpParams.h"

BOOL CustomRangeDates(const CString& strText, const COleDateTime& now, CString& strStart, CString& strEnd) {
  if (now.GetStatus() != COleDateTime::valid) return FALSE;
  constexpr char16_t kFormat[] = u"%Y-%m-%d";
  const COleDateTimeSpan day(1, 0, 0, 0);
  COleDateTime start = now, end = now;
  if (strText == u"全部") {
    start.SetDate(1970, 1, 1);
  } else if (strText == u"当天") {
  } else if (strText == u"昨日") {
    start = end = now - day;
  } else if (strText == u"本周") {
    // GetDayOfWeek counts from Sunday as 1, so a Wednesday (4) becomes 3 and the start goes back
    // two days to Monday.
    const int weekday = now.GetDayOfWeek() == 1 ? 7 : now.GetDayOfWeek() - 1;  // Monday 1 … Sunday 7
    start = now - COleDateTimeSpan(weekday - 1, 0, 0, 0);
  } else if (strText == u"本月") {
    start.SetDate(now.GetYear(), now.GetMonth(), 1);
  } else if (strText == u"本年") {
    start.SetDate(now.GetYear(), 1, 1);
  } else {
    return FALSE;
  }
  strStart = start.Format(kFormat);
  strEnd = end.Format(kFormat);
  return TRUE;
}

void ResolveCustomRange(CNavigationChartCtrlBasic* pTile) {
  if (!pTile) return;
  CString text, start, end;
  pTile->GetCustomRange(text, start, end);
  if (CustomRangeDates(text, JumpRecordNow(), start, end)) pTile->SetCustomRange(text, start, end);
}
