/*
 * Edits the navigation of the PC and WEB clients in two checkable grids and manages scenes, which
 * are stored sets of navigation. BuildLists splits m_master into one list per tab, FillGrid turns
 * these into group and item rows, and CollectEntries reads both grids back for SaveNavigation, so
 * edits live in the grids until then. Choosing a scene reloads m_master and refills the grids. An
 * import has two halves, posting records and uploading the archive, which meet in FinishImport
 * through shared flags. OnOK leaves the dialog open while m_nPendingTransfers is above zero.
 */
#include "DlgWizardSet.h"
#include "ControlBinding.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "CommonDialogs.h"
#include "DBGlobalSet.h"
#include "DialogTemplate.h"
#include "DlgAddScene.h"
#include "DlgModifyFeature.h"
#include "FerrilinkApi.h"
#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "FileKinds.h"
#include "FileTransEasyClient.h"
#include "FileTransForHttp.h"
#include "FrameInterfaces.h"
#include "IniFile.h"
#include "Menu.h"
#include "NavigationEntry.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "SceneFiles.h"
#include "SceneStorage.h"
#include "SmallDialogs.h"
#include "TableAttrXml.h"
#include "Variant.h"
#include "WizardsDlg.h"

IMPLEMENT_DYNAMIC(CDlgWizardSet, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgWizardSet, CDialogExMid)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ROW_CHECKBOX_CLICK, &CDlgWizardSet::OnRowCheckClick)
  ON_REGISTERED_MESSAGE(BCGM_GRID_SEL_CHANGED, &CDlgWizardSet::OnGridSelChanged)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(CDlgWizardSet::kRenameCommand, &CDlgWizardSet::OnRename)
  ON_BN_CLICKED(CDlgWizardSet::kMoveUpId, &CDlgWizardSet::OnMoveUp)
  ON_BN_CLICKED(CDlgWizardSet::kMoveDownId, &CDlgWizardSet::OnMoveDown)
  ON_CBN_SELCHANGE(CDlgWizardSet::kSceneComboId, &CDlgWizardSet::OnSceneChanged)
  ON_BN_CLICKED(CDlgWizardSet::kAddSceneId, &CDlgWizardSet::OnAddScene)
  ON_BN_CLICKED(CDlgWizardSet::kDeleteSceneId, &CDlgWizardSet::OnDeleteScene)
  ON_BN_CLICKED(CDlgWizardSet::kImportId, &CDlgWizardSet::OnImport)
  ON_MESSAGE(CDlgWizardSet::kTransferFileReport, &CDlgWizardSet::OnTransferReport)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CDlgWizardSet::OnFileDownloaded)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CDlgWizardSet::OnWaitBoxPoll)
END_MESSAGE_MAP()

static_assert(CDlgWizardSet::kTransferFileReport == FERRILINK_UM_UPLOAD);

