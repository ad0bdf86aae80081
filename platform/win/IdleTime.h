// The time of the last keyboard or mouse input of the session, on the tick
// count's scale, and a clock that tests can put in its place. Qt-free.
#pragma once

#include "WinTypes.h"

struct LASTINPUTINFO {
  UINT cbSize;
  DWORD dwTime;  // tick count of the last input
};
typedef LASTINPUTINFO* PLASTINPUTINFO;

// The last input; the tick count of the start before any input was seen.
BOOL GetLastInputInfo(PLASTINPUTINFO plii);

namespace loom::win {

// Where "now" and "the last input" come from.
class IIdleClock {
 public:
  virtual ~IIdleClock() = default;
  virtual DWORD Now() = 0;
  virtual DWORD LastInput() = 0;
};

// Installs a clock (not owned; null restores the real one); returns the one before.
IIdleClock* SetIdleClock(IIdleClock* clock);
// The clock in use.
IIdleClock& IdleClock();

// Starts watching the application's key and mouse input (idempotent; needs
// the application object). Until then the last input is the start.
void StartInputWatch();

}  // namespace loom::win
