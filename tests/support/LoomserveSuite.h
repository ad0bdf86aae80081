// One loomserve for all tests of a suite (starting one per test costs a
// second each): started before the suite's first test, stopped after its last.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "testing/LoomserveProcess.h"

namespace loom::testing {

class LoomserveSuite : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static loomserve::testing::LoomserveProcess& Server() { return *server_; }

  // Moves the service's clock on (sessions expire by it); needs the test routes.
  static void AdvanceServiceClock(loomserve::testing::LoomserveProcess& server, std::chrono::seconds by);

 protected:
  static inline std::unique_ptr<loomserve::testing::LoomserveProcess> server_;
};

}  // namespace loom::testing
