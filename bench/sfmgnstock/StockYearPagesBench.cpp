// The stock pages against loomserve on a factory's year of stock (the year seed's 100,000 yarn
// movements over 2,000 colour numbers, 50,000 accessory movements, 20,000 finished-goods stock
// documents of 2,000 styles with their transfers and takings), all from one seeded loomserve:
// - 库存查询 through the real page: the list (count, the page's request, rows and grid) and the
//   kanban, each on page 1, the middle page and the last;
// - through their real pages (count, page, rows and grid) over the whole year, each on page 1, the
//   middle page and the last: 物料管理's 纱线库存, 出入库记录 and 纱线销售记录 (and 辅料库存, every
//   accessory at once), the stock document search of 入库 (its documents and their lines), the
//   transfer records and 辅料出入库记录;
// - through the pages' own requests (request layer, reply parsed, rows built): the yarn stock list
//   and its records, the accessory stock and records, the stock document search, the transfers,
//   each its count and page 1, the middle page and the last; the stock detail pop-ups;
// - starting a stock taking over every stock position (then cancelled);
// - 库存盘点 through the real page on an open taking of every position: the takings on the left
//   and the open taking's lines in the right grid, as the page shows them when it opens;
// - 入库管理's open document loaded with 2,000 and then 10,000 lines of the year's styles booked
//   into it (the document, its lines, the rows and the grid), the year's own documents holding
//   four lines at most;
// - the transfer page opened on a saved transfer of 200 lines over a year style's stock rows (the
//   lines, then each line's stock), and that style's stock lookup (its rows in the grid; a year
//   style holds a few dozen rows at most);
// - 辅料维护's whole list of the year's accessories and the accessory picker of 辅料出入库 opened
//   with every accessory;
// - 供应商对账管理 with the accessory supplier selected: its 辅料出入库记录 (the year's accessory
//   movements are all its) opened from the toolbar with its first page, then its middle and last.
// Each timed list or page is the first ask since a write (the suite's test item stored again), as
// after a clerk's or a colleague's change: loomserve keeps a search's answer until the next write.
// LOOMDESK_BENCH_RUNS sets the runs per figure (5); LOOMDESK_BENCH_YEAR_PARTS=1 seeds a fifth of
// the year.
// Target: a page with its count under 300 ms (median) and the last page within 1.5x the first; a
// pop-up or a picker 200 ms; starting a taking under 300 ms; 库存盘点's takings with the open one's
// lines under 300 ms; a stock document of 2,000 or 10,000 lines loaded, the transfer opened, 辅料维护
// and a toolbar list opened each under 300 ms.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "DBFuliaoKucun.h"
#include "DBFuliaoRkOrCk.h"
#include "DBKanBanKC.h"
#include "DBListBody.h"
#include "DBProinvtrans.h"
#include "DBSFMgnRecord.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnStockRecord.h"
#include "DlgBCGGrid.h"
#include "DlgFuliaoKuCun.h"
#include "DlgFuliaoMgn.h"
#include "DlgFuliaoRkOrCk.h"
#include "DlgFuliaoRkOrCkRecordSearch.h"
#include "DlgKCPD.h"
#include "DlgKCProinvtrans.h"
#include "DlgKCProinvtransList.h"
#include "DlgKCProinvtransRecords.h"
#include "DlgKuCunSearch.h"
#include "DlgSFMgnSearch.h"
#include "DlgSupplierMgnSearchTab.h"
#include "DlgTabYarnMgn.h"
#include "DlgYarnRecordSearch.h"
#include "FinancialMgnPages.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "LoomdeskView.h"
#include "PageSearchTiming.h"
#include "PagedGridSelect.h"
#include "PickerOpening.h"
#include "PieceWorkPages.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnPages.h"
#include "SavedTransfer.h"
#include "StandardResult.h"
#include "StockScanPage.h"
#include "TransferRows.h"
#include "WaitUntil.h"
#include "YarnMgnPages.h"
#include "YearPageBench.h"
#include "testing/HttpsClient.h"
#include "testing/YearData.h"

