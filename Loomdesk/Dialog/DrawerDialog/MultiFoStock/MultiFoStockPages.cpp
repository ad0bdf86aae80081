#include "MultiFoStockPages.h"

void RegisterMultiFoStockPages() {}
