/*
 * Passes the mouse and combo box events of the home page's container on to the control's notify
 * window as synchronous messages. The control's constructor names the container class to create,
 * so double clicks reach the override that reports them. Press points are kept per button, and the
 * right one goes out with the expand request.
 */
#include "VisualContainerCtrlEx.h"

#include "DuiZhangChartHelp.h"
#include "MessageMap.h"
#include "NavigationChartCtrlBasic.h"

IMPLEMENT_DYNCREATE(CVisualContainerEx, CBCGPVisualContainer)
IMPLEMENT_DYNAMIC(CBCGPVisualContainerCtrlEx, CBCGPVisualContainerCtrl)

CVisualContainerEx::~CVisualContainerEx() = default;

BOOL CVisualContainerEx::OnMouseDblClick(int nButton, const CBCGPPoint& pt) {
  if (CBCGPVisualContainerCtrl* ctrl = GetOwnerCtrl())
    if (CWnd* owner = ctrl->GetNotifyWnd()) {
      // The message carries the address of this local copy, so the receiver may use it only while
      // it handles the message.
      CBCGPPoint point = pt;
      owner->SendMessage(UM_NAV_CONTAINER_DBLCLICK, static_cast<WPARAM>(nButton), reinterpret_cast<LPARAM>(&point));
    }
  return FALSE;
}

BEGIN_MESSAGE_MAP(CBCGPVisualContainerCtrlEx, CBCGPVisualContainerCtrl)
  ON_CBN_SELCHANGE(IDC_NAV_CONTAINER_COMBO, &CBCGPVisualContainerCtrlEx::OnComboSelChange)
END_MESSAGE_MAP()

CBCGPVisualContainerCtrlEx::CBCGPVisualContainerCtrlEx() { SetVisualContainerClass(RUNTIME_CLASS(CVisualContainerEx)); }

CBCGPVisualContainerCtrlEx::~CBCGPVisualContainerCtrlEx() = default;

void CBCGPVisualContainerCtrlEx::OnMouseDown(int nButton, const CBCGPPoint& pt) {
  // Both points are stored before the base class runs, so a handler it triggers already reads the
  // new position.
  if (nButton == 0) m_ptLeftPress = pt;
  if (nButton == 1) m_ptRightPress = pt;
  CBCGPVisualContainerCtrl::OnMouseDown(nButton, pt);
}

void CBCGPVisualContainerCtrlEx::OnMouseDblClick(int nButton, const CBCGPPoint& pt) {
  CBCGPVisualContainerCtrl::OnMouseDblClick(nButton, pt);
}

BOOL CBCGPVisualContainerCtrlEx::OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) {
  const CBCGPBaseVisualObject* object = GetVisualContainer()->GetFromPoint(pt);
  // Empty space and objects with another id are answered here without asking the base class for a
  // tip.
  if (!object || object->GetID() != kIncomeChartID) return FALSE;
  return CBCGPVisualContainerCtrl::OnGetToolTip(pt, strToolTip, strDescr);
}

void CBCGPVisualContainerCtrlEx::SendExpandRequest() {
  if (CWnd* owner = GetNotifyWnd()) {
    CBCGPPoint point = m_ptRightPress;
    owner->SendMessage(UM_NAV_TILE_EXPAND, 0, reinterpret_cast<LPARAM>(&point));
  }
}

void CBCGPVisualContainerCtrlEx::OnComboSelChange() {
  if (CWnd* owner = GetNotifyWnd()) owner->SendMessage(UM_NAV_CONTAINER_SELCHANGE, 0, 0);
}
