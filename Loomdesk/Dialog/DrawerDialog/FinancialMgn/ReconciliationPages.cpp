/*
 * Registers the three reconciliation page classes through the page cache's macro, in one call for
 * the caller.
 */
#include "ReconciliationPages.h"

#include "DlgMaterialCusMgnSearchTab.h"
#include "DlgSupplierMgnSearchTab.h"
#include "DlgTabReconciliation.h"
#include "FunctionPageCache.h"

void RegisterReconciliationPages() {
  LOOM_REGISTER_PAGE(CDlgTabReconciliation);
  LOOM_REGISTER_PAGE(CDlgSupplierMgnSearchTab);
  LOOM_REGISTER_PAGE(CDlgMaterialCusMgnSearchTab);
}
