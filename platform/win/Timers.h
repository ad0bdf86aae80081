// Window timers: SetTimer/KillTimer with ids, over the UI thread's event loop.
// Qt-free.
#pragma once

#include "WinTypes.h"

typedef void (*TIMERPROC)(HWND hWnd, UINT message, UINT_PTR idEvent, DWORD time);

// Starts (or restarts, for the same window and id) a timer of elapse ms. With
// a window, each period delivers WM_TIMER (wParam the id) to it, or calls
// proc when given. Without a window, a given id that names no running
// window-less timer is replaced by a new id. Returns the id, 0 on failure
// (no such window, no application object).
UINT_PTR SetTimer(HWND hWnd, UINT_PTR idEvent, UINT elapse, TIMERPROC proc = nullptr);

// Stops the timer; FALSE when none was running under that window and id.
BOOL KillTimer(HWND hWnd, UINT_PTR idEvent);

// Milliseconds since the process started (the time argument of TIMERPROC).
DWORD GetTickCount();

namespace loom::win {
// Stops every timer of the window (when it is destroyed).
void KillWindowTimers(HWND hWnd);
}  // namespace loom::win
