#pragma once

#include <cstddef>

#include "CString.h"

class CBCGPGridCtrl;

// Picks the colour group in the entry grid's main colour drop-down as the user would (the cell's value
// and its picked row); false when the drop-down has no such group. groups: the drop-down's row count.
bool PickSFMgnColourGroup(CBCGPGridCtrl* grid, const CString& group, std::size_t* groups);
