// The input rows of 工序收发: built from the factory's field settings, routed
// by key, and the values that follow each other.
#include <glog/logging.h>

#include <algorithm>
#include <cmath>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBProcess.h"
#include "DBProsetWeav.h"
#include "DBRequests.h"
#include "DlgWeightReceiverNew.h"
#include "DlgWorkerChoice.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "StaffPickerFilter.h"

namespace {

// Field names come from the stored field settings, so letter case is ignored wherever a key is
// matched.
bool IsKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

// The order is fixed: SelectColorGroup and FillInputFromTicket pair entry i with the i-th of their
// own six texts, main colour first and then matching colour. Moving an entry here without moving
// it there puts a value into the wrong cell.
constexpr const char16_t* kColourKeys[] = {u"cMainClrName",  u"cMainClrInfo",  u"cMainClrCylinder",
                                           u"cMatchClrName", u"cMatchClrInfo", u"cMatchClrCylinder"};

// Starts at 1 because entry 0, cMainClrName, is the cell with the pick pop-up; the other five only
// follow from the colour chosen there.
bool IsColourDetailKey(const CString& key) {
  for (int i = 1; i < 6; ++i)
    if (IsKey(key, kColourKeys[i])) return true;
  return false;
}

double Real(const CString& text) { return DBLeadingReal(text); }

}  // namespace

// The frame control in the template marks where the grid goes. GetWindowRect answers in screen
// coordinates, hence the conversion before the grid is created as a child of this page.
void CDlgWeightReceiverNew::SetupInputGrid() {
  CRect rect;
  if (CWnd* frame = GetDlgItem(IDC_WR_INPUT_FRAME)) {
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  m_pInputGrid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_pInputGrid.get(), this, this, rect, IDC_WR_INPUT_FRAME, 40, 80, 120);
  BuildInputRows();
}

// Rebuilds all rows from freshly requested field settings, so it can run again after the settings
// change. RemoveAll drops what was entered in the cells. Which rows exist depends on those
// settings, so other methods must not assume that a given key has a row.
void CDlgWeightReceiverNew::BuildInputRows() {
  if (!m_pInputGrid || !m_pInputGrid->GetSafeHwnd()) return;
  m_inputFieldSet.DeleteAll();
  m_inputFieldSet.RequestListByIndex(kWeightReceiveFieldTable);
  // Redraw stays off while the rows are replaced and must be switched on again before
  // AdjustLayout, or the grid would keep showing its old state.
  m_pInputGrid->SetRedraw(FALSE);
  m_pInputGrid->RemoveAll();
  for (int i = 0; i < m_inputFieldSet.GetCount(); ++i) {
    CDBGridFieldSet* field = m_inputFieldSet.GetAtIndex(i);
    if (!field) continue;
    CBCGPGridRow* row = m_pInputGrid->CreateRow(m_pInputGrid->GetColumnCount());
    // Every row gets this general set-up first; the branches below then set up the keys this page
    // knows. A key without a branch keeps the general form.
    InitInputGridRowFromField(row, field, 0);
    const CString& key = field->FieldName;
    const BOOL required = field->MustFill != 0;
    if (IsKey(key, u"cProName")) {
      InitInputGridComboRow(row, field->ShowName, key, PageHost().g_processList.GetNames(), FALSE, TRUE, required);
    } else if (IsKey(key, u"WeightReceive_fUnitWeight") || IsKey(key, u"fReceiptWeight") ||
               IsKey(key, u"fUnitGongJia")) {
      InitInputGridNumberRow(row, field->ShowName, key, FALSE, TRUE, required);
    } else if (IsKey(key, u"WeightReceive_fZongGongJia")) {
      // The total is computed as pieces times rate, so its two flags are the reverse of those of
      // the number rows above.
      InitInputGridNumberRow(row, field->ShowName, key, TRUE, FALSE, required);
    } else if (IsKey(key, u"nReceiptNum")) {
      InitInputGridIntegerRow(row, field->ShowName, key, FALSE, TRUE, required);
    } else if (IsColourDetailKey(key)) {
      InitInputGridRow(row, field->ShowName, key, TRUE, FALSE, required);
    } else if (auto popup = MakePopupCell(key)) {
      // Staff, order and colour come from their pick pop-ups; the colour cell is not typed into.
      InitInputGridTextRow(row, field->ShowName, key, popup.release(), FALSE, !IsKey(key, u"cMainClrName"), required);
    } else if (IsKey(key, u"cChiMa")) {
      // The size list starts empty because sizes belong to an order, and none is considered while
      // the rows are built.
      InitInputGridComboRow(row, field->ShowName, key, {}, FALSE, TRUE, required);
    }
    AddStyledFieldRow(m_pInputGrid.get(), row, field, FALSE);
  }
  m_pInputGrid->SetRedraw(TRUE);
  m_pInputGrid->AdjustLayout();
}

