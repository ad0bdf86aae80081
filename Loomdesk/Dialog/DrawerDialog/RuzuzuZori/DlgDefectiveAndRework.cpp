// The frame of 次品/返工登记: template, entry types, table style, layout and splitter, the
// remembered values and the 更多功能 menu.
#include "DlgDefectiveAndRework.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "BCGPGridCtrl.h"
#include "Cursor.h"
#include "DBProcess.h"
#include "DateRangeIni.h"
#include "DefectiveReworkRules.h"
#include "DialogTemplate.h"
#include "DlgFieldSet.h"
#include "FieldSettingsReapply.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"
#include "UserCtrlDefValue.h"

// Runs the page where defective pieces and rework are registered: an input grid and a paged record
// grid, parted by a draggable splitter. m_nEntryType (0 or 1, from the two radio buttons) picks
// the field settings, and a change of type rebuilds both grids and queries page 1 again.
// OnInitDialog restores the remembered values, builds the grids, places them and then queries;
// OnDestroy writes the splitter, staff member, process and date range back. Layout is the one
// place that positions controls, so code that recreates a grid has to call it afterwards. The
// splitter position is shared by the mouse handlers, Layout and the stored settings.
IMPLEMENT_DYNAMIC(CDlgDefectiveAndRework, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kReworkTitle[] = u"次品/返工登记";
constexpr char16_t kReworkSection[] = u"CDlgDefectiveAndRework";
constexpr char16_t kReworkEditKind[] = u"CEdit";
constexpr CTableKey kReworkTable = tablekey::XmlDefectiveAndRework;
// The field display settings were saved (sent to every open tab).
constexpr UINT kReworkFieldSetSaved = 0x148E;
// Accepted and ignored.
constexpr UINT kReworkIgnoredMessage = 0x450;
// The deletion right of the registrations.
constexpr int kReworkDeleteRight = 131;

// Registers the dialog template once per process; later instances find it by IDD and return. The
// positions are all 0 because Layout places the controls at run time, so only the sizes matter
// here, and for the combo boxes the last number is the drop height.
void RegisterReworkTemplate() {
  if (ui::FindDialogTemplate(CDlgDefectiveAndRework::IDD)) return;
  ui::RegisterDialogTemplate(
      {CDlgDefectiveAndRework::IDD,
       CString(),
       715,
       399,
       ui::kChildDialogStyle,
       0,
       u"MS Shell Dlg",
       9,
       {ui::RadioButton(u"次品录入", IDC_REWORK_DEFECTIVE, 0, 0, 50, 14, WS_GROUP | WS_TABSTOP),
        ui::RadioButton(u"返修录入", IDC_REWORK_REWORK, 0, 0, 50, 14),
        ui::CheckBox(u"按包扫描", IDC_REWORK_BY_BUNDLE, 0, 0, 50, 14),
        ui::PushButton(u"刷新", IDC_REWORK_REFRESH, 0, 0, 50, 14),
        ui::PushButton(u"字段显示设置", IDC_REWORK_FIELD_SETTINGS, 0, 0, 60, 14, 0),
        ui::PushButton(u"更多功能", IDC_REWORK_MORE, 0, 0, 60, 14),
        ui::PushButton(u"删除", IDC_REWORK_DELETE, 0, 0, 50, 14, 0),
        ui::PushButton(u"登记", IDC_REWORK_REGISTER, 0, 0, 50, 14),
        ui::PushButton(u"完成", IDC_REWORK_FINISH, 0, 0, 50, 14),
        ui::LText(u"工序：", IDC_REWORK_PROCESS_CAPTION, 0, 0, 30, 12), ui::ComboBox(IDC_REWORK_PROCESS, 0, 0, 60, 120),
        ui::LText(u"员工：", IDC_REWORK_STAFF_CAPTION, 0, 0, 30, 12), ui::EditText(IDC_REWORK_STAFF, 0, 0, 60, 14),
        ui::LText(u"完成状态", IDC_REWORK_STATE_CAPTION, 0, 0, 40, 12), ui::ComboBox(IDC_REWORK_STATE, 0, 0, 60, 80)}});
}

// The outer popup is only a container: OnInitDialog takes submenu 0, the popup with the four
// commands, and hands that to the button. A new command needs an entry here and a case in
// OnMoreFunctions.
void RegisterReworkMenu() {
  using ui::MenuCommand;
  using ui::MenuPopup;
  ui::RegisterMenuTemplate(
      IDR_REWORK_MORE,
      {MenuPopup(u"更多功能", {MenuCommand(u"删除", ID_REWORK_DELETE), MenuCommand(u"打印", ID_REWORK_PRINT),
                               MenuCommand(u"打印预览", ID_REWORK_PREVIEW),
                               MenuCommand(u"字段显示设置", ID_REWORK_FIELD_SETTINGS)})});
}

// Values are stored under the dialog id, the key and kReworkEditKind together, so reading and
// writing must use the same three. The result stays empty when the list fills nothing in, and
// callers have to cope with that.
CString ReworkStoredValue(UINT key) {
  CString value;
  GetUserCtrlDefValueList().GetValue(value, CDlgDefectiveAndRework::IDD, key, kReworkEditKind);
  return value;
}

void StoreReworkValue(UINT key, const CString& value) {
  GetUserCtrlDefValueList().SetValue(CDlgDefectiveAndRework::IDD, key, value, kReworkEditKind);
}

}  // namespace

