/*
 * Reads where a template control stands, so that another window can take its place.
 */
#include "ControlPlaceholder.h"

#include "Wnd.h"

CRect PlaceholderRect(CWnd& page, UINT id, bool hide, const CRect& missing) {
  CWnd* placeholder = page.GetDlgItem(static_cast<int>(id));
  if (!placeholder) return missing;
  CRect rect;
  placeholder->GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates.
  page.ScreenToClient(&rect);
  if (hide) placeholder->ShowWindow(SW_HIDE);
  return rect;
}
