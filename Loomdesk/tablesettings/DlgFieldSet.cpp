/*
 * Lets a user arrange the grid fields of each screen: whether they show on PC and web, their
 * order, captions and further properties. m_settings holds the fields of screen m_nScreen, and the
 * two grids are views of it. FillGrids(FALSE) rebuilds the views after an edit, while
 * FillGrids(TRUE) requests the settings anew and drops unsaved edits. Leaving a screen or pressing
 * OK posts the list and then applies it to the local tables. The context menu remembers the
 * clicked field by name for its commands. Resets and imports are posted first and then reloaded.
 */
#include "DlgFieldSet.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridCtrlEx.h"
#include "CommonDialogs.h"
#include "DBListHelpers.h"
#include "DialogTemplate.h"
#include "DlgFieldTypeSet.h"
#include "DlgPopValueWithTipStaitc.h"
#include "FieldSetFile.h"
#include "FrameWnd.h"
#include "GridFieldSetMgr.h"
#include "GridMessages.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "Menu.h"
#include "SmallDialogs.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgFieldSet, CDialogExMid)

namespace {

namespace ui = loom::ui;

// The screens' captions by index; the service table of each is GridFieldTableNames at that index.
constexpr const char16_t* kScreenCaptions[CDlgFieldSet::kScreenCount] = {u"加工单录入",
                                                                         u"发单方管理",
                                                                         u"入库管理",
                                                                         u"出库管理",
                                                                         u"发货管理",
                                                                         u"退货管理",
                                                                         u"纱线管理入库录入",
                                                                         u"纱线管理纱线领用录入",
                                                                         u"工序收发",
                                                                         u"客户管理",
                                                                         u"员工管理",
                                                                         u"纱线管理出库录入",
                                                                         u"纱线管理纱线退回录入",
                                                                         u"收入录入",
                                                                         u"支出录入",
                                                                         u"次品登记",
                                                                         u"返工登记",
                                                                         u"色号管理",
                                                                         u"款式管理",
                                                                         u"尺码规格",
                                                                         u"批量发出",
                                                                         u"批量收回",
                                                                         u"批量入库",
                                                                         u"批量出库",
                                                                         u"批量收货",
                                                                         u"批量发货",
                                                                         u"批量退货",
                                                                         u"辅料入库",
                                                                         u"辅料出库",
                                                                         u"辅料维护",
                                                                         u"供应商管理",
                                                                         u"原料客户管理",
                                                                         u"纱线销售"};

// Index of 尺码规格 in the captions above. FillScreenList leaves this screen out on the PC tab, so the
// number has to follow if a caption is inserted before it.
constexpr int kWebOnlyScreen = 19;
constexpr COLORREF kRequiredColour = RGB(255, 0, 0);
constexpr COLORREF kCaptionColour = RGB(77, 96, 130);
constexpr const auto& kSeparateWebSetting = globalkey::MobileOwnLayout;

// The row data holds the setting's whole id.
static_assert(sizeof(DWORD_PTR) >= sizeof(long long));

bool ValidScreen(int index) { return index >= 0 && index < CDlgFieldSet::kScreenCount; }

void RegisterTemplate() {
  // The template stays registered under its id, so a second dialog finds it and skips the work.
  if (ui::FindDialogTemplate(IDD_FIELD_SET)) return;
  // The variable owner-draw style is what lets FillScreenList set a height for an item, and
  // LBS_HASSTRINGS makes the list box keep the captions although it is owner-drawn.
  const DWORD owner = LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  // The two hidden PLACE labels exist for their rectangles: CreateGrid lays a grid over each, so
  // moving or resizing a grid is done by changing its label here.
  ui::RegisterDialogTemplate(
      {IDD_FIELD_SET,
       CString(u"显示设置"),
       506,
       400,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::ListBox(IDC_FIELDSET_SCREENS, 7, 7, 100, 365, owner),
        ui::Control(u"", IDC_FIELDSET_TABS, u"SysTabControl32", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 115, 7, 384, 14),
        ui::LText(u"", IDC_FIELDSET_HIDDEN_PLACE, 115, 26, 170, 330).Hidden(),
        ui::CText(u"单击切换", IDC_FIELDSET_SWITCH_CAPTION, 288, 170, 40, 10),
        ui::CText(u"⇄", IDC_FIELDSET_SWITCH_IMAGE, 288, 182, 40, 16),
        ui::LText(u"", IDC_FIELDSET_SHOWN_PLACE, 330, 26, 170, 330).Hidden(),
        ui::LText(u"拖拽调整显示顺序,右键修改名称", IDC_FIELDSET_DRAG_HINT, 330, 360, 170, 10),
        ui::EditText(IDC_FIELDSET_SCREEN_CAPTION, 7, 376, 100, 14).Hidden(),
        ui::CheckBox(u"显示系统字段", IDC_FIELDSET_SYSTEM_NAMES, 115, 360, 80, 12),
        ui::PushButton(u"恢复出厂设置", IDC_FIELDSET_RESET_ALL, 200, 378, 64, 14),
        ui::PushButton(u"恢复选中设置", IDC_FIELDSET_RESET_SCREEN, 270, 378, 64, 14),
        ui::PushButton(u"配置导入导出", IDC_FIELDSET_MENU_BUTTON, 115, 378, 70, 14).Hidden(),
        ui::PushButton(u"导出单个配置", IDC_FIELDSET_EXPORT_ONE, 115, 378, 70, 14).Hidden(),
        ui::PushButton(u"导入单个配置", IDC_FIELDSET_IMPORT_ONE, 115, 378, 70, 14).Hidden(),
        ui::PushButton(u"导出所有配置", IDC_FIELDSET_EXPORT_ALL, 115, 378, 70, 14).Hidden(),
        ui::PushButton(u"导入所有配置", IDC_FIELDSET_IMPORT_ALL, 115, 378, 70, 14).Hidden(),
        ui::DefPushButton(u"保存", IDOK, 385, 378, 55, 14), ui::PushButton(u"取消", IDCANCEL, 444, 378, 55, 14)}});
}

