// The order entry page's process chain: the grid of the factory's processes with their rates
// and due dates, the remembered chain, adding a process, and the two carry-over steps the save
// of an existing order runs.
#include <glog/logging.h>

#include <cmath>
#include <memory>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridPopupDlgItem.h"
#include "BCGPGridRow.h"
#include "DBSFMgnInventory.h"
#include "DBTransceiveRecords.h"
#include "DlgPopupDateTime.h"
#include "DlgWeaveOrderNew.h"
#include "GridCheckItem.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "StandardResult.h"
#include "WeightSettingsHandOver.h"

namespace {

// Keeps one grid row per factory process, with a tick, a rate, a hidden id and a due date, and
// turns the ticked rows into the order's process records. The grid is the working copy: stored
// settings and header edits are written into it, and ReadCheckedProcesses reads it back at a save.
// For an existing order, the records read are then compared with those loaded, to ask about rates
// and stock-ins. Each question is split from its request, so the answer can wait in a member until
// the order is stored.
constexpr char16_t kProcessSection[] = u"WeavInput_Record";
constexpr int kColTick = 0;
constexpr int kColName = 1;
constexpr int kColPrice = 2;
constexpr int kColId = 3;
constexpr int kColDue = 4;

// Gives null both for a null row and for a row whose first cell is not a check item, so callers
// need to test only the result.
CMyGridCheckItem* TickOf(CBCGPGridRow* row) {
  return row ? dynamic_cast<CMyGridCheckItem*>(row->GetItem(kColTick)) : nullptr;
}

}  // namespace

// Does nothing once the grid's window exists, so columns and rows are not added twice. The columns
// must be in place before the rows, because AppendProcessRow sizes a row by the column count.
void CDlgWeaveOrderNew::CreateProcessGrid() {
  if (m_gridProcess.GetSafeHwnd()) return;
  m_gridProcess.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 300, 150), this, IDC_WEAVNEW_PROCESS_GRID);
  m_gridProcess.EnableColumnAutoSize(TRUE);
  m_gridProcess.SetFixedRowHeight(25);
  m_gridProcess.EnableHeader(TRUE, 8);
  m_gridProcess.EnableRowHeader(TRUE, 0xFFFFFFFF, 30);
  m_gridProcess.SetRowHeaderWidth(1);
  m_gridProcess.SetWholeRowSel(FALSE);
  InsertGridColumn(&m_gridProcess, kColTick, CString(), 20, 2, 2);
  InsertGridColumn(&m_gridProcess, kColName, u"工序", 100, 2, 2);
  InsertGridColumn(&m_gridProcess, kColPrice, u"工价", 50, 2, 2);
  InsertGridColumn(&m_gridProcess, kColId, u"工序ID", 100, 2, 2);
  InsertGridColumn(&m_gridProcess, kColDue, u"工序交期", 100, 2, 2);
  // The id column is hidden but still needed: ShowProcessSettings and ReadCheckedProcesses find a
  // row's process through it.
  m_gridProcess.SetColumnVisible(kColId, FALSE);
  m_gridProcess.SetVisualManagerColorTheme(1, 1, 1, 1);
  m_gridProcess.ShowWindow(SW_SHOW);
  const CDBProcessList& processes = PageHost().g_processList;
  for (int i = 0; i < processes.GetCount(); ++i)
    if (const CDBProcessData* process = processes.GetAtIndex(i)) AppendProcessRow(*process);
  m_gridProcess.AdjustLayout();
}

// Adds a ticked row without laying out the grid again, so the caller runs AdjustLayout once after
// its last row. The rate stays open to typing, while the name and id are locked.
void CDlgWeaveOrderNew::AppendProcessRow(const CDBProcessData& process) {
  CBCGPGridRow* row = m_gridProcess.CreateRow(m_gridProcess.GetColumnCount());
  row->ReplaceItem(kColTick, new CMyGridCheckItem(TRUE));  // the row owns its items
  row->GetItem(kColName)->SetValue(_variant_t(static_cast<const char16_t*>(process.cName)), FALSE);
  row->GetItem(kColName)->AllowEdit(FALSE);
  row->GetItem(kColPrice)->SetValue(_variant_t(process.dPrice), FALSE);
  row->GetItem(kColId)->SetValue(_variant_t(static_cast<long long>(process.ID)), FALSE);
  row->GetItem(kColId)->AllowEdit(FALSE);
  // The cell takes no typing; its date comes from the popup dialog. The unique_ptr holds the item
  // until the row takes it over.
  auto due = std::make_unique<CBCGPGridPopupDlgItem>(CString(), RUNTIME_CLASS(CDlgPopupDateTime), 1202);
  due->AllowEdit(FALSE);
  row->ReplaceItem(kColDue, due.release());
  m_gridProcess.AddRow(row, FALSE);
}

