// The four stock document search pages against loomserve through the real frame: the kinds'
// start-up, both queries with their paging, the ticked documents folding into one line query,
// 显示未审核 and 合并同款数据, the splitter, deleting the ticked documents with their stock, and
// printing them by kind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BillDatasets.h"
#include "DBMultiInput.h"
#include "DBSFMgnRecord.h"
#include "DlgBCGGrid.h"
#include "DlgSFMgnSearch.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "ManualTimerClock.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "PdfPrinterJournal.h"
#include "SFMgnPages.h"
#include "StandardResult.h"
#include "TextHelpers.h"
#include "WaitUntil.h"

namespace {

using loom::testing::PumpEvents;

// The texts go into the JSON unescaped, so they must hold no quotes. The price is written with six
// decimals (10.1 becomes 10.100000), and every line weighs 0.3, which the merge test adds up.
std::string Line(const std::string& order, const std::string& main, const std::string& size, int pieces, double price) {
  return R"({"cCode":")" + order + R"(","cKuanhao":"KS-1","cMainClrName":")" + main +
         R"(","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":")" + size +
         R"(","nJianshu":)" + std::to_string(pieces) + R"(,"fWeight":0.3,"fPrice":)" + std::to_string(price) + "}";
}

// The lines are JSON objects already joined by commas and go into the array as they are. Every
// document lies in the warehouse 查询仓, which StockOf reads back.
std::string Document(const std::string& code, const std::string& type, const std::string& day, int checked,
                     const std::string& lines) {
  return R"({"header":{"cCode":")" + code + R"(","cType":")" + type + R"(","dDate":")" + day +
         R"( 09:00:00","cCangKu":"查询仓","cMaker":"admin","cCusCode":"KH001","cCusName":"杭州丝路服饰","bIsCheck":)" +
         std::to_string(checked) + R"(,"bIsDelete":0},"lines":[)" + lines + "]}";
}

