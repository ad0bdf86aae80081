// 对账 through the real pages against loomserve on a factory's year (the mid-size year with its
// verified shipments and returns over the seed's issuers, 500 issuers more, 200 suppliers and 100
// material customers with their yarn movements): for the customers, the suppliers and the material
// customers, page 1, a middle page and the last page of 50 lines, each with its count (the
// request, the reply, the rows and the grid); and the reconciliation detail of the issuer with
// the most orders opened with its first page, then its middle and last pages.
// LOOMDESK_BENCH_RUNS sets the runs per figure (3); LOOMDESK_BENCH_YEAR_PARTS a smaller year.
// Target: a page with its count under 300 ms (median), the last page within 1.5x the first; the
// detail pop-up opened with its first page under 200 ms.
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgMaterialCusMgnSearchTab.h"
#include "DlgReconciliationDetail.h"
#include "DlgSupplierMgnSearchTab.h"
#include "DlgTabReconciliation.h"
#include "FinancialMgnPages.h"
#include "PageE2eTest.h"
#include "PageSearchTiming.h"
#include "testing/HttpsClient.h"
#include "testing/YearData.h"

namespace {

constexpr int kIssuers = 500, kSuppliers = 200, kMaterialCustomers = 100, kMovesEach = 20, kPageRows = 50;
constexpr int kCustomerFunction = 228, kSupplierFunction = 236, kMaterialCusFunction = 238;

int Runs() {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  return given ? std::max(1, std::atoi(given)) : 3;
}

// The suppliers and material customers, each with its yarn stock-ins (one in five sent back) or
// sales over the year, in the reconciliation records route's form.
std::string Partners() {
  std::string suppliers, customers, moves;
  const auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ",") + item; };
  char text[320];
  for (int s = 1; s <= kSuppliers; ++s) {
    std::snprintf(text, sizeof text,
                  R"({"cSupplierCode":"YS%04d","cSupplierName":"纱厂%04d","cType":"纱线厂家","fOpeningArrears":%d,)"
                  R"("bInvalid":0})",
                  s, s, s * 10);
    add(suppliers, text);
    for (int m = 0; m < kMovesEach; ++m) {
      std::snprintf(text, sizeof text,
                    R"({"cType":"%s","cYarnFactory":"YS%04d","cColorName":"C%02d","fWeight":%d,"fAmount":%d,)"
                    R"("dDate":"2026-%02d-%02d"})",
                    m % 5 == 4 ? "出库" : "入库", s, 1 + m % 8, 10 + m, 300 + 7 * m, 1 + m % 12, 1 + m % 28);
      add(moves, text);
    }
  }
  for (int k = 1; k <= kMaterialCustomers; ++k) {
    std::snprintf(text, sizeof text,
                  R"({"cMaterialCusCode":"YK%04d","cMaterialCusName":"原料客户%04d","fOpeningArrears":%d})", k, k, k);
    add(customers, text);
    for (int m = 0; m < kMovesEach; ++m) {
      std::snprintf(text, sizeof text,
                    R"({"cType":"销售","cCkFactory":"YK%04d","cColorName":"C%02d","fWeight":%d,"fAmount":%d,)"
                    R"("fPaidMoney":%d,"dDate":"2026-%02d-%02d"})",
                    k, 1 + m % 8, 5 + m, 200 + 3 * m, 100, 1 + m % 12, 1 + m % 28);
      add(moves, text);
    }
  }
  return R"({"supplier":[)" + suppliers + R"(],"material_cus":[)" + customers + R"(],"yarn_inout":[)" + moves + "]}";
}

// The year's parts with the money parts: the workers' monthly statements and the shipped lines.
std::vector<std::string> MoneyYear() {
  std::vector<std::string> parts = loomserve::testing::MidSizeYear();
  for (std::string& part : parts) part += "&shipped=30000";
  parts.front() += "&statements=2400";
  return parts;
}

class ReconciliationPagesBench : public PageE2eTest {
 protected:
  ReconciliationPagesBench() : PageE2eTest({.screen = "loom_recon_bench_screen", .windowHooks = false}) {}

