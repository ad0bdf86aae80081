#include "SystemMgnPages.h"

#include "DlgNoticeConfig.h"
#include "DlgStaffMgnTab.h"
#include "DlgTabModifyPwd.h"
#include "FrameDialogs.h"
#include "FunctionPageCache.h"

void RegisterSystemMgnPages() {
  LOOM_REGISTER_PAGE(CDlgStaffMgnTab);
  LOOM_REGISTER_PAGE(CDlgTabModifyPwd);
  RegisterFrameDialog(CDlgNoticeConfig::kMenuCommand, [](CWnd* parent) {
    CDlgNoticeConfig dialog(parent);
    dialog.DoModal();
  });
}
