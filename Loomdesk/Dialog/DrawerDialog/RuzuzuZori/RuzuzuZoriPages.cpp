#include "RuzuzuZoriPages.h"

#include "DlgDefectiveAndRework.h"
#include "DlgFZDProductDetails.h"
#include "DlgMaterialAndWeight.h"
#include "DlgTabBarCodeMgn.h"
#include "DlgViewPicture.h"
#include "DlgWeaveOrderNew.h"
#include "DlgWeightReceiveSFSum.h"
#include "DlgWeavingOrderSearch.h"
#include "FunctionPageCache.h"
#include "PageHost.h"

void RegisterRuzuzuZoriPages() {
  // One line per page class of the area.
  LOOM_REGISTER_PAGE(CDlgWeavingOrderSearch);
  // The application's material-and-weight window.
  RegisterToolWindowMaker(kMaterialWindowKey, [] { return std::make_unique<CDlgMaterialAndWeight>(nullptr); });
  LOOM_REGISTER_PAGE(CDlgTabBarCodeMgn);
  // The production-details tool window the main frame's box shows.
  RegisterToolWindowMaker(kProductDetailsWindowKey,
                          [] { return std::make_unique<COrderToolDialog<CDlgFZDProductDetails>>(); });
  LOOM_REGISTER_PAGE(CDlgWeaveOrderNew);
  // The send/receive statistics pop-up the main frame's box 未收回统计 shows.
  RegisterToolWindowMaker(kStatisticsPopupKey, [] { return std::make_unique<CToolDialog<CDlgWeightReceiveSFSum>>(); });
  // The application's one floating order-picture window.
  RegisterToolWindowMaker(kOrderPictureWindowKey, [] { return std::make_unique<CDlgViewPicture>(nullptr); });
  LOOM_REGISTER_PAGE(CDlgDefectiveAndRework);
}
