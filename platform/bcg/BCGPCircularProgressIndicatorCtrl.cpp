/*
 * Draws a ring of dots and, while the marquee runs, moves a bright dot round it on a window timer.
 * A tick only advances m_nStep and invalidates; the paint handler works out the places and colours
 * of the dots afresh from m_nStep and the options. SetOptions clamps its values, which keeps the
 * divisions and remainders by the dot count valid. The window must exist before the marquee can
 * start.
 */
#include "BCGPCircularProgressIndicatorCtrl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Gdi.h"
#include "MessageMap.h"
#include "VisualTheme.h"

IMPLEMENT_DYNAMIC(CBCGPCircularProgressIndicatorCtrl, CWnd)

namespace {
constexpr UINT_PTR kStepTimer = 1;

// Between the two colours by t in 0..1.
COLORREF Blend(COLORREF from, COLORREF to, double t) {
  // With t in 0..1 the result stays between a and b, so the cast to BYTE loses nothing: 0 to 255
  // at 1/3 gives 85.
  auto mix = [t](int a, int b) { return static_cast<BYTE>(std::lround(a + (b - a) * t)); };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}
}  // namespace

BEGIN_MESSAGE_MAP(CBCGPCircularProgressIndicatorCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBCGPCircularProgressIndicatorCtrl::~CBCGPCircularProgressIndicatorCtrl() {
  // Done here and not left to the base destructor, since the message map of this class is still in
  // force and OnDestroy still runs.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CBCGPCircularProgressIndicatorCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  // WS_VISIBLE is masked out even if the caller passes it; StartMarquee is what shows the window.
  return CreateEx(0, nullptr, u"", (dwStyle | WS_CHILD) & ~WS_VISIBLE, rect, pParentWnd, nID);
}

void CBCGPCircularProgressIndicatorCtrl::SetOptions(const CBCGPCircularProgressIndicatorOptions& options) {
  m_options = options;
  m_options.nDots = std::max(options.nDots, 3);
  m_options.nStepInterval = std::max<UINT>(options.nStepInterval, 10);
  m_options.nDotPercent = std::clamp(options.nDotPercent, 1, 50);
  // With fewer dots the old step could lie past the end: step 10 with 8 dots becomes 2.
  m_nStep %= m_options.nDots;
  // Setting a timer under the same id replaces the running one, so the new interval takes effect
  // at once.
  if (m_bMarquee && GetSafeHwnd()) SetTimer(kStepTimer, m_options.nStepInterval);
  if (GetSafeHwnd()) Invalidate();
}

void CBCGPCircularProgressIndicatorCtrl::SetColors(COLORREF clrRunning, COLORREF clrOther) {
  m_bOwnColors = TRUE;
  m_clrRunning = clrRunning;
  m_clrOther = clrOther;
  if (GetSafeHwnd()) Invalidate();
}

void CBCGPCircularProgressIndicatorCtrl::ResetColors() {
  m_bOwnColors = FALSE;
  if (GetSafeHwnd()) Invalidate();
}

COLORREF CBCGPCircularProgressIndicatorCtrl::GetRunningColor() const {
  return m_bOwnColors ? m_clrRunning : loom::ui::GetThemeColour(loom::ui::ThemeColour::Accent);
}

COLORREF CBCGPCircularProgressIndicatorCtrl::GetOtherColor() const {
  return m_bOwnColors ? m_clrOther : loom::ui::GetThemeColour(loom::ui::ThemeColour::Border);
}

void CBCGPCircularProgressIndicatorCtrl::StartMarquee() {
  if (!GetSafeHwnd()) return;
  m_bMarquee = TRUE;
  SetTimer(kStepTimer, m_options.nStepInterval);
  // Shows the window without activating it, so the focus stays where the user is working.
  ShowWindow(SW_SHOWNA);
  Invalidate();
}

void CBCGPCircularProgressIndicatorCtrl::StopMarquee() {
  m_bMarquee = FALSE;
  if (!GetSafeHwnd()) return;
  KillTimer(kStepTimer);
  ShowWindow(SW_HIDE);
}

void CBCGPCircularProgressIndicatorCtrl::OnTimer(UINT_PTR nIDEvent) {
  // The marquee test drops a tick that still arrives after the stop.
  if (nIDEvent != kStepTimer || !m_bMarquee) return;
  m_nStep = (m_nStep + 1) % m_options.nDots;
  Invalidate();
}

void CBCGPCircularProgressIndicatorCtrl::OnDestroy() {
  KillTimer(kStepTimer);
  m_bMarquee = FALSE;
  CWnd::OnDestroy();
}

// TRUE says the background is done; OnPaint fills the whole client area itself, which avoids
// flicker.
BOOL CBCGPCircularProgressIndicatorCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CBCGPCircularProgressIndicatorCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, loom::ui::GetThemeColour(loom::ui::ThemeColour::DialogBack));
  const int side = std::min(client.Width(), client.Height());
  if (side <= 0) return;
  // Integer arithmetic: a side of 24 at 14 percent gives a dot of 3 pixels.
  const int dot = std::max(2, side * m_options.nDotPercent / 100);
  // The radius runs to the dots' centres, so their outer edges just reach the side: (24 - 3) / 2
  // is 10.5.
  const double radius = (side - dot) / 2.0;
  const double cx = client.left + client.Width() / 2.0, cy = client.top + client.Height() / 2.0;
  const COLORREF running = GetRunningColor(), other = GetOtherColor();
  for (int i = 0; i < m_options.nDots; ++i) {
    // The dots behind the bright one fade from its colour to the others'.
    const int behind = (m_nStep - i + m_options.nDots) % m_options.nDots;
    // The bright dot has fade 0, the two behind it 1/3 and 2/3, and the rest 1, the plain other
    // colour.
    const double fade = std::min(1.0, behind / 3.0);
    const COLORREF colour = m_bMarquee ? Blend(running, other, fade) : other;
    // The quarter turn back puts dot 0 at the top; as y grows downwards, rising indices run
    // clockwise.
    const double angle = 2 * std::numbers::pi * i / m_options.nDots - std::numbers::pi / 2;
    const int x = static_cast<int>(std::lround(cx + radius * std::cos(angle) - dot / 2.0));
    const int y = static_cast<int>(std::lround(cy + radius * std::sin(angle) - dot / 2.0));
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Ellipse(x, y, x + dot, y + dot);
    // The old objects go back before the pen and brush are destroyed at the end of the pass, as
    // GDI objects must not be deleted while selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
  }
}
