// The frame of 原料领用: template, modes, the two input grids and record panels, layout, the
// pickers' candidates and actions, and the field display settings.
#include "DlgYarnRecipients.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBPersonInfo.h"
#include "DBSupplierMgn.h"
#include "DialogTemplate.h"
#include "DlgFieldSet.h"
#include "DlgPopUpAdd.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"
#include "YarnBatchRows.h"

// Keeps one tab working in two modes, return (0) and issue (1), with arrays indexed by mode for
// the input grids, record panels, field settings, colour entries and saved ids. Construction only
// registers the template; the grids are made in InitOnFirstShow, which ends by applying an order
// that arrived earlier. Input rows follow the field settings of the mode's screen, and four of the
// fields get pickers, three of which pull their candidates from this page through callbacks.
// Switching the mode shows the other mode's grids and loads the current order again.
IMPLEMENT_DYNAMIC(CDlgYarnRecipients, CYarnEntryPage)

namespace ui = loom::ui;

namespace {

constexpr int kDeleteRight = 119;
constexpr int kStaffManagementFunction = 209;
constexpr int kSupplierManagementFunction = 235;

// The caller owns the cell until it hands it on. An empty table name leaves the popup's table
// unset, as for workers and suppliers, whose rows come from a callback instead.
std::unique_ptr<CGridPopupDlgItemUserDlg> NewPickCell(CRuntimeClass* popup, const CString& table, const char16_t* shown,
                                                      const char16_t* key) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), popup, 879, 0);
  if (!table.IsEmpty()) item->SetPopupTableName(table);
  item->SetShowField(shown);
  item->SetKeyField(key);
  return item;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnRecipients, CYarnEntryPage)
  ON_BN_CLICKED(IDC_YARNREC_ISSUE, &CDlgYarnRecipients::OnModeChanged)
  ON_BN_CLICKED(IDC_YARNREC_RETURN, &CDlgYarnRecipients::OnModeChanged)
  ON_BN_CLICKED(IDC_YARNREC_SAVE, &CDlgYarnRecipients::OnSave)
  ON_BN_CLICKED(IDC_YARNREC_CLEAR, &CDlgYarnRecipients::ClearInput)
  ON_BN_CLICKED(IDC_YARNREC_DELETE, &CDlgYarnRecipients::OnDelete)
  ON_BN_CLICKED(IDC_YARNREC_FIELDS, &CDlgYarnRecipients::OnFieldDisplaySettings)
  ON_BN_CLICKED(IDC_YARNREC_STOCK, &CDlgYarnRecipients::OnStockQuery)
  ON_BN_CLICKED(IDC_YARNREC_RECORDS, &CDlgYarnRecipients::OnRecordsQuery)
  ON_BN_CLICKED(IDC_YARNREC_BATCH, &CDlgYarnRecipients::OnBatchEntry)
  ON_BN_CLICKED(IDC_YARNREC_SHOW_DRAWN, &CDlgYarnRecipients::OnShowDrawn)
  ON_COMMAND(ID_YARNREC_MODIFY, &CDlgYarnRecipients::OnModifyCommand)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgYarnRecipients::OnInputItemChanged)
  ON_REGISTERED_MESSAGE(UM_STAFF_SELECTED, &CDlgYarnRecipients::OnStaffAction)
  ON_REGISTERED_MESSAGE(UM_SUPPLIER_SELECTED, &CDlgYarnRecipients::OnSupplierAction)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgYarnRecipients::OnPopupClosed)
END_MESSAGE_MAP()

