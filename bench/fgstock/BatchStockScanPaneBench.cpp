// The batch stock page's scan pane (in its frame, without a service): the pane's work for the
// 1,000th ticket of a document, its row on top with the footer recounted, the order panel rebuilt
// from the page's records and the pane drawn. Target: under a frame (16 ms). LOOMDESK_BENCH_RUNS
// sets the runs (5).
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "DlgComFrameDoModal.h"
#include "DlgMultiForStockBarCode.h"
#include "UiTest.h"

namespace {

constexpr int kTickets = 1000;
constexpr int kOrders = 10;

ScannedTicket Ticket(int n) {
  ScannedTicket ticket;
  ticket.code.Format(u"T%05d", n);
  ticket.mainName.Format(u"C%02d", n % 12);
  ticket.mainInfo = u"藏青";
  ticket.size.Format(u"S%d", n % 5);
  ticket.pieces = 10;
  ticket.weight = 1.2345;
  ticket.lineId = n + 1;
  return ticket;
}

CString Order(int n) {
  CString order;
  order.Format(u"M%02d", n % kOrders);
  return order;
}

class BatchStockScanPaneBench : public UiTest {};

TEST_F(BatchStockScanPaneBench, TheThousandthTicketOfADocument) {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  const int runs = given ? std::max(1, std::atoi(given)) : 5;
  std::vector<double> figures;
  for (int r = 0; r < runs; ++r) {
    CDlgMultiForStockBarCode pane;
    CDlgComFrameDoModal frame;
    frame.SetChildDialog(&pane, CDlgMultiForStockBarCode::IDD);
    ASSERT_TRUE(frame.Create(IDD_COM_FRAME));
    frame.ShowWindow(SW_SHOW);
    ScanRecords records;
    CDBWeavingOrderRd order;
    order.cWeaveOrder = Order(0);
    for (int n = 0; n + 1 < kTickets; ++n) {
      records.Add(Order(n), 500, 400, Ticket(n));
      pane.AddTicketRow(Ticket(n), FALSE);
    }
    pane.SetScanData(records, order);
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    const ScannedTicket last = Ticket(kTickets - 1);
    records.Add(Order(kTickets - 1), 500, 400, last);
    pane.AddTicketRow(last);
    pane.SetScanData(records, order);
    QCoreApplication::processEvents();
    figures.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ASSERT_EQ(pane.TicketRows().size(), static_cast<size_t>(kTickets));
    frame.DestroyWindow();
  }
  std::sort(figures.begin(), figures.end());
  std::cout << "the " << kTickets << "th ticket over " << kOrders << " orders: the pane's work median "
            << figures[figures.size() / 2] << " ms (" << runs << " runs)\n";
}

}  // namespace
