// The main frame: its panes, toolbar, lock timers, coded warnings, the
// messages it passes on, and closing, logging out and restarting.
#include <QTest>
#include <fstream>
#include <map>

#include "AppHelpers.h"
#include "Base64.h"
#include "DBPersonInfo.h"
#include "DlgDesktop.h"
#include "DlgLockScr.h"
#include "FrameFakes.h"
#include "FrameTestSupport.h"
#include "HttpSettings.h"
#include "ManualTimerClock.h"
#include "VisualTheme.h"

namespace {

using loom::ui::ModalKind;

class MainFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Requests go nowhere quickly: nothing listens on that port.
    m_savedSettings = GetHttpSettings();
    CHttpSettings settings = m_savedSettings;
    settings.strLocalHost = u"127.0.0.1";
    settings.nPort = 9;
    settings.nConnectTimeoutMs = 500;
    settings.nTimeoutMs = 500;
    SetHttpSettings(settings);
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().m_sysSet.sys_ShowDockPane = 1;
  }
  void TearDown() override {
    if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
    m_view.reset();
    m_frame.reset();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    SetHttpSettings(m_savedSettings);
    FrameTest::TearDown();
  }
  CMainFrame& MakeFrame(bool withView = true) {
    m_frame = std::make_unique<CMainFrame>();
    SetUser(u"admin", u"管理员", {});
    m_frame->SetFactoryName(u"测试工厂");
    m_frame->SetRelauncher([this] { ++m_relaunches; });
    m_frame->SetAutoLoginClearer([this] { ++m_autoLoginClears; });
    EXPECT_TRUE(m_frame->CreateFrame());
    if (withView) {
      m_view = std::make_unique<FakeView>();
      m_view->CreateIn(m_frame.get());
      m_frame->SetActiveView(m_view.get());
    }
    return *m_frame;
  }
  // The application's current user, as the login leaves it.
  static void SetUser(const CString& userId, const CString& duty, std::vector<int> permitted) {
    CDBPersonInfoData& user = theApp().m_currentUser;
    user.Reset();
    user.cUserID = userId;
    user.cUserName = u"管理员";
    user.cUCode = u"DEMO01";
    user.cUserDuty = duty;
    user.cPassword = CBase64::EncodeText(u"Loom-Test-Pass1");
    user.m_vecPermitFeatureIds = std::move(permitted);
  }
  static CDlgDesktop* LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return nullptr;
    return dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
  }
  // Answers the next lock screens with the password typed, counting them.
  void AnswerLockScreens(const CString& password, int count = 20) {
    for (int i = 0; i < count; ++i) {
      m_responder.AnswerWith([this, password](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
        if (request.kind != ModalKind::Dialog || request.className != CString(u"CDlgLockScr")) return false;
        ++m_locks;
        answer.result = IDOK;
        answer.act = [password](CWnd& dialog) {
          dialog.SetDlgItemText(IDC_LOCK_PASSWORD, password);
          return IDOK;
        };
        return true;
      });
    }
  }

  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<FakeView> m_view;
  CHttpSettings m_savedSettings;
  int m_relaunches = 0;
  int m_autoLoginClears = 0;
  int m_locks = 0;
};

TEST_F(MainFrameTest, PaneWidthsFollowTheWorkArea) {
  const std::pair<int, int> cases[] = {{1920, 80}, {1366, 56}, {1024, 42}, {23, 0}};
  for (const auto& [width, unit] : cases) {
    SCOPED_TRACE(width);
    EXPECT_EQ(CMainFrame::PaneUnit(width), unit);
  }
}

