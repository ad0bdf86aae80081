// The input grid of 次品/返工登记: its rows from the entry type's field settings, the cells and
// pick lists of the staff, process, order, colour and reason rows, clearing the values that
// follow the order, and the last staff and process brought back.
#include <glog/logging.h>

#include <set>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBDataDic.h"
#include "DBProcess.h"
#include "DBWeavingOrderRd.h"
#include "DefectiveReworkRules.h"
#include "DlgDefectiveAndRework.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "RegisteredMessages.h"
#include "UserCtrlDefValue.h"
#include "UserText.h"

namespace {

// The keys that clearing the input empties (the order, its colours and size, reason, code).
constexpr const char16_t* kReworkOrderKeys[] = {
    u"cChiMa",        u"cMainClrName", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrCylinder",
    u"cMatchClrInfo", u"cMainClrInfo", u"cWeaveOrder",      u"cReason",       u"cBarCode"};
constexpr int kReworkReasonsShown = 6;
constexpr int kReworkOrdersShown = 50;
// The function tab that OnStaffPickAction opens for pick action 2.
constexpr int kStaffManagementFunction = 209;

// Returns a pointer into the shared process list, or nullptr when the remembered process is no
// longer there.
const CDBProcessData* ReworkProcessById(long long id) {
  const CDBProcessList& processes = PageHost().g_processList;
  for (int i = 0; i < processes.GetCount(); ++i)
    if (const CDBProcessData* process = processes.GetAtIndex(i); process && process->ID == id) return process;
  return nullptr;
}

// A pick cell that lists only what the page hands it.
std::unique_ptr<CGridPopupDlgItemUserDlg> NewReworkPickCell(CRuntimeClass* popup, const char16_t* shown,
                                                            const char16_t* key) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), popup, 879, 0);
  // The field shown and the field that identifies a row may differ: the worker cell shows
  // cUserName and is keyed by cUserID, while the order cell uses cWeaveOrder for both.
  item->SetShowField(shown);
  item->SetKeyField(key);
  item->m_bLoadRows = FALSE;
  return item;
}

}  // namespace

// A missing grid reads as an empty value, so callers can ask for a field without testing the grid
// first.
CString CDlgDefectiveAndRework::InputValue(const CString& key) const {
  return m_pInputGrid ? GetInputGridValue(m_pInputGrid.get(), key) : CString();
}

// Leaves a grid without field rows, created 1 by 1 pixel. BuildInputGridRows has to fill it, and
// its real size has to come from a later layout.
void CDlgDefectiveAndRework::RecreateInputGrid() {
  // The old window is destroyed while its object still exists; the assignment below then deletes
  // the object. This also frees the control id for the new grid.
  if (m_pInputGrid && m_pInputGrid->GetSafeHwnd()) m_pInputGrid->DestroyWindow();
  m_pInputGrid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_pInputGrid.get(), this, this, CRect(0, 0, 1, 1), IDC_REWORK_INPUT, 40, 80, 120);
  // The grid takes Enter for its own jump: it hands the key to the page first, so that a scan
  // that went into an open editor still ends as a scan.
  m_pInputGrid->m_bLogEnter = TRUE;
  m_pInputGrid->RedrawWindow();
  m_pInputGrid->ShowWindow(SW_SHOW);
}

