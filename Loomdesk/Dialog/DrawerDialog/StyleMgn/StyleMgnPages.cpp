/*
 * Registers one page class, CDlgStyleMgn, through the LOOM_REGISTER_PAGE macro.
 */
#include "StyleMgnPages.h"

#include "DlgStyleMgn.h"
#include "FunctionPageCache.h"

void RegisterStyleMgnPages() { LOOM_REGISTER_PAGE(CDlgStyleMgn); }
