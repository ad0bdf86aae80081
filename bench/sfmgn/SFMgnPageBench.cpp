// The stock document page through the real frame against loomserve: a ticket scanned and saved
// at once into a stock-in document of 2,000 lines, and 10,000 lines shown with their issuers' names
// (target 150 ms). The save of a scan reads the document's lines again and shows them, so the scan
// is timed in two parts: its own answer, from the code to the submitted line (the checks and the
// submit; target, a scan: 30 ms), and the 2,000 lines read again and shown (target, a page:
// 300 ms); the whole scan is reported beside them, and the reading and the showing of the lines
// apart, the showing against rows made afresh.
// LOOMDESK_BENCH_RUNS sets the runs per figure (5).
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DBBarCodeRd.h"
#include "DBSFMgnRecord.h"
#include "HttpHelpers.h"
#include "PageE2eTest.h"
#include "PieceWorkPages.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnPages.h"
#include "StandardResult.h"
#include "StockScanPage.h"

namespace {

double Millis(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// When each request of the program ended, by the time its logged line arrived.
class RequestEnds : public google::LogSink {
 public:
  using google::LogSink::send;
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    const std::string line(message, length);
    std::string path = RequestPathOf(line);
    if (path.empty()) return;
    // The line's own time of the request ("time: 12ms").
    const auto time = line.find(" time: ");
    const double millis = time == std::string::npos ? 0 : std::atof(line.c_str() + time + 7);
    std::lock_guard lock(m_mutex);
    m_ends.push_back({std::chrono::steady_clock::now(), std::move(path), millis});
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_ends.clear();
  }
  // The end of the last request before the first one whose path ends so; nullopt without such a pair.
  std::optional<std::chrono::steady_clock::time_point> EndBefore(const std::string& pathEnd) {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 1; i < m_ends.size(); ++i)
      if (m_ends[i].path.ends_with(pathEnd)) return m_ends[i - 1].at;
    return std::nullopt;
  }
  // The requests before the first one whose path ends so, each with its time by its line.
  std::vector<std::pair<std::string, double>> RequestsBefore(const std::string& pathEnd) {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<std::string, double>> asked;
    for (const auto& end : m_ends) {
      if (end.path.ends_with(pathEnd)) break;
      asked.emplace_back(end.path, end.millis);
    }
    return asked;
  }

 private:
  struct End {
    std::chrono::steady_clock::time_point at;
    std::string path;
    double millis = 0;
  };
  std::mutex m_mutex;
  std::vector<End> m_ends;
};

