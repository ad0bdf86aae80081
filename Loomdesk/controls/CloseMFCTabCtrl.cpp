/*
 * Opens, switches and closes pages held as tabs, talking to them through window messages. OpenPage
 * creates a page's window only once and afterwards just activates its tab. All closing goes
 * through CloseTab, which lets the page refuse. On a tab change the page left is told first, then
 * the page entered, before and again after the switch.
 */
#include "CloseMFCTabCtrl.h"

#include <glog/logging.h>

#include "DlgLoading.h"
#include "TabDialog.h"

IMPLEMENT_DYNAMIC(CCloseMFCTabCtrl, CBCGPTabWnd)

namespace {
CTabDialog* PageOf(CWnd* wnd) { return dynamic_cast<CTabDialog*>(wnd); }
}  // namespace

BOOL CCloseMFCTabCtrl::OpenPage(CTabDialog* pPage, UINT nIDTemplate, const CString& strTitle, void* pParam) {
  if (!pPage || !m_hWnd) return FALSE;
  // -1 covers both a page without a window and a page whose window is not in the strip; the second
  // is added without being created again.
  int tab = pPage->GetSafeHwnd() ? GetTabFromHwnd(pPage->GetSafeHwnd()) : -1;
  if (tab < 0) {
    if (!pPage->GetSafeHwnd()) {
      CDlgLoading loading;
      loading.ShowLoading(GetTopLevelParent());
      const BOOL created = pPage->CreateTab(nIDTemplate, this, pParam);
      // Taken down before the result is looked at, so the loading dialog also goes when creation
      // failed.
      if (loading.GetSafeHwnd()) loading.DestroyWindow();
      if (!created || !pPage->GetSafeHwnd()) {
        LOG(ERROR) << "page " << nIDTemplate << " could not be created";
        return FALSE;
      }
    }
    AddTab(pPage, strTitle);
    tab = GetTabsNum() - 1;
  }
  SetActiveTab(tab);
  pPage->SetFocus();
  // Sent on every successful open, so a page that was already open receives the new parameter too.
  pPage->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(pParam), 0);
  return TRUE;
}

void CCloseMFCTabCtrl::NotifyActivePage(WPARAM wParam) {
  CTabDialog* page = PageOf(GetActiveWnd());
  if (page && page->GetSafeHwnd() && page->IsWindowVisible()) page->OnNotifyActivePage(wParam);
}

BOOL CCloseMFCTabCtrl::CloseTab(int iTab) {
  const int first = m_bFixedFirstTab ? 1 : 0;
  if (iTab < first || iTab >= GetTabsNum()) return FALSE;
  CWnd* wnd = GetTabWnd(iTab);
  // The page decides during this call; a non-zero answer keeps the tab.
  if (wnd && wnd->GetSafeHwnd() && wnd->SendMessage(UM_PAGE_QUERY_CLOSE) != 0) return FALSE;
  return RemoveTab(iTab);
}

void CCloseMFCTabCtrl::CloseActiveTab() { CloseTab(GetActiveTab()); }

// These keep the first tab even where it is a business page that may close by itself (no home page).
void CCloseMFCTabCtrl::CloseOtherTabs() {
  // Runs from the end because a removal shifts the tabs behind it; the active index is read anew
  // each round.
  for (int i = GetTabsNum() - 1; i >= 1; --i) {
    if (i != GetActiveTab()) CloseTab(i);
  }
}

void CCloseMFCTabCtrl::CloseAllTabs() {
  // Pages that refuse stay open, and the first tab is activated either way.
  for (int i = GetTabsNum() - 1; i >= 1; --i) CloseTab(i);
  SetActiveTab(0);
}

void CCloseMFCTabCtrl::OnActiveTabChanging(int iOld, int iNew) {
  if (CWnd* left = GetTabWnd(iOld); left && left->GetSafeHwnd()) left->SendMessage(UM_TAB_HIDDEN);
  if (CWnd* entered = GetTabWnd(iNew); entered && entered->GetSafeHwnd()) entered->SendMessage(UM_TAB_ACTIVATING);
}

void CCloseMFCTabCtrl::OnActiveTabChanged(int, int iNew) {
  if (CWnd* entered = GetTabWnd(iNew); entered && entered->GetSafeHwnd()) entered->SendMessage(UM_TAB_ACTIVATED);
}
