// 导航设置 through the frame's command 33356 against loomserve: the two tabs' groups and items,
// group ticks from their items, the move buttons, renaming, the numbering of a save and what
// loomserve keeps of it, and the duty the command needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BCGPGridRow.h"
#include "Base64.h"
#include "CodePage.h"
#include "ConfigCipher.h"
#include "DBNavigationInfo.h"
#include "DBScenes.h"
#include "DlgAddScene.h"
#include "DlgModifyFeature.h"
#include "DlgWizardSet.h"
#include "FerrilinkApi.h"
#include "FerrilinkTestHooks.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "FileTransRecords.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpsE2eSupport.h"
#include "IniFile.h"
#include "MenuDialogPages.h"
#include "NavigationEntry.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "ProgressDialogImplement.h"
#include "RequestLogSink.h"
#include "ScenePackageFixture.h"
#include "SceneStorage.h"
#include "Screenshot.h"
#include "SmallDialogs.h"
#include "StandardResult.h"
#include "TableAttrXml.h"
#include "TableKeys.h"
#include "Variant.h"
#include "WaitUntil.h"
#include "WizardsDlg.h"
#include "testing/HttpsClient.h"

namespace {

// One navigation entry in the order the table below fills it. clientType 0 belongs to the PC tab
// and 1 to the WEB tab; owner 0 marks a group, otherwise it is the feature ID of the item's group.
struct Entry {
  int clientType, feature, owner, show;
  const char16_t* name;
  const char16_t* type;
};

// Two drawer groups of three items, one home item, and an item whose group no tab has.
const std::vector<Entry> kMenu = {
    {0, 10000, 0, 1, u"加工单管理", u"M"}, {0, 1, 10000, 1, u"加工单查询", u"C"}, {0, 2, 10000, 1, u"新建加工单", u"C"},
    {0, 3, 10000, 0, u"物料准备", u"C"},   {0, 10001, 0, 1, u"牌仔管理", u"M"},   {0, 4, 10001, 1, u"牌仔", u"C"},
    {0, 5, 10001, 1, u"扫描", u"C"},       {0, 6, 10001, 1, u"标签", u"C"},       {1, 37, 20000, 1, u"加工单", u"C"},
    {0, 7, 19999, 1, u"无组项", u"C"},
};

// Column 0 holds the name shown; it is the only visible column and the one rows are found by.
CString Name(const CBCGPGridRow* row) { return loom::bcg::VariantToText(row->GetItem(0)->GetValue()); }
// Reads one of the hidden number columns: 1 is the feature ID, 2 the call data, 3 the menu ID.
long long Value(const CBCGPGridRow* row, int column) {
  return static_cast<long long>(static_cast<long>(row->GetItem(column)->GetValue()));
}

// Opens the frame against loomserve and works the dialog through the menu command. A test stores a
// menu, then calls RunDialog with the steps to take while the dialog is open, and afterwards reads
// back what the service keeps.
class WizardSetE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    // The pages are registered before the frame opens, so that the command finds its dialog.
    RegisterMenuDialogPages();
    ASSERT_TRUE(OpenFrame());
  }
  static void StoreMenu(const std::vector<Entry>& entries) {
    CDBNavigationInfoList list;
    for (const Entry& e : entries) {
      auto entry = std::make_unique<CDBNavigationInfoData>();
      entry->menuClientType = e.clientType;
      entry->nFeatureID = e.feature;
      entry->nOwnFeatureID = e.owner;
      entry->bShow = e.show;
      entry->menuName = e.name;
      entry->menuType = e.type;
      // release hands the record to the list; the unique_ptr must not delete it as well.
      list.AddTail(entry.release());
    }
    ASSERT_TRUE(list.RequestAdd());
  }
  // Runs 33356 with act working the open dialog; act returns the button to press.
  bool RunDialog(std::function<int(CDlgWizardSet&)> act) {
    // Stays false when the command opens no dialog, which is how the duty test sees a refusal.
    bool shown = false;
    // The answer is set up before the command is sent, because the dialog runs inside SendMessage.
    // By the time that returns act has finished, so act may capture the test's locals by
    // reference.
    m_responder.AnswerDialog(u"CDlgWizardSet", IDCANCEL, [&](CWnd& dialog) {
      shown = true;
      return act(static_cast<CDlgWizardSet&>(dialog));
    });
    m_frame->SendMessage(WM_COMMAND, CDlgWizardSet::kMenuCommand, 0);
    return shown;
  }
  // Returns the first row of that name, group or item, and null when there is none. Names in the
  // test menus therefore have to differ across a grid.
  static CBCGPGridRow* RowNamed(CBCGPGridCtrl& grid, const CString& name) {
    for (int i = 0; i < grid.GetRowCount(); ++i)
      if (Name(grid.GetRow(i)) == name) return grid.GetRow(i);
    return nullptr;
  }
  static void Select(CDlgWizardSet& dialog, CBCGPGridCtrl& grid, const CString& name) {
    CBCGPGridRow* row = RowNamed(grid, name);
    ASSERT_NE(row, nullptr) << name.ToUtf8();
    // Selecting from code is followed by an explicit UpdateMoveButtons, so that the buttons match
    // the new row before a test reads them.
    grid.SetCurSel(CBCGPGridItemID(row->GetRowIndex(), 0));
    dialog.UpdateMoveButtons();
  }
  // Calls the grid's own check box handler, which changes the tick and carries it between an item
  // and its group. Setting the tick directly would skip that.
  static void ClickCheck(CBCGPGridCtrlEx& grid, const CString& name) {
    CBCGPGridRow* row = RowNamed(grid, name);
    ASSERT_NE(row, nullptr) << name.ToUtf8();
    grid.OnRowCheckBoxClick(row);
  }
};

TEST_F(WizardSetE2eTest, AServiceWithoutEntriesShowsEveryGroupUnderItsOwnName) {
  StoreMenu({});
  ASSERT_TRUE(RunDialog([](CDlgWizardSet& dialog) {
    const NavigationEntryTable& table = GetNavigationEntries();
    // Pairs each tab's grid with the group IDs it is built from, so both tabs go through the same
    // checks.
    for (auto [grid, groups] :
         {std::pair{&dialog.PcGrid(), &GetDrawerGroupIds()}, std::pair{&dialog.WebGrid(), &GetHomeGroupIds()}}) {
      std::vector<CString> names, expected;
      for (int i = 0; i < grid->GetRowCount(); ++i) names.push_back(Name(grid->GetRow(i)));
      // The expected names follow the order of the ID list, and an ID without a group in the entry
      // table is left out.
      for (int id : *groups)
        if (const NavigationEntry* group = FindNavigationGroup(table, id)) expected.push_back(group->strName);
      EXPECT_EQ(names, expected);
      EXPECT_GE(grid->GetRowHeight(), CDlgWizardSet::kMinRowHeight);
      // Columns 1 to 3 carry the IDs and the call data for saving and are not for the user's eyes.
      for (int column = 1; column < 4; ++column) EXPECT_FALSE(grid->GetColumnVisible(column)) << column;
      EXPECT_TRUE(grid->GetColumnVisible(0));
    }
    dialog.Tabs().SetActiveTab(1);
    loom::ui::testing::SaveScreenshot(dialog, "wizard_set_web");
    return IDCANCEL;
  }));
}

