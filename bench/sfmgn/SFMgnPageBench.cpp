// The stock document page through the real frame against loomserve: a ticket scanned and saved
// at once into a stock-in document of 2,000 lines (the check, the submit, the lines read again and
// shown; target 250 ms; the reading and the showing of the lines apart, the showing against rows
// made afresh), and 10,000 lines shown with their issuers' names (target 150 ms).
// LOOMDESK_BENCH_RUNS sets the runs per figure (5).
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "DBBarCodeRd.h"
#include "DBGlobalSet.h"
#include "DBSFMgnRecord.h"
#include "DlgSFMgn.h"
#include "DlgSendAndReceiveMgn.h"
#include "HttpHelpers.h"
#include "PageE2eTest.h"
#include "PieceWorkPages.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnPages.h"
#include "StandardResult.h"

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
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"入库管理扫条码自动保存", theApp().g_factoryCode, 1, u"测试"));
  ASSERT_TRUE(
      CDBGlobalSetData::RequestUpdateInt(u"允许收发管理总件数超过发织单总件数", theApp().g_factoryCode, 1, u"测试"));
  ASSERT_TRUE(OpenFrame());
  auto* host = dynamic_cast<CDlgSendAndReceiveMgn*>(ShowFunction(43));
  ASSERT_NE(host, nullptr);
  int jump = 2;
  host->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&jump), 0);
  auto* page = dynamic_cast<CDlgSFMgn*>(host->ChildPage());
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
  EXPECT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"入库管理扫条码自动保存", theApp().g_factoryCode, 0, u"测试"));
  EXPECT_TRUE(
      CDBGlobalSetData::RequestUpdateInt(u"允许收发管理总件数超过发织单总件数", theApp().g_factoryCode, 0, u"测试"));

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
