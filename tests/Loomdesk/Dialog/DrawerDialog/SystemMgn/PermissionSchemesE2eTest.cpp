// 权限方案管理 against loomserve: the fixed schemes, adding, renaming and deleting a scheme with
// their refusals, what the save sends from both panels and the sub-permission tree, and the
// staff editor's schemes reloaded after the dialog.
#include <QCoreApplication>

#include <algorithm>
#include <functional>

#include "DBRoleScheme.h"
#include "DlgPermission.h"
#include "DlgStaffInfo.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "RequestLogSink.h"
#include "SmallDialogs.h"
#include "StaffE2eFixture.h"

namespace {

class PermissionSchemesE2eTest : public StaffE2eTest {
 protected:
  void SetUp() override {
    StaffE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
    google::AddLogSink(&m_log);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    StaffE2eTest::TearDown();
  }
  // Runs the dialog: act works it, then it ends with `result` unless act closed it.
  INT_PTR Run(CDlgPermission& dialog, int result, const std::function<void()>& act) {
    m_responder.AnswerDialog(u"CDlgPermission", result, [&act](CWnd&) {
      act();
      return 0;
    });
    return dialog.DoModal();
  }
  static int IndexOf(CDlgPermission& dialog, const CString& name) {
    for (int i = 0; i < dialog.m_listSchemes.GetCount(); ++i) {
      CString text;
      dialog.m_listSchemes.GetText(i, text);
      if (text == name) return i;
    }
    return -1;
  }
  static CString Selected(CDlgPermission& dialog) {
    CString text;
    if (dialog.m_listSchemes.GetCurSel() >= 0) dialog.m_listSchemes.GetText(dialog.m_listSchemes.GetCurSel(), text);
    return text;
  }
  static void Select(CDlgPermission& dialog, const CString& name) {
    dialog.m_listSchemes.SetCurSel(IndexOf(dialog, name));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PERMISSION_SCHEMES, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.m_listSchemes.GetSafeHwnd()));
  }
  static void Press(CWnd& dialog, UINT id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // The next value dialogs answer with these texts in turn (nullptr: cancelled).
  void Type(std::initializer_list<const char16_t*> texts) {
    for (const char16_t* text : texts) {
      if (!text) {
        m_responder.AnswerDialog(u"CDlgPopValue", IDCANCEL);
        continue;
      }
      m_responder.AnswerDialog(u"CDlgPopValue", IDOK, [text](CWnd& dialog) {
        dialog.SetDlgItemText(IDC_POPVALUE_EDIT, text);
        return 0;
      });
    }
  }
  static CButton* Box(CWnd& panel, int id) { return static_cast<CButton*>(panel.GetDlgItem(id)); }
  // A click on a box of a panel, as the user makes it.
  static void Tick(CWnd& panel, int id) {
    if (CButton* box = Box(panel, id)) box->Click();
  }
  static HTREEITEM SubRow(CDlgPermission& dialog, int id) {
    HTREEITEM caption = dialog.m_treeSub.GetRootItem();
    for (HTREEITEM row = caption ? dialog.m_treeSub.GetChildItem(caption) : nullptr; row;
         row = dialog.m_treeSub.GetNextSiblingItem(row))
      if (static_cast<int>(dialog.m_treeSub.GetItemData(row)) == id) return row;
    return nullptr;
  }
  // A label click and the posted message that shows the item's sub-permissions.
  static void ShowSubs(CDlgPermission& dialog, CWnd& panel, int menuId) {
    Tick(panel, menuId + 20000);
    loom::testing::WaitUntil([&] {
      QCoreApplication::processEvents();
      HTREEITEM caption = dialog.m_treeSub.GetRootItem();
      return caption != nullptr;
    });
    QCoreApplication::processEvents();
  }
  static void TickSub(CDlgPermission& dialog, int id) {
    HTREEITEM row = SubRow(dialog, id);
    ASSERT_NE(row, nullptr) << id;
    dialog.m_treeSub.SetCheck(row, !dialog.m_treeSub.GetCheck(row));
    NMHDR hdr{dialog.m_treeSub.GetSafeHwnd(), IDC_PERMISSION_SUB_TREE, static_cast<UINT>(NM_CLICK)};
    dialog.SendMessage(WM_NOTIFY, IDC_PERMISSION_SUB_TREE, reinterpret_cast<LPARAM>(&hdr));
  }
  static std::vector<int> Menus(int roleId) {
    std::vector<int> ids;
    CDBRoleSchemeData::RequestRoleMenus(roleId, ids);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  RequestLogSink m_log;
};

TEST_F(PermissionSchemesE2eTest, TheFixedSchemesShowTheirMenusAndKeepTheirNames) {
  CDlgPermission dialog;
  const INT_PTR result = Run(dialog, IDCANCEL, [&] {
    ASSERT_NE(IndexOf(dialog, u"管理员"), -1);
    ASSERT_NE(IndexOf(dialog, u"普通员工"), -1);
    EXPECT_EQ(dialog.m_listSchemes.GetItemHeight(0), 30);
    Select(dialog, u"普通员工");
    EXPECT_FALSE(dialog.m_btnDelete.IsWindowEnabled());
    EXPECT_FALSE(dialog.m_btnRename.IsWindowEnabled());
    EXPECT_TRUE(Box(dialog.m_panelPc, 31)->IsWindowEnabled());
    EXPECT_TRUE(dialog.m_treeSub.IsWindowEnabled());
    Select(dialog, u"管理员");
    // Every menu checked, nothing to change; the mobile labels still show sub-permissions.
    EXPECT_EQ(Box(dialog.m_panelPc, 31)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(Box(dialog.m_panelPc, 10006)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(Box(dialog.m_panelWeb, 37)->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(Box(dialog.m_panelPc, 31)->IsWindowEnabled());
    EXPECT_FALSE(dialog.m_panelPc.GetDlgItem(20031)->IsWindowEnabled());
    EXPECT_FALSE(Box(dialog.m_panelWeb, 37)->IsWindowEnabled());
    EXPECT_TRUE(dialog.m_panelWeb.GetDlgItem(20037)->IsWindowEnabled());
    EXPECT_FALSE(dialog.m_btnDelete.IsWindowEnabled());
    EXPECT_FALSE(dialog.m_btnRename.IsWindowEnabled());
    EXPECT_FALSE(dialog.m_treeSub.IsWindowEnabled());
    // Refused without a question or a request.
    const std::size_t asked = m_responder.MessageTexts().size();
    m_log.Clear();
    Press(dialog, IDC_PERMISSION_DELETE);
    EXPECT_EQ(LastTip(), CString(u"禁止删除系统方案"));
    Press(dialog, IDC_PERMISSION_RENAME);
    EXPECT_EQ(LastTip(), CString(u"禁止重命名系统方案"));
    EXPECT_EQ(m_responder.MessageTexts().size(), asked);
    EXPECT_EQ(m_log.Count("/basic/role/"), 0);
    dialog.ShowSubPermissions(31);
    EXPECT_NE(SubRow(dialog, 140), nullptr);
    EXPECT_TRUE(dialog.m_treeSub.GetCheck(SubRow(dialog, 141)));
    loom::ui::testing::SaveScreenshot(dialog, "permission_schemes");
    dialog.m_wndTabs.SetActiveTab(1);
    QCoreApplication::processEvents();
    loom::ui::testing::SaveScreenshot(dialog, "permission_schemes_mobile");
    dialog.m_wndTabs.SetActiveTab(0);
    // 保存 still sends what 管理员 shows.
    const std::vector<int> before = Menus(SchemeId(u"管理员"));
    Press(dialog, IDOK);
    EXPECT_EQ(LastTip(), CString(u"保存成功！"));
    EXPECT_EQ(Menus(SchemeId(u"管理员")), before);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_bSchemesChanged, 0);
}

TEST_F(PermissionSchemesE2eTest, AddingRenamingAndDeletingASchemeWithTheirRefusals) {
  // A member of the scheme that goes, to see where a rename and a delete leave it.
  MakeScheme(u"质检", u"1,2");
  AddLogin("zhijian1", "质检", "质检员");
  CDlgPermission dialog;
  Run(dialog, IDCANCEL, [&] {
    const int count = dialog.m_listSchemes.GetCount();
    // Blanks reopen the input, a system name too; a cancel ends the add without a request.
    Type({u"   ", u"管理员", nullptr});
    m_log.Clear();
    std::vector<CString> tips;
    Press(dialog, IDC_PERMISSION_ADD);
    EXPECT_EQ(m_responder.Pending(), 0u);
    EXPECT_EQ(m_log.Count("/basic/role/add"), 0);
    EXPECT_EQ(dialog.m_listSchemes.GetCount(), count);
    for (const CString& tip : TipTexts()) tips.push_back(tip);
    EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"方案名为空或权限为空")), tips.end());
    EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"禁止添加系统方案名称")), tips.end());
    EXPECT_EQ(dialog.m_bSchemesChanged, 0);
    // A new scheme is the last one and selected.
    Type({u"  跟单  "});
    Press(dialog, IDC_PERMISSION_ADD);
    EXPECT_EQ(LastTip(), CString(u"方案添加成功!"));
    EXPECT_EQ(dialog.m_listSchemes.GetCurSel(), dialog.m_listSchemes.GetCount() - 1);
    EXPECT_EQ(Selected(dialog), CString(u"跟单"));
    EXPECT_EQ(dialog.m_bSchemesChanged, 1);
    EXPECT_TRUE(dialog.m_btnDelete.IsWindowEnabled());

    Select(dialog, u"质检");
    const int at = dialog.m_listSchemes.GetCurSel();
    // The same name in another case sends nothing; a system name is refused.
    Type({u"质检", u"普通员工"});
    m_log.Clear();
    Press(dialog, IDC_PERMISSION_RENAME);
    Press(dialog, IDC_PERMISSION_RENAME);
    EXPECT_EQ(LastTip(), CString(u"禁止添加系统方案名称"));
    EXPECT_EQ(m_log.Count("/basic/role/update"), 0);
    // A name another scheme has: the service's reason shows.
    Type({u"生产文员"});
    Press(dialog, IDC_PERMISSION_RENAME);
    EXPECT_NE(LastTip().Find(u"roleName"), -1) << LastTip().ToUtf8();
    // Renamed: its staff follow the name.
    Type({u"品检"});
    Press(dialog, IDC_PERMISSION_RENAME);
    EXPECT_EQ(LastTip(), CString(u"重命名成功！"));
    EXPECT_EQ(dialog.m_listSchemes.GetCurSel(), at);
    EXPECT_EQ(Selected(dialog), CString(u"品检"));
    CDBPersonInfoData member;
    member.cUserID = u"zhijian1";
    ASSERT_TRUE(member.RequestByUserId());
    EXPECT_EQ(member.cPermissionScheme, CString(u"品检"));
    // Deleted after the question: its staff fall back to 普通员工, the first scheme is selected.
    m_responder.AnswerMessageBox(IDNO);
    Press(dialog, IDC_PERMISSION_DELETE);
    EXPECT_NE(IndexOf(dialog, u"品检"), -1);
    m_responder.AnswerMessageBox(IDYES);
    Press(dialog, IDC_PERMISSION_DELETE);
    EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"删除后，绑定该方案的员工将使用普通员工权限。是否确认？"));
    EXPECT_EQ(LastTip(), CString(u"删除方案成功！"));
    EXPECT_EQ(IndexOf(dialog, u"品检"), -1);
    EXPECT_EQ(dialog.m_listSchemes.GetCurSel(), 0);
    ASSERT_TRUE(member.RequestByUserId());
    EXPECT_EQ(member.cPermissionScheme, CString(u"普通员工"));
  });
  EXPECT_EQ(dialog.m_bSchemesChanged, 1);
}

