// The tip that pops up in the bottom-right corner of the desktop.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "MessageBox.h"
#include "VisualTheme.h"
#include "WndState_p.h"

namespace loom::ui {

namespace {

// Shows short messages as frameless tips stacked in a corner of the primary screen's available
// area. ShowCornerTip moves itself to the UI thread, adds the new tip to the shared list behind
// Tips and lays out the whole stack. A tip closes on a click or on its timer and deletes itself,
// and its destruction starts another layout so that the remaining ones close the gap.
class CornerTipWidget : public QWidget {
 public:
  CornerTipWidget(const QString& text, int level) : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    const COLORREF back = level == 0   ? GetThemeColour(ThemeColour::TipInfo)
                          : level == 1 ? GetThemeColour(ThemeColour::TipWarning)
                                       : GetThemeColour(ThemeColour::TipError);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColorFromColorRef(back));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(260);
    label->setMaximumWidth(360);
    layout->addWidget(label);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { close(); }
};

std::vector<QPointer<CornerTipWidget>>& Tips() {
  static std::vector<QPointer<CornerTipWidget>> tips;
  return tips;
}

// Newest at the bottom, older ones above it.
void LayOutTips() {
  // Cleared pointers go first because the loop dereferences each entry. With the 1280 by 800
  // fallback, bottom starts at 791: a newest tip 50 high gets y 741, and the next older one ends
  // at 735.
  auto& tips = Tips();
  std::erase_if(tips, [](const QPointer<CornerTipWidget>& t) { return t.isNull(); });
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  int bottom = area.bottom() - 8;
  for (auto it = tips.rbegin(); it != tips.rend(); ++it) {
    CornerTipWidget* tip = *it;
    tip->adjustSize();
    tip->move(area.right() - 8 - tip->width(), bottom - tip->height());
    bottom -= tip->height() + 6;
  }
}

}  // namespace

void ShowCornerTip(const CString& text, int level, int closeMs) {
  if (!loom::win::IsUiThread()) {
    loom::win::PostToUiThread([text, level, closeMs] { ShowCornerTip(text, level, closeMs); });
    return;
  }
  EnsureUiSetup();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* tip = new CornerTipWidget(ToQt(text), level);  // deletes itself on close
  Tips().emplace_back(tip);
  // The layout waits for the next turn of the event loop, so no tip is moved from inside another
  // one's destructor.
  QObject::connect(tip, &QObject::destroyed, [] { QTimer::singleShot(0, [] { LayOutTips(); }); });
  LayOutTips();
  tip->show();
  // With the tip as context the timer dies with it, so an earlier click leaves no call on a
  // deleted widget.
  QTimer::singleShot(closeMs > 0 ? closeMs : 3000, tip, [tip] { tip->close(); });
}

int CornerTipCount() {
  auto& tips = Tips();
  // A closed tip may still await its deferred deletion, so hidden ones are dropped too.
  std::erase_if(tips, [](const QPointer<CornerTipWidget>& t) { return t.isNull() || !t->isVisible(); });
  return static_cast<int>(tips.size());
}

}  // namespace loom::ui
