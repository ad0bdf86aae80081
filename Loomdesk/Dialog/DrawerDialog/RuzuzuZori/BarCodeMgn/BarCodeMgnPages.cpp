#include "BarCodeMgnPages.h"

#include "DlgTabBarCodeMgn.h"
#include "FunctionPageCache.h"

void RegisterBarCodeMgnPages() {
  // One line per page class of the area.
  LOOM_REGISTER_PAGE(CDlgTabBarCodeMgn);
}