TEST_F(PermissionSchemesE2eTest, TheSaveSendsPcThenMobileThenSubPermissionIds) {
  const int roleId = MakeScheme(u"仓管", u"");
  CDlgPermission dialog;
  const INT_PTR result = Run(dialog, IDCANCEL, [&] {
    Select(dialog, u"仓管");
    // Nothing ticked: an empty array.
    m_log.Clear();
    Press(dialog, IDOK);
    const std::string empty = m_log.Last("/basic/menu/save/role/menu");
    EXPECT_NE(empty.find("{\"roleId\": \"" + std::to_string(roleId) + "\",\"menuIds\":[]}"), std::string::npos)
        << empty;
  });
  EXPECT_EQ(result, IDOK);

  CDlgPermission second;
  Run(second, IDCANCEL, [&] {
    Select(second, u"仓管");
    Tick(second.m_panelPc, 33);
    Tick(second.m_panelPc, 31);
    Tick(second.m_panelWeb, 37);
    // A sub-permission ticked under 员工管理 stays when another item's are shown.
    ShowSubs(second, second.m_panelPc, 31);
    ASSERT_NE(SubRow(second, 141), nullptr);
    EXPECT_FALSE(second.m_treeSub.GetCheck(SubRow(second, 141)));
    TickSub(second, 141);
    second.ShowSubPermissions(165);
    EXPECT_EQ(SubRow(second, 141), nullptr);
    EXPECT_NE(SubRow(second, 157), nullptr);
    second.ShowSubPermissions(31);
    EXPECT_TRUE(second.m_treeSub.GetCheck(SubRow(second, 141)));
    m_log.Clear();
    Press(second, IDOK);
    EXPECT_EQ(LastTip(), CString(u"保存成功！"));
    const std::string line = m_log.Last("/basic/menu/save/role/menu");
    EXPECT_NE(line.find("\"menuIds\":[31,33,37,141]}"), std::string::npos) << line;
  });
  EXPECT_EQ(Menus(roleId), (std::vector<int>{31, 33, 37, 141}));
}

