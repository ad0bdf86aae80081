// A RuzuzuZori page in the program's frame against loomserve: the frame's data root, the
// factory, the window hooks and the area's pages, all taken down after each case.
#pragma once

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

#include "DBGlobalSet.h"
#include "DlgDesktop.h"
#include "FrameTestSupport.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"

class RuzuzuZoriFrameE2eFixture : public httpstest::HttpsE2eTest {
 protected:
  // A screen's name keeps a program's offscreen desktop apart; none keeps the default.
  explicit RuzuzuZoriFrameE2eFixture(const char* screen = nullptr) : m_screen(screen) {}

  void SetUp() override {
    if (m_screen && !QCoreApplication::instance()) UseOfficeDesktopScreen(m_screen);
    loom::ui::testing::TestApplication();
    httpstest::HttpsE2eTest::SetUp();
    m_data = std::make_unique<FrameDataRoot>();
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().g_factoryCode = CString(Server().FactoryCode());
    theApp().InstallWindowHooks();
    RegisterRuzuzuZoriPages();
    CDBGlobalSetList::GetShared()->DeleteAll();
  }
  void TearDown() override {
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_template.reset();
    m_frame.reset();
    theApp().m_processList.DeleteAll();
    CloseTips();
    AfxSetMainWnd(nullptr);
    CDBGlobalSetList::GetShared()->DeleteAll();
    ::unsetenv("LOOMREPORT_SETTINGS");
    httpstest::HttpsE2eTest::TearDown();
    m_data.reset();
  }
  static void CloseTips() {
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  }
  // The frame with the function's page as its only tab (logged in as `login`, the administrator
  // when empty); null when it did not open.
  CWnd* OpenTab(int function, LPARAM param = 0, const CString& login = CString()) {
    if (!OpenFrameFor(login.IsEmpty() ? CString(Server().AdminUser()) : login, u"演示针织厂", m_frame, m_template))
      return nullptr;
    m_frame->SendMessage(UM_OPEN_FUNCTION, function, param);
    CLoomdeskView* view = m_template->GetView();
    if (!view || view->GetTabCount() != 1) return nullptr;
    return view->GetTabPage(0);
  }

  std::unique_ptr<FrameDataRoot> m_data;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CLoomdeskDocTemplate> m_template;

 private:
  const char* m_screen;
};