TEST_F(WizardSetE2eTest, TicksFollowTheItemsAndMovesStayInsideTheGroup) {
  StoreMenu(kMenu);
  ASSERT_TRUE(RunDialog([this](CDlgWizardSet& dialog) {
    CBCGPGridCtrlEx& pc = dialog.PcGrid();
    // The item of a group no tab has is not shown; groups tick from their items.
    EXPECT_EQ(RowNamed(pc, u"无组项"), nullptr);
    // 2 is the indeterminate state: two of the group's three items are shown and 物料准备 is not. The
    // next group has all three shown and is ticked.
    EXPECT_EQ(RowNamed(pc, u"加工单管理")->GetCheck(), 2);
    EXPECT_EQ(RowNamed(pc, u"牌仔管理")->GetCheck(), 1);
    EXPECT_EQ(pc.GetRow(pc.GetRowCount() - 1)->GetCheck(), 0);  // a group without items
    // The item was ticked, so the click takes it off and leaves two of three.
    ClickCheck(pc, u"扫描");
    EXPECT_EQ(RowNamed(pc, u"牌仔管理")->GetCheck(), 2);
    ClickCheck(pc, u"加工单管理");  // indeterminate → every item ticked
    for (const char16_t* name : {u"加工单查询", u"新建加工单", u"物料准备"})
      EXPECT_EQ(RowNamed(pc, name)->GetCheck(), 1);
    // From fully ticked the next click clears every item. The cycle is thus indeterminate, ticked,
    // clear.
    ClickCheck(pc, u"加工单管理");
    for (const char16_t* name : {u"加工单查询", u"新建加工单", u"物料准备"})
      EXPECT_EQ(RowNamed(pc, name)->GetCheck(), 0);

    CWnd* up = dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kMoveUpId));
    CWnd* down = dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kMoveDownId));
    struct MoveCase {
      const char16_t* row;
      bool up, down;
    };
    // Groups never move. The first item of a group can only go down, the last only up, and the one
    // between both ways, although rows of other groups lie beyond them.
    for (const MoveCase& c : {MoveCase{u"牌仔管理", false, false}, MoveCase{u"牌仔", false, true},
                              MoveCase{u"扫描", true, true}, MoveCase{u"标签", true, false}}) {
      Select(dialog, pc, c.row);
      EXPECT_EQ(up->IsWindowEnabled() != FALSE, c.up) << CString(c.row).ToUtf8();
      EXPECT_EQ(down->IsWindowEnabled() != FALSE, c.down) << CString(c.row).ToUtf8();
    }
    // 标签 moves up with its four values and its tick.
    const CBCGPGridRow* before = RowNamed(pc, u"标签");
    // The values are copied before the move, since afterwards the row is looked up by its new
    // place and not through the old pointer.
    const long long feature = Value(before, 1), menuId = Value(before, 3);
    const int index = before->GetRowIndex();
    dialog.MoveSelectedRow(TRUE);
    const CBCGPGridRow* moved = pc.GetRow(index - 1);
    EXPECT_EQ(Name(moved), CString(u"标签"));
    EXPECT_EQ(Value(moved, 1), feature);
    EXPECT_EQ(Value(moved, 3), menuId);
    EXPECT_EQ(moved->GetCheck(), 1);
    EXPECT_EQ(Name(pc.GetRow(index)), CString(u"扫描"));
    // 扫描 was unticked further up while 标签 stayed ticked, so the two different ticks show that each
    // travelled with its own row.
    EXPECT_EQ(pc.GetRow(index)->GetCheck(), 0);
    // The selection follows the moved row, so pressing the button again moves the same item on.
    EXPECT_EQ(pc.GetCurSel(), moved);
    // The items are the group's sub-rows, in their new order.
    const CBCGPGridRow* group = RowNamed(pc, u"牌仔管理");
    EXPECT_EQ(group->GetSubItemsCount(), 3);
    EXPECT_EQ(moved->GetParent(), group);
    EXPECT_EQ(group->GetSubItem(1), moved);
    EXPECT_EQ(group->GetSubItem(2), pc.GetRow(index));  // 扫描
    loom::ui::testing::SaveScreenshot(dialog, "wizard_set_pc");

    // Renaming: spaces only refused, blanks trimmed, the call data kept.
    Select(dialog, pc, u"牌仔");
    // The rename dialog opens inside the command sent below, so its answer has to be in place
    // first. The steps try blanks, see the dialog stay open, and then give a good name.
    m_responder.AnswerDialog(u"CDlgModifyFeature", IDCANCEL, [this](CWnd& rename) {
      rename.SetDlgItemText(1061, u"   ");
      static_cast<CDlgModifyFeature&>(rename).SendMessage(WM_COMMAND, IDOK, 0);
      EXPECT_EQ(LastTip(), CString(u"显示名称不能为空！"));
      EXPECT_TRUE(rename.IsWindowVisible());
      auto* edit = static_cast<CEdit*>(rename.GetDlgItem(1061));
      EXPECT_EQ(edit->GetLimitText(), static_cast<UINT>(CDlgModifyFeature::kMaxNameLength));
      rename.SetDlgItemText(1061, u"  吊牌  ");
      loom::ui::testing::SaveScreenshot(rename, "wizard_rename");
      return IDOK;
    });
    // Read while the row still has its old name; after the renaming RowNamed would not find it.
    const long long callData = Value(RowNamed(pc, u"牌仔"), 2);
    dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kRenameCommand, 0);
    const CBCGPGridRow* renamed = RowNamed(pc, u"吊牌");
    // These are EXPECT checks and the next line guards against null, because an ASSERT cannot be
    // used in a lambda that returns a value.
    EXPECT_NE(renamed, nullptr);
    EXPECT_EQ(renamed ? Value(renamed, 2) : -1, callData);
    return IDCANCEL;
  }));
}

