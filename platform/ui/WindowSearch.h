// Finding a top-level window by its title.
#pragma once

#include "Types.h"
#include "WinTypes.h"

// The first top-level window (in EnumWindows order) whose title is exactly
// lpWindowName; window classes are not kept, so lpClassName must be null.
HWND FindWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName);
