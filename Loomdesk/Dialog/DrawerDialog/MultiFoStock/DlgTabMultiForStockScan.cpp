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
#include "PageHost.h"
#include "StandardResult.h"

namespace {

constexpr const auto& kNeedsApproval = globalkey::OrderNeedsApproval;

ScannedTicket TicketItem(const CDBBarCodeRdData& ticket, const CString& code, int pieces) {
  ScannedTicket item;
  item.code = code;
  item.mainName = ticket.cMainClrName;
  item.matchName = ticket.cMatchClrName;
  item.size = ticket.cChiMa;
  item.mainInfo = ticket.cMainClrInfo;
  item.matchInfo = ticket.cMatchClrInfo;
  item.mainCylinder = ticket.cMainClrCylinder;
  item.matchCylinder = ticket.cMatchClrCylinder;
  item.pieces = pieces;
  return item;
}

}  // namespace

void CDlgTabMultiForStock::ScanRefusal(const CString& tip, int seconds, const CString& spoken) {
  ShowColoredTip(tip, kTipRed, seconds);
  PageHost().SpeakText(spoken, TRUE);
}

CString CDlgTabMultiForStock::GetTicketBarcodeOfLabel(const CString& code) {
  return CDBBarCodeRdData::RequestBarCodeOfProduct(code);
}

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

int CDlgTabMultiForStock::SwitchScanOrder(const CString& order, const CString& code, int passOn) {
  CString message;
  const BOOL read =
      m_curOrder.RequestOneChecked(order, PageHost().g_factoryCode, TRUE,
                                   PageHost().GetGlobalSettingInt(kNeedsApproval, 0) != 0, FALSE, TRUE, TRUE, message);
  if (!read) {
    LOG(INFO) << "读取加工单信息失败！ " << message.ToUtf8();
    ShowColoredTip(message.IsEmpty() ? CString(u"读取加工单信息失败！") : message, kTipRed, 2);
    SetOrderValue(u"cCode", m_strScanOrderCode);
    return 0;
  }
  const CString previousStyle = m_strScanKuanhao;
  m_strScanOrderCode = order;
  m_strScanKuanhao = m_curOrder.cKuanhao;
  m_strCurOrderCode = order;
  SetOrderValue(u"cCode", order);
  ReloadCurrentOrder(0);
  const int styleChanged = !previousStyle.IsEmpty() && previousStyle.CompareNoCase(m_strScanKuanhao) != 0 ? 1 : 0;
  CheckScannedBarcode(code, passOn, styleChanged);
  return 0;
}