TEST_F(WizardSetE2eTest, SavingNumbersTheRowsAndLoomserveKeepsTheItemsListed) {
  StoreMenu(kMenu);
  ASSERT_TRUE(RunDialog([this](CDlgWizardSet& dialog) {
    CBCGPGridCtrlEx& pc = dialog.PcGrid();
    ClickCheck(pc, u"扫描");                     // half of 牌仔管理 ticked
    RowNamed(pc, u"加工单管理")->Expand(FALSE);  // a closed group's items are saved all the same
    CDBNavigationInfoList entries;
    // Collects the rows as a save would, without saving, so the numbering can be checked entry by
    // entry.
    dialog.CollectEntries(entries);
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) order.push_back(entries.At(i)->orderNum);
    // Groups count through the tab and items start again at 1 in each group: group 1 with items 1,
    // 2, 3, then group 2 with items 1, 2, 3.
    EXPECT_EQ(order, (std::vector<int>{1, 1, 2, 3, 2, 1, 2, 3}));
    const int pcGroups = static_cast<int>(GetDrawerGroupIds().size());
    // The PC rows come first with one entry each, so the PC row count is the index of the first
    // WEB entry.
    const CDBNavigationInfoData* firstWeb = entries.At(pc.GetRowCount());
    if (!firstWeb) {
      ADD_FAILURE() << "no WEB entry";
      return IDCANCEL;
    }
    EXPECT_EQ(firstWeb->menuClientType, 1);
    // The group numbers run on from the PC tab to the WEB tab: after N drawer groups the first
    // home group gets N + 1.
    EXPECT_EQ(firstWeb->orderNum, pcGroups + 1);
    EXPECT_EQ(entries.At(4)->bShow, 1);  // a half-ticked group is shown
    EXPECT_EQ(entries.At(4)->nOwnFeatureID, 0);
    EXPECT_EQ(entries.At(5)->nOwnFeatureID, 10001);
    EXPECT_EQ(entries.At(pc.GetRowCount() - 1)->bShow, 0);  // the empty last group
    static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSimpleId)))->SetCheck(BST_CHECKED);
    return IDOK;
  }));
  // The tick set just before 确定 is stored as a global setting, apart from the navigation entries.
  EXPECT_EQ(PageHost().GetGlobalSettingInt(u"简化导航", 0), 1);
  // Saved twice: the items keep menuType "C" and so stay listed.
  for (int round = 0; round < 2; ++round) {
    CDBNavigationInfoList stored;
    ASSERT_TRUE(stored.RequestList());
    int items = 0;
    for (int i = 0; i < stored.GetCount(); ++i) {
      const CDBNavigationInfoData* entry = stored.At(i);
      // Only items are counted; a group has owner 0.
      if (entry->nOwnFeatureID == 0) continue;
      ++items;
      EXPECT_EQ(entry->menuType, CString(u"C")) << entry->menuName.ToUtf8();
      if (entry->nFeatureID == 5) {
        EXPECT_EQ(entry->bShow, 0);
      }
    }
    // Three items in each of the two drawer groups and one home item make 7.
    EXPECT_EQ(items, 7);  // the item whose group no tab has is not saved
    if (round == 0) {
      // The second opening renames an item; the list the drawer reads takes the new name.
      ASSERT_TRUE(RunDialog([this](CDlgWizardSet& dialog) {
        Select(dialog, dialog.PcGrid(), u"牌仔");
        m_responder.AnswerDialog(u"CDlgModifyFeature", IDOK, [](CWnd& rename) {
          rename.SetDlgItemText(1061, u"吊牌");
          return IDOK;
        });
        dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kRenameCommand, 0);
        return IDOK;
      }));
      bool renamed = false;
      // The drawer's list is read without asking the service here, so the save itself has to have
      // refreshed it. The feature ID makes sure the new name sits on the right item.
      const CDBNavigationInfoList& drawer = GetAppNavigationList();
      for (int i = 0; i < drawer.GetCount(); ++i)
        renamed = renamed || (drawer.At(i)->menuName == CString(u"吊牌") && drawer.At(i)->nFeatureID == 4);
      EXPECT_TRUE(renamed);
    }
  }
}

// The demo account's DemoAccount in the program folder's ConfigSvr.ini, put back afterwards.
class DemoAccountSetting {
 public:
  // Reads the old value before writing the new one; the destructor then restores it even when a
  // test ends early on a failed ASSERT.
  explicit DemoAccountSetting(const CString& value)
      : m_file(GetModuleFolderPath(u"ConfigSvr.ini")), m_old(ReadIniValue(u"Setting", u"DemoAccount", m_file)) {
    WriteIniValue(u"Setting", u"DemoAccount", value, m_file);
  }
  ~DemoAccountSetting() { WriteIniValue(u"Setting", u"DemoAccount", m_old, m_file); }

 private:
  // The order matters: members are initialised as declared, and reading m_old needs m_file.
  CString m_file, m_old;
};

// Stores a scene and returns the ID, which is taken from the record after RequestAdd has filled it
// in.
long long AddScene(const CString& name, int simple) {
  CDBScenesData scene;
  scene.cName = name;
  scene.bUseSimple = simple;
  EXPECT_TRUE(scene.RequestAdd());
  return scene.ID;
}

bool Visible(CWnd& dialog, UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != FALSE; }

TEST_F(WizardSetE2eTest, TheDemoAccountInAnyLetterCaseSeesTheSceneButtons) {
  struct Case {
    const char16_t* demo;
    bool shown;
  };
  const CString factory = PageHost().g_factoryCode;
  // The null case stands for the test's own factory code, given two leading blanks and put in
  // lower case. Blanks and letter case must not matter, while an empty setting or another account
  // hides all four buttons.
  for (const Case& c : {Case{u"", false}, Case{u"OTHER1", false}, Case{nullptr, true}}) {
    CString demo = c.demo ? CString(c.demo) : u"  " + factory;
    demo.MakeLower();
    // Lives for one round only, so the original value is back before the next case reads and
    // replaces it.
    DemoAccountSetting setting(demo);
    ASSERT_TRUE(RunDialog([&c](CDlgWizardSet& dialog) {
      for (UINT id : {CDlgWizardSet::kAddSceneId, CDlgWizardSet::kDeleteSceneId, CDlgWizardSet::kImportId,
                      CDlgWizardSet::kExportId})
        EXPECT_EQ(Visible(dialog, id), c.shown) << id;
      return IDCANCEL;
    }));
  }
}