namespace {
namespace ui = loom::ui;
constexpr UINT kTabPlaceId = 4233;
constexpr UINT kPaneCommand = 32823;
constexpr const auto& kSimpleSetting = globalkey::SimpleNavigation;
// The name column is the visible one. The other three are hidden and carry the ids that
// CollectEntries reads back from the rows.
enum Column { kColName = 0, kColFeature = 1, kColCallData = 2, kColMenuId = 3 };

void RegisterWizardSetTemplate() {
  std::vector<ui::DialogControl> controls;
  controls.push_back(ui::LText(u"场景", IDC_STATIC, 10, 10, 24, 10));
  controls.push_back(ui::ComboBox(static_cast<int>(CDlgWizardSet::kSceneComboId), 36, 8, 110, 120));
  // The four scene buttons start hidden; OnInitDialog shows them when the configured demo account
  // matches the factory code.
  controls.push_back(ui::PushButton(u"添加", 5, 150, 7, 34, 14).Hidden());
  controls.push_back(ui::PushButton(u"删除", 1420, 186, 7, 34, 14).Hidden());
  controls.push_back(ui::PushButton(u"导入", 1116, 222, 7, 34, 14).Hidden());
  controls.push_back(ui::PushButton(u"导出", 2110, 258, 7, 34, 14).Hidden().Disabled());
  // This hidden label lends its rectangle to the tab window, which is created at run time.
  controls.push_back(ui::LText(u"", static_cast<int>(kTabPlaceId), 10, 28, 230, 250).Hidden());
  controls.push_back(ui::PushButton(u"上移", static_cast<int>(CDlgWizardSet::kMoveUpId), 248, 60, 44, 16).Disabled());
  controls.push_back(ui::PushButton(u"下移", static_cast<int>(CDlgWizardSet::kMoveDownId), 248, 82, 44, 16).Disabled());
  controls.push_back(ui::CheckBox(u"显示导航栏", static_cast<int>(CDlgWizardSet::kShowPaneId), 10, 284, 70, 12));
  controls.push_back(ui::CheckBox(u"简化显示", static_cast<int>(CDlgWizardSet::kSimpleId), 90, 284, 70, 12));
  controls.push_back(ui::DefPushButton(u"确定", IDOK, 190, 282, 48, 16));
  controls.push_back(ui::PushButton(u"取消", IDCANCEL, 244, 282, 48, 16));
  RegisterPageTemplateOnce(CDlgWizardSet::IDD, 300, 306, std::move(controls), u"导航设置",
                           DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
}

long long CellInt(const CBCGPGridRow* row, int column) {
  const CBCGPGridItem* item = row ? row->GetItem(column) : nullptr;
  return item ? static_cast<long long>(static_cast<long>(item->GetValue())) : 0;
}

CString CellText(const CBCGPGridRow* row, int column) {
  const CBCGPGridItem* item = row ? row->GetItem(column) : nullptr;
  return item ? loom::bcg::VariantToText(item->GetValue()) : CString();
}

// Groups are the top-level rows; their items are their sub-rows.
bool IsGroupRow(const CBCGPGridRow* row) { return row && !row->GetParent(); }

// CopyItemRow copies the columns listed here, so a new column has to be added or its value is lost
// when a row moves.
constexpr int kColumns[] = {kColName, kColFeature, kColCallData, kColMenuId};

// A row of the four columns; a group row can hold sub-rows.
CBCGPGridRow* MakeRow(CBCGPGridCtrl& grid, const CString& name, int feature, long long callData, long long menuId,
                      bool group) {
  CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
  row->GetItem(kColName)->SetValue(_variant_t(name), FALSE);
  row->GetItem(kColFeature)->SetValue(_variant_t(feature), FALSE);
  row->GetItem(kColCallData)->SetValue(_variant_t(callData), FALSE);
  row->GetItem(kColMenuId)->SetValue(_variant_t(menuId), FALSE);
  row->AllowSubItems(group ? TRUE : FALSE);
  return row;
}

// A new item row with the row's four values and tick.
CBCGPGridRow* CopyItemRow(CBCGPGridCtrl& grid, const CBCGPGridRow& row) {
  // Sub-rows are not copied, so this suits item rows and not groups.
  CBCGPGridRow* copy = grid.CreateRow(grid.GetColumnCount());
  for (int column : kColumns) copy->GetItem(column)->SetValue(row.GetItem(column)->GetValue(), FALSE);
  copy->SetCheck(row.GetCheck());
  return copy;
}

// Appends a copy of an entry, the fields the service never sees included.
void AppendEntry(CDBNavigationInfoList& list, const CDBNavigationInfoData& entry) {
  auto copy = std::make_unique<CDBNavigationInfoData>();
#define LOOM_COPY_NAVIGATION_FIELD(type, name, ...) copy->name = entry.name;
  // Expands to one assignment per field of the shared field list, so a field added there is copied
  // without a change here. The two members below are assigned by hand.
  LOOM_NAVIGATION_FIELDS(LOOM_COPY_NAVIGATION_FIELD)
#undef LOOM_COPY_NAVIGATION_FIELD
  copy->m_nWorkId = entry.m_nWorkId;
  copy->m_strWork = entry.m_strWork;
  list.AddTail(copy.release());
}

// The group entries of a tab in the table's order, then the tab's "C" items of the master list.
void BuildTabList(const CDBNavigationInfoList& master, CDBNavigationInfoList& list, const std::vector<int>& groups,
                  int clientType) {
  list.DeleteAll();
  const NavigationEntryTable& table = GetNavigationEntries();
  for (int groupId : groups) {
    // The stored entry is optional, but a group without a header in the entry table is left out.
    const CDBNavigationInfoData* stored = master.FindByID(groupId);
    const NavigationEntry* header = FindNavigationGroup(table, groupId);
    if (!header) continue;
    CDBNavigationInfoData group;
    group.nFeatureID = groupId;
    group.menuId = clientType == 0 && stored ? stored->menuId : 0;
    // A group the list lacks shows under its own name on both tabs.
    group.menuName = stored ? stored->menuName : header->strName;
    group.menuClientType = clientType;
    // The same number for all groups is enough here: the grid keeps the list's order, and
    // CollectEntries numbers the rows afresh on saving.
    group.orderNum = 1;
    AppendEntry(list, group);
  }
  // Items are taken even when their group was skipped above; FillGrid then leaves them out because
  // it finds no group row for them.
  for (int i = 0; i < master.GetCount(); ++i) {
    const CDBNavigationInfoData* entry = master.At(i);
    if (entry && entry->nOwnFeatureID != 0 && entry->menuClientType == clientType && entry->menuType == CString(u"C"))
      AppendEntry(list, *entry);
  }
}
}  // namespace

CDlgWizardSet::CDlgWizardSet(CWnd* pParent)
    : CDialogExMid(IDD, pParent), m_strConfigFile(GetModuleFolderPath(u"ConfigSvr.ini")) {
  RegisterWizardSetTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgWizardSet::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{static_cast<int>(kSceneComboId), m_comboScene},
                     {static_cast<int>(kShowPaneId), m_checkShowPane},
                     {static_cast<int>(kSimpleId), m_checkSimple}});
}