namespace {

bool ShortYear() {
  const char* parts = std::getenv("LOOMDESK_BENCH_YEAR_PARTS");
  return parts && std::atoi(parts) == 1;
}

// The year's stock parts alone: the stock families read no order.
std::vector<std::string> StockYear() {
  return {std::string("seed=2026&incomes=0&orders=0&records=0&tickets=0&yarn=0&rework=0") +
          (ShortYear() ? "&yarnStock=20000&accessoryMoves=10000&fgDocuments=4000"
                       : "&yarnStock=100000&accessoryMoves=50000&fgDocuments=20000")};
}

// "yyyy-MM-dd" of the day `back` days before today.
CString DayBefore(int back) {
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) - std::chrono::days(back);
  const std::chrono::year_month_day date{day};
  CString text;
  text.Format(u"%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
              static_cast<unsigned>(date.day()));
  return text;
}

// The count and one page of a list, as a page asks them: `count` answers the number of rows,
// `page(n)` fetches page n and builds its rows. Medians of the count with page 1, the middle page
// and the last, each run after `between`.
struct ListFigures {
  int rows = 0, pages = 0;
  double first = 0, middle = 0, last = 0;
};

template <class Count, class Page, class Between>
ListFigures CountAndPages(int runs, int pageSize, Count count, Page page, Between between) {
  ListFigures f;
  f.rows = count();
  f.pages = std::max(1, (f.rows + pageSize - 1) / pageSize);
  const int at[] = {1, std::max(1, (f.pages + 1) / 2), f.pages};
  std::vector<std::vector<double>> times(3);
  for (int r = 0; r < runs; ++r)
    for (int k = 0; k < 3; ++k) {
      between();
      times[static_cast<std::size_t>(k)].push_back(Millis([&] {
        count();
        page(at[k]);
      }));
    }
  f.first = Median(times[0]);
  f.middle = Median(times[1]);
  f.last = Median(times[2]);
  return f;
}

void ReportList(const char* what, const ListFigures& f, int runs) {
  std::cout << what << " (" << f.rows << " rows, " << f.pages << " pages): count + page 1 " << f.first << " ms, middle "
            << f.middle << " ms, last " << f.last << " ms, last/first " << f.last / f.first << " (medians of " << runs
            << " runs; target 300 ms, 1.5x)\n";
}

class StockYearPagesBench : public YearPageBench {
 public:
  static void SetUpTestSuite() {
    PageE2eTest::SetUpTestSuite();
    loomserve::testing::SeedYearInto(Server(), StockYear());
    // The store may still be writing the seed out: the tests' requests, with the page's short
    // time limit, start once it answers again.
    HttpsClient client(Server());
    client.timeoutSeconds = 600;
    client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
    ASSERT_TRUE(client.Call("GET", "/order/cy/inv/check/state", "").Ok());
  }

 protected:
  StockYearPagesBench() : YearPageBench({.screen = "loom_stock_year_bench_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterSFMgnPages();
  }

  // Page 1, the middle page and the last of a panel whose page n `query(n)` shows and whose
  // page count `count()` gives, each asked `runs` times (another page in between, so no figure is
  // a repeat of the one before), each after a write; medians in ms.
  std::vector<double> ThreePages(const std::function<void(int)>& query, const std::function<int()>& count, int runs,
                                 int& pages) {
    query(1);
    pages = count();
    const int at[] = {1, std::max(1, (pages + 1) / 2), pages};
    std::vector<std::vector<double>> times(3);
    for (int r = 0; r < runs; ++r)
      for (int k = 0; k < 3; ++k) {
        WriteBetween();
        times[static_cast<std::size_t>(k)].push_back(Millis([&] {
          query(at[k]);
          QCoreApplication::processEvents();
        }));
      }
    return {Median(times[0]), Median(times[1]), Median(times[2])};
  }
  // The same of the page's current view.
  std::vector<double> ThreePages(CPagedGridPage& page, int runs, int& pages) {
    return ThreePages([&](int n) { page.QueryPage(n); }, [&] { return page.Paging().nPageCount; }, runs, pages);
  }
  // ThreePages of a panel, reported with its rows shown in `grid()`.
  void ReportPanel(const char* name, const std::function<void(int)>& query, const std::function<int()>& count,
                   const std::function<CDlgBCGGrid*()>& grid, int runs) {
    int pages = 0;
    const auto medians = ThreePages(query, count, runs, pages);
    EXPECT_GT(grid()->GetDataRowCount(), 0) << name;
    Report(name, medians, pages, runs);
  }
  static void Report(const char* what, const std::vector<double>& medians, int pages, int runs) {
    std::cout << what << " (" << pages << " pages): page 1 " << medians[0] << " ms, middle " << medians[1]
              << " ms, last " << medians[2] << " ms, last/first " << medians[2] / medians[0] << " (medians of " << runs
              << " runs; target 300 ms, 1.5x)\n";
  }
};

TEST_F(StockYearPagesBench, TheStockListAndTheKanbanOnTheFirstMiddleAndLastPage) {
  auto* page = OpenPage<CDlgKuCunSearch>(214);
  ASSERT_NE(page, nullptr);
  page->m_editSearch.SetWindowText(u"CP");
  page->m_comboWarehouse.SelectString(-1, u"全部");
  const int runs = Runs();
  int pages = 0;
  const auto list = ThreePages(*page, runs, pages);
  EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0);
  Report("stock list", list, pages, runs);

