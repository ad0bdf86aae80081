// The order and style pickers' filters as the batch stock page last set them, and the orders the
// kind's order picker lists with them. A unit of its own: the pickers' popup menu and the frame's
// are two classes of one name.
#pragma once

#include <vector>

#include "CString.h"

struct BatchStockPickerState {
  CString filter;          // the kind's order picker: the warehouse (stock-out) or the customer
  CString styleWarehouse;  // the style picker's warehouse
  std::vector<CString> orders;
};

// kind 1 stock-out, 2 shipping, 3 return.
BatchStockPickerState ReadBatchStockPickers(int kind);
void ClearBatchStockPickers();

class CBCGPGridItem;
// The texts of the field in the rows a pick cell's pop-up lists when it opens (closed again
// unpicked); none when the item is no pick cell or opens nothing.
std::vector<CString> PickCellCandidates(CBCGPGridItem* item, const CString& field);
