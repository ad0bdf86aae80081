// The main view's closable tab strip: opens business pages as tabs, tells
// pages when their tab is left or entered, and asks a page before its tab
// closes. The first tab (the home page) never closes.
#pragma once

#include "BCGPTabWnd.h"

class CTabDialog;

// To the page that becomes active, before it is shown (after it is shown it
// gets UM_TAB_ACTIVATED, 0x1466).
inline constexpr UINT UM_TAB_ACTIVATING = 5244;

class CCloseMFCTabCtrl : public CBCGPTabWnd {
  DECLARE_DYNAMIC(CCloseMFCTabCtrl)

 public:
  // Activates the page's tab when it has one; otherwise creates the page's
  // window from the template as a child of the strip (the loading dialog
  // shows meanwhile) and adds it as a tab with the title. Then the page gets
  // the focus and UM_PAGE_OPEN_PARAM with pParam (which may live on the caller's
  // stack: the page reads it during the call). FALSE when the page's window
  // could not be created.
  BOOL OpenPage(CTabDialog* pPage, UINT nIDTemplate, const CString& strTitle, void* pParam);
  // Passes the value to the active page when it is a visible page dialog.
  void NotifyActivePage(WPARAM wParam);
  // The active tab (never the first); every tab but the first and the active
  // one; every tab but the first, then the first is activated. A page that
  // answers UM_PAGE_QUERY_CLOSE with a non-zero value keeps its tab.
  void CloseActiveTab();
  void CloseOtherTabs();
  void CloseAllTabs();
  // Closes one tab after asking its page; FALSE when it stays.
  BOOL CloseTab(int iTab);
  // Whether the first tab stays whatever is asked (it does by default).
  void SetFixedFirstTab(BOOL bFixed) { m_bFixedFirstTab = bFixed; }

 protected:
  void OnActiveTabChanging(int iOld, int iNew) override;
  void OnActiveTabChanged(int iOld, int iNew) override;
  void OnCloseTabRequest(int iTab) override { CloseTab(iTab); }

 private:
  BOOL m_bFixedFirstTab = TRUE;
};
