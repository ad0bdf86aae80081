// The stock taking and the stock query pages through the real frame against loomserve over
// 50,000 stock rows of 2,000 styles (the test route's bulk rows, each its own position): an open
// taking of 50,000 lines loaded into the right grid (request, lines and grid), and the kanban page
// over the 2,000 styles shown (its cards before any picture) and its next page.
// LOOMDESK_BENCH_RUNS sets the runs per figure (3).
// Target: the open taking's 50,000 lines in the grid, as 库存盘点 shows them, within 300 ms; a
// kanban page in tens of milliseconds.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DBInventoryRecord.h"
#include "DlgBCGGrid.h"
#include "DlgKCPD.h"
#include "DlgKuCunSearch.h"
#include "PageE2eTest.h"
#include "SFMgnPages.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

namespace {

constexpr int kStockRows = 50000;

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

class StockPagesBench : public PageE2eTest {
 protected:
  StockPagesBench() : PageE2eTest({.screen = "loom_stock_bench_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterSFMgnPages();
    static bool filled = false;
    if (!filled) {
      HttpsClient client(Server());
      client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
      const HttpReply reply =
          client.Call("POST", "/basic/test/fg/stock/bulk", "", "{\"rows\":" + std::to_string(kStockRows) + "}");
      ASSERT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
      filled = true;
    }
  }
};

TEST_F(StockPagesBench, AnOpenTakingOf50000LinesIntoTheRightGrid) {
  // Started through the test client: a start over 50,000 positions may outlast the page's
  // request timeout on a loaded machine.
  HttpsClient client(Server());
  client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  const HttpReply started = client.Call("POST", "/order/cy/inv/start/check", "", "");
  ASSERT_TRUE(started.Ok()) << started.body.substr(0, 300);
  auto* page = OpenPage<CDlgKCPD>(231);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Selected(), nullptr);
  const int id = page->Selected()->ID;
  const int runs = Runs();
  std::vector<double> loads;
  int rows = 0;
  for (int r = 0; r < runs; ++r) {
    loads.push_back(Millis([&] {
      page->LoadLines(id);
      QCoreApplication::processEvents();
    }));
    rows = page->GetRightPanel()->GetDataRowCount();
  }
  EXPECT_GE(rows, kStockRows);
  EXPECT_TRUE(client.Call("POST", "/order/cy/inv/cancel/check", "Id=" + std::to_string(id), "").Ok());
  std::cout << "open taking of " << rows << " lines into the right grid: median " << Median(loads) << " ms (" << runs
            << " runs)\n";
}

TEST_F(StockPagesBench, TheKanbanOf2000StylesShowsItsCardsBeforeAnyPicture) {
  auto* page = OpenPage<CDlgKuCunSearch>(214);
  ASSERT_NE(page, nullptr);
  page->m_editSearch.SetWindowText(u"BS");
  page->m_comboWarehouse.SelectString(-1, u"全部");
  const int runs = Runs();
  std::vector<double> shown, next;
  int cards = 0, styles = 0;
  for (int r = 0; r < runs; ++r) {
    page->QueryPage(1);
    shown.push_back(Millis([&] { page->RunMoreCommand(CDlgKuCunSearch::IDC_KUCUN_KANBAN); }));
    ASSERT_TRUE(page->IsKanban());
    cards = static_cast<int>(page->Cards().size());
    styles = page->Stock().nStyleNums;
    next.push_back(Millis([&] { page->QueryPage(2); }));
    ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->PendingPictures() <= 0; }));
    page->RunMoreCommand(CDlgKuCunSearch::IDC_KUCUN_KANBAN);  // back to the list
    ASSERT_FALSE(page->IsKanban());
  }
  EXPECT_EQ(styles, 2000);
  EXPECT_GT(cards, 0);
  std::cout << "kanban over " << styles << " styles, " << cards << " cards a page: shown median " << Median(shown)
            << " ms, next page median " << Median(next) << " ms (" << runs << " runs)\n";
}

}  // namespace
