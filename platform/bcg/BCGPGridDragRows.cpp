// Dragging rows to another place in the grid.
#include <QWidget>
#include <algorithm>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

// Lets the user drag one row to a new position, holding the whole drag in shared state.
// StartDragItems takes the pressed row as source, DoDragOver keeps updating the drop row and which
// side of it is meant, and OnDrop turns these into a final index for MoveRow. OnDrop leaves the
// drag state set, so CancelDragItems has to come after it to clear the state and restore the saved
// settings. The two draw methods paint from the same state.
BOOL CBCGPGridCtrl::IsDraggingRows() const { return m_pState->rowDragging ? TRUE : FALSE; }
int CBCGPGridCtrl::GetDragSourceRow() const { return m_pState->rowDragging ? m_pState->dragSourceRow : -1; }
int CBCGPGridCtrl::GetDropRow() const { return m_pState->dropRow; }
BOOL CBCGPGridCtrl::IsDropAfter() const { return m_pState->dropAfter ? TRUE : FALSE; }
BOOL CBCGPGridCtrl::IsDragInsertMarkerVisible() const { return m_pState->insertMarker ? TRUE : FALSE; }
BOOL CBCGPGridCtrl::IsDragFrameVisible() const { return m_pState->dragFrame ? TRUE : FALSE; }

void CBCGPGridCtrl::ShowDragInsertMarker(BOOL bShow) {
  // The flag is stored even without a window; only the repaint needs one.
  m_pState->insertMarker = bShow != FALSE;
  if (m_hWnd) InvalidateRect(&m_pState->m_rectList, FALSE);
}

void CBCGPGridCtrl::ShowDragFrame(BOOL bShow) {
  m_pState->dragFrame = bShow != FALSE;
  if (m_hWnd) InvalidateRect(&m_pState->m_rectList, FALSE);
}

BOOL CBCGPGridCtrl::StartDragItems(CPoint pt) {
  (void)pt;
  auto& st = *m_pState;
  // A drag needs a pressed row that still exists, and it can't begin during in-place editing.
  if (!m_pState->m_bRowDragAndDrop || st.rowPressed < 0 || !GetRow(st.rowPressed) || IsInPlaceEditing()) return FALSE;
  st.rowDragging = true;
  st.dragSourceRow = st.rowPressed;
  st.dropRow = -1;
  st.dropAfter = false;
  m_pState->m_serializeManager.SetRows(st.dragSourceRow, st.dragSourceRow);
  // Nothing is selected by the mouse while rows travel.
  st.savedDragSelection = m_pState->m_bDragSelection;
  // Both settings must be saved before they are switched off below, since CancelDragItems puts
  // these copies back.
  st.savedHighlight = m_pState->m_bHighlightActiveItem;
  m_pState->m_bDragSelection = FALSE;
  m_pState->m_bHighlightActiveItem = FALSE;
  m_pState->m_bSelecting = FALSE;
  ShowDragFrame(TRUE);
  return TRUE;
}

BOOL CBCGPGridCtrl::DoDragOver(CPoint pt) {
  auto& st = *m_pState;
  if (!st.rowDragging || m_nRowHeight <= 0 || st.shown.empty()) return FALSE;
  // Above or below the list the nearest row takes the drop.
  const int y = std::clamp<int>(pt.y, m_pState->m_rectList.top, m_pState->m_rectList.bottom - 1);
  // Position in the shown rows: with height 20, scroll offset 40 and y 30 below the list top, (30
  // + 40) / 20 gives 3.
  int vi = (y - m_pState->m_rectList.top + m_pState->m_nVertScrollOffset) / m_nRowHeight;
  // In the blank space under the last row, the drop counts as after that row.
  const bool past = vi >= static_cast<int>(st.shown.size());
  vi = std::min(vi, static_cast<int>(st.shown.size()) - 1);
  CBCGPGridRow* row = st.shown[static_cast<size_t>(vi)];
  const CRect r = row->GetRect();
  // A position among shown rows can differ from the row's own index, which MoveRow needs.
  st.dropRow = row->GetRowIndex();
  st.dropAfter = past || pt.y >= r.CenterPoint().y;
  // Outside the list, each call scrolls by one row height, after the drop side was worked out from
  // the unscrolled rectangle.
  if (pt.y < m_pState->m_rectList.top) SetVertOffset(m_pState->m_nVertScrollOffset - m_nRowHeight);
  if (pt.y >= m_pState->m_rectList.bottom) SetVertOffset(m_pState->m_nVertScrollOffset + m_nRowHeight);
  ShowDragInsertMarker(TRUE);
  return TRUE;
}

