// The main frame: its panes, toolbar, lock timers, coded warnings, the
// messages it passes on, and closing, logging out and restarting.
#include <stdlib.h>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "AboutDlg.h"
#include "AppHelpers.h"
#include "BCGPToolBarsCustomizeDialog.h"
#include "Base64.h"
#include "ClipboardHelpers.h"
#include "DBPersonInfo.h"
#include "DlgCustomerService.h"
#include "DlgDesktop.h"
#include "DlgLockScr.h"
#include "DlgNotify.h"
#include "FileHelpers.h"
#include "FileSizeLimit.h"
#include "FrameFakes.h"
#include "FrameTestSupport.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "IniFile.h"
#include "ManualTimerClock.h"
#include "Process.h"
#include "PseudoTerminalPort.h"
#include "Screenshot.h"
#include "SerialDevice.h"
#include "ShellOpen.h"
#include "VisualTheme.h"
#include "VoiceRecorder.h"

namespace {

using loom::ui::ModalKind;

class MainFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Requests go nowhere quickly: nothing listens on that port.
    m_savedSettings = GetHttpSettings();
    // A changed copy is installed, so settings not named here keep their values, and TearDown puts
    // the saved ones back.
    CHttpSettings settings = m_savedSettings;
    settings.strLocalHost = u"127.0.0.1";
    settings.nPort = 9;
    settings.nConnectTimeoutMs = 500;
    settings.nTimeoutMs = 500;
    SetHttpSettings(settings);
    // The application object outlives each test, so these options are set to known values before a
    // frame reads them. Tests that need others change them before MakeFrame.
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().m_sysSet.sys_ShowDockPane = 1;
  }
  void TearDown() override {
    // The window goes first and takes its child windows along, then the view object and then the
    // frame object are freed. The check is needed because a test may have closed the frame
    // already.
    if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
    m_view.reset();
    m_frame.reset();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    SetHttpSettings(m_savedSettings);
    FrameTest::TearDown();
  }
  // Builds the frame the way the program does: user and factory name are set before CreateFrame,
  // because the title and the status panes are made from them. A second call replaces the frame of
  // the first, so the reference returned is good until then. A test that calls it again destroys
  // the old window or resets the frame beforehand.
  CMainFrame& MakeFrame(bool withView = true) {
    m_frame = std::make_unique<CMainFrame>();
    SetUser(u"admin", u"管理员", {});
    m_frame->SetFactoryName(u"测试工厂");
    // The two callbacks count instead of starting a program or changing the stored login.
    m_frame->SetRelauncher([this] { ++m_relaunches; });
    m_frame->SetAutoLoginClearer([this] { ++m_autoLoginClears; });
    EXPECT_TRUE(m_frame->CreateFrame());
    if (withView) {
      m_view = std::make_unique<FakeView>();
      // The view is a child window, so the frame's window must exist by now. It becomes the active
      // view only once it has a window of its own.
      m_view->CreateIn(m_frame.get());
      m_frame->SetActiveView(m_view.get());
    }
    return *m_frame;
  }
  // The application's current user, as the login leaves it.
  static void SetUser(const CString& userId, const CString& duty, std::vector<int> permitted) {
    // A reference, so the changes below act on the application's own user.
    CDBPersonInfoData& user = theApp().m_currentUser;
    // Nothing of the user of an earlier test or case may stay behind. The password is set after
    // the reset, and the lock screen compares what is typed with it.
    user.Reset();
    user.cUserID = userId;
    user.cUserName = u"管理员";
    user.cUCode = u"DEMO01";
    user.cUserDuty = duty;
    theApp().UpdateLoginPassword(u"Loom-Test-Pass1");
    user.m_vecPermitFeatureIds = std::move(permitted);
  }
  static CDlgDesktop* LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return nullptr;
    return dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
  }
  // Answers the next lock screens with the password typed, counting them.
  void AnswerLockScreens(const CString& password, int count = 20) {
    // One handler is queued for each expected lock screen. Handlers left over do no harm, since
    // they decline any other request.
    for (int i = 0; i < count; ++i) {
      // The password is captured by value, because the handler runs long after this function has
      // returned.
      m_responder.AnswerWith([this, password](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
        if (request.kind != ModalKind::Dialog || request.className != CString(u"CDlgLockScr")) return false;
        ++m_locks;
        answer.result = IDOK;
        // The action types the password into the open dialog and then presses OK through its
        // return value, so the dialog's own check still runs.
        answer.act = [password](CWnd& dialog) {
          dialog.SetDlgItemText(IDC_LOCK_PASSWORD, password);
          return IDOK;
        };
        return true;
      });
    }
  }

  // The frame is declared before the view, so the view is destroyed first if the members go
  // without TearDown having reset them.
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<FakeView> m_view;
  CHttpSettings m_savedSettings;
  int m_relaunches = 0;
  int m_autoLoginClears = 0;
  int m_locks = 0;
};

TEST_F(MainFrameTest, PaneWidthsFollowTheWorkArea) {
  // The unit is the width divided by 24 with the rest dropped: 1366 / 24 = 56.9 gives 56, and 23
  // is less than one unit and gives 0.
  const std::pair<int, int> cases[] = {{1920, 80}, {1366, 56}, {1024, 42}, {23, 0}};
  for (const auto& [width, unit] : cases) {
    SCOPED_TRACE(width);
    EXPECT_EQ(CMainFrame::PaneUnit(width), unit);
  }
}