// Builds the text of a grid cell. A required field with ShowName 交期 and sOrgName Due gives "交期 *",
// or "交期(Due) *" with the system name. OnBindFieldType cuts the " *" off again, so the two must
// agree on the mark.
CString RowCaption(const CDBGridFieldSet& setting, bool systemName) {
  CString caption = setting.ShowName;
  if (systemName) caption.Format(u"%s(%s)", setting.ShowName.GetString(), setting.sOrgName.GetString());
  if (setting.MustFill != 0) caption += u" *";
  return caption;
}

}  // namespace

// The grid messages carry the control id of their grid in wParam, which the handlers use to tell
// the hidden grid from the shown one. The ID_FIELDSET commands are sent by OnContextMenu once a
// menu item is chosen.
BEGIN_MESSAGE_MAP(CDlgFieldSet, CDialogExMid)
  ON_LBN_SELCHANGE(IDC_FIELDSET_SCREENS, &CDlgFieldSet::OnScreenSelChange)
  ON_NOTIFY(TCN_SELCHANGE, IDC_FIELDSET_TABS, &CDlgFieldSet::OnTabSelChange)
  ON_BN_CLICKED(IDC_FIELDSET_SYSTEM_NAMES, &CDlgFieldSet::OnShowSystemFields)
  ON_BN_CLICKED(IDC_FIELDSET_RESET_ALL, &CDlgFieldSet::OnResetAll)
  ON_BN_CLICKED(IDC_FIELDSET_RESET_SCREEN, &CDlgFieldSet::OnResetScreen)
  ON_MESSAGE(UM_GRID_LBUTTONDOWN, &CDlgFieldSet::OnGridRowPressed)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgFieldSet::OnFieldClicked)
  ON_MESSAGE(UM_GRID_ROWS_DROPPED, &CDlgFieldSet::OnFieldRowsDropped)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_FIELDSET_RENAME, &CDlgFieldSet::OnRenameField)
  ON_COMMAND(ID_FIELDSET_BIND_TYPE, &CDlgFieldSet::OnBindFieldType)
  ON_COMMAND(ID_FIELDSET_MUST_FILL, &CDlgFieldSet::OnToggleMustFill)
  ON_COMMAND(ID_FIELDSET_FONT_SIZE, &CDlgFieldSet::OnSetFontSize)
  ON_COMMAND(ID_FIELDSET_ROW_HEIGHT, &CDlgFieldSet::OnSetRowHeight)
  ON_COMMAND(ID_FIELDSET_BACK_COLOR, &CDlgFieldSet::OnSetBackColor)
  ON_COMMAND(ID_FIELDSET_LEVEL, &CDlgFieldSet::OnSetFieldLevel)
  ON_BN_CLICKED(IDC_FIELDSET_EXPORT_ONE, &CDlgFieldSet::OnExportScreen)
  ON_BN_CLICKED(IDC_FIELDSET_EXPORT_ALL, &CDlgFieldSet::OnExportAll)
  ON_BN_CLICKED(IDC_FIELDSET_IMPORT_ONE, &CDlgFieldSet::OnImportScreen)
  ON_BN_CLICKED(IDC_FIELDSET_IMPORT_ALL, &CDlgFieldSet::OnImportAll)
END_MESSAGE_MAP()

CString CDlgFieldSet::ScreenCaption(int index) {
  return ValidScreen(index) ? CString(kScreenCaptions[index]) : CString();
}

CDlgFieldSet::CDlgFieldSet(CWnd* pParent) : CDialogExMid(IDD_FIELD_SET, pParent) {
  // Done in the constructor so that the layout is known before the dialog can be opened.
  RegisterTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgFieldSet::~CDlgFieldSet() = default;

void CDlgFieldSet::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FIELDSET_SCREENS, m_screens);
  DDX_Control(pDX, IDC_FIELDSET_SWITCH_CAPTION, m_switchCaption);
  DDX_Control(pDX, IDC_FIELDSET_DRAG_HINT, m_dragHint);
  DDX_Control(pDX, IDC_FIELDSET_TABS, m_tabs);
}

BOOL CDlgFieldSet::OnInitDialog() {
  // Has to come first: the data exchange it runs binds m_screens, m_tabs and the two labels to
  // their windows, and the lines below already use them.
  CDialogExMid::OnInitDialog();
  m_switchCaption.SetTextColour(kCaptionColour);
  m_dragHint.SetTextColour(kRequiredColour);
  SetDlgItemText(IDC_FIELDSET_SCREEN_CAPTION, u"选择设置的界面");
  m_tabs.InsertItem(0, u"PC端配置");
  m_tabs.InsertItem(1, u"WEB端配置");
  m_tabs.SetCurSel(m_bWebTab ? 1 : 0);
  // Must precede FillGrids(TRUE), because it turns the initial screen -1 into 0 and thereby
  // decides which settings are loaded.
  FillScreenList();
  m_hiddenGrid = CreateGrid(IDC_FIELDSET_HIDDEN_PLACE, IDC_FIELDSET_HIDDEN_GRID, u"未显示字段");
  m_shownGrid = CreateGrid(IDC_FIELDSET_SHOWN_PLACE, IDC_FIELDSET_SHOWN_GRID, u"已显示字段");
  FillGrids(TRUE);
  return TRUE;
}

