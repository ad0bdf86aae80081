// A static text shown as a link. A click opens its target (a web address or
// a file path) with the desktop's program for it, or, in notify mode, sends
// WM_COMMAND with the control id to the parent instead.
#pragma once

#include "Controls.h"
#include "Gdi.h"

class CHyperlink : public CStatic {
  DECLARE_DYNAMIC(CHyperlink)

 public:
  // Underline modes of SetUnderline(int).
  enum { ulHover = -1, ulNone = 0, ulAlways = 1 };

  CHyperlink();
  ~CHyperlink() override = default;

  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF) override;
  void SetURL(const CString& strURL) { m_strURL = strURL; }
  CString GetURL() const { return m_strURL; }
  void SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover);
  // ulAlways, ulNone, or ulHover (underlined only under the mouse).
  void SetUnderline(int nUnderline);
  // Underlined in the normal state and under the mouse.
  void SetUnderline(BOOL bNormal, BOOL bHover);
  void SetNotifyParent(BOOL bNotify) { m_bNotifyParent = bNotify; }
  BOOL GetVisited() const { return m_bVisited; }
  BOOL IsHovering() const { return m_bHover; }
  COLORREF CurrentColour() const;

 protected:
  DECLARE_MESSAGE_MAP()
  void PreSubclassWindow() override;
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();

 private:
  void Click();
  void RebuildFonts();
  void ApplyFont();

  CString m_strURL;
  COLORREF m_crLink = RGB(0, 0, 238);
  COLORREF m_crVisited = RGB(85, 26, 139);
  COLORREF m_crHover = RGB(255, 0, 0);
  BOOL m_bUnderlineNormal = TRUE;
  BOOL m_bUnderlineHover = TRUE;
  BOOL m_bNotifyParent = FALSE;
  BOOL m_bVisited = FALSE;
  BOOL m_bHover = FALSE;
  CFont m_fontNormal;
  CFont m_fontHover;
  CBrush m_brush;  // hollow
};
