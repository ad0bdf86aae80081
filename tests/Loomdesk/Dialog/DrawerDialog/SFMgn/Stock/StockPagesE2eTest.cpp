// The stock query and the stock taking through the frame against loomserve: the list with its
// paging, statistics and issuer flag, a row's orders and movements, the kanban cards, the stock
// change chart, and a stock taking started, counted by hand and through 盘点录入, saved, ended and
// cancelled, with the service gone too.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "AppHelpers.h"
#include "BCGPChart.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "CardGridBase.h"
#include "DBInventoryRecord.h"
#include "DBListBody.h"
#include "DBSFMgnInventory.h"
#include "DBSFMgnRecord.h"
#include "DlgBCGGrid.h"
#include "DlgKCPD.h"
#include "DlgKCPDInput.h"
#include "DlgKCSearchDetail.h"
#include "DlgKanBangModeDetail.h"
#include "DlgKuCunChart.h"
#include "DlgKuCunSearch.h"
#include "FileHelpers.h"
#include "GridMessages.h"
#include "HttpHelpers.h"
#include "MultiFoStockPages.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "RecordingPictureViewer.h"
#include "RequestLogSink.h"
#include "SFMgnPages.h"
#include "SFMgnStockRules.h"
#include "StandardResult.h"
#include "StyleCards.h"
#include "StyleDetailRules.h"
#include "WaitUntil.h"

namespace {

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

// The other styles named in these tests begin with KC-, KP- or KS-, so a search on this prefix
// leaves them out and the totals below can be worked out by hand.
constexpr char16_t kQueryStyle[] = u"KQ-";
// Both query documents book into this warehouse. Together with the style prefix it fences off the
// 37 positions from the seeded stock, so the expected counts do not depend on the seed.
constexpr char16_t kQueryWarehouse[] = u"查询仓";

// Reads a cell by its field name, so the checks do not depend on the order in which a grid shows
// its columns.
CString Cell(CDlgBCGGrid* grid, int row, const char16_t* field) {
  CString text;
  grid->GetCellText(text, row, field);
  return text;
}

// 37 positions of the styles KQ-01 … KQ-37 (M, 1 … 37 pieces, 2.5 a piece), the first two also in
// a second issuer's document, and order numbers on the lines.
std::string QueryDocuments() {
  // The result is one JSON array of two documents. The first holds the 37 generated lines, the
  // second a single line for another issuer, and the service is expected to answer the insert with
  // the number of documents, 2.
  std::string lines, second;
  for (int i = 1; i <= 37; ++i) {
    // The buffer has to hold a whole line, Chinese text in UTF-8 included, because snprintf cuts
    // off what does not fit and a cut line would make the JSON invalid.
    char line[512];
    std::snprintf(line, sizeof line,
                  R"(%s{"cKuanhao":"KQ-%02d","cCode":"WO-Q%02d","cCusCode":"BC001","cCusName":"本厂库存",)"
                  R"("cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白",)"
                  R"("cChiMa":"M","nJianshu":%d,"fPrice":%.2f})",
                  i == 1 ? "" : ",", i, i, i, i * 2.5);
    lines += line;
  }
  // KQ-01 again in the same colours, size and warehouse, but for issuer KH001, with 4 pieces worth
  // 10 in total. Merged, it falls into one row with the first document's KQ-01; per issuer, it
  // makes a second row.
  second =
      R"({"cKuanhao":"KQ-01","cCode":"WO-QX","cCusCode":"KH001","cCusName":"客户一","cMainClrName":"C01",)"
      R"("cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"M","nJianshu":4,"fPrice":10})";
  return R"([{"header":{"cCode":"RK-KQ-1","cType":"RK","cCangKu":"查询仓","dDate":"2026-01-10 08:00:00",)"
         R"("cMaker":"admin","bIsCheck":1},"lines":[)" +
         lines +
         R"(]},{"header":{"cCode":"RK-KQ-2","cType":"RK","cCangKu":"查询仓","dDate":"2026-01-11 08:00:00",)"
         R"("cMaker":"admin","bIsCheck":1},"lines":[)" +
         second + "]}]";
}

// Fixture of the stock tests. It puts the query documents into the service once, gives each test a
// way to open a prepared query page and to press buttons by message, and leaves no stock taking
// open behind it.
class StockPagesE2eTest : public PageE2eTest {
 protected:
  StockPagesE2eTest() : PageE2eTest({.screen = "loom_stock_screen"}) {}
  static void SetUpTestSuite() { PageE2eTest::SetUpTestSuite(); }
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterSFMgnPages();
    // 看板模式明细 opens from the kanban cards.
    RegisterMultiFoStockPages();
    // The flag outlives the fixture object, which is made anew for each test. Inserting the
    // documents again would double the pieces and the amount that the statistics test expects. It
    // is set after the assertion, so a failed insert is tried again by the next test.
    static bool inserted = false;
    if (!inserted) {
      ASSERT_EQ(
          HttpPostGetData(u"/basic/test/stock/documents/insert", CString(QueryDocuments().c_str()), CString(), TRUE),
          2);
      inserted = true;
    }
  }
  // A taking without an end date is still open, and a new one cannot be started while it is.
  // Cancelling the open ones here lets the next test start its own, even when this one stopped
  // halfway at a failed assertion.
  void TearDown() override {
    CDBInventoryRecordDataList takings;
    takings.RequestList(CString());
    for (int i = 0; i < static_cast<int>(takings.GetCount()); ++i)
      if (takings.GetAtIndex(i)->dDateEnd.IsEmpty()) CDBInventoryRecordData::RequestCancel(takings.GetAtIndex(i)->ID);
    PageE2eTest::TearDown();
  }
  // Sends the command straight to the page, so the handler runs whether or not the button is
  // visible. The taking test uses this to press 开始盘点 while it is hidden. Messages the handler
  // posted are pumped before the checks go on.
  static void Click(CWnd& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpEvents();
  }
  // The query page on the test's styles and warehouse, 15 rows a page.
  CDlgKuCunSearch* OpenQuery() {
    auto* page = OpenPage<CDlgKuCunSearch>(214);
    if (!page) return nullptr;
    tag_GridCtrl_TableAtrri attr;
    page->GetGridPanel()->GetTableAttrFromGrid(attr);
    attr.iPageRows = 15;
    attr.isShowSortBar = 1;  // the filter bar
    page->GetGridPanel()->SetTableAttrEx(attr, 2);
    page->m_editSearch.SetWindowText(kQueryStyle);
    page->m_comboWarehouse.SelectString(-1, kQueryWarehouse);
    page->QueryPage(1);
    return page;
  }
  // Stands for a click on the first column of a row. The tests pass its address with SendMessage,
  // which returns after the handler has run, so a local record lives long enough.
  static GridCellRecord RowRecord(int row) {
    GridCellRecord record;
    record.nRow = row;
    record.nColumn = 0;
    return record;
  }
};

