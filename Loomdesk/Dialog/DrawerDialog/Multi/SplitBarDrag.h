// A horizontal split bar between two panes, dragged with the mouse: a press inside its band
// starts the drag, the band follows the pointer inside the window, and the release puts it where
// both panes keep their least heights (the panes follow then).
#pragma once

#include "Wnd.h"

class CSplitBarDrag {
 public:
  // TRUE when the press lay in the band (the mouse is captured).
  BOOL Press(CWnd& wnd, CPoint point);
  void Move(const CWnd& wnd, CPoint point);
  // The band's new top when a drag ended (the mouse released), else -1.
  int Release(CWnd& wnd, int leastBarTop, int leastLowerHeight);
  BOOL IsDragging() const { return m_bDragging; }
  CRect& Band() { return m_band; }
  const CRect& Band() const { return m_band; }

  static constexpr int kHeight = 5;

 private:
  CRect m_band;
  BOOL m_bDragging = FALSE;
};
