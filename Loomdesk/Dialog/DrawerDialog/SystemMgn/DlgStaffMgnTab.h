// 员工管理 (page 209, template 316): the toolbar row with 添加, 修改, 删除, 打印, 打印预览 and the
// help video, over the staff list.
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "DlgStaffSearch.h"
#include "GridPage.h"
#include "Hyperlink.h"

inline constexpr UINT IDC_STAFF_MGN_ADD = 1065;
inline constexpr UINT IDC_STAFF_MGN_MODIFY = 1066;
inline constexpr UINT IDC_STAFF_MGN_DELETE = 1055;
inline constexpr UINT IDC_STAFF_MGN_PRINT = 2040;
inline constexpr UINT IDC_STAFF_MGN_PREVIEW = 10;
inline constexpr UINT IDC_STAFF_MGN_HELP_VIDEO = 3919;

class CDlgStaffMgnTab : public CGridPage {
  DECLARE_DYNAMIC(CDlgStaffMgnTab)

 public:
  static constexpr UINT IDD = 316;
  // The staff's delete and modify rights.
  static constexpr int kDeleteRight = 140;
  static constexpr int kModifyRight = 141;

  explicit CDlgStaffMgnTab(CWnd* pParent = nullptr);
  ~CDlgStaffMgnTab() override;

  CDlgStaffSearch* StaffList() const { return m_pStaffList.get(); }
  int State() const { return m_nState; }
  // The print data set of the rows; empty for none.
  static CString BuildPrintData(const CDlgBCGGrid::DataMap& rows);
  // The template of the staff print.
  static CString PrintTemplatePath();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnAddStaff();
  afx_msg void OnModifyStaff();
  afx_msg void OnDeleteStaff();
  afx_msg LRESULT OnStaffEditRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldSettingsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPrint();
  afx_msg void OnPrintPreview();

 private:
  void CreateStaffList();
  void Layout() override;
  void UpdateButtonStates();
  void PrintStaffList(bool preview);
  void ReloadList();

  std::unique_ptr<CDlgStaffSearch> m_pStaffList;
  int m_nState = -1;
  CHyperlink m_linkHelpVideo;
  CBCGPButton m_btnPrint;
  CString m_strTitle = CString(u"员工管理");
  CString m_strHelpVideoPath;
};
