// The fixture of the page end-to-end tests: the suite's loomserve with the request layer logged in
// as the administrator, the offscreen application (on an office desktop of its own when the test
// names one), a data root of the test's own, the program's factory, quiet settings and window
// hooks, the frame opened as start-up opens it, the tips it shows and a responder for anything
// modal. All of it is taken down after each test.
//
//   class TicketPageE2eTest : public PageE2eTest {
//    protected:
//     TicketPageE2eTest() : PageE2eTest({.screen = "loom_ticket_screen"}) {}
//   };
//   auto* page = OpenPage<CDlgTabBarCodeMgn>(42);
#pragma once

#include <QCoreApplication>

#include <memory>
#include <vector>

#include "DlgDesktop.h"
#include "FrameSession.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskApp.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "ModalResponder.h"
#include "OpenFunctionTab.h"
#include "Screenshot.h"
#include "TabDialog.h"
#include "UiHooks.h"
#include "UiTest.h"

struct PageE2eSettings {
  // The name of an office desktop (1920 x 1080) of the test program's own; none keeps the default
  // screen. It counts when the application object is made, so the first test's settings decide.
  const char* screen = nullptr;
  // The program's window hooks: requests off the UI thread, a 401 to the main window.
  bool windowHooks = true;
};

class PageE2eTest : public httpstest::HttpsE2eTest {
 protected:
  explicit PageE2eTest(PageE2eSettings settings = {}) : m_settings(settings) {}

  void SetUp() override {
    if (m_settings.screen && !QCoreApplication::instance()) UseOfficeDesktopScreen(m_settings.screen);
    loom::ui::testing::TestApplication();
    httpstest::HttpsE2eTest::SetUp();
    m_data = std::make_unique<FrameDataRoot>();
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().g_factoryCode = CString(Server().FactoryCode());
    if (m_settings.windowHooks) theApp().InstallWindowHooks();
  }
  void TearDown() override {
    CloseFrame();
    CloseTips();
    theApp().g_processList.DeleteAll();
    AfxSetMainWnd(nullptr);
    UiHooks::SetTip({});
    UiHooks::SetMessageBox({});
    httpstest::HttpsE2eTest::TearDown();
    m_data.reset();
  }

  // The frame and its document as start-up opens them for `login` (the administrator when
  // empty); false when either did not open.
  bool OpenFrame(const CString& login = CString()) {
    return OpenFrameFor(login.IsEmpty() ? CString(Server().AdminUser()) : login, u"演示针织厂", m_frame, m_template);
  }
  // The function's page after the open frame was asked for it: the tab it added or brought to the
  // front (beside the home page, which a frame of every registered area opens first), null when it
  // showed none.
  CWnd* ShowFunction(int function, LPARAM param = 0) {
    CLoomdeskView* view = m_template->GetView();
    if (!view) return nullptr;
    const int before = view->GetTabCount();
    m_frame->SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(function), param);
    if (view->GetTabCount() == before + 1) return view->GetTabPage(before);
    const auto& cached = view->GetPageCache().m_entries;
    const auto found = cached.find(function);
    CWnd* const shown = view->GetActivePage();
    return found != cached.end() && shown && shown == found->second.page.get() ? shown : nullptr;
  }
  // A new frame for `login` with the function's page as its only tab; null when it did not open.
  CWnd* OpenTab(int function, LPARAM param = 0, const CString& login = CString()) {
    if (!OpenFrame(login)) return nullptr;
    return ShowFunction(function, param);
  }
  template <class Page>
  Page* OpenPage(int function, LPARAM param = 0, const CString& login = CString()) {
    return dynamic_cast<Page*>(OpenTab(function, param, login));
  }
  void CloseFrame() {
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_template.reset();
    m_frame.reset();
  }

  // The tips the program shows, oldest first, and the newest one (empty when none is open).
  static std::vector<CString> TipTexts() {
    std::vector<CString> texts;
    for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
    return texts;
  }
  static CString LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return CString();
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_strText : CString();
  }
  // The level the newest open tip of that text shows with (TipLevelOfColour of its colour); -1 when
  // none shows it.
  static int TipLevel(const CString& text) {
    int level = -1;
    for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog()); tip && tip->m_strText == text)
        level = tip->m_nLevel;
    return level;
  }
  static void CloseTips() {
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  }

  std::unique_ptr<FrameDataRoot> m_data;
  // Message boxes and dialogs: answered as queued, their defaults otherwise, and recorded.
  loom::ui::testing::ModalResponder m_responder;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CLoomdeskDocTemplate> m_template;

 private:
  PageE2eSettings m_settings;
};