  page->RunMoreCommand(CDlgKuCunSearch::IDC_KUCUN_KANBAN);
  ASSERT_TRUE(page->IsKanban());
  const auto kanban = ThreePages(*page, runs, pages);
  EXPECT_GT(page->Cards().size(), 0u);
  EXPECT_EQ(page->Stock().nStyleNums, ShortYear() ? 1000 : 2000);
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->PendingPictures() <= 0; }));
  Report("stock kanban", kanban, pages, runs);
}

TEST_F(StockYearPagesBench, TheYarnPagesOnTheFirstMiddleAndLastPage) {
  RegisterYarnMgnPages();
  auto* host = OpenPage<CDlgTabYarnMgn>(46);
  ASSERT_NE(host, nullptr);
  host->MoveWindow(0, 0, 1400, 800);
  const struct {
    const char* name;
    CDlgTabYarnMgn::Page page;
  } pages[] = {{"yarn stock page (纱线库存)", CDlgTabYarnMgn::kStock},
               {"yarn stock-in/out records page (出入库记录)", CDlgTabYarnMgn::kInOutRecords},
               {"yarn sale records page (纱线销售记录)", CDlgTabYarnMgn::kSaleRecords}};
  const int runs = Runs();
  for (const auto& p : pages) {
    ASSERT_TRUE(host->ShowPage(p.page)) << p.name;
    QCoreApplication::processEvents();
    auto* page = dynamic_cast<CPagedGridPage*>(host->GetPage(p.page));
    ASSERT_NE(page, nullptr) << p.name;
    // The record searches over the whole year.
    if (auto* search = dynamic_cast<CDlgYarnRecordSearch*>(page))
      search->DateButton()->SetDateRange(COleDateTime(1970, 1, 1, 0, 0, 0), COleDateTime::GetCurrentTime());
    int count = 0;
    const auto medians = ThreePages(*page, runs, count);
    EXPECT_GT(count, 2) << p.name;
    EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0) << p.name;
    Report(p.name, medians, count, runs);
  }
  // 辅料库存 shows every accessory at once.
  ASSERT_TRUE(host->ShowPage(CDlgTabYarnMgn::kAccessoryStock));
  QCoreApplication::processEvents();
  auto* accessories = dynamic_cast<CDlgFuliaoKuCun*>(host->GetPage(CDlgTabYarnMgn::kAccessoryStock));
  ASSERT_NE(accessories, nullptr);
  const double accessoryStock = TimeAfterWrites([&] {
    accessories->QueryRecords();
    QCoreApplication::processEvents();
  });
  EXPECT_GT(accessories->Grid()->GetDataRowCount(), 0);
  std::cout << "accessory stock page (辅料库存, " << accessories->Grid()->GetDataRowCount() << " rows at once): median "
            << accessoryStock << " ms (" << runs << " runs; target 300 ms)\n";
}