// Both radio buttons share OnEntryTypeChanged, which reads the buttons to learn which one is set.
// Messages whose numbers are assigned at run time need ON_REGISTERED_MESSAGE; those with fixed
// numbers use ON_MESSAGE.
BEGIN_MESSAGE_MAP(CDlgDefectiveAndRework, CPagedGridPage)
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_BN_CLICKED(IDC_REWORK_DEFECTIVE, &CDlgDefectiveAndRework::OnEntryTypeChanged)
  ON_BN_CLICKED(IDC_REWORK_REWORK, &CDlgDefectiveAndRework::OnEntryTypeChanged)
  ON_BN_CLICKED(IDC_REWORK_FIELD_SETTINGS, &CDlgDefectiveAndRework::OnFieldDisplaySettings)
  ON_BN_CLICKED(IDC_REWORK_MORE, &CDlgDefectiveAndRework::OnMoreFunctions)
  ON_BN_CLICKED(IDC_REWORK_DELETE, &CDlgDefectiveAndRework::OnBtnDelete)
  ON_BN_CLICKED(IDC_REWORK_REFRESH, &CDlgDefectiveAndRework::OnBtnRefresh)
  ON_BN_CLICKED(IDC_REWORK_REGISTER, &CDlgDefectiveAndRework::OnRegister)
  ON_BN_CLICKED(IDC_REWORK_FINISH, &CDlgDefectiveAndRework::OnFinish)
  ON_BN_CLICKED(IDC_REWORK_BY_BUNDLE, &CDlgDefectiveAndRework::OnScanByBundle)
  ON_CBN_SELCHANGE(IDC_REWORK_PROCESS, &CDlgDefectiveAndRework::OnProcessFilterChanged)
  ON_CBN_SELCHANGE(IDC_REWORK_STATE, &CDlgDefectiveAndRework::OnFinishStateFilterChanged)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgDefectiveAndRework::OnStaffFilterPicked)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgDefectiveAndRework::OnRequeryFirstPage)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgDefectiveAndRework::OnPageActivated)
  ON_MESSAGE(kReworkIgnoredMessage, &CDlgDefectiveAndRework::OnIgnored)
  ON_REGISTERED_MESSAGE(UM_STAFF_SELECTED, &CDlgDefectiveAndRework::OnStaffPickAction)
  ON_MESSAGE(kReworkFieldSetSaved, &CDlgDefectiveAndRework::OnGridFieldSetChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgDefectiveAndRework::OnInputItemChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_ENDINPLACEEDIT, &CDlgDefectiveAndRework::OnInputEndEdit)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgDefectiveAndRework::OnInputPopupClosed)
  ON_MESSAGE(UM_REWORK_REFOCUS_BARCODE, &CDlgDefectiveAndRework::OnRefocusBarcode)
  ON_MESSAGE(UM_GRID_SEL_CHANGED, &CDlgDefectiveAndRework::OnRecordSelChanged)
END_MESSAGE_MAP()

CDlgDefectiveAndRework::CDlgDefectiveAndRework(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  // The base constructor only receives the id; the template and the menu have to be registered
  // before the window is created and OnInitDialog loads the menu.
  RegisterReworkTemplate();
  RegisterReworkMenu();
  // A system cursor loaded this way is shared, so it must not be destroyed with the page.
  m_hSplitCursor = ::LoadCursor(nullptr, IDC_SIZEWE);
}

