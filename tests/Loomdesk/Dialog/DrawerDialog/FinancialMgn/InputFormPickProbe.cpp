/*
 * Reads and presses a form's pick cells through their concrete class, without opening a pop-up.
 */
#include "InputFormPickProbe.h"

#include "GridPopupDlgItemUserDlg.h"

PickCellState ReadPickCell(CBCGPGridItem* item) {
  PickCellState state;
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(item);
  if (!cell) return state;
  // A pick cell without a pop-up class also leaves this empty, so empty alone does not tell the
  // two apart.
  if (CRuntimeClass* popup = cell->GetDlgClass()) state.popupClass = CString::FromUtf8(popup->m_lpszClassName);
  state.add = cell->m_bShowAdd != FALSE;
  state.manage = cell->m_bShowManage != FALSE;
  return state;
}

bool PressPickCellButton(CBCGPGridItem* item, LPARAM action) {
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(item);
  if (!cell || !cell->m_fnCommand) return false;
  cell->m_fnCommand(0, action);
  return true;
}
