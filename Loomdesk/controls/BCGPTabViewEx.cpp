/*
 * Hosts a tab strip as a view and carries out what a change of tab means for the frame. Changes
 * reported before OnInitialUpdate are only remembered, and the last one is replayed there. From
 * then on OnChangeActiveTab treats pages and views differently: a view becomes the frame's active
 * view and is reported through OnTabViewActivated, a page is only shown. OnMouseActivate brings
 * the active view back in step when the user clicks.
 */
#include "BCGPTabViewEx.h"

#include "Dialog.h"
#include "FrameWnd.h"

IMPLEMENT_DYNCREATE(CBCGPTabViewEx, CView)

BEGIN_MESSAGE_MAP(CBCGPTabViewEx, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_MOUSEACTIVATE()
  ON_REGISTERED_MESSAGE(BCGM_CHANGE_ACTIVE_TAB, &CBCGPTabViewEx::OnChangeActiveTab)
  ON_MESSAGE(WM_PRINTCLIENT, &CBCGPTabViewEx::OnPrintClient)
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CBCGPTabViewEx::OnChangeVisualManager)
END_MESSAGE_MAP()

int CBCGPTabViewEx::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndTabs.Create(CBCGPTabWnd::STYLE_3D_SCROLLED, CRect(0, 0, 0, 0), this, 1, CBCGPBaseTabWnd::LOCATION_BOTTOM,
                        FALSE)) {
    return -1;
  }
  m_wndTabs.SetControlVisualMode(AfxGetMainWnd());
  m_wndTabs.SetFlatFrame(TRUE, TRUE);
  m_wndTabs.SetTabBorderSize(0, TRUE);
  // The strip does not destroy the window of a tab that is removed; that is left to other code.
  m_wndTabs.AutoDestroyWindow(FALSE);
  return 0;
}

// A view of 300 by 200 gives a strip from -1 to 300 across and from -1 to 202 down, so only the
// right edge meets the view's own.
void CBCGPTabViewEx::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // The strip's own frame lies outside the view's left, top and bottom edges.
  if (m_wndTabs.GetSafeHwnd()) m_wndTabs.SetWindowPos(nullptr, -1, -1, cx + 1, cy + 3, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBCGPTabViewEx::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // Set before the replay, or the handler would just store the tab again. Without an earlier
  // change the pending tab is -1, which clears the active view.
  m_bInitialUpdateDone = TRUE;
  OnChangeActiveTab(static_cast<WPARAM>(m_nPendingTab), 0);
}

LRESULT CBCGPTabViewEx::OnChangeActiveTab(WPARAM wParam, LPARAM) {
  const int tab = static_cast<int>(wParam);
  if (!m_bInitialUpdateDone) {
    m_nPendingTab = tab;
    return 0;
  }
  CViewFrame* frame = BCGPGetParentFrame(this);
  if (tab >= 0) {
    CWnd* wnd = m_wndTabs.GetTabWnd(tab);
    // Pages are tested first, and the frame's active view stays as it was for them. A window that
    // is neither page nor view is left alone.
    if (auto* page = dynamic_cast<CDialogEx*>(wnd)) {
      if (page->GetSafeHwnd()) page->ShowWindow(SW_SHOW);
    } else if (auto* view = dynamic_cast<CView*>(wnd)) {
      if (frame) frame->SetActiveView(view, TRUE);
      OnTabViewActivated(view);
    }
  } else {
    if (frame) frame->SetActiveView(nullptr, TRUE);
    OnTabViewActivated(nullptr);
  }
  return 0;
}

int CBCGPTabViewEx::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  const int active = m_wndTabs.GetSafeHwnd() ? m_wndTabs.GetActiveTab() : -1;
  auto* view = active >= 0 ? dynamic_cast<CView*>(m_wndTabs.GetTabWnd(active)) : nullptr;
  if (!view) return CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
  const int result = CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // The base class refused activation, so the active view must not change either.
  if (result == static_cast<int>(MA_NOACTIVATE) || result == static_cast<int>(MA_NOACTIVATEANDEAT)) return result;
  if (CViewFrame* frame = BCGPGetParentFrame(this)) {
    CWnd* focus = CWnd::GetFocus();
    // The view is already the active one but the focus is elsewhere. SetActiveView does nothing
    // for the view it already has, so the view is activated directly to take the focus back.
    if (frame->GetActiveView() == view && focus != view && !(focus && view->IsChild(focus))) {
      view->OnActivateView(TRUE, view, view);
    } else {
      frame->SetActiveView(view, TRUE);
    }
  }
  return result;
}

LRESULT CBCGPTabViewEx::OnPrintClient(WPARAM wParam, LPARAM lParam) {
  // Here wParam carries a CDC pointer, not a device context handle, so a sender must pass one.
  if (lParam & PRF_CLIENT) m_wndTabs.OnDraw(reinterpret_cast<CDC*>(wParam));
  return 0;
}

LRESULT CBCGPTabViewEx::OnChangeVisualManager(WPARAM wParam, LPARAM lParam) {
  if (m_wndTabs.GetSafeHwnd()) m_wndTabs.SendMessage(BCGM_CHANGEVISUALMANAGER, wParam, lParam);
  // Each tab's window is told directly, whether or not its tab is the active one; tabs without a
  // window are passed over.
  for (int i = 0; i < m_wndTabs.GetTabsNum(); ++i) {
    CWnd* wnd = m_wndTabs.GetTabWnd(i);
    if (wnd && wnd->GetSafeHwnd()) wnd->SendMessage(BCGM_CHANGEVISUALMANAGER, wParam, lParam);
  }
  return 0;
}