// Rebuilds the list for the selected tab and marks the current screen. It neither saves nor loads
// settings, so it can run while edits are pending.
void CDlgFieldSet::FillScreenList() {
  m_screens.ResetContent();
  m_screens.EnablePins(FALSE);
  m_screens.EnableItemDescription(FALSE);
  if (m_nScreen == -1) m_nScreen = 0;
  int selected = -1;
  for (int i = 0; i < kScreenCount; ++i) {
    if (i == kWebOnlyScreen && !m_bWebTab) continue;
    const int item = m_screens.AddString(kScreenCaptions[i]);
    // The item carries its screen index because positions may differ from it: on the PC tab screen
    // 19 is left out, so the item at position 19 stands for screen 20.
    m_screens.SetItemData(item, static_cast<DWORD_PTR>(i));
    m_screens.SetItemHeight(item, 30);
    if (i == m_nScreen) selected = item;
  }
  // Still -1 when the current screen is the web-only one and the PC tab is selected. The list then
  // shows no selection, but m_nScreen and its settings stay as they are.
  m_screens.SetCurSel(selected);
  SetDlgItemText(IDC_FIELDSET_SCREEN_CAPTION, ScreenCaption(m_nScreen));
}

// Creates a read-only grid over the rectangle of a placeholder label. The caller owns the result,
// and the window is a child of this dialog.
std::unique_ptr<CDragRowGrid> CDlgFieldSet::CreateGrid(UINT placeId, UINT gridId, const CString& caption) {
  CRect place;
  if (CWnd* placeholder = GetDlgItem(placeId)) {
    placeholder->GetWindowRect(&place);
    // GetWindowRect answers in screen coordinates, while a child window is placed in those of its
    // parent's client area.
    ScreenToClient(&place);
  }
  auto grid = std::make_unique<CDragRowGrid>();
  grid->SetFixedRowHeight(25);
  if (!grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, place, this, gridId)) {
    LOG(ERROR) << "field settings grid not created: " << gridId;
    return grid;
  }
  // Called for the shown grid alone, which is also the one grid whose drops OnFieldRowsDropped
  // accepts.
  if (gridId == IDC_FIELDSET_SHOWN_GRID) grid->EndDragRows();
  grid->SetVisualManagerColorTheme(TRUE, FALSE, TRUE);
  grid->EnableLineNumbers(TRUE);
  grid->EnableAlternateRows(TRUE);
  grid->SetScalingRange(0.1, 4.0);
  grid->EnableMarkSortedColumn(TRUE, FALSE);
  grid->EnableHeader(TRUE, 0);
  grid->EnableRowHeader(TRUE, 0xFFFFFFFF, 30);
  grid->EnableColumnAutoSize(TRUE);
  grid->EnableFilterBar(TRUE, u"");
  grid->SetWholeRowSel(TRUE);
  grid->SetReadOnly(TRUE);
  // Column 0 holds the plain caption, column 1 the field name and column 2 the caption with the
  // system name. Column 1 is hidden from the user but read by the context menu and the drop
  // handler, so it has to stay at index 1.
  const CString captions[] = {caption, u"数据库ID", caption};
  const int widths[] = {150, 0, 150};
  for (int c = 0; c < 3; ++c) {
    grid->InsertColumn(c, captions[c], widths[c]);
    grid->SetColumnAlign(c, HDF_CENTER);
    grid->SetHeaderAlign(c, HDF_CENTER);
  }
  // Columns 0 and 2 share one place: exactly one of them is visible, depending on m_bSystemNames.
  grid->SetColumnVisible(0, !m_bSystemNames);
  grid->SetColumnVisible(1, FALSE);
  grid->SetColumnVisible(2, m_bSystemNames);
  grid->ShowWindow(SW_SHOW);
  grid->AdjustLayout();
  return grid;
}

