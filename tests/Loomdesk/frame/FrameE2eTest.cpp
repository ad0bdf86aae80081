// The main frame against loomserve: after the login, an expired session,
// a re-login without an answer, the automatic lock and logging out.
#include <glog/logging.h>

#include <QCoreApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "AppHelpers.h"
#include "Base64.h"
#include "DBNotice.h"
#include "DBPersonInfo.h"
#include "DlgDesktop.h"
#include "DlgLockScr.h"
#include "DlgLoginNewVer.h"
#include "DlgNotify.h"
#include "DlgWelcome.h"
#include "FileHelpers.h"
#include "FrameFakes.h"
#include "FrameTestSupport.h"
#include "Heartbeat.h"
#include "HttpCheck.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpTransport.h"
#include "HttpUrl.h"
#include "ImageGdiplus.h"
#include "IniFile.h"
#include "ManualTimerClock.h"
#include "MyStatusBar.h"
#include "PageE2eTest.h"
#include "Process.h"
#include "Profile.h"
#include "ShellOpen.h"
#include "StandardResult.h"
#include "TiporaApi.h"
#include "UiHooks.h"
#include "WaitUntil.h"
#include "WindowSearch.h"

namespace {

using loom::ui::ModalKind;

// The page fixture (one loomserve, logged in as the administrator, the program's own hooks) on a
// desktop of 1920 x 1080, as the office machines have, with the administrator as the current user.
class FrameE2eTest : public PageE2eTest {
 protected:
  FrameE2eTest() : PageE2eTest({.screen = "loom_frame_screen"}) {}

  // The base SetUp has to run first, because Server() and the login it makes are used below. The
  // user is reset before it is filled, so no field of an earlier test's user stays behind. The
  // status bar text in the first test is built from cUserID and cUserName.
  void SetUp() override {
    PageE2eTest::SetUp();
    CDBPersonInfoData& user = theApp().m_currentUser;
    user.Reset();
    user.cUserID = CString(Server().AdminUser());
    user.cUserName = u"管理员";
    user.cUCode = CString(Server().FactoryCode());
    user.cUserDuty = u"管理员";
    theApp().UpdateLoginPassword(CString(Server().AdminPassword()));
  }
  // The administrator's password in Base64, the form the log test searches for.
  static CString Password() { return CBase64::EncodeText(CString(Server().AdminPassword())); }
  // Builds the frame the tests work on. The relauncher and the auto-login clearer are set to
  // counters before creation, so a logout can be checked without starting another copy. The
  // fixture owns the frame, and a second call would replace it and leave the first reference
  // dangling. Creation is checked with EXPECT, since ASSERT cannot be used in a function that
  // returns a value.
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
    // The caller owns the result, hence the unique_ptr. A null result becomes an empty string, so
    // one comparison tells success ("000000") from a request that got no valid answer.
    std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/test/item/count", u"", TRUE, u""));
    return result ? result->code : CString();
  }
  // Counts message boxes only. Dialogs such as the lock screen also pass through the responder but
  // are not included.
  int MessageBoxesShown() const { return m_responder.Count(ModalKind::MessageBox); }

  int m_relaunches = 0;
  int m_autoLoginClears = 0;
};

// The manual clock is created before the frame, so the timers set during creation wait for Advance
// and the 500 ms step happens exactly when the test says so.
TEST_F(FrameE2eTest, AfterLoginTheFrameShowsMaximisedWithTheUser) {
  loom::win::ManualTimerClock timers;
  CMainFrame& frame = MakeFrame();
  // The toolbar gets its buttons 500 ms after creation.
  PumpEvents();
  timers.Advance(500);
  // An interval of 0 means the timer is no longer set: the first-notice timer has done its work
  // once and ended.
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

// The logout goes straight to the service, so the client keeps a token that is no longer valid.
// The count request then meets 401, the frame logs in again and the request is repeated, which
// shows as a success code together with a changed token, with no box and no alert.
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
  // The old flag values are stored before they are changed, so the destructor can put them back.
  // Severity 0 and verbosity 9 let the detailed lines through as well, and the sink is added last,
  // once the flags are set.
  LogCapture() : m_minLevel(FLAGS_minloglevel), m_verbose(FLAGS_v) {
    FLAGS_minloglevel = 0;
    FLAGS_v = 9;
    google::AddLogSink(this);
  }
  // The sink is removed before the members go away, so glog cannot call send() on a half-destroyed
  // object.
  ~LogCapture() override {
    google::RemoveLogSink(this);
    FLAGS_minloglevel = m_minLevel;
    FLAGS_v = m_verbose;
  }
  using google::LogSink::send;
  // glog may call this from whichever thread logs, hence the lock. The message is not
  // zero-terminated, so it is appended by its length, and the added line break keeps entries
  // apart.
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    std::lock_guard lock(m_mutex);
    m_text.append(message, length).push_back('\n');
  }
  // Returns a copy taken under the lock, so a caller can search it while other threads go on
  // logging.
  std::string Text() {
    std::lock_guard lock(m_mutex);
    return m_text;
  }

 private:
  int m_minLevel, m_verbose;
  // Guards m_text in send() and Text().
  std::mutex m_mutex;
  std::string m_text;
};

