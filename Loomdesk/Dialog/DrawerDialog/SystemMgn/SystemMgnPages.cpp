#include "SystemMgnPages.h"

#include "DlgStaffMgnTab.h"
#include "FunctionPageCache.h"

void RegisterSystemMgnPages() { LOOM_REGISTER_PAGE(CDlgStaffMgnTab); }