// Gives the first field with that name, or null. The pointer belongs to m_inputFieldSet, so don't
// keep it across BuildInputRows, which empties that list.
const CDBGridFieldSet* CDlgWeightReceiverNew::FieldOf(const CString& key) const {
  for (int i = 0; i < m_inputFieldSet.GetCount(); ++i)
    if (const CDBGridFieldSet* field = m_inputFieldSet.GetAtIndex(i); field && IsKey(field->FieldName, key))
      return field;
  return nullptr;
}

CString CDlgWeightReceiverNew::InputValue(const CString& key) const {
  return m_pInputGrid ? GetInputGridValue(m_pInputGrid.get(), key) : CString();
}

void CDlgWeightReceiverNew::SetInputValue(const CString& key, const CString& text) {
  if (m_pInputGrid) SetInputGridValue(m_pInputGrid.get(), key, text);
}

// Turns the grid's change message into a key and a text: the key column names the field and column
// 1 holds the value. Rows with fewer than three cells are skipped, since they lack that layout.
LRESULT CDlgWeightReceiverNew::OnInputItemChanged(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0 || !m_pInputGrid) return 0;
  CBCGPGridRow* row = m_pInputGrid->GetRow(info->nRow);
  if (!row || row->GetItemCount() < 3) return 0;
  OnInputEdited(row->GetItem(kInputGridKeyColumn)->FormatItem(), row->GetItem(1)->FormatItem());
  return 0;
}

// Sends an edit to the method that updates the dependent cells. A key without a branch just keeps
// its text; a ticket code is acted on only in entry mode 0.
void CDlgWeightReceiverNew::OnInputEdited(const CString& key, const CString& text) {
  if (IsKey(key, u"cWeaveOrder")) {
    OnOrderChanged(text);
  } else if (IsKey(key, u"cUserID")) {
    // Both are cleared first, so a text matching no staff name leaves them empty and
    // RefreshProcessOptions falls back to the typed text. When two workers share a name, the first
    // in the map's order is taken.
    m_strWorkerID.Empty();
    m_strWorkerName.Empty();
    for (const auto& [id, name] : m_mapStaffNames) {
      if (name.CompareNoCase(text) != 0) continue;
      m_strWorkerID = id;
      m_strWorkerName = name;
      break;
    }
    OnWorkerChanged(m_strWorkerID.IsEmpty() ? text : m_strWorkerID);
  } else if (IsKey(key, u"cProName")) {
    OnProcessChanged(text);
  } else if (IsKey(key, u"nReceiptNum")) {
    OnPiecesChanged(text);
  } else if (IsKey(key, u"fReceiptWeight")) {
    OnReceiptWeightChanged(text);
  } else if (IsKey(key, u"fUnitGongJia")) {
    OnUnitRateChanged(text);
  } else if (IsKey(key, u"WeightReceive_fUnitWeight")) {
    OnUnitWeightChanged(text);
  } else if (IsKey(key, u"cChiMa")) {
    OnSizeChosen(text);
  } else if (IsKey(key, u"cBarCode") && ReceiveType() == 0) {
    OnBarcodeScanned(text);
    // Posted, not called, so that the focus moves only after this edit notification has returned.
    PostMessage(UM_FOCUS_BARCODE_CELL);
  }
}