TEST_F(WizardSetE2eTest, AScenesIdAsksForItsEntriesAndItIsDeletedById) {
  StoreMenu(kMenu);
  CDBNavigationInfoList menu;
  ASSERT_TRUE(menu.RequestList());
  long long scanId = 0;
  // The service gives every stored entry a menu ID of its own; the item has one here, while the
  // scene's entry below is left without.
  for (int i = 0; i < menu.GetCount(); ++i)
    if (menu.At(i)->nFeatureID == 5) scanId = menu.At(i)->menuId;
  ASSERT_NE(scanId, 0);
  // The scene second in the list has an ID other than its place.
  AddScene(u"旧场景", 0);
  AddScene(u"场景甲", 0);
  const long long sceneId = AddScene(u"场景乙", 1);
  ASSERT_TRUE(CDBScenesData::RequestDeleteByName(u"旧场景"));
  // The scene ends up second in the list. Were its ID also 2, a dialog that sent the position in
  // place of the ID would pass unnoticed.
  ASSERT_NE(sceneId, 2);
  CDBSceneNavigationList entries;
  auto entry = std::make_unique<CDBSceneNavigationData>();
  // Named by its features, as a package's entries are (menuId 0); a hidden entry names nothing.
  entry->nFeatureID = 5;
  entry->nOwnFeatureID = 10001;
  entry->bShow = 1;
  entry->nSceneID = sceneId;
  entries.AddTail(entry.release());
  entry = std::make_unique<CDBSceneNavigationData>();
  entry->nFeatureID = 4;
  entry->nOwnFeatureID = 10001;
  entry->nSceneID = sceneId;
  entries.AddTail(entry.release());
  ASSERT_TRUE(entries.RequestAdd());

  // Without the demo account the delete and export buttons used below are hidden.
  DemoAccountSetting setting(PageHost().g_factoryCode);
  ScopedRequestLog log;
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSceneComboId)));
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), -1);
    // Nothing is selected yet, so the command must only show its tip and send no delete; the count
    // of one delete line further down covers this press too.
    dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kDeleteSceneId, 0);
    EXPECT_EQ(LastTip(), CString(u"请选择需要删除的场景"));

    combo->SetCurSel(1);
    // Setting a combo box's selection from code sends no change notice, so the dialog's handler is
    // called directly.
    dialog.SelectScene(1);
    EXPECT_EQ(log.Count("/basic/navigation/menu/list/scene/navigation//" + std::to_string(sceneId)), 1);
    CBCGPGridCtrlEx& pc = dialog.PcGrid();
    for (int i = 0; i < pc.GetRowCount(); ++i) {
      const CBCGPGridRow* row = pc.GetRow(i);
      // Only items have a parent row. Every item but 扫描 loses its tick, although the saved menu
      // shows most of them.
      if (row->GetParent()) {
        EXPECT_EQ(row->GetCheck(), Name(row) == CString(u"扫描") ? 1 : 0) << Name(row).ToUtf8();
      }
    }
    // One of the group's three items is ticked, which gives the indeterminate state.
    EXPECT_EQ(RowNamed(pc, u"牌仔管理")->GetCheck(), 2);
    EXPECT_EQ(static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSimpleId)))->GetCheck(),
              BST_CHECKED);
    EXPECT_TRUE(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kExportId))->IsWindowEnabled());

    dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kDeleteSceneId, 0);
    const auto lines = log.Lines("/basic/navigation/delete/scene/id");
    EXPECT_EQ(lines.size(), 1u);
    // The URL carries the factory code and ends "&" and the ID.
    const std::string url = lines.empty() ? std::string() : lines.front();
    EXPECT_NE(url.find("&" + std::to_string(sceneId)), std::string::npos) << url;
    EXPECT_NE(url.find("cUCode="), std::string::npos) << url;
    EXPECT_EQ(combo->GetCount(), 1);
    // Deleting leaves no scene selected, so there is nothing to export.
    EXPECT_FALSE(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kExportId))->IsWindowEnabled());
    return IDCANCEL;
  }));
  CDBScenesList scenes;
  ASSERT_TRUE(scenes.RequestList());
  // Asked from the service again, since the combo box alone would not show whether the scene was
  // really deleted.
  EXPECT_EQ(scenes.RecordListFindById64(sceneId), nullptr);
}

TEST_F(WizardSetE2eTest, AddingASceneSavesFirstAndMakesTheSceneFromTheSavedNavigation) {
  StoreMenu(kMenu);
  AddScene(u"已有场景", 0);
  DemoAccountSetting setting(PageHost().g_factoryCode);
  ASSERT_TRUE(RunDialog([this](CDlgWizardSet& dialog) {
    m_responder.AnswerDialog(u"CDlgAddScene", IDCANCEL, [this](CWnd& add) {
      // The second number is the transfer's status; 0 is not an end.
      int report[4] = {0, 0, 0, 0};  // not a finished transfer: the dialog stays
      add.SendMessage(CDlgAddScene::kTransferFileReport, 0, reinterpret_cast<LPARAM>(report));
      EXPECT_TRUE(add.IsWindowVisible());
      // First a name of blanks only, then an existing name with blanks around it, which is refused
      // only if the name is trimmed before the comparison. The tip checked after the loop belongs
      // to the second.
      for (const char16_t* refused : {u"   ", u" 已有场景 "}) {
        add.SetDlgItemText(1061, refused);
        add.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(add.IsWindowVisible());
      }
      EXPECT_EQ(LastTip(), CString(u"该场景已存在！"));
      add.SetDlgItemText(1061, u" 新场景 ");
      loom::ui::testing::SaveScreenshot(add, "wizard_add_scene");
      return IDOK;
    });
    dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kAddSceneId, 0);
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSceneComboId)));
    // The name was typed with blanks around it and is listed without them.
    EXPECT_GE(combo->FindStringExact(-1, u"新场景"), 0);
    return IDCANCEL;
  }));
  CDBScenesList scenes;
  ASSERT_TRUE(scenes.RequestList());
  const CDBScenesData* made = nullptr;
  for (int i = 0; i < scenes.GetCount(); ++i)
    if (auto* scene = dynamic_cast<CDBScenesData*>(scenes.GetAtIndex(i)); scene->cName == CString(u"新场景"))
      made = scene;
  ASSERT_NE(made, nullptr);
  // Its entries are the shown ones of the navigation just saved.
  CDBNavigationInfoList marked;
  // The service returns the navigation with bShow set for the entries that the scene names, so the
  // sum counts them.
  ASSERT_TRUE(marked.RequestSceneNavigation(static_cast<int>(made->ID)));
  int shown = 0;
  for (int i = 0; i < marked.GetCount(); ++i) shown += marked.At(i)->bShow;
  EXPECT_GT(shown, 0);
}

