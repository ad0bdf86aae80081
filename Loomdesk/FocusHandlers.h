// The program's handlers of the focus order in "TabStop.xml": when focus may
// leave a grid or a pop-up edit, and where it lands in a grid.
#pragma once

#include "CString.h"

class CWnd;

// A grid may be left: without a condition when its current row is the last
// one; with "row,column" when the current cell is that one (a missing column
// counts as -1). Not a grid: false.
bool GridLeaveCondition(CWnd* ctrl, const CString& condition);
// Entering a grid with "row,column" (column 0 when missing) makes that cell,
// clamped to the last row and column, the one selected cell. Not a grid: false.
bool GridOnEnter(CWnd* ctrl, const CString& action);
// A pop-up edit with "EmptyDropDown" that is still empty opens its drop-down
// and keeps the focus (false); otherwise it may be left.
bool PopEditLeaveCondition(CWnd* ctrl, const CString& condition);
// The same rule for a dictionary edit; other controls may be left.
bool DicEditLeaveCondition(CWnd* ctrl, const CString& condition);

// Registers them with the process-wide focus order ("MarvoBCGGrid", "CEditMyPop",
// "CDataDicEdit").
void RegisterFocusNavigationHandlers();
