/*
 * Gathers the registrations of the template library and the print dialogs.
 */
#include "PrintTemplatePages.h"

#include "DlgPrintTemplate.h"
#include "PrintDialogs.h"

void RegisterPrintTemplatePages() {
  RegisterPrintTemplateWindow();
  RegisterPrintDialogs();
}