void CDlgWizardSet::CreateGrid(CBCGPGridCtrlEx& grid, UINT id) {
  grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_tabs, id);
  grid.EnableColumnAutoSize(TRUE);
  grid.EnableCheckBoxes(TRUE);
  grid.EnableTreeButtons(FALSE);
  grid.EnableHeader(FALSE, 0);
  grid.EnableRowHeader(TRUE, 0xFFFFFFFF, 1);
  grid.SetFixedRowHeight(kMinRowHeight);
  // The tab window is the parent, but the grid's notices must reach this dialog, whose message map
  // handles ticks and selection changes.
  grid.SetOwner(this);
  grid.InsertColumn(kColName, u"", 100);
  grid.InsertColumn(kColFeature, u"", 50);
  grid.InsertColumn(kColCallData, u"", 0);
  grid.InsertColumn(kColMenuId, u"", 50);
  for (int column : {kColFeature, kColCallData, kColMenuId}) grid.SetColumnVisible(column, FALSE);
  grid.RecalcRowHeight();
}

BOOL CDlgWizardSet::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_master.RequestList();
  CRect place;
  if (CWnd* holder = GetDlgItem(static_cast<int>(kTabPlaceId))) {
    holder->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  // The tab window has to exist before the grids, which are created as its children.
  m_tabs.Create(CBCGPTabWnd::STYLE_3D, place, this, kTabId, CBCGPTabWnd::LOCATION_BOTTOM, FALSE);
  m_tabs.EnableAutoColor(FALSE);
  m_tabs.EnableTabSwap(FALSE);
  CreateGrid(m_gridPc, kPcGridId);
  CreateGrid(m_gridWeb, kWebGridId);
  // Needs m_master, loaded at the top of this method. The grids are then filled from the two lists
  // built here.
  BuildLists();
  FillGrid(m_gridWeb, m_webList, FALSE);
  FillGrid(m_gridPc, m_pcList, FALSE);
  if (IsDemoAccount(ReadIniValue(u"Setting", u"DemoAccount", m_strConfigFile), PageHost().g_factoryCode)) {
    for (UINT id : {kAddSceneId, kDeleteSceneId, kExportId, kImportId})
      if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->ShowWindow(SW_SHOW);
  }
  m_scenes.RequestList();
  FillSceneCombo();
  m_tabs.AddTab(&m_gridPc, u"PC设置", static_cast<UINT>(-1), FALSE);
  m_tabs.AddTab(&m_gridWeb, u"WEB设置", static_cast<UINT>(-1), FALSE);
  // Tab 0 holds the PC grid, so the WEB grid starts hidden.
  m_gridWeb.ShowWindow(SW_HIDE);
  m_tabs.SetActiveTab(0);
  const int shown = PageHost().m_sysSet.sys_ShowDockPane;
  LOG(INFO) << "wizard show : " << shown;
  m_checkShowPane.SetCheck(shown != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_checkSimple.SetCheck(PageHost().GetGlobalSettingInt(CString(kSimpleSetting), 0) != 0 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

bool CDlgWizardSet::IsDemoAccount(const CString& demoAccount, const CString& factoryCode) {
  CString demo = demoAccount;
  demo.Trim();
  // An empty setting matches no factory code, not even an empty one. Otherwise blanks around the
  // setting and letter case are ignored: " abc " matches "ABC".
  return !demo.IsEmpty() && demo.CompareNoCase(factoryCode) == 0;
}

void CDlgWizardSet::OnDeleteScene() {
  const int selected = m_comboScene.GetCurSel();
  if (selected < 0) {
    ShowColoredTip(u"请选择需要删除的场景", kTipRed, 2);
    return;
  }
  const auto sceneId = static_cast<long long>(m_comboScene.GetItemData(selected));
  if (CDBScenesData::RequestDeleteById(sceneId)) {
    // The local list drops the scene by its id, which saves asking for the whole list again.
    m_scenes.RecordListRemoveById64(sceneId);
    FillSceneCombo();
  }
  // After a successful delete the refilled combo has no selection, so export is disabled. After a
  // failed one the selection stands and export stays enabled.
  if (CWnd* exportButton = GetDlgItem(static_cast<int>(kExportId)))
    exportButton->EnableWindow(m_comboScene.GetCurSel() >= 0);
}

void CDlgWizardSet::OnAddScene() {
  // The grids are saved first because CDlgAddScene copies the application's navigation list, which
  // SaveNavigation reloads. Without this the new scene would miss the edits still in the grids. No
  // success tip is shown and no scene is applied.
  if (!SaveNavigation(FALSE, FALSE)) {
    ShowColoredTip(u"存储数据出错", kTipRed, 2);
    return;
  }
  CDlgAddScene dialog(this);
  if (dialog.DoModal() != IDOK) return;
  m_scenes.RequestList();
  FillSceneCombo();
}

void CDlgWizardSet::BuildLists() {
  // The last argument is the client type, 0 for PC and 1 for WEB, the same values that
  // CollectEntries writes back.
  BuildTabList(m_master, m_pcList, GetDrawerGroupIds(), 0);
  BuildTabList(m_master, m_webList, GetHomeGroupIds(), 1);
}

void CDlgWizardSet::FillGrid(CBCGPGridCtrlEx& grid, const CDBNavigationInfoList& list, BOOL bLayout) {
  grid.SetRedraw(FALSE);
  grid.RemoveAll();
  // Each group once, its items as its sub-rows; items of a group the list lacks are dropped.
  std::set<int> seen;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CDBNavigationInfoData* group = list.At(i);
    if (!group || group->nOwnFeatureID != 0 || !seen.insert(group->nFeatureID).second) continue;
    CBCGPGridRow* groupRow = MakeRow(grid, group->menuName, group->nFeatureID, group->m_nWorkId, group->menuId, true);
    grid.AddRow(groupRow, FALSE);
    // The whole list is searched for each group, so items may stand before or after their group.
    // They keep the list's order within it.
    for (int j = 0; j < list.GetCount(); ++j) {
      const CDBNavigationInfoData* item = list.At(j);
      if (!item || item->nOwnFeatureID != group->nFeatureID) continue;
      CBCGPGridRow* row = MakeRow(grid, item->menuName, item->nFeatureID, item->m_nWorkId, item->menuId, false);
      row->SetCheck(item->bShow != 0 ? 1 : 0);
      groupRow->AddSubItem(row, FALSE);
    }
    // A group without items stays clear.
    groupRow->SetCheck(0);
    // The stored bShow of a group is not used: its tick follows from the ticks of its items, which
    // therefore have to be added first.
    groupRow->UpdateCheckFromSubItems();
  }
  grid.SetRedraw(TRUE);
  if (bLayout) grid.AdjustLayout();
}

void CDlgWizardSet::FillSceneCombo() {
  m_comboScene.SetRedraw(FALSE);
  // This also clears the selection, so after a refill no scene is chosen until the user picks one.
  m_comboScene.ResetContent();
  for (int i = 0; i < m_scenes.GetCount(); ++i) {
    const auto* scene = dynamic_cast<const CDBScenesData*>(m_scenes.GetAtIndex(i));
    if (!scene) continue;
    const int item = m_comboScene.AddString(scene->cName);
    if (item < 0) continue;
    // The id is kept with the item because a sorted combo may place it elsewhere than in the list.
    // The step through 32 unsigned bits avoids sign extension when DWORD_PTR is wider.
    m_comboScene.SetItemData(item, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(scene->ID)));
    m_comboScene.SetItemHeight(item, 20);
  }
  m_comboScene.SetRedraw(TRUE);
}

void CDlgWizardSet::SelectScene(int nComboIndex) {
  if (CWnd* exportButton = GetDlgItem(static_cast<int>(kExportId))) exportButton->EnableWindow(nComboIndex >= 0);
  // Without a selection, disabling export is all there is to do, and the grids keep their content.
  if (nComboIndex < 0) return;
  const auto sceneId = static_cast<long long>(m_comboScene.GetItemData(nComboIndex));
  if (const CDBScenesData* scene = m_scenes.RecordListFindById64(sceneId))
    m_checkSimple.SetCheck(scene->bUseSimple ? BST_CHECKED : BST_UNCHECKED);
  // The scene's own id, as lookup, delete and apply use it (not its place in the combo).
  m_master.RequestSceneNavigation(static_cast<int>(sceneId));
  BuildLists();
  // Remembered before the refill, so the user stays on the same tab. The visibility of both grids
  // is then set to match it.
  const int active = m_tabs.GetActiveTab();
  FillGrid(m_gridWeb, m_webList, FALSE);
  FillGrid(m_gridPc, m_pcList, FALSE);
  m_tabs.SetActiveTab(active);
  m_gridPc.ShowWindow(active == 0 ? SW_SHOW : SW_HIDE);
  m_gridWeb.ShowWindow(active == 0 ? SW_HIDE : SW_SHOW);
  ActiveGrid().AdjustLayout();
}

LRESULT CDlgWizardSet::OnRowCheckClick(WPARAM, LPARAM lParam) {
  auto* row = reinterpret_cast<CBCGPGridRow*>(lParam);
  if (!row || !row->HasCheckBox()) return 1;
  // The grid has toggled the row (a partly ticked group became ticked): its items and its group follow.
  row->CheckSubItems(row->GetCheck());
  row->UpdateParentCheckbox();
  CBCGPGridCtrlEx& grid = ActiveGrid();
  grid.UpdateHeaderCheckbox();
  grid.Invalidate();
  return 1;
}

LRESULT CDlgWizardSet::OnGridSelChanged(WPARAM, LPARAM) {
  // While a row is being moved the grid briefly holds a copy beside the original, and the
  // selection may change in between. MoveSelectedRow updates the buttons itself once the rows are
  // final.
  if (!m_bMoving) UpdateMoveButtons();
  return 0;
}

void CDlgWizardSet::UpdateMoveButtons() {
  CWnd* up = GetDlgItem(static_cast<int>(kMoveUpId));
  CWnd* down = GetDlgItem(static_cast<int>(kMoveDownId));
  if (!up || !down) return;
  // Both start disabled, so no selection, or a group row, leaves them so. An item moves within its
  // own group: the first cannot go up and the last cannot go down.
  up->EnableWindow(FALSE);
  down->EnableWindow(FALSE);
  CBCGPGridCtrlEx& grid = ActiveGrid();
  const CBCGPGridRow* row = grid.GetCurSel();
  const CBCGPGridRow* group = row ? row->GetParent() : nullptr;
  if (!group || group->GetSubItems().empty()) return;
  up->EnableWindow(group->GetSubItems().front() != row);
  down->EnableWindow(group->GetSubItems().back() != row);
}

void CDlgWizardSet::MoveSelectedRow(BOOL bUp) {
  CBCGPGridCtrlEx& grid = ActiveGrid();
  CBCGPGridRow* row = grid.GetCurSel();
  const CBCGPGridRow* group = row ? row->GetParent() : nullptr;
  // The test for the first or last item keeps the row from crossing into a neighbouring group.
  if (!group || group->GetSubItems().empty() ||
      (bUp ? group->GetSubItems().front() : group->GetSubItems().back()) == row)
    return;
  m_bMoving = TRUE;
  const int index = row->GetRowIndex();
  // Up: a copy of the item above goes in after this one and the item above goes. Down: a copy of
  // this one goes in after the item below and this one goes. Either way the item ends at `other`.
  const int copied = bUp ? index - 1 : index;
  const int after = bUp ? index : index + 1;
  const int other = bUp ? index - 1 : index + 1;
  // Inserted before the removal, because the new row lands below `copied` and leaves that index
  // valid.
  grid.InsertRowAfter(after, CopyItemRow(grid, *grid.GetRow(copied)), FALSE);
  grid.RemoveRow(copied, FALSE);
  grid.AdjustLayout();
  grid.SelectRow(other);
  // After a move down the old row object is gone, so the selection is set again by index. Repeated
  // clicks then keep moving the same item.
  grid.SetCurSel(CBCGPGridItemID(other, 0));
  m_bMoving = FALSE;
  UpdateMoveButtons();
}

void CDlgWizardSet::OnContextMenu(CWnd*, CPoint point) {
  CRect area;
  m_tabs.GetWindowRect(&area);
  // The menu acts on the current row and not on the one under the pointer, so without a current
  // row no menu opens.
  if (!area.PtInRect(point) || !ActiveGrid().GetCurSel()) return;
  LOG(INFO) << "ShowMenu";
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, kRenameCommand, u"修改");
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
}