// Distributes the fields over the two grids. With reload the settings of the current screen are
// requested first; without it the list in memory is shown as it stands, and its sort numbers are
// brought in line with the rows.
void CDlgFieldSet::FillGrids(BOOL reload) {
  if (!m_hiddenGrid || !m_shownGrid) return;
  for (CDragRowGrid* grid : {m_hiddenGrid.get(), m_shownGrid.get()}) {
    // Painting is off while the rows are replaced and comes back on in the last loop, so this
    // function must not return in between.
    grid->SendMessage(WM_SETREDRAW, FALSE);
    grid->RemoveAll();
  }
  if (reload && ValidScreen(m_nScreen)) {
    m_settings.DeleteAll();
    m_settings.RequestList(GridFieldTableName(m_nScreen));
    // Second attempt, by screen index, when the request by table name brought no fields.
    if (m_settings.IsEmpty()) m_settings.RequestListByIndex(m_nScreen);
    m_bSeparateWeb = GetGlobalSettingInt(kSeparateWebSetting, 1) != 0;
    // Without separate web settings there is nothing to choose between, so the tabs disappear.
    m_tabs.ShowWindow(m_bSeparateWeb ? SW_SHOW : SW_HIDE);
  }
  const int level = theApp().m_currentUser.nLevel;
  for (POSITION pos = m_settings.GetHeadPosition(); pos != nullptr;) {
    auto* setting = dynamic_cast<CDBGridFieldSet*>(m_settings.GetNext(pos));
    if (setting == nullptr) continue;
    // With a common layout the web flag follows the PC flag, so both are equal when the list is
    // posted.
    if (!m_bSeparateWeb) setting->bShowWeb = setting->bShow;
    const int visible = MovesWebFlag() ? setting->bShowWeb : setting->bShow;
    // A field above the user's level stays in the list, is saved with it, and is shown nowhere.
    if (level < setting->nLevel) continue;
    CDragRowGrid* grid = visible != 0 ? m_shownGrid.get() : m_hiddenGrid.get();
    CBCGPGridRow* row = grid->CreateRow(3);
    row->GetItem(0)->SetValue(RowCaption(*setting, false).GetString(), FALSE);
    row->GetItem(1)->SetValue(setting->FieldName.GetString(), FALSE);
    row->GetItem(2)->SetValue(RowCaption(*setting, true).GetString(), FALSE);
    if (setting->MustFill != 0) {
      row->GetItem(0)->SetTextColor(kRequiredColour, FALSE);
      row->GetItem(2)->SetTextColor(kRequiredColour, FALSE);
    }
    // The id leads from a row back to its setting in SettingOfRow. It is kept instead of a
    // pointer, which a reload would leave dangling.
    row->SetData(static_cast<DWORD_PTR>(setting->ID));
    grid->AddRow(row, FALSE);
  }
  for (CDragRowGrid* grid : {m_hiddenGrid.get(), m_shownGrid.get()}) {
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  // Left out after a reload, so that merely looking at a screen does not change its stored
  // numbers. It needs the finished rows, since their order gives the numbers.
  if (!reload) RenumberSortIds();
}

// Finds the setting by the id kept in the row. A null row gives null, so callers can pass the
// result of GetRow straight in and test once.
CDBGridFieldSet* CDlgFieldSet::SettingOfRow(const CBCGPGridRow* row) const {
  if (row == nullptr) return nullptr;
  const auto id = static_cast<long long>(row->GetData());
  return DBFindByNumber<CDBGridFieldSet>(m_settings, &CDBGridFieldSet::ID, id);
}

// Numbers the shown rows from 1 and lets the hidden ones follow: three shown and two hidden fields
// get 1 to 3 and 4 to 5. Fields above the user's level have no row and keep their old number,
// which may equal a new one.
void CDlgFieldSet::RenumberSortIds() {
  int counter = 1;
  for (CDragRowGrid* grid : {m_shownGrid.get(), m_hiddenGrid.get()}) {
    for (int r = 0; r < grid->GetRowCount(); ++r) {
      if (CDBGridFieldSet* setting = SettingOfRow(grid->GetRow(r))) setting->nSortId = counter++;
    }
  }
}

CDragRowGrid* CDlgFieldSet::GridOf(WPARAM id) const {
  if (id == IDC_FIELDSET_HIDDEN_GRID) return m_hiddenGrid.get();
  if (id == IDC_FIELDSET_SHOWN_GRID) return m_shownGrid.get();
  return nullptr;
}

LRESULT CDlgFieldSet::OnGridRowPressed(WPARAM wParam, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  CDragRowGrid* grid = GridOf(wParam);
  // The context menu works on the grid's current selection, so the pressed row is selected here. A
  // negative row is no data row and leaves the selection alone.
  if (grid != nullptr && cell != nullptr && cell->nRow >= 0) grid->SelectRow(cell->nRow);
  return 0;
}

LRESULT CDlgFieldSet::OnFieldClicked(WPARAM wParam, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  CDragRowGrid* grid = GridOf(wParam);
  if (grid == nullptr || cell == nullptr) return 0;
  // The flag value the field gets by changing sides: a click in the hidden grid shows it (1), a
  // click in the shown grid hides it (0).
  const int target = wParam == IDC_FIELDSET_HIDDEN_GRID ? 1 : 0;
  CDBGridFieldSet* setting = SettingOfRow(grid->GetRow(cell->nRow));
  if (setting != nullptr) {
    // Keeps the rule that a required field is shown. OnToggleMustFill guards the same rule from
    // the other side.
    if (target == 0 && setting->MustFill != 0) {
      ShowColoredTip(u"必填字段不能不显示！", kRequiredColour, 2, this);
    } else {
      // With separate layouts the tab decides which flag changes; with a common one the web flag
      // is set as well, matching what FillGrids does on its next pass.
      if (MovesWebFlag() || !m_bSeparateWeb) setting->bShowWeb = target;
      if (MovesPcFlag()) setting->bShow = target;
    }
  }
  FillGrids(FALSE);
  return 0;
}

// Carries a row move over to the sort numbers and the list. The grid has already moved the row, so
// the dragged one is read at its new position. Take A1 B2 C3 D4 with D dragged from row 3 to row
// 1: the neighbour is B, the range is 2 to 4, the shift makes B3 C4, and D gets B's old 2. A
// downward move shifts by -1 instead.
LRESULT CDlgFieldSet::OnFieldRowsDropped(WPARAM wParam, LPARAM lParam) {
  if (wParam != IDC_FIELDSET_SHOWN_GRID) return 0;
  const int from = LOWORD(lParam), to = HIWORD(lParam);
  if (from == to) return 0;
  const bool upwards = from > to;
  const int step = upwards ? 1 : -1;
  CBCGPGridRow* dragged = m_shownGrid->GetRow(to);
  CBCGPGridRow* neighbour = m_shownGrid->GetRow(upwards ? to + 1 : to - 1);
  CBCGPGridRow* left = m_shownGrid->GetRow(from);
  if (dragged == nullptr || neighbour == nullptr || left == nullptr) return 0;
  // Looks settings up by the field name in the hidden column 1, which does not change when a field
  // is renamed.
  auto byName = [this](CBCGPGridRow* row) { return m_settings.FindByFieldName(row->GetItem(1)->GetLabel()); };
  CDBGridFieldSet* d = byName(dragged);
  CDBGridFieldSet* n = byName(neighbour);
  CDBGridFieldSet* f = byName(left);
  if (d == nullptr || n == nullptr || f == nullptr) return 0;
  const int lo = std::min({d->nSortId, n->nSortId, f->nSortId});
  const int hi = std::max({d->nSortId, n->nSortId, f->nSortId});
  // Taken before the loop, which shifts the neighbour's own number too.
  const int neighbourSort = n->nSortId;
  for (POSITION pos = m_settings.GetHeadPosition(); pos != nullptr;) {
    auto* setting = dynamic_cast<CDBGridFieldSet*>(m_settings.GetNext(pos));
    if (setting != nullptr && setting->nSortId >= lo && setting->nSortId <= hi) setting->nSortId += step;
  }
  // Must follow the loop, since the dragged field lies inside the range and was shifted with the
  // others.
  d->nSortId = neighbourSort;
  // The list in ascending order of nSortId, equal numbers in their former order.
  std::vector<CObject*> records;
  for (POSITION pos = m_settings.GetHeadPosition(); pos != nullptr;) records.push_back(m_settings.GetNext(pos));
  // FillGrids adds rows in list order, so without this sort the next rebuild would show the old
  // order and then renumber the fields by it.
  std::stable_sort(records.begin(), records.end(), [](CObject* a, CObject* b) {
    const auto* x = dynamic_cast<CDBGridFieldSet*>(a);
    const auto* y = dynamic_cast<CDBGridFieldSet*>(b);
    return x != nullptr && y != nullptr && x->nSortId < y->nSortId;
  });
  m_settings.RemoveAll();  // the records move, they are not deleted
  for (CObject* record : records) m_settings.AddTail(record);
  return 0;
}

BOOL CDlgFieldSet::SaveSettings() {
  // Success here lets a screen without fields be left and the dialog be closed.
  if (m_settings.IsEmpty()) return TRUE;  // nothing loaded, nothing to post
  return m_settings.RequestUpdate();
}

// Passes the edited list to the local tables of the current screen. It relies on m_nScreen and
// m_settings belonging together, so it has to run before either changes, and its callers run it
// after a successful save.
void CDlgFieldSet::ApplyToLocalTables() {
  if (ValidScreen(m_nScreen))
    CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTableByKey(m_nScreen, &m_settings, nullptr);
}

void CDlgFieldSet::OnScreenSelChange() {
  const int item = m_screens.GetCurSel();
  const int next = item >= 0 ? static_cast<int>(m_screens.GetItemData(item)) : -1;
  // Choosing the current screen again neither posts nor reloads, so pending edits survive.
  if (next == m_nScreen) return;
  ShowLoadingDialog(1);
  if (!SaveSettings()) {
    // The edits stay, and so does the screen they belong to.
    HideLoadingDialog();
    ShowTipPopup(u"保存失败！", 1, 2, this);
    // Searches by item data because the position may differ from the screen index. Setting the
    // selection from code sends no LBN_SELCHANGE, so this handler is not entered again.
    for (int i = 0; i < m_screens.GetCount(); ++i) {
      if (static_cast<int>(m_screens.GetItemData(i)) == m_nScreen) m_screens.SetCurSel(i);
    }
    return;
  }
  ApplyToLocalTables();
  // Changed after saving and applying, which still need the old index, and before FillGrids, which
  // loads by the new one.
  m_nScreen = next;
  FillGrids(TRUE);
  SetDlgItemText(IDC_FIELDSET_SCREEN_CAPTION, ScreenCaption(m_nScreen));
  HideLoadingDialog();
}

void CDlgFieldSet::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  m_bWebTab = m_tabs.GetCurSel() == 1 ? TRUE : FALSE;
  FillScreenList();
  // No reload is needed, as a setting holds both the PC and the web flag. The fields are
  // distributed by the other flag, and unsaved edits stay.
  FillGrids(FALSE);
  if (pResult != nullptr) *pResult = 0;
}

