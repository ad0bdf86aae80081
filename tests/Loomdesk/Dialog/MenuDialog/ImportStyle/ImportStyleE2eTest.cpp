// 从版房导入款式 against loomserve's pattern room: the styles listed for the account, Enter on a
// customer style number (one, none, several), a pick of a twice-listed style, a refused account,
// a check without reply, what OK writes and Cancel leaves, no password in the log, and the
// password edit's reveal button.
#include <glog/logging.h>

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AccountSecret.h"
#include "BCGPEdit.h"
#include "Base64.h"
#include "DlgImportStyle.h"
#include "HttpHelpers.h"
#include "IniFile.h"
#include "PageE2eTest.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "TempFolder.h"

namespace {

// Runs CDlgImportStyle as a real modal dialog against the service. SetUp opens the frame and seeds
// four style listings under one room account; Run then points a dialog at the test's own ini and
// key files, queues the test's steps with m_responder and calls DoModal. The steps run while the
// dialog is open, and the queued result closes it afterwards. What OK or Cancel left behind is
// then read from the dialog's getters and from the ini file.
constexpr char kRoom[] = "BF01";
constexpr char kRoomUser[] = "banfang";
// A quotation mark and a backslash: the bodies must carry them escaped.
constexpr char kPassword[] = "p\"w\\x-77";
// The same password as a complete JSON string, outer quotation marks included, so SeedStyle adds
// none around it. Change it together with kPassword, or the seeded account and the typed one no
// longer match.
constexpr char kPasswordJson[] = R"("p\"w\\x-77")";

// Collects what glog writes while the object lives. The threshold drops to 0 so that INFO lines
// reach the sink too; FLAGS_minloglevel is global to the process, so the destructor puts the old
// value back.
class LogLines : public google::LogSink {
 public:
  LogLines() : m_level(FLAGS_minloglevel) {
    FLAGS_minloglevel = 0;
    google::AddLogSink(this);
  }
  ~LogLines() override {
    google::RemoveLogSink(this);
    FLAGS_minloglevel = m_level;
  }
  using google::LogSink::send;
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    // glog calls send on the thread that logs, so appending and Text share the lock.
    std::lock_guard lock(m_mutex);
    // The message is given by pointer and length and need not end in a null character.
    m_text.append(message, length).push_back('\n');
  }
  std::string Text() {
    std::lock_guard lock(m_mutex);
    return m_text;
  }

 private:
  int m_level;
  std::mutex m_mutex;
  std::string m_text;
};

class ImportStyleE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
    // Two styles share a customer number; BF-3 is listed with two editions.
    SeedStyle("BF-1", "C-2", "V1");
    SeedStyle("BF-2", "C-2", "V1");
    SeedStyle("BF-3", "C-3", "V1");
    SeedStyle("BF-3", "C-9", "V2");
  }
  // Seeds one listing. The arguments go into the JSON unescaped, so they must not contain
  // quotation marks or backslashes. A failed ASSERT leaves just this helper, but gtest then skips
  // the test body, because the fatal failure happened during SetUp.
  void SeedStyle(const char* number, const char* cusNumber, const char* edition) {
    const std::string body = std::string(R"({"cUCode":")") + kRoom + R"(","cUserID":")" + kRoomUser +
                             R"(","cPassword":)" + kPasswordJson + R"(,"cStyleNo":")" + number +
                             R"(","cCusKuanhao":")" + cusNumber + R"(","cEdition":")" + edition +
                             R"(","data":{"kuanshi":[]}})";
    std::unique_ptr<CStandardResult> result(
        HttpPostGetResult(u"/basic/test/bf/seed/style", CString::FromUtf8(body), CString(), TRUE));
    ASSERT_TRUE(result && result->IsSuccess()) << (result ? result->mesg.ToUtf8() : std::string("no reply"));
  }
  // The dialog over the test's own settings file and key.
  void Prepare(CDlgImportStyle& dialog) {
    // Both paths have to be set before DoModal, since the edits are already filled from these
    // files when the test's steps run.
    dialog.m_strSettingsFile = m_ini;
    dialog.m_strKeyFile = m_key;
  }
  static void TypeAccount(CWnd& dialog, const CString& room, const CString& user, const CString& password) {
    dialog.SetDlgItemText(IDC_IMPORT_STYLE_ACCOUNT, room);
    dialog.SetDlgItemText(IDC_IMPORT_STYLE_USER, user);
    dialog.SetDlgItemText(IDC_IMPORT_STYLE_PASSWORD, password);
  }
  static CString Text(CWnd& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
  }
  // Sends the message of a pick from the list: wParam is the address of the style edit, lParam two
  // texts, style number first and edition second. The array may live on the stack because
  // SendMessage returns after the handler has finished.
  static void Pick(CDlgImportStyle& dialog, const CString& styleNo, const CString& edition) {
    CString texts[2] = {styleNo, edition};
    dialog.SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&dialog.GetStyleEdit()),
                       reinterpret_cast<LPARAM>(texts));
  }
  // Queues act and opens the dialog. The 0 returned to the responder leaves the given result in
  // force. Capturing act by reference is fine, as DoModal runs it before Run returns.
  INT_PTR Run(CDlgImportStyle& dialog, int result, const std::function<void(CDlgImportStyle&)>& act) {
    Prepare(dialog);
    m_responder.AnswerDialog(u"CDlgImportStyle", result, [&](CWnd& wnd) {
      act(dynamic_cast<CDlgImportStyle&>(wnd));
      return 0;
    });
    return dialog.DoModal();
  }

  TempFolder m_folder;
  CString m_ini = CString(m_folder.Disk("ConfigSvr.ini").string());
  CString m_key = CString(m_folder.Disk("key").string());
};

