// The supplier cell of the yarn area's entry grids: a pop-up search (dialog 879) over the shared
// suppliers of one kind ("纱线厂家", "辅料厂家"), showing and keyed by the supplier's name.
#pragma once

#include <memory>

#include "CString.h"
#include "WinTypes.h"

class CGridPopupDlgItemUserDlg;

std::unique_ptr<CGridPopupDlgItemUserDlg> NewSupplierKindCell(const CString& kind);
// UM_GRID_POPUP_PICKED of the grid whose row of that key holds such a cell: TRUE with the picked
// supplier's code (empty when the entry has none); FALSE for another grid, row or cell.
BOOL PickedSupplierCode(WPARAM wParam, LPARAM lParam, UINT gridId, const CString& key, CString& code);
