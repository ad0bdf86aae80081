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
#include "DlgWeaveOrderCheck.h"
#include "DlgWeavingOrderSearch.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "FunctionPageCache.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "LoomdeskView.h"
#include "OrderStateDialogs.h"
#include "PageE2eTest.h"
#include "RegisterPages.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "WaitUntil.h"
#include "WeaveOrderSearchCard.h"

namespace ordersearchtest {
// Every order on the service: the 60 of the test seed and the ten of the program's seed.
constexpr int kAllOrders = 70;

constexpr int kOrderSearchFunction = 41;
// An order of the seed in no state: not audited, void, urgent, locked or finished.
constexpr char16_t kPlainOrder[] = u"SO00014";

class OrderSearchE2eFixture : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    // Every area, as the program registers them: the order pages open the other areas' windows
    // (staff, imports, sizes, stock documents) through the page host. The frame opens without
    // the home page, so that the page asked for is its first tab.
    RegisterAllPages();
    RegisterHomePageClass({});
    // The page keeps its settings in the user INI of the data root: each test starts without them.
    std::filesystem::remove(DiskPath(OrderSearchIniPath()));
    // Each test suite has its own service; the seed route leaves orders already there.
    std::unique_ptr<CStandardResult> made(
        HttpPostGetResult(u"/basic/test/order/search/seed", CString(), HttpQueryParam(u"count", 60), TRUE));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  void TearDown() override {
    ClosePage();
    theApp().m_bLiteMode = FALSE;
    PageE2eTest::TearDown();
  }

  CDlgWeavingOrderSearch* OpenPage(const CString& userId = CString()) {
    return PageE2eTest::OpenPage<CDlgWeavingOrderSearch>(kOrderSearchFunction, 0, userId);
  }
  void ClosePage() { CloseFrame(); }

  static CString Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  static bool Enabled(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
  static void Click(CWnd& page, UINT id) {
    QTest::mouseClick(page.GetDlgItem(static_cast<int>(id))->GetWidget(), Qt::LeftButton);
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
};

}  // namespace ordersearchtest
