// 工序收发: posting the record, the ticket scan and the order load.
#include <glog/logging.h>

#include <set>

#include "AppHelpers.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DlgWeightReceiverNew.h"
#include "FrameWnd.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "Speech.h"

// Takes an entry from scanned ticket or chosen order to a posted record. A scan resets the entry,
// looks the ticket up, uses the function below to test for a repeat, loads the order, fills the
// input rows and, with auto-save on, goes straight into OnSave. That function returns no value
// when a count could not be fetched, which callers must keep apart from a count of zero. A repeat
// that is allowed is remembered in m_pendingReplace and settled by OnSave after the new record is
// posted. Choosing an order by hand takes the shorter path through OnOrderChanged, which shares
// m_orderInfo and the unit weights with the scan.
std::optional<TicketTypeCount> TicketTypeAndCount(
    const CString& barCode, const CString& process, BOOL processSendReceive,
    const std::function<std::optional<int>(const CString&, const CString&, int)>& ticketPieces) {
  // The type the record of this ticket will get: a send-and-receive process sends first, then
  // receives; a receive-only process always receives.
  TicketTypeCount result;
  if (processSendReceive) {
    const auto sent = ticketPieces(barCode, process, 0);
    if (!sent) return std::nullopt;
    if (*sent == 0) return result;
    result.type = 1;
  } else {
    result.type = 1;
  }
  const auto done = ticketPieces(barCode, process, 1);
  if (!done) return std::nullopt;
  result.pieces = *done;
  return result;
}

// Sums the order's weights per colour group and size. Every group starts with all sizes of the
// order at 0, so a size without a weight is still found. With sizes S and M, weights S 0.12, S
// 0.05 and M 0.20 in group 1 give S 0.17 and M 0.20.
std::map<int, std::map<CString, double>> BuildUnitWeightMap(const CDBWeavingOrderAllDataInfo& order) {
  std::map<int, std::map<CString, double>> map;
  std::set<int> groups;
  for (int i = 0; i < order.weights.GetCount(); ++i)
    if (const auto* weight = order.weights.GetAtIndex(i)) groups.insert(weight->nRowNo);
  for (int group : groups) {
    std::map<CString, double> sizes;
    for (const CString& size : order.sizes) sizes[size] = 0.0;
    for (int i = 0; i < order.weights.GetCount(); ++i) {
      const auto* weight = order.weights.GetAtIndex(i);
      if (!weight || weight->nRowNo != group) continue;
      // A weight whose size is not among the order's sizes is left out, not added as a new size.
      if (auto entry = sizes.find(weight->cChiMa); entry != sizes.end()) entry->second += weight->fWeight;
    }
    map.emplace(group, std::move(sizes));
  }
  return map;
}

