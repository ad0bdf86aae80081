// The main view's tab strip, the page factory and the view: one tab per
// function, reactivation, closing with the pages' consent, the first tab,
// lite mode and key presses for the active page.
#include <QTabBar>

#include "CloseMFCTabCtrl.h"
#include "FrameWnd.h"
#include "FunctionPageCache.h"
#include "LoomdeskView.h"
#include "NavTestSupport.h"
#include "NavigationContext.h"
#include "NavigationEntry.h"
#include "OpenFunctionTab.h"

using namespace navtest;

namespace {

// Registers three function page classes and a home page, all built as CTestPage, and counts their
// destructions in m_destroyed. The registrations and the navigation context live outside the
// fixture, so whatever SetUp installs there TearDown must take out again.
class TabViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    RegisterTestTemplate();
    m_destroyed = 0;
    // The factories outlive this function, so they copy a pointer to the counter; capturing the
    // local by reference would leave them with a dangling one.
    int* destroyed = &m_destroyed;
    for (const char16_t* name : {u"CDlgWeavingOrderSearch", u"CDlgTabBarCodeMgn", u"CDlgTabMultiNew"}) {
      ASSERT_TRUE(RegisterFunctionPageClass(
          CString(name), [destroyed](int argument) -> CTabDialog* { return new CTestPage(argument, destroyed); }));
    }
    RegisterHomePageClass([destroyed]() -> CTabDialog* { return new CTestPage(-1, destroyed); });
    GetNavigationContext() = NavigationContext{};
    // Reads m_nForbidden at the time of the call, so a test can change the refused feature after
    // the view is built.
    GetNavigationContext().hasPermission = [this](int feature) { return feature != m_nForbidden; };
  }
  void TearDown() override {
    // The registered factories point at this fixture's counter, so they are replaced by empty ones
    // before the fixture goes away.
    for (const char16_t* name : {u"CDlgWeavingOrderSearch", u"CDlgTabBarCodeMgn", u"CDlgTabMultiNew"}) {
      RegisterFunctionPageClass(CString(name), {});
    }
    RegisterHomePageClass({});
    GetNavigationContext() = NavigationContext{};
    // Tests set the main window to a frame on their own stack, which is gone by now, so the
    // pointer is cleared before pending events run.
    AfxSetMainWnd(nullptr);
    PumpEvents();
  }
  // A host frame with the view filling it, after the first update.
  std::unique_ptr<CLoomdeskView> MakeView(CHostFrame& frame) {
    // A frame the test has already created is left as it is, which lets a test make it the main
    // window before the view starts up.
    if (!frame.GetSafeHwnd()) {
      EXPECT_TRUE(frame.CreateHost(800, 500));
    }
    auto view = std::make_unique<CLoomdeskView>();
    view->SetParentFrame(&frame);
    // WS_BORDER is passed on purpose: a test below checks that the view drops it.
    EXPECT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 800, 500), &frame, 0xE900));
    // Called by hand because no document template drives the view here. The first tab is there
    // once this has run.
    view->OnInitialUpdate();
    frame.ShowWindow(SW_SHOW);
    return view;
  }
  // Null when the tab holds no CTestPage. With a home page at index 0, the first function opened
  // is tab 1, the second tab 2.
  CTestPage* Page(CLoomdeskView& view, int tab) {
    return dynamic_cast<CTestPage*>(view.GetTabControl().GetTabWnd(tab));
  }
  int m_destroyed = 0;
  int m_nForbidden = -1;  // the feature the user lacks
};

