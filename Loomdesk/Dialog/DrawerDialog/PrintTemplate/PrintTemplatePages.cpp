#include "PrintTemplatePages.h"

void RegisterPrintTemplatePages() {}
