// A RuzuzuZori page in the program's frame against loomserve: the frame's data root, the
// factory, the window hooks and the area's pages, all taken down after each case.
#pragma once

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

#include "DBGlobalSet.h"
#include "DlgDesktop.h"
#include "FrameTestSupport.h"
#include "HttpHelpers.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "RegisterPages.h"
#include "Screenshot.h"
#include "StandardResult.h"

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
    RegisterProcessingOrderPages();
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
  // Group 0: S 10, M 20, L 30; group 1: S 5, M 15 (no L): the cells of the orders the tests add.
  static constexpr const char* kFiveCells =
      R"([{"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cChiMa":"S"},)"
      R"({"nRowNo":0,"nQuantity":20,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cChiMa":"M"},)"
      R"({"nRowNo":0,"nQuantity":30,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cChiMa":"L"},)"
      R"({"nRowNo":1,"nQuantity":5,"cMainClrName":"C03","cMainClrInfo":"酒红","cMatchClrName":"C02","cChiMa":"S"},)"
      R"({"nRowNo":1,"nQuantity":15,"cMainClrName":"C03","cMainClrInfo":"酒红","cMatchClrName":"C02","cChiMa":"M"}])";
  // A new audited order of those cells, without tickets, stored through the service; its number.
  static CString AddFiveCellOrder(const std::string& number, const std::string& style = "K-E2E",
                                  const std::string& batch = "PE", int perPack = 10) {
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(
        u"/order/mgn/add",
        CString::FromUtf8(R"({"rd":{"cWeaveOrder":")" + number + R"(","cKuanhao":")" + style + R"(","cPihao":")" +
                          batch + R"(","cCusName":"杭州丝路服饰","nTotalQuantity":80,"nQuantityPerPack":)" +
                          std::to_string(perPack) + R"(,"isChecked":1},"details":)" + kFiveCells + "}"),
        CString(), TRUE));
    EXPECT_TRUE(added && added->IsSuccess());
    return CString::FromUtf8(number);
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
