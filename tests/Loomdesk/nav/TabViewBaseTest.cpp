// The tab view base: activation before and after the first update, view
// tabs versus page tabs, and visual-manager changes reaching every tab.
#include "BCGPTabViewEx.h"
#include "NavTestSupport.h"

using namespace navtest;

namespace {

// A view shown as a tab; counts the visual-manager changes it gets.
class CTabView : public CView {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BCGM_CHANGEVISUALMANAGER) ++m_nThemeChanges;
    return CView::WindowProc(message, wParam, lParam);
  }
  int m_nThemeChanges = 0;
};

class CRecordingTabView : public CBCGPTabViewEx {
 public:
  void OnTabViewActivated(CView* pView) override { m_activated.push_back(pView); }
  LRESULT ChangeActiveTab(int tab) { return SendMessage(BCGM_CHANGE_ACTIVE_TAB, static_cast<WPARAM>(tab), 0); }
  std::vector<CView*> m_activated;
};

class TabViewBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    RegisterTestTemplate();
    ASSERT_TRUE(m_frame.CreateHost(600, 400));
    m_view.SetParentFrame(&m_frame);
    ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &m_frame, 1));
    CCloseMFCTabCtrl& tabs = m_view.GetTabControl();
    ASSERT_TRUE(m_page.CreateTab(kTestPageTemplate, &tabs));
    ASSERT_TRUE(m_tabView.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &tabs, 2));
    tabs.AddTab(&m_page, u"页面");
    tabs.AddTab(&m_tabView, u"视图");
    m_frame.ShowWindow(SW_SHOW);
  }
  CHostFrame m_frame;
  CRecordingTabView m_view;
  CTestPage m_page;
  CTabView m_tabView;
};

TEST_F(TabViewBaseTest, ActivationsBeforeTheFirstUpdateWaitForIt) {
  m_view.ChangeActiveTab(1);
  m_view.ChangeActiveTab(0);
  m_view.ChangeActiveTab(1);
  EXPECT_TRUE(m_view.m_activated.empty());
  EXPECT_EQ(m_frame.GetActiveView(), nullptr);
  m_view.OnInitialUpdate();  // only the last one counts
  EXPECT_EQ(m_view.m_activated, (std::vector<CView*>{&m_tabView}));
  EXPECT_EQ(m_frame.GetActiveView(), &m_tabView);
}

TEST_F(TabViewBaseTest, PageTabsShowTheirPageViewTabsBecomeTheActiveView) {
  m_view.OnInitialUpdate();
  m_view.ChangeActiveTab(1);
  ASSERT_EQ(m_frame.GetActiveView(), &m_tabView);
  m_page.ShowWindow(SW_HIDE);
  m_view.ChangeActiveTab(0);
  EXPECT_TRUE(m_page.IsWindowVisible());
  EXPECT_EQ(m_frame.GetActiveView(), &m_tabView);  // a page leaves the active view alone
  m_view.ChangeActiveTab(-1);
  EXPECT_EQ(m_frame.GetActiveView(), nullptr);
  EXPECT_EQ(m_view.m_activated.back(), nullptr);
}

TEST_F(TabViewBaseTest, VisualManagerChangesReachEveryTab) {
  m_view.SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0);
  EXPECT_EQ(m_tabView.m_nThemeChanges, 1);
  m_tabView.DestroyWindow();  // a tab without a window is skipped
  m_view.SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0);
  EXPECT_EQ(m_tabView.m_nThemeChanges, 1);
}

}  // namespace
