/*
 * Draws the items of an owner-drawn combo box, and a prompt in its closed field while nothing is
 * chosen. SetPrompt just stores text and colour and asks for a repaint; DrawItem decides between
 * item and prompt.
 */
#include "BCGPComboBox.h"

#include "Gdi.h"

IMPLEMENT_DYNCREATE(CBCGPComboBox, CComboBox)

void CBCGPComboBox::SetPrompt(LPCTSTR lpszPrompt, COLORREF clrText, BOOL bRedraw) {
  m_strPrompt = lpszPrompt ? lpszPrompt : u"";
  m_clrPrompt = clrText == static_cast<COLORREF>(-1) ? kDefaultPromptColor : clrText;
  if (bRedraw && m_hWnd) Invalidate();
}

void CBCGPComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct || !lpDrawItemStruct->hDC) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rect(lpDrawItemStruct->rcItem);
  const UINT state = lpDrawItemStruct->itemState;
  // The closed field can also arrive as selected, when it has the focus; it keeps the plain white
  // look.
  const bool selected = (state & ODS_SELECTED) != 0 && (state & ODS_COMBOBOXEDIT) == 0;
  pDC->FillSolidRect(rect, selected ? RGB(51, 153, 255) : RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);

  CString text;
  COLORREF color = (state & ODS_DISABLED) != 0 ? RGB(160, 160, 160) : selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
  const int index = static_cast<int>(lpDrawItemStruct->itemID);
  // An item id of -1 turns negative in the cast and falls through to the prompt, which the
  // drop-down list never shows.
  if (index >= 0 && index < GetCount()) {
    GetLBText(index, text);
  } else if ((state & ODS_COMBOBOXEDIT) != 0) {
    text = m_strPrompt;
    color = m_clrPrompt;
  }
  if (text.IsEmpty()) return;
  pDC->SetTextColor(color);
  rect.DeflateRect(3, 0);
  pDC->DrawText(text, rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
