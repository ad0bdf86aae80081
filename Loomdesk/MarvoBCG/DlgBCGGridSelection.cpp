// The grid panel's selection, check boxes and click-to-check, the count of
// checked rows in the first column's footer, and the small grid settings.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "BCGPGridRow.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"

using namespace loom::gridpanel;

namespace {

constexpr DWORD kSelectCell = 0x8A;      // single item, active, notify
constexpr DWORD kSelectAddRow = 0x242;   // Ctrl: add a block
constexpr DWORD kSelectSpanRow = 0x142;  // Shift: extend the block
constexpr int kFooterCaptionArea = 65;

// The text after the count prefix: after the last ',' (or, with bOrBlank and no ',', the last ' ').
CString WithoutCountPrefix(const CString& text, BOOL bOrBlank) {
  // With "选中(3),120" the last comma sits just before the total, so "120" comes back.
  int cut = text.ReverseFind(u',');
  // A count standing alone ends in a blank, as in "选中(3) ". Cutting at that last blank leaves an
  // empty string, which tells UpdateSelectionCount that the column has no total of its own.
  if (cut < 0 && bOrBlank) cut = text.ReverseFind(u' ');
  return cut < 0 ? text : text.Mid(cut + 1);
}

}  // namespace

// ---- selection and rows --------------------------------------------------------------------------

int CDlgBCGGrid::GetCurSelRowId() {
  if (!HasGridWindow()) return -1;
  CBCGPGridRow* row = m_pGrid->GetCurSel();
  return row ? row->GetRowId() : -1;
}

// Yields the m_mapData key of the selected row, or -1 without a window, a selection or row data.
int CDlgBCGGrid::GetCurSelDataKey() {
  if (!HasGridWindow()) return -1;
  CBCGPGridRow* row = m_pGrid->GetCurSel();
  if (!row || row->GetRowId() < 0) return -1;
  const GridRowMap* cells = RowCells(row);
  if (!cells) return -1;
  for (const auto& [key, cellsOfKey] : m_mapData) {
    // Rows are matched by address, not by content, so RowCells must point at the very entry held
    // in m_mapData. A copy with equal cells would never be found.
    if (&cellsOfKey == cells) return static_cast<int>(key);
  }
  return -1;
}

BOOL CDlgBCGGrid::SetCurSel(int row, int column, BOOL bUseModifiers) {
  if (!HasGridWindow() || row < 0 || row >= m_pGrid->GetRowCount()) return FALSE;
  // The row is refused when out of range, but the column is pulled to the nearest valid one: with
  // 5 columns, 9 becomes 4 and -1 becomes 0. The inner max keeps the upper bound at 0 when the
  // grid has no columns, since std::clamp needs low <= high.
  column = std::clamp(column, 0, std::max(0, m_pGrid->GetColumnCount() - 1));
  DWORD flags = kSelectCell;
  // Ctrl and Shift count only when the caller asks for them and the grid allows several rows
  // without merged ranges. With both keys down neither test passes, and the plain single selection
  // stays.
  if (!m_bHasMergedRanges && m_tableAttr.isMultiRowSelect && bUseModifiers) {
    if (m_bCtrlDown && !m_bShiftDown) flags = kSelectAddRow;
    if (m_bShiftDown && !m_bCtrlDown) flags = kSelectSpanRow;
  }
  m_pGrid->SetCurSel(CBCGPGridItemID(row, column), flags, TRUE);
  return TRUE;
}

BOOL CDlgBCGGrid::SelectRow(int index) {
  if (!HasGridWindow()) return FALSE;
  // An index without a row leaves the selection alone. The result is still TRUE, as it reports
  // only that the grid window exists.
  if (CBCGPGridRow* row = m_pGrid->GetRow(index)) {
    m_pGrid->SetCurSel(CBCGPGridItemID(index, 0), kSelectCell, TRUE);
    m_pGrid->EnsureVisible(row, FALSE);
  }
  return TRUE;
}

void CDlgBCGGrid::EnsureRowVisible(int index, BOOL bExpand) {
  if (!HasGridWindow()) return;
  if (CBCGPGridRow* row = m_pGrid->GetRow(index)) m_pGrid->EnsureVisible(row, bExpand);
}

