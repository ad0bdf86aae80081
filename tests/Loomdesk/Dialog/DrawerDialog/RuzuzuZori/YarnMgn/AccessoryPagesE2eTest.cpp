// 辅料库存查询 (tab 6 of 物料管理) and 辅料出入库记录 (function 233) against loomserve: the stock listed at
// every show and filtered, its rows' stored pictures, 辅料维护 opening the master; the movements paged with the day
// after the range's end, the 供应商 filter sent as cSupplierName, the supplier preset, delete and unit price asking
// first and listing page 1, the pager told after every query; a stopped service.
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DBFuliaoKucun.h"
#include "DBFuliaoRkOrCk.h"
#include "DBRequests.h"
#include "Decimal.h"
#include "DialogTemplateOnce.h"
#include "DlgFuliaoKuCun.h"
#include "DlgFuliaoRkOrCkRecordSearch.h"
#include "DlgModifyPrice.h"
#include "FileHelpers.h"
#include "FunctionPageCache.h"
#include "HttpHelpers.h"
#include "LoomdeskView.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "RequestLogSink.h"
#include "YarnMgnE2eFixture.h"

namespace {

// Drives the accessory stock page and the movement search as a user would and compares their grids
// with what the service itself returns. ShowStock reaches its page through a tab of the host,
// OpenRecords by function number. Column, All and CheckFirst work on the grid's rows, while Count
// and Stored ask the service directly, so a stale grid cannot pass for a changed record. The tests
// lean on seeded FLM- records, and the exact October counts are checked before the test that
// deletes some of them.
constexpr int kRecordsFunction = 233;
constexpr char16_t kShengda[] = u"嘉兴盛达辅料";

// Stands in for the accessory master: the test sees that 辅料维护 opened function 232.
class CMasterProbe : public CTabDialog {
 public:
  // The template is registered here so that it exists before a window is made from it; it has no
  // controls because only the probe's type is looked at.
  CMasterProbe() : CTabDialog(1195, nullptr) {
    loom::ui::RegisterDialogTemplateOnce(
        {1195, CString(), 300, 200, loom::ui::kChildDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
  }
};

// ShowStock and OpenRecords return null when the page does not come up, so each test asserts the
// pointer before using it.
class AccessoryPagesE2eTest : public YarnMgnE2eTest {
 protected:
  // Showing the tab already runs the page's query, so the caller gets a page that has listed once.
  CDlgFuliaoKuCun* ShowStock() {
    m_host = OpenHost();
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kAccessoryStock);
    loom::testing::PumpEvents();
    return dynamic_cast<CDlgFuliaoKuCun*>(m_host->GetPage(CDlgTabYarnMgn::kAccessoryStock));
  }
  // 233 with its range set to October 2026 and the keyword FLM- (the seed's 20 October movements).
  CDlgFuliaoRkOrCkRecordSearch* OpenRecords(int pageRows = 8) {
    auto* page = OpenPage<CDlgFuliaoRkOrCkRecordSearch>(kRecordsFunction);
    if (!page) return nullptr;
    // Page size and keyword have to be in place before the date message below, because that
    // message starts the query that uses them.
    page->Grid()->m_tableAttr.iPageRows = pageRows;
    page->SearchEdit().SetWindowText(u"FLM-");
    COleDateTime start, end;
    start.SetDate(2026, 10, 1);
    end.SetDate(2026, 10, 31);
    page->DateButton()->SetDateRange(start, end);
    page->DateButton()->SetWindowText(u"2026-10-01_2026-10-31");
    // The button was set by hand above, as a choice in the picker would leave it; this message
    // tells the page. It carries pointers to locals, so it must be sent and not posted.
    page->SendMessage(UM_DATE_RANGE_CHOSEN, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return page;
  }
  // Gives one text per row in the key order of the table, so two columns of the same grid line up
  // by index. A row without the cell gives "-", which keeps a missing cell apart from an empty
  // one.
  static std::vector<CString> Column(CDlgBCGGrid& grid, const char16_t* field) {
    GridTableMap rows;
    grid.GetTableData(rows);
    std::vector<CString> texts;
    for (const auto& [key, row] : rows) {
      const auto cell = row.find(field);
      texts.push_back(cell == row.end() ? CString(u"-") : cell->second.m_strText);
    }
    return texts;
  }
  // False for an empty list: all_of is true for no elements, and a filter check would then pass on
  // an empty grid.
  static bool All(const std::vector<CString>& texts, const CString& value) {
    return !texts.empty() && std::all_of(texts.begin(), texts.end(), [&](const CString& t) { return t == value; });
  }
  // Checks the first `n` rows; their ids.
  static std::vector<CString> CheckFirst(CDlgBCGGrid& grid, int n) {
    std::vector<int> indexes;
    for (int i = 0; i < n; ++i) indexes.push_back(i);
    grid.SetCheckedRows(indexes, TRUE);
    // Column returns the ids of all rows, and the resize keeps those of the ticked ones. The grid
    // must hold at least n rows, or the list would be padded with empty ids.
    auto ids = Column(grid, u"ID");
    ids.resize(static_cast<size_t>(n));
    return ids;
  }
  // The end is the first day no longer counted, so October runs from 2026-10-01 to 2026-11-01.
  // Empty dates set no range.
  static int Count(const CString& keyword, const CString& start, const CString& end) {
    return CDBFuliaoRkOrCkList::RequestCount(keyword, start, end, CString());
  }
  // Holds copies of the values, because the list that Stored reads them from is gone when it
  // returns.
  struct StoredMovement {
    long long ID = 0;  // 0: gone
    int nNumber = 0;
    double fUnitPrice = 0, fPrice = 0;
  };
  // Asks the service anew on every call. It reads a single page of 100 FLM- movements without a
  // date range, so a movement beyond the first hundred would look deleted; keep the seed below
  // that.
  static StoredMovement Stored(const CString& id) {
    CDBFuliaoRkOrCkList page;
    page.RequestPage(u"FLM-", CString(), CString(), 100, 1, CString(), nullptr);
    // Ids are compared as text because the callers take them from grid cells.
    for (int i = 0; i < page.GetCount(); ++i)
      if (const auto* m = page.GetAtIndex(i); CString(std::to_string(m->ID)) == id)
        return {m->ID, m->nNumber, m->fUnitPrice, m->fPrice};
    return {};
  }
};

// ---- 辅料库存查询 ------------------------------------------------------------------------------------

// The page lays its list out in any size: no scroll bar of its own lies over the list's, and the
// list's sideways bar scrolls its columns.
TEST_F(AccessoryPagesE2eTest, TheStockListScrollsSidewaysByItsOwnBar) {
  CDlgFuliaoKuCun* page = ShowStock();
  ASSERT_NE(page, nullptr);
  int pageBars = 0;
  // Only direct children are searched, which leaves the list's own bars, lying deeper, out of the
  // count.
  for (QScrollBar* bar : page->GetWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    pageBars += bar->isVisible() ? 1 : 0;
  EXPECT_EQ(pageBars, 0);
  CMarvoBCGGridCtrl& grid = *page->Grid()->GetGrid();
  QScrollBar* sideways = nullptr;
  for (QObject* o : grid.GetWidget()->children())
    if (auto* b = qobject_cast<QScrollBar*>(o); b && b->orientation() == Qt::Horizontal) sideways = b;
  ASSERT_NE(sideways, nullptr);
  // A hidden bar would mean that the columns fit, and the page step below would have nothing to
  // scroll.
  ASSERT_TRUE(sideways->isVisible());
  // The column's left edge is kept to show that the cells move with the bar, and not just that the
  // scroll position changes.
  const int before = grid.GetColumnRect(1, 0, 1).left;
  sideways->triggerAction(QAbstractSlider::SliderPageStepAdd);
  loom::testing::PumpEvents();
  EXPECT_GT(grid.GetScrollPos(SB_HORZ), 0);
  EXPECT_LT(grid.GetColumnRect(1, 0, 1).left, before);
}

TEST_F(AccessoryPagesE2eTest, TheStockIsListedAtEveryShowAndTheKeywordFilters) {
  CDlgFuliaoKuCun* page = ShowStock();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->QueryCount(), 1);
  CDBFuliaoKucunList all;
  // The same list straight from the service is the yardstick for the row count and for FLM-01's
  // values.
  all.RequestList(CString(), 0, 0);
  ASSERT_GE(all.GetCount(), 3);
  EXPECT_EQ(page->Grid()->GetDataRowCount(), all.GetCount());
  const auto numbers = Column(*page->Grid(), u"cFuliaoNo");
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), CString(u"FLM-01")), numbers.end());
  // FLM-01's row as the service keeps its stock: the money to the cent, the quantity as it is.
  GridTableMap rows;
  page->Grid()->GetTableData(rows);
  for (const auto& [key, row] : rows)
    if (row.at(u"cFuliaoNo").m_strText == u"FLM-01") {
      const CDBFuliaoKucunData* stock = nullptr;
      for (int i = 0; i < all.GetCount(); ++i)
        if (all.GetAtIndex(i)->cFuliaoNo == u"FLM-01") stock = all.GetAtIndex(i);
      ASSERT_NE(stock, nullptr);
      EXPECT_EQ(row.at(u"fstockMoney").m_strText, ExactMoneyText(stock->fstockMoney));
      EXPECT_EQ(row.at(u"fstockNum").m_strText, FuliaoQuantityText(stock->fstockNum));
      EXPECT_EQ(row.at(u"cSupplier").m_strText, CString(kShengda));
    }
  loom::ui::testing::SaveScreenshot(*m_frame, "accessory_stock");

