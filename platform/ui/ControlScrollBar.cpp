// Scroll bar controls.
#include <QScrollBar>

#include "Controls_p.h"
#include "SteadyScrollBar_p.h"

namespace loom::ui {

namespace {

// Overrides nothing, so a scroll bar's messages and text get ControlAdapter's default handling.
class ScrollBarAdapter : public ControlAdapter {};

// Scroll codes of a scroll bar's moves, sent to the parent as WM_HSCROLL or
// WM_VSCROLL.
void ConnectScrollCodes(QScrollBar* bar) {
  // Qt emits actionTriggered for slider actions but not for setValue, so SetScrollPos does not
  // echo a scroll message to the parent.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
    WndState* s = StateOfWidget(bar);
    if (!s || !s->wnd) return;
    const UINT code = ScrollCodeOf(action);
    if (code == static_cast<UINT>(-1)) return;
    if (CWnd* parent = s->wnd->GetParent()) {
      const UINT msg = bar->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL;
      // At this point Qt has moved sliderPosition but not yet value, so the new position must be
      // read from the former. MAKEWPARAM keeps its low 16 bits: 70000 arrives as 4464.
      parent->SendMessage(msg, MAKEWPARAM(code, bar->sliderPosition()), reinterpret_cast<LPARAM>(s->hwnd));
    }
  });
}

}  // namespace

CreatedControl CreateScrollBarWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* bar = new SteadyScrollBar((style & 0x1 /* SBS_VERT */) ? Qt::Vertical : Qt::Horizontal, parent);
  ConnectScrollCodes(bar);
  c.widget = bar;
  c.adapter = std::make_unique<ScrollBarAdapter>();
  return c;
}

}  // namespace loom::ui

int CScrollBar::GetScrollPos() const {
  auto* bar = qobject_cast<QScrollBar*>(GetWidget());
  return bar ? bar->value() : 0;
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
  (void)bRedraw;
  auto* bar = qobject_cast<QScrollBar*>(GetWidget());
  if (!bar) return 0;
  const int old = bar->value();
  // Qt clamps the value to the current range, so set the range before the position.
  bar->setValue(nPos);
  return old;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  (void)bRedraw;
  // Qt also pulls the current value into the new range.
  if (auto* bar = qobject_cast<QScrollBar*>(GetWidget())) bar->setRange(nMinPos, nMaxPos);
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
  auto* bar = qobject_cast<QScrollBar*>(GetWidget());
  if (lpMinPos) *lpMinPos = bar ? bar->minimum() : 0;
  if (lpMaxPos) *lpMaxPos = bar ? bar->maximum() : 0;
}
