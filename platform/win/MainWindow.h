// The window registered as the program's main window, for the parts below
// the window layer that send it messages (the request layer's session
// renewal). Safe from any thread.
#pragma once

#include "WinTypes.h"

namespace loom::win {

// Null unregisters.
void SetMainWindowHandle(HWND hWnd);
// Null while no main window is registered.
HWND GetMainWindowHandle();

}  // namespace loom::win