// Makes the cells that need a pick pop-up: worker, order and main colour. For any other key it
// returns nullptr, and BuildInputGridRows falls back to the field's ordinary cell. The callbacks
// capture the page, which owns the grid and so has to outlive its cells.
std::unique_ptr<CBCGPGridItem> CDlgDefectiveAndRework::MakeInputCell(const CString& key) {
  if (IsReworkKey(key, u"cUserName")) {
    auto item = NewReworkPickCell(RUNTIME_CLASS(CEditPopupDlg_PersonInfo), u"cUserName", u"cUserID");
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      // Posted instead of handled on the spot, so that a dialog or tab is opened after the
      // pop-up's callback has returned.
      if (GetSafeHwnd()) PostMessage(UM_STAFF_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    // The first argument carries the address of the row map as an integer; with 0 there is nothing
    // to fill and the count is 0.
    item->SetPopupCallback([this](UINT_PTR rows, LPARAM) {
      return rows ? ListStaffForProcess(*reinterpret_cast<GridTableMap*>(rows)) : 0;
    });
    return item;
  }
  if (IsReworkKey(key, u"cWeaveOrder")) {
    auto item = NewReworkPickCell(RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), u"cWeaveOrder", u"cWeaveOrder");
    item->SetPopupCallback(
        [this](UINT_PTR rows, LPARAM) { return rows ? ListReworkOrders(*reinterpret_cast<GridTableMap*>(rows)) : 0; });
    return item;
  }
  // This cell gets no provider callback. Its key field is the id that OnColourPicked compares with
  // the pop-up's rows.
  if (IsReworkKey(key, u"cMainClrName"))
    return NewReworkPickCell(RUNTIME_CLASS(CEditPopupDlg_SizeColor), u"cMainClrName", u"XmlReceiverID");
  return nullptr;
}

// Fetches the field settings of the current entry type and makes one row per field. m_fieldSets
// stays filled afterwards, because OnRegister checks the required fields against it.
void CDlgDefectiveAndRework::BuildInputGridRows() {
  if (!m_pInputGrid || !m_pInputGrid->GetSafeHwnd()) return;
  ++m_nInputRebuilds;
  m_fieldSets.DeleteAll();
  // The settings are stored per table index: 16 for rework and 15 for defective pieces.
  m_fieldSets.RequestListByIndex(m_nEntryType != 0 ? 16 : 15);
  // Painting is off while the rows are replaced, so the grid does not redraw for each one. It has
  // to be switched on again before the final layout and redraw.
  m_pInputGrid->SendMessage(WM_SETREDRAW, FALSE, 0);
  m_pInputGrid->RemoveAll();
  std::vector<CString> reasons;
  GetRecentReasons(reasons);
  for (int i = 0; i < m_fieldSets.GetCount(); ++i) {
    CDBGridFieldSet* field = m_fieldSets.GetAtIndex(i);
    if (!field) continue;
    const CString& key = field->FieldName;
    const BOOL required = field->MustFill != 0;
    CBCGPGridRow* row = m_pInputGrid->CreateRow(m_pInputGrid->GetColumnCount());
    if (IsReworkKey(key, u"cProName")) {
      InitInputGridComboRow(row, field->ShowName, key, PageHost().g_processList.GetNames(), FALSE, TRUE, required);
    } else if (IsReworkKey(key, u"cReason")) {
      InitInputGridComboRow(row, field->ShowName, key, reasons, FALSE, TRUE, required);
    } else if (auto cell = MakeInputCell(key)) {
      // The row takes over the cell, hence release(): the unique_ptr must not delete it as well.
      InitInputGridTextRow(row, field->ShowName, key, cell.release(), FALSE, TRUE, required);
    } else {
      InitInputGridRowFromField(row, field, 0);
    }
    // A field switched off in the settings still gets its row, so its value can be found by key
    // like the others.
    if (field->bShow == 0) MarkInputGridRowHidden(row);
    // Only the value cell is written.
    row->GetItem(0)->SetReadOnly(TRUE);
    row->GetItem(0)->AllowEdit(FALSE);
    row->GetItem(kInputGridKeyColumn)->SetReadOnly(TRUE);
    row->GetItem(kInputGridKeyColumn)->AllowEdit(FALSE);
    row->GetItem(1)->SetReadOnly(FALSE);
    row->GetItem(1)->AllowEdit(TRUE);
    // Added last, when the cells, their access and the hidden mark are complete.
    AddStyledFieldRow(m_pInputGrid.get(), row, field, FALSE);
  }
  m_pInputGrid->SetColumnWidth(0, 80);
  m_pInputGrid->SendMessage(WM_SETREDRAW, TRUE, 0);
  m_pInputGrid->AdjustLayout();
  m_pInputGrid->RedrawWindow();
}

