/*
 * Passes the mouse messages to the split bar and then to the base class; the end of a drag is
 * reported to the derived page.
 */
#include "SideBySidePage.h"

IMPLEMENT_DYNAMIC(CSideBySidePage, CTabDialog)

BEGIN_MESSAGE_MAP(CSideBySidePage, CTabDialog)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CSideBySidePage::OnMouseMove(UINT nFlags, CPoint point) {
  m_splitBar.Move(*this, point);
  CTabDialog::OnMouseMove(nFlags, point);
}

void CSideBySidePage::OnLButtonDown(UINT nFlags, CPoint point) {
  m_splitBar.Press(*this, point);
  CTabDialog::OnLButtonDown(nFlags, point);
}

void CSideBySidePage::OnLButtonUp(UINT nFlags, CPoint point) {
  // Release is true only after a drag, so other clicks cause no new layout.
  if (m_splitBar.Release()) OnSplitBarReleased();
  CTabDialog::OnLButtonUp(nFlags, point);
}