// The frame's pane command makes itself the help command: that tells whether 32823 arrived.
TEST_F(WizardSetE2eTest, APaneCommandGoesOutOnlyWhenShowTheNavigationPaneChanged) {
  StoreMenu(kMenu);
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip);
    // Set back in each round, or the value from an earlier command could be mistaken for a new
    // one.
    m_frame->m_nHelpCommand = -1;
    ASSERT_TRUE(RunDialog([flip](CDlgWizardSet& dialog) {
      auto* pane = static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kShowPaneId)));
      // The box must start from the current setting, otherwise "unchanged" and "flipped" would
      // mean something else in this test.
      EXPECT_EQ(pane->GetCheck() == BST_CHECKED, PageHost().m_sysSet.sys_ShowDockPane != 0);
      if (flip) pane->SetCheck(pane->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      return IDOK;
    }));
    // Runs whatever is still queued before looking, so that a command on its way counts in the
    // unchanged round as well.
    loom::testing::PumpEvents();
    EXPECT_EQ(m_frame->m_nHelpCommand, flip ? 32823 : -1);
  }
}

TEST_F(WizardSetE2eTest, OnlyTheSuperAdministratorOpensIt) {
  const CString duty = PageHost().m_currentUser.cUserDuty;
  struct Case {
    const char16_t* duty;
    bool opens;
  };
  for (const Case& c : {Case{u"超级管理员", true}, Case{u"管理员", false}, Case{u"生产文员", false}}) {
    SCOPED_TRACE(CString(c.duty).ToUtf8());
    // LastTip would otherwise return the tip of the previous case, and the first case expects
    // none.
    CloseTips();
    PageHost().m_currentUser.cUserDuty = c.duty;
    EXPECT_EQ(RunDialog([](CDlgWizardSet&) { return IDCANCEL; }), c.opens);
    EXPECT_EQ(LastTip(), c.opens ? CString() : CString(u"职务为【超级管理员】才可以操作"));
  }
  // The duty is part of the application's shared state, so later tests need the old one back.
  PageHost().m_currentUser.cUserDuty = duty;
}

// ---- scene packages and applying a scene ----------------------------------------------------

namespace fs = std::filesystem;

struct RecordedUpload {
  std::string remote, local;
};
// Global because the recorder is a plain function pointer and cannot capture the fixture; SetUp
// empties it for each test.
std::vector<RecordedUpload> g_uploads;

// In place of the transfer library's worker: the pairs an upload list would send.
void RecordUpload(int operation, const void* record) {
  // Other operations, downloads among them, are ignored, so the count stays one of uploads.
  if (operation != FTOP_UPLOAD_LIST) return;
  for (const FileTransItem& item : static_cast<const FileTransWorkerParam*>(record)->items)
    g_uploads.push_back(
        {Utf16ToUtf8(CodePageToUtf16(item.szRemote, CP_OEMCP)), Utf16ToUtf8(CodePageToUtf16(item.szLocal, CP_OEMCP))});
}