CDlgDefectiveAndRework::~CDlgDefectiveAndRework() {
  // The windows go while their C++ objects still exist. The handle test skips those that were
  // never created or have already gone with the parent window.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  if (m_pInputGrid && m_pInputGrid->GetSafeHwnd()) m_pInputGrid->DestroyWindow();
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) m_pDateButton->DestroyWindow();
}

void CDlgDefectiveAndRework::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REWORK_PROCESS, m_cmbProcess);
  DDX_Control(pDX, IDC_REWORK_STAFF, m_editStaff);
  DDX_Control(pDX, IDC_REWORK_STATE, m_cmbFinishState);
  DDX_Control(pDX, IDC_REWORK_MORE, m_btnMore);
}

BOOL CDlgDefectiveAndRework::OnInitDialog() {
  CTabDialog::OnInitDialog();
  SetWindowText(kReworkTitle);
  // 删除 and 字段显示设置 act through the menu; their buttons stay hidden.
  for (UINT hidden : {IDC_REWORK_DELETE, IDC_REWORK_FIELD_SETTINGS})
    if (CWnd* button = GetDlgItem(static_cast<int>(hidden))) button->ShowWindow(SW_HIDE);
  RegisterCtrlDefValue(IDC_REWORK_BY_BUNDLE, u"0");
  // The flag mirrors the check box, so it is read from the control after its default has been
  // registered; OnScanByBundle keeps it in step later.
  m_bScanByBundle = IsDlgButtonChecked(IDC_REWORK_BY_BUNDLE) == BST_CHECKED ? 1 : 0;
  LoadDateFilter();

  // LoadMenu needs an object with no menu attached, so an earlier one is destroyed first.
  m_menuMore.DestroyMenu();
  m_menuMore.LoadMenu(IDR_REWORK_MORE);
  if (CMenu* more = m_menuMore.GetSubMenu(0)) {
    // Without right 131 the delete entry is taken out of this page's loaded copy of the menu; the
    // registered template keeps it.
    if (!PageHost().m_currentUser.HasPermission(kReworkDeleteRight)) more->DeleteMenu(ID_REWORK_DELETE, MF_BYCOMMAND);
    // The button only borrows the handle. m_menuMore still owns the menu and must outlive its use
    // by the button.
    m_btnMore.m_hMenu = more->GetSafeHmenu();
  }

  RegisterCtrlDefValue(IDC_REWORK_DEFECTIVE, u"1");
  // Exactly one radio button must end up checked. If the first is unchecked after its default is
  // registered, the second is checked and the entry type becomes 1.
  if (IsDlgButtonChecked(IDC_REWORK_DEFECTIVE) != BST_CHECKED) CheckDlgButton(IDC_REWORK_REWORK, BST_CHECKED);
  m_nEntryType = IsDlgButtonChecked(IDC_REWORK_DEFECTIVE) == BST_CHECKED ? 0 : 1;

  m_nSplitPos = _wtoi(ReworkStoredValue(kReworkSplitKey));
  // _wtoi gives 0 for empty or non-numeric text, so a first start and an unreadable value both
  // fall back to the default position.
  if (m_nSplitPos == 0) m_nSplitPos = kReworkSplitDefault;

  if (!m_pStaffList) m_pStaffList = std::make_unique<CDBPersonInfo_VList>();
  m_pStaffList->RequestList(1);
  PageHost().g_processList.RequestList(0);

  m_bFirstSetup = 1;
  m_mapStaffProcesses.clear();
  m_nColorGroup = 0;
  m_bRefocusBarcode = 0;
  m_bBarcodeEdited = 0;
  InitFilterControls();
  LoadGarmentSizes();
  LoadTableStyle();
  RecreateInputGrid();
  BuildInputGridRows();
  // The staff member and process go into rows that BuildInputGridRows has just made, so this has
  // to follow it.
  RestoreInputStaffAndProcess();
  Layout();
  QueryPage(1);
  PageHost().ReloadGridFieldSet();
  // FALSE tells the dialog manager not to move the focus to the first control.
  return FALSE;
}