BOOL CDlgBCGGrid::IsValidRow(int index) {
  return HasGridWindow() && index >= 0 && index < m_pGrid->GetRowCount() ? TRUE : FALSE;
}

// Without a grid object both arguments keep their old values, so callers should initialise them.
void CDlgBCGGrid::GetGridSize(int& rows, int& columns) {
  if (!m_pGrid) return;
  rows = m_pGrid->GetRowCount(FALSE);
  columns = m_pGrid->GetColumnCount();
}

BOOL CDlgBCGGrid::FindRowByFieldValue(CString field, CString value) {
  if (!HasGridWindow()) return FALSE;
  // A field needs a column as well as a cell, because the match is selected by row and column.
  const auto column = m_mapFieldColumn.find(field);
  if (column == m_mapFieldColumn.end()) return FALSE;
  const int rows = m_pGrid->GetRowCount();
  for (int r = 0; r < rows; ++r) {
    const GridRowMap* cells = RowCells(m_pGrid->GetRow(r));
    if (!cells) continue;
    const auto cell = cells->find(field);
    // The comparison is exact and case-sensitive, against the text stored in the row data rather
    // than the text the grid displays.
    if (cell == cells->end() || cell->second.m_strText != value) continue;
    // A secret is never matched by its text.
    if (cell->second.m_byCellKind == kCellKindSecret) continue;
    m_pGrid->SetCurSel(CBCGPGridItemID(r, column->second), kSelectCell, TRUE);
    return TRUE;
  }
  return FALSE;
}

BOOL CDlgBCGGrid::EditCell(int& row, int& column) {
  if (!HasGridWindow()) return FALSE;
  CBCGPGridRow* pRow = m_pGrid->GetRow(row);
  if (!pRow || !m_pGrid->GetColumnVisible(column)) return FALSE;
  CBCGPGridItem* item = pRow->GetItem(column);
  if (!item) return FALSE;
  // EditItem is given a point, so the middle of the cell's rectangle stands in for a mouse click
  // on it.
  CPoint centre = item->GetRect().CenterPoint();
  return m_pGrid->EditItem(pRow, &centre);
}

// Two editors count: the cell editor, if it belongs to the currently selected row, and the edit
// box of the focused filter bar column.
BOOL CDlgBCGGrid::IsInPlaceEditing() {
  if (!HasGridWindow()) return FALSE;
  if (CBCGPGridRow* row = m_pGrid->GetCurSel()) {
    CBCGPGridItem* edited = m_pGrid->GetEditedItem();
    if (edited && edited->GetParentRow() == row) return TRUE;
  }
  const int column = m_pGrid->GetFilterBarFocusedColumn();
  return column >= 0 && m_pGrid->GetFilterBarEdit(column) ? TRUE : FALSE;
}

BOOL CDlgBCGGrid::IsCursorInGrid() {
  if (!HasGridWindow()) return FALSE;
  CPoint cursor;
  GetCursorPos(&cursor);
  m_pGrid->ScreenToClient(&cursor);
  CRect client;
  m_pGrid->GetClientRect(&client);
  // The strip at the bottom is treated as outside the grid while the footer caption shows. In a
  // client area 400 high, the bottom becomes 335, and y = 334 is the last position that counts
  // because PtInRect excludes the bottom edge.
  if (m_pGrid->GetColumnsInfo().IsShowFooterCaption()) client.bottom -= kFooterCaptionArea;
  return client.PtInRect(cursor);
}

void CDlgBCGGrid::ScrollGrid(UINT& code) {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->SendMessage(WM_VSCROLL, code, 0);
}

void CDlgBCGGrid::ScrollToTopAndDown(int& lines) {
  if (!HasGridWindow()) return;
  // Going to the top first makes the line count absolute, whatever the scroll position was. Zero
  // or a negative number of lines leaves the grid at the top.
  m_pGrid->SendMessage(WM_VSCROLL, SB_TOP, 0);
  for (int i = 0; i < lines; ++i) m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
}

