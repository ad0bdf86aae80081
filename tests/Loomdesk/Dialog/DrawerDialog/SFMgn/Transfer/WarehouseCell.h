// The transfer page's warehouse cell seen from a test that also holds the frame (whose headers
// clash with the grid pop-up's): opening and closing its drop-down and its typed completion.
#pragma once

#include "BCGPGridItem.h"
#include "DlgDictionaryDropDown.h"

namespace transfertest {

// The cell's drop-down, opened when it is not; null when the cell is no dictionary cell.
CDlgDictionaryDropDown_Edit* OpenWarehouseDropDown(CBCGPGridItem* cell);
bool IsWarehouseDropDownOpen(CBCGPGridItem* cell);
void CloseWarehouseDropDown(CBCGPGridItem* cell);
// The cell's completion of typed text; -1 when nothing begins with it.
int CompleteWarehouse(CBCGPGridItem* cell, const CString& typed, CString& full);

}  // namespace transfertest
