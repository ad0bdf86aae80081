// A static that paints one picture, scaled to fit and centred on a plain
// background. The owner supplies the picture and keeps it.
#pragma once

#include "BCGPControls.h"
#include "ImageDib.h"

class CPicutureCtrl : public CBCGPStatic {
  DECLARE_DYNAMIC(CPicutureCtrl)

 public:
  CPicutureCtrl() = default;

  // Stores the colour; with redraw the whole control is painted again.
  void SetBackColor(COLORREF colour, BOOL redraw);
  // A quarter turn anticlockwise, then, for a path, the picture written there
  // as a Windows bitmap (the control repainted when written).
  void RotateAndSave(CString path);
  virtual void DoPaint(CDC* pDC);

  // Where a picture of that size is drawn in the client rectangle: fitted
  // keeping its proportions, or at its own size, centred either way.
  static CRect PictureRect(const CRect& client, int width, int height, BOOL fit);

  COLORREF m_clrBack = RGB(255, 255, 255);
  CDib* m_pDib = nullptr;  // not owned
  int m_bFit = 1;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
};
