/*
 * Draws the saved accounts and turns a click on an entry's right edge into a delete request. A
 * button release goes from the combo to its drop list, which tests the column, stores the entry's
 * index in the combo, closes the list and has the combo notify its owner window. The text and the
 * mark are painted by the m_fnDrawItem callback; without it an entry is only a coloured bar.
 */
#include "LoginComboBox.h"

#include "Gdi.h"

namespace {
// The system colours of selected and plain entries.
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
}  // namespace

IMPLEMENT_DYNAMIC(CLoginListBox, CListBox)
IMPLEMENT_DYNAMIC(CLoginComboBox, CComboBox)

int CLoginListBox::HitTestDeleteMark(int x, int listRight) {
  // The column is one pixel wider than the mark: for a list 200 wide it runs from x = 183 to x =
  // 199.
  const int left = listRight - CLoginComboBox::kMarkCx - 1;
  if (m_pOwnerCombo == nullptr) return left;
  m_pOwnerCombo->m_bOnDeleteMark = 0;
  if (m_pOwnerCombo->GetSafeHwnd() != nullptr && m_pOwnerCombo->m_bDeleteMarks == 1 && x >= left && x <= listRight - 1)
    m_pOwnerCombo->m_bOnDeleteMark = 1;
  return left;
}

BOOL CLoginListBox::OnRelease(int x, int listRight, int entry) {
  HitTestDeleteMark(x, listRight);
  if (m_pOwnerCombo == nullptr) return FALSE;
  m_pOwnerCombo->m_nDeleteIndex = -1;
  if (m_pOwnerCombo->m_bOnDeleteMark == 0) return FALSE;
  // The index has to be set before NotifyDelete: SendMessage returns only after the owner's
  // handler has run, and that handler can read the index.
  m_pOwnerCombo->m_nDeleteIndex = entry;
  m_pOwnerCombo->ShowDropDown(FALSE);
  m_pOwnerCombo->NotifyDelete();
  return TRUE;
}

void CLoginComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  SubclassDropList();
}

void CLoginComboBox::SubclassDropList() {
  if (m_pOwnerCombo != nullptr) return;
  m_pOwnerCombo = this;
  m_dropList.m_pOwnerCombo = this;
}

BOOL CLoginComboBox::OnDropListButtonUp(CPoint pt, int listWidth, int entry) {
  if (entry < 0) return FALSE;
  return m_dropList.OnRelease(pt.x, listWidth, entry);
}

void CLoginComboBox::NotifyDelete() {
  CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
  if (target == nullptr) return;
  NMHDR header{};
  header.hwndFrom = GetSafeHwnd();
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  header.code = kNotifyDelete;
  target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&header));
}

void CLoginComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Windows passes item -1 when there is no entry to draw, as in an empty list.
  if (lpDrawItemStruct == nullptr || lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  if (dc == nullptr) return;
  const CRect item(lpDrawItemStruct->rcItem);
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  dc->SetBkMode(TRANSPARENT);
  if (selected) {
    dc->SetTextColor(kHighlightText);
    dc->FillSolidRect(&item, kHighlight);
    if ((lpDrawItemStruct->itemAction & ODA_FOCUS) != 0) {
      CBrush focus(kHighlightText);
      dc->FrameRect(&item, &focus);
    }
  } else {
    dc->SetTextColor(kWindowText);
    dc->FillSolidRect(&item, kWindow);
  }
  if (!m_fnDrawItem) return;
  CRect mark;
  mark.left = item.right - kMarkCx - 1;
  mark.right = item.right - 1;
  // Centres the mark vertically: an entry from y = 40 to 88 gets its mark from 56 to 72.
  mark.top = item.top + (item.Height() - kMarkCy) / 2;
  mark.bottom = mark.top + kMarkCy;
  m_fnDrawItem(dc, item, lpDrawItemStruct->itemData, selected ? 1 : 0, mark);
}

void CLoginComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
