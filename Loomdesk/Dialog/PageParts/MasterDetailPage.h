// A side-by-side page of a master list and the detail of its chosen rows, each panel paged on its
// own: a master page turned shows the detail's page 1 again, and a moved choice in the master
// asks for the detail after a short pause (a burst of clicks asks once).
#pragma once

#include <memory>

#include "DlgBCGGrid.h"
#include "GridPagedQuery.h"
#include "SideBySidePage.h"

class CMasterDetailPage : public CSideBySidePage {
  DECLARE_DYNAMIC(CMasterDetailPage)

 public:
  explicit CMasterDetailPage(UINT nIDTemplate, CWnd* pParent = nullptr) : CSideBySidePage(nIDTemplate, pParent) {}

  // The pause's timer: the detail of the master's current row, unless none is.
  afx_msg void OnTimer(UINT_PTR nIDEvent);

  static constexpr UINT_PTR kDetailTimer = 11024;
  static constexpr UINT kDetailDelayMs = 200;

 protected:
  DECLARE_MESSAGE_MAP()
  virtual void QueryMaster(int page) = 0;
  virtual void QueryDetail(int page) = 0;

  // UM_GRID_PAGE_REQUEST of either panel: its block taken, UM_RELOAD_PAGE posted.
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam);
  // UM_RELOAD_PAGE: the panel's current page; for the master, the detail from page 1.
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);
  // The master's choice moved (wParam the panel): the pause starts again.
  afx_msg LRESULT OnMasterChoiceMoved(WPARAM wParam, LPARAM lParam);

  bool IsMaster(WPARAM panel) const { return m_pMaster && panel == reinterpret_cast<WPARAM>(m_pMaster.get()); }
  bool IsDetail(WPARAM panel) const { return m_pDetail && panel == reinterpret_cast<WPARAM>(m_pDetail.get()); }

  std::unique_ptr<CDlgBCGGrid> m_pMaster;
  std::unique_ptr<CDlgBCGGrid> m_pDetail;
  CGridPagingBlock m_masterPaging;
  CGridPagingBlock m_detailPaging;
};
