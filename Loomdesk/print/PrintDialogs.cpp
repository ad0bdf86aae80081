/*
 * Gives dialogs a modeless life: CreateModeless makes the window and sets m_bModeless, Esc goes
 * through OnCancel to DestroyWindow, and PostNcDestroy then deletes the object.
 */
#include "PrintDialogs.h"

#include <glog/logging.h>

#include "DlgBillMgn.h"
#include "DlgPrtCard.h"
#include "FrameDialogs.h"

BOOL CModelessDialogMid::CreateModeless(UINT nIDTemplate, CWnd* owner) {
  if (!Create(nIDTemplate, owner)) {
    LOG(WARNING) << "dialog " << nIDTemplate << " could not be made";
    return FALSE;
  }
  // Set only after Create succeeded, so a failed one leaves deletion to OpenModelessDialog's
  // unique_ptr.
  m_bModeless = 1;
  CenterWindow(owner);
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CModelessDialogMid::PreTranslateMessage(MSG* pMsg) {
  // The program's dialogs swallow Esc; a window of its own closes on it.
  if (m_bModeless && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    OnCancel();
    return TRUE;
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

void CModelessDialogMid::OnCancel() {
  if (!m_bModeless) {
    CDialogExMid::OnCancel();
    return;
  }
  SaveWindowPlacement();
  // Ends in PostNcDestroy, which deletes this, so nothing may touch the object afterwards.
  DestroyWindow();
}

void CModelessDialogMid::PostNcDestroy() {
  CDialogExMid::PostNcDestroy();
  if (m_bModeless) delete this;
}

void RegisterPrintDialogs() {
  RegisterFrameDialog(CDlgBillMgn::kMenuCommand, [](CWnd* frame) { OpenModelessDialog<CDlgBillMgn>(frame); });
  RegisterFrameDialog(CDlgPrtCard::kMenuCommand, [](CWnd* frame) { OpenModelessDialog<CDlgPrtCard>(frame); });
}