TEST_F(MainFrameTest, CreationBuildsPanesControlsAndTitle) {
  // The manual clock is in place before the frame starts its timers, so they move only by Advance
  // and the 500 ms can be checked to the millisecond.
  loom::win::ManualTimerClock timers;
  // Set before creation, since the picture box takes its first tick from this option.
  theApp().m_sysSet.SYS_ShowPic = 1;
  CMainFrame& frame = MakeFrame();
  frame.ShowWindow(SW_SHOWMAXIMIZED);
  // Maximising may take a few rounds of the event loop, and the pane widths below are meant for
  // the full width.
  EXPECT_TRUE(WaitUntil([&] { return frame.IsZoomed() != FALSE; }));
  CString title;
  frame.GetWindowText(title);
  EXPECT_EQ(title, CString(u"测试工厂Loomdesk"));
  EXPECT_EQ(AfxGetMainWnd(), &frame);
  // The window carries a property of this name from its creation on.
  EXPECT_NE(::GetProp(frame.m_hWnd, u"Loomdesk"), nullptr);
  EXPECT_FALSE(frame.MenuBar().IsWindowVisible());

  CMyStatusBar& bar = frame.StatusBar();
  ASSERT_EQ(bar.GetCount(), 7);
  RECT work{0, 0, 0, 0};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The unit comes from the width of the work area, not from the frame's own width.
  const int unit = CMainFrame::PaneUnit(work.right - work.left);
  const UINT ids[] = {1254, 1128, 4181, 4182, 3845, 3846, 4705};
  // The panes ask for 22 units together. With a work area of 1920 pixels the unit is 80, which
  // makes 1760 pixels.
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
  // One pixel of slack is allowed between the sum of the panes and the bar.
  EXPECT_LE(total, barRect.Width() + 1);
  // No caption of the boxes and the link is cut off.
  for (UINT box : {IDC_SCHEDULE, IDC_SEND_RECEIVE_SUM, IDC_MATERIAL, IDC_SHOW_PICTURE, IDC_MOBILE_LINK}) {
    // The link is not a check box, so both are brought to their common base for the same
    // measurement.
    CWnd* control = box == IDC_MOBILE_LINK ? static_cast<CWnd*>(&frame.MobileLink()) : &frame.CheckBox(box);
    SCOPED_TRACE(box);
    CString caption;
    control->GetWindowText(caption);
    CClientDC dc(control);
    // The text has to be measured in the control's own font. The context's default font would give
    // another width.
    if (CFont* font = control->GetFont()) dc.SelectObject(font);
    CRect rect;
    control->GetWindowRect(&rect);
    // A check box needs 16 pixels beside its caption for the box itself. The link has none.
    EXPECT_GE(rect.Width(), dc.GetTextExtent(caption).cx + (box == IDC_MOBILE_LINK ? 0 : 16)) << caption.ToUtf8();
  }
  EXPECT_EQ(bar.GetPaneText(0), CString(u"用户：admin（管理员）"));
  EXPECT_EQ(bar.GetPaneText(1), CString(u"服务账户：DEMO01  版本号-47999（2024/01/09 10:33:52）"));
  // This is the front part of pane 1, kept with its two trailing blanks so that the version text
  // can follow it.
  EXPECT_EQ(frame.m_strServiceAccount, CString(u"服务账户：DEMO01  "));
  // The seven panes are numbered 0 to 6. An index on either side of that is refused with FALSE.
  EXPECT_TRUE(frame.SetPaneText(6, u"x"));
  EXPECT_FALSE(frame.SetPaneText(7, u"x"));
  EXPECT_FALSE(frame.SetPaneText(-1, u"x"));

  // The controls sit in their panes, 2 pixels in on each side.
  const std::pair<UINT, int> controls[] = {
      {IDC_SCHEDULE, 2}, {IDC_SEND_RECEIVE_SUM, 3}, {IDC_MATERIAL, 4}, {IDC_SHOW_PICTURE, 5}};
  for (const auto& [id, pane] : controls) {
    SCOPED_TRACE(id);
    CRect paneRect, control;
    // GetItemRect answers in the bar's coordinates, so the control's screen rectangle is converted
    // before the two are compared.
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
  // Both rectangles are in the frame's client coordinates after the conversion above.
  EXPECT_EQ(view, frame.GetViewRect());
  // One minute for the lock check, one hour for counting the notices and half a second for the
  // first notice.
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
  EXPECT_EQ(frame.TimerInterval(kTimerNoticeCount), 3600000u);
  EXPECT_EQ(frame.TimerInterval(kTimerFirstNotice), 500u);
  // The first-notice timer fires once, 500 ms after creation.
  timers.Advance(499);
  // At 499 ms the timer must still be running. The next millisecond fires it, and an interval of 0
  // means it is not running any more.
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
  // A button that opens a menu has no command of its own and carries -1 as its id.
  const UINT menu = static_cast<UINT>(-1);
  const std::vector<std::pair<UINT, CString>> common = {
      {menu, u"&系统设置"},   {0, u""}, {ID_REFRESH_CACHE, u"&刷新缓存(F9)"}, {0, u""},
      {menu, u"&锁屏"},       {0, u""}, {ID_CUSTOMER_SERVICE, u"&联系客服"},  {0, u""},
      {ID_NOTICE_BUTTON, u""}};
  // The beta button comes after the nine common entries together with two separators, which makes
  // twelve.
  auto withBeta = common;
  withBeta.insert(withBeta.end(), {{0, u""}, {ID_BETA_DOWNLOAD, u"&内测版本下载"}, {0, u""}});
  const Case cases[] = {{FALSE, 0, common}, {TRUE, 3, withBeta}};
  CMainFrame& frame = MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beta);
    // Both fields are set before the reset, because the buttons are built from them at that
    // moment.
    frame.m_bBetaAvailable = c.beta;
    frame.m_nUnreadNotices = c.unread;
    // Resetting all toolbars makes the frame rebuild its own buttons. Without it the bar would
    // keep those of the case before.
    CBCGPToolBar::ResetAll();
    CBCGPToolBar& bar = frame.ToolBar();
    ASSERT_EQ(bar.GetCount(), static_cast<int>(c.buttons.size()));
    for (int i = 0; i < bar.GetCount(); ++i) {
      SCOPED_TRACE(i);
      CBCGPToolbarButton* button = bar.GetButton(i);
      // Id 0 marks a separator, which has neither id nor text to compare.
      if (c.buttons[i].first == 0) {
        EXPECT_TRUE(button->IsSeparator());
        continue;
      }
      EXPECT_EQ(button->m_nID, c.buttons[i].first);
      EXPECT_EQ(button->m_strText, c.buttons[i].second);
    }
    // The notice button is the last of the common entries, so its index is 8 with and without the
    // beta button.
    auto* notice = dynamic_cast<CMyNotifyButton*>(bar.GetButton(8));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_nCount, c.unread);
    // No unread notices give an empty badge, not a "0".
    EXPECT_EQ(CMyNotifyButton::BadgeText(c.unread), c.unread ? CString(u"3") : CString());
  }
  // The badge has room for two digits, so a larger count such as 120 is shown as "99+".
  EXPECT_EQ(CMyNotifyButton::BadgeText(120), CString(u"99+"));
  // The lock button's menu offers its two commands; choosing one runs it.
  auto* lock = dynamic_cast<CBCGPToolbarMenuButton*>(frame.ToolBar().GetButton(4));
  ASSERT_NE(lock, nullptr);
  ASSERT_EQ(lock->Items().size(), 2u);
  EXPECT_EQ(lock->Items()[0].id, ID_LOCK_SCREEN);
  EXPECT_EQ(lock->Items()[1].id, ID_LOCK_SETTINGS);
  // Both answers are queued before the click: the first picks the entry in the menu, the second
  // ends the lock screen that this entry opens.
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
  // Five minutes are 300,000 ms. After 60,000 idle there are 240,000 left and timer 1 goes on.
  // After 270,000 only 30,000 are left, less than a minute, and timer 0 takes over. At exactly
  // 300,000 neither happens, and one millisecond more locks. Timer 1 then runs again because the
  // lock screen was closed by its OK.
  const Case cases[] = {
      {"lock off stops timer 1", 0, 999'999, 0, 0, 0},
      {"more than a minute left", 5, 60'000, 60000, 0, 0},
      {"4:30 idle hands over to timer 0", 5, 270'000, 0, 31000, 0},
      {"exactly the lock time: nothing yet", 5, 300'000, 60000, 0, 0},
      {"past the lock time locks", 5, 300'001, 60000, 0, 1},
  };
  CMainFrame& frame = MakeFrame();
  // The default of twenty answers covers the lock that opens each case as well as those under
  // test.
  AnswerLockScreens(u"Loom-Test-Pass1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As after creation: timer 1 running, timer 0 not.
    frame.LockScreen();
    ASSERT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
    ASSERT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
    // Taken after the lock that prepares the case, so that one is not counted.
    const int before = m_locks;
    frame.m_nLockMinutes = c.minutes;
    // The idle time is the difference of the two clock values. The last input is moved back while
    // the present stays where it is.
    clock.lastInput = clock.now - c.idleMs;
    // The tick is sent directly, so the test need not wait for a minute.
    frame.SendMessage(WM_TIMER, kTimerLockCheck);
    EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), c.timer1);
    EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), c.timer0);
    EXPECT_EQ(m_locks - before, c.locks);
  }
  // Timer 0 locks only once the idle time reaches the lock time; input keeps it waiting.
  frame.m_nLockMinutes = 5;
  // 30,000 ms before the lock time, so the tick hands over to timer 0 again.
  clock.lastInput = clock.now - 270'000;
  frame.SendMessage(WM_TIMER, kTimerLockCheck);
  ASSERT_EQ(frame.TimerInterval(kTimerAutoLock), 31000u);
  clock.lastInput = clock.now - 10'000;  // the user typed
  const int before = m_locks;
  // With 10,000 ms idle the lock time is far off. Timer 0 keeps running with the same interval
  // instead of locking.
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(m_locks, before);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 31000u);
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 0u);  // timer 1 does not come back by itself
  // Exactly the lock time is enough for timer 0, whereas timer 1 needs one millisecond more.
  clock.now = clock.lastInput + 300'000;
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(m_locks, before + 1);
  // The lock screen was closed by its OK, so the two timers have changed places again.
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
  // Lock time 0 at a tick of timer 0 stops it.
  clock.lastInput = clock.now - 270'000;
  frame.SendMessage(WM_TIMER, kTimerLockCheck);
  // The lock is switched off while timer 0 is already running, so its next tick has to notice
  // that.
  frame.m_nLockMinutes = 0;
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
  EXPECT_EQ(m_locks, before + 1);
}

