// The frame's 单据设计器 command opens the report library's designer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FrameTestSupport.h"
#include "HttpSettings.h"
#include "MainFrm.h"
#include "TempFolder.h"

namespace {

// A temporary config folder and a port where nothing listens keep the frame away from the user's
// own settings and from any service.
class DesignerCommandTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ::setenv("XDG_CONFIG_HOME", folder.Disk("config").c_str(), 1);
    // Taken before the first change, because TearDown puts these settings back.
    saved = GetHttpSettings();
    CHttpSettings settings = saved;
    settings.strLocalHost = u"127.0.0.1";
    settings.nPort = 9;  // nothing listens: requests end at once
    settings.nConnectTimeoutMs = 500;
    settings.nTimeoutMs = 500;
    SetHttpSettings(settings);
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
  }
  void TearDown() override {
    // The window goes before its C++ object. The checks cover a test that stopped before the frame
    // was created.
    if (frame && frame->m_hWnd) frame->DestroyWindow();
    frame.reset();
    SetHttpSettings(saved);
    FrameTest::TearDown();
  }
  TempFolder folder;
  CHttpSettings saved;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(DesignerCommandTest, TheDesignerCommandOpensTheLibrarysDesigner) {
  const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
  const std::filesystem::path program = std::filesystem::path(binary ? binary : ".") / "Loomdesk";
  const std::string command = "'" + (program / "RegAsm").string() + "' '" + (program / "Loomreport.dll").string() +
                              "' '/tlb:" + (program / "Loomreport.tlb").string() + "'";
  // The library has to be registered before the command is sent, so a failure ends the test here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  frame = std::make_unique<CMainFrame>();
  ASSERT_TRUE(frame->CreateFrame());
  // The command asks the right of the 系统设置 group: the administrator's.
  theApp().m_currentUser.Reset();
  theApp().m_currentUser.cUserID = u"admin";
  int designers = 0;
  // Only the designer's dialog is answered, with a cancel so that the command can return; other
  // requests are declined.
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportDesigner")) return false;
    ++designers;
    answer.result = IDCANCEL;
    return true;
  });
  // SendMessage returns after the command has been handled, so the count is final.
  frame->SendMessage(WM_COMMAND, 32873, 0);
  EXPECT_EQ(designers, 1);
}

}  // namespace
