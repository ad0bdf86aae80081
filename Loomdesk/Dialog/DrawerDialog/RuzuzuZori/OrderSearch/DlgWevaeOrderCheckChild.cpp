/*
 * Shows a small pop-up with one number field and hands the confirmed text back through m_strValue;
 * cancelling leaves that member as it was.
 */
#include "DlgWevaeOrderCheckChild.h"

#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgWevaeOrderCheckChild, CDialogExMid)

namespace ui = loom::ui;

CDlgWevaeOrderCheckChild::CDlgWevaeOrderCheckChild(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterPageTemplateOnce(
      IDD, 160, 56,
      {ui::LText(u"天数:", IDC_STATIC, 8, 10, 30, 10), ui::EditText(IDC_ORDER_CHECK_DAYS, 40, 8, 110, 14),
       ui::DefPushButton(u"确定", IDOK, 46, 34, 50, 14), ui::PushButton(u"取消", IDCANCEL, 100, 34, 50, 14)},
      u"修改参数", ui::kPopupDialogStyle);
  m_bKeepCtrlValues = FALSE;
}

void CDlgWevaeOrderCheckChild::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ORDER_CHECK_DAYS, m_editValue);
}

BOOL CDlgWevaeOrderCheckChild::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_editValue.SetLimits(10, 0);
  return TRUE;
}

void CDlgWevaeOrderCheckChild::OnOK() {
  // The text is copied before the dialog closes: the edit control's window is gone afterwards, and
  // a caller can then read only the member.
  m_editValue.GetWindowText(m_strValue);
  CDialogExMid::OnOK();
}
