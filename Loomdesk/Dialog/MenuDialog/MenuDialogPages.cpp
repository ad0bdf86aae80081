#include "MenuDialogPages.h"

#include "DlgSizeMgn.h"
#include "FunctionPageCache.h"

void RegisterMenuDialogPages() { LOOM_REGISTER_PAGE(CDlgSizeMgnTab); }