TEST_F(MainFrameTest, CreationBuildsPanesControlsAndTitle) {
  loom::win::ManualTimerClock timers;
  theApp().m_sysSet.SYS_ShowPic = 1;
  CMainFrame& frame = MakeFrame();
  frame.ShowWindow(SW_SHOWMAXIMIZED);
  EXPECT_TRUE(WaitUntil([&] { return frame.IsZoomed() != FALSE; }));
  CString title;
  frame.GetWindowText(title);
  EXPECT_EQ(title, CString(u"测试工厂Loomdesk"));
  EXPECT_EQ(AfxGetMainWnd(), &frame);
  EXPECT_NE(::GetProp(frame.m_hWnd, u"Loomdesk"), nullptr);
  EXPECT_FALSE(frame.MenuBar().IsWindowVisible());

  CMyStatusBar& bar = frame.StatusBar();
  ASSERT_EQ(bar.GetCount(), 7);
  RECT work{0, 0, 0, 0};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const int unit = CMainFrame::PaneUnit(work.right - work.left);
  const UINT ids[] = {1254, 1128, 4181, 4182, 3845, 3846, 4705};
  const int units[] = {4, 8, 2, 2, 2, 2, 2};
  CRect barRect;
  bar.GetClientRect(&barRect);
  int total = 0;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(i, id, style, width);
    EXPECT_EQ(id, ids[i]);
    EXPECT_EQ(style, SBPS_STRETCH);
    // The user and service panes give way when the bar is narrow; the others keep their units or
    // grow to their captions.
    if (i < 2) {
      EXPECT_LE(width, units[i] * unit);
    } else {
      EXPECT_GE(width, units[i] * unit);
    }
    total += width;
  }
  EXPECT_LE(total, barRect.Width() + 1);
  // No caption of the boxes and the link is cut off.
  for (UINT box : {IDC_SCHEDULE, IDC_SEND_RECEIVE_SUM, IDC_MATERIAL, IDC_SHOW_PICTURE, IDC_MOBILE_LINK}) {
    CWnd* control = box == IDC_MOBILE_LINK ? static_cast<CWnd*>(&frame.MobileLink()) : &frame.CheckBox(box);
    SCOPED_TRACE(box);
    CString caption;
    control->GetWindowText(caption);
    CClientDC dc(control);
    if (CFont* font = control->GetFont()) dc.SelectObject(font);
    CRect rect;
    control->GetWindowRect(&rect);
    EXPECT_GE(rect.Width(), dc.GetTextExtent(caption).cx + (box == IDC_MOBILE_LINK ? 0 : 16)) << caption.ToUtf8();
  }
  EXPECT_EQ(bar.GetPaneText(0), CString(u"用户：admin（管理员）"));
  EXPECT_EQ(bar.GetPaneText(1), CString(u"服务账户：DEMO01  版本号-47999（2024/01/09 10:33:52）"));
  EXPECT_EQ(frame.m_strServiceAccount, CString(u"服务账户：DEMO01  "));
  EXPECT_TRUE(frame.SetPaneText(6, u"x"));
  EXPECT_FALSE(frame.SetPaneText(7, u"x"));
  EXPECT_FALSE(frame.SetPaneText(-1, u"x"));

  // The controls sit in their panes, 2 pixels in on each side.
  const std::pair<UINT, int> controls[] = {
      {IDC_SCHEDULE, 2}, {IDC_SEND_RECEIVE_SUM, 3}, {IDC_MATERIAL, 4}, {IDC_SHOW_PICTURE, 5}};
  for (const auto& [id, pane] : controls) {
    SCOPED_TRACE(id);
    CRect paneRect, control;
    bar.GetItemRect(pane, &paneRect);
    frame.CheckBox(id).GetWindowRect(&control);
    bar.ScreenToClient(&control);
    EXPECT_EQ(control.left, paneRect.left + 2);
    EXPECT_EQ(control.right, paneRect.right - 2);
    EXPECT_EQ(frame.CheckBox(id).GetCheck(), id == IDC_SHOW_PICTURE ? BST_CHECKED : BST_UNCHECKED);
  }
  // The link sends its command instead of opening an address, in the status text colour.
  const COLORREF statusText = loom::ui::GetThemeColour(loom::ui::ThemeColour::StatusText);
  EXPECT_EQ(frame.MobileLink().CurrentColour(), statusText);
  // The view fills what the bars leave.
  CRect view;
  m_view->GetWindowRect(&view);
  frame.ScreenToClient(&view);
  EXPECT_EQ(view, frame.GetViewRect());
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
  EXPECT_EQ(frame.TimerInterval(kTimerNoticeCount), 3600000u);
  EXPECT_EQ(frame.TimerInterval(kTimerFirstNotice), 500u);
  // The first-notice timer fires once, 500 ms after creation.
  timers.Advance(499);
  EXPECT_EQ(frame.TimerInterval(kTimerFirstNotice), 500u);
  timers.Advance(1);
  EXPECT_EQ(frame.TimerInterval(kTimerFirstNotice), 0u);
}

