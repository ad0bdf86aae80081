#include "MultiPages.h"

#include "DlgTabMultiNew.h"
#include "FunctionPageCache.h"

void RegisterMultiPages() { RegisterPage<CDlgTabMultiNew>(u"CDlgTabMultiNew"); }
