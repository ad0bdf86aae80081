// Shared pieces of the window-layer tests: an application object and a
// message target that records what it gets.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <mutex>
#include <vector>

#include "WindowTable.h"

namespace loom::win::testing {

inline QCoreApplication& App() {
  static int argc = 1;
  static char arg0[] = "loom_win_test";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool onUiThread;
};

// A registered window that records its messages; a handler may answer them.
class RecordingTarget : public IWindowTarget {
 public:
  explicit RecordingTarget(bool topLevel = true) : topLevel_(topLevel) {
    hwnd = loom::win::RegisterWindowTarget(this);
  }
  ~RecordingTarget() override {
    if (hwnd) loom::win::UnregisterWindowTarget(hwnd);
  }
  LRESULT DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    {
      std::lock_guard lock(mutex);
      received.push_back({message, wParam, lParam, QThread::currentThread() == App().thread()});
    }
    return handler ? handler(message, wParam, lParam) : 0;
  }
  bool IsTopLevelTarget() const override { return topLevel_; }

  std::vector<Received> Snapshot() {
    std::lock_guard lock(mutex);
    return received;
  }

  HWND hwnd = nullptr;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> handler;
  std::mutex mutex;
  std::vector<Received> received;

 private:
  bool topLevel_;
};

// Runs the event loop until pred holds or ms pass; returns pred().
inline bool PumpUntil(const std::function<bool()>& pred, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!pred() && clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return pred();
}

}  // namespace loom::win::testing
