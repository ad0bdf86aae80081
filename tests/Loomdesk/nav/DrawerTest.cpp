// The navigation drawer against loomserve: groups and items from the
// service's navigation records filtered by the user's rights and the
// simplified switch, the accordion, and what a click opens.
#include "DBNavigationInfo.h"
#include "FrameWnd.h"
#include "FunctionPageCache.h"
#include "LoomdeskView.h"
#include "NavServiceTest.h"
#include "NavigationContext.h"
#include "NavigationEntry.h"
#include "PageJumpParams.h"
#include "WizardsDlg.h"

using namespace navtest;

namespace {

// Feature ids of the finance group (10004) in the seeded navigation.
const std::vector<int> kFinanceFeatures{22, 23, 24, 25, 26, 57, 58, 59, 67, 82, 154};

// The main frame's side: the menu ids the drawer asks it to open.
class CDrawerHost : public CHostFrame {
 public:
  CLoomdeskView* m_pView = nullptr;  // not owned
  std::vector<WPARAM> m_menuIds;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_OPEN_FUNCTION_CHECKED) {
      m_menuIds.push_back(wParam);
      return 0;
    }
    return CHostFrame::WindowProc(message, wParam, lParam);
  }
};

class DrawerTest : public NavServiceTest {
 protected:
  void SetUp() override {
    NavServiceTest::SetUp();
    GetNavigationContext() = NavigationContext{};
    GetNavigationContext().hasPermission = [this](int feature) {
      return std::find(m_forbidden.begin(), m_forbidden.end(), feature) == m_forbidden.end();
    };
    UseTestPages<CTestPage>({u"CDlgDuiZhangMgn", u"CDlgTabBarCodeMgn", u"CDlgStaffMgnTab"});
  }
  void TearDown() override {
    GetNavigationContext() = NavigationContext{};
    NavServiceTest::TearDown();
  }
  // The frame with the drawer pane at its left and the view beside it.
  void Build() {
    ASSERT_TRUE(m_frame.CreateHost(1000, 640));
    m_view = std::make_unique<CLoomdeskView>();
    m_view->SetParentFrame(&m_frame);
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(230, 0, 1000, 640), &m_frame, 0xE900));
    m_view->OnInitialUpdate();
    m_frame.m_pView = m_view.get();
    ASSERT_TRUE(m_pane.Create(u"导航栏", &m_frame, CRect(0, 0, 230, 640), TRUE, 0xE901, WS_CHILD | WS_VISIBLE));
    m_frame.ShowWindow(SW_SHOW);
    PumpEvents();
  }
  CDrawerListCtrl& Drawer() { return m_pane.GetDialog().GetDrawer(); }
  std::vector<CString> Groups() { return GroupNames(Drawer()); }
  std::vector<CString> Items() { return ItemNames(Drawer()); }
  int IndexOf(const CString& group) {
    const auto names = Groups();
    return static_cast<int>(std::find(names.begin(), names.end(), group) - names.begin());
  }
  bool ClickItem(const CString& text) { return NavServiceTest::ClickItem(Drawer(), text); }
  void ClickGroup(int index) {
    QWidget* button = Drawer().GetButton(index)->GetWidget();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    PumpEvents();
  }

  std::vector<int> m_forbidden;
  CDrawerHost m_frame;
  std::unique_ptr<CLoomdeskView> m_view;
  CWizardsPane m_pane;
};

