// The entry fields of 次品/返工登记: what an edit or a pick in the input grid does, the record
// built from the fields, registering it, and a registration of the list copied into the fields.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "BCGPGridCtrl.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBProcess.h"
#include "DBUserBindProcess.h"
#include "DefectiveReworkRules.h"
#include "DlgDefectiveAndRework.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "UserText.h"

namespace {

// Linear search of the process list shared by the whole program. The pointer returned points into
// that list and is not the caller's to delete; an id that is not listed gives nullptr, which
// callers have to test.
const CDBProcessData* ProcessWithId(long long id) {
  const CDBProcessList& processes = PageHost().g_processList;
  for (int i = 0; i < processes.GetCount(); ++i)
    if (const CDBProcessData* process = processes.GetAtIndex(i); process && process->ID == id) return process;
  return nullptr;
}

// Indexes count from 0 and keys from 1, so index 0 gives "cUserDefine1" and index 9 gives
// "cUserDefine10".
CString UserDefineKey(int i) {
  CString key;
  key.Format(u"cUserDefine%d", i + 1);
  return key;
}

// The index of a cUserDefine1 ... cUserDefine10 key, -1 for any other.
int UserDefineIndex(const CString& key) {
  // Ten is the number of user-defined keys tried here; the index found goes straight into the
  // record's cUserDefine array, so both sides have to agree on it.
  for (int i = 0; i < 10; ++i)
    if (IsReworkKey(key, UserDefineKey(i))) return i;
  return -1;
}

// A date cell's value item: its text as "%Y-%m-%d".
bool IsDateItem(CBCGPGridItem* item) {
  if (!item) return false;
  const VARTYPE type = item->GetValue().vt;
  return type == VT_DATE;
}

}  // namespace

// Acts as the gate of the input grid's handlers. wParam has to be the grid's control id and lParam
// a cell with a valid row, column and item. Anything else gives an empty key, on which the
// handlers return at once. A non-empty key therefore proves that lParam and its pItem are set, and
// the handlers use both without testing again.
CString CDlgDefectiveAndRework::InputNotifiedKey(WPARAM wParam, LPARAM lParam) const {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0 || !m_pInputGrid || !m_pInputGrid->GetSafeHwnd() ||
      static_cast<UINT>(wParam) != IDC_REWORK_INPUT || !info->pItem)
    return CString();
  CBCGPGridRow* row = info->pItem->GetParentRow();
  // A row too short to have the key column cannot be assigned to a field.
  if (!row || row->GetItemCount() <= kInputGridKeyColumn) return CString();
  return row->GetItem(kInputGridKeyColumn)->FormatItem();
}

// Picks the follow-up action by the key of the changed row, not by its position, because the order
// of the rows comes from the field settings. Fields without a branch need no follow-up; their text
// is read when the record is built.
LRESULT CDlgDefectiveAndRework::OnInputItemChanged(WPARAM wParam, LPARAM lParam) {
  const CString key = InputNotifiedKey(wParam, lParam);
  if (key.IsEmpty()) return 0;
  const CString value = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam)->pItem->FormatItem();
  if (IsReworkKey(key, u"cWeaveOrder")) {
    OnOrderNumberEntered(value);
  } else if (IsReworkKey(key, u"cMainClrName")) {
    OnMainColourChanged();
  } else if (IsReworkKey(key, u"cUserName")) {
    OnWorkerChosen(value);
  } else if (IsReworkKey(key, u"cProName")) {
    OnProcessChosen(value);
  } else if (IsReworkKey(key, u"cReason")) {
    LimitReason(value);
  } else if (IsReworkKey(key, u"nNum") || IsReworkKey(key, u"fUnitPrice")) {
    UpdateTotalPrice();
  } else if (IsReworkKey(key, u"cBarCode")) {
    // Tells OnInputEndEdit that this text has already been handled here, so that the end of the
    // same edit does not scan it a second time.
    m_bBarcodeEdited = 1;
    // Clearing the cell is not a scan: an empty value neither calls ScanCode nor counts as a
    // failure.
    if (!value.IsEmpty() && !ScanCode(value)) m_bRefocusBarcode = 1;
    // After a failed scan every change of the cell brings its editor back until an end of edit.
    if (m_bRefocusBarcode) PostMessage(UM_REWORK_REFOCUS_BARCODE, 0, 0);
  }
  return 0;
}