void CDlgWeightReceiverNew::PlaySoundFile(const char16_t* name) const {
  if (!PageHost().m_sysSet.sys_AudioTip) return;
  const CString path = PageHost().m_strDataRoot + u"\\运行库\\订单模块\\res\\Audio\\" + name;
  // SND_ASYNC lets the entry go on while the sound plays, and SND_NODEFAULT keeps Windows from
  // playing its default sound when the file is missing.
  PlaySound(path, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void CDlgWeightReceiverNew::Speak(const CString& text) const { PageHost().SpeakText(text, TRUE); }

// Posts the entry and then updates the page. The button goes off first so that a second click
// cannot post the same entry, and each way out passes through FinishSave, which sets it again.
void CDlgWeightReceiverNew::OnSave() {
  CWnd* save = GetDlgItem(IDC_WR_SAVE);
  if (save) save->EnableWindow(FALSE);
  CDBTransceiveRecordsData record;
  if (BuildTransRecord(record) != 1) {
    PlaySoundFile(u"Error.wav");
    FinishSave();
    return;
  }
  // A weight exactly at the limit is refused too. The test stands before the post, so nothing has
  // to be taken back.
  if (record.fReceiptWeight >= kWeightLimit) {
    ShowPromptBox(u"收发重量数额过大，请重新检查！");
    FinishSave();
    return;
  }
  CString message;
  const long long id = record.RequestSave(message);
  // A re-scanned ticket replaces its earlier record, only once the new one is posted: the service
  // keeps the newest record of the ticket, process and type. When that fails the new record is
  // taken back, so the earlier one stays alone.
  if (id != 0 && m_pendingReplace) {
    const PendingReplace replace = *m_pendingReplace;
    if (!CDBTransceiveRecordsData::RequestDeleteDuplicateBarCode(replace.barCode, replace.processId, replace.type)) {
      CString newId;
      // The replacement stays pending and the input rows stay filled on this path, so saving again
      // repeats the exchange.
      newId.Format(u"%d", id);
      if (!CDBTransceiveRecordsData::RequestDeleteByIds(newId, PageHost().m_currentUser.cUserID))
        LOG(ERROR) << "工序收发: the replacing record " << id << " could not be taken back";
      Tip(u"重复扫描更新失败！");
      PlaySoundFile(u"Fail.wav");
      FinishSave();
      return;
    }
    m_pendingReplace.reset();
  }
  if (id != 0) {
    // The ID is set before AddRecordRow, because deleting and correcting the row later find the
    // record by its ID cell.
    record.ID = id;
    Tip(u"收发成功！");
    PlaySoundFile(u"Pass.wav");
    ClearInputRows({u"cProName", u"cUserID"});
    if (m_nReceiveType == 0)
      PostMessage(UM_FOCUS_BARCODE_CELL);
    else
      FocusInputRow(u"cUserID");
    AddRecordRow(&record);
  } else {
    Tip(CString(u"收发失败！") + message);
    PlaySoundFile(u"Fail.wav");
  }
  FinishSave();
}

void CDlgWeightReceiverNew::FinishSave() {
  // In mode 0 with auto-save the button stays off, as the entry mode has it.
  if (CWnd* save = GetDlgItem(IDC_WR_SAVE)) save->EnableWindow(m_nReceiveType != 0 || !m_bAutoSaveByBarCode);
}

// Loads the order into m_orderInfo and returns the verdict of CheckOrderState. An order that is
// not found leaves m_orderInfo reset, so no data of the previous order is used with the new code.
BOOL CDlgWeightReceiverNew::LoadOrder(const CString& order) {
  if (!m_orderInfo.RequestDetail(order)) {
    m_orderInfo.Reset();
    Tip(u"加工单不存在！");
    Speak(u"加工单不存在！");
    return FALSE;
  }
  return CheckOrderState(m_orderInfo.rd);
}

// Each early return comes before FillInputFromTicket, so a refused ticket does not fill the rows
// or reach the auto-save.
void CDlgWeightReceiverNew::OnBarcodeScanned(const CString& scanned) {
  ResetCurrentEntry();
  if (scanned.IsEmpty()) {
    ClearInputRows({});
    Tip(u"请输入条码");
    Speak(u"请输入条码");
    return;
  }
  if (!m_barCodeRd.RequestByCode(scanned) || m_barCodeRd.cWeaveOrder.IsEmpty()) {
    m_barCodeRd.Reset();
    Tip(u"条码不存在！");
    Speak(u"条码不存在");
    return;
  }
  CString code = scanned;
  m_bTicketFromLabel = FALSE;
  if (!m_barCodeRd.cProductCode.IsEmpty()) {
    // A ticket with a product code counts as a single piece, and from here on that code stands for
    // it in the repeat test and in the replacement.
    code = m_barCodeRd.cProductCode;
    m_barCodeRd.nQuantity = 1;
    m_bTicketFromLabel = TRUE;
  }
  m_nColorGroup = m_barCodeRd.nSeZu;

  // The duplicate test asks with the type the record of this ticket will get.
  CDBProcessList& processes = PageHost().g_processList;
  if (processes.IsEmpty()) processes.RequestList(0);
  const CDBProcessData* process = processes.FindByName(m_strProcessName);
  // When the process is not in the list, the receive button decides: not checked means send and
  // receive, checked means receive only.
  const BOOL sendReceive = process ? process->bSendReceive == 1 : IsDlgButtonChecked(IDC_WR_RECEIVE) != BST_CHECKED;
  const auto already = TicketTypeAndCount(code, m_strProcessName, sendReceive, ServiceTransRecordCounts().ticketPieces);
  if (!already) {
    Tip(kTransCountFailed);
    return;
  }
  if (already->pieces > 0) {
    // Any rule but 0 forbids the repeat and ends the scan. Rule 0 lets it go on, and the earlier
    // record is replaced at saving.
    if (m_nBarcodeRepeatRule != 0) {
      CString text;
      text.Format(u"此条码已%s,禁止重%s！", already->type == 0 ? u"发出" : u"收回", already->type == 0 ? u"发" : u"收");
      Tip(text, 1);
      if (PageHost().m_sysSet.sys_AudioTip) Speak(u"条码已收发");
      return;
    }
    if (PageHost().m_sysSet.sys_AudioTip) Speak(u"条码已收发");
    // The replacement needs the process ID for the service, so it is noted only for a known
    // process.
    if (process)
      m_pendingReplace = PendingReplace{code,
                                        m_strProcessName,
                                        process->ID,
                                        already->type,
                                        already->pieces,
                                        m_barCodeRd.cWeaveOrder,
                                        m_barCodeRd.nSeZu,
                                        m_barCodeRd.cChiMa};
  }
  if (!LoadOrder(m_barCodeRd.cWeaveOrder)) return;
  m_strOrderCode = m_barCodeRd.cWeaveOrder;
  BuildUnitWeights();
  FillInputFromTicket(m_barCodeRd);
  if (m_bAutoSaveByBarCode) {
    OnSave();
    LOG(INFO) << "m_bAutoSaveByBarCode:自动保存";
  }
}

// Runs when an order is chosen by hand. An empty order just resets the entry and the process
// choices.
void CDlgWeightReceiverNew::OnOrderChanged(const CString& order) {
  ResetCurrentEntry();
  if (order.IsEmpty()) {
    RefreshProcessOptions();
    return;
  }
  if (!LoadOrder(order)) return;
  BuildUnitWeights();
  m_strOrderCode = order;
  FillInputFromOrder();
  RefreshProcessOptions();
  SetColorPopupRows(m_orderInfo.colorRows);
  SetInputGridOptions(m_pInputGrid.get(), u"cChiMa", m_orderInfo.sizes);
  // An order without sizes has nothing to estimate.
  if (!m_orderInfo.sizes.empty()) UpdateEstimatedWeight(m_orderInfo.sizes.front());
  LoadWeightWarning();
}

void CDlgWeightReceiverNew::BuildUnitWeights() { m_mapUnitWeights = BuildUnitWeightMap(m_orderInfo); }

void CDlgWeightReceiverNew::UpdateEstimatedWeight(const CString& size) {
  if (!m_pInputGrid) return;
  const double unit = GetUnitWeight(size);
  SetInputGridDouble(m_pInputGrid.get(), u"WeightReceive_fUnitWeight", unit);
  // The estimate is pieces times unit weight, so 20 pieces at 0.15 give 3.
  SetInputGridDouble(m_pInputGrid.get(), u"fReceiptWeight", DBLeadingInt(InputValue(u"nReceiptNum")) * unit);
}

void CDlgWeightReceiverNew::FillInputFromOrder() {
  if (!m_pInputGrid) return;
  CJumpGrid* grid = m_pInputGrid.get();
  const CDBWeavingOrderRd& rd = m_orderInfo.rd;
  ApplyProcessRate();
  SetInputGridDouble(grid, u"WeightReceive_fUnitWeight", rd.fPerWeight);
  SetInputGridDouble(grid, u"fWasteYarnWeight", rd.fWasteYarnWeight);
  SetInputValue(u"cKuanhao", rd.cKuanhao);
  for (int i = 0; i < 10; ++i) {
    CString key;
    // The cells are numbered from 1 and the array from 0: cUserDefine1 shows entry 0 and
    // cUserDefine10 entry 9. A cell missing from the grid is skipped.
    key.Format(u"cUserDefine%d", i + 1);
    if (CBCGPGridItem* item = GetInputGridValueItem(grid, key)) SetGridItemDateText(item, rd.cUserDefine[i]);
  }
}
