// 员工管理 (page 209) through the frame against loomserve: the list, deleting ticked or selected
// members and the refusals, modifying with refused updates and bindings, the editor's rules for a
// stored member, adding with the new id taken from the insert's reply, the buttons after the
// editor, printing to the PDF printer, and no password in the log.
#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <functional>

#include "DlgStaffInfo.h"
#include "DlgStaffMgnTab.h"
#include "FileHelpers.h"
#include "Golden.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PdfPrinterJournal.h"
#include "RequestLogSink.h"
#include "StaffE2eFixture.h"
#include "SystemMgnPages.h"
#include "TempFolder.h"
#include "TextHelpers.h"

namespace {

class StaffPageE2eTest : public StaffE2eTest {
 protected:
  void SetUp() override {
    StaffE2eTest::SetUp();
    RegisterSystemMgnPages();
    google::AddLogSink(&m_log);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    StaffE2eTest::TearDown();
  }
  CDlgStaffMgnTab* Open(const CString& login = CString()) {
    auto* page = OpenPage<CDlgStaffMgnTab>(209, 0, login);
    EXPECT_NE(page, nullptr);
    return page;
  }
  static CDlgBCGGrid* Grid(CDlgStaffMgnTab& page) { return page.StaffList() ? page.StaffList()->GridPanel() : nullptr; }
  // The grid row of a login id, -1 when none.
  static int RowOf(CDlgStaffMgnTab& page, const CString& userId) {
    CDlgBCGGrid* grid = Grid(page);
    int rows = 0, columns = 0;
    grid->GetGridSize(rows, columns);
    for (int row = 0; row < rows; ++row) {
      CString id;
      if (grid->GetCellText(id, row, u"cUserID") && id == userId) return row;
    }
    return -1;
  }
  static void SelectRow(CDlgStaffMgnTab& page, const CString& userId) {
    ASSERT_GE(RowOf(page, userId), 0) << userId.ToUtf8();
    Grid(page)->SelectRow(RowOf(page, userId));
  }
  // Ticks the rows, with the grid's multi-row selection switched on as its menu does.
  static void TickRows(CDlgStaffMgnTab& page, std::initializer_list<const char16_t*> userIds) {
    tag_GridCtrl_TableAtrri attr;
    Grid(page)->GetTableAttrFromGrid(attr);
    attr.isMultiRowSelect = 1;
    Grid(page)->SetTableAttrEx(attr, 2);
    Grid(page)->ReloadGrid(TRUE);
    std::vector<int> rows;
    for (const char16_t* id : userIds) rows.push_back(RowOf(page, id));
    EXPECT_TRUE(Grid(page)->SetCheckedRows(rows, TRUE));
    EXPECT_EQ(page.StaffList()->GetCheckedUserIDs().size(), userIds.size());
  }
  static void Press(CWnd& page, UINT id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static bool Exists(const CString& userId) { return CDBPersonInfoData::RequestInfo(userId) != FALSE; }
  // Staff without a login, made by the administrator when missing.
  static void AddWorker(const char* id) {
    if (Exists(CString(id))) return;
    const std::string body = std::string("{\"cUserID\":\"") + id + "\",\"cUserName\":\"" + id +
                             "\",\"cPermissionScheme\":\"普通员工\",\"iCanLogin\":0,\"cUCode\":\"DEMO01\"}";
    EXPECT_TRUE(HttpPost(u"/basic/user/insert", CString(body), u"", TRUE));
  }
  // The next request to the path is refused with the message, or answered with the data.
  static void NextReply(const char* path, const char16_t* mesg, const char16_t* data = u"") {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", mesg) + HttpQueryParam(u"data", data), FALSE,
        u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // The editor in edit mode answered by act, ending with `result` unless act closed it.
  void AnswerEditor(int result, const std::function<void(CDlgStaffInfo&)>& act) {
    m_responder.AnswerDialog(u"CDlgStaffInfo", result, [act](CWnd& window) {
      act(dynamic_cast<CDlgStaffInfo&>(window));
      return 0;
    });
  }
  static std::vector<CString> Tips() { return TipTexts(); }
  static bool TipShown(const CString& text) {
    const auto tips = TipTexts();
    return std::find(tips.begin(), tips.end(), text) != tips.end();
  }
  static int Bindings(const CString& userId) {
    CDBPersonInfoData user;
    user.cUserID = userId;
    if (!user.RequestByUserId()) return -1;
    CDBUserBindProcessList bindings;
    bindings.RequestListByUser(user.ID);
    return bindings.GetCount();
  }

  RequestLogSink m_log;
};

TEST_F(StaffPageE2eTest, ThePageListsTheStaffAndRenamesColumnsWithoutAskingAgain) {
  CDlgStaffMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  CDBPersonInfo_VList staff;
  ASSERT_TRUE(staff.RequestList(-1));
  int rows = 0, columns = 0;
  Grid(*page)->GetGridSize(rows, columns);
  EXPECT_EQ(rows, staff.GetCount());
  CString text;
  Grid(*page)->GetCellText(text, RowOf(*page, u"zhaoliu"), u"cbindPro");
  EXPECT_EQ(text.Find(u"横机"), 0) << "a manager shows every process";
  Grid(*page)->GetCellText(text, RowOf(*page, u"zhangsan"), u"cPassword");
  EXPECT_EQ(text, CString(u"******"));
  EXPECT_TRUE(page->GetDlgItem(IDC_STAFF_MGN_HELP_VIDEO)->IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*page, "staff_page");
  // A field-settings change renames the columns from the data the grid holds.
  m_log.Clear();
  page->SendMessage(UM_FIELD_SETTINGS_CHANGED, 0, 0);
  EXPECT_EQ(m_log.Count("/basic/user/list/view"), 0);
  Grid(*page)->GetGridSize(rows, columns);
  EXPECT_EQ(rows, staff.GetCount());
}

TEST_F(StaffPageE2eTest, DeletingSendsTheTickedOrTheSelectedIdsAndRefusesAdminAndOneself) {
  for (const char* id : {"del1", "del2", "del3", "del4"}) AddWorker(id);
  CDlgStaffMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  // admin or oneself among the ticked: nothing deleted, nothing asked.
  const struct {
    const char* name;
    std::initializer_list<const char16_t*> ticked;
    const char16_t* tip;
  } refused[] = {{"admin among them", {u"del1", u"admin"}, u"不允许删除超级管理员admin！"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    TickRows(*page, c.ticked);
    m_log.Clear();
    Press(*page, IDC_STAFF_MGN_DELETE);
    EXPECT_EQ(LastTip(), CString(c.tip));
    EXPECT_EQ(m_log.Count("/basic/user/delete"), 0);
    Grid(*page)->CheckAllRows(FALSE, FALSE);
  }
  EXPECT_TRUE(Exists(u"del1"));
  // Two ticked: one request with both; the answer no first.
  TickRows(*page, {u"del1", u"del2"});
  m_responder.AnswerMessageBox(IDNO);
  Press(*page, IDC_STAFF_MGN_DELETE);
  EXPECT_TRUE(Exists(u"del1"));
  TickRows(*page, {u"del1", u"del2"});
  m_responder.AnswerMessageBox(IDYES);
  m_log.Clear();
  Press(*page, IDC_STAFF_MGN_DELETE);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"确定删除员工信息吗？"));
  EXPECT_EQ(LastTip(), CString(u"删除用户成功！"));
  EXPECT_EQ(m_log.Count("/basic/user/delete"), 1);
  EXPECT_NE(m_log.Last("/basic/user/delete").find("[\"del1\",\"del2\"]"), std::string::npos);
  EXPECT_FALSE(Exists(u"del1"));
  EXPECT_FALSE(Exists(u"del2"));
  EXPECT_EQ(RowOf(*page, u"del1"), -1);
  // None ticked: the selected one.
  SelectRow(*page, u"del3");
  m_responder.AnswerMessageBox(IDYES);
  Press(*page, IDC_STAFF_MGN_DELETE);
  EXPECT_FALSE(Exists(u"del3"));
  EXPECT_TRUE(Exists(u"del4"));
  // Another duty may not delete; oneself is refused.
  CDBPersonInfoData& user = theApp().m_currentUser;
  const CString duty = user.cUserDuty;
  user.cUserDuty = u"车间主任";
  SelectRow(*page, u"del4");
  Press(*page, IDC_STAFF_MGN_DELETE);
  EXPECT_EQ(LastTip(), CString(u"职务为【超级管理员】或【管理员】或【部门主管】才可以操作"));
  user.cUserDuty = duty;
  TickRows(*page, {u"del4"});
  const CString own = user.cUserID;
  user.cUserID = u"del4";
  Press(*page, IDC_STAFF_MGN_DELETE);
  EXPECT_EQ(LastTip(), CString(u"不允许删除自己！"));
  user.cUserID = own;
  EXPECT_TRUE(Exists(u"del4"));
}

TEST_F(StaffPageE2eTest, ModifyingShowsRefusalsAndReloadsTheList) {
  AddWorker("mod1");
  CDlgStaffMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  Press(*page, IDC_STAFF_MGN_MODIFY);
  EXPECT_EQ(LastTip(), CString(u"请选择需要修改的账户！"));
  const struct {
    const char* name;
    const char* refusedPath;
    std::vector<CString> tips;
    const char16_t* savedName;
  } cases[] = {
      {"the update refused", "/basic/user/update", {u"修改失败！"}, u"mod1"},
      {"the bindings refused", "/basic/user/insert/bind", {u"更新绑定工序失败！", u"修改成功！"}, u"改名一"},
      {"both taken", nullptr, {u"修改成功！"}, u"改名二"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseTips();
    SelectRow(*page, u"mod1");
    if (c.refusedPath) NextReply(c.refusedPath, u"测试拒绝");
    AnswerEditor(IDOK, [&](CDlgStaffInfo& editor) {
      EXPECT_EQ(page->State(), 1);
      EXPECT_FALSE(page->GetDlgItem(IDC_STAFF_MGN_ADD)->IsWindowEnabled());
      SetInputGridValue(editor.InputGrid(), u"cUserName", n == 0 ? u"不存" : (n == 1 ? u"改名一" : u"改名二"));
    });
    m_log.Clear();
    Press(*page, IDC_STAFF_MGN_MODIFY);
    for (const CString& tip : c.tips) EXPECT_TRUE(TipShown(tip)) << tip.ToUtf8();
    EXPECT_EQ(m_log.Count("/basic/user/list/view"), 1) << "the list reloaded";
    CDBPersonInfoData stored;
    stored.cUserID = u"mod1";
    ASSERT_TRUE(stored.RequestByUserId());
    EXPECT_EQ(stored.cUserName, CString(c.savedName));
    EXPECT_EQ(page->State(), -1);
    EXPECT_TRUE(page->GetDlgItem(IDC_STAFF_MGN_ADD)->IsWindowEnabled());
    ++n;
  }
  // Cancelling the editor reloads too.
  SelectRow(*page, u"mod1");
  AnswerEditor(IDCANCEL, [](CDlgStaffInfo&) {});
  m_log.Clear();
  Press(*page, IDC_STAFF_MGN_MODIFY);
  EXPECT_EQ(m_log.Count("/basic/user/list/view"), 1);
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL);
  m_log.Clear();
  Press(*page, IDC_STAFF_MGN_ADD);
  EXPECT_EQ(m_log.Count("/basic/user/list/view"), 1);
}

// A stored member who may log in: an empty password row keeps the password; one who could not
// log in needs one when 允许登录 is ticked.
TEST_F(StaffPageE2eTest, AnEmptyPasswordRowKeepsTheStoredPassword) {
  AddLogin("pwkeep", "普通员工", "文员");
  AddWorker("pwnew");
  CDlgStaffMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  SelectRow(*page, u"pwkeep");
  AnswerEditor(IDOK, [](CDlgStaffInfo& editor) {
    EXPECT_EQ(GetInputGridValue(editor.InputGrid(), u"cPassword"), CString());
    SetInputGridValue(editor.InputGrid(), u"cUserMemo", u"改了备注");
  });
  Press(*page, IDC_STAFF_MGN_MODIFY);
  EXPECT_EQ(LastTip(), CString(u"修改成功！"));
  EXPECT_TRUE(LoginAs("pwkeep")) << "the password stayed";
  ASSERT_TRUE(LoginAsAdministrator());

  SelectRow(*page, u"pwnew");
  AnswerEditor(IDCANCEL, [](CDlgStaffInfo& editor) {
    editor.m_chkCanLogin.SetCheck(BST_CHECKED);
    editor.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(LastTip(), CString(u"密码不能为空!"));
    EXPECT_TRUE(editor.IsWindowVisible());
    editor.m_chkCanLogin.SetCheck(BST_UNCHECKED);
  });
  Press(*page, IDC_STAFF_MGN_MODIFY);
}

// A password typed into the password cell and confirmed at once with 确定, the cell still being
// edited, is the one the next login takes; the old one no longer logs in.
TEST_F(StaffPageE2eTest, APasswordTypedInTheCellIsTheOneTheNextLoginTakes) {
  AddLogin("pwset", "普通员工", "文员");
  CDlgStaffMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  SelectRow(*page, u"pwset");
  const CString fresh = u"Admin-Set7";
  bool typed = false;
  AnswerEditor(IDOK, [&](CDlgStaffInfo& editor) {
    CBCGPGridItem* cell = GetInputGridValueItem(editor.InputGrid(), u"cPassword");
    ASSERT_NE(cell, nullptr);
    CBCGPGridCtrl* grid = editor.InputGrid();
    grid->SetCurSel(cell->GetGridItemID());
    ASSERT_TRUE(grid->EditItem(cell->GetParentRow()));
    auto* edit = dynamic_cast<CEdit*>(grid->GetInPlaceEditWnd());
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(fresh);
    typed = true;
  });
  Press(*page, IDC_STAFF_MGN_MODIFY);
  ASSERT_TRUE(typed);
  EXPECT_EQ(LastTip(), CString(u"修改成功！"));
  EXPECT_FALSE(LoginAs("pwset")) << "the old password still logs in";
  EXPECT_TRUE(httpstest::LoginThroughRequestLayer("pwset", fresh.ToUtf8()));
  EXPECT_FALSE(httpstest::LoginThroughRequestLayer("pwset", "nonsense"));
  ASSERT_TRUE(LoginAsAdministrator());
}

// The new member's id comes from the insert's reply; without one the red tip says the bindings
// were not sent, and the member still counts as added.
TEST_F(StaffPageE2eTest, AnAddedMembersBindingsGoWithTheIdOfTheInsertsReply) {
  ASSERT_TRUE(OpenFrame());
  auto fill = [](const char16_t* id) {
    return [id](CWnd& window) {
      auto& editor = dynamic_cast<CDlgStaffInfo&>(window);
      SetInputGridValue(editor.InputGrid(), u"cUserID", id);
      SetInputGridValue(editor.InputGrid(), u"cUserName", id);
      editor.m_listProcesses.SetCheck(1, 1);
      return 0;
    };
  };
  // The read-back would fail: the insert's id serves.
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, fill(u"fromreply"));
  NextReply("/basic/user/info", u"", u"");
  NextReply("/basic/user/info", u"测试拒绝");
  EXPECT_EQ(AddStaffThroughEditor(), 1);
  EXPECT_TRUE(TipShown(u"保存成功"));
  EXPECT_EQ(Bindings(u"fromreply"), 1);
  // An insert answered without an id and no member to read back: no bindings, the red tip.
  CloseTips();
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, fill(u"noid"));
  NextReply("/basic/user/insert", u"", u"true");
  EXPECT_EQ(AddStaffThroughEditor(), 1);
  EXPECT_TRUE(TipShown(u"绑定工序失败！"));
  EXPECT_FALSE(TipShown(u"保存成功"));
}

