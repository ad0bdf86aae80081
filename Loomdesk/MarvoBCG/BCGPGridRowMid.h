// CBCPGridRowMid: the row every grid of the program creates. A row can be
// told to show no cells at all, and a double click asks the grid's owner
// first before the cell under the point handles it.
#pragma once

#include <cstddef>

#include "BCGPGridRow.h"
#include "RecordPool.h"

class CBCPGridRowMid : public CBCGPGridRow {
 public:
  explicit CBCPGridRowMid(int nColumnsNum = 0, DWORD_PTR dwData = 0, int nBlockSize = 10);
  ~CBCPGridRowMid() override;

  // A grid makes and drops one of these per data row on every rebuild: they come from the
  // block pools.
  static void* operator new(std::size_t size) { return record_pool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { record_pool::Release(block, size); }

  // BCGM_GRID_ITEM_DBLCLICK to the owner with the cell under the point (null
  // when none); a non-zero answer ends it, else the cell's own OnDblClick.
  BOOL OnDblClick(CPoint point) override;
  // Not shown while m_bShowItems is 0.
  BOOL IsItemVisible() const override { return m_bShowItems ? CBCGPGridRow::IsItemVisible() : FALSE; }

  BOOL m_bShowItems = TRUE;
};