TEST_F(DrawerTest, GroupsComeFromTheServiceInDrawerOrderFilteredByRights) {
  const struct {
    const char* name;
    std::vector<int> forbidden;
    std::vector<CString> groups;
  } cases[] = {
      {"all rights",
       {},
       {u"加工单管理", u"物料管理", u"生产管理", u"成品库存管理", u"财务管理", u"收发货管理", u"系统设置"}},
      {"no finance rights",
       kFinanceFeatures,
       {u"加工单管理", u"物料管理", u"生产管理", u"成品库存管理", u"收发货管理", u"系统设置"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_forbidden = c.forbidden;
    CDrawerHost frame;
    ASSERT_TRUE(frame.CreateHost(240, 640));
    CWizardsPane pane;
    ASSERT_TRUE(pane.Create(u"导航栏", &frame, CRect(0, 0, 230, 640), TRUE, 0xE901, WS_CHILD | WS_VISIBLE));
    frame.ShowWindow(SW_SHOW);
    PumpEvents();
    CDrawerListCtrl& drawer = pane.GetDialog().GetDrawer();
    EXPECT_EQ(GroupNames(drawer), c.groups);
    EXPECT_EQ(drawer.GetExpandedGroup(), 0);
    EXPECT_EQ(ItemNames(drawer),
              (std::vector<CString>{u"加工单查询", u"新建加工单", u"物料准备", u"生产进度图表", u"订单详情生产进度"}));
    if (!c.forbidden.empty()) {
      loom::ui::testing::SaveScreenshot(frame, "nav_drawer_without_finance");
    }
  }
}

TEST_F(DrawerTest, SimplifiedAndLiteDrawersHaveOneGroup) {
  const struct {
    const char* name;
    int simplified;
    bool lite;
    size_t items;
  } cases[] = {{"simplified", 1, false, 60}, {"lite mode", 0, true, 4}};  // the home page's items are not listed
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetNavigationContext().simplifiedNavigation = [&c] { return c.simplified; };
    GetNavigationContext().bLiteMode = c.lite;
    CDrawerHost frame;
    ASSERT_TRUE(frame.CreateHost(240, 640));
    CWizardsPane pane;
    ASSERT_TRUE(pane.Create(u"导航栏", &frame, CRect(0, 0, 230, 640), TRUE, 0xE901, WS_CHILD | WS_VISIBLE));
    CDrawerListCtrl& drawer = pane.GetDialog().GetDrawer();
    EXPECT_EQ(GroupNames(drawer), (std::vector<CString>{u"常用功能"}));
    EXPECT_EQ(ItemNames(drawer).size(), c.items);
    if (c.lite) {
      EXPECT_EQ(ItemNames(drawer),
                (std::vector<CString>{u"加工单查询", u"生产进度图表", u"订单详情生产进度", u"工序待产表"}));
    }
  }
}

TEST_F(DrawerTest, TheAccordionStacksButtonsAroundTheExpandedGroup) {
  Build();
  CRect client;
  Drawer().GetClientRect(&client);
  const int n = Drawer().GetGroupCount();
  ASSERT_EQ(n, 7);
  auto tops = [&] {
    std::vector<int> y;
    for (int i = 0; i < n; ++i) {
      CRect r;
      Drawer().GetButton(i)->GetWindowRect(&r);
      Drawer().ScreenToClient(&r);
      y.push_back(r.top);
    }
    return y;
  };
  const int h = client.Height();
  // First expanded: button 0 at the top, the rest against the bottom edge.
  EXPECT_EQ(tops(), (std::vector<int>{0, h - 210, h - 175, h - 140, h - 105, h - 70, h - 35}));
  ClickGroup(2);
  EXPECT_EQ(Drawer().GetExpandedGroup(), 2);
  EXPECT_EQ(tops(), (std::vector<int>{0, 35, 70, h - 140, h - 105, h - 70, h - 35}));
  EXPECT_EQ(Items().front(), CString(u"牌仔管理"));
  CRect list;
  Drawer().GetInnerList().GetWindowRect(&list);
  Drawer().ScreenToClient(&list);
  EXPECT_EQ(list.top, 105);
  EXPECT_EQ(list.bottom, h - 140);
  ClickGroup(0);
  EXPECT_EQ(tops(), (std::vector<int>{0, h - 210, h - 175, h - 140, h - 105, h - 70, h - 35}));

  // A taller pane keeps the bottom buttons against the bottom edge.
  m_frame.SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER | SWP_NOMOVE);
  m_pane.SetWindowPos(nullptr, 0, 0, 230, 700, SWP_NOZORDER | SWP_NOMOVE);
  PumpEvents();
  Drawer().GetClientRect(&client);
  EXPECT_EQ(tops().back(), client.Height() - 35);
  loom::ui::testing::SaveScreenshot(m_frame, "nav_drawer_and_view");
}

TEST_F(DrawerTest, RefreshRebuildsFromTheListAsItIs) {
  Build();
  ClickGroup(3);
  // A changed list (navigation settings) without fetching it again.
  CDBNavigationInfoList& navigation = GetAppNavigationList();
  for (int i = 0; i < navigation.GetCount(); ++i) {
    if (navigation.At(i)->nOwnFeatureID == 10005) navigation.At(i)->bShow = 0;
  }
  m_pane.RefreshDrawer();
  EXPECT_EQ(Groups(),
            (std::vector<CString>{u"加工单管理", u"物料管理", u"生产管理", u"成品库存管理", u"财务管理", u"系统设置"}));
  EXPECT_EQ(Drawer().GetExpandedGroup(), 0);
  EXPECT_EQ(Items().size(), 5u);
}

// A navigation record for the crafted lists below.
void AddRecord(CDBNavigationInfoList& list, long long menuId, int feature, int owner, int show, const CString& name,
               const CString& type = u"C", int clientType = 0) {
  auto* r = new CDBNavigationInfoData;  // owned by the list
  r->menuId = menuId;
  r->nFeatureID = feature;
  r->nOwnFeatureID = owner;
  r->bShow = show;
  r->menuName = name;
  r->menuType = type;
  r->menuClientType = clientType;
  list.AddTail(r);
}