TEST_F(MainFrameTest, ToolbarResetBuildsTheRightHandButtons) {
  struct Case {
    BOOL beta;
    int unread;
    std::vector<std::pair<UINT, CString>> buttons;  // id 0: separator
  };
  const UINT menu = static_cast<UINT>(-1);
  const std::vector<std::pair<UINT, CString>> common = {
      {menu, u"&系统设置"},   {0, u""}, {ID_REFRESH_CACHE, u"&刷新缓存(F9)"}, {0, u""},
      {menu, u"&锁屏"},       {0, u""}, {ID_CUSTOMER_SERVICE, u"&联系客服"},  {0, u""},
      {ID_NOTICE_BUTTON, u""}};
  auto withBeta = common;
  withBeta.insert(withBeta.end(), {{0, u""}, {ID_BETA_DOWNLOAD, u"&内测版本下载"}, {0, u""}});
  const Case cases[] = {{FALSE, 0, common}, {TRUE, 3, withBeta}};
  CMainFrame& frame = MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beta);
    frame.m_bBetaAvailable = c.beta;
    frame.m_nUnreadNotices = c.unread;
    CBCGPToolBar::ResetAll();
    CBCGPToolBar& bar = frame.ToolBar();
    ASSERT_EQ(bar.GetCount(), static_cast<int>(c.buttons.size()));
    for (int i = 0; i < bar.GetCount(); ++i) {
      SCOPED_TRACE(i);
      CBCGPToolbarButton* button = bar.GetButton(i);
      if (c.buttons[i].first == 0) {
        EXPECT_TRUE(button->IsSeparator());
        continue;
      }
      EXPECT_EQ(button->m_nID, c.buttons[i].first);
      EXPECT_EQ(button->m_strText, c.buttons[i].second);
    }
    auto* notice = dynamic_cast<CMyNotifyButton*>(bar.GetButton(8));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_nCount, c.unread);
    EXPECT_EQ(CMyNotifyButton::BadgeText(c.unread), c.unread ? CString(u"3") : CString());
  }
  EXPECT_EQ(CMyNotifyButton::BadgeText(120), CString(u"99+"));
  // The lock button's menu offers its two commands; choosing one runs it.
  auto* lock = dynamic_cast<CBCGPToolbarMenuButton*>(frame.ToolBar().GetButton(4));
  ASSERT_NE(lock, nullptr);
  ASSERT_EQ(lock->Items().size(), 2u);
  EXPECT_EQ(lock->Items()[0].id, ID_LOCK_SCREEN);
  EXPECT_EQ(lock->Items()[1].id, ID_LOCK_SETTINGS);
  m_responder.AnswerMenu(ID_LOCK_SCREEN);
  AnswerLockScreens(u"Loom-Test-Pass1", 1);
  frame.ToolBar().ClickButton(4);
  EXPECT_EQ(m_locks, 1);
  loom::ui::testing::SaveScreenshot(frame.ToolBar(), "frame_toolbar");
}

TEST_F(MainFrameTest, LockTimersFollowTheIdleTime) {
  FakeIdleClock clock;
  struct Case {
    const char* name;
    UINT minutes;
    DWORD idleMs;  // since the last input, at the tick of timer 1
    UINT timer1;   // interval afterwards, 0 not running
    UINT timer0;
    int locks;
  };
  const Case cases[] = {
      {"lock off stops timer 1", 0, 999'999, 0, 0, 0},
      {"more than a minute left", 5, 60'000, 60000, 0, 0},
      {"4:30 idle hands over to timer 0", 5, 270'000, 0, 31000, 0},
      {"exactly the lock time: nothing yet", 5, 300'000, 60000, 0, 0},
      {"past the lock time locks", 5, 300'001, 60000, 0, 1},
  };
  CMainFrame& frame = MakeFrame();
  AnswerLockScreens(u"Loom-Test-Pass1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As after creation: timer 1 running, timer 0 not.
    frame.LockScreen();
    ASSERT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
    ASSERT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
    const int before = m_locks;
    frame.m_nLockMinutes = c.minutes;
    clock.lastInput = clock.now - c.idleMs;
    frame.SendMessage(WM_TIMER, kTimerLockCheck);
    EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), c.timer1);
    EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), c.timer0);
    EXPECT_EQ(m_locks - before, c.locks);
  }
  // Timer 0 locks only once the idle time reaches the lock time; input keeps it waiting.
  frame.m_nLockMinutes = 5;
  clock.lastInput = clock.now - 270'000;
  frame.SendMessage(WM_TIMER, kTimerLockCheck);
  ASSERT_EQ(frame.TimerInterval(kTimerAutoLock), 31000u);
  clock.lastInput = clock.now - 10'000;  // the user typed
  const int before = m_locks;
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(m_locks, before);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 31000u);
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 0u);  // timer 1 does not come back by itself
  clock.now = clock.lastInput + 300'000;
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(m_locks, before + 1);
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
  // Lock time 0 at a tick of timer 0 stops it.
  clock.lastInput = clock.now - 270'000;
  frame.SendMessage(WM_TIMER, kTimerLockCheck);
  frame.m_nLockMinutes = 0;
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
  EXPECT_EQ(m_locks, before + 1);
}

