#include "Timers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "WinMessages.h"
#include "WinTestSupport.h"

using loom::win::testing::App;
using loom::win::testing::PumpUntil;
using loom::win::testing::RecordingTarget;

namespace {

size_t CountTimer(RecordingTarget& t, UINT_PTR id) {
  size_t n = 0;
  for (auto& r : t.Snapshot()) n += (r.message == WM_TIMER && r.wParam == id) ? 1 : 0;
  return n;
}

class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

TEST_F(TimersTest, WindowTimerDeliversWmTimerWithItsIdUntilKilled) {
  RecordingTarget target;
  EXPECT_EQ(7u, SetTimer(target.hwnd, 7, 10));
  EXPECT_EQ(8u, SetTimer(target.hwnd, 8, 10));
  ASSERT_TRUE(PumpUntil([&] { return CountTimer(target, 7) >= 3 && CountTimer(target, 8) >= 3; }));
  EXPECT_TRUE(KillTimer(target.hwnd, 7));
  EXPECT_FALSE(KillTimer(target.hwnd, 7));
  size_t seven = CountTimer(target, 7);
  ASSERT_TRUE(PumpUntil([&] { return CountTimer(target, 8) >= 8; }));
  EXPECT_EQ(seven, CountTimer(target, 7));
  for (auto& r : target.Snapshot()) EXPECT_TRUE(r.onUiThread);
}

TEST_F(TimersTest, SettingTheSameIdAgainKeepsOneTimer) {
  RecordingTarget target;
  SetTimer(target.hwnd, 1, 10000);
  SetTimer(target.hwnd, 1, 10);  // replaces the slow one
  ASSERT_TRUE(PumpUntil([&] { return CountTimer(target, 1) >= 3; }));
  EXPECT_TRUE(KillTimer(target.hwnd, 1));
  EXPECT_FALSE(KillTimer(target.hwnd, 1));
}

TEST_F(TimersTest, HandlerMayKillItsOwnTimer) {
  RecordingTarget target;
  target.handler = [&](UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_TIMER) KillTimer(target.hwnd, w);
    return 0;
  };
  SetTimer(target.hwnd, 3, 5);
  ASSERT_TRUE(PumpUntil([&] { return CountTimer(target, 3) == 1; }));
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(1u, CountTimer(target, 3));
}

std::atomic<int> g_procCalls{0};
void CountingProc(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++g_procCalls;
}

TEST_F(TimersTest, WindowlessTimerGetsANewIdAndCallsItsProc) {
  g_procCalls = 0;
  UINT_PTR id = SetTimer(nullptr, 12345, 5, &CountingProc);
  ASSERT_NE(0u, id);
  UINT_PTR other = SetTimer(nullptr, 0, 5, &CountingProc);
  EXPECT_NE(id, other);
  ASSERT_TRUE(PumpUntil([] { return g_procCalls >= 4; }));
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_TRUE(KillTimer(nullptr, other));
}

TEST_F(TimersTest, TimersOfAGoneWindowStopAndBadWindowsGetNone) {
  auto target = std::make_unique<RecordingTarget>();
  HWND h = target->hwnd;
  SetTimer(h, 1, 5);
  target.reset();
  EXPECT_FALSE(KillTimer(h, 1));
  EXPECT_EQ(0u, SetTimer(h, 1, 5));
  PumpUntil([] { return false; }, 50);  // a dead timer must not crash
}

TEST_F(TimersTest, TimerSetFromAWorkerFiresOnTheUiThread) {
  RecordingTarget target;
  UINT_PTR id = 0;
  std::thread worker([&] { id = SetTimer(target.hwnd, 4, 5); });
  worker.join();
  EXPECT_EQ(4u, id);
  ASSERT_TRUE(PumpUntil([&] { return CountTimer(target, 4) >= 2; }));
  std::thread killer([&] { EXPECT_TRUE(KillTimer(target.hwnd, 4)); });
  killer.join();
  QCoreApplication::processEvents();
  size_t n = CountTimer(target, 4);
  PumpUntil([] { return false; }, 60);
  EXPECT_EQ(n, CountTimer(target, 4));
  for (auto& r : target.Snapshot()) EXPECT_TRUE(r.onUiThread);
}

}  // namespace
