// The requests of a ticket scanned on 入库管理 with 自动保存, end to end against loomserve on
// loopback: the tickets of an order scanned one after the other, each from its code to its saved
// line, and every request the scan made counted by its path.
// Target: at most 9 requests per scan (it took 10, the code's uses and its ticket asked twice),
// and those two once: the save a scan makes at once takes the scan's answers for its code and
// the order the scan loaded. The rest are the scan's steps: the order, its detail counts, the
// stock taking's state, the quantity rule's count, the submit and the document's lines read again
// (and now and then the settings list).
// LOOMDESK_BENCH_TICKETS sets the tickets scanned (10 by default).
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "DBBarCodeRd.h"
#include "PageE2eTest.h"
#include "PieceWorkPages.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnPages.h"
#include "StockScanPage.h"

namespace {

class StockScanRequestsBench : public PageE2eTest {
 protected:
  StockScanRequestsBench() : PageE2eTest({.screen = "loom_stock_scan_requests_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    // 收发管理 and the pages it hosts: the stock documents and 工序收发.
    RegisterRuzuzuZoriPages();
    RegisterSFMgnPages();
    RegisterPieceWorkPages();
    google::AddLogSink(&m_requests);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_requests);
    PageE2eTest::TearDown();
  }
  RequestLogSink m_requests;
};

TEST_F(StockScanRequestsBench, AScanSavedAtOnce) {
  const char* given = std::getenv("LOOMDESK_BENCH_TICKETS");
  const int tickets = given ? std::max(2, std::atoi(given)) : 10;
  ASSERT_TRUE(SaveEachStockScan());
  ASSERT_TRUE(OpenFrame());
  CDlgSFMgn* page = OpenStockDocumentsPage(ShowFunction(43));
  ASSERT_NE(page, nullptr);
  CDBBarCodeRdList list;
  ASSERT_TRUE(list.RequestListByWeav(u"M01"));
  ASSERT_GT(list.GetCount(), 1);
  FLAGS_minloglevel = 0;
  std::map<std::string, int> paths;
  int scans = 0;
  int total = 0;
  for (int i = 0; i < tickets && i < static_cast<int>(list.GetCount()); ++i) {
    const CString code = list.GetAtIndex(i)->cBarCode;
    m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
    const size_t before = page->Lines().GetCount();
    m_requests.Clear();
    page->HandleInputString(code);
    ASSERT_EQ(page->Lines().GetCount(), before + 1) << code.ToUtf8();
    // The first scan may load what a page keeps.
    if (i == 0) continue;
    ++scans;
    for (const std::string& line : m_requests.Lines("HTTP ")) {
      const std::string path = RequestPathOf(line);
      if (path.empty()) continue;
      ++paths[path];
      ++total;
    }
  }
  ASSERT_GT(scans, 0);
  const double perScan = static_cast<double>(total) / scans;
  std::cout << "入库管理: " << scans << " scans, requests per scan " << perScan << "\n";
  for (const auto& [path, count] : paths)
    std::cout << "  " << path << " " << static_cast<double>(count) / scans << "\n";
  EXPECT_LE(perScan, 9.0);
  for (const char* once : {"/order/order/cy/check/barcode/exists", "/order/order/barcode/get/one/data"}) {
    const auto asked = paths.find(once);
    EXPECT_TRUE(asked != paths.end() && asked->second == scans) << once << " once per scan";
  }
  EXPECT_TRUE(SaveEachStockScan(false));
}

}  // namespace
