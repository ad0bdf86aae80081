/*
 * Runs the parts common to pages with two entry modes, picking the screen, table and tab through
 * virtual functions. The first show hands over to the derived page, which sets up its grids; after
 * that, mode changes only show and hide windows. Requery and field-set messages act on the current
 * mode alone, so the mode must be set before they are handled.
 */
#include "YarnEntryPage.h"

#include <utility>

#include "AppHelpers.h"
#include "FieldSettingsReapply.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "InputGrid.h"
#include "PageMessages.h"
#include "RegisteredMessages.h"

IMPLEMENT_DYNAMIC(CYarnEntryPage, CGridPage)

BEGIN_MESSAGE_MAP(CYarnEntryPage, CGridPage)
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CYarnEntryPage::OnFieldSettingsApplied)
  ON_MESSAGE(UM_GRID_REQUERY, &CYarnEntryPage::OnRecordsRequery)
  ON_MESSAGE(UM_GRID_FIELDSET_CHANGED, &CYarnEntryPage::OnInputFieldSetChanged)
  ON_MESSAGE(kRecordGridDoubleClick, &CYarnEntryPage::OnRecordGridDoubleClick)
  ON_MESSAGE(kRecordGridRightClick, &CYarnEntryPage::OnRecordGridRightClick)
END_MESSAGE_MAP()

CYarnEntryPage::CYarnEntryPage(UINT nIDTemplate, CWnd* pParent, int initialMode)
    : CGridPage(nIDTemplate, pParent), m_nMode(initialMode) {}

void CYarnEntryPage::DestroyModeGrids() {
  for (auto& grid : m_recordGrids)
    if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
  for (auto& grid : m_inputGrids)
    if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
}

// OnPageShown runs on every show, ahead of the set-up. The flag starts FALSE in this class, so a
// derived page must raise it to get InitOnFirstShow, and it is cleared first so that a show during
// the set-up can't start it twice.
void CYarnEntryPage::OnShowWindow(BOOL bShow, UINT nStatus) {
  CGridPage::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  OnPageShown();
  if (!m_bFirstShow) return;
  m_bFirstShow = FALSE;
  InitOnFirstShow();
}

void CYarnEntryPage::CreateRecordGrid(int mode, const CString& caption, std::vector<CString> keyFields) {
  const CTableKey& table = RecordTableOfMode(mode);
  // The field settings are applied to the table key before its attributes are read below.
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(ScreenOfMode(mode), table, nullptr);
  tag_GridCtrl_TableAtrri attr;
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(table, attr)) {
    ShowColoredTip(u"加载表格样式失败！", kTipRed, 2);
    // Drops whatever the failed read left, so the grid is still made, with default attributes.
    attr = tag_GridCtrl_TableAtrri();
  }
  auto& grid = m_recordGrids[mode];
  // The old window is destroyed before its object is replaced.
  if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
  grid = std::make_unique<CDlgBCGGrid>(nullptr);
  grid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  grid->SetWindowText(caption);
  grid->SetTableConfigName(table);
  grid->SetKeyFields(std::move(keyFields));
  attr.isMultiRowSelect = 1;
  grid->SetTableAttrEx(attr, 2);
}

void CYarnEntryPage::ShowModeGrids() {
  for (int mode = 0; mode < 2; ++mode) {
    const int show = mode == m_nMode ? SW_SHOW : SW_HIDE;
    // Tests both object and window, so it can be called while a mode's grids are not yet made.
    if (m_inputGrids[mode] && m_inputGrids[mode]->GetSafeHwnd()) m_inputGrids[mode]->ShowWindow(show);
    if (m_recordGrids[mode] && m_recordGrids[mode]->GetSafeHwnd()) m_recordGrids[mode]->ShowWindow(show);
  }
}

CString CYarnEntryPage::InputValue(const CString& key) const {
  CJumpGrid* grid = GetCurrentInputGrid();
  return grid ? GetInputGridValue(grid, key) : CString();
}

void CYarnEntryPage::SetInputValue(const CString& key, const CString& value) {
  if (CJumpGrid* grid = GetCurrentInputGrid()) SetInputGridValue(grid, key, value);
}

void CYarnEntryPage::OnStockQuery() {
  // Posted rather than sent, so the tab switches after this handler has returned.
  if (CWnd* parent = GetParent()) parent->PostMessage(UM_SWITCH_TAB, kStockTab, 0);
}

void CYarnEntryPage::OnRecordsQuery() {
  if (CWnd* parent = GetParent()) parent->PostMessage(UM_SWITCH_TAB, static_cast<WPARAM>(RecordsTab()), 0);
}

LRESULT CYarnEntryPage::OnFieldSettingsApplied(WPARAM, LPARAM) {
  // Does nothing until the record grids of all the page's modes have windows.
  for (int mode : Modes())
    if (!m_recordGrids[mode] || !m_recordGrids[mode]->GetSafeHwnd()) return 0;
  return ReapplyFieldSettings(GetCurrentRecordGrid(), ScreenOfMode(m_nMode), RecordTableOfMode(m_nMode));
}

LRESULT CYarnEntryPage::OnRecordsRequery(WPARAM, LPARAM) {
  ReloadSavedRows();
  return 0;
}

LRESULT CYarnEntryPage::OnInputFieldSetChanged(WPARAM, LPARAM) {
  RebuildInputRows(m_nMode);
  return 0;
}

LRESULT CYarnEntryPage::OnRecordGridDoubleClick(WPARAM, LPARAM) { return 1; }

LRESULT CYarnEntryPage::OnRecordGridRightClick(WPARAM wParam, LPARAM) {
  // wParam carries the address of the grid that was clicked.
  OnRecordGridMenu(reinterpret_cast<const CDlgBCGGrid*>(wParam));
  return 0;
}
