// The two menu-permission panels: the menus of the PC client (child dialog 1138, kind 1 of the
// menu tree) and of the mobile client (child dialog 4077, kind 0). The logic is the
// CChildPermissionMid base; the panels build their model from the application's menu tree.
#pragma once

#include <functional>

#include "ChildPermissionMid.h"
#include "DialogExMid.h"

class CDlgChildPermission : public CDialogExMid, public CChildPermissionMid {
  DECLARE_DYNAMIC(CDlgChildPermission)

 public:
  // Called with the menu id after a label click, once the click's command has ended.
  std::function<void(int)> m_onLabelClicked;

 protected:
  CDlgChildPermission(UINT nIDTemplate, CWnd* pParent);
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnShowSubPermissions(WPARAM wParam, LPARAM lParam);
};

class CDlgChildPermission_PC : public CDlgChildPermission {
  DECLARE_DYNAMIC(CDlgChildPermission_PC)

 public:
  static constexpr UINT IDD = 1138;
  explicit CDlgChildPermission_PC(CWnd* pParent = nullptr);
  void BuildMenuModel() override;
  // Item boxes, labels and group boxes.
  void EnableChecks(bool enable);
};

class CDlgChildPermission_Web : public CDlgChildPermission {
  DECLARE_DYNAMIC(CDlgChildPermission_Web)

 public:
  static constexpr UINT IDD = 4077;
  explicit CDlgChildPermission_Web(CWnd* pParent = nullptr);
  void BuildMenuModel() override;
  // Item boxes and group boxes; the labels stay as they are.
  void EnableChecks(bool enable);
};
