#include "MaterialPages.h"

#include "DlgMaterialAndWeight.h"
#include "PageHost.h"

void RegisterMaterialPages() {
  // The application's material-and-weight window.
  RegisterToolWindowMaker(kMaterialWindowKey, [] { return std::make_unique<CDlgMaterialAndWeight>(nullptr); });
}
