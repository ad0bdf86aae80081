/*
 * Hosts the program's pages as tabs. A function ID arrives by message or direct call, passes the
 * permission and duty checks, becomes a page through the page cache, and is opened in the tab
 * window with its title. The first update opens the starting tab, sets up the tab window and shows
 * the user label, using callbacks from the shared navigation context, which must be filled
 * beforehand.
 */
#include "LoomdeskView.h"

#include <glog/logging.h>

#include "FrameWnd.h"
#include "NavigationContext.h"
#include "NavigationEntry.h"
#include "TabDialog.h"

IMPLEMENT_DYNCREATE(CLoomdeskView, CBCGPTabViewEx)

namespace {
// The function-local static is built on first use, so a maker can be registered during static
// initialisation of another source file.
std::function<CTabDialog*()>& HomePageMaker() {
  static std::function<CTabDialog*()> maker;
  return maker;
}
}  // namespace

void RegisterHomePageClass(std::function<CTabDialog*()> maker) { HomePageMaker() = std::move(maker); }

BEGIN_MESSAGE_MAP(CLoomdeskView, CBCGPTabViewEx)
  ON_MESSAGE(UM_PAGE_NOTIFY, &CLoomdeskView::OnPageNotify)
  ON_WM_CONTEXTMENU()
  ON_WM_RBUTTONUP()
  ON_WM_CREATE()
  ON_MESSAGE(UM_VIEW_OPEN_TAB, &CLoomdeskView::OnOpenTab)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CLoomdeskView::CLoomdeskView() {
  // The maker is asked once, here; one registered after the view is constructed has no effect on
  // this view.
  if (HomePageMaker()) m_pHomePage = HomePageMaker()();
}

CLoomdeskView::~CLoomdeskView() {
  // The home page does not come from the page cache, so it needs its own delete.
  m_pageCache.DeletePages();
  delete m_pHomePage;
}

BOOL CLoomdeskView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~static_cast<LONG>(WS_BORDER);
  return CBCGPTabViewEx::PreCreateWindow(cs);
}

int CLoomdeskView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CBCGPTabViewEx::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CLoomdeskView::OnSize(UINT nType, int cx, int cy) {
  CBCGPTabViewEx::OnSize(nType, cx, cy);
  // A minimised window has no useful client area, so the scroll bars are hidden again only for
  // other size changes.
  if (nType != SIZE_MINIMIZED) {
    ShowScrollBar(SB_VERT, FALSE);
    ShowScrollBar(SB_HORZ, FALSE);
  }
}

void CLoomdeskView::OnContextMenu(CWnd*, CPoint) {}

void CLoomdeskView::OnRButtonUp(UINT, CPoint point) { ClientToScreen(&point); }

LRESULT CLoomdeskView::OnPageNotify(WPARAM wParam, LPARAM) {
  m_wndTabs.NotifyActivePage(wParam);
  return 0;
}

LRESULT CLoomdeskView::OnOpenTab(WPARAM wParam, LPARAM lParam) {
  // The extra data travels as a raw pointer in lParam, so it must still be valid when this message
  // is handled.
  OpenFunctionTab(static_cast<int>(wParam), reinterpret_cast<void*>(lParam));
  return 0;
}

void CLoomdeskView::OpenFunctionTab(int nFunctionId, void* pExtra) {
  // Every road to a page (drawer, jump, command) passes the user's rights here.
  if (!IsFunctionPermitted(nFunctionId)) {
    LOG(WARNING) << "function " << nFunctionId << " refused: no permission";
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
      // Posted, so this call returns before the tip is shown, unlike the duty refusal below.
      main->PostMessage(UM_SHOW_WARNING, kWarningNoPermission, kWarningLevel);
    }
    return;
  }
  if (!IsFunctionDutyPermitted(nFunctionId)) {
    LOG(WARNING) << "function " << nFunctionId << " refused: the user's duty";
    // Sent: the tip stands when the road that asked returns.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
      main->SendMessage(UM_SHOW_WARNING, kWarningDutyRefused, kDutyRefusedLevel);
    return;
  }
  UINT nIDTemplate = 0;
  CString title;
  CTabDialog* page = CreateFunctionDialog(m_pageCache, nFunctionId, nIDTemplate, title);
  // A function without a page opens nothing.
  if (!page) return;
  // Only a page that really opened reaches the recent menus; a refused or failed one leaves them
  // unchanged.
  if (!m_wndTabs.OpenPage(page, nIDTemplate, title, pExtra)) return;
  if (const auto& remember = GetNavigationContext().rememberRecentMenu) {
    remember(title);
  } else {
    LOG(INFO) << "recent menu entries not kept yet: " << title;
  }
}