// Both caption columns are filled whichever is visible, so switching them is enough and the rows
// and the selection need no rebuilding.
void CDlgFieldSet::OnShowSystemFields() {
  m_bSystemNames = IsDlgButtonChecked(IDC_FIELDSET_SYSTEM_NAMES) ? TRUE : FALSE;
  for (CDragRowGrid* grid : {m_hiddenGrid.get(), m_shownGrid.get()}) {
    if (grid == nullptr) continue;
    grid->SetColumnVisible(0, !m_bSystemNames);
    grid->SetColumnVisible(2, m_bSystemNames);
    grid->AdjustLayout();
  }
}

// Common end of both resets. It reloads after a failure as well, so the grids show what is stored
// and pending edits are gone. The caller has opened the loading dialog, which is closed here.
void CDlgFieldSet::ReloadAfterReset(BOOL done) {
  if (!done) ShowTipPopup(u"恢复失败！", 1, 2, this);
  m_bWebTab = m_tabs.GetCurSel() == 1 ? TRUE : FALSE;
  FillScreenList();
  FillGrids(TRUE);
  HideLoadingDialog();
}

void CDlgFieldSet::OnResetAll() {
  if (ShowPromptBox(u"确定要恢复所有界面的配置吗？", MB_YESNO) != IDYES) return;
  ShowLoadingDialog(1);
  // The post runs before ReloadAfterReset is entered, so the reload already sees the reset
  // settings.
  ReloadAfterReset(HttpPost(u"/basic/grid/field/reset", CString(), CString(), TRUE));
}

