/*
 * Moves and sizes a row of controls from one shared origin, so shifting left or top moves the
 * whole row.
 */
#include "ControlRow.h"

#include "Wnd.h"

void PlaceControlRow(CWnd& page, int left, int top, int height, std::initializer_list<RowControlPlace> row,
                     UINT flags) {
  for (const RowControlPlace& place : row)
    if (CWnd* control = page.GetDlgItem(static_cast<int>(place.id)))
      control->SetWindowPos(nullptr, left + place.x, top, place.width, height, flags);
}
