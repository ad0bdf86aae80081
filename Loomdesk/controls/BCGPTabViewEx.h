// A view whose whole client area is the closable tab strip: keeps the strip
// sized to the view, shows the window of the tab that becomes active (a page
// is shown, a view becomes the frame's active view) and passes visual-manager
// changes on to every tab.
#pragma once

#include "CloseMFCTabCtrl.h"
#include "View.h"

inline constexpr UINT MA_ACTIVATE = 1;
inline constexpr UINT MA_ACTIVATEANDEAT = 2;
inline constexpr UINT MA_NOACTIVATE = 3;
inline constexpr UINT MA_NOACTIVATEANDEAT = 4;
inline constexpr LPARAM PRF_CLIENT = 0x00000004;

class CBCGPTabViewEx : public CView {
  DECLARE_DYNCREATE(CBCGPTabViewEx)

 public:
  CBCGPTabViewEx() = default;
  ~CBCGPTabViewEx() override = default;

  void OnInitialUpdate() override;
  // After a view tab became active (null when no tab is active).
  virtual void OnTabViewActivated(CView* pView) { (void)pView; }
  virtual BOOL UsesScrollBar() const { return FALSE; }

  CCloseMFCTabCtrl& GetTabControl() { return m_wndTabs; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);

  CCloseMFCTabCtrl m_wndTabs;
  BOOL m_bInitialUpdateDone = FALSE;
  int m_nPendingTab = -1;
};