// Without 140 删除 stays disabled, also after the editor; a double click edits only with 141.
TEST_F(StaffPageE2eTest, TheButtonsFollowTheRightsAlsoAfterTheEditor) {
  MakeScheme(u"只改", u"31,141");
  MakeScheme(u"只看", u"31");
  AddLogin("onlymod", "只改", "部门主管");
  AddLogin("onlysee", "只看", "部门主管");
  AddWorker("dbl1");
  const struct {
    const char* login;
    bool modify;
  } cases[] = {{"onlymod", true}, {"onlysee", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.login);
    CloseFrame();
    CDlgStaffMgnTab* page = Open(CString(c.login));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetDlgItem(IDC_STAFF_MGN_DELETE)->IsWindowEnabled());
    EXPECT_EQ(page->GetDlgItem(IDC_STAFF_MGN_MODIFY)->IsWindowEnabled() != FALSE, c.modify);
    m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL);
    Press(*page, IDC_STAFF_MGN_ADD);
    EXPECT_FALSE(page->GetDlgItem(IDC_STAFF_MGN_DELETE)->IsWindowEnabled());
    EXPECT_TRUE(page->GetDlgItem(IDC_STAFF_MGN_ADD)->IsWindowEnabled());
    SelectRow(*page, u"dbl1");
    // The editor, cancelled, reloads the list; refused, nothing is asked.
    m_log.Clear();
    page->SendMessage(UM_STAFF_EDIT_REQUEST, 0, 1);
    EXPECT_EQ(m_log.Count("/basic/user/list/view"), c.modify ? 1 : 0);
  }
}

