// Shared pieces of the window-layer tests: a message target that records
// what it gets.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <mutex>
#include <vector>

#include "WaitUntil.h"
#include "WindowTable.h"

namespace loom::win::testing {

using loom::testing::CoreApplication;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool onUiThread;
};

// A registered window that records its messages; a handler may answer them.
class RecordingTarget : public IWindowTarget {
 public:
  explicit RecordingTarget(bool topLevel = true) : topLevel_(topLevel) { hwnd = loom::win::RegisterWindowTarget(this); }
  ~RecordingTarget() override {
    if (hwnd) loom::win::UnregisterWindowTarget(hwnd);
  }
  LRESULT DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    {
      std::lock_guard lock(mutex);
      received.push_back({message, wParam, lParam, QThread::currentThread() == CoreApplication().thread()});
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

}  // namespace loom::win::testing
