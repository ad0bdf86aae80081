/*
 * Creates the base list, then hides the tree widget's header if the style has LVS_NOCOLUMNHEADER.
 */
#include "BCGPListCtrl.h"

#include <QHeaderView>
#include <QTreeWidget>

IMPLEMENT_DYNAMIC(CBCGPListCtrl, CListCtrl)

BOOL CBCGPListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CListCtrl::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  if (auto* list = qobject_cast<QTreeWidget*>(GetWidget())) list->setHeaderHidden((dwStyle & LVS_NOCOLUMNHEADER) != 0);
  return TRUE;
}
