/*
 * Lets the logged-in user replace the password. OnOK checks the old password with the host, then
 * the two new entries against each other and for emptiness, and only then asks the service. The
 * host's own copy is updated last, after the service has accepted the change. Every outcome ends
 * in a tip and leaves the page open, and LayoutControls places the fields at the start and at each
 * resize.
 */
#include "DlgTabModifyPwd.h"

#include "AppHelpers.h"
#include "Base64.h"
#include "ControlBinding.h"
#include "DBPersonInfo.h"
#include "DialogTemplate.h"
#include "HttpHelpers.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgTabModifyPwd, CTabDialog)

BEGIN_MESSAGE_MAP(CDlgTabModifyPwd, CTabDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_PAGE_HELP_TIP, &CDlgTabModifyPwd::OnHelpTip)
END_MESSAGE_MAP()

namespace {
namespace ui = loom::ui;
constexpr int kPasswordTipSeconds = 2;
constexpr UINT kPasswordHelpMenu = 128;
enum TipLevel { kInformation = 0, kWarning = 1, kError = 2 };

void RegisterModifyPwdTemplate() {
  // Masks the typed characters and lets a password longer than the field scroll.
  constexpr DWORD kPassword = ES_PASSWORD | ES_AUTOHSCROLL;
  // Positions are zero because LayoutControls sets them. The help button starts without WS_VISIBLE
  // and is shown there once it has its place.
  RegisterPageTemplateOnce(
      CDlgTabModifyPwd::IDD, 300, 160,
      {ui::LText(u"原旧密码：", IDC_MODIFY_PWD_OLD_LABEL, 0, 0, 60, 14),
       ui::EditText(IDC_MODIFY_PWD_OLD, 0, 0, 100, 14).Style(kPassword),
       ui::LText(u"新的密码：", IDC_MODIFY_PWD_NEW_LABEL, 0, 0, 60, 14),
       ui::EditText(IDC_MODIFY_PWD_NEW, 0, 0, 100, 14).Style(kPassword),
       ui::LText(u"确认新密码：", IDC_MODIFY_PWD_AGAIN_LABEL, 0, 0, 60, 14),
       ui::EditText(IDC_MODIFY_PWD_AGAIN, 0, 0, 100, 14).Style(kPassword), ui::PushButton(u"确定", IDOK, 0, 0, 50, 14),
       ui::PushButton(u"？", IDC_PAGE_HELP_TIP, 0, 0, 20, 14).NoStyle(WS_VISIBLE)});
}
}  // namespace

CDlgTabModifyPwd::CDlgTabModifyPwd(CWnd* pParent) : CTabDialog(IDD, pParent) {
  RegisterModifyPwdTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgTabModifyPwd::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_MODIFY_PWD_OLD_LABEL, m_labelOld},
                     {IDC_MODIFY_PWD_NEW_LABEL, m_labelNew},
                     {IDC_MODIFY_PWD_AGAIN_LABEL, m_labelAgain},
                     {IDC_MODIFY_PWD_OLD, m_editOld},
                     {IDC_MODIFY_PWD_NEW, m_editNew},
                     {IDC_MODIFY_PWD_AGAIN, m_editAgain},
                     {IDOK, m_btnOk}});
}

BOOL CDlgTabModifyPwd::OnInitDialog() {
  CTabDialog::OnInitDialog();
  for (CBCGPEdit* edit : {&m_editOld, &m_editNew, &m_editAgain}) edit->SetWindowText(u"");
  CRect client;
  GetClientRect(&client);
  // The size messages sent during creation may have come before the controls were bound, so they
  // are placed once more here.
  LayoutControls(client);
  return TRUE;
}

void CDlgTabModifyPwd::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  CRect client;
  GetClientRect(&client);
  LayoutControls(client);
}

