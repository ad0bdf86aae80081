// Check boxes of the rows and of the header, and the header menu buttons.
#include <algorithm>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

namespace {

// A check box square of the band's height, at the left of a cell.
CRect BoxIn(const CRect& cell, int rowHeight) {
  // The side is the row height less 6, kept between 7 and 13: a height of 18 gives 12, 24 gives 13
  // and 10 gives 7. The box is then centred in the cell, so size 12 in a cell of height 20 starts
  // 4 below its top.
  const int size = std::max(7, std::min(13, rowHeight - 6));
  const int top = cell.top + (cell.Height() - size) / 2;
  return CRect(cell.left + 3, top, cell.left + 3 + size, top + size);
}

}  // namespace

// ---- check boxes ------------------------------------------------------------------------------------

void CBCGPGridCtrl::EnableCheckBoxes(BOOL bEnable) {
  m_pState->m_bCheckBoxes = bEnable ? TRUE : FALSE;
  if (m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::SetHeaderCheckBoxState(int nState) {
  GetColumnsInfo().SetCheckBoxState(nState);
  if (m_hWnd) InvalidateRect(&m_pState->m_rectHeader, FALSE);
}

void CBCGPGridCtrl::UpdateHeaderCheckbox() {
  // "some" counts each state other than 0, so it includes the fully checked rows and also the
  // partly checked groups.
  int checked = 0, some = 0, total = 0;
  for (CBCGPGridRow* row : m_pState->rows) {
    if (!row->HasCheckBox()) continue;
    ++total;
    checked += row->GetCheck() == 1 ? 1 : 0;
    some += row->GetCheck() != 0 ? 1 : 0;
  }
  // Rows without a check box don't count. Three of five checked give 2, five of five give 1, and a
  // grid with no row that has a box gives 0.
  SetHeaderCheckBoxState(total > 0 && checked == total ? 1 : some > 0 ? 2 : 0);
}

CRect CBCGPGridCtrl::GetRowCheckBoxRect(const CBCGPGridRow* pRow) const {
  const auto& st = *m_pState;
  // An empty rectangle stands for "no box here". Callers can pass it straight to PtInRect(), which
  // then fails.
  if (!m_pState->m_bCheckBoxes || !pRow || !pRow->HasCheckBox() || st.shownColumns.empty()) return CRect();
  const CRect row = pRow->GetRect();
  if (row.IsRectEmpty()) return CRect();
  CRect cell = GetColumnRect(st.shownColumns.front(), row.top, row.bottom);
  if (cell.IsRectEmpty()) return CRect();
  // The box moves right with the row's indent, so it follows the depth of a sub-row.
  cell.left += GetRowIndent(pRow);
  return BoxIn(cell, m_nRowHeight);
}

CRect CBCGPGridCtrl::GetHeaderCheckBoxRect() const {
  const auto& st = *m_pState;
  if (!m_pState->m_bCheckBoxes || m_pState->m_rectHeader.IsRectEmpty() || st.shownColumns.empty()) return CRect();
  const int column = st.shownColumns.front();
  const CRect cell = GetColumnsInfo().GetColumnHeaderCellRect(
      column, GetColumnRect(column, m_pState->m_rectHeader.top, m_pState->m_rectHeader.bottom));
  return cell.IsRectEmpty() ? CRect() : BoxIn(cell, m_nRowHeight);
}

int CBCGPGridCtrl::GetCheckBoxColumn() const {
  const auto& st = *m_pState;
  // The boxes live in the first shown column, whichever that is after reordering. The -1 matches
  // no real column in HeaderAreaAt().
  return m_pState->m_bCheckBoxes && !st.shownColumns.empty() ? st.shownColumns.front() : -1;
}

void CBCGPGridCtrl::OnRowCheckBoxClick(CBCGPGridRow* pRow) {
  if (!pRow) return;
  // A partly checked group becomes checked; its sub-rows and the rows above follow.
  pRow->SetCheck(pRow->GetCheck() == 1 ? 0 : 1);
  // The order matters: sub-rows take the new state, the rows above are worked out from them, and
  // the header is counted from the result. The owner is notified after that and so sees the final
  // states.
  pRow->CheckSubItems(pRow->GetCheck());
  pRow->UpdateParentCheckbox();
  UpdateHeaderCheckbox();
  NotifyOwner(BCGM_GRID_ROW_CHECKBOX_CLICK, reinterpret_cast<LPARAM>(pRow));
  InvalidateRow(pRow);
}

LRESULT CBCGPGridCtrl::OnHeaderCheckBoxClick(int nColumn) {
  // A nonzero answer from the owner replaces the built-in handling, and neither header nor rows
  // change here.
  if (const LRESULT answer = NotifyOwner(BCGM_GRID_HEADERCHECKBOX_CLICK, static_cast<LPARAM>(nColumn))) return answer;
  // A partly checked header (2) becomes checked, as a partly checked group does.
  const int state = GetColumnsInfo().GetCheckBoxState() == 1 ? 0 : 1;
  SetHeaderCheckBoxState(state);
  CheckShownRows(state);
  return 0;
}

void CBCGPGridCtrl::CheckShownRows(int nCheck) {
  // Rows under a closed group are checked too: only the filters keep rows out.
  for (CBCGPGridRow* row : m_pState->rows)
    if (row->HasCheckBox() && !IsRowFiltered(row)) row->SetCheck(nCheck);
  // The backward walk relies on a group standing before its sub-rows in the row array.
  if (m_pState->subRows > 0) {
    // Groups follow their sub-rows, the deepest first, where filtered rows kept their state.
    for (auto it = m_pState->rows.rbegin(); it != m_pState->rows.rend(); ++it)
      if (!(*it)->GetSubItems().empty()) (*it)->UpdateCheckFromSubItems();
  }
  if (m_hWnd) Invalidate(FALSE);
}

// ---- header menu buttons ----------------------------------------------------------------------------------

BOOL CBCGPGridCtrl::HasHeaderMenuButton(int nColumn) const {
  (void)nColumn;
  // While this answers FALSE, GetHeaderMenuButtonRect() stays empty and HeaderAreaAt() reports no
  // menu button.
  return FALSE;
}

CRect CBCGPGridCtrl::GetHeaderMenuButtonRect(int nColumn) const {
  if (m_pState->m_rectHeader.IsRectEmpty() || !HasHeaderMenuButton(nColumn)) return CRect();
  const CRect cell = GetColumnsInfo().GetColumnHeaderCellRect(
      nColumn, GetColumnRect(nColumn, m_pState->m_rectHeader.top, m_pState->m_rectHeader.bottom));
  if (cell.IsRectEmpty()) return CRect();
  // The button is the cell height less 6, kept between 8 and 16. A cell narrower than the button
  // plus 4 gets none: size 16 needs a width of 20.
  const int size = std::max(8, std::min(16, cell.Height() - 6));
  const int top = cell.top + (cell.Height() - size) / 2;
  if (cell.Width() < size + 4) return CRect();
  return CRect(cell.right - size - 2, top, cell.right - 2, top + size);
}

int CBCGPGridCtrl::GetHeaderMenuButtonImageIndex(int nColumn, BOOL bSortState) const {
  const BCGP_FILTER_COLUMN_INFO* entry =
      m_pState->m_pFilterParams ? m_pState->m_pFilterParams->FindColumnInfo(nColumn) : nullptr;
  // Images 0 to 2 are for a column with a filter, 3 to 5 for one without. An unfiltered column
  // with a negative sort state gives 3 + 2 = 5.
  const int base = entry && !entry->IsEmpty() ? 0 : 3;
  if (!bSortState) return base;
  const int state = GetColumnsInfo().GetColumnState(nColumn);
  return base + (state > 0 ? 1 : state < 0 ? 2 : 0);
}

void CBCGPGridCtrl::OnHeaderMenuButtonClick(int nColumn, CRect rectMenuButton) {
  (void)nColumn;
  if (m_hWnd) InvalidateRect(&rectMenuButton, FALSE);
}

CString CBCGPGridCtrl::GetHeaderMenuButtonTooltip(int nColumn) const { return GetColumnName(nColumn); }

CString CBCGPGridCtrl::GetHeaderMenuButtonTooltipDescription(int nColumn) const {
  (void)nColumn;
  return CString();
}

int CBCGPGridCtrl::HeaderAreaAt(int nColumn, CPoint pt) const {
  // The check box is tested first and wins if it overlaps the menu button in a narrow cell.
  if (nColumn == GetCheckBoxColumn() && GetHeaderCheckBoxRect().PtInRect(pt)) return BCGP_GRID_HEADER_AREA_CHECKBOX;
  if (GetHeaderMenuButtonRect(nColumn).PtInRect(pt)) return BCGP_GRID_HEADER_AREA_MENU_BUTTON;
  return BCGP_GRID_HEADER_AREA_CAPTION;
}
