// 辅料库存查询 of 物料管理 (template 1199): the stock of every accessory with its main picture, listed
// whole at every show of the tab, filtered by a keyword; 辅料维护 opens the accessory master.
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "DBFileInfo.h"
#include "DBFuliaoKucun.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "MainPictureWorker.h"
#include "SearchEdits.h"

inline constexpr UINT IDC_FULIAO_STOCK_SEARCH = 2933;
inline constexpr UINT IDC_FULIAO_STOCK_QUERY = 1911;
inline constexpr UINT IDC_FULIAO_STOCK_MASTER = 4534;

class CDlgFuliaoKuCun : public CGridPage {
  DECLARE_DYNAMIC(CDlgFuliaoKuCun)

 public:
  static constexpr UINT IDD = 1199;
  static constexpr int kMasterFunction = 232;

  explicit CDlgFuliaoKuCun(CWnd* pParent = nullptr);
  ~CDlgFuliaoKuCun() override;

  // The whole stock for the keyword into the grid, then its main pictures from a worker.
  void QueryRecords();
  void OpenMaster();

  // Probes for the tests.
  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CMsgSearchEditCtrlEx& SearchEdit() { return m_editSearch; }
  const CDBFuliaoKucunList& Stock() const { return m_stock; }
  CMainPictureWorkers& PictureWorkers() { return m_pictureWorkers; }
  int QueryCount() const { return m_nQueries; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();
  afx_msg void OnQuery();
  afx_msg void OnMasterClicked();
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam);

 private:
  void InitGrid();
  void Layout() override;
  void StartPictures();

  CMsgSearchEditCtrlEx m_editSearch;
  CBCGPButton m_btnQuery;
  CBCGPButton m_btnMaster;
  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CDBFuliaoKucunList m_stock;
  CDBFileInfoList m_pictures;
  MainPictureRowIndex m_rowIndex;
  int m_nQueries = 0;
  // Last: its workers end before anything they report to goes.
  CMainPictureWorkers m_pictureWorkers;
};
