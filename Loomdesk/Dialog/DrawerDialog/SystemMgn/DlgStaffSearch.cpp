/*
 * Shows the staff in a grid panel that fills the page, and tells the parent page which rows are
 * ticked or selected. Reload requests the shared staff list and turns it into grid rows;
 * GetSelectedStaff goes the other way, from the selected row to its record by login id. Editing is
 * left to the parent, which gets a message on a double click. The panel has to be created by
 * InitGrid before rows can be loaded, and the other methods check for its window first or pass it
 * on.
 */
#include "DlgStaffSearch.h"

#include "FieldSettingsReapply.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StaffMgnRules.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgStaffSearch, CTabChildDialog)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kStaffTable = tablekey::StaffMgnReminder;

void RegisterStaffSearchTemplate() {
  RegisterPageTemplateOnce(CDlgStaffSearch::IDD, 620, 244,
                           {ui::PushButton(u"增加用户", 1097, 4, 4, 50, 14).Hidden(),
                            ui::PushButton(u"修改用户", 1099, 58, 4, 50, 14).Hidden(),
                            ui::PushButton(u"删除用户", 1100, 112, 4, 50, 14).Hidden()});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgStaffSearch, CTabChildDialog)
  ON_MESSAGE(UM_GRID_DBLCLK, &CDlgStaffSearch::OnGridDoubleClick)
  ON_WM_SIZE()
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgStaffSearch::OnFieldSettingsChanged)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgStaffSearch::OnTableStyleChanged)
END_MESSAGE_MAP()

CDlgStaffSearch::CDlgStaffSearch(CWnd* pParent) : CTabChildDialog(IDD, pParent) {
  RegisterStaffSearchTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgStaffSearch::~CDlgStaffSearch() {
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
}

BOOL CDlgStaffSearch::OnInitDialog() {
  CTabChildDialog::OnInitDialog();
  InitGrid();
  Reload();
  return TRUE;
}

void CDlgStaffSearch::InitGrid() {
  // Applied to the table style before its attributes are read below, so the grid is built from the
  // adjusted fields.
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(kStaffFieldScreen, kStaffTable, nullptr);
  m_tableAttr = tag_GridCtrl_TableAtrri();
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kStaffTable, m_tableAttr);
  // A panel from an earlier call loses its window first, because the assignment below deletes its
  // object.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
  m_pGridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  // The grid starts with columns and no rows; OnInitDialog calls Reload right after this to fill
  // it.
  m_pGridPanel->SetTableAttrAndData(m_tableAttr, CDlgBCGGrid::DataMap(), 2);
  m_pGridPanel->RefreshGrid(TRUE);
  LoadGridWithTableStyle(kStaffTable, m_pGridPanel.get(), FALSE);
  m_pGridPanel->SetWindowText(m_strTitle);
  m_pGridPanel->SetTableConfigName(kStaffTable);
  CRect client;
  GetClientRect(&client);
  m_pGridPanel->MoveWindow(&client);
  // Follows the stored flag, so a list that was hidden before its panel existed stays hidden.
  m_pGridPanel->ShowWindow(m_bListVisible ? SW_SHOW : SW_HIDE);
}

// Changes only the look of the grid; the rows are neither requested nor replaced.
void CDlgStaffSearch::ApplyTableStyle() {
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) LoadGridWithTableStyle(kStaffTable, m_pGridPanel.get(), FALSE);
}

void CDlgStaffSearch::Reload() {
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return;
  // This is the one shared list, not a copy, so the request also changes what other users of
  // GetShared see.
  CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  staff->RequestList(-1);
  m_pGridPanel->SetTableData(BuildStaffRows(*staff, PageHost().g_processList));
  m_pGridPanel->RefreshGrid(TRUE);
  // The pointer referred to a record from before the request and must not be used after it.
  m_pSelectedStaff = nullptr;
}

