// What the end-to-end tests of the order views share: the page fixture with the frame opened for
// the administrator (the owner of the views) before each test.
#pragma once

#include <memory>

#include "AppHelpers.h"
#include "FrameTestSupport.h"
#include "PageE2eTest.h"

class OrderViewE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
  }
};
