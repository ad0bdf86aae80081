/*
 * Works out the stock page's rectangles by arithmetic on the arguments alone and keeps no state.
 * PlanStockLayout settles the left column width and header height first, since the splitters,
 * grids and right side are measured from them; the drag functions clamp to the same limits.
 */
#include "MultiForStockLayout.h"

#include <algorithm>

StockLayout PlanStockLayout(const StockLayoutInput& in) {
  StockLayout out;
  const CRect& c = in.client;
  // An unset width, or one within 10 pixels of the client width, counts as 250 before the clamp.
  // In a client 1000 wide, 0 gives 250 and 500 gives 400.
  int w = in.widthInput > 0 && in.widthInput < c.right - c.left - 10 ? in.widthInput : kLeftColumnMin;
  w = std::clamp(w, kLeftColumnMin, kLeftColumnMax);
  out.leftWidth = w;
  out.splitV = CRect(w, c.top, w + 5, c.bottom - 5);
  const int x = c.left + w + 5;
  const int h = std::clamp(in.gridTopPixels, kHeaderMin, kHeaderMax);
  out.headerGrid = CRect(c.left, c.top, w, c.top + h - 3);
  out.orderGrid = CRect(c.left, c.top + h + 3, w, c.bottom);
  out.splitH = CRect(c.left, c.top + h - 3, w, c.top + h + 3);

  const int a = c.right - x;
  out.rightArea = CRect(x, c.top + 40, x + a, c.top + 40 + (c.bottom - c.top - 100));
  const int tabWidth = a / 6;
  const int tabLeft = c.right - tabWidth;
  out.tab = CRect(tabLeft, c.top + 19, tabLeft + tabWidth, c.top + 19 + 23);
  out.totalValue = CRect(tabLeft - 50, c.top + 10, tabLeft, c.top + 40);
  out.totalCaption = CRect(tabLeft - 140, c.top + 10, tabLeft - 50, c.top + 40);
  out.summary = CRect(x + 10, c.top + 10, x + 10 + (tabLeft - x - 140), c.top + 40);

  const int buttonWidth = a / 11;
  const int top = c.bottom - c.top - 40;
  int left = x + 10;
  for (CRect& button : out.rowButtons) {
    button = CRect(left, top, left + buttonWidth, top + 25);
    left += buttonWidth + 10;
  }
  // The loop already left 10 after the last button, so this makes the gap before verify 80.
  left += 80 - 10;
  out.verify = CRect(left, top - 5, left + buttonWidth, top - 5 + 35);
  left += buttonWidth + 10;
  out.save = CRect(left, top - 5, left + buttonWidth, top - 5 + 35);
  return out;
}

void InitialInputGridRects(const CRect& client, CRect& header, CRect& order) {
  // For a client from 0 to 600, y is 180: the header ends at 177 and the order grid starts at 183.
  const double y = client.top + 0.3 * (client.bottom - client.top);
  header = CRect(client.left, client.top, client.right, static_cast<int>(y - 3));
  order = CRect(client.left, static_cast<int>(y + 3), client.right, client.bottom);
}

int DraggedLeftWidth(int splitterLeft, int pageRight) {
  // The minimum wins on a narrow page: pageRight 300 caps the width at 175, which the clamp raises
  // to 250.
  return std::clamp(std::min(splitterLeft, pageRight - 125), kLeftColumnMin, kLeftColumnMax);
}

int DraggedHeaderHeight(int splitterTop) { return std::clamp(splitterTop, kHeaderMin, kHeaderMax); }