int CDlgTabMultiForStock::CheckScannedBarcode(const CString& scanned, int passOn, int bSayJian) {
  if (GetDlgItem(IDC_STOCK_SIZES)) GetDlgItem(IDC_STOCK_SIZES)->EnableWindow(FALSE);
  CString code = ScanRecords::Key(scanned);
  m_strCurBarCode = code;
  if (code.IsEmpty()) return 0;
  if (m_scanRecords.Scanned(code)) {
    ScanRefusal(u"该条码已扫过！", 2, u"重复扫描");
    return 0;
  }
  if (m_settings.m_bAsPackage) m_strCurBarCode = code.Left(std::max(0, code.GetLength() - 2));

  ScannedTicket item;
  CDBBarCodeRdData ticket;
  // The lookup answers a garment label's code with the label's ticket: only a ticket of that very
  // code is a bundle ticket, anything else is read as a label below (one garment).
  if (ticket.RequestOne(code) && ScanRecords::Key(ticket.cBarCode) == code) {
    if (ticket.cWeaveOrder.CompareNoCase(m_strScanOrderCode) != 0)
      return SwitchScanOrder(ticket.cWeaveOrder, code, passOn);
    item = TicketItem(ticket, code, ticket.nQuantity);
  } else {
    const CString ticketCode = GetTicketBarcodeOfLabel(code);
    ScannedTicket label;
    const CString labelOrder = LookupProductLabel(code, label);
    if (!ticketCode.IsEmpty()) {
      CDBBarCodeRdData ofLabel;
      if (!ofLabel.RequestOne(ticketCode)) {
        ScanRefusal(u"条码不存在！", 1, u"条码不存在");
        return 0;
      }
      if (ofLabel.cWeaveOrder.CompareNoCase(m_strScanOrderCode) != 0) {
        if (!m_strScanOrderCode.IsEmpty()) return 0;
        return SwitchScanOrder(ofLabel.cWeaveOrder, code, passOn);
      }
      int pieces = 1;
      if (m_settings.m_bAsPackage) {
        pieces = ofLabel.nQuantity;
        code = ScanRecords::Key(ofLabel.cBarCode);
        m_strCurBarCode = code;
        if (m_scanRecords.Scanned(code)) {
          ScanRefusal(u"该条码已扫过！", 2, u"重复扫描");
          return 0;
        }
      }
      item = TicketItem(ofLabel, code, pieces);
    } else {
      if (labelOrder.IsEmpty()) {
        ScanRefusal(u"条码不存在！", 1, u"条码不存在");
        return 0;
      }
      if (m_settings.m_bAsPackage) {
        ScanRefusal(u"补打烟治不支持按包收发", 2, u"补票收发错误");
        return 0;
      }
      if (labelOrder.CompareNoCase(m_strScanOrderCode) != 0) {
        if (!m_strScanOrderCode.IsEmpty()) return 0;
        return SwitchScanOrder(labelOrder, code, passOn);
      }
      item = label;
      item.code = code;
      item.pieces = 1;
    }
  }

  // A shipment goes to the order's own issuer only.
  if (m_strDocType == u"FH" && m_curOrder.cCusCode != m_docHeader.cCusCode) {
    ScanRefusal(u"发单方不符！", 2, u"发单方不符");
    return 0;
  }
  if (m_settings.m_bScanWeight) {
    CDlgInputWeight dialog(this);
    if (dialog.DoModal() == IDOK) item.weight = dialog.GetWeight();
    if (item.weight >= kEntryWeightLimit) {
      PageHost().SpeakText(u"重量错误，请检查！", TRUE);
      ShowPromptBox(u"重量数额过大，请重新检查！", MB_OK);
      return 0;
    }
  }
  if (!SubmitScannedLine(item)) return 0;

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
  m_scanRecords.Add(m_strScanOrderCode, m_curOrder.nTotalQuantity, m_nUnsentTotal, item);
  m_scanRecords.SetOrderStyle(m_strScanOrderCode, m_curOrder.cKuanhao);
  ShowDoneOfTicketRow(item);
  CDlgMultiForStockBarCode& pane = ActiveScanPane();
  pane.AddTicketRow(item);
  pane.SetScanData(m_scanRecords, m_curOrder);
  if (pane.GetSafeHwnd() && pane.IsWindowVisible()) pane.SetFocus();
  m_nInputSource = 2;
  return 1;
}

int CDlgTabMultiForStock::SubmitScannedLine(const ScannedTicket& ticket) {
  const CString warehouse0 = HeaderValue(u"cCangKu");
  const CString memo = HeaderValue(u"cMemo");
  m_strDocCode = HeaderValue(u"cCode");
  const CString order = OrderValue(u"cCode");
  const CString style = OrderValue(u"cKuanhao");
  m_strCurOrderCode = order;
  CDBSFMgnRecordsData line;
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
  CString warehouse = warehouse0;
  if (!CheckDocument(lines, order, warehouse, style, m_docHeader.cCusCode)) return 0;
  return SubmitDocument(lines, warehouse, memo);
}

void CDlgTabMultiForStock::ShowDoneOfTicketRow(const ScannedTicket& ticket) {
  if (!m_gridEntry) return;
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  int pieces = 0;
  double weight = 0.0;
  GetDoneCountAndWeight(ticket.mainName, ticket.matchName, m_settings.m_bIgnoreSize ? CString() : ticket.size, 1,
                        pieces, weight);
  for (const auto& [key, row] : rows) {
    if (CountCellText(row, u"MainColor") != ticket.mainName || CountCellText(row, u"MatchColor") != ticket.matchName)
      continue;
    CString count, kilos;
    count.Format(u"%d", pieces);
    kilos.Format(u"%.4f", weight);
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
  const auto removed = m_scanRecords.Remove(key);
  if (removed) {
    m_nScannedPieces = std::max(0, m_nScannedPieces - removed->second.pieces);
    if (removed->first.CompareNoCase(m_strScanOrderCode) == 0) ShowDoneOfTicketRow(removed->second);
  }
  CDlgMultiForStockBarCode& pane = ActiveScanPane();
  pane.RemoveTicketRow(key);
  pane.SetScanData(m_scanRecords, m_curOrder);
}

void CDlgTabMultiForStock::ResetScanCounters() {
  m_scanRecords.ResetCounters();
  m_nScannedPieces = 0;
  for (CDlgMultiForStockBarCode* pane : {&m_dlgScan, &m_dlgScanRecord}) {
    pane->ClearScanList();
    pane->SetScanData(m_scanRecords, m_curOrder);
  }
}
