// A picker cell of a yarn input grid worked as the user works it: its pop-up opened with the
// button, its search box typed into, a row taken with the keys (kept apart from the frame's
// headers, which name the grid pop-up's menu class in their own way).
#pragma once

#include <vector>

#include "CString.h"

class CBCGPGridItem;

// The pop-up opened as the cell's button is pressed; false when the item is no picker cell or
// nothing opened.
bool OpenYarnPicker(CBCGPGridItem* item);
// The text typed into the open pop-up's search box.
void TypeInYarnPicker(CBCGPGridItem* item, const CString& text);
// The field's texts of the rows the open pop-up shows, in their order.
std::vector<CString> YarnPickerShown(CBCGPGridItem* item, const CString& field);
// The selected row taken with the arrow key and Enter; false while the pop-up stays open.
bool PickYarnPickerRow(CBCGPGridItem* item);
// The open pop-up closed without a pick.
void CloseYarnPicker(CBCGPGridItem* item);
