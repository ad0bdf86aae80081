#include "UiThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <exception>

#include "WaitWorkers_p.h"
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
  detail::WaitWorkers* workers = detail::WaitWorkers::OfApplication();
  std::unique_ptr<detail::WaitWorker> worker = workers->Take();
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  ++g_waitDepth;
  worker->Start([&] {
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
  // The job may still be posting the quit; the loop lives until it has.
  worker->Finish();
  --g_waitDepth;
  workers->Give(std::move(worker));
  if (failure) std::rethrow_exception(failure);
}

}  // namespace loom::win