// Makes the named process current: decides whether send and receive can be chosen, narrows the
// staff picker to the process, reconciles the worker and finally applies the rate.
void CDlgWeightReceiverNew::OnProcessChanged(const CString& name) {
  if (name.IsEmpty()) {
    m_strProcessName.Empty();
    m_processStaff.RequestFrBindList(CString());
    g_staffPickerFilter = 0;
    ApplyProcessRate();
    return;
  }
  m_bProcessSendReceive = TRUE;
  const CDBProcessData* process = PageHost().g_processList.FindByName(name);
  if (!process) {
    LOG(ERROR) << "获取工序信息失败！ 工序名：" << name.ToUtf8();
    m_strProcessName.Empty();
    Tip(u"获取工序信息失败，请重试！");
    return;
  }
  m_bProcessSendReceive = process->bSendReceive == 1;
  if (m_bProcessSendReceive) {
    // The radios are open only outside entry mode 0, and only for a process that both sends and
    // receives. Otherwise, below, they are locked on receive.
    EnableRadios(ReceiveType() != 0);
  } else {
    EnableRadios(FALSE);
    CheckDlgButton(IDC_WR_SEND, BST_UNCHECKED);
    CheckDlgButton(IDC_WR_RECEIVE, BST_CHECKED);
  }
  // The picker reads these two globals together: the filter flag and the process it applies to.
  // The empty-name path above resets the flag to 0.
  g_staffPickerFilter = 1;
  g_staffPickerProcessId = process->ID;
  // Choosing the same process again skips the staff requests and leaves the worker alone.
  if (name != m_strProcessName) {
    m_strProcessName = name;
    m_processStaff.RequestListByProcess(process->ID, CString());
    const auto users = CDBUserBindProcessList::RequestUserMapOfProcess(process->ID);
    if (users.empty()) {
      SetInputValue(u"cUserID", CString());
      m_strWorkerID.Empty();
      m_strWorkerName.Empty();
    } else {
      // A worker bound to the new process stays; otherwise the first bound one replaces them. With
      // 07 and 12 bound, worker 12 stays, while worker 30 becomes 07.
      const bool stays = !m_strWorkerID.IsEmpty() && std::any_of(users.begin(), users.end(), [&](const auto& user) {
        return user.first.CompareNoCase(m_strWorkerID) == 0;
      });
      if (!stays) {
        m_strWorkerID = users.begin()->first;
        m_strWorkerName = users.begin()->second;
        SetInputValue(u"cUserID", m_strWorkerName);
      }
    }
  }
  SetDlgItemText(IDC_WR_PROCESS, m_strProcessName);
  ApplyProcessRate();
}

// The new worker is taken from m_strWorkerID and the worker cell, not from the argument, so both
// must be up to date before this call.
void CDlgWeightReceiverNew::OnWorkerChanged(const CString&) { RefreshProcessOptions(); }

// Chooses the processes on offer: an entered order decides first, with its own processes; without
// an order or a worker the whole process list is offered; with only a worker, the processes bound
// to that worker.
void CDlgWeightReceiverNew::RefreshProcessOptions() {
  if (!m_pInputGrid) return;
  std::vector<CString> options;
  if (!InputValue(u"cWeaveOrder").IsEmpty()) {
    options = m_orderInfo.processNames;
  } else if (InputValue(u"cUserID").IsEmpty()) {
    options = PageHost().g_processList.GetNames();
  } else {
    // A text that names nobody is taken as the worker's code.
    CDBUserBindProcessList bindings;
    bindings.RequestListByUserID(m_strWorkerID.IsEmpty() ? InputValue(u"cUserID") : m_strWorkerID);
    for (int i = 0; i < bindings.GetCount(); ++i)
      if (const auto* binding = bindings.GetAtIndex(i)) options.push_back(binding->cProcessName);
  }
  SetInputGridOptions(m_pInputGrid.get(), u"cProName", options);
  const CString current = InputValue(u"cProName");
  // A current process that is still on offer stays, and its rate is not touched.
  if (std::find(options.begin(), options.end(), current) != options.end()) return;
  // With nothing on offer this is empty, which clears the process cell and makes ApplyProcessRate
  // set the rate to 0.
  const CString first = options.empty() ? CString() : options.front();
  SetInputValue(u"cProName", first);
  m_strProcessName = first;
  ApplyProcessRate();
}

