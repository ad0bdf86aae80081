// Rows holding sub-rows: the tree of rows kept in the grid's row order (each row followed by its
// sub-rows), expanding and collapsing, insertion after a row, and tri-state check boxes.
#include <algorithm>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

namespace {

// The row and every row below it, each followed by its sub-rows.
void CollectTree(CBCGPGridRow* row, std::vector<CBCGPGridRow*>& out) {
  // The row goes in before its sub-rows, so the result is in grid row order: a row P with sub-rows
  // A (holding A1) and B gives P, A, A1, B.
  out.push_back(row);
  for (CBCGPGridRow* sub : row->GetSubItems()) CollectTree(sub, out);
}

// The last row of the row's tree (the row itself without sub-rows).
CBCGPGridRow* LastOfTree(CBCGPGridRow* row) {
  while (!row->GetSubItems().empty()) row = row->GetSubItems().back();
  return row;
}

// 1 all checked, 0 none, 2 some; -1 when no row has a check box.
int CheckOfRows(const std::vector<CBCGPGridRow*>& rows) {
  // Rows without a check box don't count. A partly checked row (2) sets any but clears all, so the
  // mixed state passes upwards: states 1 and 2 give 2, while 1 and 1 give 1.
  bool any = false, all = true, counted = false;
  for (const CBCGPGridRow* row : rows) {
    if (!row->HasCheckBox()) continue;
    counted = true;
    any = any || row->GetCheck() != 0;
    all = all && row->GetCheck() == 1;
  }
  return !counted ? -1 : all ? 1 : any ? 2 : 0;
}

}  // namespace

// ---- the row's side ----------------------------------------------------------------------------

BOOL CBCGPGridRow::AddSubItem(CBCGPGridRow* pItem, BOOL bRedraw) {
  // A row is taken only if it has no parent and is in no grid yet. The last test refuses a row
  // that this one already lies under, since that link would close the tree into a ring.
  if (!m_bAllowSubItems || !pItem || pItem == this || pItem->m_pParent || pItem->m_nIndex >= 0 ||
      pItem->IsSubItem(this))
    return FALSE;
  // In a grid the new rows go after this row's tree as it is now.
  const int place = m_pWndList && m_nIndex >= 0 ? LastOfTree(this)->m_nIndex + 1 : -1;
  // The place must be known before this link is made: afterwards LastOfTree would run into the new
  // row, which has no index yet. The parent must be set before PlaceRows, which counts sub-rows by
  // it.
  pItem->m_pParent = this;
  m_arrSubItems.push_back(pItem);
  if (place >= 0) m_pWndList->PlaceRows(place, pItem, bRedraw);
  return TRUE;
}

// The row itself is not counted. With sub-rows A (holding A1) and B the result is 2, or 3 when
// recursive.
int CBCGPGridRow::GetSubItemsCount(BOOL bRecursive) const {
  int count = static_cast<int>(m_arrSubItems.size());
  if (bRecursive)
    for (const CBCGPGridRow* sub : m_arrSubItems) count += sub->GetSubItemsCount(TRUE);
  return count;
}

CBCGPGridRow* CBCGPGridRow::GetSubItem(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_arrSubItems.size()) ? m_arrSubItems[static_cast<size_t>(nIndex)]
                                                                        : nullptr;
}

// Climbs from pRow through its parents, so any depth below this row counts. Null and the row
// itself give FALSE.
BOOL CBCGPGridRow::IsSubItem(const CBCGPGridRow* pRow) const {
  for (const CBCGPGridRow* up = pRow ? pRow->m_pParent : nullptr; up; up = up->m_pParent)
    if (up == this) return TRUE;
  return FALSE;
}

int CBCGPGridRow::GetHierarchyLevel() const {
  int level = 0;
  for (const CBCGPGridRow* up = m_pParent; up; up = up->m_pParent) ++level;
  return level;
}

// The flag is kept even for a row without sub-rows or outside a grid; only a placed row with
// sub-rows needs a new layout.
void CBCGPGridRow::Expand(BOOL bExpand) {
  const BOOL expand = bExpand ? TRUE : FALSE;
  if (m_bExpanded == expand) return;
  m_bExpanded = expand;
  CBCGPGridCtrl* grid = m_pWndList;
  if (!grid || m_nIndex < 0 || m_arrSubItems.empty()) return;
  // Set before the redraw test, so that a change made while redrawing is suspended still leaves a
  // layout due.
  grid->m_pState->layoutPending = true;
  if (grid->GetSafeHwnd() && !grid->IsRedrawSuspended()) grid->AdjustLayout();
  // A current row that went out of sight hands the selection to the closed group.
  if (CBCGPGridRow* current = grid->GetCurSel(); !expand && current && IsSubItem(current)) {
    const int column = grid->GetCurSelItemID().m_nColumn;
    grid->SetCurSel(CBCGPGridItemID(m_nIndex, column < 0 ? 0 : column));
  }
}

