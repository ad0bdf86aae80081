#include "Timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>

#include "ManualTimerClock.h"
#include "UiDispatcher_p.h"
#include "WinMessages.h"
#include "WindowTable.h"

namespace {

struct TimerKey {
  std::uintptr_t hwnd;
  UINT_PTR id;
  auto operator<=>(const TimerKey&) const = default;
};

// What a timer does each period: WM_TIMER to its window, or its proc.
void Fire(TimerKey key, TIMERPROC proc) {
  HWND h = HandleFromValue<HWND>(key.hwnd);
  if (proc) {
    proc(h, WM_TIMER, key.id, GetTickCount());
  } else if (IWindowTarget* target = loom::win::LookupWindowTarget(h)) {
    target->DispatchWindowMessage(WM_TIMER, key.id, 0);
  }
}

// A timer that waits for the manual clock.
struct ManualTimer {
  UINT elapse;
  TIMERPROC proc;
  unsigned long long due;
};

// The running timers. The map is guarded for the id bookkeeping of worker
// callers; the QTimer objects themselves are touched on the UI thread only.
// While a manual clock is installed, timers started wait for it instead.
class TimerTable {
 public:
  static TimerTable& Instance() {
    // Never destroyed: a window that goes at exit, after the other statics (the application's own
    // windows), still kills its timers here.
    union Immortal {
      TimerTable table;
      Immortal() : table() {}
      ~Immortal() {}
    };
    static Immortal immortal;
    return immortal.table;
  }

  // Reserves the key (and a new id for window-less timers) at once, so the
  // caller gets its id even when the timer starts later on the UI thread.
  std::pair<TimerKey, unsigned> Reserve(HWND hWnd, UINT_PTR id) {
    std::lock_guard lock(mutex_);
    if (!hWnd) {
      if (id == 0 || !timers_.count({0, id})) {
        do {
          id = nextFreeId_++;
        } while (timers_.count({0, id}));
      }
    }
    TimerKey key{HandleValue(hWnd), id};
    timers_.try_emplace(key);
    return {key, ++generation_[key]};
  }

  // On the UI thread: (re)starts the QTimer for the key, unless the key was
  // killed or reserved again in the meantime.
  void Start(TimerKey key, unsigned generation, UINT elapse, TIMERPROC proc) {
    std::unique_ptr<QTimer> old;
    QTimer* timer = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto it = timers_.find(key);
      if (it == timers_.end() || generation_[key] != generation) return;
      old = std::move(it->second);
      if (manualClock_) {
        manual_[key] = ManualTimer{elapse, proc, manualNow_ + Period(elapse)};
      } else {
        manual_.erase(key);
        it->second = std::make_unique<QTimer>();
        timer = it->second.get();
      }
    }
    if (old) old.release()->deleteLater();  // may be the timer whose handler runs now
    if (!timer) return;
    timer->setInterval(static_cast<int>(elapse));
    QObject::connect(timer, &QTimer::timeout, timer, [key, proc] { Fire(key, proc); });
    timer->start();
  }

  void InstallManualClock() {
    std::lock_guard lock(mutex_);
    manualClock_ = true;
    manualNow_ = 0;
  }
  // The manual clock goes: the timers it held stop.
  void RemoveManualClock() {
    std::lock_guard lock(mutex_);
    for (const auto& [key, timer] : manual_) {
      timers_.erase(key);
      generation_.erase(key);
    }
    manual_.clear();
    manualClock_ = false;
  }
  // Moves the manual clock on, firing each due period in time order; a
  // handler may start and kill timers meanwhile.
  void AdvanceManual(DWORD ms) {
    std::unique_lock lock(mutex_);
    const unsigned long long end = manualNow_ + ms;
    for (;;) {
      auto next = manual_.end();
      for (auto it = manual_.begin(); it != manual_.end(); ++it)
        if (it->second.due <= end && (next == manual_.end() || it->second.due < next->second.due)) next = it;
      if (next == manual_.end()) break;
      manualNow_ = next->second.due;
      next->second.due += Period(next->second.elapse);
      const TimerKey key = next->first;
      const TIMERPROC proc = next->second.proc;
      lock.unlock();
      Fire(key, proc);
      lock.lock();
    }
    manualNow_ = end;
  }
  DWORD ManualNow() {
    std::lock_guard lock(mutex_);
    return static_cast<DWORD>(manualNow_);
  }

