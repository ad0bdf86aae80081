// 工人产量 (function 45): one row per worker over a date range, narrowed to a process and to
// processing orders matching a text: pieces, pay earned, paid and unpaid, defects and rework,
// and the yarn drawn, returned and left. A worker's row opens his salary details (function 203).
#pragma once

#include <memory>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BtnTimeDrop.h"
#include "GridPage.h"
#include "SearchEdits.h"

class CDlgBCGGrid;

class CDlgPayrollReportAct : public CGridPage {
  DECLARE_DYNAMIC(CDlgPayrollReportAct)

 public:
  static constexpr UINT IDD = 532;
  static constexpr UINT IDC_RANGE = 2808;
  static constexpr UINT IDC_PROCESS = 2545;
  static constexpr UINT IDC_ORDER = 3746;
  static constexpr UINT IDC_REFRESH = 1697;
  static constexpr UINT IDC_SALARY = 1611;
  static constexpr UINT IDC_HELP_TIP = 3404;

  CDlgPayrollReportAct();
  ~CDlgPayrollReportAct() override;

  void Query();
  void OpenSalaryDetails();

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  // The query text of the last report asked for.
  const CString& LastQueryText() const { return m_strLastQuery; }

  CBtnTimeDrop m_btnRange;
  CBCGPComboBox m_comboProcess;
  CMsgSearchEditCtrlEx m_editOrder;
  CBCGPButton m_btnRefresh;
  CBCGPButton m_btnSalary;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnRefresh();
  afx_msg void OnSalary();
  afx_msg void OnHelpTip();
  afx_msg void OnOrderSearch(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnProcessChanged();
  afx_msg LRESULT OnRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridDoubleClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJumpParam(WPARAM wParam, LPARAM lParam);

 private:
  void FillProcesses();
  void CreateGrid();
  void Layout() override;

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CString m_strProcess;
  CString m_strStart, m_strEnd, m_strOrder;  // of the last query
  CString m_strLastQuery;
};
