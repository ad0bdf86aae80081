/*
 * Draws a static text as a link and acts on its click. RebuildFonts makes a normal and a hover
 * font that differ in the underline, and the mouse handlers flip m_bHover, which decides both the
 * font and the colour. Click either notifies the parent or opens the target, and marks the link
 * visited once that succeeds.
 */
#include "Hyperlink.h"

#include <filesystem>

#include "Cursor.h"
#include "FileHelpers.h"
#include "MouseTracking.h"
#include "ShellOpen.h"
#include "UiHooks.h"

IMPLEMENT_DYNAMIC(CHyperlink, CStatic)

BEGIN_MESSAGE_MAP(CHyperlink, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
constexpr int kRedTipLevel = 2;
constexpr int kTipMs = 2000;

// A target that names a file on this machine (not a web address) whose file is not there.
bool IsMissingFile(const CString& target) {
  CString text = target;
  text.Trim();
  if (text.IsEmpty() || text.Find(u"://") > 0 || text.Left(5).CompareNoCase(u"file:") == 0 ||
      text.Left(7).CompareNoCase(u"mailto:") == 0)
    return false;
  // The error_code form of exists does not throw; a path that cannot be examined gives false and
  // counts as missing.
  std::error_code error;
  return !std::filesystem::exists(DiskPath(text), error);
}
}  // namespace

CHyperlink::CHyperlink() { m_brush.CreateStockObject(NULL_BRUSH); }

BOOL CHyperlink::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CStatic::Create(lpszText, dwStyle, rect, pParentWnd, nID)) return FALSE;
  RebuildFonts();
  return TRUE;
}

// A control attached to a window that already exists does not pass through Create, so its fonts
// are built here.
void CHyperlink::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  RebuildFonts();
}

void CHyperlink::SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover) {
  m_crLink = crLink;
  m_crVisited = crVisited;
  m_crHover = crHover;
  if (m_hWnd) Invalidate();
}

void CHyperlink::SetUnderline(int nUnderline) {
  SetUnderline(nUnderline == ulAlways, nUnderline == ulAlways || nUnderline == ulHover);
}

void CHyperlink::SetUnderline(BOOL bNormal, BOOL bHover) {
  m_bUnderlineNormal = bNormal;
  m_bUnderlineHover = bHover;
  RebuildFonts();
}

// Hover wins over visited, and visited over the plain link colour.
COLORREF CHyperlink::CurrentColour() const { return m_bHover ? m_crHover : m_bVisited ? m_crVisited : m_crLink; }

void CHyperlink::RebuildFonts() {
  if (!m_hWnd) return;
  TrackMouseMoves(*this);  // the hover colour follows the mouse
  LOGFONT lf{};
  CFont* base = GetFont();
  // After the first ApplyFont the control's font is one of the two members. The description is
  // then taken from m_fontNormal, or from the system's GUI font if there is none yet. It must be
  // read before the fonts are deleted below.
  if (base == &m_fontNormal || base == &m_fontHover || !base || !base->GetLogFont(&lf)) {
    if (m_fontNormal.GetSafeHandle()) {
      m_fontNormal.GetLogFont(&lf);
    } else {
      CFont gui;
      gui.CreateStockObject(DEFAULT_GUI_FONT);
      gui.GetLogFont(&lf);
    }
  }
  m_fontNormal.DeleteObject();
  m_fontHover.DeleteObject();
  lf.lfUnderline = m_bUnderlineNormal ? 1 : 0;
  m_fontNormal.CreateFontIndirect(&lf);
  lf.lfUnderline = m_bUnderlineHover ? 1 : 0;
  m_fontHover.CreateFontIndirect(&lf);
  ApplyFont();
}

void CHyperlink::ApplyFont() {
  CFont& font = m_bHover ? m_fontHover : m_fontNormal;
  // The window uses the font without owning it, so both fonts have to live as long as the control.
  if (m_hWnd && font.GetSafeHandle()) CStatic::SetFont(&font, TRUE);
}

HBRUSH CHyperlink::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(CurrentColour());
  pDC->SetBkMode(TRANSPARENT);
  // The hollow brush leaves the background as it is behind the transparent text.
  return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

void CHyperlink::OnMouseMove(UINT nFlags, CPoint point) {
  // Acts on entry only, so further moves inside do not set the font and repaint again.
  if (!m_bHover) {
    m_bHover = TRUE;
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    ApplyFont();
    Invalidate();
  }
  CStatic::OnMouseMove(nFlags, point);
}

void CHyperlink::OnMouseLeave() {
  if (m_bHover) {
    m_bHover = FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    ApplyFont();
    Invalidate();
  }
  CStatic::OnMouseLeave();
}

void CHyperlink::OnLButtonUp(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) Click();
  CStatic::OnLButtonUp(nFlags, point);
}

void CHyperlink::Click() {
  // In notify mode the target is neither checked nor opened, and the link does not become visited.
  if (m_bNotifyParent) {
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), STN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    return;
  }
  if (IsMissingFile(m_strURL)) {
    UiHooks::Tip(m_strURL + u"文件不存在！", kRedTipLevel, kTipMs);
    return;
  }
  if (loom::ui::ShellOpen(m_strURL)) {
    m_bVisited = TRUE;
    Invalidate();
  }
}
