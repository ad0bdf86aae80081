#include "RegisterPages.h"

#include "FinancialMgnPages.h"
#include "MenuDialogPages.h"
#include "MultiFoStockPages.h"
#include "MultiPages.h"
#include "NavigationPages.h"
#include "PrintTemplatePages.h"
#include "ProductionSchedulePages.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnPages.h"
#include "StyleMgnPages.h"
#include "SystemMgnPages.h"

void RegisterAllPages() {
  RegisterRuzuzuZoriPages();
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
