#include "ProgressReportPages.h"

#include "DlgFZDReport.h"
#include "FunctionPageCache.h"

void RegisterProgressReportPages() {
  // One line per page class of the area.
  LOOM_REGISTER_PAGE(CDlgFZDReport);
}