// Selecting a cell in the name or id column flips the row's tick, so the clerk need not hit the
// narrow tick column. A selection in the other columns changes nothing here.
LRESULT CDlgWeaveOrderNew::OnProcessSelChanged(WPARAM wParam, LPARAM) {
  if (wParam != IDC_WEAVNEW_PROCESS_GRID || !m_gridProcess.GetSafeHwnd()) return 0;
  CBCGPGridRow* row = m_gridProcess.GetCurSel();
  const CBCGPGridItemID id = m_gridProcess.GetCurSelItemID();
  if (!row || (id.m_nColumn != kColName && id.m_nColumn != kColId)) return 0;
  if (CMyGridCheckItem* tick = TickOf(row)) tick->SetCheck(!tick->GetCheck());
  return 0;
}

// Two header keys matter here. A new fPerWeight is passed to both colour grids; a new fWages
// overwrites the rate of each process row, ticked or not, including rates typed into single rows.
void CDlgWeaveOrderNew::ApplyHeaderEdit(WPARAM wParam, const BCGPGRID_ITEM_INFO* info) {
  if (wParam != IDC_WEAVNEW_HEADER_GRID || !info) return;
  CBCGPGridRow* row = m_gridHeader.GetRow(info->nRow);
  CBCGPGridItem* key = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
  if (!key) return;
  if (key->GetLabel().CompareNoCase(u"fPerWeight") == 0) {
    const double weight = _wtof(GetInputGridValue(&m_gridHeader, u"fPerWeight"));
    LOG(INFO) << "weight changed";
    WeightSettingsPage page;  // the header holds the value already
    page.pGridColorInfo = m_pGridColorInfo.get();
    page.pGridColorSizes = m_pGridColorSizes.get();
    SetPerWeight(page, weight);
    for (CDlgBCGGrid* panel : {m_pGridColorSizes.get(), m_pGridColorInfo.get()})
      if (panel) panel->RefreshGrid(TRUE);
    return;
  }
  if (key->GetLabel().CompareNoCase(u"fWages") != 0 || !m_gridProcess.GetSafeHwnd()) return;
  const double wage = _wtof(GetInputGridValue(&m_gridHeader, u"fWages"));
  LOG(INFO) << "Wage changed";
  for (int i = 0; i < m_gridProcess.GetRowCount(); ++i)
    if (CBCGPGridRow* process = m_gridProcess.GetRow(i)) process->GetItem(kColPrice)->SetValue(_variant_t(wage), FALSE);
  m_gridProcess.AdjustLayout();
}

void CDlgWeaveOrderNew::InitDefaultWage() {
  if (!FindInputGridRow(&m_gridHeader, u"fWages")) return;
  const CDBProcessList& processes = PageHost().g_processList;
  for (int i = 0; i < processes.GetCount(); ++i) {
    const CDBProcessData* process = processes.GetAtIndex(i);
    // Only the lowest bit counts: an nFlag of 1 or 3 matches, 2 does not. The first match in list
    // order sets the wage; with no match the header keeps what it has.
    if (process && (process->nFlag & 1)) {
      SetInputGridDouble(&m_gridHeader, u"fWages", process->dPrice);
      return;
    }
  }
}

void CDlgWeaveOrderNew::TickAllProcesses() {
  for (int i = 0; i < m_gridProcess.GetRowCount(); ++i)
    if (CMyGridCheckItem* tick = TickOf(m_gridProcess.GetRow(i))) tick->SetCheck(TRUE, FALSE);
  m_gridProcess.AdjustLayout();
}

// Makes the ticks match the given settings: a row is ticked when its process has a record there,
// and a null list unticks all rows. Unmatched rows keep the rate and date they already show.
void CDlgWeaveOrderNew::ShowProcessSettings(const CDBProset_WeavList* processes) {
  for (int i = 0; i < m_gridProcess.GetRowCount(); ++i) {
    CBCGPGridRow* row = m_gridProcess.GetRow(i);
    CMyGridCheckItem* tick = TickOf(row);
    if (!tick) continue;
    // The cell's value passes through a double on its way back to an integer, which is exact for
    // ids up to 2^53.
    const _variant_t id = row->GetItem(kColId)->GetValue();
    const CDBProset_WeavData* setting =
        processes ? processes->FindByProcessID(static_cast<long long>(loom::bcg::VariantToDouble(id))) : nullptr;
    tick->SetCheck(setting != nullptr, FALSE);
    if (!setting) continue;
    row->GetItem(kColPrice)->SetValue(_variant_t(setting->dPrice), FALSE);
    SetGridItemDateText(row->GetItem(kColDue), setting->cDeliveryDate);
  }
  m_gridProcess.AdjustLayout();
}

