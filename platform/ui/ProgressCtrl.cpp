// Progress bars: range, position, step, marquee, bar colour.
#include <QProgressBar>

#include "ControlsEx.h"
#include "Controls_p.h"
#include "GdiQt.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace loom::ui {

namespace {

// Answers the PBM_ messages that CProgressCtrl sends. Range and position live in the QProgressBar
// itself; the step is kept here because QProgressBar has none.
class ProgressAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* bar = qobject_cast<QProgressBar*>(s.widget);
    if (!bar) return false;
    switch (message) {
      case PBM_SETPOS:
        result = bar->value();
        // QProgressBar ignores a value outside its range, so it is clamped first: 150 in a range
        // of 0 to 100 fills the bar.
        bar->setValue(std::clamp(static_cast<int>(wParam), bar->minimum(), bar->maximum()));
        return true;
      case PBM_GETPOS:
        result = bar->value();
        return true;
      case PBM_SETRANGE32:
        // The old limits go back packed into two 16-bit halves, the minimum in the low one.
        // GetRange reads the bar directly and so returns them as full ints.
        result = MAKELRESULT(bar->minimum(), bar->maximum());
        bar->setRange(static_cast<int>(wParam), static_cast<int>(lParam));
        return true;
      case PBM_SETSTEP:
        result = step;
        step = static_cast<int>(wParam);
        return true;
      case PBM_STEPIT: {
        result = bar->value();
        int next = bar->value() + step;
        // With a range of 0 to 100, position 95 and step 10, next is 105 and the bar restarts at
        // 5.
        if (next > bar->maximum()) next = bar->minimum() + (next - bar->maximum());  // wraps, as the platform's does
        bar->setValue(next);
        return true;
      }
      case PBM_SETMARQUEE:
        if (wParam) {
          // An empty range of 0 to 0 is what makes QProgressBar show its busy animation.
          bar->setRange(0, 0);
        } else if (bar->maximum() == 0) {
          // The range from before the marquee is not remembered, so the bar gets 0 to 100. A bar
          // with another maximum was not in marquee mode and keeps its range.
          bar->setRange(0, 100);
        }
        result = TRUE;
        return true;
      default:
        return false;
    }
  }
  int step = 10;
};

}  // namespace

CreatedControl CreateProgressWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  // Has to follow the setRange above, which would end the busy state again.
  if (style & PBS_MARQUEE) bar->setRange(0, 0);
  c.widget = bar;
  c.adapter = std::make_unique<ProgressAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::As;
using loom::ui::ControlClass;
using loom::ui::IndexParam;

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::Progress, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<std::intptr_t>(nLower)), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  auto* bar = As<QProgressBar>(this);
  nLower = bar ? bar->minimum() : 0;
  nUpper = bar ? bar->maximum() : 0;
}
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, IndexParam(nPos))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
// PBM_SETPOS clamps the sum; the result is the position before the move.
int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, IndexParam(nStep))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
BOOL CProgressCtrl::SetMarquee(BOOL fMarqueeMode, int nInterval) {
  // The interval travels along, but the adapter looks at the mode alone.
  return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, fMarqueeMode, nInterval));
}
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) {
  auto* bar = As<QProgressBar>(this);
  if (!bar) return 0;
  QPalette p = bar->palette();
  // The palette's Highlight role stands for the bar colour, so the old colour is read from there
  // before it is replaced.
  const COLORREF old = ColorRefFromQColor(p.color(QPalette::Highlight));
  p.setColor(QPalette::Highlight, QColorFromColorRef(clrBar));
  bar->setPalette(p);
  return old;
}
