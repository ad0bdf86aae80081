// 保存 and 输入未发出 of the multi-order page: the typed input of every kept order checked
// against the factory's limits and saved, the yarn handed over recorded, and the count grid
// filled with what is still to be sent.
#include <glog/logging.h>

#include <memory>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "DBTransceiveRecords.h"
#include "DlgTabMultiNew.h"
#include "GlobalSettingKeys.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "MultiDatasIns.h"
#include "MultiSave.h"
#include "PageHost.h"
#include "StandardResult.h"

namespace {

// Reads the status of the last HTTP reply, so it has to be called straight after the request it
// judges; another request in between would replace the status.
BOOL Asked() { return HttpLastReplyStatus().kind == HttpReplyKind::Success; }

constexpr const auto& kOverStockSetting = globalkey::YarnOverStock;

// Closes the page's wait box however the save ends.
class WaitBoxGuard {
 public:
  // The decision to show is fixed here, so the destructor closes a box only if this guard opened
  // one.
  WaitBoxGuard(CProgressDialog_Implement& box, CWnd& owner, bool show) : m_box(box), m_shown(show) {
    if (m_shown) m_box.ShowWaitBox(u"正在保存...", owner.GetSafeHwnd(), &owner);
  }
  // Closed now, not at the next poll: a page closed right after its save (a Yes when its tab
  // closes) stops the polling, and the box would stay open for the rest of the run.
  ~WaitBoxGuard() {
    if (!m_shown) return;
    m_box.CancelWaitBox();
    EndGlobalWaitBox(1, 0);
  }
  // A copy would run the destructor a second time and end the wait box twice.
  WaitBoxGuard(const WaitBoxGuard&) = delete;
  WaitBoxGuard& operator=(const WaitBoxGuard&) = delete;

 private:
  CProgressDialog_Implement& m_box;
  bool m_shown;
};

}  // namespace

LRESULT CDlgTabMultiNew::OnWaitBoxPoll(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }

// The leading :: picks the free function. Without it the member's own name would be found first
// and the call would not reach the shared code.
void CDlgTabMultiNew::CollectYarnRows(const GridTableMap& rows, YarnRowMap& out) const { ::CollectYarnRows(rows, out); }

