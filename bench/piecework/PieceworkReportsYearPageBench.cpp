// 工人产量 (tab 45) and 未收回统计 through the real frame against loomserve on a mid-size factory's
// year (200 workers, 30,000 orders, 300,000 send/receive records, their reworks, yarn movements
// and statements), with the service's share (the requests sent again alone):
// - 工人产量 (one request, every worker at once): the whole year (全部), the current month, one
//   process, and an order text, each the first ask since a write;
// - 未收回统计 (the count and a 50-row page): over 全部 the first, middle and last page, the same
//   with the sizes merged, one process, one worker and the current month.
// 未收回统计's page 1 also after a write (nothing kept from the queries before).
// Target: under 300 ms for 工人产量's report (median); 未收回统计 is a pop-up: under 200 ms for a
// page with its count (median), the last page within 1.5 x the first. LOOMDESK_BENCH_RUNS sets the runs per figure (5);
// LOOMDESK_BENCH_YEAR_PARTS seeds a smaller year.
#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BtnTimeDrop.h"
#include "DBPayrollReport.h"
#include "DlgBCGGrid.h"
#include "DlgPayrollReportAct.h"
#include "DlgWeightReceiveSFSum.h"
#include "RegisterPages.h"
#include "YearPageBench.h"

namespace {

constexpr const char16_t* kSfSumCount = u"/order/trans/get/stastic/data/count";
constexpr const char16_t* kSfSumData = u"/order/trans/get/stastic/data";

class PieceworkReportsYearPageBench : public YearPageBench {
 protected:
  PieceworkReportsYearPageBench() : YearPageBench({.screen = "piecework_reports"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterAllPages();
    RegisterHomePageClass({});
  }

  static COleDateTime Today() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
  }
  static COleDateTime MonthStart() {
    const COleDateTime today = Today();
    return COleDateTime(today.GetYear(), today.GetMonth(), 1, 0, 0, 0);
  }
  // `service` 0: not timed alone; `bar` the target in ms (a page 300, a pop-up 200).
  static void Line(const std::string& name, double whole, double service, std::size_t rows, double bar) {
    std::cout << name << " (" << rows << " rows): median " << whole << " ms";
    if (service > 0) std::cout << " (service " << service << " ms)";
    std::cout << (whole <= bar ? "" : " MISSES " + std::to_string(static_cast<int>(bar)) + " ms") << "\n";
  }
  static constexpr double kPageBar = 300, kPopUpBar = 200;

  int written_ = 0;
};

TEST_F(PieceworkReportsYearPageBench, WorkerOutputOverAYear) {
  auto* page = dynamic_cast<CDlgPayrollReportAct*>(OpenTab(45));
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  CDlgBCGGrid* panel = page->GetGridPanel();
  const struct {
    const char* name;
    bool month;
    const char16_t* process;
    const char16_t* order;
  } cases[] = {{"worker output, 全部", false, u"全部工序", u""},
               {"worker output, this month", true, u"全部工序", u""},
               {"worker output, one process", false, u"横机", u""},
               {"worker output, an order text", false, u"全部工序", u"01"}};
  for (const auto& c : cases) {
    page->m_btnRange.SetDateRange(c.month ? MonthStart() : COleDateTime(1970, 1, 1, 0, 0, 0), Today());
    const int index = page->m_comboProcess.FindStringExact(-1, c.process);
    ASSERT_GE(index, 0) << c.name;
    page->m_comboProcess.SetCurSel(index);
    page->m_editOrder.SetWindowText(c.order);
    // The process is taken when the combo box reports its change; that runs the first query.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgPayrollReportAct::IDC_PROCESS, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(page->m_comboProcess.GetSafeHwnd()));
    CString start, end;
    page->m_btnRange.GetDateRangeText(start, end);
    const CString process = c.process == CString(u"全部工序") ? CString() : CString(c.process);
    std::vector<double> whole, service;
    // Each the first ask since a write: loomserve keeps the output's sums until the next one.
    for (int i = 0; i < Runs(); ++i) {
      WriteBetween();
      whole.push_back(Millis([&] { page->Query(); }));
      WriteBetween();
      service.push_back(Millis([&] { RequestWorkerOutput(start, end, process, c.order); }));
    }
    const std::size_t rows = static_cast<std::size_t>(panel->GetDataRowCount());
    EXPECT_GT(rows, 0u) << c.name;
    Line(c.name, Median(whole), Median(service), rows, kPageBar);
  }
}

TEST_F(PieceworkReportsYearPageBench, UnreceivedStatisticsOverAYear) {
  ASSERT_TRUE(OpenFrame());
  CDlgWeightReceiveSFSum popup(nullptr);
  ASSERT_TRUE(popup.Create(CDlgWeightReceiveSFSum::IDD, m_frame.get()));
  popup.MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  CDlgBCGGrid* panel = popup.GetGridPanel();
  tag_GridCtrl_TableAtrri attr;
  panel->GetTableAttrFromGrid(attr);
  attr.iPageRows = 50;
  panel->SetTableAttrEx(attr, 2);
  auto* process = static_cast<CComboBox*>(popup.GetDlgItem(IDC_SFSUM_PROCESS));
  auto* worker = static_cast<CComboBox*>(popup.GetDlgItem(IDC_SFSUM_WORKER));
  auto* merge = static_cast<CButton*>(popup.GetDlgItem(IDC_SFSUM_MERGE_SIZES));
  const auto pick = [](CComboBox* combo, int index) {
    combo->SetCurSel(index);
    return combo->GetCurSel() == index;
  };
  const auto search = [&](int n) { popup.QueryPage(n); };
  const auto pages = [&] { return popup.Paging().nPageCount; };
  popup.DateRange()->SetDateRange(COleDateTime(1970, 1, 1, 0, 0, 0), Today());
  HttpsClient writer(Server());
  writer.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());

