/*
 * Connects menu commands and window requests of other areas to the dialogs that serve them.
 * Registration only stores the handlers; each handler builds its dialog on the stack when called,
 * copies the request's inputs in, runs it modally and copies the results back before the dialog is
 * destroyed.
 */
#include "MenuDialogPages.h"

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "DlgEditSize.h"
#include "DlgFinishRework.h"
#include "DlgImportColor.h"
#include "DlgImportStock.h"
#include "DlgImportStyle.h"
#include "DlgImportYarn.h"
#include "DlgSizeMgn.h"
#include "DlgWizardSet.h"
#include "FrameDialogs.h"
#include "FunctionPageCache.h"
#include "PageHost.h"

void RegisterMenuDialogPages() {
  LOOM_REGISTER_PAGE(CDlgSizeMgnTab);
  // 导航页设置: the menu offers it to 超级管理员 only; a command sent directly is checked the same way.
  RegisterFrameDialog(CDlgWizardSet::kMenuCommand, [](CWnd* parent) {
    // Checked on each call, so it follows the user who is current then, not the one at
    // registration.
    if (PageHost().m_currentUser.cUserDuty != CString(u"超级管理员")) {
      ShowColoredTip(u"职务为【超级管理员】才可以操作", kTipRed, 2);
      return;
    }
    CDlgWizardSet dialog(parent);
    dialog.DoModal();
  });
  // The menu's dialogs the pages of other areas open.
  RegisterAreaWindow<FinishReworkWindow>([](CWnd* parent, FinishReworkWindow& request) -> INT_PTR {
    CDlgFinishRework dialog(parent);
    dialog.m_nProcessId = request.processId;
    dialog.m_strUserId = request.userId;
    const INT_PTR result = dialog.DoModal();
    // Copied back whatever the result, so the caller has to look at the return value before using
    // them.
    request.userId = dialog.m_strUserId;
    request.remark = dialog.m_strRemark;
    return result;
  });
  RegisterAreaWindow<ImportStyleWindow>([](CWnd* parent, ImportStyleWindow& request) -> INT_PTR {
    CDlgImportStyle dialog(CString(), parent);
    const INT_PTR result = dialog.DoModal();
    // Also filled after a cancel; only IDOK makes these a confirmed choice.
    request.styleNo = dialog.GetStyleNo();
    request.cusStyleNo = dialog.GetCusStyleNo();
    dialog.GetAccount(request.roomCode, request.userId, request.password);
    return result;
  });
  RegisterAreaWindow<EditSizesWindow>([](CWnd* parent, EditSizesWindow& request) -> INT_PTR {
    CDlgEditSize editor(parent);
    // The editor works on its own copy of the chart, so a cancel leaves the request as it was.
    editor.m_chart.CopyFrom(request.chart);
    editor.m_pickedSizes = request.pickedSizes;
    const INT_PTR result = editor.DoModal();
    if (result != IDOK) return result;
    request.pickedSizes = editor.m_pickedSizes;
    request.chart.CopyFrom(editor.m_chart);
    return result;
  });
  RegisterAreaWindow<ImportWindow>([](CWnd* parent, ImportWindow& request) -> INT_PTR {
    switch (request.kind) {
      case ImportWindow::kColour: {
        CDlgImportColor dialog(parent);
        dialog.DoModal();
        // The colour import returns IDOK however it was closed; this flag tells the caller whether
        // anything changed.
        request.changed = dialog.m_nChanged != 0 ? TRUE : FALSE;
        return IDOK;
      }
      case ImportWindow::kStock: {
        CDlgImportStock dialog(parent);
        dialog.DoModal();
        return IDOK;
      }
      case ImportWindow::kYarn: {
        CDlgImportYarn dialog(parent);
        dialog.DoModal();
        return IDOK;
      }
    }
    // Reached only for a kind outside the three cases.
    return IDCANCEL;
  });
}
