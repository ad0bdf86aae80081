#include "WinMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <glog/logging.h>

#include "UiDispatcher_p.h"
#include "WindowTable.h"

namespace {

// A call from a worker that waits until the UI thread has run it.
struct PendingCall {
  enum class State { Queued, Running, Done, Abandoned };
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::Queued;

  void Set(State s) {
    std::lock_guard lock(mutex);
    state = s;
    changed.notify_all();
  }
};

QEvent::Type CallEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// A function on its way to the UI thread; with a pending record, a worker
// waits for it.
class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::function<void()> fn, std::shared_ptr<PendingCall> pending = nullptr)
      : QEvent(CallEventType()), fn_(std::move(fn)), pending_(std::move(pending)) {}
  // An undelivered call (the application went away) releases its caller.
  ~CallEvent() override {
    if (!pending_) return;
    std::lock_guard lock(pending_->mutex);
    if (pending_->state != PendingCall::State::Abandoned) {
      pending_->state = PendingCall::State::Done;
      pending_->changed.notify_all();
    }
  }
  void Run() {
    if (pending_) {
      std::lock_guard lock(pending_->mutex);
      if (pending_->state == PendingCall::State::Abandoned) return;
      pending_->state = PendingCall::State::Running;
      pending_->changed.notify_all();
    }
    auto fn = std::move(fn_);
    fn_ = nullptr;
    if (fn) fn();
    if (pending_) pending_->Set(PendingCall::State::Done);
  }

 private:
  std::function<void()> fn_;
  std::shared_ptr<PendingCall> pending_;
};

class DispatcherObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != CallEventType()) return QObject::event(e);
    static_cast<CallEvent*>(e)->Run();
    return true;
  }
};

std::mutex g_dispatcherMutex;
// One dispatcher per application object. It is never deleted: a message may
// still be on its way when the application object goes, and the object is
// tiny.
QObject* g_dispatcher = nullptr;
QCoreApplication* g_dispatcherApp = nullptr;  // not owned

std::atomic<long long> g_pickupBoundMs{5000};

bool PostEvent(QEvent* e) {
  QObject* d = loom::win::detail::Dispatcher();
  if (!d) {
    delete e;
    return false;
  }
  QCoreApplication::postEvent(d, e);
  return true;
}

}  // namespace

namespace loom::win::detail {

QObject* Dispatcher() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  std::lock_guard lock(g_dispatcherMutex);
  if (!g_dispatcher || g_dispatcherApp != app) {
    g_dispatcher = new DispatcherObject;
    g_dispatcher->moveToThread(app->thread());
    g_dispatcherApp = app;
  }
  return g_dispatcher;
}

bool PostToUiThread(std::function<void()> fn) { return PostEvent(new CallEvent(std::move(fn))); }

}  // namespace loom::win::detail

namespace loom::win {

bool IsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

std::chrono::milliseconds SetSendPickupBound(std::chrono::milliseconds bound) {
  return std::chrono::milliseconds(g_pickupBoundMs.exchange(bound.count()));
}

bool PostToUiThread(std::function<void()> fn) { return detail::PostToUiThread(std::move(fn)); }

bool CallOnUiThread(const std::function<void()>& fn) {
  if (IsUiThread()) {
    fn();
    return true;
  }
  auto pending = std::make_shared<PendingCall>();
  if (!PostEvent(new CallEvent(fn, pending))) return false;
  std::unique_lock lock(pending->mutex);
  const auto bound = std::chrono::milliseconds(g_pickupBoundMs.load());
  if (!pending->changed.wait_for(lock, bound, [&] { return pending->state != PendingCall::State::Queued; })) {
    // The UI thread is not running events (it may be blocked on this very
    // thread): give up rather than deadlock, and make sure the call never
    // runs later with the caller's arguments gone.
    pending->state = PendingCall::State::Abandoned;
    LOG(ERROR) << "call from a worker: the UI thread did not pick it up within " << bound.count() << " ms; abandoned";
    return false;
  }
  // Once the UI thread runs it, wait however long it takes (it may show a dialog).
  pending->changed.wait(lock, [&] { return pending->state == PendingCall::State::Done; });
  return true;
}

}  // namespace loom::win

namespace {
LRESULT Deliver(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  IWindowTarget* target = loom::win::LookupWindowTarget(hWnd);
  return target ? target->DispatchWindowMessage(message, wParam, lParam) : 0;
}
}  // namespace

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hWnd)) return FALSE;
  // The window is looked up on delivery: one gone by then gets nothing.
  if (!PostEvent(new CallEvent([=] { Deliver(hWnd, message, wParam, lParam); }))) {
    LOG(WARNING) << "PostMessage without an application object: message " << message << " dropped";
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (loom::win::IsUiThread()) return Deliver(hWnd, message, wParam, lParam);
  if (!IsWindow(hWnd)) return 0;
  LRESULT result = 0;
  if (!loom::win::CallOnUiThread([&] { result = Deliver(hWnd, message, wParam, lParam); })) {
    LOG(ERROR) << "SendMessage of message " << message << " from a worker was abandoned";
    return 0;
  }
  return result;
}

UINT RegisterWindowMessage(const char16_t* name) {
  if (!name || !*name) return 0;
  static std::mutex mutex;
  static std::map<std::u16string, UINT> ids;
  std::lock_guard lock(mutex);
  auto [it, added] = ids.try_emplace(name, static_cast<UINT>(kFirstRegisteredMessage + ids.size()));
  return it->second;
}