// Looks only at the rows above; the row's own flag plays no part, and a top-level row gives TRUE.
BOOL CBCGPGridRow::IsParentExpanded() const {
  for (const CBCGPGridRow* up = m_pParent; up; up = up->m_pParent)
    if (!up->m_bExpanded) return FALSE;
  return TRUE;
}

// Writes the state straight into each row below that has a check box, and goes on through rows
// that have none. This row's own check and its parents are left alone.
void CBCGPGridRow::CheckSubItems(int nCheck) {
  for (CBCGPGridRow* sub : m_arrSubItems) {
    if (sub->HasCheckBox()) sub->m_nCheck = nCheck;
    sub->CheckSubItems(nCheck);
  }
  if (m_pWndList && m_nIndex >= 0 && !m_arrSubItems.empty() && m_pWndList->GetSafeHwnd()) m_pWndList->Invalidate(FALSE);
}

// Reads the direct sub-rows only, so their states must be up to date first. If none of them has a
// check box, the row keeps its own state.
void CBCGPGridRow::UpdateCheckFromSubItems() {
  const int state = CheckOfRows(m_arrSubItems);
  if (state < 0 || state == m_nCheck) return;
  m_nCheck = state;
  if (m_pWndList) m_pWndList->InvalidateRow(this);
}

// Goes from the nearest parent upwards, because each level is worked out from the states of the
// level below it.
void CBCGPGridRow::UpdateParentCheckbox() {
  for (CBCGPGridRow* up = m_pParent; up; up = up->m_pParent) up->UpdateCheckFromSubItems();
}

// ---- the grid's side ---------------------------------------------------------------------------

int CBCGPGridCtrl::PlaceRows(int nIndex, CBCGPGridRow* pRow, BOOL bRedraw) {
  // Brings a row and its whole tree into the grid as one block. Parent links must already be set,
  // and the block goes in unbroken so that each row stays followed by its sub-rows.
  auto& st = *m_pState;
  std::vector<CBCGPGridRow*> block;
  CollectTree(pRow, block);
  const int count = static_cast<int>(block.size());
  nIndex = std::clamp(nIndex, 0, static_cast<int>(st.rows.size()));
  const bool inside = nIndex < static_cast<int>(st.rows.size());
  int id = static_cast<int>(st.rows.size());
  for (CBCGPGridRow* row : block) {
    row->SetOwnerList(this);
    row->m_nIdRow = id++;
    if (row->m_pParent) ++st.subRows;
  }
  // Done before the rows go in, while the ranges still match the row indexes. With 2 rows placed
  // at 5, a block over rows 5-6 moves to 7-8, one over 3-5 is unmerged and one over 1-4 stays.
  if (inside && !st.merged.empty()) {
    // Blocks across the place come apart, the ones below move down.
    std::vector<CBCGPGridRange> across;
    for (auto& merged : st.merged) {
      const CBCGPGridRange& range = merged->GetRange();
      if (range.m_nTop >= nIndex)
        merged->MoveRows(count);
      else if (range.m_nBottom >= nIndex)
        across.push_back(range);
    }
    for (const CBCGPGridRange& range : across) UnMergeRange(range, FALSE);
  }
  st.rows.insert(st.rows.begin() + nIndex, block.begin(), block.end());
  // Rows above the place keep their index; the new ones and those below are renumbered.
  for (size_t i = static_cast<size_t>(nIndex); i < st.rows.size(); ++i) st.rows[i]->m_nIndex = static_cast<int>(i);
  if (inside) {
    // Selection and current cell stay on their rows.
    for (CBCGPGridRange& r : st.selection) {
      // Top and bottom move separately, so a range across the place grows over the new rows: 3-6
      // becomes 3-8 when 2 rows are placed at 5.
      if (r.m_nTop >= nIndex) r.m_nTop += count;
      if (r.m_nBottom >= nIndex) r.m_nBottom += count;
    }
    for (CBCGPGridItemID* cell : {&st.current, &st.anchor})
      if (cell->m_nRow >= nIndex) cell->m_nRow += count;
  }
  if (GetColumnsInfo().GetSortColumnCount() > 0) st.orderDirty = true;
  if (bRedraw && !st.m_bNoRedraw && m_hWnd)
    AdjustLayout();
  else
    st.layoutPending = true;
  return nIndex;
}

