/*
 * Makes and destroys tooltip controls held in the caller's unique_ptr. CreateToolTip drops the old
 * control first, so a failed call leaves the pointer empty, and it hands over the new control only
 * once its window exists.
 */
#include "BCGPTooltipManager.h"

BOOL CBCGPTooltipManager::CreateToolTip(std::unique_ptr<CToolTipCtrl>& pToolTip, CWnd* pWndParent, UINT nType) {
  DeleteToolTip(pToolTip);
  if (!pWndParent || !pWndParent->m_hWnd) return FALSE;
  auto tip = std::make_unique<CToolTipCtrl>();
  if (!tip->Create(pWndParent)) return FALSE;
  // Grid tips carry whole cell texts: keep them to a readable width.
  if (nType == BCGP_TOOLTIP_TYPE_GRID) tip->SetMaxTipWidth(600);
  pToolTip = std::move(tip);
  return TRUE;
}

void CBCGPTooltipManager::DeleteToolTip(std::unique_ptr<CToolTipCtrl>& pToolTip) {
  if (!pToolTip) return;
  if (pToolTip->m_hWnd) pToolTip->DestroyWindow();
  pToolTip.reset();
}
