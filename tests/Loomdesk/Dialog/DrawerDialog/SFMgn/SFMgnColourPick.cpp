// The user's pick in the main colour cell's drop-down, apart from the frame's headers (the pop-up
// item's library and the frame each declare a pop-up menu class of the same name).
#include "SFMgnColourPick.h"

#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"

bool PickSFMgnColourGroup(CBCGPGridCtrl* grid, const CString& group, std::size_t* groups) {
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(GetInputGridValueItem(grid, u"cMainClrName"));
  if (!cell) return false;
  GridTableMap rows;
  cell->GetPopupMap(rows);
  if (groups) *groups = rows.size();
  for (const auto& [number, row] : rows) {
    (void)number;
    const auto found = row.find(u"XmlReceiverID");
    if (found == row.end() || found->second.m_strText != group) continue;
    cell->m_mapPickedRow = row;
    const auto name = row.find(u"cMainClrName");
    SetInputGridValue(grid, u"cMainClrName", name == row.end() ? CString() : name->second.m_strText);
    return true;
  }
  return false;
}
