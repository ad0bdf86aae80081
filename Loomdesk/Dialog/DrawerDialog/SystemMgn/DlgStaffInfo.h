// 员工信息 (template 319): one staff member's fields in an input grid made from the staff
// table's field settings, the login and manager flags, the order-audit and cost-budget powers,
// the permission scheme and the processes the member may work on. The dialog reads schemes,
// settings, bindings and whether a login id is taken; its caller saves the record and bindings.
// AddStaffThroughEditor adds a member through it and saves it.
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "BCGPEdit.h"
#include "ColorControls.h"
#include "DBGridFieldSet.h"
#include "DBPersonInfo.h"
#include "DBRoleScheme.h"
#include "DBUserBindProcess.h"
#include "DialogExMid.h"

class CJumpGrid;

inline constexpr UINT IDC_STAFF_INFO_CAN_LOGIN = 4047;
inline constexpr UINT IDC_STAFF_INFO_MANAGER = 4048;
inline constexpr UINT IDC_STAFF_INFO_AUDIT = 4397;
inline constexpr UINT IDC_STAFF_INFO_COST = 4399;
inline constexpr UINT IDC_STAFF_INFO_PROCESSES = 4110;
inline constexpr UINT IDC_STAFF_INFO_SCHEME = 4398;
inline constexpr UINT IDC_STAFF_INFO_FIELDS = 4144;
inline constexpr UINT IDC_STAFF_INFO_GRID = 4116;
inline constexpr UINT IDC_STAFF_INFO_FIELD_SET = 3;
inline constexpr UINT IDC_STAFF_INFO_PERMISSIONS = 4394;
// Hidden edits of the template (login id, name, memo, password); they carry no values.
inline constexpr UINT IDC_STAFF_INFO_USER_ID = 2715;
inline constexpr UINT IDC_STAFF_INFO_NAME = 1410;
inline constexpr UINT IDC_STAFF_INFO_MEMO = 2196;
inline constexpr UINT IDC_STAFF_INFO_PASSWORD = 1060;
// Posted when a login id with other characters than letters and digits was typed.
inline constexpr UINT UM_INVALID_USER_ID = 5401;

// Only 0-9, a-z and A-Z (an empty text counts as such).
bool IsAlphanumeric(const CString& text);

class CDlgStaffInfo : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgStaffInfo)

 public:
  static constexpr UINT IDD = 319;
  // The field settings of the staff table.
  static constexpr int kStaffFieldScreen = 10;

  explicit CDlgStaffInfo(CWnd* pParent = nullptr);
  ~CDlgStaffInfo() override;

  // mode 1 adds, 0 edits; a null record starts from the defaults.
  void SetRecord(const CDBPersonInfo_VData* pRecord, int nMode);
  void GetRecord(CDBPersonInfo_VData& record) const;

  CBCGPEdit m_editUserID;
  CBCGPEdit m_editName;
  CBCGPEdit m_editMemo;
  CBCGPEdit m_editPassword;
  CBCGPButton m_chkCanLogin;
  CBCGPButton m_chkManager;
  CBCGPButton m_chkCostBudget;
  CAutoCheckListBox m_listProcesses;
  CComboBox m_comboScheme;
  // Rebuilt by OnOK; the caller sends them after IDOK.
  CDBUserBindProcessList m_bindings;

  CJumpGrid* InputGrid() const { return m_pGrid.get(); }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnCanLoginClicked();
  afx_msg void OnManagerClicked();
  afx_msg void OnProcessCheckChange();
  afx_msg void OnFieldSettings();
  afx_msg void OnPermissionManage();
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInvalidUserID(WPARAM wParam, LPARAM lParam);

 private:
  void FillSchemeCombo();
  void CreateFieldGrid();
  void FillFieldGrid();
  void FillProcessList();
  void SetOperatorPowerChecks();
  void ApplyManagerState();
  void CheckBoundProcesses();
  // The schemes asked again after the scheme dialog changed them; the chosen roleId stays chosen.
  void ReloadSchemes();
  // A manager, or a member whose duty is 超级管理员.
  bool IsLocked() const;
  CString FieldText(const CString& field) const;

  int m_nMode = 1;
  CDBPersonInfo_VData m_record;
  // 允许登录 as the member had it when the editor opened: an empty password row then keeps the
  // stored password.
  int m_nCouldLogin = 0;
  CDBRoleSchemeList m_schemes;
  CDBGridFieldSetList m_fieldSettings;
  std::unique_ptr<CJumpGrid> m_pGrid;
};

// Whether the current user may manage schemes and managers: the permission rule's grants of
// every feature (admin, a duty naming 管理员, a manager), without the feature list.
bool CurrentUserIsAdministrator();

// Opens the editor for a new staff member; on OK saves it with its process bindings and
// fetches the shared staff list again. 1 when the member was saved, 0 when the editor was
// cancelled or the insert failed.
int AddStaffThroughEditor();
