// The fixture of the window-layer tests: the offscreen application, waiting
// on conditions while the event loop runs, and a clean-up of deferred
// deletions after each test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "ModalResponder.h"
#include "Screenshot.h"
#include "WaitUntil.h"

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { loom::ui::testing::TestApplication(); }
  void TearDown() override { loom::testing::FlushDeferredDeletes(); }
};
