// The list of 员工管理 (child page 328): the factory's staff in a grid panel under the table
// style "StaffMgnReminder".
#pragma once

#include <memory>
#include <vector>

#include "DBPersonInfo.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttri.h"
#include "PageMessages.h"
#include "TabDialog.h"

// To the staff page: wParam 0 modify, 1 add; lParam 1 for a request to act on.
inline constexpr UINT UM_STAFF_EDIT_REQUEST = 5145;

class CDlgStaffSearch : public CTabChildDialog {
  DECLARE_DYNAMIC(CDlgStaffSearch)

 public:
  static constexpr UINT IDD = 328;
  static constexpr int kStaffFieldScreen = 10;

  explicit CDlgStaffSearch(CWnd* pParent = nullptr);
  ~CDlgStaffSearch() override;

  void ApplyTableStyle();
  // The staff list asked again and shown; the selected staff is cleared.
  void Reload();
  // The shared list's record of the selected row, or null.
  CDBPersonInfo_VData* GetSelectedStaff();
  // The login ids of the ticked rows, or of the selected row when none is ticked.
  std::vector<CString> GetCheckedUserIDs();
  CDlgBCGGrid::DataMap GetCheckedRows();
  CDlgBCGGrid::DataMap GetAllRows();
  void SetListVisible(bool visible);
  bool IsListVisible() const { return m_bListVisible != 0; }
  CDlgBCGGrid* GridPanel() const { return m_pGridPanel.get(); }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnGridDoubleClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnFieldSettingsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTableStyleChanged(WPARAM wParam, LPARAM lParam);

 private:
  void InitGrid();

  CDBPersonInfo_VData* m_pSelectedStaff = nullptr;  // not owned: a record of the shared list
  std::unique_ptr<CDlgBCGGrid> m_pGridPanel;
  tag_GridCtrl_TableAtrri m_tableAttr;
  CString m_strTitle = CString(u"员工管理");
  int m_bListVisible = 1;
};
