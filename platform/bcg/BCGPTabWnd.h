// CBCGPTabWnd: a strip of tabs, each showing one child window in the area
// below (or above) the tab labels. Only the active tab's window is visible.
// A change of the active tab is reported to the parent with the registered
// message BCGM_CHANGE_ACTIVE_TAB (wParam the new index, lParam the strip).
#pragma once

#include <memory>

#include "VisualTheme.h"
#include "Wnd.h"

class CDC;

// Registered by name.
extern const UINT BCGM_CHANGE_ACTIVE_TAB;

class CBCGPBaseTabWnd : public CWnd {
  DECLARE_DYNAMIC(CBCGPBaseTabWnd)

 public:
  enum Location { LOCATION_BOTTOM = 0, LOCATION_TOP = 1 };
};

class CBCGPTabWnd : public CBCGPBaseTabWnd {
  DECLARE_DYNAMIC(CBCGPTabWnd)

 public:
  enum Style { STYLE_3D = 0, STYLE_FLAT = 1, STYLE_FLAT_SHARED_HORZ_SCROLL = 2, STYLE_3D_SCROLLED = 3 };

  CBCGPTabWnd();
  ~CBCGPTabWnd() override;

  BOOL Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID, Location location = LOCATION_BOTTOM,
              BOOL bCloseBtn = FALSE);

  // ---- settings (kept; the look is the platform's) ---------------------------------
  void SetControlVisualMode(CWnd* pParentWnd) { m_pVisualParent = pParentWnd; }
  void SetFlatFrame(BOOL bFlat = TRUE, BOOL bRepaint = TRUE);
  void SetTabBorderSize(int nSize, BOOL bRepaint = TRUE);
  int GetTabBorderSize() const { return m_nBorderSize; }
  // TRUE: a removed tab's window is destroyed with it; FALSE: it is only hidden.
  void AutoDestroyWindow(BOOL bAutoDestroy = TRUE) { m_bAutoDestroy = bAutoDestroy; }
  BOOL IsAutoDestroyWindow() const { return m_bAutoDestroy; }
  void EnableTabSwap(BOOL bEnable);
  void EnableActiveTabCloseButton(BOOL bEnable = TRUE) { m_bActiveTabCloseButton = bEnable; }
  void EnableAutoColor(BOOL bEnable = TRUE) { m_bAutoColor = bEnable; }
  void EnableCustomToolTips(BOOL bEnable = TRUE) { m_bCustomToolTips = bEnable; }
  void EnableTabAnimation(BOOL bEnable, double dblTime) { m_bAnimation = bEnable, m_dblAnimationTime = dblTime; }
  void SetActiveTabBoldFont(BOOL bBold = TRUE);
  // The strip shows scroll arrows only while its tabs overflow it, hidden or not.
  void HideScrollButtons(BOOL bHide = TRUE);
  void SetLocation(Location location);
  Location GetLocation() const { return m_location; }
  // Close buttons on the labels of every tab but the first.
  void EnableTabCloseButtons(BOOL bEnable = TRUE);
  // Dialog-control mode: the tab windows stay children of their own parent, which places
  // them; the strip only shows the active one and hides the others.
  void SetDlgControl(BOOL bDlgControl = TRUE) { m_bDlgControl = bDlgControl; }
  BOOL IsDlgControl() const { return m_bDlgControl; }

  // ---- tabs ----------------------------------------------------------------------------
  // The window becomes a child of the strip; the strip does not own the object.
  void AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT uiImageId = static_cast<UINT>(-1), BOOL bDetachable = TRUE);
  BOOL RemoveTab(int iTab, BOOL bRecalcLayout = TRUE);
  void RemoveAllTabs();
  int GetTabsNum() const;
  int GetActiveTab() const { return m_nActiveTab; }
  BOOL SetActiveTab(int iTab);
  CWnd* GetTabWnd(int iTab) const;
  CWnd* GetActiveWnd() const { return GetTabWnd(m_nActiveTab); }
  int GetTabFromHwnd(HWND hWnd) const;
  BOOL GetTabLabel(int iTab, CString& strLabel) const;
  BOOL SetTabLabel(int iTab, const CString& strLabel);
  // The area the tab windows fill, in the strip's client coordinates.
  void GetWndArea(CRect& rect) const;
  void RecalcLayout();
  // Draws the strip into a device context (a print of its client area).
  void OnDraw(CDC* pDC);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);

  // Around a change of the active tab from iOld (-1 for none) to iNew: before
  // the old tab's window is hidden and the new one shown, and after; then
  // the parent is told.
  virtual void OnActiveTabChanging(int iOld, int iNew) { (void)iOld, (void)iNew; }
  virtual void OnActiveTabChanged(int iOld, int iNew) { (void)iOld, (void)iNew; }
  // A user's click on a tab's close button; the base removes the tab.
  virtual void OnCloseTabRequest(int iTab) { RemoveTab(iTab); }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_p;
  CWnd* m_pVisualParent = nullptr;  // not owned
  int m_nActiveTab = -1;
  int m_nBorderSize = 1;
  Location m_location = LOCATION_BOTTOM;
  BOOL m_bAutoDestroy = FALSE;
  BOOL m_bActiveTabCloseButton = FALSE;
  BOOL m_bAutoColor = FALSE;
  BOOL m_bCustomToolTips = FALSE;
  BOOL m_bAnimation = FALSE;
  double m_dblAnimationTime = 0;
  BOOL m_bFlatFrame = FALSE;
  BOOL m_bDlgControl = FALSE;
};
