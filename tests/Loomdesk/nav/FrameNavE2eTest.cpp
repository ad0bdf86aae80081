// The first end-to-end slice against loomserve: the main frame with the
// drawer built from the service's navigation and the user's permissions, the
// tab view, and what an open request does on every road.
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "DBGlobalSet.h"
#include "DBNavigationInfo.h"
#include "DBPersonInfo.h"
#include "DlgDesktop.h"
#include "LoomdeskApp.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "ModalResponder.h"
#include "NavServiceTest.h"
#include "NavigationContext.h"
#include "PageJumpParams.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "UiSetup.h"
#include "WizardsDlg.h"

using namespace navtest;

namespace {

class FrameNavE2eTest : public NavServiceTest {
 protected:
  void SetUp() override {
    NavServiceTest::SetUp();
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().m_sysSet.sys_ShowDockPane = 1;
    UseTestPages<CTestPage>({u"CDlgTabBarCodeMgn", u"CDlgDuiZhangMgn"});
  }
  void TearDown() override {
    loom::ui::SetAppMessageFilter({});
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_template.reset();
    m_frame.reset();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    NavServiceTest::TearDown();
  }
  // A user of the service with the permitted features fetched, as the login leaves it.
  static void FetchUser(CDBPersonInfoData& user, const CString& userId, const CString& scheme) {
    user.cUserID = userId;
    if (!user.RequestByUserId()) {
      user.cUserName = u"车间文员";
      user.cUCode = u"DEMO01";
      user.cPermissionScheme = scheme;
      EXPECT_TRUE(user.RequestAdd());
      EXPECT_TRUE(user.RequestByUserId());
    }
    user.RequestPermissions();
  }
  // The frame as start-up makes it: the template prepares it, the frame is created, the document opened.
  void Open(const CString& userId, const CString& scheme = CString()) {
    CDBPersonInfoData user;
    FetchUser(user, userId, scheme);
    m_frame = std::make_unique<CMainFrame>();
    theApp().m_currentUser.Copy(user);
    theApp().m_currentUser.cUCode = u"DEMO01";
    m_frame->SetFactoryName(u"演示针织厂");
    m_template = std::make_unique<CLoomdeskDocTemplate>(*m_frame);
    m_template->PrepareFrame(user, false);
    ASSERT_TRUE(m_frame->CreateFrame());
    ASSERT_TRUE(m_template->OpenDocument());
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    PumpEvents();  // the frame's posted drawer refresh
  }
  CDrawerListCtrl& Drawer() { return dynamic_cast<CWizardsPane*>(m_frame->NavigationPane())->GetDialog().GetDrawer(); }
  std::vector<CString> Groups() { return GroupNames(Drawer()); }
  // The frame as the user first sees it: the toolbar has its buttons (500 ms after creation) and
  // the drawer lists the functions of its first group.
  bool ReachedFirstView() {
    AdvanceTimers(500);
    return WaitUntil([this] {
      return m_frame->ToolBar().CommandToIndex(ID_REFRESH_CACHE) >= 0 && Drawer().GetInnerList().GetItemCount() > 0;
    });
  }
  static CString LastTipText() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return CString();
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_strText : CString();
  }

  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CLoomdeskDocTemplate> m_template;
};

TEST_F(FrameNavE2eTest, TheAdministratorSeesEveryGroupAndTheUserPane) {
  Open(u"admin");
  EXPECT_EQ(Groups(), (std::vector<CString>{u"加工单管理", u"物料管理", u"生产管理", u"成品库存管理", u"财务管理",
                                            u"收发货管理", u"系统设置"}));
  EXPECT_EQ(m_frame->StatusBar().GetPaneText(0), CString(u"用户：admin（管理员）"));
  EXPECT_EQ(m_frame->GetActiveView(), m_template->GetView());
  ASSERT_TRUE(ReachedFirstView());
  loom::ui::testing::SaveScreenshot(*m_frame, "frame_after_login_maximised");

  // Opening a page through the frame: one tab; again: the same tab.
  m_frame->SendMessage(UM_OPEN_FUNCTION, 42, 0);
  m_frame->SendMessage(UM_OPEN_FUNCTION, 42, 0);
  EXPECT_EQ(m_template->GetView()->GetTabCount(), 1);
  EXPECT_EQ(m_template->GetView()->GetTabLabel(0), CString(u"牌仔管理"));
}

