/*
 * Builds a drawer of functions from the shared navigation list and keeps it fitted to a docking
 * pane. Creating the pane creates the dialog, whose OnInitDialog requests the list, prepares the
 * entries and calls FillDrawer; a later RefreshDrawer only refills from the list in memory.
 * FillDrawer has two layouts: groups with their permitted functions, or one flat group when
 * navigation is simplified or in lite mode. The pane passes its own parent to the dialog as owner,
 * and the drawer gets that window's handle.
 */
#include "WizardsDlg.h"

#include <glog/logging.h>

#include "DBNavigationInfo.h"
#include "NavigationContext.h"
#include "NavigationEntry.h"

IMPLEMENT_DYNAMIC(CWizardsDlg, CDialogExMid)
IMPLEMENT_DYNAMIC(CWizardsPane, CBCGPDockingControlBar)

namespace {

// The setting comes through a function that may not be set; 0 then leaves the choice of layout to
// lite mode.
int SimplifiedNavigation() {
  const auto& source = GetNavigationContext().simplifiedNavigation;
  if (!source) {
    LOG(INFO) << "global settings not available: \"简化导航\" taken as 0";
    return 0;
  }
  return source();
}

void RegisterWizardsTemplate() {
  // Every dialog constructed calls this, so a template already registered is kept.
  if (loom::ui::FindDialogTemplate(IDD_WIZARDS)) return;
  loom::ui::RegisterDialogTemplate(
      {IDD_WIZARDS,
       CString(),
       115,
       411,
       loom::ui::kChildDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {loom::ui::Control(u"", IDC_DRAWER_LIST, loom::ui::ControlClass::Window, WS_TABSTOP, 0, 0, 111, 411)}});
}

// The features lite mode lists; FillDrawer applies this on top of its other tests.
bool LiteFeature(int featureId) { return featureId == 1 || featureId == 63 || featureId == 61 || featureId == 10; }

}  // namespace

// Built on first use and kept for the rest of the run. FillDrawer marks group rows in it, and
// whoever shares the list sees those marks.
CDBNavigationInfoList& GetAppNavigationList() {
  static CDBNavigationInfoList list;
  return list;
}

// ---- dialog -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizardsDlg, CDialogExMid)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CWizardsDlg::CWizardsDlg() : CDialogExMid(IDD_WIZARDS) { RegisterWizardsTemplate(); }

BOOL CWizardsDlg::Create(UINT nIDTemplate, CWnd* pParentWnd, CWnd* pOwner) {
  // Stored before the base call, because creating the dialog runs OnInitDialog, which reads it.
  m_pOwnerWnd = pOwner;
  return CDialogExMid::Create(nIDTemplate, pParentWnd);
}

BOOL CWizardsDlg::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // the drawer fits its pane: the dialog never scrolls
  m_hOwner = m_pOwnerWnd ? m_pOwnerWnd->GetSafeHwnd() : nullptr;
  m_wndDrawer.SubclassDlgItem(IDC_DRAWER_LIST, this);
  m_wndDrawer.SetOwnerWindow(m_hOwner);

  CDBNavigationInfoList& navigation = GetAppNavigationList();
  // Has to come before FillDrawer, which reads only what the list holds by then.
  navigation.RequestList();
  LOG(INFO) << "WizardsDlg: navigation count : " << navigation.GetCount();
  if (navigation.GetCount() == 0) LOG(ERROR) << "WizardsDlg: navigation list is empty";

  BuildNavigationEntries();
  FillDrawer();
  m_wndDrawer.ExpandGroup(0);
  return TRUE;
}

// Adds without clearing, so the drawer must be empty on entry: RefreshDrawer removes everything
// first.
void CWizardsDlg::FillDrawer() {
  CDBNavigationInfoList& navigation = GetAppNavigationList();
  const int n = navigation.GetCount();
  const bool simplified = SimplifiedNavigation() != 0 || GetNavigationContext().bLiteMode;
  if (!simplified) {
    // Group id -> its button's index.
    std::map<int, int> groups;
    // The order of the groups comes from GetDrawerGroupIds, not from the list. A group is a row
    // with owner 0, and it is added only when at least one child is shown and permitted, so no
    // group appears empty.
    for (int groupId : GetDrawerGroupIds()) {
      for (int r = 0; r < n; ++r) {
        CDBNavigationInfoData* group = navigation.At(r);
        if (!group || group->nOwnFeatureID != 0 || group->nFeatureID != groupId || groupId <= 0) continue;
        bool visible = false;
        for (int c = 0; c < n && !visible; ++c) {
          const CDBNavigationInfoData* child = navigation.At(c);
          visible =
              child && child->nOwnFeatureID == groupId && child->bShow != 0 && NavHasPermission(child->nFeatureID);
        }
        if (!visible) continue;
        group->bShow = 1;
        // Must match the group's position in the drawer, as AddItem below is given it, so only
        // added groups count: ids 5, 9 and 12 with 9 hidden give 5 -> 0 and 12 -> 1.
        const int index = static_cast<int>(groups.size());
        groups[groupId] = index;
        m_wndDrawer.AddGroup(group->menuName, kDrawerGroupCtrlId);
      }
    }
    for (int r = 0; r < n; ++r) {
      const CDBNavigationInfoData* item = navigation.At(r);
      if (!item || item->nOwnFeatureID < 0 || item->bShow == 0) continue;
      // Group rows have owner 0, which is not a key here, so they drop out together with the
      // children of groups that were not added.
      const auto group = groups.find(item->nOwnFeatureID);
      if (group == groups.end() || !NavHasPermission(item->nFeatureID)) continue;
      m_wndDrawer.AddItem(group->second, item->menuName, 0, item->menuId);
    }
    return;
  }
  m_wndDrawer.AddGroup(CString(u"常用功能"), kDrawerSimpleGroupCtrlId);
  for (int r = 0; r < n; ++r) {
    const CDBNavigationInfoData* item = navigation.At(r);
    // Takes permitted functions of any group, so whether their group is shown plays no part; rows
    // with owner 0 are the groups themselves and are left out.
    if (!item || item->nOwnFeatureID <= 0 || item->bShow == 0 || item->menuType != CString(u"C") ||
        item->menuClientType != 0 || !NavHasPermission(item->nFeatureID)) {
      continue;
    }
    if (GetNavigationContext().bLiteMode && !LiteFeature(item->nFeatureID)) continue;
    m_wndDrawer.AddItem(0, item->menuName, 0, item->menuId);
  }
}

void CWizardsDlg::RefreshDrawer() {
  // Painting is off while the drawer is emptied and refilled, so the half-built states do not
  // flicker; the forced redraw at the end then has to include the children.
  SetRedraw(FALSE);
  m_wndDrawer.RemoveAll();
  FillDrawer();
  m_wndDrawer.ExpandGroup(0);
  m_wndDrawer.Relayout();
  SetRedraw(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CWizardsDlg::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  // A size message can arrive during creation, before the drawer has its window.
  if (nType == SIZE_MINIMIZED || !m_wndDrawer.GetSafeHwnd()) return;
  // Eight pixels narrower than the dialog, but not below zero: a width of 200 gives 192, a width
  // of 5 gives 0.
  m_wndDrawer.SetWindowPos(nullptr, 0, 0, cx - 8 > 0 ? cx - 8 : 0, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  m_wndDrawer.ShowWindow(SW_SHOW);
}

// ---- pane ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizardsPane, CBCGPDockingControlBar)
  ON_WM_CREATE()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

int CWizardsPane::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CBCGPDockingControlBar::OnCreate(lpCreateStruct) == -1) return -1;
  // The pane is the dialog's parent, the pane's own parent its owner. If the dialog fails, -1
  // makes the creation of the pane fail too.
  if (!m_dlg.Create(IDD_WIZARDS, this, GetParent())) return -1;
  AdjustLayout();
  m_dlg.ShowWindow(SW_SHOW);
  return 0;
}

void CWizardsPane::AdjustLayout() {
  // Layout may be asked for before OnCreate has made the dialog; OnCreate calls this again once it
  // exists.
  if (!m_dlg.GetSafeHwnd()) return;
  const CRect content = GetContentRect();
  m_dlg.SetWindowPos(nullptr, content.left, content.top, content.Width(), content.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
  m_dlg.ShowWindow(SW_SHOW);
}

// Does not call the base class, so a right click reaching the pane opens no menu of the base
// class.
void CWizardsPane::OnContextMenu(CWnd*, CPoint) {}

void CWizardsPane::RefreshDrawer() {
  if (m_dlg.GetSafeHwnd()) m_dlg.RefreshDrawer();
}
