// The role x page x action table of the administration pages: for each kind of user and each
// action, whether the client lets it happen and what loomserve answers to the same request sent
// directly. A row is one action; later pages append theirs to the rows.
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "DBGlobalSet.h"
#include "DialogTemplate.h"
#include "DlgGlobalSetTab.h"
#include "DlgNoticeConfig.h"
#include "DlgPermission.h"
#include "DlgStaffInfo.h"
#include "DlgStaffMgnTab.h"
#include "DlgTabModifyPwd.h"
#include "DuiZhangChartHelp.h"
#include "FileHelpers.h"
#include "FrameInterfaces.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "NavigationEntry.h"
#include "NavigationPages.h"
#include "Navigation_New.h"
#include "PageHost.h"
#include "QCBCGPChartVisualObject.h"
#include "RequestLogSink.h"
#include "StaffE2eFixture.h"
#include "StaffMgnRules.h"
#include "SystemMgnPages.h"
#include "TabDialog.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

namespace {

using loom::testing::PumpEvents;

// A page with a staff pick list and its 添加员工 button, as the ticket and piece-work pages have:
// the button runs AddStaffByDialog and fills the list again after an add.
class CStaffPickerTestPage : public CTabDialog {
 public:
  static constexpr UINT kTemplate = 9738;
  static constexpr UINT kAddStaff = 1001;
  CStaffPickerTestPage() : CTabDialog(kTemplate) {
    using namespace loom::ui;
    if (!FindDialogTemplate(kTemplate))
      RegisterDialogTemplate({kTemplate,
                              CString(),
                              200,
                              100,
                              kChildDialogStyle,
                              0,
                              u"MS Shell Dlg",
                              9,
                              {PushButton(u"添加员工", kAddStaff, 5, 5, 60, 14)}});
  }
  bool Lists(const CString& login) const {
    for (int i = 0; i < m_staff.GetCount(); ++i)
      if (static_cast<const CDBPersonInfo_VData*>(m_staff.GetAtIndex(i))->cUserID == login) return true;
    return false;
  }