TEST_F(FrameNavE2eTest, F9ClosesEveryTabButTheFirstAsEachTabsOwnCloseWouldAndFetchesTheMenuTreeOnce) {
  UseTestPages<CTestPage>({u"CDlgSendAndReceiveMgn", u"CDlgTabYarnMgn"});
  Open(u"admin");
  ASSERT_TRUE(ReachedFirstView());
  CLoomdeskView& view = *m_template->GetView();
  // No home page is built: the first tab is the first page opened, and it stays.
  for (int id : {42, 43, 44, 46}) m_frame->SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(id), 0);
  ASSERT_EQ(view.GetTabCount(), 4);
  std::vector<CString> labels;
  for (int i = 0; i < view.GetTabCount(); ++i) labels.push_back(view.GetTabLabel(i));
  // A page with unsaved input answers its close question with "stay".
  auto* unsaved = dynamic_cast<CTestPage*>(view.GetTabPage(2));
  ASSERT_NE(unsaved, nullptr);
  unsaved->m_bRefuseClose = true;

  ScopedRequestLog requests;
  QTest::keyClick(view.GetTabPage(3)->GetWidget()->windowHandle(), Qt::Key_F9);
  PumpEvents();
  std::vector<CString> left;
  for (int i = 0; i < view.GetTabCount(); ++i) left.push_back(view.GetTabLabel(i));
  EXPECT_EQ(left, (std::vector<CString>{labels[0], labels[2]}));
  EXPECT_EQ(view.GetTabPage(0)->IsWindowVisible(), TRUE);
  EXPECT_EQ(requests.Count("/basic/menu/treeAll"), 1);
  loom::ui::testing::SaveScreenshot(*m_frame, "frame_after_f9");

  // Without unsaved input everything but the first goes.
  unsaved->m_bRefuseClose = false;
  m_frame->SendMessage(WM_COMMAND, ID_REFRESH_CACHE, 0);
  ASSERT_EQ(view.GetTabCount(), 1);
  EXPECT_EQ(view.GetTabLabel(0), labels[0]);
}

TEST_F(FrameNavE2eTest, TheServicesSimplifiedSwitchGivesTheSimplifiedDrawer) {
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"简化导航", u"DEMO01", 1, CString()));
  ASSERT_TRUE(CDBGlobalSetList::GetShared()->RequestList(CString()));
  Open(u"admin");
  EXPECT_EQ(Groups(), (std::vector<CString>{u"常用功能"}));
  loom::ui::testing::SaveScreenshot(*m_frame, "nav_frame_simplified");
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"简化导航", u"DEMO01", 0, CString()));
  CDBGlobalSetList::GetShared()->DeleteAll();
}

TEST_F(FrameNavE2eTest, AUserWithoutFinanceRightsSeesNoFinanceAndIsRefusedItsPages) {
  Open(u"e2ewen", u"生产文员");
  EXPECT_EQ(Groups(), (std::vector<CString>{u"加工单管理", u"物料管理", u"生产管理", u"成品库存管理", u"收发货管理"}));
  ASSERT_TRUE(ReachedFirstView());
  loom::ui::testing::SaveScreenshot(*m_frame, "nav_frame_without_finance");

  // A jump to a finance page (another road than the drawer) is checked again.
  int extra = 1;
  m_frame->SendMessage(UM_OPEN_FUNCTION, 44, reinterpret_cast<LPARAM>(&extra));
  EXPECT_TRUE(WaitUntil([] { return !LastTipText().IsEmpty(); }));
  EXPECT_EQ(m_template->GetView()->GetTabCount(), 0);
  EXPECT_EQ(LastTipText(), CString(u"无此功能权限，请联系管理员添加权限！"));

  // A permitted page opens from the drawer.
  Drawer().ExpandGroup(2);  // 生产管理
  ASSERT_TRUE(ClickItem(Drawer(), u"牌仔管理"));
  ASSERT_EQ(m_template->GetView()->GetTabCount(), 1);
  EXPECT_EQ(m_template->GetView()->GetTabLabel(0), CString(u"牌仔管理"));
}

