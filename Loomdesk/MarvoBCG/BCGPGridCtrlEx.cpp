/*
 * Keeps the header check box and the row check boxes in step, opens a cell from code and reports
 * row drags to the owner. Check box clicks are handled by the base class first and then carried
 * over to the other side. The two drag grids differ in order: CDragRowGrid drops the row and then
 * sends its final position, while CProcessDragRowGrid sends the bare target row and then drops.
 * Both read the drag rows before calling the base drop.
 */
#include "BCGPGridCtrlEx.h"

#include "BCGPGridItem.h"
#include "BCGPGridRowMid.h"
#include "GridMessages.h"
#include "InputGrid.h"

IMPLEMENT_DYNCREATE(CBCGPGridCtrlEx, CBCGPGridCtrlMid)

CBCGPGridCtrlEx::CBCGPGridCtrlEx() = default;
CBCGPGridCtrlEx::~CBCGPGridCtrlEx() = default;

void CBCGPGridCtrlEx::RecalcRowHeight() {
  CBCGPGridCtrlMid::RecalcRowHeight();
  // Has to follow the base call, which sets the heights from the font and would overwrite the
  // fixed one.
  ApplyFixedRowHeight(m_nFixedRowHeight);
}

BOOL CBCGPGridCtrlEx::AllRowsChecked() const {
  int checked = 0;
  for (int r = 0; r < GetRowCount(); ++r) {
    CBCGPGridRow* row = GetRow(r);
    // A hidden row is not counted, so one filtered row is enough for FALSE; a grid without rows
    // compares 0 with 0 and gives TRUE.
    if (row->GetCheck() && !const_cast<CBCGPGridCtrlEx*>(this)->IsRowFiltered(row)) ++checked;
  }
  return checked == GetRowCount() ? TRUE : FALSE;
}

void CBCGPGridCtrlEx::OnRowCheckBoxClick(CBCGPGridRow* pRow) {
  CBCGPGridCtrlMid::OnRowCheckBoxClick(pRow);
  if (!pRow) return;
  SetHeaderCheckBoxState(pRow->GetCheck() && AllRowsChecked() ? 1 : 0);
}

LRESULT CBCGPGridCtrlEx::OnHeaderCheckBoxClick(int nColumn) {
  const LRESULT result = CBCGPGridCtrlMid::OnHeaderCheckBoxClick(nColumn);
  CheckShownRowsFromHeader();
  return result;
}

BOOL CBCGPGridCtrlEx::ClickCell(const int& nRow, const int& nColumn) {
  CBCGPGridRow* row = GetRow(nRow);
  if (!row || !GetColumnVisible(nColumn)) return FALSE;
  CBCGPGridItem* item = row->GetItem(nColumn);
  if (!item || item->IsInPlaceEditing()) return FALSE;
  SetCurSel(CBCGPGridItemID(nRow, nColumn));
  EnsureItemVisible(CBCGPGridItemID(nRow, nColumn));
  // Taken after EnsureItemVisible, since scrolling can move the cell's rectangle.
  CPoint centre = item->GetRect().CenterPoint();
  return EditItem(row, &centre);
}

void CBCGPGridCtrlEx::EnableCellSelection() { SetupGridSelection(this); }

void CBCGPGridCtrlEx::EndDragRows() {
  EnableCellSelection();
  ShowDragInsertMarker(FALSE);
  ShowDragFrame(FALSE);
  Invalidate(FALSE);
  GetSerializeManager()->ClearAll();
}

// ---- row-reordering grids ----------------------------------------------------------------------

int DroppedRowPosition(int nSource, int nTarget, BOOL bAfter) {
  // Taking out a source above the target shifts the rows between up by one: row 1 dropped after
  // row 4 ends at 4, before it at 3. Row 5 dropped after row 2 ends at 3.
  if (nSource > nTarget && bAfter) return nTarget + 1;
  if (nSource < nTarget && !bAfter) return nTarget - 1;
  return nTarget;
}

LPARAM MakeRowsDroppedParam(int nSource, int nTarget, BOOL bAfter) {
  return static_cast<LPARAM>(MAKELONG(nSource, DroppedRowPosition(nSource, nTarget, bAfter)));
}

BEGIN_MESSAGE_MAP(CDragRowGrid, CBCGPGridCtrlEx)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CDragRowGrid::NotifyCellAt(UINT message, CPoint point) {
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  if (!HitTest(point, id, item) || !item) return FALSE;
  GridCellRecord record;
  record.pItem = item;
  record.nRow = id.m_nRow;
  record.nColumn = id.m_nColumn;
  NotifyOwner(message, reinterpret_cast<LPARAM>(&record));
  return TRUE;
}

void CDragRowGrid::OnLButtonDown(UINT nFlags, CPoint point) {
  NotifyCellAt(UM_GRID_LBUTTONDOWN, point);
  CBCGPGridCtrlEx::OnLButtonDown(nFlags, point);
}

void CDragRowGrid::OnLButtonUp(UINT nFlags, CPoint point) {
  // Read before the base class handles the release, which can end the drag; a release that belongs
  // to a drag is not reported as a click.
  const BOOL dragging = IsDraggingRows();
  CBCGPGridCtrlEx::OnLButtonUp(nFlags, point);
  if (!dragging) NotifyCellAt(UM_GRID_CLICK, point);
}

BOOL CDragRowGrid::OnDrop(CPoint pt) {
  const int source = GetDragSourceRow(), target = GetDropRow();
  const BOOL after = IsDropAfter();
  const BOOL moved = CBCGPGridCtrlEx::OnDrop(pt);
  if (source >= 0 && target >= 0) NotifyOwner(UM_GRID_ROWS_DROPPED, MakeRowsDroppedParam(source, target, after));
  return moved;
}

BOOL CProcessDragRowGrid::OnDrop(CPoint pt) {
  const int source = GetDragSourceRow(), target = GetDropRow();
  if (source >= 0 && target >= 0) {
    // Stored before the notice so that the owner can call GetDropArea while handling it.
    m_nDropArea = IsDropAfter() ? 1 : 0;
    NotifyOwner(UM_GRID_ROWS_DROPPED, static_cast<LPARAM>(MAKELONG(source, target)));
  }
  // Skips CDragRowGrid::OnDrop, which would send a second notice.
  return CBCGPGridCtrlEx::OnDrop(pt);
}

void CProcessDragRowGrid::PrepareRowDrag() {
  GetColumnsInfo().RemoveAllSortColumns();
  EnableHeader(IsHeaderEnabled(), GetHeaderFlags() & ~BCGP_GRID_HEADER_SORT);
  EnableRowDragAndDrop(TRUE);
  EndDragRows();
}
