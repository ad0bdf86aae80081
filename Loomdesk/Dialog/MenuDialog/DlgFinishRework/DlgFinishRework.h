// 完成任务: who finished the checked rework registrations and with what remark. The process
// narrows the staff pick list to the staff bound to it; the caller sends the request.
#pragma once

#include <map>
#include <vector>

#include "Controls.h"
#include "DialogExMid.h"
#include "EditMyPop.h"

inline constexpr UINT IDC_FINISH_REWORK_PROCESS = 4116;
inline constexpr UINT IDC_FINISH_REWORK_STAFF = 4464;
inline constexpr UINT IDC_FINISH_REWORK_REMARK = 1069;

// One staff member bound to a process, as the pick list shows it.
struct FinishReworkStaff {
  CString cUserID;
  CString cUserName;
  CString cRemark;
};

class CDlgFinishRework : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgFinishRework)

 public:
  static constexpr UINT IDD = 1164;

  explicit CDlgFinishRework(CWnd* pParent = nullptr);
  ~CDlgFinishRework() override;

  // Set by the caller before DoModal; the staff id and the trimmed remark read back after IDOK.
  long long m_nProcessId = 0;
  CString m_strUserId;
  CString m_strRemark;
  std::map<long long, std::vector<FinishReworkStaff>> m_mapProcessStaff;

  // The pick list's rows: the staff bound to the chosen process, in stored order.
  int ListStaffOfProcess(GridTableMap& rows, long param);
  CComboBox& GetProcessCombo() { return m_cmbProcess; }
  CEditMyPop& GetStaffEdit() { return m_editStaff; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnProcessChanged();
  afx_msg LRESULT OnStaffPicked(WPARAM wParam, LPARAM lParam);

 private:
  void InitControls();
  void LoadProcessStaff();

  CComboBox m_cmbProcess;
  CEditMyPop m_editStaff;
  CEdit m_editRemark;
};

// The bindings grouped by process: every binding of a process in reply order, its runs merged
// wherever they stand in the list.
class CDBUserBindProcessList;
std::map<long long, std::vector<FinishReworkStaff>> FinishReworkStaffByProcess(const CDBUserBindProcessList& bindings);

// The bytes a text takes in the Chinese ANSI code page: 1 for ASCII, 2 for any other character
// (4 for a surrogate pair). A remark takes at most 100: 50 Chinese characters.
int FinishRemarkAnsiBytes(const CString& text);
inline constexpr int kFinishRemarkBytes = 100;
