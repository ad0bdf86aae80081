// Waiting in tests: on a condition, never on the clock alone.
//
//   ASSERT_TRUE(loom::testing::WaitUntil([&] { return page.m_loaded; }));
//
// The limit only bounds a test that fails; a passing test returns as soon as
// the condition holds, however fast or slow the machine is.
#pragma once

#include <chrono>
#include <functional>

class QCoreApplication;

namespace loom::testing {

// The application object of a test program without widgets (made on first use).
QCoreApplication& CoreApplication();

inline constexpr std::chrono::milliseconds kWaitLimit{10000};

// Runs the event loop of the thread (when it has one) until `condition`
// holds or `limit` passes; returns whether the condition holds.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit);

// Handles what is pending now: posted events, due timers, input.
void PumpEvents();

// Deletes the objects whose deletion was deferred (deleteLater), then
// handles what is pending: what a test's tear-down calls.
void FlushDeferredDeletes();

}  // namespace loom::testing
