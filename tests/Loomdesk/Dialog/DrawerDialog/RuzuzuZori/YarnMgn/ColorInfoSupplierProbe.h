// The colour editor's supplier cell picked as its pop-up picks a row (kept apart from the frame's
// headers, which name the grid pop-up's menu class in their own way).
#pragma once

#include "CString.h"

class CBCGPGridItem;

// Puts the supplier in the cell's picked row and tells the grid it was picked (the cell's text is
// set apart); false when the item
// is no picking cell.
bool PickSupplierInCell(CBCGPGridItem* item, const CString& code, const CString& name);
