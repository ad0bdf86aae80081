// Scanning on the multi-order page: the ticket lists, a scanned ticket or
// label checked, weighed, saved and entered, and an entered ticket deleted.
#include <glog/logging.h>

#include <algorithm>
#include <cmath>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "Decimal.h"
#include "DlgInputWeight.h"
#include "DlgTabMultiNew.h"
#include "FrameWnd.h"
#include "GlobalSettingKeys.h"
#include "HttpHelpers.h"
#include "MultiDatasIns.h"
#include "MultiSave.h"
#include "MultiScanDecision.h"
#include "PageHost.h"
#include "UiHooks.h"

namespace {

constexpr char16_t kWeighingCancelled[] = u"已取消称重，本次扫描未保存！";

BOOL Asked() { return HttpLastReplyStatus().kind == HttpReplyKind::Success; }

}  // namespace

// "%.2f" without trailing zeros and point, followed by 公斤: 1.50 -> 1.5公斤, 2.00 -> 2公斤.
CString SpokenWeight(double weight) {
  CString text;
  text.Format(u"%.2f", weight);
  // Zeros go before the point, and the point shields the whole part: 10.00 becomes 10. and then
  // 10, not 1.
  text.TrimRight(u'0');
  text.TrimRight(u'.');
  return text + u"公斤";
}

// Honours the sound switch. RefuseScan and some error paths call Speak directly and do not look at
// the switch here.
void CDlgTabMultiNew::SpeakIfSound(const CString& text) {
  if (PageHost().m_sysSet.sys_AudioTip) Speak(text);
}

// The result is FALSE in each case, so a caller can return the refusal directly as its own result.
BOOL CDlgTabMultiNew::RefuseScan(const ScanRefusal& refusal) {
  if (refusal.popup)
    ShowTipPopup(refusal.tip, 2, 2);
  else
    Tip(refusal.tip);
  if (!refusal.word.IsEmpty()) Speak(refusal.word);
  return FALSE;
}

BOOL CDlgTabMultiNew::RefuseScan(const CString& tip, const CString& word) { return RefuseScan(ScanRefusal{tip, word}); }

// ---- the ticket lists ----------------------------------------------------------------------------

void CDlgTabMultiNew::OnTicketListClosed() {
  // The setting and the check box follow the closed window. SetCheck sends no click notification,
  // so the check box handler is not run by this.
  m_settings.m_bShowBarCode = FALSE;
  if (auto* check = static_cast<CButton*>(GetDlgItem(IDC_MULTI_BARCODE_RECORD))) check->SetCheck(BST_UNCHECKED);
  // The button works on the count grid, so it is enabled again only while that grid is shown.
  if (m_settings.m_bShowCountGrid) GetDlgItem(IDC_MULTI_INPUT_UNSENT)->EnableWindow(TRUE);
}

// Used for both ticket lists, and twice for the framed one, so it must bear repeating. With create
// it also makes the window, after the close callback and the bar position are set and before the
// states are.
void CDlgTabMultiNew::PrepareTicketList(CDlgMultiBarCode& list, BOOL create, CWnd* parent) {
  if (!parent) parent = this;
  // Weighing on scan follows the weight input setting; a differing value from before is
  // overwritten.
  m_settings.m_bScanWeight = m_settings.m_bInputWeight;
  list.m_fnOnClose = [this] { OnTicketListClosed(); };
  list.SetBarTopPixels(m_settings.m_nBarTopPixels);
  if (create && parent) list.CreateTab(CDlgMultiBarCode::IDD, parent);
  list.SetMode(m_nMode);
  list.SetAsPackage(m_settings.m_bAsPackage, TRUE);
  list.SetScanWeight(m_settings.m_bScanWeight, TRUE);
  list.SetShowCurRecord(m_settings.m_bShowCurRecord, TRUE);
  list.SetPrintProduct(m_settings.m_bPrintProduct, TRUE);
  // Every scan goes through the page's one queue: a scan never enters the handler twice.
  list.scanCallback = [this](const CString& text) { HandOverScan(text); };
  list.deleteCallback = [this](const CString& code) { DeleteTicket(code); };
  list.SetOwnerPage(this);
}