BOOL CBCGPGridCtrl::MoveRow(int nFrom, int nTo, BOOL bRedraw) {
  auto& st = *m_pState;
  const int count = static_cast<int>(st.rows.size());
  // Both indexes must name existing rows, and the move is refused while there are sub-rows.
  if (nFrom < 0 || nFrom >= count || nTo < 0 || nTo >= count || st.subRows > 0) return FALSE;
  if (nFrom == nTo) return TRUE;
  // Editing ends while row indexes still match the old order.
  if (st.edited) {
    m_pState->m_dwEndEditReason = EndEdit_Layout;
    EndEditItem(TRUE);
  }
  if (!st.merged.empty()) UnMergeAll();  // blocks do not survive a new order
  CBCGPGridRow* row = st.rows[static_cast<size_t>(nFrom)];
  st.rows.erase(st.rows.begin() + nFrom);
  // nTo is the index after removal: moving 0 to 2 in A B C D gives B C A D.
  st.rows.insert(st.rows.begin() + nTo, row);
  // Stored indexes must match positions again before selection or layout uses them.
  for (size_t i = 0; i < st.rows.size(); ++i) st.rows[i]->m_nIndex = static_cast<int>(i);
  // The moved row stays selected and current.
  st.selection.assign(
      1, CBCGPGridRange(ColumnAtDisplay(0), nTo, ColumnAtDisplay(static_cast<int>(st.shownColumns.size()) - 1), nTo));
  st.current = st.anchor = CBCGPGridItemID(nTo, st.current.m_nColumn);
  // Set even when no layout runs here, so the need for one stays recorded.
  st.layoutPending = true;
  if (bRedraw && m_hWnd && !m_pState->m_bNoRedraw) AdjustLayout();
  return TRUE;
}

BOOL CBCGPGridCtrl::OnDrop(CPoint pt) {
  (void)pt;
  const auto& st = *m_pState;
  const int source = st.dragSourceRow, target = st.dropRow;
  if (source < 0 || target < 0) return FALSE;
  // Where the row ends up: before the drop row, or after it.
  int to = target;
  // Removing the source shifts later rows up by one. Source 5 dropped after 2 lands at 3; source 1
  // dropped before 4 also lands at 3. In the other cases the target index is already right.
  if (source > target && st.dropAfter)
    to = target + 1;
  else if (source < target && !st.dropAfter)
    to = target - 1;
  // A drop that leaves the row in place returns FALSE, although MoveRow succeeds.
  return MoveRow(source, to) && to != source;
}

void CBCGPGridCtrl::CancelDragItems() {
  auto& st = *m_pState;
  // Without a drag the saved settings may be stale, so only the press is forgotten.
  if (!st.rowDragging) {
    st.rowPressed = -1;
    return;
  }
  st.rowDragging = false;
  st.rowPressed = -1;
  st.dragSourceRow = -1;
  st.dropRow = -1;
  st.dropAfter = false;
  m_pState->m_bDragSelection = st.savedDragSelection;
  m_pState->m_bHighlightActiveItem = st.savedHighlight;
  ShowDragInsertMarker(FALSE);
  ShowDragFrame(FALSE);
}

void CBCGPGridCtrl::OnDrawDragFrame(CDC* pDC) {
  const auto& st = *m_pState;
  if (st.dragFrame) {
    if (CBCGPGridRow* source = GetRow(st.dragSourceRow)) {
      CRect r = source->GetRect();
      // A row with an empty rectangle gets no frame.
      if (!r.IsRectEmpty()) {
        r.right -= 1;
        r.bottom -= 1;
        pDC->Draw3dRect(&r, RGB(0, 120, 215), RGB(0, 120, 215));
      }
    }
  }
}

void CBCGPGridCtrl::OnDrawDragMarker(CDC* pDC) {
  const auto& st = *m_pState;
  if (st.insertMarker) {
    if (CBCGPGridRow* drop = GetRow(st.dropRow)) {
      const CRect r = drop->GetRect();
      if (!r.IsRectEmpty()) {
        // The bar is three pixels high around y: for a bottom of 100, y is 99 and it covers 98 to
        // 100.
        const int y = st.dropAfter ? r.bottom - 1 : r.top;
        pDC->FillSolidRect(m_pState->m_rectList.left, y - 1, m_pState->m_rectList.Width(), 3, RGB(0, 0, 0));
      }
    }
  }
}