// A scheme just added, ticked and saved at once keeps its ticks on the service.
TEST_F(PermissionSchemesE2eTest, ANewSchemesFirstSaveKeepsItsTicks) {
  CDlgPermission dialog;
  const INT_PTR result = Run(dialog, IDCANCEL, [&] {
    Type({u"新角色"});
    Press(dialog, IDC_PERMISSION_ADD);
    ASSERT_EQ(Selected(dialog), CString(u"新角色"));
    Tick(dialog.m_panelPc, 19);
    Tick(dialog.m_panelPc, 31);
    Press(dialog, IDOK);
    EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Menus(SchemeId(u"新角色")), (std::vector<int>{19, 31}));

  // The same from the staff editor of a new member, who then holds those two.
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [&](CWnd& window) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(window);
    m_responder.AnswerDialog(u"CDlgPermission", IDCANCEL, [&](CWnd& permissions) {
      auto& scheme = dynamic_cast<CDlgPermission&>(permissions);
      Type({u"两项"});
      Press(scheme, IDC_PERMISSION_ADD);
      Tick(scheme.m_panelPc, 19);
      Tick(scheme.m_panelPc, 78);
      Press(scheme, IDOK);
      return 0;
    });
    Press(editor, IDC_STAFF_INFO_PERMISSIONS);
    editor.m_comboScheme.SetCurSel(editor.m_comboScheme.FindStringExact(-1, u"两项"));
    SetInputGridValue(editor.InputGrid(), u"cUserID", u"liangxiang");
    SetInputGridValue(editor.InputGrid(), u"cUserName", u"两项");
    SetInputGridValue(editor.InputGrid(), u"cPassword", CString(kPassword));
    editor.m_chkCanLogin.SetCheck(BST_CHECKED);
    return 0;
  });
  EXPECT_EQ(AddStaffThroughEditor(), 1);
  EXPECT_EQ(Menus(SchemeId(u"两项")), (std::vector<int>{19, 78}));
  CDBPersonInfoData member;
  member.cUserID = u"liangxiang";
  ASSERT_TRUE(member.RequestByUserId());
  EXPECT_EQ(member.cPermissionScheme, CString(u"两项"));
  member.RequestPermissions();
  EXPECT_TRUE(member.HasPermission(19));
  EXPECT_TRUE(member.HasPermission(78));
  EXPECT_FALSE(member.HasPermission(77));
}