// Handles the kept orders together, not just the current one. The check pass asks the service for
// counts and collects limit lines, the save pass deletes and writes piece records, and the yarn
// records follow last. Failed can therefore also come after some records were written; these are
// remembered in the tickets. YarnFailed means that the pieces are saved and at least one order's
// yarn is not.
CDlgTabMultiNew::SaveOutcome CDlgTabMultiNew::SaveCurrentOrder() {
  if (!m_orderRd.cWeaveOrder.IsEmpty()) orderInputs[m_orderRd.cWeaveOrder].header.cWeaveOrder = m_orderRd.cWeaveOrder;
  const CString process = m_process.cName;
  const CMultiDatasIns& switches = *CMultiDatasIns::GetInstance();

  // Yarn issued above its stock.
  const int stockFree = PageHost().GetGlobalSettingInt(kOverStockSetting, 0);
  // Stock matters only when sending out and while the setting is 0. The shortages of the kept
  // orders are joined, so one box names them together.
  if (m_nMode == 0 && stockFree == 0) {
    CString shortage;
    for (const auto& [order, rows] : yarnRows) shortage += YarnStockShortage(rows);
    if (!shortage.IsEmpty()) {
      ShowPromptBox(shortage + u"请修改重量", MB_OK | MB_ICONERROR);
      return SaveOutcome::Failed;
    }
  }
  // Counts map entries, not orders: one order with pieces alone gives 1 and no box, the same order
  // with kept yarn gives 1 + 1 = 2 and shows it.
  WaitBoxGuard wait(*this, *this, orderInputs.size() + yarnRows.size() > 1);

  // Check pass: nothing is written.
  std::map<CString, std::vector<SaveAmount>> amounts;
  // Lines are gathered over the whole pass before anything is shown, so the user gets one list and
  // not a box per amount. Lines in forbid stop the save, lines in warn can be answered with Yes.
  std::vector<CString> forbid;
  std::vector<CString> warn;
  const std::vector<CString> processes = m_inputGrid.GetInputOptions(u"cProName");
  // An empty process list counts as the first process, which switches the comparison with the
  // previous process off.
  const bool firstProcess = processes.empty() || processes.front() == process;
  for (auto& [order, entry] : orderInputs) {
    entry.header.cWeaveOrder = order;
    std::vector<SaveAmount>& list = amounts[order] = AmountsToSave(entry, m_settings.m_bIgnoreSize);
    for (const SaveAmount& a : list) {
      // An amount with nothing left to send meets no limit. The save pass may still delete the
      // record it replaces.
      if (a.rest <= 0 || !a.row) continue;
      // With sizes ignored the request carries an empty size, matching the empty cChiMa that the
      // save pass writes.
      const CString size = m_settings.m_bIgnoreSize ? CString() : a.size;
      LimitCheck check;
      check.mode = m_nMode;
      // A count that could not be asked would let the amount past the limits.
      if (!CDBTransceiveRecordsData::RequestSendOutPieces2(order, a.rowNo, size, process, check.sent, check.received) ||
          !Asked()) {
        LOG(ERROR) << "pieces sent of " << order.ToUtf8() << " could not be asked; nothing saved";
        return SaveOutcome::Failed;
      }
      // The service still counts the record that the save pass will delete. With 30 sent and a
      // previous record of 10, the check works with 20, so those pieces are not held against their
      // own replacement.
      if (a.ReplacesSaved()) (m_nMode == 0 ? check.sent : check.received) -= a.previous->pieces;
      check.rest = a.rest;
      std::optional<int> limit;
      if (m_settings.m_bIgnoreSize) {
        limit = GetPlannedPieces(order, a.rowNo);
        check.label.Format(u"[%s %s ]", a.row->MainColorInfo.GetString(), a.row->MatchColorInfo.GetString());
      } else {
        int sizePieces = 0;
        // The limit is the size's own planned pieces, not the row's.
        if (GetPlannedPiecesOfSize(order, a.rowNo, a.size, sizePieces)) limit = sizePieces;
        check.label.Format(u"[%s %s %s 总件数:%d]", a.row->MainColorInfo.GetString(), a.row->MatchColorInfo.GetString(),
                           a.size.GetString(), sizePieces);
      }
      // Unknown planned pieces stop the save; they are not taken as "no limit".
      if (!limit) return SaveOutcome::Failed;
      check.limit = *limit;
      // Sending out, or receiving at a process without the send/receive flag, is measured against
      // the previous process. Receiving at a process with the flag is measured against its own
      // sent pieces further down. The two checks thus exclude each other.
      check.checkPrevious = (m_nMode == 0 || m_process.bSendReceive == 0) && !firstProcess;
      if (check.checkPrevious) {
        check.previousReceived = CDBTransceiveRecordsData::RequestPreProcessRecvNum(order, a.rowNo, size, process);
        if (!Asked()) return SaveOutcome::Failed;
      }
      check.checkReceivedOverSent = m_nMode == 1 && m_process.bSendReceive != 0;
      check.allowOverOrderTotal = switches.allowOverOrderTotal;
      check.allowOverPreviousProcess = switches.allowOverPreviousProcess;
      check.receiveOverSentMode = switches.receiveOverSentMode;
      AddLimitLines(check, forbid, warn);
    }
  }
  // Forbidden lines end the save before the warnings are put to the user, so a Yes there cannot
  // override them.
  if (!forbid.empty()) {
    ShowMessageListBox(1, u"以下数据不允许保存，请返回修改！", forbid, MB_OK);
    return SaveOutcome::Failed;
  }
  if (!warn.empty() && ShowMessageListBox(2, u"件数超出，是否继续保存？", warn, MB_YESNO) != IDYES)
    return SaveOutcome::Failed;

  // Save pass. Every saved record is remembered at once, so a save stopped half-way sends
  // only the rest the next time.
  for (auto& [order, entry] : orderInputs) {
    // The current order's tickets live in two maps, its orderInputs entry and currentTickets; both
    // must change together below.
    const bool current = order == m_currentOrder;
    for (const SaveAmount& a : amounts[order]) {
      // Stands before the test of rest, so an amount brought down to nothing still gets its old
      // record deleted. The ticket leaves the maps right after the deletion: if the new save then
      // fails, no entry is left pointing at a record that is gone.
      if (a.ReplacesSaved()) {
        CString id;
        id.Format(u"%d", a.previous->savedRecordId);
        // The earlier record must go first, or its pieces would count twice.
        if (CDBTransceiveRecordsData::RequestDeleteByIds(id, m_workerId) <= 0) {
          Tip(kMultiSaveFailed + HttpLastReplyStatus().strMesg);
          return SaveOutcome::Failed;
        }
        entry.tickets.erase(a.key);
        if (current) currentTickets.erase(a.key);
      }
      if (a.rest <= 0 || !a.row) continue;
      ScanRecord rec;
      rec.cMainClrName = a.row->MainColor;
      rec.cMatchClrName = a.row->MatchColor;
      rec.cChiMa = m_settings.m_bIgnoreSize ? CString() : a.size;
      // Sends what is still missing, not the whole typed amount; the weight is the matching rest.
      rec.pieces = a.rest;
      rec.weight = a.restWeight;
      rec.nSeZu = a.rowNo;
      rec.orderRecordId = entry.header.ID;
      CDBTransceiveRecordsData record;
      FillTransceiveRecord(entry.header, *a.row, rec, m_nMode, m_process, m_workerId, m_settings.m_bInputWeight,
                           record);
      // Replaces the operation type that FillTransceiveRecord has just set for scanned codes, so
      // these lines must stay after that call.
      record.cOperatype = u"按件数";
      record.nOperatype = 2;
      CString mesg;
      const long long id = record.RequestSave(mesg);
      if (id <= 0) {
        Tip(kMultiSaveFailed + mesg);
        return SaveOutcome::Failed;
      }
      // The id is what a later replacement needs to delete this record, so it is set before the
      // ticket is stored.
      rec.savedRecordId = id;
      entry.tickets[a.key] = rec;
      if (current) currentTickets[a.key] = rec;
    }
  }

  // Yarn records, per order; a failed order keeps its rows for the next save.
  CString yarnFailure;
  // The loop erases while it walks: erase returns the next entry, and a failed order steps on with
  // ++it. Whatever is left in the map afterwards has failed.
  for (auto it = yarnRows.begin(); it != yarnRows.end();) {
    CDBYarnRecipientsRecordList records;
    MakeYarnRecords(it->second,
                    {it->first, m_nMode, PageHost().g_factoryCode, PageHost().m_currentUser.cUserID, m_workerId},
                    records);
    // Rows that yield no record are dropped without a request and do not count as a failure.
    if (records.GetCount() == 0) {
      it = yarnRows.erase(it);
      continue;
    }
    CDBYarnRecipientsRecordList reply;
    CString mesg;
    if (records.RequestAddList(&reply, &mesg) == 0) {
      // A later failure overwrites an earlier one, so the tip shows the last message.
      yarnFailure = mesg;
      ++it;
      continue;
    }
    // The page's own yarn rows are emptied and loaded afresh, since the typed amounts are now
    // records. This reads it->first, so the entry is erased afterwards.
    if (it->first == m_currentOrder) {
      m_yarnRows.clear();
      if (m_settings.m_bInputYarn) LoadYarnData();
      if (m_yarnGrid) {
        m_yarnGrid->SetTableData(m_yarnRows);
        m_yarnGrid->RefreshGrid(TRUE);
      }
      if (m_settings.m_bInputYarn) RecalcYarnEstimates();
    }
    it = yarnRows.erase(it);
  }
  if (!yarnRows.empty()) {
    // The counts are saved; the yarn stays typed and kept, so the next 保存 sends only the yarn.
    Tip(u"工序收发成功！ 纱线收发失败:" + yarnFailure);
    return SaveOutcome::YarnFailed;
  }
  // Reached only when pieces and yarn are both saved. The earlier returns leave the flag alone, so
  // input that was not saved still counts as typed.
  m_bInputDirty = FALSE;
  return SaveOutcome::Saved;
}