void CDlgWizardSet::RenameSelectedRow() {
  CBCGPGridCtrlEx& grid = ActiveGrid();
  CBCGPGridRow* row = grid.GetCurSel();
  if (!row) return;
  const CBCGPGridRow* group = row->GetParent();
  LOG(INFO) << "Modify feature ,FeatureID : " << CellInt(row, kColFeature)
            << " nOwnFeatureID : " << (group ? CellInt(group, kColFeature) : 0)
            << " Show : " << CellText(row, kColName).ToUtf8() << " BindID : " << CellInt(row, kColCallData);
  CDlgModifyFeature dialog(this);
  dialog.m_strName = CellText(row, kColName);
  if (dialog.DoModal() != IDOK) return;
  // The new name goes into the cell alone; it is stored when SaveNavigation collects the rows.
  row->GetItem(kColName)->SetValue(_variant_t(dialog.m_strName), FALSE);
  grid.InvalidateRow(row);
}

void CDlgWizardSet::CollectEntries(CDBNavigationInfoList& entries) const {
  entries.DeleteAll();
  // The group order runs on across both grids, while the item order starts again in each group:
  // after three PC groups the first WEB group gets 4, and its items get 1, 2 and so on.
  int groupOrder = 1, itemOrder = 1, currentGroup = 0;
  const CBCGPGridCtrlEx* grids[] = {&m_gridPc, &m_gridWeb};
  for (int clientType = 0; clientType < 2; ++clientType) {
    const CBCGPGridCtrlEx& grid = *grids[clientType];
    for (int i = 0; i < grid.GetRowCount(); ++i) {
      const CBCGPGridRow* row = grid.GetRow(i);
      CDBNavigationInfoData entry;
      entry.nFeatureID = static_cast<int>(CellInt(row, kColFeature));
      entry.menuName = CellText(row, kColName);
      entry.m_nWorkId = CellInt(row, kColCallData);
      entry.menuId = CellInt(row, kColMenuId);
      entry.m_strWork = PageHost().g_factoryCode;
      // Any non-zero check state counts as shown, so a partly ticked group is stored as shown too.
      entry.bShow = row->GetCheck() != 0 ? 1 : 0;
      entry.menuClientType = clientType;
      if (IsGroupRow(row)) {
        entry.orderNum = groupOrder++;
        entry.nOwnFeatureID = 0;
        // Items take their group from the last group row passed, so this relies on the grid
        // listing a group's items directly after it.
        currentGroup = entry.nFeatureID;
        itemOrder = 1;
      } else {
        entry.orderNum = itemOrder++;
        entry.nOwnFeatureID = currentGroup;
      }
      AppendEntry(entries, entry);
    }
  }
}

