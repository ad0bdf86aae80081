/*
 * Follows one drag of a horizontal bar from press through moves to release, with the mouse
 * captured in between so that moves outside the window still arrive.
 */
#include "SplitBarDrag.h"

#include "DlgMultiBarCode.h"

BOOL CSplitBarDrag::Press(CWnd& wnd, CPoint point) {
  if (!m_band.PtInRect(point)) return FALSE;
  m_bDragging = TRUE;
  wnd.SetCapture();
  return TRUE;
}

void CSplitBarDrag::Move(const CWnd& wnd, CPoint point) {
  CRect client;
  wnd.GetClientRect(&client);
  if (!m_bDragging || !client.PtInRect(point)) return;
  // Pointer y 100 gives a band from 97 to 102.
  m_band.top = point.y - 3;
  m_band.bottom = point.y + 2;
}

int CSplitBarDrag::Release(CWnd& wnd, int leastBarTop, int leastLowerHeight) {
  if (!m_bDragging) return -1;
  m_bDragging = FALSE;
  CRect client;
  wnd.GetClientRect(&client);
  m_band.top = ClampSplitBar(m_band.top, client.top, client.bottom, leastBarTop, leastLowerHeight);
  m_band.bottom = m_band.top + kHeight;
  ReleaseCapture();
  return m_band.top;
}
