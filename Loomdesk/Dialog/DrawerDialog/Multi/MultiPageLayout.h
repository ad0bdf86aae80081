// Where the multi-order page puts its controls, and its status line: worked
// out from rectangles and values only, so the page just applies them.
#pragma once

#include <array>

#include "CString.h"
#include "WinTypes.h"

struct MultiLayoutInput {
  CRect frame;      // placeholder of the count grid, client coordinates
  CRect inputArea;  // placeholder of the input grid
  CRect client;
  BOOL yarnArea = FALSE;  // yarn entry on and the process issues yarn
  BOOL receiveOnly = FALSE;
  BOOL showCountGrid = TRUE;
  BOOL showBarCode = TRUE;
};

inline constexpr int kYarnLabelCount = 7;

struct MultiLayout {
  CRect inputGrid;
  CRect title, totalValue, totalCaption, statusLine;
  CRect countGrid;
  BOOL countGridShown = TRUE;
  std::array<CRect, kYarnLabelCount> yarnLabels{};
  std::array<BOOL, kYarnLabelCount> yarnLabelShown{};
  CRect yarnGrid;
  BOOL yarnGridShown = FALSE;
  CRect invalidStrip;  // empty without the yarn area
  BOOL barCodeButtonEnabled = TRUE;
  BOOL inputUnsentEnabled = TRUE;
};

MultiLayout PlanMultiLayout(const MultiLayoutInput& in);

struct MultiStatusValues {
  int orderTotal = 0, orderSent = 0, orderReceived = 0;
  CString colour, size;
  int cellPieces = 0, cellSent = 0, cellReceived = 0;
  BOOL ignoreSize = FALSE;
};
// "总件数:80  累计已发出:0  累计已收回:0  " and, with the cell, its colour, size and counts.
CString MultiStatusLine(const MultiStatusValues& values, BOOL withCell);
