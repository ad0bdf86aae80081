#include "UiThreadWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "Timers.h"
#include "WinTestSupport.h"

using namespace std::chrono_literals;
using loom::win::testing::CoreApplication;
using loom::win::testing::RecordingTarget;

namespace {

class UiThreadWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { CoreApplication(); }
};

// A long synchronous request on the UI thread: timers go on firing.
TEST_F(UiThreadWaitTest, TimerKeepsFiringWhileTheWorkRuns) {
  RecordingTarget target;
  auto ticks = [&] {
    size_t n = 0;
    for (auto& r : target.Snapshot()) n += r.message == WM_TIMER;
    return n;
  };
  SetTimer(target.hwnd, 1, 10);
  std::thread::id workThread;
  bool waitingSeen = false;
  bool ticked = false;
  loom::win::RunBlockingOffUiThread([&] {
    workThread = std::this_thread::get_id();
    waitingSeen = loom::win::IsUiThreadWaiting();
    ticked = loom::testing::WaitUntil([&] { return ticks() >= 5; });
  });
  KillTimer(target.hwnd, 1);
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_TRUE(waitingSeen);
  EXPECT_FALSE(loom::win::IsUiThreadWaiting());
  EXPECT_TRUE(ticked);
  EXPECT_GE(ticks(), 5u);
}

TEST_F(UiThreadWaitTest, QuickWorkReturnsAndOffTheUiThreadItRunsInline) {
  int runs = 0;
  loom::win::RunBlockingOffUiThread([&] { ++runs; });
  EXPECT_EQ(1, runs);
  std::thread worker([&] {
    std::thread::id self = std::this_thread::get_id();
    loom::win::RunBlockingOffUiThread([&] {
      EXPECT_EQ(self, std::this_thread::get_id());
      ++runs;
    });
  });
  worker.join();
  EXPECT_EQ(2, runs);
}

TEST_F(UiThreadWaitTest, NestedWaitsAndExceptionsComeBack) {
  int depth = 0;
  loom::win::RunBlockingOffUiThread([&] {
    // On the worker the helper just runs the work.
    loom::win::RunBlockingOffUiThread([&] { depth = 2; });
  });
  EXPECT_EQ(2, depth);
  EXPECT_THROW(loom::win::RunBlockingOffUiThread([] { throw std::runtime_error("transfer failed"); }),
               std::runtime_error);
  EXPECT_FALSE(loom::win::IsUiThreadWaiting());
}

}  // namespace
