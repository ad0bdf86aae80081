#include "SFMgnPages.h"

#include "DlgKCProinvtrans.h"
#include "DlgKCProinvtransRecords.h"
#include "FunctionPageCache.h"

void RegisterSFMgnPages() {
  LOOM_REGISTER_PAGE(CDlgKCProinvtrans);
  LOOM_REGISTER_PAGE(CDlgKCProinvtransRecords);
}
