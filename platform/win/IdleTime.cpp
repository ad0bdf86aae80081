/*
 * Notes the tick count of key and mouse events through a Qt event filter on the application and
 * reports it through a replaceable clock. GetLastInputInfo asks IdleClock, which returns the
 * installed clock or, with none set, the system one that reads g_lastInput.
 */
#include "IdleTime.h"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>

#include "Timers.h"

namespace loom::win {

namespace {

std::atomic<DWORD> g_lastInput{0};
std::atomic<bool> g_watching{false};

class InputWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        g_lastInput = ::GetTickCount();
        break;
      default:
        break;
    }
    // The base filter returns false, so the event still reaches its target.
    return QObject::eventFilter(watched, event);
  }
};

class SystemIdleClock : public IIdleClock {
 public:
  DWORD Now() override { return ::GetTickCount(); }
  DWORD LastInput() override { return g_lastInput.load(); }
};

SystemIdleClock& SystemClock() {
  static SystemIdleClock clock;
  return clock;
}

std::atomic<IIdleClock*> g_clock{nullptr};

}  // namespace

IIdleClock* SetIdleClock(IIdleClock* clock) { return g_clock.exchange(clock); }

IIdleClock& IdleClock() {
  IIdleClock* clock = g_clock.load();
  return clock ? *clock : SystemClock();
}

void StartInputWatch() {
  QCoreApplication* app = QCoreApplication::instance();
  // The application is tested first, so a call made too early does not set the flag and a later
  // one can still start the watch.
  if (!app || g_watching.exchange(true)) return;
  g_lastInput = ::GetTickCount();
  app->installEventFilter(new InputWatch(app));
}

}  // namespace loom::win

BOOL GetLastInputInfo(PLASTINPUTINFO plii) {
  if (!plii) return FALSE;
  plii->dwTime = loom::win::IdleClock().LastInput();
  return TRUE;
}