// The capture starts before the frame and the restart, so the whole renewal lands in it. Two
// things are shown: a heartbeat that meets 401 gets a new session without asking the user, and
// neither token nor password is written to the log on the way.
TEST_F(FrameE2eTest, AfterARestartTheKeepAliveRenewsSilentlyAndNoSecretReachesTheLog) {
  LogCapture log;
  MakeFrame();
  const CString before = GetHttpSessionValues().strToken;
  Server().Restart();  // every session is gone
  CHeartbeat heartbeat;
  // The heartbeat gets its sender and its token source as functions. An interval of 20 ms keeps
  // the wait below short.
  heartbeat.Start([](const CString& path, const CString& body) { HttpPost(path, body, CString(), FALSE); },
                  [] { return GetHttpSessionValues().strToken; }, std::chrono::milliseconds(20));
  // Both conditions are needed: the changed token shows the new login, and the log line shows that
  // the heartbeat was sent again after it.
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    return GetHttpSessionValues().strToken != before &&
           log.Text().find("Session renewed; sending /order/login/heart") != std::string::npos;
  }));
  // Stopped before the next request, so the result of CountItems is not mixed with a heartbeat
  // running beside it.
  heartbeat.Stop();
  EXPECT_EQ(CountItems(), CString(u"000000")) << "the next page request works";
  EXPECT_EQ(MessageBoxesShown(), 0);
  EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());

  const std::string text = log.Text();
  // These two finds prove that the capture saw the heartbeat and the 401. Without them the search
  // for secrets could pass on an empty log.
  EXPECT_NE(text.find("/order/login/heart"), std::string::npos);
  EXPECT_NE(text.find("status: 401"), std::string::npos);
  // Checks the token from before the restart, the renewed one and the encoded password. The
  // service's new token is read here, after the renewal.
  for (const CString& secret : {before, GetHttpSessionValues().strToken, Password()})
    EXPECT_EQ(text.find(secret.ToUtf8()), std::string::npos) << "in the log: " << secret.ToUtf8();
}

// The limit is TIME=2, that is 120 s. The file is written before the frame is made, because the
// frame has the value right after creation. Idle time comes from the fake clock, and the test
// sends the WM_TIMER messages itself.
TEST_F(FrameE2eTest, AutomaticLockFiresAtTheTimeOfLockSettingsAndUnlocksWithThePassword) {
  std::ofstream(m_data->UserFolder() / "LockSettings.ini") << "[SETTING]\nTIME=2\n";
  FakeIdleClock clock;
  CMainFrame& frame = MakeFrame();
  ASSERT_EQ(frame.m_nLockMinutes, 2u);
  int locks = 0;
  // Returning false leaves a request to the responder's other answers, so only the lock dialog is
  // handled here. The counter is captured by reference and has to outlive the frame's use of the
  // responder in this test.
  m_responder.AnswerWith([&locks](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != ModalKind::Dialog || request.className != CString(u"CDlgLockScr")) return false;
    ++locks;
    answer.result = IDOK;
    // Runs on the open dialog: it types the password and confirms. The widget is copied into the
    // lambda because the request is only a reference passed to the outer one.
    answer.act = [widget = request.widget](CWnd& dialog) {
      dialog.SetDlgItemText(IDC_LOCK_PASSWORD, u"Loom-Test-Pass1");
      loom::ui::testing::SaveScreenshot(widget, "frame_lock_screen");
      return IDOK;
    };
    return true;
  });
  clock.lastInput = clock.now - 90'000;  // 30 s left
  // With 90 s idle of 120 s, 30 s remain. The minute check therefore sets the one-shot timer to 30
  // s plus one second, 31000 ms, and does not lock yet.
  frame.SendMessage(WM_TIMER, kTimerLockCheck);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 31000u);
  EXPECT_EQ(locks, 0);
  // Idle time is now 90 + 31 = 121 s, just past the limit of 120 s, so the one-shot timer locks.
  clock.now += 31'000;
  frame.SendMessage(WM_TIMER, kTimerAutoLock);
  EXPECT_EQ(locks, 1);
  // After the unlock the frame is back in its waiting state: the check runs every 60000 ms and the
  // one-shot timer is off.
  EXPECT_EQ(frame.TimerInterval(kTimerLockCheck), 60000u);
  EXPECT_EQ(frame.TimerInterval(kTimerAutoLock), 0u);
  // The session still works after the unlock.
  EXPECT_EQ(CountItems(), CString(u"000000"));
}

// The same close message is sent twice. Cancel must leave both window and session alone, while OK
// must destroy the window and end the session at the service.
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
  // Closing ends the program for good; only the logout command in the next test starts a new copy.
  EXPECT_EQ(m_relaunches, 0);
  // The logout reached the service: without a frame to renew it, the session is gone.
  EXPECT_EQ(CountItems(), CString());
  // The empty code alone could also mean a lost connection. The transport result shows that the
  // service did answer and refused the session.
  EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_UNAUTHORIZED);
}

// Unlike closing, the logout command also clears the automatic login and relaunches, each exactly
// once. Without the clearing, the new copy could log straight in again.
TEST_F(FrameE2eTest, LogoutClearsAutoLoginAndStartsANewCopy) {
  CMainFrame& frame = MakeFrame();
  m_responder.AnswerMessageBox(IDOK);
  frame.SendMessage(WM_COMMAND, ID_LOGOUT);
  EXPECT_EQ(frame.m_hWnd, nullptr);
  EXPECT_EQ(m_autoLoginClears, 1);
  EXPECT_EQ(m_relaunches, 1);
  EXPECT_EQ(CountItems(), CString());
}

