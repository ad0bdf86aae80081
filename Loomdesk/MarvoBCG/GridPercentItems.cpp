/*
 * Paints percentage cells in the background step, so that the text the base class draws later lies
 * on top. The limit-line class first runs the bar class's step and then adds its line; both pass
 * on the text colour of the library's background.
 */
#include "GridPercentItems.h"

#include <algorithm>

#include "BCGPGridCtrl.h"
#include "GridItemDrawing.h"

namespace {

int ClampPercent(int nPercent) { return std::clamp(nPercent, 0, 100); }

}  // namespace

// ---- CPercentBCGPGridCellItem ----------------------------------------------------------------------

CPercentBCGPGridCellItem::CPercentBCGPGridCellItem(const CString& strText, int nPercent)
    : CBCGPGridItem(_variant_t(strText)), m_nPercent(ClampPercent(nPercent)) {
  AllowEdit(FALSE);
}

CPercentBCGPGridCellItem::~CPercentBCGPGridCellItem() = default;

COLORREF CPercentBCGPGridCellItem::GetBarColour() const {
  const CBCGPGridCtrl* grid = GetOwnerList();
  // Without a grid the background is taken as white, which gives the light green bar.
  const COLORREF back = grid ? grid->GetGridColor(CBCGPGridCtrl::GridColor::Background) : RGB(255, 255, 255);
  return loom::grid::IsLightColour(back) ? RGB(168, 255, 168) : RGB(0, 205, 102);
}

COLORREF CPercentBCGPGridCellItem::OnFillBackground(CDC* pDC, CRect rect) {
  const COLORREF text = CBCGPGridItem::OnFillBackground(pDC, rect);
  CRect bar = rect;
  // Multiplying before dividing keeps the integer result: 120 pixels at 33 percent give 39,
  // whereas 33 / 100 first would give 0.
  bar.right = bar.left + bar.Width() * m_nPercent / 100;
  bar.DeflateRect(1, 1);
  // Taking one pixel off each side leaves nothing of a bar 2 pixels wide or less, so a very small
  // percentage shows no bar.
  if (bar.Width() > 0 && bar.Height() > 0) {
    CBrush brush(GetBarColour());
    pDC->FillRect(&bar, &brush);
  }
  return text;
}

// ---- CPercentWithLimitLine --------------------------------------------------------------------------

CPercentWithLimitLine::CPercentWithLimitLine(const CString& strText, int nPercent, int nLimitPercent)
    : CPercentBCGPGridCellItem(strText, nPercent), m_nLimitPercent(ClampPercent(nLimitPercent)) {}

COLORREF CPercentWithLimitLine::OnFillBackground(CDC* pDC, CRect rect) {
  const COLORREF text = CPercentBCGPGridCellItem::OnFillBackground(pDC, rect);
  const int x = rect.left + rect.Width() * m_nLimitPercent / 100;
  // The line straddles x: in a 200-pixel cell with a limit of 80 it covers pixels 159 and 160.
  pDC->FillSolidRect(x - 1, rect.top, 2, rect.Height(), RGB(255, 168, 168));
  return text;
}
