// Grid selection: blocks of cells, the current cell, moving by flag words,
// and copying the selected cells.
#include <algorithm>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"
#include "Clipboard.h"
#include "Collections.h"

namespace {

// The last three arguments are places on screen, not column numbers, because a block stores column
// numbers and their order on screen can differ. A negative display tests the row alone.
bool Contains(const CBCGPGridRange& r, int row, int display, int leftDisplay, int rightDisplay) {
  if (row < r.m_nTop || row > r.m_nBottom) return false;
  return display < 0 || (display >= leftDisplay && display <= rightDisplay);
}

}  // namespace

// Checks upper bounds only, since a row or column of -1 stands for a whole column or row.
// OnBeforeSelChange runs before the state changes and OnSelChanged after it, the latter only with
// SM_NOTIFY.
BOOL CBCGPGridCtrl::SetCurSel(CBCGPGridItemID idItem, DWORD dwSelMode, BOOL bRedraw) {
  auto& st = *m_pState;
  if (idItem.m_nRow >= static_cast<int>(st.rows.size()) || idItem.m_nColumn >= GetColumnCount()) return FALSE;
  // Moving the active cell away from the edited one ends the edit first. If the edit refuses to
  // end, neither the selection nor the current cell has changed yet.
  if (st.edited && (dwSelMode & SM_SET_ACTIVE_ITEM) && idItem != st.edited->GetGridItemID()) {
    if (!EndEditItem(TRUE)) return FALSE;
  }
  OnBeforeSelChange(idItem);
  ApplySelection(idItem, dwSelMode);
  if (bRedraw && m_hWnd) Invalidate(FALSE);
  if (dwSelMode & SM_NOTIFY) OnSelChanged();
  return TRUE;
}