// ---- versions, the updater, beta, notices ---------------------------------------------------

// The updater stand-in: a script that writes its arguments and then waits.
class UpdaterStub {
 public:
  explicit UpdaterStub(const std::filesystem::path& args) : m_args(args) {}
  // The arguments are appended, so several starts leave several lines in one file. The exec turns
  // the shell into the sleep, so the process that was started is the one that stays alive, and
  // ending it leaves no child behind.
  std::string Script() const { return "#!/bin/sh\necho \"$@\" >> '" + m_args.string() + "'\nexec sleep 30\n"; }
  // The temporary stream is closed at the end of its statement, so the script is complete before
  // it gets the execute permission that starting it needs.
  void WriteTo(const std::filesystem::path& file) const {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << Script();
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  // A file that does not exist reads as an empty string, so a find() on it simply fails when
  // nothing was started.
  std::string Arguments() const {
    std::ifstream in(m_args);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_args;
};

// Tells loomserve which version of a file to publish. With a null digest the sha256 parameter is
// left out altogether. A failed ASSERT leaves only this function, not the calling test.
void SetNewest(const char* file, const CString& version, const char* digest = nullptr) {
  CString query;
  query.Format(u"file=%s&ver=%s", CString(file), UrlEscape(version));
  if (digest) query += CString(u"&sha256=") + CString(digest);
  std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/test/version/set", query, FALSE, u""));
  ASSERT_TRUE(result && result->IsSuccess());
}

// Each row prepares the published version, the installed updater and the connection, sends the
// update command, and then checks the box and the process. The rows share one argument file and
// one updater path, so both are removed at the start of each.
TEST_F(FrameE2eTest, UpdateCheckComparesVersionsAndRestartsTheUpdater) {
  const std::filesystem::path args = std::filesystem::path(DiskPath(theApp().m_strDataRoot)) / "updater-args.txt";
  const UpdaterStub stub(args);
  const std::filesystem::path updater = DiskPath(theApp().UpdaterPath());
  CMainFrame& frame = MakeFrame();
  struct Case {
    const char* name;
    bool sameVersion, updaterPresent, serviceDown;
    const char16_t* box;  // null: none shown
    bool started;
  };
  const Case cases[] = {
      {"equal versions", true, true, false, u"已经是最新版本", false},
      {"a newer version restarts the updater", false, true, false, nullptr, true},
      {"no updater", false, false, false, u"更新版本失败！缺少文件", false},
      {"no answer shows nothing", false, true, true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(args);
    std::filesystem::remove(updater);
    // Has to happen before the port is changed below, since this request needs the service itself.
    SetNewest("Loomdesk.exe", c.sameVersion ? theApp().OwnFileVersion() : CString(u"9.9.9.9"));
    if (c.updaterPresent) stub.WriteTo(updater);
    // A running updater of an earlier start.
    loom::win::ProcessHandle previous;
    if (c.updaterPresent) {
      // Started with a different argument, so its line in the shared file cannot be taken for the
      // start that the command makes. Storing the handle in the app makes it the process the
      // command has to end.
      previous = loom::win::StartProcess(CString(updater.string().c_str()), {CString(u"--earlier")});
      theApp().g_updaterProcess = previous;
    }
    // Sends the client to a port where no loomserve listens, so the version query gets no answer.
    // The port is set back right after the command.
    if (c.serviceDown) UsePort(9);
    // Remembered because rows without a box are proven by an unchanged count.
    const size_t shown = m_responder.Shown().size();
    m_responder.AnswerMessageBox(IDOK);
    frame.SendMessage(WM_COMMAND, 33270, 0);
    if (c.serviceDown) UsePort(Server().Port());
    if (c.box) {
      ASSERT_EQ(m_responder.Shown().size(), shown + 1);
      EXPECT_EQ(m_responder.Shown().back().text, CString(c.box));
    } else {
      EXPECT_EQ(m_responder.Shown().size(), shown);
    }
    if (c.started) {
      // The earlier updater must be gone and the new one must have written its argument. The
      // script writes in its own process, so the second check waits for it.
      EXPECT_FALSE(loom::win::IsProcessRunning(previous));
      EXPECT_TRUE(WaitUntil([&] { return stub.Arguments().find("--VelkMNG") != std::string::npos; }));
    } else {
      EXPECT_EQ(stub.Arguments().find("--VelkMNG"), std::string::npos);
    }
    theApp().EndUpdater();
    // In rows that start nothing the earlier process may still be asleep, so it is ended here
    // through the test's own handle.
    if (previous) loom::win::TerminateProcess(previous);
  }
  std::filesystem::remove(updater);
}

// The app downloads the published updater, compares its digest, and only then installs and starts
// it. The published file is the same script as in the previous test, so a start can again be seen
// in the argument file.
TEST_F(FrameE2eTest, StartUpFetchesAnOutdatedUpdaterAndStartsItOnlyWithItsDigest) {
  const std::filesystem::path args = std::filesystem::path(DiskPath(theApp().m_strDataRoot)) / "updater-args.txt";
  const UpdaterStub stub(args);
  // The published updater in loomserve's storage.
  stub.WriteTo(std::filesystem::path(Server().DataDir()) / "objects" / "resources" / "MES_Client_Version" / "prod" /
               "lastest" / "Loomrenew.exe");
  const std::filesystem::path updater = DiskPath(theApp().UpdaterPath());
  // The service's "Loomrenew.exe" is installed as "Loomrenew".
  EXPECT_EQ(updater.filename(), "Loomrenew");
  struct Case {
    const char* name;
    const char* digest;  // null: the stored updater's own
    bool installed;
  };
  // The digest "00" cannot match a SHA-256 value, so the file must not appear and no process may
  // be held. The second row lets loomserve publish the digest of the stored file, which matches.
  const Case cases[] = {{"a wrong digest keeps it out", "00", false}, {"the published digest", nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(args);
    // Removed so that the exists() check below shows the outcome of this row and not of the one
    // before.
    std::filesystem::remove(updater);
    // Without a digest of its own loomserve publishes the stored file's.
    SetNewest("Loomrenew.exe", u"1.0.0.3", c.digest);
    theApp().RefreshAndStartUpdater();
    EXPECT_EQ(std::filesystem::exists(updater), c.installed);
    if (c.installed) {
      EXPECT_EQ(loom::win::GetFileVersionOf(theApp().UpdaterPath()), CString(u"1.0.0.3"));
      EXPECT_TRUE(WaitUntil([&] { return stub.Arguments().find("--VelkMNG") != std::string::npos; }));
    } else {
      EXPECT_FALSE(theApp().g_updaterProcess);
    }
    theApp().EndUpdater();
  }
  std::filesystem::remove(updater);
  // The ".version" file beside the updater goes too, so a later test does not find a version for
  // an updater that is no longer there. remove() accepts a file that is missing.
  std::filesystem::remove(DiskPath(theApp().UpdaterPath() + u".version"));
}

// CheckBetaVersion gives 1 only for a valid entry (invalid=0). An invalid entry and a failed query
// both give 0, so the failed one is told apart by its alert.
TEST_F(FrameE2eTest, BetaQueryAddsTheDownloadButtonOrSaysTheNetworkFailed) {
  std::unique_ptr<CStandardResult> set(HttpGetResult(u"/basic/test/beta/set", u"code=DEMO01&invalid=0", FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
  EXPECT_EQ(theApp().CheckBetaVersion(), 1);
  CMainFrame& frame = MakeFrame();
  // Resetting the bars puts the buttons in at once, so this test does not need to step through the
  // 500 ms timer. CommandToIndex is negative for a command without a button.
  CBCGPToolBar::ResetAll();
  EXPECT_GE(frame.ToolBar().CommandToIndex(ID_BETA_DOWNLOAD), 0);
  set.reset(HttpGetResult(u"/basic/test/beta/set", u"code=DEMO01&invalid=1", FALSE, u""));
  EXPECT_EQ(theApp().CheckBetaVersion(), 0);
  UsePort(9);
  while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  EXPECT_EQ(theApp().CheckBetaVersion(), 0);
  UsePort(Server().Port());
  // Earlier alerts were closed before the failing query, so the last one open now comes from it.
  ASSERT_FALSE(CMFCDesktopAlertMid::OpenAlerts().empty());
  auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->m_strText, CString(u"网络异常"));
}

// The label is read while the dialog is open, because its controls are gone once DoModal returns.
// The dialog is then cancelled, so no login is made.
TEST_F(FrameE2eTest, TheLoginDialogShowsTheNewestVersion) {
  SetNewest("Loomdesk.exe", u"3.2.1.0");
  CString factory(Server().FactoryCode());
  CDlgLoginNewVer login(factory);
  login.InitPaths(theApp().m_strDataRoot);
  login.SetOwnVersion(u"1.0.0.0");
  CString label;
  m_responder.AnswerDialog(u"CDlgLoginNewVer", IDCANCEL, [&label](CWnd& dialog) {
    dialog.GetDlgItemText(IDC_LOGIN_VERSION, label);
    return 0;
  });
  login.DoModal();
  EXPECT_EQ(label, CString(u"当前版本 v1.0.0.0\n最新版本 v3.2.1.0"));
}

// The seeded notices of the factory, in the service's order.
std::vector<int> NoticeIds() {
  // GetNext returns the current element and moves the position on, ending at null. The result of
  // RequestPage is not checked here; the caller checks the number of ids instead.
  CDBSysNoticesList notices;
  notices.RequestPage();
  std::vector<int> ids;
  for (POSITION pos = notices.GetHeadPosition(); pos != nullptr;)
    ids.push_back(dynamic_cast<CDBSysNotices*>(notices.GetNext(pos))->ID);
  return ids;
}

// Of three notices the first and third are marked as read, so exactly ids[1] is unread. The unread
// count, the tip and the badge must all agree on it. The marks are saved before the frame is made,
// since the frame has its count right after creation.
TEST_F(FrameE2eTest, NoticesGiveTheBadgeTheTipAndTheList) {
  const std::vector<int> ids = NoticeIds();
  ASSERT_EQ(ids.size(), 3u);
  // The first and the last are read: "id1,id3,".
  ASSERT_TRUE(SaveNoticeReadMarks(NoticeReadMarksPath(), {ids[0], ids[2]}));
  loom::win::ManualTimerClock timers;
  CMainFrame& frame = MakeFrame();
  EXPECT_EQ(frame.m_nUnreadNotices, 1);
  PumpEvents();
  // The tip and the toolbar badge both appear with the 500 ms step, so neither can be looked up
  // before it.
  timers.Advance(500);
  CDlgNotifyTip* tip = theApp().GetNoticeTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->IsWindowVisible());
  EXPECT_EQ(tip->NoticeId(), ids[1]);
  EXPECT_EQ(tip->ButtonText(), CString(u"[新功能上线]\n点击查看"));
  CString caption;
  tip->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"团队消息"));
  auto* badge =
      dynamic_cast<CMyNotifyButton*>(frame.ToolBar().GetButton(frame.ToolBar().CommandToIndex(ID_NOTICE_BUTTON)));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->m_nCount, 1);

  // A click on the tip marks its notice and opens the list.
  std::vector<CString> opened;
  // Records the links instead of opening them in a browser.
  loom::ui::SetShellOpenHandler([&opened](const CString& target) {
    opened.push_back(target);
    return TRUE;
  });
  m_responder.SaveScreenshots("frame_notices");
  struct ListView {
    int items = 0;
    std::vector<COLORREF> bars;
  };
  ListView all, unread, afterMark;
  m_responder.AnswerDialog(u"CDlgNotifyList", IDCANCEL, [&](CWnd& dialog) {
    auto& list = dynamic_cast<CDlgNotifyList&>(dialog);
    // Takes a snapshot of the list as it is filtered now. Caption rows are skipped, so only the
    // notices themselves and their bar colours are counted.
    const auto view = [&list] {
      ListView v;
      for (int i = 0; i < list.ListBox().GetCount(); ++i) {
        if (list.ListBox().IsCaptionItem(i)) continue;
        ++v.items;
        v.bars.push_back(list.ListBox().GetItemColorBar(i));
      }
      return v;
    };
    // The filters are applied in turn on one open dialog: all, unread only, and all again, because
    // the click below needs the full list.
    all = view();
    list.OnShowUnread();
    unread = view();
    list.OnShowAll();
    // The second item (the one with a link) clicked.
    list.ListBox().SetCurSel(3);
    // Selecting a row from code sends no selection message, so the handler is called directly.
    // Caption rows take up indexes too, which is why row 3 is the second item.
    list.OnItemSelected();
    list.OnMarkAllRead();
    afterMark = view();
    return 0;
  });
  tip->OnClicked();
  EXPECT_FALSE(tip->IsWindowVisible());
  // The click handler may return before the list has opened, so the test waits until the dialog
  // callback has filled its snapshot.
  EXPECT_TRUE(WaitUntil([&] { return all.items > 0; }));
  // The handler holds a reference to the local vector, so it must be taken out before the test
  // ends.
  loom::ui::SetShellOpenHandler({});
  EXPECT_EQ(all.items, 3);
  // The tip's notice was marked before the list opened.
  EXPECT_EQ(all.bars, (std::vector<COLORREF>{kNoticeReadBar, kNoticeReadBar, kNoticeReadBar}));
  // The only unread notice was the one in the tip, and the click has marked it, so the unread
  // filter shows nothing.
  EXPECT_EQ(unread.items, 0);
  EXPECT_EQ(opened, std::vector<CString>{CString(u"https://127.0.0.1/help/scale")});
  // The marks keep the order of reading, not that of the list: ids[1] was read last and stands at
  // the end.
  EXPECT_EQ(LoadNoticeReadMarks(NoticeReadMarksPath()), (std::vector<int>{ids[0], ids[2], ids[1]}));
  EXPECT_EQ(frame.m_nUnreadNotices, 0);
  // Without the service: no badge, no tip.
  UsePort(9);
  std::filesystem::remove(DiskPath(NoticeReadMarksPath()));
  // The marks file was just removed, so with the service reachable all three notices would count
  // as unread. Zero therefore comes from the missing answer.
  EXPECT_EQ(CDlgNotifyList::GetShared().CountUnread(), 0);
  UsePort(Server().Port());
  // The tip is reached through the app and not through the frame, so the test destroys its window
  // itself.
  theApp().GetNoticeTip()->DestroyWindow();
}

// With an empty set of marks there is something unread, so the tip is sure to show. The manual
// clock then allows the hiding time to be checked to the millisecond.
TEST_F(FrameE2eTest, TheNoticeTipGoesAfterAFewSecondsAndTheListOpensInsideTheScreen) {
  ASSERT_TRUE(SaveNoticeReadMarks(NoticeReadMarksPath(), {}));
  loom::win::ManualTimerClock timers;
  CMainFrame& frame = MakeFrame();
  PumpEvents();
  timers.Advance(500);
  CDlgNotifyTip* tip = theApp().GetNoticeTip();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->IsWindowVisible());
  loom::ui::testing::SaveScreenshot(frame, "frame_notice_tip_shown");
  // It stands in the corner only for a while: the page's buttons under it come free.
  timers.Advance(CDlgNotifyTip::kAutoHideMs - 1);
  // One millisecond before the limit the tip must still be there; the next step reaches the limit
  // and hides it.
  EXPECT_TRUE(tip->IsWindowVisible());
  timers.Advance(1);
  EXPECT_FALSE(tip->IsWindowVisible());
  EXPECT_EQ(LoadNoticeReadMarks(NoticeReadMarksPath()), std::vector<int>{});  // going is not reading