TEST_F(MainFrameTest, LockScreenOpensOnlyWithThePassword) {
  FakeIdleClock clock;
  clock.lastInput = clock.now - 3'600'000;
  CMainFrame& frame = MakeFrame();
  int rounds = 0;
  for (const char16_t* typed : {u"wrong", u"Loom-Test-Pass1"}) {
    m_responder.AnswerDialog(u"CDlgLockScr", IDOK, [&rounds, typed](CWnd& dialog) {
      ++rounds;
      dialog.SetDlgItemText(IDC_LOCK_PASSWORD, typed);
      return IDOK;
    });
  }
  frame.m_nLockMinutes = 5;
  frame.LockScreen();
  EXPECT_EQ(rounds, 2);  // the wrong password left the screen up
  ASSERT_NE(LastTip(), nullptr);
  EXPECT_EQ(LastTip()->m_nLevel, 2);
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
  // A lock screen that ends otherwise than by its OK restarts no timer.
  frame.SendMessage(WM_TIMER, kTimerLockCheck);  // lock time 5, idle long ago: locks
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 0u);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
}

TEST_F(MainFrameTest, F11AndTheStatusBoxesReachTheFrame) {
  CMainFrame& frame = MakeFrame();
  frame.ShowWindow(SW_SHOW);
  AnswerLockScreens(u"Loom-Test-Pass1", 1);
  frame.SetActiveWindow();
  m_view->SetFocus();
  QTest::keyClick(frame.GetWidget()->windowHandle(), Qt::Key_F11);
  EXPECT_EQ(m_locks, 1);
  EXPECT_EQ(frame.m_nHelpCommand, static_cast<int>(ID_LOCK_SCREEN));
  // The picture box switches the picture-float option each time.
  theApp().m_sysSet.SYS_ShowPic = 0;
  frame.CheckBox(IDC_SHOW_PICTURE).Click();
  EXPECT_EQ(theApp().m_sysSet.SYS_ShowPic, 1);
  EXPECT_EQ(frame.CheckBox(IDC_SHOW_PICTURE).GetCheck(), BST_CHECKED);
  frame.CheckBox(IDC_SHOW_PICTURE).Click();
  EXPECT_EQ(theApp().m_sysSet.SYS_ShowPic, 0);
}

