// The stock document search against loomserve on loopback HTTPS over 10,000 documents and 200,000
// lines: a left page (count and list of documents) and a right page (count and list of the lines
// of a left page's 50 documents); the merge by style of 10,000 lines into 500 groups beside their
// parse; and a stock bill of 500 lines through BuildStockBillDatasetWithOrder.
#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <rapidjson/document.h>

#include <stdexcept>
#include <string>

#include "BillDatasets.h"
#include "DBFaDanFang.h"
#include "DBSFMgnRecord.h"
#include "DBViewWeavingOrder.h"
#include "HttpHelpers.h"
#include "HttpsE2eSupport.h"
#include "SFMgnDocumentRules.h"
#include "TableAttrXml.h"
#include "testing/LoomserveProcess.h"

namespace {

// Times four kinds of work on one shared fixture: paged searches over HTTPS, parsing, merging and
// building a bill's data set. The first benchmark to run builds the fixture, which starts the
// server, logs in, stores the documents and prepares the codes and JSON text that the others read.
// Every benchmark fetches it before its timed loop, so even a run filtered down to the parse pays
// for the seeding once, outside the figures. A wrong count or an empty data set marks the
// benchmark as failed, so no time is reported for work that did not happen.
constexpr int kDocuments = 10000;
constexpr int kLinesEach = 20;
constexpr int kPageRows = 50;
constexpr char16_t kDocumentBody[] =
    uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {"nSumJianshu": "1"}})";
constexpr char16_t kLineBody[] =
    uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {"nJianshu": "1","fPrice": "1"}})";

// The main colour follows from the style, so a style never splits by colour: style 7 is always
// JG7, K7, C03. Size wraps at five, so any index that is not negative will do.
std::string LineJson(int style, int size, int pieces) {
  static const char* const kSizes[] = {"S", "M", "L", "XL", "XXL"};
  return R"({"cCode":"JG)" + std::to_string(style) + R"(","cKuanhao":"K)" + std::to_string(style) +
         R"(","cMainClrName":"C0)" + std::to_string(style % 4) +
         R"(","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":")" + kSizes[size % 5] +
         R"(","nJianshu":)" + std::to_string(pieces) + R"(,"fWeight":0.33,"fPrice":4.5})";
}

// The documents go in batches of 500 through the test route, open (their lines stored unbooked).
void SeedDocuments() {
  // kDocuments must stay a multiple of 500, as each batch is always filled whole and its reply is
  // checked against 500.
  for (int first = 0; first < kDocuments; first += 500) {
    std::string body = "[";
    for (int d = first; d < first + 500; ++d) {
      char code[32], day[16];
      std::snprintf(code, sizeof code, "RKB%06d", d);
      // Months run 9 to 11 and days 1 to 28, so each date exists and falls within the search range
      // in Setup: document 29 gets 2026-11-02.
      std::snprintf(day, sizeof day, "2026-%02d-%02d", 9 + d % 3, 1 + d % 28);
      std::string lines;
      // Styles run on from document to document and wrap at 500: document 0 holds styles 0 to 19,
      // document 24 holds 480 to 499, and document 25 starts at 0 again.
      for (int l = 0; l < kLinesEach; ++l) lines += (l ? "," : "") + LineJson((d * kLinesEach + l) % 500, l, 1 + l % 3);
      body += std::string(d > first ? "," : "") + R"({"header":{"cCode":")" + code + R"(","cType":"RK","dDate":")" +
              day + R"( 09:00:00","cCangKu":"成品仓","cMaker":"admin","bIsCheck":0},"lines":[)" + lines + "]}";
    }
    if (HttpPostGetData(u"/basic/test/stock/documents/insert", CString::FromUtf8(body + "]"), CString(), TRUE) != 500)
      throw std::runtime_error("the documents could not be stored");
  }
}

struct Setup {
  // Declared first so that it is running before the constructor body asks for its port and data
  // directory.
  loomserve::testing::LoomserveProcess server;
  SFMgnSearchParams search{u"RK", u"2026-09-01", u"2026-11-30", 1, kDocumentBody};
  SFMgnSearchParams lineSearch{u"RK", u"2026-09-01", u"2026-11-30", 1, kLineBody};
  CString codes;
  std::string tenThousandLines;