// The scheme just added stays chosen wherever the service's list puts it, so its first save ticks
// it and no other scheme.
TEST_F(PermissionSchemesE2eTest, ANewSchemeIsChosenByItsNameWhereverTheListPutsIt) {
  constexpr int kNewId = 7001;
  std::unique_ptr<CStandardResult> raised(
      HttpGetResult(u"/basic/test/next/id",
                    HttpQueryParam(u"family", CString(u"role")) + HttpQueryParam(u"next", kNewId), FALSE, u""));
  ASSERT_TRUE(raised && raised->IsSuccess());
  // The list after the add: the new scheme first, then the others as stored.
  CDBRoleSchemeList stored;
  stored.RequestList();
  ASSERT_GT(stored.GetCount(), 1);
  CString listed;
  listed.Format(u"[{\"roleId\":%d,\"roleName\":\"排在前面\"}", kNewId);
  for (int i = 0; i < stored.GetCount(); ++i) {
    const auto* scheme = static_cast<const CDBRoleSchemeData*>(stored.GetAtIndex(i));
    listed.AppendFormat(u",{\"roleId\":%d,\"roleName\":\"%s\"}", scheme->roleId, scheme->roleName.GetString());
  }
  listed += u"]";
  const int last = static_cast<const CDBRoleSchemeData*>(stored.GetAtIndex(stored.GetCount() - 1))->roleId;
  const std::vector<int> lastMenus = Menus(last);
  CDlgPermission dialog;
  const INT_PTR result = Run(dialog, IDCANCEL, [&] {
    std::unique_ptr<CStandardResult> reordered(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(u"/basic/role/list")) + HttpQueryParam(u"data", listed), FALSE, u""));
    ASSERT_TRUE(reordered && reordered->IsSuccess());
    Type({u"排在前面"});
    Press(dialog, IDC_PERMISSION_ADD);
    EXPECT_EQ(Selected(dialog), CString(u"排在前面"));
    Tick(dialog.m_panelPc, 19);
    Press(dialog, IDOK);
    EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(SchemeId(u"排在前面"), kNewId);
  EXPECT_EQ(Menus(kNewId), (std::vector<int>{19}));
  EXPECT_EQ(Menus(last), lastMenus) << "the scheme listed last keeps its own";
}