// Works through the arithmetic of the inserted documents: 1 + 2 + … + 37 = 703 pieces and 4 of the
// second issuer make 707; 703 × 2.5 = 1757.50 and 10 make 1767.50.
TEST_F(StockPagesE2eTest, TheListPagesItsPositionsAndShowsTheServicesStatistics) {
  CDlgKuCunSearch* page = OpenQuery();
  ASSERT_NE(page, nullptr);
  // The warehouse box: 全部, then the dictionary's warehouses.
  CString first;
  page->m_comboWarehouse.GetLBText(0, first);
  EXPECT_EQ(first, u"全部");
  EXPECT_NE(page->m_comboWarehouse.FindStringExact(-1, u"A仓"), CB_ERR);
  // The 37 styles at 15 rows a page make pages of 15, 15 and 7 rows. The 7 also shows that the
  // list opens merged: with a row per issuer KQ-01 would count twice and the last page would hold
  // 8.
  EXPECT_EQ(page->Paging().nPageCount, 3);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 15);
  CString label;
  page->GetDlgItemText(CDlgKuCunSearch::IDC_KUCUN_STAT_PIECES, label);
  // Starts with the 4 pieces of the second issuer's KQ-01; the loop adds the 703 of the first
  // document.
  int pieces = 4;
  for (int i = 1; i <= 37; ++i) pieces += i;
  EXPECT_EQ(label, CString(u"款式总件数:") + CString(std::to_string(pieces).c_str()));
  page->GetDlgItemText(CDlgKuCunSearch::IDC_KUCUN_STAT_STYLES, label);
  // The style that two issuers hold counts once.
  EXPECT_EQ(label, u"款式数量:37");
  page->GetDlgItemText(CDlgKuCunSearch::IDC_KUCUN_STAT_AMOUNT, label);
  CString amount;
  // The label is compared with the figure the page received and then with the amount worked out by
  // hand, so a wrong label and a wrong figure from the service can be told apart.
  amount.Format(u"款式总金额:%.2f", page->Stock().dStyleAllAmount);
  EXPECT_EQ(label, amount);
  EXPECT_EQ(label, u"款式总金额:1767.50");
  page->QueryPage(3);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 7);
  // Page 4 lies past the last page, and the page falls back to page 1 instead of showing an empty
  // list.
  page->QueryPage(4);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  loom::ui::testing::SaveScreenshot(*m_frame, "kucun_list");

  // "全部" goes to the service as it stands; a quote in a filter keeps the body valid.
  ScopedRequestLog log;
  page->m_comboWarehouse.SetCurSel(0);
  // The quote has to reach the service as \" inside the JSON string. Sent bare it would end the
  // string early and break the body, so the text of the request is checked as well as the success
  // of the reply.
  page->GetGridPanel()->SetFilterBarText({{u"cKuanhao", u"KQ-0\""}});
  page->QueryPage(1);
  // The value is 全部 in UTF-8, percent-encoded in lower case. The page does not turn the choice
  // into an empty parameter.
  EXPECT_NE(log.Last("/order/cy/inv/count").find("cCangku=%e5%85%a8%e9%83%a8"), std::string::npos)
      << log.Last("/order/cy/inv/count");
  EXPECT_NE(log.Last("/order/cy/inv/count").find(R"("fuzzymatchMap": {"cKuanhao": "KQ-0\""})"), std::string::npos)
      << log.Last("/order/cy/inv/count");
  // The page count stays at 1 for this filter and does not drop to 0.
  EXPECT_EQ(page->Paging().nPageCount, 1);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::Success);
  // A null parameter changes nothing; a style from the order entry fills the edit and the filter.
  const int queries = log.Count("/order/cy/inv/list");
  page->SendMessage(UM_PAGE_OPEN_PARAM, 0, 0);
  EXPECT_EQ(log.Count("/order/cy/inv/list"), queries);
  const CString style = u"KQ-05";
  // The message carries the address of a CString. SendMessage waits for the handler, so the local
  // string is still there when the page reads it.
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&style), 0);
  CString typed;
  page->m_editSearch.GetWindowText(typed);
  // The one row left proves that the style replaced the old filter text too: with KQ-0" still in
  // the filter bar, KQ-05 would not be listed.
  EXPECT_EQ(typed, style);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 1);
  EXPECT_EQ(Cell(page->GetGridPanel(), 0, u"cKuanhao"), style);
  // Every return to the tab queries page 1.
  page->QueryPage(1);
  page->ShowWindow(SW_HIDE);
  // Counted after hiding, so the one extra request can come from showing the page again and not
  // from leaving it.
  const int before = log.Count("/order/cy/inv/list");
  page->ShowWindow(SW_SHOW);
  EXPECT_EQ(log.Count("/order/cy/inv/list"), before + 1);
}

