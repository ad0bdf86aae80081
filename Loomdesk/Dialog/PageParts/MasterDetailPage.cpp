/*
 * Drives two paged panels where the detail depends on the master. Page requests update the block
 * of the panel they name, and the reload that follows queries from that block.
 */
#include "MasterDetailPage.h"

IMPLEMENT_DYNAMIC(CMasterDetailPage, CSideBySidePage)

BEGIN_MESSAGE_MAP(CMasterDetailPage, CSideBySidePage)
  ON_WM_TIMER()
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CMasterDetailPage::OnGridPageRequest)
  ON_MESSAGE(UM_RELOAD_PAGE, &CMasterDetailPage::OnReloadPage)
END_MESSAGE_MAP()

LRESULT CMasterDetailPage::OnGridPageRequest(WPARAM wParam, LPARAM lParam) {
  // The detail's block is tried only when the master's has not taken the request.
  return m_masterPaging.TakePageRequest(m_pMaster.get(), wParam, lParam, *this) ||
                 m_detailPaging.TakePageRequest(m_pDetail.get(), wParam, lParam, *this)
             ? 1
             : 0;
}

LRESULT CMasterDetailPage::OnReloadPage(WPARAM wParam, LPARAM) {
  if (IsMaster(wParam)) {
    QueryMaster(m_masterPaging.nCurPage);
    QueryDetail(1);
  } else if (IsDetail(wParam)) {
    QueryDetail(m_detailPaging.nCurPage);
  }
  return 1;
}

LRESULT CMasterDetailPage::OnMasterChoiceMoved(WPARAM wParam, LPARAM) {
  if (IsMaster(wParam)) {
    // Restarting the timer merges a burst: moves at 0, 100 and 150 ms give one query at about 350
    // ms.
    KillTimer(kDetailTimer);
    SetTimer(kDetailTimer, kDetailDelayMs, nullptr);
  }
  return 0;
}

void CMasterDetailPage::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kDetailTimer) {
    CSideBySidePage::OnTimer(nIDEvent);
    return;
  }
  // A Windows timer repeats until killed, so this makes it fire once.
  KillTimer(kDetailTimer);
  if (m_pMaster && m_pMaster->GetCurSelDataKey() >= 0) QueryDetail(1);
}