void CDlgDefectiveAndRework::OnEntryTypeChanged() {
  const int previous = m_nEntryType;
  m_nEntryType = IsDlgButtonChecked(IDC_REWORK_REWORK) == BST_CHECKED ? 1 : 0;
  // A click on the button that is already chosen also arrives here; returning early avoids
  // recreating the grids and losing what has been typed.
  if (m_nEntryType == previous) return;
  LoadTableStyle();
  RecreateInputGrid();
  BuildInputGridRows();
  QueryPage(1);
  Layout();
}

// Replaces the record grid with a new one styled for the current entry type: settings index 15 for
// type 0, 16 for type 1. Both types share the table key kReworkTable, so the field settings must
// be applied to that table before its attributes are read, or the grid would get the columns of
// the other type. The new grid has no rows or final position; callers follow with QueryPage and
// Layout.
void CDlgDefectiveAndRework::LoadTableStyle() {
  m_bGridBusy = 1;
  const int index = m_nEntryType != 0 ? 16 : 15;
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(index, kReworkTable, nullptr);
  tag_GridCtrl_TableAtrri attr;
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kReworkTable, attr)) {
    ShowTipPopup(u"加载表格样式失败！", 1, 2);
    // After a failed load the grid is still created, with default attributes, so the rest of the
    // page has a valid m_pGrid to work with.
    attr = tag_GridCtrl_TableAtrri();
  }
  // The old window is destroyed before the assignment below deletes its C++ object.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableConfigName(kReworkTable);
  m_pGrid->SetKeyFields({u"ID", u"cUserID", u"nProcessID"});
  // Set after loading, so a stored style cannot make the record grid editable; entries are made in
  // the input grid.
  attr.isEnableEdit = 0;
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->ShowWindow(SW_SHOW);
  m_bGridBusy = 0;
}

LRESULT CDlgDefectiveAndRework::OnGridFieldSetChanged(WPARAM, LPARAM) {
  return ReapplyFieldSettings(m_pGrid.get(), m_nEntryType == 1 ? 16 : 15, kReworkTable);
}

void CDlgDefectiveAndRework::OnFieldDisplaySettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(m_nEntryType != 0 ? 16 : 15);
  // An import inside the dialog counts as a change even when the dialog is then cancelled, so only
  // a cancel without an import leaves the grids alone.
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  // The rows come anew; the staff member and the process the user chose stay.
  const CString staff = InputValue(u"cUserName"), processName = InputValue(u"cProName");
  BuildInputGridRows();
  ClearInputOrderValues();
  // The process is put back only if the process list still knows its name; otherwise the worker
  // options are refreshed with an empty name and id 0.
  const CDBProcessData* process = PageHost().g_processList.FindByName(processName);
  if (process) SetInputGridValue(m_pInputGrid.get(), u"cProName", processName);
  if (!staff.IsEmpty()) SetInputGridValue(m_pInputGrid.get(), u"cUserName", staff);
  RefreshWorkerOptions(process ? processName : CString(), InputValue(u"cUserName"), process ? process->ID : 0);
  LoadGridWithTableStyle(kReworkTable, m_pGrid.get(), FALSE);
  PageHost().ReloadGridFieldSet();
}

void CDlgDefectiveAndRework::OnMoreFunctions() {
  switch (m_btnMore.ShowMenu()) {
    case ID_REWORK_DELETE:
      OnBtnDelete();
      break;
    case ID_REWORK_PRINT:
      PrintDetail(FALSE);
      break;
    case ID_REWORK_PREVIEW:
      PrintDetail(TRUE);
      break;
    case ID_REWORK_FIELD_SETTINGS:
      OnFieldDisplaySettings();
      break;
    default:
      // Closing the menu without a choice ends here and does nothing.
      break;
  }
}

void CDlgDefectiveAndRework::OnScanByBundle() {
  m_bScanByBundle = IsDlgButtonChecked(IDC_REWORK_BY_BUNDLE) == BST_CHECKED ? 1 : 0;
}

LRESULT CDlgDefectiveAndRework::OnIgnored(WPARAM, LPARAM) { return 0; }

