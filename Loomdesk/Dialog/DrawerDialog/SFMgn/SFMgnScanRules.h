// The rules of a scan on the stock document page (入库, 出库, 发货, 退货管理) that are not widgets: a
// scanned code must be free in the kind's documents and be a bundle ticket or a garment label,
// and the line's save checks its code again unless the scan that filled it checked it a moment
// ago. The page asks the service and shows the tips through the services it gives.
//
// Which copy is the rule: the page alone refuses a code used in a line of the kind (the service
// stores a line whatever its code), so the save asks again for a line typed or edited after its
// scan; only the save that a scan makes at once (自动保存) takes the scan's answers.
#pragma once

#include <functional>

#include "CString.h"
#include "DBBarCodeRd.h"

struct StockDocumentScanServices {
  // Lines of the kind with the code: above 0 used, 0 free, -1 no answer (the page has said why).
  std::function<int(const CString& code)> barcodeUses;
  // The bundle ticket of the code, or its garment label read as one; FALSE when neither.
  std::function<BOOL(const CString& code, CDBBarCodeRdData& ticket)> fetchTicket;
  // An error tip shown for the seconds.
  std::function<void(const CString& text, int seconds)> tip;
  // The kind's word (入库 ...), after "条码已扫描".
  CString kindWord;
};

// Whether the scanned code is free in the kind's documents; a used one has its tip.
BOOL IsScannedCodeFree(const CString& code, const StockDocumentScanServices& services);

// The ticket of a scanned code (an empty or unknown code has its tip). A garment label's code
// answered with the label's ticket is one piece.
BOOL FetchScannedTicket(const CString& code, CDBBarCodeRdData& ticket, const StockDocumentScanServices& services);

// The save's check of the line's code: kPass, kRefused (tipped), or kRefocus (tipped, and the
// barcode cell opens again). justScanned: the code the scan checked and filled the line from
// just now, for the save it makes at once; that code is not asked again.
enum class LineCodeCheck { kPass, kRefused, kRefocus };
LineCodeCheck CheckLineCode(const CString& code, const CString& justScanned, const StockDocumentScanServices& services);