  // Shown again: listed again, also when nothing changed.
  m_host->ShowPage(CDlgTabYarnMgn::kStock);
  m_host->ShowPage(CDlgTabYarnMgn::kAccessoryStock);
  loom::testing::PumpEvents();
  EXPECT_EQ(page->QueryCount(), 2);

  // The keyword (Enter in the box, and 查询) lists what the service finds for it.
  const struct {
    const char16_t* keyword;
    // In ascending order, since the listed numbers are sorted before the comparison.
    std::vector<CString> numbers;
  } cases[] = {{u"FLM-02", {u"FLM-02"}},
               {u"盛达", {u"FLM-01", u"FLM-02", u"FLM-03"}},
               {u"FLM-", {u"FLM-01", u"FLM-02", u"FLM-03"}},
               {u"没有这个", {}}};
  // 盛达 is part of the supplier's name and of no number here, so that case shows the keyword
  // searching suppliers too. The last keyword matches nothing and must leave the grid empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.keyword).ToUtf8());
    page->SearchEdit().SetWindowText(c.keyword);
    Click(*page, IDC_FULIAO_STOCK_QUERY);
    auto listed = Column(*page->Grid(), u"cFuliaoNo");
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.numbers);
  }
  page->SearchEdit().SetWindowText(u"FLM-03");
  // The key message is built by hand with the box's handle, as if Enter were pressed there. The
  // last case above emptied the list, so a lone FLM-03 row can only come from a new query.
  MSG enter{};
  enter.hwnd = page->SearchEdit().GetSafeHwnd();
  enter.message = WM_KEYDOWN;
  enter.wParam = VK_RETURN;
  static_cast<CWnd*>(page)->PreTranslateMessage(&enter);
  EXPECT_EQ(Column(*page->Grid(), u"cFuliaoNo"), std::vector<CString>{u"FLM-03"});
}

