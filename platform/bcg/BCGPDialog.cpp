// The library's dialog base: pop-up link, visual style and the anchor layout.
#include "BCGPDialog.h"

IMPLEMENT_DYNAMIC(CBCGPDialog, CDialogEx)

BEGIN_MESSAGE_MAP(CBCGPDialog, CDialogEx)
  ON_WM_DESTROY()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CBCGPDialog::~CBCGPDialog() = default;

void CBCGPDialog::EnableVisualManagerStyle(BOOL bEnable, BOOL bNCArea) {
  (void)bNCArea;
  m_bVisualManagerStyle = bEnable;
}

// Takes ownership; a link set earlier is deleted here.
void CBCGPDialog::SetParentPopupLink(CBCGPClosePopupDialogImpl* pLink) { m_pLink.reset(pLink); }

void CBCGPDialog::ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) {
  if (m_pLink) {
    // A linked dialog does not end itself: the opener takes the result and closes the pop-up, so
    // EndDialog is left to dialogs without a link.
    m_pLink->OnClosePopupDlg(lpszEditValue, bOK, dwUserData);
    return;
  }
  EndDialog(bOK ? IDOK : IDCANCEL);
}

void CBCGPDialog::EnableLayout(BOOL bEnable) {
  m_bLayout = bEnable;
  if (!bEnable) m_pLayout.reset();
}

CBCGPStaticLayout* CBCGPDialog::GetLayout() {
  if (!m_bLayout || !GetSafeHwnd()) return nullptr;
  // Made on the first request, because it needs the window; until then OnSize has nothing to
  // adjust.
  if (!m_pLayout) m_pLayout = std::make_unique<CBCGPStaticLayout>(this);
  return m_pLayout.get();
}

void CBCGPDialog::OnSize(UINT nType, int cx, int cy) {
  CDialogEx::OnSize(nType, cx, cy);
  // A minimized window reports no useful size, and laying out for it would squeeze the anchored
  // children.
  if (m_pLayout && nType != SIZE_MINIMIZED) m_pLayout->AdjustLayout();
}

void CBCGPDialog::OnDestroy() {
  // At WM_DESTROY the child windows still exist, so the layout goes before the windows it places.
  m_pLayout.reset();
  if (m_pLink) m_pLink->OnDestroyPopupDlg();
  CWnd::OnDestroy();
}

void CBCGPDialog::OnCancel() {
  if (m_pLink) {
    // The null text and FALSE tell the opener that the dialog was cancelled.
    ClosePopupDlg(nullptr, FALSE, 0);
    return;
  }
  CDialogEx::OnCancel();
}
