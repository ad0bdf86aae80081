/*
 * Draws a text in the object's rectangle with the style's colour, format and font size; the
 * setters mark the object dirty and redraw it only on request.
 */
#include "BCGPTextGaugeImpl.h"

IMPLEMENT_DYNAMIC(CBCGPTextGaugeImpl, CBCGPBaseVisualObject)

CBCGPTextGaugeImpl::CBCGPTextGaugeImpl(const CString& strText) : m_strText(strText) {}

CBCGPTextGaugeImpl::~CBCGPTextGaugeImpl() = default;

void CBCGPTextGaugeImpl::SetText(const CString& strText, BOOL bRedraw) {
  m_strText = strText;
  SetDirty();
  if (bRedraw) Redraw();
}

void CBCGPTextGaugeImpl::SetTextStyle(const BCGPChartTitleStyle& style, BOOL bRedraw) {
  m_style = style;
  SetDirty();
  if (bRedraw) Redraw();
}

void CBCGPTextGaugeImpl::OnDraw(CDC* pDC) {
  if (!pDC || m_rect.IsRectEmpty()) return;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_style.clrText);
  CFont font;
  CFont* old = nullptr;
  // CreatePointFont counts in tenths of a point, so size 12 passes 120. Without a usable size the
  // current font stays.
  if (m_style.nFontSize > 0 && font.CreatePointFont(m_style.nFontSize * 10, nullptr, pDC))
    old = pDC->SelectObject(&font);
  CRect r = m_rect;
  pDC->DrawText(m_strText, &r, m_style.nFormat | DT_NOPREFIX);
  if (old) pDC->SelectObject(old);
}
