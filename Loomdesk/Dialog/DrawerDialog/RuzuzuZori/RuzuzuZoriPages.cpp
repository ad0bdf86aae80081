#include "RuzuzuZoriPages.h"

#include "DlgTabBarCodeMgn.h"
#include "DlgWeavingOrderSearch.h"
#include "FunctionPageCache.h"

void RegisterRuzuzuZoriPages() {
  // One line per page class of the area.
  RegisterPage<CDlgWeavingOrderSearch>(u"CDlgWeavingOrderSearch");
  RegisterPage<CDlgTabBarCodeMgn>(u"CDlgTabBarCodeMgn");
}
