// The floating caption of a column while it is dragged in a grid's header: a
// disabled, top-most tool window as wide as the caption's text plus 20 pixels
// and as high as it plus 10, painted as a header item. It deletes itself when
// its window is destroyed.
//
//   auto* floating = new CBCGPHeaderItemDragWnd;   // owned by its window
//   if (!floating->Create(grid, column)) delete floating;
#pragma once

#include "Wnd.h"

class CBCGPGridCtrl;

class CBCGPHeaderItemDragWnd : public CWnd {
  DECLARE_DYNAMIC(CBCGPHeaderItemDragWnd)

 public:
  CBCGPHeaderItemDragWnd() = default;
  ~CBCGPHeaderItemDragWnd() override = default;

  // Creates the hidden window sized to the column's caption; FALSE without a grid or a column.
  virtual BOOL Create(CBCGPGridCtrl* pGrid, int nColumn);

  CBCGPGridCtrl* m_pGrid = nullptr;
  int m_nColumn = -1;
  // 1 keeps the default cursor over the window; 0 hides it.
  int m_bDefaultCursor = 1;

 protected:
  DECLARE_MESSAGE_MAP()
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
};
