// Percentage cells: a green bar across the given part of the cell width with
// the text on top, optionally with a red limit line at a second percentage.
// Display only: created not editable.
#pragma once

#include "BCGPGridItem.h"

class CPercentBCGPGridCellItem : public CBCGPGridItem {
 public:
  // nPercent is kept within 0-100.
  CPercentBCGPGridCellItem(const CString& strText, int nPercent);
  ~CPercentBCGPGridCellItem() override;

  // The library background, then the bar; returns the library's text colour.
  COLORREF OnFillBackground(CDC* pDC, CRect rect) override;
  BOOL OnSetCursor() const override { return FALSE; }
  BOOL IsPushButton() const override { return FALSE; }

  int GetPercent() const { return m_nPercent; }
  // RGB(168, 255, 168) over a light grid background, RGB(0, 205, 102) over a dark one.
  COLORREF GetBarColour() const;

 protected:
  int m_nPercent = 0;
};

class CPercentWithLimitLine : public CPercentBCGPGridCellItem {
 public:
  CPercentWithLimitLine(const CString& strText, int nPercent, int nLimitPercent);

  // The bar, then a 2-pixel line RGB(255, 168, 168) over the cell's height at the limit.
  COLORREF OnFillBackground(CDC* pDC, CRect rect) override;

  int GetLimitPercent() const { return m_nLimitPercent; }

 protected:
  int m_nLimitPercent = 0;
};