// The order number is copied before m_currentOrder is emptied. SelectOrder then gets an order that
// differs from the current one and selects it anew.
void CDlgTabMultiNew::ReloadAfterSave() {
  ClearAfterSave();
  ActiveTicketList().ClearTicketRows();
  const CString copy = m_currentOrder;
  m_currentOrder.Empty();
  if (!copy.IsEmpty()) SelectOrder(copy);
}

void CDlgTabMultiNew::OnSave() { SaveInput(TRUE); }

// TRUE means that nothing is left unsaved, which includes the case where there was nothing to
// save. With reload the order is selected again after the save; without it the page is just
// cleared.
BOOL CDlgTabMultiNew::SaveInput(BOOL reload) {
  ActiveTicketList().ClearCodeEdit();
  if (m_workerId.IsEmpty()) {
    Tip(u"请选择员工！");
    Speak(u"员工错误");
    return FALSE;
  }
  // Input kept for other orders counts as typed, even when the current order has none.
  if (!m_bInputDirty && !KeptInputUnsaved(orderInputs, yarnRows, m_settings.m_bIgnoreSize)) {
    if (reload) ReloadAfterSave();
    ShowColoredTip(u"提交成功", kTipBlue, 2);
    SpeakIfSound(m_nMode == 0 ? u"发出成功" : u"收回成功");
    return TRUE;
  }
  if (!CheckAndKeepCurrentOrder()) return FALSE;
  bool yarnToSave = false;
  // Becomes true once any kept order holds yarn weight and is handed to the amount check together
  // with the pieces.
  for (const auto& [order, rows] : yarnRows) yarnToSave = yarnToSave || YarnRowsHoldWeight(rows);
  AmountCheckHooks hooks;
  // The order's fixed single weight is the reference when it is enabled; otherwise the reference
  // is summed from the order's weights for that row and size.
  hooks.reference = [this](int rowNo, const CString& size) {
    return m_orderBase.fWeightSingleEnable != 0 ? m_orderBase.fWeightSingle
                                                : m_orderWeights.SumWeight(rowNo, size, FALSE);
  };
  hooks.tolerance = [this](double actual, double reference) { return CheckWeightTolerance(actual, reference); };
  switch (CheckSaveAmounts(orderInputs, m_settings.m_bIgnoreSize, m_nMode, yarnToSave, hooks)) {
    case AmountCheckResult::TooHeavy:
      ShowMessageBox(u"收发重量数额过大，请重新检查！", u"提示", MB_OK);
      return FALSE;
    case AmountCheckResult::Refused:
      return FALSE;
    case AmountCheckResult::NoData:
      Tip(u"无有效数据！");
      return FALSE;
    case AmountCheckResult::Passed:
      break;
  }
  // YarnFailed takes this branch too. Nothing is cleared, so the yarn rows stay for the next save.
  if (SaveCurrentOrder() != SaveOutcome::Saved) {
    SpeakIfSound(m_nMode == 0 ? u"收发失败" : u"收回失败");
    return FALSE;
  }
  ShowColoredTip(u"提交成功", kTipBlue, 2);
  SpeakIfSound(m_nMode == 0 ? u"收发成功" : u"收回成功");
  if (reload) {
    ReloadAfterSave();
  } else {
    ClearAfterSave();
    ActiveTicketList().ClearTicketRows();
  }
  return TRUE;
}