void CDlgFieldSet::OnResetScreen() {
  if (ShowPromptBox(u"将会重置当前界面的表格字段，是否继续？", MB_YESNO) == IDNO) return;
  // Names the table of the current screen; the other screens are not part of this request.
  const CString query = HttpQueryParam(u"cTableName", GridFieldTableName(m_nScreen));
  ShowLoadingDialog(1);
  ReloadAfterReset(HttpPost(u"/basic/grid/field/reset/one", CString(), query, TRUE));
}

// Saving the current screen is enough, because a screen left earlier was posted on leaving. On
// failure the dialog stays open with its edits.
void CDlgFieldSet::OnOK() {
  if (!SaveSettings()) {
    ShowTipPopup(u"保存失败！", 1, 2);
    return;
  }
  ApplyToLocalTables();
  // The main frame passes the news to every open page.
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd) main->SendMessage(UM_FIELD_SETTINGS_CHANGED);
  CDialogExMid::OnOK();
}

// ---- the grids' context menu ------------------------------------------------------------------

CDBGridFieldSet* CDlgFieldSet::ClickedSetting() const {
  // The field is remembered by name because rows do not outlive a FillGrids call. Null means the
  // loaded list has no such field.
  return DBFindFirst<CDBGridFieldSet>(m_settings,
                                      [this](const CDBGridFieldSet& s) { return s.FieldName == m_strClickedField; });
}

void CDlgFieldSet::OnContextMenu(CWnd* pWnd, CPoint point) {
  // Cleared first, so that a menu opened elsewhere leaves no grid from an earlier one behind for
  // OnToggleMustFill to compare with.
  m_pMenuGrid = nullptr;
  CDragRowGrid* grid = nullptr;
  for (CDragRowGrid* candidate : {m_hiddenGrid.get(), m_shownGrid.get()}) {
    if (candidate != nullptr && pWnd != nullptr && pWnd->m_hWnd == candidate->m_hWnd) grid = candidate;
  }
  if (grid == nullptr) return;
  m_pMenuGrid = grid;
  // The menu applies to the selected row, not to the one under the point; without a selection no
  // menu appears.
  CBCGPGridRow* row = grid->GetCurSel();
  if (row == nullptr) return;
  m_strClickedField = row->GetItem(1)->GetLabel();
  m_strClickedText = row->GetItem(0)->GetLabel();
  const CDBGridFieldSet* setting = m_settings.FindByFieldName(m_strClickedField);
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_FIELDSET_RENAME, u"修改名称");
  // Binding a type is offered for fields whose name contains cUserDefine, at any position.
  if (m_strClickedField.Find(u"cUserDefine") >= 0) menu.AppendMenu(MF_STRING, ID_FIELDSET_BIND_TYPE, u"字段设置");
  if (setting != nullptr) {
    menu.AppendMenu(MF_STRING, ID_FIELDSET_MUST_FILL, setting->MustFill != 0 ? u"取消必填" : u"设为必填");
  }
  menu.AppendMenu(MF_STRING, ID_FIELDSET_FONT_SIZE, u"字体大小设置");
  menu.AppendMenu(MF_STRING, ID_FIELDSET_ROW_HEIGHT, u"设置行高");
  menu.AppendMenu(MF_STRING, ID_FIELDSET_BACK_COLOR, u"设置背景色");
  // Feature 0 is held by managers only.
  if (theApp().m_currentUser.HasPermission(0)) menu.AppendMenu(MF_STRING, ID_FIELDSET_LEVEL, u"设置权限");
  // TPM_RETURNCMD makes the call return the chosen id instead of sending it, and 0 when the menu
  // is dismissed. The menu is destroyed before the command runs, since that command may open a
  // dialog of its own.
  const UINT command = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, this);
  menu.DestroyMenu();
  if (command != 0) SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// Asks for one value in a modal box. The output is written only after OK, so a caller's variable
// is unchanged on cancel; choices serves the kChoice kind and is handed over before the box opens.
bool CDlgFieldSet::AskValue(const CString& title, const CString& value, const CString& cue, const CString& tip,
                            int kind, CString& entered, const std::vector<CString>& choices) {
  CDlgPopValueWithTipStaitc pop;
  pop.SetInfo(title, value, cue, tip, 0, kind);
  pop.m_choices = choices;
  if (pop.DoModal() != IDOK) return false;
  entered = pop.GetValue();
  return true;
}

