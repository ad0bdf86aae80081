// 员工管理 (function 209) through the real frame against loomserve on a mid-size factory's year
// (its 200 workers among 30,000 orders and 300,000 send/receive records): the staff list reloaded
// as the page does it (the list request, the rows and the grid panel), each run the first ask
// since a write. The page shows every member at once: it asks no count and has no later page.
// Target: the list in the grid within 300 ms (median). LOOMDESK_BENCH_RUNS sets the runs (5);
// LOOMDESK_BENCH_YEAR_PARTS seeds a smaller year.
#include <QCoreApplication>

#include <iostream>

#include "DlgBCGGrid.h"
#include "DlgStaffMgnTab.h"
#include "DlgStaffSearch.h"
#include "SystemMgnPages.h"
#include "YearPageBench.h"

namespace {

class StaffYearPageBench : public YearPageBench {
 protected:
  StaffYearPageBench() : YearPageBench({.screen = "loom_staff_year_bench_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    theApp().g_processList.RequestList(0);
    RegisterSystemMgnPages();
  }
};

TEST_F(StaffYearPageBench, TheYearsStaffInTheList) {
  auto* page = OpenPage<CDlgStaffMgnTab>(209);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  CDlgStaffSearch* list = page->StaffList();
  ASSERT_NE(list, nullptr);
  const double median = TimeAfterWrites([&] { list->Reload(); });
  const int rows = list->GridPanel()->GetDataRowCount();
  EXPECT_GE(rows, 200);
  std::cout << "the staff list, " << rows << " members: median " << median << " ms"
            << (median <= 300 ? "" : " MISSES 300 ms") << "\n";
}

}  // namespace
