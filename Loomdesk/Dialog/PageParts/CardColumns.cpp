/*
 * Rebuilds a card grid's columns for its current width and scales pixel sizes to the screen's
 * density.
 */
#include "CardColumns.h"

#include <algorithm>

#include "Gdi.h"

void LayOutCardColumns(CMyVirtualBaseGridCtrl& grid, int cardsPerRow, int cardWidth, CRuntimeClass* itemClass,
                       int cardCount) {
  CRect client;
  grid.GetClientRect(&client);
  const int perRow = std::max(1, cardsPerRow);
  // With a client width of 1025 and 4 cards of 200, (1025 - 800 - 25) / 4 = 50, so each column is
  // 250 wide. Cards too wide for the grid give 0, never a negative share.
  const int extra = std::max(0, (client.Width() - perRow * cardWidth - client.left - 25) / perRow);
  grid.DeleteAllColumns();
  for (int c = 0; c < perRow; ++c) {
    grid.InsertColumn(c, u"#", cardWidth + extra);
    grid.SetItemRTC(c, itemClass);
  }
  grid.SetVirtualRowCount(CMyVirtualBaseGridCtrl::RowsFor(cardCount, perRow));
  grid.AdjustLayout();
}

int ScaledForScreen(CWnd& wnd, int pixels) {
  CClientDC dc(&wnd);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  return dpi > 0 ? pixels * dpi / 96 : pixels;
}
