// The staff editor 员工信息 run by AddStaffThroughEditor through the frame against loomserve: the
// refusals that keep it open, what a saved member and its bindings look like on the service,
// the 全部 tick of the process list, a login id typed with other characters, editing a stored
// member, the locks of admin and of managers, and the grid rebuilt after 显示设置.
#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "DBGridFieldSet.h"
#include "DBPersonInfo.h"
#include "DBUserBindProcess.h"
#include "DlgDesktop.h"
#include "DlgStaffInfo.h"
#include "FrameTestSupport.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "LoomdeskDocTemplate.h"
#include "MainFrm.h"
#include "PageE2eTest.h"
#include "Screenshot.h"
#include "TextHelpers.h"
#include "UiHooks.h"
#include "WaitUntil.h"

namespace {

class StaffInfoE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
    // The start-up list of processes the editor offers.
    theApp().g_processList.RequestList(0);
    ASSERT_GE(theApp().g_processList.GetCount(), 2);
  }
  struct Entry {
    CString id, name, password;
    bool canLogin = false;
    bool manager = false;
    bool noScheme = false;
    std::vector<int> processes;  // list items ticked (1 = the first process)
  };
  static void Fill(CDlgStaffInfo& dialog, const Entry& entry) {
    CJumpGrid* grid = dialog.InputGrid();
    SetInputGridValue(grid, u"cUserID", entry.id);
    SetInputGridValue(grid, u"cUserName", entry.name);
    SetInputGridValue(grid, u"cPassword", entry.password);
    dialog.m_chkCanLogin.SetCheck(entry.canLogin ? BST_CHECKED : BST_UNCHECKED);
    if (entry.manager) {
      dialog.m_chkManager.SetCheck(BST_CHECKED);
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_INFO_MANAGER, BN_CLICKED), 0);
    }
    if (entry.noScheme) dialog.m_comboScheme.SetCurSel(-1);
    for (int item : entry.processes) dialog.m_listProcesses.SetCheck(item, 1);
  }
  static int Bindings(const CString& userId) {
    CDBPersonInfoData user;
    user.cUserID = userId;
    if (!user.RequestByUserId()) return -1;
    CDBUserBindProcessList bindings;
    bindings.RequestListByUser(user.ID);
    return bindings.GetCount();
  }

  // A stored member as the staff page hands it to the editor.
  static std::unique_ptr<CDBPersonInfo_VData> Member(const CString& userId) {
    CDBPersonInfo_VList members;
    if (!members.RequestList(-1)) return nullptr;
    for (int i = 0; i < members.GetCount(); ++i) {
      const auto* member = static_cast<const CDBPersonInfo_VData*>(members.GetAtIndex(i));
      if (member->cUserID != userId) continue;
      auto copy = std::make_unique<CDBPersonInfo_VData>();
      copy->Copy(*member);
      return copy;
    }
    return nullptr;
  }
  // The editor in edit mode on the member: act works it, then the button `result` is pressed.
  INT_PTR Edit(CDlgStaffInfo& editor, const CDBPersonInfo_VData& member, int result, const std::function<void()>& act) {
    editor.SetRecord(&member, 0);
    m_responder.AnswerDialog(u"CDlgStaffInfo", result, [&act](CWnd&) {
      act();
      return 0;
    });
    return editor.DoModal();
  }
  static std::vector<CString> TickedProcesses(CDlgStaffInfo& editor) {
    std::vector<CString> ticked;
    for (int i = 1; i < editor.m_listProcesses.GetCount(); ++i) {
      if (!editor.m_listProcesses.GetCheck(i)) continue;
      CString name;
      editor.m_listProcesses.GetText(i, name);
      ticked.push_back(name);
    }
    return ticked;
  }
  // Renames the staff table's field setting `from` on the service; true when it was there.
  static bool RenameStaffField(const CString& from, const CString& to, const CString& caption) {
    CDBGridFieldSetList settings;
    if (!settings.RequestListByIndex(CDlgStaffInfo::kStaffFieldScreen)) return false;
    CDBGridFieldSet* field = settings.FindByFieldName(from);
    if (!field) return false;
    field->FieldName = to;
    field->ShowName = caption;
    return settings.RequestUpdate() != FALSE;
  }
};