TEST_F(MainFrameTest, LockScreenOpensOnlyWithThePassword) {
  FakeIdleClock clock;
  // An hour without input is well beyond the five minutes set below, so a later tick of timer 1
  // locks at once.
  clock.lastInput = clock.now - 3'600'000;
  CMainFrame& frame = MakeFrame();
  int rounds = 0;
  for (const char16_t* typed : {u"wrong", u"Loom-Test-Pass1"}) {
    // Two answers are queued in order, the wrong password and then the right one. Each presses OK,
    // so it is the dialog's check that decides whether the screen closes.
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
  // The wrong password is answered by a tip of the warning level.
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
  // The focus is in the view, so the key has to find its way from a child window to the frame's
  // command.
  m_view->SetFocus();
  // The key goes to the frame's native window and travels the normal way, not straight to the
  // command handler.
  QTest::keyClick(frame.GetWidget()->windowHandle(), Qt::Key_F11);
  EXPECT_EQ(m_locks, 1);
  // The frame remembers the command as the subject of a later F1.
  EXPECT_EQ(frame.m_nHelpCommand, static_cast<int>(ID_LOCK_SCREEN));
  // The picture box switches the picture-float option each time.
  theApp().m_sysSet.SYS_ShowPic = 0;
  // Click runs the box's command as a user's click does, so option and tick must change together.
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
  // Each helper returns an action that runs later in the loop, so the id is captured by value.
  const auto command = [](UINT id) { return [id](CMainFrame& f) { f.SendMessage(WM_COMMAND, id, 0); }; };
  const auto click = [](UINT id) { return [id](CMainFrame& f) { f.CheckBox(id).Click(); }; };
  const Case cases[] = {
      {"a menu entry without its dialog", u"管理员", command(33333), u"该功能暂未开放", 0},
      {"a command of no menu", u"管理员", command(34567), u"该功能暂未开放", 0},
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
    // The duty alone is changed, on the same frame. The check therefore has to read the user when
    // the command runs, not when the frame is made.
    theApp().m_currentUser.cUserDuty = c.duty;
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    // One view serves all the cases, so what the case before opened is dropped first.
    m_view->opened.clear();
    c.act(frame);
    // Messages that the command posted are handled before the view and the tips are looked at.
    PumpEvents();
    if (c.tip) {
      ASSERT_NE(LastTip(), nullptr);
      EXPECT_EQ(LastTip()->m_strText, CString(c.tip));
    } else {
      EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
    }
    if (c.opened) {
      ASSERT_EQ(m_view->opened.size(), 1u);
      // The first parameter of the message is the number of the function to open.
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
  // The number of minutes is read when the frame is created. A missing file, a text that is no
  // number, an empty or negative value and a key in another section all give 0, which switches the
  // lock off.
  const Case cases[] = {{nullptr, 0},
                        {"[SETTING]\nTIME=5\n", 5},
                        {"[SETTING]\nTIME=abc\n", 0},
                        {"[SETTING]\nTIME=\n", 0},
                        {"[SETTING]\nTIME=-3\n", 0},
                        {"[OTHER]\nTIME=9\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "no file");
    // The file of the case before must go, since the first case means no file. Removing one that
    // does not exist is no error.
    std::filesystem::remove(UserFolder() / "LockSettings.ini");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the frame reads it.
    if (c.content) std::ofstream(UserFolder() / "LockSettings.ini") << c.content;
    CMainFrame& frame = MakeFrame();
    EXPECT_EQ(frame.m_nLockMinutes, c.minutes);
    // The window is destroyed here because the next MakeFrame replaces the frame object.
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
  // Code 0 shows nothing whatever the level. Code 1 has a text of its own and keeps the level
  // sent, here 255. The unknown code 7 is put into a general text and is shown at level 2 although
  // 0 was sent.
  const Case cases[] = {
      {0, 2, nullptr, 0}, {1, 255, u"无此功能权限，请联系管理员添加权限！", 255}, {7, 0, u"发生错误（7）", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    frame.SendMessage(UM_SHOW_WARNING, c.code, c.level);
    if (!c.text) {
      // No tip is the whole expectation for this case, so the checks of a tip are passed over.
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
  // SendMessage returns after the message has been handled, so the view can be looked at straight
  // away.
  frame.SendMessage(UM_OPEN_FUNCTION, 204, 77);
  ASSERT_EQ(m_view->opened.size(), 1u);
  EXPECT_EQ(m_view->opened[0], std::make_pair(WPARAM(204), LPARAM(77)));
  frame.SendMessage(UM_PAGE_NOTIFY, 0x78);
  // The notification may reach the view later than the call that caused it, so the test waits for
  // it.
  EXPECT_TRUE(WaitUntil([&] { return !m_view->notified.empty(); }));
  EXPECT_EQ(m_view->notified, std::vector<WPARAM>{0x78});
  m_view->AddPage(u"订单录入", 0);
  m_view->AddPage(u"纱线入库", 0);
  // The broadcast goes to the pages inside the view and reaches each of them once.
  frame.BroadcastFieldSettingsChanged();
  for (const auto& page : m_view->pages) EXPECT_EQ(page->fieldNotices, 1);
  // A closed floating window clears its box.
  frame.CheckBox(IDC_MATERIAL).SetCheck(BST_CHECKED);
  frame.SendMessage(UM_CHILD_CLOSED_MATERIAL);
  EXPECT_EQ(frame.CheckBox(IDC_MATERIAL).GetCheck(), BST_UNCHECKED);
  // Closing the picture window must switch off the option as well as the tick, or the two would
  // disagree.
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
  // A target gives the feature to check, the kind, what to open and an extra value. Kind 1 opens a
  // page, kind 2 runs a command and kind 3 does nothing even with its permission. Feature 31 goes
  // by duty or by the user id admin, in any case of letters: holding the permission is not enough.
  // The other features go by the permission list.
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
      // The low word is the command id. It is noted before the frame handles it, so the command
      // still has its normal effect.
      commands.push_back(LOWORD(wParam));
      return CMainFrame::OnCommand(wParam, lParam);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This test needs the recording frame, so it builds its own instead of calling MakeFrame.
    // User, lookup and permission check are all set before CreateFrame.
    auto frame = std::make_unique<CommandWatch>();
    SetUser(c.userId, c.duty, c.permissions);
    // False means that the menu id has no record, as for id 9, and then neither a page nor a tip
    // may follow.
    frame->SetNavigationLookup([&table](UINT menuId, CNavigationTarget& target) {
      auto it = table.find(menuId);
      if (it == table.end()) return false;
      target = it->second;
      return true;
    });
    // The check answers from the case's own list, so the result does not depend on how the
    // application looks up permissions.
    frame->SetPermissionCheck([&c](int feature) {
      return std::find(c.permissions.begin(), c.permissions.end(), feature) != c.permissions.end();
    });
    ASSERT_TRUE(frame->CreateFrame());
    // Declared after the frame, so the view object is destroyed before it at the end of the case.
    FakeView view;
    view.CreateIn(frame.get());
    frame->SetActiveView(&view);
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    frame->SendMessage(UM_OPEN_FUNCTION_CHECKED, c.menuId, 0);
    // A command target is posted, not run inside the message, so the queue has to be emptied
    // first.
    PumpEvents();
    EXPECT_EQ(!view.opened.empty(), c.opensTab);
    if (c.opensTab) {
      // The view gets the function number and the extra value: menu id 1 gives 231 and 5.
      EXPECT_EQ(view.opened[0].first, table.at(c.menuId).nFunctionID);
      EXPECT_EQ(view.opened[0].second, table.at(c.menuId).lExtra);
    }
    // Just this one command is looked for, since the frame may have handled others as well.
    EXPECT_EQ(std::find(frame->commands.begin(), frame->commands.end(), 33333u) != frame->commands.end(),
              c.command != 0);
    // The text is compared because the permitted command 33333 shows a tip too, saying that it is
    // not available yet. The mere presence of a tip would prove nothing.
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
  // The question names at most three of the unsaved pages. With five unsaved it lists the same
  // three labels as it does with exactly three.
  const char16_t* five = u"页1 页2 页3还有数据没有保存，是否保存后关闭？";
  // Yes saves the unsaved pages in order and leaves out those without changes, so pages 1 and 3
  // get one save and page 2 none. When page 2 fails, page 3 is not tried and the frame stays open.
  // No closes and saves nothing.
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
    // The list of boxes grows over the whole test, so this size is also the index of the first box
    // of this case.
    const size_t shownBefore = m_responder.Shown().size();
    for (int answer : c.answers) m_responder.AnswerMessageBox(answer);
    frame.SendMessage(WM_CLOSE);
    // An assertion, because the next line takes the element at that index.
    ASSERT_GT(m_responder.Shown().size(), shownBefore);
    const auto& first = m_responder.Shown()[shownBefore];
    EXPECT_EQ(first.text, CString(c.firstQuestion));
    // Only one question is asked: after the pages' question no "确定退出".
    EXPECT_EQ(m_responder.Shown().size() - shownBefore, 1u);
    // Closing destroys the window and clears its handle, while the frame object stays and can
    // still be asked.
    EXPECT_EQ(frame.m_hWnd == nullptr, c.closes);
    // The fake view owns the page objects, so their counters can be read after their windows are
    // gone.
    for (size_t i = 0; i < c.saves.size(); ++i) EXPECT_EQ(m_view->pages[i]->saves, c.saves[i]) << i;
    // Plain closing must never start a new copy. That belongs to logging out and restarting.
    EXPECT_EQ(m_relaunches, 0);
    if (frame.m_hWnd) frame.DestroyWindow();
    // The view goes before the next MakeFrame replaces the frame it was a child of.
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
    // The property set at creation must survive a cancelled logout as well, not just the window.
    EXPECT_NE(::GetProp(frame.m_hWnd, u"Loomdesk"), nullptr);
    EXPECT_EQ(m_relaunches, 0);
    frame.DestroyWindow();
  }
  {
    // The restart asks nothing unless a page holds unsaved data; then Cancel keeps it.
    CMainFrame& frame = MakeFrame();
    const size_t shown = m_responder.Shown().size();
    frame.SendMessage(UM_RESTART_PROGRAM);
    // The number of boxes is unchanged, so no question was asked.
    EXPECT_EQ(m_responder.Shown().size(), shown);
    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(m_relaunches, 1);
    // A restart leaves the automatic login alone.
    EXPECT_EQ(m_autoLoginClears, 0);
  }
  {
    CMainFrame& frame = MakeFrame();
    m_view->AddPage(u"订单录入", 1);
    m_responder.AnswerMessageBox(IDCANCEL);
    frame.SendMessage(UM_RESTART_PROGRAM);
    EXPECT_NE(frame.m_hWnd, nullptr);
    // Still the one restart from the block before, since the counter runs through the whole test.
    EXPECT_EQ(m_relaunches, 1);
  }
}

// ---- menus and commands --------------------------------------------------------------------

// The rights of the 生产文员 role of the demo factory: no finance, no 系统设置 function.
const std::vector<int> kClerkRights{1,  2,  3,  61, 63, 4,   60,  6,  7,  65, 66, 8,  9,   10,  11,
                                    12, 13, 79, 80, 14, 163, 164, 70, 71, 75, 16, 17, 108, 109, 110,
                                    18, 76, 77, 78, 19, 20,  21,  28, 68, 30, 69, 73, 74};

// The commands and sub-menus left in the system menu for a user holding the features `holds`
// says yes to (ids; a sub-menu by its text).
std::set<UINT> SystemMenuCommands(const CString& duty, const std::function<bool(int)>& holds, bool lite,
                                  std::set<CString>* subMenus = nullptr) {
  // The full menu is loaded first and the frame's own function then takes entries out, so the
  // result is what a user would find.
  CMenu menu;
  EXPECT_TRUE(menu.LoadMenu(IDR_SYSTEM_MENU));
  // A command is first mapped to the feature it needs, and `holds` then answers for that feature.
  CMainFrame::RemoveMenuEntries(
      menu, duty, [&](UINT id) { return IsCommandPermitted(id, holds); }, lite);
  std::set<UINT> ids;
  // A std::function, because the lambda calls itself for each sub-menu and could not name itself
  // otherwise.
  std::function<void(CMenu&)> walk = [&](CMenu& m) {
    for (UINT i = 0; i < m.GetMenuItemCount(); ++i) {
      const UINT id = m.GetMenuItemID(static_cast<int>(i));
      // GetMenuItemID gives -1 for an entry that opens a sub-menu. Such an entry has no id, so its
      // text is fetched by position.
      if (id == UINT(-1)) {
        CString text;
        m.GetMenuString(i, text, MF_BYPOSITION);
        if (subMenus) subMenus->insert(text);
        if (CMenu* sub = m.GetSubMenu(static_cast<int>(i))) walk(*sub);
      } else {
        // All separators share the id 0 and so appear as a single member of the set.
        ids.insert(id);  // 0: a separator
      }
    }
  };
  walk(menu);
  return ids;
}

TEST_F(MainFrameTest, SystemMenuEntriesFollowDutyPermissionAndLiteMode) {
  struct Case {
    const char* name;
    const char16_t* duty;
    bool notices, lite;
    std::vector<UINT> present, absent;
  };
  // Entry 33356 is for the super administrator and 33357 stands in its place for other duties. The
  // duty is compared exactly, so a trailing blank makes it another one. Entry 33333 depends on
  // permission 34. Lite mode takes out nearly everything, whatever the permissions.
  const Case cases[] = {
      {"super administrator", u"超级管理员", true, false, {33356, 32870, 33333, 32871, 33290}, {33357}},
      {"another duty", u"管理员", true, false, {33357, 32870, 33333}, {33356}},
      {"a trailing blank is another duty", u"超级管理员 ", true, false, {33357}, {33356}},
      {"without permission 34", u"管理员", false, false, {33357, 33343}, {33333}},
      {"lite mode", u"管理员", true, true, {33357, 0, ID_LOGOUT}, {32870, 33356, 33463, 33270, 32871, 33290, 33333}},
      {"lite mode, super administrator", u"超级管理员", true, true, {0, ID_LOGOUT}, {33357, 33356, 32870}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool notices = c.notices;
    // This user holds every feature, with 34 as the single exception when the case says so.
    const std::set<UINT> ids = SystemMenuCommands(
        c.duty, [notices](int feature) { return feature != 34 || notices; }, c.lite);
    for (UINT id : c.present) EXPECT_TRUE(ids.count(id)) << id;
    for (UINT id : c.absent) EXPECT_FALSE(ids.count(id)) << id;
    if (c.lite) {
      // With equal sizes the list of present entries is complete, so in lite mode nothing else has
      // stayed. The 0 of the separators counts as one.
      EXPECT_EQ(ids.size(), c.present.size());
    }
  }
  // The lock menu keeps both entries in lite mode.
  CMenu lock;
  ASSERT_TRUE(lock.LoadMenu(IDR_LOCK_MENU));
  CMainFrame::RemoveMenuEntries(
      lock, u"管理员", [](UINT) { return true; }, true);
  EXPECT_EQ(lock.GetMenuItemCount(), 2u);

  // The clerk keeps only what is her own; 打印配置, left without an entry, goes too.
  const auto clerk = [](int feature) { return std::count(kClerkRights.begin(), kClerkRights.end(), feature) > 0; };
  std::set<CString> subMenus;
  // The whole set is compared, so an entry too many fails as well as one missing.
  EXPECT_EQ(SystemMenuCommands(u"生产文员", clerk, false, &subMenus),
            (std::set<UINT>{0, 32870, 33357, 32800, 241, 247, 248, 33101, 33270, ID_LOGOUT}));
  EXPECT_EQ(subMenus, (std::set<CString>{u"更多配置", u"界面风格"}));
  // A right of one 系统设置 function (员工管理) gives the group's entries.
  const auto staffHead = [](int feature) { return feature == 31; };
  // Feature 31 is the only right held. It brings the whole group, but not 33333, which needs
  // feature 34.
  const std::set<UINT> head = SystemMenuCommands(u"部门主管", staffHead, false);
  for (UINT id : {32871u, 32873u, 33349u, 33290u, 33493u, 33272u, 33343u, 33463u}) EXPECT_TRUE(head.count(id)) << id;
  EXPECT_FALSE(head.count(33333));

  // The toolbar's menu opens with the entries taken out (screenshot of what the user sees).
  CMainFrame& frame = MakeFrame();
  CBCGPToolBar::ResetAll();
  // Changed after the toolbar was built, so the entry for the super administrator appears only if
  // the duty is read when the menu opens.
  theApp().m_currentUser.cUserDuty = u"超级管理员";
  m_responder.SaveScreenshots("frame_system_menu");
  // The answer 0 is no command, so the menu closes without running anything and its entries can be
  // looked at.
  m_responder.AnswerMenu(0);
  frame.ToolBar().ClickButton(0);
  ASSERT_FALSE(m_responder.Shown().empty());
  const auto& shown = m_responder.Shown().back();
  // An assertion, since the list of entries below belongs to a popup menu.
  ASSERT_EQ(shown.kind, ModalKind::PopupMenu);
  const auto has = [&shown](UINT id) {
    return std::any_of(shown.menuItems.begin(), shown.menuItems.end(), [id](const auto& i) { return i.first == id; });
  };
  EXPECT_TRUE(has(33356));
  EXPECT_FALSE(has(33357));
}

TEST_F(MainFrameTest, MenuCommandsOpenTheirFunctionOrSayTheirDialogIsMissing) {
  CMainFrame& frame = MakeFrame();
  // Each call is kept as menu number, command and refresh flag, and no real help tip is opened.
  std::vector<std::tuple<UINT, int, BOOL>> helps;
  frame.SetHelpTipHandler(
      [&helps](UINT menu, int command, BOOL refresh) { helps.emplace_back(menu, command, refresh); });
  struct Case {
    UINT command;
    const char16_t* duty;
    int opened;           // the function asked of the view, 0 for none
    const char16_t* tip;  // null: no tip
    int helpCommand;      // m_nHelpCommand afterwards (-1: unchanged from -1)
  };
  // Commands differ in whether they become the subject of the help: those with -1 leave the
  // remembered command as it was. The duty for 32870 is again compared exactly, and the refused
  // command is remembered all the same.
  const Case cases[] = {
      {32870, u"超级管理员", 200, nullptr, 32870},
      {32870, u"超级管理员 ", 0, u"职务为【超级管理员】才可以操作", 32870},
      {33290, u"管理员", 208, nullptr, 33290},
      {33493, u"管理员", 234, nullptr, -1},
      {32800, u"管理员", 204, nullptr, 32800},
      {33463, u"管理员", 230, nullptr, 33463},
      {33292, u"管理员", 209, nullptr, 33292},
      {33299, u"管理员", 215, nullptr, 33299},
      {33338, u"管理员", 217, nullptr, 33338},
      {32871, u"管理员", 0, u"该功能暂未开放", 32871},
      {32872, u"管理员", 0, u"该功能暂未开放", 32872},
      {33349, u"管理员", 0, u"该功能暂未开放", -1},
      {33272, u"管理员", 0, u"该功能暂未开放", 33272},
      {33101, u"管理员", 0, nullptr, 33101},  // 电子秤配置 opens (and is cancelled)
      {33333, u"管理员", 0, u"该功能暂未开放", -1},
      {33356, u"超级管理员", 0, u"该功能暂未开放", -1},
      {32822, u"管理员", 0, nullptr, 32822},
      {33376, u"管理员", 0, nullptr, -1},
  };
  // A device for COM1, so that 电子秤配置 finds a port and shows no tip of its own.
  loom::win::SetSerialDevicePath(1, u"/dev/null");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    theApp().m_currentUser.cUserDuty = c.duty;
    // Set to -1 for each case, so that a command which does not touch it can be told from one that
    // does.
    frame.m_nHelpCommand = -1;
    helps.clear();
    m_view->opened.clear();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    frame.SendMessage(WM_COMMAND, c.command, 0);
    PumpEvents();
    if (c.opened) {
      // An assertion, because the element is read on the next line.
      ASSERT_EQ(m_view->opened.size(), 1u);
      EXPECT_EQ(m_view->opened[0].first, static_cast<WPARAM>(c.opened));
    } else {
      EXPECT_TRUE(m_view->opened.empty());
    }
    if (c.tip) {
      ASSERT_NE(LastTip(), nullptr);
      EXPECT_EQ(LastTip()->m_strText, CString(c.tip));
    } else {
      EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
    }
    EXPECT_EQ(frame.m_nHelpCommand, c.helpCommand);
    // A help command refreshes an open help tip for itself.
    if (c.helpCommand != -1) {
      ASSERT_FALSE(helps.empty());
      // Help goes by menu number 128 and the command. TRUE means that an open tip is refreshed and
      // none is opened, while F1 further below passes FALSE.
      EXPECT_EQ(helps.front(), std::make_tuple(128u, c.helpCommand, TRUE));
    } else {
      EXPECT_TRUE(helps.empty());
    }
  }
  // The device path is kept for the whole process, so it is taken back before other tests use port
  // 1.
  loom::win::SetSerialDevicePath(1, CString());
  // 数据字典, then F1: the help tip of 33290 is shown.
  frame.ShowWindow(SW_SHOW);
  frame.SendMessage(WM_COMMAND, 33290, 0);
  // The command itself has already refreshed the help once. That entry is dropped so that the one
  // counted below comes from F1.
  helps.clear();
  m_view->SetFocus();
  QTest::keyClick(frame.GetWidget()->windowHandle(), Qt::Key_F1);
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(helps[0], std::make_tuple(128u, 33290, FALSE));
  // The customize command shows the library's dialog with the frame's commands, modeless.
  frame.SendMessage(WM_COMMAND, 126, 0);
  ASSERT_NE(frame.CustomizeDialog(), nullptr);
  EXPECT_TRUE(frame.CustomizeDialog()->IsWindowVisible());
  EXPECT_TRUE(frame.CustomizeDialog()->UserDefinedToolbarsEnabled());
  EXPECT_EQ(frame.CustomizeDialog()->GetFlags(), 15u);
  const auto& commands = frame.CustomizeDialog()->Commands();
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                          [](const auto& c) { return c.first == 32870u && c.second == CString(u"全局配置"); }));
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const auto& c) { return c.first == ID_LOCK_SCREEN; }));
  // The help command's text in a menu.
  CCmdUI help;
  help.m_nID = 33155;
  // The frame is asked to update a menu entry. No menu is needed, since the text is kept in the
  // update object.
  frame.OnCmdMsg(33155, static_cast<int>(CN_UPDATE_COMMAND_UI), &help, nullptr);
  EXPECT_EQ(CString(help.GetText()), CString(u"帮助(F1)"));
}

TEST_F(MainFrameTest, ThemeEntryAppliesItsLookAndShowsTheRadioMark) {
  // The look is stored in the program's registry file, here one of the test's own.
  ::setenv("XDG_CONFIG_HOME", UserFolder().c_str(), 1);
  theApp().m_registry.SetRegistryKey(u"LoomdeskFrameTest");
  CMainFrame& frame = MakeFrame();
  // A copy of the look in force, used for the comparison of colours and put back at the end.
  const loom::ui::VisualTheme before = loom::ui::CurrentVisualTheme();
  struct Case {
    UINT look;
    const char16_t* theme;
  };
  // Entry 241 has no theme name to compare here, so just its number and its mark are checked.
  for (const Case& c : {Case{248, u"深色"}, Case{247, u"浅色"}, Case{241, nullptr}}) {
    SCOPED_TRACE(c.look);
    frame.SendMessage(WM_COMMAND, c.look, 0);
    EXPECT_EQ(theApp().m_nAppLook, static_cast<int>(c.look));
    // Read back from the registry, so the look is known to be stored and not merely kept in
    // memory.
    EXPECT_EQ(theApp().m_registry.GetProfileInt(CString(), u"ApplicationLook", 0), static_cast<int>(c.look));
    if (c.theme) {
      EXPECT_EQ(loom::ui::CurrentVisualTheme().name, CString(c.theme));
    }
    // All three entries are asked each time: the chosen one must be marked and the mark must be
    // gone from the other two.
    for (UINT entry : {241u, 247u, 248u}) {
      CCmdUI state;
      state.m_nID = entry;
      ASSERT_TRUE(frame.OnCmdMsg(entry, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr));
      EXPECT_TRUE(state.m_bRadio);
      EXPECT_EQ(state.m_nCheck, entry == c.look ? 1 : 0) << entry;
    }
  }
  // The dark look differs from the blue one where the eye sees it.
  frame.SendMessage(WM_COMMAND, 248, 0);
  EXPECT_NE(loom::ui::GetThemeColour(loom::ui::ThemeColour::DialogBack), before[loom::ui::ThemeColour::DialogBack]);
  // Theme and look number belong to the whole process, so both are put back for the tests that
  // follow.
  loom::ui::SetVisualTheme(before);
  theApp().m_nAppLook = 241;
}

TEST_F(MainFrameTest, F9ClosesEveryTabButTheFirstAndFetchesTheMenuTreeOnce) {
  CMainFrame& frame = MakeFrame();
  int loads = 0;
  // Counts the loads instead of fetching the tree from the service.
  frame.SetMenuTreeLoader([&loads] { ++loads; });
  for (int i = 0; i < 5; ++i) m_view->AddPage(CString(u"页"), 0);
  frame.ShowWindow(SW_SHOW);
  m_view->SetFocus();
  QTest::keyClick(frame.GetWidget()->windowHandle(), Qt::Key_F9);
  // The frame asks once, with mode 2, and for that mode the fake view keeps its first page. Five
  // tabs become one.
  EXPECT_EQ(m_view->closeRequests, std::vector<int>{2});
  EXPECT_EQ(m_view->GetTabCount(), 1);
  EXPECT_EQ(loads, 1);
  // The loading dialog must be closed again by the time the command is through.
  EXPECT_FALSE(IsLoadingDialogShown());
  EXPECT_EQ(frame.m_nHelpCommand, static_cast<int>(ID_REFRESH_CACHE));
  // Without a view nothing is fetched; the toolbar is still rebuilt.
  frame.SetActiveView(nullptr);
  frame.SendMessage(WM_COMMAND, ID_REFRESH_CACHE, 0);
  EXPECT_EQ(loads, 1);
  // The nine common entries, as no beta version is set to be available.
  EXPECT_EQ(frame.ToolBar().GetCount(), 9);
}

TEST_F(MainFrameTest, BetaFileHoldsTheAddressAsUtf16WithoutMark) {
  // The address is put together from the host with its folder, a fixed path and the customer's
  // code before the program name.
  EXPECT_EQ(CMainFrame::BetaAddress(u"127.0.0.1:8000/oss", u"DEMO01"),
            CString(u"https://127.0.0.1:8000/oss/resources/MES_Client_Version/beta/DEMO01/Loomdesk.exe"));
  CMainFrame& frame = MakeFrame();
  // The environment is global. It is restored right after each command and before the checks, so a
  // failed assertion cannot leave it changed.
  const CString savedEnvironment = g_serverEnvironment.Get();
  g_serverEnvironment = CString(u"LOCAL");
  m_responder.AnswerMessageBox(IDOK);  // no updater in the program folder
  frame.SendMessage(WM_COMMAND, ID_BETA_DOWNLOAD, 0);
  g_serverEnvironment = savedEnvironment;
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"更新版本失败！缺少文件"));
  // The stored path uses backslashes, so DiskPath turns it into one the file system can open.
  // Binary mode keeps the bytes as they are.
  std::ifstream in(DiskPath(theApp().m_strDataRoot + u"\\运行库\\订单模块\\betaVersion.dat"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "https://127.0.0.1:9/oss/..." two bytes a character, low byte first, no mark, no zero at the end.
  const std::string expected = std::string("h\0t\0t\0p\0s\0:\0/\0/\0", 16);
  ASSERT_GE(bytes.size(), expected.size());
  // The file starts with the "h" itself, which rules out a byte order mark in front of it.
  EXPECT_EQ(bytes.substr(0, 16), expected);
  EXPECT_EQ(bytes.size() % 2, 0u);
  EXPECT_NE(bytes.substr(bytes.size() - 2), std::string("\0\0", 2));
  const CString tail = u"/resources/MES_Client_Version/beta/DEMO01/Loomdesk.exe";
  // The front part has 23 characters and the tail 54, so the file holds 77 characters in 154 bytes
  // and nothing more.
  EXPECT_EQ(bytes.size() / 2, static_cast<size_t>(CString(u"https://127.0.0.1:9/oss").GetLength() + tail.GetLength()));
  // With the updater present it is started and the user is told to wait.
  const std::filesystem::path updater = DiskPath(theApp().UpdaterPath());
  std::filesystem::create_directories(updater.parent_path());
  // A small script takes the updater's place. It sleeps long enough to be still running when it is
  // checked, and exec makes the sleep the started process itself.
  std::ofstream(updater) << "#!/bin/sh\nexec sleep 30\n";
  // Without the right to execute, the script could not be started as a program.
  std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
  while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  g_serverEnvironment = CString(u"LOCAL");
  frame.SendMessage(WM_COMMAND, ID_BETA_DOWNLOAD, 0);
  g_serverEnvironment = savedEnvironment;
  EXPECT_TRUE(loom::win::IsProcessRunning(theApp().g_updaterProcess));
  ASSERT_NE(LastTip(), nullptr);
  EXPECT_EQ(LastTip()->m_strText, CString(u"升级下载中，请耐心等待！"));
  EXPECT_EQ(LastTip()->m_nLevel, 2);
  // Twenty seconds, ten times the usual two, since the download takes its time.
  EXPECT_EQ(CMFCDesktopAlertMid::OpenAlerts().back()->GetAutoCloseTime(), 20000);
  // Ends the sleeping process, which would otherwise outlive the test.
  theApp().EndUpdater();
}

TEST_F(MainFrameTest, WebPortalOpensOnlyWithAConfiguredAccessCode) {
  CMainFrame& frame = MakeFrame();
  std::vector<CString> opened;
  // The handler takes the place of the browser and notes each address. TRUE reports that the
  // opening succeeded.
  loom::ui::SetShellOpenHandler([&opened](const CString& target) {
    opened.push_back(target);
    return TRUE;
  });
  // No code is configured yet, so the command must end without opening anything.
  frame.SendMessage(WM_COMMAND, 3959, 0);
  EXPECT_TRUE(opened.empty());
  // The folder must exist before the INI file can be written into it.
  CreateDirectoryTree(theApp().m_strExeFolder);
  WriteIniValue(u"Setting", u"PortalCode", u"Q0RF%2BZw%3D%3D", theApp().m_strExeFolder + u"\\ConfigSvr.ini");
  frame.SendMessage(WM_COMMAND, 3959, 0);
  // Removed at once, because the handler refers to the local list and must not outlive it.
  loom::ui::SetShellOpenHandler({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Left(8), CString(u"https://"));
  // The code is stored in percent-encoded form and must go into the address unchanged. A second
  // encoding would turn %2B into %252B. The tail is 18 characters of path and name plus 15 of
  // code.
  EXPECT_EQ(opened[0].Right(33), CString(u"/index/index?code=Q0RF%2BZw%3D%3D"));
}

// ---- notices --------------------------------------------------------------------------------

TEST_F(MainFrameTest, ReadMarksAreOneArchivedStringOfIdsEachWithAComma) {
  const CString path = UserFile("SaveNotify.dat");
  // The library's archived wide string: FF FE FF, the length, UTF-16LE.
  const std::string threeSeven(
      "\xFF\xFE\xFF\x04"
      "3\0,\0"
      "7\0,\0",
      12);
  struct Case {
    std::string bytes;
    std::vector<int> marks;
  };
  // Each literal has an explicit length because it contains zero bytes. The pieces are kept apart
  // because a digit right after \x04 or \0 would be read as part of that escape. The fourth byte
  // counts characters, not bytes: "3,7," is 4 characters and 4 + 8 = 12 bytes in all.
  const Case cases[] = {
      {threeSeven, {3, 7}},
      {std::string("\xFF\xFE\xFF\x03"
                   "3\0,\0"
                   "7\0",
                   10),
       {3}},  // the last id has no comma: no mark
      {std::string(), {}},
  };
  for (const Case& c : cases) {
    // Opening the stream empties the file first, and the temporary closes it before the marks are
    // read.
    std::ofstream(DiskPath(path), std::ios::binary) << c.bytes;
    EXPECT_EQ(LoadNoticeReadMarks(path), c.marks);
  }
  // A missing file is the same as no marks.
  EXPECT_TRUE(LoadNoticeReadMarks(UserFile("none.dat")).empty());
  // The folder "sub" does not exist yet, so the save has to create it.
  ASSERT_TRUE(SaveNoticeReadMarks(UserFile("sub/SaveNotify.dat"), {3, 7}));
  std::ifstream in(UserFolder() / "sub" / "SaveNotify.dat", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), threeSeven);
  // A save that fails part-way (a full disk) keeps the marks saved before.
  bool saved = true;
  {
    // Four bytes are less than the header and the first character need, so writing fails part-way.
    // The block lifts the limit again before the file is read.
    const FileSizeLimit full(4);
    saved = SaveNoticeReadMarks(UserFile("sub/SaveNotify.dat"), {3, 7, 11});
  }
  EXPECT_FALSE(saved);
  // The third id is not there and the first two are, so the old file was not overwritten before
  // the new one was complete.
  EXPECT_EQ(LoadNoticeReadMarks(UserFile("sub/SaveNotify.dat")), (std::vector<int>{3, 7}));
}

TEST_F(MainFrameTest, NoticeTipNamesTheNoticeAndItsKind) {
  // The tip is shown for a main window, so a frame is created although the test does not use it
  // further.
  MakeFrame();
  struct Case {
    int type;
    const char16_t* title;
  };
  for (const Case& c : {Case{0, u"系统消息"}, Case{1, u"团队消息"}, Case{2, u"项目消息"}}) {
    CDBSysNotices notice;
    // Each notice has its own number, 40 to 42, so the check below shows that the tip follows the
    // notice given last.
    notice.ID = 40 + c.type;
    notice.nType = c.type;
    notice.title = u"排单";
    theApp().ShowNoticeTip(TRUE, &notice);
    CDlgNotifyTip* tip = theApp().GetNoticeTip();
    ASSERT_NE(tip, nullptr);
    CString caption;
    tip->GetWindowText(caption);
    EXPECT_EQ(caption, CString(c.title));
    // The title stands in brackets on the first line and the invitation to click on the second.
    EXPECT_EQ(tip->ButtonText(), CString(u"[排单]\n点击查看"));
    EXPECT_EQ(tip->NoticeId(), 40 + c.type);
  }
  // In the bottom-right corner of the work area.
  CRect rect;
  theApp().GetNoticeTip()->GetWindowRect(&rect);
  RECT work{0, 0, 0, 0};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The edges may miss the corner of the work area by up to 8 pixels.
  EXPECT_NEAR(rect.right, work.right, 8);
  EXPECT_NEAR(rect.bottom, work.bottom, 8);
  EXPECT_NEAR(rect.Width(), 300, 8);
  // FALSE hides the window but does not destroy it, so the tip can still be asked. The test then
  // destroys it itself.
  theApp().ShowNoticeTip(FALSE, nullptr);
  EXPECT_FALSE(theApp().GetNoticeTip()->IsWindowVisible());
  theApp().GetNoticeTip()->DestroyWindow();
}

TEST_F(MainFrameTest, AToolWindowGoesWithTheMainWindowAndComesBackWithTheNext) {
  CDBSysNotices notice;
  notice.ID = 51;
  notice.title = u"排单";
  CWnd* first = &MakeFrame(false);
  ASSERT_TRUE(theApp().ShowNoticeTip(TRUE, &notice));
  EXPECT_EQ(theApp().GetNoticeTip()->GetParent(), first);
  // Freeing the frame destroys its window and with it the tip's. The tip object stays and merely
  // has no window any more.
  m_frame.reset();
  ASSERT_NE(theApp().GetNoticeTip(), nullptr);
  EXPECT_EQ(theApp().GetNoticeTip()->GetSafeHwnd(), nullptr);
  CWnd* second = &MakeFrame(false);
  // The second show has to create a new window under the new frame for the tip object that is
  // still there.
  ASSERT_TRUE(theApp().ShowNoticeTip(TRUE, &notice));
  CDlgNotifyTip* tip = theApp().GetNoticeTip();
  EXPECT_TRUE(tip->IsWindowVisible());
  EXPECT_EQ(tip->GetParent(), second);
  EXPECT_EQ(tip->NoticeId(), 51);
  tip->DestroyWindow();
}

// ---- scale ----------------------------------------------------------------------------------

// A window that answers UM_SCALE_VALUE and keeps what it got.
class ScaleReceiver : public CWnd {
 public:
  explicit ScaleReceiver(LRESULT answer) : answer(answer) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_SCALE_VALUE) {
      // The parameter points to the sender's string, so the text is copied while the message is
      // being handled.
      received.push_back(*reinterpret_cast<const CString*>(wParam));
      // The answer decides what happens next: 0 keeps the value for the receiver, and 1 lets the
      // display show it too.
      return answer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  LRESULT answer;
  std::vector<CString> received;
};

TEST_F(MainFrameTest, ScaleBytesBecomeValuesForTheReceiverAndTheDisplay) {
  CMainFrame& frame = MakeFrame();
  CStatic display;
  ASSERT_TRUE(display.Create(u"", WS_CHILD, CRect(0, 0, 80, 20), &frame, 4711));
  struct Case {
    const char* name;
    const char* bytes;
    const char16_t* unit;  // the scale's WEIGHT_UNIT
    const char16_t* filter;
    const char16_t* displayUnit;
    int port;               // the port number the bytes come with
    int receiverAnswer;     // -1: no receiver
    const char16_t* shown;  // the display's text afterwards
    std::vector<CString> received;
  };
  // Converted values have four decimals: 1250 g are 1250 / 1000 = 1.2500 kg, or 1250 / 500 =
  // 2.5000 斤. When the units agree, the text is shown as it was received. A CR completes a value
  // and an LF is ignored, so "\r\n" does not leave a stray character at the start of the next one.
  const Case cases[] = {
      {"kilograms as received, LF ignored", "12.5\r\n", u"kg", u"", u"千克(kg)", 1, -1, u"12.5", {}},
      {"grams to kilograms", "1250\r", u"g", u"", u"千克(kg)", 1, -1, u"1.2500", {}},
      {"grams to 斤", "1250\r", u"g", u"", u"斤", 1, -1, u"2.5000", {}},
      {"the filter's characters removed", "  12.5kg\r", u"kg", u"kg ", u"千克(kg)", 1, -1, u"12.5", {}},
      {"no number converts to 0", "abc\r", u"g", u"", u"千克(kg)", 1, -1, u"0.0000", {}},
      {"a CR on an empty buffer does nothing", "\r", u"kg", u"", u"千克(kg)", 1, -1, u"-", {}},
      {"another port's bytes are dropped", "99\r", u"kg", u"", u"千克(kg)", 2, -1, u"-", {}},
      {"a receiver answering 0 keeps the value", "7.5\r", u"kg", u"", u"千克(kg)", 1, 0, u"-", {u"7.5"}},
      {"a receiver answering 1 lets both show it", "8.5\r", u"kg", u"", u"千克(kg)", 1, 1, u"8.5", {u"8.5"}},
  };
  ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  serial.nPort = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial.strWeightUnit = c.unit;
    serial.strFilter = c.filter;
    ScaleReceiver receiver(c.receiverAnswer);
    // The receiver gets a window and is made known to the application only in the cases that use
    // one.
    if (c.receiverAnswer >= 0) {
      ASSERT_TRUE(receiver.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 1, 1), &frame, 4712));
      theApp().m_hScaleReceiver = receiver.m_hWnd;
    }
    frame.SetScaleDisplay(display.m_hWnd, u"-", c.displayUnit);
    // The last weight is emptied and the text set again after attaching the display, because
    // attaching shows the last weight if there is one.
    frame.m_strLastWeight.Empty();
    display.SetWindowText(u"-");
    // Each byte is sent in its own message, with the port number beside it. The cast keeps a byte
    // above 127 from becoming a negative number.
    for (const char* b = c.bytes; *b; ++b) frame.SendMessage(UM_SERIAL_CHAR, static_cast<unsigned char>(*b), c.port);
    CString shown;
    display.GetWindowText(shown);
    EXPECT_EQ(shown, CString(c.shown));
    EXPECT_EQ(receiver.received, c.received);
    EXPECT_TRUE(frame.m_strScaleBuffer.IsEmpty() || c.port != 1);
    // The handle is taken back before the receiver goes out of scope at the end of the case.
    theApp().m_hScaleReceiver = nullptr;
    frame.m_strScaleBuffer.Empty();
  }
  // A display attached before any value shows its text; after a value, the converted last one.
  serial.strWeightUnit = u"g";
  frame.m_strLastWeight.Empty();
  frame.SetScaleDisplay(display.m_hWnd, u"等待称重", u"");
  CString shown;
  display.GetWindowText(shown);
  EXPECT_EQ(shown, CString(u"等待称重"));
  // An empty display unit falls back to kilograms.
  EXPECT_EQ(frame.m_strDisplayUnit, CString(u"千克(kg)"));
  frame.m_strLastWeight = u"500";
  frame.SetScaleDisplay(display.m_hWnd, u"等待称重", u"斤");
  display.GetWindowText(shown);
  // The stored weight is the raw 500 in grams, and it is converted for the unit asked for: 500 /
  // 500 = 1.0000 斤.
  EXPECT_EQ(shown, CString(u"1.0000"));
  // The display is detached before the local control is destroyed, so the frame keeps no handle to
  // it.
  frame.SetScaleDisplay(nullptr, u"0", u"");
  serial.strWeightUnit.Empty();
  serial.strFilter.Empty();
}

