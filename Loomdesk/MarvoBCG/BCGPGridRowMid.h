// CBCPGridRowMid: the row every grid of the program creates. A row can be
// told to show no cells at all, and a double click asks the grid's owner
// first before the cell under the point handles it.
#pragma once

#include "BCGPGridRow.h"

class CBCPGridRowMid : public CBCGPGridRow {
 public:
  explicit CBCPGridRowMid(int nColumnsNum = 0, DWORD_PTR dwData = 0, int nBlockSize = 10);
  ~CBCPGridRowMid() override;

  // BCGM_GRID_ITEM_DBLCLICK to the owner with the cell under the point (null
  // when none); a non-zero answer ends it, else the cell's own OnDblClick.
  BOOL OnDblClick(CPoint point) override;
  // Hidden while m_bShowItems is 0, and while the owner grid's filters hide it.
  BOOL IsItemVisible() const override;

  // The row's check box (rows of grids with row check boxes).
  BOOL GetCheck() const { return m_bChecked; }
  void SetCheck(BOOL bCheck) { m_bChecked = bCheck ? TRUE : FALSE; }

  BOOL m_bShowItems = TRUE;

 private:
  BOOL m_bChecked = FALSE;
};
