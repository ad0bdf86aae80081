/*
 * Builds a two-button prompt from a template made in code, with no resource script. The
 * constructor registers that template under the dialog's id, so it exists before the window is
 * created.
 */
#include "DlgWorkerChoice.h"

#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgWorkerChoice, CDialogExMid)

namespace {

void RegisterWorkerChoiceTemplate() {
  namespace ui = loom::ui;
  RegisterPageTemplateOnce(CDlgWorkerChoice::IDD, 180, 60,
                           {ui::LText(u"当前员工与指派人不符", IDC_STATIC, 12, 12, 156, 12),
                            ui::PushButton(u"按当前", CDlgWorkerChoice::kCurrent, 40, 38, 50, 14),
                            ui::DefPushButton(u"按指派", CDlgWorkerChoice::kAssignee, 96, 38, 50, 14)},
                           u"提示", ui::kPopupDialogStyle);
}

}  // namespace

CDlgWorkerChoice::CDlgWorkerChoice(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterWorkerChoiceTemplate(); }
