// Tooltip controls: a tip text per tool window, shown through the window's own tooltip.
#include <QWidget>
#include <algorithm>

#include "ControlsEx.h"
#include "Controls_p.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

using loom::ui::ControlClass;
using loom::ui::ToQt;

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // The window is made hidden and empty, whatever style the caller passes, because the tips appear
  // on the tools' own widgets.
  return CreateControl(ControlClass::Window, nullptr, (dwStyle & ~WS_VISIBLE) | WS_POPUP, WS_EX_TOOLWINDOW,
                       CRect(0, 0, 0, 0), pParentWnd, 0);
}
namespace {
// The callback marker is a special pointer value, not a string, so it is compared by address and
// must not be read as text.
bool IsCallbackText(LPCTSTR text) { return text == LPSTR_TEXTCALLBACK; }
}  // namespace

// A tool is known by its window handle and id together, so the window must exist already. Null
// text is kept as empty text, and a null rectangle as an empty one, which GetShownText takes to
// mean the whole window.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (!pWnd || !pWnd->m_hWnd) return FALSE;
  const bool callback = IsCallbackText(lpszText);
  Tool tool{pWnd->m_hWnd, nIDTool, CString(callback || !lpszText ? u"" : lpszText),
            lpRectTool ? CRect(*lpRectTool) : CRect(), callback};
  // A replaced tool moves to the end: it is the newest.
  std::erase_if(m_tools, [&](const Tool& t) { return t.hwnd == tool.hwnd && t.id == nIDTool; });
  m_tools.push_back(std::move(tool));
  Apply();
  return TRUE;
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  const HWND h = pWnd->m_hWnd;
  std::erase_if(m_tools, [&](const Tool& t) { return t.hwnd == h && t.id == nIDTool; });
  // Cleared by hand, because Apply visits only windows that still have a tool. If another tool of
  // this window remains, Apply sets its text again.
  if (QWidget* w = pWnd->GetWidget()) w->setToolTip(QString());
  Apply();
}
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  for (Tool& t : m_tools) {
    if (t.hwnd == pWnd->m_hWnd && t.id == nIDTool) {
      t.callback = IsCallbackText(lpszText);
      t.text = CString(t.callback || !lpszText ? u"" : lpszText);
    }
  }
  Apply();
}
const CToolTipCtrl::Tool* CToolTipCtrl::Find(CWnd* pWnd, UINT_PTR nIDTool) const {
  for (const Tool& t : m_tools) {
    if (pWnd && t.hwnd == pWnd->m_hWnd && t.id == nIDTool) return &t;
  }
  return nullptr;
}
CString CToolTipCtrl::GetToolText(CWnd* pWnd, UINT_PTR nIDTool) const {
  const Tool* t = Find(pWnd, nIDTool);
  return t ? t->text : CString();
}
BOOL CToolTipCtrl::HasTool(CWnd* pWnd, UINT_PTR nIDTool) const { return Find(pWnd, nIDTool) ? TRUE : FALSE; }
BOOL CToolTipCtrl::IsCallbackTool(CWnd* pWnd, UINT_PTR nIDTool) const {
  const Tool* t = Find(pWnd, nIDTool);
  return t && t->callback ? TRUE : FALSE;
}
// While inactive, GetShownText gives empty text, so Apply clears the tips; activating again brings
// them back from the stored tools.
void CToolTipCtrl::Activate(BOOL bActivate) {
  m_bActive = bActivate;
  Apply();
}
// Mouse moves alone matter here: tools with a rectangle depend on the last pointer position, so
// the tips are worked out again after each move.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
  if (!lpMsg || lpMsg->message != WM_MOUSEMOVE) return;
  ++m_nRelayed;
  m_hLastWnd = lpMsg->hwnd;
  m_ptLast = CPoint(GET_X_LPARAM(lpMsg->lParam), GET_Y_LPARAM(lpMsg->lParam));
  Apply();
}
int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
  const int old = m_maxWidth;
  m_maxWidth = iWidth;
  return old;
}
// The last match wins, so a newer tool covers an older one. With a whole-window tool A and then a
// tool B on (0, 0, 10, 10), the pointer at (5, 5) gives B and at (20, 20) gives A. Callback tools
// are passed over.
CString CToolTipCtrl::GetShownText(CWnd* pWnd) const {
  if (!pWnd || !m_bActive) return CString();
  const Tool* shown = nullptr;
  for (const Tool& t : m_tools) {
    if (t.hwnd != pWnd->m_hWnd || t.callback) continue;
    const bool inside = t.rect.IsRectEmpty() || (m_hLastWnd == t.hwnd && t.rect.PtInRect(m_ptLast));
    if (inside) shown = &t;
  }
  return shown ? shown->text : CString();
}
void CToolTipCtrl::Apply() {
  std::vector<HWND> done;
  for (const Tool& t : m_tools) {
    // A window with several tools is set once, since GetShownText already looks through all of
    // them.
    if (std::find(done.begin(), done.end(), t.hwnd) != done.end()) continue;
    done.push_back(t.hwnd);
    CWnd* w = CWnd::FromHandle(t.hwnd);
    if (!w || !w->GetWidget()) continue;
    QString text = ToQt(GetShownText(w));
    if (m_maxWidth > 0 && !text.isEmpty()) {
      // The width limit needs rich text, so the tip is escaped first; a "<" in it then shows as a
      // character and is not read as markup.
      text = QStringLiteral("<p style='max-width:%1px'>%2</p>").arg(m_maxWidth).arg(text.toHtmlEscaped());
    }
    w->GetWidget()->setToolTip(text);
  }
}
