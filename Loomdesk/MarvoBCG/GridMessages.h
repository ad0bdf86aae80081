// Numbers of the grid family's notifications to its owner (wParam: the
// grid's control id) and the cell record many of them carry in lParam.
#pragma once

#include "WinTypes.h"

class CBCGPGridItem;

inline constexpr UINT UM_GRID_RCLICK = 2025;
inline constexpr UINT UM_GRID_CLICK = 2026;
inline constexpr UINT UM_GRID_DBLCLK = 2027;
inline constexpr UINT UM_GRID_HEADER_RCLICK = 2029;  // lParam: the column
inline constexpr UINT UM_GRID_LBUTTONDOWN = 2030;
inline constexpr UINT UM_GRID_ENTER = 2078;           // Enter or Tab was handled
inline constexpr UINT UM_GRID_FILTER_APPLIED = 2079;  // posted, lParam 0
inline constexpr UINT UM_GRID_BUTTON_CLICKED = 4027;
inline constexpr UINT UM_GRID_SCROLLED = 5228;      // posted; wParam: the wheel delta
inline constexpr UINT UM_GRID_ROWS_DROPPED = 5237;  // lParam: MAKELONG(source row, target row)
inline constexpr UINT UM_GRID_VSCROLL = 5261;       // posted; wParam: MAKEWPARAM(code, position)

// Command of a button cell.
inline constexpr UINT ID_GRID_CELL_BUTTON = 4700;

// lParam of the cell notifications; lives on the grid's stack during the call.
struct GridCellRecord {
  CBCGPGridItem* pItem = nullptr;
  int nRow = -1;
  int nColumn = -1;
  int nReserved = 0;
};
