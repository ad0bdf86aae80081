/*
 * Covers the screen with a password prompt and ends the dialog once the page host accepts the
 * typed password. The constructor registers the dialog template built in code, OnInitDialog strips
 * the frame, stretches the window and centres the row of controls, and OnOK does the check. The
 * remaining handlers block ways round the prompt: Alt+F4, double clicks on the frame, a restore by
 * mouse and dragging by the caption. OnCancel is empty, so Escape does not end the dialog either.
 */
#include "DlgLockScr.h"

#include "AppHelpers.h"
#include "DialogTemplate.h"
#include "DialogTemplateOnce.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgLockScr, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgLockScr, CDialogExMid)
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(WM_NCLBUTTONDOWN, &CDlgLockScr::OnNcLButtonDown)
  ON_MESSAGE(WM_NCLBUTTONDBLCLK, &CDlgLockScr::OnNcLButtonDblClk)
END_MESSAGE_MAP()

namespace {
constexpr int kTipSeconds = 2;

void RegisterLockTemplate() {
  using namespace loom::ui;
  RegisterDialogTemplateOnce({IDD_LOCK_SCREEN,
                              u"当前处于锁屏中...",
                              250,
                              40,
                              DS_SETFONT | WS_POPUP,
                              WS_EX_TOPMOST,
                              u"MS Shell Dlg",
                              9,
                              {LText(u"用户密码：", IDC_LOCK_PROMPT, 10, 14, 44, 10),
                               EditText(IDC_LOCK_PASSWORD, 56, 12, 130, 14).Style(ES_PASSWORD | ES_AUTOHSCROLL),
                               DefPushButton(u"确定", IDOK, 192, 11, 50, 16)}});
}
}  // namespace

CDlgLockScr::CDlgLockScr(CWnd* pParent) : CDialogExMid(IDD_LOCK_SCREEN, pParent) {
  // The base constructor gets just the template's id; the template must be registered before
  // DoModal or Create needs it.
  RegisterLockTemplate();
  m_bKeepCtrlValues = FALSE;
  m_bDragByClient = FALSE;
}

BOOL CDlgLockScr::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  CRect client;
  // Measured before the window grows: the centring below needs the client size that the template
  // gave.
  GetClientRect(&client);
  ModifyStyle(WS_CAPTION | WS_BORDER | WS_THICKFRAME, WS_POPUP);
  // The client area of a full-screen window on the primary screen: the task bar stays visible.
  const int width = ::GetSystemMetrics(SM_CXFULLSCREEN);
  const int height = ::GetSystemMetrics(SM_CYFULLSCREEN);
  MoveWindow(0, 0, width, height);
  const int dx = (width - client.Width()) / 2;
  const int dy = (height - client.Height()) / 2;
  // All three controls move right by dx and share the top dy. With a client area 500 wide and a
  // screen width of 1920, dx is 710, so a control at 20 goes to 730. GetWindowRect gives screen
  // coordinates, hence ScreenToClient before the offset is added.
  for (UINT id : {IDC_LOCK_PROMPT, IDC_LOCK_PASSWORD, static_cast<UINT>(IDOK)}) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) continue;
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    control->MoveWindow(rect.left + dx, dy, rect.Width(), rect.Height());
  }
  if (CWnd* edit = GetDlgItem(IDC_LOCK_PASSWORD)) edit->SetFocus();
  return TRUE;
}

void CDlgLockScr::OnOK() {
  CString typed;
  GetDlgItemText(IDC_LOCK_PASSWORD, typed);
  // The text as typed first: a password with blanks at its ends unlocks too.
  if (!typed.IsEmpty() && PageHost().VerifyLoginPassword(typed)) {
    CDialogExMid::OnOK();
    return;
  }
  CString trimmed = typed;
  trimmed.Trim();
  // Text of blanks alone is not treated as empty input: it has been checked as typed above and
  // ends in the wrong-password tip.
  if (trimmed.IsEmpty() && typed.IsEmpty()) {
    ShowTipPopup(u"请输入密码!", 2, kTipSeconds);
    return;
  }
  // The second check runs only when trimming changed the text, so " abc " is tried as "abc" but
  // "abc" is not sent twice.
  if (!trimmed.IsEmpty() && trimmed != typed && PageHost().VerifyLoginPassword(trimmed)) {
    CDialogExMid::OnOK();
    return;
  }
  ShowTipPopup(u"抱歉，您输入的密码不对!", 2, kTipSeconds);
}

BOOL CDlgLockScr::PreTranslateMessage(MSG* pMsg) {
  // Stopped before dispatch, so Alt+F4 has no effect whether the dialog itself or one of its
  // controls has the focus.
  if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) return TRUE;
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    OnOK();  // once: the default button does not check again
    return TRUE;
  }
  if (pMsg->message == WM_NCLBUTTONDBLCLK) return TRUE;
  return CDialogExMid::PreTranslateMessage(pMsg);
}

// The system uses the low four bits of nID itself, so they are masked off before the comparison:
// 0xF122 still counts as SC_RESTORE, 0xF120.
void CDlgLockScr::OnSysCommand(UINT nID, LPARAM lParam) {
  // A restore asked with the mouse would shrink the lock.
  if ((nID & 0xFFF0) == SC_RESTORE && lParam > 0) return;
  CDialogExMid::OnSysCommand(nID, lParam);
}

LRESULT CDlgLockScr::OnNcLButtonDown(WPARAM hitTest, LPARAM) {
  // Swallowing the press on the caption keeps the default processing from starting a window move;
  // presses elsewhere on the frame go on to Default().
  if (hitTest == HTCAPTION) return 0;
  return Default();
}
