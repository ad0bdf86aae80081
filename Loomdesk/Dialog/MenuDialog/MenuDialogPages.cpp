#include "MenuDialogPages.h"

#include "AppHelpers.h"
#include "DlgSizeMgn.h"
#include "DlgWizardSet.h"
#include "FrameDialogs.h"
#include "FunctionPageCache.h"
#include "PageHost.h"

void RegisterMenuDialogPages() {
  LOOM_REGISTER_PAGE(CDlgSizeMgnTab);
  // 导航页设置: the menu offers it to 超级管理员 only; a command sent directly is checked the same way.
  RegisterFrameDialog(CDlgWizardSet::kMenuCommand, [](CWnd* parent) {
    if (PageHost().m_currentUser.cUserDuty != CString(u"超级管理员")) {
      ShowColoredTip(u"职务为【超级管理员】才可以操作", kTipRed, 2);
      return;
    }
    CDlgWizardSet dialog(parent);
    dialog.DoModal();
  });
}
