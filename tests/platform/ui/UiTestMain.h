// The fixture of the window-layer tests: the offscreen application and a
// responder that answers anything a test forgot, so nothing waits.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

#include "ModalResponder.h"
#include "Screenshot.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { loom::ui::testing::TestApplication(); }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  static bool PumpUntil(const std::function<bool()>& pred, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
  }
  static void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
  }
};