TEST_F(MainFrameTest, ScaleReadsAPseudoTerminalAndClosesAtLogout) {
  const PseudoTerminalPort scale(3);
  ASSERT_TRUE(scale.IsOpen());
  ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  // Port and unit are set before the frame is made, so that it opens the pseudo terminal and not
  // some other port.
  serial.nPort = 3;
  serial.strWeightUnit = u"kg";
  CMainFrame& frame = MakeFrame();
  CStatic display;
  ASSERT_TRUE(display.Create(u"", WS_CHILD, CRect(0, 0, 80, 20), &frame, 4711));
  frame.SetScaleDisplay(display.m_hWnd, u"0", u"千克(kg)");
  ASSERT_TRUE(frame.ScalePort().IsOpen());
  // Watching starts on its own some time after the port is open, so the test waits for it before
  // it sends anything.
  EXPECT_TRUE(WaitUntil([&] { return frame.ScalePort().IsMonitoring() != FALSE; }));
  // The time-outs are applied as the milliseconds given.
  EXPECT_EQ(frame.ScalePort().GetTimeouts().readInterval, 1000u);
  EXPECT_EQ(frame.ScalePort().GetTimeouts().writeTotalConstant, 1000u);
  ASSERT_TRUE(scale.Send("23.75\r\n"));
  CString shown;
  // The bytes pass through the port's watch and the message queue before they reach the display,
  // so the text is read again until it matches.
  EXPECT_TRUE(WaitUntil([&] {
    display.GetWindowText(shown);
    return shown == CString(u"23.75");
  }));
  // Opening again while open changes nothing; reopening starts a new watch on the same line.
  frame.OpenScalePort();
  // After a reopening the wait is needed again, since this is a new watch.
  frame.ReopenScalePort();
  EXPECT_TRUE(WaitUntil([&] { return frame.ScalePort().IsMonitoring() != FALSE; }));
  ASSERT_TRUE(scale.Send("1.5\r"));
  EXPECT_TRUE(WaitUntil([&] {
    display.GetWindowText(shown);
    return shown == CString(u"1.5");
  }));
  // Another port number maps to no device: the port stays closed and nothing is reported.
  const size_t boxes = m_responder.Shown().size();
  frame.ScalePort().ClosePort();
  serial.nPort = 9;
  // The path names no device, so opening fails. The number of boxes shows that the failure is
  // silent.
  loom::win::SetSerialDevicePath(9, u"/nonexistent/tty9");
  frame.OpenScalePort();
  EXPECT_FALSE(frame.ScalePort().IsOpen());
  EXPECT_EQ(m_responder.Shown().size(), boxes);
  serial.nPort = 3;
  frame.OpenScalePort();
  ASSERT_TRUE(frame.ScalePort().IsOpen());
  // Logging out closes the port.
  m_responder.AnswerMessageBox(IDOK);
  // The service cannot be reached with the test's settings, but the port must be closed all the
  // same.
  frame.SendMessage(WM_COMMAND, ID_LOGOUT);
  EXPECT_FALSE(frame.ScalePort().IsOpen());
  loom::win::SetSerialDevicePath(9, CString());
  // The settings belong to the application object, so the defaults are put back for later tests.
  serial = ScaleSerialSettings();
}

