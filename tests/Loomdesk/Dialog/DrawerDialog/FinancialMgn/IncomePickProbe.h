// A choice in an input form's pick cell, as the pop-up hands it over: the picked row's cells are
// kept by the cell and the form's owner is told. A unit of its own: the pickers' popup menu and
// the frame's are two classes of one name.
#pragma once

#include <utility>
#include <vector>

#include "CString.h"

class CBCGPGridItem;

// False when the item is no pick cell.
bool PickInCell(CBCGPGridItem* item, const std::vector<std::pair<CString, CString>>& cells);
