/*
 * Sets and kills timers on recording windows, or with a callback and no window, and counts the
 * WM_TIMER messages that arrive. Two tests run in real time and poll with WaitUntil; the others
 * create a ManualTimerClock before setting a timer, so ticks come only from Advance and their
 * number is exact. Calls made on a worker thread need PumpEvents before the clock moves on.
 */
#include "Timers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ManualTimerClock.h"
#include "WinMessages.h"
#include "WinTestSupport.h"

using loom::testing::WaitUntil;
using loom::win::ManualTimerClock;
using loom::win::testing::CoreApplication;
using loom::win::testing::RecordingTarget;

namespace {

// WM_TIMER carries the timer's id in wParam. Counting works on the copy Snapshot makes under its
// lock, so it can be polled while messages still arrive.
size_t CountTimer(RecordingTarget& t, UINT_PTR id) {
  size_t n = 0;
  for (auto& r : t.Snapshot()) n += (r.message == WM_TIMER && r.wParam == id) ? 1 : 0;
  return n;
}

class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override { CoreApplication(); }
};

TEST_F(TimersTest, WindowTimerDeliversWmTimerWithItsIdUntilKilled) {
  RecordingTarget target;
  EXPECT_EQ(7u, SetTimer(target.hwnd, 7, 10));
  EXPECT_EQ(8u, SetTimer(target.hwnd, 8, 10));
  ASSERT_TRUE(WaitUntil([&] { return CountTimer(target, 7) >= 3 && CountTimer(target, 8) >= 3; }));
  EXPECT_TRUE(KillTimer(target.hwnd, 7));
  EXPECT_FALSE(KillTimer(target.hwnd, 7));
  // The count is taken after the kill. Timer 8 goes on as the yardstick: while it ticks, the count
  // for timer 7 must stand still.
  size_t seven = CountTimer(target, 7);
  ASSERT_TRUE(WaitUntil([&] { return CountTimer(target, 8) >= 8; }));
  EXPECT_EQ(seven, CountTimer(target, 7));
  for (auto& r : target.Snapshot()) EXPECT_TRUE(r.onUiThread);
}

TEST_F(TimersTest, SettingTheSameIdAgainKeepsOneTimer) {
  ManualTimerClock clock;
  RecordingTarget target;
  SetTimer(target.hwnd, 1, 10000);
  SetTimer(target.hwnd, 1, 10);  // replaces the slow one
  clock.Advance(30);
  // A 10 ms period gives ticks at 10, 20 and 30 ms, hence three.
  EXPECT_EQ(3u, CountTimer(target, 1));
  EXPECT_TRUE(KillTimer(target.hwnd, 1));
  EXPECT_FALSE(KillTimer(target.hwnd, 1));
  // This moves the clock to 10030 ms, past the moment the replaced 10000 ms timer was due, so a
  // leftover would show as a fourth tick.
  clock.Advance(10000);
  EXPECT_EQ(3u, CountTimer(target, 1));
}

// The manual clock delivers the periods in time order, and its timers stop when it goes.
TEST_F(TimersTest, AManualClockFiresDuePeriodsInTimeOrder) {
  RecordingTarget target;
  {
    ManualTimerClock clock;
    SetTimer(target.hwnd, 2, 20);
    SetTimer(target.hwnd, 5, 50);
    clock.Advance(19);
    EXPECT_TRUE(target.Snapshot().empty());
    // The clock reaches 19 + 80 = 99 ms, just short of 100 ms, where both timers would be due
    // again.
    clock.Advance(80);
    std::vector<WPARAM> ids;
    for (auto& r : target.Snapshot()) ids.push_back(r.wParam);
    EXPECT_EQ(ids, (std::vector<WPARAM>{2, 2, 5, 2, 2}));  // at 20, 40, 50, 60 and 80 ms
    EXPECT_EQ(99u, clock.Now());
  }
  // The window is still alive here, so the kill fails because the timers went with the clock.
  EXPECT_FALSE(KillTimer(target.hwnd, 2));
  EXPECT_FALSE(KillTimer(target.hwnd, 5));
}

TEST_F(TimersTest, HandlerMayKillItsOwnTimer) {
  ManualTimerClock clock;
  RecordingTarget target;
  target.handler = [&](UINT m, WPARAM w, LPARAM) -> LRESULT {
    // The kill runs inside the delivery of the first tick, at 5 ms. Without it, 100 ms would bring
    // 20 ticks.
    if (m == WM_TIMER) KillTimer(target.hwnd, w);
    return 0;
  };
  SetTimer(target.hwnd, 3, 5);
  clock.Advance(100);
  EXPECT_EQ(1u, CountTimer(target, 3));
}

// The callback is a plain function pointer and can't capture, so its count lives at namespace
// scope and the test resets it first.
std::atomic<int> g_procCalls{0};
void CountingProc(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++g_procCalls;
}

TEST_F(TimersTest, WindowlessTimerGetsANewIdAndCallsItsProc) {
  g_procCalls = 0;
  // Without a window the requested id doesn't count: the returned one names the timer, and
  // KillTimer needs it.
  UINT_PTR id = SetTimer(nullptr, 12345, 5, &CountingProc);
  ASSERT_NE(0u, id);
  UINT_PTR other = SetTimer(nullptr, 0, 5, &CountingProc);
  EXPECT_NE(id, other);
  // Both timers share the counter, so four is their sum.
  ASSERT_TRUE(WaitUntil([] { return g_procCalls >= 4; }));
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_TRUE(KillTimer(nullptr, other));
}

TEST_F(TimersTest, TimersOfAGoneWindowStopAndBadWindowsGetNone) {
  ManualTimerClock clock;
  auto target = std::make_unique<RecordingTarget>();
  HWND h = target->hwnd;
  SetTimer(h, 1, 5);
  // The target's destructor unregisters the window; h stays behind as a plain value for the calls
  // below.
  target.reset();
  EXPECT_FALSE(KillTimer(h, 1));
  EXPECT_EQ(0u, SetTimer(h, 1, 5));
  clock.Advance(50);  // a dead timer must not crash
}

TEST_F(TimersTest, TimerSetFromAWorkerFiresOnTheUiThread) {
  ManualTimerClock clock;
  RecordingTarget target;
  UINT_PTR id = 0;
  std::thread worker([&] { id = SetTimer(target.hwnd, 4, 5); });
  worker.join();
  EXPECT_EQ(4u, id);
  loom::testing::PumpEvents();  // the start waits for the UI thread
  // With a 5 ms period the ticks fall at 5 and 10 ms, hence two.
  clock.Advance(10);
  EXPECT_EQ(2u, CountTimer(target, 4));
  std::thread killer([&] { EXPECT_TRUE(KillTimer(target.hwnd, 4)); });
  killer.join();
  // The UI thread gets its turn before the clock moves, as after the start. A timer still running
  // would add 12 ticks in the next 60 ms.
  loom::testing::PumpEvents();
  clock.Advance(60);
  EXPECT_EQ(2u, CountTimer(target, 4));
  for (auto& r : target.Snapshot()) EXPECT_TRUE(r.onUiThread);
}

}  // namespace
