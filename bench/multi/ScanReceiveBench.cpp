// 批量收回 by scanning, end to end against loomserve on loopback: orders of twenty sent tickets
// received in one opening of the page, order after order; each scan from the code to its saved
// record. Prints the per-scan median and p99, the order-switch scans apart, and the requests a
// scan makes. LOOMDESK_BENCH_ORDERS sets the number of orders (5 for the suite's brief run,
// 50 for the thousand tickets).
// Target: a scan within 30 ms, its median and its p99 alike.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "DBBarCodeRd.h"
#include "MultiPageE2eFixture.h"
#include "PageSearchTiming.h"

namespace {

// The median and the p99 against the 30 ms of a scan.
std::string Figures(const std::vector<double>& times) {
  const double median = Percentile(times, 0.5), p99 = Percentile(times, 0.99);
  return "median " + std::to_string(median) + " ms, p99 " + std::to_string(p99) + " ms" +
         (median <= 30 && p99 <= 30 ? "" : " MISSES 30 ms");
}

TEST_F(MultiPageE2eTest, ReceivingTwentyTicketsOfEachOrderInTurn) {
  const char* given = std::getenv("LOOMDESK_BENCH_ORDERS");
  const int orders = given ? std::max(1, std::atoi(given)) : 5;
  const CString query = HttpQueryParam(u"prefix", u"RB") + HttpQueryParam(u"orders", orders) +
                        HttpQueryParam(u"tickets", 20) + HttpQueryParam(u"process", u"横机") +
                        HttpQueryParam(u"worker", u"zhangsan") + HttpQueryParam(u"type", 0);
  std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
  ASSERT_TRUE(made && made->IsSuccess());
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  Commit(*page, u"cProName", u"横机");
  page->Settings().m_bScanWeight = FALSE;
  FLAGS_minloglevel = 0;
  std::vector<double> steady, switching;
  int requests = 0;
  for (int n = 1; n <= orders; ++n) {
    CString order;
    order.Format(u"RB%02d", n);
    CDBBarCodeRdList list;
    list.RequestListByWeav(order);
    for (int i = 0; i < list.GetCount(); ++i) {
      const CString code = list.GetAtIndex(i)->cBarCode;
      m_requests.Clear();
      const auto start = std::chrono::steady_clock::now();
      ASSERT_TRUE(page->HandleScanCode(code)) << code.ToUtf8();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      (i == 0 ? switching : steady).push_back(ms);
      if (i != 0) requests += m_requests.Count("https://127.0.0.1");
    }
  }
  std::cout << "scans " << steady.size() + switching.size() << " of " << orders << " orders\n"
            << "per scan (same order): " << Figures(steady) << ", requests "
            << (steady.empty() ? 0.0 : static_cast<double>(requests) / steady.size()) << "\n"
            << "order-switch scans: " << Figures(switching) << "\n";
}

}  // namespace
