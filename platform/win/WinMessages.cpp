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

// A cross-thread send: the worker waits on it until the UI thread is done.
struct PendingSend {
  enum class State { Queued, Running, Done, Abandoned };
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::Queued;
  LRESULT result = 0;

  void Finish(LRESULT value) {
    std::lock_guard lock(mutex);
    state = State::Done;
    result = value;
    changed.notify_all();
  }
};

QEvent::Type CallEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::function<void()> fn) : QEvent(CallEventType()), fn_(std::move(fn)) {}
  void Run() {
    auto fn = std::move(fn_);
    fn_ = nullptr;
    if (fn) fn();
  }

 private:
  std::function<void()> fn_;
};

// A posted or sent message on its way to the UI thread.
class MessageEvent : public QEvent {
 public:
  MessageEvent(HWND h, UINT msg, WPARAM w, LPARAM l, std::shared_ptr<PendingSend> send)
      : QEvent(CallEventType()), hwnd(h), message(msg), wParam(w), lParam(l), pending(std::move(send)) {}
  // An undelivered send (the application went away) releases its sender.
  ~MessageEvent() override {
    if (!pending) return;
    std::lock_guard lock(pending->mutex);
    if (pending->state == PendingSend::State::Queued || pending->state == PendingSend::State::Running) {
      pending->state = PendingSend::State::Done;
      pending->changed.notify_all();
    }
  }

  void Deliver() {
    if (pending) {
      std::lock_guard lock(pending->mutex);
      if (pending->state == PendingSend::State::Abandoned) return;
      pending->state = PendingSend::State::Running;
    }
    LRESULT result = 0;
    if (IWindowTarget* target = loom::win::LookupWindowTarget(hwnd)) {
      result = target->DispatchWindowMessage(message, wParam, lParam);
    }
    if (pending) pending->Finish(result);
  }

  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::shared_ptr<PendingSend> pending;
};

class DispatcherObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != CallEventType()) return QObject::event(e);
    if (auto* m = dynamic_cast<MessageEvent*>(e)) {
      m->Deliver();
    } else if (auto* c = dynamic_cast<CallEvent*>(e)) {
      c->Run();
    }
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

}  // namespace loom::win

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hWnd)) return FALSE;
  if (!PostEvent(new MessageEvent(hWnd, message, wParam, lParam, nullptr))) {
    LOG(WARNING) << "PostMessage without an application object: message " << message << " dropped";
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (loom::win::IsUiThread()) {
    IWindowTarget* target = loom::win::LookupWindowTarget(hWnd);
    return target ? target->DispatchWindowMessage(message, wParam, lParam) : 0;
  }
  if (!IsWindow(hWnd)) return 0;
  auto pending = std::make_shared<PendingSend>();
  if (!PostEvent(new MessageEvent(hWnd, message, wParam, lParam, pending))) return 0;

  std::unique_lock lock(pending->mutex);
  const auto bound = std::chrono::milliseconds(g_pickupBoundMs.load());
  if (!pending->changed.wait_for(lock, bound, [&] { return pending->state != PendingSend::State::Queued; })) {
    // The UI thread is not running events (it may be blocked on this very
    // thread): give up rather than deadlock, and make sure the message never
    // runs later with the caller's arguments gone.
    pending->state = PendingSend::State::Abandoned;
    LOG(ERROR) << "SendMessage from a worker: the UI thread did not pick up message " << message << " within "
               << bound.count() << " ms; abandoned";
    return 0;
  }
  // Once the UI thread runs the handler, wait for it however long it takes
  // (the handler may show a dialog).
  pending->changed.wait(lock, [&] { return pending->state == PendingSend::State::Done; });
  return pending->result;
}

UINT RegisterWindowMessage(const char16_t* name) {
  if (!name || !*name) return 0;
  static std::mutex mutex;
  static std::map<std::u16string, UINT> ids;
  std::lock_guard lock(mutex);
  auto [it, added] = ids.try_emplace(name, static_cast<UINT>(kFirstRegisteredMessage + ids.size()));
  return it->second;
}