 protected:
  DECLARE_MESSAGE_MAP()
  void OnAddStaff() {
    if (AddStaffThroughEditor()) m_staff.RequestList(0);
  }
  CDBPersonInfo_VList m_staff;
};
BEGIN_MESSAGE_MAP(CStaffPickerTestPage, CTabDialog)
  ON_BN_CLICKED(CStaffPickerTestPage::kAddStaff, &CStaffPickerTestPage::OnAddStaff)
END_MESSAGE_MAP()

enum Role { kAdmin, kSuper, kHead, kClerk, kPlain, kDuty, kRoles };
struct Account {
  const char* name;
  const char* login;
  const char* scheme;
  const char* duty;
};
constexpr Account kAccounts[kRoles] = {{"admin", "admin", "", "管理员"},
                                       {"超级管理员", "rtsuper", "普通员工", "超级管理员"},
                                       {"部门主管 (140, 141)", "rthead", "部门主管", "部门主管"},
                                       {"生产文员", "rtclerk", "生产文员", "生产文员"},
                                       {"a plain login", "rtplain", "普通员工", "挡车工"},
                                       {"管理员 without isManager", "rtduty", "生产文员", "管理员"}};
constexpr unsigned kAll = (1u << kRoles) - 1;
constexpr unsigned kAdministrators = (1u << kAdmin) | (1u << kSuper) | (1u << kDuty);
constexpr unsigned kManagers = 1u << kAdmin;  // isManager set
constexpr unsigned kStaffEditors = kAdministrators | (1u << kHead);
// Logins with a page that picks staff, or with 员工管理: they may add a member (the plain login has
// neither).
constexpr unsigned kStaffAdders = kAll & ~(1u << kPlain);
constexpr unsigned kNoRequest = 1u << 31;  // the action sends nothing of its own
constexpr char16_t kIncomeSwitch[] = u"首页显示收入支出图表";
std::string IncomeSwitchWrite(const char* value) {
  return std::string(R"({"myName":"首页显示收入支出图表","myValue":")") + value + R"(","myMemo":"","cUCode":"DEMO01"})";
}

// What loomserve answered, kept beside the row.
struct Answer {
  bool ok = false;
  std::string code, body;
};
Answer Of(const HttpReply& reply) { return {reply.Ok(), reply.Code(), reply.body}; }
// The id an insert answered (a number or a text holding one), 0 without one.
long long NewId(const HttpReply& reply) {
  if (!reply.Ok()) return 0;
  const rapidjson::Value& data = reply.Data();
  if (data.IsInt64()) return data.GetInt64();
  return data.IsString() ? std::atoll(data.GetString()) : 0;
}

class RolePageActionE2eTest : public StaffE2eTest {
 protected:
  void SetUp() override {
    StaffE2eTest::SetUp();
    RegisterSystemMgnPages();
    google::AddLogSink(&m_log);
    for (int r = kSuper; r < kRoles; ++r) AddLogin(kAccounts[r].login, kAccounts[r].scheme, kAccounts[r].duty);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    loom::testing::WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    StaffE2eTest::TearDown();
    RegisterHomePageClass({});
  }
  // Closes the income tile of the open frame's home page: by its context menu where the tile
  // shows, else by the command alone; whether the switch is 0 afterwards.
  bool CloseIncomeTile() {
    auto* home = dynamic_cast<CNavigation_New*>(m_template->GetView()->GetHomePage());
    if (!home) return false;
    auto* income = dynamic_cast<CDuiZhangChartHelp*>(home->FindTile(kTileIncome));
    if (!income) return false;
    loom::testing::WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    m_responder.AnswerMessageBox(IDOK);
    if (income->IsVisible()) {
      CPoint client = income->GetIncomeChart()->GetRect().CenterPoint();
      home->GetContainer().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
      home->GetContainer().ClientToScreen(&client);
      m_responder.AnswerMenu(ID_NAV_CLOSE);
      home->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(home->GetContainer().GetSafeHwnd()),
                        MAKELPARAM(client.x, client.y));
    } else {
      home->SendMessage(WM_COMMAND, ID_NAV_CLOSE);
    }
    const bool closed = CDBGlobalSetData::RequestValue(kIncomeSwitch) == CString(u"0");
    if (!closed) {
      EXPECT_FALSE(m_responder.MessageTexts().empty());
      if (!m_responder.MessageTexts().empty()) {
        EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"职务为【管理员】才可以操作！"));
      }
    }
    return closed;
  }
  RequestLogSink m_log;
  // A client straight to loomserve as the role.
  std::unique_ptr<HttpsClient> ClientAs(int role) {
    auto client = std::make_unique<HttpsClient>(Server());
    const HttpReply login =
        client->Login(kAccounts[role].login, role == kAdmin ? Server().AdminPassword() : std::string(kPassword),
                      Server().FactoryCode());
    EXPECT_EQ(login.status, 200) << login.body;
    return client;
  }
  static bool Enabled(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
  static std::string Worker(const std::string& id, int manager = 0) {
    return "{\"cUserID\":\"" + id + "\",\"cUserName\":\"" + id +
           "\",\"cPermissionScheme\":\"普通员工\",\"iCanLogin\":0," + "\"isManager\":" + std::to_string(manager) +
           ",\"cUCode\":\"DEMO01\"}";
  }
  // An ordinary worker made by the administrator; its id.
  static long long MakeWorker(const std::string& id) {
    HttpsClient admin(Server());
    admin.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
    HttpReply info = admin.Call("GET", "/basic/user/info", "cUserID=" + id);
    if (info.Ok() && info.Data().IsObject()) return info.Data()["ID"].GetInt64();
    HttpReply added = admin.Call("POST", "/basic/user/insert", "", Worker(id));
    EXPECT_TRUE(added.Ok()) << added.body;
    return NewId(added);
  }
};

struct RowCase {
  const char* page;
  const char* action;
  unsigned client;   // roles the client lets act
  unsigned service;  // roles loomserve lets act (kNoRequest: nothing is sent)
};