// Needs a process and an order. Typed counts are thrown away after a question, then the service's
// unsent counts are fetched and written into the grid as typed input. Nothing is saved here.
void CDlgTabMultiNew::OnInputUnsent() {
  if (m_lastProcess.IsEmpty()) {
    LOG(WARNING) << "获取工序信息失败！";
    Tip(u"请选择工序！");
    return;
  }
  if (m_currentOrder.IsEmpty()) {
    Tip(u"请先选择加工单！");
    return;
  }
  if (!m_colorSizeGrid) return;
  CDlgBCGGrid::DataMap rows;
  m_colorSizeGrid->GetTableData(rows);
  std::map<int, ColourRowInput> typed;
  CollectCountRows(rows, typed, TRUE);
  if (!typed.empty()) {
    if (ShowMessageBox(u"将清除当前发织单录入的界面数据及条码记录，是否继续？", u"提示：",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // The number is copied because m_currentOrder is emptied before the kept input is removed. The
    // flag is lowered before SelectOrder, as the typed input has been given up by then.
    const CString copy = m_currentOrder;
    m_currentOrder.Empty();
    RemoveOrder(copy);
    m_bInputDirty = FALSE;
    SelectOrder(copy);
    ReloadTicketList();
    RebuildCountGrid();
    UpdateTotals();
  }
  const CDBResultRequest request = CDBTransceiveRecordsData::MultiUnsentRequest(m_currentOrder, m_nMode, m_process.ID);
  std::unique_ptr<CStandardResult> reply = request.Send();
  if (!reply) return;
  std::vector<UnsentElement> elements;
  if (!reply->IsSuccess()) {
    Tip(request.Text() + u"\r\n mesg: " + reply->mesg + reply->data);
  } else if (reply->ParseData() && reply->IsDataArray()) {
    for (int i = 0; i < reply->GetDataArray(); ++i)
      elements.push_back({reply->GetItemInt(i, u"nRowNo"), reply->GetItemString(i, u"cChiMa"),
                          reply->GetItemInt(i, u"nQuantity"), reply->GetItemInt(i, u"nReceiptNum")});
  }
  // Read again because the branch above may have rebuilt the grid since the first reading.
  m_colorSizeGrid->GetTableData(rows);
  const CDlgBCGGrid::DataMap before = rows;
  FillUnsentRows(rows, elements,
                 [this](int rowNo, const CString& size) { return m_orderWeights.SumWeight(rowNo, size, FALSE); });
  // The snapshot gives WriteCountRow the old and the new row side by side. at() throws for a
  // missing key, so FillUnsentRows must change rows and not add any.
  for (const auto& [key, row] : rows) WriteCountRow(key, before.at(key), row);
  UpdateTotals();
  if (!rows.empty()) {
    m_bInputDirty = TRUE;
    RecalcYarnEstimates();
  }
}
