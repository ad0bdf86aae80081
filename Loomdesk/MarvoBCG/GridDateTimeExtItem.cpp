/*
 * Formats a date cell with its own pattern, blanks the "no date" value and sets the earliest date
 * the in-place editor accepts. IsNoDate serves both the display and the choice of that minimum.
 */
#include "GridDateTimeExtItem.h"

CBCGPGridDateTimeExtItem::CBCGPGridDateTimeExtItem(const COleDateTime& date, DWORD_PTR dwData, UINT nFlags)
    : CBCGPGridDateTimeItem(date, dwData, nFlags) {}

CBCGPGridDateTimeExtItem::~CBCGPGridDateTimeExtItem() = default;

BOOL CBCGPGridDateTimeExtItem::SetDateFormat(LPCWSTR lpszFormat) {
  m_strFormat = lpszFormat ? CString(lpszFormat) : CString();
  Redraw();
  return TRUE;
}

bool CBCGPGridDateTimeExtItem::IsNoDate(const COleDateTime& date) {
  // The status comes first, so an invalid date does not count as "no date".
  return date.GetStatus() == COleDateTime::valid && date == COleDateTime(1971, 1, 1, 0, 0, 0);
}

CString CBCGPGridDateTimeExtItem::FormatItem() {
  if (m_varValue.vt != VT_DATE) return CBCGPGridDateTimeItem::FormatItem();
  const COleDateTime date(m_varValue.date);
  if (IsNoDate(date)) return CString();
  return date.Format(m_strFormat.GetString());
}

CWnd* CBCGPGridDateTimeExtItem::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) {
  CWnd* editor = CBCGPGridDateTimeItem::CreateInPlaceEdit(rectEdit, bDefaultFormat);
  auto* ctrl = dynamic_cast<CBCGPDateTimeCtrl*>(editor);
  // The cast also gives null when no editor was created, and that null is then returned unchanged.
  if (!ctrl || !m_bMinDateNow) return editor;
  const COleDateTime now = COleDateTime::GetCurrentTime();
  const COleDateTime held = GetDate();
  if (held.GetStatus() == COleDateTime::valid && !IsNoDate(held) && held < now) {
    // A date already before now stays what it is until the user picks another.
    ctrl->SetMinDate(held);
  } else {
    // "No date" lands here too; as 1971 lies before now, it would otherwise become the minimum.
    ctrl->SetMinDate(now);
  }
  return editor;
}
