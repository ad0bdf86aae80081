#include "DlgLockScr.h"

#include "AppHelpers.h"
#include "Base64.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgLockScr, CDialogExMid)

namespace {
void RegisterLockTemplate() {
  using namespace loom::ui;
  if (FindDialogTemplate(IDD_LOCK_SCREEN)) return;
  RegisterDialogTemplate({IDD_LOCK_SCREEN, u"当前处于锁屏中...", 220, 90, DS_SETFONT | WS_POPUP | WS_CAPTION, 0,
                          u"MS Shell Dlg", 9,
                          {CText(u"当前处于锁屏中，请输入登录密码解锁", IDC_STATIC, 10, 14, 200, 10),
                           EditText(IDC_LOCK_PASSWORD, 40, 34, 140, 14).Style(ES_PASSWORD),
                           DefPushButton(u"解锁", IDOK, 85, 62, 50, 16)}});
}
}  // namespace

CDlgLockScr::CDlgLockScr(CWnd* pParent, const CString& passwordBase64)
    : CDialogExMid(IDD_LOCK_SCREEN, pParent), m_strPasswordBase64(passwordBase64) {
  RegisterLockTemplate();
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgLockScr::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  if (CWnd* edit = GetDlgItem(IDC_LOCK_PASSWORD)) edit->SetFocus();
  return FALSE;
}

void CDlgLockScr::OnOK() {
  CString typed;
  GetDlgItemText(IDC_LOCK_PASSWORD, typed);
  if (!typed.IsEmpty() && CBase64::EncodeText(typed) == m_strPasswordBase64) {
    CDialogExMid::OnOK();
    return;
  }
  SetDlgItemText(IDC_LOCK_PASSWORD, u"");
  ShowColoredTip(u"密码错误，请重新输入！", kTipRed, 2);
}