// Appends to both outputs in grid order and clears neither, so the caller must empty them first,
// as ReadPageIntoRecords does.
void CDlgWeaveOrderNew::ReadCheckedProcesses(CDBProset_WeavList& list, std::vector<CString>& names) const {
  const auto take = [&](CBCGPGridRow* row, BOOL withDate) {
    auto setting = std::make_unique<CDBProset_WeavData>();
    setting->nProcessID = static_cast<long long>(loom::bcg::VariantToDouble(row->GetItem(kColId)->GetValue()));
    setting->dPrice = loom::bcg::VariantToDouble(row->GetItem(kColPrice)->GetValue());
    setting->nWeavID = m_nOrderId;
    setting->cProcessName = row->GetItem(kColName)->FormatItem();
    if (withDate) setting->cDeliveryDate = row->GetItem(kColDue)->FormatItem();
    list.AddTail(setting.release());  // the list owns its records
    names.push_back(row->GetItem(kColName)->FormatItem());
  };
  for (int i = 0; i < m_gridProcess.GetRowCount(); ++i) {
    CBCGPGridRow* row = m_gridProcess.GetRow(i);
    if (const CMyGridCheckItem* tick = TickOf(row); tick && tick->GetCheck()) take(row, TRUE);
  }
  // A lone process needs no tick: with one row and nothing ticked, that row is taken without its
  // due date. With two rows and no tick, nothing is taken, and SaveNewOrder then refuses the
  // order.
  if (names.empty() && m_gridProcess.GetRowCount() == 1) take(m_gridProcess.GetRow(0), FALSE);
}

// Matches by name because the remembered chain holds names, not ids. Rows outside the chain are
// unticked, so an empty chain clears all ticks; rates and dates stay.
void CDlgWeaveOrderNew::ApplyRememberedChain() {
  for (int i = 0; i < m_gridProcess.GetRowCount(); ++i) {
    CBCGPGridRow* row = m_gridProcess.GetRow(i);
    CMyGridCheckItem* tick = TickOf(row);
    if (!tick) continue;
    const CString name = row->GetItem(kColName)->FormatItem();
    BOOL remembered = FALSE;
    for (const CString& kept : m_vecCheckedProcesses) remembered = remembered || kept == name;
    tick->SetCheck(remembered, FALSE);
  }
  m_gridProcess.AdjustLayout();
}

// Reports the ticks alone, without the single-row fallback of ReadCheckedProcesses.
std::vector<CString> CDlgWeaveOrderNew::TickedProcesses() const {
  std::vector<CString> names;
  for (int i = 0; i < m_gridProcess.GetRowCount(); ++i) {
    CBCGPGridRow* row = m_gridProcess.GetRow(i);
    if (const CMyGridCheckItem* tick = TickOf(row); tick && tick->GetCheck())
      names.push_back(row->GetItem(kColName)->FormatItem());
  }
  return names;
}

// Entries beyond the new count are not cleared here: after a chain of three, saving two rewrites
// Process0 and Process1 and leaves Process2. A reader must therefore go by ProCount.
void CDlgWeaveOrderNew::SaveRememberedChain() {
  CString count;
  count.Format(u"%d", static_cast<int>(m_vecCheckedProcesses.size()));
  WriteIniString(kProcessSection, u"ProCount", count);
  for (std::size_t i = 0; i < m_vecCheckedProcesses.size(); ++i) {
    CString key;
    key.Format(u"Process%d", static_cast<int>(i));
    WriteIniString(kProcessSection, key, m_vecCheckedProcesses[i]);
  }
}

void CDlgWeaveOrderNew::AddProcess() {
  NewProcessWindow added;
  if (OpenAreaWindow(this, added) != IDOK) return;
  AppendProcessRow(added.process);
  m_gridProcess.AdjustLayout();
}

// Replaces the destination with separate copies of the records. The two lists must be different
// objects, since the destination is emptied before the source is read.
void CDlgWeaveOrderNew::CopyProcessSettings(CDBProset_WeavList& destination, const CDBProset_WeavList& source) {
  destination.DeleteAll();
  for (int i = 0; i < source.GetCount(); ++i) {
    const CDBProset_WeavData* record = source.GetAtIndex(i);
    if (!record) continue;
    auto copy = std::make_unique<CDBProset_WeavData>();
    copy->Copy(*record);
    destination.AddTail(copy.release());  // the list owns its records
  }
}

// Runs question and requests back to back; the save of a loaded order calls the two halves
// separately, with the update between them.
BOOL CDlgWeaveOrderNew::CarryOverRateChanges() { return AskRateCarryOver() && SendRateCarryOver(); }