// What follows from a weight depends on the entry mode: mode 1 derives the pieces, mode 2 the real
// weight per piece, mode 0 the planned unit weight.
void CDlgWeightReceiverNew::OnReceiptWeightChanged(const CString& text) {
  if (!m_pInputGrid) return;
  CJumpGrid* grid = m_pInputGrid.get();
  const double weight = Real(text);
  if (ReceiveType() == 1) {
    const double unit = Real(InputValue(u"WeightReceive_fUnitWeight"));
    // Guards the division below. The pieces and the real unit weight keep their earlier values.
    if (std::fabs(unit) < 0.000001) {
      Tip(u"单件重量不存在或不能为零!", 3);
      return;
    }
    // Rounds to the nearest piece: 2.6 kg at 0.25 kg is 10.4, so 10 pieces, and the real unit
    // weight becomes 0.26.
    const int pieces = static_cast<int>(weight / unit + 0.5);
    SetInputGridInt(grid, u"nReceiptNum", pieces);
    // A weight under half a piece gives 0 pieces, and the weight itself then stands as the real
    // unit weight, which avoids dividing by zero.
    SetInputGridDouble(grid, u"fUnitWeightReal", pieces == 0 ? weight : weight / pieces);
  } else if (ReceiveType() == 2) {
    // Here the pieces are entered and stay as they are. No pieces yet counts as one, so the whole
    // weight is shown as the unit weight.
    int pieces = DBLeadingInt(InputValue(u"nReceiptNum"));
    if (pieces == 0) pieces = 1;
    SetInputGridDouble(grid, u"fUnitWeightReal", static_cast<float>(weight) / static_cast<float>(pieces));
  } else if (ReceiveType() == 0) {
    // The ticket's pieces are given, so a corrected weight changes the unit weight: 3.0 kg for 12
    // pieces gives 0.25. With 0 pieces nothing changes.
    const int pieces = DBLeadingInt(InputValue(u"nReceiptNum"));
    if (pieces != 0)
      SetInputGridDouble(grid, u"WeightReceive_fUnitWeight", Real(InputValue(u"fReceiptWeight")) / pieces);
  }
}

// Both totals follow the pieces: 12 pieces at a rate of 0.8 and 0.25 kg each give 9.6 and 3.0 kg.
void CDlgWeightReceiverNew::OnPiecesChanged(const CString& text) {
  if (!m_pInputGrid) return;
  const int pieces = DBLeadingInt(text);
  SetInputGridDouble(m_pInputGrid.get(), u"WeightReceive_fZongGongJia", Real(InputValue(u"fUnitGongJia")) * pieces);
  SetInputGridDouble(m_pInputGrid.get(), u"fReceiptWeight", Real(InputValue(u"WeightReceive_fUnitWeight")) * pieces);
}

// Pieces lead here in every entry mode: the weight cell is overwritten with pieces times the new
// unit weight.
void CDlgWeightReceiverNew::OnUnitWeightChanged(const CString& text) {
  if (m_pInputGrid)
    SetInputGridDouble(m_pInputGrid.get(), u"fReceiptWeight", DBLeadingInt(InputValue(u"nReceiptNum")) * Real(text));
}

// Also called by ApplyProcessRate, so a typed rate and a looked-up one reach the total in the same
// way.
void CDlgWeightReceiverNew::OnUnitRateChanged(const CString& text) {
  if (m_pInputGrid)
    SetInputGridDouble(m_pInputGrid.get(), u"WeightReceive_fZongGongJia",
                       DBLeadingInt(InputValue(u"nReceiptNum")) * Real(text));
}

