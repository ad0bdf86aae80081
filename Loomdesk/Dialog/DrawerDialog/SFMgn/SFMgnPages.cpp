#include "SFMgnPages.h"

#include "DlgKCPD.h"
#include "DlgKCProinvtrans.h"
#include "DlgKCProinvtransRecords.h"
#include "DlgKuCunSearch.h"
#include "DlgSFMgnSearch.h"
#include "FunctionPageCache.h"

void RegisterSFMgnPages() {
  LOOM_REGISTER_PAGE(CDlgKCProinvtrans);
  LOOM_REGISTER_PAGE(CDlgKCProinvtransRecords);
  LOOM_REGISTER_PAGE(CDlgKuCunSearch);
  LOOM_REGISTER_PAGE(CDlgKCPD);
  LOOM_REGISTER_PAGE(CDlgSFMgnSearch);
}