  // The year first (its loomserve may be restarted on a kept copy of it), then the partners.
  static void SetUpTestSuite() {
    PageE2eTest::SetUpTestSuite();
    loomserve::testing::SeedYearInto(Server(), MoneyYear());
    HttpsClient client(Server());
    client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
    client.timeoutSeconds = 600;
    const HttpReply issuers =
        client.Call("POST", "/basic/test/reconciliation/issuers", "count=" + std::to_string(kIssuers) + "&prefix=YI");
    ASSERT_TRUE(issuers.Ok()) << issuers.body.substr(0, 300);
    const HttpReply partners = client.Call("POST", "/basic/test/reconciliation/records", "", Partners());
    ASSERT_TRUE(partners.Ok()) << partners.body.substr(0, 300);
  }
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
  }

  // Page 1, the middle page and the last page, each asked with its count; prints the medians.
  template <class Page>
  void TimePages(const char* name, Page& page, CDlgBCGGrid& grid, int least) {
    grid.m_tableAttr.iPageRows = kPageRows;
    page.QueryPage(1);
    const int pages = page.Paging().nPageCount;
    ASSERT_GE(pages, 2) << name;
    const std::vector<std::pair<const char*, int>> asked = {
        {"page 1", 1}, {"middle", (pages + 1) / 2}, {"last", pages}};
    std::map<int, std::vector<double>> times;
    const int runs = Runs();
    for (int r = 0; r < runs; ++r)
      for (const auto& [label, number] : asked) {
        times[number].push_back(Millis([&] {
          page.QueryPage(number);
          QCoreApplication::processEvents();
        }));
        EXPECT_EQ(page.Paging().nCurPage, number) << name << " " << label;
        EXPECT_GT(grid.GetDataRowCount(), 0) << name << " " << label;
      }
    EXPECT_GE(pages, (least + kPageRows - 1) / kPageRows) << name;
    std::cout << name << " (" << pages << " pages of " << kPageRows << "), with the count:";
    for (const auto& [label, number] : asked) std::cout << " " << label << " " << Median(times[number]) << " ms";
    std::cout << "; last/first " << Median(times[pages]) / Median(times[1]) << " (" << runs << " runs)\n";
  }
};

TEST_F(ReconciliationPagesBench, CustomerPages) {
  auto* page = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(page, nullptr);
  TimePages("customer reconciliation", *page, page->Grid(), kIssuers);
}

TEST_F(ReconciliationPagesBench, SupplierPages) {
  auto* page = OpenPage<CDlgSupplierMgnSearchTab>(kSupplierFunction);
  ASSERT_NE(page, nullptr);
  TimePages("supplier reconciliation", *page, *page->Grid(), kSuppliers);
}

TEST_F(ReconciliationPagesBench, MaterialCustomerPages) {
  auto* page = OpenPage<CDlgMaterialCusMgnSearchTab>(kMaterialCusFunction);
  ASSERT_NE(page, nullptr);
  TimePages("material customer reconciliation", *page, *page->Grid(), kMaterialCustomers);
}

TEST_F(ReconciliationPagesBench, TheDetailOfTheIssuerWithTheMostOrders) {
  ASSERT_TRUE(OpenFrame());
  // The year's orders go to the seed's issuers; the first of them has about a third of them.
  const CString code = u"KH001";
  const int runs = Runs();
  std::vector<double> opened, middle, last;
  int pages = 0;
  for (int r = 0; r < runs; ++r) {
    CDlgReconciliationDetail detail(nullptr);
    detail.SetCustomer(code, u"杭州丝路服饰");
    opened.push_back(Millis([&] {
      ASSERT_TRUE(detail.Create(CDlgReconciliationDetail::IDD, m_frame.get()));
      detail.ShowWindow(SW_SHOW);
      QCoreApplication::processEvents();
    }));
    ASSERT_NE(detail.Grid(), nullptr);
    pages = detail.Paging().nPageCount;
    middle.push_back(Millis([&] { detail.QueryPage((pages + 1) / 2); }));
    last.push_back(Millis([&] { detail.QueryPage(pages); }));
    EXPECT_GT(detail.Grid()->GetDataRowCount(), 0);
    detail.DestroyWindow();
  }
  EXPECT_GE(pages, 2);
  std::cout << "reconciliation detail of " << code.ToUtf8() << " (" << pages << " pages): opened with page 1 "
            << Median(opened) << " ms, middle " << Median(middle) << " ms, last " << Median(last) << " ms (" << runs
            << " runs)\n";
}

}  // namespace