// Empties what belongs to one order and sets the count to 0. Staff, process and unit price are not
// among the cleared keys and carry over to the next entry.
void CDlgDefectiveAndRework::ClearInputOrderValues() {
  if (m_pInputGrid) {
    CJumpGrid* grid = m_pInputGrid.get();
    for (const char16_t* key : kReworkOrderKeys) SetInputGridValue(grid, key, CString());
    SetInputGridInt(grid, u"nNum", 0);
    for (int i = 0; i < grid->GetRowCount(); ++i) {
      CBCGPGridRow* row = grid->GetRow(i);
      if (!row || row->GetItemCount() <= kInputGridKeyColumn) continue;
      const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
      // The user-defined fields are found by the common start of their keys, since the settings
      // decide which of them are present.
      if (key.Find(u"cUserDefine") >= 0) SetInputGridValue(grid, key, CString());
    }
    grid->RedrawWindow();
  }
  // After this OnRegister asks for an order again, because it needs one with a positive ID and a
  // number.
  m_order.Reset();
  // As after set-up: the group of an order that is gone would refuse the next scan.
  m_nColorGroup = 0;
}

// Reloads the size names, numbered by their place in the dictionary list. The old names go first,
// so an empty answer leaves no sizes. A missing entry leaves its number out and does not shift the
// later ones.
void CDlgDefectiveAndRework::LoadGarmentSizes() {
  m_mapSizeNames.clear();
  CDBDataDicList sizes;
  sizes.RequestList(u"成衣尺码", CString());
  for (int i = 0; i < sizes.GetCount(); ++i)
    if (const CDBDataDicData* size = sizes.GetAtIndex(i)) m_mapSizeNames[i] = size->cTreeName;
}

void CDlgDefectiveAndRework::GetRecentReasons(std::vector<CString>& reasons) const {
  reasons.clear();
  const int input = m_nEntryType == 0 ? kReworkDefectiveReasons : kReworkReworkReasons;
  if (CUserTextList* store = GetUserTextStore()) store->GetTexts(IDD, input, reasons);
  // OnRegister puts the latest reason at the head, so cutting the end drops the oldest: of nine
  // stored reasons the first six remain.
  if (reasons.size() > kReworkReasonsShown) reasons.resize(kReworkReasonsShown);
}

CString CDlgDefectiveAndRework::GetInputStaffId() const {
  const CString name = InputValue(u"cUserName");
  if (name.IsEmpty() || !m_pStaffList) return CString();
  const CDBPersonInfo_VData* staff = m_pStaffList->FindByUserName(name);
  return staff ? staff->cUserID : CString();
}

CString CDlgDefectiveAndRework::StaffNameOf(const CString& staffId) const {
  // Returns before the search on an empty id, so that a staff entry without an id cannot be taken
  // for a match.
  if (!m_pStaffList || staffId.IsEmpty()) return CString();
  for (int i = 0; i < m_pStaffList->GetCount(); ++i)
    if (const CDBPersonInfo_VData* staff = m_pStaffList->GetAtIndex(i); staff && staff->cUserID == staffId)
      return staff->cUserName;
  return CString();
}

// Fills the worker pop-up with the staff bound to the process in the entry, or with everyone who
// has a binding when no known process is entered. The pop-up's static search mode is set to match.
int CDlgDefectiveAndRework::ListStaffForProcess(GridTableMap& rows) {
  rows.clear();
  // Every binding is fetched; with a process set only that process's (by its whole id).
  const CDBProcessData* process = PageHost().g_processList.FindByName(InputValue(u"cProName"));
  m_bindList.RequestFrBindList(CString());
  CEditPopupDlg_PersonInfo::s_nSearchMode = process ? 1 : 0;
  if (process) CEditPopupDlg_PersonInfo::s_nProcessID = process->ID;
  std::set<CString> listed;
  for (int i = 0; i < m_bindList.GetCount(); ++i) {
    const CDBUserBindProcessData* binding = m_bindList.GetAtIndex(i);
    // The process test has to stand before the insert. If U1 is bound to processes 3 and 5 and 5
    // is entered, inserting at the binding for 3 would make the one for 5 look like a duplicate
    // and U1 would be missing. Without a process the set lists a worker with several bindings
    // once.
    if (!binding || (process && binding->nProcessID != process->ID) || !listed.insert(binding->cUserID).second)
      continue;
    // The size is taken before the new row is inserted, which numbers the rows 0, 1, 2 without
    // gaps.
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cUserID", binding->cUserID);
    GridRowSetCell(row, u"cUserName", binding->cUserName);
    GridRowSetCell(row, u"cUserMemo", binding->cRemark);
  }
  return static_cast<int>(rows.size());
}

