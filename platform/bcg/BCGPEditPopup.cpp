/*
 * Opens a dialog in a pop-up under an edit and carries its result back. The dialog owns a link
 * that points to the opener: on closing it calls the link, which fills the edit, runs the close
 * callback and has the opener shut the pop-up.
 */
#include "BCGPEditPopup.h"

#include "BCGPGridPopupDlgItem.h"

class CBCGPEditPopupLink : public CBCGPClosePopupDialogImpl {
 public:
  CBCGPEditPopupLink(CBCGPEditPopupDialog* owner, CWnd* edit) : m_owner(owner), m_edit(edit) {}
  void OnClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) override {
    // Close clears the owner, after which a late result from the dialog has nowhere to go.
    if (!m_owner) return;
    CBCGPEditPopupDialog* owner = m_owner;
    // The text is set before the callback runs, so the callback already finds it in the edit.
    if (bOK && lpszEditValue && m_edit && m_edit->GetSafeHwnd()) m_edit->SetWindowText(lpszEditValue);
    if (owner->m_fnClose) owner->m_fnClose(lpszEditValue, bOK, dwUserData);
    owner->Finished();
  }
  void OnDestroyPopupDlg() override {
    if (m_owner && m_owner->m_pDlg) m_owner->m_pDlg = nullptr;
  }
  CWnd* GetParentArea(CRect& rect) override {
    if (m_edit && m_edit->GetSafeHwnd()) m_edit->GetClientRect(&rect);
    return m_edit;
  }
  void GetPopupDlgText(CString& text) override {
    if (m_edit && m_edit->GetSafeHwnd()) m_edit->GetWindowText(text);
  }
  void SetPopupDlgText(const CString& text) override {
    if (m_edit && m_edit->GetSafeHwnd()) m_edit->SetWindowText(text);
  }

  CBCGPEditPopupDialog* m_owner;  // not owned
  CWnd* m_edit;                   // not owned
};

CBCGPEditPopupDialog::~CBCGPEditPopupDialog() {
  // Dropped first so that Close does not call back while the opener is being destroyed.
  m_fnClose = nullptr;
  Close();
}

BOOL CBCGPEditPopupDialog::Open(CWnd* pEdit, BeforeShowFn before, CloseFn close) {
  // The same button opens and closes: a call while open ends the pop-up and returns FALSE, and its
  // own callbacks are not used.
  if (m_pMenu) {
    Close();
    return FALSE;
  }
  if (!IsEnabled() || !pEdit || !pEdit->GetSafeHwnd()) return FALSE;
  auto* menu = new CBCGPDlgPopupMenu(nullptr, m_pDlgClass, m_nIDTemplate);
  // No window has been created yet, so the menu is deleted directly; after a failed Create it is
  // closed through CloseMenu instead.
  if (!menu->GetDialog()) {
    delete menu;
    return FALSE;
  }
  m_pMenu = menu;
  m_pDlg = menu->GetDialog();
  m_fnClose = std::move(close);
  m_pDlg->SetParentPopupLink(new CBCGPEditPopupLink(this, pEdit));
  if (CBCGPPopupMenu* active = CBCGPPopupMenu::GetActiveMenu(); active && active != menu) active->CloseMenu();
  // Runs with the link in place but before the window is created, so the caller can fill the
  // dialog unseen.
  if (before) before(m_pDlg);
  CRect rect;
  pEdit->GetWindowRect(&rect);
  if (!menu->Create(pEdit, rect.left, rect.bottom, nullptr)) {
    m_pMenu = nullptr;
    m_pDlg = nullptr;
    menu->CloseMenu();
    return FALSE;
  }
  return TRUE;
}

void CBCGPEditPopupDialog::Finished() {
  // The members are cleared before CloseMenu, because destroying the dialog comes back through
  // OnDestroyPopupDlg.
  CBCGPDlgPopupMenu* menu = m_pMenu;
  m_pMenu = nullptr;
  m_pDlg = nullptr;
  m_fnClose = nullptr;
  if (menu) menu->CloseMenu();
}

void CBCGPEditPopupDialog::Close() {
  if (m_pDlg && m_pDlg->GetParentPopupLink()) {
    // The dialog outlives this object only inside its pop-up: cut the link first.
    if (auto* link = dynamic_cast<CBCGPEditPopupLink*>(m_pDlg->GetParentPopupLink())) {
      // Moved to a local so that the callback runs just once; null text and FALSE mean closed
      // without a value.
      CloseFn close = std::move(m_fnClose);
      if (close) close(nullptr, FALSE, 0);
      link->m_owner = nullptr;
    }
  }
  Finished();
}
