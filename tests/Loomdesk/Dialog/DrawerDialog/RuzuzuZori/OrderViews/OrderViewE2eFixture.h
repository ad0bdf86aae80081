// What the end-to-end tests of the order views share: the offscreen application against the
// suite's loomserve, the frame opened for the administrator (the owner of the views), the tips
// shown, and answers for the message boxes.
#pragma once

#include <memory>

#include "AppHelpers.h"
#include "DlgDesktop.h"
#include "FrameTestSupport.h"
#include "HttpsE2eSupport.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "UiHooks.h"

class OrderViewE2eTest : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    httpstest::HttpsE2eTest::SetUp();
    m_data = std::make_unique<FrameDataRoot>();
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().g_factoryCode = CString(Server().FactoryCode());
    theApp().InstallWindowHooks();
    ASSERT_TRUE(OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template));
  }
  void TearDown() override {
    CloseTips();
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_template.reset();
    m_frame.reset();
    AfxSetMainWnd(nullptr);
    UiHooks::SetTip({});
    UiHooks::SetMessageBox({});
    httpstest::HttpsE2eTest::TearDown();
    m_data.reset();
  }

  static void CloseTips() {
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  }
  static CString LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return CString();
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_strText : CString();
  }

  std::unique_ptr<FrameDataRoot> m_data;
  loom::ui::testing::ModalResponder m_responder;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CLoomdeskDocTemplate> m_template;
};
