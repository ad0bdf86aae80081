#include "OrderSearchPages.h"

#include "DlgWeavingOrderSearch.h"
#include "FunctionPageCache.h"

void RegisterOrderSearchPages() {
  // One line per page class of the area.
  LOOM_REGISTER_PAGE(CDlgWeavingOrderSearch);
}
