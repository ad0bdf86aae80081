// GetKeyState for the program's grids: whether Shift, Ctrl or Alt is held
// now (the high bit set, a negative value, while held).
#pragma once

#include "Types.h"
#include "WinTypes.h"

SHORT GetKeyState(int nVirtKey);
