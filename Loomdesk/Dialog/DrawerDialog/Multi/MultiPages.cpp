/*
 * Registers CDlgTabMultiNew, the one page class of this area.
 */
#include "MultiPages.h"

#include "DlgTabMultiNew.h"
#include "FunctionPageCache.h"

void RegisterMultiPages() { LOOM_REGISTER_PAGE(CDlgTabMultiNew); }
