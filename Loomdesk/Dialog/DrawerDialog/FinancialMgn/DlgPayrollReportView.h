// 工资明细 (function 203): the send and receive records behind a worker's piece-rate pay over a
// date range, a page at a time, one row per record or merged one row per order, process, worker,
// batch and style; the footer totals are the service's. The worker output report opens it on a
// worker and its range.
#pragma once

#include <map>
#include <memory>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BtnTimeDrop.h"
#include "GridCtrlTableAttri.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

class CDlgBCGGrid;
struct tagSalaryDetailJumpParam;

class CDlgPayrollReportView : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgPayrollReportView)

 public:
  static constexpr UINT IDD = 530;
  static constexpr UINT IDC_RANGE = 2947;
  static constexpr UINT IDC_WORKER_LABEL = 4073;
  static constexpr UINT IDC_WORKER = 4074;
  static constexpr UINT IDC_MERGE = 4423;

  CDlgPayrollReportView();
  ~CDlgPayrollReportView() override;

  void Query(int page);
  void QueryPage(int page) override { Query(page); }
  void OnJumpParam(const tagSalaryDetailJumpParam* jump);

  int QueryCount() const { return m_nQueries; }
  const CString& LastBody() const { return m_strLastBody; }
  // The footer totals of the last query (the reply's data2).
  const std::map<CString, CString>& LastTotals() const { return m_lastTotals; }
  BOOL IsMerged() const;

  CBtnTimeDrop m_btnRange;
  CBCGPComboBox m_comboWorker;
  CBCGPButton m_checkMerge;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnWorkerChanged();
  afx_msg void OnMergeToggled();
  afx_msg LRESULT OnRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJumpMessage(WPARAM wParam, LPARAM lParam);

 private:
  void FillWorkers();
  void CreateGrid();
  void Layout() override;
  void SelectWorkerById(int id);

  tag_GridCtrl_TableAtrri m_attrRecords;
  tag_GridCtrl_TableAtrri m_attrMerged;
  CString m_strLastBody;
  std::map<CString, CString> m_lastTotals;
  int m_nQueries = 0;
  // The start-up query ran and no open request came since; a first open without a record needs
  // no second one.
  BOOL m_bInitQueried = FALSE;
};