// The next request to the route is refused with a message.
void RefuseNext(const char* path) {
  // Arms a single refusal at the service and is itself a request, so it is called right before the
  // step meant to fail.
  std::unique_ptr<CStandardResult> set(
      HttpGetResult(u"/basic/test/next/reply",
                    HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
}

// The pointer returned belongs to the list and is good only while the list lives. No match gives
// null.
const CDBScenesData* SceneNamed(const CDBScenesList& scenes, const CString& name) {
  for (int i = 0; i < scenes.GetCount(); ++i)
    if (const auto* scene = dynamic_cast<const CDBScenesData*>(scenes.GetAtIndex(i)); scene && scene->cName == name)
      return scene;
  return nullptr;
}

// Fetches the list anew on each call, so the answer is what the service keeps and not what the
// dialog shows.
bool SceneExists(const CString& name) {
  CDBScenesList scenes;
  EXPECT_TRUE(scenes.RequestList());
  return SceneNamed(scenes, name) != nullptr;
}

// A single shown item, 扫描 of group 10001, so a scene made from it is known by feature 5 alone.
const std::string kNavigation =
    "<data><nFeatureID>5</nFeatureID><nSort>1</nSort><nOwnFeatureID>10001</nOwnFeatureID><cShow>扫描</cShow>"
    "<bShow>1</bShow></data>";
const std::string kGrid = "<data><TableName>A</TableName><FieldName>f1</FieldName><ShowName>一</ShowName></data>";

// Adds scene packages to the dialog tests. Uploads are only recorded and never sent, so a test
// plays the end of the transfer itself with ReportUploadEnd; the dialog waits for that report
// before it finishes an import.
class WizardSetSceneE2eTest : public WizardSetE2eTest {
 protected:
  void SetUp() override {
    // The base comes first: it connects to the service, which StoreMenu needs.
    WizardSetE2eTest::SetUp();
    g_uploads.clear();
    ferrilink_test_set_recorder(&RecordUpload);
    StoreMenu(kMenu);
  }
  void TearDown() override {
    // Taken out before the base closes things down, so the hook does not outlast its test.
    ferrilink_test_set_recorder(nullptr);
    WizardSetE2eTest::TearDown();
  }
  static fs::path Root() { return fs::path(PageHost().m_strDataRoot.ToUtf8()); }
  static fs::path UnpackFolder() { return Root() / "用户文件" / "订单" / "temp" / "import" / "unzip"; }
  static fs::path Package(const std::string& file, const scenetest::Items& items) {
    const fs::path path = Root() / "packages" / file;
    EXPECT_TRUE(scenetest::WriteZip(path, items));
    return path;
  }
  // Builds a package: config.xml and, beside it, an archive of table styles named after the
  // scene's name in the XML. Without a name there is no such archive, and withArchive false makes
  // a package whose named archive is missing.
  static scenetest::Items Scene(const std::string& name, bool withArchive = true) {
    scenetest::Items items = {{"config.xml", scenetest::ConfigXml("VELK_SCENE", name, kNavigation, kGrid)}};
    if (withArchive && !name.empty())
      items.push_back(
          {name + ".rar", scenetest::ZipBytes(Root() / "inner.zip", {{"订单.XML", "<a/>"}, {"款式.XML", "<b/>"}})});
    return items;
  }
  // 导入 with the package; the name prompt is answered with each name in turn (empty: cancelled).
  void Import(CDlgWizardSet& dialog, const fs::path& package, const std::vector<CString>& names) {
    // The file choice and all prompts are queued first, because the command runs the whole import
    // up to the start of the upload before it returns.
    m_responder.AnswerFileDialog({CString(package.string())});
    for (const CString& name : names)
      m_responder.AnswerDialog(u"CDlgPopValue", name.IsEmpty() ? IDCANCEL : IDOK, [name](CWnd& prompt) {
        prompt.SetDlgItemText(IDC_POPVALUE_EDIT, name);
        return name.IsEmpty() ? IDCANCEL : IDOK;
      });
    dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kImportId, 0);
  }
  static void ReportUploadEnd(CDlgWizardSet& dialog, int status) {
    // Only the status varies: 0 is a start, 1 success and 2 failure. The array may live on the
    // stack because SendMessage returns only after the dialog has handled it.
    int report[4] = {0, status, 0, 0};
    dialog.SendMessage(CDlgWizardSet::kTransferFileReport, 0, reinterpret_cast<LPARAM>(report));
  }
  static bool WaitBoxGone() {
    // Polls, since the wait box may close a little after the report has been handled.
    return loom::testing::WaitUntil([] { return loom::waitbox::CurrentBox() == nullptr; });
  }
};

TEST_F(WizardSetSceneE2eTest, AnImportMakesTheSceneUploadsItsArchiveAndEndsWithTheUpload) {
  DemoAccountSetting setting(PageHost().g_factoryCode);
  // The three names differ on purpose: the file is 导入.场景, the XML says 样式 and the user types
  // 导入场景一. Each check below can then tell which one was used.
  const fs::path package = Package("导入.场景.rar", Scene("样式"));
  const CString name = u"导入场景一";
  const CString key = GetSceneStoragePath(PageHost().g_factoryCode, name);
  EXPECT_EQ(key, u"FACTORY/" + CFileTransForHttp().GetEnvFolder() + u"/" + PageHost().g_factoryCode +
                     u"/SceneStyle/导入场景一.rar");
  CString proposed;
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    // Done without the Import helper, because the proposed name has to be read before it is
    // overwritten.
    m_responder.AnswerFileDialog({CString(package.string())});
    m_responder.AnswerDialog(u"CDlgPopValue", IDOK, [&](CWnd& prompt) {
      prompt.GetDlgItemText(IDC_POPVALUE_EDIT, proposed);
      prompt.SetDlgItemText(IDC_POPVALUE_EDIT, name);
      return IDOK;
    });
    dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kImportId, 0);
    // The archive is on its way: the wait box stays, 确定 would not close.
    EXPECT_NE(loom::waitbox::CurrentBox(), nullptr);
    if (CBCGPProgressDlg* box = loom::waitbox::CurrentBox()) loom::ui::testing::SaveScreenshot(*box, "wizard_import");
    EXPECT_EQ(dialog.PendingTransfers(), 1);
    EXPECT_NE(LastTip(), CString(u"导入场景成功！"));
    EXPECT_EQ(g_uploads.size(), 1u);
    if (!g_uploads.empty()) {
      // The object is named after the name typed, while the local file keeps the name the package
      // gave its archive.
      EXPECT_EQ(g_uploads[0].remote, key.ToUtf8());
      EXPECT_NE(g_uploads[0].local.find("样式.rar"), std::string::npos) << g_uploads[0].local;
    }
    CDBScenesList scenes;
    EXPECT_TRUE(scenes.RequestList());
    const CDBScenesData* scene = SceneNamed(scenes, name);
    EXPECT_NE(scene, nullptr);
    if (scene) {
      // The scene stores the full URL, the storage's base followed by the key, and not the key
      // alone.
      EXPECT_EQ(scene->cOssPath, CFileTransForHttp().GetStorageBaseUrl() + key);
      EXPECT_EQ(scene->bUseSimple, 1);
      CDBNavigationInfoList shown;
      EXPECT_TRUE(shown.RequestSceneNavigation(static_cast<int>(scene->ID)));
      std::vector<int> features;  // the package's entry names the new scene
      for (int i = 0; i < shown.GetCount(); ++i)
        if (shown.At(i)->nOwnFeatureID != 0 && shown.At(i)->bShow) features.push_back(shown.At(i)->nFeatureID);
      EXPECT_EQ(features, std::vector<int>{5});
    }
    ReportUploadEnd(dialog, 0);  // a start report changes nothing
    EXPECT_EQ(dialog.PendingTransfers(), 1);
    // The success report is what ends the import: the wait box goes, the tip appears and the
    // pending count drops from 1 to 0.
    ReportUploadEnd(dialog, 1);
    EXPECT_TRUE(WaitBoxGone());
    EXPECT_EQ(LastTip(), CString(u"导入场景成功！"));
    EXPECT_EQ(dialog.PendingTransfers(), 0);
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSceneComboId)));
    EXPECT_GE(combo->FindStringExact(-1, name), 0);
    return IDOK;  // closes: nothing is pending
  }));
  EXPECT_EQ(proposed, CString(u"导入.场景"));
  EXPECT_EQ(scenetest::ReadFile(UnpackFolder() / "样式.rar").empty(), false);
}

TEST_F(WizardSetSceneE2eTest, AnUploadThatFailsTakesTheSceneAwayAgain) {
  DemoAccountSetting setting(PageHost().g_factoryCode);
  const fs::path package = Package("失败.rar", Scene("样式"));
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    Import(dialog, package, {u"上传失败场景"});
    // The scene is stored before its upload ends, so a failed upload has to delete it again; this
    // check shows there was something to delete.
    EXPECT_TRUE(SceneExists(u"上传失败场景"));
    ReportUploadEnd(dialog, 2);
    EXPECT_TRUE(WaitBoxGone());
    EXPECT_EQ(LastTip(), CString(u"上传表格样式出错！"));
    EXPECT_EQ(dialog.PendingTransfers(), 0);
    return IDCANCEL;
  }));
  EXPECT_FALSE(SceneExists(u"上传失败场景"));
}

TEST_F(WizardSetSceneE2eTest, PackagesThatCannotBeImported) {
  DemoAccountSetting setting(PageHost().g_factoryCode);
  const fs::path plain = Root() / "packages" / "plain.rar";
  fs::create_directories(plain.parent_path());
  std::ofstream(plain) << "not a zip";
  scenetest::Items wrongType = {{"config.xml", scenetest::ConfigXml("scene", "样式", kNavigation, kGrid)}};
  struct Case {
    const char* what;
    fs::path package;
    CString name;
    const char* refusedRoute;  // refused once during the import
    const char16_t* tip;
    // True for the two refusals by the service: there the upload had already begun, yet the scene
    // must be gone all the same. The other three fail before anything is sent.
    bool uploads;
  } const cases[] = {
      {"not a zip", plain, u"坏包场景", nullptr, u"读取场景文件出错！", false},
      {"a wrong type", Package("type.rar", wrongType), u"类型场景", nullptr, u"该文件不是场景文件", false},
      {"the inner archive missing", Package("inner.rar", Scene("缺失", false)), u"缺档场景", nullptr,
       u"上传表格样式出错！", false},
      {"the grid settings refused", Package("grid.rar", Scene("样式")), u"拒表场景",
       "/basic/navigation/insert/scene/grid", u"保存场景的导航或表格设置出错，场景未导入", true},
      {"the navigation refused", Package("nav.rar", Scene("样式")), u"拒导航场景",
       "/basic/navigation/insert/scene/navigation", u"保存场景的导航或表格设置出错，场景未导入", true},
  };
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      CloseTips();
      // Emptied for each case, as SetUp does it only once per test.
      g_uploads.clear();
      // Armed just before the import, so that the refusal meets this case's request; cases without
      // a route fail through the package itself.
      if (c.refusedRoute) RefuseNext(c.refusedRoute);
      Import(dialog, c.package, {c.name});
      EXPECT_EQ(LastTip(), CString(c.tip));
      EXPECT_TRUE(WaitBoxGone());
      EXPECT_EQ(g_uploads.size(), c.uploads ? 1u : 0u);
      EXPECT_FALSE(SceneExists(c.name));
    }
    return IDCANCEL;
  }));
}

