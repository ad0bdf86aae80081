#include "GridPage.h"

IMPLEMENT_DYNAMIC(CGridPage, CTabDialog)
IMPLEMENT_DYNAMIC(CPagedGridPage, CGridPage)

BEGIN_MESSAGE_MAP(CGridPage, CTabDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CGridPage::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  Layout();
}

BEGIN_MESSAGE_MAP(CPagedGridPage, CGridPage)
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CPagedGridPage::OnGridPageRequest)
  ON_MESSAGE(UM_RELOAD_PAGE, &CPagedGridPage::OnReloadPage)
END_MESSAGE_MAP()

LRESULT CPagedGridPage::OnGridPageRequest(WPARAM wParam, LPARAM lParam) {
  return m_paging.TakePageRequest(m_pGrid.get(), wParam, lParam, *this) ? 1 : 0;
}

LRESULT CPagedGridPage::OnReloadPage(WPARAM wParam, LPARAM) {
  if (m_pGrid && wParam == reinterpret_cast<WPARAM>(m_pGrid.get())) QueryPage(m_paging.nCurPage);
  return 1;
}
