// The window's own scroll bars.
#include <QScrollBar>
#include <QWidget>

#include "Controls_p.h"
#include "SteadyScrollBar_p.h"
#include "WndState_p.h"

namespace loom::ui {

namespace {

// Gives a window its own scroll bars, driven by the SCROLLINFO records in WndState. Setters change
// the record, then Apply copies it to the bar, places both bars and reports a changed client size.
// User actions run the other way: the bar sends WM_HSCROLL or WM_VSCROLL, and the thumb moves only
// when the window sets a new position. The flags vshown and hshown decide the layout and the
// client area.
constexpr int kBarWidth = 17;

SCROLLINFO& InfoOf(WndState& s, int bar) { return bar == SB_HORZ ? s.hinfo : s.vinfo; }

// Whether the bar shows: a range larger than a page, or kept on by the caller.
bool Wanted(const SCROLLINFO& info, bool keep) {
  // Both ends count: 0 to 99 spans 100, so a page of 100 hides the bar and a page of 99 shows it.
  const int span = info.nMax - info.nMin + 1;
  return keep || span > static_cast<int>(info.nPage == 0 ? 0 : info.nPage);
}

QScrollBar* BarOf(WndState& s, int bar) {
  // A reference to the pointer, so the new bar is stored in WndState; the widget owns it as its
  // parent.
  QScrollBar*& b = bar == SB_HORZ ? s.hbar : s.vbar;
  if (!b) {
    b = new SteadyScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, s.widget);
    b->hide();
    const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [&s, b, bar, message](int action) {
      const UINT code = ScrollCodeOf(action);
      if (code == static_cast<UINT>(-1)) return;
      // The window moves the thumb itself (SetScrollPos) when it handles the code.
      const int pos = b->sliderPosition();
      // Qt has moved the slider but not yet the value. With nPos 10 and a drag to 40, nTrackPos
      // becomes 40 and the slider goes back to 10 until the handler sets a position. The message
      // holds only 16 bits of it; nTrackPos has it whole.
      InfoOf(s, bar).nTrackPos = pos;
      QSignalBlocker block(b);
      b->setSliderPosition(InfoOf(s, bar).nPos);
      if (s.wnd) s.wnd->SendMessage(message, MAKEWPARAM(code, pos), 0);
    });
  }
  return b;
}

void Apply(WndState& s, int bar, bool keep) {
  SCROLLINFO& info = InfoOf(s, bar);
  QScrollBar* b = BarOf(s, bar);
  QSignalBlocker block(b);
  const int page = static_cast<int>(info.nPage);
  // Qt's maximum is the last position, not the last line: 0 to 99 with a page of 10 ends at 90.
  // The range is set before the value, which Qt clamps to it.
  b->setRange(info.nMin, std::max(info.nMin, info.nMax - std::max(0, page - 1)));
  b->setPageStep(std::max(1, page));
  b->setValue(info.nPos);
  const bool show = Wanted(info, keep);
  (bar == SB_HORZ ? s.hshown : s.vshown) = show;
  // A bar kept on although everything fits is shown disabled.
  b->setEnabled(!keep || info.nMax - info.nMin + 1 > page);
  PlaceScrollBars(s);
  TellSize(s);
}

// Raises the bar above its siblings unless only the other bar (or no widget) lies above it: a
// raise that reorders the two bars repaints both, at every change of the scroll range.
void RaiseBar(QWidget* bar, const QWidget* other) {
  // Children are listed in stacking order, topmost last, so the walk starts from the top. Raising
  // reorders this list, hence the return right after it.
  const QObjectList& siblings = bar->parentWidget()->children();
  for (auto it = siblings.rbegin(); it != siblings.rend() && *it != bar; ++it)
    if (*it != other && (*it)->isWidgetType()) {
      bar->raise();
      return;
    }
}

}  // namespace

void PlaceScrollBars(WndState& s) {
  const QRect all = s.widget->rect();
  // A bar that comes or goes changes the client area and the corner between the bars.
  if ((s.vbar && s.vbar->isHidden() == s.vshown) || (s.hbar && s.hbar->isHidden() == s.hshown)) s.widget->update();
  const int v = s.vshown ? kBarWidth : 0;
  const int h = s.hshown ? kBarWidth : 0;
  if (s.vbar) {
    // QRect::right() is the last pixel inside, hence the + 1: a widget 200 wide puts the bar at
    // 183. Each bar stops short of the other, leaving the corner free.
    s.vbar->setGeometry(all.right() - kBarWidth + 1, 0, kBarWidth, all.height() - h);
    s.vbar->setVisible(s.vshown);
    RaiseBar(s.vbar, s.hbar);
  }
  if (s.hbar) {
    s.hbar->setGeometry(0, all.bottom() - kBarWidth + 1, all.width() - v, kBarWidth);
    s.hbar->setVisible(s.hshown);
    RaiseBar(s.hbar, s.vbar);
  }
}