TEST_F(TabViewTest, FactoryCachesOnePagePerFunctionAndLeavesUnknownIdsAlone) {
  FunctionPageCache cache;
  // 7 and "unchanged" are markers: a successful call must overwrite both, a failed one must leave
  // both alone.
  UINT id = 7;
  CString title(u"unchanged");
  CTabDialog* first = CreateFunctionDialog(cache, 41, id, title);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(id, 967u);
  EXPECT_EQ(title, CString(u"加工单查询"));
  // Wiped so that the second call, which returns the cached page, has to fill in the id and title
  // once more.
  id = 0;
  title.Empty();
  EXPECT_EQ(CreateFunctionDialog(cache, 41, id, title), first);
  EXPECT_EQ(id, 967u);
  EXPECT_EQ(title, CString(u"加工单查询"));

  // 50 and 51 share a class with different modes: two objects, two entries.
  CTabDialog* send = CreateFunctionDialog(cache, 50, id, title);
  CTabDialog* receive = CreateFunctionDialog(cache, 51, id, title);
  ASSERT_NE(send, nullptr);
  ASSERT_NE(receive, nullptr);
  EXPECT_NE(send, receive);
  // The mode from the table row reaches the factory as its argument: 0 for function 50, 1 for 51.
  // A cache keyed by class name alone would mix the two up.
  EXPECT_EQ(dynamic_cast<CTestPage*>(send)->m_nArgument, 0);
  EXPECT_EQ(dynamic_cast<CTestPage*>(receive)->m_nArgument, 1);
  EXPECT_EQ(title, CString(u"批量收回"));

  // Ids without a row, and a row whose page is not in this program (43).
  for (int unknown : {40, 47, 54, 207, 210, 211, 219, 220, 221, 225, 226, 241, 0, -5, 43}) {
    SCOPED_TRACE(unknown);
    // Set again for each id, so that a write during one failed lookup cannot hide behind an
    // earlier one.
    id = 7;
    title = u"unchanged";
    EXPECT_EQ(CreateFunctionDialog(cache, unknown, id, title), nullptr);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(title, CString(u"unchanged"));
  }
  // The entries are 41, 50 and 51; the failed lookups added no empty ones.
  EXPECT_EQ(cache.m_entries.size(), 3u);
  cache.DeletePages();
  EXPECT_EQ(m_destroyed, 3);
  EXPECT_TRUE(cache.m_entries.empty());
  // The name is turned down even though a callable factory comes with it, so a misspelled class
  // name shows up at registration.
  EXPECT_FALSE(RegisterFunctionPageClass(CString(u"CDlgNoSuchPage"), [](int) -> CTabDialog* { return nullptr; }));
}

