#include "TabDialog.h"

IMPLEMENT_DYNAMIC(CTabDialog, CDialogExMid)
IMPLEMENT_DYNAMIC(CTabChildDialog, CTabDialog)

BOOL CTabDialog::CreateTab(UINT nIDTemplate, CWnd* pParent, void* pOwner) {
  m_pOwner = pOwner;
  const BOOL ok = Create(nIDTemplate, pParent);
  m_pOwner = nullptr;  // the pointer may live on the opener's stack
  return ok;
}