// Builds two lists that show the same scans. The framed one floats in its own window, the embedded
// one takes the place of the count grid while that is hidden.
void CDlgTabMultiNew::CreateTicketLists() {
  m_barCodeFrame.SetTitle(m_nMode == 0 ? u"条码扫描(发出)" : u"条码扫描(收回)");
  m_barCodeFrame.m_fnOnClose = [this] { OnTicketListClosed(); };
  // This first call gives the list its callbacks and mode while its window does not exist yet.
  PrepareTicketList(m_barCodeDlg, FALSE, nullptr);
  m_barCodeFrame.SetChildDialog(&m_barCodeDlg, CDlgMultiBarCode::IDD);
  m_barCodeFrame.Create(IDD_COM_FRAME, this);
  m_barCodeFrame.CenterWindow();
  // The frame made the list: its check boxes take the states now.
  PrepareTicketList(m_barCodeDlg, FALSE, nullptr);
  m_barCodeFrame.ShowWindow(m_settings.m_bShowBarCode ? SW_SHOW : SW_HIDE);
  CClientDC dc(this);
  // 140 pixels at 96 DPI, scaled to the screen: at 144 DPI it gives 210.
  const int least = MulDiv(140, dc.GetDeviceCaps(LOGPIXELSX), 96);
  m_barCodeEmbedded.SetMinPaneHeights(least, least);
  PrepareTicketList(m_barCodeEmbedded, TRUE, this);
  m_barCodeEmbedded.ShowWindow(m_settings.m_bShowCountGrid ? SW_HIDE : SW_SHOW);
  if (auto* check = static_cast<CButton*>(GetDlgItem(IDC_MULTI_BARCODE_RECORD)))
    check->SetCheck(m_settings.m_bShowBarCode ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgTabMultiNew::PushTicketData() {
  // Passes the page's scan maps to the active list. ShowEnteredTicket and DeleteTicket call it
  // after they have changed those maps, so that the list follows.
  ActiveTicketList().SetData(scanList, scanTotals, currentTickets, orderInputs, m_orderRd);
}

void CDlgTabMultiNew::ReloadTicketList() {
  CDlgMultiBarCode& list = ActiveTicketList();
  // The old rows go first, then the new data comes in, and the rows are rebuilt from it;
  // rebuilding before the push would show the previous data.
  list.ClearTicketRows();
  PushTicketData();
  list.RebuildTicketRows();
}

// ---- scanning ------------------------------------------------------------------------------------

std::optional<double> CDlgTabMultiNew::WeighTicket(double start) {
  // Without weighing, the start weight is booked as it is. An empty result means that the scan
  // ends, which keeps it apart from a weight of 0.
  if (!m_settings.m_bScanWeight) return start;
  CDlgInputWeight dialog(this);
  dialog.m_fWeight = start;
  // The frame's scale readings go to the pop-up while it is open, then back.
  const HWND previous = PageHost().m_hScaleReceiver;
  PageHost().OpenScalePort();
  // The receiver is set from the callback because the dialog has no window handle until DoModal
  // has created it.
  dialog.m_fnOnShown = [&dialog] { PageHost().m_hScaleReceiver = dialog.m_hWnd; };
  const INT_PTR result = dialog.DoModal();
  PageHost().m_hScaleReceiver = previous;
  if (result != IDOK) {
    // A cancelled weighing books nothing: the ticket stays out until it is scanned again.
    Tip(kWeighingCancelled);
    return std::nullopt;
  }
  const double weight = dialog.GetWeight();
  // Tested before the weight is spoken, so a refused weight is not announced as taken.
  if (WeightTooHeavy(weight)) {
    SpeakIfSound(u"重量错误，请检查！");
    ShowPromptBox(u"收发重量数额过大，请重新检查！");
    return std::nullopt;
  }
  SpeakIfSound(SpokenWeight(weight));
  return weight;
}

// FALSE comes only from a refused binding. Keeping the worker shown, by rule or by a No to the
// question, lets the scan go on with the present worker.
BOOL CDlgTabMultiNew::TakeAssignee(const CDBBarCodeRdData& ticket) {
  // Without a flagged process the name stays empty, and both decisions below get that empty name.
  const CDBProcessData* machine = PageHost().g_processList.FindFirstWithFlag();
  const CString machineProcess = machine ? machine->cName : CString();
  const AssigneeStep step =
      DecideAssignee(ticket.cAssignName, m_inputGrid.GetInputValue(u"cUserID"), m_inputGrid.GetInputValue(u"cProName"),
                     machineProcess, m_settings.m_bAutoChangeAssignee);
  if (step == AssigneeStep::KeepWorker) return TRUE;
  if (step == AssigneeStep::AskFirst) {
    Speak(u"员工不一致");
    // Yes takes the assignee (按指派), No keeps the worker shown (按当前).
    if (ShowMessageBox(u"当前员工与指派人不符", u"提示", MB_YESNO) != IDYES) return TRUE;
  }
  // A lookup that finds nobody leaves staff null. DecideAssigneeBinding is the one test before
  // staff->cUserID is read, so it has to refuse a null pointer.
  const CDBPersonInfo_VData* staff = m_staffList.FindByUserName(ticket.cAssignName);
  if (const auto refusal = DecideAssigneeBinding(staff, machineProcess)) {
    // A refusal also clears the process, both the remembered one and the one in the input grid.
    m_lastProcess.Empty();
    m_inputGrid.SetInputValue(u"cProName", CString());
    return RefuseScan(*refusal);
  }
  // The grid cell, the name and the id must change together: the grid shows the worker, printing
  // uses the name, and the saved record carries the id.
  m_inputGrid.SetInputValue(u"cUserID", ticket.cAssignName);
  m_workerName = ticket.cAssignName;
  m_workerId = staff->cUserID;
  return TRUE;
}

void CDlgTabMultiNew::OnScanText(const CString& text) { HandleScanCode(text); }

// A snapshot of the page at the moment of the call. CheckScan hands it over as a callback and not
// as a value, because selecting another order during the check changes the order and its entered
// tickets.
ScanContext CDlgTabMultiNew::ScanContextNow(BOOL refuseDuplicates) const {
  ScanContext context;
  context.mode = m_nMode;
  context.currentOrder = m_currentOrder;
  context.processId = m_process.ID;
  context.lastProcess = m_lastProcess;
  context.processName = m_process.cName;
  context.processSendsAndReceives = m_process.bSendReceive != 0;
  context.workerId = m_workerId;
  context.refuseDuplicates = refuseDuplicates;
  context.asPackage = m_settings.m_bAsPackage;
  // Without the setting the default of 1 leaves the refusal off. A value that reads as 0 turns it
  // on, and that includes text without digits, since _wtoi gives 0 for it.
  context.refuseOpenPreviousProcess =
      _wtoi(CDBGlobalSetList::GetShared()->GetValue(globalkey::ScanPreviousNotReceived, u"1")) == 0;
  // Points to the live map and not to a copy, so the context must not outlive the page or be kept
  // beyond its check.
  context.entered = &currentTickets;
  return context;
}

// The check decides whether the code may be entered and fills the ticket; entering then weighs,
// books and saves it. A scan that ends in the check has not touched the grid's counts through
// EnterScannedTicket.
BOOL CDlgTabMultiNew::HandleScanCode(const CString& scanText) {
  CDBBarCodeRdData ticket;
  std::optional<ScanEntry> entry = CheckScan(scanText, ticket);
  return entry && EnterScannedTicket(scanText, ticket, std::move(*entry));
}

// An empty result means that the scan is over, either refused with a message or ended without one.
// The ticket is filled through the reference for the entering step.
std::optional<ScanEntry> CDlgTabMultiNew::CheckScan(const CString& scanText, CDBBarCodeRdData& ticket) {
  // The switch as it stood when the scan came.
  const BOOL refuseDuplicates = CMultiDatasIns::GetInstance()->duplicateTicketMode != 0;
  ScanServices services;
  services.context = [&] { return ScanContextNow(refuseDuplicates); };
  services.fetchTicket = [](const CString& code, CDBBarCodeRdData& found) { return found.RequestByCode(code) != 0; };
  // Another order's ticket switches the order; a No to the unsaved-input question ends the scan.
  services.selectOrder = [this](const CString& order) { return SelectOrder(order, TRUE); };
  // A list that could not be fetched comes back as nullopt and not as an empty list, which would
  // read as an order without any recorded codes.
  services.listCodes = [](const ScanCodesKey& key) -> std::optional<ScanCodesKept::Codes> {
    ScanCodesKept::Codes codes;
    LoadTransCodes(codes, key.order, key.processId, key.recordType);
    if (!Asked()) return std::nullopt;  // the request layer has told why
    return codes;
  };
  services.previousProcessState = [this](const CString& code) {
    return CDBTransceiveRecordsData::RequestBarCodeTransState(code, static_cast<int>(m_process.ID));
  };
  ScanCheck checked = CheckScannedCode(scanText, ticket, m_keptCodes, services);
  // The check has three results: a refusal is shown here, an entry is moved out to the caller, and
  // the remaining case ends the scan without a further message.
  if (const auto* refusal = std::get_if<ScanRefusal>(&checked)) {
    RefuseScan(*refusal);
    return std::nullopt;
  }
  if (auto* entry = std::get_if<ScanEntry>(&checked)) return std::move(*entry);
  return std::nullopt;
}

// The steps are ordered so that each can be undone: worker and weight first, which touch no
// counts, then the grid, then the save, and last the deletion of a replaced record. A failure
// takes out what the earlier steps put in and brings back the earlier entry. Saving the new record
// before deleting the old one means that a failed save costs no existing record.
BOOL CDlgTabMultiNew::EnterScannedTicket(const CString& scanText, const CDBBarCodeRdData& ticket, ScanEntry entry) {
  ScanRecord& rec = entry.record;
  const BOOL replace = entry.replace;
  if (!TakeAssignee(ticket)) return FALSE;
  const auto weight = WeighTicket(WeighingStartWeight(ticket, m_settings.m_bUseMachineWeight));
  if (!weight) return FALSE;
  rec.weight = *weight;

  // The earlier entry of a replaced ticket, taken out only once the new record is saved.
  const auto earlier = currentTickets.find(rec.code);
  // A replacement may concern a record that this page never entered. Then there is nothing to take
  // out of the grid, and the deletion further down goes by barcode instead of by record id.
  const BOOL replacesEntry = replace && earlier != currentTickets.end();
  // A copy, not the iterator: the map entry under this code is overwritten with the new record
  // before the save, and the old values are still needed for putBack and the deletion.
  const std::optional<ScanRecord> earlierEntry =
      replacesEntry ? std::optional<ScanRecord>(earlier->second) : std::nullopt;
  if (replacesEntry) {
    // Its pieces leave the grid first, so the limits see the ticket once.
    RemoveTicketFromCountGrid(*earlierEntry);
  }
  // Does nothing when there was no earlier entry. Otherwise it books the old pieces in the grid
  // and restores the map entry, which undoes both changes made for the replacement.
  const auto putBack = [&] {
    if (!earlierEntry) return;
    double kept = earlierEntry->weight;
    AddTicketToCountGrid(kept, *earlierEntry, FALSE,
                         m_orderWeights.SumWeight(earlierEntry->nSeZu, earlierEntry->cChiMa, FALSE));
    currentTickets[earlierEntry->code] = *earlierEntry;
  };
  // AddTicketToCountGrid can change the weight it is given, so it works on a local value that goes
  // into the record only after success.
  double ticketWeight = rec.weight;
  if (!AddTicketToCountGrid(ticketWeight, rec, m_settings.m_bScanWeight,
                            m_orderWeights.SumWeight(rec.nSeZu, rec.cChiMa, FALSE))) {
    putBack();
    return FALSE;
  }
  rec.weight = ticketWeight;
  m_lastScanText = scanText;
  // Entered for the pre-save step, which keeps the current order's input.
  currentTickets[rec.code] = rec;
  if (!SaveScannedTicket(rec)) {
    // The failed ticket leaves the map and the grid before putBack, so the earlier entry returns
    // to the state it had before the scan.
    currentTickets.erase(rec.code);
    RemoveTicketFromCountGrid(rec);
    putBack();
    SpeakIfSound(m_nMode == 0 ? u"发出失败" : u"收回失败");
    return FALSE;
  }
  // The earlier record goes by its own id when the page entered it, otherwise by code, process and
  // mode.
  if (replace) {
    // The new record stands; now the earlier one goes.
    const BOOL removed =
        earlierEntry ? CDBTransceiveRecordsData::RequestDeleteByIds(
                           [&] {
                             CString id;
                             id.Format(u"%d", earlierEntry->savedRecordId);
                             return id;
                           }(),
                           m_workerId) > 0
                     : CDBTransceiveRecordsData::RequestDeleteDuplicateBarCode(rec.code, m_process.ID, m_nMode) > 0;
    if (!removed) {
      // Both would count: the new record is taken back and the earlier one kept.
      CString id;
      id.Format(u"%d", rec.savedRecordId);
      CDBTransceiveRecordsData::RequestDeleteByIds(id, m_workerId);
      currentTickets.erase(rec.code);
      RemoveTicketFromCountGrid(rec);
      putBack();
      SpeakIfSound(u"收发失败");
      return RefuseScan(u"重复扫描更新失败！", CString());
    }
    // ShowEnteredTicket adds the new ticket in full, so the old share must go first. With a count
    // of 50, an earlier 12 and a new 10, this leaves 38 and the next step makes it 48.
    if (earlierEntry) {
      ActiveTicketList().RemoveTicketRow(rec.code);
      m_scanPieceCount -= earlierEntry->pieces;
      OrderScanTotals& totals = scanTotals[m_currentOrder];
      totals.InputPiece -= earlierEntry->pieces;
      totals.nTotalWeight -= earlierEntry->weight;
      scanList.erase(std::find(scanList.begin(), scanList.end(), std::make_pair(rec.code, m_currentOrder)));
    }
  }
  ShowEnteredTicket(rec, replace);
  return TRUE;
}

void CDlgTabMultiNew::ShowEnteredTicket(const ScanRecord& rec, BOOL replaced) {
  // Stored a second time because SaveScannedTicket has meanwhile set the record id. The entry made
  // before the save lacks it, and DeleteTicket needs it.
  currentTickets[rec.code] = rec;
  // The order's sent or received total rises for a plain scan; a replacement puts one record in
  // the place of another.
  if (!replaced) (m_nMode == 0 ? m_orderSent : m_orderReceived) += rec.pieces;
  m_scanPieceCount += rec.pieces;
  CString count;
  count.Format(u" %d ", m_scanPieceCount);
  SpeakIfSound(count + u"件");

  // The scanned ticket becomes the current cell. OnCountGridSelChanged compares with these fields,
  // and RefreshCellCounts asks for the counts of the cell they name.
  m_statusCell.colour = rec.cMainClrName;
  m_statusCell.size = rec.cChiMa;
  m_curCellSize = rec.cChiMa;
  m_curCellOrder = m_currentOrder;
  m_curCellGroup = rec.nSeZu;
  m_bStatusShowCell = TRUE;
  UpdateStatusLine(TRUE);

  scanList.emplace_back(rec.code, m_currentOrder);
  // The order's total quantity is taken once, when its first ticket creates the entry; later
  // tickets only add to it.
  auto [totals, created] = scanTotals.try_emplace(m_currentOrder);
  if (created) totals->second.nTotalQuantity = m_orderRd.nTotalQuantity;
  // Computed from the order's totals and not counted up: 100 sent and 40 received leave 60.
  totals->second.UnReceipt = m_orderSent - m_orderReceived;
  totals->second.InputPiece += rec.pieces;
  totals->second.nTotalWeight = RoundWeight(totals->second.nTotalWeight + rec.weight);

  CDlgMultiBarCode& list = ActiveTicketList();
  list.AddTicketRow(rec.code, rec.cMainClrName, rec.cMainClrInfo, rec.cChiMa, rec.pieces, rec.weight, TRUE);
  PushTicketData();
  UpdateTotals();
  // The ticket's cell as the service now counts it: planned, sent and received, this scan
  // included. A plain scan knows it from the counts its limits asked for; a replacement took
  // an earlier record away and asks again.
  if (m_savedCellCounts && !replaced) {
    SetCellCounts(*m_savedCellCounts);
    m_bStatusShowCell = TRUE;
    UpdateStatusLine(TRUE);
  } else {
    RefreshCellCounts(TRUE, TRUE);
  }
  if (list.GetSafeHwnd() && list.IsWindowVisible()) list.SetFocus();
}

// ---- the save of one ticket ----------------------------------------------------------------------

void CDlgTabMultiNew::FillTransceiveRecord(const CDBWeavingOrderRdForMulti& header, const ColourRowInput& colourRow,
                                           const ScanRecord& rec, int mode, const CDBProcessData& process,
                                           const CString& workerId, BOOL inputWeight,
                                           CDBTransceiveRecordsData& record) {
  // Order data comes from the header, worker and process from the arguments, pieces, weight and
  // code from the scan record. The typed save and the scanned save both use this, so a change here
  // reaches both.
  record.cWeaveOrder = header.cWeaveOrder;
  record.cUCode = header.cUCode;
  record.cJihao = header.cPihao;
  record.fWasteYarnWeight = header.fWasteYarnWeight;
  record.fUnitGongJia = header.fWages;
  // The record has ten separate fields where the header has an array; entry 0 goes to cUserDefine1
  // and entry 9 to cUserDefine10.
  CString* defines[] = {&record.cUserDefine1, &record.cUserDefine2, &record.cUserDefine3, &record.cUserDefine4,
                        &record.cUserDefine5, &record.cUserDefine6, &record.cUserDefine7, &record.cUserDefine8,
                        &record.cUserDefine9, &record.cUserDefine10};
  for (int i = 0; i < 10; ++i) *defines[i] = header.cUserDefine[i];
  record.cDeliveryDate = header.cDeliveryDate;
  record.nRecordType = mode;
  record.nProcessID = process.ID;
  record.cProName = process.cName;
  record.cUserID = workerId;
  record.nSeZu = rec.nSeZu;
  record.nReceiptNum = rec.pieces;
  record.fReceiptWeight = rec.weight;
  record.cBarCode = rec.code;
  record.cChiMa = rec.cChiMa;
  // The kept colour row; a ticket of a row the grid does not hold keeps its own colours.
  const BOOL hasRow = colourRow.RowNo == rec.nSeZu && !colourRow.MainColor.IsEmpty();
  // hasRow needs the same row number and a main colour. A default ColourRowInput, which
  // SaveScannedTicket passes when no row is kept, has no colour, so the ticket's own values are
  // used.
  record.cMainClrName = hasRow ? colourRow.MainColor : rec.cMainClrName;
  record.cMainClrInfo = hasRow ? colourRow.MainColorInfo : rec.cMainClrInfo;
  record.cMainClrCylinder = hasRow ? colourRow.MainColorNo : rec.cMainClrCylinder;
  record.cMatchClrName = hasRow ? colourRow.MatchColor : rec.cMatchClrName;
  record.cMatchClrInfo = hasRow ? colourRow.MatchColorInfo : rec.cMatchClrInfo;
  record.cMatchClrCylinder = hasRow ? colourRow.MatchColorNo : rec.cMatchClrCylinder;
  // With weight input on, the unit weight is the colour row's single weight; otherwise it is the
  // order's per-piece weight.
  record.fUintWeight = inputWeight ? colourRow.fWeightSingle : header.fPerWeight;
  record.cOperatype = rec.labelFlag ? u"按条码-烟治" : u"按条码";
  // SaveCurrentOrder overwrites both operation fields after this call, as its amounts are typed
  // and not scanned.
  record.nOperatype = rec.labelFlag;
}

BOOL CDlgTabMultiNew::SaveScannedTicket(ScanRecord& rec) {
  // Cleared before anything can fail. Otherwise ShowEnteredTicket could take the counts of an
  // earlier ticket for those of this one.
  m_savedCellCounts.reset();
  const CString order = m_orderRd.cWeaveOrder;
  const CString process = m_process.cName;
  const CMultiDatasIns& switches = *CMultiDatasIns::GetInstance();
  TicketLimitSettings settings;
  settings.mode = m_nMode;
  settings.ignoreSize = m_settings.m_bIgnoreSize;
  const std::vector<CString> processes = m_inputGrid.GetInputOptions(u"cProName");
  settings.firstProcess = processes.empty() || processes.front() == process;
  settings.processSendsAndReceives = m_process.bSendReceive != 0;
  settings.refuseOverPrevious =
      _wtoi(CDBGlobalSetList::GetShared()->GetValue(globalkey::ScanPreviousNotReceived, u"1")) == 0;
  settings.allowOverOrderTotal = switches.allowOverOrderTotal;
  settings.receiveOverSentMode = switches.receiveOverSentMode;
  // The requests are passed as functions, so CheckTicketLimits decides which of them are sent.
  // They capture by reference and must not be kept after the call.
  TicketLimitServices services;
  // A count that could not be asked stops the scan: it would let the ticket past the limits.
  services.cellCounts = [&]() -> std::optional<CellCounts> {
    CellCounts counts;
    if (!CDBTransceiveRecordsData::RequestSendOutPieces2(order, rec.nSeZu, rec.cChiMa, process, counts.sent,
                                                         counts.received) ||
        !Asked())
      return std::nullopt;
    return counts;
  };
  services.planned = [&]() -> std::optional<PlannedOfTicket> {
    PlannedOfTicket planned;
    // With sizes, one call gives two numbers: the optional holds the colour group's planned
    // pieces, and planned.size receives the size's own. With sizes ignored, only the group's
    // number is set.
    const std::optional<int> limit = m_settings.m_bIgnoreSize
                                         ? GetPlannedPieces(order, rec.nSeZu)
                                         : GetPlannedPiecesOfSize(order, rec.nSeZu, rec.cChiMa, planned.size);
    if (!limit) return std::nullopt;
    planned.colourGroup = *limit;
    return planned;
  };
  services.previousReceived = [&]() -> std::optional<int> {
    const int received = CDBTransceiveRecordsData::RequestPreProcessRecvNum(order, rec.nSeZu, rec.cChiMa, process);
    if (!Asked()) return std::nullopt;
    return received;
  };
  services.ask = [](const CString& text, UINT type) { return ShowPromptBox(text, type); };
  const std::optional<CellCounts> counts = CheckTicketLimits(rec, settings, services);
  // Empty when a limit refused the ticket or a count was not answered; nothing has been written to
  // the service by then.
  if (!counts) return FALSE;
  // Must come before the lookup in orderInputs, because this step keeps the page's input there and
  // the record takes its colour row from it.
  if (!CheckAndKeepCurrentOrder()) return FALSE;
  const auto kept = orderInputs.find(order);
  // Because the other branch is a temporary, the conditional gives a copy, and the reference keeps
  // it alive to the end of the function. Changes to input would not reach the map.
  const OrderInputData& input = kept != orderInputs.end() ? kept->second : OrderInputData();
  ColourRowInput colourRow;
  if (kept != orderInputs.end())
    if (auto row = input.rows.find(rec.nSeZu); row != input.rows.end()) colourRow = row->second;
  CDBWeavingOrderRdForMulti header;
  if (kept != orderInputs.end()) {
    // The kept header is preferred. The page's order record stands in when the order has no kept
    // input.
    header.CopyForMulti(input.header);
  } else {
    header.CopyForMulti(m_orderRd);
  }
  CDBTransceiveRecordsData record;
  FillTransceiveRecord(header, colourRow, rec, m_nMode, m_process, m_workerId, m_settings.m_bInputWeight, record);
  CString message;
  const long long id = record.RequestSave(message);
  if (id > 0) {
    rec.savedRecordId = id;
    // The record stands: the service counts it in its cell.
    m_savedCellCounts = CountsWithTicket(*counts, m_nMode, rec.pieces);
    return TRUE;
  }
  // The service may know a record the kept codes lack: they are asked afresh at the next scan.
  m_keptCodes.Forget();
  // A refusal names its reason; a save that met no answer says so.
  if (HttpLastReplyStatus().kind == HttpReplyKind::Refused || !message.IsEmpty())
    Tip(CString(u"条码提交错误！") + message);
  else
    Tip(CString(u"条码提交错误！") + kMultiSaveFailed);
  return FALSE;
}

// ---- deleting an entered ticket ------------------------------------------------------------------

BOOL CDlgTabMultiNew::DeleteTicket(const CString& code) {
  // The ticket is found by code alone, and the pair names the order it was scanned for, which need
  // not be the order now shown. The service's record goes first; if that fails the function
  // returns with the page unchanged, so the ticket stays listed and can be deleted again.
  const auto pair = std::find_if(scanList.begin(), scanList.end(), [&](const auto& p) { return p.first == code; });
  if (pair == scanList.end()) return FALSE;
  const CString order = pair->second;
  const auto deleteSaved = [&](const ScanRecord& record) {
    // Ids of -1 and 0 stand for a ticket without a saved record, so there is nothing to ask the
    // service and the page can go on.
    if (record.savedRecordId == -1 || record.savedRecordId == 0) return TRUE;
    CString id;
    id.Format(u"%d", record.savedRecordId);
    if (CDBTransceiveRecordsData::RequestDeleteByIds(id, m_workerId) > 0) return TRUE;
    Tip(u"条码删除失败！");
    return FALSE;
  };
  const auto lowerTotals = [&](const ScanRecord& record) {
    m_scanPieceCount -= record.pieces;
    // These are the totals of the ticket's own order, which may differ from the current one.
    OrderScanTotals& totals = scanTotals[order];
    totals.InputPiece -= record.pieces;
    totals.UnReceipt -= record.pieces;
    // Adding 0.0 turns a negative zero from the rounding into a plain zero, so that no minus sign
    // can show in front of it.
    totals.nTotalWeight = RoundWeight(totals.nTotalWeight - record.weight) + 0.0;
  };
  CDlgMultiBarCode& list = ActiveTicketList();
  if (order == m_currentOrder) {
    const auto found = currentTickets.find(code);
    if (found == currentTickets.end()) return FALSE;
    // A copy, because the map entry is erased at the end of the branch while its values are used
    // throughout.
    const ScanRecord record = found->second;
    if (!deleteSaved(record)) return FALSE;
    RemoveTicketFromCountGrid(record);
    lowerTotals(record);
    list.RemoveTicketRow(code);
    // Counted after the row has been removed, so the deleted ticket is no longer in the number.
    const int count = list.CountPieces(m_currentOrder, record.cMainClrName, record.cMainClrInfo, record.cChiMa);
    if (m_nMode == 0) {
      m_statusCell.cellSent = count;
      m_orderSent -= record.pieces;
    } else {
      m_statusCell.cellReceived = count;
      m_orderReceived -= record.pieces;
    }
    currentTickets.erase(code);
  } else if (auto input = orderInputs.find(order); input != orderInputs.end()) {
    // The order is kept but not shown, so its amounts are lowered in the kept input and the count
    // grid is left alone.
    const auto found = input->second.tickets.find(code);
    if (found == input->second.tickets.end()) return FALSE;
    const ScanRecord record = found->second;
    if (!deleteSaved(record)) return FALSE;
    BOOL amountFound = FALSE;
    if (auto row = input->second.rows.find(record.nSeZu); row != input->second.rows.end()) {
      auto& sizes = row->second.sizes;
      if (auto amount = sizes.find(record.cChiMa); amount != sizes.end()) {
        amountFound = TRUE;
        // The pieces were counted under the size and may also be in the row's all-sizes amount, so
        // both go down. With 30 in size M and 50 for all sizes, deleting 12 leaves 18 and 38. A
        // ticket without a size has just the one key, which avoids taking its pieces off twice.
        std::vector<CString> keys = {record.cChiMa};
        if (!record.cChiMa.IsEmpty()) keys.emplace_back();  // the row's all-sizes amount
        for (const CString& key : keys) {
          auto it = sizes.find(key);
          if (it == sizes.end()) continue;
          it->second.pieces -= record.pieces;
          it->second.weight = RoundWeight(it->second.weight - record.weight) + 0.0;
          // An amount goes once its pieces are used up, whatever weight is left on it.
          if (it->second.pieces <= 0) sizes.erase(it);
        }
        // Neither row nor sizes may be used after this; both refer to the erased entry.
        if (sizes.empty()) input->second.rows.erase(row);
      }
    }
    lowerTotals(record);
    list.RemoveTicketRow(code);
    // The current order's own totals stay: the ticket counted for its own order.
    input->second.tickets.erase(code);
    // The order is dropped once its last row has gone. When no amount was found for the ticket,
    // the entry stays, even without rows.
    if (amountFound && input->second.rows.empty()) orderInputs.erase(input);
  } else {
    list.RemoveTicketRow(code);
  }
  // The pair goes last, so the early returns above leave the ticket findable by its code.
  scanList.erase(std::find_if(scanList.begin(), scanList.end(), [&](const auto& p) { return p.first == code; }));
  PushTicketData();
  UpdateTotals();
  UpdateStatusLine(m_bStatusShowCell);
  // Asks the service again, which replaces the count taken from the list with its own figure.
  RefreshCellCounts(TRUE, TRUE);
  return TRUE;
}

// ---- the counts of the current count-grid cell -------------------------------------------------

LRESULT CDlgTabMultiNew::OnCountGridSelChanged(WPARAM wParam, LPARAM) {
  // A notification from another grid, or one that comes before the count grid exists, is left
  // alone.
  if (!m_colorSizeGrid || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_colorSizeGrid.get()) return 1;
  const CString field = m_colorSizeGrid->GetCurSelFieldId();
  if (field.IsEmpty()) return 0;
  CString size;
  const auto endsWith = [&](const char16_t* tail) {
    const CString end(tail);
    return field.GetLength() >= end.GetLength() && field.Right(end.GetLength()) == end;
  };
  // The two totals columns stand for the row as a whole and therefore have an empty size. They
  // need their own test because their ids do not end in the suffixes checked below.
  if (field == u"nAllJianshu" || field == u"fAllWeight") {
    size.Empty();
  } else if (endsWith(u"nJianshu")) {
    // The size is the part of the field id before the suffix of 8 characters: XLnJianshu gives XL.
    // The weight columns below work alike with 7.
    size = field.Left(field.GetLength() - 8);
  } else if (endsWith(u"fWeight") && field != u"fWeightSingle") {
    size = field.Left(field.GetLength() - 7);
  } else {
    m_bStatusShowCell = FALSE;
    UpdateStatusLine(FALSE);
    return 1;
  }
  CString rowNo, colour;
  m_colorSizeGrid->GetCurSelCellText(rowNo, u"RowNo");
  m_colorSizeGrid->GetCurSelCellText(colour, u"MainColor");
  // The same cell again, including one just set by a scan: the counts are known, so the line is
  // shown without a request.
  if (m_currentOrder == m_curCellOrder && size == m_curCellSize && _wtoi(rowNo) == m_curCellGroup) {
    m_bStatusShowCell = TRUE;
    UpdateStatusLine(TRUE);
    return 1;
  }
  // The cell's fields must all be set before RefreshCellCounts, which reads order, row and size
  // from them.
  m_statusCell.colour = colour;
  m_statusCell.size = size;
  m_curCellSize = size;
  m_curCellOrder = m_currentOrder;
  m_curCellGroup = _wtoi(rowNo);
  RefreshCellCounts(TRUE, TRUE);
  return 1;
}

// The counts belong to the cell named by the m_curCell fields, so these have to be set first.
// Planned pieces that cannot be found show as 0, and not as the number of the cell shown before.
void CDlgTabMultiNew::SetCellCounts(const CellCounts& counts) {
  // The order's cells, fetched once per order; the row totals count every size.
  int sizePieces = 0;
  if (m_settings.m_bIgnoreSize || m_curCellSize.IsEmpty())
    m_statusCell.cellPieces = GetPlannedPieces(m_curCellOrder, m_curCellGroup).value_or(0);
  else if (GetPlannedPiecesOfSize(m_curCellOrder, m_curCellGroup, m_curCellSize, sizePieces))
    m_statusCell.cellPieces = sizePieces;
  else
    m_statusCell.cellPieces = 0;
  m_statusCell.cellSent = counts.sent;
  m_statusCell.cellReceived = counts.received;
}

// With fetch the counts are asked for the current cell; without it the line is redrawn from the
// values held. When no order is set, no request is sent and both counts become 0.
void CDlgTabMultiNew::RefreshCellCounts(BOOL showCell, BOOL fetch) {
  if (fetch) {
    // A failed request leaves both at 0; the request layer reports it.
    CellCounts counts;
    if (!m_curCellOrder.IsEmpty())
      CDBTransceiveRecordsData::RequestSendOutPieces2(m_curCellOrder, m_curCellGroup, m_curCellSize, m_process.cName,
                                                      counts.sent, counts.received);
    SetCellCounts(counts);
  }
  m_bStatusShowCell = showCell;
  UpdateStatusLine(showCell);
}
