#include "DlgLockScr.h"

#include "AppHelpers.h"
#include "Base64.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgLockScr, CDialogExMid)

namespace {
constexpr UINT kPromptId = 4761;

void RegisterLockTemplate() {
  using namespace loom::ui;
  if (FindDialogTemplate(IDD_LOCK_SCREEN)) return;
  RegisterDialogTemplate({IDD_LOCK_SCREEN,
                          u"当前处于锁屏中...",
                          220,
                          90,
                          DS_SETFONT | WS_POPUP,
                          WS_EX_TOPMOST,
                          u"MS Shell Dlg",
                          9,
                          {CText(u"当前处于锁屏中，请输入登录密码解锁", kPromptId, 10, 14, 200, 10),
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
  // The lock covers the whole screen; its prompt, edit and button sit in the middle.
  CRect block;
  GetClientRect(&block);
  const CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  MoveWindow(&screen);
  const CPoint offset((screen.Width() - block.Width()) / 2, (screen.Height() - block.Height()) / 2);
  for (UINT id : {kPromptId, IDC_LOCK_PASSWORD, static_cast<UINT>(IDOK)}) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) continue;
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    rect.OffsetRect(offset);
    control->MoveWindow(&rect);
  }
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