void CDlgTabModifyPwd::LayoutControls(const CRect& client) {
  // Also while hidden: a tab sized before it is first shown gets no size message when it shows.
  if (!m_hWnd) return;
  const int l = client.left, t = client.top;
  struct Place {
    UINT id;
    int x, y, width, height;
  };
  // The three rows are 50 pixels apart, with edits at 30, 80 and 130 and each label 5 lower to sit
  // level with the text. Only the help button follows the width: with a right edge of 400 it
  // starts at 372.
  const Place places[] = {
      {IDC_MODIFY_PWD_OLD_LABEL, l + 20, t + 35, 90, 25},
      {IDC_MODIFY_PWD_OLD, l + 120, t + 30, 150, 25},
      {IDC_MODIFY_PWD_NEW_LABEL, l + 20, t + 85, 90, 25},
      {IDC_MODIFY_PWD_NEW, l + 120, t + 80, 150, 25},
      {IDC_MODIFY_PWD_AGAIN_LABEL, l + 20, t + 135, 90, 25},
      {IDC_MODIFY_PWD_AGAIN, l + 120, t + 130, 150, 25},
      {IDOK, l + 70, t + 170, 70, 25},
      {IDC_PAGE_HELP_TIP, client.right - 28, t, 28, 28},
  };
  for (const Place& place : places) {
    CWnd* control = GetDlgItem(static_cast<int>(place.id));
    // A size message can come before the controls exist; those not found are skipped and placed by
    // a later call.
    if (!control || !control->m_hWnd) continue;
    control->MoveWindow(place.x, place.y, place.width, place.height);
    if (place.id == IDC_MODIFY_PWD_OLD_LABEL || place.id == IDC_MODIFY_PWD_NEW_LABEL ||
        place.id == IDC_MODIFY_PWD_AGAIN_LABEL || place.id == IDC_PAGE_HELP_TIP)
      control->ShowWindow(SW_SHOW);
  }
}

CString CDlgTabModifyPwd::RefusalText(const CString& serviceMessage) {
  CString message = serviceMessage;
  // A message of blanks only counts as none. " x " gives "修改失败！x", while "  " gives just "修改失败！".
  message.Trim();
  return message.IsEmpty() ? CString(u"修改失败！") : CString(u"修改失败！") + message;
}

// The base class is not called, so pressing OK or Enter does not close the page, not even after a
// success.
void CDlgTabModifyPwd::OnOK() {
  CString oldPassword, newPassword, again;
  m_editOld.GetWindowText(oldPassword);
  if (!PageHost().VerifyLoginPassword(oldPassword)) {
    ShowTipPopup(u"原密码不对，请确认！", kError, kPasswordTipSeconds);
    return;
  }
  m_editNew.GetWindowText(newPassword);
  m_editAgain.GetWindowText(again);
  // Compared exactly, with case and blanks counting. Since this comes first, one empty and one
  // filled field are reported as different, not as empty.
  if (newPassword != again) {
    ShowTipPopup(u"两次密码输入不同，请重新输入！", kError, kPasswordTipSeconds);
    return;
  }
  // Both entries are equal by now, so testing one covers both.
  if (newPassword.IsEmpty()) {
    ShowTipPopup(u"密码不能为空！", kError, kPasswordTipSeconds);
    return;
  }
  // A fresh record with just the login id and the new password, Base64 encoded as the staff
  // records hold it.
  CDBPersonInfoData request;
  request.cUserID = PageHost().m_currentUser.cUserID;
  request.cPassword = CBase64::EncodeText(newPassword);
  if (!request.RequestModifyPassword()) {
    // The status belongs to the last reply, so it has to be read before another request is made.
    ShowTipPopup(RefusalText(HttpLastReplyStatus().strMesg), kWarning, kPasswordTipSeconds);
    return;
  }
  // Gets the plain text, not the encoded one. Without this step the next check of the old password
  // on this page would still go by the previous one.
  PageHost().UpdateLoginPassword(newPassword);
  ShowTipPopup(u"修改成功！", kInformation, kPasswordTipSeconds);
}

void CDlgTabModifyPwd::OnHelpTip() { PageHost().ShowHelpTip(kPasswordHelpMenu); }
