/*
 * Turns range names and dates into one another for a button that carries a date range in its
 * caption. DateRangeOfName is the core: Init, the caption test and the pop-up's answer all go
 * through it, so a name is computed afresh against the current day on those paths. The result is
 * kept in m_dtStart and m_dtEnd, which the getters render as text. A click opens a modal pop-up
 * filled from these fields, and its callback writes the choice back and tells the parent.
 */
#include "BtnTimeDrop.h"

#include <array>

#include "DlgTimeDrop.h"

IMPLEMENT_DYNAMIC(CBtnTimeDrop, CButton)

namespace loom::controls {
namespace {

// RangeNames hands these out in this order. DateRangeOfName compares its own literals and does not
// read the table, so a name added here also needs a branch there.
constexpr std::array<const char16_t*, 14> kRangeNames = {u"全部",   u"当天",   u"昨日",   u"本周",   u"本月",
                                                         u"本季度", u"本半年", u"本年",   u"近一天", u"近一周",
                                                         u"近一月", u"近三月", u"近半年", u"近一年"};

COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }
COleDateTime DayOnly(const COleDateTime& t) { return Day(t.GetYear(), t.GetMonth(), t.GetDay()); }
// Takes the day before the first of the next month, so leap years come out right: for February
// 2024 it steps back from 1 March and gives 29. December looks at January of the next year.
int DaysInMonth(int y, int m) {
  const COleDateTime first = m == 12 ? Day(y + 1, 1, 1) : Day(y, m + 1, 1);
  return (first - COleDateTimeSpan(1.0)).GetDay();
}
// The same day some months earlier, at the month's last day when it is shorter.
COleDateTime MonthsBack(const COleDateTime& t, int months) {
  int y = t.GetYear(), m = t.GetMonth() - months;
  // Borrows years until the month is in 1 to 12. January less 3 months gives -2, then 10 in the
  // year before; 31 March less 1 month becomes the last day of February.
  while (m <= 0) {
    m += 12;
    --y;
  }
  return Day(y, m, std::min(t.GetDay(), DaysInMonth(y, m)));
}
COleDateTime LastOfMonth(int y, int m) { return Day(y, m, DaysInMonth(y, m)); }

}  // namespace

std::vector<CString> RangeNames() { return std::vector<CString>(kRangeNames.begin(), kRangeNames.end()); }

// Matches the exact name and works on whole days, so the time in now is dropped. For an unknown
// name it returns FALSE and leaves start and end untouched, which ApplyRangeType relies on.
BOOL DateRangeOfName(const CString& name, const COleDateTime& now, COleDateTime& start, COleDateTime& end) {
  const COleDateTime today = DayOnly(now);
  const int y = today.GetYear(), m = today.GetMonth();
  const COleDateTimeSpan day(1.0);
  if (name == u"全部") {
    start = Day(1970, 1, 1), end = today;
  } else if (name == u"当天") {
    start = today, end = today;
  } else if (name == u"昨日") {
    start = today - day, end = start;
  } else if (name == u"本周") {  // Monday to Sunday
    // GetDayOfWeek counts from Sunday as 1, so Monday gives (2 + 5) % 7 = 0 and Sunday gives (1 +
    // 5) % 7 = 6 days to go back.
    const int fromMonday = (today.GetDayOfWeek() + 5) % 7;
    start = today - COleDateTimeSpan(static_cast<double>(fromMonday));
    end = start + COleDateTimeSpan(6.0);
  } else if (name == u"本月") {
    start = Day(y, m, 1), end = LastOfMonth(y, m);
  } else if (name == u"本季度") {
    // Integer division finds the quarter's first month: for August (8 - 1) / 3 * 3 + 1 = 7, so the
    // range runs from July to the end of September.
    const int first = (m - 1) / 3 * 3 + 1;
    start = Day(y, first, 1), end = LastOfMonth(y, first + 2);
  } else if (name == u"本半年") {
    const int first = m <= 6 ? 1 : 7;
    start = Day(y, first, 1), end = LastOfMonth(y, first + 5);
  } else if (name == u"本年") {
    start = Day(y, 1, 1), end = Day(y, 12, 31);
  } else if (name == u"近一天") {
    // From here on the ranges step back from today and end on it, while the calendar ranges above
    // may end in the future.
    start = today - day, end = today;
  } else if (name == u"近一周") {
    start = today - COleDateTimeSpan(7.0), end = today;
  } else if (name == u"近一月") {
    start = MonthsBack(today, 1), end = today;
  } else if (name == u"近三月") {
    start = MonthsBack(today, 3), end = today;
  } else if (name == u"近半年") {
    start = MonthsBack(today, 6), end = today;
  } else if (name == u"近一年") {
    start = MonthsBack(today, 12), end = today;
  } else {
    return FALSE;
  }
  return TRUE;
}

}  // namespace loom::controls