TEST_F(MainFrameTest, SerialPortLineSettingsThatFailAreReportedAndThePortStaysOpen) {
  const PseudoTerminalPort line(4);
  ASSERT_TRUE(line.IsOpen());
  struct Case {
    char parity;
    UINT stopBits;
    bool reported;
  };
  // A lower-case parity letter is accepted, and so are two stop bits with even parity. Zero stop
  // bits or the letter X cannot be turned into line settings, which is reported in a box while the
  // port still counts as open.
  for (const Case& c : {Case{'n', 1, false}, Case{'E', 2, false}, Case{'N', 0, true}, Case{'X', 1, true}}) {
    SCOPED_TRACE(std::string(1, c.parity) + std::to_string(c.stopBits));
    const size_t shown = m_responder.Shown().size();
    // An answer is queued only when a box is expected, so none is left over for a later case.
    if (c.reported) m_responder.AnswerMessageBox(IDOK);
    CSerialPort port;
    EXPECT_TRUE(port.OpenPort(nullptr, 4, 9600, c.parity, 8, c.stopBits, EV_RXCHAR, 1000, 1000, 1000, 1000, 1000));
    EXPECT_TRUE(port.IsOpen());
    ASSERT_EQ(m_responder.Shown().size(), shown + (c.reported ? 1 : 0));
    if (c.reported) {
      // Find gives -1 when the text is absent, so any other result means that the failing call is
      // named in the box.
      EXPECT_NE(m_responder.Shown().back().text.Find(u"BuildCommDCB()"), -1);
      EXPECT_EQ(m_responder.Shown().back().caption, CString(u"Application Error"));
    }
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
  }
  // An absent port: FALSE, and nothing shown.
  CSerialPort absent;
  loom::win::SetSerialDevicePath(5, u"/nonexistent/tty5");
  const size_t shown = m_responder.Shown().size();
  // A port that cannot be opened is told by the return value alone, unlike line settings that
  // fail.
  EXPECT_FALSE(absent.OpenPort(nullptr, 5, 9600, 'N', 8, 1, EV_RXCHAR, 1000, 1000, 1000, 1000, 1000));
  EXPECT_EQ(m_responder.Shown().size(), shown);
  loom::win::SetSerialDevicePath(5, CString());
}

