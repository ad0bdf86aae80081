// The fixture of the frame tests: the offscreen application, a responder
// for anything modal, a temporary data root for the application object, and
// a main window to hang tips on.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "CString.h"
#include "FrameWnd.h"
#include "LoomdeskApp.h"
#include "ModalResponder.h"
#include "Screenshot.h"

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    m_root = std::filesystem::temp_directory_path() /
             ("loom_frame_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "用户文件" / "订单");
    theApp().InitPaths(CString((m_root / "bin" / "x" / "Loomdesk").string()), CString(m_root.string()));
  }
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    std::filesystem::remove_all(m_root);
  }
  CString UserFile(const char* name) const { return CString((m_root / "用户文件" / "订单" / name).string()); }
  static bool PumpUntil(const std::function<bool()>& pred, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
  }
  static void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
  }

  std::filesystem::path m_root;
  loom::ui::testing::ModalResponder m_responder;
};