// The seeded pictures reach their rows through the master's picture worker: FL00001's stored
// picture, FL00002's one stored as a zip (unpacked), none for FL00003.
TEST_F(AccessoryPagesE2eTest, TheStockRowsShowTheAccessoriesStoredPictures) {
  CDlgFuliaoKuCun* page = ShowStock();
  ASSERT_NE(page, nullptr);
  // The pictures are fetched by workers after the rows are listed. Wait until none runs, then pump
  // events so that their results reach the cells.
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->PictureWorkers().Running() == 0; }));
  loom::testing::PumpEvents();
  GridTableMap rows;
  page->Grid()->GetTableData(rows);
  std::map<CString, CString> pictures;
  // at() throws for a missing cell, so every row must carry cMainPic, even one without a picture.
  for (const auto& [key, row] : rows) pictures[row.at(u"cFuliaoNo").m_strText] = row.at(u"cMainPic").m_strText;
  const auto cached = [](const CString& number, const CString& name) {
    return PageHost().m_strDataRoot + u"\\用户文件\\订单\\辅料库\\" + number + u"\\图片文件\\" + name;
  };
  EXPECT_EQ(pictures[u"FL00001"], cached(u"FL00001", u"button.png"));
  const CString zipped = cached(u"FL00002", u"zipper.png");
  EXPECT_EQ(pictures[u"FL00002"], zipped);
  // A file that was still a zip would not load, and a null QImage has width 0.
  EXPECT_EQ(QImage(QString::fromStdString(DiskPath(zipped).string())).width(), 8) << "the zip's picture, unpacked";
  EXPECT_EQ(pictures[u"FL00003"], CString());
}

