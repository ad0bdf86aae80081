/*
 * Plays a grid pop-up's choice into a form cell without opening the pop-up.
 */
#include "IncomePickProbe.h"

#include "GridPopupDlgItemUserDlg.h"

bool PickInCell(CBCGPGridItem* item, const std::vector<std::pair<CString, CString>>& cells) {
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(item);
  if (!cell) return false;
  // Cleared first so that cells of an earlier pick cannot linger.
  cell->m_mapPickedRow.clear();
  for (const auto& [field, text] : cells) GridRowSetCell(cell->m_mapPickedRow, field, text);
  SendPopupPicked(cell, 0);
  return true;
}
