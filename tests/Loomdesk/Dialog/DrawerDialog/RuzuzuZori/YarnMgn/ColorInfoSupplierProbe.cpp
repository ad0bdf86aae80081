/*
 * Stands in for the supplier pop-up by replacing the cell's picked row before sending the notice,
 * so that the receiver finds the new values.
 */
#include "ColorInfoSupplierProbe.h"

#include "GridPopupDlgItemUserDlg.h"
#include "GridRowCell.h"

bool PickSupplierInCell(CBCGPGridItem* item, const CString& code, const CString& name) {
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(item);
  if (!cell) return false;
  cell->m_mapPickedRow.clear();
  GridRowSetCell(cell->m_mapPickedRow, u"cSupplierCode", code);
  GridRowSetCell(cell->m_mapPickedRow, u"cSupplierName", name);
  SendPopupPicked(cell, 0);
  return true;
}
