/*
 * Resets a row for reuse, and offers a double click to the owner before the cell under it.
 */
#include "BCGPGridRowMid.h"

#include <typeinfo>

#include "BCGPGridCtrl.h"
#include "BCGPGridItem.h"

CBCPGridRowMid::CBCPGridRowMid(int nColumnsNum, DWORD_PTR dwData, int nBlockSize)
    : CBCGPGridRow(nColumnsNum, dwData, nBlockSize) {}

CBCPGridRowMid::~CBCPGridRowMid() = default;

BOOL CBCPGridRowMid::Recycle() {
  if (!ResetRow()) return FALSE;
  m_bShowItems = TRUE;
  // A derived class is reset as well but gets FALSE, because only the exact type passes.
  return typeid(*this) == typeid(CBCPGridRowMid) ? TRUE : FALSE;
}

BOOL CBCPGridRowMid::OnDblClick(CPoint point) {
  CBCGPGridItem* hit = HitTest(point);
  if (hit) hit = hit->GetMergedMainItem();
  if (CBCGPGridCtrl* grid = GetOwnerList()) {
    // The owner is asked even when no cell was hit, with a null lParam.
    if (grid->NotifyOwner(BCGM_GRID_ITEM_DBLCLICK, reinterpret_cast<LPARAM>(hit)) != 0) return TRUE;
  }
  return hit ? hit->OnDblClick(point) : FALSE;
}
