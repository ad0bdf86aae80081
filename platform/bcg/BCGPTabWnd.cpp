/*
 * Pairs a Qt tab bar with a list of child windows and shows one of them at a time. Clicks arrive
 * through the bar's signals and program calls come in directly, but both go through SetActiveTab,
 * which swaps the windows, lays out the strip and tells the parent. While the program itself
 * changes the bar, the quiet flag keeps the bar's signal from being taken for a click. Create has
 * to come before AddTab, since a label is put only into a bar that exists.
 */
#include "BCGPTabWnd.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <vector>

#include "Gdi.h"
#include "GdiQt.h"

const UINT BCGM_CHANGE_ACTIVE_TAB = RegisterWindowMessage(u"BCGM_CHANGE_ACTIVE_TAB");

IMPLEMENT_DYNAMIC(CBCGPBaseTabWnd, CWnd)
IMPLEMENT_DYNAMIC(CBCGPTabWnd, CBCGPBaseTabWnd)

struct CBCGPTabWnd::Impl {
  struct Tab {
    CWnd* wnd;  // not owned
    CString label;
  };
  std::vector<Tab> tabs;
  QPointer<QTabBar> bar;  // owned by the strip's widget; null once that is gone
  bool quiet = false;     // the bar is being changed by the program
  bool closeButtons = false;

  // A closable bar gives each tab a button, so the first tab's has to be taken off afterwards.
  // Both sides are cleared because the platform's style decides which side holds it. AddTab calls
  // this too, as the tab just added may be the first.
  void UpdateCloseButtons() {
    if (!bar) return;
    bar->setTabsClosable(closeButtons);
    // The first tab never closes.
    if (closeButtons && bar->count() > 0) {
      bar->setTabButton(0, QTabBar::RightSide, nullptr);
      bar->setTabButton(0, QTabBar::LeftSide, nullptr);
    }
  }
};

CBCGPTabWnd::CBCGPTabWnd() : m_p(std::make_unique<Impl>()) {}
CBCGPTabWnd::~CBCGPTabWnd() {
  // The tab windows may be gone already: the bar must not report changes any more.
  if (m_p->bar) QObject::disconnect(m_p->bar, nullptr, nullptr, nullptr);
}

BEGIN_MESSAGE_MAP(CBCGPTabWnd, CBCGPBaseTabWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CBCGPTabWnd::Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID, Location location, BOOL bCloseBtn) {
  (void)style;
  m_location = location;
  if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParentWnd, nID)) return FALSE;
  m_p->bar = new QTabBar(GetWidget());
  m_p->bar->setDrawBase(true);
  m_p->bar->setExpanding(false);
  m_p->bar->setMovable(false);
  m_p->bar->setUsesScrollButtons(true);
  m_p->bar->setElideMode(Qt::ElideNone);
  m_p->closeButtons = bCloseBtn != FALSE;
  m_p->UpdateCloseButtons();
  // The bar is also the context object, so the connections end with it. The lambdas hold this
  // strip's pointer, which is why the destructor disconnects a bar that is still there.
  QObject::connect(m_p->bar, &QTabBar::currentChanged, m_p->bar, [this](int index) {
    if (!m_p->quiet) SetActiveTab(index);
  });
  QObject::connect(m_p->bar, &QTabBar::tabCloseRequested, m_p->bar, [this](int index) {
    if (index > 0) OnCloseTabRequest(index);
  });
  m_p->bar->show();
  RecalcLayout();
  return TRUE;
}

void CBCGPTabWnd::SetFlatFrame(BOOL bFlat, BOOL bRepaint) {
  m_bFlatFrame = bFlat;
  if (bRepaint && m_hWnd) Invalidate();
}

void CBCGPTabWnd::SetTabBorderSize(int nSize, BOOL bRepaint) {
  m_nBorderSize = nSize < 0 ? 0 : nSize;
  RecalcLayout();
  if (bRepaint && m_hWnd) Invalidate();
}

void CBCGPTabWnd::EnableTabSwap(BOOL bEnable) {
  if (m_p->bar) m_p->bar->setMovable(bEnable != FALSE);
}

void CBCGPTabWnd::SetActiveTabBoldFont(BOOL bBold) {
  if (m_p->bar) {
    m_p->bar->setStyleSheet(bBold ? QStringLiteral("QTabBar::tab:selected { font-weight: bold; }") : QString());
  }
}

void CBCGPTabWnd::HideScrollButtons(BOOL bHide) {
  // Qt's strip shows its arrows only while the tabs run past its edge; hiding them then would
  // leave those tabs out of reach, so the strip keeps them.
  (void)bHide;
}

