// Waiting on a condition: it returns once the condition holds, events keep
// being handled meanwhile, and a condition that never holds ends at the limit.
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using loom::testing::CoreApplication;
using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

TEST(WaitUntilTest, RunsTheEventLoopUntilThePostedWorkHasRun) {
  CoreApplication();
  bool ran = false;
  QTimer::singleShot(0, &CoreApplication(), [&] { ran = true; });
  EXPECT_TRUE(WaitUntil([&] { return ran; }));
}

TEST(WaitUntilTest, SeesAConditionAnotherThreadMakesTrueWithoutAnEvent) {
  CoreApplication();
  std::atomic<bool> set{false};
  std::thread worker([&] { set = true; });
  EXPECT_TRUE(WaitUntil([&] { return set.load(); }));
  worker.join();
  // Off the UI thread there is no loop to run: it looks again until the condition holds.
  std::atomic<bool> seen{false};
  std::thread waiter([&] { seen = WaitUntil([&] { return set.load(); }); });
  waiter.join();
  EXPECT_TRUE(seen);
}

TEST(WaitUntilTest, AConditionThatNeverHoldsEndsAtTheLimit) {
  CoreApplication();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitUntil([] { return false; }, 20ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

TEST(WaitUntilTest, PumpEventsHandlesWhatIsPending) {
  CoreApplication();
  int runs = 0;
  QMetaObject::invokeMethod(
      &CoreApplication(), [&] { ++runs; }, Qt::QueuedConnection);
  EXPECT_EQ(runs, 0);
  PumpEvents();
  EXPECT_EQ(runs, 1);
}

}  // namespace
