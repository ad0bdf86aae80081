// 对账 through the real pages against loomserve on a factory's year (the mid-size year with its
// verified shipments and returns over the seed's issuers, 500 issuers more, 200 suppliers and 100
// material customers with their yarn movements): for the customers, the suppliers and the material
// customers, page 1, a middle page and the last page of 50 lines, each with its count (the
// request, the reply, the rows and the grid); and the reconciliation detail of the issuer with
// the most orders (half the year's) opened with its first page, then its middle and last pages,
// and its two requests alone. On the same year, 收入支出明细查询's first, middle and last page
// of the year's entries with the count, 工资明细's first, middle and last page of every worker's
// records of the year, one by one and merged, each with its count, the piece-rate statement of the worker of the
// year's last statement for that month through its page (the request, the rows and the grid),
// and 结算单记录 with the year's piece-rate statements: the list with the details of all, and
// the details of one statement clicked, with the service's share of the details and items of all;
// and 发货结算单 with the issuer with the most orders picked (its last statement's day, its lines
// from that day to today, the rows and the grid), with its two requests alone; and 供应商对账管理 with
// a yarn mill selected, its 支付记录 (the year's payments to it) opened from the toolbar with its
// first page, then that list's first, middle and last pages with the count.
// LOOMDESK_BENCH_RUNS sets the runs per figure (3); LOOMDESK_BENCH_YEAR_PARTS a smaller year.
// Target: a page with its count under 300 ms (median), the last page within 1.5x the first; the
// detail pop-up opened with its first page under 200 ms; a worker's month, the statement list,
// one statement's details, an issuer's shipping statement and a toolbar list opened each under
// 300 ms.
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "DBFaDanFang.h"
#include "DBPersonInfo.h"
#include "DlgBCGGrid.h"
#include "DlgMaterialCusMgnSearchTab.h"
#include "DlgPayrollReportView.h"
#include "DlgReceivablesSearch.h"
#include "DlgReconciliationDetail.h"
#include "DlgSalaryReport.h"
#include "DlgSettleRecords.h"
#include "DlgShipReport.h"
#include "DlgSupplierMgnSearchTab.h"
#include "DlgTabReconciliation.h"
#include "FinancialMgnPages.h"
#include "LoomdeskView.h"
#include "PageE2eTest.h"
#include "PageSearchTiming.h"
#include "PagedGridSelect.h"
#include "StatementDates.h"
#include "testing/HttpsClient.h"
#include "testing/YearData.h"

