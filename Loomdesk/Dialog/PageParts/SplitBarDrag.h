// The split bars between two panes, dragged with the mouse: a press inside the band starts the
// drag, the band follows the pointer inside the window, and the panes follow on the release.
// The horizontal bar ends where both panes keep their least heights; the vertical one, between a
// left and a right pane, shows the sizing cursor over its band and while it is dragged.
#pragma once

#include "Cursor.h"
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

class CSideSplitBarDrag {
 public:
  // TRUE when the press lay in the band (the mouse is captured).
  BOOL Press(CWnd& wnd, CPoint point) {
    if (!m_band.PtInRect(point)) return FALSE;
    m_bDragging = TRUE;
    ::SetCursor(m_hCursor);
    wnd.SetCapture();
    return TRUE;
  }
  void Move(const CWnd& wnd, CPoint point) {
    if (m_bDragging) {
      CRect client;
      wnd.GetClientRect(&client);
      if (client.PtInRect(point)) {
        m_band.left = point.x - 3;
        m_band.right = point.x + 2;
      }
    }
    if (m_bDragging || m_band.PtInRect(point)) ::SetCursor(m_hCursor);
  }
  // TRUE when a drag ended (the mouse released); the band keeps its width at its new left.
  BOOL Release() {
    if (!m_bDragging) return FALSE;
    m_bDragging = FALSE;
    m_band.right = m_band.left + kWidth;
    ReleaseCapture();
    return TRUE;
  }
  BOOL IsDragging() const { return m_bDragging; }
  CRect& Band() { return m_band; }
  const CRect& Band() const { return m_band; }

  static constexpr int kWidth = 5;

 private:
  CRect m_band{0, 0, 0, 0};
  BOOL m_bDragging = FALSE;
  HCURSOR m_hCursor = ::LoadCursor(nullptr, IDC_SIZEWE);
};
