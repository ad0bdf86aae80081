/*
 * Asks the style where the thumb is, notes whether the value is at an end, and passes a slider
 * change on to QScrollBar only when that differs from the look last recorded.
 */
#include "SteadyScrollBar_p.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace loom::ui {

SteadyScrollBar::Look SteadyScrollBar::LookNow() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  Look look;
  look.thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  look.atStart = value() <= minimum();
  look.atEnd = value() >= maximum();
  return look;
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  const Look now = LookNow();
  if (m_shown && *m_shown == now) return;
  m_shown = now;
  QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  // Recorded here too, since a resize or style change can repaint the bar without a slider change.
  m_shown = LookNow();
  QScrollBar::paintEvent(event);
}

}  // namespace loom::ui
