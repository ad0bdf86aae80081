// Scanning on the batch stock page: a bundle ticket or garment label checked, booked at once as a
// one-line document, counted and listed; a scanned record deleted again.
#include <glog/logging.h>

#include <algorithm>
#include <memory>

#include "AppHelpers.h"
#include "DBBarCodeRd.h"
#include "DBProductInfo.h"
#include "DlgInputWeight.h"
#include "DlgTabMultiForStock.h"
#include "GlobalSettingKeys.h"
#include "InputGrid.h"
#include "MultiCountGrid.h"
#include "MultiForStockDocument.h"
#include "MultiForStockScanRules.h"
#include "PageHost.h"
#include "StandardResult.h"

namespace {

// Any value other than 0 turns on the approval argument when SwitchScanOrder reads an order.
constexpr const auto& kNeedsApproval = globalkey::OrderNeedsApproval;

}  // namespace

void CDlgTabMultiForStock::ScanRefusal(const CString& tip, int seconds, const CString& spoken) {
  ShowColoredTip(tip, kTipRed, seconds);
  PageHost().SpeakText(spoken, TRUE);
}

CString CDlgTabMultiForStock::GetTicketBarcodeOfLabel(const CString& code) {
  return CDBBarCodeRdData::RequestBarCodeOfProduct(code);
}

// Fills only colours and size from the label and returns its order code. An empty result means the
// label was not found, and the item is then unchanged.
CString CDlgTabMultiForStock::LookupProductLabel(const CString& code, ScannedTicket& item) {
  CDBProductInfo label;
  if (!label.RequestByCode(code, 1)) return CString();
  item.mainName = label.cMainClrName;
  item.mainInfo = label.cMainClrInfo;
  item.matchName = label.cMatchClrName;
  item.matchInfo = label.cMatchClrInfo;
  item.size = label.cChiMa;
  return label.cWeaveOrder;
}

// Makes another order the current one and then runs the same code through CheckScannedBarcode
// again. The scan order has to be replaced before that second run, because the decision is taken
// against it.
int CDlgTabMultiForStock::SwitchScanOrder(const CString& order, const CString& code, int passOn) {
  CString message;
  const BOOL read =
      m_curOrder.RequestOneChecked(order, PageHost().g_factoryCode, TRUE,
                                   PageHost().GetGlobalSettingInt(kNeedsApproval, 0) != 0, FALSE, TRUE, TRUE, message);
  if (!read) {
    LOG(INFO) << "读取加工单信息失败！ " << message.ToUtf8();
    ShowColoredTip(message.IsEmpty() ? CString(u"读取加工单信息失败！") : message, kTipRed, 2);
    // The order grid goes back to the order scanned so far; the scan order and style members have
    // not been changed at this point.
    SetOrderValue(u"cCode", m_strScanOrderCode);
    return 0;
  }
  // Kept before the member is overwritten, as the comparison below needs the old style.
  const CString previousStyle = m_strScanKuanhao;
  m_strScanOrderCode = order;
  m_strScanKuanhao = m_curOrder.cKuanhao;
  m_strCurOrderCode = order;
  SetOrderValue(u"cCode", order);
  ReloadCurrentOrder(0);
  // Tells whether the spoken count gets its unit word. The first order scanned has no previous
  // style and counts as unchanged, and "a01" after "A01" is no change either, since case is
  // ignored.
  const int styleChanged = !previousStyle.IsEmpty() && previousStyle.CompareNoCase(m_strScanKuanhao) != 0 ? 1 : 0;
  CheckScannedBarcode(code, passOn, styleChanged);
  return 0;
}

