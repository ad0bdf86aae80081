#include "RuzuzuZoriPages.h"

#include "DlgFZDProductDetails.h"
#include "DlgMaterialAndWeight.h"
#include "DlgTabBarCodeMgn.h"
#include "DlgViewPicture.h"
#include "DlgWeaveOrderNew.h"
#include "DlgWeightReceiveSFSum.h"
#include "DlgWeavingOrderSearch.h"
#include "FunctionPageCache.h"
#include "LoomdeskApp.h"

void RegisterRuzuzuZoriPages() {
  // One line per page class of the area.
  RegisterPage<CDlgWeavingOrderSearch>(u"CDlgWeavingOrderSearch");
  // The application's material-and-weight window.
  theApp().m_fnMakeMaterialWindow = [] { return std::make_unique<CDlgMaterialAndWeight>(nullptr); };
  RegisterPage<CDlgTabBarCodeMgn>(u"CDlgTabBarCodeMgn");
  // The production-details tool window the main frame's box shows.
  theApp().SetProductDetailsWindowMaker(
      {[] { return std::make_unique<CToolDialog<CDlgFZDProductDetails>>(); },
       [](CWnd& window, const CString& order) {
         if (auto* details = dynamic_cast<CDlgFZDProductDetails*>(&window)) details->SetWeaveOrder(order);
       }});
  RegisterPage<CDlgWeaveOrderNew>(u"CDlgWeaveOrderNew");
  // The send/receive statistics pop-up the main frame's box 未收回统计 shows.
  theApp().SetStatisticsPopupMaker([] { return std::make_unique<CToolDialog<CDlgWeightReceiveSFSum>>(); });
  // The application's one floating order-picture window.
  theApp().m_fnMakeOrderPictureViewer = [] { return std::make_unique<CDlgViewPicture>(nullptr); };
}
