/*
 * Connects the grid panels to the program's menu, loading window, style editor, report printing
 * and data root. InstallGridPanelHooks fills one set of callbacks and hands it over in a single
 * call at the end. The style editor comes in two forms: the modal one returns a result, the
 * modeless one reports through its own callbacks.
 */
#include "GridPanelHooks.h"

#include "AppHelpers.h"
#include "DlgBCGGrid.h"
#include "DlgGridCtrlTableStyle.h"
#include "GridPanelServices.h"
#include "LoomdeskApp.h"
#include "PrintLoomreportOperat.h"

namespace {

// Both forms of the editor are loaded here, before DoModal or Create makes the window.
void PrepareEditor(CDlgGridCtrlTableStyle& editor, CDlgBCGGrid& panel, const tag_GridCtrl_TableAtrri& attr) {
  editor.SetTableInfo(panel.m_strTableConfigName, attr);
  editor.m_noSortFields = panel.m_mapNoSortFields;
  editor.m_hasMergedCells = panel.m_bHasMergedRanges;
}

}  // namespace

void InstallGridPanelHooks() {
  GridPanelServices services;
  services.trackMenu = [](CWnd* owner, CMenu* menu, int x, int y) { return TrackBcgPopupMenu(owner, menu, x, y); };
  services.showLoading = [](int style) { ShowLoadingDialog(style); };
  services.hideLoading = [] { HideLoadingDialog(); };
  services.runStyleEditor = [](CDlgBCGGrid& panel, const tag_GridCtrl_TableAtrri& attr) {
    CDlgGridCtrlTableStyle editor(&panel);
    PrepareEditor(editor, panel, attr);
    GridStyleEditorResult result;
    result.bConfirmed = editor.DoModal() == IDOK;
    // After a cancel the other result fields keep their initial values, so the caller must test
    // bConfirmed first.
    if (!result.bConfirmed) return result;
    result.attr = editor.m_tableAttr;
    result.bRequeryColumns = editor.GetLayoutChanged();
    result.bFieldSetSaved = editor.GetServerCaptionDiffers();
    result.bSearchTypeChanged = editor.GetSearchTypeChanged();
    return result;
  };
  services.openStyleEditorModeless = [](CDlgBCGGrid& panel, const tag_GridCtrl_TableAtrri& attr,
                                        std::function<void()> onClose) -> std::unique_ptr<CWnd> {
    auto editor = std::make_unique<CDlgGridCtrlTableStyle>(&panel);
    PrepareEditor(*editor, panel, attr);
    CDlgBCGGrid* target = &panel;
    // The panel is captured as a plain pointer, so it must outlive the editor.
    editor->m_onApply = [target](const tag_GridCtrl_TableAtrri& edited) {
      tag_GridCtrl_TableAtrri copy = edited;
      target->OnStyleEditorApply(copy);
    };
    editor->m_onClose = std::move(onClose);
    // If the window cannot be created, the editor object is freed on return and the caller gets
    // null; otherwise the caller owns the editor.
    if (!editor->Create(IDD_GRID_TABLE_STYLE, &panel)) return nullptr;
    editor->ShowWindow(SW_SHOW);
    return editor;
  };
  services.printGridReport = [](CString title, CString columns, CString rows, CString statistics, bool landscape) {
    CString unused;
    CPrintLoomreportOperat::GetInstance()->PrintGridReport(title, columns, rows, statistics, unused, landscape);
  };
  // The root is read at each call, so a later change of it is seen.
  services.dataRoot = [] { return theApp().m_strDataRoot; };
  SetGridPanelServices(std::move(services));
}
