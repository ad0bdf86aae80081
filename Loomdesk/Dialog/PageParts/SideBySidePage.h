// A page of two panels side by side and the split bar between them that the mouse drags: the bar
// follows the pointer, and the panels follow when it is released.
#pragma once

#include "SplitBarDrag.h"
#include "TabDialog.h"

class CSideBySidePage : public CTabDialog {
  DECLARE_DYNAMIC(CSideBySidePage)

 public:
  explicit CSideBySidePage(UINT nIDTemplate, CWnd* pParent = nullptr) : CTabDialog(nIDTemplate, pParent) {}

  const CRect& SplitterRect() const { return m_splitBar.Band(); }

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
  // The bar was released at its new left: the page keeps the place and lays the panels out again.
  virtual void OnSplitBarReleased() = 0;

  CSideSplitBarDrag m_splitBar;
};
