/*
 * Draws the background of the updater's windows from filled rectangles, scaled to the client area,
 * and supplies the label brush and font that go with it.
 */
#include "RenewBackground.h"

#include "Wnd.h"

namespace {

// Multiplies before dividing so that small differences are not lost: Mix(214, 250, 16, 32) is 214
// + 36 * 16 / 32 = 232. `steps` must not be zero.
int Mix(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

}  // namespace

// A pale sky from top to bottom with woven threads across its upper half.
void DrawRenewBackground(CDC& dc, const RECT& client) {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  constexpr int kBands = 32;
  for (int i = 0; i < kBands; ++i) {
    // Each band ends where the next begins, so rounding leaves no gaps: at height 100 the first
    // bands cover 0 to 3 and 3 to 6.
    const int top = client.top + height * i / kBands;
    const int bottom = client.top + height * (i + 1) / kBands;
    dc.FillSolidRect(client.left, top, width, bottom - top,
                     RGB(Mix(214, 250, i, kBands), Mix(230, 252, i, kBands), Mix(250, 255, i, kBands)));
  }
  // Warp and weft in two blues over the upper half.
  const int weave = height / 2;
  for (int x = client.left + width / 10; x < client.right - width / 10; x += 18)
    dc.FillSolidRect(x, client.top + height / 8, 3, weave - height / 8, RGB(150, 184, 236));
  for (int y = client.top + height / 8; y < client.top + weave; y += 14)
    dc.FillSolidRect(client.left + width / 10, y, width * 8 / 10, 3, RGB(74, 134, 232));
}

void PaintRenewWindow(CWnd& window) {
  CPaintDC dc(&window);
  CRect client;
  window.GetClientRect(&client);
  DrawRenewBackground(dc, client);
}

HBRUSH RenewStaticBrush(CDC& dc) {
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(127, 127, 127));
  // The hollow brush paints nothing, which lets the background show behind the label. Being a
  // stock object, it need not be deleted.
  return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}

void CreateRenewFont(CFont& font) {
  font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"宋体");
}