// The stock document search of 入库 (function 212: its documents, then the lines of a page of
// them), the transfer records (240) and 辅料出入库记录 (233) through their pages over the whole year.
TEST_F(StockYearPagesBench, TheDocumentTransferAndAccessoryRecordPagesOnTheFirstMiddleAndLastPage) {
  RegisterYarnMgnPages();
  const int runs = Runs();
  const COleDateTime first(1970, 1, 1, 0, 0, 0), today = COleDateTime::GetCurrentTime();
  // Each page opens in a new frame, which the next one replaces: each is timed while it is open.
  auto* documents = OpenPage<CDlgSFMgnSearch>(212);
  ASSERT_NE(documents, nullptr);
  documents->m_btnRange.SetDateRange(first, today);
  ReportPanel(
      "stock document search page (入库), documents", [&](int n) { documents->QueryMainList(n); },
      [&] { return documents->LeftPaging().nPageCount; }, [&] { return documents->DocumentGrid(); }, runs);
  ReportPanel(
      "stock document search page (入库), the lines of the documents shown",
      [&](int n) { documents->QueryChildList(n); }, [&] { return documents->RightPaging().nPageCount; },
      [&] { return documents->LineGrid(); }, runs);
  auto* transfers = OpenPage<CDlgKCProinvtransRecords>(240);
  ASSERT_NE(transfers, nullptr);
  transfers->m_btnRange.SetDateRange(first, today);
  ReportPanel(
      "transfer records page", [&](int n) { transfers->SearchRecords(n); },
      [&] { return transfers->RecordPaging().nPageCount; }, [&] { return transfers->GetRecordGrid(); }, runs);
  auto* accessories = OpenPage<CDlgFuliaoRkOrCkRecordSearch>(233);
  ASSERT_NE(accessories, nullptr);
  accessories->DateButton()->SetDateRange(first, today);
  ReportPanel(
      "accessory records page (辅料出入库记录)", [&](int n) { accessories->QueryPage(n); },
      [&] { return accessories->Paging().nPageCount; }, [&] { return accessories->GetGridPanel(); }, runs);
}

TEST_F(StockYearPagesBench, TheYarnAccessoryDocumentAndTransferListsThroughTheirRequests) {
  const int runs = Runs();
  const auto between = [&] { WriteBetween(); };
  const CString body = CDBListRequestBody().ToJson();
  const CString from = DayBefore(365), to = DayBefore(0);
  constexpr int kSize = 50;
  const auto yarnStock = CountAndPages(
      runs, kSize,
      [&] {
        int n = 0;
        CDBYarnStockRecordsList::RequestCount(&n, CString(), 0, body);
        return n;
      },
      [&](int page) {
        GridTableMap rows;
        HttpData2Map statistics;
        CDBYarnStockRecordsList::RequestPageRows(&rows, &statistics, CString(), false, page, kSize, body);
        EXPECT_FALSE(rows.empty());
      },
      between);
  ReportList("yarn stock list (per lot)", yarnStock, runs);
  EXPECT_GT(yarnStock.rows, 2000);
  const auto yarnRecords = CountAndPages(
      runs, kSize,
      [&] {
        int n = 0;
        CDBYarnMgnRecordList::RequestCount(&n, from, to, CString(), body);
        return n;
      },
      [&](int page) {
        GridTableMap rows;
        HttpData2Map statistics;
        CDBYarnMgnRecordList::RequestPageRows(&rows, &statistics, from, to, CString(), page, kSize, body);
        EXPECT_FALSE(rows.empty());
      },
      between);
  ReportList("yarn stock-in/out records", yarnRecords, runs);
  // The accessory stock page asks every accessory's row at once.
  std::vector<double> accessoryStock;
  std::size_t accessories = 0;
  for (int r = 0; r < runs; ++r) {
    WriteBetween();
    accessoryStock.push_back(Millis([&] {
      CDBFuliaoKucunList list;
      list.RequestList(CString(), 1, kSize);
      GridTableMap rows;
      list.ToTableRows(rows);
      accessories = rows.size();
    }));
  }
  std::cout << "accessory stock (" << accessories << " rows at once): median " << Median(accessoryStock) << " ms ("
            << runs << " runs; target 300 ms)\n";
  const auto accessoryRecords = CountAndPages(
      runs, kSize, [&] { return CDBFuliaoRkOrCkList::RequestCount(CString(), from, to, body); },
      [&](int page) {
        CDBFuliaoRkOrCkList list;
        HttpData2Map statistics;
        list.RequestPage(CString(), from, to, kSize, page, body, &statistics);
        GridTableMap rows;
        list.ToTableRows(rows);
        EXPECT_FALSE(rows.empty());
      },
      between);
  ReportList("accessory records", accessoryRecords, runs);
  const SFMgnSearchParams search{u"RK", from, to, 1, body};
  const auto documents = CountAndPages(
      runs, kSize, [&] { return CDBSFMgnRecordList::RequestSearchCount(search); },
      [&](int page) {
        CDBSFMgnRecordList list;
        EXPECT_TRUE(list.RequestSearchPage(search, page, kSize));
      },
      between);
  ReportList("stock document search (入库)", documents, runs);
  TransferQueryBody transfers;
  transfers.factory = CString(Server().FactoryCode());
  transfers.dateBegin = from;
  transfers.dateEnd = to;
  const auto transferList = CountAndPages(
      runs, kSize, [&] { return CDBProinvtransRecordList::RequestCount(transfers.CountBody()); },
      [&](int page) {
        CDBProinvtransRecordList list;
        EXPECT_TRUE(list.RequestPage(transfers.PageBody(page, kSize)));
        GridTableMap rows;
        list.ToTableRows(rows);
      },
      between);
  ReportList("transfers", transferList, runs);
}

