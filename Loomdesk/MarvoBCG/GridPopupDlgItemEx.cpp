/*
 * Adds the drop-down button to the library's pop-up cell. Each override leaves the rest to the
 * base class, and m_rectButton holds the area last computed, on a move, a resize or a press.
 */
#include "GridPopupDlgItemEx.h"

#include "GridPopupButtonArea.h"

IMPLEMENT_DYNCREATE(CBCGPGridPopupDlgItem_Ex1, CBCGPGridPopupDlgItem)

CBCGPGridPopupDlgItem_Ex1::CBCGPGridPopupDlgItem_Ex1() = default;

CBCGPGridPopupDlgItem_Ex1::CBCGPGridPopupDlgItem_Ex1(const CString& strValue, CRuntimeClass* pDlgClass,
                                                     UINT nIDTemplate, int nResize, int bRightAlign)
    : CBCGPGridPopupDlgItem(strValue, pDlgClass, nIDTemplate, nResize, bRightAlign ? TRUE : FALSE) {}

CBCGPGridPopupDlgItem_Ex1::~CBCGPGridPopupDlgItem_Ex1() = default;

void CBCGPGridPopupDlgItem_Ex1::OnDrawValue(CDC* pDC, CRect rect) {
  CBCGPGridPopupDlgItem::OnDrawValue(pDC, rect);
  loom::grid::DrawPopupButtonArea(*this, pDC, rect);
}

BOOL CBCGPGridPopupDlgItem_Ex1::OnClickValue(UINT uiMsg, CPoint point) {
  // A press on the button must not reach the base class as well, since the pop-up is open by then.
  if (loom::grid::ClickPopupButtonArea(*this, m_rectButton, uiMsg, point)) return TRUE;
  return CBCGPGridPopupDlgItem::OnClickValue(uiMsg, point);
}

void CBCGPGridPopupDlgItem_Ex1::OnPosSizeChanged(CRect rectOld) {
  CBCGPGridPopupDlgItem::OnPosSizeChanged(rectOld);
  // Computed after the base call, so that it follows the cell's new rectangle.
  m_rectButton = loom::grid::PopupButtonArea(*this);
}

void CBCGPGridPopupDlgItem_Ex1::ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) {
  CBCGPGridPopupDlgItem::ClosePopupDlg(lpszEditValue, bOK, dwUserData);
  Redraw();
}