TEST_F(RolePageActionE2eTest, EachRoleOnThePagesOfAdministration) {
  const RowCase rows[] = {
      {"员工管理 209", "open", kAdministrators, kAll},
      // The page itself opens for those with 员工管理 (31); the drawer only for administrators.
      {"员工管理 209", "添加", kStaffEditors, kStaffAdders},
      {"员工管理 209", "修改 (button)", kStaffEditors, kStaffEditors},
      {"员工管理 209", "修改 (double click)", kStaffEditors, kStaffEditors},
      {"员工管理 209", "删除", kStaffEditors, kStaffEditors},
      {"员工管理 209", "打印", kStaffEditors, kNoRequest},
      {"权限方案管理", "open", kAdministrators, kAll},
      {"权限方案管理", "add", kAdministrators, kAdministrators},
      {"权限方案管理", "rename", kAdministrators, kAdministrators},
      {"权限方案管理", "delete", kAdministrators, kAdministrators},
      {"权限方案管理", "save", kAdministrators, kAdministrators},
      {"AddStaffByDialog (picker page)", "an ordinary worker", kStaffAdders, kStaffAdders},
      {"AddStaffByDialog (picker page)", "a manager", kAdministrators, kAdministrators},
      // Switching a tile off for the whole factory: isManager in the client, an administrator on the service.
      {"首页", "关闭图表 (收入支出)", kManagers, kAdministrators},
  };
  const long long target = MakeWorker("rttarget");
  for (int r = 0; r < kRoles; ++r) {
    SCOPED_TRACE(kAccounts[r].name);
    const std::string tag = std::to_string(r);
    // What the client does: the drawer's opening (the frame's rule), then the page as a jump
    // opens it (the view's rule: feature 31) and its buttons.
    CloseFrame();
    ASSERT_TRUE(ClientAs(kAdmin)->Call("POST", "/basic/global/config/update", "", IncomeSwitchWrite("1")).Ok());
    ASSERT_TRUE(r == kAdmin ? LoginAsAdministrator() : LoginAs(kAccounts[r].login));
    CDBGlobalSetList::GetShared()->RequestList(CString());
    ASSERT_TRUE(OpenFrame(CString(kAccounts[r].login)));
    m_frame->SendMessage(UM_OPEN_FUNCTION_CHECKED, 31, 0);
    const bool opened = m_template->GetView() && m_template->GetView()->GetTabCount() == 1;
    auto* page = dynamic_cast<CDlgStaffMgnTab*>(ShowFunction(209));
    const CDBPersonInfoData& user = theApp().m_currentUser;
    const bool adds = page && Enabled(*page, IDC_STAFF_MGN_ADD);
    const bool modifies = page && Enabled(*page, IDC_STAFF_MGN_MODIFY);
    const bool prints = page && Enabled(*page, IDC_STAFF_MGN_PRINT);
    const bool deletes = page && Enabled(*page, IDC_STAFF_MGN_DELETE) &&
                         StaffDeletionRefusal(user.cUserDuty, user.cUserID, {u"rtvictim"}).IsEmpty();
    // The editor, cancelled, reloads the list.
    bool doubleClickEdits = false;
    if (page) {
      page->StaffList()->GridPanel()->SelectRow(0);
      m_log.Clear();
      page->SendMessage(UM_STAFF_EDIT_REQUEST, 0, 1);
      doubleClickEdits = m_log.Count("/basic/user/list/view") > 0;
    }
    bool schemesOpen = false, managerBox = false;
    m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL, [&](CWnd& window) {
      auto& editor = dynamic_cast<CDlgStaffInfo&>(window);
      schemesOpen = editor.GetDlgItem(IDC_STAFF_INFO_PERMISSIONS)->IsWindowEnabled() != FALSE;
      managerBox = editor.m_chkManager.IsWindowEnabled() != FALSE;
      return 0;
    });
    // The editor from a picker page of the frame; a worker added there is in the page's list after.
    CStaffPickerTestPage picker;
    ASSERT_TRUE(picker.Create(CStaffPickerTestPage::kTemplate, m_frame.get()));
    auto addStaff = [&picker] {
      picker.SendMessage(WM_COMMAND, MAKEWPARAM(CStaffPickerTestPage::kAddStaff, BN_CLICKED), 0);
    };
    addStaff();
    // A worker added from a picker: the editor, the insert and the bindings of the new member.
    m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [&](CWnd& window) {
      auto& editor = dynamic_cast<CDlgStaffInfo&>(window);
      SetInputGridValue(editor.InputGrid(), u"cUserID", CString("rtw" + tag));
      SetInputGridValue(editor.InputGrid(), u"cUserName", CString("rtw" + tag));
      editor.m_listProcesses.SetCheck(1, 1);
      return 0;
    });
    addStaff();
    const bool workerAdded = picker.Lists(CString("rtw" + tag)) && LastTip() == CString(u"保存成功");
    picker.DestroyWindow();
    // The home page's tile in a frame opened again with the home page as its first tab.
    CloseFrame();
    RegisterNavigationPages();
    ASSERT_TRUE(OpenFrame(CString(kAccounts[r].login)));
    const bool tileClosed = CloseIncomeTile();
    loom::testing::WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    CloseFrame();
    RegisterHomePageClass({});
    const bool clientDoes[] = {opened,      adds,        modifies,    doubleClickEdits, deletes,
                               prints,      schemesOpen, schemesOpen, schemesOpen,      schemesOpen,
                               schemesOpen, workerAdded, managerBox,  tileClosed};
    // What loomserve answers to the same requests.
    MakeWorker("rtvictim" + tag);
    std::unique_ptr<HttpsClient> client = ClientAs(r);
    HttpsClient& direct = *client;
    const std::string schemeName = "rt_scheme" + tag;
    std::unique_ptr<HttpsClient> adminClient = ClientAs(kAdmin);
    HttpsClient& admin = *adminClient;
    admin.Call("POST", "/basic/role/add", "", "{\"roleName\":\"" + schemeName + "\"}");
    long long schemeId = 0;
    for (const auto& role : admin.Call("GET", "/basic/role/list").Data().GetArray())
      if (schemeName == role["roleName"].GetString()) schemeId = role["roleId"].GetInt64();
    const std::string update = "{\"ID\":" + std::to_string(target) + ",\"cUserMemo\":\"" + tag + "\"}";
    const HttpReply inserted = direct.Call("POST", "/basic/user/insert", "", Worker("rtd" + tag));
    const long long newId = NewId(inserted);
    const std::function<Answer()> sent[] = {
        [&] { return Of(direct.Call("POST", "/basic/user/list/view", "nIncludeManager=-1")); },
        [&] { return Of(inserted); },
        [&] { return Of(direct.Call("POST", "/basic/user/update", "", update)); },
        [&] { return Of(direct.Call("POST", "/basic/user/update", "", update)); },
        [&] { return Of(direct.Call("POST", "/basic/user/delete", "", "[\"rtvictim" + tag + "\"]")); },
        [&] { return Answer(); },
        [&] { return Of(direct.Call("GET", "/basic/role/list")); },
        [&] { return Of(direct.Call("POST", "/basic/role/add", "", "{\"roleName\":\"rt_new" + tag + "\"}")); },
        [&] {
          return Of(
              direct.Call("POST", "/basic/role/update", "",
                          "{\"roleId\":" + std::to_string(schemeId) + ",\"roleName\":\"rt_renamed" + tag + "\"}"));
        },
        [&] {
          return Of(direct.Call("POST", "/basic/menu/save/role/menu", "",
                                "{\"roleId\": \"" + std::to_string(schemeId) + "\",\"menuIds\":[1]}"));
        },
        [&] { return Of(direct.Call("POST", "/basic/role/del", "", "[" + std::to_string(schemeId) + "]")); },
        [&] {
          return Of(direct.Call(
              "POST", "/basic/user/insert/bind", "nUID=" + std::to_string(newId),
              "[{\"nProcessID\":" +
                  std::to_string(theApp().g_processList.GetCount() > 0
                                     ? static_cast<const CDBProcessData*>(theApp().g_processList.GetAtIndex(0))->ID
                                     : 0) +
                  "}]"));
        },
        [&] { return Of(direct.Call("POST", "/basic/user/insert", "", Worker("rtm" + tag, 1))); },
        [&] { return Of(direct.Call("POST", "/basic/global/config/update", "", IncomeSwitchWrite("1"))); },
    };
    // Rows of the scheme dialog in the order sent: rename and save before the delete.
    const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13};
    static_assert(std::size(order) == std::size(rows) && std::size(sent) == std::size(rows));
    Answer answers[std::size(rows)];
    for (std::size_t i = 0; i < std::size(order); ++i) answers[order[i]] = sent[i]();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      const RowCase& row = rows[i];
      SCOPED_TRACE(std::string(row.page) + " " + row.action + " as " + kAccounts[r].name);
      EXPECT_EQ(clientDoes[i], (row.client & (1u << r)) != 0);
      if (row.service & kNoRequest) continue;
      const bool allowed = (row.service & (1u << r)) != 0;
      EXPECT_EQ(answers[i].ok, allowed) << answers[i].body;
      if (!allowed) {
        EXPECT_TRUE(answers[i].code == "100403" || answers[i].code == "100409") << answers[i].body;
      }
    }
    CloseTips();
  }
}

