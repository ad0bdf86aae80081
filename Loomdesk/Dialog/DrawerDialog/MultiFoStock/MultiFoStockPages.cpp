#include "MultiFoStockPages.h"

#include "DlgTabMultiForStock.h"
#include "FunctionPageCache.h"

void RegisterMultiFoStockPages() { LOOM_REGISTER_PAGE(CDlgTabMultiForStock); }
