// Check box and date-time cells.
#include "BCGPGridItems.h"

#include <algorithm>
#include <cmath>

#include "BCGPGridCtrl.h"
#include "BCGPGridRow.h"
#include "Gdi.h"

// Implements two cell kinds that keep their state in the base cell's variant. The check box cell
// has no editor: a click on the box or Space goes through Toggle, which writes the value and then
// reports the change. The date-time cell opens a CBCGPDateTimeCtrl, configured from the cell's
// flags and minimum date, and OnUpdateValue reads it back when the edit is taken. Display and
// typed text bypass the control and use FormatItem and TextToVar.
IMPLEMENT_SERIAL(CBCGPGridCheckItem, CBCGPGridItem, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CBCGPDateTimeCtrl, CDateTimeCtrl)
IMPLEMENT_SERIAL(CBCGPGridDateTimeItem, CBCGPGridItem, VERSIONABLE_SCHEMA | 1)

// ---- check box ----------------------------------------------------------------------------

CBCGPGridCheckItem::CBCGPGridCheckItem(bool bValue, DWORD_PTR dwData) : CBCGPGridItem(_variant_t(bValue), dwData) {}

// Converts into a local copy, so a cell that holds a number still reads as a check state (5 is
// checked, 0 is not) and its value keeps its type. A value that cannot be converted counts as
// unchecked.
BOOL CBCGPGridCheckItem::GetCheck() const {
  VARIANT b;
  VariantInit(&b);
  if (FAILED(VariantChangeType(&b, &m_varValue, 0, VT_BOOL))) return FALSE;
  return b.boolVal ? TRUE : FALSE;
}

void CBCGPGridCheckItem::SetCheck(BOOL bCheck, BOOL bRedraw) { SetValue(_variant_t(bCheck != FALSE), bRedraw); }

CRect CBCGPGridCheckItem::GetCheckRect() const {
  const CRect cell = GetRect();
  if (cell.IsRectEmpty()) return cell;
  CBCGPGridCtrl* grid = GetOwnerList();
  // 13 pixels at scale 1, but at least 4 less than the cell's height: scale 1.5 asks for 20, and
  // an 18-pixel cell cuts that to 14.
  const int side = std::min(static_cast<int>(std::lround(13 * (grid ? grid->GetScale() : 1.0))), cell.Height() - 4);
  const CPoint c = cell.CenterPoint();
  return CRect(c.x - side / 2, c.y - side / 2, c.x - side / 2 + side, c.y - side / 2 + side);
}

void CBCGPGridCheckItem::OnDrawValue(CDC* pDC, CRect rect) {
  OnFillBackground(pDC, rect);
  const CRect box = GetCheckRect();
  // Also ends the drawing when the cell is off screen and the box is empty.
  if (box.Width() < 4) return;
  const BOOL enabled = IsEnabled() && (!GetParentRow() || GetParentRow()->IsEnabled());
  pDC->FillSolidRect(&box, enabled ? RGB(255, 255, 255) : RGB(230, 230, 230));
  pDC->Draw3dRect(&box, RGB(112, 112, 112), RGB(112, 112, 112));
  if (!GetCheck()) return;
  // The tick: two strokes from the lower middle.
  CPen pen(PS_SOLID, std::max(2, box.Width() / 6), enabled ? RGB(0, 0, 0) : RGB(140, 140, 140));
  CPen* old = pDC->SelectObject(&pen);
  const int w = box.Width();
  // Corners as fractions of the box, so the tick scales with it: for a 13-pixel box they lie at
  // (2,6), (5,9) and (10,3).
  const POINT tick[3] = {{box.left + w / 5, box.top + w / 2},
                         {box.left + w * 2 / 5, box.top + w * 3 / 4},
                         {box.left + w * 4 / 5, box.top + w / 4}};
  pDC->Polyline(tick, 3);
  // The old pen goes back before the local pen is destroyed at the end of the method.
  pDC->SelectObject(old);
}

BOOL CBCGPGridCheckItem::Toggle() {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid || !grid->CanEditItem(this) || IsReadOnly()) return FALSE;
  SetCheck(!GetCheck(), TRUE);
  // Comes after SetCheck, so the owner told here already finds the new value.
  SetItemChanged();
  return TRUE;
}

BOOL CBCGPGridCheckItem::OnClickValue(UINT uiMsg, CPoint point) {
  if (uiMsg != WM_LBUTTONDOWN) return FALSE;
  CRect box = GetCheckRect();
  // Two pixels of tolerance around the box.
  box.InflateRect(2, 2);
  if (!box.PtInRect(point)) return FALSE;
  // The result is ignored: a click on the box counts as handled even when the cell refuses to
  // change.
  Toggle();
  return TRUE;
}

BOOL CBCGPGridCheckItem::OnDblClick(CPoint point) {
  (void)point;
  return TRUE;  // the two clicks have toggled it already
}

BOOL CBCGPGridCheckItem::PushChar(UINT nChar) {
  if (nChar != VK_SPACE) return FALSE;
  return Toggle();
}

BOOL CBCGPGridCheckItem::OnEdit(LPPOINT lptClick) {
  (void)lptClick;
  return FALSE;  // no editor: clicks and Space toggle
}

// ---- date-time control -----------------------------------------------------------------------