// The mode flags are tried in order: continue, add, then single. With none of them the blocks and
// the anchor stay and only the current cell may move. The anchor is the fixed end from which
// SM_CONTINUE_SEL_GROUP stretches a block.
void CBCGPGridCtrl::ApplySelection(const CBCGPGridItemID& id, DWORD dwSelMode) {
  auto& st = *m_pState;
  if (id.IsNull()) {
    if (!(dwSelMode & (SM_ADD_SEL_GROUP | SM_CONTINUE_SEL_GROUP))) st.selection.clear();
    if (dwSelMode & SM_SET_ACTIVE_ITEM) st.current.SetNull();
    return;
  }
  const bool rows = (dwSelMode & SM_ROW) || m_pState->m_bWholeRowSel || id.m_nColumn < 0;
  // When both rows and columns hold, columns win in makeRange: the block runs over all the rows,
  // between the given columns.
  const bool columns = (dwSelMode & SM_COLUMN) || id.m_nRow < 0;
  const int firstCol = ColumnAtDisplay(0);
  const int lastCol = ColumnAtDisplay(static_cast<int>(st.shownColumns.size()) - 1);
  auto makeRange = [&](const CBCGPGridItemID& a, const CBCGPGridItemID& b) {
    CBCGPGridRange r;
    if (columns) {
      r.m_nTop = 0;
      r.m_nBottom = static_cast<int>(st.rows.size()) - 1;
    } else {
      r.m_nTop = std::min(a.m_nRow, b.m_nRow);
      r.m_nBottom = std::max(a.m_nRow, b.m_nRow);
    }
    if (rows && !columns) {
      r.m_nLeft = firstCol;
      r.m_nRight = lastCol;
    } else {
      // Left and right go by place on screen. With columns shown in the order 2, 0, 1, a block
      // from column 0 to column 2 gets left 2 and right 0, so the numbers alone must not be
      // compared.
      const bool aFirst = DisplayColumnOf(a.m_nColumn) <= DisplayColumnOf(b.m_nColumn);
      r.m_nLeft = aFirst ? a.m_nColumn : b.m_nColumn;
      r.m_nRight = aFirst ? b.m_nColumn : a.m_nColumn;
    }
    return r;
  };
  // Only the last block is replaced, and the anchor stays, so repeated calls pivot around it: with
  // the anchor at row 5, going to row 8 gives 5 to 8, and then to row 3 gives 3 to 5.
  if (dwSelMode & SM_CONTINUE_SEL_GROUP) {
    const CBCGPGridItemID from = st.anchor.IsNull() ? id : st.anchor;
    const CBCGPGridRange r = makeRange(from, id);
    if (st.selection.empty())
      st.selection.push_back(r);
    else
      st.selection.back() = r;
    if (st.anchor.IsNull()) st.anchor = id;
  } else if (dwSelMode & SM_ADD_SEL_GROUP) {
    // In row mode any block touching the row makes it count as selected. An item not yet selected
    // falls to the else branch and is added.
    if ((dwSelMode & SM_INVERT_SEL) && IsItemSelected(rows ? CBCGPGridItemID(id.m_nRow, -1) : id)) {
      // Cut the cell (or row) out of the blocks that hold it.
      std::vector<CBCGPGridRange> kept;
      const int d = DisplayColumnOf(id.m_nColumn);
      for (const CBCGPGridRange& r : st.selection) {
        const int l = DisplayColumnOf(r.m_nLeft), rt = DisplayColumnOf(r.m_nRight);
        if (!Contains(r, id.m_nRow, rows ? -1 : d, l, rt)) {
          kept.push_back(r);
          continue;
        }
        // A block splits into at most four parts. Take rows 2 to 6 at places 0 to 3 and cut row 4,
        // place 1: rows 2 to 3 and 5 to 6 stay at full width, and row 4 keeps place 0 and places 2
        // to 3. In row mode the whole row goes.
        if (r.m_nTop < id.m_nRow) kept.emplace_back(r.m_nLeft, r.m_nTop, r.m_nRight, id.m_nRow - 1);
        if (r.m_nBottom > id.m_nRow) kept.emplace_back(r.m_nLeft, id.m_nRow + 1, r.m_nRight, r.m_nBottom);
        if (!rows) {
          if (d > l) kept.emplace_back(r.m_nLeft, id.m_nRow, ColumnAtDisplay(d - 1), id.m_nRow);
          if (d < rt) kept.emplace_back(ColumnAtDisplay(d + 1), id.m_nRow, r.m_nRight, id.m_nRow);
        }
      }
      st.selection = std::move(kept);
    } else {
      st.selection.push_back(makeRange(id, id));
    }
    st.anchor = id;
  } else if (dwSelMode & (SM_SINGLE_ITEM | SM_ROW | SM_COLUMN)) {
    st.selection.assign(1, makeRange(id, id));
    st.anchor = id;
  }
  if (dwSelMode & SM_SET_ACTIVE_ITEM) {
    // A whole-row or whole-column id still has to leave one current cell, so the missing part
    // comes from the old one: with current row 2, column 3, selecting row 7 makes it row 7, column
    // 3.
    CBCGPGridItemID current = id;
    if (current.m_nColumn < 0) current.m_nColumn = st.current.m_nColumn >= 0 ? st.current.m_nColumn : firstCol;
    if (current.m_nRow < 0) current.m_nRow = st.current.m_nRow;
    st.current = current;
  }
}

CBCGPGridRow* CBCGPGridCtrl::GetCurSel() const { return GetRow(m_pState->current.m_nRow); }

CBCGPGridItem* CBCGPGridCtrl::GetCurSelItem(CBCGPGridRow* pRow) const {
  CBCGPGridRow* row = pRow ? pRow : GetCurSel();
  return row ? row->GetItem(m_pState->current.m_nColumn) : nullptr;
}

CBCGPGridItemID CBCGPGridCtrl::GetCurSelItemID() const { return m_pState->current; }

BOOL CBCGPGridCtrl::SelectRow(int nRow, BOOL bRedraw) {
  // SetCurSel would let a negative row through, so the row is looked up first.
  if (!GetRow(nRow)) return FALSE;
  return SetCurSel(CBCGPGridItemID(nRow, -1), SM_ROW | SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY, bRedraw);
}

