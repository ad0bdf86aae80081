// What the grid panel's header menu needs from the layers above it: the pop-up
// menu, the loading dialog, the table-style editor, the print bridge and the
// installation folder. The application installs them at start-up; a service
// not installed makes its command log that it is left out.
#pragma once

#include <functional>
#include <memory>

#include "CString.h"
#include "GridCtrlTableAttri.h"

class CDlgBCGGrid;
class CMenu;
class CWnd;

// What the modal table-style editor reports after it closed.
struct GridStyleEditorResult {
  BOOL bConfirmed = FALSE;
  tag_GridCtrl_TableAtrri attr;  // the edited attribute (when confirmed)
  BOOL bRequeryColumns = FALSE;  // the shown columns changed so that the data must be fetched again
  BOOL bFieldSetSaved = FALSE;   // field settings were saved
  BOOL bSearchTypeChanged = FALSE;
};

struct GridPanelServices {
  // Shows the menu at the screen point; the chosen command goes to the owner as WM_COMMAND.
  std::function<int(CWnd* owner, CMenu* menu, int x, int y)> trackMenu;
  std::function<void(int style)> showLoading;
  std::function<void()> hideLoading;
  // The editor over the panel's working attribute, modally.
  std::function<GridStyleEditorResult(CDlgBCGGrid& panel, const tag_GridCtrl_TableAtrri& attr)> runStyleEditor;
  // The editor without a modal loop; it applies through the panel's OnStyleEditorApply and calls
  // onClose when it closes. The caller keeps it.
  std::function<std::unique_ptr<CWnd>(CDlgBCGGrid& panel, const tag_GridCtrl_TableAtrri& attr,
                                      std::function<void()> onClose)>
      openStyleEditorModeless;
  // The grid report of the print bridge.
  std::function<void(CString title, CString columns, CString rows, CString statistics, bool landscape)> printGridReport;
  // The installation folder (CLoomdeskApp::m_strDataRoot).
  std::function<CString()> dataRoot;
};

// Replaces the services; the previous ones are returned.
GridPanelServices SetGridPanelServices(GridPanelServices services);
GridPanelServices GetGridPanelServices();