  bool Kill(TimerKey key) {
    std::unique_ptr<QTimer> timer;
    {
      std::lock_guard lock(mutex_);
      auto it = timers_.find(key);
      if (it == timers_.end()) return false;
      timer = std::move(it->second);
      timers_.erase(it);
      generation_.erase(key);
      manual_.erase(key);
    }
    Dispose(std::move(timer));
    return true;
  }

  void KillAll(std::uintptr_t hwnd) {
    std::vector<std::unique_ptr<QTimer>> gone;
    {
      std::lock_guard lock(mutex_);
      for (auto it = timers_.lower_bound({hwnd, 0}); it != timers_.end() && it->first.hwnd == hwnd;) {
        gone.push_back(std::move(it->second));
        generation_.erase(it->first);
        manual_.erase(it->first);
        it = timers_.erase(it);
      }
    }
    for (auto& t : gone) Dispose(std::move(t));
  }

 private:
  // A timer may be killed from its own handler, or from a worker: stop it on
  // the UI thread and delete it once its handler has returned.
  static void Dispose(std::unique_ptr<QTimer> timer) {
    if (!timer) return;
    // A window destroyed at exit, after the application: its timers went with the event loop, and
    // touching them would crash the ending program.
    if (!QCoreApplication::instance()) {
      (void)timer.release();
      return;
    }
    QTimer* t = timer.release();
    if (loom::win::IsUiThread()) {
      t->stop();
      t->deleteLater();
    } else if (!loom::win::detail::PostToUiThread([t] {
                 t->stop();
                 delete t;
               })) {
      delete t;
    }
  }

  // A period of zero fires on each pass of the loop; on the manual clock, each millisecond.
  static unsigned long long Period(UINT elapse) { return elapse ? elapse : 1; }

  std::mutex mutex_;
  std::map<TimerKey, std::unique_ptr<QTimer>> timers_;
  std::map<TimerKey, unsigned> generation_;
  UINT_PTR nextFreeId_ = 1;
  bool manualClock_ = false;
  unsigned long long manualNow_ = 0;
  std::map<TimerKey, ManualTimer> manual_;
};

}  // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR idEvent, UINT elapse, TIMERPROC proc) {
  if (hWnd && !IsWindow(hWnd)) return 0;
  if (!loom::win::detail::Dispatcher()) return 0;
  TimerTable& table = TimerTable::Instance();
  auto [key, generation] = table.Reserve(hWnd, idEvent);
  auto start = [key = key, generation = generation, elapse, proc] {
    TimerTable::Instance().Start(key, generation, elapse, proc);
  };
  if (loom::win::IsUiThread()) {
    start();
  } else {
    loom::win::detail::PostToUiThread(start);
  }
  return key.id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR idEvent) {
  return TimerTable::Instance().Kill({HandleValue(hWnd), idEvent}) ? TRUE : FALSE;
}

DWORD GetTickCount() {
  static QElapsedTimer clock = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  return static_cast<DWORD>(clock.elapsed());
}

namespace loom::win {
void KillWindowTimers(HWND hWnd) { TimerTable::Instance().KillAll(HandleValue(hWnd)); }

ManualTimerClock::ManualTimerClock() { TimerTable::Instance().InstallManualClock(); }
ManualTimerClock::~ManualTimerClock() { TimerTable::Instance().RemoveManualClock(); }
void ManualTimerClock::Advance(DWORD ms) { TimerTable::Instance().AdvanceManual(ms); }
DWORD ManualTimerClock::Now() const { return TimerTable::Instance().ManualNow(); }
}  // namespace loom::win
