// 工序收发: the records saved since the page opened, and their corrections
// (delete, change of worker, change of rate), each on the service first.
#include <glog/logging.h>

#include <algorithm>
#include <ctime>

#include "AppHelpers.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DlgChangGongJia.h"
#include "DlgSelectPopUser.h"
#include "DlgWeightReceiverNew.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "PageHost.h"

namespace {

// Keeps the grid of records saved while the page is open and applies later corrections to it.
// m_mapRecordRows is the page's copy of the rows: AddRecordRow reads the grid into it, appends a
// row and hands it back, so the two stay in step. Deleting, changing the worker and changing the
// rate follow one path: ChosenRecordIds collects the checked rows and their IDs, the service is
// asked with the joined IDs, and the grid and the copy change once it agrees. CreateRecordGrid has
// to run first, since the other methods work on the grid it makes.
constexpr CTableKey kRecordTableStyle = tablekey::XmlTableWeightReceiver;
constexpr int kRecordPermission = 128;

CString CellText(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

// Tells a missing field from an empty one, which CellText cannot do because it gives an empty text
// for both.
bool HasCell(const GridRowMap& row, const char16_t* field) { return row.find(field) != row.end(); }

CString JoinIds(const std::vector<long long>& ids) {
  CString text;
  for (long long id : ids) {
    CString one;
    one.Format(u"%d,", id);
    text += one;
  }
  // Each id is written with a comma behind it, so the last comma is cut here. An empty list has
  // none to cut and stays an empty text.
  if (!text.IsEmpty()) text.Delete(text.GetLength() - 1);
  return text;
}

}  // namespace

// May be called again: the grid object and its window are made once and reused, while the rows
// start empty. The map is cleared first because ApplyRecordStyle fills the grid from it.
void CDlgWeightReceiverNew::CreateRecordGrid() {
  m_mapRecordRows.clear();
  if (!m_pRecordGrid) m_pRecordGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  if (!m_pRecordGrid->GetSafeHwnd()) m_pRecordGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pRecordGrid->SetOwner(this);
  m_pRecordGrid->SetWindowText(u"工序收发");
  m_pRecordGrid->SetTableConfigName(kRecordTableStyle);
  m_pRecordGrid->SetForwardEnter(TRUE);
  ApplyRecordStyle();
  m_pRecordGrid->ShowWindow(SW_SHOW);
}

// Also run after the field settings dialog, to bring new columns into the existing grid. The field
// settings are applied to the table key before the attributes are read back by that same key.
void CDlgWeightReceiverNew::ApplyRecordStyle() {
  if (!m_pRecordGrid) return;
  if (CGridFieldSetMgr* fields = CGridFieldSetMgr::GetGridFieldSetCache())
    fields->ApplyToTable(kWeightReceiveFieldTable, kRecordTableStyle, nullptr);
  tag_GridCtrl_TableAtrri attr;
  if (CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kRecordTableStyle, attr))
    m_pRecordGrid->SetTableAttr(attr, 2);
  // The rows saved so far stay.
  m_pRecordGrid->SetTableData(m_mapRecordRows);
  m_pRecordGrid->RefreshGrid();
}

void CDlgWeightReceiverNew::AddRecordRow(const CDBTransceiveRecordsData* record) {
  if (!record || !m_pRecordGrid) return;
  GridRowMap row;
  record->ToTableRow(row);
  // A record without a time from the service is shown with this computer's local time, in the form
  // 2000-01-31 08:05:00.
  if (record->dRecordTime.IsEmpty()) {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    GridRowReplaceCell(row, u"dRecordTime", CString(text));
  }
  GridRowSetCell(row, u"cUserName", m_strWorkerName);
  GridRowSetCell(row, u"cResiverType", record->cOperatype);
  GridRowSetCell(row, u"cResiverState", record->nRecordType == 0 ? u"发出" : u"收回");
  // Estimated weight and total pay are worked out here from the piece count: 12 pieces at 0.1255
  // show 1.5060, and at a rate of 0.35 they show 4.20.
  GridRowSetCellFormat2(u"cEstimatedWeight", row, 4, 0, u"%.4f", record->nReceiptNum * record->fUnitWeightReal);
  GridRowSetCellFormat2(u"WeightReceive_fZongGongJia", row, 2, 0, u"%.2f", record->nReceiptNum * record->fUnitGongJia);
  m_pRecordGrid->GetTableData(m_mapRecordRows);
  // The new key is the row count before the insert, so with rows 0 to 2 present the record becomes
  // row 3.
  m_mapRecordRows[static_cast<std::int64_t>(m_mapRecordRows.size())] = std::move(row);
  m_pRecordGrid->SetTableData(m_mapRecordRows);
  m_pRecordGrid->RefreshGrid();
}

// Fills rows with the checked rows, keyed by grid row number, and returns the IDs of those that
// have an ID cell. Callers test rows for an empty choice and use its keys to write cells back.
std::vector<long long> CDlgWeightReceiverNew::ChosenRecordIds(GridTableMap& rows) const {
  rows.clear();
  std::vector<long long> ids;
  if (!m_pRecordGrid) return ids;
  m_pRecordGrid->GetCheckedRowsData(rows);
  for (const auto& [number, row] : rows)
    if (HasCell(row, u"ID")) ids.push_back(_wtoi64(CellText(row, u"ID")));
  return ids;
}

