#include "BCGPGridRowMid.h"

#include "BCGPGridCtrlMid.h"
#include "BCGPGridItem.h"

CBCPGridRowMid::CBCPGridRowMid(int nColumnsNum, DWORD_PTR dwData, int nBlockSize)
    : CBCGPGridRow(nColumnsNum, dwData, nBlockSize) {}

CBCPGridRowMid::~CBCPGridRowMid() = default;

BOOL CBCPGridRowMid::OnDblClick(CPoint point) {
  CBCGPGridItem* hit = HitTest(point);
  if (hit) hit = hit->GetMergedMainItem();
  if (CBCGPGridCtrl* grid = GetOwnerList()) {
    if (grid->NotifyOwner(BCGM_GRID_ITEM_DBLCLICK, reinterpret_cast<LPARAM>(hit)) != 0) return TRUE;
  }
  return hit ? hit->OnDblClick(point) : FALSE;
}

BOOL CBCPGridRowMid::IsItemVisible() const {
  if (!m_bShowItems) return FALSE;
  auto* grid = dynamic_cast<CBCGPGridCtrlMid*>(GetOwnerList());
  if (grid && grid->IsRowFiltered(const_cast<CBCPGridRowMid*>(this))) return FALSE;
  return CBCGPGridRow::IsItemVisible();
}