// The list and its count send bFDF 0 per issuer and 1 merged; a row's click and detail the other
// way round, and both show that row's own lines.
TEST_F(StockPagesE2eTest, TheClickAndTheDetailSendTheIssuerFlagOppositeToTheList) {
  CDlgKuCunSearch* page = OpenQuery();
  ASSERT_NE(page, nullptr);
  // The recorder takes the place of the picture viewer, so the orders a row click asks for can be
  // read back without looking at a window. The maker is emptied again at the end of the test.
  RegisterToolWindowMaker(kOrderPictureWindowKey, [] { return std::make_unique<CRecordingPictureViewer>(); });
  theApp().m_sysSet.SYS_ShowPic = 1;
  page->GetGridPanel()->SetFilterBarText({{u"cKuanhao", u"KQ-01"}});
  // One row for each way to list KQ-01. Merged, it is a single row with the orders of both
  // issuers; per issuer there are two rows, and row 0 leads to WO-Q01 alone.
  struct Case {
    bool perIssuer;
    const char* flag;          // the list's and the count's
    const char* positionFlag;  // the row click's and the detail's
    int rows;
    std::vector<CString> orders;
  };
  for (const Case& c :
       {Case{false, "bFDF=1", "bFDF=0", 1, {u"WO-Q01", u"WO-QX"}}, Case{true, "bFDF=0", "bFDF=1", 2, {u"WO-Q01"}}}) {
    SCOPED_TRACE(c.flag);
    // The command switches the mode over and does not set it, so it runs only when the page is not
    // yet in the mode of this case. Running it regardless would make the result depend on the mode
    // left by the step before.
    if (page->IsPerIssuer() != (c.perIssuer ? TRUE : FALSE))
      page->RunMoreCommand(CDlgKuCunSearch::IDC_KUCUN_PER_ISSUER);
    ScopedRequestLog log;
    page->QueryPage(1);
    EXPECT_NE(log.Last("/order/cy/inv/count").find(c.flag), std::string::npos);
    EXPECT_NE(log.Last("/order/cy/inv/list").find(c.flag), std::string::npos);
    ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), c.rows);
    // The recorder's list is shared by its instances, so what the previous case asked for is
    // dropped before the click.
    CRecordingPictureViewer::Requests().clear();
    GridCellRecord row = RowRecord(0);
    page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->GetGridPanel()), reinterpret_cast<LPARAM>(&row));
    EXPECT_NE(log.Last("/order/cy/get/weaveorder/from/inv").find(c.positionFlag), std::string::npos);
    std::vector<CString> shown;
    for (const PictureRequest& request : CRecordingPictureViewer::Requests()) shown.push_back(request.order);
    EXPECT_EQ(shown, c.orders);
    // Starts at a value no grid can return. If the detail never opens, the callback does not run
    // and the row count check fails.
    int detailRows = -1;
    // The answer is set up before the double click because the dialog is modal: SendMessage comes
    // back only after it has closed, and the checks have to run while it is open.
    m_responder.AnswerDialog(u"CDlgKCSearchDetail", IDCANCEL, [&](CWnd& dialog) {
      auto& detail = dynamic_cast<CDlgKCSearchDetail&>(dialog);
      detailRows = detail.GetPanel()->GetDataRowCount();
      // The first line is the one of the first document in both modes: 1 piece at 2.50, its type
      // RK shown as 入库. The second issuer's line, 4 pieces at 10, adds a second row in merged
      // mode.
      EXPECT_EQ(Cell(detail.GetPanel(), 0, u"nJianshu"), u"1");
      EXPECT_EQ(Cell(detail.GetPanel(), 0, u"cType"), u"入库");
      EXPECT_EQ(Cell(detail.GetPanel(), 0, u"fPrice"), u"2.50");
      if (c.perIssuer) loom::ui::testing::SaveScreenshot(dialog, "kucun_detail");
      return 0;
    });
    page->SendMessage(UM_GRID_DBLCLK, reinterpret_cast<WPARAM>(page->GetGridPanel()), reinterpret_cast<LPARAM>(&row));
    EXPECT_NE(log.Last("/order/cy/inv/detail").find(c.positionFlag), std::string::npos);
    EXPECT_EQ(detailRows, c.perIssuer ? 1 : 2);
  }
  // A position without movements opens an empty detail.
  CDlgKCSearchDetail empty(nullptr);
  empty.cKuanhao = u"KQ-NONE";
  empty.cCangKu = kQueryWarehouse;
  int emptyRows = -1;
  m_responder.AnswerDialog(u"CDlgKCSearchDetail", IDCANCEL, [&](CWnd& dialog) {
    emptyRows = dynamic_cast<CDlgKCSearchDetail&>(dialog).GetPanel()->GetDataRowCount();
    return 0;
  });
  empty.DoModal();
  EXPECT_EQ(emptyRows, 0);
  RegisterToolWindowMaker(kOrderPictureWindowKey, {});
}