TEST_F(StaffPageE2eTest, PrintingEveryRowGoesToThePdfPrinterWithTheQrCode) {
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  CDlgStaffMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  const CString path = CDlgStaffMgnTab::PrintTemplatePath();
  const std::filesystem::path disk = DiskPath(path);
  std::filesystem::create_directories(disk.parent_path());
  std::filesystem::copy_file(loom::testing::TestDataDir().parent_path().parent_path() / "Loomdesk" / "print" / "Rpts" /
                                 "员工管理" / "员工管理.repx",
                             disk, std::filesystem::copy_options::overwrite_existing);
  // The printers of a folder's templates are kept beside the folder.
  WriteIniValue(u"Printer", u"员工管理.repx", u"PDF打印机", path.Left(path.ReverseFind(u'\\')) + u"PrinterInfo.ini");
  // Nothing ticked and the answer no: nothing printed.
  m_responder.AnswerMessageBox(IDNO);
  Press(*page, IDC_STAFF_MGN_PRINT);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"未选择数据是否全部打印?"));
  EXPECT_TRUE(loom::testing::ReadPrintJobs(print).empty());
  m_responder.AnswerMessageBox(IDYES);
  Press(*page, IDC_STAFF_MGN_PRINT);
  const auto jobs = loom::testing::ReadPrintJobs(print);
  ASSERT_EQ(jobs.size(), 1u);
  int rows = 0, columns = 0;
  Grid(*page)->GetGridSize(rows, columns);
  EXPECT_EQ(jobs[0].first, "主单:" + std::to_string(rows));
  EXPECT_EQ(jobs[0].second, "成功");
  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(print.Disk("out"))) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string picture = loom::ui::testing::ScreenshotDir() + "/staff_print";
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  ASSERT_EQ(std::system(("pdftoppm -png -r 150 -singlefile '" + pdfs[0].string() + "' '" + picture + "'").c_str()), 0);
  const std::string codes = print.Disk("codes.txt").string();
  std::system(("zbarimg -q --raw '" + picture + ".png' > '" + codes + "'").c_str());
  std::ifstream in(codes);
  const std::string read{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(read.find("张三"), std::string::npos) << read;
}