TEST_F(StockYearPagesBench, TheStockDetailPopUps) {
  const int runs = Runs();
  std::vector<double> detail, styleDetail;
  int lines = 0, rows = 0;
  for (int r = 0; r < runs; ++r) {
    WriteBetween();
    detail.push_back(Millis([&] {
      CDBSFMgnRecordsList list;
      // One of the year's busiest positions (five lines; the year holds none with more).
      list.RequestStockDetail(u"CP0001", u"成品仓", u"C01", CString(), u"M", u"BC001", 0);
      lines = static_cast<int>(list.GetCount());
    }));
    WriteBetween();
    styleDetail.push_back(Millis([&] {
      const CString body = CDBListRequestBody().ToJson();
      const int count = CDBKanBanKCDataList::RequestStyleDetailCount(u"CP0001", body);
      CDBKanBanKCDataList list;
      list.RequestStyleDetailPage(u"CP0001", body, 1, 50);
      rows = count;
    }));
  }
  EXPECT_GE(lines, 2);
  EXPECT_GT(rows, 0);
  std::cout << "stock row detail (" << lines << " lines): median " << Median(detail) << " ms; style detail (" << rows
            << " rows): median " << Median(styleDetail) << " ms (" << runs << " runs; target 200 ms)\n";
}

TEST_F(StockYearPagesBench, StartingAStockTakingOverTheYearsStock) {
  HttpsClient client(Server());
  client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  const int runs = Runs();
  std::vector<double> starts;
  for (int r = 0; r < runs; ++r) {
    HttpReply started;
    starts.push_back(Millis([&] { started = client.Call("POST", "/order/cy/inv/start/check", "", ""); }));
    ASSERT_TRUE(started.Ok()) << started.body.substr(0, 300);
    const std::string id =
        started.Data().IsInt64() ? std::to_string(started.Data().GetInt64()) : std::string(started.Data().GetString());
    ASSERT_TRUE(client.Call("POST", "/order/cy/inv/cancel/check", "Id=" + id, "").Ok());
  }
  std::cout << "starting a stock taking: median " << Median(starts) << " ms (" << runs << " runs; target 300 ms)\n";
}

TEST_F(StockYearPagesBench, TheStockTakingPageWithAnOpenTakingOfEveryPosition) {
  // The taking is started before the page opens, which then selects it.
  HttpsClient client(Server());
  client.timeoutSeconds = 600;
  client.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  ASSERT_TRUE(client.Call("POST", "/order/cy/inv/start/check", "", "").Ok());
  const int runs = Runs();
  auto* page = OpenPage<CDlgKCPD>(231);
  ASSERT_TRUE(page && page->Selected());
  const int id = page->Selected()->ID;
  std::vector<double> opened;
  int takings = 0, lines = 0;
  for (int r = 0; r < runs; ++r) {
    int open = 0;
    opened.push_back(Millis([&] {
      open = page->LoadTakings();
      page->LoadLines(open);
      QCoreApplication::processEvents();
    }));
    EXPECT_EQ(open, id);
    takings = static_cast<int>(page->Takings().GetCount());
    lines = page->GetRightPanel()->GetDataRowCount();
  }
  // The service's share: the lines' request alone.
  std::vector<double> service;
  for (int r = 0; r < runs; ++r)
    service.push_back(Millis(
        [&] { EXPECT_TRUE(client.Call("GET", "/order/cy/inv/get/child/list", "id=" + std::to_string(id)).Ok()); }));
  EXPECT_GT(takings, 0);
  EXPECT_GT(lines, 1000);
  EXPECT_TRUE(client.Call("POST", "/order/cy/inv/cancel/check", "Id=" + std::to_string(id), "").Ok());
  std::cout << "stock taking page (" << takings << " takings, the open one's " << lines << " lines): median "
            << Median(opened) << " ms (the lines' request alone " << Median(service) << " ms; " << runs
            << " runs; target 300 ms)\n";
}

