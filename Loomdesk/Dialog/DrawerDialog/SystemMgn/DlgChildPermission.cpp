/*
 * Hosts permission check boxes in a child dialog and routes the dialog's messages into
 * CChildPermissionMid. A panel's constructor registers the template and builds the menu model from
 * the host's menu tree; the controls follow in OnInitDialog, once a window exists. After that,
 * commands and label drawing are offered to the permission base first, and what it does not take
 * goes on to CDialogExMid.
 */
#include "DlgChildPermission.h"

#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgChildPermission, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgChildPermission_PC, CDlgChildPermission)
IMPLEMENT_DYNAMIC(CDlgChildPermission_Web, CDlgChildPermission)

namespace {

void RegisterPanelTemplate(UINT id) { RegisterPageTemplateOnce(id, 491, 320, {}); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgChildPermission, CDialogExMid)
  ON_WM_DRAWITEM()
  ON_WM_SIZE()
  ON_MESSAGE(UM_SHOW_SUB_PERMISSIONS, &CDlgChildPermission::OnShowSubPermissions)
END_MESSAGE_MAP()

CDlgChildPermission::CDlgChildPermission(UINT nIDTemplate, CWnd* pParent) : CDialogExMid(nIDTemplate, pParent) {
  // The template has to be registered before the window is created from it. Its control list is
  // empty because OnInitDialog makes the controls at run time.
  RegisterPanelTemplate(nIDTemplate);
  m_bKeepCtrlValues = FALSE;
  m_bDragByClient = FALSE;
}

BOOL CDlgChildPermission::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  CreateCheckControls(this);
  // Anchors are added after the controls they refer to have been created.
  AddLayoutAnchors(this);
  return TRUE;
}

BOOL CDlgChildPermission::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (OnPermissionCommand(wParam, this)) return TRUE;
  return CDialogExMid::OnCommand(wParam, lParam);
}

void CDlgChildPermission::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Group boxes can have ids in the label range too, so the Groups() lookup sends them to the base
  // class.
  if (static_cast<UINT>(nIDCtl) >= kPermissionLabelOffset && !Groups().count(nIDCtl)) {
    DrawLabel(static_cast<UINT>(nIDCtl), lpDrawItemStruct, this);
    return;
  }
  CDialogExMid::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CDlgChildPermission::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  ApplyLayoutAnchors(cx, cy);
}

LRESULT CDlgChildPermission::OnShowSubPermissions(WPARAM, LPARAM lParam) {
  // The callback is optional, and calling an empty std::function would throw.
  if (m_onLabelClicked) m_onLabelClicked(static_cast<int>(lParam));
  return 0;
}

CDlgChildPermission_PC::CDlgChildPermission_PC(CWnd* pParent) : CDlgChildPermission(IDD, pParent) {
  // A virtual call in a constructor never reaches a further derived class; the qualified name
  // makes that plain.
  CDlgChildPermission_PC::BuildMenuModel();
}

void CDlgChildPermission_PC::BuildMenuModel() { BuildMenuModelFrom(PageHost().GetMenuTree(), kMenuKindPc); }

void CDlgChildPermission_PC::EnableChecks(bool enable) { EnableControls(enable, true, this); }

CDlgChildPermission_Web::CDlgChildPermission_Web(CWnd* pParent) : CDlgChildPermission(IDD, pParent) {
  CDlgChildPermission_Web::BuildMenuModel();
}

void CDlgChildPermission_Web::BuildMenuModel() { BuildMenuModelFrom(PageHost().GetMenuTree(), kMenuKindWx); }

void CDlgChildPermission_Web::EnableChecks(bool enable) { EnableControls(enable, false, this); }