// The new row becomes the next sibling of the row at nPos, behind that row's whole tree. Returns
// its index, or -1 when there is no such row or the new one already has a parent or a place.
int CBCGPGridCtrl::InsertRowAfter(int nPos, CBCGPGridRow* pRow, BOOL bRedraw) {
  CBCGPGridRow* after = GetRow(nPos);
  if (!pRow || !after || pRow->m_pParent || pRow->m_nIndex >= 0) return -1;
  const int place = LastOfTree(after)->m_nIndex + 1;
  if (CBCGPGridRow* parent = after->m_pParent) {
    auto& siblings = parent->m_arrSubItems;
    siblings.insert(std::find(siblings.begin(), siblings.end(), after) + 1, pRow);
    pRow->m_pParent = parent;
  }
  return PlaceRows(place, pRow, bRedraw);
}

void CBCGPGridCtrl::DeleteAllRows() {
  auto& st = *m_pState;
  // All links are cut before the first delete, so no row still points to one already gone.
  for (CBCGPGridRow* row : st.rows) {
    row->m_arrSubItems.clear();
    row->m_pParent = nullptr;
  }
  for (CBCGPGridRow* row : st.rows) delete row;
  st.rows.clear();
  st.subRows = 0;
}

// Regroups the tree after the rows were put in a new order. Rows given as B1, A, B, A1 come out as
// A, A1, B, B1.
void CBCGPGridCtrl::KeepSubRowsWithParents() {
  // The indexes set next serve as sort keys for the siblings. They are not renewed after the swap,
  // so the rows need numbering again.
  auto& rows = m_pState->rows;
  // Siblings keep the order the rows were given; each row is followed by its sub-rows again.
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->m_nIndex = static_cast<int>(i);
  for (CBCGPGridRow* row : rows)
    std::stable_sort(row->m_arrSubItems.begin(), row->m_arrSubItems.end(),
                     [](const CBCGPGridRow* a, const CBCGPGridRow* b) { return a->m_nIndex < b->m_nIndex; });
  std::vector<CBCGPGridRow*> ordered;
  ordered.reserve(rows.size());
  // Only top-level rows start a tree; sub-rows come in through their parents, so each row lands in
  // the list once.
  for (CBCGPGridRow* row : rows)
    if (!row->m_pParent) CollectTree(row, ordered);
  rows.swap(ordered);
}

void CBCGPGridCtrl::EnableTreeButtons(BOOL bEnable) {
  m_pState->m_bTreeButtons = bEnable ? TRUE : FALSE;
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CBCGPGridCtrl::IsTreeButtonsEnabled() const { return m_pState->m_bTreeButtons; }

BOOL CBCGPGridCtrl::HasSubRows() const { return m_pState->subRows > 0 ? TRUE : FALSE; }

// A grid without sub-rows has no indent. With a row height of 18 the step is 12, so a row at level
// 1 gets 24 with buttons and 12 without.
int CBCGPGridCtrl::GetRowIndent(const CBCGPGridRow* pRow) const {
  if (!pRow || m_pState->subRows == 0) return 0;
  const int step = std::max(10, m_nRowHeight * 2 / 3);
  // With buttons every row keeps room for one, so that the levels line up.
  return (pRow->GetHierarchyLevel() + (m_pState->m_bTreeButtons ? 1 : 0)) * step;
}

CRect CBCGPGridCtrl::GetRowExpandButtonRect(const CBCGPGridRow* pRow) const {
  const auto& st = *m_pState;
  if (!st.m_bTreeButtons || !pRow || pRow->GetSubItems().empty() || st.shownColumns.empty()) return CRect();
  const CRect row = pRow->GetRect();
  if (row.IsRectEmpty()) return CRect();
  const CRect cell = GetColumnRect(st.shownColumns.front(), row.top, row.bottom);
  if (cell.IsRectEmpty()) return CRect();
  const int indent = GetRowIndent(pRow);
  // Must be the same step as in GetRowIndent, because the button is centred in the last step of
  // the indent. For a step of 12 the size is 8, and a top-level row's button starts 2 pixels into
  // the cell.
  const int step = std::max(10, m_nRowHeight * 2 / 3);
  const int size = std::max(7, std::min(9, step - 4));
  const int left = cell.left + indent - step + (step - size) / 2;
  const int top = cell.top + (cell.Height() - size) / 2;
  return CRect(left, top, left + size, top + size);
}
