#include "SFMgnPages.h"

#include "DlgKCProinvtrans.h"
#include "DlgKCProinvtransRecords.h"
#include "DlgSFMgnSearch.h"
#include "FunctionPageCache.h"

void RegisterSFMgnPages() {
  LOOM_REGISTER_PAGE(CDlgKCProinvtrans);
  LOOM_REGISTER_PAGE(CDlgKCProinvtransRecords);
  LOOM_REGISTER_PAGE(CDlgSFMgnSearch);
}