// Switching to cards runs the same search in another form: the statistics have to stay, while the
// rows of the grid list give way to the cards.
TEST_F(StockPagesE2eTest, TheKanbanShowsACardPerStyleAndItsStatisticsAreTheSearches) {
  CDlgKuCunSearch* page = OpenQuery();
  ASSERT_NE(page, nullptr);
  const int styles = page->Stock().nStyleNums;
  page->RunMoreCommand(CDlgKuCunSearch::IDC_KUCUN_KANBAN);
  ASSERT_TRUE(page->IsKanban());
  EXPECT_FALSE(page->GetGridPanel()->IsWindowVisible());
  EXPECT_TRUE(page->GetCardGrid()->IsWindowVisible());
  EXPECT_GE(page->CardsPerRow(), 1);
  // One card per style, so KQ-01 with its two issuers is one card. The number is held to a page of
  // cards, which depends on the window's size, hence the minimum.
  EXPECT_EQ(static_cast<int>(page->Cards().size()), std::min(page->PageRows(), 37));
  EXPECT_EQ(page->Stock().nStyleNums, styles) << "the statistics are the same search's";
  EXPECT_EQ(page->Stock().GetCount(), 0);
  // The pictures arrive after the query has returned. Waiting until none is pending keeps
  // half-loaded cards out of the screenshot.
  ASSERT_TRUE(WaitUntil([&] { return page->PendingPictures() <= 0; }));
  loom::ui::testing::SaveScreenshot(*m_frame, "kucun_cards");
  // An empty slot, then a card.
  CardClickInfo empty;
  // A row far below the last card, as when the empty area is clicked. The page answers with a tip
  // and opens no dialog.
  empty.nRow = 1000;
  CloseTips();
  page->SendMessage(UM_CARD_DBLCLK, 0, reinterpret_cast<LPARAM>(&empty));
  EXPECT_EQ(LastTip(), u"请选择数据!");
  CString shownStyle;
  m_responder.AnswerDialog(u"CDlgKanBangModeDetail", IDCANCEL, [&](CWnd& dialog) {
    shownStyle = dynamic_cast<CDlgKanBangModeDetail&>(dialog).m_strStyleNo;
    return 0;
  });
  // Left at its defaults, the record stands for the first slot, which is why the dialog is
  // expected to show the style of the first card.
  CardClickInfo card;
  page->SendMessage(UM_CARD_DBLCLK, 0, reinterpret_cast<LPARAM>(&card));
  EXPECT_EQ(shownStyle, page->Cards().front()->cKuanhao);
  // The menu: the chart always, the transfers with their rights (the administrator holds them).
  std::vector<UINT> commands;
  for (int i = 0; i < static_cast<int>(page->MoreMenu().GetMenuItemCount()); ++i)
    commands.push_back(page->MoreMenu().GetMenuItemID(i));
  // Compares the order as well as the contents, so a menu item that is added, moved or hidden by a
  // missing right shows up here.
  EXPECT_EQ(commands, (std::vector<UINT>{CDlgKuCunSearch::ID_KUCUN_CHART, CDlgKuCunSearch::ID_KUCUN_TRANSFER,
                                         CDlgKuCunSearch::ID_KUCUN_TRANSFER_RECORDS,
                                         CDlgKuCunSearch::IDC_KUCUN_PER_ISSUER, CDlgKuCunSearch::IDC_KUCUN_KANBAN}));
  page->RunMoreCommand(CDlgKuCunSearch::IDC_KUCUN_KANBAN);
  EXPECT_FALSE(page->IsKanban());
  EXPECT_TRUE(page->GetGridPanel()->IsWindowVisible());
}

// The seed's styles as cards: a main picture comes from storage into its style's cache folder; a
// cached copy with the listed digest (given in upper case) is not fetched again; the picture whose
// path climbs out of its folder is refused.
TEST_F(StockPagesE2eTest, SeededCardPicturesComeFromStorageOrTheCacheAndAClimbingPathIsRefused) {
  namespace fs = std::filesystem;
  CDlgKuCunSearch* page = OpenQuery();
  ASSERT_NE(page, nullptr);
  page->RunMoreCommand(CDlgKuCunSearch::IDC_KUCUN_KANBAN);
  ASSERT_TRUE(page->IsKanban());
  ASSERT_TRUE(WaitUntil([&] { return page->PendingPictures() <= 0; }));
  // The seeded styles are looked for across the warehouses; the test's own warehouse, still
  // selected by OpenQuery, holds the KQ- styles.
  page->m_comboWarehouse.SelectString(-1, u"全部");
  // Narrows the cards to one style and waits until its picture has been dealt with, fetched or
  // refused, before the caller looks at the disk.
  const auto show = [&](const char16_t* style) {
    page->m_editSearch.SetWindowText(style);
    page->QueryPage(1);
    EXPECT_EQ(static_cast<int>(page->Cards().size()), 1) << CString(style).ToUtf8();
    EXPECT_TRUE(WaitUntil([&] { return page->PendingPictures() <= 0; }));
    PumpEvents();
  };
  const CString root = GetModuleFolderPath(CString());
  // The module folder ends with a separator, which is cut off before the path serves as the data
  // root.
  const CString dataRoot = root.Left(root.GetLength() - 1);
  const fs::path first = DiskPath(StylePictureCacheFolder(dataRoot, u"KC-2026-01") + u"KC-2026-01.png");
  // Without a cached copy the file can only be there afterwards if it was fetched.
  fs::remove(first);
  show(u"KC-2026-01");
  ASSERT_TRUE(fs::exists(first));
  // Set back by a day so that a second download, which would write the file anew, shows in its
  // time. An unchanged time proves that the cached copy was used.
  const auto old = fs::last_write_time(first) - std::chrono::hours(24);
  fs::last_write_time(first, old);
  show(u"KC-2026-01");
  EXPECT_EQ(fs::last_write_time(first), old) << "the cached copy was kept";
  const CString last = StylePictureCacheFolder(dataRoot, u"KC-2026-30");
  show(u"KC-2026-30");
  // The refused picture may not be stored under the style's own folder either, so both places are
  // checked.
  EXPECT_FALSE(fs::exists(DiskPath(last + u"KC-2026-30.png")));
  // The folder the climbing key names: 款式库/图片文件.
  EXPECT_FALSE(fs::exists(DiskPath(last).parent_path().parent_path().parent_path() / "图片文件" / "KC-2026-30.png"));
}

