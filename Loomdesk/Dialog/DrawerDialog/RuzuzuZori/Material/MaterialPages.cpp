#include "MaterialPages.h"

#include "AreaWindows.h"
#include "DlgMaterialAndWeight.h"
#include "DlgMaterialPreparation.h"
#include "DlgMaterialPreparationWnd.h"
#include "MaterialPanel.h"
#include "PageHost.h"

void RegisterMaterialPages() {
  // The application's material-and-weight window.
  RegisterToolWindowMaker(kMaterialWindowKey, [] { return std::make_unique<CDlgMaterialAndWeight>(nullptr); });
  // The material-preparation page below the colour proportions of order entry.
  RegisterMaterialPanelMaker([] { return std::make_unique<CDlgMaterialPreparation>(nullptr); });
  // 物料准备 of the orders the order search checked.
  RegisterAreaWindow<MaterialPreparationWindow>([](CWnd* parent, MaterialPreparationWindow& request) -> INT_PTR {
    CDlgMaterialPreparationWnd window(parent);
    window.m_vecOrders = request.orders;
    return window.DoModal();
  });
}
