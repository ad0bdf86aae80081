// The Enter key in a given box: the list pages' search boxes (and a few inputs) act on it before
// the dialog takes it.
#pragma once

#include "Wnd.h"

// TRUE for a key-down of Enter aimed at `box`; a box not made yet takes none.
inline bool IsEnterIn(const MSG* msg, const CWnd& box) {
  return msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && box.GetSafeHwnd() &&
         msg->hwnd == box.GetSafeHwnd();
}
