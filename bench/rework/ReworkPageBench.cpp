// 次品/返工登记 (tab 217) against loomserve on loopback with 50,000 registrations of both kinds:
// the median of QueryPage (count, one 50-row page, rows, panel fill) at page 1 and at the last
// page of the defective kind, with the service's share (the two requests alone). Target: page 1
// within 60 ms, the last page within 1.5 x page 1. LOOMDESK_BENCH_REGISTRATIONS sets the number
// seeded (2,000 for the suite's brief run, 50,000 for the figures), LOOMDESK_BENCH_RUNS the runs
// per figure (5).
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <QCoreApplication>

#include "PageSearchTiming.h"
#include "ReworkPageFixture.h"

namespace {

class ReworkPageBench : public ReworkPageFixture {
 protected:
  std::pair<double, double> Time(CDlgDefectiveAndRework& page, int wanted, int runs) {
    return TimeSearchAndService([&] { page.QueryPage(wanted); }, m_log, u"/order/rework/get/count",
                                u"/order/rework/get/list", runs);
  }
  ScopedRequestLog m_log;
};

TEST_F(ReworkPageBench, FiftyThousandRegistrationsBehindThePage) {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  const int runs = given ? std::max(1, std::atoi(given)) : 5;
  const char* seededCount = std::getenv("LOOMDESK_BENCH_REGISTRATIONS");
  const int registrations = seededCount ? std::clamp(std::atoi(seededCount), 100, 100000) : 2000;
  const double seeded = Millis([&] { Seed(registrations, u"RB"); });
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  // Pages of 50 rows.
  CDlgBCGGrid* panel = page->GetGridPanel();
  tag_GridCtrl_TableAtrri attr;
  panel->GetTableAttrFromGrid(attr);
  attr.iPageRows = 50;
  panel->SetTableAttrEx(attr, 2);
  page->QueryPage(1);
  ASSERT_EQ(panel->GetDataRowCount(), 50);
  ASSERT_GE(page->Paging().nPageCount, registrations / 2 / 50);

  const auto first = Time(*page, 1, runs);
  const auto last = Time(*page, page->Paging().nPageCount, runs);
  EXPECT_EQ(page->Paging().nCurPage, page->Paging().nPageCount);
  std::cout << "seeded " << registrations << " registrations in " << seeded << " ms\n"
            << "page 1 of " << page->Paging().nPageCount << ": median " << first.first << " ms (service "
            << first.second << " ms)\n"
            << "last page: median " << last.first << " ms (service " << last.second << " ms), "
            << (first.first > 0 ? last.first / first.first : 0) << " x page 1\n";
}

}  // namespace