BOOL CDlgWizardSet::SaveNavigation(BOOL bTip, BOOL bApply) {
  const int simple = m_checkSimple.GetCheck() == BST_CHECKED ? 1 : 0;
  if (!CDBGlobalSetData::RequestUpdateInt(CString(kSimpleSetting), PageHost().g_factoryCode, simple, CString()))
    return FALSE;
  CDBNavigationInfoList entries;
  CollectEntries(entries);
  if (!entries.RequestAdd()) return FALSE;
  // Reloaded after the save, so the application's shared list holds what was stored. CDlgAddScene
  // reads that list right after OnAddScene has saved.
  GetAppNavigationList().RequestList();
  if (bTip) ShowColoredTip(u"保存成功！", kTipBlue, 2);
  // The selected scene is applied after its navigation was stored, and just when the caller asks
  // for it: OnOK does, OnAddScene does not.
  if (const int selected = m_comboScene.GetCurSel(); bApply && selected >= 0) {
    CString name;
    m_comboScene.GetLBText(selected, name);
    ApplyScene(static_cast<long long>(m_comboScene.GetItemData(selected)), name);
  }
  // Posted, so the main window refreshes later from its message queue and not in the middle of
  // this save.
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->PostMessage(UM_REFRESH_NAVIGATION);
  return TRUE;
}

