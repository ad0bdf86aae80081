// CBCGPGridFilterEditEx: the filter-bar edit of the program's grids. Its
// button picture can be switched off, and its clear button tells the owner
// of a plain base grid which column was cleared.
#pragma once

#include "BCGPGridFilter.h"

class CBCGPGridFilterEditEx : public CBCGPGridFilterEdit {
  DECLARE_DYNAMIC(CBCGPGridFilterEditEx)

 public:
  CBCGPGridFilterEditEx(CBCGPGridCtrl* pGrid, int nColumn) : CBCGPGridFilterEdit(pGrid, nColumn) {}
  ~CBCGPGridFilterEditEx() override;

  void OnClickClearButton() override;
};