void CBCGPTabWnd::SetLocation(Location location) {
  m_location = location;
  if (m_p->bar) m_p->bar->setShape(location == LOCATION_TOP ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
  RecalcLayout();
}

void CBCGPTabWnd::EnableTabCloseButtons(BOOL bEnable) {
  m_p->closeButtons = bEnable != FALSE;
  m_p->UpdateCloseButtons();
}

void CBCGPTabWnd::AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT, BOOL) {
  if (!pTabWnd) return;
  const CString label = lpszTabLabel ? CString(lpszTabLabel) : CString();
  m_p->tabs.push_back({pTabWnd, label});
  if (pTabWnd->GetSafeHwnd()) {
    // RecalcLayout positions the windows in the strip's client coordinates, which holds only for
    // its own children; in dialog-control mode it does not place them, so their parent is left
    // alone.
    if (!m_bDlgControl && pTabWnd->GetParent() != this) pTabWnd->SetParent(this);
    pTabWnd->ShowWindow(SW_HIDE);
  }
  if (m_p->bar) {
    // Qt makes the first tab added current by itself and signals it. Quiet holds that back, so the
    // activation happens once, at the end of this method, after the layout.
    m_p->quiet = true;
    m_p->bar->addTab(QStringFromCString(label));
    m_p->bar->setCurrentIndex(m_nActiveTab < 0 ? 0 : m_nActiveTab);
    m_p->quiet = false;
    m_p->UpdateCloseButtons();
  }
  RecalcLayout();
  if (m_nActiveTab < 0) SetActiveTab(0);
}

BOOL CBCGPTabWnd::RemoveTab(int iTab, BOOL bRecalcLayout) {
  if (iTab < 0 || iTab >= GetTabsNum()) return FALSE;
  CWnd* wnd = m_p->tabs[static_cast<size_t>(iTab)].wnd;
  const bool wasActive = iTab == m_nActiveTab;
  // The entry leaves the list before its window is destroyed or hidden, so no later layout or
  // lookup here reaches it.
  m_p->tabs.erase(m_p->tabs.begin() + iTab);
  if (m_p->bar) {
    m_p->quiet = true;
    m_p->bar->removeTab(iTab);
    m_p->quiet = false;
  }
  if (wnd && wnd->GetSafeHwnd()) {
    if (m_bAutoDestroy) {
      wnd->DestroyWindow();
    } else {
      wnd->ShowWindow(SW_HIDE);
    }
  }
  if (wasActive) {
    // Cleared first because the next index can equal the old one: removing active tab 0 makes the
    // following tab the new 0, and SetActiveTab would otherwise return early and leave its window
    // hidden. Removing active tab 2 activates tab 1. The change hooks therefore get -1 as the old
    // index.
    m_nActiveTab = -1;
    const int next = GetTabsNum() == 0 ? -1 : (iTab > 0 ? iTab - 1 : 0);
    SetActiveTab(next);
    // SetActiveTab refuses -1 and sends nothing, so the parent hears here that no tab is left.
    if (next < 0 && m_hWnd) {
      if (CWnd* parent = GetParent()) {
        parent->SendMessage(BCGM_CHANGE_ACTIVE_TAB, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(this));
      }
    }
  } else if (iTab < m_nActiveTab) {
    // The active window stays the same but its index shifts: with tab 2 active, removing tab 0
    // makes it tab 1.
    --m_nActiveTab;
  }
  if (bRecalcLayout) RecalcLayout();
  return TRUE;
}

// Works from the back, so the remaining indexes do not shift. If the last tab is active, each
// removal activates its left neighbour, and the parent hears of every such step before the final
// -1.
void CBCGPTabWnd::RemoveAllTabs() {
  while (GetTabsNum() > 0) RemoveTab(GetTabsNum() - 1, FALSE);
  RecalcLayout();
}

int CBCGPTabWnd::GetTabsNum() const { return static_cast<int>(m_p->tabs.size()); }

CWnd* CBCGPTabWnd::GetTabWnd(int iTab) const {
  if (iTab < 0 || iTab >= GetTabsNum()) return nullptr;
  return m_p->tabs[static_cast<size_t>(iTab)].wnd;
}

int CBCGPTabWnd::GetTabFromHwnd(HWND hWnd) const {
  for (int i = 0; i < GetTabsNum(); ++i) {
    // A null handle matches nothing, not even a tab whose window has not been created.
    if (hWnd && m_p->tabs[static_cast<size_t>(i)].wnd->GetSafeHwnd() == hWnd) return i;
  }
  return -1;
}