BOOL CDlgBCGGrid::GetCellTextByRowId(CString& text, int rowId, int column) {
  if (!HasGridWindow() || rowId < 0 || column < 0) return FALSE;
  const int rows = m_pGrid->GetRowCount();
  // An id at or beyond the row count returns TRUE with the text untouched, as does an id that the
  // loop below doesn't find. FALSE is kept for a missing window or negative arguments.
  if (rowId >= rows) return TRUE;
  for (int r = 0; r < rows; ++r) {
    CBCGPGridRow* row = m_pGrid->GetRow(r);
    // The row id need not equal the row's position, hence the scan. Rows with a negative visible
    // index are passed over.
    if (!row || row->m_nVisibleIndex < 0 || row->GetRowId() != rowId) continue;
    // The item's formatted value: a secret's item holds only the mask.
    if (CBCGPGridItem* item = row->GetItem(column)) text = item->FormatItem();
    break;
  }
  return TRUE;
}

BOOL CDlgBCGGrid::GetCurSelCellText(CString& text, CString field) {
  // Cleared before any check, so a failure never leaves the caller's old text behind. TRUE means
  // that a row is selected, even if it has no cell for the field and the text stays empty.
  text.Empty();
  if (!HasGridWindow()) return FALSE;
  CBCGPGridRow* row = m_pGrid->GetCurSel();
  if (!row) return FALSE;
  if (const GridRowMap* cells = RowCells(row)) {
    const auto cell = cells->find(field);
    if (cell != cells->end())
      text = cell->second.m_byCellKind == kCellKindSecret ? CString(kSecretMask) : cell->second.m_strText;
  }
  return TRUE;
}

CString CDlgBCGGrid::GetCurSelFieldId() {
  if (!HasGridWindow()) return CString();
  const CBCGPGridItemID id = m_pGrid->GetCurSelItemID();
  if (id.m_nColumn < 0 || id.m_nColumn >= m_pGrid->GetColumnCount()) return CString();
  const auto field = m_mapColumnField.find(id.m_nColumn);
  return field == m_mapColumnField.end() ? CString() : field->second;
}

// ---- check boxes --------------------------------------------------------------------------------------

int CDlgBCGGrid::GetCheckedRows(std::vector<int>& keys) {
  // The list is emptied even on failure. A result of -1 means no grid window, while 0 means that
  // nothing qualifies.
  keys.clear();
  if (!HasGridWindow()) return -1;
  // Only a multi-row grid without merged ranges is read by its check boxes. Otherwise the selected
  // row stands in for the checked ones.
  if (!m_bHasMergedRanges && m_tableAttr.isMultiRowSelect) {
    // Row data pointer -> key, built once for the walk.
    std::unordered_map<const GridRowMap*, int> keyOf;
    // The reverse map spares a search through m_mapData for each checked row. It holds addresses
    // of map entries, so it's valid only while m_mapData stays unchanged.
    keyOf.reserve(m_mapData.size());
    for (const auto& [key, cells] : m_mapData) keyOf.emplace(&cells, static_cast<int>(key));
    const int rows = m_pGrid->GetRowCount();
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = m_pGrid->GetRow(r);
      // A checked row that is not shown is left out, the same test that CountCheckedRows applies.
      if (!row || row->GetCheck() != 1 || row->m_nVisibleIndex < 0) continue;
      const auto key = keyOf.find(RowCells(row));
      if (key != keyOf.end()) keys.push_back(key->second);
    }
  } else {
    const int key = GetCurSelDataKey();
    if (key >= 0) keys.push_back(key);
  }
  return static_cast<int>(keys.size());
}

int CDlgBCGGrid::GetCheckedRowIndexes(std::vector<int>& indexes) {
  indexes.clear();
  if (!HasGridWindow()) return -1;
  if (!m_bHasMergedRanges && m_tableAttr.isMultiRowSelect) {
    const int rows = m_pGrid->GetRowCount();
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = m_pGrid->GetRow(r);
      if (row && row->GetCheck() == 1 && row->m_nVisibleIndex >= 0) indexes.push_back(r);
    }
  } else {
    const int id = GetCurSelRowId();
    if (id >= 0) indexes.push_back(id);
  }
  return static_cast<int>(indexes.size());
}

BOOL CDlgBCGGrid::SetCheckedRows(std::vector<int>& indexes, BOOL bCheck) {
  if (!HasGridWindow() || !m_pGrid->IsCheckBoxesEnabled()) return FALSE;
  // Indexes without a row are skipped. This method doesn't set m_nCheckedCount or the footer
  // itself; CountCheckedRows followed by UpdateSelectionCount brings both into line.
  for (int index : indexes) {
    if (CBCGPGridRow* row = m_pGrid->GetRow(index)) row->SetCheck(bCheck ? 1 : 0);
  }
  m_pGrid->Invalidate(FALSE);
  return TRUE;
}

