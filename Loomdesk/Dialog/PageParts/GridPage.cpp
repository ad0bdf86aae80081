/*
 * Turns window messages into layout and paging work. A resize reaches the base class first and
 * Layout second. A page request changes the paging block, and the reload message that follows
 * queries whatever page the block then names, so the block is the state shared by both steps.
 */
#include "GridPage.h"

IMPLEMENT_DYNAMIC(CGridPage, CTabDialog)
IMPLEMENT_DYNAMIC(CPagedGridPage, CGridPage)
IMPLEMENT_DYNAMIC(CGridPopUp, CDialogExMid)
IMPLEMENT_DYNAMIC(CPagedGridPopUp, CGridPopUp)

BEGIN_MESSAGE_MAP(CGridPage, CTabDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CGridPage::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  // Windows can send WM_SIZE while the dialog is still being created, so a Layout override must
  // cope with controls that do not exist yet.
  Layout();
}

BEGIN_MESSAGE_MAP(CPagedGridPage, CGridPage)
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CPagedGridPage::OnGridPageRequest)
  ON_MESSAGE(UM_RELOAD_PAGE, &CPagedGridPage::OnReloadPage)
END_MESSAGE_MAP()

LRESULT CPagedGrid::TakePageRequest(CWnd& window, WPARAM wParam, LPARAM lParam) {
  return m_paging.TakePageRequest(m_pGrid.get(), wParam, lParam, window) ? 1 : 0;
}

LRESULT CPagedGrid::ReloadPage(WPARAM panel) {
  // A message naming another panel queries nothing but is still answered with 1.
  if (IsOwnPanel(panel)) QueryPage(m_paging.nCurPage);
  return 1;
}

LRESULT CPagedGrid::RequeryFirstPage() {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) QueryPage(1);
  return 0;
}

void CPagedGrid::ResetPaging() {
  m_paging.nCurPage = 1;
  m_paging.nPageCount = 1;
  if (m_pGrid) m_pGrid->SetPageInfo(m_paging.ToPageInfo());
}

void CPagedGrid::MakePagedPanel(CWnd& window, const CTableKey& key, const tag_GridCtrl_TableAtrri& attr,
                                BOOL showPageBar) {
  // The old window goes before its C++ object, which the next assignment deletes.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  if (!showPageBar) m_pGrid->m_bShowPageBar = FALSE;
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, &window, nullptr);
  m_pGrid->SetTableConfigName(key);
  m_pGrid->SetWindowText(key.Text());
  m_pGrid->SetRowHeaderWidth(1);
  m_pGrid->SetTableAttrAndData(attr, {}, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
  // Needs the new panel in m_pGrid, since the reset block is pushed into it.
  ResetPaging();
}

BEGIN_MESSAGE_MAP(CGridPopUp, CDialogExMid)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CGridPopUp::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  Layout();
}

BEGIN_MESSAGE_MAP(CPagedGridPopUp, CGridPopUp)
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CPagedGridPopUp::OnGridPageRequest)
  ON_MESSAGE(UM_RELOAD_PAGE, &CPagedGridPopUp::OnReloadPage)
END_MESSAGE_MAP()
