// The login window against loomserve: a fresh data folder, the factory code
// set in the settings pop-up, the administrator's login, automatic login, the
// service's refusals and the account box's deletion.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "DlgDesktop.h"
#include "DlgLoginNewVer.h"
#include "FileHelpers.h"
#include "HttpsE2eSupport.h"
#include "ModalResponder.h"
#include "Picture.h"
#include "ResourceTable.h"
#include "Screenshot.h"

namespace fs = std::filesystem;
using loom::ui::testing::ModalResponder;

namespace {

// Runs the real login dialog against the fixture's server, with the account file redirected into a
// folder per test. A test queues answers in a ModalResponder and calls DoModal; the responder then
// acts on each window as it opens. Results are read from the dialog, the session values and the
// account file, often through a second dialog that is never shown and just loads the file.
class LoginDialogE2e : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made.
    loom::ui::testing::TestApplication();
    HttpsE2eTest::SetUp();
    home_ = fs::temp_directory_path() / ("loom_login_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "data");
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    // Nothing of the fixture's session stays: the dialog logs in itself.
    CHttpSessionValues session = GetHttpSessionValues();
    // With the token and factory code emptied, any value found after a login must have been put
    // there by the dialog.
    session.strToken.Empty();
    session.strFactoryCode.Empty();
    SetHttpSessionValues(session);
    password_ = CString(Server().AdminPassword());
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(home_);
    HttpsE2eTest::TearDown();
  }
  // SetUp doesn't create this folder; a test that wants files in it makes them itself.
  CString DataRoot() const { return CString((home_ / "root").string()); }
  // The path for the LOCAL environment. Other environments use a folder with a suffix, such as
  // roziv_test.
  fs::path AccountFile() const { return home_ / "data" / "dadudarid" / "roziv" / "ConfigSvr.dat"; }

  // Types the login id and password into the running dialog and presses login.
  static std::function<int(CWnd&)> TypeAndLogin(CString loginId, CString password, bool remember = false,
                                                bool autoLogin = false) {
    // Captures by value because the action runs later, inside DoModal. The id it returns is the
    // button to press; an action returning 0 leaves the id given to AnswerDialog in force.
    return [=](CWnd& wnd) {
      // The reference cast throws if the responder hands over another kind of window, so a wrong
      // script fails here.
      auto& dlg = dynamic_cast<CDlgLoginNewVer&>(wnd);
      dlg.m_accountBox.SetWindowText(loginId);
      dlg.SetDlgItemText(IDC_LOGIN_PASSWORD, password);
      dlg.CheckDlgButton(IDC_LOGIN_REMEMBER, remember ? BST_CHECKED : BST_UNCHECKED);
      dlg.CheckDlgButton(IDC_LOGIN_AUTO, autoLogin ? BST_CHECKED : BST_UNCHECKED);
      return IDC_LOGIN_OK;
    };
  }
  // One login through a shown dialog; the dialog's result.
  INT_PTR LoginOnce(CString& factory, ModalResponder& responder, const CString& password, bool remember,
                    bool autoLogin) {
    // The responder belongs to the caller, who can look at what was shown after the dialog has
    // gone.
    responder.AnswerDialog(u"CDlgLoginNewVer", 0, TypeAndLogin(u"admin", password, remember, autoLogin));
    CDlgLoginNewVer dlg(factory);
    dlg.InitPaths(DataRoot());
    return dlg.DoModal();
  }

  fs::path home_;
  CString password_;
};