namespace {

constexpr int kIssuers = 500, kSuppliers = 200, kMaterialCustomers = 100, kMovesEach = 20, kPageRows = 50;
constexpr int kCustomerFunction = 228, kSupplierFunction = 236, kMaterialCusFunction = 238;
constexpr int kIncomeDetailsFunction = 202, kIncomeEntriesLeast = 5000;
constexpr int kSalaryDetailsFunction = 203, kSalaryRecordsLeast = 5000;
constexpr int kShipStatementFunction = 223;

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
    // The year's last piece-rate statement: its worker and month.
    const HttpReply listed = client.Call("GET", "/order/financial/settle/list/2",
                                         "cType=工价结算单&cDateStart=2000-01-01&cDateEnd=2099-12-31");
    ASSERT_TRUE(listed.Ok() && listed.Data().IsArray() && !listed.Data().Empty()) << listed.body.substr(0, 300);
    const auto& last = listed.Data()[listed.Data().Size() - 1];
    worker_ = last["cCusCode"].GetString();
    monthStart_ = std::string(last["DateStart"].GetString()).substr(0, 10);
    monthEnd_ = std::string(last["DateEnd"].GetString()).substr(0, 10);
    statements_ = static_cast<int>(listed.Data().Size());
  }
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
  }
  static void SetDay(CWnd& page, UINT id, const std::string& day) {
    dynamic_cast<CBCGPDateTimeCtrl*>(page.GetDlgItem(id))
        ->SetDate(COleDateTime(std::atoi(day.substr(0, 4).c_str()), std::atoi(day.substr(5, 2).c_str()),
                               std::atoi(day.substr(8, 2).c_str()), 0, 0, 0));
  }

  static inline std::string worker_, monthStart_, monthEnd_;
  static inline int statements_ = 0;

  // Page 1, the middle page and the last page, each asked with its count; prints the medians.
  // A page takes a few milliseconds, which a spell of load moves by half: three times the runs.
  template <class Page>
  void TimePages(const char* name, Page& page, CDlgBCGGrid& grid, int least) {
    grid.m_tableAttr.iPageRows = kPageRows;
    page.QueryPage(1);
    const int pages = page.Paging().nPageCount;
    ASSERT_GE(pages, 2) << name;
    const std::vector<std::pair<const char*, int>> asked = {
        {"page 1", 1}, {"middle", (pages + 1) / 2}, {"last", pages}};
    std::map<int, std::vector<double>> times;
    const int runs = 3 * Runs();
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

TEST_F(ReconciliationPagesBench, TheSelectedSuppliersPaymentsFromTheToolbar) {
  ASSERT_TRUE(OpenFrame());
  auto* suppliers = dynamic_cast<CDlgSupplierMgnSearchTab*>(ShowFunction(kSupplierFunction));
  ASSERT_NE(suppliers, nullptr);
  suppliers->RangeButton().SetDateRange(COleDateTime(1970, 1, 1, 0, 0, 0), COleDateTime::GetCurrentTime());
  ASSERT_TRUE(SelectOnAnyPage(*suppliers, *suppliers->Grid(), u"cSupplierName", u"桐乡恒丰纱线"));
  const int runs = Runs();
  std::vector<double> opened;
  CDlgReceivablesSearch* payments = nullptr;
  for (int r = 0; r < runs; ++r) {
    opened.push_back(Millis([&] {
      suppliers->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SUPPLIER_RECON_PAYMENTS, BN_CLICKED), 0);
      QCoreApplication::processEvents();
    }));
    payments = dynamic_cast<CDlgReceivablesSearch*>(m_template->GetView()->GetActivePage());
    ASSERT_NE(payments, nullptr);
    EXPECT_GT(payments->GetGridPanel()->GetDataRowCount(), 0);
  }
  std::cout << "supplier reconciliation's 支付记录 of 桐乡恒丰纱线 opened from the toolbar: first " << opened.front()
            << " ms, median " << Median(opened) << " ms (" << runs << " runs; target 300 ms)\n";
  // An eighth of the year's entries are the mill's.
  TimePages("the supplier's payments (支付记录)", *payments, *payments->GetGridPanel(), kIncomeEntriesLeast / 8);
}

TEST_F(ReconciliationPagesBench, MaterialCustomerPages) {
  auto* page = OpenPage<CDlgMaterialCusMgnSearchTab>(kMaterialCusFunction);
  ASSERT_NE(page, nullptr);
  TimePages("material customer reconciliation", *page, *page->Grid(), kMaterialCustomers);
}

TEST_F(ReconciliationPagesBench, IncomeAndExpenseEntries) {
  auto* page = OpenPage<CDlgReceivablesSearch>(kIncomeDetailsFunction);
  ASSERT_NE(page, nullptr);
  TimePages("income and expense entries", *page, *page->GetGridPanel(), kIncomeEntriesLeast);
}