// ---- customer service and the QR code -----------------------------------------------------

TEST_F(MainFrameTest, SecondPhoneButtonCopiesNameAndPhoneAndTheDialogStays) {
  CMainFrame& frame = MakeFrame();
  CString clipboard;
  bool stillOpen = false;
  m_responder.SaveScreenshots("frame_customer_service");
  // The action runs while the dialog is open, so whatever is to be checked after it has closed is
  // copied into the variables outside.
  m_responder.AnswerDialog(u"CDlgCustomerService", IDCANCEL, [&](CWnd& dialog) {
    auto& service = dynamic_cast<CDlgCustomerService&>(dialog);
    // The ids of the phone buttons follow one another, so adding 1 gives the second.
    static_cast<CButton*>(dialog.GetDlgItem(IDC_SERVICE_PHONE1 + 1))->Click();
    GetClipboardText(clipboard);
    // Noted after the click, which shows that copying does not close the dialog.
    stillOpen = dialog.m_hWnd != nullptr && dialog.IsWindowVisible();
    CRect button;
    dialog.GetDlgItem(IDC_SERVICE_PHONE1 + 1)->GetWindowRect(&button);
    // The button's rectangle is in screen coordinates and is converted to compare it with its
    // place in the dialog.
    dialog.ScreenToClient(&button);
    EXPECT_EQ(button.TopLeft(), CPoint(115, 162));
    EXPECT_EQ(service.Contacts()[1].name, CString(u"客服二"));
    return 0;
  });
  frame.SendMessage(WM_COMMAND, ID_CUSTOMER_SERVICE, 0);
  EXPECT_EQ(clipboard, CString(u"客服二：00000000002"));
  EXPECT_TRUE(stillOpen);
}