TEST_F(FrameNavE2eTest, ADrawerClickOpensItsPageWithItsRecord) {
  Open(u"admin");
  Drawer().ExpandGroup(4);  // 财务管理
  ASSERT_TRUE(ClickItem(Drawer(), u"添加支出"));
  ASSERT_EQ(m_template->GetView()->GetTabCount(), 1);
  EXPECT_EQ(m_template->GetView()->GetTabLabel(0), CString(u"账目管理"));
  auto* page = dynamic_cast<CTestPage*>(m_template->GetView()->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->m_raw.size(), 1u);
  const auto* record = static_cast<const tagDuiZhangJumpParam*>(page->m_raw[0]);
  EXPECT_EQ(record->nAddKind, 1);
  EXPECT_EQ(record->bApply, 0);
  // A function without a page opens nothing and shows nothing.
  Drawer().ExpandGroup(2);  // 生产管理
  ASSERT_TRUE(ClickItem(Drawer(), u"员工任务管理"));
  PumpEvents();
  EXPECT_TRUE(LastTipText().IsEmpty()) << LastTipText().ToUtf8();
  EXPECT_EQ(m_template->GetView()->GetTabCount(), 1);
}

TEST_F(FrameNavE2eTest, KeyPressesThroughTheFrameReachTheActivePage) {
  Open(u"admin");
  m_frame->SendMessage(UM_OPEN_FUNCTION, 42, 0);
  auto* page = dynamic_cast<CTestPage*>(m_template->GetView()->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  m_frame->PostMessage(UM_PAGE_NOTIFY, VK_F3, 0);
  EXPECT_TRUE(WaitUntil([&] { return !page->m_notified.empty(); }));
  EXPECT_EQ(page->m_notified, (std::vector<WPARAM>{VK_F3}));
}

// The application's key filter: every key pressed in the frame reaches the active page; the
// frame's own function keys still act once.
TEST_F(FrameNavE2eTest, AKeyPressedInTheRunningFrameReachesTheActivePage) {
  Open(u"admin");
  theApp().InstallKeyFilter();
  m_frame->SendMessage(UM_OPEN_FUNCTION, 42, 0);
  auto* page = dynamic_cast<CTestPage*>(m_template->GetView()->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  QWindow* window = page->GetWidget()->windowHandle();
  QTest::keyClick(window, Qt::Key_F3);
  QTest::keyClick(window, Qt::Key_A);
  EXPECT_TRUE(WaitUntil([&] { return page->m_notified.size() >= 2; }));
  EXPECT_EQ(page->m_notified, (std::vector<WPARAM>{VK_F1 + 2, 'A'}));

  ScopedRequestLog requests;
  QTest::keyClick(window, Qt::Key_F9);
  PumpEvents();
  EXPECT_EQ(requests.Count("/basic/menu/treeAll"), 1);
}

// The clerk has no 系统设置 in her drawer: every road to its commands and pages (the toolbar's
// menu, a command sent by a toolbar or a navigation entry, a jump to a page) is refused the same
// way, while what is her own (password, look, scale, updates, logout) stays.
TEST_F(FrameNavE2eTest, TheClerkIsRefusedOnEveryRoadWhatHerDrawerDoesNotOffer) {
  UseTestPages<CTestPage>(
      {u"CDlgDictionaryTab", u"CDlgWorkLog", u"CDlgSizeMgnTab", u"CDlgTabModifyPwd", u"CDlgTabFaDanFangMgn"});
  Open(u"wenyuan");
  ASSERT_EQ(theApp().m_currentUser.cUserDuty, CString(u"生产文员"));
  EXPECT_EQ(Groups(), (std::vector<CString>{u"加工单管理", u"物料管理", u"生产管理", u"成品库存管理", u"收发货管理"}));
  ASSERT_TRUE(ReachedFirstView());
  CLoomdeskView& view = *m_template->GetView();

  // The toolbar's 系统设置 menu as she sees it.
  loom::ui::testing::ModalResponder responder;
  std::vector<UINT> offered;
  responder.AnswerWith([&offered](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != loom::ui::ModalKind::PopupMenu) return false;
    for (const auto& [id, text] : request.menuItems) offered.push_back(id);
    if (request.widget) loom::ui::testing::SaveScreenshot(request.widget, "frame_clerk_system_menu");
    answer.result = 0;
    return true;
  });
  m_frame->ToolBar().ClickButton(0);  // the 系统设置 menu button
  EXPECT_EQ(offered, (std::vector<UINT>{32870, 33357, 32800, 241, 247, 248, 33101, 33270, ID_LOGOUT}));

  // Each command and jump sent as a toolbar, a menu or another page would send it.
  struct Road {
    const char* name;
    UINT message;
    WPARAM wParam;
  };
  const Road refused[] = {
      {"打印配置", WM_COMMAND, 32822},
      {"单据管理器", WM_COMMAND, 32871},
      {"打印吊牌", WM_COMMAND, 32872},
      {"单据设计器", WM_COMMAND, 32873},
      {"打印模板库", WM_COMMAND, 33349},
      {"数据字典", WM_COMMAND, 33290},
      {"尺码管理", WM_COMMAND, 33493},
      {"基础信息", WM_COMMAND, 33272},
      {"消息和通知配置", WM_COMMAND, 33333},
      {"字段设置", WM_COMMAND, 33343},
      {"操作日志", WM_COMMAND, 33463},
      {"员工管理 command", WM_COMMAND, 33292},
      {"发单方管理 command", WM_COMMAND, 33299},
      {"数据字典 jump", UM_OPEN_FUNCTION, 208},
      {"尺码管理 jump", UM_OPEN_FUNCTION, 234},
      {"操作日志 jump", UM_OPEN_FUNCTION, 230},
      {"发单方管理 jump", UM_OPEN_FUNCTION, 215},
  };
  for (const Road& road : refused) {
    SCOPED_TRACE(road.name);
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    const size_t shown = responder.Shown().size();
    m_frame->SendMessage(road.message, road.wParam, 0);
    EXPECT_TRUE(WaitUntil([] { return !LastTipText().IsEmpty(); }));
    EXPECT_EQ(LastTipText(), CString(u"无此功能权限，请联系管理员添加权限！"));
    EXPECT_EQ(view.GetTabCount(), 0);
    EXPECT_EQ(responder.Shown().size(), shown);
  }
  // 通知管理, a navigation command of the 系统设置 group, by its navigation record.
  const CDBNavigationInfoData* notices = nullptr;
  const CDBNavigationInfoList& navigation = GetAppNavigationList();
  for (POSITION pos = navigation.GetHeadPosition(); pos != nullptr;) {
    const auto* record = dynamic_cast<const CDBNavigationInfoData*>(navigation.GetNext(pos));
    if (record && record->nFeatureID == 34 && record->nOwnFeatureID != 0) notices = record;
  }
  ASSERT_NE(notices, nullptr);
  while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  m_frame->SendMessage(UM_OPEN_FUNCTION_CHECKED, static_cast<WPARAM>(notices->menuId), 0);
  EXPECT_TRUE(WaitUntil([] { return !LastTipText().IsEmpty(); }));
  EXPECT_EQ(LastTipText(), CString(u"无此功能权限，请联系管理员添加权限！"));

  // Her own: 修改密码 opens by its command and by a jump, a look is applied, 全局配置 says its duty.
  while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  m_frame->SendMessage(WM_COMMAND, 32800, 0);
  ASSERT_EQ(view.GetTabCount(), 1);
  EXPECT_EQ(view.GetTabLabel(0), CString(u"修改密码"));
  m_frame->SendMessage(UM_OPEN_FUNCTION, 204, 0);
  EXPECT_EQ(view.GetTabCount(), 1);
  m_frame->SendMessage(WM_COMMAND, 247, 0);
  EXPECT_EQ(theApp().m_nAppLook, 247);
  m_frame->SendMessage(WM_COMMAND, 241, 0);
  PumpEvents();
  EXPECT_TRUE(LastTipText().IsEmpty()) << LastTipText().ToUtf8();
  m_frame->SendMessage(WM_COMMAND, 32870, 0);
  EXPECT_TRUE(WaitUntil([] { return !LastTipText().IsEmpty(); }));
  EXPECT_EQ(LastTipText(), CString(u"职务为【超级管理员】才可以操作"));
  // A page of her drawer opens by a jump.
  m_frame->SendMessage(UM_OPEN_FUNCTION, 42, 0);
  EXPECT_EQ(view.GetTabCount(), 2);
}

// The same commands open for the administrator: the clerk's refusals are her rights, not missing pages.
TEST_F(FrameNavE2eTest, TheAdministratorOpensThePagesOfTheSystemMenu) {
  UseTestPages<CTestPage>({u"CDlgDictionaryTab", u"CDlgWorkLog", u"CDlgSizeMgnTab", u"CDlgTabFaDanFangMgn"});
  Open(u"admin");
  CLoomdeskView& view = *m_template->GetView();
  for (UINT command : {33290u, 33493u, 33463u, 33299u}) m_frame->SendMessage(WM_COMMAND, command, 0);
  std::vector<CString> labels;
  for (int i = 0; i < view.GetTabCount(); ++i) labels.push_back(view.GetTabLabel(i));
  EXPECT_EQ(labels, (std::vector<CString>{u"数据字典", u"尺码管理", u"操作日志", u"发单方管理"}));
}

}  // namespace
