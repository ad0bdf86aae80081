// 员工生产日报 (template 658): the workers' pieces sent and received and their pay at one
// process, today and this month, refreshed every five seconds; in full screen the controls hide
// and the table is shown three times larger.
#pragma once

#include <memory>

#include "BCGPComboBox.h"
#include "Controls.h"
#include "DlgBCGGrid.h"
#include "TabDialog.h"

struct CDBEmployeeOutputData;

enum EmployeeOutputControl : UINT {
  IDC_EMPLOYEE_OUTPUT_PROCESS = 2839,
  IDC_EMPLOYEE_OUTPUT_REFRESH = 1119,
  IDC_EMPLOYEE_OUTPUT_FULLSCREEN = 2884,
  IDC_EMPLOYEE_OUTPUT_DEPARTMENT = 2885,
};
// Page -> its window: wParam the page, lParam 1 enter full screen, 0 leave it.
inline constexpr UINT UM_EMPLOYEE_OUTPUT_FULLSCREEN = 0x143D;
inline constexpr UINT_PTR kEmployeeOutputTimer = 1;
inline constexpr UINT kEmployeeOutputPeriod = 5000;

// The table's rows of the service's rows: the counts and the outputs truncated toward zero.
GridTableMap EmployeeOutputRows(const std::vector<CDBEmployeeOutputData>& rows);

class CDlgEmployeeOutput : public CTabDialog {
  DECLARE_DYNAMIC(CDlgEmployeeOutput)

 public:
  static constexpr UINT IDD = 658;

  explicit CDlgEmployeeOutput(CWnd* pParent = nullptr);
  ~CDlgEmployeeOutput() override;

  void RefreshData();
  void SetFullScreen(int on);
  afx_msg void OnRefresh();
  afx_msg void OnFullScreen();

  CDlgBCGGrid* GridPanel() const { return m_pGridPanel.get(); }
  long long ProcessId() const { return m_nProcessId; }
  const CString& ProcessName() const { return m_strProcessName; }
  int IsFullScreen() const { return m_bFullScreen; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnProcessChanged();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();

 private:
  void CreateGridPanel();
  void FillProcessCombo();
  void LeaveFullScreenOnEscape(const MSG* pMsg);

  CBCGPComboBox m_cmbProcess;
  CButton m_btnRefresh, m_btnFullScreen;
  std::unique_ptr<CDlgBCGGrid> m_pGridPanel;
  GridTableMap m_mapRows;
  CString m_strTitle = u"员工生产日报";
  CString m_strProcessName;
  long long m_nProcessId = 0;
  int m_bFullScreen = 0;
};
