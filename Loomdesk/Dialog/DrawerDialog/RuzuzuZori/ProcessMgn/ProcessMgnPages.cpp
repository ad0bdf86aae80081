#include "ProcessMgnPages.h"

#include "DlgTabProcessMgn.h"
#include "FunctionPageCache.h"

// One line per page class of the area.
void RegisterProcessMgnPages() { LOOM_REGISTER_PAGE(CDlgTabProcessMgn); }
