// The main frame against loomserve: after the login, an expired session,
// a re-login without an answer, the automatic lock and logging out.
#include <glog/logging.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "AppHelpers.h"
#include "Base64.h"
#include "DBPersonInfo.h"
#include "DlgDesktop.h"
#include "DlgLockScr.h"
#include "DlgLoginNewVer.h"
#include "FrameFakes.h"
#include "FrameTestSupport.h"
#include "Heartbeat.h"
#include "HttpCheck.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpTransport.h"
#include "HttpsE2eSupport.h"
#include "ManualTimerClock.h"
#include "StandardResult.h"
#include "UiHooks.h"
#include "WaitUntil.h"

namespace {

using loom::ui::ModalKind;

// The request layer's end-to-end fixture (one loomserve, logged in as the
// administrator), with a data root and a responder for the frame.
class FrameE2eTest : public httpstest::HttpsE2eTest {
 public:
  // A desktop of 1920 x 1080, as the office machines have, before the
  // application object exists.
  static void SetUpTestSuite() {
    httpstest::HttpsE2eTest::SetUpTestSuite();
    if (QCoreApplication::instance()) return;
    static const std::string config =
        (std::filesystem::temp_directory_path() / ("loom_frame_screen_" + std::to_string(::getpid()) + ".json"))
            .string();
    std::ofstream(config) << R"({"screens":[{"name":"desk","x":0,"y":0,"width":1920,"height":1080,)"
                             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }

 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    httpstest::HttpsE2eTest::SetUp();
    m_data = std::make_unique<FrameDataRoot>();
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    // The program's own hooks: transfers off the UI thread, 401 to the main window.
    theApp().InstallWindowHooks();
    theApp().g_factoryCode = CString(Server().FactoryCode());
    CDBPersonInfoData& user = theApp().m_currentUser;
    user.Reset();
    user.cUserID = CString(Server().AdminUser());
    user.cUserName = u"管理员";
    user.cUCode = CString(Server().FactoryCode());
    user.cUserDuty = u"管理员";
    user.cPassword = Password();
  }
  void TearDown() override {
    if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
    m_frame.reset();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    AfxSetMainWnd(nullptr);
    UiHooks::SetTip({});
    UiHooks::SetMessageBox({});
    httpstest::HttpsE2eTest::TearDown();
    m_data.reset();
  }
  static CString Password() { return CBase64::EncodeText(CString(Server().AdminPassword())); }
  CMainFrame& MakeFrame() {
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetFactoryName(u"演示工厂");
    m_frame->SetRelauncher([this] { ++m_relaunches; });
    m_frame->SetAutoLoginClearer([this] { ++m_autoLoginClears; });
    EXPECT_TRUE(m_frame->CreateFrame());
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    return *m_frame;
  }
  // A request that needs a valid session; its `code`, empty when it failed.
  static CString CountItems() {
    std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/test/item/count", u"", TRUE, u""));
    return result ? result->code : CString();
  }
  int MessageBoxesShown() const { return m_responder.Count(ModalKind::MessageBox); }

  std::unique_ptr<FrameDataRoot> m_data;
  loom::ui::testing::ModalResponder m_responder;
  std::unique_ptr<CMainFrame> m_frame;
  int m_relaunches = 0;
  int m_autoLoginClears = 0;
};

TEST_F(FrameE2eTest, AfterLoginTheFrameShowsMaximisedWithTheUser) {
  loom::win::ManualTimerClock timers;
  CMainFrame& frame = MakeFrame();
  // The toolbar gets its buttons 500 ms after creation.
  PumpEvents();
  timers.Advance(500);
  EXPECT_EQ(frame.TimerInterval(kTimerFirstNotice), 0u);
  EXPECT_TRUE(frame.IsZoomed());
  CRect window;
  frame.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), 1920);
  UINT id = 0, style = 0;
  int width = 0;
  frame.StatusBar().GetPaneInfo(1, id, style, width);
  EXPECT_EQ(width, 640);  // 8 units of 1920 / 24
  EXPECT_EQ(frame.StatusBar().GetPaneText(0), CString(u"用户：admin（管理员）"));
  EXPECT_EQ(frame.StatusBar().GetPaneText(1),
            CString(u"服务账户：") + CString(Server().FactoryCode()) + u"  版本号-47999（2024/01/09 10:33:52）");
  EXPECT_EQ(CountItems(), CString(u"000000"));
}

TEST_F(FrameE2eTest, AnExpiredTokenIsRenewedSilentlyAndTheRequestSentOnceMore) {
  MakeFrame();
  const CString before = GetHttpSessionValues().strToken;
  // The service forgets the session: the next request meets 401.
  ASSERT_TRUE(HttpPost(u"/order/login/logout", u"", u"", FALSE));
  EXPECT_EQ(CountItems(), CString(u"000000"));
  EXPECT_NE(GetHttpSessionValues().strToken, before);
  EXPECT_EQ(g_bSessionRenewed.load(), 0);  // the request took the flag
  EXPECT_EQ(MessageBoxesShown(), 0);
  EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
}

// Every log line of every level while it lives.
class LogCapture : public google::LogSink {
 public:
  LogCapture() : m_minLevel(FLAGS_minloglevel), m_verbose(FLAGS_v) {
    FLAGS_minloglevel = 0;
    FLAGS_v = 9;
    google::AddLogSink(this);
  }
  ~LogCapture() override {
    google::RemoveLogSink(this);
    FLAGS_minloglevel = m_minLevel;
    FLAGS_v = m_verbose;
  }
  using google::LogSink::send;
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    std::lock_guard lock(m_mutex);
    m_text.append(message, length).push_back('\n');
  }
  std::string Text() {
    std::lock_guard lock(m_mutex);
    return m_text;
  }

 private:
  int m_minLevel, m_verbose;
  std::mutex m_mutex;
  std::string m_text;
};