TEST_F(StaffInfoE2eTest, RefusalsKeepTheEditorOpenAndSaveNothing) {
  const struct {
    const char* name;
    Entry entry;
    const char16_t* tip;
  } cases[] = {
      {"no login id", {u"", u"钱十", u"", false, false, false, {}}, u"用户名不能为空!"},
      {"no name", {u"qianshi", u"  ", u"", false, false, false, {}}, u"姓名不能为空!"},
      {"a login id taken", {u"lisi", u"钱十", u"", false, false, false, {}}, u"用户名已经存在！"},
      {"may log in without a password", {u"qianshi", u"钱十", u"", true, false, false, {}}, u"密码不能为空!"},
      {"an ordinary member without a scheme", {u"qianshi", u"钱十", u"", false, false, true, {}}, u"请选择权限方案！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL, [&](CWnd& dialog) {
      auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
      // A new member: 普通员工 chosen, no process ticked.
      CString scheme;
      editor.m_comboScheme.GetLBText(editor.m_comboScheme.GetCurSel(), scheme);
      EXPECT_EQ(scheme, CString(u"普通员工"));
      for (int i = 0; i < editor.m_listProcesses.GetCount(); ++i) EXPECT_EQ(editor.m_listProcesses.GetCheck(i), 0);
      Fill(editor, c.entry);
      dialog.SendMessage(WM_COMMAND, IDOK, 0);
      EXPECT_EQ(LastTip(), CString(c.tip));
      EXPECT_TRUE(dialog.IsWindowVisible());
      return IDCANCEL;
    });
    EXPECT_EQ(AddStaffThroughEditor(), 0);
    EXPECT_EQ(m_responder.Pending(), 0u);
  }
  EXPECT_FALSE(CDBPersonInfoData::RequestInfo(u"qianshi"));
}

TEST_F(StaffInfoE2eTest, ASavedMemberHasItsBindingsAndAManagerEveryProcess) {
  const int processes = theApp().g_processList.GetCount();
  const struct {
    const char* name;
    Entry entry;
    int bindings;
  } cases[] = {
      // Trailing blanks of the name are dropped; no password is needed without the login.
      {"a worker of two processes", {u"zhouba", u"周八  ", u"", false, false, false, {1, 2}}, 2},
      {"a manager, whatever the ticks", {u"wujiu", u"吴九", u"Pw-12345", true, true, true, {1}}, processes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [&](CWnd& dialog) {
      Fill(dynamic_cast<CDlgStaffInfo&>(dialog), c.entry);
      return 0;
    });
    EXPECT_EQ(AddStaffThroughEditor(), 1);
    EXPECT_EQ(LastTip(), CString(u"保存成功"));
    CDBPersonInfoData saved;
    saved.cUserID = c.entry.id;
    ASSERT_TRUE(saved.RequestByUserId());
    CString name = c.entry.name;
    name.TrimRight();
    EXPECT_EQ(saved.cUserName, name);
    EXPECT_EQ(saved.isManager, c.entry.manager ? 1 : 0);
    EXPECT_EQ(Bindings(c.entry.id), c.bindings);
    // The shared staff list was fetched again and holds the new member.
    bool listed = false;
    const CDBPersonInfo_VList* shared = CDBPersonInfo_VList::GetShared();
    for (int i = 0; i < shared->GetCount(); ++i)
      listed = listed || static_cast<const CDBPersonInfo_VData*>(shared->GetAtIndex(i))->cUserID == c.entry.id;
    EXPECT_TRUE(listed);
  }
}

TEST_F(StaffInfoE2eTest, TheAllItemFollowsTheProcessesAndALoginIdTakesLettersAndDigitsOnly) {
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL, [&](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    CCheckListBox& list = editor.m_listProcesses;
    const int count = list.GetCount();
    auto changed = [&](int item) {
      list.SetCurSel(item);
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_INFO_PROCESSES, CLBN_CHKCHANGE),
                         reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    };
    // 全部 ticks every process; one taken off takes 全部 off; the last one back ticks it again.
    list.SetCheck(0, 1);
    changed(0);
    for (int i = 1; i < count; ++i) EXPECT_EQ(list.GetCheck(i), 1) << i;
    list.SetCheck(1, 0);
    changed(1);
    EXPECT_EQ(list.GetCheck(0), 0);
    list.SetCheck(1, 1);
    changed(1);
    EXPECT_EQ(list.GetCheck(0), 1);

    // A login id with a blank or a Chinese character is emptied and the box says why.
    CJumpGrid* grid = editor.InputGrid();
    for (const char16_t* typed : {u"ab c", u"张san"}) {
      CBCGPGridItem* value = GetInputGridValueItem(grid, u"cUserID");
      EXPECT_NE(value, nullptr);
      if (!value) break;
      SetGridItemDateText(value, typed);
      BCGPGRID_ITEM_INFO info;
      info.pItem = value;
      info.nRow = value->GetParentRow()->GetRowId();
      info.nCol = 1;
      const std::size_t asked = m_responder.MessageTexts().size();
      dialog.SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_STAFF_INFO_GRID, reinterpret_cast<LPARAM>(&info));
      EXPECT_TRUE(loom::testing::WaitUntil([&] {
        QCoreApplication::processEvents();
        return m_responder.MessageTexts().size() > asked;
      }));
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"该字段只允许输入数字或者字母，请重新输入！"));
      EXPECT_EQ(GetInputGridValue(grid, u"cUserID"), CString());
    }
    SetInputGridValue(grid, u"cUserID", u"ok123");
    // The password shows as stars and is read in clear.
    SetInputGridValue(grid, u"cPassword", u"Pw-1");
    CBCGPGridItem* password = GetInputGridValueItem(grid, u"cPassword");
    EXPECT_NE(password, nullptr);
    if (password) {
      EXPECT_EQ(password->GetLabel(), CString(u"****"));
      CString clear;
      GetGridItemDateText(password, clear);
      EXPECT_EQ(clear, CString(u"Pw-1"));
    }
    return IDCANCEL;
  });
  EXPECT_EQ(AddStaffThroughEditor(), 0);
  EXPECT_EQ(m_responder.Pending(), 0u);
}