TEST_F(AccessoryPagesE2eTest, AccessoryMaintenanceOpensTheMasterFunction) {
  // Registered under the master's class name before the click, so that the function opened by the
  // button creates the probe.
  RegisterPage<CMasterProbe>(u"CDlgFuliaoMgn");
  CDlgFuliaoKuCun* page = ShowStock();
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_FULIAO_STOCK_MASTER);
  CLoomdeskView* view = m_template->GetView();
  ASSERT_NE(view, nullptr);
  bool opened = false;
  // Every tab is looked at, so the check does not depend on where the new tab is placed or which
  // one is active.
  for (int i = 0; i < view->GetTabCount(); ++i) opened = opened || dynamic_cast<CMasterProbe*>(view->GetTabPage(i));
  EXPECT_TRUE(opened);
}

// ---- 辅料出入库记录 -----------------------------------------------------------------------------------

TEST_F(AccessoryPagesE2eTest, EveryPageRequestCarriesTheDayAfterTheRangeAndThePagerIsTold) {
  ScopedRequestLog log;
  CDlgFuliaoRkOrCkRecordSearch* page = OpenRecords(8);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->IsSetUpPending()) << "set up when it is made";
  // 20 movements at 8 a page make 3 pages of 8, 8 and 4 rows, which is where the 4 for page 3 in
  // the loop comes from.
  ASSERT_EQ(Count(u"FLM-", u"2026-10-01", u"2026-11-01"), 20);
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 8);
  EXPECT_EQ(page->Grid()->GetPageInfo().nPageCount, 3);
  EXPECT_EQ(page->Grid()->GetPageInfo().nCurPage, 1);
  // Pages 2, 3, 2: each asks for 2026-11-01 while the button keeps showing October.
  log.Clear();
  for (int asked : {2, 3, 2}) {
    // The request is a copy of the grid's present paging with only the current page changed.
    GridPageInfo next = page->Grid()->GetPageInfo();
    next.nCurPage = asked;
    page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&next), reinterpret_cast<LPARAM>(page->Grid()));
    // The page number changes some time after the message, so the test waits for it; pumping
    // events then lets the grid catch up before it is read.
    ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->Paging().nCurPage == asked; }));
    loom::testing::PumpEvents();
    EXPECT_EQ(page->Grid()->GetPageInfo().nCurPage, asked);
    EXPECT_EQ(page->Grid()->GetPageInfo().nPageCount, 3);
    EXPECT_EQ(page->Grid()->GetDataRowCount(), asked == 3 ? 4 : 8);
  }
  const auto lines = log.Lines("/basic/material/get/records");
  // The log was cleared after the opening query, so three lines mean exactly one record request
  // for each page asked.
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("startDate=2026-10-01"), std::string::npos) << line;
    EXPECT_NE(line.find("endDate=2026-11-01"), std::string::npos) << line;
  }
  // The count has to use the same end as the records, or the number of pages would not fit the
  // rows.
  EXPECT_NE(log.Last("/basic/material/get/record/counts").find("endDate=2026-11-01"), std::string::npos);
  CString start, end, caption;
  page->DateButton()->GetDateRangeText(start, end);
  page->DateButton()->GetWindowText(caption);
  EXPECT_EQ(caption + u" " + start + u" " + end, CString(u"2026-10-01_2026-10-31 2026-10-01 2026-10-31"));
  // Only October's movements are listed: the service takes the end as the first day after.
  for (const CString& time : Column(*page->Grid(), u"cOperateTime")) EXPECT_EQ(time.Left(7), CString(u"2026-10"));
  loom::ui::testing::SaveScreenshot(*m_frame, "accessory_records");
}

TEST_F(AccessoryPagesE2eTest, TheSupplierColumnsFilterIsSentAsTheSupplierName) {
  // 50 rows a page put all matches on one page, so the row count below is the full number of
  // matches.
  CDlgFuliaoRkOrCkRecordSearch* page = OpenRecords(50);
  ASSERT_NE(page, nullptr);
  page->Grid()->ApplyFilterByColumn({u"cSupplier"}, TRUE);
  page->Grid()->SetFilterBarText({{u"cSupplier", kShengda}});
  Click(*page, IDC_YARN_SEARCH_QUERY);
  // The grid's column is cSupplier, but the body must name it cSupplierName. The next check
  // searches with the closing quote, so it finds only the bare column name and is not misled by
  // the longer one.
  EXPECT_NE(page->LastBody().Find(CString(u"\"cSupplierName\": \"") + kShengda + u"\""), -1) << page->LastBody();
  EXPECT_EQ(page->LastBody().Find(u"\"cSupplier\""), -1) << page->LastBody();
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 10);
  EXPECT_TRUE(All(Column(*page->Grid(), u"cSupplier"), kShengda));
  EXPECT_EQ(page->Grid()->GetPageInfo().nPageCount, 1);
}

