/*
 * Gathers the registration calls of the page areas so that start-up needs a single call.
 * RegisterAllPages runs the processing-order group first and then the other areas one after
 * another.
 */
#include "RegisterPages.h"

#include "BarCodeMgnPages.h"
#include "FinancialMgnPages.h"
#include "MaterialPages.h"
#include "MenuDialogPages.h"
#include "MultiFoStockPages.h"
#include "MultiPages.h"
#include "NavigationPages.h"
#include "OrderSearchPages.h"
#include "PieceWorkPages.h"
#include "PrintTemplatePages.h"
#include "ProcessMgnPages.h"
#include "ProductionSchedulePages.h"
#include "ProgressReportPages.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnPages.h"
#include "StyleMgnPages.h"
#include "SystemMgnPages.h"
#include "YarnMgnPages.h"

void RegisterProcessingOrderPages() {
  RegisterRuzuzuZoriPages();
  RegisterOrderSearchPages();
  RegisterBarCodeMgnPages();
  RegisterPieceWorkPages();
  RegisterMaterialPages();
  RegisterYarnMgnPages();
  RegisterProcessMgnPages();
  RegisterProgressReportPages();
}

// A new area needs its header included above and its call added here or in the processing-order
// group; no result is checked, so a forgotten call gives no sign here.
void RegisterAllPages() {
  RegisterProcessingOrderPages();
  RegisterMultiPages();
  RegisterMultiFoStockPages();
  RegisterSFMgnPages();
  RegisterFinancialMgnPages();
  RegisterStyleMgnPages();
  RegisterSystemMgnPages();
  RegisterNavigationPages();
  RegisterProductionSchedulePages();
  RegisterPrintTemplatePages();
  RegisterMenuDialogPages();
}