CDBPersonInfo_VData* CDlgStaffSearch::GetSelectedStaff() {
  // Cleared first, so an early return or a search without a match leaves no earlier selection
  // behind.
  m_pSelectedStaff = nullptr;
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return nullptr;
  const int row = m_pGridPanel->GetCurSelRowId();
  if (row == -1) return nullptr;
  CString userId;
  m_pGridPanel->GetCellText(userId, row, u"cUserID");
  // Only the cell's text is trimmed, the record's id is compared as it is: a cell " 1001 " finds
  // the record "1001". The first match ends the search.
  userId.Trim();
  CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  for (POSITION pos = staff->GetHeadPosition(); pos != nullptr;) {
    auto* member = static_cast<CDBPersonInfo_VData*>(staff->GetNext(pos));
    if (member && member->cUserID == userId) {
      m_pSelectedStaff = member;
      break;
    }
  }
  return m_pSelectedStaff;
}

CDlgBCGGrid::DataMap CDlgStaffSearch::GetCheckedRows() {
  CDlgBCGGrid::DataMap rows;
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return rows;
  m_pGridPanel->GetCheckedRowsData(rows);
  // With the grid's ticks on and none ticked, the selected row counts.
  if (rows.empty()) {
    // Filed under its row id, so callers handle it like a ticked row. When no row is selected
    // either, the map stays empty.
    GridRowMap selected;
    if (m_pGridPanel->GetCurSelRowId() != -1 && m_pGridPanel->GetCurSelRowData(selected))
      rows[m_pGridPanel->GetCurSelRowId()] = selected;
  }
  return rows;
}

std::vector<CString> CDlgStaffSearch::GetCheckedUserIDs() {
  std::vector<CString> ids;
  for (const auto& [key, row] : GetCheckedRows()) {
    const auto cell = row.find(GridFieldId(u"cUserID"));
    // A row without a cUserID cell is left out, so there can be fewer ids than rows. The text is
    // taken untrimmed.
    if (cell != row.end()) ids.push_back(cell->second.m_strText);
  }
  return ids;
}

CDlgBCGGrid::DataMap CDlgStaffSearch::GetAllRows() {
  CDlgBCGGrid::DataMap rows;
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->GetTableData(rows);
  return rows;
}

void CDlgStaffSearch::SetListVisible(bool visible) {
  // The flag is kept besides the window state because OnSize reads it and would otherwise show the
  // panel again at the next resize.
  m_bListVisible = visible ? 1 : 0;
  ShowWindow(visible ? SW_SHOW : SW_HIDE);
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

void CDlgStaffSearch::OnSize(UINT nType, int cx, int cy) {
  CTabChildDialog::OnSize(nType, cx, cy);
  // Size messages can arrive while the page is being created, before InitGrid has made the panel.
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return;
  if (m_bListVisible) {
    m_pGridPanel->MoveWindow(0, 0, cx, cy);
    m_pGridPanel->ShowWindow(SW_SHOW);
  } else {
    m_pGridPanel->ShowWindow(SW_HIDE);
  }
}

LRESULT CDlgStaffSearch::OnGridDoubleClick(WPARAM, LPARAM lParam) {
  const auto* hit = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!hit || !m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return 0;
  // Double clicks outside the cells are dropped: the cursor must be in the grid, the row valid and
  // the column not negative.
  if (!m_pGridPanel->IsCursorInGrid() || !m_pGridPanel->IsValidRow(hit->nRow) || hit->nColumn < 0) return 0;
  // The message does not carry the row. The parent asks GetSelectedStaff for it, so the selection
  // at that moment decides who is edited.
  PostToParent(UM_STAFF_EDIT_REQUEST, 0, 1);
  return 0;
}

LRESULT CDlgStaffSearch::OnFieldSettingsChanged(WPARAM, LPARAM) {
  ReapplyFieldSettings(m_pGridPanel.get(), kStaffFieldScreen, kStaffTable);
  return 1;
}

LRESULT CDlgStaffSearch::OnTableStyleChanged(WPARAM, LPARAM) {
  // Requests the staff again instead of only redrawing, which also clears the selected record.
  Reload();
  return 0;
}
