// The fixture of the control-layer tests: the offscreen application, a
// responder for anything modal, and a temporary folder standing for the
// per-user folder "用户文件\订单\".
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "CString.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "WaitUntil.h"

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    m_root = std::filesystem::temp_directory_path() / ("loom_controls_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "用户文件" / "订单");
  }
  void TearDown() override {
    loom::testing::FlushDeferredDeletes();
    std::filesystem::remove_all(m_root);
  }
  // A file of the per-user folder as a program path.
  CString UserFile(const char* name) const { return CString((m_root / "用户文件" / "订单" / name).string()); }
  std::filesystem::path m_root;
  loom::ui::testing::ModalResponder m_responder;
};
