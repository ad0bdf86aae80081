/*
 * Opens a menu at the button's lower left corner and returns the command picked, and can widen the
 * button for its caption.
 */
#include "BCGPMenuButton.h"

#include "Menu.h"

IMPLEMENT_DYNAMIC(CBCGPMenuButton, CButton)

UINT CBCGPMenuButton::ShowMenu() {
  m_nMenuResult = 0;
  CMenu* menu = m_hMenu ? CMenu::FromHandle(m_hMenu) : nullptr;
  if (!menu || !GetSafeHwnd()) return 0;
  CRect rect;
  GetWindowRect(&rect);
  m_nMenuResult = static_cast<UINT>(menu->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, rect.left, rect.bottom, this));
  return m_nMenuResult;
}

void CBCGPMenuButton::SizeToContent() {
  if (!GetSafeHwnd()) return;
  CString caption;
  GetWindowText(caption);
  CRect rect;
  GetWindowRect(&rect);
  // Estimates 14 pixels a character: four characters need 86. A wider button is not shrunk.
  const int wanted = caption.GetLength() * 14 + 30;
  if (rect.Width() < wanted) SetWindowPos(nullptr, 0, 0, wanted, rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}
