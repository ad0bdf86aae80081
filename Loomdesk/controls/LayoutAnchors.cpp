/*
 * Begin records the client size and clears the list, so it must come before Add; Apply then places
 * each control from its recorded rectangle.
 */
#include "LayoutAnchors.h"

void CLayoutAnchors::Begin(CWnd& dialog) {
  CRect client;
  dialog.GetClientRect(&client);
  m_start = CSize(client.Width(), client.Height());
  m_items.clear();
}

void CLayoutAnchors::Add(CWnd* control, Kind moveKind, int moveX, int moveY, Kind sizeKind, int sizeX, int sizeY) {
  if (!control || !control->GetSafeHwnd() || !control->GetParent()) return;
  CRect rect;
  control->GetWindowRect(&rect);
  control->GetParent()->ScreenToClient(&rect);
  m_items.push_back({control->GetSafeHwnd(), rect, (moveKind & Horizontal) ? moveX : 0,
                     (moveKind & Vertical) ? moveY : 0, (sizeKind & Horizontal) ? sizeX : 0,
                     (sizeKind & Vertical) ? sizeY : 0});
}

// Working from the starting rectangles keeps rounding from adding up over many resizes. If the
// client grows from 200 to 300 wide, a moveX of 50 shifts the control by 100 * 50 / 100 = 50.
void CLayoutAnchors::Apply(int cx, int cy) const {
  const int dx = cx - m_start.cx;
  const int dy = cy - m_start.cy;
  for (const Item& item : m_items) {
    CWnd* control = CWnd::FromHandle(item.hwnd);
    if (!control) continue;
    const int left = item.rect.left + dx * item.moveX / 100;
    const int top = item.rect.top + dy * item.moveY / 100;
    const int width = item.rect.Width() + dx * item.sizeX / 100;
    const int height = item.rect.Height() + dy * item.sizeY / 100;
    // FALSE leaves the repainting to the caller.
    control->MoveWindow(left, top, width > 0 ? width : 0, height > 0 ? height : 0, FALSE);
  }
}