  // The notice button stands at the right edge; its list stays on the screen.
  RECT work{0, 0, 0, 0};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  CRect list;
  // The rectangle is taken while the list is open, since the window is gone when the command
  // returns. The frame is photographed with it to show the list in its place.
  m_responder.AnswerDialog(u"CDlgNotifyList", IDCANCEL, [&](CWnd& dialog) {
    dialog.GetWindowRect(&list);
    loom::ui::testing::SaveScreenshot(frame, "frame_notice_list_inside_screen");
    return 0;
  });
  frame.SendMessage(WM_COMMAND, ID_NOTICE_BUTTON, 0);
  // A non-empty rectangle proves that the dialog really opened and the callback ran; the
  // comparisons below mean something only then.
  ASSERT_FALSE(list.IsRectEmpty());
  EXPECT_GE(list.left, work.left);
  EXPECT_GE(list.top, work.top);
  EXPECT_LE(list.right, work.right);
  EXPECT_LE(list.bottom, work.bottom);
  EXPECT_EQ(list.Width(), 573);
  theApp().GetNoticeTip()->DestroyWindow();
}

// Two settings are saved, one is changed and saved again, and the list is read back. The pair of
// nType and UID identifies a setting, so the second save must not add a third row.
TEST_F(FrameE2eTest, NoticeSettingsAreSavedAndListedBack) {
  std::vector<CDBNoticeConfigData> settings(2);
  settings[0].nType = 1, settings[0].bNotify = 1, settings[0].nTime = 9, settings[0].nDay = 3;
  settings[1].nType = 2, settings[1].bNotify = 0, settings[1].nTime = 17, settings[1].nDay = 1;
  for (auto& s : settings) s.cUCode = CString(Server().FactoryCode()), s.UID = 1;
  const CString text = CDBNoticeConfig_VList::SettingsText({&settings[0], &settings[1]});
  // The text is a row of objects joined by commas without surrounding brackets. The ID and the
  // user name are not part of it.
  EXPECT_EQ(text, CString(u"{\"bNotify\":1,\"cUCode\":\"DEMO01\",\"nDay\":3,\"nTime\":9,\"nType\":1,\"UID\":1},"
                          u"{\"bNotify\":0,\"cUCode\":\"DEMO01\",\"nDay\":1,\"nTime\":17,\"nType\":2,\"UID\":1}"));
  ASSERT_TRUE(CDBNoticeConfig_VList::RequestSave(text));
  // Saving again replaces the setting of that type and user.
  settings[0].nTime = 10;
  // Only the first setting is sent this time. The count of 2 below shows that it replaced its old
  // row and left the second one untouched.
  ASSERT_TRUE(CDBNoticeConfig_VList::RequestSave(CDBNoticeConfig_VList::SettingsText({&settings[0]})));
  CDBNoticeConfig_VList list;
  ASSERT_TRUE(list.RequestList());
  EXPECT_EQ(list.GetCount(), 2);
  const CDBNoticeConfig_VData* first = list.FindByType(1);
  ASSERT_NE(first, nullptr);
  // The ID was never set on this side, so a positive value comes from the service, as does the
  // user name checked below.
  EXPECT_GT(first->ID, 0);
  EXPECT_EQ(first->nTime, 10);
  EXPECT_EQ(first->nDay, 3);
  EXPECT_EQ(first->cUserName, CString(u"管理员"));
  // Asking for a type that was never saved gives null, so callers have to check the pointer.
  EXPECT_EQ(list.FindByType(5), nullptr);
}

