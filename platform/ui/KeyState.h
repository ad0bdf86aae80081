// The state of the modifier keys and mouse buttons as of the message being
// handled (the platform's GetKeyState).
#pragma once

#include "Types.h"
#include "WinTypes.h"

inline constexpr UINT VK_MBUTTON = 0x04;

// The high bit is set (the result is negative) while the key is down:
// VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON. Other
// keys read as up.
SHORT GetKeyState(int nVirtKey);
