#include "ProductionSchedulePages.h"

#include "DlgTableProductionSchedule.h"
#include "FunctionPageCache.h"

void RegisterProductionSchedulePages() {
  // One line per page class of the area.
  LOOM_REGISTER_PAGE(CDlgTableProductionSchedule);
}