// Takes one scan from code to booked line. DecideStockScan answers with a refusal, a change of
// order, nothing to do, or a booking; only a booking goes on to the issuer check, the optional
// weight and the submit. Counts, records and grids are touched after the submit succeeded, so a
// refused scan leaves them as they were.
int CDlgTabMultiForStock::CheckScannedBarcode(const CString& scanned, int passOn, int bSayJian) {
  if (GetDlgItem(IDC_STOCK_SIZES)) GetDlgItem(IDC_STOCK_SIZES)->EnableWindow(FALSE);
  // Provisional: a booking brings its own barcode, which replaces this before the line is built.
  m_strCurBarCode = ScanRecords::Key(scanned);
  StockScanServices services;
  // The decision reaches the database and this page only through these three functions, which are
  // called while it runs.
  services.fetchTicket = [](const CString& code, CDBBarCodeRdData& ticket) { return ticket.RequestOne(code); };
  services.ticketOfLabel = [this](const CString& code) { return GetTicketBarcodeOfLabel(code); };
  services.readLabel = [this](const CString& code, ScannedTicket& item) { return LookupProductLabel(code, item); };
  const StockScanDecision decision =
      DecideStockScan(scanned, {m_strScanOrderCode, m_settings.m_bAsPackage, &m_scanRecords}, services);
  if (const auto* refusal = std::get_if<StockScanRefusal>(&decision)) {
    ScanRefusal(refusal->tip, refusal->seconds, refusal->spoken);
    return 0;
  }
  if (const auto* other = std::get_if<StockScanSwitch>(&decision))
    return SwitchScanOrder(other->order, other->code, passOn);
  if (std::holds_alternative<StockScanIgnored>(decision)) return 0;
  // The three other outcomes have returned above. If a further one were added without its own
  // branch, std::get would throw here.
  const StockScanBooking& booking = std::get<StockScanBooking>(decision);
  ScannedTicket item = booking.item;
  m_strCurBarCode = booking.barcode;

  // A shipment goes to the order's own issuer only.
  if (m_strDocType == u"FH" && m_curOrder.cCusCode != m_docHeader.cCusCode) {
    ScanRefusal(u"发单方不符！", 2, u"发单方不符");
    return 0;
  }
  if (m_settings.m_bScanWeight) {
    CDlgInputWeight dialog(this);
    // Cancelling the dialog does not cancel the scan: the item keeps the weight it came with and
    // is still booked.
    if (dialog.DoModal() == IDOK) item.weight = dialog.GetWeight();
    // A weight equal to the limit is already too heavy, the same bound CollectEntryLines uses.
    if (item.weight >= kEntryWeightLimit) {
      PageHost().SpeakText(u"重量错误，请检查！", TRUE);
      ShowPromptBox(u"重量数额过大，请重新检查！", MB_OK);
      return 0;
    }
  }
  if (!SubmitScannedLine(item)) return 0;

  // Must be read before another submit replaces it; DeleteScannedRecord later needs this id to
  // delete the booked line.
  item.lineId = m_nLastLineId;
  m_nScannedPieces += item.pieces;
  if (PageHost().m_sysSet.sys_AudioTip) {
    CString count;
    count.Format(u" %d ", m_nScannedPieces);
    if (bSayJian) count += u"件";
    LOG(INFO) << "speak";
    PageHost().SpeakText(count, TRUE);
    LOG(INFO) << "\t end speak";
  }
  // The record has to be added before the pane gets its data further down, or the pane would show
  // the state before this scan.
  m_scanRecords.Add(m_strScanOrderCode, m_curOrder.nTotalQuantity, m_nUnsentTotal, item);
  m_scanRecords.SetOrderStyle(m_strScanOrderCode, m_curOrder.cKuanhao);
  ShowDoneOfTicketRow(item, true);
  CDlgMultiForStockBarCode& pane = ActiveScanPane();
  pane.AddTicketRow(item);
  pane.SetScanData(m_scanRecords, m_curOrder);
  if (pane.GetSafeHwnd() && pane.IsWindowVisible()) pane.SetFocus();
  // From now on SaveEntryLines subtracts the recorded pieces from the entered ones and leaves the
  // grids uncleared.
  m_nInputSource = 2;
  return 1;
}

// Builds a document of one line and sends it through the same CheckDocument and SubmitDocument as
// the entry table, so scans obey the same limits. Returns 1 when saved and 0 when refused, with
// the user already told.
int CDlgTabMultiForStock::SubmitScannedLine(const ScannedTicket& ticket) {
  const CString warehouse0 = HeaderValue(u"cCangKu");
  const CString memo = HeaderValue(u"cMemo");
  m_strDocCode = HeaderValue(u"cCode");
  const CString order = OrderValue(u"cCode");
  const CString style = OrderValue(u"cKuanhao");
  m_strCurOrderCode = order;
  CDBSFMgnRecordsData line;
  // Comes after the document code and current order are set, since it copies both. The order,
  // style and barcode are then written over with the values of this scan.
  FillLineModel(line);
  line.cCode = order;
  line.cKuanhao = style;
  line.cCusCode = m_strCusCode;
  line.fPrice = EntryNumber(OrderValue(u"fPrice"));
  line.cBarCode = m_strCurBarCode;
  line.cChiMa = ticket.size;
  line.nJianshu = ticket.pieces;
  line.fWeight = ticket.weight;
  line.cMainClrName = ticket.mainName;
  line.cMainClrInfo = ticket.mainInfo;
  line.cMainClrCylinder = ticket.mainCylinder;
  line.cMatchClrName = ticket.matchName;
  line.cMatchClrInfo = ticket.matchInfo;
  line.cMatchClrCylinder = ticket.matchCylinder;
  CDBSFMgnRecordsList lines;
  lines.AddCopy(line);
  // A copy, because CheckDocument may replace the warehouse, and the submit has to use the
  // replaced one.
  CString warehouse = warehouse0;
  if (!CheckDocument(lines, order, warehouse, style, m_docHeader.cCusCode)) return 0;
  return SubmitDocument(lines, warehouse, memo);
}