// Sets one integer member in the whole list, chosen by a member pointer such as
// &CDBGridFieldSet::nFontSize. Fields above the user's level are included although they have no
// row.
void CDlgFieldSet::SetForAll(int CDBGridFieldSet::*member, int value) {
  for (POSITION pos = m_settings.GetHeadPosition(); pos != nullptr;) {
    if (auto* setting = dynamic_cast<CDBGridFieldSet*>(m_settings.GetNext(pos))) setting->*member = value;
  }
}

void CDlgFieldSet::OnRenameField() {
  CDBGridFieldSet* setting = ClickedSetting();
  CString name;
  // The question comes before the null test, so the box opens even without a setting; the entered
  // name is then dropped.
  if (!AskValue(u"修改显示名称", setting != nullptr ? setting->ShowName : m_strClickedText, u"请输入显示名称",
                setting != nullptr ? setting->sOrgName : CString(), CDlgPopValueWithTipStaitc::kText, name) ||
      setting == nullptr) {
    return;
  }
  setting->ShowName = name;
  FillGrids(FALSE);
}

void CDlgFieldSet::OnBindFieldType() {
  CString shown = m_strClickedText;
  // The remembered text comes from column 0 and may end in the required mark, which ShowName does
  // not contain: "客户 *" becomes "客户" before the comparison.
  if (shown.Right(2) == u" *") shown = shown.Left(shown.GetLength() - 2);
  CDBGridFieldSet* setting = DBFindFirst<CDBGridFieldSet>(
      m_settings, [&](const CDBGridFieldSet& s) { return s.FieldName == m_strClickedField && s.ShowName == shown; });
  if (setting == nullptr) {
    ShowPromptBox(u"操作失败！", MB_OK);
    return;
  }
  CDlgFieldTypeSet dlg(this);
  dlg.FieldType = setting->FieldType;
  dlg.TreeCate = setting->TreeCate;
  if (dlg.DoModal() != IDOK) return;
  // Copied back on OK alone. Neither value appears in a caption, so the grids need no rebuilding.
  setting->FieldType = dlg.FieldType;
  setting->TreeCate = dlg.TreeCate;
}

void CDlgFieldSet::OnToggleMustFill() {
  CDBGridFieldSet* setting = m_settings.FindByFieldName(m_strClickedField);
  if (setting == nullptr) return;
  // A hidden field may lose the required mark but not gain it, so a required field cannot end up
  // out of sight this way.
  if (m_pMenuGrid == m_hiddenGrid.get() && setting->MustFill == 0) {
    ShowColoredTip(u"不显示字段不能设置为必填", kRequiredColour, 2, this);
    return;
  }
  setting->MustFill = setting->MustFill != 0 ? 0 : 1;
  FillGrids(FALSE);
}

void CDlgFieldSet::OnSetFontSize() {
  const CDBGridFieldSet* setting = ClickedSetting();
  CString value;
  if (setting != nullptr) value.Format(u"%d", setting->nFontSize);
  CString entered;
  if (!AskValue(u"修改字体大小", value, CString(), CString(), CDlgPopValueWithTipStaitc::kText, entered)) return;
  // The clicked field only supplies the proposed value; the result goes to the whole list. _wtoi
  // turns text without a leading number into 0.
  SetForAll(&CDBGridFieldSet::nFontSize, _wtoi(entered));
  FillGrids(FALSE);
}

void CDlgFieldSet::OnSetRowHeight() {
  CDBGridFieldSet* setting = ClickedSetting();
  const int current = setting != nullptr ? setting->nItemRowHeight : 50;
  // Screen 0 has a dialog that can set the height of a single field. Elsewhere one number is asked
  // for and given to the whole list. Without a clicked setting 50 is proposed.
  if (m_nScreen == 0) {
    CDlgSetRowHeight dlg(this);
    dlg.m_nDefaultHeight = 50;
    dlg.m_nCurHeightInIndexOut = current;
    if (dlg.DoModal() != IDOK) return;
    // With no setting to change alone, the height goes to the whole list even if that was not
    // ticked.
    if (dlg.m_bSyncAllRows || setting == nullptr) {
      SetForAll(&CDBGridFieldSet::nItemRowHeight, dlg.ChosenHeight());
    } else {
      setting->nItemRowHeight = dlg.ChosenHeight();
    }
  } else {
    CString value, entered;
    value.Format(u"%d", current);
    if (!AskValue(u"修改行高", value, CString(), CString(), CDlgPopValueWithTipStaitc::kText, entered)) return;
    SetForAll(&CDBGridFieldSet::nItemRowHeight, _wtoi(entered));
  }
  FillGrids(FALSE);
}

void CDlgFieldSet::OnSetBackColor() {
  CDBGridFieldSet* setting = ClickedSetting();
  if (setting == nullptr) return;
  CString value, entered;
  // The colour travels through the box as decimal text in both directions. Unlike font size, it
  // changes the clicked field alone.
  value.Format(u"%d", setting->nClrBackground);
  if (!AskValue(u"修改背景颜色", value, CString(), CString(), CDlgPopValueWithTipStaitc::kColor, entered)) return;
  setting->nClrBackground = _wtoi(entered);
  FillGrids(FALSE);
}