// Edit mode: the login id cannot change, the member's scheme and bound processes are shown, and
// OK gives the record with the new name and the ticked processes as bindings of its id.
TEST_F(StaffInfoE2eTest, EditingAMemberKeepsItsLoginIdAndShowsItsSchemeAndProcesses) {
  const struct {
    const char16_t* id;
    const char16_t* scheme;
    std::vector<CString> bound;
    const char16_t* password;
  } cases[] = {
      {u"lisi", u"普通员工", {u"套口"}, u""},
      {u"wenyuan", u"生产文员", {}, u"Pw-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.id).ToUtf8());
    std::unique_ptr<CDBPersonInfo_VData> member = Member(c.id);
    ASSERT_NE(member, nullptr);
    CDlgStaffInfo editor;
    const INT_PTR result = Edit(editor, *member, IDOK, [&] {
      CString scheme;
      if (editor.m_comboScheme.GetCurSel() >= 0)
        editor.m_comboScheme.GetLBText(editor.m_comboScheme.GetCurSel(), scheme);
      EXPECT_EQ(scheme, CString(c.scheme));
      EXPECT_EQ(TickedProcesses(editor), c.bound);
      EXPECT_EQ(editor.m_listProcesses.GetCheck(0), 0);  // not every process is bound
      CBCGPGridItem* id = GetInputGridValueItem(editor.InputGrid(), u"cUserID");
      EXPECT_NE(id, nullptr);
      if (id) {
        EXPECT_FALSE(id->IsAllowEdit());
      }
      EXPECT_EQ(GetInputGridValue(editor.InputGrid(), u"cUserID"), CString(c.id));
      SetInputGridValue(editor.InputGrid(), u"cUserName", u"改名 ");
      // The list carries no password: one who may log in needs it typed again.
      SetInputGridValue(editor.InputGrid(), u"cPassword", c.password);
    });
    ASSERT_EQ(result, IDOK) << LastTip().ToUtf8();
    CDBPersonInfo_VData edited;
    editor.GetRecord(edited);
    EXPECT_EQ(edited.ID, member->ID);
    EXPECT_EQ(edited.cUserID, CString(c.id));
    EXPECT_EQ(edited.cUserName, CString(u"改名"));
    EXPECT_EQ(edited.cPermissionScheme, CString(c.scheme));
    ASSERT_EQ(editor.m_bindings.GetCount(), static_cast<int>(c.bound.size()));
    for (int i = 0; i < editor.m_bindings.GetCount(); ++i)
      EXPECT_EQ(static_cast<const CDBUserBindProcessData*>(editor.m_bindings.GetAtIndex(i))->UID, member->ID);
  }
}

// The member admin keeps its login and manager flags; a manager has every process, fixed.
TEST_F(StaffInfoE2eTest, AdminsFlagsAreLockedAndAManagerHasEveryProcess) {
  const struct {
    const char16_t* id;
    bool flagsLocked;
    bool manager;
  } cases[] = {
      {u"admin", true, true},
      {u"zhaoliu", false, true},
      {u"lisi", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.id).ToUtf8());
    std::unique_ptr<CDBPersonInfo_VData> member = Member(c.id);
    ASSERT_NE(member, nullptr);
    CDlgStaffInfo editor;
    const INT_PTR result = Edit(editor, *member, IDCANCEL, [&] {
      EXPECT_EQ(editor.m_chkCanLogin.IsWindowEnabled() == FALSE, c.flagsLocked);
      EXPECT_EQ(editor.m_chkManager.IsWindowEnabled() == FALSE, c.flagsLocked);
      EXPECT_EQ(editor.m_chkManager.GetCheck() == BST_CHECKED, c.manager);
      EXPECT_EQ(editor.m_listProcesses.IsWindowEnabled() == FALSE, c.manager);
      EXPECT_EQ(editor.m_comboScheme.IsWindowEnabled() == FALSE, c.manager);
      if (c.manager) {
        for (int i = 0; i < editor.m_listProcesses.GetCount(); ++i) EXPECT_EQ(editor.m_listProcesses.GetCheck(i), 1);
      }
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_responder.Pending(), 0u);
  }
}

// 显示设置 builds the grid again from the service's settings and the record's values; the 等级
// row is a choice for a manager and fixed for anyone else.
TEST_F(StaffInfoE2eTest, TheDisplaySettingsReloadTheGridAndOnlyAManagerChangesTheLevel) {
  std::unique_ptr<CDBPersonInfo_VData> member = Member(u"zhaoliu");  // level 1
  ASSERT_NE(member, nullptr);
  const int wasManager = theApp().m_currentUser.isManager;
  const struct {
    const char* name;
    int userIsManager;
  } cases[] = {{"the user is a manager", 1}, {"the user is no manager", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    theApp().m_currentUser.isManager = c.userIsManager;
    CDlgStaffInfo editor;
    const INT_PTR result = Edit(editor, *member, IDCANCEL, [&] {
      CWnd& dialog = editor;
      CJumpGrid* grid = editor.InputGrid();
      EXPECT_EQ(FindInputGridRow(grid, u"nLevel"), nullptr);
      SetInputGridValue(grid, u"cUserName", u"未存的名字");
      // The settings change on the service while the editor is open.
      EXPECT_TRUE(RenameStaffField(u"cUserPower", u"nLevel", u"等级"));
      m_responder.AnswerDialog(u"CDlgFieldSet", IDCANCEL);
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_INFO_FIELD_SET, BN_CLICKED), 0);
      // Cancelled: the grid stays as it was.
      EXPECT_EQ(FindInputGridRow(grid, u"nLevel"), nullptr);
      m_responder.AnswerDialog(u"CDlgFieldSet", IDOK);
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_INFO_FIELD_SET, BN_CLICKED), 0);
      grid = editor.InputGrid();
      EXPECT_EQ(GetInputGridValue(grid, u"cUserName"), member->cUserName);
      CBCGPGridItem* level = GetInputGridValueItem(grid, u"nLevel");
      EXPECT_NE(level, nullptr);
      if (level) {
        EXPECT_EQ(GetInputGridValue(grid, u"nLevel"), GetLevelName(1));
        EXPECT_EQ(level->IsAllowEdit() != FALSE, c.userIsManager != 0);
        EXPECT_EQ(level->GetOptionCount() > 0, c.userIsManager != 0);
      }
      EXPECT_TRUE(RenameStaffField(u"nLevel", u"cUserPower", u"权限"));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_responder.Pending(), 0u);
  }
  theApp().m_currentUser.isManager = wasManager;
}

