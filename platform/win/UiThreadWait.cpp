#include "UiThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <exception>
#include <thread>

#include "WinMessages.h"

namespace loom::win {

namespace {
std::atomic<int> g_waitDepth{0};
}

bool IsUiThreadWaiting() { return g_waitDepth.load() > 0; }

void RunBlockingOffUiThread(std::function<void()> work) {
  if (!work) return;
  if (!QCoreApplication::instance() || !IsUiThread()) {
    work();
    return;
  }
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  ++g_waitDepth;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    // Queued, so the quit lands inside exec() even when the work was quick.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  while (!done.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  --g_waitDepth;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace loom::win