TEST_F(WizardSetSceneE2eTest, APackageWithoutStylesAndItemsLeadingOutside) {
  DemoAccountSetting setting(PageHost().g_factoryCode);
  // An empty name and no inner archive: such a package is valid but brings no table styles, and
  // the import asks before going on.
  scenetest::Items items = Scene("", false);
  items.push_back({"../逃逸.txt", "outside"});
  items.push_back({"/tmp/绝对.txt", "outside"});
  const fs::path package = Package("无样式.rar", items);
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    // The question answered No: nothing is made.
    m_responder.AnswerMessageBoxContaining(u"该场景文件无对应的表格样式", IDNO);
    Import(dialog, package, {u"无样式场景"});
    EXPECT_FALSE(SceneExists(u"无样式场景"));
    // Yes: the scene without an upload.
    m_responder.AnswerMessageBoxContaining(u"该场景文件无对应的表格样式", IDYES);
    // The same package and name again; this works only because the answer No left no scene behind
    // to take the name.
    Import(dialog, package, {u"无样式场景"});
    EXPECT_TRUE(WaitBoxGone());
    EXPECT_EQ(LastTip(), CString(u"导入场景成功！"));
    EXPECT_TRUE(g_uploads.empty());
    EXPECT_EQ(dialog.PendingTransfers(), 0);
    return IDCANCEL;
  }));
  CDBScenesList scenes;
  ASSERT_TRUE(scenes.RequestList());
  const CDBScenesData* scene = SceneNamed(scenes, u"无样式场景");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->cOssPath.IsEmpty());  // nothing stored, so no object named
  // The items leading outside are skipped without stopping the import, so the rest of the package
  // is unpacked.
  EXPECT_TRUE(fs::exists(UnpackFolder() / "config.xml"));
  // "../" from the unpack folder would lead to its parent.
  EXPECT_FALSE(fs::exists(UnpackFolder().parent_path() / "逃逸.txt"));
  EXPECT_FALSE(fs::exists("/tmp/绝对.txt"));
}

TEST_F(WizardSetSceneE2eTest, ATakenNameIsRefusedBeforeAnythingIsUnpacked) {
  DemoAccountSetting setting(PageHost().g_factoryCode);
  AddScene(u"已有导入场景", 0);
  fs::create_directories(UnpackFolder());
  // A marker from before: unpacking or clearing the folder for a name that is refused would remove
  // or join it.
  std::ofstream(UnpackFolder() / "earlier.txt") << "kept";
  const fs::path package = Package("taken.rar", Scene("样式"));
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    // The second, empty name is needed because the prompt comes back after a refusal.
    Import(dialog, package, {u"已有导入场景", u""});  // refused, then the prompt cancelled
    EXPECT_EQ(LastTip(), CString(u"该场景已存在！"));
    return IDCANCEL;
  }));
  EXPECT_TRUE(fs::exists(UnpackFolder() / "earlier.txt"));
  EXPECT_TRUE(g_uploads.empty());
}

// 确定 with a scene selected: the service applies it, its archive is downloaded and unpacked
// into the user's table folder, and the dialog closes; a refused apply still downloads.
TEST_F(WizardSetSceneE2eTest, ApplyingASceneDownloadsItsTableStylesAndCloses) {
  DemoAccountSetting setting(PageHost().g_factoryCode);
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    // Scene, table and row height all differ between the rounds, so files left from the first
    // cannot satisfy the checks of the second.
    const CString name = refused ? u"拒绝应用场景" : u"应用场景";
    const CString key = GetSceneStoragePath(PageHost().g_factoryCode, name);
    CDBScenesData scene;
    scene.cName = name;
    scene.cOssPath = CFileTransForHttp().GetStorageBaseUrl() + key;
    scene.bUseSimple = 1;
    ASSERT_TRUE(scene.RequestAdd());
    const std::string table = refused ? "拒绝表" : "场景表";
    // The scene's layout of a grid: rows of its own height.
    const BYTE rowHeight = refused ? 71 : 77;
    tag_GridCtrl_TableAtrri layout;
    ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_MULTI_KUANHAO, layout, TRUE));
    layout.DataRowHeight = rowHeight;
    const fs::path layoutFile = Root() / "layout.xml";
    ASSERT_TRUE(WriteTableAttrXml(CString(layoutFile.string()), layout));
    // The archive is put straight into the server's object folder under the scene's key, as if an
    // upload had left it there.
    const fs::path object = fs::path(Server().DataDir()) / "objects" / key.ToUtf8();
    ASSERT_TRUE(scenetest::WriteZip(
        object, {{table + ".XML", "<t/>"},
                 {TableAttrFileName(tablekey::XML_MULTI_KUANHAO).ToUtf8(), scenetest::ReadFile(layoutFile)}}));
    const fs::path tables = DiskPath(GetUserTableConfigDir());
    ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
      auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSceneComboId)));
      const int index = combo->FindStringExact(-1, name);
      EXPECT_GE(index, 0);
      combo->SetCurSel(index);
      dialog.SelectScene(index);
      // The scene itself has bUseSimple 1. With the box unticked, the setting read afterwards
      // tells whether the scene was applied (1) or only the dialog's own save took effect (0).
      static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSimpleId)))->SetCheck(BST_UNCHECKED);
      // Armed only now, after the dialog has opened and the scene is selected, so that the refusal
      // falls on the apply.
      if (refused) RefuseNext("/basic/global/config/get/list");
      dialog.SendMessage(WM_COMMAND, IDOK, 0);
      EXPECT_FALSE(dialog.IsWindowVisible());  // ended by the download
      return IDCANCEL;
    }));
    if (refused) {
      // Looked for among all tips and not as the last one, as the download goes on after the
      // refusal and may add its own.
      EXPECT_NE(std::find(TipTexts().begin(), TipTexts().end(), CString(u"应用场景的显示配置失败！")),
                TipTexts().end());
    }
    // Saved unticked, then the applied scene's 简化导航.
    EXPECT_EQ(PageHost().GetGlobalSettingInt(u"简化导航", 0), refused ? 0 : 1);
    std::string unpacked;
    // Lists what the folder holds, only for the message of a failed check.
    for (const auto& entry : fs::directory_iterator(tables)) unpacked += entry.path().filename().string() + " ";
    EXPECT_TRUE(fs::exists(tables / (table + ".XML"))) << unpacked;
    // A grid loading its settings afterwards takes the scene's layout.
    tag_GridCtrl_TableAtrri loaded;
    // Read through the same shared instance that loaded the layout before, so a copy it had kept
    // would still give the old height.
    EXPECT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_MULTI_KUANHAO, loaded));
    EXPECT_EQ(loaded.DataRowHeight, rowHeight);
  }
}

