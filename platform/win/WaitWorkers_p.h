// Internal: the threads the UI thread's waits run their work on, kept between waits so a wait
// does not start a thread of its own. Not for use outside the window layer.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace loom::win::detail {

// One kept thread that runs one job at a time. After a job it stays awake a short while for
// the next, so waits that follow each other hand their jobs over without a wake-up.
class WaitWorker {
 public:
  WaitWorker();
  ~WaitWorker();  // ends the thread; no job may be running
  WaitWorker(const WaitWorker&) = delete;
  WaitWorker& operator=(const WaitWorker&) = delete;

  // Hands the job to the thread and returns at once. The previous job must be done.
  void Start(std::function<void()> job);
  // True once the job has returned and its captures are gone, and the thread holds nothing of
  // the waiter's: a wake asked for has returned too.
  bool Done() const;
  // Checks Done for up to `spin` without sleeping.
  bool SpinUntilDone(std::chrono::nanoseconds spin) const;
  // Has the thread call wake once the job has returned; false, and wake is never called, when
  // it is done already. Until Done, wake may still be running.
  bool WakeWhenDone(std::function<void()> wake);
  // True once the job has returned; its wake may still be running.
  bool Returned() const;
  // Returns once Done, after Returned: the thread is a few steps from it.
  void Settle() const;

 private:
  enum State : int { kDone, kBusy, kWatched, kWaking };

  void Loop();
  bool TakeJob(std::function<void()>& job);

  std::mutex mutex_;  // held only by the thread going to sleep and by whoever wakes it
  std::condition_variable queued_;
  std::function<void()> job_;   // written by Start before hasJob_, read by the thread after it
  std::function<void()> wake_;  // written by WakeWhenDone before kWatched, the thread's until kDone
  std::atomic<bool> hasJob_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> state_{kDone};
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
