// Moving a top-level window by the mouse from inside its client area (what
// WM_NCLBUTTONDOWN with HTCAPTION asks of the platform).
#pragma once

#include "Types.h"

class CWnd;

// Hands the move to the window system while the left button is down; FALSE
// when it cannot (the caller then moves the window itself).
BOOL BeginSystemMove(CWnd& wnd);

// Hands a resize from one edge or corner to the window system (the edge
// numbers of SC_SIZE: 1 left, 2 right, 3 top, 4 top-left, 5 top-right,
// 6 bottom, 7 bottom-left, 8 bottom-right); FALSE when it cannot.
BOOL BeginSystemResize(CWnd& wnd, UINT edge);