// One DoModal call goes through the whole script: a login refused for lack of a factory code, the
// settings pop-up that supplies DEMO01, then a second login that succeeds. The dialog stays open
// between these steps, so the answers have to be queued in this order.
TEST_F(LoginDialogE2e, FreshFolderFactoryFromSettingsThenAdminLogsIn) {
  ModalResponder responder;
  CString factory;
  // Starts at -1 so that the 0 expected later also proves the action ran.
  int accountsShown = -1;
  responder
      .AnswerDialog(u"CDlgLoginNewVer", 0,
                    [&](CWnd& wnd) {
                      auto& dlg = dynamic_cast<CDlgLoginNewVer&>(wnd);
                      accountsShown = dlg.m_accountBox.GetCount();
                      EXPECT_EQ(dlg.m_tips.GetToolText(dlg.GetDlgItem(IDC_LOGIN_SERVICE)), u"联系客服");
                      EXPECT_FALSE(loom::ui::testing::SaveScreenshot(dlg, "login_dialog").empty());
                      loom::testing::ExpectMatchesPicture(dlg.GetWidget(), "pictures/login-window.png");
                      // Without pictures of the factory's own the compiled-in ones roll; the icons are set.
                      EXPECT_EQ(dlg.m_nPictureCount, kRollPictureCount);
                      EXPECT_EQ(dlg.m_picture.GetPicture(), NamedResourcePath("PICROLL_1"));
                      EXPECT_EQ(dlg.m_userIcon.GetResource(), IDP_LOGIN_USER);
                      EXPECT_EQ(dlg.m_lockIcon.GetResource(), IDP_LOGIN_LOCK);
                      // 联系客服 opens the customer-service dialog.
                      CWnd* service = dlg.GetDlgItem(IDC_LOGIN_SERVICE);
                      // Queued before the button is pressed, because the message below opens the
                      // dialog and returns once it is closed.
                      responder.AnswerDialog(u"CDlgCustomerService", IDCANCEL);
                      const int dialogs = responder.Count(loom::ui::ModalKind::Dialog);
                      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_SERVICE, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(service->GetSafeHwnd()));
                      EXPECT_EQ(responder.Count(loom::ui::ModalKind::Dialog), dialogs + 1);
                      EXPECT_EQ(responder.Shown().back().className, CString(u"CDlgCustomerService"));
                      // The loop relies on DestroyWindow taking the alert out of OpenAlerts;
                      // otherwise it would not end.
                      while (!CMFCDesktopAlertMid::OpenAlerts().empty())
                        CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
                      // Runs the usual typing at once. The factory is still empty, so this press
                      // leads to the message box queued next.
                      return TypeAndLogin(u"admin", password_)(wnd);
                    })
      .AnswerMessageBoxContaining(u"工厂账户不能为空！", IDOK)
      .AnswerDialog(u"CDlgLoginNewVer", IDC_LOGIN_SETTINGS)
      .AnswerDialog(u"DlgSettingNewVer", IDOK,
                    [](CWnd& settings) {
                      // Returning 0 lets the IDOK given to AnswerDialog close the pop-up, which
                      // passes the code on to the login dialog.
                      settings.SetDlgItemText(IDC_SETTING_FACTORY, u"DEMO01");
                      return 0;
                    })
      .AnswerDialog(u"CDlgLoginNewVer", 0, TypeAndLogin(u"admin", password_, true, false));
  CDlgLoginNewVer dlg(factory);
  dlg.InitPaths(DataRoot());
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(accountsShown, 0);
  // The dialog writes the factory code back through the reference it was constructed with.
  EXPECT_EQ(factory, u"DEMO01");
  EXPECT_EQ(dlg.GetUser().cUserID, u"admin");
  EXPECT_EQ(dlg.GetUser().cUCode, u"DEMO01");
  // The reply's message field doubles as the session token, 32 characters long.
  EXPECT_EQ(dlg.GetUser().message.GetLength(), 32);
  EXPECT_EQ(GetHttpSessionValues().strToken, dlg.GetUser().message);
  EXPECT_EQ(dlg.GetPassword(), password_);
  // Every queued answer was used, so no step of the script was skipped.
  EXPECT_EQ(responder.Pending(), 0u);

  ASSERT_TRUE(fs::exists(AccountFile()));
  EXPECT_EQ(fs::status(AccountFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
      << "only the user may read the saved accounts";
  // A new dialog that is never shown, so what it lists comes from the file and not from the first
  // dialog's memory.
  CDlgLoginNewVer reader(factory);
  reader.InitPaths(DataRoot());
  reader.LoadAccounts();
  ASSERT_EQ(reader.Accounts().GetCount(), 1);
  const CConfigInfo* saved = reader.Accounts().GetAt(0);
  EXPECT_EQ(saved->GetLoginId(), u"admin");
  EXPECT_EQ(saved->cDataName, u"DEMO01");
  // The display name was never typed in this test; the login id was "admin".
  EXPECT_EQ(saved->cNameUser, u"管理员");
  EXPECT_EQ(saved->nRemember, 1);
  // The file never holds the password in a readable form.
  std::ifstream in(AccountFile(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string plainBase64 = CBase64::EncodeText(password_).ToUtf8();
  // Base64 is how a plain password would be stored, so that is the form searched for.
  EXPECT_EQ(bytes.find(plainBase64), std::string::npos);
}

// Logs in once with both boxes ticked, then starts a second dialog that must log in from the saved
// account alone. The last part undoes this through ClearAutoLogin and checks that the window opens
// again.
TEST_F(LoginDialogE2e, AutomaticLoginOnTheNextStart) {
  CString factory(u"DEMO01");
  {
    ModalResponder responder;
    ASSERT_EQ(LoginOnce(factory, responder, password_, true, true), IDOK);
  }
  // Token and factory are emptied so that the values checked afterwards can't be left over from
  // the first login.
  SetHttpSessionToken(CString());
  factory.Empty();
  ModalResponder responder;
  CDlgLoginNewVer dlg(factory);
  dlg.InitPaths(DataRoot());
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(responder.Count(loom::ui::ModalKind::Dialog), 0) << "no input asked for";
  EXPECT_EQ(factory, u"DEMO01");
  EXPECT_EQ(GetHttpSessionValues().strToken.GetLength(), 32);

  // Logging out switches automatic login off; the next start waits for the user.
  CDlgLoginNewVer logout(factory);
  logout.InitPaths(DataRoot());
  // Takes the login id alone; the factory is the one the dialog was constructed with. The change
  // has to reach the file, since the next dialog reads it from there.
  logout.ClearAutoLogin(u"admin");
  ModalResponder next;
  CDlgLoginNewVer again(factory);
  again.InitPaths(DataRoot());
  // No answer is queued, so the responder closes the window, which gives IDCANCEL.
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(next.Count(loom::ui::ModalKind::Dialog), 1);
}

// Automatic login is saved here without a password, because one is stored only with the remember
// box ticked. The next start therefore can't log in: it opens the window with a mark at the
// password and shows no message box.
TEST_F(LoginDialogE2e, AutomaticLoginWithoutRememberedPasswordStopsAtTheMark) {
  CString factory(u"DEMO01");
  {
    ModalResponder responder;
    ASSERT_EQ(LoginOnce(factory, responder, password_, false, true), IDOK);
  }
  ModalResponder responder;
  CString mark;
  // Reads the mark while the window is open, then returns 0 so that IDCANCEL closes it.
  responder.AnswerDialog(u"CDlgLoginNewVer", IDCANCEL, [&](CWnd& wnd) {
    mark = dynamic_cast<CDlgLoginNewVer&>(wnd).m_strPasswordError;
    return 0;
  });
  CDlgLoginNewVer dlg(factory);
  dlg.InitPaths(DataRoot());
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(mark, u"密码不为空");
  EXPECT_EQ(responder.Count(loom::ui::ModalKind::MessageBox), 0);
}

TEST_F(LoginDialogE2e, RefusalsShowTheServicesMessageAndTheDialogStays) {
  // A user who may not log in.
  CDBPersonInfoData barred;
  barred.cUserID = u"e2ebarred";
  barred.cUserName = u"禁";
  barred.cUCode = u"DEMO01";
  // The user's password is handed over as Base64, the same form RequestLogin is given below.
  barred.cPassword = CBase64::EncodeText(u"Barred-1");
  barred.iCanLogin = 0;
  CHttpSessionValues session = GetHttpSessionValues();
  // SetUp emptied the factory code, and the administrator's login needs it before the barred user
  // can be added.
  session.strFactoryCode = u"DEMO01";
  SetHttpSessionValues(session);
  ASSERT_TRUE(Login(Server().AdminPassword()));
  ASSERT_TRUE(barred.RequestAdd());

  struct Case {
    const char* name;
    const char16_t* factory;
    const char16_t* loginId;
    const char16_t* password;
    const char16_t* message;
  } cases[] = {
      {"wrong password (state 2)", u"DEMO01", u"admin", u"not-it", u"账户或密码错误"},
      {"barred user (601)", u"DEMO01", u"e2ebarred", u"Barred-1", u"不允许登录"},
      {"unknown factory (605)", u"NOPE99", u"admin", u"x", u"工厂账户不存在"},
      {"empty login id", u"DEMO01", u"", u"x", u"账户不能为空！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalResponder responder;
    responder.AnswerDialog(u"CDlgLoginNewVer", 0, TypeAndLogin(c.loginId, c.password));
    CString factory(c.factory);
    CDlgLoginNewVer dlg(factory);
    dlg.InitPaths(DataRoot());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // still open after the answer: closed by the responder
    const auto texts = responder.MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    // A search, not a comparison, so the box may hold more text around the service's message.
    EXPECT_GE(texts[0].Find(c.message), 0) << texts[0];
    // Entry 0 is the login window and entry 1 the message box it raised.
    EXPECT_EQ(responder.Shown()[1].caption, u"温馨提示");
    // A refused login must not save the account.
    EXPECT_FALSE(fs::exists(AccountFile()));
  }
}

// Feeds fixed replies to the login and checks each twice: first through RequestLogin, then through
// a shown dialog. A login counts as accepted when the state is 1 and the message is exactly 32
// letters and digits. The rows around that rule change one thing each: a hyphen within 32
// characters, 31 characters, 33 characters.
TEST_F(LoginDialogE2e, RepliesOfOtherStatesAndTokens) {
  httpstest::StubServer stub(Server());
  UsePort(stub.Port());
  struct Case {
    const char* name;
    const char* reply;
    int state;
    bool accepted;
    int boxes;  // shown by the login button
  } cases[] = {
      {"611 to customer service", R"({"state":611,"message":"账户已停用","data":{}})", 611, false, 1},
      {"other state", R"({"state":7,"message":"别的","data":{}})", 7, false, 1},
      {"token of 32 letters and digits",
       R"({"state":1,"message":"aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0dE","data":{"userInfo":{"cUserID":"s","cUCode":"DEMO01"}}})",
       1, true, 0},
      {"token with a hyphen", R"({"state":1,"message":"aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0-E","data":{}})", 1, false, 1},
      {"31 characters", R"({"state":1,"message":"aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0d","data":{}})", 1, false, 1},
      {"33 characters", R"({"state":1,"message":"aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0dEf","data":{}})", 1, false, 1},
      {"no state", R"({"message":"x"})", 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub.AnswerAll(c.reply);
    CString factory(u"DEMO01");
    CDlgLoginNewVer dlg(factory);
    dlg.InitPaths(DataRoot());
    CString message(u"error");
    // Returns the reply's state even if the token is refused: the 31-character row gives 1 here
    // and is still not accepted. Callers have to ask IsLoginAccepted. A reply without a state
    // gives 0.
    EXPECT_EQ(dlg.RequestLogin(u"s", CBase64::EncodeText(u"pw"), &message), c.state);
    EXPECT_EQ(dlg.IsLoginAccepted() != FALSE, c.accepted);
    EXPECT_EQ(dlg.GetUser().cUserID == u"s", c.accepted);

    ModalResponder responder;
    responder.AnswerDialog(u"CDlgLoginNewVer", 0, TypeAndLogin(u"s", u"pw"));
    CDlgLoginNewVer shown(factory);
    shown.InitPaths(DataRoot());
    EXPECT_EQ(shown.DoModal(), c.accepted ? IDOK : IDCANCEL);
    // A refusal shows one box, an accepted login none.
    EXPECT_EQ(responder.Count(loom::ui::ModalKind::MessageBox), c.boxes);
    // The accepted row saves an account; removing the file keeps it out of the rows that follow.
    // Removing a file that isn't there is no error.
    fs::remove(AccountFile());
  }
}

// A login that gets no answer (the service has stopped) says so, once per press, and the dialog
// stays for the next try.
TEST_F(LoginDialogE2e, ALoginWithoutAnAnswerSaysSo) {
  // A port that was free a moment ago: nothing listens there.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Zeroed, so the port is 0 and the system picks a free one at bind. getsockname then reads back
  // which one it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
  ::close(fd);
  // The port in the address is in network byte order and has to be converted.
  UsePort(ntohs(address.sin_port));
  // Each press uses a new responder and dialog, so the single message expected below is counted
  // per press.
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    ModalResponder responder;
    responder.AnswerDialog(u"CDlgLoginNewVer", 0, TypeAndLogin(u"admin", password_));
    CString factory(u"DEMO01");
    CDlgLoginNewVer dlg(factory);
    dlg.InitPaths(DataRoot());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const auto texts = responder.MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], CString(u"登录超时，请重试！"));
  }
}

// Lists two saved accounts, then deletes one with a real mouse click in the open drop list. The
// click must remove the account without choosing it, leaving the typed text and the password field
// as they were.
TEST_F(LoginDialogE2e, AccountBoxListsSavedAccountsAndDeletesOne) {
  CString factory(u"DEMO01");
  {
    CDlgLoginNewVer store(factory);
    store.InitPaths(DataRoot());
    // Saved first, so it appears last: the box shows the newest on top, with li at position 0 and
    // zhang at 1.
    store.SaveAccount(u"甲", u"DEMO01", u"zhang", u"p1", TRUE, FALSE);
    store.SaveAccount(u"乙", u"DEMO01", u"li", u"p2", TRUE, FALSE);
  }
  ModalResponder responder;
  std::vector<CString> entries;
  CString typedAfter;
  CString passwordAfter;
  responder.AnswerDialog(u"CDlgLoginNewVer", IDCANCEL, [&](CWnd& wnd) {
    auto& dlg = dynamic_cast<CDlgLoginNewVer&>(wnd);
    for (int i = 0; i < dlg.m_accountBox.GetCount(); ++i) {
      CString text;
      dlg.m_accountBox.GetLBText(i, text);
      entries.push_back(text);
    }
    EXPECT_FALSE(loom::ui::testing::SaveScreenshot(dlg, "login_dialog_accounts").empty());
    // A release in the text part chooses nothing; a click in the open drop
    // list's delete column of entry 1 ("zhang") deletes that account.
    EXPECT_FALSE(dlg.m_accountBox.m_dropList.OnRelease(20, 162, 1));
    // Emptied so that a password filled in by the selection change would be noticed.
    dlg.m_passwordEdit.SetWindowText(u"");
    auto* combo = qobject_cast<QComboBox*>(dlg.m_accountBox.GetWidget());
    EXPECT_NE(combo, nullptr);
    // EXPECT_NE doesn't stop the action, and ASSERT can't be used in a function that returns a
    // value, so the null case is guarded here.
    if (combo) {
      dlg.m_accountBox.ShowDropDown(TRUE);
      QAbstractItemView* list = combo->view();
      // The entry's rectangle is taken after the list has opened, when the view is laid out.
      const QRect entry = list->visualRect(list->model()->index(1, 0));
      // 5 pixels from the right edge falls in the delete column, at the middle of the entry's
      // height.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        QPoint(list->viewport()->width() - 5, entry.center().y()));
      EXPECT_EQ(dlg.m_accountBox.m_nDeleteIndex, 1);
      EXPECT_FALSE(dlg.m_accountBox.GetDroppedState());
    }
    dlg.OnAccountSelChange();  // the selection change of a delete click fills nothing
    dlg.GetDlgItemText(IDC_LOGIN_PASSWORD, passwordAfter);
    dlg.m_accountBox.GetWindowText(typedAfter);
    return 0;
  });
  CDlgLoginNewVer dlg(factory);
  dlg.InitPaths(DataRoot());
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(entries, (std::vector<CString>{u"li", u"zhang"}));
  EXPECT_EQ(typedAfter, u"li") << "the typed text stays";
  EXPECT_TRUE(passwordAfter.IsEmpty());

  CDlgLoginNewVer reader(factory);
  reader.InitPaths(DataRoot());
  reader.LoadAccounts();
  // The dialog was cancelled, yet the account is gone from the file: a deletion is saved at once.
  ASSERT_EQ(reader.Accounts().GetCount(), 1);
  EXPECT_EQ(reader.Accounts().GetAt(0)->GetLoginId(), u"li");
}

// Each environment has its own account folder. A folder without a file takes a copy of the one in
// the data root, and from then on its own file is kept. The environment is a global and is set
// before each dialog is made.
TEST_F(LoginDialogE2e, AccountFolderFollowsTheEnvironmentAndIsSeededOnce) {
  const fs::path older = home_ / "root" / "用户文件" / "订单";
  fs::create_directories(older);
  CString factory(u"DEMO01");
  {
    // An older file of the data root seeds the folder of the environment.
    g_serverEnvironment = u"TEST";
    CDlgLoginNewVer store(factory);
    store.InitPaths(DataRoot());
    store.SaveAccount(u"测", u"DEMO01", u"tester", u"", FALSE, FALSE);
    // Uses the file just saved under TEST as the older file, so it is valid and holds one account,
    // tester.
    fs::copy_file(DiskPath(store.GetAccountFile()), older / "ConfigSvr.dat");
  }
  EXPECT_TRUE(fs::exists(home_ / "data" / "dadudarid" / "roziv_test" / "ConfigSvr.dat"));
  g_serverEnvironment = u"LOCAL";
  CDlgLoginNewVer local(factory);
  local.InitPaths(DataRoot());
  local.LoadAccounts();
  ASSERT_EQ(local.Accounts().GetCount(), 1) << "seeded from the data root";
  // Makes the folder's file differ from the older one: two accounts against one.
  local.SaveAccount(u"本", u"DEMO01", u"local", u"", FALSE, FALSE);

  g_serverEnvironment = u"update";
  CDlgLoginNewVer update(factory);
  update.InitPaths(DataRoot());
  EXPECT_GE(update.GetAccountFile().Find(u"roziv_update"), 0);
  // Back to LOCAL, both for the next dialog and for later tests in this process, whose AccountFile
  // path depends on it.
  g_serverEnvironment = u"LOCAL";
  CDlgLoginNewVer again(factory);
  again.InitPaths(DataRoot());
  again.LoadAccounts();
  // Seeding a second time would have brought back the older file with its single account, so 2
  // shows that it didn't happen.
  EXPECT_EQ(again.Accounts().GetCount(), 2) << "an existing file is never replaced";
}

}  // namespace