namespace {
CString DayText(const COleDateTime& t) {
  // A default-constructed date holds 0.0 and is valid to COleDateTime, so zero is tested
  // separately to count as unset.
  return (t.GetStatus() != COleDateTime::valid || t.m_dt == 0.0) ? CString() : t.Format(u"%Y-%m-%d");
}
}  // namespace

BEGIN_MESSAGE_MAP(CBtnTimeDrop, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CBtnTimeDrop::OnClicked)
END_MESSAGE_MAP()

CBtnTimeDrop::CBtnTimeDrop() {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  m_dtStart = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
  m_dtEnd = m_dtStart;
}

BOOL CBtnTimeDrop::IsRangeCaption(const CString& text) {
  COleDateTime a, b;
  return loom::controls::DateRangeOfName(text, COleDateTime::GetCurrentTime(), a, b);
}

// The range comes from the caption, not from nRangeType, so the caption has to be set before this
// call.
void CBtnTimeDrop::Init(int nRangeType) {
  m_bPopupEnabled = TRUE;
  m_nRangeType = nRangeType;
  ApplyRangeType(COleDateTime::GetCurrentTime());
}

void CBtnTimeDrop::ApplyRangeType(const COleDateTime& today) {
  CString caption;
  if (m_hWnd) GetWindowText(caption);
  // The result is ignored on purpose: with a caption of two dates, or no window, the stored range
  // simply stays.
  loom::controls::DateRangeOfName(caption, today, m_dtStart, m_dtEnd);
}

void CBtnTimeDrop::SetDateRange(const COleDateTime& start, const COleDateTime& end) {
  m_dtStart = start;
  m_dtEnd = end;
  if (m_hWnd) SetWindowText(DayText(start) + u"_" + DayText(end));
}

void CBtnTimeDrop::GetDateRange(COleDateTime& start, COleDateTime& end) const {
  start = m_dtStart;
  end = m_dtEnd;
}

void CBtnTimeDrop::GetDateRangeText(CString& start, CString& end) const {
  start = DayText(m_dtStart);
  end = DayText(m_dtEnd);
}

void CBtnTimeDrop::GetRangeTextShifted(CString& start, CString& end, int startDays, int endDays) const {
  start = DayText(m_dtStart);
  end = DayText(m_dtEnd);
  // The emptiness test comes before the shift, because an unset date plus some days would turn
  // into a real date. A start of 2026-12-01 with startDays -1 gives "2026-11-30".
  if (!start.IsEmpty() && startDays) start = DayText(m_dtStart + COleDateTimeSpan(static_cast<double>(startDays)));
  if (!end.IsEmpty() && endDays) end = DayText(m_dtEnd + COleDateTimeSpan(static_cast<double>(endDays)));
}

void CBtnTimeDrop::ClosePopupDlg(BOOL ok, const CString& caption, const COleDateTime& start, const COleDateTime& end) {
  if (!ok) return;
  // A named choice keeps its name as the caption and its dates are recomputed here; the passed
  // dates count only when the caption is empty or no range name.
  if (!caption.IsEmpty() &&
      loom::controls::DateRangeOfName(caption, COleDateTime::GetCurrentTime(), m_dtStart, m_dtEnd)) {
    if (m_hWnd) SetWindowText(caption);
  } else {
    SetDateRange(start, end);
  }
  // The parent gets pointers to these local copies, which live only until SendMessage returns, so
  // a handler must copy the dates.
  COleDateTime s = m_dtStart, e = m_dtEnd;
  if (CWnd* parent = GetParent())
    parent->SendMessage(UM_DATE_RANGE_CHOSEN, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
}

BOOL CBtnTimeDrop::OnClicked() {
  OpenPopup();
  return FALSE;  // the parent sees the click too
}

BOOL CBtnTimeDrop::OpenPopup() {
  if (!m_bPopupEnabled || !m_hWnd) return FALSE;
  CDlgTimeDrop dlg(this);
  dlg.m_dtStart = m_dtStart;
  dlg.m_dtEnd = m_dtEnd;
  dlg.m_nRangeType = m_nRangeType;
  CString caption;
  GetWindowText(caption);
  // Only a range name is passed on; a caption made of two dates leaves the pop-up's caption as it
  // was, and the dates set above carry the range.
  if (IsRangeCaption(caption)) dlg.m_strCaption = caption;
  // The choice comes back through this callback, and DoModal's own result is not used.
  dlg.m_fnClosePopup = [this](BOOL ok, CDlgTimeDrop& d) { ClosePopupDlg(ok, d.m_strCaption, d.m_dtStart, d.m_dtEnd); };
  dlg.DoModal();
  return TRUE;
}
