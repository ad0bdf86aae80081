#include "FinancialMgnPages.h"

#include "DlgSalaryReport.h"
#include "FunctionPageCache.h"
#include "ReconciliationPages.h"

void RegisterFinancialMgnPages() {
  RegisterReconciliationPages();
  LOOM_REGISTER_PAGE(CDlgSalaryReport);
}