CDlgYarnRecipients::CDlgYarnRecipients(CWnd* pParent) : CYarnEntryPage(IDD, pParent, kIssueMode) {
  // Every control starts at 0,0 because Layout gives the real position by control id. A button
  // added here also needs a place call there, or it stays in the corner. WS_GROUP on the first
  // radio button ties the two modes into one group.
  RegisterPageTemplateOnce(
      IDD, 700, 400,
      {ui::RadioButton(u"领用", IDC_YARNREC_ISSUE, 0, 0, 40, 14, WS_GROUP | WS_TABSTOP),
       ui::RadioButton(u"退回", IDC_YARNREC_RETURN, 0, 0, 40, 14), ui::LText(u"", IDC_YARNREC_INPUT, 0, 0, 10, 10),
       ui::PushButton(u"保存", IDC_YARNREC_SAVE, 0, 0, 40, 14),
       ui::PushButton(u"取消", IDC_YARNREC_CLEAR, 0, 0, 40, 14),
       ui::PushButton(u"批量录入", IDC_YARNREC_BATCH, 0, 0, 60, 14),
       ui::PushButton(u"修改", IDC_YARNREC_MODIFY, 0, 0, 40, 14),
       ui::PushButton(u"删除", IDC_YARNREC_DELETE, 0, 0, 40, 14),
       ui::PushButton(u"字段显示设置", IDC_YARNREC_FIELDS, 0, 0, 60, 14),
       ui::PushButton(u"库存查询", IDC_YARNREC_STOCK, 0, 0, 40, 14),
       ui::PushButton(u"领用退回记录查询", IDC_YARNREC_RECORDS, 0, 0, 70, 14),
       ui::CheckBox(u"显示领用情况", IDC_YARNREC_SHOW_DRAWN, 0, 0, 60, 14),
       ui::DefPushButton(u"确定", IDOK, 0, 0, 10, 10, 0), ui::PushButton(u"取消", IDCANCEL, 0, 0, 10, 10, 0)},
      u"原料领用");
}

CDlgYarnRecipients::~CDlgYarnRecipients() {
  // The popup's close callback points back into this page, so its window is destroyed while the
  // page's members still exist. The handle check covers a popup whose window is already gone.
  if (m_drawnPopup && m_drawnPopup->GetSafeHwnd()) m_drawnPopup->DestroyWindow();
  DestroyModeGrids();
}

void CDlgYarnRecipients::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_YARNREC_SHOW_DRAWN, m_btnShowDrawn);
}

BOOL CDlgYarnRecipients::OnInitDialog() {
  CTabDialog::OnInitDialog();
  m_nMode = kIssueMode;
  CheckDlgButton(IDC_YARNREC_ISSUE, BST_CHECKED);
  CheckDlgButton(IDC_YARNREC_RETURN, BST_UNCHECKED);
  for (int mode = 0; mode < 2; ++mode) {
    m_colours[mode].clear();
    m_colourRows[mode].clear();
  }
  // Layout does not place these two buttons, so they are hidden here once and stay in the template
  // only as ids.
  for (UINT id : {IDOK, IDCANCEL})
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->ShowWindow(SW_HIDE);
  // While this is TRUE, SetCurrentOrder only stores the order, because there is no input row yet
  // to write it into.
  m_bFirstShow = TRUE;
  return TRUE;
}

// Per mode (0 return, 1 issue): the screen's field settings and the record table.
int CDlgYarnRecipients::ScreenOfMode(int mode) const { return mode == kIssueMode ? 7 : 12; }

const CTableKey& CDlgYarnRecipients::RecordTableOfMode(int mode) const {
  return mode == kIssueMode ? tablekey::XmlYarnRecipientsRecord : tablekey::XmlYarnReturnRecord;
}

// The order of steps matters. ClearInput and ReloadSavedRows work on grids, so both pairs are
// created first, and Layout returns at once if the issue record panel has no window. The waiting
// order comes last because it writes into the finished input rows.
void CDlgYarnRecipients::InitOnFirstShow() {
  for (int mode = 0; mode < 2; ++mode)
    CreateRecordGrid(mode, mode == kIssueMode ? CString(u"领用记录") : CString(u"退回记录"),
                     {u"ID", u"cColorName", u"cColorCylinder", u"cType", u"fWeight", u"fUnitPrice"});
  for (int mode = 0; mode < 2; ++mode) CreateInputGrid(mode);
  ClearInput();
  ReloadSavedRows();
  Layout();
  ShowModeGrids();
  if (m_bUseCurrentOrder && !m_strCurrentOrder.IsEmpty()) ApplyCurrentOrder();
}

