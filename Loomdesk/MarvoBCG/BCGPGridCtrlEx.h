// CBCGPGridCtrlEx: the program's entry grid. A fixed row height, a header
// check box kept in step with the row check boxes, a cell opened as if it
// were clicked, and the routines that end a row drag. CDragRowGrid and
// CProcessDragRowGrid reorder rows by drag and drop and tell the owner
// where a row went.
#pragma once

#include "BCGPGridCtrlMid.h"

class CBCGPGridCtrlEx : public CBCGPGridCtrlMid {
  DECLARE_DYNCREATE(CBCGPGridCtrlEx)

 public:
  CBCGPGridCtrlEx();
  ~CBCGPGridCtrlEx() override;

  // -1: the height the font gives.
  virtual void SetFixedRowHeight(const int& nHeight) { m_nFixedRowHeight = nHeight; }
  void RecalcRowHeight() override;

  // The row toggles; checking it sets the header check box when every row
  // is checked, unchecking clears it.
  void OnRowCheckBoxClick(CBCGPGridRow* pRow) override;
  // The base notification; then every row the filter does not hide takes the header's state.
  LRESULT OnHeaderCheckBoxClick(int nColumn) override;

  // Opens the cell as a click at its centre would; FALSE for a missing row
  // or item, a hidden column or a cell already editing.
  BOOL ClickCell(const int& nRow, const int& nColumn);
  // Drag selection and active-item highlighting back on, the current cell selected again.
  void EnableCellSelection();
  // After a row drag between grids: cell selection back, the drag marker and
  // frame hidden, a repaint, and the drag data forgotten.
  void EndDragRows();

  int m_nFixedRowHeight = -1;

 protected:
  // Whether every row is checked (rows the filter hides count as unchecked).
  BOOL AllRowsChecked() const;
};

// Where a dropped row ends up: the drop row, moved by one when the row came
// from above and goes before it, or came from below and goes after it.
int DroppedRowPosition(int nSource, int nTarget, BOOL bAfter);
// lParam of UM_GRID_ROWS_DROPPED.
LPARAM MakeRowsDroppedParam(int nSource, int nTarget, BOOL bAfter);

// Row-reordering grids: presses and clicks on cells are reported to the
// owner, and a dropped row's old and new place (UM_GRID_ROWS_DROPPED).
class CDragRowGrid : public CBCGPGridCtrlEx {
 public:
  CDragRowGrid() { EnableRowDragAndDrop(TRUE); }
  // The stand-in moves the row, then the owner hears where it went.
  BOOL OnDrop(CPoint pt) override;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  // UM_GRID_LBUTTONDOWN / UM_GRID_CLICK with the cell under the point; FALSE when none.
  BOOL NotifyCellAt(UINT message, CPoint point);
};

// The process list's grid: the owner hears of the drop before the row moves, the source row
// in the low word and the target row in the high word; the drop area of that notice is
// GetDropArea's.
class CProcessDragRowGrid : public CDragRowGrid {
 public:
  BOOL OnDrop(CPoint pt) override;
  // Header sorting off (sort columns removed), then the drag reset of EndDragRows: rows keep
  // the order they are dragged into.
  void PrepareRowDrag();
  // The drop area of the last drop notice: 0 before the target row, 1 after it; -1 before any.
  int GetDropArea() const { return m_nDropArea; }

 private:
  int m_nDropArea = -1;
};
