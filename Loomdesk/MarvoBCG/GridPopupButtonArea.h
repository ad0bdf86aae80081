// The button area of the pop-up cells: a drop-down button at the right edge
// of the cell, shown while the cell is not edited (the grid draws the
// editor's own button while it is), that opens the cell's pop-up on the
// first press, with the arrow cursor over it. One implementation for every
// pop-up cell class; each keeps its area in a CBCGPRect of its own.
#pragma once

#include "BCGPGridPopupDlgItem.h"
#include "BCGPRect.h"

namespace loom::grid {

// The area for the cell where it is now: the cell's rectangle (the merged
// block's for a merged cell) from right - the grid's button width + 3 to the
// right edge, its top one pixel lower; empty when the cell is in no grid.
CBCGPRect PopupButtonArea(const CBCGPGridItem& item);
// The same for a cell drawn in `cell` (what OnDrawValue is given).
CBCGPRect PopupButtonArea(const CBCGPGridItem& item, const CRect& cell);

// Draws the area as the cell's button when the cell is not edited.
void DrawPopupButtonArea(CBCGPGridItem& item, CDC* pDC, const CRect& cell);
// A left-button press inside the area of a cell that may be edited opens
// the pop-up at once; TRUE when the press was the area's. `area` is brought
// up to date first.
BOOL ClickPopupButtonArea(CBCGPGridPopupDlgItem& item, CBCGPRect& area, UINT uiMsg, CPoint point);
// The arrow cursor while the mouse is over the area; TRUE when it set it.
BOOL SetPopupButtonAreaCursor(const CBCGPGridItem& item, const CBCGPRect& area);

}  // namespace loom::grid