// 关于 (57664): the help tip of 修改密码's command first, then the About dialog with the revision
// line of "update.txt" (the fixed one when the version text is short).
TEST_F(MainFrameTest, AboutShowsItsHelpTipAndTheRevisionLine) {
  CMainFrame& frame = MakeFrame();
  std::vector<std::pair<UINT, int>> helps;
  frame.SetHelpTipHandler([&helps](UINT menu, int command, BOOL) { helps.emplace_back(menu, command); });
  const std::filesystem::path update = DiskPath(theApp().m_strDataRoot + u"\\运行库\\update.txt");
  std::filesystem::create_directories(update.parent_path());
  // The version is taken from the second line of the file. Its characters 5 to 8 go into the
  // revision line, so "2024V3.18.5" gives "V3.1".
  std::ofstream(update) << "Loomdesk\n2024V3.18.5\n\n";
  CString revision;
  m_responder.AnswerDialog(u"CAboutDlg", IDOK, [&](CWnd& dialog) {
    dialog.GetDlgItemText(IDC_ABOUT_REVISION, revision);
    EXPECT_NE(dialog.GetDlgItem(IDC_ABOUT_PICTURE), nullptr);
    return IDOK;
  });
  frame.SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
  // Removed before the checks, so the file is gone even if one of them fails.
  std::filesystem::remove(update);
  // About shows the help of command 32800 and also leaves that number as the remembered one, not
  // its own.
  EXPECT_EQ(helps, (std::vector<std::pair<UINT, int>>{{128u, 32800}}));
  EXPECT_EQ(frame.m_nHelpCommand, 32800);
  EXPECT_EQ(revision, CString(u"修订号:ZYRV3.1-47999 更新时间:2024/01/09 10:33:52"));
  // Eight characters are still too short and give the fixed "1.0". From nine on, characters 5 to 8
  // are used, so "123456789" gives "5678".
  for (const auto& [version, line] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"", u"修订号:ZYR1.0-47999 更新时间:2024/01/09 10:33:52"},
           {u"12345678", u"修订号:ZYR1.0-47999 更新时间:2024/01/09 10:33:52"},
           {u"123456789", u"修订号:ZYR5678-47999 更新时间:2024/01/09 10:33:52"}})
    EXPECT_EQ(AboutRevisionLine(version), CString(line)) << CString(version).ToUtf8();
}