  Setup() {
    google::InitGoogleLogging("sfmgn_search_bench");
    // An empty destination turns off the log file of that severity; errors still reach stderr
    // through the threshold below.
    for (auto severity : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL})
      google::SetLogDestination(severity, "");
    FLAGS_stderrthreshold = google::GLOG_ERROR;
    SetTableConfigUserBaseFolder(CString(server.DataDir() + "/client"));
    if (!httpstest::UseLocalServiceAndLogin(server.Port(), server.CaCertPath(), server.FactoryCode(),
                                            server.AdminUser(), server.AdminPassword()))
      throw std::runtime_error("the login to loomserve failed");
    // Needs the login above, and must come before the first page is requested, since that page
    // supplies the codes.
    SeedDocuments();
    CDBSFMgnRecordList page;
    if (!page.RequestSearchPage(search, 1, kPageRows) || page.GetCount() != kPageRows)
      throw std::runtime_error("the first page did not come: " + std::to_string(page.GetCount()) + " of " +
                               std::to_string(CDBSFMgnRecordList::RequestSearchCount(search)));
    for (int i = 0; i < kPageRows; ++i) codes += (i ? u"," : u"") + page.GetAtIndex(i)->cCode;
    tenThousandLines = "[";
    // Twenty lines per style, alike in every field. The first 500 lines hold each style once,
    // which the bill benchmark relies on for 500 different styles.
    for (int i = 0; i < 10000; ++i) tenThousandLines += (i ? "," : "") + LineJson(i % 500, 0, 1);
    tenThousandLines += "]";
  }
};

Setup& TheSetup() {
  // Built on the first call and kept until the program exits, so the repeated calls the library
  // makes to settle its iteration count do not seed again.
  static Setup setup;
  return setup;
}

void BM_DocumentPage(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) {
    const int count = CDBSFMgnRecordList::RequestSearchCount(setup.search);
    CDBSFMgnRecordList page;
    page.RequestSearchPage(setup.search, 3, kPageRows);
    // The count is a lower bound, so further matching documents on the server do no harm; the page
    // must be exactly full.
    if (count < kDocuments || page.GetCount() != kPageRows)
      state.SkipWithError(
          ("the page did not come: " + std::to_string(page.GetCount()) + " of " + std::to_string(count)).c_str());
  }
}
BENCHMARK(BM_DocumentPage)->Unit(benchmark::kMillisecond);

void BM_LinePage(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) {
    const int count = CDBSFMgnRecordsList::RequestSearchCount(setup.codes, setup.lineSearch);
    CDBSFMgnRecordsList page;
    page.RequestSearchPage(setup.codes, setup.lineSearch, 2, kPageRows);
    // Fifty documents of 20 lines make 1,000; the bound of 980 leaves room for one document
    // without its seeded lines.
    if (count < (kPageRows - 1) * kLinesEach || page.GetCount() != kPageRows)
      state.SkipWithError(
          ("the page did not come: " + std::to_string(page.GetCount()) + " of " + std::to_string(count)).c_str());
  }
}
BENCHMARK(BM_LinePage)->Unit(benchmark::kMillisecond);

void BM_ParseTenThousandLines(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(setup.tenThousandLines.c_str());
    CDBSFMgnRecordsList lines;
    lines.AddFromJsonArray(doc);
    // Keeps the result in use so the compiler cannot drop the work. Freeing the document and list
    // is timed too.
    benchmark::DoNotOptimize(lines.GetCount());
  }
}
BENCHMARK(BM_ParseTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_MergeTenThousandLinesByStyle(benchmark::State& state) {
  Setup& setup = TheSetup();
  rapidjson::Document doc;
  // Parsed once ahead of the loop, so the figure is the merge alone and can be set against the
  // parse benchmark on the same text.
  doc.Parse(setup.tenThousandLines.c_str());
  CDBSFMgnRecordsList lines;
  lines.AddFromJsonArray(doc);
  for (auto _ : state) {
    CDBSFMgnRecordsList kept;
    MergeSearchLines(lines, kept);
    if (kept.GetCount() != 500) state.SkipWithError("the groups are not as built");
  }
}
BENCHMARK(BM_MergeTenThousandLinesByStyle)->Unit(benchmark::kMillisecond);

void BM_BillOfFiveHundredLines(benchmark::State& state) {
  Setup& setup = TheSetup();
  rapidjson::Document doc;
  doc.Parse(setup.tenThousandLines.c_str());
  CDBSFMgnRecordsList all, lines;
  all.AddFromJsonArray(doc);
  int taken = 0;
  // GetNext moves pos on, so the loop ends at 500 lines or at the end of the list, whichever comes
  // first.
  for (POSITION pos = all.GetHeadPosition(); pos && taken < 500; ++taken)
    lines.AddCopy(*dynamic_cast<CDBSFMgnRecordsData*>(all.GetNext(pos)));
  CDBSFMgnRecordData header;
  header.cCode = u"RKB000000";
  header.cType = u"RK";
  // The factory and the order list stay empty, so the time covers merging the lines and building
  // the text, with no order data to look through.
  CDBFactoryListData factory;
  CDBViewWeavingOrderList orders;
  for (auto _ : state) {
    CDBSFMgnRecordsList groups;
    MergeBillLines(lines, groups);
    const CString data = BuildStockBillDatasetWithOrder(header, groups, &factory, orders, 0.0, u"入库");
    if (data.IsEmpty()) state.SkipWithError("no data set");
  }
}
BENCHMARK(BM_BillOfFiveHundredLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
