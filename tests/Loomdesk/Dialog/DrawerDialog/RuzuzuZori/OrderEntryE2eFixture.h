// The order entry page in the program's frame against loomserve: the frame's data root,
// the factory, the window hooks and the RuzuzuZori pages, all taken down after each case.
#pragma once

#include <QCoreApplication>

#include <memory>

#include "DBGlobalSet.h"
#include "DlgDesktop.h"
#include "DlgWeaveOrderNew.h"
#include "FrameTestSupport.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"

class OrderEntryE2eFixture : public httpstest::HttpsE2eTest {
 protected:
  // The screen's name keeps each program's offscreen desktop apart.
  explicit OrderEntryE2eFixture(const char* screen) : m_screen(screen) {}

  void SetUp() override {
    if (!QCoreApplication::instance()) UseOfficeDesktopScreen(m_screen);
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
    httpstest::HttpsE2eTest::TearDown();
    m_data.reset();
  }
  static void CloseTips() {
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  }
  // The frame with the entry page (function 205) as its only tab; the processes loaded as at start-up.
  CDlgWeaveOrderNew* OpenPage() {
    if (!OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template)) return nullptr;
    theApp().m_processList.DeleteAll();
    theApp().m_processList.RequestList(0);
    m_frame->SendMessage(UM_OPEN_FUNCTION, 205, 0);
    CLoomdeskView* view = m_template->GetView();
    if (!view || view->GetTabCount() != 1) return nullptr;
    return dynamic_cast<CDlgWeaveOrderNew*>(view->GetTabPage(0));
  }

  std::unique_ptr<FrameDataRoot> m_data;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CLoomdeskDocTemplate> m_template;

 private:
  const char* m_screen;
};
