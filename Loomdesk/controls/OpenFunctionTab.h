// Asking the main window to open the business page of a function id.
#pragma once

#include "WinTypes.h"

// To the main window: open or activate the page of a function id (wParam)
// with an extra parameter (lParam) for the page.
inline constexpr UINT UM_OPEN_FUNCTION = WM_USER + 2;

// Sends UM_OPEN_FUNCTION to the main window and returns when the page is open,
// so the extra (a record or a text) may live on the caller's stack; the page
// reads it during the call. Nothing happens without a main window.
void OpenFunctionTab(WPARAM nFunctionId, LPARAM extra);
