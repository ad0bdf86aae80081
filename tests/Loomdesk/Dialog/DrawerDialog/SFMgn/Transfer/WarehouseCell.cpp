/*
 * Casts a grid cell to the dictionary cell class at run time to drive its drop-down and
 * completion; a cell of another class gives null, false, no action or -1.
 */
#include "WarehouseCell.h"

#include "GridPopupDlgItemDic.h"

namespace transfertest {

CDlgDictionaryDropDown_Edit* OpenWarehouseDropDown(CBCGPGridItem* cell) {
  auto* dic = dynamic_cast<CGridPopupDlgItemDic*>(cell);
  if (!dic) return nullptr;
  // Created only when closed, so a second call returns the drop-down already open.
  if (!dic->IsPopupDlgOpen()) dic->CreatePopupDlg(dic->GetRect());
  return dynamic_cast<CDlgDictionaryDropDown_Edit*>(dic->GetPopupDlg());
}

bool IsWarehouseDropDownOpen(CBCGPGridItem* cell) {
  auto* dic = dynamic_cast<CGridPopupDlgItemDic*>(cell);
  return dic && dic->IsPopupDlgOpen();
}

void CloseWarehouseDropDown(CBCGPGridItem* cell) {
  if (IsWarehouseDropDownOpen(cell)) dynamic_cast<CGridPopupDlgItemDic*>(cell)->ClosePopupDlg(nullptr, FALSE, 0);
}

int CompleteWarehouse(CBCGPGridItem* cell, const CString& typed, CString& full) {
  auto* dic = dynamic_cast<CGridPopupDlgItemDic*>(cell);
  return dic ? dic->CompleteText(typed, full) : -1;
}

}  // namespace transfertest
