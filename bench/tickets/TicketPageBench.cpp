// 牌仔管理 (function 42) through the real frame against loomserve on a mid-size factory's year
// (30,000 orders, 300,000 send/receive records, 90,000 tickets): QueryTickets (the count, the page
// of tickets, the rows, the package summary, the staff to assign and the grid panel) of the order
// the page opens with, and of a large order of 200 tickets added to the year at its first, middle
// and last page; each the median over the runs, each run the first ask since a write. Each figure
// twice: the query to the filled panel, and with the paint of the new rows that follows it.
// Target: a page of an order's tickets in the grid within 30 ms (median), painted, the last page
// within 1.5 x the first. LOOMDESK_BENCH_RUNS sets the runs (5); LOOMDESK_BENCH_YEAR_PARTS seeds
// a smaller year.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "DlgTabBarCodeMgn.h"
#include "HttpHelpers.h"
#include "LoomdeskView.h"
#include "RegisterPages.h"
#include "StandardResult.h"
#include "YearPageBench.h"

namespace {

constexpr int kLargeOrderTickets = 200;

class TicketPageBench : public YearPageBench {
 protected:
  TicketPageBench() : YearPageBench({.screen = "loom_ticket_bench_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterAllPages();
    RegisterHomePageClass({});
  }
  // The query to its filled panel, and with the paint that follows (the posted repaints run).
  struct QueryFigure {
    double filled = 0;
    double painted = 0;
    double slowestPainted = 0;
  };
  QueryFigure TimeQuery(const std::function<void()>& query) {
    std::vector<double> filled, painted;
    for (int r = 0; r < Runs(); ++r) {
      WriteBetween();
      QCoreApplication::processEvents();
      const auto start = std::chrono::steady_clock::now();
      query();
      const auto queried = std::chrono::steady_clock::now();
      QCoreApplication::processEvents();
      const auto shown = std::chrono::steady_clock::now();
      filled.push_back(std::chrono::duration<double, std::milli>(queried - start).count());
      painted.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
    }
    const double slowest = *std::max_element(painted.begin(), painted.end());
    return {Median(filled), Median(painted), slowest};
  }
  static void Line(const std::string& what, const QueryFigure& figure) {
    std::cout << what << ": median " << figure.filled << " ms to the filled panel, " << figure.painted
              << " ms painted (slowest " << figure.slowestPainted << " ms)"
              << (figure.painted <= 30 ? "" : " MISSES 30 ms") << "\n";
  }
};

TEST_F(TicketPageBench, AnOrdersTicketsInAYear) {
  auto* page = OpenPage<CDlgTabBarCodeMgn>(42);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  ASSERT_FALSE(page->OrderNo().IsEmpty());
  const CString demo = page->OrderNo();
  const int demoId = page->OrderId();
  const QueryFigure opened = TimeQuery([&] { page->QueryTickets(demo, theApp().g_factoryCode, demoId, 1, TRUE); });
  EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0);
  Line("order " + demo.ToUtf8() + ", " + std::to_string(page->Tickets().GetCount()) + " tickets", opened);

  // The large order: every ticket of it among the year's.
  const CString query = HttpQueryParam(u"prefix", u"YT") + HttpQueryParam(u"orders", 1) +
                        HttpQueryParam(u"tickets", kLargeOrderTickets) + HttpQueryParam(u"type", 0);
  std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
  ASSERT_TRUE(made && made->IsSuccess());
  CDBWeavingOrderRd order;
  ASSERT_TRUE(page->LookUpOrder(u"YT01", &order, TRUE, TRUE, FALSE));
  page->QueryTickets(order.cWeaveOrder, order.cUCode, order.ID, 1, TRUE);
  const int pages = page->Paging().nPageCount;
  ASSERT_GT(pages, 2);
  double first = 0;
  for (const auto& [which, number] :
       {std::pair{"first", 1}, std::pair{"middle", (pages + 1) / 2}, std::pair{"last", pages}}) {
    const QueryFigure figure =
        TimeQuery([&] { page->QueryTickets(order.cWeaveOrder, order.cUCode, order.ID, number, TRUE); });
    const double time = figure.painted;
    EXPECT_EQ(page->Paging().nCurPage, number);
    EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0);
    Line("order YT01 of " + std::to_string(kLargeOrderTickets) + " tickets, " + which + " page " +
             std::to_string(number) + " of " + std::to_string(pages),
         figure);
    if (number == 1) first = time;
    if (number == pages) {
      const double ratio = first > 0 ? time / first : 0;
      std::cout << "order YT01: last page " << ratio << " x the first" << (ratio <= 1.5 ? "" : " MISSES 1.5 x") << "\n";
    }
  }
}

}  // namespace