void CDlgWeightReceiverNew::OnDeleteRecords() {
  if (!PageHost().m_currentUser.HasPermission(kRecordPermission)) return;
  GridTableMap chosen;
  const std::vector<long long> ids = ChosenRecordIds(chosen);
  if (chosen.empty()) {
    Tip(u"请选择要删除的数据!", 3);
    return;
  }
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  ShowLoadingDialog(1);
  if (CDBTransceiveRecordsData::RequestDeleteByIds(JoinIds(ids), PageHost().m_currentUser.cUserID)) {
    // The remaining rows are copied into a fresh map and numbered from 0 again. Deleting row 1 of
    // 0, 1, 2 leaves keys 0 and 1, so the next count-based key in AddRecordRow is free.
    GridTableMap old;
    m_pRecordGrid->GetTableData(old);
    m_mapRecordRows.clear();
    for (const auto& [number, row] : old) {
      if (!HasCell(row, u"ID")) continue;
      if (std::find(ids.begin(), ids.end(), _wtoi64(CellText(row, u"ID"))) != ids.end()) continue;
      m_mapRecordRows[static_cast<std::int64_t>(m_mapRecordRows.size())] = row;
    }
    m_pRecordGrid->SetTableData(m_mapRecordRows);
    m_pRecordGrid->RefreshGrid();
    Tip(u"删除成功！");
  } else {
    Tip(u"删除失败！");
  }
  // Reached after success and failure alike, so the loading dialog opened above does not stay on
  // the screen.
  HideLoadingDialog();
}

void CDlgWeightReceiverNew::OnChangeWorker() {
  GridTableMap chosen;
  const std::vector<long long> ids = ChosenRecordIds(chosen);
  if (chosen.empty()) {
    Tip(u"请选择数据!", 3);
    return;
  }
  // Rows of different processes take the worker of the last row's process.
  const CString processName = CellText(chosen.rbegin()->second, u"cProName");
  CDBProcessList& processes = PageHost().g_processList;
  // The process list is loaded on first need; the lookup by name below works on this shared list.
  if (processes.IsEmpty()) processes.RequestList(0);
  const CDBProcessData* process = processes.FindByName(processName);
  if (!process) {
    Tip(u"获取工序信息失败！");
    return;
  }
  CDlgSelectPopUser pick(this);
  pick.m_nProcessId = process->ID;
  if (pick.DoModal() != IDOK) return;
  const CString userId = pick.GetSelectedUser();
  // The grid is touched after the service has accepted the change; a refusal leaves the shown
  // workers as they were.
  if (!CDBTransceiveRecordsData::RequestChangeUser(userId, JoinIds(ids))) {
    Tip(u"修改员工失败!", 3);
    return;
  }
  // The name to show is settled by the last source that knows it: the user ID as a fallback, then
  // the page's staff names, then the entry of the picker.
  CString name = userId;
  if (const auto known = m_mapStaffNames.find(userId); known != m_mapStaffNames.end()) name = known->second;
  for (const CDlgSelectPopUser::Entry& entry : pick.Entries())
    if (entry.userId == userId) name = entry.name;
  ShowColoredTip(u"修改员工成功!", kTipBlue, 3, AfxGetMainWnd(), 0, 0);
  for (const auto& [number, row] : chosen)
    if (HasCell(row, u"cUserName")) m_pRecordGrid->SetCellValue(name, static_cast<int>(number), u"cUserName");
  // The cells were written straight into the grid, so the page's copy is read back. Otherwise the
  // next ApplyRecordStyle would put the old worker back.
  m_pRecordGrid->GetTableData(m_mapRecordRows);
}

// Sets one rate on all checked records and recalculates their totals locally, without asking the
// service for the rows again.
void CDlgWeightReceiverNew::OnChangeRate() {
  GridTableMap chosen;
  const std::vector<long long> ids = ChosenRecordIds(chosen);
  if (chosen.empty()) {
    Tip(u"请选择数据!", 3);
    return;
  }
  CDlgChangGongJia ask(this);
  if (ask.DoModal() != IDOK) return;
  const double rate = ask.m_fPrice;
  if (!CDBTransceiveRecordsData::RequestChangePrice(rate, JoinIds(ids))) {
    Tip(u"修改工价失败!", 3);
    return;
  }
  for (const auto& [number, row] : chosen) {
    const int rowId = static_cast<int>(number);
    CString text;
    if (HasCell(row, u"fUnitGongJia")) {
      text.Format(u"%.2f", rate);
      m_pRecordGrid->SetCellValue(text, rowId, u"fUnitGongJia");
    }
    if (HasCell(row, u"nReceiptNum") && HasCell(row, u"WeightReceive_fZongGongJia")) {
      // The total uses the entered rate, not the rounded text of the rate cell: 100 pieces at
      // 0.126 show a rate of 0.13 but a total of 12.60.
      text.Format(u"%.2f", DBLeadingInt(CellText(row, u"nReceiptNum")) * rate);
      m_pRecordGrid->SetCellValue(text, rowId, u"WeightReceive_fZongGongJia");
    }
  }
  m_pRecordGrid->GetTableData(m_mapRecordRows);
  ShowColoredTip(u"修改工价成功!", kTipBlue, 3, AfxGetMainWnd(), 0, 0);
}

void CDlgWeightReceiverNew::OnContextMenu(CWnd*, CPoint point) {
  if (!PageHost().m_currentUser.HasPermission(kRecordPermission)) return;
  if (!m_pRecordGrid || !m_pRecordGrid->GetSafeHwnd()) return;
  CRect rect;
  m_pRecordGrid->GetWindowRect(&rect);
  // The point and the window rectangle are both in screen coordinates. A click elsewhere on the
  // page opens no menu.
  if (!rect.PtInRect(point)) return;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_WR_CHANGE_WORKER, u"修改员工");
  menu.AppendMenu(MF_STRING, ID_WR_CHANGE_RATE, u"修改工价");
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
}