BOOL CDlgBCGGrid::CheckAllRows(BOOL bCheck, BOOL bSkipFiltered) {
  if (!HasGridWindow() || !m_pGrid->IsCheckBoxesEnabled()) return FALSE;
  m_pGrid->SetHeaderCheckBoxState(bCheck ? 1 : 0);
  if (bSkipFiltered) {
    m_pGrid->CheckShownRows(bCheck ? 1 : 0);
  } else {
    const int rows = m_pGrid->GetRowCount();
    for (int r = 0; r < rows; ++r) m_pGrid->GetRow(r)->SetCheck(bCheck ? 1 : 0);
    // This branch sets every row, shown or not, so the count is simply the row total or zero and
    // needs no recount.
    m_nCheckedCount = bCheck ? rows : 0;
    UpdateSelectionCount(m_nCheckedCount);
  }
  m_pGrid->Invalidate(FALSE);
  return TRUE;
}

BOOL CDlgBCGGrid::InvertChecks() {
  if (!HasGridWindow() || !m_pGrid->IsCheckBoxesEnabled()) return FALSE;
  m_pGrid->SetHeaderCheckBoxState(0);
  const int rows = m_pGrid->GetRowCount();
  int checked = 0;
  for (int r = 0; r < rows; ++r) {
    CBCGPGridRow* row = m_pGrid->GetRow(r);
    // Any state other than 1 turns into 1. The count is taken after the flip: 5 rows with 2
    // checked end with 3.
    row->SetCheck(row->GetCheck() == 1 ? 0 : 1);
    checked += row->GetCheck();
  }
  m_nCheckedCount = checked;
  UpdateSelectionCount(m_nCheckedCount);
  // The header box was cleared above and comes back only when every row ended up checked. The rows
  // > 0 test keeps an empty grid, where 0 equals 0, from showing it set.
  if (rows > 0 && checked == rows) m_pGrid->SetHeaderCheckBoxState(1);
  m_pGrid->Invalidate(FALSE);
  return TRUE;
}

void CDlgBCGGrid::CheckSelectedRows(BOOL bCheck) {
  if (!HasGridWindow()) return;
  const int rows = m_pGrid->GetRowCount();
  for (int r = 0; r < rows; ++r) {
    CBCGPGridRow* row = m_pGrid->GetRow(r);
    if (!row || row->m_nVisibleIndex < 0) continue;
    // Unselected rows are written too, with the opposite value. With bCheck TRUE the check marks
    // of the shown rows therefore become an exact copy of the selection, and earlier marks outside
    // it are lost.
    const BOOL on = row->IsSelected() ? bCheck : !bCheck;
    row->SetCheck(on ? 1 : 0);
  }
  m_pGrid->Invalidate(FALSE);
}

int CDlgBCGGrid::CountCheckedRows() {
  // Recounts from nothing, unlike the step-by-step changes in OnRowCheckClick, and stores the
  // result in m_nCheckedCount as well as returning it.
  m_nCheckedCount = 0;
  if (!HasGridWindow()) return 0;
  // The checked rows among the shown ones, wherever a sort or filter put them.
  const int rows = m_pGrid->GetRowCount();
  for (int r = 0; r < rows; ++r) {
    CBCGPGridRow* row = m_pGrid->GetRow(r);
    if (row && row->GetCheck() == 1 && row->m_nVisibleIndex >= 0) ++m_nCheckedCount;
  }
  return m_nCheckedCount;
}

void CDlgBCGGrid::SetHeaderCheck(int state) {
  if (m_pGrid) m_pGrid->GetColumnsInfo().SetCheckBoxState(state);
}

