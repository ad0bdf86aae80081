/*
 * Loads a menu resource, moves its first pop-up into a menu object of its own and tracks that at
 * the cursor.
 */
#include "ResourceMenu.h"

#include "AppHelpers.h"
#include "Menu.h"
#include "Wnd.h"

void TrackResourceMenuAtCursor(CWnd* owner, UINT menuId, const std::function<void(CMenu& popup)>& prepare) {
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return;
  CMenu popup;
  popup.Attach(sub->GetSafeHmenu());
  // RemoveMenu detaches the pop-up without destroying it; otherwise both menu objects would
  // destroy the same handle.
  menu.RemoveMenu(0, MF_BYPOSITION);
  if (prepare) prepare(popup);
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(owner, &popup, point.x, point.y);
}
