// A picker opened from its pop-up cell as a click on the cell's button opens it, apart from the
// frame's headers (the pop-up cells bring their own pop-up window class).
#pragma once

class CBCGPGridItem;

struct PickerOpening {
  double millis = -1;  // from the press to the picker's list shown; -1 when none opened
  int rows = 0;        // the rows of its list
};

// Opens the cell's picker, then closes it without a value by a second press; -1 ms when the cell
// opens no picker or it stays open.
PickerOpening OpenAndClosePicker(CBCGPGridItem* cell);
