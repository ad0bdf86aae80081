// A row of a page's controls along one line (the search edit, its buttons and boxes over a
// grid panel): each control at its own offset and width, all of one height.
#pragma once

#include <initializer_list>

#include "WinTypes.h"

class CWnd;

// One control of the row: its id, its left edge from the row's start and its width.
struct RowControlPlace {
  UINT id;
  int x;
  int width;
};

// The row's controls of the page placed at (left + x, top), `height` high; a control the page
// lacks is passed over.
void PlaceControlRow(CWnd& page, int left, int top, int height, std::initializer_list<RowControlPlace> row,
                     UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW);