TEST_F(StockPagesE2eTest, TheChartLabelsItsPeriodsAndAsksAgainOnEveryChange) {
  struct Label {
    int type, number;
    const char16_t* text;
  };
  // Type 0 numbers quarters, 1 half-years and 2 months. A number past the end, such as quarter 5
  // or half-year 3, and an unknown type such as 3 give an empty label.
  for (const Label& l : {Label{0, 1, u"一季度"}, Label{0, 4, u"四季度"}, Label{0, 5, u""}, Label{1, 2, u"下半年"},
                         Label{1, 3, u""}, Label{2, 12, u"12月"}, Label{3, 1, u""}}) {
    SCOPED_TRACE(l.number);
    EXPECT_EQ(CDlgKuCunChart::PeriodLabel(l.type, l.number), l.text);
  }
  CDlgKuCunSearch* page = OpenQuery();
  ASSERT_NE(page, nullptr);
  m_responder.AnswerDialog(u"CDlgKuCunChart", IDCANCEL, [&](CWnd& dialog) {
    auto& chart = dynamic_cast<CDlgKuCunChart&>(dialog);
    // The test asks the service for the same figures itself and holds the chart against them, so
    // the check does not rest on fixed numbers that the seed could change.
    const auto periods = CDBSFMgnInventoryList::RequestChangeStatistics(0);
    // The two series are looked up once and used after the chart has asked again, so a refresh has
    // to refill the same series objects and not replace them.
    CBCGPChartSeries* pieces = chart.Series(u"款式总件数");
    CBCGPChartSeries* amount = chart.Series(u"款式总金额");
    EXPECT_EQ(pieces->GetDataPointCount(), static_cast<int>(periods.size()));
    EXPECT_EQ(pieces->GetDataPointCategoryName(0), u"一季度");
    // The last point is compared with the last entry by key, which ties the order of the points to
    // the order of the periods.
    EXPECT_EQ(pieces->GetDataPointValue(pieces->GetDataPointCount() - 1).GetValue(),
              periods.rbegin()->second.nAllJianshu);
    loom::ui::testing::SaveScreenshot(dialog, "kucun_chart");
    const int asked = chart.Requests();
    chart.CheckDlgButton(CDlgKuCunChart::IDC_KUCUN_CHART_AMOUNT, BST_UNCHECKED);
    // CheckDlgButton changes the mark but sends no notification, so the click that a user would
    // cause is sent separately. Unchecked, the amount series is emptied while the pieces keep
    // their points.
    chart.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgKuCunChart::IDC_KUCUN_CHART_AMOUNT, BN_CLICKED), 0);
    EXPECT_EQ(chart.Requests(), asked + 1);
    EXPECT_EQ(amount->GetDataPointCount(), 0);
    EXPECT_EQ(pieces->GetDataPointCount(), static_cast<int>(periods.size()));
    CWnd* period = chart.GetDlgItem(CDlgKuCunChart::IDC_KUCUN_CHART_PERIOD);
    static_cast<CComboBox*>(period)->SetCurSel(2);
    // SetCurSel does not notify the parent either. Index 2 is the monthly view and matches the 2
    // passed to RequestChangeStatistics below.
    chart.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgKuCunChart::IDC_KUCUN_CHART_PERIOD, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(period->GetSafeHwnd()));
    EXPECT_EQ(chart.Requests(), asked + 2);
    const auto months = CDBSFMgnInventoryList::RequestChangeStatistics(2);
    EXPECT_EQ(pieces->GetDataPointCount(), static_cast<int>(months.size()));
    EXPECT_EQ(pieces->GetDataPointCategoryName(0), u"1月");
    return 0;
  });
  page->RunMoreCommand(CDlgKuCunSearch::ID_KUCUN_CHART);
  // No answer left over means that the chart did open and the checks inside the callback ran;
  // otherwise the test would pass without them.
  EXPECT_EQ(m_responder.Pending(), 0u);
}