TEST_F(ReconciliationPagesBench, SalaryDetailsOfEveryWorker) {
  auto* page = OpenPage<CDlgPayrollReportView>(kSalaryDetailsFunction);
  ASSERT_NE(page, nullptr);
  TimePages("salary details", *page, *page->GetGridPanel(), kSalaryRecordsLeast);
  page->m_checkMerge.SetCheck(BST_CHECKED);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgPayrollReportView::IDC_MERGE, BN_CLICKED),
                    reinterpret_cast<LPARAM>(page->m_checkMerge.GetSafeHwnd()));
  ASSERT_TRUE(page->IsMerged());
  TimePages("salary details merged", *page, *page->GetGridPanel(), kSalaryRecordsLeast / 10);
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
    ASSERT_NE(detail.GetGridPanel(), nullptr);
    pages = detail.Paging().nPageCount;
    middle.push_back(Millis([&] { detail.QueryPage((pages + 1) / 2); }));
    last.push_back(Millis([&] { detail.QueryPage(pages); }));
    EXPECT_GT(detail.GetGridPanel()->GetDataRowCount(), 0);
    detail.DestroyWindow();
  }
  EXPECT_GE(pages, 2);
  // The service's share: the pop-up's two requests alone.
  HttpsClient client(Server());
  client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  client.timeoutSeconds = 600;
  const std::string body =
      R"({"fuzzymatchMap":{},"exactMatchMap":{},"sortMap":{},"statisticsMap":{},"filterItem":"","nFlag1":0})";
  std::vector<double> service;
  for (int r = 0; r < runs; ++r)
    service.push_back(Millis([&] {
      EXPECT_TRUE(client.Call("GET", "/order/report/client/style/ordering/details/count", "cCusCode=KH001", body).Ok());
      EXPECT_TRUE(client
                      .Call("GET", "/order/report/client/style/ordering/details",
                            "cCusCode=KH001&nPage=1&nSize=" + std::to_string(kPageRows), body)
                      .Ok());
    }));
  std::cout << "reconciliation detail of KH001, its two requests alone: " << Median(service) << " ms\n";
  std::cout << "reconciliation detail of " << code.ToUtf8() << " (" << pages << " pages): opened with page 1 "
            << Median(opened) << " ms, middle " << Median(middle) << " ms, last " << Median(last) << " ms (" << runs
            << " runs)\n";
}

TEST_F(ReconciliationPagesBench, AWorkersMonthThroughThePieceRateStatement) {
  auto* page = OpenPage<CDlgSalaryReport>(222);
  ASSERT_NE(page, nullptr);
  auto* combo = dynamic_cast<CComboBox*>(page->GetDlgItem(CDlgSalaryReport::IDC_SR_WORKER));
  ASSERT_NE(combo, nullptr);
  int index = -1;
  for (int i = 0; i < combo->GetCount() && index < 0; ++i) {
    const CDBPersonInfoData* person = CDBPersonInfoList::GetShared()->FindByID(static_cast<int>(combo->GetItemData(i)));
    if (person && person->cUserID.ToUtf8() == worker_) index = i;
  }
  ASSERT_GE(index, 0) << worker_;
  combo->SetCurSel(index);
  const int runs = Runs();
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    SetDay(*page, CDlgSalaryReport::IDC_STATEMENT_START, monthStart_);
    SetDay(*page, CDlgSalaryReport::IDC_STATEMENT_END, monthEnd_);
    times.push_back(Millis([&] {
      page->QueryStatement(FALSE);
      QCoreApplication::processEvents();
    }));
  }
  // The rows the month leaves to settle (the short run's smaller year may leave none).
  std::cout << "piece-rate statement of " << worker_ << " for " << monthStart_ << ".." << monthEnd_ << " ("
            << page->m_pRecordGrid->GetDataRowCount() << " rows): " << Median(times) << " ms (" << runs << " runs)\n";
}