TEST_F(ImportStyleE2eTest, TheListEnterAndAPickChooseAStyleAndOkKeepsTheAccount) {
  // Created before the dialog, so the log of the whole session is searched at the end.
  LogLines log;
  CDlgImportStyle dialog;
  const INT_PTR result = Run(dialog, IDOK, [&](CDlgImportStyle& d) {
    // No [BANFANG] yet: empty edits.
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_ACCOUNT), CString());
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_PASSWORD), CString());
    GridTableMap rows;
    EXPECT_EQ(d.ProvideEditions(rows, 0), 0);
    EXPECT_EQ(LastTip(), CString(u"版房账号/密码不为空，请输入！"));

    TypeAccount(d, CString(kRoom), CString(kRoomUser), CString::FromUtf8(kPassword));
    // One row per listing, not per style: BF-3 counts twice, which makes 4.
    ASSERT_EQ(d.ProvideEditions(rows, 0), 4);
    EXPECT_EQ(rows.at(0).at(u"StyleNo").m_strText, CString(u"BF-1"));
    EXPECT_EQ(rows.at(0).at(u"CusCode").m_strText, CString(u"C-2"));
    EXPECT_EQ(rows.at(3).at(u"VersionNo").m_strText, CString(u"V2"));

    // Enter: none listed, one listed, two listed (the pick list opens).
    d.GetStyleEdit().SetWindowText(u"C-404");
    d.OnEnterInStyleEdit();
    EXPECT_EQ(LastTip(), CString(u"未查询到该款号！"));
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_NO), CString());
    // C-9 belongs to the V2 listing of BF-3 alone, so the single match is taken without a pick
    // list.
    d.GetStyleEdit().SetWindowText(u"C-9");
    d.OnEnterInStyleEdit();
    EXPECT_EQ(d.GetStyleNo(), CString(u"BF-3"));
    EXPECT_EQ(d.GetCusStyleNo(), CString(u"C-9"));
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_EDITION), CString(u"V2"));
    // C-2 matches BF-1 and BF-2. The answer must be queued before Enter opens the list; Pending()
    // at 0 proves that it did open, and after Cancel the earlier choice BF-3 is still there.
    m_responder.AnswerDialog(u"CEditPopupDlg_Style", IDCANCEL);
    d.GetStyleEdit().SetWindowText(u"C-2");
    d.OnEnterInStyleEdit();
    EXPECT_EQ(m_responder.Pending(), 0u);
    EXPECT_EQ(d.GetStyleNo(), CString(u"BF-3"));

    // A pick of the twice-listed style takes the first listing's customer number.
    Pick(d, u"BF-3", u"V2");
    EXPECT_EQ(d.GetStyleNo(), CString(u"BF-3"));
    EXPECT_EQ(d.GetCusStyleNo(), CString(u"C-3"));
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_NO), CString(u"BF-3"));
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_EDITION), CString(u"V2"));
    loom::ui::testing::SaveScreenshot(d, "style_import");
  });
  ASSERT_EQ(result, IDOK);
  CString room, user, password;
  dialog.GetAccount(room, user, password);
  EXPECT_EQ(room, CString(kRoom));
  EXPECT_EQ(password, CString::FromUtf8(kPassword));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"UCODE", m_ini), CBase64::EncodeText(CString(kRoom)));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"UID", m_ini), CBase64::EncodeText(CString(kRoomUser)));
  const CString pwd = ReadIniValue(u"BANFANG", u"PWD", m_ini);
  EXPECT_NE(pwd, CBase64::EncodeText(CString::FromUtf8(kPassword)));
  EXPECT_EQ(pwd.Find(CString::FromUtf8(kPassword)), -1);
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"PART", m_ini), CString(u"衣长/胸宽"));
  EXPECT_EQ(log.Text().find("p\"w\\x-77"), std::string::npos);
  // A logged request body would carry the password in its escaped form, so that spelling is
  // searched for as well.
  EXPECT_EQ(log.Text().find("p\\\"w\\\\x-77"), std::string::npos);

  // Opened again: the kept account fills the edits.
  CDlgImportStyle again;
  Run(again, IDCANCEL, [&](CDlgImportStyle& d) {
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_ACCOUNT), CString(kRoom));
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_USER), CString(kRoomUser));
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_PASSWORD), CString::FromUtf8(kPassword));
  });
}