TEST_F(AccessoryPagesE2eTest, ASupplierPresetOfKindOneSetsRangeCaptionAndFilterAndListsPageOne) {
  // strText1 becomes the supplier filter and strText2 the caption of the date button; the button
  // shows both dates as given.
  tagSupplierRecordJump preset;
  preset.nKind = 1;
  preset.strText1 = kShengda;
  preset.strText2 = u"十一月";
  preset.dtBegin.SetDate(2026, 11, 1);
  preset.dtEnd.SetDate(2026, 11, 30);
  // Through the frame, as the supplier reconciliation opens it.
  auto* page = OpenPage<CDlgFuliaoRkOrCkRecordSearch>(kRecordsFunction, reinterpret_cast<LPARAM>(&preset));
  ASSERT_NE(page, nullptr);
  CString start, end, caption;
  page->DateButton()->GetDateRangeText(start, end);
  page->DateButton()->GetWindowText(caption);
  EXPECT_EQ(caption + u" " + start + u" " + end, CString(u"十一月 2026-11-01 2026-11-30"));
  std::map<CString, CString> texts;
  page->Grid()->SaveFilterBarTexts(texts);
  EXPECT_EQ(texts[u"cSupplier"], CString(kShengda));
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_NE(page->LastBody().Find(CString(u"\"cSupplierName\": \"") + kShengda + u"\""), -1) << page->LastBody();
  EXPECT_TRUE(All(Column(*page->Grid(), u"cSupplier"), kShengda));
  for (const CString& time : Column(*page->Grid(), u"cOperateTime")) EXPECT_EQ(time.Left(7), CString(u"2026-11"));

  // Another kind, and none, change nothing.
  const CString body = page->LastBody();
  // The copy differs in kind and caption, so if it were applied the caption would show 别的. The
  // second message passes no preset at all.
  tagSupplierRecordJump other = preset;
  other.nKind = 2;
  other.strText2 = u"别的";
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&other), 0);
  page->SendMessage(UM_PAGE_OPEN_PARAM, 0, 0);
  page->DateButton()->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"十一月"));
  EXPECT_EQ(page->LastBody(), body);
}

TEST_F(AccessoryPagesE2eTest, DeleteAsksAndListsPageOne) {
  CDlgFuliaoRkOrCkRecordSearch* page = OpenRecords(8);
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_YARN_SEARCH_DELETE);
  EXPECT_EQ(LastTip(), CString(u"请选择数据！"));
  // Moves to page 2 first; from page 1, the return to page 1 after deleting could not be seen.
  GridPageInfo next = page->Grid()->GetPageInfo();
  next.nCurPage = 2;
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&next), reinterpret_cast<LPARAM>(page->Grid()));
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->Paging().nCurPage == 2; }));
  loom::testing::PumpEvents();
  const auto ids = CheckFirst(*page->Grid(), 5);
  const int before = Count(u"FLM-", CString(), CString());
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDNO);
  Click(*page, IDC_YARN_SEARCH_DELETE);
  EXPECT_EQ(Count(u"FLM-", CString(), CString()), before) << "No deletes nothing";
  // The rows are not ticked again: the ticks must survive the No, and this click deletes the same
  // five.
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  Click(*page, IDC_YARN_SEARCH_DELETE);
  EXPECT_EQ(LastTip(), CString(u"删除成功！"));
  EXPECT_EQ(Count(u"FLM-", CString(), CString()), before - 5);
  for (const CString& id : ids) EXPECT_EQ(Stored(id).ID, 0) << id.ToUtf8();
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_EQ(page->Grid()->GetPageInfo().nCurPage, 1);
  EXPECT_EQ(page->Grid()->GetPageInfo().nPageCount, 2) << "15 of October's movements left, 8 a page";
  const auto texts = m_responder.MessageTexts();
  // Three clicks but two questions: the click with nothing ticked gave only the tip.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString(u"是否删除选中的数据?")), 2);
}

