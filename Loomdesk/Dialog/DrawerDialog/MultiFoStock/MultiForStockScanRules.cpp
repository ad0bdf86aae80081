// What a scanned code on the batch stock page is, and the done counts kept between scans.
#include "MultiForStockScanRules.h"

#include <algorithm>

namespace {

const StockScanRefusal kRepeated{u"该条码已扫过！", 2, u"重复扫描"};
const StockScanRefusal kUnknown{u"条码不存在！", 1, u"条码不存在"};

ScannedTicket ItemOfTicket(const CDBBarCodeRdData& ticket, const CString& code, int pieces) {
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

bool SameOrder(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// Another order's label: ignored while an order is current, else the page switches to it.
StockScanDecision OtherOrderOfLabel(const CString& order, const CString& code, const StockScanContext& context) {
  if (!context.currentOrder.IsEmpty()) return StockScanIgnored{};
  return StockScanSwitch{order, code};
}

}  // namespace

StockScanDecision DecideStockScan(const CString& scanned, const StockScanContext& context,
                                  const StockScanServices& services) {
  CString code = ScanRecords::Key(scanned);
  if (code.IsEmpty()) return StockScanIgnored{};
  if (context.scanned && context.scanned->Scanned(code)) return kRepeated;
  CString barcode = context.asPackage ? code.Left(std::max(0, code.GetLength() - 2)) : code;
  CDBBarCodeRdData ticket;
  // The lookup answers a garment label's code with the label's ticket: only a ticket of that very
  // code is a bundle ticket, anything else is read as a label (one garment).
  if (services.fetchTicket(code, ticket) && ScanRecords::Key(ticket.cBarCode) == code) {
    if (!SameOrder(ticket.cWeaveOrder, context.currentOrder)) return StockScanSwitch{ticket.cWeaveOrder, code};
    return StockScanBooking{ItemOfTicket(ticket, code, ticket.nQuantity), barcode};
  }
  const CString ticketCode = services.ticketOfLabel(code);
  if (!ticketCode.IsEmpty()) {
    CDBBarCodeRdData ofLabel;
    if (!services.fetchTicket(ticketCode, ofLabel)) return kUnknown;
    if (!SameOrder(ofLabel.cWeaveOrder, context.currentOrder))
      return OtherOrderOfLabel(ofLabel.cWeaveOrder, code, context);
    int pieces = 1;
    if (context.asPackage) {
      pieces = ofLabel.nQuantity;
      code = ScanRecords::Key(ofLabel.cBarCode);
      barcode = code;
      if (context.scanned && context.scanned->Scanned(code)) return kRepeated;
    }
    return StockScanBooking{ItemOfTicket(ofLabel, code, pieces), barcode};
  }
  ScannedTicket label;
  const CString labelOrder = services.readLabel(code, label);
  if (labelOrder.IsEmpty()) return kUnknown;
  if (context.asPackage) return StockScanRefusal{u"补打烟治不支持按包收发", 2, u"补票收发错误"};
  if (!SameOrder(labelOrder, context.currentOrder)) return OtherOrderOfLabel(labelOrder, code, context);
  label.code = code;
  label.pieces = 1;
  return StockScanBooking{label, barcode};
}

StockCellCountsKept::Done StockCellCountsKept::AfterBooking(const StockCellKey& cell, int pieces, double weight,
                                                            const std::function<Done()>& ask) {
  const auto kept = m_cells.find(cell);
  if (kept == m_cells.end()) return m_cells.insert_or_assign(cell, ask()).first->second;
  kept->second.pieces += pieces;
  kept->second.weight += weight;
  return kept->second;
}
