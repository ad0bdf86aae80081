// The fixture of the home page's end-to-end tests: the frame against loomserve with a seeded
// year (done once per test program) and a clerk login, the switches, the page, and right clicks
// answered from the tile menus.
#pragma once

#include "DBGlobalSet.h"
#include "NavigationPages.h"
#include "Navigation_New.h"
#include "PageE2eTest.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

class HomePageE2eFixture : public PageE2eTest {
 protected:
  HomePageE2eFixture() : PageE2eTest({.screen = "loom_home_screen"}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterNavigationPages();
    m_admin = std::make_unique<HttpsClient>(Server());
    m_admin->Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
    static bool seeded = false;
    if (!seeded) {
      HttpReply seed = m_admin->Call("POST", "/basic/test/seed/year",
                                     "seed=15&incomes=3000&orders=300&records=3000&tickets=900&yarn=300&rework=100");
      ASSERT_TRUE(seed.Ok()) << seed.body;
      const std::string wenyuan =
          R"({"cUserID":"homeclerk","cUserName":"home clerk","cPassword":")" + Base64("Clerk-Pass1") +
          R"(","cUserDuty":"生产文员","cPermissionScheme":"生产文员","iCanLogin":1,"isManager":0})";
      ASSERT_TRUE(m_admin->Call("POST", "/basic/user/insert", "", wenyuan).Ok());
      seeded = true;
    }
  }
  void TearDown() override {
    loom::testing::WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    PageE2eTest::TearDown();
    RegisterHomePageClass({});
  }

  static std::string Base64(const std::string& text) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0, bits = -6;
    for (unsigned char ch : text) {
      val = (val << 8) + ch, bits += 8;
      while (bits >= 0) out.push_back(abc[(val >> bits) & 0x3F]), bits -= 6;
    }
    if (bits > -6) out.push_back(abc[((val << 8) >> (bits + 8)) & 0x3F]);
    while (out.size() % 4) out.push_back('=');
    return out;
  }

  void SetSwitch(const CString& name, int value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(name, CString(Server().FactoryCode()), value, CString()));
  }
  // Only that tile's switch on.
  void ShowOnlySwitch(const CString& shown) {
    for (const char16_t* name : {u"首页显示收入支出图表", u"首页显示加工单产量", u"首页显示加工单分析",
                                 u"首页显示加工单列表", u"首页显示工人产量统计", u"首页显示纱线损耗统计"})
      SetSwitch(name, CString(name) == shown ? 1 : 0);
  }

  // The frame of the login with its home page; null when either is missing.
  CNavigation_New* OpenHome(const CString& login = CString()) {
    CDBGlobalSetList::GetShared()->RequestList(CString());
    if (!OpenFrame(login)) return nullptr;
    return dynamic_cast<CNavigation_New*>(m_template->GetView()->GetHomePage());
  }
  static bool Idle() {
    return loom::testing::WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
  }
  // The screen point of a client point of the container.
  static CPoint OnScreen(CNavigation_New* page, CPoint client) {
    page->GetContainer().ClientToScreen(&client);
    return client;
  }
  // A right click on the container's point and its context menu, answered with the command.
  void RightClick(CNavigation_New* page, CPoint client, UINT command) {
    page->GetContainer().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    const CPoint screen = OnScreen(page, client);
    m_responder.AnswerMenu(command);
    page->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page->GetContainer().GetSafeHwnd()),
                      MAKELPARAM(screen.x, screen.y));
  }
  static CPoint CentreOf(const CBCGPBaseVisualObject* object) { return object->GetRect().CenterPoint(); }

  std::unique_ptr<HttpsClient> m_admin;
};
