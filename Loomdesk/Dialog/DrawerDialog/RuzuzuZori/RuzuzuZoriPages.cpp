#include "RuzuzuZoriPages.h"

#include "DlgMaterialAndWeight.h"
#include "DlgTabBarCodeMgn.h"
#include "DlgWeavingOrderSearch.h"
#include "FunctionPageCache.h"
#include "LoomdeskApp.h"

void RegisterRuzuzuZoriPages() {
  // One line per page class of the area.
  RegisterPage<CDlgWeavingOrderSearch>(u"CDlgWeavingOrderSearch");
  // The application's material-and-weight window.
  theApp().m_fnMakeMaterialWindow = [] { return std::make_unique<CDlgMaterialAndWeight>(nullptr); };
  RegisterPage<CDlgTabBarCodeMgn>(u"CDlgTabBarCodeMgn");
}