class SFMgnSearchE2eTest : public PageE2eTest {
 protected:
  SFMgnSearchE2eTest() : PageE2eTest({.screen = "loom_sfmgn_search_screen"}) {}
  // The base is set up first, and the pages are registered before a test can ask the frame to open
  // one.
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterSFMgnPages();
  }
  // The assertion returns from this helper only, so after a failed insert the test goes on and
  // fails at its own checks.
  static void Insert(const std::vector<std::string>& documents) {
    std::string body = "[";
    // The body starts as "[", so a size above 1 means that a document is already there and a comma
    // is due.
    for (const std::string& d : documents) body += (body.size() > 1 ? "," : "") + d;
    ASSERT_EQ(HttpPostGetData(u"/basic/test/stock/documents/insert", CString::FromUtf8(body + "]"), CString(), TRUE),
              static_cast<int>(documents.size()));
  }
  // The shipped templates of a folder beside the program, and one file the list leaves out.
  static void InstallTemplates(const char* folder, const std::vector<const char*>& names) {
    const CString into = GetModuleFolderPath(CString(u"\\Rpts\\") + CString::FromUtf8(folder) + u"\\");
    std::filesystem::create_directories(DiskPath(into));
    for (const char* name : names)
      std::filesystem::copy_file(loom::testing::BuildFolder() / "data" / "运行库" / "订单模块" / "Rpts" / folder / name,
                                 DiskPath(into) / name, std::filesystem::copy_options::overwrite_existing);
  }
  // Opens the frame on first use, sends it the function number and looks through the view's tabs
  // for the page. The four kinds share one class, so the type alone is not enough and
  // Kind().function decides. Null means that the frame did not open or no tab matches, so callers
  // check it before use.
  CDlgSFMgnSearch* Open(int function) {
    if (!m_frame && !OpenFrame()) return nullptr;
    m_frame->SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(function), 0);
    PumpEvents();
    CLoomdeskView* view = m_template->GetView();
    for (int i = 0; view && i < view->GetTabCount(); ++i)
      if (auto* page = dynamic_cast<CDlgSFMgnSearch*>(view->GetTabPage(i)); page && page->Kind().function == function)
        return page;
    return nullptr;
  }
  // The page searching the days (each test its own, the service is the suite's).
  CDlgSFMgnSearch* OpenRange(int function, const CString& from, const CString& to) {
    CDlgSFMgnSearch* page = Open(function);
    if (!page) return nullptr;
    // The range must be set before the query, which takes its days from it; otherwise documents of
    // the other tests would show up in the lists.
    page->m_btnRange.SetDateRange(ParseDateTimeText(from), ParseDateTimeText(to));
    page->QueryBoth();
    return page;
  }
  static std::vector<CString> Column(CDlgBCGGrid& panel, const char16_t* field) {
    GridTableMap rows;
    panel.GetTableData(rows);
    std::vector<CString> texts;
    for (const auto& [key, row] : rows) {
      const auto cell = row.find(GridFieldId(field));
      texts.push_back(cell == row.end() ? CString(u"<none>") : cell->second.m_strText);
    }
    return texts;
  }
  // Looks at the control's own style bit, so a hidden parent does not make a shown control count
  // as hidden.
  static bool Visible(CWnd& page, UINT id) {
    CWnd* control = page.GetDlgItem(static_cast<int>(id));
    return control && (control->GetStyle() & WS_VISIBLE) != 0;
  }
  static CString Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  // Only sets the ticks, adding to those already there. The line query follows from the
  // UM_GRID_CLICK that a test sends after it.
  static void Tick(CDlgSFMgnSearch& page, std::vector<int> rows) { page.DocumentGrid()->SetCheckedRows(rows, TRUE); }
  // Sums the pieces of a style in the tests' one warehouse. The service is shared by the suite, so
  // callers compare a difference and not the total.
  static long long StockOf(const CString& style) {
    CDBSFMgnRecordsList rows;
    EXPECT_TRUE(rows.RequestStockPieces(style, u"查询仓"));
    long long pieces = 0;
    for (int i = 0; i < static_cast<int>(rows.GetCount()); ++i) pieces += rows.GetAtIndex(i)->nJianshu;
    return pieces;
  }
};

TEST_F(SFMgnSearchE2eTest, EachKindStartsWithItsTitleLabelAndTemplates) {
  // 退货单.repx is installed although the list must not show it, so the check of the names below also
  // proves the filter.
  InstallTemplates("收发货管理", {"发货单.repx", "发货简易.repx", "退货单.repx"});
  const CString folder = GetModuleFolderPath(u"\\Rpts\\收发货管理\\");
  // A second file that the list has to leave out, this one a stub written on the spot.
  std::ofstream(DiskPath(folder + u"收货单.repx")) << "<x/>";
  const struct {
    int function;
    const char16_t *title, *label;
    bool templates;
  } cases[] = {{212, u"入库查询", u"入库日期:", false},
               {213, u"出库查询", u"出库日期:", false},
               {206, u"发货查询", u"发货日期:", true},
               {229, u"退货查询", u"退货日期:", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    CDlgSFMgnSearch* page = Open(c.function);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(*page, CDlgSFMgnSearch::IDC_SFSEARCH_DATE_LABEL), c.label);
    CString title;
    page->DocumentGrid()->GetWindowText(title);
    EXPECT_EQ(title, c.title);
    // Only 发货查询 shows the template list, yet the list is filled for each of the four kinds, as the
    // names below show.
    EXPECT_EQ(Visible(*page, CDlgSFMgnSearch::IDC_SFSEARCH_TEMPLATE), c.templates);
    EXPECT_TRUE(page->GetDlgItem(CDlgSFMgnSearch::IDC_SFSEARCH_DELETE)->IsWindowEnabled()) << "139 held";
    std::vector<CString> names;
    for (int i = 0; i < page->m_comboTemplate.GetCount(); ++i) {
      CString name;
      page->m_comboTemplate.GetLBText(i, name);
      names.push_back(name);
    }
    // Sorted so that the check does not depend on the order in which the folder was read.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{u"发货单.repx", u"发货简易.repx"})) << "the list of every kind";
    EXPECT_FALSE(page->TemplateName().IsEmpty()) << "the first when none is remembered";
    EXPECT_FALSE(page->ShowUnchecked());
  }
}

