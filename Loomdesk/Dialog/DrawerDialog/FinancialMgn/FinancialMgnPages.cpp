#include "FinancialMgnPages.h"

#include "DlgSalaryReport.h"
#include "FunctionPageCache.h"

void RegisterFinancialMgnPages() { LOOM_REGISTER_PAGE(CDlgSalaryReport); }
