/*
 * Sends the delete command on to the owner, or to the parent when no owner is found; without a
 * live window it is dropped.
 */
#include "BarCodeGridCtrl.h"

IMPLEMENT_DYNCREATE(CBarCodeGridCtrl, CBCGPGridCtrlEx)

BEGIN_MESSAGE_MAP(CBarCodeGridCtrl, CBCGPGridCtrlEx)
  ON_COMMAND(ID_TICKET_ROW_DELETE, &CBarCodeGridCtrl::OnDeleteCommand)
END_MESSAGE_MAP()

void CBarCodeGridCtrl::OnDeleteCommand() {
  CWnd* target = GetOwner();
  if (!target) target = GetParent();
  if (target && target->GetSafeHwnd()) target->SendMessage(WM_COMMAND, ID_TICKET_ROW_DELETE, 0);
}
