// The frame's status bar and the toolbar button that shows a count as a badge.
#pragma once

#include "FrameWnd.h"

class CMyStatusBar : public CBCGPStatusBar {
  DECLARE_DYNAMIC(CMyStatusBar)

 public:
  // Moves the control into the pane's rectangle, shrunk by nInset pixels on
  // the left and the right, and repaints it.
  void PlaceInPane(CWnd& control, int nPane, int nInset = 2) const;
};

class CMyNotifyButton : public CBCGPToolbarButton {
 public:
  CMyNotifyButton(UINT uiID, int iImage, int nCount, LPCTSTR lpszText = nullptr);
  std::unique_ptr<CBCGPToolbarButton> Clone() const override;
  int Width(CDC& dc) const override;
  void OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const override;
  // The badge text: the count, "99+" above 99, none at 0.
  static CString BadgeText(int nCount);

  int m_nCount = 0;
};