// Follows one taking from start to end. Each step uses the state the step before left, so their
// order matters: the typed 3 must outlive the count entries, and the 1 set later is what the end
// has to save.
TEST_F(StockPagesE2eTest, ATakingIsStartedCountedSavedAndEnded) {
  auto* page = OpenPage<CDlgKCPD>(231);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Selected(), nullptr);
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_START)->IsWindowVisible());
  EXPECT_FALSE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_END)->IsWindowVisible());
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_SAVE);
  EXPECT_EQ(LastTip(), u"没有选择盘点记录！");
  // The seed's ended taking: its lines read-only, no save.
  GridCellRecord first = RowRecord(0);
  page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->GetLeftPanel()), reinterpret_cast<LPARAM>(&first));
  ASSERT_NE(page->Selected(), nullptr);
  EXPECT_FALSE(page->Selected()->dDateEnd.IsEmpty());
  EXPECT_GT(page->GetRightPanel()->GetDataRowCount(), 0);
  // The reply to the message box is queued first, because the click does not return until the box
  // has been answered.
  m_responder.AnswerMessageBox(IDOK);
  Click(*page, CDlgKCPD::IDC_KCPD_SAVE);
  EXPECT_EQ(m_responder.MessageTexts().back(), u"当前盘点记录已完结，禁止修改！");

  // Started: every stock row with pieces is a line; the document page's bookings are refused.
  Click(*page, CDlgKCPD::IDC_KCPD_START);
  ASSERT_NE(page->Selected(), nullptr);
  EXPECT_TRUE(page->Selected()->dDateEnd.IsEmpty());
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_END)->IsWindowVisible());
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_CANCEL)->IsWindowVisible());
  EXPECT_FALSE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_START)->IsWindowVisible());
  // Kept as the base for the rows added later: the new lines are expected directly after the
  // existing ones, from this index on.
  const int lines = page->GetRightPanel()->GetDataRowCount();
  EXPECT_GE(lines, 37);
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 1);
  m_responder.AnswerMessageBox(IDOK);
  // The button is hidden by now, but the command still reaches the page, which must refuse a
  // second taking while the first is open.
  Click(*page, CDlgKCPD::IDC_KCPD_START);
  EXPECT_EQ(m_responder.MessageTexts().back(), u"请结束上次盘点记录后重新开始盘点！");
  loom::ui::testing::SaveScreenshot(*m_frame, "kcpd_page");

  // A letter after a digit is emptied.
  CDlgBCGGrid* grid = page->GetRightPanel();
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"nJianshu_real"));
  // Imitates a user's edit: the text is put into the cell and the change is then reported to the
  // page, whose handler checks the digits. The places below that call SetCellText alone go past
  // this check.
  auto type = [&](int row, const CString& text) {
    grid->SetCellText(text, row, u"nJianshu_real");
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    info.nCol = column;
    page->SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&info));
  };
  CloseTips();
  type(0, u"3x");
  EXPECT_EQ(Cell(grid, 0, u"nJianshu_real"), u"");
  EXPECT_EQ(LastTip(), u"请输入数字！");
  type(0, u"3");

  // 盘点录入 twice: two new lines 0 and -1, then -2; the warehouse is offered again.
  std::vector<CString> offered;
  auto entry = [&](const std::vector<std::pair<const char16_t*, const char16_t*>>& cells) {
    // Each entry queues its own answer before the click. The cells are copied into the callback
    // and the remaining variables are reached by reference, so the warehouses offered by both
    // dialogs gather in one list.
    m_responder.AnswerDialog(u"CDlgKCPDInput", IDOK, [&, cells](CWnd& dialog) {
      auto& input = dynamic_cast<CDlgKCPDInput&>(dialog);
      CString warehouse;
      input.m_editWarehouse.GetWindowText(warehouse);
      // Read before the callback types a warehouse of its own, so it is what the dialog offered by
      // itself.
      offered.push_back(warehouse);
      input.m_editStyle.SetWindowText(u"KS-NEW");
      input.LoadStyleColours();
      EXPECT_EQ(input.GetPanel()->GetDataRowCount(), 6) << "a style without details";
      input.m_editWarehouse.SetWindowText(u"A仓");
      input.GetPanel()->SetCellText(u"C09", 0, u"cMainClrName");
      // Of the sizes given first, S with 2 and XXL with 5 become lines; 0, an empty cell and the
      // letter x make none. The second entry adds M with 4, so three lines are new in total.
      for (const auto& [size, count] : cells) input.GetPanel()->SetCellText(count, 0, size);
      if (offered.size() == 1) loom::ui::testing::SaveScreenshot(dialog, "kcpd_input");
      input.OnConfirm();
      return IDOK;
    });
    Click(*page, CDlgKCPD::IDC_KCPD_COUNT_ENTRY);
  };
  entry({{u"S", u"2"}, {u"M", u"0"}, {u"L", u""}, {u"XL", u"x"}, {u"XXL", u"5"}});
  entry({{u"M", u"4"}});
  EXPECT_EQ(offered, (std::vector<CString>{CDlgKCPD::LastWarehouse() == u"A仓" ? CString() : CString(), u"A仓"}));
  ASSERT_EQ(page->GetRightPanel()->GetDataRowCount(), lines + 3);
  std::vector<CString> ids;
  for (int row = lines; row < lines + 3; ++row) ids.push_back(Cell(page->GetRightPanel(), row, u"ID"));
  // New lines carry numbers counting down from 0 until they are saved, which keeps them apart from
  // each other and from stored lines, whose ids are above 0.
  EXPECT_EQ(ids, (std::vector<CString>{u"0", u"-1", u"-2"}));
  EXPECT_EQ(Cell(page->GetRightPanel(), 0, u"nJianshu_real"), u"3") << "the typed count was carried";

  // 保存: every row goes; the new lines come back with their ids.
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_SAVE);
  EXPECT_EQ(LastTip(), u"保存成功！");
  EXPECT_EQ(TipLevel(u"保存成功！"), TipLevelOfColour(kTipRed)) << "the page tells a save in red";
  ASSERT_EQ(page->GetRightPanel()->GetDataRowCount(), lines + 3);
  for (int row = lines; row < lines + 3; ++row) EXPECT_GT(CountEntryNumber(Cell(page->GetRightPanel(), row, u"ID")), 0);
  // Read back from the service, since the grid alone would not prove that the count was stored.
  CDBInventoryRecordsDataList stored;
  stored.RequestList(page->Selected()->ID);
  EXPECT_EQ(stored.GetAtIndex(0)->nJianshu_real, 3);

  // A count that is not digits stops 结束盘点 before anything is sent.
  grid->SetCellText(u"1a", 0, u"nJianshu_real");
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_END);
  EXPECT_NE(LastTip().Find(u"请输入数字！"), -1) << LastTip().ToUtf8();
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 1);
  grid->SetCellText(u"1", 0, u"nJianshu_real");

  // The end refused after the save: the counts are in, the taking stays open.
  const int id = page->Selected()->ID;
  // Tells the test service to answer the next call for ending a taking with a refusal, once. The
  // save sent before it goes through, which produces the state between the two calls. The
  // unique_ptr frees the reply.
  std::unique_ptr<CStandardResult>(HttpGetResult(
      u"/basic/test/next/reply", u"&path=%2Forder%2Fcy%2Finv%2Fend%2Fcheck&mesg=refused&n=1", FALSE, CString()));
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_END);
  EXPECT_NE(LastTip().Find(u"已保存"), -1) << LastTip().ToUtf8();
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 1);
  // Emptied before asking again, so that index 0 cannot be the row with 3 read earlier.
  stored.DeleteAll();
  stored.RequestList(id);
  EXPECT_EQ(stored.GetAtIndex(0)->nJianshu_real, 1);

  // Ended: the lines stay on view read-only, 开始盘点 shows.
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_END);
  EXPECT_EQ(LastTip(), u"操作成功！");
  EXPECT_EQ(TipLevel(u"操作成功！"), TipLevelOfColour(kTipRed)) << "the page tells the end in red";
  EXPECT_NE(m_responder.MessageTexts().back().Find(u"是否结束"), -1);
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 0);
  // With nothing selected the page is back at its starting state, although the lines of the ended
  // taking remain on view.
  EXPECT_EQ(page->Selected(), nullptr);
  EXPECT_EQ(page->GetRightPanel()->GetDataRowCount(), lines + 3);
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_START)->IsWindowVisible());
  tag_GridCtrl_TableAtrri attr;
  page->GetRightPanel()->GetTableAttrFromGrid(attr);
  // The column of the counts is switched to read-only in the grid's own attributes, so the ended
  // taking cannot be typed into.
  EXPECT_EQ(attr.mapColumns[u"nJianshu_real"].isEdit, 0);
}

