#include "WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <thread>

namespace loom::testing {

namespace {

bool HasEventLoop() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

QCoreApplication& CoreApplication() {
  static int argc = 1;
  static char arg0[] = "loomdesk_test";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + limit;
  if (!HasEventLoop()) {
    // No loop to run (a plain thread, or before the application object):
    // look again whenever the thread gets its turn.
    while (!condition() && Clock::now() < end) std::this_thread::yield();
    return condition();
  }
  // The tick wakes the loop so that a condition changed by another thread
  // without an event is seen too.
  QTimer tick;
  tick.start(2);
  while (!condition() && Clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return condition();
}

void PumpEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void FlushDeferredDeletes() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace loom::testing
