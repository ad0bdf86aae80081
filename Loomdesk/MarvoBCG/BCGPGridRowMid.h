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
  // Not shown while m_bShowItems is 0.
  BOOL IsItemVisible() const override { return m_bShowItems ? CBCGPGridRow::IsItemVisible() : FALSE; }
  BOOL Recycle() override;

  BOOL m_bShowItems = TRUE;
};
