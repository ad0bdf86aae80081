// What the frame tests share: the frame's session pieces (FrameSession.h) and the fixture of the
// window tests (the offscreen application, a temporary data root, a responder for anything modal,
// pumping of the event loop).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CString.h"
#include "FrameSession.h"
#include "FrameWnd.h"
#include "LoomdeskApp.h"
#include "LoomdeskDocTemplate.h"
#include "MainFrm.h"
#include "UiTest.h"

class FrameTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    m_data = std::make_unique<FrameDataRoot>();
  }
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    UiTest::TearDown();
    m_data.reset();
  }
  CString UserFile(const char* name) const { return m_data->UserFile(name); }
  std::filesystem::path UserFolder() const { return m_data->UserFolder(); }

  std::unique_ptr<FrameDataRoot> m_data;
  loom::ui::testing::ModalResponder m_responder;
};