class SFMgnPageBench : public PageE2eTest {
 protected:
  SFMgnPageBench() : PageE2eTest({.screen = "loom_sfmgn_bench_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    // 收发管理 and the pages it hosts: the stock documents and 工序收发.
    RegisterRuzuzuZoriPages();
    RegisterSFMgnPages();
    RegisterPieceWorkPages();
  }
};

TEST_F(SFMgnPageBench, AScanSavedIntoADocumentOfTwoThousandLines) {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  const int runs = given ? std::max(1, std::atoi(given)) : 5;
  ASSERT_TRUE(SaveEachStockScan());
  ASSERT_TRUE(OpenFrame());
  CDlgSFMgn* page = OpenStockDocumentsPage(ShowFunction(43));
  ASSERT_NE(page, nullptr);
  CString lines = u"[";
  for (int i = 0; i < 2000; ++i) {
    CString line;
    line.Format(
        uR"(%s{"cCode":"M01","cKuanhao":"KM-M01","cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cCusCode":"KH001","cChiMa":"L","nJianshu":1,"fPrice":0.1,"cBarCode":"BENCH%d"})",
        i ? u"," : u"", i);
    lines += line;
  }
  lines += u"]";
  std::unique_ptr<CStandardResult> booked(
      HttpPostGetResult(u"/basic/test/fg/lines/book",
                        u"{\"cCode\":\"" + page->Document().cCode + u"\",\"lines\":" + lines + u"}", u"", TRUE));
  ASSERT_TRUE(booked && booked->IsSuccess());
  page->LoadDocument(CString());
  ASSERT_GE(page->Lines().GetCount(), 2000u);
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(u"M01"));
  m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
  std::vector<double> scans;
  for (int r = 0; r < runs && r < static_cast<int>(tickets.GetCount()); ++r) {
    const CString code = tickets.GetAtIndex(r)->cBarCode;
    m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
    const size_t before = page->Lines().GetCount();
    scans.push_back(Millis([&] { page->HandleInputString(code); }));
    EXPECT_EQ(page->Lines().GetCount(), before + 1) << code.ToUtf8();
  }
  ASSERT_FALSE(scans.empty());
  std::cout << "scan saved into a document of 2,000 lines: " << Median(scans) << " ms (median of " << scans.size()
            << ")" << std::endl;
  // The same scan split where its save starts reading the lines again (every request logged, so
  // these runs are apart from the whole scan's).
  std::vector<double> answers, rereads, waits;
  std::vector<std::pair<std::string, double>> asked;
  {
    RequestEnds ends;
    const int level = FLAGS_minloglevel;
    FLAGS_minloglevel = 0;
    google::AddLogSink(&ends);
    const int first = static_cast<int>(scans.size());
    for (int r = first; r < first + runs && r < static_cast<int>(tickets.GetCount()); ++r) {
      const CString code = tickets.GetAtIndex(r)->cBarCode;
      m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
      ends.Clear();
      const auto start = std::chrono::steady_clock::now();
      page->HandleInputString(code);
      const auto end = std::chrono::steady_clock::now();
      const auto submitted = ends.EndBefore("/order/cy/get/child");
      EXPECT_TRUE(submitted.has_value()) << "the save reads the lines again";
      if (!submitted) continue;
      answers.push_back(std::chrono::duration<double, std::milli>(*submitted - start).count());
      rereads.push_back(std::chrono::duration<double, std::milli>(end - *submitted).count());
      asked = ends.RequestsBefore("/order/cy/get/child");
      double millis = 0;
      for (const auto& request : asked) millis += request.second;
      waits.push_back(millis);
    }
    google::RemoveLogSink(&ends);
    FLAGS_minloglevel = level;
  }
  if (!answers.empty())
    std::cout << "  of which the scan's own answer (code to submitted line): " << Median(answers) << " ms (its "
              << asked.size() << " requests " << Median(waits)
              << " ms by their logged times), the lines read again and shown: " << Median(rereads) << " ms (median of "
              << answers.size() << ")" << std::endl;
  for (const auto& [path, millis] : asked) std::cout << "    " << path << " " << millis << " ms (the last scan)\n";
  // The page's own part after the submit: the lines read again and shown (their rows written
  // again in place), against rows made afresh for the same lines and shown.
  std::vector<double> read, filled, fresh;
  for (int r = 0; r < runs; ++r) {
    read.push_back(Millis([&] { page->Lines().RequestByDocument(page->Document().cCode); }));
    filled.push_back(Millis([&] { page->FillRowsGrid(); }));
    fresh.push_back(Millis([&] {
      GridTableMap rows;
      std::int64_t key = 0;
      for (POSITION pos = page->Lines().GetHeadPosition(); pos; ++key)
        if (const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(page->Lines().GetNext(pos)))
          rows.emplace_hint(rows.end(), key, line->ToTableRow());
      page->RowsGrid()->SetTableData(std::move(rows));
      page->RowsGrid()->RefreshGrid(TRUE);
    }));
  }
  std::cout << "  of which the " << page->Lines().GetCount() << " lines read again: " << Median(read)
            << " ms, shown: " << Median(filled) << " ms (rows made afresh and shown: " << Median(fresh) << " ms)"
            << std::endl;
  EXPECT_TRUE(SaveEachStockScan(false));

  // 10,000 lines with their issuers' names.
  CDBSFMgnRecordsList& shown = page->Lines();
  shown.DeleteAll();
  for (int i = 0; i < 10000; ++i) {
    CDBSFMgnRecordsData line;
    line.ID = i + 1;
    line.cCusCode = i % 2 ? u"KH001" : u"BC001";
    line.cBarCode.Format(u"T%d", i);
    line.nJianshu = 1;
    shown.AddCopy(line);
  }
  std::vector<double> fills;
  for (int r = 0; r < runs; ++r) fills.push_back(Millis([&] { page->FillRowsGrid(); }));
  std::cout << "FillRowsGrid of 10,000 lines: " << Median(fills) << " ms (median of " << fills.size() << ")"
            << std::endl;
  std::vector<double> made;
  for (int r = 0; r < runs; ++r)
    made.push_back(Millis([&] {
      GridTableMap rows;
      std::int64_t key = 0;
      for (POSITION pos = shown.GetHeadPosition(); pos; ++key)
        if (const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(shown.GetNext(pos)))
          rows.emplace_hint(rows.end(), key, line->ToTableRow());
    }));
  std::cout << "  of which the 10,000 rows made: " << Median(made) << " ms" << std::endl;
  GridTableMap rows;
  page->RowsGrid()->GetTableData(rows);
  std::vector<double> handed, refreshed;
  for (int r = 0; r < runs; ++r) {
    handed.push_back(Millis([&] { page->RowsGrid()->SetTableData(rows); }));
    refreshed.push_back(Millis([&] { page->RowsGrid()->RefreshGrid(TRUE); }));
  }
  std::cout << "  SetTableData: " << Median(handed) << " ms, RefreshGrid: " << Median(refreshed) << " ms ("
            << rows.size() << " rows, " << (rows.empty() ? 0 : rows.begin()->second.size()) << " cells a row)"
            << std::endl;
  CloseTips();
}

}  // namespace