// A stored level the list does not hold shows empty and saves as 0; a member bound to every
// process opens with --全部-- ticked.
TEST_F(StaffInfoE2eTest, AnUnknownLevelSavesZeroAndAMemberOfEveryProcessOpensWithAllTicked) {
  CDBPersonInfo_VData stored;
  stored.cUserID = u"levelnine";
  stored.cUserName = u"九级";
  stored.cPermissionScheme = u"普通员工";
  stored.cUCode = theApp().g_factoryCode;
  stored.nLevel = 9;
  int id = 0;
  ASSERT_TRUE(stored.RequestAdd(&id));
  ASSERT_GT(id, 0);
  CDBUserBindProcessList every;
  for (int i = 0; i < theApp().g_processList.GetCount(); ++i) {
    auto binding = std::make_unique<CDBUserBindProcessData>();
    binding->nProcessID = static_cast<const CDBProcessData*>(theApp().g_processList.GetAtIndex(i))->ID;
    binding->cucode = theApp().g_factoryCode;
    every.AddTail(binding.release());  // the list owns its records
  }
  ASSERT_TRUE(every.RequestInsertBind(id));
  std::unique_ptr<CDBPersonInfo_VData> member = Member(u"levelnine");
  ASSERT_NE(member, nullptr);
  ASSERT_EQ(member->nLevel, 9);
  ASSERT_TRUE(RenameStaffField(u"cUserPower", u"nLevel", u"等级"));
  CDlgStaffInfo editor;
  const INT_PTR result = Edit(editor, *member, IDOK, [&] {
    EXPECT_EQ(GetInputGridValue(editor.InputGrid(), u"nLevel"), CString());
    EXPECT_EQ(editor.m_listProcesses.GetCheck(0), 1);
    EXPECT_EQ(TickedProcesses(editor).size(), static_cast<std::size_t>(theApp().g_processList.GetCount()));
  });
  EXPECT_TRUE(RenameStaffField(u"nLevel", u"cUserPower", u"权限"));
  ASSERT_EQ(result, IDOK) << LastTip().ToUtf8();
  CDBPersonInfo_VData edited;
  editor.GetRecord(edited);
  EXPECT_EQ(edited.nLevel, 0);
  EXPECT_EQ(editor.m_bindings.GetCount(), theApp().g_processList.GetCount());
}

