// A ticket scanned on 入库管理 with 自动保存 against loomserve on a factory's year (the year
// seed's 20,000 finished-goods documents among its stock): the tickets of an order scanned one
// after the other into the page's document, each from its code to its saved line shown, the
// document's lines read again and the grid filled included.
// Target: a scan within 30 ms, its median and its p99 alike. LOOMDESK_BENCH_TICKETS sets the
// tickets scanned (60 by default); LOOMDESK_BENCH_YEAR_PARTS seeds a smaller year.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "DBBarCodeRd.h"
#include "HttpHelpers.h"
#include "PieceWorkPages.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnPages.h"
#include "StandardResult.h"
#include "StockScanPage.h"
#include "YearPageBench.h"

namespace {

class StockScanYearBench : public YearPageBench {
 protected:
  StockScanYearBench() : YearPageBench({.screen = "loom_stock_scan_year_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    // 收发管理 and the pages it hosts: the stock documents and 工序收发.
    RegisterRuzuzuZoriPages();
    RegisterSFMgnPages();
    RegisterPieceWorkPages();
  }
};

TEST_F(StockScanYearBench, EachScanSavedAtOnceOnTheYear) {
  const char* given = std::getenv("LOOMDESK_BENCH_TICKETS");
  const int tickets = given ? std::max(3, std::atoi(given)) : 60;
  const CString query = HttpQueryParam(u"prefix", u"SY") + HttpQueryParam(u"orders", 1) +
                        HttpQueryParam(u"tickets", tickets) + HttpQueryParam(u"type", 0);
  std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
  ASSERT_TRUE(made && made->IsSuccess());
  ASSERT_TRUE(SaveEachStockScan());
  ASSERT_TRUE(OpenFrame());
  CDlgSFMgn* page = OpenStockDocumentsPage(ShowFunction(43));
  ASSERT_NE(page, nullptr);
  CDBBarCodeRdList list;
  ASSERT_TRUE(list.RequestListByWeav(u"SY01"));
  ASSERT_EQ(list.GetCount(), tickets);
  // The first scan may load what a page keeps.
  std::vector<double> times;
  for (int i = 0; i < static_cast<int>(list.GetCount()); ++i) {
    const CString code = list.GetAtIndex(i)->cBarCode;
    m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
    const size_t before = page->Lines().GetCount();
    const double time = Millis([&] { page->HandleInputString(code); });
    ASSERT_EQ(page->Lines().GetCount(), before + 1) << code.ToUtf8();
    if (i > 0) times.push_back(time);
  }
  const double median = Percentile(times, 0.5), p99 = Percentile(times, 0.99);
  std::cout << "入库管理, " << times.size() << " scans of SY01 on the year: median " << median << " ms, p99 " << p99
            << " ms, slowest " << *std::max_element(times.begin(), times.end()) << " ms"
            << (median <= 30 && p99 <= 30 ? "" : " MISSES 30 ms") << "\n";
  EXPECT_TRUE(SaveEachStockScan(false));
  CloseTips();
}

}  // namespace
