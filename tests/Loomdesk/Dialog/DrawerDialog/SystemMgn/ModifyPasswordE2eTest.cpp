// 修改密码 (page 204) and the lock screen through the frame against loomserve: the local refusals
// in their order without a request, a change that loomserve and the lock then take, a 401 after
// it renewed silently, no password in the log; the lock window's place, its refused ways out and
// its tips; the lock settings dialog and the frame's idle lock after it.
#include <QCoreApplication>

#include <filesystem>
#include <fstream>

#include "DlgLockScr.h"
#include "DlgLockScreenSettings.h"
#include "DlgTabModifyPwd.h"
#include "FrameFakes.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "RequestLogSink.h"
#include "StaffE2eFixture.h"
#include "SystemMgnPages.h"

namespace {

using loom::ui::ModalKind;

constexpr char kClerk[] = "pwclerk01";

class ModifyPasswordE2eTest : public StaffE2eTest {
 protected:
  void SetUp() override {
    StaffE2eTest::SetUp();
    RegisterSystemMgnPages();
    AddLogin(kClerk, "普通员工", "生产文员");
    ASSERT_TRUE(LoginAs(kClerk));
  }
  void TearDown() override {
    // The next test's clerk logs in with the fixture's password again.
    if (LoginAsAdministrator()) {
      CDBPersonInfoData reset;
      reset.cUserID = CString(kClerk);
      reset.cPassword = CBase64::EncodeText(CString(kPassword));
      reset.RequestModifyPassword();
    }
    StaffE2eTest::TearDown();
  }
  CDlgTabModifyPwd* Open() {
    auto* page = OpenPage<CDlgTabModifyPwd>(204, 0, CString(kClerk));
    EXPECT_NE(page, nullptr);
    theApp().UpdateLoginPassword(CString(kPassword));  // what the login keeps
    return page;
  }
  static void Type(CWnd& page, const CString& old, const CString& fresh, const CString& again) {
    page.SetDlgItemText(IDC_MODIFY_PWD_OLD, old);
    page.SetDlgItemText(IDC_MODIFY_PWD_NEW, fresh);
    page.SetDlgItemText(IDC_MODIFY_PWD_AGAIN, again);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  // Answers the next lock screen: act works it while it is open.
  void AnswerLock(std::function<void(CWnd&)> act) {
    m_responder.AnswerWith([this, act](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      if (request.kind != ModalKind::Dialog || request.className != CString(u"CDlgLockScr")) return false;
      ++m_locks;
      answer.result = IDCANCEL;  // no way out: the lock stays unless act unlocked it
      answer.act = [act](CWnd& dialog) {
        act(dialog);
        return 0;
      };
      return true;
    });
  }
  static bool Unlock(CWnd& lock, const CString& typed) {
    lock.SetDlgItemText(IDC_LOCK_PASSWORD, typed);
    lock.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return !lock.IsWindowVisible();
  }
  int m_locks = 0;
};

TEST_F(ModifyPasswordE2eTest, LocalRefusalsComeInTheirOrderWithoutARequest) {
  CDlgTabModifyPwd* page = Open();
  ASSERT_NE(page, nullptr);
  CString text;
  page->GetDlgItemText(IDC_MODIFY_PWD_OLD, text);
  EXPECT_TRUE(text.IsEmpty());
  ScopedRequestLog log;
  struct Case {
    const char* what;
    CString old, fresh, again, tip;
  } const cases[] = {
      {"wrong old before unequal", u"wrong", u"a", u"b", u"原密码不对，请确认！"},
      {"old with a blank is wrong", CString(kPassword) + u" ", u"a", u"a", u"原密码不对，请确认！"},
      {"letter case counts", CString(kPassword), u"New-Pass", u"new-pass", u"两次密码输入不同，请重新输入！"},
      {"blanks count", CString(kPassword), u"New-Pass", u"New-Pass ", u"两次密码输入不同，请重新输入！"},
      {"empty new", CString(kPassword), u"", u"", u"密码不能为空！"},
  };
  for (const Case& c : cases) {
    CloseTips();
    Type(*page, c.old, c.fresh, c.again);
    EXPECT_EQ(LastTip(), c.tip) << c.what;
  }
  EXPECT_EQ(log.Count("/basic/user/modify/passwd"), 0);
  EXPECT_TRUE(theApp().VerifyLoginPassword(CString(kPassword)));
}

TEST_F(ModifyPasswordE2eTest, AChangeIsTakenByTheServiceTheLockAndASilentRelogin) {
  CDlgTabModifyPwd* page = Open();
  ASSERT_NE(page, nullptr);
  const CString fresh = u" Neu&Pass+1 ";  // blanks at its ends and characters the query escapes
  ScopedRequestLog log;
  Type(*page, CString(kPassword), fresh, fresh);
  EXPECT_EQ(LastTip(), CString(u"修改成功！"));
  EXPECT_EQ(log.Count("/basic/user/modify/passwd"), 1);
  // The value sent is in no log line, neither typed nor encoded.
  EXPECT_EQ(log.Count(fresh.ToUtf8()), 0);
  EXPECT_EQ(log.Count(CBase64::EncodeText(fresh).ToUtf8()), 0);
  EXPECT_EQ(log.Count(UrlEscape(CBase64::EncodeText(fresh)).ToUtf8()), 0);
  // The edits keep their texts.
  CString kept;
  page->GetDlgItemText(IDC_MODIFY_PWD_NEW, kept);
  EXPECT_EQ(kept, fresh);
  // The check and the lock take only the new one.
  EXPECT_TRUE(theApp().VerifyLoginPassword(fresh));
  EXPECT_FALSE(theApp().VerifyLoginPassword(CString(kPassword)));
  // A 401 now renews the session with the new password, without a question.
  const CString before = GetHttpSessionValues().strToken;
  ASSERT_TRUE(HttpPost(u"/order/login/logout", u"", u"", FALSE));
  CDBPersonInfoData me;
  me.cUserID = CString(kClerk);
  EXPECT_TRUE(me.RequestByUserId());
  EXPECT_NE(GetHttpSessionValues().strToken, before);
  EXPECT_EQ(m_responder.Count(ModalKind::MessageBox), 0);
  // loomserve logs in with the new password and no longer with the old one.
  EXPECT_FALSE(httpstest::LoginThroughRequestLayer(kClerk, kPassword));
  EXPECT_TRUE(httpstest::LoginThroughRequestLayer(kClerk, fresh.ToUtf8()));
  loom::ui::testing::SaveScreenshot(*page, "modify_password");
}

// Opened from the menu of a frame that has its size already: the page is sized while its tab is
// still hidden, and shows each label left of its field, 确定 below them and the help button right.
TEST_F(ModifyPasswordE2eTest, FromTheMenuOfASettledFrameEveryControlIsInItsPlace) {
  ASSERT_TRUE(OpenFrame(CString(kClerk)));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  m_frame->SendMessage(WM_COMMAND, 32800, 0);
  CLoomdeskView* view = m_template->GetView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetTabCount(), 1);
  auto* page = dynamic_cast<CDlgTabModifyPwd*>(view->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  CRect client;
  page->GetClientRect(&client);
  const auto place = [&](UINT id) {
    CRect rect;
    CWnd* control = page->GetDlgItem(static_cast<int>(id));
    EXPECT_NE(control, nullptr) << id;
    if (!control) return rect;
    EXPECT_TRUE(control->IsWindowVisible()) << id;
    control->GetWindowRect(&rect);
    page->ScreenToClient(&rect);
    return rect;
  };
  struct Row {
    UINT label, edit;
    const char16_t* caption;
    int top;
  } const rows[] = {{IDC_MODIFY_PWD_OLD_LABEL, IDC_MODIFY_PWD_OLD, u"原旧密码：", 30},
                    {IDC_MODIFY_PWD_NEW_LABEL, IDC_MODIFY_PWD_NEW, u"新的密码：", 80},
                    {IDC_MODIFY_PWD_AGAIN_LABEL, IDC_MODIFY_PWD_AGAIN, u"确认新密码：", 130}};
  for (const Row& row : rows) {
    CString caption;
    page->GetDlgItemText(static_cast<int>(row.label), caption);
    EXPECT_EQ(caption, CString(row.caption));
    EXPECT_EQ(place(row.label), CRect(20, row.top + 5, 110, row.top + 30));
    EXPECT_EQ(place(row.edit), CRect(120, row.top, 270, row.top + 25));
  }
  EXPECT_EQ(place(IDOK), CRect(70, 170, 140, 195));
  EXPECT_EQ(place(IDC_PAGE_HELP_TIP), CRect(client.right - 28, 0, client.right, 28));
  loom::ui::testing::SaveScreenshot(*page, "modify_password_from_menu");
}

TEST(ModifyPasswordTextsTest, ARefusalNamesTheServiceMessageWhenItGaveOne) {
  EXPECT_EQ(CDlgTabModifyPwd::RefusalText(u""), CString(u"修改失败！"));
  EXPECT_EQ(CDlgTabModifyPwd::RefusalText(u"  "), CString(u"修改失败！"));
  EXPECT_EQ(CDlgTabModifyPwd::RefusalText(u"密码至少6位"), CString(u"修改失败！密码至少6位"));
}

TEST_F(ModifyPasswordE2eTest, TheLockCoversTheScreenOffersNoWayOutAndTakesTheTypedOrTrimmedPassword) {
  ASSERT_NE(Open(), nullptr);
  theApp().UpdateLoginPassword(u"Lock-Pass");
  bool checked = false;
  AnswerLock([&](CWnd& lock) {
    CRect window;
    lock.GetWindowRect(&window);
    EXPECT_EQ(window, CRect(0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)));
    EXPECT_EQ(lock.GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
    // The label, the edit and the button in one line in the middle.
    CRect prompt, edit, button;
    lock.GetDlgItem(IDC_LOCK_PROMPT)->GetWindowRect(&prompt);
    lock.GetDlgItem(IDC_LOCK_PASSWORD)->GetWindowRect(&edit);
    lock.GetDlgItem(IDOK)->GetWindowRect(&button);
    EXPECT_EQ(prompt.top, edit.top);
    EXPECT_EQ(edit.top, button.top);
    EXPECT_LT(prompt.right, edit.left + 1);
    EXPECT_LT(edit.right, button.left + 1);
    EXPECT_NEAR(edit.top, window.Height() / 2, 40);
    EXPECT_NEAR((prompt.left + button.right) / 2, window.Width() / 2, 40);
    loom::ui::testing::SaveScreenshot(lock, "lock_screen");
    // Alt+F4, Escape, a caption drag, a double click, a restore with the mouse and a close.
    MSG altF4{lock.m_hWnd, WM_SYSKEYDOWN, VK_F4, 0, 0, {}};
    EXPECT_TRUE(lock.PreTranslateMessage(&altF4));
    MSG escape{lock.GetDlgItem(IDC_LOCK_PASSWORD)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(lock.PreTranslateMessage(&escape));
    MSG doubleClick{lock.m_hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0, 0, {}};
    EXPECT_TRUE(lock.PreTranslateMessage(&doubleClick));
    lock.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(20, 5));
    lock.SendMessage(WM_SYSCOMMAND, SC_RESTORE, MAKELPARAM(20, 5));
    lock.SendMessage(WM_CLOSE);
    lock.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    CRect after;
    lock.GetWindowRect(&after);
    EXPECT_EQ(after, window);
    EXPECT_TRUE(lock.IsWindowVisible());
    // Empty, then wrong twice, each with its tip; then the password with blanks about it.
    CloseTips();
    EXPECT_FALSE(Unlock(lock, u""));
    EXPECT_EQ(LastTip(), CString(u"请输入密码!"));
    for (int i = 0; i < 2; ++i) {
      CloseTips();
      EXPECT_FALSE(Unlock(lock, u"lock-pass"));
      EXPECT_EQ(LastTip(), CString(u"抱歉，您输入的密码不对!"));
    }
    EXPECT_TRUE(Unlock(lock, u"  Lock-Pass "));
    checked = true;
  });
  m_frame->SendMessage(WM_COMMAND, ID_LOCK_SCREEN, 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(m_locks, 1);
  // A password that itself has blanks at its ends unlocks as typed.
  theApp().UpdateLoginPassword(u" Blank-Ends ");
  bool unlocked = false;
  AnswerLock([&](CWnd& lock) {
    EXPECT_FALSE(Unlock(lock, u"Blank-Ends"));
    unlocked = Unlock(lock, u" Blank-Ends ");
  });
  m_frame->SendMessage(WM_COMMAND, ID_LOCK_SCREEN, 0);
  EXPECT_TRUE(unlocked);
}

TEST_F(ModifyPasswordE2eTest, LockSettingsWriteTheTimeTheFrameThenUses) {
  ASSERT_NE(Open(), nullptr);
  theApp().UpdateLoginPassword(u"Lock-Pass");
  const CString path = m_data->UserFile("LockSettings.ini");
  std::filesystem::create_directories(m_data->UserFolder());
  std::ofstream(m_data->UserFolder() / "LockSettings.ini") << "[SETTING]\nTIME=abc\n";
  EXPECT_EQ(CDlgLockScreenSettings::ReadLockTime(path), 0);  // letters read as 0
  EXPECT_EQ(CDlgLockScreenSettings::ReadLockTime(path + u".missing"), 0);
  // Cancel keeps the file and the frame's time.
  m_frame->m_nLockMinutes = 7;
  CString shown;
  m_responder.AnswerDialog(u"CDlgLockScreenSettings", IDCANCEL, [&](CWnd& dialog) {
    dialog.GetDlgItemText(IDC_LOCK_TIME, shown);
    dialog.SetDlgItemText(IDC_LOCK_TIME, u"3");
    return 0;
  });
  m_frame->SendMessage(WM_COMMAND, ID_LOCK_SETTINGS, 0);
  EXPECT_EQ(shown, CString(u"0"));
  EXPECT_EQ(ReadIniValue(u"SETTING", u"TIME", path), CString(u"abc"));
  EXPECT_EQ(m_frame->m_nLockMinutes, 7u);
  // OK with 2: written, and the frame's idle check locks after two idle minutes.
  m_responder.AnswerDialog(u"CDlgLockScreenSettings", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_LOCK_TIME, u"2");
    loom::ui::testing::SaveScreenshot(dialog, "lock_settings");
    return 0;
  });
  m_frame->SendMessage(WM_COMMAND, ID_LOCK_SETTINGS, 0);
  EXPECT_EQ(ReadIniValue(u"SETTING", u"TIME", path), CString(u"2"));
  EXPECT_EQ(m_frame->m_nLockMinutes, 2u);
  EXPECT_EQ(m_frame->TimerInterval(kTimerLockCheck), 60000u);
  FakeIdleClock clock;
  AnswerLock([](CWnd& lock) { EXPECT_TRUE(Unlock(lock, u"Lock-Pass")); });
  clock.lastInput = clock.now - 60'000;
  m_frame->SendMessage(WM_TIMER, kTimerLockCheck);
  EXPECT_EQ(m_locks, 0);
  clock.lastInput = clock.now - 121'000;
  m_frame->SendMessage(WM_TIMER, kTimerLockCheck);
  EXPECT_EQ(m_locks, 1);
  // 0 stops the idle lock; 32881 still locks at once.
  m_responder.AnswerDialog(u"CDlgLockScreenSettings", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_LOCK_TIME, u"0");
    return 0;
  });
  m_frame->SendMessage(WM_COMMAND, ID_LOCK_SETTINGS, 0);
  EXPECT_EQ(ReadIniValue(u"SETTING", u"TIME", path), CString(u"0"));
  EXPECT_EQ(m_frame->m_nLockMinutes, 0u);
  clock.lastInput = clock.now - 3'600'000;
  m_frame->SendMessage(WM_TIMER, kTimerLockCheck);
  EXPECT_EQ(m_frame->TimerInterval(kTimerLockCheck), 0u);
  EXPECT_EQ(m_locks, 1);
  AnswerLock([](CWnd& lock) { EXPECT_TRUE(Unlock(lock, u"Lock-Pass")); });
  m_frame->SendMessage(WM_COMMAND, ID_LOCK_SCREEN, 0);
  EXPECT_EQ(m_locks, 2);
}

}  // namespace
