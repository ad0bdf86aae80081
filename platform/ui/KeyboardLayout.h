// Keyboard layouts of the process. The desktop here owns the keyboard, so a layout loaded and
// activated by the program is kept as the process's layout (what GetKeyboardLayoutName reads)
// and logged; the characters typed are those the desktop's layout gives.
#pragma once

#include "CString.h"
#include "Types.h"

using HKL = void*;

inline constexpr UINT KLF_ACTIVATE = 0x00000001;

// The layout of the id ("00000409" or "0x0409"; eight hex digits or a 0x number); null for an
// id that is no number. With KLF_ACTIVATE it becomes the process's layout.
HKL LoadKeyboardLayout(const CString& layoutId, UINT flags);
// The process's layout as eight hex digits ("00000409"); the start layout is "00000804".
BOOL GetKeyboardLayoutName(CString& name);
// How many times a layout was activated in this process.
int KeyboardLayoutActivations();