void CDlgBCGGrid::UpdateSelectionCount(int count) {
  if (!m_tableAttr.isShowSumBar || !m_pGrid) return;
  CBCGPGridColumnsInfo& info = m_pGrid->GetColumnsInfo();
  const int columns = m_pGrid->GetColumnCount();
  int first = -1;
  if (columns > 0) {
    std::vector<int> order(static_cast<size_t>(columns), -1);
    // The array lists column indexes in display order, so its front is the column now standing
    // first. With the order {2, 0, 1} the count goes into the footer of column 2.
    if (m_pGrid->GetColumnOrderArray(order.data(), columns)) first = order.front();
  }
  // The footer text can be set before the window exists; only the repainting needs a window
  // handle.
  const BOOL painted = m_pGrid->GetSafeHwnd() != nullptr;
  // If another column has moved to the front since the last call, the count is first taken out of
  // the column that held it, or it would show twice. The last test guards against a remembered
  // index that no longer exists.
  if (m_nCountColumn >= 0 && first >= 0 && first != m_nCountColumn && m_nCountColumn < columns) {
    info.SetColumnFooterText(m_nCountColumn, WithoutCountPrefix(info.GetColumnFooterText(m_nCountColumn), FALSE));
  }
  if (first < 0) return;
  // The old count goes; a new one stands before what is left (a blank after it when nothing is).
  const CString rest = WithoutCountPrefix(info.GetColumnFooterText(first), TRUE);
  // The prefix stays empty below 2, so calling with 0 or 1 removes the count. From "选中(3),120", a
  // count of 5 gives "选中(5),120" and a count of 1 gives "120".
  CString prefix;
  if (count >= 2 && rest.IsEmpty())
    prefix.Format(u"选中(%d) ", count);
  else if (count >= 2)
    prefix.Format(u"选中(%d),", count);
  info.SetColumnFooterText(first, prefix + rest);
  // Only the totals row shows the count.
  if (const CRect footer = m_pGrid->GetGridFooterRect(); painted && !footer.IsRectEmpty())
    m_pGrid->InvalidateRect(&footer, FALSE);
  else if (painted)
    m_pGrid->Invalidate(FALSE);
  // Remembered so that the next call can find and clear this prefix if the columns are reordered.
  m_nCountColumn = first;
}

// ---- click-to-check and the check-box notifications ---------------------------------------------------

LRESULT CDlgBCGGrid::OnGridClick(WPARAM, LPARAM lParam) {
  // The first click after a menu sends one extra message ahead of the normal one. The flag is
  // cleared before sending, so it happens once per menu.
  if (m_bMenuShown) {
    m_bMenuShown = FALSE;
    SendToPage(UM_GRID_CLICK_AFTER_MENU, Self(), 0);
  }
  const auto* record = reinterpret_cast<const GridCellRecord*>(lParam);
  if (record && HasGridWindow() && !m_bHasMergedRanges && m_tableAttr.isWholeRowSelect &&
      m_tableAttr.IsMultiRowSelectNoLoseFocus) {
    const BOOL modifier = m_bShiftDown || m_bCtrlDown;
    // A negative row and column mean that the click names no cell. Checks then follow the
    // selection only with Shift or Ctrl held, and no check-box message goes to the page.
    if (record->nRow < 0 && record->nColumn < 0) {
      if (modifier) {
        CheckSelectedRows(TRUE);
        UpdateSelectionCount(CountCheckedRows());
      }
    } else {
      if (!modifier) {
        CBCGPGridRange range;
        const int ranges = m_pGrid->GetSelectionCount();
        // The last range in the list is used; with no ranges, index 0 is asked for and the m_nTop
        // test below decides whether the result is usable.
        m_pGrid->GetSelection(ranges > 0 ? ranges - 1 : 0, range);
        if (range.m_nTop >= 0) {
          m_pGrid->SetHeaderCheckBoxState(0);
          // Old marks must go before the range is checked, or this call would wipe the new ones as
          // well.
          m_pGrid->CheckShownRows(0);
          for (int r = range.m_nTop; r <= range.m_nBottom; ++r) {
            if (CBCGPGridRow* row = m_pGrid->GetRow(r)) row->SetCheck(1);
          }
          m_pGrid->Invalidate(FALSE);
          // Both ends belong to the range: rows 3 to 6 make 4.
          m_nCheckedCount = range.m_nBottom - range.m_nTop + 1;
        }
      } else {
        CheckSelectedRows(TRUE);
        // The return value isn't needed here, since the call stores the total in m_nCheckedCount,
        // which the footer update below reads.
        CountCheckedRows();
      }
      UpdateSelectionCount(m_nCheckedCount);
      // Sent after the marks and the count are in place, so a page that asks for the checked rows
      // in its handler gets the new state.
      SendToPage(BCGM_GRID_ROW_CHECKBOX_CLICK, Self(), lParam);
    }
  }
  SendToPage(UM_GRID_CLICK, Self(), lParam);
  return 0;
}