TEST_F(StockPagesE2eTest, AnOpenTakingIsSelectedAtStartAndCancelledOnlyWhenConfirmed) {
  // Started without the page, as if left open by an earlier session, so the page has to find it by
  // itself when it opens.
  ASSERT_TRUE(CDBInventoryRecordData::RequestStart()->IsSuccess());
  auto* page = OpenPage<CDlgKCPD>(231);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Selected(), nullptr);
  EXPECT_TRUE(page->Selected()->dDateEnd.IsEmpty());
  EXPECT_GT(page->GetRightPanel()->GetDataRowCount(), 0);
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_CANCEL)->IsWindowVisible());
  // Answering no must leave the taking open at the service; the same click answered with yes then
  // cancels it.
  m_responder.AnswerMessageBox(IDNO);
  Click(*page, CDlgKCPD::IDC_KCPD_CANCEL);
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 1);
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, CDlgKCPD::IDC_KCPD_CANCEL);
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 0);
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_START)->IsWindowVisible());
  EXPECT_GT(page->GetRightPanel()->GetDataRowCount(), 0) << "the next taking's lines";
}

// The requests fail once the service is stopped. What is checked is that the typed count and the
// buttons of the open taking stay, so the user can try again.
TEST_F(StockPagesE2eTest, WithTheServiceGoneThePagesShowEmptyViewsAndKeepTheirTexts) {
  CDlgKuCunSearch* query = OpenQuery();
  ASSERT_NE(query, nullptr);
  ASSERT_TRUE(CDBInventoryRecordData::RequestStart()->IsSuccess());
  // The frame is closed so that the stock taking opens in a new one and picks up the taking that
  // was just started.
  CloseFrame();
  auto* page = OpenPage<CDlgKCPD>(231);
  ASSERT_NE(page, nullptr);
  page->GetRightPanel()->SetCellText(u"9", 0, u"nJianshu_real");
  Server().Stop();
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_SAVE);
  // Looked for among the tips and not as the last one, because the failed request can bring up
  // tips of its own.
  EXPECT_NE(std::find(TipTexts().begin(), TipTexts().end(), CString(u"保存失败，请重试！")), TipTexts().end());
  EXPECT_EQ(Cell(page->GetRightPanel(), 0, u"nJianshu_real"), u"9");
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, CDlgKCPD::IDC_KCPD_END);
  EXPECT_EQ(Cell(page->GetRightPanel(), 0, u"nJianshu_real"), u"9");
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_END)->IsWindowVisible());
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, CDlgKCPD::IDC_KCPD_CANCEL);
  // The button still showing means that the page did not take the failed cancel for a success.
  EXPECT_TRUE(page->GetDlgItem(CDlgKCPD::IDC_KCPD_CANCEL)->IsWindowVisible());
  CloseFrame();
  // The service has to be back before the test ends: TearDown asks it for the open takings and
  // cancels the one started here. The port is passed on again and a new login made, so that
  // requests reach the restarted service.
  Server().Restart();
  UsePort(Server().Port());
  ASSERT_TRUE(Login(Server().AdminPassword()));
}

