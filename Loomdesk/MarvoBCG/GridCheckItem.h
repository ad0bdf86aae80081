// An owner-drawn tick-box cell: a square box centred in the cell with a tick
// when checked. Clicks and Space toggle it as the library's check cell does.
#pragma once

#include "BCGPGridItems.h"

class CMyGridCheckItem : public CBCGPGridCheckItem {
 public:
  // Ticked when bValue is TRUE.
  explicit CMyGridCheckItem(BOOL bValue = FALSE, DWORD_PTR dwData = 0);

  void OnDrawValue(CDC* pDC, CRect rect) override;
};
