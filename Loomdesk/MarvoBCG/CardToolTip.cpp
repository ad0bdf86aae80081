/*
 * Shows the whole text of a card line when the pointer rests on one that did not fit.
 * DrawCardLineText collects the hotspots during drawing and UpdateCardToolTip readies the tip
 * window; PreTranslateCardToolTip then passes mouse moves to RelayCardToolTip, which looks up the
 * hotspot under the point.
 */
#include "CardToolTip.h"

#include "BCGPTooltipManager.h"

int DrawCardLineText(CDC* pDC, const CString& text, const CRect& rect, UINT nFormat, CardHotspotMap* hotspots) {
  const int width = pDC->GetTextExtent(text).cx;
  CRect r = rect;
  pDC->DrawText(text, &r, nFormat);
  // The text is the key, so when two lines of a cell have the same text, the later rectangle
  // replaces the earlier one.
  if (hotspots && width >= rect.Width()) (*hotspots)[text] = rect;
  return width;
}

void UpdateCardToolTip(CWnd& grid, std::unique_ptr<CToolTipCtrl>& pToolTip) {
  if (!grid.m_hWnd) return;
  if (!pToolTip) {
    // The first call only creates the tip; the callback tool is added by the next one.
    CBCGPTooltipManager::CreateToolTip(pToolTip, &grid, BCGP_TOOLTIP_TYPE_GRID);
    return;
  }
  if (!pToolTip->m_hWnd) return;
  CRect client;
  grid.GetClientRect(&client);
  // The callback tool is kept as it is once there (re-adding it would make it the newest tool).
  if (!pToolTip->HasTool(&grid, 1)) pToolTip->AddTool(&grid, LPSTR_TEXTCALLBACK, &client, 1);
  pToolTip->Activate(TRUE);
}

void RelayCardToolTip(CBCGPGridCtrl& grid, CToolTipCtrl* pToolTip, MSG* pMsg) {
  if (!pToolTip || !pMsg) return;
  const CPoint point(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
  CBCGPGridItemID id;
  CBCGPGridItem* cell = nullptr;
  grid.HitTest(point, id, cell);
  const auto* hot = dynamic_cast<const CCardHotspotCell*>(cell);
  const CString* text = nullptr;
  if (hot) {
    for (const auto& [hotText, rect] : hot->GetHotspots()) {
      if (!rect.PtInRect(point)) continue;
      pToolTip->RelayEvent(pMsg);
      // The map is ordered by text, so where hotspots overlap the lowest text in that order is
      // shown.
      if (!text) text = &hotText;
    }
  }
  const BOOL shown = text && pToolTip->AddTool(&grid, *text, nullptr, 0);
  pToolTip->Activate(shown);
}

BOOL PreTranslateCardToolTip(CBCGPGridCtrl& grid, CToolTipCtrl* pToolTip, MSG* pMsg) {
  // While the grid drags or edits, messages take the plain window's way.
  if (grid.IsColumnDragging() || grid.IsDraggingRows() || grid.IsInPlaceEditing())
    return grid.CWnd::PreTranslateMessage(pMsg);
  if (!pMsg || pMsg->message != WM_MOUSEMOVE) return FALSE;
  RelayCardToolTip(grid, pToolTip, pMsg);
  return FALSE;
}

MSG CardMouseMoveMessage(const CWnd& grid, UINT nFlags, CPoint point) {
  MSG msg{};
  msg.hwnd = grid.m_hWnd;
  msg.message = WM_MOUSEMOVE;
  msg.wParam = nFlags;
  // Each coordinate is packed into 16 bits, and GET_X_LPARAM and GET_Y_LPARAM restore its sign.
  msg.lParam = MAKELPARAM(point.x, point.y);
  return msg;
}