// The log after an add and a modify holds no password, neither in clear nor as Base64.
TEST_F(StaffPageE2eTest, TheLogHoldsNoPasswordAfterAnAddAndAModify) {
  CDlgStaffMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  const CString password = u"Secret-Pw9";
  m_log.Clear();
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [&](CWnd& window) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(window);
    SetInputGridValue(editor.InputGrid(), u"cUserID", u"logsafe");
    SetInputGridValue(editor.InputGrid(), u"cUserName", u"日志");
    SetInputGridValue(editor.InputGrid(), u"cPassword", password);
    editor.m_chkCanLogin.SetCheck(BST_CHECKED);
    return 0;
  });
  Press(*page, IDC_STAFF_MGN_ADD);
  ASSERT_TRUE(Exists(u"logsafe"));
  SelectRow(*page, u"logsafe");
  AnswerEditor(IDOK, [&](CDlgStaffInfo& editor) {
    SetInputGridValue(editor.InputGrid(), u"cPassword", password);
    loom::ui::testing::SaveScreenshot(editor, "staff_editor");
  });
  Press(*page, IDC_STAFF_MGN_MODIFY);
  EXPECT_EQ(LastTip(), CString(u"修改成功！"));
  EXPECT_GE(m_log.Count("/basic/user/insert"), 1);
  EXPECT_GE(m_log.Count("/basic/user/update"), 1);
  EXPECT_EQ(m_log.Count(password.ToUtf8()), 0);
  EXPECT_EQ(m_log.Count(CBase64::EncodeText(password).ToUtf8()), 0);
}

}  // namespace