// A query value with the characters a Base64 text holds escaped.
std::string QueryEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '+' || c == '/' || c == '=' || c == '&' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      escaped += hex;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// 全局配置, the notice settings and 修改密码 for the duties 超级管理员, 管理员 and 生产文员: each road
// of the client, and loomserve's answer to the same requests sent directly.
TEST_F(RolePageActionE2eTest, EachRoleOnTheSettingsPages) {
  constexpr unsigned kSuperDuty = (1u << kAdmin) | (1u << kSuper);  // the seeded admin's duty is 超级管理员
  const RowCase rows[] = {
      {"全局配置 200", "open (command 32870)", kSuperDuty, kAll},
      {"全局配置 200", "open (the drawer's tab)", kSuperDuty, kAll},
      {"全局配置 200", "open (jump)", kSuperDuty, kAll},
      {"全局配置 200", "保存", kSuperDuty, kSuperDuty},
      {"全局配置 200", "调整时间", kSuperDuty, kSuperDuty},
      {"消息和通知 33333", "open", kAdministrators, kAll},
      {"消息和通知 33333", "确定", kAdministrators, kAdministrators},
      {"修改密码 204", "own", kAll, kAll},
      // The page sends only the user's own; another's reaches loomserve only directly.
      {"修改密码 204", "another's (sent directly)", 0, kAdministrators},
  };
  std::string configSvr = GetModuleFolderPath(u"ConfigSvr.ini").ToUtf8();
  std::replace(configSvr.begin(), configSvr.end(), '\\', '/');
  std::ofstream(configSvr) << "[Setting]\nDemoAccount=demo01\n";
  struct RemoveFile {
    std::string path;
    ~RemoveFile() {
      std::error_code error;
      std::filesystem::remove(path, error);
    }
  } removeConfigSvr{configSvr};
  MakeWorker("rtpwtarget");
  for (int r : {kAdmin, kSuper, kDuty, kClerk}) {
    SCOPED_TRACE(kAccounts[r].name);
    const std::string password = r == kAdmin ? Server().AdminPassword() : std::string(kPassword);
    // The client: the three roads to 全局配置, each in a frame of its own.
    const std::function<void()> roads[] = {
        [&] { m_frame->SendMessage(WM_COMMAND, 32870, 0); },
        [&] { m_template->GetView()->SendMessage(UM_VIEW_OPEN_TAB, kGlobalConfigFunction, 0); },
        [&] { PageHost().OpenFunction(kGlobalConfigFunction, 0); },
    };
    bool opened[std::size(roads)] = {};
    bool saves = false, adjustsTime = false;
    for (std::size_t road = 0; road < std::size(roads); ++road) {
      CloseFrame();
      CloseTips();
      ASSERT_TRUE(r == kAdmin ? LoginAsAdministrator() : LoginAs(kAccounts[r].login));
      ASSERT_TRUE(OpenFrame(CString(kAccounts[r].login)));
      roads[road]();
      PumpEvents();
      CLoomdeskView* view = m_template->GetView();
      auto* page = view && view->GetTabCount() == 1 ? dynamic_cast<CDlgGlobalSetTab*>(view->GetTabPage(0)) : nullptr;
      opened[road] = page != nullptr;
      if (!page) {
        EXPECT_EQ(LastTip(), CString(kGlobalConfigRefusal)) << "road " << road;
        continue;
      }
      if (road != 0) continue;
      adjustsTime = (page->GetDlgItem(IDC_GLOBAL_SET_DEMO_TIME)->GetStyle() & WS_VISIBLE) != 0;
      m_responder.AnswerMessageBoxContaining(u"确定执行全部保存吗", IDOK);
      page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_SET_SAVE, BN_CLICKED), 0);
      PumpEvents();
      saves = LastTip() == CString(u"修改成功！");
    }
    // The notice settings by their command; 确定 closes them only when the save went.
    bool noticesShown = false;
    m_responder.AnswerDialog(u"CDlgNoticeConfig", IDOK, [&](CWnd&) {
      noticesShown = true;
      return IDOK;
    });
    CloseTips();
    m_frame->SendMessage(WM_COMMAND, CDlgNoticeConfig::kMenuCommand, 0);
    PumpEvents();
    const bool noticesSaved = noticesShown && LastTip().Find(u"保存失败！") != 0;
    // 修改密码: the own password changed to itself through the page.
    CloseFrame();
    ASSERT_TRUE(r == kAdmin ? LoginAsAdministrator() : LoginAs(kAccounts[r].login));
    auto* pwd = OpenPage<CDlgTabModifyPwd>(204, 0, CString(kAccounts[r].login));
    bool ownChanged = false;
    if (pwd) {
      theApp().UpdateLoginPassword(CString(password));  // what the login keeps
      pwd->SetDlgItemText(IDC_MODIFY_PWD_OLD, CString(password));
      pwd->SetDlgItemText(IDC_MODIFY_PWD_NEW, CString(password));
      pwd->SetDlgItemText(IDC_MODIFY_PWD_AGAIN, CString(password));
      pwd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      ownChanged = LastTip() == CString(u"修改成功！");
    }
    CloseFrame();
    const bool clientDoes[] = {opened[0],    opened[1],    opened[2],  saves, adjustsTime,
                               noticesShown, noticesSaved, ownChanged, false};
    // loomserve, asked directly as the role.
    std::unique_ptr<HttpsClient> client = ClientAs(r);
    HttpsClient& direct = *client;
    const std::string encoded = QueryEscaped(CBase64::EncodeText(CString(password)).ToUtf8());
    const std::string other = QueryEscaped(CBase64::EncodeText(CString(kPassword)).ToUtf8());
    const Answer answers[] = {
        Of(direct.Call("GET", "/basic/global/config/get/list", "Name=")),
        Of(direct.Call("GET", "/basic/global/config/get/list", "Name=")),
        Of(direct.Call("GET", "/basic/global/config/get/list", "Name=")),
        Of(direct.Call("POST", "/basic/global/config/update/list", "", "[]")),
        Of(direct.Call("POST", "/basic/global/config/resettime", "cTime=03:30")),
        Of(direct.Call("GET", "/basic/notice/list")),
        Of(direct.Call("POST", "/basic/notice/save", "", "[]")),
        Of(direct.Call("POST", "/basic/user/modify/passwd",
                       "cUserID=" + std::string(kAccounts[r].login) + "&cPasswd=" + encoded)),
        Of(direct.Call("POST", "/basic/user/modify/passwd", "cUserID=rtpwtarget&cPasswd=" + other)),
    };
    static_assert(std::size(clientDoes) == std::size(rows) && std::size(answers) == std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      const RowCase& row = rows[i];
      SCOPED_TRACE(std::string(row.page) + " " + row.action + " as " + kAccounts[r].name);
      EXPECT_EQ(clientDoes[i], (row.client & (1u << r)) != 0);
      const bool allowed = (row.service & (1u << r)) != 0;
      EXPECT_EQ(answers[i].ok, allowed) << answers[i].body;
      if (!allowed) {
        EXPECT_TRUE(answers[i].code == "100403" || answers[i].code == "100409") << answers[i].body;
      }
    }
    CloseTips();
  }
}