LRESULT CDlgBCGGrid::OnRowCheckClick(WPARAM, LPARAM lParam) {
  const LRESULT answer = SendToPage(BCGM_GRID_ROW_CHECKBOX_CLICK, Self(), lParam);
  // Only a row of this grid is read.
  const CBCGPGridRow* row = nullptr;
  if (HasGridWindow() && lParam) {
    const int rows = m_pGrid->GetRowCount();
    for (int r = 0; r < rows && !row; ++r) {
      // The parameter is only compared as an address until it matches one of the grid's own rows.
      // The search runs after the page has been notified, so a row that the page removed in its
      // handler is not dereferenced.
      if (reinterpret_cast<LPARAM>(m_pGrid->GetRow(r)) == lParam) row = m_pGrid->GetRow(r);
    }
  }
  if (row) {
    if (row->GetCheck() == 1) {
      ++m_nCheckedCount;
    } else {
      // With one row unchecked the header can no longer stand for "all checked". The count is held
      // at 0 or above.
      SetHeaderCheck(0);
      m_nCheckedCount = std::max(0, m_nCheckedCount - 1);
    }
    UpdateSelectionCount(m_nCheckedCount);
  }
  return answer;
}

LRESULT CDlgBCGGrid::OnHeaderCheckClick(WPARAM, LPARAM lParam) {
  const LRESULT answer = SendToPage(BCGM_GRID_HEADERCHECKBOX_CLICK, Self(), lParam);
  if (m_pGrid) {
    // The header state is read after the page has answered. Any state but 1 sets the count to the
    // grid's total row count, and state 1 sets it to 0.
    m_nCheckedCount = m_pGrid->GetColumnsInfo().GetCheckBoxState() != 1 ? m_pGrid->GetTotalRowCount(TRUE) : 0;
    UpdateSelectionCount(m_nCheckedCount);
  }
  return answer;
}

// ---- settings --------------------------------------------------------------------------------------------

const CBCGPGridColors& CDlgBCGGrid::GetColorTheme() const { return m_pGrid->GetColorTheme(); }

void CDlgBCGGrid::SetColorTheme(const CBCGPGridColors& theme, BOOL bRedraw, BOOL bFullCleanUp) {
  // The qualified name calls the base class version directly, bypassing any override in the class
  // of m_pGrid.
  if (m_pGrid) m_pGrid->CBCGPGridCtrl::SetColorTheme(theme, bRedraw, bFullCleanUp);
}

BOOL CDlgBCGGrid::SetCustomColors(COLORREF clrBackground, COLORREF clrText, COLORREF clrGroupBackground,
                                  COLORREF clrGroupText, COLORREF clrLeftOffset, COLORREF clrLine) {
  if (!m_pGrid) return FALSE;
  m_pGrid->SetCustomColors(clrBackground, clrText, clrGroupBackground, clrGroupText, clrLeftOffset, clrLine);
  return TRUE;
}

void CDlgBCGGrid::SetGridFont(CFont* font, BOOL bRedraw) {
  if (!HasGridWindow()) return;
  // A null font sends a null handle, which WM_SETFONT defines as the system font. The message
  // passes a handle and not a copy, so the caller's font must live as long as the grid uses it.
  m_pGrid->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), bRedraw);
}

void CDlgBCGGrid::SetEnterJump(DWORD flags, BOOL bOn) {
  if (!m_pGrid) return;
  // The flags are stored even when bOn is FALSE. Only the grid object is needed, so this can be
  // set before its window is created.
  m_pGrid->m_dwEnterJumpFlags = flags;
  m_pGrid->m_bEnterJump = bOn;
}

void CDlgBCGGrid::SetTabJump(DWORD flags, BOOL bOn) {
  if (!m_pGrid) return;
  // Works like SetEnterJump but on its own pair of fields, so the two keys can be set
  // independently.
  m_pGrid->m_dwTabJumpFlags = flags;
  m_pGrid->m_bTabJump = bOn;
}