TEST_F(AccessoryPagesE2eTest, TheUnitPriceAsksAndTheServicesAmountsFollow) {
  CDlgFuliaoRkOrCkRecordSearch* page = OpenRecords(8);
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_FULIAO_RECORDS_PRICE);
  EXPECT_EQ(LastTip(), CString(u"请选择记录"));
  const auto ids = CheckFirst(*page->Grid(), 2);
  const StoredMovement first = Stored(ids[0]);
  // Prepares the answer to the price dialog by filling in the amount and closing it with OK. It
  // has to be called before the click, because the dialog is answered while the click is still
  // being handled.
  const auto answerAmount = [this](const char16_t* amount) {
    m_responder.AnswerDialog(u"CDlgModifyPrice", IDOK, [amount](CWnd& dialog) {
      dialog.GetDlgItem(CDlgModifyPrice::IDC_PRICE_AMOUNT)->SetWindowText(amount);
      return IDOK;
    });
  };
  // No at the question: nothing is sent.
  answerAmount(u"9.99");
  m_responder.AnswerMessageBoxContaining(u"修改单价将会影响辅料记录总金额，是否继续？", IDNO);
  Click(*page, IDC_FULIAO_RECORDS_PRICE);
  // The amount is read from the service again, so this shows that nothing was stored, whatever the
  // grid displays.
  EXPECT_EQ(ExactMoneyText(Stored(ids[0]).fPrice), ExactMoneyText(first.fPrice));
  answerAmount(u"1.25");
  m_responder.AnswerMessageBoxContaining(u"修改单价将会影响辅料记录总金额，是否继续？", IDYES);
  Click(*page, IDC_FULIAO_RECORDS_PRICE);
  EXPECT_TRUE(Tipped(u"修改成功！"));
  for (const CString& id : ids) {
    const StoredMovement changed = Stored(id);
    EXPECT_EQ(ExactMoneyText(changed.fUnitPrice), CString(u"1.25"));
    // 1.25 is 125 hundredths, so the expected amount is worked out in whole numbers without
    // floating-point rounding: a count of 3 would give 375, written 3.75.
    EXPECT_EQ(ExactMoneyText(changed.fPrice), Decimal(changed.nNumber * 125LL, Decimal::kMoneyPlaces).ToCString());
  }
  EXPECT_EQ(page->Paging().nCurPage, 1);
  const auto texts = m_responder.MessageTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString(u"修改单价将会影响辅料记录总金额，是否继续？")), 2);
}

TEST_F(AccessoryPagesE2eTest, AStoppedServiceGivesEmptyListsAndTheRequestLayersFailure) {
  CDlgFuliaoKuCun* stock = ShowStock();
  ASSERT_NE(stock, nullptr);
  // Both grids must hold rows before the service stops, or finding them empty afterwards would
  // prove nothing.
  ASSERT_GT(stock->Grid()->GetDataRowCount(), 0);
  // 233 beside 物料管理 in the same frame.
  m_frame->SendMessage(UM_OPEN_FUNCTION, kRecordsFunction, 0);
  CDlgFuliaoRkOrCkRecordSearch* records = nullptr;
  CLoomdeskView* view = m_template->GetView();
  // The message returns no page, so the new one is looked up by type among the frame's tabs.
  for (int i = 0; view && i < view->GetTabCount(); ++i)
    if (auto* page = dynamic_cast<CDlgFuliaoRkOrCkRecordSearch*>(view->GetTabPage(i))) records = page;
  ASSERT_NE(records, nullptr);
  records->SearchEdit().SetWindowText(u"FLM-");
  Click(*records, IDC_YARN_SEARCH_QUERY);
  ASSERT_GT(records->Grid()->GetDataRowCount(), 0);
  CloseTips();
  Server().Stop();
  Click(*records, IDC_YARN_SEARCH_QUERY);
  // Old rows must not stay behind after a failed query; the paging falls back to page 1 of 1.
  EXPECT_EQ(records->Grid()->GetDataRowCount(), 0);
  EXPECT_EQ(records->Paging().nCurPage, 1);
  EXPECT_EQ(records->Grid()->GetPageInfo().nPageCount, 1);
  // The status belongs to the latest reply, so it is checked after each query before the next one
  // replaces it.
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  Click(*stock, IDC_FULIAO_STOCK_QUERY);
  EXPECT_EQ(stock->Grid()->GetDataRowCount(), 0);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  // Brings the shared service back for whatever runs next. Only EXPECT checks stand between Stop
  // and here, so a failed one does not skip the restart; an ASSERT there would.
  Server().Restart();
}

}  // namespace