// Writes the done pieces and weight of the ticket's colours and size into the entry table. After a
// booking the kept counts may be carried forward by the ticket; after a deletion they are dropped
// first, so the figures are asked afresh.
void CDlgTabMultiForStock::ShowDoneOfTicketRow(const ScannedTicket& ticket, bool booked) {
  if (!m_gridEntry) return;
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  // When sizes are ignored the empty size stands for all of them, both in the key of the kept
  // counts and in the question.
  const CString size = m_settings.m_bIgnoreSize ? CString() : ticket.size;
  if (!booked) m_doneKept.Forget();
  const StockCellCountsKept::Done done = m_doneKept.AfterBooking(
      {OrderValue(u"cCode"), ticket.mainName, ticket.matchName, size}, ticket.pieces, ticket.weight, [&] {
        StockCellCountsKept::Done asked;
        GetDoneCountAndWeight(ticket.mainName, ticket.matchName, size, 1, asked.pieces, asked.weight);
        return asked;
      });
  const int pieces = done.pieces;
  const double weight = done.weight;
  // Rows are matched by the two colour names alone, and the first match is the only one written.
  for (const auto& [key, row] : rows) {
    if (CountCellText(row, u"MainColor") != ticket.mainName || CountCellText(row, u"MatchColor") != ticket.matchName)
      continue;
    CString count, kilos;
    count.Format(u"%d", pieces);
    kilos.Format(u"%.4f", weight);
    // Ignoring sizes, the figures go to the row's total cells; otherwise to the pair of cells
    // belonging to the ticket's size.
    if (m_settings.m_bIgnoreSize) {
      m_gridEntry->SetCellText(count, static_cast<int>(key), u"nAllJianshu");
      m_gridEntry->SetCellText(kilos, static_cast<int>(key), u"fAllWeight");
    } else {
      m_gridEntry->SetCellText(count, static_cast<int>(key), PiecesKey(ticket.size));
      m_gridEntry->SetCellText(kilos, static_cast<int>(key), WeightKey(ticket.size));
    }
    break;
  }
  UpdateEntryTotals();
}

// The booked line is deleted at the service first, and the local record, count and panes follow
// only on success. A failed deletion therefore leaves the scan listed and countable.
void CDlgTabMultiForStock::DeleteScannedRecord(int lineId, const CString& code) {
  const CString key = ScanRecords::Key(code);
  if (ShowPromptBox(u"是否删除条码" + key + u"的扫描记录？", MB_YESNO) != IDYES) return;
  CString ids, message;
  ids.Format(u"%d", lineId);
  const CString document = m_strDocCode.IsEmpty() ? HeaderValue(u"cCode") : m_strDocCode;
  if (!CDBSFMgnRecordsList::RequestDeleteLines(PageHost().m_currentUser.cUserID, u"删除记录", document, ids,
                                               PageHost().g_factoryCode, message)) {
    ShowColoredTip(u"删除失败！" + message, kTipRed, 2);
    return;
  }
  // May come back empty when the key is not among the records; the count and table are then left
  // alone, while the pane's row is still removed.
  const auto removed = m_scanRecords.Remove(key);
  if (removed) {
    // Held at zero or above: a count of 3 less a record of 5 pieces gives 0.
    m_nScannedPieces = std::max(0, m_nScannedPieces - removed->second.pieces);
    // The entry table shows the current scan order, so a record of another order must not change
    // its cells.
    if (removed->first.CompareNoCase(m_strScanOrderCode) == 0) ShowDoneOfTicketRow(removed->second);
  }
  CDlgMultiForStockBarCode& pane = ActiveScanPane();
  pane.RemoveTicketRow(key);
  pane.SetScanData(m_scanRecords, m_curOrder);
}

// Both scan panes are emptied and given the reset records, whichever of them is active, so neither
// shows counts from before.
void CDlgTabMultiForStock::ResetScanCounters() {
  m_scanRecords.ResetCounters();
  m_doneKept.Forget();
  m_nScannedPieces = 0;
  for (CDlgMultiForStockBarCode* pane : {&m_dlgScan, &m_dlgScanRecord}) {
    pane->ClearScanList();
    pane->SetScanData(m_scanRecords, m_curOrder);
  }
}
