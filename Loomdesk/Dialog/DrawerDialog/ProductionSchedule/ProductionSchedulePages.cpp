#include "ProductionSchedulePages.h"

void RegisterProductionSchedulePages() {}
