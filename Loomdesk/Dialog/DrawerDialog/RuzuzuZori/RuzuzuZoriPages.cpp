#include "RuzuzuZoriPages.h"

#include "AreaWindows.h"
#include "DlgDefectiveAndRework.h"
#include "DlgFZDProductDetails.h"
#include "DlgFZDReportDetails.h"
#include "DlgReportGx.h"
#include "DlgSendAndReceiveMgn.h"
#include "DlgViewPicture.h"
#include "DlgWeaveOrderNew.h"
#include "DlgWeavingOrdSearchDetail.h"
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
  LOOM_REGISTER_PAGE(CDlgSendAndReceiveMgn);
  // The order windows the order search and the home page open.
  RegisterAreaWindow<OrderDetailWindow>([](CWnd* parent, OrderDetailWindow& request) -> INT_PTR {
    CDlgWeavingOrdSearchDetail dialog(parent);
    dialog.SetWeaveOrder(request.order);
    dialog.SetOpenMode(request.mode);
    const INT_PTR result = dialog.DoModal();
    request.fieldsChanged = dialog.m_bFieldSetChanged ? TRUE : FALSE;
    return result;
  });
  RegisterAreaWindow<ProcessBacklogWindow>([](CWnd* parent, ProcessBacklogWindow& request) -> INT_PTR {
    CDlgReportGx backlog(parent);
    backlog.strWeaveOrders = request.orders;
    return backlog.DoModal();
  });
  RegisterAreaWindow<ProgressDetailsWindow>([](CWnd* parent, ProgressDetailsWindow& request) -> INT_PTR {
    CDlgFZDReportDetails details(parent);
    details.m_strStyle = request.style;
    return details.DoModal();
  });
}
