#include "PieceWorkPages.h"

#include "DlgWeightReceiveSFSum.h"
#include "DlgWeightReceiveSearch.h"
#include "FunctionPageCache.h"
#include "PageHost.h"

void RegisterPieceWorkPages() {
  // The send/receive statistics pop-up the main frame's box 未收回统计 shows.
  RegisterToolWindowMaker(kStatisticsPopupKey, [] { return std::make_unique<CToolDialog<CDlgWeightReceiveSFSum>>(); });
  LOOM_REGISTER_PAGE(CDlgWeightReceiveSearch);
}