// Ending a taking books what was counted: a shortfall goes out with its share of the value and
// weight, a surplus comes in at the row's value a piece, and a line left uncounted (no pieces, no
// reason) keeps its stock.
TEST_F(StockPagesE2eTest, EndingATakingBooksTheCountedDifferences) {
  // A warehouse and style of its own keep these bookings apart from the query tests. Size S has 8
  // pieces worth 80 and weighing 4, M has 5 worth 50 and weighing 2.5, and L has 3 without value
  // or weight.
  ASSERT_EQ(HttpPostGetData(
                u"/basic/test/stock/documents/insert",
                uR"([{"header":{"cCode":"RK-KP-1","cType":"RK","cCangKu":"盘点仓","dDate":"2026-12-18 08:00:00",)"
                uR"("cMaker":"admin","bIsCheck":1},"lines":[)"
                uR"({"cKuanhao":"KP-01","cCusCode":"KH001","cCusName":"杭州丝路服饰","cMainClrName":"C01",)"
                uR"("cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"S","nJianshu":8,)"
                uR"("fPrice":80.0,"fWeight":4.0},)"
                uR"({"cKuanhao":"KP-01","cCusCode":"KH001","cCusName":"杭州丝路服饰","cMainClrName":"C01",)"
                uR"("cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"M","nJianshu":5,)"
                uR"("fPrice":50.0,"fWeight":2.5},)"
                uR"({"cKuanhao":"KP-01","cCusCode":"KH001","cCusName":"杭州丝路服饰","cMainClrName":"C01",)"
                uR"("cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"L","nJianshu":3}]}])",
                CString(), TRUE),
            1);
  // Asks the service afresh on each call and adds up pieces, value and weight of one size, so the
  // result holds even if a size is spread over several rows. A size without stock gives zeros.
  const auto stock = [](const char16_t* size) {
    CDBSFMgnInventoryList rows;
    rows.RequestPage(u"KP-01", u"盘点仓", 1, 1, 1, 100, CDBListRequestBody());
    std::tuple<int, double, double> sums{0, 0.0, 0.0};
    for (int i = 0; i < rows.GetCount(); ++i)
      if (const CDBSFMgnInventory* row = rows.GetAtIndex(i); row->cChiMa == size) {
        std::get<0>(sums) += row->nJianshu;
        std::get<1>(sums) += row->fAllAmount;
        std::get<2>(sums) += row->fAllWeight;
      }
    return sums;
  };
  auto* page = OpenPage<CDlgKCPD>(231);
  ASSERT_NE(page, nullptr);
  Click(*page, CDlgKCPD::IDC_KCPD_START);
  ASSERT_NE(page->Selected(), nullptr);
  CDlgBCGGrid* grid = page->GetRightPanel();
  // The right grid holds the stock of the other warehouses too, so the row is searched by style
  // and size; -1 means that it is not there.
  const auto rowOf = [&](const char16_t* size) {
    for (int row = 0; row < grid->GetDataRowCount(); ++row)
      if (Cell(grid, row, u"cKuanhao") == u"KP-01" && Cell(grid, row, u"cChiMa") == size) return row;
    return -1;
  };
  ASSERT_GE(rowOf(u"S"), 0);
  ASSERT_GE(rowOf(u"L"), 0);
  EXPECT_EQ(Cell(grid, rowOf(u"S"), u"nJianshu_kc"), u"8");
  // One of each case: S is counted one short, with a reason, M one over, and L is left as it is.
  grid->SetCellText(u"7", rowOf(u"S"), u"nJianshu_real");
  grid->SetCellText(u"少一件", rowOf(u"S"), u"cReason");
  grid->SetCellText(u"6", rowOf(u"M"), u"nJianshu_real");
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_SAVE);
  EXPECT_EQ(LastTip(), u"保存成功！");
  EXPECT_EQ(std::get<0>(stock(u"S")), 8) << "a save books nothing";

  // Taken before the end, because the page clears its selection then and the document codes below
  // are built from this id.
  const int id = page->Selected()->ID;
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  Click(*page, CDlgKCPD::IDC_KCPD_END);
  EXPECT_EQ(LastTip(), u"操作成功！");
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 0);
  // One piece of eight leaves with its share: 80 × 7 / 8 = 70 and 4 × 7 / 8 = 3.5.
  const auto [sPieces, sAmount, sWeight] = stock(u"S");
  EXPECT_EQ(sPieces, 7);
  EXPECT_DOUBLE_EQ(sAmount, 70.0);
  EXPECT_DOUBLE_EQ(sWeight, 3.5);
  // The extra piece comes in at the row's own rate: 50 / 5 = 10 in value and 2.5 / 5 = 0.5 in
  // weight, which makes 60 and 3.
  const auto [mPieces, mAmount, mWeight] = stock(u"M");
  EXPECT_EQ(mPieces, 6);
  EXPECT_DOUBLE_EQ(mAmount, 60.0);
  EXPECT_DOUBLE_EQ(mWeight, 3.0);
  EXPECT_EQ(std::get<0>(stock(u"L")), 3) << "not counted, not booked";
  // The differences are lines of the taking's own stock documents.
  for (const auto& [type, size] : {std::pair{u"CK", u"S"}, std::pair{u"RK", u"M"}}) {
    CString code;
    code.Format(u"PD%s-%d", type, id);
    CDBSFMgnRecordsList lines;
    lines.RequestByDocument(code);
    ASSERT_EQ(lines.GetCount(), 1) << code.ToUtf8();
    EXPECT_EQ(lines.GetAtIndex(0)->cChiMa, size);
    // Both documents hold 1 piece as a positive number; the type of the document tells whether it
    // went out or came in. The line keeps the issuer of the stock it corrects.
    EXPECT_EQ(lines.GetAtIndex(0)->nJianshu, 1);
    EXPECT_EQ(lines.GetAtIndex(0)->cCusCode, u"KH001");
  }
}

}  // namespace
