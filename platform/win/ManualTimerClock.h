// A clock of its own for the window timers, for tests. While one lives,
// timers started (or restarted) wait for it instead of running on the event
// loop: Advance moves its time on and delivers every period that falls due,
// in time order, on the calling (UI) thread. Timers started before it keep
// running on the loop; the ones it holds stop when it goes. Qt-free.
#pragma once

#include "WinTypes.h"

namespace loom::win {

class ManualTimerClock {
 public:
  ManualTimerClock();
  ~ManualTimerClock();
  ManualTimerClock(const ManualTimerClock&) = delete;
  ManualTimerClock& operator=(const ManualTimerClock&) = delete;

  void Advance(DWORD ms);
  // Milliseconds moved on so far.
  DWORD Now() const;
};

}  // namespace loom::win
