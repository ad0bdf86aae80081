#include "UiThreadWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include "Timers.h"
#include "WinMessages.h"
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

// A wait started by an event handled during another wait (the UI thread waits twice at once):
// the inner work runs beside the outer, which is still busy, and each wait returns when its
// own work is done, whichever ends first.
TEST_F(UiThreadWaitTest, AWaitInsideAWaitRunsBesideIt) {
  for (const bool outerEndsFirst : {false, true}) {
    SCOPED_TRACE(outerEndsFirst ? "the outer work ends first" : "the inner work ends first");
    std::atomic<bool> innerStarted{false}, innerDone{false}, outerDone{false}, innerReturned{false};
    std::thread::id outerThread, innerThread;
    bool innerSawOuterDone = false;
    loom::win::RunBlockingOffUiThread([&] {
      outerThread = std::this_thread::get_id();
      ASSERT_TRUE(loom::win::PostToUiThread([&] {
        loom::win::RunBlockingOffUiThread([&] {
          innerThread = std::this_thread::get_id();
          innerStarted = true;
          if (outerEndsFirst) innerSawOuterDone = loom::testing::WaitUntil([&] { return outerDone.load(); });
          innerDone = true;
        });
        innerReturned = true;
      }));
      // The posted wait has begun before the outer work ends: otherwise the outer wait could
      // return with the event still queued, to run after this frame is gone.
      EXPECT_TRUE(loom::testing::WaitUntil([&] { return (outerEndsFirst ? innerStarted : innerDone).load(); }));
      outerDone = true;
    });
    EXPECT_TRUE(innerReturned) << "the outer wait returns after the wait inside it";
    EXPECT_TRUE(innerDone);
    EXPECT_EQ(outerEndsFirst, innerSawOuterDone);
    EXPECT_NE(outerThread, innerThread);
    EXPECT_NE(std::this_thread::get_id(), innerThread);
    EXPECT_FALSE(loom::win::IsUiThreadWaiting());
  }
}

// Requests one after another, some failing: each runs off the UI thread and to its end, a
// failure comes back to its own caller only, and the waits after it go on as before.
TEST_F(UiThreadWaitTest, ManyWaitsInARowWithFailuresAmongThem) {
  constexpr int kWaits = 300;
  int ran = 0, failures = 0, failing = 0;
  std::set<std::thread::id> threads;
  for (int i = 0; i < kWaits; ++i) {
    const bool fails = i % 7 == 3;
    failing += fails ? 1 : 0;
    try {
      loom::win::RunBlockingOffUiThread([&] {
        threads.insert(std::this_thread::get_id());
        ++ran;
        if (fails) throw std::runtime_error("网络异常-7");
      });
      EXPECT_FALSE(fails) << "wait " << i << " hid its failure";
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(fails) << "wait " << i << " failed: " << error.what();
      ++failures;
    }
    EXPECT_FALSE(loom::win::IsUiThreadWaiting());
  }
  EXPECT_EQ(kWaits, ran);
  EXPECT_EQ(failing, failures);
  EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
}

// The user gives up a long request: the UI thread, still handling events while it waits, tells
// the work to stop, the wait returns once the work has, and the next request runs in full.
TEST_F(UiThreadWaitTest, ACancelledWaitReturnsAndTheNextRuns) {
  std::atomic<bool> cancelled{false};
  bool sawCancel = false;
  ASSERT_TRUE(loom::win::PostToUiThread([&] { cancelled = true; }));
  loom::win::RunBlockingOffUiThread([&] { sawCancel = loom::testing::WaitUntil([&] { return cancelled.load(); }); });
  EXPECT_TRUE(sawCancel) << "the cancel posted to the UI thread was handled during the wait";
  int next = 0;
  loom::win::RunBlockingOffUiThread([&] { next = 1; });
  EXPECT_EQ(1, next);
  EXPECT_FALSE(loom::win::IsUiThreadWaiting());
}

}  // namespace