TEST_F(MainFrameTest, QrHintStaysCentredBelowThePictureFrameAfterAResize) {
  CMainFrame& frame = MakeFrame();
  m_responder.SaveScreenshots("frame_qr_code");
  std::vector<std::pair<CRect, CRect>> placed;  // (client, hint)
  m_responder.AnswerDialog(u"CDlgShowWebQRCode", IDCANCEL, [&](CWnd& dialog) {
    // The dialog is resized twice while it is open, since the hint has to be placed again after
    // each change of size.
    for (const CSize size : {CSize(550, 603), CSize(800, 700)}) {
      dialog.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
      CRect client, hint, anchor;
      dialog.GetClientRect(&client);
      dialog.GetDlgItem(IDC_QRCODE_HINT)->GetWindowRect(&hint);
      dialog.GetDlgItem(IDC_QRCODE_FRAME)->GetWindowRect(&anchor);
      dialog.ScreenToClient(&hint);
      dialog.ScreenToClient(&anchor);
      // The distance from the top of the picture frame to the hint stays 430 pixels at both sizes.
      EXPECT_EQ(hint.top - anchor.top, 430);
      // Both rectangles are kept, because the client area is a little smaller than the window and
      // the centre has to be worked out from it.
      placed.emplace_back(client, hint);
    }
    CString text;
    dialog.GetDlgItemText(IDC_QRCODE_HINT, text);
    EXPECT_EQ(text, CString(u"打开微信 扫一扫"));
    return 0;
  });
  frame.SendMessage(WM_COMMAND, IDC_MOBILE_LINK, 0);
  ASSERT_EQ(placed.size(), 2u);
  for (const auto& [client, hint] : placed) {
    EXPECT_EQ(hint.Width(), 400);
    // The hint is 400 wide and centred in the client area: a width of 800 puts its left edge at
    // 200.
    EXPECT_EQ(hint.left, (client.Width() - 400) / 2);
  }
}

TEST_F(MainFrameTest, TheMobileQrCodeIsMadeFromItsTextAndScansBack) {
  CMainFrame& frame = MakeFrame();
  std::string picture;
  CString text;
  int modules = 0;
  m_responder.AnswerDialog(u"CDlgShowWebQRCode", IDCANCEL, [&](CWnd& dialog) {
    auto& qr = dynamic_cast<CDlgShowWebQRCode&>(dialog);
    text = qr.QrText();
    // The width is counted in modules, not pixels. The smallest QR code has 21 modules a side,
    // which is why more than 20 is expected below.
    modules = qr.QrCode().width;
    // The dialog has to be visible before its picture is taken.
    dialog.ShowWindow(SW_SHOW);
    picture = loom::ui::testing::SaveScreenshot(dialog, "frame_qr_code_made");
    return 0;
  });
  frame.SendMessage(WM_COMMAND, IDC_MOBILE_LINK, 0);
  // No picture of it configured: the companion program's name as the caption gives it.
  EXPECT_EQ(text, CString(u"Loomdesk小程序"));
  EXPECT_GT(modules, 20);
  // An assertion, because the path of the picture is used in the command below.
  ASSERT_FALSE(picture.empty());
  const std::string decoded = picture + ".txt";
  // An independent decoder reads the saved picture, so the code is checked as a phone would see
  // it. The zbarimg program has to be installed, or the text read stays empty and the comparison
  // fails.
  std::system(("zbarimg -q --raw '" + picture + "' > '" + decoded + "' 2>/dev/null").c_str());
  std::ifstream in(decoded);
  std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!read.empty() && (read.back() == '\n' || read.back() == '\r')) read.pop_back();
  // The tool ends its output with a line break, which the loop above has removed. The bytes are
  // compared as UTF-8.
  EXPECT_EQ(read, "Loomdesk小程序");
}

TEST_F(MainFrameTest, APictureThatCannotBeHadShowsABoxWithAWord) {
  CMainFrame& frame = MakeFrame();
  int light = 0, ink = 0;
  m_responder.AnswerDialog(u"CDlgCustomerService", IDCANCEL, [&](CWnd& dialog) {
    dialog.ShowWindow(SW_SHOW);
    loom::ui::testing::SaveScreenshot(dialog, "frame_customer_service_no_picture");
    // The picture is taken from the open dialog, so the pixels are those a user would see.
    const QImage image = loom::ui::testing::GrabImage(dialog.GetWidget());
    // Inside the picture's box of the client area (320, 50, 250 x 250).
    for (int y = 55; y < 295; ++y)
      for (int x = 325; x < 565; ++x) {
        // The loops stay 5 pixels inside the box on each side, so its border is not counted. That
        // leaves 240 x 240 = 57,600 pixels. Shades between the two limits, such as the soft edges
        // of letters, count as neither.
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 225 && c.green() > 225 && c.blue() > 225)
          ++light;
        else if (c.red() < 180 && c.green() < 180 && c.blue() < 180)
          ++ink;
      }
    return 0;
  });
  frame.SendMessage(WM_COMMAND, ID_CUSTOMER_SERVICE, 0);
  // More than half of the area, 28,800 pixels, must be light, which tells a drawn box from an
  // empty dark area.
  EXPECT_GT(light, 240 * 240 / 2);  // the box
  EXPECT_GT(ink, 40);               // its word
}

}  // namespace

TEST_F(MainFrameTest, WithoutAVoiceTheSoundSwitchGoesOffWithATip) {
  struct Case {
    bool voice;
    int audioTip;
    int audioTipAfter;
    bool tip;
  } cases[] = {{false, 1, 0, true}, {false, 0, 0, false}, {true, 1, 1, false}, {true, 0, 0, false}};
  // The switch is turned off and the tip shown in one case alone: no voice and the switch on.
  // Without a voice but with the switch off there is nothing to report.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "voice " << c.voice << ", switch " << c.audioTip);
    // The recorder is made before the frame, because the frame checks for a voice while it is
    // being created.
    VoiceRecorder voice(c.voice);
    EXPECT_EQ(theApp().HasVoice(), c.voice ? TRUE : FALSE);
    theApp().m_sysSet.sys_AudioTip = c.audioTip;
    MakeFrame();
    EXPECT_EQ(theApp().m_sysSet.sys_AudioTip, c.audioTipAfter);
    // All open tips are searched, since the creation of the frame may have shown others as well.
    bool shown = false;
    for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog()))
        shown = shown || (tip->m_strText == CString(u"初始化声音配置失败，将关闭声音设置") && tip->m_nLevel == 2);
    EXPECT_EQ(shown, c.tip);
    // Window, view and frame go in the same order as in TearDown, so the next case starts with
    // none of them left.
    m_frame->DestroyWindow();
    m_view.reset();
    m_frame.reset();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  }
  // The option lives in the application object, so it is set back to off, as SetUp has it.
  theApp().m_sysSet.sys_AudioTip = 0;
}