TEST_F(TabViewTest, TheCacheDeletesEachPageOnceWhicheverWayItEnds) {
  const struct {
    const char* name;
    bool deletePagesFirst;
  } cases[] = {{"destroyed without DeletePages", false}, {"DeletePages, then destroyed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_destroyed = 0;
    // Declared outside the inner block so that it outlives the cache: the shown page's window is
    // still a child of a living frame when the cache ends.
    CHostFrame frame;
    ASSERT_TRUE(frame.CreateHost(400, 300));
    {
      FunctionPageCache cache;
      UINT id = 0;
      CString title;
      // One page with its window open, as the tab strip leaves it, one never shown.
      CTabDialog* shown = CreateFunctionDialog(cache, 41, id, title);
      ASSERT_NE(shown, nullptr);
      ASSERT_TRUE(shown->CreateTab(kTestPageTemplate, &frame));
      ASSERT_NE(CreateFunctionDialog(cache, 42, id, title), nullptr);
      if (c.deletePagesFirst) {
        cache.DeletePages();
        EXPECT_EQ(m_destroyed, 2);
      }
    }
    // Without DeletePages both deletions happen as the cache is destroyed. With it the count is
    // already 2, and the destructor must add nothing.
    EXPECT_EQ(m_destroyed, 2);
  }
}

TEST_F(TabViewTest, TitleTablesCoverBothRanges) {
  // The titled ids lie in 40 to 56 and 200 to 240; 57, 199 and 241 sit just outside and give an
  // empty title. Id 40 has a title although the factory builds no page for it, so a title does not
  // promise a page.
  const struct {
    int id;
    const char16_t* title;
  } cases[] = {{40, u"订单查询"},      {56, u"批量退货"}, {200, u"全局配置"}, {217, u"次品/返工登记"},
               {240, u"库存调拨记录"}, {57, u""},         {199, u""},         {241, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(FunctionTitle(c.id), CString(c.title));
  }
}

TEST_F(TabViewTest, OpeningTwiceReactivatesAndClosingKeepsThePage) {
  CHostFrame frame;
  auto view = MakeView(frame);
  CCloseMFCTabCtrl& tabs = view->GetTabControl();
  EXPECT_EQ(view->GetStyle() & WS_BORDER, 0u);  // the view has no border of its own
  ASSERT_EQ(tabs.GetTabsNum(), 1);              // the home page
  CString label;
  tabs.GetTabLabel(0, label);
  EXPECT_EQ(label, CString(u"首页"));
  EXPECT_EQ(frame.GetActiveView(), view.get());

  int extra = 11;
  // The LPARAM carries the address of an int, not its value. SendMessage returns after the view
  // has handled it, so a local variable is good enough.
  view->SendMessage(UM_VIEW_OPEN_TAB, 42, reinterpret_cast<LPARAM>(&extra));
  ASSERT_EQ(tabs.GetTabsNum(), 2);
  CTestPage* page = Page(*view, 1);
  ASSERT_NE(page, nullptr);
  tabs.GetTabLabel(1, label);
  EXPECT_EQ(label, CString(u"牌仔管理"));
  EXPECT_EQ(tabs.GetActiveTab(), 1);
  EXPECT_TRUE(page->IsWindowVisible());

  // Back to the home tab, then the same function again: the same tab comes back.
  tabs.SetActiveTab(0);
  EXPECT_FALSE(page->IsWindowVisible());
  int second = 12;
  view->OpenFunctionTab(42, &second);
  EXPECT_EQ(tabs.GetTabsNum(), 2);
  EXPECT_EQ(tabs.GetActiveTab(), 1);
  // Reactivating a tab also hands the new parameter to the page: 11 from the first opening, 12
  // from the second.
  EXPECT_EQ(page->m_params, (std::vector<int>{11, 12}));
  // Left: hidden; entered: before and after it is shown.
  EXPECT_EQ(page->m_tabMessages, (std::vector<UINT>{UM_TAB_ACTIVATING, UM_TAB_ACTIVATED, UM_TAB_HIDDEN,
                                                    UM_TAB_ACTIVATING, UM_TAB_ACTIVATED}));

  // Closing destroys the window, keeps the object; opening again rebuilds the window on it.
  view->CloseTabs(0);
  EXPECT_EQ(tabs.GetTabsNum(), 1);
  EXPECT_EQ(page->GetSafeHwnd(), nullptr);
  // The page object stays in the cache after its tab closes, which is why the next opening finds
  // the same pointer with its recorded parameters.
  EXPECT_EQ(m_destroyed, 0);
  view->OpenFunctionTab(42, nullptr);
  ASSERT_EQ(tabs.GetTabsNum(), 2);
  EXPECT_EQ(Page(*view, 1), page);
  EXPECT_NE(page->GetSafeHwnd(), nullptr);
  // A null parameter is recorded by the test page as -1, which tells "opened without one" from a
  // value passed.
  EXPECT_EQ(page->m_params.back(), -1);

  // Unknown and unavailable ids open nothing.
  view->OpenFunctionTab(225, nullptr);
  view->OpenFunctionTab(43, nullptr);
  EXPECT_EQ(tabs.GetTabsNum(), 2);

  view.reset();
  EXPECT_EQ(m_destroyed, 2);  // the cached page and the home page, once each
}

TEST_F(TabViewTest, CloseModesAskEachPageAndNeverCloseTheFirstTab) {
  const struct {
    // 0 closes the active tab, 1 the tabs other than the active and the first, 2 those other than
    // the first.
    int mode;
    // Tab index when CloseTabs is called: 0 is the home page, then 1, 2 and 3 for functions 41, 42
    // and 50.
    int activeBefore;
    // One refusal does not end the round: in the last case 41 and 50 still close around 42, which
    // stays beside the home page.
    bool refuse42;
    std::vector<CString> left;
  } cases[] = {
      {0, 0, false, {u"首页", u"加工单查询", u"牌仔管理", u"批量发出"}},  // home active: nothing closes
      {0, 2, false, {u"首页", u"加工单查询", u"批量发出"}},
      {0, 2, true, {u"首页", u"加工单查询", u"牌仔管理", u"批量发出"}},
      {1, 2, false, {u"首页", u"牌仔管理"}},
      {2, 2, false, {u"首页"}},
      {2, 1, true, {u"首页", u"牌仔管理"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " active " << c.activeBefore << " refuse " << c.refuse42);
    // Closing changes the strip, so each case starts from a new frame and view.
    CHostFrame frame;
    auto view = MakeView(frame);
    for (int id : {41, 42, 50}) view->OpenFunctionTab(id, nullptr);
    Page(*view, 2)->m_bRefuseClose = c.refuse42;
    view->GetTabControl().SetActiveTab(c.activeBefore);
    view->CloseTabs(c.mode);
    std::vector<CString> left;
    for (int i = 0; i < view->GetTabControl().GetTabsNum(); ++i) {
      CString label;
      view->GetTabControl().GetTabLabel(i, label);
      left.push_back(label);
    }
    EXPECT_EQ(left, c.left);
    // After closing all, the first tab is the active one, even when a page that refused is still
    // open.
    if (c.mode == 2) {
      EXPECT_EQ(view->GetTabControl().GetActiveTab(), 0);
    }
  }
}

TEST_F(TabViewTest, LiteModeStartsWithTheOrderSearch) {
  // Has to be set before the view is made, since the first tab is chosen while MakeView runs.
  GetNavigationContext().bLiteMode = true;
  CHostFrame frame;
  auto view = MakeView(frame);
  ASSERT_EQ(view->GetTabControl().GetTabsNum(), 1);
  CString label;
  view->GetTabControl().GetTabLabel(0, label);
  EXPECT_EQ(label, CString(u"加工单查询"));
  ASSERT_NE(view->GetHomePage(), nullptr);
  EXPECT_EQ(view->GetHomePage()->GetSafeHwnd(), nullptr);  // built, never shown
}

TEST_F(TabViewTest, WithoutAFirstPageEveryBusinessTabCloses) {
  // An empty factory leaves the program without a home page, so the strip starts with no tab at
  // all.
  RegisterHomePageClass({});
  CHostFrame frame;
  auto view = MakeView(frame);
  EXPECT_EQ(view->GetTabControl().GetTabsNum(), 0);
  view->OpenFunctionTab(42, nullptr);
  ASSERT_EQ(view->GetTabControl().GetTabsNum(), 1);
  // Index 0 does not protect a tab in mode 0. The home page stays there, but a function's page in
  // first place closes like the others.
  view->CloseTabs(0);
  EXPECT_EQ(view->GetTabControl().GetTabsNum(), 0);
}

TEST_F(TabViewTest, WithoutAHomePageClosingTheOthersOrAllStillKeepsTheFirstTab) {
  RegisterHomePageClass({});
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    CHostFrame frame;
    auto view = MakeView(frame);
    for (int id : {41, 42, 50}) view->OpenFunctionTab(id, nullptr);
    ASSERT_EQ(view->GetTabControl().GetTabsNum(), 3);
    // Tab 2 is function 50. Mode 1 therefore leaves 41, because it is first, and 50, because it is
    // active; mode 2 leaves just 41.
    view->GetTabControl().SetActiveTab(2);
    view->CloseTabs(mode);
    std::vector<CString> left;
    for (int i = 0; i < view->GetTabControl().GetTabsNum(); ++i) {
      CString label;
      view->GetTabControl().GetTabLabel(i, label);
      left.push_back(label);
    }
    EXPECT_EQ(left,
              mode == 1 ? (std::vector<CString>{u"加工单查询", u"批量发出"}) : (std::vector<CString>{u"加工单查询"}));
  }
}

TEST_F(TabViewTest, KeyPressesReachOnlyTheActivePage) {
  CHostFrame frame;
  auto view = MakeView(frame);
  view->OpenFunctionTab(41, nullptr);
  view->OpenFunctionTab(42, nullptr);
  // Function 42 was opened last and is active, so F5 belongs to tab 2; after the switch, Return
  // belongs to tab 1.
  view->SendMessage(UM_PAGE_NOTIFY, VK_F5, 0);
  view->GetTabControl().SetActiveTab(1);
  view->SendMessage(UM_PAGE_NOTIFY, VK_RETURN, 0);
  // Comparing the whole list also proves that the page did not get the key meant for the other
  // one.
  EXPECT_EQ(Page(*view, 2)->m_notified, (std::vector<WPARAM>{VK_F5}));
  EXPECT_EQ(Page(*view, 1)->m_notified, (std::vector<WPARAM>{VK_RETURN}));
}

TEST_F(TabViewTest, TabClicksSwitchPagesAndTheStripFillsTheView) {
  CHostFrame frame;
  auto view = MakeView(frame);
  view->OpenFunctionTab(41, nullptr);
  view->OpenFunctionTab(42, nullptr);
  view->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER);
  CRect strip;
  view->GetTabControl().GetWindowRect(&strip);
  view->ScreenToClient(&strip);
  // In a client area of 300 by 200 the strip starts one pixel outside the left and top edges, ends
  // flush at the right and reaches two pixels below the bottom.
  EXPECT_EQ(strip, CRect(-1, -1, 300, 202));

  auto* bar = view->GetTabControl().GetWidget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  // Changing the index on the Qt tab bar takes the path of a user's click, where SetActiveTab
  // would come from the program's side.
  bar->setCurrentIndex(1);
  EXPECT_EQ(view->GetTabControl().GetActiveTab(), 1);
  EXPECT_TRUE(Page(*view, 1)->IsWindowVisible());
  EXPECT_FALSE(Page(*view, 2)->IsWindowVisible());
  // The close button of a tab asks its page like the view's close does.
  emit bar->tabCloseRequested(2);
  // Home, 41 and 42 made three tabs; the page at index 2 agreed to close.
  EXPECT_EQ(view->GetTabControl().GetTabsNum(), 2);
}

TEST_F(TabViewTest, EachOpeningIsRememberedAndTheUserIsShown) {
  std::vector<CString> remembered;
  CString pane;
  // The hooks capture locals by reference. The frame and view are declared after those locals and
  // so are destroyed before them.
  GetNavigationContext().rememberRecentMenu = [&](const CString& title) { remembered.push_back(title); };
  GetNavigationContext().userLabel = [] { return CString(u"用户：admin（管理员）"); };
  GetNavigationContext().setUserPane = [&](const CString& text) { pane = text; };
  CHostFrame frame;
  ASSERT_TRUE(frame.CreateHost(800, 500));
  // Done before MakeView, so that the main window is already in place when the view starts up and
  // shows the user.
  AfxSetMainWnd(&frame);
  auto view = MakeView(frame);
  EXPECT_EQ(pane, CString(u"用户：admin（管理员）"));
  view->OpenFunctionTab(42, nullptr);
  view->OpenFunctionTab(41, nullptr);
  view->OpenFunctionTab(42, nullptr);
  view->OpenFunctionTab(225, nullptr);  // nothing opened, nothing remembered
  // Returning to a tab that is already open counts as an opening too, so 42 appears twice; repeats
  // are not merged here.
  EXPECT_EQ(remembered, (std::vector<CString>{u"牌仔管理", u"加工单查询", u"牌仔管理"}));
}

TEST_F(TabViewTest, APageTheUserMayNotUseIsRefusedOnEveryRoad) {
  m_nForbidden = 4;  // 牌仔管理, function 42
  CHostFrame frame;
  auto view = MakeView(frame);
  // The warning is looked for on the main window, so the frame has to be it before the refused
  // page is asked for.
  AfxSetMainWnd(&frame);
  view->SendMessage(UM_VIEW_OPEN_TAB, 42, 0);
  PumpEvents();
  EXPECT_EQ(view->GetTabControl().GetTabsNum(), 1);
  EXPECT_EQ(frame.m_warnings, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 255}}));
  // Function 41 serves several entries: one permitted entry lets it open.
  m_nForbidden = 1;
  // The permission hook sees the new value at once, without rebuilding the view.
  view->OpenFunctionTab(41, nullptr);
  EXPECT_EQ(view->GetTabControl().GetTabsNum(), 2);
}

