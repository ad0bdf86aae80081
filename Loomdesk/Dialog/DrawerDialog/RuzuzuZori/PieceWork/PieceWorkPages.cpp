/*
 * Registers makers that build this area's windows on request; the area handler fills the request
 * with a page instead of showing one.
 */
#include "PieceWorkPages.h"

#include "AreaWindows.h"
#include "DlgWeightReceiveSFSum.h"
#include "DlgWeightReceiveSearch.h"
#include "DlgWeightReceiverNew.h"
#include "FunctionPageCache.h"
#include "PageHost.h"

void RegisterPieceWorkPages() {
  // The send/receive statistics pop-up the main frame's box 未收回统计 shows.
  RegisterToolWindowMaker(kStatisticsPopupKey, [] { return std::make_unique<CToolDialog<CDlgWeightReceiveSFSum>>(); });
  LOOM_REGISTER_PAGE(CDlgWeightReceiveSearch);
  // 工序收发, the page 收发管理 hosts.
  RegisterAreaWindow<PieceWorkPage>([](CWnd*, PieceWorkPage& request) -> INT_PTR {
    auto page = std::make_unique<CDlgWeightReceiverNew>(nullptr);
    // Taken before the move empties page; the callback does not own it, so it works only while the
    // page lives.
    CDlgWeightReceiverNew* made = page.get();
    request.templateId = CDlgWeightReceiverNew::IDD;
    request.outputReport = [made] { made->OnOutputReport(); };
    request.page = std::move(page);
    return IDOK;
  });
}
