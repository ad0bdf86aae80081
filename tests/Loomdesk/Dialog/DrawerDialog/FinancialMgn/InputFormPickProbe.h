// What the partner input form's pick cells are: the pop-up class a value cell opens (empty for a
// cell that opens none), its 添加/管理 buttons, and a press of one. A unit of its own: the pickers'
// popup menu and the frame's are two classes of one name.
#pragma once

#include "CString.h"
#include "WinTypes.h"

class CBCGPGridItem;

struct PickCellState {
  CString popupClass;  // empty: no pick cell
  bool add = false;
  bool manage = false;
};

PickCellState ReadPickCell(CBCGPGridItem* item);
// The cell's button callback with (0, action); false when it has none.
bool PressPickCellButton(CBCGPGridItem* item, LPARAM action);
