#include "BCGPGridFilterEditEx.h"

#include "BCGPGridCtrlMid.h"

IMPLEMENT_DYNAMIC(CBCGPGridFilterEditEx, CBCGPGridFilterEdit)

CBCGPGridFilterEditEx::~CBCGPGridFilterEditEx() = default;

void CBCGPGridFilterEditEx::OnClickClearButton() {
  CBCGPGridFilterEdit::OnClickClearButton();
  // Only the plain base grid reports one edit's clear button.
  CBCGPGridCtrl* grid = GetGrid();
  if (grid && grid->GetRuntimeClass() == RUNTIME_CLASS(CBCGPGridCtrlMid))
    static_cast<CBCGPGridCtrlMid*>(grid)->NotifyFilterBarClear(GetColumn());
}
