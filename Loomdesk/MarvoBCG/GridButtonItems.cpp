/*
 * Draws two kinds of button cell and turns a press on them into a WM_COMMAND for the grid that
 * owns the cell. Mouse and key input of both classes takes one path: IsButtonPress or IsButtonKey
 * picks out the input that counts, then SendButtonCommand checks the enabled state and sends the
 * id. Other input goes on to the base class. The enabled test is shared with the drawing of the
 * text button, so its grey text and its refusal to send agree.
 */
#include "GridButtonItems.h"

#include "BCGPGridCtrl.h"
#include "BCGPGridRow.h"
#include "Cursor.h"
#include "GridItemDrawing.h"

IMPLEMENT_DYNCREATE(CButtonItem, CBCGPGridItem)

namespace loom::grid {

bool IsButtonPress(UINT uiMsg) { return uiMsg == WM_LBUTTONDOWN; }

bool IsButtonKey(UINT nChar) { return nChar == VK_SPACE || nChar == VK_RETURN; }

bool IsButtonEnabled(const CBCGPGridItem& item) {
  // An item that has no parent row is judged by its own flag alone.
  return item.IsEnabled() && (!item.GetParentRow() || item.GetParentRow()->IsEnabled());
}

BOOL SendButtonCommand(const CBCGPGridItem& item, UINT nCommandId) {
  if (!IsButtonEnabled(item)) return FALSE;
  CBCGPGridCtrl* grid = item.GetOwnerList();
  // SendMessage returns only after the grid has handled the command, and the item is not touched
  // after that.
  if (grid && grid->GetSafeHwnd()) grid->SendMessage(WM_COMMAND, nCommandId, 0);
  // The input also counts as taken when there was no grid window to send to.
  return TRUE;
}

}  // namespace loom::grid

// ---- CButtonItem ------------------------------------------------------------------------------------

CButtonItem::CButtonItem() { AllowEdit(FALSE); }

CButtonItem::CButtonItem(LPCWSTR lpszText, UINT nCommandId)
    : CBCGPGridItem(_variant_t(CString(lpszText ? lpszText : u""))), m_nCommandId(nCommandId) {
  AllowEdit(FALSE);
}

void CButtonItem::OnDrawValue(CDC* pDC, CRect rect) {
  OnFillBackground(pDC, rect);
  // The helper returns the text colour that suits the face it has just drawn; a disabled cell
  // replaces it with grey.
  COLORREF text = loom::grid::DrawPushButtonFace(pDC, rect, GetOwnerList());
  if (!loom::grid::IsButtonEnabled(*this)) text = loom::grid::kButtonShadow;
  const COLORREF oldText = pDC->SetTextColor(text);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(FormatItem(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The old mode and colour go back so that later drawing on the same DC is not affected.
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
}

BOOL CButtonItem::OnClickValue(UINT uiMsg, CPoint point) {
  if (loom::grid::IsButtonPress(uiMsg)) return loom::grid::SendButtonCommand(*this, m_nCommandId);
  return CBCGPGridItem::OnClickValue(uiMsg, point);
}

BOOL CButtonItem::OnSetCursor() const {
  ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
  return TRUE;
}

BOOL CButtonItem::PushChar(UINT nChar) {
  if (loom::grid::IsButtonKey(nChar)) return loom::grid::SendButtonCommand(*this, m_nCommandId);
  return CBCGPGridItem::PushChar(nChar);
}

// ---- CButtonIconItem ---------------------------------------------------------------------------------

CButtonIconItem::CButtonIconItem(UINT nCommandId, CImageList* pImageList, int nImage)
    : m_nCommandId(nCommandId), m_nImage(nImage) {
  AllowEdit(FALSE);
  m_images.SetTransparentColor(loom::grid::kButtonFace);
  if (pImageList) {
    m_images.AddImageList(*pImageList);
    m_images.SmoothResize(CBCGPToolBarImages::GetScreenScale());
  }
}

CButtonIconItem::~CButtonIconItem() = default;

void CButtonIconItem::OnDrawValue(CDC* pDC, CRect rect) {
  OnFillBackground(pDC, rect);
  const CSize size = m_images.GetImageSize();
  // Half the spare space goes on either side: a 16-pixel image in a 40-pixel cell starts 12 pixels
  // in. An image larger than the cell gives a negative offset.
  m_images.Draw(pDC, rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2, m_nImage);
}

BOOL CButtonIconItem::OnClickValue(UINT uiMsg, CPoint point) {
  if (loom::grid::IsButtonPress(uiMsg)) return loom::grid::SendButtonCommand(*this, m_nCommandId);
  return CBCGPGridItem::OnClickValue(uiMsg, point);
}

BOOL CButtonIconItem::PushChar(UINT nChar) {
  if (loom::grid::IsButtonKey(nChar)) return loom::grid::SendButtonCommand(*this, m_nCommandId);
  return CBCGPGridItem::PushChar(nChar);
}