void CDlgWeightReceiverNew::OnSizeChosen(const CString& size) {
  if (!m_pInputGrid) return;
  // A size without a known unit weight leaves what was typed or weighed.
  const double unit = GetUnitWeight(size);
  if (unit <= 0.0) return;
  const CString weight = InputValue(u"fReceiptWeight");
  if (ReceiveType() == 1 && Real(weight) > 0.0) {
    // By weight the weight is what was weighed: the pieces follow from it at the size's unit weight.
    SetInputGridDouble(m_pInputGrid.get(), u"WeightReceive_fUnitWeight", unit);
    // Reads the unit weight back from its cell, so that cell must be written first. A weighed 5.0
    // kg at 0.25 becomes 20 pieces.
    OnReceiptWeightChanged(weight);
    return;
  }
  UpdateEstimatedWeight(size);
}

// Looks in the colour group held in m_nColorGroup, so the group must be selected first. 0.0 covers
// an unknown group, an unknown size and a size without yarn weights alike.
double CDlgWeightReceiverNew::GetUnitWeight(const CString& size) const {
  const auto group = m_mapUnitWeights.find(m_nColorGroup);
  if (group == m_mapUnitWeights.end()) return 0.0;
  const auto unit = group->second.find(size);
  return unit == group->second.end() ? 0.0 : unit->second;
}

void CDlgWeightReceiverNew::SelectColorGroup(int group) {
  m_nColorGroup = group;
  // The group is the colour group's number (a ticket's nSeZu, the pop-up's key), not a position:
  // an order's groups need not start at 0.
  const CDBWeavingOrderDetailData* detail = m_orderInfo.colorRows.FindByRowNo(group);
  // Stands in for a group the order lacks, so all six cells are blanked instead of keeping the
  // previous colour. It is declared out here because the pointers in texts refer to it.
  const CDBWeavingOrderDetailData empty;
  if (!detail) detail = &empty;
  const CString* texts[] = {&detail->cMainClrName,  &detail->cMainClrInfo,  &detail->cMainClrCylinder,
                            &detail->cMatchClrName, &detail->cMatchClrInfo, &detail->cMatchClrCylinder};
  for (int i = 0; i < 6; ++i) SetInputValue(kColourKeys[i], *texts[i]);
}

// Expects the ticket's order to be open and its colour group selected: the cKuanhao value comes
// from m_orderInfo and the unit weight from m_mapUnitWeights under m_nColorGroup.
void CDlgWeightReceiverNew::FillInputFromTicket(const CDBBarCodeRdData& ticket) {
  if (!m_pInputGrid) return;
  CJumpGrid* grid = m_pInputGrid.get();
  const CString* texts[] = {&ticket.cMainClrName,  &ticket.cMainClrInfo,  &ticket.cMainClrCylinder,
                            &ticket.cMatchClrName, &ticket.cMatchClrInfo, &ticket.cMatchClrCylinder};
  for (int i = 0; i < 6; ++i) SetInputValue(kColourKeys[i], *texts[i]);
  SetInputValue(u"cChiMa", ticket.cChiMa);
  SetInputValue(u"cWeaveOrder", ticket.cWeaveOrder);
  SetInputValue(u"cKuanhao", m_orderInfo.rd.cKuanhao);
  SetInputGridInt(grid, u"nReceiptNum", ticket.nQuantity);
  const double unit = GetUnitWeight(ticket.cChiMa);
  SetInputGridDouble(grid, u"WeightReceive_fUnitWeight", unit);
  // With the machine weight switched on, the ticket's own weight is used; otherwise it is an
  // estimate, such as 0.25 times 12 pieces, 3.0 kg. The unit weight cell shows the order's value
  // in both cases.
  SetInputGridDouble(grid, u"fReceiptWeight", m_bUseMachineWeight ? ticket.dSJGXWeight : unit * ticket.nQuantity);
  // Must come before ApplyProcessRate, because it may fill an empty process cell and the rate is
  // looked up by that cell.
  if (!ticket.cAssign.IsEmpty()) AskAssignee(ticket.cAssign);
  ApplyProcessRate();
}

