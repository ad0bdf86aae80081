/*
 * Draws a read-only cell as up to three coloured blocks side by side, with their texts when the
 * cell is wide enough. Texts and colours are kept per block, and painting fetches them by block
 * number through GetText and GetColour.
 */
#include "GridBallColorItem.h"

#include <array>

#include "GridItemDrawing.h"

namespace {

constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);

// A block without a colour of its own becomes white, so painting always has a real colour to fill
// and compare with.
COLORREF BlockColour(COLORREF clr) { return clr == kNoColour ? RGB(255, 255, 255) : clr; }

}  // namespace

CBallColorBCGPGridCellItem::CBallColorBCGPGridCellItem(const CString& str1, const CString& str2, const CString& str3,
                                                       COLORREF clr1, COLORREF clr2, COLORREF clr3)
    : m_clr1(clr1), m_clr2(clr2), m_clr3(clr3), m_str1(str1), m_str2(str2), m_str3(str3) {
  AllowEdit(FALSE);
}

CBallColorBCGPGridCellItem::~CBallColorBCGPGridCellItem() = default;

void CBallColorBCGPGridCellItem::SetTexts(const CString& str1, const CString& str2, const CString& str3) {
  m_str1 = str1;
  m_str2 = str2;
  m_str3 = str3;
  Redraw();
}

// Other block numbers give an empty text, which OnDrawValue treats as no block.
CString CBallColorBCGPGridCellItem::GetText(int nBlock) const {
  return nBlock == 0 ? m_str1 : nBlock == 1 ? m_str2 : nBlock == 2 ? m_str3 : CString();
}

// Numbers other than 0 and 1 give the third colour.
COLORREF CBallColorBCGPGridCellItem::GetColour(int nBlock) const {
  return BlockColour(nBlock == 0 ? m_clr1 : nBlock == 1 ? m_clr2 : m_clr3);
}

void CBallColorBCGPGridCellItem::OnDrawValue(CDC* pDC, CRect rect) {
  OnFillBackground(pDC, rect);
  // Texts need a cell more than twice as wide as high: at height 20, from 41 pixels on.
  const bool withTexts = rect.Width() > 2 * rect.Height();
  CRect inner = rect;
  inner.DeflateRect(2, 2);
  // The last block takes the rounding remainder: an inner width of 100 gives 33, 33 and 34.
  const int third = inner.Width() / 3;
  const COLORREF oldText = pDC->GetTextColor();
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  for (int i = 0; i < 3; ++i) {
    const CString text = GetText(i);
    // An empty text leaves out the colour too; the other blocks keep their places.
    if (text.IsEmpty()) continue;
    CRect block(inner.left + i * third, inner.top, i == 2 ? inner.right : inner.left + (i + 1) * third, inner.bottom);
    if (block.Width() <= 0 || block.Height() <= 0) continue;
    const COLORREF colour = GetColour(i);
    pDC->FillSolidRect(&block, colour);
    if (!withTexts) continue;
    // Black on light blocks and white on dark ones keeps the text readable.
    pDC->SetTextColor(loom::grid::IsLightColour(colour) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    block.OffsetRect(1, 1);
    pDC->DrawText(text, &block, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  // The device context is shared, so its text mode and colour are put back for whatever is drawn
  // next.
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
}
