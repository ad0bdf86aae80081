#include "PrintTemplatePages.h"

#include "DlgPrintTemplate.h"

void RegisterPrintTemplatePages() { RegisterPrintTemplateWindow(); }
