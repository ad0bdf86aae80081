// 收发明细 (tab 201) against loomserve on loopback with 100,000 records: 200 orders of 50 tickets
// through 5 processes, 50 workers, 90 days; each order's tickets go to ten of the workers in turn,
// so a worker takes five tickets of an order at each process. Prints the median of QueryPage
// (count, list, rows, panel fill) at page 1 and the last page of the detail view and of each
// merged view with three footer sums (the first search of the view and the median of repeated
// ones), the service's share of each (the two requests alone), and a rate change and a deletion of
// 500 records. LOOMDESK_BENCH_ORDERS sets the number of orders (4 for the suite's brief run, 200
// for the figures), LOOMDESK_BENCH_RUNS the runs per figure (5).
// Target: under 300 ms for a page and its count together (median), the last page within 1.5 x
// page 1; every merged view in fewer pages than the detail.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "DlgWeightReceiveSearch.h"
#include "HttpUrl.h"
#include "PageSearchTiming.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriFrameE2eFixture.h"

namespace {

class TransSearchBench : public RuzuzuZoriFrameE2eFixture {
 protected:
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    FLAGS_minloglevel = 0;
    google::AddLogSink(&m_log);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    RuzuzuZoriFrameE2eFixture::TearDown();
  }
  // The search's median and the median of its two requests alone.
  std::pair<double, double> Time(CDlgWeightReceiveSearch& page, int wanted, int runs) {
    return TimeSearchAndService([&] { page.QueryPage(wanted); }, m_log, u"/order/trans/get/count",
                                u"/order/trans/get/list", runs);
  }
  RequestLogSink m_log;
};

TEST_F(TransSearchBench, OneHundredThousandRecordsBehindThePage) {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  const int runs = given ? std::max(1, std::atoi(given)) : 5;
  const char* orderCount = std::getenv("LOOMDESK_BENCH_ORDERS");
  const int orders = orderCount ? std::clamp(std::atoi(orderCount), 1, 200) : 4;
  UseTimeouts(5000, 300000);  // the seeding requests are long
  std::vector<CString> workers;
  for (int w = 1; w <= 50; ++w) {
    CString id, body;
    id.Format(u"bw%02d", w);
    body.Format(uR"({"cUserID":"%s","cUserName":"工%02d","cUserDuty":"挡车工","iCanLogin":0,"isManager":0})",
                id.GetString(), w);
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(u"/basic/user/insert", body, CString(), TRUE));
    ASSERT_TRUE(added && added->IsSuccess());
    workers.push_back(id);
  }
  // Part p's orders go to workers 10 (p mod 5) + 1 .. + 10.
  const auto crew = [&](int part) {
    CString list;
    for (int w = 0; w < 10; ++w) list += (w ? u"," : u"") + workers[static_cast<size_t>(part % 5 * 10 + w)];
    return list;
  };
  // Calls of at most 20 orders, 50 tickets each, 5 processes: 500 records an order.
  const double seeded = Millis([&] {
    for (int part = 0; part * 20 < orders; ++part) {
      CString prefix;
      prefix.Format(u"PB%d", part);
      std::unique_ptr<CStandardResult> made(HttpGetResult(
          u"/basic/test/trans/history",
          HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", std::min(20, orders - part * 20)) +
              HttpQueryParam(u"tickets", 50) + HttpQueryParam(u"processes", CString(u"横机,套口,整烫,包装,手缝")) +
              HttpQueryParam(u"workers", crew(part)) + HttpQueryParam(u"days", 90) +
              HttpQueryParam(u"from", CString(u"2026-01-01")),
          FALSE, u""));
      ASSERT_TRUE(made && made->IsSuccess());
    }
  });
  auto* page = dynamic_cast<CDlgWeightReceiveSearch*>(OpenTab(201));
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  ASSERT_GE(page->PageCount(), orders * 10);

  const auto first = Time(*page, 1, runs);
  const int detailPages = page->PageCount();
  const auto last = Time(*page, detailPages, runs);
  EXPECT_EQ(page->CurrentPage(), detailPages);
  std::cout << "seeded " << orders * 500 << " records in " << seeded << " ms\n"
            << "detail page 1 of " << detailPages << ": median " << first.first << " ms (service " << first.second
            << " ms)\n"
            << "detail last page: median " << last.first << " ms (service " << last.second << " ms), "
            << last.first / first.first << " x page 1\n";

  const char16_t* sums[] = {u"nReceiptNum", u"fReceiptWeight", u"fZongGongJia"};
  const UINT merges[] = {ID_TRANS_MERGE_ORDER, ID_TRANS_MERGE_STYLE_COLOUR, ID_TRANS_MERGE_STYLE_WORKER,
                         ID_TRANS_MERGE_STYLE, ID_TRANS_MERGE_STYLE_COLOUR_WORKER};
  for (int view = 1; view <= 5; ++view) {
    page->RunMoreCommand(merges[view - 1]);
    tag_GridCtrl_TableAtrri attr;
    page->GetGridPanel()->GetTableAttrFromGrid(attr);
    attr.isShowSumBar = 1;
    for (const char16_t* field : sums)
      if (auto column = attr.mapColumns.find(field); column != attr.mapColumns.end()) column->second.enColSumType = 1;
    page->GetGridPanel()->SetTableAttrEx(attr, 2);
    // The first search of the view with its sums finds nothing kept; the repeated ones find its
    // groups and totals kept while nothing is written.
    const double fresh = Millis([&] { page->QueryPage(1); });
    const auto merged = Time(*page, 1, runs);
    const int pages = page->PageCount();
    const auto mergedLast = Time(*page, pages, runs);
    std::cout << "merge view " << view << " page 1 with three sums: first " << fresh << " ms, median " << merged.first
              << " ms (service " << merged.second << " ms); last page " << mergedLast.first << " ms (service "
              << mergedLast.second << " ms), " << mergedLast.first / merged.first << " x page 1; " << pages
              << " pages of the detail's " << detailPages << "\n";
    // A merged row stands for a group of records: the view is shorter than the detail.
    EXPECT_LT(pages, detailPages) << "merge view " << view;
    page->RunMoreCommand(merges[view - 1]);
  }

  // 500 receipts at the last process: a rate change, then their deletion (stock follows).
  TransSearchFilters filters;
  filters.factory = theApp().g_factoryCode;
  filters.state = u"已收回";
  filters.userId = u"全部";
  filters.processName = u"手缝";
  CDBViewWeightReceiveDetailList receipts;
  receipts.RequestList(TransSearchBody(filters, 1, 500), nullptr);
  ASSERT_EQ(receipts.GetCount(), std::min(500, orders * 50));
  CString ids;
  for (int i = 0; i < receipts.GetCount(); ++i) {
    CString id;
    id.Format(u"%lld", dynamic_cast<const CDBViewWeightReceiveDetailData*>(receipts.GetAtIndex(i))->ID);
    ids += (i ? u"," : u"") + id;
  }
  const double rate = Millis([&] { EXPECT_GT(CDBTransceiveRecordsData::RequestChangePrice(0.5, ids), 0); });
  const double removal = Millis([&] { EXPECT_GT(CDBTransceiveRecordsData::RequestDeleteByIds(ids, u"admin"), 0); });
  std::cout << "rate change of " << receipts.GetCount() << " records: " << rate << " ms\n"
            << "deletion of those receipts with their stock: " << removal << " ms\n";
}

}  // namespace
