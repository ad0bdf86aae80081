#include "UiThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <chrono>
#include <exception>

#include "WaitWorkers_p.h"
#include "WinMessages.h"

namespace loom::win {

namespace {
std::atomic<int> g_waitDepth{0};

// Work that ends within this is waited for without entering an event loop; the events it holds
// back are late by no more than that.
constexpr auto kQuickWork = std::chrono::microseconds(50);
}  // namespace

bool IsUiThreadWaiting() { return g_waitDepth.load() > 0; }

void RunBlockingOffUiThread(std::function<void()> work) {
  if (!work) return;
  if (!QCoreApplication::instance() || !IsUiThread()) {
    work();
    return;
  }
  detail::WaitWorkers* workers = detail::WaitWorkers::OfApplication();
  std::unique_ptr<detail::WaitWorker> worker = workers->Take();
  std::exception_ptr failure;
  ++g_waitDepth;
  worker->Start([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (!worker->SpinUntilDone(kQuickWork)) {
    QEventLoop loop;
    // Queued, so the quit lands inside exec() even when the work ends at once.
    const bool watched =
        worker->WakeWhenDone([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    if (watched) {
      while (!worker->Returned()) loop.exec(QEventLoop::ExcludeUserInputEvents);
      // The worker may still be posting the quit; the loop lives until it has.
      worker->Settle();
    }
  }
  --g_waitDepth;
  workers->Give(std::move(worker));
  if (failure) std::rethrow_exception(failure);
}

}  // namespace loom::win
