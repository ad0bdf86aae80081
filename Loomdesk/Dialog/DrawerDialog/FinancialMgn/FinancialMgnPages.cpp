#include "FinancialMgnPages.h"

#include "ReconciliationPages.h"

void RegisterFinancialMgnPages() { RegisterReconciliationPages(); }
