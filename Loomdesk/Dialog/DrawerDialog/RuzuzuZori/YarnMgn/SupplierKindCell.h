// The supplier cell of the yarn area's entry grids: a pop-up search (dialog 879) over the shared
// suppliers of one kind ("纱线厂家", "辅料厂家"), showing and keyed by the supplier's name.
#pragma once

#include <memory>

#include "CString.h"

class CGridPopupDlgItemUserDlg;

std::unique_ptr<CGridPopupDlgItemUserDlg> NewSupplierKindCell(const CString& kind);