QRect ClientRectOf(const WndState& s) {
  QRect r(0, 0, s.widget->width(), s.widget->height());
  if (s.vshown) r.setWidth(std::max(0, r.width() - kBarWidth));
  if (s.hshown) r.setHeight(std::max(0, r.height() - kBarWidth));
  return r;
}

}  // namespace loom::ui

using loom::ui::WndState;

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL) {
  if (!m_pState || !lpScrollInfo || (nBar != SB_VERT && nBar != SB_HORZ)) return FALSE;
  SCROLLINFO& info = nBar == SB_HORZ ? m_pState->hinfo : m_pState->vinfo;
  if (lpScrollInfo->fMask & SIF_RANGE) {
    info.nMin = lpScrollInfo->nMin;
    info.nMax = lpScrollInfo->nMax;
  }
  if (lpScrollInfo->fMask & SIF_PAGE) info.nPage = lpScrollInfo->nPage;
  if (lpScrollInfo->fMask & SIF_POS) info.nPos = lpScrollInfo->nPos;
  // The position stays where a page still fits.
  const int top = std::max(info.nMin, info.nMax - std::max(0, static_cast<int>(info.nPage) - 1));
  info.nPos = std::clamp(info.nPos, info.nMin, top);
  loom::ui::Apply(*m_pState, nBar, (lpScrollInfo->fMask & SIF_DISABLENOSCROLL) != 0);
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
  if (!m_pState || !lpScrollInfo || (nBar != SB_VERT && nBar != SB_HORZ)) return FALSE;
  const SCROLLINFO& info = nBar == SB_HORZ ? m_pState->hinfo : m_pState->vinfo;
  if (nMask & SIF_RANGE) {
    lpScrollInfo->nMin = info.nMin;
    lpScrollInfo->nMax = info.nMax;
  }
  if (nMask & SIF_PAGE) lpScrollInfo->nPage = info.nPage;
  if (nMask & SIF_POS) lpScrollInfo->nPos = info.nPos;
  if (nMask & SIF_TRACKPOS) lpScrollInfo->nTrackPos = info.nTrackPos;
  // The fields are chosen by nMask, not by the mask the caller left in the struct; the others stay
  // untouched.
  lpScrollInfo->fMask = nMask;
  return TRUE;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  const int old = GetScrollPos(nBar);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(nBar, &info, bRedraw);
  return old;
}

int CWnd::GetScrollPos(int nBar) const {
  SCROLLINFO info{};
  return GetScrollInfo(nBar, &info, SIF_POS) ? info.nPos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(nBar, &info, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
  // Zeroed, so both ends read 0 when the window has no state or the bar is unknown.
  SCROLLINFO info{};
  GetScrollInfo(nBar, &info, SIF_RANGE);
  if (lpMinPos) *lpMinPos = info.nMin;
  if (lpMaxPos) *lpMaxPos = info.nMax;
}

int CWnd::GetScrollLimit(int nBar) const {
  SCROLLINFO info{};
  if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  return std::max(info.nMin, info.nMax - std::max(0, static_cast<int>(info.nPage) - 1));
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  if (!m_pState) return;
  if (nBar == SB_VERT || nBar == SB_BOTH) {
    // Creates the bar if needed, so the flag has a widget to show. The setting holds until Apply
    // next works it out from the range.
    loom::ui::BarOf(*m_pState, SB_VERT);
    m_pState->vshown = bShow != FALSE;
  }
  if (nBar == SB_HORZ || nBar == SB_BOTH) {
    loom::ui::BarOf(*m_pState, SB_HORZ);
    m_pState->hshown = bShow != FALSE;
  }
  loom::ui::PlaceScrollBars(*m_pState);
  loom::ui::TellSize(*m_pState);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT, LPCRECT) {
  QWidget* w = GetWidget();
  if (!w) return;
  // Children move; the scroll bars stay where they are.
  for (QObject* o : w->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    // Top-level children are positioned on the screen, not within this window, so they do not
    // scroll along.
    if (!child || child == m_pState->vbar || child == m_pState->hbar || child->isWindow()) continue;
    child->move(child->pos() + QPoint(xAmount, yAmount));
  }
  w->update();
}