// ---- welcome splash ------------------------------------------------------------------------

TEST_F(FrameE2eTest, SplashShowsTheFetchedPictureAndClosesAfterTheFrameIsReady) {
  const CString root = theApp().m_strDataRoot;
  CDBFactoryListData& factory = theApp().m_ownFactory;
  factory.Reset();
  // With 0 the standard picture, Welcome.gif, is used; the loop below switches to custom names.
  factory.bCustomWelcomePic = 0;
  FetchWelcomePictureOf(root, u"DEMO01", factory);
  const CString picture = WelcomeFolder(root, u"DEMO01") + u"Welcome.gif";
  ASSERT_TRUE(std::filesystem::exists(DiskPath(picture)));
  EXPECT_GT(std::filesystem::file_size(DiskPath(picture)), 0u);
  // A plain file name only: anything else names no picture and fetches nothing.
  for (const char16_t* name : {u"../Welcome.gif", u"a\\b.gif", u""}) {
    // The three names stand for a step to the parent folder, a path with a backslash and no name
    // at all. Each must give an empty path and an empty download key.
    CDBFactoryListData custom;
    custom.bCustomWelcomePic = 1;
    custom.cCusWelcomePic = name;
    EXPECT_EQ(WelcomePicturePath(root, u"DEMO01", custom), CString());
    EXPECT_EQ(WelcomePictureKey(root, u"DEMO01", custom), CString());
  }

  // Created before the splash opens, so its closing delay runs on the manual clock as well.
  loom::win::ManualTimerClock timers;
  theApp().g_factoryCode = u"DEMO01";
  theApp().StartWelcomeSplash();
  CDlgWelcome* splash = theApp().GetWelcomeSplash();
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(splash->m_hWnd, nullptr);
  CRect rect;
  splash->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(0, 0, 900, 500));
  // Two frames show that the fetched GIF was loaded as an animation.
  EXPECT_EQ(splash->Picture().GetFrameCount(), 2);
  // A second start does not open a second splash.
  EXPECT_FALSE(splash->ShowSplash());
  CMainFrame& frame = MakeFrame();
  // Stands in for the real page view and records the pages it is asked to open.
  FakeView view;
  view.CreateIn(&frame);
  frame.SetActiveView(&view);
  // The initial password: asked to be changed, and the password page asked for.
  WriteIniValue(u"ORGUSERINFO", u"DEMO01", theApp().m_currentUser.cPassword, theApp().m_strUserIniPath);
  // The ini entry just written equals the current user's stored password, and this is what brings
  // up the request to change it. The answer has to be ready before FinishStartup shows the box.
  m_responder.AnswerMessageBox(IDOK);
  theApp().FinishStartup();
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"请修改初始密码！"));
  // The request for the page reaches the view later, not inside FinishStartup, so the test waits
  // before it reads the first entry.
  EXPECT_TRUE(WaitUntil([&] { return !view.opened.empty(); }));
  EXPECT_EQ(view.opened[0].first, WPARAM(204));
  // The splash stays for 2500 ms after the start-up is finished: at 2499 it is still open, and one
  // more millisecond closes it.
  timers.Advance(2499);
  EXPECT_NE(splash->m_hWnd, nullptr);
  timers.Advance(1);
  EXPECT_TRUE(WaitUntil([&] { return splash->m_hWnd == nullptr; }));
  // Without the splash nothing of this runs again.
  const size_t boxes = m_responder.Shown().size();
  // The splash is closed now, so the second call must return without asking about the password
  // again; the unchanged number of requests shows it.
  theApp().FinishStartup();
  EXPECT_EQ(m_responder.Shown().size(), boxes);
}

