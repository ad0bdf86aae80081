#include "WaitWorkers_p.h"

#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <utility>

namespace loom::win::detail {

namespace {

// How long a worker stays awake for the next job after one: waits one after another (a request
// per row) hand over without waking a sleeping thread.
constexpr auto kIdleSpin = std::chrono::microseconds(100);

// One turn of a spin; every few microseconds it yields the core, so a spinner that shares its core with
// the thread it waits on lets that thread run; quick waits end before the first yield.
void Relax(unsigned turn) {
  if (turn % 64 == 63) {
    std::this_thread::yield();
    return;
  }
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

template <typename Pred>
bool SpinUntil(std::chrono::nanoseconds spin, Pred pred) {
  if (pred()) return true;
  const auto until = std::chrono::steady_clock::now() + spin;
  unsigned turn = 0;
  do {
    Relax(turn++);
    if (pred()) return true;
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace

WaitWorker::WaitWorker() : thread_([this] { Loop(); }) {}

WaitWorker::~WaitWorker() {
  stop_.store(true);
  { std::lock_guard lock(mutex_); }  // a thread between its check and its sleep sees stop_ or gets the notify
  queued_.notify_one();
  thread_.join();
}

void WaitWorker::Start(std::function<void()> job) {
  job_ = std::move(job);
  state_.store(kBusy, std::memory_order_relaxed);
  hasJob_.store(true, std::memory_order_release);
  { std::lock_guard lock(mutex_); }
  queued_.notify_one();
}

bool WaitWorker::Done() const { return state_.load(std::memory_order_acquire) == kDone; }

bool WaitWorker::SpinUntilDone(std::chrono::nanoseconds spin) const {
  return SpinUntil(spin, [this] { return Done(); });
}

bool WaitWorker::Returned() const {
  const int state = state_.load(std::memory_order_acquire);
  return state == kDone || state == kWaking;
}

void WaitWorker::Settle() const {
  while (!SpinUntilDone(kIdleSpin)) std::this_thread::yield();
}

bool WaitWorker::WakeWhenDone(std::function<void()> wake) {
  wake_ = std::move(wake);
  int busy = kBusy;
  if (state_.compare_exchange_strong(busy, kWatched, std::memory_order_acq_rel)) return true;
  wake_ = nullptr;
  return false;
}

bool WaitWorker::TakeJob(std::function<void()>& job) {
  const auto ready = [this] { return hasJob_.load(std::memory_order_acquire) || stop_.load(); };
  if (!SpinUntil(kIdleSpin, ready)) {
    std::unique_lock lock(mutex_);
    queued_.wait(lock, ready);
  }
  if (!hasJob_.load(std::memory_order_acquire)) return false;
  job = std::move(job_);
  job_ = nullptr;
  hasJob_.store(false, std::memory_order_relaxed);
  return true;
}

void WaitWorker::Loop() {
  std::function<void()> job;
  while (TakeJob(job)) {
    job();
    job = nullptr;  // its captures point into the waiting caller's frame
    int busy = kBusy;
    if (!state_.compare_exchange_strong(busy, kDone, std::memory_order_acq_rel)) {
      state_.store(kWaking, std::memory_order_release);
      wake_();
      wake_ = nullptr;
      state_.store(kDone, std::memory_order_release);
    }
  }
}

namespace {

constexpr char kHolderName[] = "loom-wait-workers";

// Ties the workers to the application object: they end when it is destroyed.
class WaitWorkersHolder : public QObject {
 public:
  explicit WaitWorkersHolder(QObject* app) : QObject(app) { setObjectName(QString::fromLatin1(kHolderName)); }
  WaitWorkers workers;
};

}  // namespace

WaitWorkers* WaitWorkers::OfApplication() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  auto* holder = dynamic_cast<WaitWorkersHolder*>(
      app->findChild<QObject*>(QString::fromLatin1(kHolderName), Qt::FindDirectChildrenOnly));
  if (!holder) holder = new WaitWorkersHolder(app);  // owned by the application object
  return &holder->workers;
}

std::unique_ptr<WaitWorker> WaitWorkers::Take() {
  if (idle_.empty()) return std::make_unique<WaitWorker>();
  std::unique_ptr<WaitWorker> worker = std::move(idle_.back());
  idle_.pop_back();
  return worker;
}

void WaitWorkers::Give(std::unique_ptr<WaitWorker> worker) {
  if (idle_.size() < kMaxIdle) idle_.push_back(std::move(worker));
}

}  // namespace loom::win::detail