// A repeated call replaces the grid: the old window is destroyed before the unique_ptr frees its
// object. The new grid has no rows until BuildInputRows runs at the end. The creation helper needs
// its leading :: because this method hides the free function of the same name.
void CDlgYarnRecipients::CreateInputGrid(int mode) {
  if (m_inputGrids[mode] && m_inputGrids[mode]->GetSafeHwnd()) m_inputGrids[mode]->DestroyWindow();
  m_inputGrids[mode] = std::make_unique<CJumpGrid>();
  ::CreateInputGrid(m_inputGrids[mode].get(), this, this, CRect(0, 0, 1, 1),
                    mode == kIssueMode ? IDC_YARNREC_INPUT : IDC_YARNREC_RETURN_INPUT, 24, 80, 120);
  BuildInputRows(mode);
}

// Returns a cell only for the four picker fields, compared without regard to case; a null result
// sends BuildInputRows on to its date or ordinary row. The callbacks capture this page, so the
// cells must not outlive it. They receive the row map's address as an integer and answer 0 rows
// when it is zero.
std::unique_ptr<CBCGPGridItem> CDlgYarnRecipients::MakeInputCell(const CString& key) {
  if (key.CompareNoCase(u"cWeaveOrder") == 0)
    return NewPickCell(RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), tablekey::XmlYarnMgnWeaveOrderSelect, u"cWeaveOrder",
                       u"cWeaveOrder");
  if (key.CompareNoCase(u"cPersonName") == 0) {
    auto item = NewPickCell(RUNTIME_CLASS(CEditPopupDlg_PersonInfo), CString(), u"cUserName", u"cUserName");
    item->m_bLoadRows = FALSE;
    item->SetPopupCallback(
        [this](UINT_PTR rows, LPARAM) { return rows ? ListWorkers(*reinterpret_cast<GridTableMap*>(rows)) : 0; });
    // The action is posted, not run here, so the callback has returned before OnStaffAction opens
    // a dialog or another tab. The handle check drops actions that arrive when the page has no
    // window.
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      if (GetSafeHwnd()) PostMessage(UM_STAFF_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    return item;
  }
  if (key.CompareNoCase(u"cColorName") == 0) {
    auto item = NewPickCell(RUNTIME_CLASS(CEditPopupDlg_Yarn), tablekey::XmlYarnMgnColorNameWithStockSelect,
                            u"cColorName", u"cColorName");
    // The search box finds the colour numbers the rows hold.
    item->SetFilterField(u"cColorName");
    // The candidates depend on the order in the input grid, so ListColours reads it whenever the
    // callback runs instead of the table being loaded as it stands.
    item->m_bLoadRows = FALSE;
    item->SetPopupCallback(
        [this](UINT_PTR rows, LPARAM) { return rows ? ListColours(*reinterpret_cast<GridTableMap*>(rows)) : 0; });
    return item;
  }
  if (key.CompareNoCase(u"cYarnFactory") == 0) {
    auto item = NewPickCell(RUNTIME_CLASS(CEditPopupDlg_Supplier), CString(), u"cSupplierName", u"cSupplierName");
    item->m_bLoadRows = FALSE;
    item->SetPopupCallback(
        [this](UINT_PTR rows, LPARAM) { return rows ? ListSuppliers(*reinterpret_cast<GridTableMap*>(rows)) : 0; });
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      if (GetSafeHwnd()) PostMessage(UM_SUPPLIER_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    return item;
  }
  return nullptr;
}

// Throws all rows of the mode away and builds them from freshly requested settings, so typed
// values are lost unless the caller keeps them, as OnFieldDisplaySettings does. The early return
// stands before redrawing is switched off; past that point the code runs through to the line that
// switches it on again.
void CDlgYarnRecipients::BuildInputRows(int mode) {
  CJumpGrid* grid = m_inputGrids[mode].get();
  if (!grid || !grid->GetSafeHwnd()) return;
  ++m_nInputRebuilds;
  CDBGridFieldSetList& fields = m_fieldSets[mode];
  fields.DeleteAll();
  fields.RequestListByIndex(ScreenOfMode(mode));
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  for (int i = 0; i < fields.GetCount(); ++i) {
    CDBGridFieldSet* field = fields.GetAtIndex(i);
    if (!field) continue;
    const CString& key = field->FieldName;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    // Three kinds of row are tried in turn: picker, date, then whatever the field itself
    // describes. release() gives up ownership of the picker cell to the row set-up. A hidden
    // picker or date field still gets its row and is only marked hidden, so its value keeps a
    // cell.
    if (auto cell = MakeInputCell(key)) {
      InitInputGridTextRow(row, field->ShowName, key, cell.release(), FALSE, TRUE, field->MustFill != 0);
      if (field->bShow == 0) MarkInputGridRowHidden(row);
    } else if (key.CompareNoCase(u"dDate") == 0) {
      InitInputGridDateRow(row, field->ShowName, key, 0, FALSE, FALSE, TRUE, field->MustFill != 0);
      if (field->bShow == 0) MarkInputGridRowHidden(row);
    } else {
      InitInputGridRowFromField(row, field, 0);
    }
    // Filled from the colour number or the picker only.
    const bool readOnly = key.CompareNoCase(u"cShazhi") == 0 || key.CompareNoCase(u"cChengfen") == 0;
    // Cell 1 is the value column; cell 0 holds the label.
    if (readOnly) {
      row->GetItem(1)->SetReadOnly(TRUE);
      row->GetItem(1)->AllowEdit(FALSE);
    }
    SetRowBackgroundFromGrid(row, field);
    AddGridRow(grid, row, field, FALSE);
  }
  grid->SetColumnWidth(0, 80);
  grid->SetColumnWidth(1, 120);
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

// Serves both radio buttons, so the mode is read from the issue button and anything but checked
// means return. The two modes have separate input grids, hence the current order is written and
// loaded again for the one now shown. Unlike ApplyCurrentOrder, this leaves the barcode alone.
void CDlgYarnRecipients::OnModeChanged() {
  m_nMode = IsDlgButtonChecked(IDC_YARNREC_ISSUE) == BST_CHECKED ? kIssueMode : kReturnMode;
  ShowModeGrids();
  if (m_bUseCurrentOrder && GetCurrentInputGrid()) {
    SetInputValue(u"cWeaveOrder", m_strCurrentOrder);
    LoadOrder(m_strCurrentOrder);
  }
}

// The issue record panel serves as the sign that InitOnFirstShow has created the grids; earlier
// size changes are ignored.
void CDlgYarnRecipients::Layout() {
  if (!m_recordGrids[kIssueMode] || !m_recordGrids[kIssueMode]->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int L = client.left, T = client.top, R = client.right, B = client.bottom;
  // H is the input grid's height, leaving 40 above it and a button row below. With T = 0 and B =
  // 600, H is 525: the grid spans 40 to 565, and the buttons start at 570 and are 30 high.
  const int H = B - 2 * T - 75;
  auto place = [this](UINT id, int x, int y, int cx, int cy, bool show) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, y, cx, cy,
                            SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  };
  place(IDC_YARNREC_ISSUE, L + 5, T + 5, 80, 25, true);
  place(IDC_YARNREC_RETURN, L + 90, T + 5, 80, 25, true);
  for (auto& grid : m_inputGrids)
    if (grid && grid->GetSafeHwnd()) grid->SetWindowPos(nullptr, L + 5, T + 40, 260, H, SWP_NOZORDER | SWP_NOACTIVATE);
  place(IDC_YARNREC_SAVE, L + 5, T + 45 + H, 80, B - (T + 45 + H), true);
  place(IDC_YARNREC_BATCH, L + 95, T + 45 + H, 170, B - (T + 45 + H), true);
  // Clear and modify are placed but hidden, on the same spots as save and delete. Modifying is
  // still reached through the ID_YARNREC_MODIFY command.
  place(IDC_YARNREC_CLEAR, L + 5, T + 45 + H, 80, 25, false);
  place(IDC_YARNREC_MODIFY, L + 275, T + 5, 80, 25, false);
  place(IDC_YARNREC_DELETE, L + 275, T + 5, 80, 25, true);
  place(IDC_YARNREC_FIELDS, L + 365, T + 5, 120, 25, true);
  place(IDC_YARNREC_STOCK, L + 495, T + 5, 80, 25, true);
  place(IDC_YARNREC_RECORDS, L + 585, T + 5, 130, 25, true);
  place(IDC_YARNREC_SHOW_DRAWN, L + 725, T + 5, 130, 25, true);
  // Both record panels take the same rectangle, and ShowModeGrids decides between them. With a
  // client width of 1000 they start at 270 and are 725 wide, which leaves a margin of 5.
  for (auto& panel : m_recordGrids)
    if (panel && panel->GetSafeHwnd())
      panel->SetWindowPos(nullptr, L + 270, T + 40, R - L - 275, B - T - 40, SWP_NOZORDER | SWP_NOACTIVATE);
  // The right is looked up on each layout, so a changed permission shows at the next one.
  if (CWnd* remove = GetDlgItem(static_cast<int>(IDC_YARNREC_DELETE)))
    remove->EnableWindow(PageHost().m_currentUser.HasPermission(kDeleteRight) ? TRUE : FALSE);
}

// Turning the current order off forgets the stored number but leaves the input grid as it is.
void CDlgYarnRecipients::SetCurrentOrder(BOOL bUse, const CString& order) {
  m_bUseCurrentOrder = bUse;
  if (!bUse) {
    m_strCurrentOrder.Empty();
    return;
  }
  m_strCurrentOrder = order;
  // Before the first show the order waits for it.
  if (!m_bFirstShow && GetCurrentInputGrid()) ApplyCurrentOrder();
}

void CDlgYarnRecipients::ApplyCurrentOrder() {
  SetInputValue(u"cWeaveOrder", m_strCurrentOrder);
  LoadOrder(m_strCurrentOrder);
  if (m_nMode == kIssueMode) SetInputValue(u"cBarcode", CString());
}

// Covers the current mode only. With no saved ids nothing is requested and the empty map clears
// the panel.
void CDlgYarnRecipients::ReloadSavedRows() {
  CDlgBCGGrid* panel = GetCurrentRecordGrid();
  if (!panel || !panel->GetSafeHwnd()) return;
  const CString ids = JoinSavedIds(m_savedIds[m_nMode]);
  GridTableMap rows;
  if (!ids.IsEmpty()) CDBYarnRecipientsRecordList::RequestRowsByIds(&rows, ids);
  panel->SetTableData(rows);
  panel->RefreshGrid(TRUE);
}

// ---- the pickers --------------------------------------------------------------------------------

int CDlgYarnRecipients::ListWorkers(GridTableMap& rows) {
  rows.clear();
  // The search mode is a static shared by all uses of this popup class, so it is set again for
  // each listing.
  CEditPopupDlg_PersonInfo::s_nSearchMode = 2;
  CDBPersonInfo_VList staff;
  staff.RequestListAssign(0, 1, 0, CString());
  staff.ToTableRows(rows);
  // The name-to-id map is rebuilt from the same answer as the rows, so WorkerIdOf agrees with what
  // the picker lists.
  m_mapWorkerIds.clear();
  staff.ToNameIdMap(m_mapWorkerIds);
  return static_cast<int>(rows.size());
}

CString CDlgYarnRecipients::WorkerIdOf(const CString& name) {
  if (name.IsEmpty()) return CString();
  // A name missing from the map triggers one new listing, which also covers the first call, when
  // the map is empty. A name still missing afterwards gives an empty id, and the next call for it
  // asks again.
  if (m_mapWorkerIds.find(name) == m_mapWorkerIds.end()) {
    GridTableMap staff;
    ListWorkers(staff);
  }
  const auto worker = m_mapWorkerIds.find(name);
  return worker == m_mapWorkerIds.end() ? CString() : worker->second;
}

int CDlgYarnRecipients::ListColours(GridTableMap& rows) {
  rows.clear();
  const CString order = InputValue(u"cWeaveOrder");
  // The result is kept per mode and the picker receives a copy, so changes to its rows do not
  // reach the kept ones.
  GridTableMap& cached = m_colourRows[m_nMode];
  cached.clear();
  QueryYarnStockForRows(cached, order, m_colours[m_nMode]);
  rows = cached;
  return static_cast<int>(rows.size());
}

int CDlgYarnRecipients::ListSuppliers(GridTableMap& rows) const { return LoadYarnMillPickerRows(rows); }

LRESULT CDlgYarnRecipients::OnStaffAction(WPARAM, LPARAM lParam) {
  if (lParam == 1)
    AddStaffByDialog();
  else if (lParam == 2)
    OpenFunctionTab(kStaffManagementFunction, 0);
  return 0;
}

LRESULT CDlgYarnRecipients::OnSupplierAction(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    const CString added = CDlgPopUpAdd::AddThroughPopUp(30);
    // An empty result leaves the supplier cell untouched; otherwise the new name goes into the
    // grid of the mode current at that moment.
    if (!added.IsEmpty()) SetInputGridValue(GetCurrentInputGrid(), u"cYarnFactory", added);
  } else if (lParam == 2)
    OpenFunctionTab(kSupplierManagementFunction, 0);
  return 0;
}

// ---- buttons --------------------------------------------------------------------------------------

void CDlgYarnRecipients::OnShowDrawn() {
  const bool ticked = m_btnShowDrawn.GetCheck() == BST_CHECKED;
  // The object and its window have separate lives. The first tick makes both; if only the window
  // was destroyed since, the object is reused and just Create runs again, with the close callback
  // set anew.
  if (ticked && (!m_drawnPopup || !m_drawnPopup->GetSafeHwnd())) {
    if (!m_drawnPopup) m_drawnPopup = std::make_unique<CDlgYarnRecipientsInfo>(nullptr);
    m_drawnPopup->Create(CDlgYarnRecipientsInfo::IDD, this);
    // Its close box clears the box.
    m_drawnPopup->SetCloseCallback([this] { m_btnShowDrawn.SetCheck(BST_UNCHECKED); });
  }
  if (m_drawnPopup && m_drawnPopup->GetSafeHwnd()) m_drawnPopup->ShowWindow(ticked ? SW_SHOW : SW_HIDE);
  RefreshDrawnPopup();
}

// Does nothing unless the box is ticked and the popup has a window, so callers need not check
// either.
void CDlgYarnRecipients::RefreshDrawnPopup() {
  if (m_btnShowDrawn.GetSafeHwnd() && m_btnShowDrawn.GetCheck() == BST_CHECKED && m_drawnPopup &&
      m_drawnPopup->GetSafeHwnd())
    m_drawnPopup->ShowForOrder(InputValue(u"cWeaveOrder"), InputValue(u"cBarcode"));
}

void CDlgYarnRecipients::OnModifyCommand() { OnModify(); }

void CDlgYarnRecipients::OnFieldDisplaySettings() {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  // BuildInputRows will remove every row, so the typed values are taken out first (direction 0)
  // and put back afterwards (direction 1). The supplier's code and name are saved separately,
  // because the code lives in a member and not in the grid.
  CDBYarnRecipientsRecordData typed;
  TransferInput(typed, grid, 0);
  const CString supplierCode = m_strSupplierCode;
  const CString supplierName = InputValue(u"cYarnFactory");
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(ScreenOfMode(m_nMode));
  // An import inside the dialog counts as a change even when it was not closed with OK.
  if (dialog.DoModal() != IDOK && dialog.bImported != 1) return;
  BuildInputRows(m_nMode);
  TransferInput(typed, grid, 1);
  // What was typed stays: the barcode, the style and the supplier shown as it was.
  SetInputValue(u"cBarcode", typed.cBarcode);
  SetInputValue(u"cKuanhao", typed.cKuanhao);
  SetInputValue(u"cYarnFactory", supplierName);
  // Restored after all writes to the grid, so the code again belongs to the name just shown.
  m_strSupplierCode = supplierCode;
  // The record panel and the cached settings of the record search table follow the same screen, so
  // both are brought up to date along with the input rows.
  LoadGridWithTableStyle(RecordTableOfMode(m_nMode), GetCurrentRecordGrid(), FALSE);
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(ScreenOfMode(m_nMode),
                                                         tablekey::XmlYarnRecipientsOrReturnRdsSearch, nullptr);
}
