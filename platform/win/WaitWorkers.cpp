#include "WaitWorkers_p.h"

#include <QCoreApplication>
#include <QObject>
#include <utility>

namespace loom::win::detail {

WaitWorker::WaitWorker() : thread_([this] { Loop(); }) {}

WaitWorker::~WaitWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  started_.notify_one();
  thread_.join();
}

void WaitWorker::Start(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  started_.notify_one();
}

void WaitWorker::Finish() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return !busy_; });
}

void WaitWorker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    started_.wait(lock, [this] { return stop_ || job_; });
    if (!job_) return;
    std::function<void()> job = std::move(job_);
    job_ = nullptr;
    lock.unlock();
    job();
    job = nullptr;  // its captures point into the waiting caller's frame
    lock.lock();
    busy_ = false;
    finished_.notify_one();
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
