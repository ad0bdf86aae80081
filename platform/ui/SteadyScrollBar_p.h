// A scroll bar that repaints only when its look changes.
#pragma once

#include <QRect>
#include <QScrollBar>
#include <optional>

namespace loom::ui {

// A new range, page or position repaints the bar only when the thumb moves or changes length,
// or the bar comes to or leaves an end: a list that grows by a row under a thumb already at its
// least length keeps the bar's pixels.
class SteadyScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Look {
    QRect thumb;
    bool atStart = false;
    bool atEnd = false;
    bool operator==(const Look&) const = default;
  };
  Look LookNow() const;

  // The look the bar shows, or will show at its next paint.
  std::optional<Look> m_shown;
};

}  // namespace loom::ui
