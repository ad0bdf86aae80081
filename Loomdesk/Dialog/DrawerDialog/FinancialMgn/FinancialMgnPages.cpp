/*
 * Registers the financial pages so they can be opened by function, and ties the issuer manager
 * request to its modal pop-up.
 */
#include "FinancialMgnPages.h"

#include "AreaWindows.h"
#include "DlgDuiZhangMgn.h"
#include "DlgOurFactoryInfo.h"
#include "DlgPayrollReportAct.h"
#include "DlgPayrollReportView.h"
#include "DlgPopUpMgn.h"
#include "DlgReceivablesSearch.h"
#include "DlgSalaryReport.h"
#include "DlgSettleRecords.h"
#include "DlgShipReport.h"
#include "DlgTabFaDanFangMgn.h"
#include "DlgTabMaterialCusMgn.h"
#include "DlgTabSupplierMgn.h"
#include "FunctionPageCache.h"
#include "ReconciliationPages.h"

// Has to run before any of these pages is opened; a new page class needs its own line here as well
// as its include.
void RegisterFinancialMgnPages() {
  RegisterReconciliationPages();
  LOOM_REGISTER_PAGE(CDlgSalaryReport);
  LOOM_REGISTER_PAGE(CDlgDuiZhangMgn);
  LOOM_REGISTER_PAGE(CDlgSettleRecords);
  LOOM_REGISTER_PAGE(CDlgShipReport);
  LOOM_REGISTER_PAGE(CDlgTabMaterialCusMgn);
  LOOM_REGISTER_PAGE(CDlgTabSupplierMgn);
  LOOM_REGISTER_PAGE(CDlgTabFaDanFangMgn);
  LOOM_REGISTER_PAGE(CDlgReceivablesSearch);
  LOOM_REGISTER_PAGE(CDlgPayrollReportAct);
  LOOM_REGISTER_PAGE(CDlgPayrollReportView);
  RegisterOurFactoryInfoCommand();
  // 发单方 management in its pop-up, for the order entry.
  RegisterAreaWindow<IssuerManagerWindow>([](CWnd* parent, IssuerManagerWindow& request) -> INT_PTR {
    CDlgPopUpMgn manage(parent);
    // The kind is set before DoModal because the pop-up runs until closed. Its result goes back to
    // the requester, and a new pop-up is built for each request.
    manage.SetPageKind(request.pageKind);
    return manage.DoModal();
  });
}
