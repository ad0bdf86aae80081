// 牌仔管理 (function 42) through the real frame against loomserve on a mid-size factory's year
// (30,000 orders, 300,000 send/receive records, 90,000 tickets): QueryTickets of the order the
// page opens with (the count, the page of its tickets, the rows, the package summary, the staff
// to assign and the grid panel), its median over the runs.
// Target: the order's tickets in the grid within 30 ms (median). LOOMDESK_BENCH_RUNS sets the
// runs (5); LOOMDESK_BENCH_YEAR_PARTS seeds a smaller year.
#include <QCoreApplication>

#include <iostream>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgTabBarCodeMgn.h"
#include "LoomdeskView.h"
#include "RegisterPages.h"
#include "YearPageBench.h"

namespace {

class TicketPageBench : public YearPageBench {
 protected:
  TicketPageBench() : YearPageBench({.screen = "loom_ticket_bench_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterAllPages();
    RegisterHomePageClass({});
  }
};

TEST_F(TicketPageBench, AnOrdersTicketsInAYear) {
  auto* page = OpenPage<CDlgTabBarCodeMgn>(42);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  ASSERT_FALSE(page->OrderNo().IsEmpty());
  std::vector<double> times;
  for (int r = 0; r < Runs(); ++r)
    times.push_back(
        Millis([&] { page->QueryTickets(page->OrderNo(), theApp().g_factoryCode, page->OrderId(), 1, TRUE); }));
  EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0);
  const double median = Median(times);
  std::cout << "order " << page->OrderNo().ToUtf8() << ", " << page->Tickets().GetCount() << " tickets: median "
            << median << " ms" << (median <= 30 ? "" : " MISSES 30 ms") << "\n";
}

}  // namespace