void CDlgWizardSet::OnOK() {
  const int show = m_checkShowPane.GetCheck() == BST_CHECKED ? 1 : 0;
  const int visible = PageHost().m_sysSet.sys_ShowDockPane;
  LOG(INFO) << "wizard show : " << visible;
  // The setting is reduced to 0 or 1 first: a stored 2 with the box ticked compares as 1 and 1,
  // and no command is posted.
  if ((visible != 0 ? 1 : 0) != show)
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->PostMessage(WM_COMMAND, kPaneCommand, 0);
  // A failed save or a pending transfer keeps the dialog open.
  if (SaveNavigation(TRUE, TRUE) && m_nPendingTransfers <= 0) CDialogExMid::OnOK();
}

// ---- scene packages -----------------------------------------------------------------------

namespace {
constexpr char16_t kSceneFilter[] = u"场景导出文件(*.rar)|*.rar|所有文件 (*.*)|*.*||";
}  // namespace

CString CDlgWizardSet::ImportFolder() { return PageHost().m_strDataRoot + u"\\用户文件\\订单\\temp\\import\\unzip\\"; }

CString CDlgWizardSet::DownloadFolder() {
  return PageHost().m_strDataRoot + u"\\用户文件\\订单\\temp\\TableXml\\Down\\";
}

