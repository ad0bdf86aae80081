// 损耗率 (tab 7 of 物料管理, function 46) through the real frame against loomserve on a factory's
// year of yarn drawn for its orders (200 workers, 30,000 orders, 30,000 yarn movements and the
// year's 300,000 send/receive records, whose receipts weigh the rates), each run the first ask
// since a write:
// - each view as it opens (the rate, the left list and page 1 of the movements): 员工实时损耗,
//   员工损耗 and 加工单损耗;
// - 加工单损耗's orders (the count and the page, the rows and the grid) on page 1, the middle page
//   and the last, and the movements of every order on page 1, the middle page and the last;
// - 领用/退回记录 over the whole year (the count and the page, the rows and the grid) on page 1,
//   the middle page and the last.
// Target: a view, or a page with its count, within 300 ms (median); the last page within 1.5 x
// the first. LOOMDESK_BENCH_RUNS sets the runs (5); LOOMDESK_BENCH_YEAR_PARTS=1 seeds a third of
// the orders and movements and a tenth of the records.
#include <QCoreApplication>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgTabYarnMgn.h"
#include "DlgYarnLossRate.h"
#include "DlgYarnRecipientsAndReturnRecordSearch.h"
#include "LoomdeskView.h"
#include "RegisterPages.h"
#include "YearPageBench.h"

namespace {

bool ShortYear() {
  const char* parts = std::getenv("LOOMDESK_BENCH_YEAR_PARTS");
  return parts && std::atoi(parts) == 1;
}

// The workers, the orders, the yarn drawn and returned for them and the pieces handed back;
// nothing else of the year.
std::vector<std::string> LossYear() {
  return {std::string("seed=2026&workers=200&incomes=0&tickets=0&labels=0&rework=0") +
          (ShortYear() ? "&orders=10000&yarn=10000&records=30000" : "&orders=30000&yarn=30000&records=300000")};
}

class YarnLossRateYearBench : public YearPageBench {
 public:
  static void SetUpTestSuite() { SeedYear(LossYear()); }

 protected:
  YarnLossRateYearBench() : YearPageBench({.screen = "loom_yarn_loss_year_bench_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterAllPages();
    RegisterHomePageClass({});
  }

  CDlgYarnLossRate* OpenLossPage() {
    auto* host = OpenPage<CDlgTabYarnMgn>(46);
    if (!host) return nullptr;
    host->MoveWindow(0, 0, 1400, 800);
    host->ShowPage(CDlgTabYarnMgn::kLossRate);
    QCoreApplication::processEvents();
    return host->GetLossRatePage();
  }
  // As the panel's 上一页/下一页 asks for a page.
  static void AskPage(CDlgYarnLossRate& page, CDlgBCGGrid& panel, int wanted) {
    GridPageInfo info = panel.GetPageInfo();
    info.nCurPage = wanted;
    page.SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&panel));
    QCoreApplication::processEvents();
  }
  // The medians of the first, middle and last of `pages` pages (its count with each), each
  // shown by `ask`, against the targets.
  void ReportThreePages(const std::string& name, int pages, const std::function<void(int)>& ask) {
    const int at[] = {1, (pages + 1) / 2, pages};
    double medians[3] = {};
    for (int k = 0; k < 3; ++k) medians[k] = TimeAfterWrites([&] { ask(at[k]); });
    const char* const which[] = {"first", "middle", "last"};
    for (int k = 0; k < 3; ++k)
      std::cout << name << ", " << which[k] << " page " << at[k] << " of " << pages << ": median " << medians[k]
                << " ms" << (medians[k] <= 300 ? "" : " MISSES 300 ms") << "\n";
    const double ratio = medians[2] / medians[0];
    std::cout << name << ": last page " << ratio << " x the first" << (ratio <= 1.5 ? "" : " MISSES 1.5 x") << "\n";
  }
};

TEST_F(YarnLossRateYearBench, TheViewsAndTheirPagesOnTheYear) {
  CDlgYarnLossRate* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  struct View {
    const char* name;
    int view;  // as ShowView takes it
    int mode;  // the panels' mode
  };
  const View views[] = {{"员工实时损耗", 1, yarnloss::kImmediateByStaff},
                        {"员工损耗", 0, yarnloss::kByStaff},
                        {"加工单损耗", 2, yarnloss::kByOrder}};
  for (const View& v : views) {
    const double median = TimeAfterWrites([&] {
      page->ShowView(v.view, nullptr);
      QCoreApplication::processEvents();
    });
    ASSERT_EQ(page->GetMode(), v.mode);
    const int left = page->GetLeftPanel(v.mode)->GetDataRowCount();
    const int right = page->GetRightPanel(v.mode)->GetDataRowCount();
    if (v.mode != yarnloss::kImmediateByStaff) {
      EXPECT_GT(left, 0) << v.name;
      EXPECT_GT(right, 0) << v.name;
    }
    std::cout << v.name << " (" << left << " rows on the left, " << right << " on the right): median " << median
              << " ms" << (median <= 300 ? "" : " MISSES 300 ms") << "\n";
  }
  // 加工单损耗 is shown: its orders and the movements of every order, page by page.
  CDlgBCGGrid* orders = page->GetLeftPanel(yarnloss::kByOrder);
  CDlgBCGGrid* moves = page->GetRightPanel(yarnloss::kByOrder);
  ASSERT_TRUE(orders && moves);
  ASSERT_GT(orders->GetPageInfo().nPageCount, 2);
  ReportThreePages("加工单损耗's orders", orders->GetPageInfo().nPageCount, [&](int n) { AskPage(*page, *orders, n); });
  ASSERT_GT(moves->GetPageInfo().nPageCount, 2);
  ReportThreePages("加工单损耗's movements", moves->GetPageInfo().nPageCount,
                   [&](int n) { AskPage(*page, *moves, n); });
}

TEST_F(YarnLossRateYearBench, TheIssueAndReturnRecordsOnTheYear) {
  auto* host = OpenPage<CDlgTabYarnMgn>(46);
  ASSERT_NE(host, nullptr);
  host->MoveWindow(0, 0, 1400, 800);
  ASSERT_TRUE(host->ShowPage(CDlgTabYarnMgn::kIssueReturnRecords));
  QCoreApplication::processEvents();
  CDlgYarnRecipientsAndReturnRecordSearch* records = host->GetIssueReturnSearch();
  ASSERT_NE(records, nullptr);
  records->DateButton()->SetDateRange(COleDateTime(1970, 1, 1, 0, 0, 0), COleDateTime::GetCurrentTime());
  records->QueryPage(1);
  const int pages = records->Paging().nPageCount;
  ASSERT_GT(pages, 2);
  ReportThreePages("领用/退回记录", pages, [&](int n) {
    records->QueryPage(n);
    QCoreApplication::processEvents();
  });
  EXPECT_EQ(records->Paging().nCurPage, pages);
  EXPECT_GT(records->GetGridPanel()->GetDataRowCount(), 0);
}

}  // namespace