// Maps each slot of ReworkLayout to a window: the two grids and the date button come from their
// members, the rest from GetDlgItem. Slots without a window are skipped, and nothing is placed
// until the record grid exists. SWP_SHOWWINDOW makes every placed control visible, so a control
// that must stay hidden cannot be listed in ReworkLayout.
void CDlgDefectiveAndRework::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ++m_nLayoutRuns;
  CRect client;
  GetClientRect(&client);
  for (const auto& [id, rect] : ReworkLayout(client.Width(), client.Height(), m_nSplitPos)) {
    CWnd* control = id == kReworkPanelSlot   ? static_cast<CWnd*>(m_pGrid.get())
                    : id == IDC_REWORK_INPUT ? static_cast<CWnd*>(m_pInputGrid.get())
                    : id == IDC_REWORK_DATE  ? static_cast<CWnd*>(m_pDateButton.get())
                                             : GetDlgItem(static_cast<int>(id));
    if (!control || !control->GetSafeHwnd()) continue;
    CRect placed = rect;
    // The combo boxes keep their own height.
    if (id == IDC_REWORK_PROCESS || id == IDC_REWORK_STATE) {
      CRect own;
      control->GetWindowRect(&own);
      placed.bottom = placed.top + own.Height();
    }
    control->SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                          SWP_NOZORDER | SWP_SHOWWINDOW);
  }
}

// The band is 11 pixels wide with both ends included: for a splitter at 300 it covers x from 295
// to 305. The height is not tested.
bool CDlgDefectiveAndRework::InSplitBand(CPoint point) const {
  return point.x >= m_nSplitPos - 5 && point.x <= m_nSplitPos + 5;
}

void CDlgDefectiveAndRework::OnMouseMove(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // Only the position is updated during a drag; the controls move when the button is released.
  // Points outside the client area are ignored, so the last position inside it is kept.
  if (m_bSplitDragging && client.PtInRect(point)) m_nSplitPos = point.x;
  if (InSplitBand(point) && m_hSplitCursor) ::SetCursor(m_hSplitCursor);
  CTabDialog::OnMouseMove(nFlags, point);
}

void CDlgDefectiveAndRework::OnLButtonDown(UINT nFlags, CPoint point) {
  if (InSplitBand(point)) {
    if (m_hSplitCursor) ::SetCursor(m_hSplitCursor);
    m_bSplitDragging = 1;
    // With the mouse captured, the button release reaches this window even when the pointer has
    // left it or is over a grid, so the drag can end.
    SetCapture();
  }
  CTabDialog::OnLButtonDown(nFlags, point);
}

void CDlgDefectiveAndRework::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bSplitDragging) {
    m_bSplitDragging = 0;
    // The dragged position goes through ReworkReleasedSplit before it is used, and it is this
    // adjusted value that Layout applies and OnDestroy stores.
    m_nSplitPos = ReworkReleasedSplit(m_nSplitPos);
    Layout();
    Invalidate(TRUE);
    ReleaseCapture();
  }
  CTabDialog::OnLButtonUp(nFlags, point);
}

// Recreates the date button and restores its range from kReworkSection, the section OnDestroy
// writes to. The size given here is provisional, as Layout places the button. OnInitDialog calls
// this before the first query.
void CDlgDefectiveAndRework::LoadDateFilter() {
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) m_pDateButton->DestroyWindow();
  m_pDateButton = std::make_unique<CBtnTimeDrop>();
  m_pDateButton->Create(CString(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 200, 25), this, IDC_REWORK_DATE);
  RestoreDateRangeButton(*m_pDateButton, kReworkSection);
}

// Saving happens before the base class call, while the child windows still exist and the input
// grid can be read. The process is stored by id, found through its name; if the name is empty or
// unknown, an empty text replaces the earlier value.
void CDlgDefectiveAndRework::OnDestroy() {
  StoreReworkValue(kReworkSplitKey, CString(std::to_string(m_nSplitPos)));
  StoreReworkValue(kReworkStaffKey, GetInputStaffId());
  CString processId;
  if (const CDBProcessData* process = PageHost().g_processList.FindByName(InputValue(u"cProName")))
    processId = CString(std::to_string(process->ID));
  StoreReworkValue(kReworkProcessKey, processId);
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) StoreDateRangeButton(*m_pDateButton, kReworkSection);
  CTabDialog::OnDestroy();
}

void CDlgDefectiveAndRework::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kReworkScanTimer) {
    CTabDialog::OnTimer(nIDEvent);
    return;
  }
  // A Windows timer repeats until it is killed, so this makes it fire once per start. When it
  // fires, the characters gathered in the scan buffer are dropped and cannot run into the next
  // scan.
  KillTimer(kReworkScanTimer);
  m_strScanBuffer.Empty();
}