// A field the settings make required keeps the editor open with the tip naming it, whatever the
// rest holds; filled in, the member is saved.
TEST_F(StaffInfoE2eTest, ARequiredFieldLeftEmptyNamesItselfAndKeepsTheEditorOpen) {
  auto setRequired = [](int mustFill) {
    CDBGridFieldSetList settings;
    if (!settings.RequestListByIndex(CDlgStaffInfo::kStaffFieldScreen)) return false;
    CDBGridFieldSet* memo = settings.FindByFieldName(u"cUserMemo");
    if (!memo) return false;
    memo->MustFill = mustFill;
    return settings.RequestUpdate() != FALSE;
  };
  ASSERT_TRUE(setRequired(1));
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [&](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    Fill(editor, {u"mustfill", u"必填", u"", false, false, false, {1}});
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(LastTip(), CString(u"有必填项[备注]未填或值为空，请填写！"));
    EXPECT_TRUE(dialog.IsWindowVisible());
    SetInputGridValue(editor.InputGrid(), u"cUserMemo", u"夜班");
    return 0;
  });
  const int added = AddStaffThroughEditor();
  EXPECT_TRUE(setRequired(0));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(LastTip(), CString(u"保存成功"));
  CDBPersonInfoData saved;
  saved.cUserID = u"mustfill";
  ASSERT_TRUE(saved.RequestByUserId());
  EXPECT_EQ(saved.cUserMemo, CString(u"夜班"));
}

// The template's four edits stay hidden; the password one is enabled with 允许登录.
TEST_F(StaffInfoE2eTest, TheHiddenEditsStayHiddenAndThePasswordOneFollowsTheLogin) {
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL, [](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    for (UINT id : {IDC_STAFF_INFO_USER_ID, IDC_STAFF_INFO_NAME, IDC_STAFF_INFO_MEMO, IDC_STAFF_INFO_PASSWORD}) {
      CWnd* edit = dialog.GetDlgItem(static_cast<int>(id));
      EXPECT_NE(edit, nullptr) << id;
      if (edit) {
        EXPECT_FALSE(edit->IsWindowVisible()) << id;
      }
    }
    for (const int state : {BST_CHECKED, BST_UNCHECKED}) {
      editor.m_chkCanLogin.SetCheck(state);
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_INFO_CAN_LOGIN, BN_CLICKED), 0);
      EXPECT_EQ(editor.m_editPassword.IsWindowEnabled() != FALSE, state == BST_CHECKED);
    }
    return IDCANCEL;
  });
  EXPECT_EQ(AddStaffThroughEditor(), 0);
}

TEST_F(StaffInfoE2eTest, TheEditorShowsTheStaffFieldsOfTheService) {
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL, [](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    // One row per field setting of the staff table, the key in the hidden column.
    EXPECT_NE(FindInputGridRow(editor.InputGrid(), u"cUserID"), nullptr);
    EXPECT_NE(FindInputGridRow(editor.InputGrid(), u"cUserName"), nullptr);
    EXPECT_EQ(editor.m_listProcesses.GetCount(), theApp().g_processList.GetCount() + 1);
    CString all;
    editor.m_listProcesses.GetText(0, all);
    EXPECT_EQ(all, CString(u"--全部--"));
    loom::ui::testing::SaveScreenshot(dialog, "staff_info");
    return IDCANCEL;
  });
  EXPECT_EQ(AddStaffThroughEditor(), 0);
}

}  // namespace
