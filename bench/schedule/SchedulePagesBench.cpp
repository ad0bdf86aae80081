// 生产进度明细 and the production schedule page through the real frame against loomserve on a
// factory's year (30,000 orders and 300,000 send/receive records over the last 365 days):
// 生产进度明细 over the year's style rows, each query its count and its page with the rows built
// and the grid panel filled, for page 1, a middle page and the last page (each over a range no
// query asked before, so that loomserve computes it as after a write) and the page after each;
// the production schedule opened from the drawer (the page up; then its pick list of every order,
// fetched off the UI thread, and the first order's schedule), the picker dropped down over that
// list, and the schedule of another order as an owner page asks for it.
// loomserve's CPU time for each page with its count, and for the pick list with the first
// order's schedule, is given beside it (on a shared machine the real time also holds the waits
// for a core). LOOMDESK_BENCH_RUNS sets the runs per figure (3).
// Target: each page with its count under 300 ms, the last page within 1.5x the first; the
// schedule page open and an order's schedule each under 300 ms, the picker within 200 ms.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgFZDReportDetails.h"
#include "DlgTableProductionSchedule.h"
#include "PageE2eTest.h"
#include "ProductionSchedulePages.h"
#include "ServerCpuTime.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"
#include "testing/YearData.h"

namespace {

constexpr UINT kScheduleFunction = 49;

double Millis(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int Runs() {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  return given ? std::max(1, std::atoi(given)) : 3;
}

class SchedulePagesBench : public PageE2eTest {
 public:
  // The year goes in before any test logs in.
  static void SetUpTestSuite() {
    PageE2eTest::SetUpTestSuite();
    loomserve::testing::SeedYearInto(Server(), loomserve::testing::MidSizeYear());
  }

 protected:
  SchedulePagesBench() : PageE2eTest({.screen = "loom_schedule_bench_screen", .windowHooks = false}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterProductionSchedulePages();
  }
};

TEST_F(SchedulePagesBench, TheYearsStyleRowsPageByPageWithTheirCount) {
  ASSERT_TRUE(OpenFrame());
  CDlgFZDReportDetails dialog(m_frame.get());
  double opened = 0;
  opened = Millis([&] { ASSERT_TRUE(dialog.Create(CDlgFZDReportDetails::IDD, m_frame.get())); });
  dialog.ShowWindow(SW_SHOW);
  const COleDateTime today = COleDateTime::GetCurrentTime();
  dialog.m_btnDate.SetDateRange(today - COleDateTimeSpan(365, 0, 0, 0), today);
  dialog.QueryPage(1);
  const int count = dialog.LastQuery().count, pages = dialog.Paging().nPageCount;
  ASSERT_GT(count, 0);
  ASSERT_GT(pages, 2);
  struct Figure {
    const char* name;
    int page;
    std::vector<double> ms, serverMs;
  };
  Figure figures[] = {{"page 1", 1, {}, {}}, {"a middle page", pages / 2, {}, {}}, {"the last page", pages, {}, {}}};
  // Every query a range loomserve has not answered (its end a day further on, past every order),
  // as after a write: the style rows it keeps for a range do not answer it.
  const auto range = [&](int query) {
    dialog.m_btnDate.SetDateRange(today - COleDateTimeSpan(365, 0, 0, 0), today + COleDateTimeSpan(query + 1, 0, 0, 0));
  };
  const int runs = Runs();
  std::vector<double> paged;
  int query = 0;
  for (int r = 0; r < runs; ++r)
    for (Figure& figure : figures) {
      range(query++);
      const double serverBefore = ServerCpuMs(Server().Pid());
      figure.ms.push_back(Millis([&] {
        dialog.QueryPage(figure.page);
        QCoreApplication::processEvents();
      }));
      figure.serverMs.push_back(ServerCpuMs(Server().Pid()) - serverBefore);
      EXPECT_EQ(dialog.Paging().nCurPage, figure.page);
      EXPECT_GT(dialog.GetGridPanel()->GetDataRowCount(), 0);
      // The next page of the same range, as the grid's pager asks it.
      const int next = figure.page < pages ? figure.page + 1 : figure.page - 1;
      paged.push_back(Millis([&] {
        dialog.QueryPage(next);
        QCoreApplication::processEvents();
      }));
    }
  dialog.StopPictureWorker();
  dialog.DestroyWindow();
  std::cout << "生产进度明细 over " << count << " style rows in " << pages << " pages: opened (page 1 with its count) "
            << opened << " ms";
  for (const Figure& figure : figures)
    std::cout << "; " << figure.name << " (" << figure.page << ") with its count median " << Median(figure.ms)
              << " ms (loomserve CPU " << Median(figure.serverMs) << " ms)";
  std::cout << "; the next page of the same range median " << Median(paged) << " ms (" << runs << " runs)\n";
}

TEST_F(SchedulePagesBench, TheScheduleFromTheDrawerAndAnotherOrdersSchedule) {
  ASSERT_TRUE(OpenFrame());
  const int runs = Runs();
  std::vector<double> opened, listed, listedServerMs, dropped, refreshed;
  std::size_t orders = 0, rows = 0;
  for (int r = 0; r < runs; ++r) {
    CDlgTableProductionSchedule* page = nullptr;
    const double serverBefore = ServerCpuMs(Server().Pid());
    const auto start = std::chrono::steady_clock::now();
    opened.push_back(Millis([&] {
      page = dynamic_cast<CDlgTableProductionSchedule*>(ShowFunction(kScheduleFunction));
      QCoreApplication::processEvents();
    }));
    ASSERT_NE(page, nullptr);
    // The pick list comes on a thread of its own; the first order's schedule follows it.
    ASSERT_TRUE(loom::testing::WaitUntil([&] { return !page->LoadingOrders(); }, std::chrono::minutes(2)));
    listed.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    listedServerMs.push_back(ServerCpuMs(Server().Pid()) - serverBefore);
    orders = page->Orders().size();
    ASSERT_GT(orders, 1u);
    // The picker drops down with the rows in hand (the list is fetched again behind it).
    page->m_editOrder.SetWindowText(CString());
    dropped.push_back(Millis([&] {
      page->m_editOrder.OpenDropDown();
      QCoreApplication::processEvents();
    }));
    EXPECT_TRUE(page->m_editOrder.IsDroppedDown());
    ASSERT_TRUE(loom::testing::WaitUntil([&] { return !page->LoadingOrders(); }, std::chrono::minutes(2)));
    page->m_editOrder.CloseDropDown();
    // As an owner page asks for it.
    ScheduleOpenParam other{CString(Server().FactoryCode()), page->Orders()[orders / 2]};
    refreshed.push_back(Millis([&] {
      EXPECT_EQ(ShowFunction(kScheduleFunction, reinterpret_cast<LPARAM>(&other)), page);
      QCoreApplication::processEvents();
    }));
    EXPECT_EQ(page->Order(), other.second);
    rows = page->ScheduleRows().size();
    EXPECT_GT(rows, 0u);
    CloseFrame();
    ASSERT_TRUE(OpenFrame());
  }
  std::cout << "production schedule: opened from the drawer median " << Median(opened) << " ms; its pick list of "
            << orders << " orders and the first order's schedule in median " << Median(listed) << " ms (loomserve CPU "
            << Median(listedServerMs) << " ms); the picker dropped down median " << Median(dropped)
            << " ms; another order's schedule (" << rows << " rows) median " << Median(refreshed) << " ms (" << runs
            << " runs)\n";
}

}  // namespace