// Through the transfer library's own worker: the imported archive goes to loomserve's object
// storage, its end report closes the import, and applying the scene fetches the same object.
TEST_F(WizardSetSceneE2eTest, TheUploadAndTheDownloadMeetInObjectStorage) {
  // Takes away the hook that SetUp put in, so the library's worker really transfers the files.
  ferrilink_test_set_recorder(nullptr);
  // The library's global data must exist before the first transfer and is cleared again after the
  // dialog has closed.
  ASSERT_EQ(FileTrans_easy_InitGlobalData(), 1);
  HttpsClient http(Server());
  const HttpReply access = http.Call("GET", "/basic/test/oss/access/key", "code=" + PageHost().g_factoryCode.ToUtf8());
  ASSERT_TRUE(access.Ok()) << access.body;
  const auto b64 = [](const char* text) { return CBase64::EncodeText(CString(text)).ToUtf8(); };
  // Creates the folders on the way and closes the file on return, so the transfer library finds
  // the settings complete.
  const auto write = [](const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  };
  // The installation's transfer settings in object-storage mode, under the base folder.
  write(Root() / "运行库" / "订单模块" / "ConfigSvr.ini",
        "[SQLSVR]\nSVR=" + b64("127.0.0.1") + "\nHTTPMODE=TRUE\nDB=" + b64("F01DB") +
            "\nUCODE=" + PageHost().g_factoryCode.ToUtf8() + "\n[Setting]\nCaFile=" + Server().CaCertPath() + "\n");
  write(Root() / "运行库" / "订单模块" / "FileTransSecret.ini",
        std::string("[Secret]\nAESKEY=") + kTestConfigKey + "\nAESIV=" + kTestConfigIv + "\n");
  // The storage values are encrypted with the test key and vector that the file above hands to the
  // library; the two files have to agree or the values cannot be read.
  write(Root() / "用户文件" / "订单" / "URLConfig.ini",
        "[Settings]\nENDPOINT=https://127.0.0.1:" + std::to_string(Server().Port()) +
            "/ossapi/\nA_KEY_ID=" + EncryptConfigValue(access.Data()["id"].GetString()) +
            "\nA_KEY_S=" + EncryptConfigValue(access.Data()["secret"].GetString()) +
            "\nBUCKET=" + EncryptConfigValue("loomserve") + "\n");
  DemoAccountSetting setting(PageHost().g_factoryCode);
  const CString name = u"往返场景";
  scenetest::Items items = {
      {"config.xml", scenetest::ConfigXml("Velk_scene", "往返", kNavigation, kGrid)},
      {"往返.rar", scenetest::ZipBytes(Root() / "inner.zip", {{"往返表.XML", "<a/>"}, {"往返表2.XML", "<b/>"}})}};
  const fs::path package = Package("往返.rar", items);
  const fs::path object =
      fs::path(Server().DataDir()) / "objects" / GetSceneStoragePath(PageHost().g_factoryCode, name).ToUtf8();
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    Import(dialog, package, {name});
    // No report is sent by the test here. The worker sends it when the upload is done, at a time
    // not known, so the tip is waited for.
    EXPECT_TRUE(loom::testing::WaitUntil([] { return LastTip() == CString(u"导入场景成功！"); }));
    EXPECT_TRUE(WaitBoxGone());
    EXPECT_EQ(dialog.PendingTransfers(), 0);
    // The object lies under the key made from the typed name, and the apply below has to ask for
    // the same key.
    EXPECT_TRUE(fs::exists(object));
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(CDlgWizardSet::kSceneComboId)));
    const int index = combo->FindStringExact(-1, name);
    EXPECT_GE(index, 0);
    combo->SetCurSel(index);
    dialog.SelectScene(index);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    return IDCANCEL;
  }));
  FileTrans_easy_ClearGlobalData();
  // Both tables of the inner archive must arrive, which shows the whole path from package to
  // storage to the user's folder.
  EXPECT_TRUE(fs::exists(DiskPath(GetUserTableConfigDir()) / "往返表.XML"));
  EXPECT_TRUE(fs::exists(DiskPath(GetUserTableConfigDir()) / "往返表2.XML"));
}

TEST_F(WizardSetSceneE2eTest, AFailedSaveFromAddShowsAnErrorAndNoAddSceneDialog) {
  DemoAccountSetting setting(PageHost().g_factoryCode);
  bool addShown = false;
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    // The answer stays ready though it should not be used; if the dialog opened after all, this
    // would note it and close it instead of leaving the test waiting.
    m_responder.AnswerDialog(u"CDlgAddScene", IDCANCEL, [&](CWnd&) {
      addShown = true;
      return IDCANCEL;
    });
    // Refuses the save of the navigation, the step that adding a scene begins with.
    RefuseNext("/basic/navigation/menu/insert");
    dialog.SendMessage(WM_COMMAND, CDlgWizardSet::kAddSceneId, 0);
    EXPECT_EQ(LastTip(), CString(u"存储数据出错"));
    return IDCANCEL;
  }));
  EXPECT_FALSE(addShown);
}

// A drawer group the list lacks shows under its own name, as the WEB tab's groups do.
TEST_F(WizardSetE2eTest, ADrawerGroupMissingFromTheListShowsUnderItsOwnName) {
  StoreMenu(kMenu);
  const NavigationEntryTable& table = GetNavigationEntries();
  int missing = 0;
  for (int id : GetDrawerGroupIds())
    if (id != 10000 && id != 10001 && FindNavigationGroup(table, id)) missing = id;
  ASSERT_NE(missing, 0);
  ASSERT_TRUE(RunDialog([&](CDlgWizardSet& dialog) {
    const CBCGPGridRow* row = RowNamed(dialog.PcGrid(), FindNavigationGroup(table, missing)->strName);
    EXPECT_NE(row, nullptr);
    if (row) {
      // The feature ID column is filled from the group's own ID, so a row without a stored entry
      // can still be saved under the right group.
      EXPECT_EQ(Value(row, 1), missing);
    }
    return IDCANCEL;
  }));
}

}  // namespace
