/*
 * Places, draws and hit-tests the drop-down button of a pop-up cell while no editor is open in it.
 * Drawing, clicks and the cursor all work on the rectangle that PopupButtonArea computes, so the
 * button reacts where it is painted. An empty rectangle means there is no button.
 */
#include "GridPopupButtonArea.h"

#include "BCGPGridCtrl.h"
#include "Cursor.h"

namespace loom::grid {

CBCGPRect PopupButtonArea(const CBCGPGridItem& item, const CRect& cell) {
  const CBCGPGridCtrl* grid = item.GetOwnerList();
  if (!grid || cell.IsRectEmpty()) return CBCGPRect();
  CBCGPRect area(cell);
  // With a button width of 20, a cell from 100 to 200 gets an area from 183 to 200.
  area.left = area.right - grid->GetButtonWidth() + 3;
  area.top += 1;
  if (area.left < cell.left) area.left = cell.left;
  return area;
}

CBCGPRect PopupButtonArea(const CBCGPGridItem& item) {
  if (!item.GetOwnerList()) return CBCGPRect();
  return PopupButtonArea(item, item.IsMerged() ? item.GetMergedRect() : item.GetRect());
}

void DrawPopupButtonArea(CBCGPGridItem& item, CDC* pDC, const CRect& cell) {
  if (item.IsInPlaceEditing()) return;  // the grid draws the editor's own button
  const CBCGPRect area = PopupButtonArea(item, cell);
  if (area.IsRectEmpty()) return;
  item.OnDrawButton(pDC, area);
}

BOOL ClickPopupButtonArea(CBCGPGridPopupDlgItem& item, CBCGPRect& area, UINT uiMsg, CPoint point) {
  if (uiMsg != WM_LBUTTONDOWN || item.IsInPlaceEditing()) return FALSE;
  // The area is worked out afresh before the hit test, as the cell may have moved since the caller
  // stored it.
  area = PopupButtonArea(item);
  if (area.IsRectEmpty() || !area.PtInRect(point)) return FALSE;
  const CBCGPGridCtrl* grid = item.GetOwnerList();
  if (!grid || !grid->CanEditItem(&item)) return FALSE;
  item.CreatePopupDlg(area);
  return TRUE;
}

BOOL SetPopupButtonAreaCursor(const CBCGPGridItem& item, const CBCGPRect& area) {
  const CBCGPGridCtrl* grid = item.GetOwnerList();
  if (!grid || area.IsRectEmpty() || item.IsInPlaceEditing()) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  grid->ScreenToClient(&point);
  if (!area.PtInRect(point)) return FALSE;
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

}  // namespace loom::grid
