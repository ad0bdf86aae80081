// 加工单查询 (function 41) through the real frame against loomserve on a mid-size factory's year
// (30,000 orders, 300,000 send/receive records, 90,000 tickets): QueryOrders (the count, one page,
// the rows and the grid panel, or the cards) at the first, the middle and the last page, in the
// list and in the cards, with the service's share (the two requests alone).
// Target: under 300 ms for a page and its count together (median), the last page within 1.5 x
// the first. LOOMDESK_BENCH_RUNS sets the runs per figure (5); LOOMDESK_BENCH_YEAR_PARTS seeds a
// smaller year.
#include <QCoreApplication>
#include <QTest>

#include <filesystem>

#include "DlgBCGGrid.h"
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

}  // namespace
