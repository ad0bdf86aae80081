#include "BCGPProgressDlg.h"

#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CBCGPProgressDlg, CDialog)

namespace {
loom::ui::DialogTemplate ProgressTemplate(const CBCGPProgressDlgParams& params) {
  using namespace loom::ui;
  DialogTemplate t{0, params.m_strCaption,      186, 58, DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_BORDER,
                   0, CString(u"MS Shell Dlg"), 9,   {}};
  t.controls.push_back(CText(params.m_strMessage, IDC_BCGP_PROGRESS_MESSAGE, 8, 12, 170, 12));
  if (params.m_bShowCancel) t.controls.push_back(PushButton(u"取消", IDCANCEL, 68, 34, 50, 14));
  return t;
}
}  // namespace

CBCGPProgressDlg::~CBCGPProgressDlg() {
  if (!m_hWnd) return;
  if (m_params.m_bDisableParentWnd && !m_bCancelled && m_pParentWnd && m_pParentWnd->GetSafeHwnd())
    m_pParentWnd->EnableWindow(TRUE);
  DestroyWindow();
}

BOOL CBCGPProgressDlg::Create(const CBCGPProgressDlgParams& params, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  m_params = params;
  m_bCancelled = FALSE;
  if (!CreateIndirect(ProgressTemplate(params), pParentWnd)) return FALSE;
  if (pParentWnd && pParentWnd->GetSafeHwnd()) CenterWindow(pParentWnd);
  if (params.m_bDisableParentWnd && pParentWnd && pParentWnd->GetSafeHwnd()) pParentWnd->EnableWindow(FALSE);
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CBCGPProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_params.m_strCaption);
  return TRUE;
}

void CBCGPProgressDlg::EnableVisualManagerStyle(BOOL bEnable, BOOL, const void*) { m_bVisualManagerStyle = bEnable; }

void CBCGPProgressDlg::SetMessage(const CString& strMessage) {
  m_params.m_strMessage = strMessage;
  if (m_hWnd) SetDlgItemText(IDC_BCGP_PROGRESS_MESSAGE, strMessage);
}

void CBCGPProgressDlg::OnCancel() {
  // The owner destroys the box when it sees the mark.
  m_bCancelled = TRUE;
  if (m_params.m_bDisableParentWnd && m_pParentWnd && m_pParentWnd->GetSafeHwnd()) m_pParentWnd->EnableWindow(TRUE);
}
