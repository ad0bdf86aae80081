// The checks of a scanned code on the stock document page and of a line's code at its save.
#include "SFMgnScanRules.h"

BOOL IsScannedCodeFree(const CString& code, const StockDocumentScanServices& services) {
  // A negative count is neither free nor reported as scanned: the result is FALSE and no tip is
  // shown here.
  const int uses = services.barcodeUses(code);
  if (uses > 0) services.tip(u"条码已扫描" + services.kindWord, 2);
  return uses == 0;
}

BOOL FetchScannedTicket(const CString& code, CDBBarCodeRdData& ticket, const StockDocumentScanServices& services) {
  if (code.IsEmpty()) {
    services.tip(u"条码不能为空！", 2);
    return FALSE;
  }
  if (!services.fetchTicket(code, ticket)) {
    services.tip(u"条码不存在！", 1);
    return FALSE;
  }
  // The code matched the product and not a single ticket's barcode, so the ticket's own quantity
  // does not apply and one piece is taken.
  if (!ticket.cProductCode.IsEmpty() && ticket.cProductCode.CompareNoCase(code) == 0 &&
      ticket.cBarCode.CompareNoCase(code) != 0)
    ticket.nQuantity = 1;
  return TRUE;
}

LineCodeCheck CheckLineCode(const CString& code, const CString& justScanned,
                            const StockDocumentScanServices& services) {
  if (code.IsEmpty()) {
    services.tip(u"请录入条码", 2);
    return LineCodeCheck::kRefused;
  }
  // A code equal to the one just scanned skips both service requests. The match is exact, so any
  // change to the text brings the full check back.
  if (!justScanned.IsEmpty() && code == justScanned) return LineCodeCheck::kPass;
  CDBBarCodeRdData ticket;
  if (!services.fetchTicket(code, ticket)) {
    services.tip(u"条码不存在！", 1);
    return LineCodeCheck::kRefused;
  }
  const int uses = services.barcodeUses(code);
  if (uses == 0) return LineCodeCheck::kPass;
  if (uses > 0) services.tip(u"条码已扫描" + services.kindWord, 2);
  // Reached for a used code and for a negative count, the latter without a tip from here.
  return LineCodeCheck::kRefocus;
}
