// Internal: the threads the UI thread's waits run their work on, kept between waits so a wait
// does not start a thread of its own. Not for use outside the window layer.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace loom::win::detail {

// One kept thread that runs one job at a time.
class WaitWorker {
 public:
  WaitWorker();
  ~WaitWorker();  // ends the thread; no job may be running
  WaitWorker(const WaitWorker&) = delete;
  WaitWorker& operator=(const WaitWorker&) = delete;

  // Hands the job to the thread and returns at once.
  void Start(std::function<void()> job);
  // Returns once the job has returned and its captures are gone.
  void Finish();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  std::function<void()> job_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: it runs Loop over the members above
};

// The idle workers of the application object; used on the UI thread only. A wait takes one (a
// new one when all are busy, as in a wait started inside another) and gives it back after.
class WaitWorkers {
 public:
  // The application object's workers, made with it and ended with it; null without one.
  static WaitWorkers* OfApplication();

  std::unique_ptr<WaitWorker> Take();
  // Kept for the next wait, or ended when enough are idle already.
  void Give(std::unique_ptr<WaitWorker> worker);

 private:
  static constexpr std::size_t kMaxIdle = 2;
  std::vector<std::unique_ptr<WaitWorker>> idle_;
};

}  // namespace loom::win::detail