// Collects the new rates of processes whose records already exist at the service, then asks once
// for all of them. A "no" leaves m_mapChangedRates filled, so SendRateCarryOver may follow only
// after TRUE.
BOOL CDlgWeaveOrderNew::AskRateCarryOver() {
  m_mapChangedRates.clear();
  m_vecRatesNotCarried.clear();
  for (int i = 0; i < m_listProset.GetCount(); ++i) {
    const CDBProset_WeavData* current = m_listProset.GetAtIndex(i);
    if (!current) continue;
    const CDBProset_WeavData* loaded = m_listProsetLoaded.FindByProcessID(current->nProcessID);
    // A process absent from the loaded list has no old rate to compare. The tolerance ignores
    // rounding noise: 1.25 against 1.26 is a change, a difference of 0.0000005 is not.
    if (!loaded || std::fabs(loaded->dPrice - current->dPrice) <= 0.000001) continue;
    const std::unique_ptr<CStandardResult> result =
        CDBTransceiveRecordsData::RequestWeavPiecesResult(m_strWeaveOrder, current->nProcessID);
    if (result && result->ParseData() && result->GetDataArray() > 0)
      m_mapChangedRates[current->nProcessID] = current->dPrice;
  }
  if (m_mapChangedRates.empty()) return FALSE;
  return ShowMessageBoxFor(this, u"是否修改已收发的工价？", u"工价变化", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Goes on after a failed request, so one refused process does not hold up the others; the failed
// ones are named together in one message. An empty map also gives FALSE.
BOOL CDlgWeaveOrderNew::SendRateCarryOver() {
  m_vecRatesNotCarried.clear();
  if (m_mapChangedRates.empty()) return FALSE;
  for (const auto& [processId, price] : m_mapChangedRates) {
    CString rate;
    // The rate is sent as text with two decimals, so 1.256 goes out as 1.26.
    rate.Format(u"%.2f", price);
    if (CDBTransceiveRecordsData::RequestChangeOrderProcessPrice(m_strWeaveOrder, processId, rate)) continue;
    const CDBProset_WeavData* setting = m_listProset.FindByProcessID(processId);
    m_vecRatesNotCarried.push_back(setting ? setting->cProcessName : CString());
  }
  if (m_vecRatesNotCarried.empty()) return TRUE;
  CString text(u"以下工序的工价未能修改：");
  for (std::size_t i = 0; i < m_vecRatesNotCarried.size(); ++i) text += (i ? u"、" : u"") + m_vecRatesNotCarried[i];
  ShowPromptBox(text, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

void CDlgWeaveOrderNew::CheckLastProcessChange() {
  if (AskStockInDeletion()) SendStockInDeletion();
}

// Sets the flag for SendStockInDeletion only if the chain's last process changed, the service
// reports a positive number and the clerk agrees. A missing or failed answer means no question.
BOOL CDlgWeaveOrderNew::AskStockInDeletion() {
  m_bStockInDeletionAsked = 0;
  const CDBProset_WeavData* last = nullptr;
  // The last process is the one with no next process. If process 7 was last at loading and the
  // chain now runs from 5 to 8, record 8 is found; if 7 is still last, nothing is.
  for (int i = 0; i < m_listProset.GetCount() && !last; ++i) {
    const CDBProset_WeavData* setting = m_listProset.GetAtIndex(i);
    if (setting && setting->nProcessID > 0 && setting->nNextProcessID <= 0 &&
        setting->nProcessID != m_nLoadedLastProcessId)
      last = setting;
  }
  if (!last) return FALSE;
  CString number = GetInputGridValue(&m_gridHeader, u"cWeaveOrder");
  if (number.IsEmpty()) number = m_strWeaveOrder;
  const std::unique_ptr<CStandardResult> result = CDBSFMgnInventoryList::RequestAutoStockIn(number);
  if (!result || !result->IsSuccess() || _wtoi(result->data) <= 0) return FALSE;
  if (ShowPromptBox(u"最后一道工序已发生改变，是否删除已入库的衣服？", MB_YESNO) != IDYES) return FALSE;
  m_bStockInDeletionAsked = 1;
  return TRUE;
}

void CDlgWeaveOrderNew::SendStockInDeletion() {
  if (!m_bStockInDeletionAsked) return;
  // Cleared before the request, so one answer leads to one deletion attempt: a failure is
  // reported, and another call does not repeat it.
  m_bStockInDeletionAsked = 0;
  CString number = GetInputGridValue(&m_gridHeader, u"cWeaveOrder");
  if (number.IsEmpty()) number = m_strWeaveOrder;
  if (!CDBSFMgnInventoryList::RequestDeleteAutoStockIn(number))
    ShowPromptBox(u"删除已入库的衣服失败！" + HttpLastReplyStatus().strMesg, MB_OK | MB_ICONEXCLAMATION);
}
