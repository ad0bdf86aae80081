#include "FinancialMgnPages.h"

void RegisterFinancialMgnPages() {}
