#include "RuzuzuZoriPages.h"

#include "DlgColorMgn.h"
#include "DlgDefectiveAndRework.h"
#include "DlgFZDProductDetails.h"
#include "DlgFuliaoMgn.h"
#include "DlgFuliaoRkOrCkRecordSearch.h"
#include "DlgSendAndReceiveMgn.h"
#include "DlgTabYarnMgn.h"
#include "DlgViewPicture.h"
#include "DlgWeaveOrderNew.h"
#include "FunctionPageCache.h"
#include "PageHost.h"

void RegisterRuzuzuZoriPages() {
  // One line per page class of the area.
  // The production-details tool window the main frame's box shows.
  RegisterToolWindowMaker(kProductDetailsWindowKey,
                          [] { return std::make_unique<COrderToolDialog<CDlgFZDProductDetails>>(); });
  LOOM_REGISTER_PAGE(CDlgWeaveOrderNew);
  // The application's one floating order-picture window.
  RegisterToolWindowMaker(kOrderPictureWindowKey, [] { return std::make_unique<CDlgViewPicture>(nullptr); });
  LOOM_REGISTER_PAGE(CDlgDefectiveAndRework);
  LOOM_REGISTER_PAGE(CDlgTabYarnMgn);
  LOOM_REGISTER_PAGE(CDlgColorMgn);
  LOOM_REGISTER_PAGE(CDlgFuliaoMgn);
  LOOM_REGISTER_PAGE(CDlgFuliaoRkOrCkRecordSearch);
  LOOM_REGISTER_PAGE(CDlgSendAndReceiveMgn);
}