  const struct {
    const char* name;
    bool mergeSizes;
  } paged[] = {{"unreceived statistics", false}, {"unreceived statistics, sizes merged", true}};
  for (const auto& c : paged) {
    merge->SetCheck(c.mergeSizes ? BST_CHECKED : BST_UNCHECKED);
    const PageFigures figures = TimePages(search, pages, kSfSumCount, kSfSumData);
    EXPECT_GT(figures.pages, 10) << c.name;
    EXPECT_EQ(popup.Paging().nCurPage, figures.pages) << c.name;
    Report(c.name, figures, kPopUpBar);
    // A clerk's first query after any write finds nothing kept: page 1 with its count after a write.
    std::vector<double> afterWrite;
    for (int i = 0; i < Runs(); ++i) {
      const HttpReply written = writer.Call(
          "POST", "/basic/test/item/insert", "",
          "{\"cCode\":\"SFSUM" + std::to_string(written_++) + "\",\"cName\":\"统计\",\"nQty\":1,\"fPrice\":1}");
      ASSERT_TRUE(written.Ok()) << written.body;
      afterWrite.push_back(Millis([&] { search(1); }));
    }
    Line(c.name + std::string(", page 1 after a write"), Median(afterWrite), 0, popup.GetGridPanel()->GetDataRowCount(),
         kPopUpBar);
  }
  merge->SetCheck(BST_UNCHECKED);

  // One process (the first listed), one worker of all, and the current month: their first page.
  const struct {
    const char* name;
    int process, worker;
    bool month;
  } narrowed[] = {{"unreceived statistics, one process", 1, 0, false},
                  {"unreceived statistics, one worker", 0, 1, false},
                  {"unreceived statistics, this month", 0, 0, true}};
  for (const auto& c : narrowed) {
    ASSERT_TRUE(pick(process, c.process)) << c.name;
    popup.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SFSUM_PROCESS, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(process->GetSafeHwnd()));
    if (!pick(worker, c.worker)) {
      std::cout << c.name << ": no worker is bound to a process\n";
      continue;
    }
    popup.DateRange()->SetDateRange(c.month ? MonthStart() : COleDateTime(1970, 1, 1, 0, 0, 0), Today());
    const auto [whole, service] = TimeSearchAndService([&] { search(1); }, m_log, kSfSumCount, kSfSumData, Runs());
    const std::size_t rows = static_cast<std::size_t>(panel->GetDataRowCount());
    EXPECT_GT(rows, 0u) << c.name;
    Line(c.name + std::string(" of ") + std::to_string(popup.Paging().nPageCount) + " pages", whole, service, rows,
         kPopUpBar);
  }
  popup.DestroyWindow();
}

}  // namespace