// 入库管理's open document with lines of the year's styles booked into it, loaded as the page loads
// it: the document, its lines, their rows and the grid.
TEST_F(StockYearPagesBench, TheStockDocumentPageWithTwoThousandAndTenThousandLines) {
  RegisterRuzuzuZoriPages();
  RegisterPieceWorkPages();
  ASSERT_TRUE(OpenFrame());
  CDlgSFMgn* page = OpenStockDocumentsPage(ShowFunction(43));
  ASSERT_NE(page, nullptr);
  const CString code = page->Document().cCode;
  ASSERT_FALSE(code.IsEmpty());
  const int runs = Runs();
  // A year style's positions: two colours by five sizes.
  constexpr const char16_t* kSizes[] = {u"S", u"M", u"L", u"XL", u"XXL"};
  int booked = 0;
  for (const int size : {2000, 10000}) {
    CString lines;
    for (; booked < size; ++booked) {
      const int style = booked % 1000, slot = booked / 1000 % 10;
      CString line;
      line.Format(
          uR"(%s{"cKuanhao":"CP%04d","cMainClrName":"C%02d","cMainClrCylinder":"G1","cChiMa":"%s",)"
          uR"("cCusCode":"BC001","cCusName":"本厂库存","nJianshu":1,"fPrice":40,"cBarCode":"YEARDOC%d"})",
          lines.IsEmpty() ? u"" : u",", style + 1, 1 + (style + slot / 5) % 8, kSizes[slot % 5], booked);
      lines += line;
    }
    std::unique_ptr<CStandardResult> written(HttpPostGetResult(
        u"/basic/test/fg/lines/book", u"{\"cCode\":\"" + code + u"\",\"lines\":[" + lines + u"]}", u"", TRUE));
    ASSERT_TRUE(written && written->IsSuccess());
    const double loaded = TimeAfterWrites([&] {
      page->LoadDocument(CString());
      QCoreApplication::processEvents();
    });
    EXPECT_GE(static_cast<int>(page->Lines().GetCount()), size);
    EXPECT_GE(page->RowsGrid()->GetDataRowCount(), size);
    std::cout << "stock document page (入库管理), its document of " << page->Lines().GetCount()
              << " lines loaded: median " << loaded << " ms (" << runs << " runs; target 300 ms)\n";
  }
}

// The transfer page opened on the user's saved transfer of 200 lines over a year style's stock
// rows (the lines, then one stock request a line), and the style's stock lookup.
TEST_F(StockYearPagesBench, TheTransferPageAndItsStockLookupOnAYearStyle) {
  constexpr char16_t kStyle[] = u"CP0001";
  constexpr int kLines = 200;
  ASSERT_TRUE(OpenFrame());
  CDBProinvtransRecord header;
  int stockRows = 0;
  CString message;
  ASSERT_TRUE(SaveTransferOverStock(kStyle, kLines, header, stockRows, message)) << message.ToUtf8();

  const int runs = Runs();
  std::vector<double> opens, lookups;
  int lookupRows = 0;
  for (int r = 0; r < runs; ++r) {
    WriteBetween();
    const TransferPageOpening opened = OpenTransferPage(m_frame.get());
    ASSERT_GE(opened.millis, 0);
    opens.push_back(opened.millis);
    EXPECT_EQ(opened.code, header.cTransferCode);
    EXPECT_EQ(opened.rows, kLines + 1) << "the lines and one blank row";
    WriteBetween();
    CDlgKCProinvtransList lookup(m_frame.get());
    lookup.m_strStyle = kStyle;
    lookups.push_back(Millis([&] { ASSERT_TRUE(lookup.Create(CDlgKCProinvtransList::IDD, m_frame.get())); }));
    lookupRows = lookup.GetGridPanel()->GetDataRowCount();
    ASSERT_TRUE(loom::testing::WaitUntil([&] {
      QCoreApplication::processEvents();
      return lookup.PicturesDone();
    }));
    lookup.DestroyWindow();
  }
  EXPECT_GT(lookupRows, 0);
  std::cout << "transfer page opened on a saved transfer of " << kLines << " lines over " << stockRows
            << " stock rows: median " << Median(opens) << " ms (target 300 ms); the stock lookup of "
            << CString(kStyle).ToUtf8() << " (" << lookupRows << " rows): median " << Median(lookups)
            << " ms (target 200 ms; " << runs << " runs)\n";
}