TEST_F(FrameE2eTest, ACustomStillPictureIsStretchedOverTheSplash) {
  const CString root = theApp().m_strDataRoot;
  // The picture is put in place by the test instead of being fetched, so its folder has to be made
  // first.
  CreateDirectoryTree(WelcomeFolder(root, u"DEMO01"));
  Gdiplus::Bitmap small(120, 80);
  // Filled with one plain red, so the colour can be recognised wherever the stretched picture is
  // drawn.
  Gdiplus::Graphics(&small).Clear(RGB(200, 40, 40));
  ASSERT_EQ(small.Save(WelcomeFolder(root, u"DEMO01") + u"logo.jpg", u"image/jpeg"), Gdiplus::Ok);
  CDBFactoryListData& factory = theApp().m_ownFactory;
  factory.Reset();
  factory.bCustomWelcomePic = 1;
  factory.cCusWelcomePic = u"logo.jpg";
  // The key is what would be downloaded. An empty one here means the file is already on disk,
  // while in the previous test it means the name was refused.
  EXPECT_EQ(WelcomePictureKey(root, u"DEMO01", factory), CString());  // present: nothing to fetch
  theApp().g_factoryCode = u"DEMO01";
  theApp().StartWelcomeSplash();
  CDlgWelcome* splash = theApp().GetWelcomeSplash();
  ASSERT_NE(splash->m_hWnd, nullptr);
  EXPECT_TRUE(splash->DrawsStill());
  PumpEvents();
  const QImage shot = loom::ui::testing::GrabImage(splash->GetWidget());
  loom::ui::testing::SaveScreenshot(*splash, "frame_welcome_custom_jpeg");
  // Two opposite corners and the middle. Drawn at its own 120 x 80, the picture could not cover
  // all three points of the 900 x 500 splash.
  for (const QPoint point : {QPoint(5, 5), QPoint(895, 495), QPoint(450, 250)}) {
    const QColor colour = shot.pixelColor(point);
    // JPEG and scaling shift the colours a little, so the limits are wide: red was 200 and must
    // stay above 150, green was 40 and must stay below 90.
    EXPECT_GT(colour.red(), 150) << point.x();
    EXPECT_LT(colour.green(), 90) << point.x();
  }
  splash->SendMessage(WM_CLOSE);
  PumpEvents();
  // A custom ".GIF" in capitals is no animation: it is painted still.
  factory.cCusWelcomePic = u"LOGO.GIF";
  // No window is created for this one. SetPicture alone decides between animation and still
  // picture, and it goes by the exact spelling of the extension.
  CDlgWelcome still;
  still.SetPicture(root, u"DEMO01", factory);
  EXPECT_TRUE(still.DrawsStill());
}