// Takes the price of the first setting in the order whose process name equals the cell exactly. An
// empty cell or no match writes 0, so a rate from an earlier process or order does not linger.
void CDlgWeightReceiverNew::ApplyProcessRate() {
  if (!m_pInputGrid) return;
  const CString process = InputValue(u"cProName");
  double rate = 0.0;
  for (int i = 0; i < m_orderInfo.prosetWeavList.GetCount(); ++i) {
    const auto* setting = m_orderInfo.prosetWeavList.GetAtIndex(i);
    if (!setting || process.IsEmpty() || setting->cProcessName != process) continue;
    rate = setting->dPrice;
    break;
  }
  SetInputGridDouble(m_pInputGrid.get(), u"fUnitGongJia", rate);
  // The rate is read back from the cell, so the total is based on the value the cell holds.
  OnUnitRateChanged(InputValue(u"fUnitGongJia"));
}

void CDlgWeightReceiverNew::AskAssignee(const CString& assignee) {
  CJumpGrid* grid = m_pInputGrid.get();
  // Either row may be absent, as the field settings decide which rows exist.
  if (!grid || !FindInputGridRow(grid, u"cProName") || !FindInputGridRow(grid, u"cUserID")) return;
  CDBProcessList& processes = PageHost().g_processList;
  // Without a process there is nothing to compare yet: the first flagged process is filled in and
  // no question is asked.
  if (InputValue(u"cProName").IsEmpty()) {
    if (const CDBProcessData* first = processes.FindFirstWithFlag()) {
      SetInputValue(u"cProName", first->cName);
      m_strProcessName = first->cName;
    }
    return;
  }
  // Only a process that sends and receives asks which worker records the ticket.
  const CDBProcessData* process = processes.FindByName(InputValue(u"cProName"));
  // The ticket carries a worker's code while the cell shows a name, so the comparison goes through
  // the map. An unknown code asks nothing.
  const auto staff = m_mapStaffNames.find(assignee);
  if (!process || process->bSendReceive != 1 || staff == m_mapStaffNames.end() ||
      staff->second == InputValue(u"cUserID"))
    return;
  Speak(u"员工不一致");
  CDlgWorkerChoice choice(this);
  // Any other way of closing the dialog leaves the worker in the cell.
  if (choice.DoModal() == CDlgWorkerChoice::kAssignee) SetInputValue(u"cUserID", staff->second);
}

// Resets cells only, not members such as m_nColorGroup. The process and worker cells are in
// neither list, so they carry over to the next entry even when keep doesn't name them.
void CDlgWeightReceiverNew::ClearInputRows(const std::vector<CString>& keep) {
  if (!m_pInputGrid) return;
  CJumpGrid* grid = m_pInputGrid.get();
  auto kept = [&](const CString& key) {
    return std::any_of(keep.begin(), keep.end(), [&](const CString& k) { return IsKey(k, key); });
  };
  for (const char16_t* key : {u"cChiMa", u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName",
                              u"cMatchClrInfo", u"cMatchClrCylinder", u"cWeaveOrder", u"cBarCode", u"cKuanhao"})
    if (!kept(key)) SetInputGridValue(grid, key, CString());
  // Number rows go back to 0 instead of being emptied, in keeping with their integer and real
  // setters.
  if (!kept(u"nReceiptNum")) SetInputGridInt(grid, u"nReceiptNum", 0);
  for (const char16_t* key : {u"fReceiptWeight", u"fUnitGongJia", u"WeightReceive_fUnitWeight",
                              u"WeightReceive_fZongGongJia", u"fWasteYarnWeight"})
    if (!kept(key)) SetInputGridDouble(grid, key, 0.0);
  grid->RedrawWindow();
}