TEST_F(ImportStyleE2eTest, AWrongPasswordShowsTheServicesMessageAndOkNeedsAllItsParts) {
  CDlgImportStyle dialog;
  const INT_PTR result = Run(dialog, IDCANCEL, [&](CDlgImportStyle& d) {
    TypeAccount(d, CString(kRoom), CString(kRoomUser), u"wrong");
    GridTableMap rows;
    EXPECT_EQ(d.ProvideEditions(rows, 0), 0);
    EXPECT_EQ(LastTip(), CString(u"版房账号或密码错误"));
    EXPECT_TRUE(d.GetEditions().empty());

    TypeAccount(d, CString(kRoom), CString(), u"x");
    // The user is empty although a password is typed: one missing part is enough for the refusal.
    d.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(LastTip(), CString(u"版房账号/密码为空！"));
    TypeAccount(d, CString(kRoom), CString(kRoomUser), CString::FromUtf8(kPassword));
    d.SendMessage(WM_COMMAND, IDOK, 0);
    // With the account complete the check gets as far as the style number, which is still empty.
    EXPECT_EQ(LastTip(), CString(u"款号为空！"));
    EXPECT_TRUE(d.IsWindowVisible());
  });
  EXPECT_EQ(result, IDCANCEL);
  // Cancel writes nothing.
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"UCODE", m_ini), CString());
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"PWD", m_ini), CString());
}

// The password edit's reveal button shows the password while it is held down, and only then.
TEST_F(ImportStyleE2eTest, TheRevealButtonShowsThePasswordWhileHeld) {
  CDlgImportStyle dialog;
  Run(dialog, IDCANCEL, [&](CDlgImportStyle& d) {
    auto* edit = dynamic_cast<CBCGPEdit*>(d.GetDlgItem(IDC_IMPORT_STYLE_PASSWORD));
    // act returns void, so a failed ASSERT leaves the lambda early and Run still closes the
    // dialog.
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsPasswordPreviewEnabled());
    auto* line = qobject_cast<QLineEdit*>(edit->GetWidget());
    QWidget* button = edit->GetPasswordPreviewButton();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(button, nullptr);
    edit->SetWindowText(u"秘密1");
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    // Press and release are sent separately so that the echo mode can be read in between, while
    // the button is down.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    // Masking concerns the display alone; the dialog still reads the real text.
    EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_PASSWORD), CString(u"秘密1"));
  });
}

TEST_F(ImportStyleE2eTest, ALegacyPasswordIsReadAndWrittenProtectedAtOk) {
  WriteIniValue(u"BANFANG", u"UCODE", CBase64::EncodeText(CString(kRoom)), m_ini);
  WriteIniValue(u"BANFANG", u"UID", CBase64::EncodeText(CString(kRoomUser)), m_ini);
  // Seeds the older form of the file, in which the password is merely Base64.
  WriteIniValue(u"BANFANG", u"PWD", CBase64::EncodeText(CString::FromUtf8(kPassword)), m_ini);
  WriteIniValue(u"BANFANG", u"PART", u"衣长/袖长", m_ini);
  CDlgImportStyle dialog;
  ASSERT_EQ(Run(dialog, IDOK,
                [&](CDlgImportStyle& d) {
                  EXPECT_EQ(Text(d, IDC_IMPORT_STYLE_PASSWORD), CString::FromUtf8(kPassword));
                  GridTableMap rows;
                  // Four rows mean that the service accepted the decoded password.
                  EXPECT_EQ(d.ProvideEditions(rows, 0), 4);
                  // OK is refused without a style number, so one has to be picked before the
                  // dialog can close with IDOK.
                  Pick(d, u"BF-1", u"V1");
                }),
            IDOK);
  EXPECT_EQ(dialog.GetCusStyleNo(), CString(u"C-2"));
  // A second CAccountSecret on the same key file can read the value, so nothing depends on the
  // dialog's own object.
  CAccountSecret secret(m_key);
  CString password;
  EXPECT_EQ(secret.Unprotect(ReadIniValue(u"BANFANG", u"PWD", m_ini), password), CAccountSecret::Kind::Protected);
  EXPECT_EQ(password, CString::FromUtf8(kPassword));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"PART", m_ini), CString(u"衣长/袖长"));
}

}  // namespace