BOOL CBCGPDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CDateTimeCtrl::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  // State and limits given before the window existed were only stored; they reach the control
  // here.
  SetState(m_nFlags);
  ApplyRange();
  return TRUE;
}

void CBCGPDateTimeCtrl::SetState(UINT nFlags) {
  // Zero flags would leave no part to show, so they become date only.
  m_nFlags = nFlags ? nFlags : DTM_DATE;
  if (!m_hWnd) return;
  const bool date = m_nFlags & DTM_DATE, time = m_nFlags & DTM_TIME;
  SetFormat(date && time ? u"yyyy-MM-dd HH:mm:ss" : date ? u"yyyy-MM-dd" : u"HH:mm:ss");
}

BOOL CBCGPDateTimeCtrl::SetDate(const COleDateTime& date) { return SetTime(date); }

COleDateTime CBCGPDateTimeCtrl::GetDate() const {
  COleDateTime t;
  if (GetTime(t) != GDT_VALID) t.SetStatus(COleDateTime::null);
  return t;
}

void CBCGPDateTimeCtrl::SetMinDate(const COleDateTime& date) {
  m_min = date;
  m_bMin = true;
  ApplyRange();
}

void CBCGPDateTimeCtrl::SetMaxDate(const COleDateTime& date) {
  m_max = date;
  m_bMax = true;
  ApplyRange();
}

void CBCGPDateTimeCtrl::ApplyRange() {
  // An end that was not set is passed as null and stays open.
  if (m_hWnd && (m_bMin || m_bMax)) SetRange(m_bMin ? &m_min : nullptr, m_bMax ? &m_max : nullptr);
}

// ---- date-time cell -------------------------------------------------------------------------------

CBCGPGridDateTimeItem::CBCGPGridDateTimeItem() : CBCGPGridItem(_variant_t(COleDateTime::GetCurrentTime())) {}

CBCGPGridDateTimeItem::CBCGPGridDateTimeItem(const COleDateTime& date, DWORD_PTR dwData, UINT nFlags)
    : CBCGPGridItem(_variant_t(date), dwData), m_nFlags(nFlags) {}

void CBCGPGridDateTimeItem::SetDate(const COleDateTime& date, BOOL bRedraw) { SetValue(_variant_t(date), bRedraw); }

COleDateTime CBCGPGridDateTimeItem::GetDate() const {
  if (m_varValue.vt == VT_DATE) return COleDateTime(m_varValue.date);
  COleDateTime t;
  // Any other value type gives an invalid date instead of a conversion; CreateInPlaceEdit tests
  // for this status.
  t.SetStatus(COleDateTime::invalid);
  return t;
}

void CBCGPGridDateTimeItem::SetMinDate(const COleDateTime& date) {
  // Only stored: it takes effect when the next editor is created, and an open one keeps its range.
  m_dateMin = date;
  m_bMinDate = TRUE;
}

CString CBCGPGridDateTimeItem::FormatItem() {
  if (m_varValue.vt != VT_DATE) return CBCGPGridItem::FormatItem();
  const COleDateTime t(m_varValue.date);
  const bool date = m_nFlags & CBCGPDateTimeCtrl::DTM_DATE, time = m_nFlags & CBCGPDateTimeCtrl::DTM_TIME;
  return t.Format(date && time ? u"%Y-%m-%d %H:%M:%S" : date ? u"%Y-%m-%d" : u"%H:%M:%S");
}

BOOL CBCGPGridDateTimeItem::TextToVar(const CString& strText) {
  COleDateTime t;
  const DWORD flags = (m_nFlags & CBCGPDateTimeCtrl::DTM_TIME) ? DWORD{0} : DWORD{VAR_DATEVALUEONLY};
  if (!t.ParseDateTime(strText.GetString(), flags)) return FALSE;
  m_varValue = _variant_t(t);
  return TRUE;
}

CWnd* CBCGPGridDateTimeItem::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid) return nullptr;
  bDefaultFormat = FALSE;
  auto* ctrl = new CBCGPDateTimeCtrl;
  ctrl->SetState(m_nFlags);
  if (m_bMinDate) ctrl->SetMinDate(m_dateMin);
  if (!ctrl->Create(WS_CHILD, rectEdit, grid, 1)) {
    delete ctrl;
    return nullptr;
  }
  const COleDateTime value = GetDate();
  ctrl->SetDate(value.GetStatus() == COleDateTime::valid ? value : COleDateTime::GetCurrentTime());
  return ctrl;
}

BOOL CBCGPGridDateTimeItem::OnUpdateValue() {
  auto* ctrl = dynamic_cast<CBCGPDateTimeCtrl*>(GetInPlaceWnd());
  if (!ctrl) return CBCGPGridItem::OnUpdateValue();
  COleDateTime t = ctrl->GetDate();
  if (t.GetStatus() != COleDateTime::valid) return FALSE;
  // Drops the time of day that the control still carries, so 14:30 on the stored day compares
  // equal below and is not reported as a change.
  if (!(m_nFlags & CBCGPDateTimeCtrl::DTM_TIME)) t.SetDate(t.GetYear(), t.GetMonth(), t.GetDay());
  const _variant_t value(t);
  if (value == m_varValue) return TRUE;
  SetValue(value, TRUE);
  SetItemChanged();
  return TRUE;
}
