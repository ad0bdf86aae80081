// Moving a top-level window by the mouse from inside its client area (what
// WM_NCLBUTTONDOWN with HTCAPTION asks of the platform).
#pragma once

#include "Types.h"

class CWnd;

// Hands the move to the window system while the left button is down; FALSE
// when it cannot (the caller then moves the window itself).
BOOL BeginSystemMove(CWnd& wnd);