TEST_F(MainFrameTest, CommandsNotBuiltYetShowATipAndOpenCommandsReachTheView) {
  CMainFrame& frame = MakeFrame();
  frame.ShowWindow(SW_SHOW);
  struct Case {
    const char* name;
    const char16_t* duty;
    std::function<void(CMainFrame&)> act;
    const char16_t* tip;  // null: no tip
    int opened;           // the function the view is asked for, 0 for none
  };
  const auto command = [](UINT id) { return [id](CMainFrame& f) { f.SendMessage(WM_COMMAND, id, 0); }; };
  const auto click = [](UINT id) { return [id](CMainFrame& f) { f.CheckBox(id).Click(); }; };
  const Case cases[] = {
      {"刷新缓存 on the toolbar", u"管理员", command(ID_REFRESH_CACHE), u"该功能暂未开放", 0},
      {"联系客服 on the toolbar", u"管理员", command(ID_CUSTOMER_SERVICE), u"该功能暂未开放", 0},
      {"the bell", u"管理员", command(ID_NOTICE_BUTTON), u"该功能暂未开放", 0},
      {"进入移动端", u"管理员", command(IDC_MOBILE_LINK), u"该功能暂未开放", 0},
      {"a menu entry without its dialog", u"管理员", command(33333), u"该功能暂未开放", 0},
      {"a command of no menu", u"管理员", command(34567), u"该功能暂未开放", 0},
      {"F9", u"管理员", [](CMainFrame& f) { QTest::keyClick(f.GetWidget()->windowHandle(), Qt::Key_F9); },
       u"该功能暂未开放", 0},
      {"生产明细表", u"管理员", click(IDC_SCHEDULE), u"该功能暂未开放", 0},
      {"物料准备", u"管理员", click(IDC_MATERIAL), u"该功能暂未开放", 0},
      {"未收回统计", u"管理员", click(IDC_SEND_RECEIVE_SUM), u"该功能暂未开放", 0},
      {"全局配置 refused below 超级管理员", u"管理员", command(32870), u"职务为【超级管理员】才可以操作", 0},
      {"全局配置 opens its function", u"超级管理员", command(32870), nullptr, 200},
      {"数据字典 opens its function", u"管理员", command(33290), nullptr, 208},
      {"修改密码 opens its function", u"管理员", command(32800), nullptr, 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    theApp().m_currentUser.cUserDuty = c.duty;
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    m_view->opened.clear();
    c.act(frame);
    PumpEvents();
    if (c.tip) {
      ASSERT_NE(LastTip(), nullptr);
      EXPECT_EQ(LastTip()->m_strText, CString(c.tip));
    } else {
      EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
    }
    if (c.opened) {
      ASSERT_EQ(m_view->opened.size(), 1u);
      EXPECT_EQ(m_view->opened[0].first, static_cast<WPARAM>(c.opened));
    } else {
      EXPECT_TRUE(m_view->opened.empty());
    }
  }
  // No window opened behind a status box, so none stays ticked.
  for (UINT box : {IDC_SCHEDULE, IDC_MATERIAL, IDC_SEND_RECEIVE_SUM})
    EXPECT_EQ(frame.CheckBox(box).GetCheck(), BST_UNCHECKED);
}

TEST_F(MainFrameTest, LockTimeComesFromLockSettings) {
  struct Case {
    const char* content;  // null: no file
    UINT minutes;
  };
  const Case cases[] = {{nullptr, 0},
                        {"[SETTING]\nTIME=5\n", 5},
                        {"[SETTING]\nTIME=abc\n", 0},
                        {"[SETTING]\nTIME=\n", 0},
                        {"[SETTING]\nTIME=-3\n", 0},
                        {"[OTHER]\nTIME=9\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "no file");
    std::filesystem::remove(UserFolder() / "LockSettings.ini");
    if (c.content) std::ofstream(UserFolder() / "LockSettings.ini") << c.content;
    CMainFrame& frame = MakeFrame();
    EXPECT_EQ(frame.m_nLockMinutes, c.minutes);
    frame.DestroyWindow();
  }
}

TEST_F(MainFrameTest, CodedWarningsShowTheirTextOrTheCode) {
  CMainFrame& frame = MakeFrame();
  struct Case {
    WPARAM code;
    LPARAM level;
    const char16_t* text;  // null: no tip
    int shownLevel;
  };
  const Case cases[] = {
      {0, 2, nullptr, 0}, {1, 255, u"无此功能权限，请联系管理员添加权限！", 255}, {7, 0, u"发生错误（7）", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    frame.SendMessage(UM_SHOW_WARNING, c.code, c.level);
    if (!c.text) {
      EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
      continue;
    }
    ASSERT_NE(LastTip(), nullptr);
    EXPECT_EQ(LastTip()->m_strText, CString(c.text));
    EXPECT_EQ(LastTip()->m_nLevel, c.shownLevel);
    EXPECT_EQ(CMFCDesktopAlertMid::OpenAlerts().back()->GetAutoCloseTime(), 2000);
  }
}

TEST_F(MainFrameTest, MessagesGoOnToTheViewAndItsPages) {
  CMainFrame& frame = MakeFrame();
  frame.SendMessage(UM_OPEN_FUNCTION, 204, 77);
  ASSERT_EQ(m_view->opened.size(), 1u);
  EXPECT_EQ(m_view->opened[0], std::make_pair(WPARAM(204), LPARAM(77)));
  frame.SendMessage(UM_PAGE_NOTIFY, 0x78);
  EXPECT_TRUE(WaitUntil([&] { return !m_view->notified.empty(); }));
  EXPECT_EQ(m_view->notified, std::vector<WPARAM>{0x78});
  m_view->AddPage(u"订单录入", 0);
  m_view->AddPage(u"纱线入库", 0);
  frame.BroadcastFieldSettingsChanged();
  for (const auto& page : m_view->pages) EXPECT_EQ(page->fieldNotices, 1);
  // A closed floating window clears its box.
  frame.CheckBox(IDC_MATERIAL).SetCheck(BST_CHECKED);
  frame.SendMessage(UM_CHILD_CLOSED_MATERIAL);
  EXPECT_EQ(frame.CheckBox(IDC_MATERIAL).GetCheck(), BST_UNCHECKED);
  theApp().m_sysSet.SYS_ShowPic = 1;
  frame.CheckBox(IDC_SHOW_PICTURE).SetCheck(BST_CHECKED);
  frame.SendMessage(UM_CHILD_CLOSED_PICTURE);
  EXPECT_EQ(frame.CheckBox(IDC_SHOW_PICTURE).GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(theApp().m_sysSet.SYS_ShowPic, 0);
  // Without a view nothing is opened and nothing breaks.
  frame.SetActiveView(nullptr);
  frame.SendMessage(UM_OPEN_FUNCTION, 205, 0);
  EXPECT_EQ(m_view->opened.size(), 1u);
}

TEST_F(MainFrameTest, NavigationEntriesOpenAfterThePermissionCheck) {
  // Menu id -> what it opens: 31 staff management (a page), 34 notices (a command), 50 another page.
  const std::map<UINT, CNavigationTarget> table = {
      {1, {31, 1, 231, 5}}, {2, {34, 2, 33333, 0}}, {3, {50, 1, 250, 0}}, {4, {60, 3, 260, 0}}};
  struct Case {
    const char* name;
    const char16_t* userId;
    const char16_t* duty;
    std::vector<int> permissions;
    UINT menuId;
    bool opensTab;
    UINT command;  // posted, 0 for none
    bool warning;
  };
  const Case cases[] = {
      {"a super administrator opens staff management unchecked", u"li", u"超级管理员", {}, 1, true, 0, false},
      {"the permission alone does not open staff management", u"li", u"跟单员", {31}, 1, false, 0, true},
      {"admin in any case opens it", u"ADMIN", u"", {}, 1, true, 0, false},
      {"a command without its permission is refused", u"li", u"跟单员", {}, 2, false, 0, true},
      {"a command with its permission runs", u"li", u"跟单员", {34}, 2, false, 33333, false},
      {"a page with its permission opens", u"li", u"跟单员", {50}, 3, true, 0, false},
      {"a page without it is refused", u"li", u"跟单员", {}, 3, false, 0, true},
      {"an unknown record does nothing", u"li", u"跟单员", {}, 9, false, 0, false},
      {"another kind does nothing", u"li", u"跟单员", {60}, 4, false, 0, false},
  };
  struct CommandWatch : CMainFrame {
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
      commands.push_back(LOWORD(wParam));
      return CMainFrame::OnCommand(wParam, lParam);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frame = std::make_unique<CommandWatch>();
    SetUser(c.userId, c.duty, c.permissions);
    frame->SetNavigationLookup([&table](UINT menuId, CNavigationTarget& target) {
      auto it = table.find(menuId);
      if (it == table.end()) return false;
      target = it->second;
      return true;
    });
    frame->SetPermissionCheck([&c](int feature) {
      return std::find(c.permissions.begin(), c.permissions.end(), feature) != c.permissions.end();
    });
    ASSERT_TRUE(frame->CreateFrame());
    FakeView view;
    view.CreateIn(frame.get());
    frame->SetActiveView(&view);
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    frame->SendMessage(UM_OPEN_FUNCTION_CHECKED, c.menuId, 0);
    PumpEvents();
    EXPECT_EQ(!view.opened.empty(), c.opensTab);
    if (c.opensTab) {
      EXPECT_EQ(view.opened[0].first, table.at(c.menuId).nFunctionID);
      EXPECT_EQ(view.opened[0].second, table.at(c.menuId).lExtra);
    }
    EXPECT_EQ(std::find(frame->commands.begin(), frame->commands.end(), 33333u) != frame->commands.end(),
              c.command != 0);
    const bool warned = LastTip() && LastTip()->m_strText == CString(u"无此功能权限，请联系管理员添加权限！");
    EXPECT_EQ(warned, c.warning);
    frame->DestroyWindow();
  }
}

TEST_F(MainFrameTest, ClosingAsksAboutUnsavedPagesThenConfirms) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> pages;  // (unsaved, save fails)
    std::vector<int> answers;                // message boxes in order
    bool closes;
    std::vector<int> saves;
    const char16_t* firstQuestion;
  };
  const char16_t* five = u"页1 页2 页3还有数据没有保存，是否保存后关闭？";
  const Case cases[] = {
      {"nothing unsaved, OK", {{0, 0}}, {IDOK}, true, {0}, u"确定退出测试工厂Loomdesk"},
      {"nothing unsaved, Cancel keeps it", {{0, 0}}, {IDCANCEL}, false, {0}, u"确定退出测试工厂Loomdesk"},
      {"Cancel keeps the program", {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, {IDCANCEL}, false, {0, 0, 0, 0, 0}, five},
      {"No closes without saving", {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, {IDNO}, true, {0, 0, 0, 0, 0}, five},
      {"Yes saves every page",
       {{1, 0}, {0, 0}, {1, 0}},
       {IDYES},
       true,
       {1, 0, 1},
       u"页1 页3还有数据没有保存，是否保存后关闭？"},
      {"a failed save stops",
       {{1, 0}, {1, 1}, {1, 0}},
       {IDYES},
       false,
       {1, 1, 0},
       u"页1 页2 页3还有数据没有保存，是否保存后关闭？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMainFrame& frame = MakeFrame();
    for (size_t i = 0; i < c.pages.size(); ++i) {
      CString label;
      label.Format(u"页%d", static_cast<int>(i + 1));
      m_view->AddPage(label, c.pages[i].first, c.pages[i].second);
    }
    const size_t shownBefore = m_responder.Shown().size();
    for (int answer : c.answers) m_responder.AnswerMessageBox(answer);
    frame.SendMessage(WM_CLOSE);
    ASSERT_GT(m_responder.Shown().size(), shownBefore);
    const auto& first = m_responder.Shown()[shownBefore];
    EXPECT_EQ(first.text, CString(c.firstQuestion));
    // Only one question is asked: after the pages' question no "确定退出".
    EXPECT_EQ(m_responder.Shown().size() - shownBefore, 1u);
    EXPECT_EQ(frame.m_hWnd == nullptr, c.closes);
    for (size_t i = 0; i < c.saves.size(); ++i) EXPECT_EQ(m_view->pages[i]->saves, c.saves[i]) << i;
    EXPECT_EQ(m_relaunches, 0);
    if (frame.m_hWnd) frame.DestroyWindow();
    m_view.reset();
  }
}

// Logging out that goes through is in the end-to-end tests, with the service.
TEST_F(MainFrameTest, LogoutAndRestartStartANewCopy) {
  {
    // Cancel on the question keeps everything as it was.
    CMainFrame& frame = MakeFrame();
    m_responder.AnswerMessageBox(IDCANCEL);
    frame.SendMessage(WM_COMMAND, ID_LOGOUT);
    EXPECT_NE(frame.m_hWnd, nullptr);
    EXPECT_NE(::GetProp(frame.m_hWnd, u"Loomdesk"), nullptr);
    EXPECT_EQ(m_relaunches, 0);
    frame.DestroyWindow();
  }
  {
    // The restart asks nothing unless a page holds unsaved data; then Cancel keeps it.
    CMainFrame& frame = MakeFrame();
    const size_t shown = m_responder.Shown().size();
    frame.SendMessage(UM_RESTART_PROGRAM);
    EXPECT_EQ(m_responder.Shown().size(), shown);
    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(m_relaunches, 1);
    EXPECT_EQ(m_autoLoginClears, 0);
  }
  {
    CMainFrame& frame = MakeFrame();
    m_view->AddPage(u"订单录入", 1);
    m_responder.AnswerMessageBox(IDCANCEL);
    frame.SendMessage(UM_RESTART_PROGRAM);
    EXPECT_NE(frame.m_hWnd, nullptr);
    EXPECT_EQ(m_relaunches, 1);
  }
}

}  // namespace
