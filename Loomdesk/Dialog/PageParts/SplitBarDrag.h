// A horizontal split bar between two panes, dragged with the mouse: a press inside its band
// starts the drag, the band follows the pointer inside the window, and the release puts it where
// both panes keep their least heights (the panes follow then).
#pragma once

#include "Wnd.h"

// Where the split bar ends after a drag: not below the place that leaves the
// order list its least height, not above the least bar position.
int ClampSplitBar(int barTop, int clientTop, int clientBottom, int leastBarTop, int leastOrderHeight);

class CSplitBarDrag {
 public:
  // TRUE when the press lay in the band (the mouse is captured).
  BOOL Press(CWnd& wnd, CPoint point) {
    if (!m_band.PtInRect(point)) return FALSE;
    m_bDragging = TRUE;
    wnd.SetCapture();
    return TRUE;
  }
  void Move(const CWnd& wnd, CPoint point) {
    CRect client;
    wnd.GetClientRect(&client);
    if (!m_bDragging || !client.PtInRect(point)) return;
    m_band.top = point.y - 3;
    m_band.bottom = point.y + 2;
  }
  // The band's new top when a drag ended (the mouse released), else -1.
  int Release(CWnd& wnd, int leastBarTop, int leastLowerHeight) {
    if (!m_bDragging) return -1;
    m_bDragging = FALSE;
    CRect client;
    wnd.GetClientRect(&client);
    m_band.top = ClampSplitBar(m_band.top, client.top, client.bottom, leastBarTop, leastLowerHeight);
    m_band.bottom = m_band.top + kHeight;
    ReleaseCapture();
    return m_band.top;
  }
  BOOL IsDragging() const { return m_bDragging; }
  CRect& Band() { return m_band; }
  const CRect& Band() const { return m_band; }

  static constexpr int kHeight = 5;

 private:
  CRect m_band;
  BOOL m_bDragging = FALSE;
};