// A scheme saved without 141: loomserve refuses its user's update at once, and the client's 修改 is
// off after that user's next login.
TEST_F(RolePageActionE2eTest, ASchemeSavedWithout141CountsAtOnceOnTheServiceAndAtTheNextLogin) {
  const int schemeId = MakeScheme(u"rt_editor", u"31,141");
  AddLogin("rteditor1", "rt_editor", "部门主管");
  const long long target = MakeWorker("rttarget2");
  HttpsClient editor(Server());
  editor.Login("rteditor1", kPassword, Server().FactoryCode());
  const std::string update = "{\"ID\":" + std::to_string(target) + ",\"cUserMemo\":\"改\"}";
  EXPECT_TRUE(editor.Call("POST", "/basic/user/update", "", update).Ok());
  CDlgStaffMgnTab* page = OpenPage<CDlgStaffMgnTab>(209, 0, u"rteditor1");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Enabled(*page, IDC_STAFF_MGN_MODIFY));
  ASSERT_TRUE(CDBRoleSchemeData::RequestSaveRoleMenus(schemeId, u"31"));
  const HttpReply refused = editor.Call("POST", "/basic/user/update", "", update);
  EXPECT_EQ(refused.Code(), "100403") << refused.body;
  // The open page keeps what the login loaded; the next login loads the scheme again.
  CloseFrame();
  page = OpenPage<CDlgStaffMgnTab>(209, 0, u"rteditor1");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Enabled(*page, IDC_STAFF_MGN_MODIFY));
}

}  // namespace
