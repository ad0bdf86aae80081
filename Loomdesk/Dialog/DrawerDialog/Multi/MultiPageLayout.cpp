/*
 * Turns placeholder rectangles and switches into a complete plan, and plain counts into the status
 * text, without touching a window. The input grid is placed first, because its right edge fixes
 * x0, where the status line, count grid and yarn area all begin. The top of the frame separates
 * the title and totals from the grids.
 */
#include "MultiPageLayout.h"

namespace {

CRect At(int x, int y, int cx, int cy) { return CRect(x, y, x + cx, y + cy); }

CString Int(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

CString Fragment(const char16_t* format, const CString& value) {
  CString text;
  text.Format(format, value);
  return text;
}

}  // namespace

MultiLayout PlanMultiLayout(const MultiLayoutInput& in) {
  MultiLayout out;
  const CRect& f = in.frame;
  const CRect& c = in.client;
  CRect l = in.inputArea;
  l.left = c.left + 5;
  l.top = f.top;
  l.bottom = l.top + in.inputArea.Height();
  out.inputGrid = l;
  const int x0 = l.right + 5;
  const int r = c.right - 10;
  const int h = f.bottom - f.top;
  out.barCodeButtonEnabled = in.showCountGrid;
  out.title = At(0, 12, l.right, f.top);
  out.totalValue = At(c.right - 70, 10, 60, f.top - 10);
  out.totalCaption = At(c.right - 180, 10, 110, f.top - 10);
  out.statusLine = At(x0, 10, r - x0 - 170, f.top - 10);
  // With yarn entry both grids get half the height less 3, so a frame 400 high gives 197 each
  // instead of 400.
  out.countGrid = At(x0, f.top, r - x0, in.yarnArea ? h / 2 - 3 : h);
  out.countGridShown = in.showCountGrid;
  if (in.yarnArea) {
    // Receiving shows six labels. The skipped one does not advance x, so the seventh moves into
    // its slot, and its own rectangle stays empty.
    const int n = in.receiveOnly ? 6 : 7;
    const int w = (r - x0) / n;
    const int y = f.top + h / 2 + 3;
    int x = x0;
    for (int i = 0; i < kYarnLabelCount; ++i) {
      // 应交片重 (the sixth) has no meaning where nothing is sent.
      if (in.receiveOnly && i == 5) continue;
      out.yarnLabels[static_cast<size_t>(i)] = At(x, y, w, 15);
      out.yarnLabelShown[static_cast<size_t>(i)] = TRUE;
      x += w + 4;
    }
    out.yarnGrid = At(x0, y + 20, r - x0, h / 2 - 3);
    out.yarnGridShown = TRUE;
    out.invalidStrip = CRect(x0, y, r, f.top + h / 2 + 18);
  }
  out.inputUnsentEnabled = in.showCountGrid && !in.showBarCode;
  return out;
}

CString MultiStatusLine(const MultiStatusValues& v, BOOL withCell) {
  CString line = Fragment(u"总件数:%s  ", Int(v.orderTotal)) + Fragment(u"累计已发出:%s  ", Int(v.orderSent)) +
                 Fragment(u"累计已收回:%s  ", Int(v.orderReceived));
  if (!withCell) return line;
  line += Fragment(u"色号:%s  ", v.colour);
  // The size has no caption of its own, so it drops out whole when sizes are ignored.
  if (!v.ignoreSize) line += Fragment(u"%s码", v.size);
  line += Fragment(u"件数:%s ", Int(v.cellPieces)) + Fragment(u"已发出:%s ", Int(v.cellSent)) +
          Fragment(u"已收回:%s", Int(v.cellReceived));
  return line;
}