// 权限管理 in the editor: only an administrator opens it; a scheme added there is offered at once,
// also when the dialog is closed with 取消, and the chosen scheme stays chosen.
TEST_F(PermissionSchemesE2eTest, TheEditorReloadsItsSchemesAfterTheDialog) {
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL, [&](CWnd& window) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(window);
    CString chosen;
    editor.m_comboScheme.GetLBText(editor.m_comboScheme.GetCurSel(), chosen);
    EXPECT_EQ(chosen, CString(u"普通员工"));
    const int before = editor.m_comboScheme.GetCount();
    m_responder.AnswerDialog(u"CDlgPermission", IDCANCEL, [&](CWnd& dialog) {
      Type({u"临时工"});
      Press(dialog, IDC_PERMISSION_ADD);
      return 0;
    });
    Press(editor, IDC_STAFF_INFO_PERMISSIONS);
    EXPECT_EQ(editor.m_comboScheme.GetCount(), before + 1);
    editor.m_comboScheme.GetLBText(editor.m_comboScheme.GetCurSel(), chosen);
    EXPECT_EQ(chosen, CString(u"普通员工"));
    return IDCANCEL;
  });
  EXPECT_EQ(AddStaffThroughEditor(), 0);
  EXPECT_EQ(m_responder.Pending(), 0u);
}

}  // namespace