// The current cell and the anchor stay, and no selection hook is called.
void CBCGPGridCtrl::ClearSelection(BOOL bRedraw) {
  m_pState->selection.clear();
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::SelectAll(BOOL bRedraw) {
  auto& st = *m_pState;
  st.selection.clear();
  // The block spans all rows, including those not shown, but runs only between the first and last
  // shown columns.
  if (!st.rows.empty() && !st.shownColumns.empty())
    st.selection.emplace_back(st.shownColumns.front(), 0, st.shownColumns.back(), static_cast<int>(st.rows.size()) - 1);
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

// Counts blocks, not cells; blocks may overlap.
int CBCGPGridCtrl::GetSelectionCount() const { return static_cast<int>(m_pState->selection.size()); }

BOOL CBCGPGridCtrl::GetSelection(int nIndex, CBCGPGridRange& range) const {
  const auto& sel = m_pState->selection;
  if (nIndex < 0 || nIndex >= static_cast<int>(sel.size())) return FALSE;
  range = sel[static_cast<size_t>(nIndex)];
  return TRUE;
}

BOOL CBCGPGridCtrl::IsItemSelected(const CBCGPGridItemID& id) const {
  const int d = id.m_nColumn >= 0 ? DisplayColumnOf(id.m_nColumn) : -1;
  // Without this a hidden column's -1 would reach Contains as a test of the row alone, and its
  // cells would pass as selected.
  if (id.m_nColumn >= 0 && d < 0) return FALSE;
  for (const CBCGPGridRange& r : m_pState->selection)
    if (Contains(r, id.m_nRow, d, DisplayColumnOf(r.m_nLeft), DisplayColumnOf(r.m_nRight))) return TRUE;
  return FALSE;
}

// With bAllItemsSelected a single block must span the shown columns: of five, places 0 to 4 count,
// but two blocks of 0 to 2 and 3 to 4 do not.
BOOL CBCGPGridCtrl::IsRowSelected(int nRow, BOOL bAllItemsSelected) const {
  const auto& st = *m_pState;
  const int last = static_cast<int>(st.shownColumns.size()) - 1;
  for (const CBCGPGridRange& r : st.selection) {
    if (nRow < r.m_nTop || nRow > r.m_nBottom) continue;
    if (!bAllItemsSelected || (DisplayColumnOf(r.m_nLeft) <= 0 && DisplayColumnOf(r.m_nRight) >= last)) return TRUE;
  }
  return FALSE;
}

BOOL CBCGPGridCtrl::IsAllSelected() const {
  const auto& st = *m_pState;
  if (st.rows.empty()) return FALSE;
  for (const CBCGPGridRow* row : st.rows)
    if (!IsRowSelected(row->GetRowIndex(), TRUE)) return FALSE;
  return TRUE;
}

// Walks the shown rows and columns rather than the blocks, so the items come in screen order and a
// cell in overlapping blocks comes once.
std::vector<CBCGPGridItem*> CBCGPGridCtrl::GetSelectedItems() const {
  std::vector<CBCGPGridItem*> out;
  const auto& st = *m_pState;
  if (st.selection.empty()) return out;
  int top = INT32_MAX, bottom = -1;
  for (const CBCGPGridRange& r : st.selection) {
    top = std::min(top, r.m_nTop);
    bottom = std::max(bottom, r.m_nBottom);
  }
  for (CBCGPGridRow* row : st.shown) {
    const int index = row->GetRowIndex();
    if (index < top || index > bottom) continue;
    // The selection is tested before GetItem, so items made on demand are made only for selected
    // cells.
    for (int c : st.shownColumns)
      if (IsItemSelected(CBCGPGridItemID(index, c)))
        if (CBCGPGridItem* item = row->GetItem(c)) out.push_back(item);
  }
  return out;
}

void CBCGPGridCtrl::GetSelectedItems(CList<CBCGPGridItem*, CBCGPGridItem*>& lstSelected) const {
  lstSelected.RemoveAll();
  for (CBCGPGridItem* item : GetSelectedItems()) lstSelected.AddTail(item);
}

// Turns places on screen into row index and column number, pulling places outside back to the
// nearest edge; a null id when nothing is shown.
CBCGPGridItemID CBCGPGridCtrl::ClampedItemID(int nVisibleRow, int nDisplayColumn) const {
  const auto& st = *m_pState;
  if (st.shown.empty() || st.shownColumns.empty()) return CBCGPGridItemID();
  nVisibleRow = std::clamp(nVisibleRow, 0, static_cast<int>(st.shown.size()) - 1);
  nDisplayColumn = std::clamp(nDisplayColumn, 0, static_cast<int>(st.shownColumns.size()) - 1);
  return CBCGPGridItemID(st.shown[static_cast<size_t>(nVisibleRow)]->GetRowIndex(),
                         st.shownColumns[static_cast<size_t>(nDisplayColumn)]);
}

BOOL CBCGPGridCtrl::GoToNextItem(DWORD dwFlags) {
  auto& st = *m_pState;
  // The move counts in visible indexes, so a pending layout is done first.
  if (st.layoutPending && m_hWnd) LayOut();
  if (st.shown.empty() || st.shownColumns.empty()) return FALSE;
  CBCGPGridRow* row = GetRow(st.current.m_nRow);
  int vr = row ? row->m_nVisibleIndex : -1;
  int dc = DisplayColumnOf(st.current.m_nColumn);
  // Without a shown current row there is nothing to move from: the flags are ignored and the first
  // shown row is taken.
  if (vr < 0) {
    vr = 0;
    dc = std::max(dc, 0);
  } else {
    const int rowsShown = static_cast<int>(st.shown.size());
    const int colsShown = static_cast<int>(st.shownColumns.size());
    if (dc < 0) dc = 0;
    if (dwFlags & NI_DOWN) {
      if (vr + 1 >= rowsShown) return FALSE;
      ++vr;
    } else if (dwFlags & NI_UP) {
      if (vr == 0) return FALSE;
      --vr;
    }
    if (dwFlags & NI_RIGHT) {
      if (dc + 1 < colsShown) {
        ++dc;
      } else if ((dwFlags & NI_WRAP_ROWS) && vr + 1 < rowsShown) {
        ++vr;
        dc = 0;
      } else {
        return FALSE;
      }
    } else if (dwFlags & NI_LEFT) {
      if (dc > 0) {
        --dc;
      } else if ((dwFlags & NI_WRAP_ROWS) && vr > 0) {
        --vr;
        dc = colsShown - 1;
      } else {
        return FALSE;
      }
    }
  }
  const CBCGPGridItemID id = ClampedItemID(vr, dc);
  if (!SetCurSel(id, SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY)) return FALSE;
  EnsureItemVisible(id);
  return TRUE;
}

// ---- clipboard -------------------------------------------------------------------------------------

CString CBCGPGridCtrl::GetSelectedText(DWORD dwFormat) const {
  const auto& st = *m_pState;
  CString text;
  if (st.selection.empty()) return text;
  // The selected cells as a rectangle: rows with a selected cell, columns
  // from the leftmost to the rightmost selected one; other cells empty.
  int leftDisplay = INT32_MAX, rightDisplay = -1;
  for (const CBCGPGridRange& r : st.selection) {
    leftDisplay = std::min(leftDisplay, std::max(0, DisplayColumnOf(r.m_nLeft)));
    rightDisplay = std::max(rightDisplay, DisplayColumnOf(r.m_nRight));
  }
  // Holds when no block ends in a shown column.
  if (rightDisplay < leftDisplay) return text;
  if (dwFormat & 0x1) {
    for (int d = leftDisplay; d <= rightDisplay; ++d) {
      if (d > leftDisplay) text += u'\t';
      text += GetColumnName(ColumnAtDisplay(d));
    }
  }
  // After a header line the first row needs a line break before it too.
  bool firstLine = !(dwFormat & 0x1);
  for (CBCGPGridRow* row : st.shown) {
    const int index = row->GetRowIndex();
    bool any = false;
    for (int d = leftDisplay; d <= rightDisplay && !any; ++d)
      any = IsItemSelected(CBCGPGridItemID(index, ColumnAtDisplay(d))) != FALSE;
    if (!any) continue;
    if (!firstLine) text += u"\r\n";
    firstLine = false;
    for (int d = leftDisplay; d <= rightDisplay; ++d) {
      if (d > leftDisplay) text += u'\t';
      const int c = ColumnAtDisplay(d);
      // The tab is written even for an unselected cell, so columns stay aligned: with the first
      // and third of three selected, the line is the first label, two tabs and the third label.
      CBCGPGridItem* item = row->GetItem(c);
      if (item && IsItemSelected(CBCGPGridItemID(index, c))) text += item->GetLabel();
    }
  }
  return text;
}

BOOL CBCGPGridCtrl::Copy(DWORD dwFormat) {
  // The text is built before the clipboard is opened, so with nothing to copy its old content is
  // kept.
  const CString text = GetSelectedText(dwFormat);
  if (text.IsEmpty()) return FALSE;
  if (!OpenClipboard(m_hWnd)) return FALSE;
  EmptyClipboard();
  const BOOL ok = ClipboardWriteUnicodeText(text);
  CloseClipboard();
  return ok;
}

// Existing blocks keep their extent; the setting takes effect in ApplySelection at the next
// selection.
void CBCGPGridCtrl::SetWholeRowSel(BOOL bWholeRowSel) {
  m_pState->m_bWholeRowSel = bWholeRowSel;
  if (m_hWnd) Invalidate(FALSE);
}
