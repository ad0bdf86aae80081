/*
 * Draws a tick box sized to the grid's scale and the row height, in colours that depend on the
 * checked and enabled states; the value itself stays with the base class.
 */
#include "GridCheckItem.h"

#include <algorithm>
#include <cmath>

#include "BCGPGridCtrl.h"
#include "BCGPGridRow.h"
#include "VisualTheme.h"

CMyGridCheckItem::CMyGridCheckItem(BOOL bValue, DWORD_PTR dwData) : CBCGPGridCheckItem(bValue != FALSE, dwData) {}

void CMyGridCheckItem::OnDrawValue(CDC* pDC, CRect rect) {
  OnFillBackground(pDC, rect);
  const CBCGPGridCtrl* grid = GetOwnerList();
  // The height less 4 caps the box: at scale 1.5 the 13 pixels round to 20, but a 20-pixel row
  // allows only 16.
  const int side = std::min(static_cast<int>(std::lround(13 * (grid ? grid->GetScale() : 1.0))), rect.Height() - 4);
  if (side < 4) return;
  const CPoint c = rect.CenterPoint();
  // Right and bottom are counted from left and top, so an odd side such as 13 keeps its full size.
  const CRect box(c.x - side / 2, c.y - side / 2, c.x - side / 2 + side, c.y - side / 2 + side);
  const bool enabled = IsEnabled() && (!GetParentRow() || GetParentRow()->IsEnabled());
  const bool checked = GetCheck() != FALSE;
  // Ticked: a filled box in the accent colour with a white tick; clear: a white box with a frame.
  const COLORREF accent = enabled ? loom::ui::GetThemeColour(loom::ui::ThemeColour::Accent) : RGB(160, 160, 160);
  const COLORREF frame = enabled ? RGB(112, 112, 112) : RGB(180, 180, 180);
  pDC->FillSolidRect(&box, checked ? accent : (enabled ? RGB(255, 255, 255) : RGB(236, 236, 236)));
  pDC->Draw3dRect(&box, checked ? accent : frame, checked ? accent : frame);
  if (!checked) return;
  CPen pen(PS_SOLID, std::max(2, side / 6), RGB(255, 255, 255));
  CPen* old = pDC->SelectObject(&pen);
  // With a side of 20 the tick runs through (4, 10), (8, 15) and (16, 5) from the box corner.
  const POINT tick[3] = {{box.left + side / 5, box.top + side / 2},
                         {box.left + side * 2 / 5, box.top + side * 3 / 4},
                         {box.left + side * 4 / 5, box.top + side / 4}};
  pDC->Polyline(tick, 3);
  // The pen must leave the DC before its destructor deletes it.
  pDC->SelectObject(old);
}