TEST_F(SFMgnSearchE2eTest, QueriesListTheDocumentsAndTheLinesOfTheTickedOnes) {
  // RKS-3 is the one unverified document; it is absent from the first lists and appears once 显示未审核
  // is on.
  Insert({Document("RKS-1", "RK", "2026-10-02", 1, Line("SO-1", "C01", "S", 2, 10.0)),
          Document("RKS-2", "RK", "2026-10-03", 1, Line("SO-2", "C01", "S", 3, 15.0)),
          Document("RKS-3", "RK", "2026-10-04", 0, Line("SO-3", "C01", "M", 4, 20.0)),
          Document("RKS-4", "RK", "2026-10-05", 1, Line("SO-4", "C05", "L", 1, 5.0))});
  // October 2026 holds these four stock-in documents, and the day range keeps the other tests'
  // stock-in documents out.
  CDlgSFMgnSearch* page = OpenRange(212, u"2026-10-01", u"2026-10-31");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Column(*page->DocumentGrid(), u"cCode"), (std::vector<CString>{u"RKS-1", u"RKS-2", u"RKS-4"}));
  EXPECT_EQ(Column(*page->DocumentGrid(), u"bIsCheck"), (std::vector<CString>{u"已审核", u"已审核", u"已审核"}));
  EXPECT_EQ(Column(*page->DocumentGrid(), u"cType"), (std::vector<CString>{u"入库", u"入库", u"入库"}));
  EXPECT_EQ(page->LastChildCodes(), u"RKS-1,RKS-2,RKS-4") << "none ticked: the whole left page";
  EXPECT_EQ(Column(*page->LineGrid(), u"cSFMgnCode"), (std::vector<CString>{u"RKS-1", u"RKS-2", u"RKS-4"}));
  EXPECT_EQ(page->LastMainBody(), uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})")
      << "no filter, no sort, no footer";
  EXPECT_EQ(page->LeftPaging().nCurPage, 1);
  EXPECT_EQ(page->LeftPaging().nPageCount, 1);
  // Ticks fold into one line query 200 ms after the last, only with a current row.
  {
    // Time now moves only through Advance, so the wait after a tick can be checked to the
    // millisecond without sleeping.
    loom::win::ManualTimerClock clock;
    const int queries = page->ChildQueries();
    // Without a current row the ticks would start no line query.
    page->DocumentGrid()->SetCurSel(1, 0, FALSE);
    Tick(*page, {1});
    page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->DocumentGrid()), 0);
    clock.Advance(150);
    Tick(*page, {2});
    page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->DocumentGrid()), 0);
    clock.Advance(150);
    // 300 ms have passed since the first tick but only 150 since the second, which started the
    // wait anew; a timer not restarted would have fired at 200.
    EXPECT_EQ(page->ChildQueries(), queries) << "not yet";
    clock.Advance(60);
    // 150 + 60 = 210 ms after the last tick the wait is over, and both ticks together cost one
    // query.
    EXPECT_EQ(page->ChildQueries(), queries + 1);
    // Rows 1 and 2 are RKS-2 and RKS-4, since the unverified RKS-3 is not in the grid yet.
    EXPECT_EQ(page->LastChildCodes(), u"RKS-2,RKS-4");
    EXPECT_EQ(Column(*page->LineGrid(), u"cSFMgnCode"), (std::vector<CString>{u"RKS-2", u"RKS-4"}));
    // A click of another panel folds nothing.
    page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->LineGrid()), 0);
    // 300 ms is well past the wait of 200, so a timer started by that click would have fired by
    // now.
    clock.Advance(300);
    EXPECT_EQ(page->ChildQueries(), queries + 1);
  }
  // 显示未审核: both queries with the unverified; off again on a new page.
  page->RunMoreCommand(CDlgSFMgnSearch::ID_SFSEARCH_UNCHECKED);
  EXPECT_TRUE(page->ShowUnchecked());
  EXPECT_EQ(Column(*page->DocumentGrid(), u"cCode"), (std::vector<CString>{u"RKS-1", u"RKS-2", u"RKS-3", u"RKS-4"}));
  // Index 2 is RKS-3, now listed between its neighbours.
  EXPECT_EQ(Column(*page->DocumentGrid(), u"bIsCheck")[2], u"未审核");
  // No document on the left: the line query with an empty code list and no rows.
  page->m_btnRange.SetDateRange(ParseDateTimeText(u"2025-01-01"), ParseDateTimeText(u"2025-01-02"));
  page->QueryBoth();
  EXPECT_TRUE(Column(*page->DocumentGrid(), u"cCode").empty());
  EXPECT_TRUE(page->LastChildCodes().IsEmpty());
  EXPECT_EQ(page->LeftPaging().nPageCount, 1) << "a count of 0 is one page";
  EXPECT_TRUE(Column(*page->LineGrid(), u"cSFMgnCode").empty());
  // A page beyond the count is asked as asked and shown as page 1.
  page->QueryMainList(5);
  EXPECT_EQ(page->LeftPaging().nCurPage, 1);
  // Closing the frame ends the page, so the pointer is fetched anew. 显示未审核 does not survive this,
  // unlike the merge flag in the next test.
  CloseFrame();
  page = Open(212);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->ShowUnchecked());
}