// Last: it stops the service for a while.
TEST_F(FrameE2eTest, AReloginWithoutAnswerSaysSoAndTheProgramGoesOn) {
  // The session is ended first, so the next request meets 401 and reports an expired session. The
  // sender set below stops the service at that very moment, and the new login finds nobody to
  // answer.
  CMainFrame& frame = MakeFrame();
  ASSERT_TRUE(HttpPost(u"/order/login/logout", u"", u"", FALSE));
  // The service goes away between the 401 and the re-login.
  SetHttpSessionExpiredSender([hWnd = frame.m_hWnd] {
    // The service is down before the frame hears of the expired session. SendMessage returns only
    // when the frame has handled the message, so the failed login is over before the request goes
    // on.
    Server().Stop();
    ::SendMessage(hWnd, UM_SESSION_EXPIRED, 0, 0);
  });
  m_responder.AnswerMessageBox(IDOK);
  EXPECT_EQ(CountItems(), CString());
  // ASSERT, because the lines below read the last entry and need at least one.
  ASSERT_GE(MessageBoxesShown(), 1);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"登录超时！"));
  EXPECT_EQ(m_responder.Shown().back().caption, CString(u"温馨提示"));
  // The style also carries the button bits, so the mask leaves just the icon for the comparison.
  EXPECT_EQ(m_responder.Shown().back().style & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_NE(frame.m_hWnd, nullptr);
  EXPECT_TRUE(frame.IsWindowVisible());
  // The tests share one service, so it has to be running again for whatever comes next.
  Server().Restart();
}

}  // namespace