void CDlgFieldSet::OnSetFieldLevel() {
  CDBGridFieldSet* setting = ClickedSetting();
  const std::vector<CString> levels = {GetLevelName(0), GetLevelName(1), GetLevelName(2)};
  CString entered;
  if (!AskValue(u"修改权限", setting != nullptr ? GetLevelName(setting->nLevel) : CString(), CString(), CString(),
                CDlgPopValueWithTipStaitc::kChoice, entered, levels) ||
      setting == nullptr) {
    return;
  }
  // The box works with level names and the setting stores the number. A level above the user's own
  // makes the field vanish from both grids in the refill below, while it stays in the list.
  setting->nLevel = GetLevelIndex(entered);
  FillGrids(FALSE);
}

// ---- export and import ------------------------------------------------------------------------

namespace {
constexpr COLORREF kDoneColour = RGB(0, 0, 255);
constexpr char16_t kFileFilter[] = u"文件 (*.marvocfg;)|*.marvocfg;||";
}  // namespace

// Shows the open or the save dialog and returns the chosen path. An empty result covers cancel as
// well, and callers stop on it without a further message.
CString CDlgFieldSet::ChooseFile(BOOL open, const CString& proposed) {
  const DWORD flags =
      open ? (OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT) : (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  CFileDialog dialog(open, u"marvocfg", open ? nullptr : proposed.GetString(), flags, kFileFilter, this);
  if (dialog.DoModal() != IDOK) return CString();
  const CString path = dialog.GetPathName();
  if (path.IsEmpty()) ShowPromptBox(open ? u"请选择文件" : u"导出失败", MB_OK);
  return path;
}

void CDlgFieldSet::OnExportScreen() {
  CString name;
  name.Format(u"%s.marvocfg", ScreenCaption(m_nScreen).GetString());
  const CString path = ChooseFile(FALSE, name);
  if (path.IsEmpty()) return;
  // Writes the list in memory, so edits not yet posted are in the file too.
  if (fieldsetfile::WriteScreenFile(path, &m_settings)) {
    ShowColoredTip(u"文件保存成功！", kDoneColour, 2);
  } else {
    ShowTipPopup(u"导出失败！", 1, 2);
  }
}

// Unlike the export of one screen, this passes nothing of the dialog's own list to the writer. The
// loading dialog is closed before either message appears.
void CDlgFieldSet::OnExportAll() {
  const CString path = ChooseFile(FALSE, u"all.marvocfg");
  if (path.IsEmpty()) return;
  ShowLoadingDialog(1);
  const BOOL written = fieldsetfile::WriteAllTablesFile(path);
  HideLoadingDialog();
  if (written) {
    ShowColoredTip(u"导出成功！", kDoneColour, 2);
  } else {
    ShowTipPopup(u"导出失败！", 1, 2);
  }
}

void CDlgFieldSet::OnImportScreen() {
  const CString path = ChooseFile(TRUE, CString());
  if (path.IsEmpty()) return;
  // A separate list, so a refused file or a "no" leaves the settings on display untouched.
  CDBGridFieldSetList read;
  // A file that cannot be read whole is not imported: it would replace the screen's settings with a part.
  if (!fieldsetfile::ReadScreenFile(path, read) || read.IsEmpty()) {
    ShowPromptBox(u"文件无法读取或已损坏，未导入。", MB_OK);
    return;
  }
  CString question;
  question.Format(u"是否覆盖 %s 界面配置？", ScreenCaption(m_nScreen).GetString());
  if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
  // Set before the request, so it stays set when the import fails.
  bImported = 1;
  if (!read.RequestImportByIndex(m_nScreen)) {
    ShowTipPopup(u"导入失败！", 1, 2);
    return;
  }
  // The imported list is not taken over directly: the settings are requested again, which replaces
  // m_settings and any pending edits.
  FillGrids(TRUE);
  ShowColoredTip(u"导入成功！", kDoneColour, 2);
}

void CDlgFieldSet::OnImportAll() {
  const CString path = ChooseFile(TRUE, CString());
  if (path.IsEmpty()) return;
  GridFieldSetMap tables;
  const BOOL whole = fieldsetfile::ReadAllTablesFile(path, tables);
  std::vector<std::unique_ptr<CDBGridFieldSetList>> owned;
  // The map holds plain pointers. They get owners before the first return, so the lists are freed
  // on each way out, and they stay valid for the loops below because owned lives until the
  // function ends.
  for (auto& [name, list] : tables) owned.emplace_back(list);
  if (!whole || tables.empty()) {
    ShowPromptBox(u"文件无法读取或已损坏，未导入。", MB_OK);
    return;
  }
  if (ShowPromptBox(u"是否覆盖所有界面配置？", MB_YESNO) != IDYES) return;
  ShowLoadingDialog(1);
  bImported = 1;
  CString failed;
  for (const auto& [name, list] : tables) {
    // A failing table is noted and skipped, and the others still go on. Two failures A and B are
    // reported as "A、B".
    if (!list->RequestImport(name)) {
      failed += (failed.IsEmpty() ? CString() : CString(u"、")) + name;
      continue;
    }
    // The search goes on after a match, so a table name used by several screens is applied to each
    // of them.
    for (int screen = 0; screen < kScreenCount; ++screen) {
      if (GridFieldTableName(screen) == name) {
        CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTableByKey(screen, list, nullptr);
      }
    }
  }
  // Runs after failures as well, since the current screen's table may be among those imported.
  FillGrids(TRUE);
  HideLoadingDialog();
  if (failed.IsEmpty()) {
    ShowColoredTip(u"导入成功！", kDoneColour, 2);
  } else {
    ShowPromptBox(u"以下表导入失败：" + failed, MB_OK);
  }
}
