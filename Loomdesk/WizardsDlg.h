// The navigation drawer: a docking pane holding a dialog whose accordion
// lists the factory's function groups and functions, filtered by the
// user's rights and the simplified-navigation switch.
#pragma once

#include "DialogExMid.h"
#include "DrawerListCtrl.h"
#include "FrameInterfaces.h"
#include "FrameWnd.h"

class CDBNavigationInfoList;

inline constexpr UINT IDD_WIZARDS = 310;
inline constexpr UINT IDC_DRAWER_LIST = 1001;
inline constexpr UINT kDrawerGroupCtrlId = 4999;
inline constexpr UINT kDrawerSimpleGroupCtrlId = 5000;

// The application's navigation list (the drawer and the main frame share it).
CDBNavigationInfoList& GetAppNavigationList();

class CWizardsDlg : public CDialogExMid {
  DECLARE_DYNAMIC(CWizardsDlg)

 public:
  CWizardsDlg();
  // Keeps the owner (where open requests go), then creates the modeless dialog.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd, CWnd* pOwner);
  // Builds the groups and items from the navigation list as it is now.
  void FillDrawer();
  // Rebuilds the drawer without fetching the list again.
  void RefreshDrawer();

  CDrawerListCtrl& GetDrawer() { return m_wndDrawer; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  CDrawerListCtrl m_wndDrawer;
  HWND m_hOwner = nullptr;
  CWnd* m_pOwnerWnd = nullptr;  // not owned
};

// The docking pane at the side of the main frame that holds the drawer dialog.
class CWizardsPane : public CBCGPDockingControlBar, public INavigationPane {
  DECLARE_DYNAMIC(CWizardsPane)

 public:
  void RefreshDrawer() override;
  CWizardsDlg& GetDialog() { return m_dlg; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  // The dialog fills the pane below its caption.
  void AdjustLayout() override;

 private:
  CWizardsDlg m_dlg;
};