// Comes after OnInputItemChanged when the text was changed. It completes the barcode cell's two
// flags and locks the colour cells that follow the main colour.
LRESULT CDlgDefectiveAndRework::OnInputEndEdit(WPARAM wParam, LPARAM lParam) {
  const CString key = InputNotifiedKey(wParam, lParam);
  if (key.IsEmpty()) return 0;
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (IsReworkKey(key, u"cBarCode")) {
    // Covers an edit that ended without a change, for example the same code scanned twice in a
    // row: no change notification came, so the code is scanned from here. The cell then gets the
    // focus back for the next code.
    if (!m_bBarcodeEdited && (info->dwResultCode & 0x10) != 0) {
      ScanCode(info->pItem->FormatItem());
      m_bRefocusBarcode = 0;
      FocusInputCell(u"cBarCode");
    }
    // Both flags last for one edit. Left set, the first would suppress the scan of the next
    // unchanged code and the second would keep reopening the editor.
    m_bBarcodeEdited = 0;
    m_bRefocusBarcode = 0;
  } else if (IsReworkKey(key, u"cMainClrName")) {
    // These three values belong to the colour group picked in the main colour cell.
    // BuildInputGridRows makes every value cell editable, so they are locked here once the main
    // colour's edit ends.
    for (const char16_t* locked : {u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrCylinder"})
      if (CBCGPGridItem* item = GetInputGridValueItem(m_pInputGrid.get(), locked)) {
        item->SetReadOnly(TRUE);
        item->AllowEdit(FALSE);
      }
  }
  return 0;
}

// Reacts to the main colour cell's pop-up. The dynamic_cast filters out cells of another class and
// the key test filters out the other pick cells, such as the worker and the order.
LRESULT CDlgDefectiveAndRework::OnInputPopupClosed(WPARAM wParam, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  if (!picked || picked->cell.nRow < 0 || picked->cell.nColumn < 0 || !m_pInputGrid ||
      static_cast<UINT>(wParam) != IDC_REWORK_INPUT)
    return 0;
  auto* item = dynamic_cast<CGridPopupDlgItemUserDlg*>(picked->cell.pItem);
  CBCGPGridRow* row = item ? item->GetParentRow() : nullptr;
  if (!row || row->GetItemCount() <= kInputGridKeyColumn ||
      !IsReworkKey(row->GetItem(kInputGridKeyColumn)->FormatItem(), u"cMainClrName"))
    return 0;
  // A pick without this field is passed on as an empty id, which leaves the page at group -1
  // instead of keeping the group chosen before.
  const auto chosen = item->m_mapPickedRow.find(u"XmlReceiverID");
  OnColourPicked(chosen == item->m_mapPickedRow.end() ? CString() : chosen->second.m_strText);
  return 0;
}

void CDlgDefectiveAndRework::OnColourPicked(const CString& chosenId) {
  // Set before the search, so that a pick that matches no row cannot leave the previous group in
  // force. BuildRecordFromInput refuses -1, so nothing is registered under a colour the user no
  // longer sees as chosen.
  m_nColorGroup = -1;
  if (chosenId.IsEmpty()) return;
  const int group = ReworkLeadingInt(chosenId);
  for (const auto& [number, groupRow] : ColourGroupRows()) {
    const auto id = groupRow.find(u"XmlReceiverID");
    // Both ids are compared as numbers read from the start of their texts, not as strings.
    if (id != groupRow.end() && ReworkLeadingInt(id->second.m_strText) == group) {
      ApplyColourGroup(groupRow);
      break;
    }
  }
}

// Asks the cell itself for its pop-up rows, so the page keeps no second copy. The map stays empty
// when there is no grid, no main colour row or a cell of another class.
GridTableMap CDlgDefectiveAndRework::ColourGroupRows() const {
  GridTableMap rows;
  if (const auto* item = m_pInputGrid ? dynamic_cast<const CGridPopupDlgItemUserDlg*>(
                                            GetInputGridValueItem(m_pInputGrid.get(), u"cMainClrName"))
                                      : nullptr)
    item->GetPopupMap(rows);
  return rows;
}

// Works from the row remembered by the cell's last pick, not from the text in the cell. When
// nothing has been picked yet, the change leaves the colour group alone.
void CDlgDefectiveAndRework::OnMainColourChanged() {
  auto* item = dynamic_cast<CGridPopupDlgItemUserDlg*>(GetInputGridValueItem(m_pInputGrid.get(), u"cMainClrName"));
  if (item && !item->m_mapPickedRow.empty()) ApplyColourGroup(item->m_mapPickedRow);
}

// Arrives through PostMessage, so the editor is reopened after the grid has finished the
// notification that asked for it.
LRESULT CDlgDefectiveAndRework::OnRefocusBarcode(WPARAM, LPARAM) {
  EditBarcodeCell();
  return 0;
}

// Selects the value cell and opens its editor, so that the next scan can go straight in. Does
// nothing when the field settings give no barcode row.
void CDlgDefectiveAndRework::EditBarcodeCell() {
  CBCGPGridRow* row = FindInputGridRow(m_pInputGrid.get(), u"cBarCode");
  if (!row || !row->GetItem(1)) return;
  m_pInputGrid->SetCurSel(CBCGPGridItemID(row->GetRowId(), 1), 0xA8, TRUE);
  const CRect cell = row->GetItem(1)->GetRect();
  // The editor is opened as if by a click; a point 10 pixels in from the cell's top left corner
  // serves as the click position.
  CPoint point(cell.left + 10, cell.top + 10);
  m_pInputGrid->EditItem(row, &point);
}

// The grid takes the focus even when it has no row of that key; the selection and the click need
// the row.
void CDlgDefectiveAndRework::FocusInputCell(const CString& key) {
  if (!m_pInputGrid) return;
  m_pInputGrid->SetFocus();
  CBCGPGridRow* row = FindInputGridRow(m_pInputGrid.get(), key);
  if (!row) return;
  m_pInputGrid->SetCurSel(CBCGPGridItemID(row->GetRowId(), 1), 0x88, TRUE);
  m_pInputGrid->ClickCell(row->GetRowId(), 1);
}

CString CDlgDefectiveAndRework::GetInputProcessName() const { return InputValue(u"cProName"); }

// Brings everything that depends on the process into line: the staff pop-up's search mode, the
// list of bindings and the worker cell's options. An unknown name is carried on as process id 0.
void CDlgDefectiveAndRework::OnProcessChosen(const CString& processName) {
  long long processId = 0;
  if (const CDBProcessData* process = PageHost().g_processList.FindByName(processName))
    processId = process->ID;
  else
    LOG(ERROR) << "获取工序信息失败！";
  if (processName.IsEmpty()) {
    // The search mode and process id are static members of the pop-up class, so they apply to its
    // next opening wherever that happens. They are therefore set on both paths: 0 without a
    // process, 1 together with its id.
    CEditPopupDlg_PersonInfo::s_nSearchMode = 0;
    m_bindList.RequestFrBindList(CString());
  } else {
    CEditPopupDlg_PersonInfo::s_nSearchMode = 1;
    CEditPopupDlg_PersonInfo::s_nProcessID = processId;
    m_bindList.RequestListByProcess(processId, CString());
  }
  RefreshWorkerOptions(processName, InputValue(u"cUserName"), processId);
}

// Without a process the options are the names of the whole staff list and the worker cell keeps
// its text. With a process they are the workers bound to it, and the cell may change. If A and B
// are bound, B stays B, C becomes A; with nobody bound the cell is emptied.
void CDlgDefectiveAndRework::RefreshWorkerOptions(const CString& processName, const CString& worker,
                                                  long long processId) {
  if (!m_pInputGrid) return;
  std::vector<CString> options;
  if (processName.IsEmpty()) {
    for (int i = 0; m_pStaffList && i < m_pStaffList->GetCount(); ++i)
      if (const CDBPersonInfo_VData* staff = m_pStaffList->GetAtIndex(i)) options.push_back(staff->cUserName);
  } else {
    // Ordered by staff number: a worker not bound to the process gives way to the lowest one.
    for (const auto& [staffId, name] : CDBUserBindProcessList::RequestUserMapOfProcess(processId))
      options.push_back(name);
    CString kept = worker;
    if (std::find(options.begin(), options.end(), worker) == options.end())
      kept = options.empty() ? CString() : options.front();
    SetInputGridValue(m_pInputGrid.get(), u"cUserName", kept);
  }
  SetInputGridOptions(m_pInputGrid.get(), u"cUserName", options);
  m_pInputGrid->RedrawWindow();
}

// The counterpart of OnProcessChosen: here the process follows the worker. A process the worker is
// bound to stays, otherwise the first bound one is set. With bindings 5 and 8, process 8 stays and
// process 3 becomes 5; without bindings the process cell is emptied.
void CDlgDefectiveAndRework::OnWorkerChosen(const CString& workerName) {
  const CDBPersonInfo_VData* staff = m_pStaffList ? m_pStaffList->FindByUserName(workerName) : nullptr;
  if (!staff) {
    ShowTipPopup(u"员工不存在！", 2, 2);
    return;
  }
  if (staff->ID < 1) return;
  auto cached = m_mapStaffProcesses.find(staff->ID);
  // The bound process ids are kept per staff ID, so choosing the same worker again sends no second
  // request.
  if (cached == m_mapStaffProcesses.end())
    cached = m_mapStaffProcesses.emplace(staff->ID, CDBUserBindProcessList::RequestProcessIDsOfUser(staff->ID)).first;
  const std::vector<long long>& bound = cached->second;
  const CDBProcessData* current = PageHost().g_processList.FindByName(InputValue(u"cProName"));
  if (current && current->ID != 0 && std::find(bound.begin(), bound.end(), current->ID) != bound.end()) return;
  const CDBProcessData* first = bound.empty() ? nullptr : ProcessWithId(bound.front());
  SetInputGridValue(m_pInputGrid.get(), u"cProName", first ? first->cName : CString());
  m_pInputGrid->RedrawWindow();
}

// The cell is written when something was really cut; a reason within the limit is left untouched
// and shows no tip.
void CDlgDefectiveAndRework::LimitReason(const CString& reason) {
  bool cut = false;
  const CString kept = ReworkLimitedReason(reason, &cut);
  if (!cut) return;
  ShowTipPopup(u"原因填写超过50字符，将截取", 2, 2);
  SetInputGridValue(m_pInputGrid.get(), u"cReason", kept);
}

void CDlgDefectiveAndRework::UpdateTotalPrice() {
  if (!m_pInputGrid) return;
  // Exact decimals of the two cells' texts: 3 x 1.15 shows 3.45.
  SetInputGridValue(m_pInputGrid.get(), u"fTotalPrice",
                    ReworkEntryTotalText(InputValue(u"nNum"), InputValue(u"fUnitPrice")));
  m_pInputGrid->RedrawWindow();
}

// Checks the colour group first, then the worker, then the process, and shows a tip for the first
// one that fails. The record may already be partly filled when FALSE comes back, so the caller has
// to drop it.
BOOL CDlgDefectiveAndRework::BuildRecordFromInput(CDBDefectiveAndReworkRdData& record) {
  record.nType = m_nEntryType != 0 ? kReworkTypeRework : kReworkTypeDefective;
  // With three colour rows, groups 0 to 3 pass while -1 and 4 are refused. 0 is the state before
  // any group is chosen; -1 is what OnColourPicked leaves after a pick without a match.
  if (m_nColorGroup < 0 || m_nColorGroup > m_order.colorRows.GetCount()) {
    ShowColoredTip(u"读取色组信息错误！", kTipRed, 2);
    return FALSE;
  }
  record.nSeZu = m_nColorGroup;
  CString workerName, processName;
  // Walks the rows that exist, so a field missing from the settings keeps the record's initial
  // value. Worker and process are only noted as names here and turned into ids after the loop. The
  // total price has no branch and is not taken from its cell.
  for (int i = 0; m_pInputGrid && i < m_pInputGrid->GetRowCount(); ++i) {
    CBCGPGridRow* row = m_pInputGrid->GetRow(i);
    if (!row || row->GetItemCount() <= kInputGridKeyColumn) continue;
    const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
    CBCGPGridItem* item = row->GetItem(1);
    const CString text = item ? item->FormatItem() : CString();
    if (IsReworkKey(key, u"cWeaveOrder")) {
      record.cWeaveOrder = text;
    } else if (IsReworkKey(key, u"cChiMa")) {
      record.cChiMa = text;
    } else if (IsReworkKey(key, u"cReason")) {
      record.cReason = text;
    } else if (IsReworkKey(key, u"cKuanhao")) {
      record.cKuanhao = text;
    } else if (IsReworkKey(key, u"cBarCode")) {
      record.cBarCode = text;
    } else if (IsReworkKey(key, u"cUserName")) {
      workerName = text;
    } else if (IsReworkKey(key, u"cProName")) {
      processName = text;
    } else if (IsReworkKey(key, u"nNum")) {
      record.nNum = ReworkLeadingInt(text);
    } else if (IsReworkKey(key, u"fUnitPrice")) {
      // atof reads as far as the text is a number: "12.5" gives 12.5, and an empty cell gives 0.
      record.fUnitPrice = std::atof(text.ToUtf8().c_str());
    } else if (const int index = UserDefineIndex(key); index >= 0) {
      CString value = text;
      // A date cell's shown text depends on its display format, so the date is fetched in the
      // fixed year-month-day form instead.
      if (IsDateItem(item)) GetGridItemDateText(item, value);
      record.cUserDefine[index] = value;
    }
  }
  // One line per colour group.
  const CDBWeavingOrderDetailList& details = m_order.colorRows;
  // The colours come from the order's line whose nRowNo equals the group, not from the grid cells.
  // The number is compared, not the position in the list. Without a matching line the record's
  // colour fields stay as they were.
  for (int i = 0; i < details.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* line = details.GetAtIndex(i);
    if (!line || line->nRowNo != m_nColorGroup) continue;
    record.cMainClrName = line->cMainClrName;
    record.cMainClrInfo = line->cMainClrInfo;
    record.cMainClrCylinder = line->cMainClrCylinder;
    record.cMatchClrName = line->cMatchClrName;
    record.cMatchClrInfo = line->cMatchClrInfo;
    record.cMatchClrCylinder = line->cMatchClrCylinder;
    break;
  }
  if (workerName.IsEmpty()) {
    ShowTipPopup(u"请选择员工！", 2, 2);
    return FALSE;
  }
  // The cell holds a name but the registration needs the staff id, so a typed name that is not in
  // the staff list ends here.
  const CDBPersonInfo_VData* staff = m_pStaffList ? m_pStaffList->FindByUserName(workerName) : nullptr;
  if (!staff) {
    ShowTipPopup(u"员工不存在！", 2, 2);
    return FALSE;
  }
  record.cUserID = staff->cUserID;
  record.cUserName = workerName;
  if (processName.IsEmpty()) {
    ShowTipPopup(u"请选择工序！", 2, 2);
    return FALSE;
  }
  const CDBProcessData* process = PageHost().g_processList.FindByName(processName);
  if (!process) {
    ShowTipPopup(u"获取工序信息出错！", 2, 2);
    return FALSE;
  }
  record.nProcessID = process->ID;
  record.cProcessName = processName;
  record.cUCode = PageHost().g_factoryCode;
  return TRUE;
}

// The steps depend on each other: an order must be loaded, the required fields filled and the
// record built before anything is sent. Clearing the entry comes last.
void CDlgDefectiveAndRework::OnRegister() {
  if (m_order.rd.ID <= 0 || m_order.rd.cWeaveOrder.IsEmpty()) {
    ShowTipPopup(u"请选择加工单!", 2, 3);
    return;
  }
  if (!CheckRequiredFields(m_fieldSets, m_pInputGrid.get(), {})) return;
  CDBDefectiveAndReworkRdData record;
  if (!BuildRecordFromInput(record)) return;
  // A failed save returns before anything is cleared, so the entry fields keep their values for
  // another try.
  if (!record.RequestAdd()) {
    ShowTipPopup(u"保存失败!", 2, 3);
    return;
  }
  // Returns to the first page and requests the list again, so that the list and its totals are
  // read after the save.
  QueryPage(1);
  ShowTipPopup(u"保存成功!", 0, 3);
  if (!record.cReason.IsEmpty()) {
    // The newest first: a reason given again moves to the head.
    const int input = m_nEntryType == 0 ? kReworkDefectiveReasons : kReworkReworkReasons;
    if (CUserTextList* store = GetUserTextStore()) {
      store->RemoveText(IDD, input, record.cReason);
      store->AddText(IDD, input, record.cReason, TRUE);
    }
    // Reloads the pick list of the existing reason cell, so that the reason just used is offered
    // without rebuilding the grid.
    std::vector<CString> reasons;
    GetRecentReasons(reasons);
    SetInputGridOptions(m_pInputGrid.get(), u"cReason", reasons);
  }
  // Staff and process stay in their cells, so the next piece of the same worker needs just a new
  // order or scan.
  ClearInputOrderValues();
}

// Copies a checked registration into the entry fields. Notifications of other windows, and those
// that arrive while m_bGridBusy is 1, are ignored.
LRESULT CDlgDefectiveAndRework::OnRecordSelChanged(WPARAM wParam, LPARAM) {
  if (reinterpret_cast<CWnd*>(wParam) != m_pGrid.get() || m_bGridBusy == 1 || !m_pGrid) return 0;
  LOG(INFO) << "set input grid data";
  CDlgBCGGrid::DataMap rows;
  m_pGrid->GetCheckedRowsData(rows);
  // Unchecking the last row leaves the entry fields as they are; they are not emptied.
  if (rows.empty()) {
    LOG(INFO) << "界面选项发生变化时未选中任何数据 不设置界面内容";
    return 0;
  }
  CDBDefectiveAndReworkRdData record;
  // With several rows checked, the first entry of the collected map is used and the rest are
  // ignored.
  RecordFromRowCells(rows.begin()->second, record);
  FillInputFromRecord(record);
  return 0;
}

// Translates the list's cells by field name, so the order of the columns does not matter. Names
// without a match are skipped, and fields without a cell keep the record's initial values.
void CDlgDefectiveAndRework::RecordFromRowCells(const GridRowMap& cells, CDBDefectiveAndReworkRdData& record) const {
  for (const auto& [field, cell] : cells) {
    const CString name = field.Name();
    const CString& text = cell.m_strText;
    const auto integer = [&text] { return ReworkLeadingInt(text); };
    if (IsReworkKey(name, u"ID")) {
      // The record and process ids are read as 64-bit numbers; the small codes and the count go
      // through ReworkLeadingInt.
      record.ID = std::atoll(text.ToUtf8().c_str());
    } else if (IsReworkKey(name, u"nProcessID")) {
      record.nProcessID = std::atoll(text.ToUtf8().c_str());
    } else if (IsReworkKey(name, u"nType")) {
      record.nType = integer();
    } else if (IsReworkKey(name, u"nNum")) {
      record.nNum = integer();
    } else if (IsReworkKey(name, u"nFinishState")) {
      record.nFinishState = integer();
    } else if (IsReworkKey(name, u"fUnitPrice")) {
      record.fUnitPrice = std::atof(text.ToUtf8().c_str());
    } else if (const int index = UserDefineIndex(name); index >= 0) {
      record.cUserDefine[index] = text;
    } else {
      // Pairs each plain text column with its record member through a pointer to member. A further
      // text column needs one more line here, whereas a number needs a branch of its own above.
      const struct {
        const char16_t* name;
        CString CDBDefectiveAndReworkRdData::*member;
      } texts[] = {{u"cWeaveOrder", &CDBDefectiveAndReworkRdData::cWeaveOrder},
                   {u"cUserID", &CDBDefectiveAndReworkRdData::cUserID},
                   {u"dDate", &CDBDefectiveAndReworkRdData::dDate},
                   {u"cMainClrName", &CDBDefectiveAndReworkRdData::cMainClrName},
                   {u"cMainClrCylinder", &CDBDefectiveAndReworkRdData::cMainClrCylinder},
                   {u"cMatchClrName", &CDBDefectiveAndReworkRdData::cMatchClrName},
                   {u"cMatchClrCylinder", &CDBDefectiveAndReworkRdData::cMatchClrCylinder},
                   {u"cChiMa", &CDBDefectiveAndReworkRdData::cChiMa},
                   {u"cReason", &CDBDefectiveAndReworkRdData::cReason},
                   {u"cKuanhao", &CDBDefectiveAndReworkRdData::cKuanhao},
                   {u"cBarCode", &CDBDefectiveAndReworkRdData::cBarCode},
                   {u"cFinishUserID", &CDBDefectiveAndReworkRdData::cFinishUserID},
                   {u"cFinishRemark", &CDBDefectiveAndReworkRdData::cFinishRemark},
                   {u"cFinishDate", &CDBDefectiveAndReworkRdData::cFinishDate}};
      for (const auto& entry : texts)
        if (IsReworkKey(name, entry.name)) {
          record.*entry.member = text;
          break;
        }
    }
  }
}

// The way back from a record to the cells: it walks the grid's rows and writes those whose key it
// knows. Ids are turned into the names that the process and worker cells show.
void CDlgDefectiveAndRework::FillInputFromRecord(const CDBDefectiveAndReworkRdData& record) {
  if (!m_pInputGrid) return;
  CJumpGrid* grid = m_pInputGrid.get();
  // The count and the unit price may stand in either order in the grid, so the total waits until
  // the loop has written both. With 3 and 1.15 it then shows 3.45.
  bool priceSet = false;
  for (int i = 0; i < grid->GetRowCount(); ++i) {
    CBCGPGridRow* row = grid->GetRow(i);
    if (!row || row->GetItemCount() <= kInputGridKeyColumn) continue;
    const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
    const struct {
      const char16_t* name;
      const CString* text;
    } texts[] = {{u"cWeaveOrder", &record.cWeaveOrder},
                 {u"cUserID", &record.cUserID},
                 {u"cReason", &record.cReason},
                 {u"cKuanhao", &record.cKuanhao},
                 {u"cBarCode", &record.cBarCode},
                 {u"dDate", &record.dDate},
                 {u"cMainClrName", &record.cMainClrName},
                 {u"cMainClrCylinder", &record.cMainClrCylinder},
                 {u"cMatchClrName", &record.cMatchClrName},
                 {u"cMatchClrCylinder", &record.cMatchClrCylinder},
                 {u"cChiMa", &record.cChiMa}};
    bool done = false;
    for (const auto& entry : texts)
      if (IsReworkKey(key, entry.name)) {
        SetInputGridValue(grid, key, *entry.text);
        done = true;
        break;
      }
    if (done) continue;
    if (IsReworkKey(key, u"nType")) {
      SetInputGridInt(grid, key, record.nType);
    } else if (IsReworkKey(key, u"nNum")) {
      SetInputGridInt(grid, key, record.nNum);
    } else if (IsReworkKey(key, u"nProcessID")) {
      SetInputGridValue(grid, key, CString(std::to_string(record.nProcessID)));
    } else if (IsReworkKey(key, u"fUnitPrice")) {
      SetInputGridDouble(grid, key, record.fUnitPrice);
      priceSet = true;
    } else if (IsReworkKey(key, u"cProName")) {
      // A process id that is no longer listed writes nothing, and the cell keeps its former text.
      if (const CDBProcessData* process = ProcessWithId(record.nProcessID))
        SetInputGridValue(grid, key, process->cName);
    } else if (IsReworkKey(key, u"cUserName")) {
      // Looks the worker up by staff id in the shared list, not in m_pStaffList. Without a match
      // the cell stays unchanged.
      CDBPersonInfo_VList* shared = CDBPersonInfo_VList::GetShared();
      for (int j = 0; shared && j < shared->GetCount(); ++j)
        if (const CDBPersonInfo_VData* staff = shared->GetAtIndex(j); staff && staff->cUserID == record.cUserID) {
          SetInputGridValue(grid, key, staff->cUserName);
          break;
        }
    } else if (const int index = UserDefineIndex(key); index >= 0) {
      CBCGPGridItem* item = row->GetItem(1);
      // The cell's present value type decides: a date cell gets its value through the date helper,
      // any other cell gets the plain text.
      if (IsDateItem(item))
        SetGridItemDateText(item, record.cUserDefine[index]);
      else
        SetInputGridValue(grid, key, record.cUserDefine[index]);
    }
  }
  if (priceSet) UpdateTotalPrice();
  grid->RedrawWindow();
}
