// The order search page (function 41) opened through the real frame against loomserve with the
// 60-order test seed: the fixture the page's e2e tests share.
#pragma once

#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "CardCtrlTableAttri.h"
#include "DBGridFieldSet.h"
#include "DBPersonInfo.h"
#include "DlgBCGGrid.h"
#include "DlgCardGridSet.h"
#include "DlgDesktop.h"
#include "DlgWeaveOrderCheck.h"
#include "DlgWeavingOrderSearch.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "FunctionPageCache.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "OrderStateDialogs.h"
#include "RegisterPages.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "UiHooks.h"
#include "WaitUntil.h"
#include "WeaveOrderSearchCard.h"

namespace ordersearchtest {
// Every order on the service: the 60 of the test seed and the nine of the program's seed.
constexpr int kAllOrders = 69;

constexpr int kOrderSearchFunction = 41;
// An order of the seed in no state: not audited, void, urgent, locked or finished.
constexpr char16_t kPlainOrder[] = u"SO00014";

class OrderSearchE2eFixture : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    httpstest::HttpsE2eTest::SetUp();
    m_data = std::make_unique<FrameDataRoot>();
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().g_factoryCode = CString(Server().FactoryCode());
    theApp().InstallWindowHooks();
    RegisterProcessingOrderPages();
    // The page keeps its settings beside the program: each test starts without them.
    std::filesystem::remove(DiskPath(OrderSearchIniPath()));
    // Each test suite has its own service; the seed route leaves orders already there.
    std::unique_ptr<CStandardResult> made(
        HttpPostGetResult(u"/basic/test/order/search/seed", CString(), HttpQueryParam(u"count", 60), TRUE));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  void TearDown() override {
    ClosePage();
    theApp().m_bLiteMode = FALSE;
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    AfxSetMainWnd(nullptr);
    UiHooks::SetTip({});
    UiHooks::SetMessageBox({});
    httpstest::HttpsE2eTest::TearDown();
    m_data.reset();
  }

  CDlgWeavingOrderSearch* OpenPage(const CString& userId = CString()) {
    if (!OpenFrameFor(userId.IsEmpty() ? CString(Server().AdminUser()) : userId, u"演示针织厂", m_frame, m_template))
      return nullptr;
    m_frame->SendMessage(UM_OPEN_FUNCTION, kOrderSearchFunction, 0);
    CLoomdeskView* view = m_template->GetView();
    if (!view || view->GetTabCount() != 1) return nullptr;
    return dynamic_cast<CDlgWeavingOrderSearch*>(view->GetTabPage(0));
  }
  void ClosePage() {
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_template.reset();
    m_frame.reset();
  }

  static CString Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  static bool Enabled(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
  static void Click(CWnd& page, UINT id) {
    QTest::mouseClick(page.GetDlgItem(static_cast<int>(id))->GetWidget(), Qt::LeftButton);
  }
  static CString LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return CString();
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_strText : CString();
  }
  static const CDBViewWeavingOrderData* Order(CDlgWeavingOrderSearch& page, const CString& number) {
    for (int i = 0; i < page.Orders().GetCount(); ++i) {
      const auto* order = static_cast<const CDBViewWeavingOrderData*>(page.Orders().GetAtIndex(i));
      if (order->cWeaveOrder == number) return order;
    }
    return nullptr;
  }
  // Selects the row of the order; its index, -1 when the page does not show it.
  static int Select(CDlgWeavingOrderSearch& page, const CString& number) {
    CDlgBCGGrid* grid = page.GetGridPanel();
    for (int row = 0; row < grid->GetDataRowCount(); ++row) {
      CString text;
      grid->GetCellText(text, row, u"cWeaveOrder");
      if (text == number) {
        grid->SelectRow(row);
        return row;
      }
    }
    return -1;
  }
  // Shows the seed's orders only.
  static void SearchSeed(CDlgWeavingOrderSearch& page, const CString& text = u"SO") {
    page.m_editSearch.SetWindowText(text);
    page.QueryOrders(1);
  }

  std::unique_ptr<FrameDataRoot> m_data;
  loom::ui::testing::ModalResponder m_responder;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CLoomdeskDocTemplate> m_template;
};

}  // namespace ordersearchtest