void CDlgWizardSet::OnImportScene() {
  CFileDialog fileDialog(TRUE, u".rar", nullptr, OFN_HIDEREADONLY, kSceneFilter, this);
  fileDialog.m_ofn.lpstrTitle = u"选择导入文件";
  if (fileDialog.DoModal() != IDOK) return;
  const CString package = fileDialog.GetPathName();
  LOG(INFO) << "导入场景 " << package.ToUtf8();
  CString name = SceneNameOfPackage(package);
  // Asks again until the name is unused, offering the last input each time. Cancelling or a failed
  // request ends the import before anything is stored.
  for (;;) {
    CDlgPopValue prompt(this);
    prompt.SetTexts(u"添加场景", name, u"输入场景名称", 0, 0);
    if (prompt.DoModal() != IDOK) return;
    name = prompt.GetValue();
    name.Trim();
    int count = 0;
    if (!CDBScenesData::RequestCountByName(name, count)) {
      LOG(INFO) << "检测场景出错！";
      return;
    }
    if (count == 0) break;
    ShowColoredTip(u"该场景已存在！", kTipRed, 2);
  }

  const CString folder = ImportFolder();
  if (!ResetFolder(folder)) LOG(WARNING) << "cannot make " << folder.ToUtf8();
  UnzipToFolder(package, folder);
  // The result of the unpacking is not looked at; the presence of config.xml decides whether the
  // package can be read.
  const CString config = folder + u"config.xml";
  if (!FileExists(config)) {
    ShowColoredTip(u"读取场景文件出错！", kTipRed, 2);
    LOG(INFO) << config.ToUtf8() << " 文件不存在";
    return;
  }
  ScenePackage read;
  ReadScenePackage(config, read);
  if (!read.parsed) {
    LOG(WARNING) << "cannot parse " << config.ToUtf8();
    return;
  }
  if (!read.IsScene()) {
    ShowColoredTip(u"该文件不是场景文件", kTipRed, 2);
    return;
  }
  // An empty name in the package means it brings no table layouts. The user may go on, and the
  // upload half is then skipped.
  if (read.name.IsEmpty() &&
      ShowMessageBoxFor(this, u"该场景文件无对应的表格样式，继续导入？", u"警告", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;

  // Both halves of the import start as open. They are reset before the upload begins, because its
  // report sets the upload flags.
  m_bRecordsSaved = 0;
  m_bUploadFinished = 0;
  m_bUploadFailed = FALSE;
  // A package without an archive stores none, so its scene names no object.
  const CString key = read.name.IsEmpty() ? CString() : GetSceneStoragePath(PageHost().g_factoryCode, name);
  CDBScenesData scene;
  scene.cName = name;
  // The full address is stored. DownloadSceneArchive later gets the storage key back from it with
  // the same base URL.
  scene.cOssPath = key.IsEmpty() ? CString() : CFileTransForHttp().GetStorageBaseUrl() + key;
  scene.bUseSimple = read.bUseSimple;
  // The scene is stored before the upload and the records, since the records need its ID. The
  // failure paths after this point delete it again by name.
  if (!scene.RequestAdd()) {
    LOG(ERROR) << "添加场景出错！";
    return;
  }
  // Set before the upload starts, because OnTransferReport treats a report as part of an import
  // just while this flag is on.
  m_bImporting = TRUE;
  m_strImportName = name;
  ShowWaitBox(u"导入场景中...", m_hWnd, this);

  if (!read.name.IsEmpty()) {
    // The archive's name comes from the package: it must stay one file of the unpack folder.
    const CString archive = read.name + u".rar";
    const bool present = IsSafePathComponent(archive) && FileExists(folder + archive);
    // A result of 0 means that the upload did not start, so no report will follow and the cleanup
    // has to happen here.
    if (!present || UploadSceneArchive(folder + archive, key) == 0) {
      ShowColoredTip(u"上传表格样式出错！", kTipRed, 2);
      LOG(ERROR) << "上传表格样式出错！";
      const BOOL deleted = CDBScenesData::RequestDeleteByName(name);
      LOG(INFO) << "上传文件失败后删除场景结果：" << (deleted ? 1 : 0);
      m_bImporting = FALSE;
      CloseWaitBox();
      return;
    }
  } else {
    m_bUploadFinished = 1;  // nothing to upload
  }

  // The records name the new scene; a refused post takes the scene away again.
  read.navigation.SetSceneId(scene.ID);
  read.grid.SetSceneId(scene.ID);
  // Empty lists are not posted and count as success, so a package with navigation but no grid
  // settings can still be imported.
  if ((!read.navigation.IsEmpty() && !read.navigation.RequestAdd()) ||
      (!read.grid.IsEmpty() && !read.grid.RequestAdd())) {
    const BOOL deleted = CDBScenesData::RequestDeleteByName(name);
    LOG(ERROR) << "导入场景的导航或表格设置未保存，删除场景结果：" << (deleted ? 1 : 0);
    ShowColoredTip(u"保存场景的导航或表格设置出错，场景未导入", kTipRed, 2);
    // If the upload is already running, its later report then merely lowers the transfer count and
    // does not finish this import.
    m_bImporting = FALSE;
    CloseWaitBox();
    return;
  }
  // The half that ends last completes the import. This call does so when there was nothing to
  // upload or the report is already in; otherwise it returns at once and OnTransferReport calls
  // FinishImport again.
  m_bRecordsSaved = 1;
  FinishImport();
}

int CDlgWizardSet::UploadSceneArchive(const CString& localPath, const CString& storagePath) {
  // The window handle makes the transfer report to this dialog. A return of 1 from this method
  // says that the upload has started, and its outcome arrives in OnTransferReport.
  CFileTransEasyClient client(PageHost().m_strDataRoot, m_hWnd, -1);
  client.SetTarget(u"123", File_Resource, 0);
  client.m_uploadPairs[storagePath] = localPath;
  if (client.m_uploadPairs.empty()) return 1;
  const int started = client.Perform(0);
  if (started != 1) {
    LOG(WARNING) << "scene archive upload not started: " << started;
    return 0;
  }
  // Counted after a successful start alone, to pair with the decrement when the transfer reports
  // its end.
  ++m_nPendingTransfers;
  return 1;
}

LRESULT CDlgWizardSet::OnTransferReport(WPARAM, LPARAM lParam) {
  const int* values = reinterpret_cast<const int*>(lParam);
  // A zero in the second value means the transfer has not ended, so neither the count nor the
  // import flags change.
  if (!values || values[1] == 0) return 0;
  --m_nPendingTransfers;
  if (!m_bImporting) return 0;
  m_bUploadFinished = 1;
  // A second value of 1 is success; other non-zero values are an end with failure, which makes
  // FinishImport delete the scene.
  m_bUploadFailed = values[1] != 1;
  FinishImport();
  return 0;
}

void CDlgWizardSet::CloseWaitBox() {
  CancelWaitBox();
  // Sent, not posted, so the poll handler has run by the time this returns and the next tip or
  // dialog follows it.
  SendMessage(UM_WAIT_BOX_POLL);
}

void CDlgWizardSet::FinishImport() {
  if (!m_bRecordsSaved || !m_bUploadFinished || !m_bImporting) return;
  // Cleared before the wait box closes and tips appear, so a further call during that time returns
  // at once and the outcome is handled once.
  m_bImporting = FALSE;
  CloseWaitBox();
  if (m_bUploadFailed) {
    // The scene would name an archive the storage never got.
    const BOOL deleted = CDBScenesData::RequestDeleteByName(m_strImportName);
    LOG(ERROR) << "上传表格样式出错！ 删除场景结果：" << (deleted ? 1 : 0);
    ShowColoredTip(u"上传表格样式出错！", kTipRed, 2);
  } else {
    ShowColoredTip(u"导入场景成功！", kTipBlue, 2);
  }
  // Reloaded after success and failure alike, so the combo agrees with what is stored.
  m_scenes.RequestList();
  FillSceneCombo();
}

void CDlgWizardSet::ApplyScene(long long sceneId, const CString& sceneName) {
  if (!CDBGlobalSetData::RequestById(sceneId))
    ShowColoredTip(u"应用场景的显示配置失败！", kTipRed, 2);
  else
    PageHost().ReloadGridFieldSet();
  // The download is started even if the display settings could not be applied. Its result is not
  // used here; the file itself is handled in OnFileDownloaded.
  DownloadSceneArchive(sceneName, DownloadFolder());
}

int CDlgWizardSet::DownloadSceneArchive(const CString& sceneName, const CString& folder) {
  CDBScenesList fresh;
  if (!fresh.RequestList()) return 0;
  // Points into the fresh list and is valid as long as that list lives. The search stops at the
  // first scene of that name.
  const CDBScenesData* scene = nullptr;
  for (int i = 0; i < fresh.GetCount() && !scene; ++i)
    if (const auto* candidate = dynamic_cast<const CDBScenesData*>(fresh.GetAtIndex(i));
        candidate && candidate->cName == sceneName)
      scene = candidate;
  if (!scene) return 0;
  CFileTransForHttp http;
  const CString key = SceneStorageKeyOf(scene->cOssPath, http.GetStorageBaseUrl());
  // A scene stored without an archive has no key. That gives 0, as do an unknown name and a failed
  // list request.
  if (key.IsEmpty()) return 0;
  // The transfer library stores the archive packed once more; the download unpacks that layer and
  // reports the file here (UM_FILE_DOWNLOAD) before it returns.
  return http.DownloadFile(folder, {{key, CString()}}, m_hWnd, {{key, static_cast<int>(scene->ID)}}) == 1 ? 1 : 0;
}

LRESULT CDlgWizardSet::OnFileDownloaded(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
  if (!record) return 0;
  --m_nPendingTransfers;
  // The local file is used while this handler runs. A failed download unpacks nothing but still
  // counts as a finished transfer.
  if (record->result == 1 && !record->localPath.IsEmpty()) {
    LOG(INFO) << "down load file success";
    CreateDirectoryTree(GetUserTableConfigDir());
    // The archive is unpacked into the user's table settings folder. A result of -1 or 0 is logged
    // as a warning and does not keep the dialog open.
    const int unpacked = UnzipToFolder(record->localPath, GetUserTableConfigDir());
    if (unpacked == -1)
      LOG(WARNING) << "the scene archive " << record->localPath.ToUtf8() << " is no zip archive";
    else if (unpacked == 0)  // each layout is whole: the new one or, where it failed, the old one
      LOG(WARNING) << "the scene archive " << record->localPath.ToUtf8() << " was not unpacked whole";
  }
  // Ends the dialog after a failed download as well, once no transfer is pending.
  if (m_nPendingTransfers <= 0) EndDialog(IDOK);
  return 0;
}