BOOL CBCGPTabWnd::GetTabLabel(int iTab, CString& strLabel) const {
  if (iTab < 0 || iTab >= GetTabsNum()) return FALSE;
  strLabel = m_p->tabs[static_cast<size_t>(iTab)].label;
  return TRUE;
}

BOOL CBCGPTabWnd::SetTabLabel(int iTab, const CString& strLabel) {
  if (iTab < 0 || iTab >= GetTabsNum()) return FALSE;
  m_p->tabs[static_cast<size_t>(iTab)].label = strLabel;
  if (m_p->bar) m_p->bar->setTabText(iTab, QStringFromCString(strLabel));
  return TRUE;
}

BOOL CBCGPTabWnd::SetActiveTab(int iTab) {
  if (iTab < 0 || iTab >= GetTabsNum()) return FALSE;
  if (iTab == m_nActiveTab) return TRUE;
  const int old = m_nActiveTab;
  // Runs while GetActiveTab still gives the old index; OnActiveTabChanged runs once the new one is
  // set and its window shown.
  OnActiveTabChanging(old, iTab);
  if (CWnd* oldWnd = GetTabWnd(old); oldWnd && oldWnd->GetSafeHwnd()) oldWnd->ShowWindow(SW_HIDE);
  m_nActiveTab = iTab;
  // After a click the bar already stands at iTab, so it is moved only when the program asked for
  // the change.
  if (m_p->bar && m_p->bar->currentIndex() != iTab) {
    m_p->quiet = true;
    m_p->bar->setCurrentIndex(iTab);
    m_p->quiet = false;
  }
  // Layout comes before showing, so the window appears at its final place.
  RecalcLayout();
  if (CWnd* wnd = GetTabWnd(iTab); wnd && wnd->GetSafeHwnd()) wnd->ShowWindow(SW_SHOW);
  OnActiveTabChanged(old, iTab);
  if (m_hWnd) {
    if (CWnd* parent = GetParent()) {
      // Sent last and synchronously: the parent's handler finds the switch complete, and this call
      // returns only after the handler has.
      parent->SendMessage(BCGM_CHANGE_ACTIVE_TAB, static_cast<WPARAM>(iTab), reinterpret_cast<LPARAM>(this));
    }
  }
  return TRUE;
}

// With a client area of 300 by 200, a bar 30 high at the bottom and a border of 1, the area is (1,
// 1) to (299, 169). A client area too small for bar and border gives an empty rectangle, never one
// with negative width or height.
void CBCGPTabWnd::GetWndArea(CRect& rect) const {
  rect.SetRectEmpty();
  if (!m_hWnd) return;
  GetClientRect(&rect);
  const int barHeight = m_p->bar ? m_p->bar->sizeHint().height() : 0;
  if (m_location == LOCATION_TOP) {
    rect.top += barHeight;
  } else {
    rect.bottom -= barHeight;
  }
  rect.DeflateRect(m_nBorderSize, m_nBorderSize);
  if (rect.bottom < rect.top) rect.bottom = rect.top;
  if (rect.right < rect.left) rect.right = rect.left;
}

void CBCGPTabWnd::RecalcLayout() {
  if (!m_hWnd || !m_p->bar) return;
  CRect client;
  GetClientRect(&client);
  const int barHeight = m_p->bar->sizeHint().height();
  const int y = m_location == LOCATION_TOP ? 0 : client.Height() - barHeight;
  m_p->bar->setGeometry(0, y, client.Width(), barHeight);
  CRect area;
  GetWndArea(area);
  // The bar is placed in either mode; only the tab windows are left to their parent.
  if (m_bDlgControl) return;
  for (const auto& tab : m_p->tabs) {
    if (tab.wnd->GetSafeHwnd()) {
      tab.wnd->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void CBCGPTabWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CBCGPTabWnd::OnDraw(CDC* pDC) {
  if (!pDC || !GetWidget()) return;
  const QPixmap shot = GetWidget()->grab();
  CBitmap bitmap;
  if (!SetBitmapImage(bitmap, shot.toImage())) return;
  CDC memory;
  if (!memory.CreateCompatibleDC(pDC)) return;
  // The previous bitmap is selected back at the end, so that the local one is no longer in use by
  // the device context when both are destroyed.
  CBitmap* old = memory.SelectObject(&bitmap);
  pDC->BitBlt(0, 0, shot.width(), shot.height(), &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}
