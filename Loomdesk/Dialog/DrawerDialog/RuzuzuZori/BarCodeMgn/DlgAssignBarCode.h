// 任务指派 (template 4073): the staff member the chosen tickets are assigned to, picked in a staff
// edit from the search pop-up of the assignable staff. Sends nothing itself.
#pragma once

#include "DialogExMid.h"
#include "EditMyPop.h"

inline constexpr UINT IDC_ASSIGN_STAFF = 2348;

// The staff edit: hands its search pop-up the add and manage buttons and their notification.
class CStaffPickEdit : public CEditMyPop {
 public:
  void OnBeforeShowPopupDlg(CDialog* pDlg) override;
  HWND m_hNotify = nullptr;  // gets UM_STAFF_SELECTED
};

class CDlgAssignBarCode : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgAssignBarCode)

 public:
  static constexpr UINT IDD = 4073;
  explicit CDlgAssignBarCode(CWnd* pParent = nullptr);
  // The user id picked last; empty when nothing was picked or the edit was typed over since.
  CString GetSelectedUserID() const { return m_strUserId; }
  // The candidates: the staff to whom tickets can be assigned; their number.
  static int ListAssignableStaff(GridTableMap& rows);

  CStaffPickEdit m_editStaff;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnStaffPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaffPickAction(WPARAM wParam, LPARAM lParam);
  afx_msg void OnStaffTextChanged();
  // 确认指派: refused with a tip until a staff member is picked.
  void OnOK() override;

 private:
  void InitStaffEdit();
  CString m_strUserId;
  BOOL m_bShowingPick = FALSE;
};
