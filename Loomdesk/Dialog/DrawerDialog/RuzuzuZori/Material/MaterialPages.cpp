#include "MaterialPages.h"

#include "DlgMaterialAndWeight.h"
#include "DlgMaterialPreparation.h"
#include "MaterialPanel.h"
#include "PageHost.h"

void RegisterMaterialPages() {
  // The application's material-and-weight window.
  RegisterToolWindowMaker(kMaterialWindowKey, [] { return std::make_unique<CDlgMaterialAndWeight>(nullptr); });
  // The material-preparation page below the colour proportions of order entry.
  RegisterMaterialPanelMaker([] { return std::make_unique<CDlgMaterialPreparation>(nullptr); });
}