// 辅料维护's whole list, and the accessory picker of 辅料出入库 opened from its cell with every
// accessory in its list.
TEST_F(StockYearPagesBench, TheAccessoryMasterAndTheAccessoryPicker) {
  RegisterYarnMgnPages();
  auto* master = OpenPage<CDlgFuliaoMgn>(232);
  ASSERT_NE(master, nullptr);
  const double listed = TimeAfterWrites([&] {
    master->QueryRecords();
    QCoreApplication::processEvents();
  });
  const int accessories = master->Grid()->GetDataRowCount();
  EXPECT_GE(accessories, 1000);
  const int runs = Runs();
  std::cout << "accessory master (辅料维护, " << accessories << " accessories at once): median " << listed << " ms ("
            << runs << " runs; target 300 ms)\n";

  auto* host = OpenPage<CDlgTabYarnMgn>(46);
  ASSERT_NE(host, nullptr);
  host->MoveWindow(0, 0, 1400, 800);
  ASSERT_TRUE(host->ShowPage(CDlgTabYarnMgn::kAccessoryInOut));
  QCoreApplication::processEvents();
  auto* page = dynamic_cast<CDlgFuliaoRkOrCk*>(host->GetPage(CDlgTabYarnMgn::kAccessoryInOut));
  ASSERT_NE(page, nullptr);
  CBCGPGridItem* cell = GetInputGridValueItem(page->GetCurrentForm(), u"cFuliaoNo");
  ASSERT_NE(cell, nullptr);
  std::vector<double> opened;
  int candidates = 0;
  for (int r = 0; r < runs; ++r) {
    WriteBetween();
    const PickerOpening picker = OpenAndClosePicker(cell);
    ASSERT_GE(picker.millis, 0) << "the cell opens its picker and a second press closes it";
    opened.push_back(picker.millis);
    candidates = picker.rows;
  }
  EXPECT_EQ(candidates, accessories);
  std::cout << "accessory picker (辅料出入库, " << candidates << " accessories): opened median " << Median(opened)
            << " ms (" << runs << " runs; target 200 ms)\n";
}

// 供应商对账管理 over the whole year with the accessory supplier selected, its 辅料出入库记录 opened from
// the toolbar (the tab and its first page), then that list's first, middle and last pages.
TEST_F(StockYearPagesBench, TheAccessorySuppliersMovementsFromTheSupplierReconciliationToolbar) {
  RegisterFinancialMgnPages();
  RegisterYarnMgnPages();
  ASSERT_TRUE(OpenFrame());
  auto* suppliers = dynamic_cast<CDlgSupplierMgnSearchTab*>(ShowFunction(236));
  ASSERT_NE(suppliers, nullptr);
  suppliers->RangeButton().SetDateRange(COleDateTime(1970, 1, 1, 0, 0, 0), COleDateTime::GetCurrentTime());
  ASSERT_TRUE(SelectOnAnyPage(*suppliers, *suppliers->Grid(), u"cSupplierName", u"义乌华达辅料"));
  const int runs = Runs();
  std::vector<double> opened;
  CDlgFuliaoRkOrCkRecordSearch* records = nullptr;
  for (int r = 0; r < runs; ++r) {
    WriteBetween();
    opened.push_back(Millis([&] {
      suppliers->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SUPPLIER_RECON_FULIAO, BN_CLICKED), 0);
      QCoreApplication::processEvents();
    }));
    records = dynamic_cast<CDlgFuliaoRkOrCkRecordSearch*>(m_template->GetView()->GetActivePage());
    ASSERT_NE(records, nullptr);
    EXPECT_GT(records->GetGridPanel()->GetDataRowCount(), 0);
  }
  std::cout << "supplier reconciliation's 辅料出入库记录 of 义乌华达辅料 opened from the toolbar: first "
            << opened.front() << " ms, median " << Median(opened) << " ms (" << runs << " runs; target 300 ms)\n";
  ReportPanel(
      "the accessory supplier's 辅料出入库记录", [&](int n) { records->QueryPage(n); },
      [&] { return records->Paging().nPageCount; }, [&] { return records->GetGridPanel(); }, runs);
}

}  // namespace