// Orders are requested for the worker in the entry, so an empty or unknown worker name gives an
// empty pop-up.
int CDlgDefectiveAndRework::ListReworkOrders(GridTableMap& rows) const {
  rows.clear();
  const CString staffId = GetInputStaffId();
  if (staffId.IsEmpty()) return 0;
  CDBWeavingOrderRdList orders;
  orders.RequestReworkPickTableRows(staffId, kReworkOrdersShown, rows);
  return static_cast<int>(rows.size());
}

int CDlgDefectiveAndRework::ListStaffForFilter(GridTableMap& rows) {
  rows.clear();
  // Rebuilt together with the rows, so the names can be turned back into ids for the same staff
  // that the pop-up lists. Of two staff with the same name, the later id stays.
  m_mapStaffNameToId.clear();
  CDBPersonInfo_VList* shared = CDBPersonInfo_VList::GetShared();
  // The program fills it after login; fetched here when it is still empty.
  if (shared && shared->GetCount() == 0) shared->RequestList(-1);
  for (int i = 0; shared && i < shared->GetCount(); ++i) {
    const CDBPersonInfo_VData* staff = shared->GetAtIndex(i);
    // Managers are left out of the filter's list and of the name map.
    if (!staff || staff->isManager != 0) continue;
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cUserID", staff->cUserID);
    GridRowSetCell(row, u"cUserName", staff->cUserName);
    GridRowSetCell(row, u"cUserMemo", staff->cUserMemo);
    m_mapStaffNameToId[staff->cUserName] = staff->cUserID;
  }
  return static_cast<int>(rows.size());
}

LRESULT CDlgDefectiveAndRework::OnStaffPickAction(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    // The staff list is fetched again when the dialog reports a result above 0; a cancelled dialog
    // costs no request.
    if (AddStaffByDialog() > 0 && m_pStaffList) m_pStaffList->RequestList(1);
  } else if (lParam == 2) {
    OpenFunctionTab(kStaffManagementFunction, 0);
  }
  return 0;
}

// Brings back the last worker and process of this user. It needs the rows of the input grid and
// the staff list, so both have to be there before the call.
void CDlgDefectiveAndRework::RestoreInputStaffAndProcess() {
  m_bFirstSetup = 0;
  if (!m_pInputGrid) return;
  CString staffId, processText;
  GetUserCtrlDefValueList().GetValue(staffId, IDD, kReworkStaffKey, u"CEdit");
  GetUserCtrlDefValueList().GetValue(processText, IDD, kReworkProcessKey, u"CEdit");
  // The staff by id, the process by its decimal 64-bit id; their names go into the cells.
  const CString staffName = StaffNameOf(staffId);
  // No remembered process, or a text that is not a number, gives 0, and the search is skipped.
  const long long processId = processText.IsEmpty() ? 0 : std::atoll(processText.ToUtf8().c_str());
  const CDBProcessData* process = processId > 0 ? ReworkProcessById(processId) : nullptr;
  if (process) SetInputGridValue(m_pInputGrid.get(), u"cProName", process->cName);
  if (!staffName.IsEmpty()) SetInputGridValue(m_pInputGrid.get(), u"cUserName", staffName);
  // The worker options follow the restored process.
  RefreshWorkerOptions(process ? process->cName : CString(), InputValue(u"cUserName"), process ? process->ID : 0);
}