TEST_F(SFMgnSearchE2eTest, MergedByStyleTheLinesOfTwoDocumentsAreOneRow) {
  Insert({Document("FHS-1", "FH", "2026-10-06", 1,
                   Line("SO-1", "C01", "S", 2, 10.10) + "," + Line("SO-1", "C01", "M", 1, 5.0)),
          Document("FHS-2", "FH", "2026-10-07", 1, Line("SO-2", "C01", "S", 3, 15.15))});
  CDlgSFMgnSearch* page = OpenRange(206, u"2026-10-01", u"2026-10-31");
  ASSERT_NE(page, nullptr);
  // The merge flag is remembered between pages, so an earlier run may have left it on. The command
  // toggles, hence the question first; the plain rows are checked before merging.
  if (page->MergeByStyle()) page->RunMoreCommand(CDlgSFMgnSearch::ID_SFSEARCH_MERGE);
  EXPECT_EQ(Column(*page->LineGrid(), u"cCode"), (std::vector<CString>{u"SO-1", u"SO-1", u"SO-2"}));
  loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_search_fh");
  page->RunMoreCommand(CDlgSFMgnSearch::ID_SFSEARCH_MERGE);
  ASSERT_TRUE(page->MergeByStyle());
  // The S lines of both documents fold into 2 + 3 = 5 pieces although their orders differ; the M
  // line stays a row of its own with 1.
  EXPECT_EQ(Column(*page->LineGrid(), u"nJianshu"), (std::vector<CString>{u"5", u"1"}));
  // Prices are summed, not averaged: 10.10 + 15.15 = 25.25.
  EXPECT_EQ(Column(*page->LineGrid(), u"fPrice"), (std::vector<CString>{u"25.25", u"5.00"}));
  // Weights are summed like the prices, 0.3 + 0.3 = 0.60, and both are shown with two decimals.
  EXPECT_EQ(Column(*page->LineGrid(), u"fWeight"), (std::vector<CString>{u"0.60", u"0.30"}));
  // A merged row stands for several lines, so it carries no order, ID or barcode cell at all, not
  // even the M row made of a single line.
  for (const char16_t* field : {u"cCode", u"ID", u"cBarCode"})
    EXPECT_EQ(Column(*page->LineGrid(), field), (std::vector<CString>{u"<none>", u"<none>"}))
        << CString(field).ToUtf8();
  loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_search_merged");
  // The flag is remembered; the splitter's remembered 0 is a third of the width.
  const int width = [&] {
    CRect client;
    page->GetClientRect(&client);
    return client.Width();
  }();
  // With 0 remembered the bar starts at a third of the client width, rounded down.
  EXPECT_EQ(page->SplitterRect().left, width / 3);
  // A drag to x 600 leaves the bar there and writes its edge to the remembered edit.
  const int middle = page->SplitterRect().left + 2;
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middle, 100));
  page->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, 100));
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(600, 100));
  EXPECT_EQ(page->SplitterRect().left, 597);
  EXPECT_EQ(page->SplitterRect().Width(), 5);
  EXPECT_EQ(Text(*page, CDlgSFMgnSearch::IDC_SFSEARCH_SPLITTER), u"597");
  CRect left;
  page->DocumentGrid()->GetWindowRect(&left);
  // GetWindowRect answers in screen coordinates, while the bar's 597 is in the page's own, so the
  // rectangle is converted before comparing.
  page->ScreenToClient(&left);
  // The left grid ends exactly where the bar begins, so the drag moved the panels and not just the
  // bar.
  EXPECT_EQ(left.right, 597);
  CloseFrame();
  CString merge;
  // Read after the frame has closed, so the flag must have reached the file by then and not live
  // only in the page.
  ReadIniString(kSFMgnSearchSection, u"MergyKuan", merge);
  EXPECT_EQ(merge, u"TRUE");
  page = Open(206);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->MergeByStyle());
}