TEST_F(TabViewTest, AFunctionWithoutItsPageOpensNothingUntilThePageIsRegistered) {
  CHostFrame frame;
  auto view = MakeView(frame);
  AfxSetMainWnd(&frame);
  struct Case {
    const char* name;
    int function;
    bool registered;  // its page class registered before the choice
    bool opens;
  };
  // The order matters: function 43 must be tried without its page class before a later case
  // registers it.
  const Case cases[] = {
      {"a row whose page class is missing", 43, false, false},
      {"an id the factory has no row for", 210, false, false},
      {"the same row once its page is registered", 43, true, true},
      {"a registered page", 41, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.registered && c.function == 43) {
      int* destroyed = &m_destroyed;
      ASSERT_TRUE(RegisterFunctionPageClass(
          CString(u"CDlgSendAndReceiveMgn"),
          [destroyed](int argument) -> CTabDialog* { return new CTestPage(argument, destroyed); }));
    }
    frame.m_warnings.clear();
    // Tabs opened by earlier cases stay, so each case is measured against the count just before
    // it.
    const int tabs = view->GetTabControl().GetTabsNum();
    view->OpenFunctionTab(c.function, nullptr);
    // Lets posted messages arrive first; otherwise an empty warning list would prove nothing.
    PumpEvents();
    EXPECT_EQ(view->GetTabControl().GetTabsNum(), tabs + (c.opens ? 1 : 0));
    EXPECT_TRUE(frame.m_warnings.empty());
  }
  // This class is not among those TearDown resets, and its factory points at the fixture's
  // counter.
  RegisterFunctionPageClass(CString(u"CDlgSendAndReceiveMgn"), {});
}