int CLoomdeskView::GetTabCount() const { return m_wndTabs.GetSafeHwnd() ? m_wndTabs.GetTabsNum() : 0; }

CWnd* CLoomdeskView::GetTabPage(int index) const {
  CWnd* page = m_wndTabs.GetTabWnd(index);
  // A page whose window is not created, or is already gone, counts as no page, so callers get
  // either null or a usable window.
  return page && page->GetSafeHwnd() ? page : nullptr;
}

CWnd* CLoomdeskView::GetActivePage() const {
  return m_wndTabs.GetSafeHwnd() ? GetTabPage(m_wndTabs.GetActiveTab()) : nullptr;
}

CString CLoomdeskView::GetTabLabel(int index) const {
  CString label;
  m_wndTabs.GetTabLabel(index, label);
  return label;
}

void CLoomdeskView::CloseTabs(int nMode) {
  if (!m_wndTabs.GetSafeHwnd()) return;
  // 0 closes the active tab and 1 the others; any other value, such as 2 or -1, closes all.
  if (nMode == 0) {
    m_wndTabs.CloseActiveTab();
  } else if (nMode == 1) {
    m_wndTabs.CloseOtherTabs();
  } else {
    m_wndTabs.CloseAllTabs();
  }
}

void CLoomdeskView::OnInitialUpdate() {
  CBCGPTabViewEx::OnInitialUpdate();
  if (CViewFrame* frame = GetParentFrame()) frame->RecalcLayout();

  const NavigationContext& context = GetNavigationContext();
  if (!context.bLiteMode) {
    if (m_pHomePage) {
      m_wndTabs.OpenPage(m_pHomePage, IDD_HOME_PAGE, CString(u"首页"), nullptr);
    } else {
      LOG(WARNING) << "home page not available: no first tab";
    }
  } else {
    UINT nIDTemplate = 0;
    CString title;
    // The lite-mode start page is created directly instead of through OpenFunctionTab, so it is
    // not added to the recent menus.
    if (CTabDialog* page = CreateFunctionDialog(m_pageCache, kLiteModeFirstFunction, nIDTemplate, title)) {
      m_wndTabs.OpenPage(page, nIDTemplate, title, nullptr);
    }
  }
  // Without a first tab no page is fixed: every business tab may close.
  m_wndTabs.SetFixedFirstTab(m_wndTabs.GetTabsNum() > 0);

  m_wndTabs.SetTabBorderSize(0, TRUE);
  m_wndTabs.EnableTabSwap(FALSE);
  m_wndTabs.EnableActiveTabCloseButton(FALSE);
  m_wndTabs.HideScrollButtons(TRUE);
  m_wndTabs.SetLocation(CBCGPBaseTabWnd::LOCATION_TOP);
  m_wndTabs.EnableTabAnimation(TRUE, 0.3);
  m_wndTabs.EnableAutoColor(FALSE);
  m_wndTabs.EnableCustomToolTips(TRUE);
  m_wndTabs.AutoDestroyWindow(TRUE);
  m_wndTabs.SetActiveTabBoldFont(TRUE);
  m_wndTabs.EnableTabCloseButtons(TRUE);
  m_wndTabs.ShowWindow(SW_SHOW);
  // Laid out last, so that the tab settings made above are all taken into account.
  m_wndTabs.RecalcLayout();

  if (AfxGetMainWnd()) {
    const CString label = context.userLabel ? context.userLabel() : CString();
    // An unset label callback yields an empty label, so one test covers both a missing user and a
    // missing callback.
    if (label.IsEmpty() || !context.setUserPane) {
      LOG(INFO) << "user label not shown: no current user or status bar yet";
    } else {
      context.setUserPane(label);
    }
  }
  // The parent frame here is the document template, which remembers this view as active and passes
  // it on to the main frame.
  if (CViewFrame* frame = GetParentFrame()) frame->SetActiveView(this, TRUE);
}
