// Tooltip controls: a tip text per tool window, shown through the window's own tooltip.
#include <QWidget>

#include "ControlsEx.h"
#include "Controls_p.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

using loom::ui::ControlClass;
using loom::ui::ToQt;

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  return CreateControl(ControlClass::Window, nullptr, (dwStyle & ~WS_VISIBLE) | WS_POPUP, WS_EX_TOOLWINDOW,
                       CRect(0, 0, 0, 0), pParentWnd, 0);
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT, UINT_PTR nIDTool) {
  if (!pWnd || !pWnd->m_hWnd) return FALSE;
  for (Tool& t : m_tools) {
    if (t.hwnd == pWnd->m_hWnd && t.id == nIDTool) {
      t.text = CString(lpszText ? lpszText : u"");
      Apply();
      return TRUE;
    }
  }
  m_tools.push_back({pWnd->m_hWnd, nIDTool, CString(lpszText ? lpszText : u"")});
  Apply();
  return TRUE;
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  const HWND h = pWnd->m_hWnd;
  std::erase_if(m_tools, [&](const Tool& t) { return t.hwnd == h && t.id == nIDTool; });
  if (QWidget* w = pWnd->GetWidget()) w->setToolTip(QString());
  Apply();
}
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  for (Tool& t : m_tools) {
    if (t.hwnd == pWnd->m_hWnd && t.id == nIDTool) t.text = CString(lpszText ? lpszText : u"");
  }
  Apply();
}
CString CToolTipCtrl::GetToolText(CWnd* pWnd, UINT_PTR nIDTool) const {
  for (const Tool& t : m_tools) {
    if (pWnd && t.hwnd == pWnd->m_hWnd && t.id == nIDTool) return t.text;
  }
  return CString();
}
void CToolTipCtrl::Activate(BOOL bActivate) {
  m_bActive = bActivate;
  Apply();
}
int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
  const int old = m_maxWidth;
  m_maxWidth = iWidth;
  return old;
}
void CToolTipCtrl::Apply() {
  for (const Tool& t : m_tools) {
    CWnd* w = CWnd::FromHandle(t.hwnd);
    if (!w || !w->GetWidget()) continue;
    QString text = ToQt(t.text);
    if (m_maxWidth > 0 && !text.isEmpty()) {
      text = QStringLiteral("<p style='max-width:%1px'>%2</p>").arg(m_maxWidth).arg(text.toHtmlEscaped());
    }
    w->GetWidget()->setToolTip(m_bActive ? text : QString());
  }
}
