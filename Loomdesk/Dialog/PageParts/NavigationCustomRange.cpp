/*
 * Turns a tile's preset range name into concrete dates and formats a range's days for a title.
 * ResolveCustomRange reads the tile's three texts, lets CustomRangeDates replace the dates if the
 * text is a preset, and writes them back only then.
 */
#include "NavigationCustomRange.h"

#include <algorithm>
#include <iterator>

#include "BtnTimeDrop.h"
#include "NavigationChartCtrlBasic.h"
#include "PageJumpParams.h"
#include "TextHelpers.h"

BOOL CustomRangeDates(const CString& strText, const COleDateTime& now, CString& strStart, CString& strEnd) {
  // The date button's other names (本季度, 近一周, …) are no presets of a tile.
  constexpr const char16_t* kPresets[] = {u"全部", u"当天", u"昨日", u"本周", u"本月", u"本年"};
  // Both output strings stay untouched on every FALSE return, so a caller may pass in its saved
  // dates.
  if (now.GetStatus() != COleDateTime::valid ||
      std::none_of(std::begin(kPresets), std::end(kPresets), [&](const char16_t* p) { return strText == p; }))
    return FALSE;
  COleDateTime start, end;
  if (!loom::controls::DateRangeOfName(strText, now, start, end)) return FALSE;
  // A tile's range runs up to now; only yesterday's ends before.
  if (strText != u"昨日") end = now;
  constexpr char16_t kFormat[] = u"%Y-%m-%d";
  // Only the day is kept: with now at 14:30, the end text is today's date without the time.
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

CString RangeDaysText(const CString& strText, const CString& strStart, const CString& strEnd) {
  // The presets have two characters each, so they give no days and a title falls back to the name.
  if (strText.GetLength() <= 3 || strStart.IsEmpty() || strEnd.IsEmpty()) return CString();
  const COleDateTime start = ParseDateTimeText(strStart);
  COleDateTime end = ParseDateTimeText(strEnd);
  if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid) return CString();
  // A range from 1 May to midnight of 1 June steps back to 31 May 23:59:59 and reads 5.1-5.31.
  end -= COleDateTimeSpan(0, 0, 0, 1);
  CString days;
  days.Format(u"%d.%d-%d.%d", start.GetMonth(), start.GetDay(), end.GetMonth(), end.GetDay());
  return days;
}
