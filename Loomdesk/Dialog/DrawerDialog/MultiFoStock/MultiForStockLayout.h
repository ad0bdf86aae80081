// Where the batch stock page puts its controls: worked out from the client rectangle and the
// settings only, so the page just applies it.
#pragma once

#include <array>

#include "WinTypes.h"

inline constexpr int kLeftColumnMin = 250;
inline constexpr int kLeftColumnMax = 400;
inline constexpr int kHeaderMin = 100;
inline constexpr int kHeaderMax = 200;

struct StockLayoutInput {
  CRect client;
  int widthInput = 0;     // edit 4020
  int gridTopPixels = 0;  // header height
  BOOL showJianshu = FALSE;
};

// The buttons of the row, in their order: 4596, 4597, 4598, 4599, 4603, 4604, 4606.
inline constexpr int kStockRowButtons = 7;

struct StockLayout {
  int leftWidth = kLeftColumnMin;
  CRect splitV, splitH;
  CRect headerGrid, orderGrid;
  CRect rightArea;  // entry table, scan pane or saved lines
  CRect tab, totalValue, totalCaption, summary;
  std::array<CRect, kStockRowButtons> rowButtons{};
  CRect verify, save;
};

StockLayout PlanStockLayout(const StockLayoutInput& in);

// The set-up's first places of the two input grids: the header above 30% of the height, the
// order grid below it.
void InitialInputGridRects(const CRect& client, CRect& header, CRect& order);

// The end of a splitter drag: the left column width from the splitter's left edge (limited to
// the page's right edge less 125), the header height from its top edge, both clamped.
int DraggedLeftWidth(int splitterLeft, int pageRight);
int DraggedHeaderHeight(int splitterTop);
