// Small controls of the pages: a static text with its own colour and font,
// a list box whose lines carry their colours, a check list that toggles on
// a click on the text, and the owner-drawn tab strip.
#pragma once

#include "Controls.h"
#include "ControlsEx.h"
#include "Gdi.h"

class CColorStatic : public CStatic {
  DECLARE_DYNAMIC(CColorStatic)

 public:
  CColorStatic();
  ~CColorStatic() override = default;

  void SetTextColour(COLORREF colour, BOOL bRedraw = TRUE);
  COLORREF GetTextColour() const { return m_crText; }
  void GetLogFont(LOGFONT& lf) const;
  void SetLogFont(const LOGFONT& lf, BOOL bRedraw = TRUE);
  // Takes the font's description and makes a font of its own from it.
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

 private:
  COLORREF m_crText = RGB(0, 0, 0);
  CBrush m_brush;  // hollow: the parent's background shows through
  CFont m_font;
};

// Line colours live in the item data; 0 draws in the list's own colour.
class CColorListBox : public CListBox {
  DECLARE_DYNAMIC(CColorListBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  // Appends a line drawn in the colour; its index, or LB_ERR.
  int AddColoredString(LPCTSTR lpszText, COLORREF colour);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

// A click on an item's text (right of its check box) toggles the check,
// selects the item and sends CLBN_CHKCHANGE to the parent.
class CAutoCheckListBox : public CCheckListBox {
  DECLARE_DYNAMIC(CAutoCheckListBox)

 public:
  // The width at the left of an item that belongs to its check box.
  static constexpr int kCheckBoxWidth = 18;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
};

// Tabs drawn by the control itself: the selected one raised and bold.
class CMyTabCtrl : public CTabCtrl {
  DECLARE_DYNAMIC(CMyTabCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  void PreSubclassWindow() override;
};
