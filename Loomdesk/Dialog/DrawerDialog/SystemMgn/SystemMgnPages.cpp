/*
 * Registers five pages, the window that adds a staff member and the notice settings dialog, so
 * that callers reach them through the registries instead of these classes. RegisterSystemMgnPages
 * has to run before one of them is asked for.
 */
#include "SystemMgnPages.h"

#include "AreaWindows.h"
#include "DlgDictionaryTab.h"
#include "DlgGlobalSetTab.h"
#include "DlgNoticeConfig.h"
#include "DlgStaffInfo.h"
#include "DlgStaffMgnTab.h"
#include "DlgTabModifyPwd.h"
#include "DlgWorkLog.h"
#include "FrameDialogs.h"
#include "FunctionPageCache.h"

void RegisterSystemMgnPages() {
  LOOM_REGISTER_PAGE(CDlgStaffMgnTab);
  LOOM_REGISTER_PAGE(CDlgTabModifyPwd);
  LOOM_REGISTER_PAGE(CDlgGlobalSetTab);
  LOOM_REGISTER_PAGE(CDlgDictionaryTab);
  LOOM_REGISTER_PAGE(CDlgWorkLog);
  // The staff editor adding a member, for the other areas' staff picks.
  RegisterAreaWindow<StaffAddWindow>([](CWnd*, StaffAddWindow&) -> INT_PTR { return AddStaffThroughEditor(); });
  RegisterFrameDialog(CDlgNoticeConfig::kMenuCommand, [](CWnd* parent) {
    CDlgNoticeConfig dialog(parent);
    dialog.DoModal();
  });
}
