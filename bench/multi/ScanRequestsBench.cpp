// The requests of a plain scan on 批量发出 and 批量收回, end to end against loomserve on
// loopback on a mid-size factory's year (30,000 orders, 300,000 send/receive records, 90,000
// tickets): the tickets of an order scanned one after the other, each from its code to its
// saved record, and every request the scan made counted by its path; and the time of each scan
// on 批量发出 of an order of 200 tickets among the year's.
// Target: fewer than 5 requests per scan (it took 5 on 批量发出 and 7 on 批量收回), none that
// the scan's steps do not need: the ticket by its code, the codes recorded at the process, the
// cell's counts for the limits and the save. The cell's counts are asked once (the status line
// takes them from the save); 批量收回 keeps the codes sent (asked again only for a ticket the
// kept list lacks) and asks the process list only when a weight question could follow. A scan
// on 批量发出 within 30 ms, its median and its p99 alike. LOOMDESK_BENCH_TICKETS sets the tickets
// per order of the request count (20 by default); LOOMDESK_BENCH_YEAR_PARTS seeds a smaller year.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DBBarCodeRd.h"
#include "MultiPageE2eFixture.h"
#include "PageSearchTiming.h"
#include "testing/YearData.h"

namespace {

// The routes a plain scan needs (a path is the route under its first segment, "/order" + route).
const std::set<std::string> kNeeded = {
    "/order/order/barcode/get/data/by/code",  // the ticket of the code
    "/order/order/trans/list/weav/datas",     // the codes recorded at the process
    "/order/order/trans/send/out/pieces2",    // the cell's counts for the limits
    "/order/order/trans/save/data",           // the save
};

class MultiScanRequestsBench : public MultiPageE2eTest {
 public:
  // The year goes in before any test logs in.
  static void SetUpTestSuite() {
    MultiPageE2eTest::SetUpTestSuite();
    loomserve::testing::SeedYearInto(Server(), loomserve::testing::MidSizeYear());
  }

 protected:
  // Scans every ticket of the order on the page; the requests of each scan but the first
  // (which may switch the order and ask the lists a page keeps), by path.
  void ScanAll(CDlgTabMultiNew& page, const CString& order, const char* caption) {
    CDBBarCodeRdList list;
    list.RequestListByWeav(order);
    ASSERT_GT(list.GetCount(), 1);
    std::map<std::string, int> paths;
    int scans = 0;
    int total = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
      const CString code = list.GetAtIndex(i)->cBarCode;
      m_requests.Clear();
      ASSERT_TRUE(page.HandleScanCode(code)) << code.ToUtf8();
      if (i == 0) continue;
      ++scans;
      for (const std::string& line : m_requests.Lines("HTTP ")) {
        const std::string path = RequestPathOf(line);
        if (path.empty()) continue;
        ++paths[path];
        ++total;
      }
    }
    const double perScan = static_cast<double>(total) / scans;
    std::cout << caption << ": " << scans << " scans, requests per scan " << perScan << "\n";
    for (const auto& [path, count] : paths)
      std::cout << "  " << path << " " << static_cast<double>(count) / scans << "\n";
    EXPECT_LT(perScan, 5.0);
    for (const auto& [path, count] : paths) EXPECT_TRUE(kNeeded.count(path)) << "not a step of the scan: " << path;
  }
};

int TicketsPerOrder() {
  const char* given = std::getenv("LOOMDESK_BENCH_TICKETS");
  return given ? std::max(2, std::atoi(given)) : 20;
}

TEST_F(MultiScanRequestsBench, APlainScanOnEitherPage) {
  const int tickets = TicketsPerOrder();
  // RQ01 fresh for sending; RQ02 sent at 横机 already, for receiving.
  for (const auto& [prefix, process, worker] :
       {std::tuple{u"RQA", u"", u""}, std::tuple{u"RQB", u"横机", u"zhangsan"}}) {
    const CString query = HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", 1) +
                          HttpQueryParam(u"tickets", tickets) + HttpQueryParam(u"process", process) +
                          HttpQueryParam(u"worker", worker) + HttpQueryParam(u"type", 0);
    std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  FLAGS_minloglevel = 0;
  for (const auto& [function, order, caption] :
       {std::tuple{50, u"RQA01", "批量发出"}, std::tuple{51, u"RQB01", "批量收回"}}) {
    SCOPED_TRACE(caption);
    CDlgTabMultiNew* page = Open(function);
    ASSERT_NE(page, nullptr);
    Commit(*page, u"cProName", u"横机");
    page->Settings().m_bScanWeight = FALSE;
    ScanAll(*page, order, caption);
  }
}

TEST_F(MultiScanRequestsBench, EachScanOnTheSendPageAgainstAnOrderOfTheYear) {
  constexpr int kTickets = 200;
  const CString query = HttpQueryParam(u"prefix", u"YS") + HttpQueryParam(u"orders", 1) +
                        HttpQueryParam(u"tickets", kTickets) + HttpQueryParam(u"type", 0);
  std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
  ASSERT_TRUE(made && made->IsSuccess());
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  Commit(*page, u"cProName", u"横机");
  page->Settings().m_bScanWeight = FALSE;
  CDBBarCodeRdList list;
  list.RequestListByWeav(u"YS01");
  ASSERT_EQ(list.GetCount(), kTickets);
  // The first scan switches the page to the order; each later one is a scan of the order's.
  std::vector<double> times;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CString code = list.GetAtIndex(i)->cBarCode;
    bool scanned = false;
    const double time = Millis([&] { scanned = page->HandleScanCode(code); });
    ASSERT_TRUE(scanned) << code.ToUtf8();
    if (i > 0) times.push_back(time);
  }
  const double median = Percentile(times, 0.5), p99 = Percentile(times, 0.99);
  const double slowest = *std::max_element(times.begin(), times.end());
  std::cout << "批量发出, " << times.size() << " scans of YS01 on the year: median " << median << " ms, p99 " << p99
            << " ms, slowest " << slowest << " ms" << (median <= 30 && p99 <= 30 ? "" : " MISSES 30 ms") << "\n";
}

}  // namespace