TEST_F(DrawerTest, OnlyShownPermittedFunctionsOfDrawerGroupsAreListed) {
  Build();
  CDBNavigationInfoList& list = GetAppNavigationList();
  list.DeleteAll();
  AddRecord(list, 10002, 10002, 0, 0, u"生产");  // listed after 10001 although it comes first here
  AddRecord(list, 10001, 10001, 0, 0, u"物料");
  AddRecord(list, 10003, 10003, 0, 1, u"库存");    // only hidden functions: no button
  AddRecord(list, 20000, 20000, 0, 1, u"主功能");  // a home group: never in the drawer
  AddRecord(list, 4, 4, 10002, 1, u"牌仔");
  AddRecord(list, 6, 6, 10002, 1, u"工序", u"c");     // lower-case type: not in the simplified drawer
  AddRecord(list, 8, 8, 10002, 1, u"明细", u"C", 1);  // another client type: not in the simplified drawer
  AddRecord(list, 9, 9, 10002, 1, u"车间");           // the user lacks feature 9
  AddRecord(list, 16, 16, 10001, 1, u"出入库");
  AddRecord(list, 12, 12, 10003, 0, u"入库");
  AddRecord(list, 37, 37, 20000, 1, u"加工单");
  m_forbidden = {9};
  const struct {
    const char* name;
    int simplified;
    std::vector<CString> groups;
    std::vector<std::vector<CString>> items;  // per group
  } cases[] = {
      {"normal", 0, {u"物料", u"生产"}, {{u"出入库"}, {u"牌仔", u"工序", u"明细"}}},
      {"simplified", 1, {u"常用功能"}, {{u"牌仔", u"出入库", u"加工单"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetNavigationContext().simplifiedNavigation = [&c] { return c.simplified; };
    m_pane.RefreshDrawer();
    EXPECT_EQ(Groups(), c.groups);
    for (size_t g = 0; g < c.items.size(); ++g) {
      ClickGroup(static_cast<int>(g));
      EXPECT_EQ(Items(), c.items[g]) << "group " << g;
    }
  }
  // The normal drawer marked the groups it showed.
  EXPECT_EQ(list.FindByID(10001)->bShow, 1);
  EXPECT_EQ(list.FindByID(10002)->bShow, 1);
}

TEST_F(DrawerTest, ClickingAnItemSendsItsMenuIdToTheOwner) {
  Build();
  ClickGroup(IndexOf(u"财务管理"));
  ASSERT_TRUE(ClickItem(u"添加支出"));
  ASSERT_TRUE(ClickItem(u"添加收入"));
  ClickGroup(IndexOf(u"系统设置"));
  ASSERT_TRUE(ClickItem(u"通知管理"));
  EXPECT_EQ(m_frame.m_menuIds, (std::vector<WPARAM>{23, 22, 34}));

  // A click below the last item does nothing.
  auto* list = qobject_cast<QTreeWidget*>(Drawer().GetInnerList().GetWidget());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 3));
  LetDrawerTimerRun();
  EXPECT_EQ(m_frame.m_menuIds.size(), 3u);
}

// The kind carried by the record that the table passes to a page.
int ExtraKind(UINT function, LPARAM extra) {
  switch (function) {
    case 41:
      return reinterpret_cast<const tagGridJumpParam*>(extra)->nKind;
    case 44:
      return reinterpret_cast<const tagDuiZhangJumpParam*>(extra)->nAddKind;
    case 46:
      return reinterpret_cast<const tagPageJumpParam*>(extra)->nKind;
    default:
      return *reinterpret_cast<const int*>(extra);  // the sub-page of the send/receive page
  }
}

TEST_F(DrawerTest, EachMenuIdLeadsToItsEntry) {
  CDBNavigationInfoList& navigation = GetAppNavigationList();
  ASSERT_TRUE(navigation.RequestList());
  const struct {
    UINT menuId;
    bool found;
    int kind;
    UINT function;
    int extraKind;  // of the record or integer passed on; -1 for none
  } cases[] = {
      {23, true, kNavigationPage, 44, 1},         // 添加支出: the income record, kind 1
      {22, true, kNavigationPage, 44, 0},         // 添加收入
      {2, true, kNavigationPage, 41, 3},          // 新建加工单: the grid record, kind 3
      {16, true, kNavigationPage, 46, 3},         // 出入库登记: the page record, kind 3
      {7, true, kNavigationPage, 43, 1},          // 工序收发: sub-page 1
      {34, true, kNavigationCommand, 33333, -1},  // 通知管理: a command
      {60, true, kNavigationPage, 225, -1},       // 员工任务管理: a function without a page
      {10004, false, 0, 0, -1},                   // a group record
      {99999, false, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menuId);
    CNavigationTarget target;
    ASSERT_EQ(LookupNavigationTarget(navigation, c.menuId, target) != FALSE, c.found);
    if (!c.found) continue;
    EXPECT_EQ(target.nKind, c.kind);
    EXPECT_EQ(target.nFunctionID, c.function);
    EXPECT_EQ(target.lExtra != 0, c.extraKind >= 0);
    if (c.extraKind >= 0) {
      EXPECT_EQ(ExtraKind(target.nFunctionID, target.lExtra), c.extraKind);
    }
  }
  CNavigationTarget first, again;
  LookupNavigationTarget(navigation, 23, first);
  BuildNavigationEntries();  // a second build changes nothing
  LookupNavigationTarget(navigation, 23, again);
  EXPECT_EQ(first.lExtra, again.lExtra);
}

}  // namespace
