// 权限方案管理 (template 1142): the factory's permission schemes; adding, renaming and deleting
// one; the menus the selected scheme grants on the PC and mobile clients, and the
// sub-permissions below one menu item. The staff editor opens it and reloads its schemes when
// m_bSchemesChanged is set afterwards.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "BCGPControls.h"
#include "BCGPListBox.h"
#include "BCGPTabWnd.h"
#include "BCGPTreeCtrlEx.h"
#include "DBRoleScheme.h"
#include "DialogExMid.h"
#include "DlgChildPermission.h"
#include "LayoutAnchors.h"

inline constexpr UINT IDC_PERMISSION_TABS = 2207;
inline constexpr UINT IDC_PERMISSION_SCHEMES = 4395;
inline constexpr UINT IDC_PERMISSION_ADD = 5;
inline constexpr UINT IDC_PERMISSION_DELETE = 1420;
inline constexpr UINT IDC_PERMISSION_RENAME = 4394;
inline constexpr UINT IDC_PERMISSION_TAB_PLACE = 4396;
inline constexpr UINT IDC_PERMISSION_SUB_TREE = 3012;

// The schemes the service keeps fixed, names compared ignoring letter case.
bool IsSystemSchemeName(const CString& name);
bool IsAdministratorSchemeName(const CString& name);

class CDlgPermission : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgPermission)

 public:
  static constexpr UINT IDD = 1142;

  explicit CDlgPermission(CWnd* pParent = nullptr);
  ~CDlgPermission() override;

  // 1 after a successful add, rename or delete.
  int m_bSchemesChanged = 0;
  CBCGPTabWnd m_wndTabs;
  CBCGPListBox m_listSchemes;
  CDlgChildPermission_PC m_panelPc;
  CDlgChildPermission_Web m_panelWeb;
  CBCGPButton m_btnDelete;
  CBCGPButton m_btnRename;
  CDBRoleSchemeList m_schemes;
  CBCGPTreeCtrlEx m_treeSub;
  std::vector<int> m_vecSchemeMenuIds;
  std::map<int, std::vector<std::pair<int, CString>>> m_mapSubPermissions;
  std::vector<int> m_vecCheckedSubIds;

  // The panels' label-click callback: the sub-permissions of the menu item in the tree.
  void ShowSubPermissions(int menuId);
  // The text that the save sends as menuIds: PC ids, mobile ids, sub-permission ids.
  CString MenuIdsText();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSchemeSelChange();
  afx_msg void OnAddScheme();
  afx_msg void OnDeleteScheme();
  afx_msg void OnRenameScheme();
  afx_msg void OnSubPermissionTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  void BuildSubPermissionMap();
  void CreatePanels();
  void PlaceTabs();
  void LoadSchemeList();
  void LoadSelectedScheme();
  void CollectSchemeSubPermissions();
  void ApplySubPermissionChecks();
  CString FormatSubPermissionIds() const;
  CString SelectedName() const;
  int SelectedRoleId() const;

  CLayoutAnchors m_anchors;
};
