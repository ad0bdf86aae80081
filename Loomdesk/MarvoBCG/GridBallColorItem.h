// A cell of three coloured blocks side by side, each with a short text (the
// text black on a light colour, white on a dark one). A block whose text is
// empty is not drawn; in a cell not wider than twice its height the blocks
// show without texts. Display only: created not editable.
#pragma once

#include "BCGPGridItem.h"

class CBallColorBCGPGridCellItem : public CBCGPGridItem {
 public:
  // Colours -1 draw white.
  CBallColorBCGPGridCellItem(const CString& str1, const CString& str2, const CString& str3, COLORREF clr1,
                             COLORREF clr2, COLORREF clr3);
  ~CBallColorBCGPGridCellItem() override;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnSetCursor() const override { return FALSE; }
  BOOL IsPushButton() const override { return FALSE; }

  // Replaces the three texts (the colours stay).
  void SetTexts(const CString& str1, const CString& str2, const CString& str3);
  CString GetText(int nBlock) const;
  COLORREF GetColour(int nBlock) const;

 protected:
  COLORREF m_clr1;
  COLORREF m_clr2;
  COLORREF m_clr3;
  CString m_str1;
  CString m_str2;
  CString m_str3;
};