TEST_F(SFMgnSearchE2eTest, DeletingTheTickedDocumentsTakesTheirStockAndNamesTheRefused) {
  // RKX-2 brought in 3 pieces of KX-2 and CKX-2 took 2 out, which leaves 1, fewer than the 3 its
  // deletion would take back. RKX-3 is unverified, so its 4 pieces are in no stock.
  Insert(
      {Document("RKX-1", "RK", "2026-08-08", 1, Line("SO-1", "C01", "S", 2, 10.0)),
       Document(
           "RKX-2", "RK", "2026-08-09", 1,
           R"({"cCode":"SO-9","cKuanhao":"KX-2","cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"S","nJianshu":3})"),
       Document(
           "CKX-2", "CK", "2026-07-09", 1,
           R"({"cCode":"SO-9","cKuanhao":"KX-2","cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"S","nJianshu":2})"),
       Document("RKX-3", "RK", "2026-08-10", 0, Line("SO-3", "C01", "M", 4, 20.0))});
  CDlgSFMgnSearch* page = OpenRange(212, u"2026-08-01", u"2026-08-31");
  ASSERT_NE(page, nullptr);
  // The unverified must be shown, or RKX-3 could not be ticked.
  page->RunMoreCommand(CDlgSFMgnSearch::ID_SFSEARCH_UNCHECKED);
  ASSERT_EQ(Column(*page->DocumentGrid(), u"cCode"), (std::vector<CString>{u"RKX-1", u"RKX-2", u"RKX-3"}));
  // Other tests of the suite put KS-1 into the same warehouse, so the stock is noted here and only
  // the change is checked.
  const long long before = StockOf(u"KS-1");
  // None ticked.
  page->DeleteChecked();
  EXPECT_EQ(LastTip(), u"请先勾选左侧表格数据");
  // 否 sends nothing.
  Tick(*page, {0, 1, 2});
  m_responder.AnswerMessageBoxContaining(u"是否删除选中行的入库单,同时会删除库存数据？", IDNO);
  page->DeleteChecked();
  EXPECT_TRUE(page->LastDeleted().empty());
  EXPECT_TRUE(page->LastRefused().empty());
  // 是: three requests in grid order; RKX-2's goods went out and it stays.
  m_responder.AnswerMessageBoxContaining(u"是否删除选中行的入库单", IDYES);
  // The answers are laid down before the click because the boxes are modal and open while the
  // message is still being handled.
  m_responder.AnswerMessageBoxContaining(u"未删除", IDOK);
  // Clears the earlier tip, so the texts read below belong to this deletion.
  CloseTips();
  // Goes through the button's command instead of calling DeleteChecked, so the button's wiring is
  // tested as well.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgSFMgnSearch::IDC_SFSEARCH_DELETE, BN_CLICKED), 0);
  PumpEvents();
  // A refusal in the middle does not stop the run: RKX-3 is still deleted after RKX-2 was refused.
  EXPECT_EQ(page->LastDeleted(), (std::vector<CString>{u"RKX-1", u"RKX-3"}));
  ASSERT_EQ(page->LastRefused().size(), 1u);
  EXPECT_EQ(page->LastRefused()[0].first, u"RKX-2");
  // The reason kept with the refused document names the style whose stock falls short.
  EXPECT_NE(page->LastRefused()[0].second.Find(u"KX-2"), -1) << page->LastRefused()[0].second.ToUtf8();
  const std::vector<CString> tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"RKX-1删除成功！")), tips.end());
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"RKX-3删除成功！")), tips.end());
  EXPECT_EQ(TipLevel(u"RKX-1删除成功！"), TipLevelOfColour(kTipRed)) << "the page tells each deleted document in red";
  // The last box shown is the closing summary, which must name the refused document and speak of
  // the deleted ones.
  const CString prompt = m_responder.Shown().back().text;
  EXPECT_NE(prompt.Find(u"RKX-2"), -1);
  EXPECT_NE(prompt.Find(u"已删除"), -1);
  // Only RKX-1 counts, with 2 pieces; RKX-3 is of the same style, but it was never verified and
  // takes nothing from the stock.
  EXPECT_EQ(StockOf(u"KS-1"), before - 2) << "the verified stock-in's stock gone";
  // The unverified are still shown, so RKX-3 is missing because it was deleted and not because it
  // was filtered out.
  EXPECT_EQ(Column(*page->DocumentGrid(), u"cCode"), (std::vector<CString>{u"RKX-2"})) << "queried again";
  CloseTips();
}