TEST_F(FrameE2eTest, AfterARestartTheKeepAliveRenewsSilentlyAndNoSecretReachesTheLog) {
  LogCapture log;
  MakeFrame();
  const CString before = GetHttpSessionValues().strToken;
  Server().Restart();  // every session is gone
  CHeartbeat heartbeat;
  heartbeat.Start([](const CString& path, const CString& body) { HttpPost(path, body, CString(), FALSE); },
                  [] { return GetHttpSessionValues().strToken; }, std::chrono::milliseconds(20));
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    return GetHttpSessionValues().strToken != before &&
           log.Text().find("Session renewed; sending /order/login/heart") != std::string::npos;
  }));
  heartbeat.Stop();
  EXPECT_EQ(CountItems(), CString(u"000000")) << "the next page request works";
  EXPECT_EQ(MessageBoxesShown(), 0);
  EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());

  const std::string text = log.Text();
  EXPECT_NE(text.find("/order/login/heart"), std::string::npos);
  EXPECT_NE(text.find("status: 401"), std::string::npos);
  for (const CString& secret : {before, GetHttpSessionValues().strToken, Password()})
    EXPECT_EQ(text.find(secret.ToUtf8()), std::string::npos) << "in the log: " << secret.ToUtf8();
}

TEST_F(FrameE2eTest, AutomaticLockFiresAtTheTimeOfLockSettingsAndUnlocksWithThePassword) {
  std::ofstream(m_data->UserFolder() / "LockSettings.ini") << "[SETTING]\nTIME=2\n";
  FakeIdleClock clock;
  CMainFrame& frame = MakeFrame();
  ASSERT_EQ(frame.m_nLockMinutes, 2u);
  int locks = 0;
  m_responder.AnswerWith([&locks](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != ModalKind::Dialog || request.className != CString(u"CDlgLockScr")) return false;
    ++locks;
    answer.result = IDOK;
    answer.act = [widget = request.widget](CWnd& dialog) {
      dialog.SetDlgItemText(IDC_LOCK_PASSWORD, u"Loom-Test-Pass1");
      loom::ui::testing::SaveScreenshot(widget, "frame_lock_screen");
      return IDOK;
    };
    return true;
  });
  clock.lastInput = clock.now - 90'000;  // 30 s left
  frame.SendMessage(WM_TIMER, kTimerLockCheck);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 31000u);
  EXPECT_EQ(locks, 0);
  clock.now += 31'000;
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
  // The session still works after the unlock.
  EXPECT_EQ(CountItems(), CString(u"000000"));
}

TEST_F(FrameE2eTest, ClosingAsksAndLogsOut) {
  CMainFrame& frame = MakeFrame();
  m_responder.AnswerMessageBox(IDCANCEL);
  frame.SendMessage(WM_CLOSE);
  ASSERT_EQ(m_responder.MessageTexts().back(), CString(u"确定退出演示工厂Loomdesk"));
  EXPECT_EQ(m_responder.Shown().back().caption, CString(u"温馨提示："));
  ASSERT_NE(frame.m_hWnd, nullptr);
  EXPECT_EQ(CountItems(), CString(u"000000"));  // nothing was sent: the session lives

  m_responder.AnswerMessageBox(IDOK);
  frame.SendMessage(WM_CLOSE);
  EXPECT_EQ(frame.m_hWnd, nullptr);
  EXPECT_EQ(m_relaunches, 0);
  // The logout reached the service: without a frame to renew it, the session is gone.
  EXPECT_EQ(CountItems(), CString());
  EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_UNAUTHORIZED);
}

TEST_F(FrameE2eTest, LogoutClearsAutoLoginAndStartsANewCopy) {
  CMainFrame& frame = MakeFrame();
  m_responder.AnswerMessageBox(IDOK);
  frame.SendMessage(WM_COMMAND, ID_LOGOUT);
  EXPECT_EQ(frame.m_hWnd, nullptr);
  EXPECT_EQ(m_autoLoginClears, 1);
  EXPECT_EQ(m_relaunches, 1);
  EXPECT_EQ(CountItems(), CString());
}

// Last: it stops the service for a while.
TEST_F(FrameE2eTest, AReloginWithoutAnswerSaysSoAndTheProgramGoesOn) {
  CMainFrame& frame = MakeFrame();
  ASSERT_TRUE(HttpPost(u"/order/login/logout", u"", u"", FALSE));
  // The service goes away between the 401 and the re-login.
  SetHttpSessionExpiredSender([hWnd = frame.m_hWnd] {
    Server().Stop();
    ::SendMessage(hWnd, UM_SESSION_EXPIRED, 0, 0);
  });
  m_responder.AnswerMessageBox(IDOK);
  EXPECT_EQ(CountItems(), CString());
  ASSERT_GE(MessageBoxesShown(), 1);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"登录超时！"));
  EXPECT_EQ(m_responder.Shown().back().caption, CString(u"温馨提示"));
  EXPECT_EQ(m_responder.Shown().back().style & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_NE(frame.m_hWnd, nullptr);
  EXPECT_TRUE(frame.IsWindowVisible());
  Server().Restart();
}

}  // namespace
