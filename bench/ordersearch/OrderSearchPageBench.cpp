// 加工单查询 (function 41) through the real frame against loomserve on a mid-size factory's year
// (30,000 orders, 300,000 send/receive records, 90,000 tickets): QueryOrders (the count, one page,
// the rows and the grid panel, or the cards) at the first, the middle and the last page, in the
// list and in the cards, with the service's share (the two requests alone); and 加工单检查 with
// every warning rule ticked: its check (the rules' counts, and the orders they find listed by the
// page with their count, rows and grid), then those orders' first, middle and last page.
// Target: under 300 ms for a page and its count together (median), the check with its list too,
// the last page within 1.5 x the first. LOOMDESK_BENCH_RUNS sets the runs per figure (5); LOOMDESK_BENCH_YEAR_PARTS
// seeds a smaller year.
#include <QCoreApplication>
#include <QTest>

#include <filesystem>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgWeaveOrderCheck.h"
#include "DlgWeavingOrderSearch.h"
#include "FileHelpers.h"
#include "LoomdeskView.h"
#include "RegisterPages.h"
#include "ResourceTable.h"
#include "YearPageBench.h"

namespace {

class OrderSearchPageBench : public YearPageBench {
 protected:
  OrderSearchPageBench() : YearPageBench({.screen = "loom_order_search_bench_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterAllPages();
    RegisterHomePageClass({});
    std::filesystem::remove(DiskPath(OrderSearchIniPath()));
  }
  PageFigures Time(CDlgWeavingOrderSearch& page) {
    return TimePages([&](int n) { ASSERT_TRUE(page.QueryOrders(n)); }, [&] { return page.PageCount(); },
                     u"/order/mgn/get/count", u"/order/mgn/get/list");
  }
};

TEST_F(OrderSearchPageBench, AYearOfOrdersInTheListAndInTheCards) {
  auto* page = OpenPage<CDlgWeavingOrderSearch>(41);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1600, 900);
  QCoreApplication::processEvents();
  const PageFigures list = Time(*page);
  ASSERT_GT(page->RecordCount(), 1000);
  EXPECT_EQ(page->CurrentPage(), page->PageCount());
  EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0);
  std::cout << page->RecordCount() << " orders, " << page->GetGridPanel()->GetPageRows() << " a page\n";
  Report("order list", list);

  m_responder.AnswerMenu(ID_ORDER_CARD_MODE);
  QTest::mouseClick(page->GetDlgItem(static_cast<int>(IDC_ORDER_SEARCH_MORE))->GetWidget(), Qt::LeftButton);
  ASSERT_TRUE(page->IsCardMode());
  const PageFigures cards = Time(*page);
  EXPECT_GT(page->CardOrderCount(), 0);
  std::cout << page->CardOrderCount() << " cards a page\n";
  Report("order cards", cards);
  page->WaitForDownloads();
}

TEST_F(OrderSearchPageBench, TheOrderCheckOverAYear) {
  auto* page = OpenPage<CDlgWeavingOrderSearch>(41);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1600, 900);
  QCoreApplication::processEvents();
  m_responder.AnswerMenu(ID_ORDER_CHECK_RULES);
  QTest::mouseClick(page->GetDlgItem(static_cast<int>(IDC_ORDER_SEARCH_MORE))->GetWidget(), Qt::LeftButton);
  CDlgWeaveOrderCheck* check = page->GetOrderCheck();
  ASSERT_NE(check, nullptr);
  // The rules by row: overdue and not finished, overdue and not shipped, no progress for a while,
  // due soon.
  const struct {
    const char* name;
    std::vector<int> rules;
    bool paged;  // its orders' first, middle and last page timed too
  } cases[] = {{"order check, the due-day rules", {0, 1, 3}, true},
               {"order check, no progress for a while", {2}, false}};
  for (const auto& c : cases) {
    std::vector<int> all = {0, 1, 2, 3}, ticked = c.rules;
    check->GetGrid()->SetCheckedRows(all, FALSE);
    check->GetGrid()->SetCheckedRows(ticked, TRUE);
    const double checked = TimeAfterWrites([&] {
      check->OnCheck();
      QCoreApplication::processEvents();
    });
    ASSERT_TRUE(page->IsCheckMode()) << c.name;
    std::cout << c.name << " (" << page->RecordCount() << " orders found): median " << checked << " ms"
              << (checked <= 300 ? "" : " MISSES 300 ms") << "\n";
    if (!c.paged) continue;
    const PageFigures found = TimePages([&](int n) { page->QueryOrderCheck(n); }, [&] { return page->PageCount(); },
                                        u"/order/mgn/get/ordercheck/count", u"/order/mgn/get/ordercheck/records");
    EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0) << c.name;
    Report(std::string(c.name) + ", the orders found", found);
  }
}

}  // namespace