TEST_F(SFMgnSearchE2eTest, PrintingTakesTheKindsTemplateAndDataSet) {
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  Insert({Document("FHP-1", "FH", "2026-11-11", 1,
                   Line("JG20260001", "C01", "S", 2, 10.0) + "," + Line("JG20260001", "C01", "M", 1, 5.0))});
  CDlgSFMgnSearch* page = OpenRange(206, u"2026-11-01", u"2026-11-30");
  ASSERT_NE(page, nullptr);
  // The template is checked before any row is looked at.
  page->m_comboTemplate.ResetContent();
  page->PrintChecked(FALSE);
  EXPECT_EQ(LastTip(), page->TemplatePath() + u"文件不存在！");
  InstallTemplates("收发货管理", {"发货单.repx", "发货简易.repx"});
  // The combo was emptied above, so it has to be filled again from the folder now that the files
  // are there.
  page->LoadTemplateList();
  // A dialog opened by printing is cancelled by default; otherwise it would wait for a user.
  m_responder.SetDefault(loom::ui::ModalKind::Dialog, IDCANCEL);
  CloseTips();
  page->PrintChecked(TRUE);
  // With the template in place, the same call now gets as far as the missing ticks.
  EXPECT_EQ(LastTip(), u"请先勾选左侧表格数据");
  Tick(*page, {0});
  const struct {
    const char16_t* name;
    BOOL merge;
    // Built straight from the document's code with the same builders, so the cases check which
    // builder and merge flag the page picks, not the content of the data.
    CString expected;
  } cases[] = {
      {u"发货简易.repx", FALSE, BuildShipBillDataset({u"FHP-1"})},
      {u"发货单.repx", FALSE, BuildStockBillDataset({u"FHP-1"}, false)},
      {u"发货单.repx", TRUE, BuildStockBillDataset({u"FHP-1"}, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    page->m_comboTemplate.SelectString(-1, c.name);
    // The command only toggles, so it is sent only when the flag differs from the case.
    if (page->MergeByStyle() != c.merge) page->RunMoreCommand(CDlgSFMgnSearch::ID_SFSEARCH_MERGE);
    // Ticked again for every case, so that none depends on the ticks outliving a switch of the
    // merge flag.
    Tick(*page, {0});
    page->PrintChecked(TRUE);
    // Checked first, because two empty data sets would compare equal and hide a failure.
    EXPECT_FALSE(page->LastDataset().IsEmpty());
    EXPECT_EQ(page->LastDataset(), c.expected);
  }
  // If both data sets were the same, the last two cases could not tell whether the merge flag
  // reached the builder.
  EXPECT_NE(BuildStockBillDataset({u"FHP-1"}, true), BuildStockBillDataset({u"FHP-1"}, false));
  // 入库查询 prints the stock-in bill.
  CDlgSFMgnSearch* stockIn = Open(212);
  ASSERT_NE(stockIn, nullptr);
  // The template list is hidden for this kind, and its path names a file that the list does not
  // hold; 退货查询 below is the same.
  EXPECT_EQ(stockIn->TemplatePath(), GetModuleFolderPath(u"\\Rpts\\出入库管理\\入库单.repx"));
  EXPECT_EQ(Open(229)->TemplatePath(), GetModuleFolderPath(u"\\Rpts\\收发货管理\\退货单.repx"));
  CloseTips();
}

TEST_F(SFMgnSearchE2eTest, WithoutTheServiceTheGridsAreEmptyAndNothingIsDeleted) {
  Insert({Document("RKZ-1", "RK", "2026-06-12", 1, Line("SO-1", "C01", "S", 2, 10.0))});
  CDlgSFMgnSearch* page = OpenRange(212, u"2026-06-01", u"2026-06-30");
  ASSERT_NE(page, nullptr);
  // Rows must be there before the service stops, or the empty grids further down would prove
  // nothing.
  ASSERT_FALSE(Column(*page->DocumentGrid(), u"cCode").empty());
  Tick(*page, {0});
  Server().Stop();
  m_responder.AnswerMessageBoxContaining(u"是否删除选中行的入库单", IDYES);
  // The boxes that follow the confirmation are all answered with OK, whatever their text.
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDOK);
  page->DeleteChecked();
  EXPECT_TRUE(page->LastDeleted().empty());
  // A request that gets no answer counts as refused, so the document is never reported as deleted.
  EXPECT_EQ(page->LastRefused().size(), 1u);
  // A failed query empties both grids instead of leaving the former rows, and the paging stays at
  // one page.
  page->QueryBoth();
  EXPECT_TRUE(Column(*page->DocumentGrid(), u"cCode").empty());
  EXPECT_TRUE(Column(*page->LineGrid(), u"cSFMgnCode").empty());
  EXPECT_EQ(page->LeftPaging().nPageCount, 1);
  // The service belongs to the whole suite, so it has to run again for the tests that follow.
  Server().Restart();
  CloseTips();
}

TEST_F(SFMgnSearchE2eTest, EachPanelPagesOnItsOwnAndEveryShowingQueriesBoth) {
  std::vector<std::string> documents;
  for (int i = 0; i < 120; ++i) {
    char code[16];
    // The zeroes keep every code 7 characters long and make the order of the texts the order of
    // the numbers; the Left(7) below counts on that length.
    std::snprintf(code, sizeof code, "THP-%03d", i);
    // Two lines a document give the right panel twice as many rows as the left page has documents,
    // enough for a page 2 of its own.
    documents.push_back(Document(code, "TH", "2026-05-10", 1,
                                 Line("SO-1", "C01", "S", 1, 1.0) + "," + Line("SO-1", "C01", "M", 1, 1.0)));
  }
  Insert(documents);
  CDlgSFMgnSearch* page = OpenRange(229, u"2026-05-01", u"2026-05-31");
  ASSERT_NE(page, nullptr);
  // The page size depends on the grid; when it reports none, 15 is assumed.
  const int rows = page->DocumentGrid()->GetPageRows() > 0 ? page->DocumentGrid()->GetPageRows() : 15;
  // With 120 or more rows a page there would be no second page to ask for.
  ASSERT_LT(rows, 120);
  // Rounded up, so that a last part page counts: 15 rows a page give (120 + 14) / 15 = 8 pages.
  EXPECT_EQ(page->LeftPaging().nPageCount, (120 + rows - 1) / rows);
  const std::vector<CString> first = Column(*page->DocumentGrid(), u"cCode");
  ASSERT_EQ(static_cast<int>(first.size()), rows);
  // The left panel's page 2 (1049, then 4025): its documents, the lines of that page on page 1.
  GridPageInfo asked = page->DocumentGrid()->GetPageInfo();
  // The request is the panel's own paging with only the page number changed, passed by address
  // together with the panel it comes from.
  asked.nCurPage = 2;
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&asked),
                    reinterpret_cast<LPARAM>(page->DocumentGrid()));
  PumpEvents();
  EXPECT_EQ(page->LeftPaging().nCurPage, 2);
  const std::vector<CString> second = Column(*page->DocumentGrid(), u"cCode");
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second.front(), first.front());
  // The codes are joined by commas, so the first 7 characters are the first document of page 2:
  // the lines were asked for the new page.
  EXPECT_EQ(page->LastChildCodes().Left(7), second.front());
  // Turning the left page puts the lines back to page 1, since their former page belonged to other
  // documents.
  EXPECT_EQ(page->RightPaging().nCurPage, 1);
  // The right panel's page 2 leaves the left as it is.
  asked = page->LineGrid()->GetPageInfo();
  asked.nCurPage = 2;
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&asked), reinterpret_cast<LPARAM>(page->LineGrid()));
  PumpEvents();
  EXPECT_EQ(page->RightPaging().nCurPage, 2);
  EXPECT_EQ(page->LeftPaging().nCurPage, 2);
  // The right panel's turn must not query the documents again or change them.
  EXPECT_EQ(Column(*page->DocumentGrid(), u"cCode"), second);
  // A request without its block, and one from no panel of the page, turn no page.
  EXPECT_EQ(page->SendMessage(UM_GRID_PAGE_REQUEST, 0, reinterpret_cast<LPARAM>(page->LineGrid())), 1);
  // The panel is told by the last parameter: with none the answer is 0, whereas a known panel
  // without its block is answered with 1.
  EXPECT_EQ(page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&asked), 0), 0);
  PumpEvents();
  EXPECT_EQ(page->RightPaging().nCurPage, 2);
  EXPECT_EQ(page->LeftPaging().nCurPage, 2);
  // The footer changed on the right (1048): the lines from page 1; on the left: both from page 1.
  const int queries = page->ChildQueries();
  // Sent while both panels are on page 2, so the two footers can be told apart: this one leaves
  // the left page at 2, the next sends it back to 1.
  page->SendMessage(UM_GRID_REQUERY, reinterpret_cast<WPARAM>(page->LineGrid()), 0);
  EXPECT_EQ(page->ChildQueries(), queries + 1);
  EXPECT_EQ(page->LeftPaging().nCurPage, 2);
  page->SendMessage(UM_GRID_REQUERY, reinterpret_cast<WPARAM>(page->DocumentGrid()), 0);
  EXPECT_EQ(page->LeftPaging().nCurPage, 1);
  EXPECT_EQ(Column(*page->DocumentGrid(), u"cCode"), first);
  // Every showing runs both queries.
  page->ShowWindow(SW_HIDE);
  // Counted after hiding, so that only what the showing itself starts is measured.
  const int before = page->ChildQueries();
  page->ShowWindow(SW_SHOW);
  PumpEvents();
  EXPECT_EQ(page->ChildQueries(), before + 1);
}

}  // namespace