// A page opener whose parameter lives on its own stack: the send returns after the page has read it.
class CMainStandIn : public CHostFrame {
 public:
  // Must be set before UM_OPEN_FUNCTION arrives, since WindowProc uses it without a check.
  CLoomdeskView* m_pView = nullptr;  // not owned
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Sent on, not posted: the caller's pointer has to stay valid until the view and the page have
    // used it.
    if (message == UM_OPEN_FUNCTION) return m_pView->SendMessage(UM_VIEW_OPEN_TAB, wParam, lParam);
    return CHostFrame::WindowProc(message, wParam, lParam);
  }
};

TEST_F(TabViewTest, OpenFunctionTabReturnsAfterThePageReadItsParameter) {
  CMainStandIn frame;
  auto view = MakeView(frame);
  frame.m_pView = view.get();
  OpenFunctionTab(42, 0);  // no main window: nothing
  EXPECT_EQ(view->GetTabControl().GetTabsNum(), 1);
  AfxSetMainWnd(&frame);
  {
    // The int dies with this block, so the 77 checked below must have been copied during the call.
    int onStack = 77;
    OpenFunctionTab(42, reinterpret_cast<LPARAM>(&onStack));
  }
  ASSERT_EQ(view->GetTabControl().GetTabsNum(), 2);
  EXPECT_EQ(Page(*view, 1)->m_params, (std::vector<int>{77}));
}

}  // namespace