namespace {

// The help-tips library's display window (or editor) of the frame: its title is the frame pointer
// as "%xld", the program and the kind of window.
HWND HelpTipWindowOf(const CWnd* frame, bool editor = false) {
  // "%llx" writes the pointer in hexadecimal and the "ld" after it is plain text, so a frame at
  // 0x1a2b gives "1a2bld". A 64-bit pointer needs at most 16 digits, 2 letters and the final zero,
  // which fits well into 32. The result is null when no such window is open.
  char key[32];
  std::snprintf(key, sizeof key, "%llxld", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frame)));
  return ::FindWindow(nullptr, CString::FromUtf8(key) + u"Loomdesk" + (editor ? u"Velk编辑小贴士" : u"Velk帮助小贴士"));
}

CString TipTextOf(HWND window) {
  CString text;
  // A null window, or one without control 3003, gives an empty text instead of a failure.
  if (CWnd* tip = CWnd::FromHandle(window); tip && tip->GetDlgItem(3003)) tip->GetDlgItem(3003)->GetWindowText(text);
  return text;
}

}  // namespace

// Two tips are first stored through the library's own editor, one for a menu command and one for a
// page. The test then follows the current help command: the menu command sets it, F1 opens its
// tip, and a tab change moves the open tip on to the page.
TEST_F(FrameE2eTest, F1ShowsTheCommandsTipBesideTheFrameAndATabChangeRefreshesIt) {
  // The library's data root is the program's: its tips file gets two tips of menu 128.
  const std::filesystem::path root = m_data->UserFolder().parent_path().parent_path();
  std::filesystem::create_directories(root / "帮助文件" / "提示");
  const char* before = std::getenv("LOOMDESK_DATA_ROOT");
  // The text is copied because a later setenv may invalidate the pointer from getenv. Afterwards
  // the pointer serves only to tell whether the variable was set at all.
  const std::string saved = before ? before : "";
  ::setenv("LOOMDESK_DATA_ROOT", root.c_str(), 1);
  const CString ini = CString::FromUtf8((m_data->UserFolder() / "VelkHelper.ini").string());
  CMainFrame& frame = MakeFrame();
  // The number serves twice: as the dialog template of the page and as the item its tip is stored
  // under. That is how the tab change finds the right tip.
  constexpr UINT kPage = 39992;
  // With FLAG at 1 the library opens its editor instead of the display window. The tip is typed
  // into control 3003 and stored with button 3, then FLAG goes back to 0 so that later calls show
  // tips. A failed ASSERT leaves only this lambda.
  const auto store = [&](UINT item, const char16_t* tip) {
    WritePrivateProfileString(u"Settings", u"FLAG", u"1", ini);
    VelkHelper_Show(u"Loomdesk", 128u, item, &frame);
    CWnd* editor = CWnd::FromHandle(HelpTipWindowOf(&frame, true));
    ASSERT_NE(nullptr, editor);
    editor->GetDlgItem(3003)->SetWindowText(tip);
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
    editor->DestroyWindow();
    WritePrivateProfileString(u"Settings", u"FLAG", u"0", ini);
  };
  store(33290, u"数据字典：维护下拉选项。");
  store(kPage, u"这一页的提示。");
  // The command below opens a modal dialog; cancelling dialogs by default keeps the test from
  // waiting on it.
  m_responder.SetDefault(ModalKind::Dialog, IDCANCEL);

  frame.SendMessage(WM_COMMAND, 33290, 0);      // 数据字典 makes itself the help command
  EXPECT_EQ(nullptr, HelpTipWindowOf(&frame));  // a refresh opens nothing
  // The key message is built by hand and passed to PreTranslateMessage, where the frame catches
  // F1, because no message loop runs here.
  MSG f1{frame.m_hWnd, WM_KEYDOWN, VK_F1, 0, 0, {}};
  frame.PreTranslateMessage(&f1);
  const HWND tip = HelpTipWindowOf(&frame);
  ASSERT_NE(nullptr, tip);
  EXPECT_TRUE(::IsWindowVisible(tip));
  EXPECT_EQ(CString(u"数据字典：维护下拉选项。"), TipTextOf(tip));

  // A tab whose page is a dialog makes the page the help command and refreshes the open tip.
  loom::ui::RegisterDialogTemplate({kPage, u"", 100, 60, loom::ui::kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  // The template has to be registered before this point, as the dialog is created from its number.
  CDialog page(kPage);
  ASSERT_TRUE(page.Create(kPage, &frame));
  frame.SendMessage(RegisterWindowMessage(u"BCGM_CHANGE_ACTIVE_TAB"), 0, reinterpret_cast<LPARAM>(&page));
  // The same handle means that the open window got the new text and no second one was opened.
  EXPECT_EQ(tip, HelpTipWindowOf(&frame));
  EXPECT_EQ(CString(u"这一页的提示。"), TipTextOf(tip));
  ::DestroyWindow(tip);
  page.DestroyWindow();
  // The environment belongs to the whole process, so it is put back for later tests. A variable
  // that was not set before is removed, not left as an empty one.
  if (before) {
    ::setenv("LOOMDESK_DATA_ROOT", saved.c_str(), 1);
  } else {
    ::unsetenv("LOOMDESK_DATA_ROOT");
  }
}
