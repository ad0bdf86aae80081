// The program's frame as the window tests set it up: an office desktop for the offscreen
// platform, a temporary data root for the application object, and the frame and its document
// opened as start-up opens them for a user.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CString.h"
#include "DBPersonInfo.h"
#include "HttpSession.h"
#include "LoomdeskApp.h"
#include "LoomdeskDocTemplate.h"
#include "MainFrm.h"
#include "WaitUntil.h"

// A desktop of 1920 x 1080, as the office machines have, for the offscreen
// platform; call before the application object exists.
inline void UseOfficeDesktopScreen(const char* name) {
  const std::string config =
      (std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".json"))
          .string();
  std::ofstream(config) << R"({"screens":[{"name":"desk","x":0,"y":0,"width":1920,"height":1080,)"
                           R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
}

// The data root of one test, with its folder "用户文件\订单".
class FrameDataRoot {
 public:
  FrameDataRoot() {
    m_root = std::filesystem::temp_directory_path() / ("loom_frame_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "用户文件" / "订单");
    theApp().InitPaths(CString((m_root / "bin" / "x" / "Loomdesk").string()), CString(m_root.string()));
  }
  ~FrameDataRoot() { std::filesystem::remove_all(m_root); }
  FrameDataRoot(const FrameDataRoot&) = delete;
  FrameDataRoot& operator=(const FrameDataRoot&) = delete;
  std::filesystem::path UserFolder() const { return m_root / "用户文件" / "订单"; }
  CString UserFile(const char* name) const { return CString((UserFolder() / name).string()); }

 private:
  std::filesystem::path m_root;
};

// The frame and its document as start-up leaves them for the user (its record and rights
// fetched from the service), shown maximised; false when either did not open.
inline bool OpenFrameFor(const CString& userId, const CString& factoryName, std::unique_ptr<CMainFrame>& frame,
                         std::unique_ptr<CLoomdeskDocTemplate>& docTemplate) {
  // A frame still open goes first, its document template before it: a template outliving its
  // frame would be freed after the frame it points to.
  if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
  docTemplate.reset();
  frame.reset();
  CDBPersonInfoData& user = theApp().m_currentUser;
  user.Reset();
  user.cUserID = userId;
  if (!user.RequestByUserId()) return false;
  user.RequestPermissions();
  // The records the request layer makes carry the user's name, as after a login.
  CHttpSessionValues session = GetHttpSessionValues();
  session.strUserName = user.cUserName;
  SetHttpSessionValues(session);
  frame = std::make_unique<CMainFrame>();
  frame->SetFactoryName(factoryName);
  docTemplate = std::make_unique<CLoomdeskDocTemplate>(*frame);
  docTemplate->PrepareFrame(user, false);
  if (!frame->CreateFrame() || !docTemplate->OpenDocument()) return false;
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  // The platform queues the maximized geometry: it is handled here, so a test measures the frame at
  // its final size and no resize comes in the middle of its steps.
  loom::testing::PumpEvents();
  return true;
}
