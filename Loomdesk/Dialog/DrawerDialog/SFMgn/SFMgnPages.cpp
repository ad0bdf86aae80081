/*
 * Registers the stock pages with the page factory, along with the handler that builds a stock
 * document page for a request.
 */
#include "SFMgnPages.h"

#include "AreaWindows.h"
#include "DlgKCPD.h"
#include "DlgKCProinvtrans.h"
#include "DlgKCProinvtransRecords.h"
#include "DlgKuCunSearch.h"
#include "DlgSFMgn.h"
#include "DlgSFMgnSearch.h"
#include "FunctionPageCache.h"

void RegisterSFMgnPages() {
  LOOM_REGISTER_PAGE(CDlgKCProinvtrans);
  LOOM_REGISTER_PAGE(CDlgKCProinvtransRecords);
  LOOM_REGISTER_PAGE(CDlgKuCunSearch);
  LOOM_REGISTER_PAGE(CDlgKCPD);
  LOOM_REGISTER_PAGE(CDlgSFMgnSearch);
  // The stock document page 收发管理 hosts.
  RegisterAreaWindow<StockDocumentPage>([](CWnd*, StockDocumentPage& request) -> INT_PTR {
    auto page = std::make_unique<CDlgSFMgn>(request.kind, nullptr);
    // The pointer is taken before ownership moves into the request. The callback does not keep the
    // page alive, so it may run only while the page exists.
    CDlgSFMgn* made = page.get();
    request.templateId = CDlgSFMgn::IDD;
    request.activated = [made] { made->OnTabActivated(); };
    request.page = std::move(page);
    return IDOK;
  });
}