TEST_F(ReconciliationPagesBench, TheYearsStatementRecords) {
  // Opened from the start-up of a frame as often as the other figures are timed: the frame's
  // start-up and the page shown, with the page's share apart.
  const int runs = Runs();
  CDlgSettleRecords* page = nullptr;
  std::vector<double> opened, shown;
  for (int r = 0; r < runs; ++r) {
    CloseFrame();
    const double frame = Millis([&] { ASSERT_TRUE(OpenFrame()); });
    shown.push_back(Millis([&] { page = dynamic_cast<CDlgSettleRecords*>(ShowFunction(224)); }));
    opened.push_back(frame + shown.back());
    ASSERT_NE(page, nullptr);
  }
  EXPECT_GE(page->m_pStatementGrid->GetDataRowCount(), statements_);
  std::vector<double> listed, all, clicked;
  int allRows = 0;
  for (int r = 0; r < runs; ++r) {
    listed.push_back(Millis([&] {
      page->RefreshStatementList();
      QCoreApplication::processEvents();
    }));
    // Nothing checked: the details of every listed statement.
    page->m_pStatementGrid->CheckAllRows(FALSE, FALSE);
    all.push_back(Millis([&] {
      page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->m_pStatementGrid.get()), 0);
      QCoreApplication::processEvents();
    }));
    allRows = page->m_pDetailGrid->GetDataRowCount();
    page->m_pStatementGrid->CheckAllRows(FALSE, FALSE);
    std::vector<int> lastRow{page->m_pStatementGrid->GetDataRowCount() - 1};
    page->m_pStatementGrid->SetCheckedRows(lastRow, TRUE);
    clicked.push_back(Millis([&] {
      page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->m_pStatementGrid.get()), 0);
      QCoreApplication::processEvents();
    }));
    EXPECT_GT(page->m_pDetailGrid->GetDataRowCount(), 0);
  }
  // The service's share: the lines and the items of every listed statement, asked in batches
  // of a thousand as the page asks them.
  HttpsClient client(Server());
  client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  client.timeoutSeconds = 600;
  const HttpReply saved = client.Call("GET", "/order/financial/settle/list/2",
                                      "cType=工价结算单&cDateStart=2000-01-01&cDateEnd=2099-12-31");
  ASSERT_TRUE(saved.Ok() && saved.Data().IsArray()) << saved.body.substr(0, 300);
  std::vector<std::string> batches;
  for (rapidjson::SizeType i = 0; i < saved.Data().Size(); ++i) {
    if (i % 1000 == 0) batches.emplace_back();
    batches.back() += (batches.back().empty() ? "" : ",") + std::to_string(saved.Data()[i]["ID"].GetInt64());
  }
  std::vector<double> lines, items;
  for (int r = 0; r < runs; ++r) {
    lines.push_back(Millis([&] {
      for (const std::string& batch : batches)
        EXPECT_TRUE(client.Call("POST", "/order/financial/settle/list/3-2", "", "[" + batch + "]").Ok());
    }));
    items.push_back(Millis([&] {
      for (const std::string& batch : batches)
        EXPECT_TRUE(client.Call("POST", "/order/financial/settle/list/4-2", "", "[" + batch + "]").Ok());
    }));
  }
  std::cout << "statement records on loomserve alone: the lines of every statement " << Median(lines)
            << " ms, their items " << Median(items) << " ms\n";
  std::cout << "statement records (" << page->m_pStatementGrid->GetDataRowCount() << " statements): opened "
            << Median(opened) << " ms (the page shown in the open frame " << Median(shown) << " ms), listed again "
            << Median(listed) << " ms, the details of all " << Median(all) << " ms (" << allRows
            << " rows), one statement's details " << Median(clicked) << " ms (" << runs << " runs)\n";
}

// The issuer with the most orders picked on 发货结算单: the last statement's day asked, then the
// lines from it to today, their rows and the grid; and the two requests alone.
TEST_F(ReconciliationPagesBench, TheIssuerWithTheMostOrdersThroughTheShippingStatement) {
  auto* page = OpenPage<CDlgShipReport>(kShipStatementFunction);
  ASSERT_NE(page, nullptr);
  const CDBFaDanFangData* issuer = CDBFaDanFangList::GetShared()->FindByCode(u"KH001");
  ASSERT_NE(issuer, nullptr);
  CString picked[2] = {issuer->cCusName, issuer->cCusCode};
  const int runs = Runs();
  std::vector<double> times, service;
  HttpsClient client(Server());
  client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  client.timeoutSeconds = 600;
  for (int r = 0; r < runs; ++r) {
    times.push_back(Millis([&] {
      page->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page->m_editIssuer),
                        reinterpret_cast<LPARAM>(picked));
      QCoreApplication::processEvents();
    }));
    const std::string start = StatementDateSent(page->m_dateStart).ToUtf8(),
                      end = StatementDateSent(page->m_dateEnd).ToUtf8();
    service.push_back(Millis([&] {
      EXPECT_TRUE(client.Call("GET", "/order/financial/settle/get/last/date", "cType=发货结算单&cCusCode=KH001").Ok());
      EXPECT_TRUE(client
                      .Call("GET", "/order/financial/settle/get/fh/jsd",
                            "cCusCode=KH001&cDateStart=" + start + "&cDateEnd=" + end)
                      .Ok());
    }));
  }
  EXPECT_GT(page->m_pRecordGrid->GetDataRowCount(), 0);
  std::cout << "shipping statement of KH001 from " << StatementDateSent(page->m_dateStart).ToUtf8() << " ("
            << page->m_pRecordGrid->GetDataRowCount() << " lines): picked " << Median(times)
            << " ms, its two requests alone " << Median(service) << " ms (" << runs << " runs)\n";
}

}  // namespace
