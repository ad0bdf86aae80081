// 出入库记录 and 领用/退回记录 of 物料管理 against loomserve: every show lists page 1 with the
// service's totals, the filters reach the list body, the range is remembered, delete and unit
// price change the service's records, the bills reach the print bridge, the host's requests, and
// a stopped service.
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "Base64.h"
#include "BtnTimeDrop.h"
#include "DBRequests.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnRecipientsRecord.h"
#include "Decimal.h"
#include "DlgModifyPrice.h"
#include "DlgYarnRecipientsAndReturnRecordSearch.h"
#include "DlgYarnRkAndCkRecordSearch.h"
#include "FileHelpers.h"
#include "Golden.h"
#include "HttpHelpers.h"
#include "HttpsTestItem.h"
#include "IniFile.h"
#include "Menu.h"
#include "PdfPrinterJournal.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "WaitUntil.h"
#include "YarnMgnE2eFixture.h"

namespace {

using InOut = CDlgYarnRkAndCkRecordSearch;
using IssueReturn = CDlgYarnRecipientsAndReturnRecordSearch;

// Opens the yarn host on one of its two record pages over freshly seeded records. The tests act on
// the page, then compare its grid, the body it last sent and the service's own counts, which the
// helpers below request without going through the page.
class YarnRecordSearchE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    // Seeded after the base set-up and before a page is opened, so that the first listing already
    // holds the records. A failed assertion here makes GoogleTest skip the test body.
    std::unique_ptr<CStandardResult> seeded(
        HttpPostGetResult(u"/basic/test/yarn/record/search/seed", CString(), CString(), TRUE));
    ASSERT_TRUE(seeded && seeded->IsSuccess());
  }

  // Opens a new host, keeps it in m_host for tests that talk to it directly, and shows the page.
  // The result is null when the host does not open or the page is not of the type asked for, so
  // callers assert on it before use.
  template <typename Page>
  Page* Show(CDlgTabYarnMgn::Page which, const CString& login = CString()) {
    m_host = OpenHost(login);
    if (!m_host) return nullptr;
    m_host->ShowPage(which);
    loom::testing::PumpEvents();
    return dynamic_cast<Page*>(m_host->GetPage(which));
  }
  InOut* ShowInOut(const CString& login = CString()) { return Show<InOut>(CDlgTabYarnMgn::kInOutRecords, login); }
  IssueReturn* ShowIssueReturn() { return Show<IssueReturn>(CDlgTabYarnMgn::kIssueReturnRecords); }

  // The field's text of each listed row, in the order of the grid's table data. A row that lacks
  // the field gives "-", which keeps it apart from a row whose text is empty.
  static std::vector<CString> Column(CDlgYarnRecordSearch& page, const char16_t* field) {
    GridTableMap rows;
    page.Grid()->GetTableData(rows);
    std::vector<CString> texts;
    for (const auto& [key, row] : rows) texts.push_back(YarnRowText(row, field) ? *YarnRowText(row, field) : u"-");
    return texts;
  }
  // An empty list counts as a failure, because std::all_of is true for no elements and a filter
  // that lost every row would otherwise pass.
  static bool All(const std::vector<CString>& texts, const CString& value) {
    return !texts.empty() && std::all_of(texts.begin(), texts.end(), [&](const CString& t) { return t == value; });
  }
  // Checks the rows of the grid whose field holds the text (at most `limit`); their ids.
  static std::vector<CString> Check(CDlgYarnRecordSearch& page, const char16_t* field, const CString& text,
                                    size_t limit = 100) {
    GridTableMap rows;
    page.Grid()->GetTableData(rows);
    std::vector<int> indexes;
    std::vector<CString> ids;
    int index = 0;
    for (const auto& [key, row] : rows) {
      if (ids.size() < limit && YarnRowText(row, field) && *YarnRowText(row, field) == text) {
        indexes.push_back(index);
        ids.push_back(*YarnRowText(row, u"ID"));
      }
      // Counts the rows that do not match too, since SetCheckedRows is given positions in the
      // whole listing. With matches in the first and third rows the indexes are 0 and 2.
      ++index;
    }
    page.Grid()->SetCheckedRows(indexes, TRUE);
    return ids;
  }
  // Asks the service for the number of stock records matching a list body, with no other
  // condition. The count starts at -1, so a request that leaves it unwritten cannot pass for zero
  // records.
  static int InOutCount(const CString& body) {
    int count = -1;
    CDBYarnMgnRecordList::RequestCount(&count, CString(), CString(), CString(), body);
    return count;
  }
  // A list body whose one condition is the type. The key is spelled "ctype" here, as in the body
  // the page sends, while the grid's column is "cType".
  static CString TypeBody(const char16_t* type) {
    return u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"ctype\": \"" + CString(type) +
           u"\"},\"sortMap\": {},\"statisticsMap\": {}}";
  }
  // The service's stock-outs: the test route's ten and the first start's.
  static int StockOuts() { return InOutCount(TypeBody(u"出库")); }
  // The issue and return records, of one type or (empty) both.
  static int MoveCount(const char16_t* type = u"") {
    int count = -1;
    // An empty type leaves exactMatchMap empty, so the count covers issues and returns together.
    const CString exact = *type ? u"\"cType\": \"" + CString(type) + u"\"" : CString();
    CDBYarnRecipientsRecordList::RequestCount(
        &count, CString(), CString(), CString(),
        u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {" + exact + u"},\"sortMap\": {},\"statisticsMap\": {}}");
    return count;
  }
  // Copies a print template from the build's data into the folder the pages print from, replacing
  // a copy already there, and names its printer in the ini file. RemoveTemplate takes away the
  // file but leaves the printer entry.
  static void InstallTemplate(const char* name) {
    const CString into = GetModuleFolderPath(u"\\Rpts\\原料管理\\");
    std::filesystem::create_directories(DiskPath(into));
    std::filesystem::copy_file(
        loom::testing::BuildFolder() / "data" / "运行库" / "订单模块" / "Rpts" / "原料管理" / name,
        DiskPath(into) / name, std::filesystem::copy_options::overwrite_existing);
    // Assigned to the test PDF printer where the bridge looks (its folder text has no trailing
    // separator: "<folder>PrinterInfo.ini", as the statement pages' tests write it).
    WriteIniValue(u"Printer", CString::FromUtf8(name), u"PDF打印机",
                  into.Left(into.GetLength() - 1) + u"PrinterInfo.ini");
  }
  static void RemoveTemplate(const char* name) {
    std::error_code error;
    // The overload with an error code does not throw, so removing a template that is not there is
    // harmless.
    std::filesystem::remove(DiskPath(GetModuleFolderPath(u"\\Rpts\\原料管理\\")) / name, error);
  }
  // Answers the report library's preview window.
  int AnswerPreviews() {
    // Has to be registered before the command that opens a preview. Windows of other classes
    // return false and are left to the other answers; a preview is counted and closed with
    // IDCANCEL.
    m_responder.AnswerWith([this](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      if (request.className != CString(u"CLoomreportPreview")) return false;
      ++m_previews;
      answer.result = IDCANCEL;
      return true;
    });
    return m_previews;
  }
  // Read this after the print command: the value AnswerPreviews returns is taken when the handler
  // is registered, before the coming preview is counted.
  int m_previews = 0;
};

TEST_F(YarnRecordSearchE2eTest, EveryShowListsPageOneOfTheTypeWithTheServicesFooter) {
  InOut* page = ShowInOut();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->IsSetUpPending());
  CString caption;
  page->DateButton()->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));
  const int stockIns = InOutCount(TypeBody(u"入库"));
  // The expected row count is the smaller of page size and total, so the check holds whether or
  // not the stock-ins fill a page.
  EXPECT_EQ(page->Grid()->GetDataRowCount(), std::min(page->Grid()->GetPageRows(), stockIns));
  // A style of 20 rows a page, so that the stock-ins take pages.
  page->Grid()->m_tableAttr.iPageRows = 20;
  Click(*page, IDC_YARN_SEARCH_QUERY);
  const int rows = page->Grid()->GetPageRows();
  // Without more stock-ins than one page holds there would be no page 2 to ask for below.
  ASSERT_GT(stockIns, rows);
  EXPECT_EQ(page->Grid()->GetDataRowCount(), rows);
  EXPECT_TRUE(All(Column(*page, u"cType"), u"入库"));
  EXPECT_NE(page->LastBody().Find(u"\"ctype\": \"入库\""), -1);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  // Rounds up: 45 records at 20 rows a page give (45 + 19) / 20 = 3 pages, and 40 records give
  // exactly 2.
  EXPECT_EQ(page->Paging().nPageCount, (stockIns + rows - 1) / rows);
  // The panel turns the page: page 2 is asked for.
  GridPageInfo next = page->Grid()->GetPageInfo();
  next.nCurPage = 2;
  // Stands in for the panel's own paging request. The message carries a pointer to the local page
  // info, which is valid because SendMessage returns only after the page has handled it.
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&next), reinterpret_cast<LPARAM>(page->Grid()));
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->Paging().nCurPage == 2; }));
  loom::testing::PumpEvents();
  EXPECT_EQ(page->Grid()->GetPageInfo().nCurPage, 2);
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_record_search");
  // Showing the tab again lists page 1.
  m_host->ShowPage(CDlgTabYarnMgn::kIssueReturnRecords);
  // Going to the other tab and back makes this a second show of the same page, which was left on
  // page 2.
  m_host->ShowPage(CDlgTabYarnMgn::kInOutRecords);
  loom::testing::PumpEvents();
  EXPECT_EQ(page->Paging().nCurPage, 1);

  // 出库 lists only stock-outs.
  page->TypeCombo().SetCurSel(1);
  // SetCurSel does not raise CBN_SELCHANGE by itself, so the notification is sent by hand, as a
  // user's choice would cause it.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_YARN_SEARCH_TYPE, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(page->TypeCombo().m_hWnd));
  EXPECT_TRUE(All(Column(*page, u"cType"), u"出库"));
  ASSERT_GT(StockOuts(), 10);
  EXPECT_EQ(page->Grid()->GetDataRowCount(), std::min(page->Grid()->GetPageRows(), StockOuts()));
}

TEST_F(YarnRecordSearchE2eTest, AFilterBarTextASortAndAPickedSupplierReachTheBody) {
  InOut* page = ShowInOut();
  ASSERT_NE(page, nullptr);
  // The column is made a filter column before the filter bar gets its text. Neither this nor the
  // sort is checked until the query button sends the list body.
  page->Grid()->ApplyFilterByColumn({u"cColorName"}, TRUE);
  page->Grid()->SetFilterBarText({{u"cColorName", u"C02"}});
  int column = -1;
  ASSERT_TRUE(page->Grid()->GetFieldColumn(column, u"dDate"));
  // FALSE asks for descending order, which the body must carry as "d" for dDate.
  page->Grid()->GetGrid()->SetSortColumn(column, FALSE);
  loom::testing::PumpEvents();
  Click(*page, IDC_YARN_SEARCH_QUERY);
  EXPECT_NE(page->LastBody().Find(u"\"cColorName\": \"C02\""), -1) << page->LastBody();
  EXPECT_NE(page->LastBody().Find(u"\"sortMap\": {\"dDate\": \"d\"}"), -1) << page->LastBody();
  EXPECT_TRUE(All(Column(*page, u"cColorName"), u"C02"));
  const auto dates = Column(*page, u"dDate");
  // Sorted when read from the end means newest first, with equal dates allowed.
  EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));

  // A picked supplier filters; a name typed over it does not, nor does "全部".
  page->PartnerEdit().SetWindowText(u"桐乡恒丰纱线");
  CString picked[2] = {u"桐乡恒丰纱线", u"GY001"};
  // The message carries the picked name and code as a two-element array. The code, GY001, is what
  // must reach the body and what the listed rows hold.
  page->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page->PartnerEdit()), reinterpret_cast<LPARAM>(picked));
  EXPECT_NE(page->LastBody().Find(u"\"cYarnFactory\": \"GY001\""), -1);
  EXPECT_TRUE(All(Column(*page, u"cYarnFactory"), u"GY001"));
  page->PartnerEdit().SetWindowText(u"远方");
  Click(*page, IDC_YARN_SEARCH_QUERY);
  // The search is for the key rather than the value, so it also fails if the earlier pick GY001 is
  // still sent.
  EXPECT_EQ(page->LastBody().Find(u"cYarnFactory"), -1);
  page->PartnerEdit().SetWindowText(u"全部");
  Click(*page, IDC_YARN_SEARCH_QUERY);
  EXPECT_EQ(page->LastBody().Find(u"cYarnFactory"), -1);
}

TEST_F(YarnRecordSearchE2eTest, TheRangeSurvivesClosingTheHostAndOpeningItAgain) {
  InOut* page = ShowInOut();
  ASSERT_NE(page, nullptr);
  COleDateTime start, end;
  start.SetDate(2026, 10, 1);
  end.SetDate(2026, 10, 31);
  page->DateButton()->SetDateRange(start, end);
  // Setting the button's range is followed by the message that tells the page of the choice; it
  // carries pointers to both dates, as from the drop-down.
  page->SendMessage(UM_DATE_RANGE_CHOSEN, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int october = page->Grid()->GetDataRowCount();
  // With no rows in October the comparison after reopening would also hold for an empty grid.
  EXPECT_GT(october, 0);
  // The page is gone after this, so the range found below can come only from what was stored. The
  // old page pointer must not be used until ShowInOut replaces it.
  CloseFrame();
  CString saved;
  ReadIniString(u"CDlgYarnRkAndCkRecordSearch", u"DATACTRL_START", saved);
  EXPECT_EQ(saved, CString(u"2026-10-01"));
  page = ShowInOut();
  ASSERT_NE(page, nullptr);
  CString first, last, caption;
  page->DateButton()->GetDateRangeText(first, last);
  page->DateButton()->GetWindowText(caption);
  EXPECT_EQ(first + u" " + last, CString(u"2026-10-01 2026-10-31"));
  EXPECT_EQ(caption, CString(u"2026-10-01_2026-10-31"));
  EXPECT_EQ(page->Grid()->GetDataRowCount(), october);
}

// The remembered section as the show reads it: nothing → 全部 from 1970-01-01 to today; a range
// name → its range from today, whatever dates were stored; dates without a caption → those dates.
TEST_F(YarnRecordSearchE2eTest, TheShowRestoresTheRememberedRangeOfItsSection) {
  const CString today = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d");
  COleDateTime monthStart, monthEnd;
  ASSERT_TRUE(loom::controls::DateRangeOfName(u"近一月", COleDateTime::GetCurrentTime(), monthStart, monthEnd));
  const struct {
    const char16_t *type, *start, *end;
    CString caption, first, last;
  } cases[] = {
      {u"", u"", u"", u"全部", u"1970-01-01", today},
      {u"近一月", u"2020-01-01", u"2020-01-31", u"近一月", monthStart.Format(u"%Y-%m-%d"), today},
      {u"", u"2026-10-01", u"2026-10-31", u"2026-10-01_2026-10-31", u"2026-10-01", u"2026-10-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption.ToUtf8());
    // All three values are written in every case, empty ones too, so nothing from the case before
    // remains. This has to precede ShowInOut, which is when the section is read.
    WriteIniString(u"CDlgYarnRkAndCkRecordSearch", u"DATACTRL_TYPE", c.type);
    WriteIniString(u"CDlgYarnRkAndCkRecordSearch", u"DATACTRL_START", c.start);
    WriteIniString(u"CDlgYarnRkAndCkRecordSearch", u"DATACTRL_END", c.end);
    InOut* page = ShowInOut();
    ASSERT_NE(page, nullptr);
    CString caption, first, last;
    page->DateButton()->GetWindowText(caption);
    page->DateButton()->GetDateRangeText(first, last);
    // Caption and both dates are compared as one text, so a failure shows the whole range at once.
    EXPECT_EQ(caption + u" " + first + u" " + last, c.caption + u" " + c.first + u" " + c.last);
    CloseFrame();
  }
}

TEST_F(YarnRecordSearchE2eTest, DeleteAsksRemovesAndRefreshesTheTotals) {
  InOut* page = ShowInOut();
  ASSERT_NE(page, nullptr);
  page->TypeCombo().SetCurSel(1);
  Click(*page, IDC_YARN_SEARCH_QUERY);
  const int stockOuts = StockOuts();
  // Also makes sure that all stock-outs fit on one page; otherwise the row counts below could not
  // be compared with the service's totals.
  ASSERT_EQ(page->Grid()->GetDataRowCount(), stockOuts);
  // Nothing is checked yet, so the command must end in the tip; no answer to the question has been
  // registered at this point.
  page->RunMoreCommand(IDC_YARN_SEARCH_DELETE);
  EXPECT_EQ(LastTip(), CString(u"请选择要删除的数据!"));
  const auto ids = Check(*page, u"cColorName", u"C01", 2);
  ASSERT_EQ(ids.size(), 2u);
  // No keeps them.
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDNO);
  page->RunMoreCommand(IDC_YARN_SEARCH_DELETE);
  // The two rows stay checked after the refusal, so the same command can be run again with Yes
  // without checking them anew.
  EXPECT_EQ(page->Grid()->GetDataRowCount(), stockOuts);
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  page->RunMoreCommand(IDC_YARN_SEARCH_DELETE);
  EXPECT_EQ(LastTip(), CString(u"删除成功!"));
  EXPECT_EQ(page->Grid()->GetDataRowCount(), stockOuts - 2);
  EXPECT_EQ(StockOuts(), stockOuts - 2);
  const auto left = Column(*page, u"ID");
  for (const CString& id : ids) EXPECT_EQ(std::find(left.begin(), left.end(), id), left.end());
  GridTableMap gone;
  // The request itself has to succeed: an empty result from a failed one would not prove that the
  // records are gone.
  EXPECT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&gone, ids[0] + u"," + ids[1]));
  EXPECT_TRUE(gone.empty());
  EXPECT_EQ(page->Paging().nPageCount, 1);
}

TEST_F(YarnRecordSearchE2eTest, TheMenuOffersDeleteAndUnitPriceOnlyWithTheirRights) {
  const struct {
    const char16_t* login;
    std::vector<UINT> items;
  } cases[] = {
      {u"", {IDC_YARN_SEARCH_DELETE, ID_YARN_SEARCH_PRINT, ID_YARN_SEARCH_PREVIEW, IDC_YARN_SEARCH_PRICE}},
      {u"wenyuan", {ID_YARN_SEARCH_PRINT, ID_YARN_SEARCH_PREVIEW}},  // 生产文员: 108 without 113 and 114
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.login).ToUtf8());
    InOut* page = ShowInOut(c.login);
    ASSERT_NE(page, nullptr);
    CMenu* menu = CMenu::FromHandle(page->MoreButton().m_hMenu);
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> items;
    // Separators have the ID 0 and are left out. The commands are collected in menu order, so the
    // comparison checks their order as well as their presence.
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i)
      if (menu->GetMenuItemID(static_cast<int>(i)) != 0) items.push_back(menu->GetMenuItemID(static_cast<int>(i)));
    EXPECT_EQ(items, c.items);
    if (CString(c.login) == u"wenyuan") {
      // A forced re-price and a forced delete by a 生产文员 login of the request layer: loomserve
      // refuses both and keeps the record.
      const CString id = Column(*page, u"ID").front();
      // The new user's password goes into the JSON in Base64, while the login below takes the
      // plain text.
      const std::string body = "{\"cUserID\":\"yrclerk\",\"cUserName\":\"yrclerk\",\"cPassword\":\"" +
                               CBase64::EncodeText(CString(u"Clerk-Pass1")).ToUtf8() +
                               "\",\"cPermissionScheme\":\"生产文员\",\"cUserDuty\":\"生产文员\",\"iCanLogin\":1,"
                               "\"isManager\":0,\"cUCode\":\"DEMO01\"}";
      std::unique_ptr<CStandardResult> added(HttpPostGetResult(u"/basic/user/insert", CString(body), u"", TRUE));
      ASSERT_TRUE(added && added->IsSuccess());
      // From here the requests run as the clerk, so the refusals come from the service and not
      // from the menu that hides the commands.
      ASSERT_TRUE(httpstest::LoginThroughRequestLayer("yrclerk", "Clerk-Pass1"));
      EXPECT_FALSE(CDBYarnMgnRecordList::RequestModifyUnitPrice({std::stoll(id.ToUtf8())}, 9.99));
      // The status describes the last reply only, so it is read straight after each refused
      // request, before another one replaces it.
      EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100403"));
      EXPECT_FALSE(CDBYarnMgnRecordList::RequestDelete(id, u"yrclerk", u"DEMO01"));
      EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100403"));
      // Back to the administrator before the record is read, so that the check does not depend on
      // the clerk's rights.
      ASSERT_TRUE(httpstest::LoginThroughRequestLayer(Server().AdminUser(), Server().AdminPassword()));
      GridTableMap kept;
      ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&kept, id));
      EXPECT_EQ(kept.size(), 1u);
    }
    CloseFrame();
  }
}

TEST_F(YarnRecordSearchE2eTest, AUnitPriceThroughTheAmountPopUpMakesTheAmountsWeightTimesPrice) {
  InOut* page = ShowInOut();
  ASSERT_NE(page, nullptr);
  page->RunMoreCommand(IDC_YARN_SEARCH_PRICE);
  EXPECT_EQ(LastTip(), CString(u"请选择记录"));
  const auto ids = Check(*page, u"cYarnFactory", u"GY001", 2);  // GY009 is the preview's
  ASSERT_EQ(ids.size(), 2u);
  // OK on an empty amount asks for one; then 3.33 and Yes.
  m_responder.AnswerDialog(u"CDlgModifyPrice", IDOK, [](CWnd& dialog) {
    // This first OK is sent from inside the callback and must leave the dialog open, because the
    // amount is then typed into the same dialog. The returned IDOK is the second press, which
    // takes 3.33.
    dialog.GetDlgItem(CDlgModifyPrice::IDC_PRICE_AMOUNT)->SetWindowText(u"");
    dialog.SendMessage(WM_COMMAND, IDOK);
    loom::ui::testing::SaveScreenshot(dialog, "amount_popup");
    dialog.GetDlgItem(CDlgModifyPrice::IDC_PRICE_AMOUNT)->SetWindowText(u"3.33");
    return IDOK;
  });
  // The dialog and both message boxes are answered from registrations made before the command,
  // since the command does not return until they are closed.
  m_responder.AnswerMessageBoxContaining(u"请输入金额", IDOK);
  m_responder.AnswerMessageBoxContaining(u"修改单价将会影响纱线记录总金额，是否继续？", IDYES);
  page->RunMoreCommand(IDC_YARN_SEARCH_PRICE);
  const auto texts = m_responder.MessageTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), CString(u"请输入金额")), texts.end());
  EXPECT_TRUE(Tipped(u"修改成功！"));
  EXPECT_EQ(TipLevel(u"修改成功！"), TipLevelOfColour(kTipRed)) << "the page tells a new unit price in red";
  GridTableMap rows;
  ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&rows, ids[0] + u"," + ids[1]));
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& [key, row] : rows) {
    const long long units = ToWeightUnits(DBLeadingReal(*YarnRowText(row, u"fWeight")));
    // Integer arithmetic with halves rounded up: units are ten-thousandths of the weight and 333
    // is the price in cents. A weight of 12.5 is 125000 units; 125000 * 333 + 5000 = 41630000, and
    // divided by 10000 that is 4163 cents, or 41.63.
    const long long cents = (units * 333 + 5000) / 10000;
    EXPECT_EQ(ExactMoneyText(DBLeadingReal(*YarnRowText(row, u"fAmount"))),
              Decimal(cents, Decimal::kMoneyPlaces).ToCString());
    EXPECT_EQ(ExactMoneyText(DBLeadingReal(*YarnRowText(row, u"fUnitPrice"))), CString(u"3.33"));
  }
}

TEST_F(YarnRecordSearchE2eTest, ThePreviewHandsTheBillAndItsTemplateToTheBridge) {
  // A template left by an earlier run would hide the missing-file tip, so it is removed first.
  RemoveTemplate("原料出入库.repx");
  InOut* page = ShowInOut();
  ASSERT_NE(page, nullptr);
  page->PrintRecords(TRUE);
  EXPECT_EQ(LastTip(), page->TemplatePath() + u"文件不存在！");
  InstallTemplate("原料出入库.repx");
  // Still no row is checked: the missing template was told first, and only with the file in place
  // does the tip about the rows appear.
  page->PrintRecords(TRUE);
  EXPECT_EQ(LastTip(), CString(u"请先勾选表格数据"));
  // The supplier without statements: its three colours' stock-ins of the first page.
  page->PartnerEdit().SetWindowText(u"远方纱厂");
  CString picked[2] = {u"远方纱厂", u"GY009"};
  page->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page->PartnerEdit()), reinterpret_cast<LPARAM>(picked));
  // The golden file is compared with a bill of exactly these rows, so another number of them stops
  // the test here.
  ASSERT_EQ(page->Grid()->GetDataRowCount(), 10);
  Check(*page, u"cYarnFactory", u"GY009");
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  AnswerPreviews();
  page->RunMoreCommand(ID_YARN_SEARCH_PREVIEW);
  EXPECT_EQ(m_previews, 1);
  // LastPrint holds the template's path first and the bill's data second.
  EXPECT_EQ(page->LastPrint().first, page->TemplatePath());
  loom::testing::ExpectMatchesGolden("print/yarn-inout-page.golden.xml", page->LastPrint().second.ToUtf8());
  // The supplier's cumulative amount must not begin with 0, which would show a total that was
  // never filled in.
  EXPECT_EQ(page->LastPrint().second.Find(u"<供应商累计金额>0"), -1);
  // The printer is registered by now, so an empty job list shows that the preview printed nothing.
  EXPECT_TRUE(loom::testing::ReadPrintJobs(print).empty());
  // 打印 sends the same bill to the printer, without a preview.
  page->RunMoreCommand(ID_YARN_SEARCH_PRINT);
  // Still 1, so printing opened no second preview; the rows checked for the preview are used
  // again.
  EXPECT_EQ(m_previews, 1);
  const auto jobs = loom::testing::ReadPrintJobs(print);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].second, "成功");
  RemoveTemplate("原料出入库.repx");
}

TEST_F(YarnRecordSearchE2eTest, TheLinkedKeywordAndTheSupplierPresetOfTheHost) {
  m_host = OpenHost();
  ASSERT_NE(m_host, nullptr);
  // The page object can be reached before its first show, which lets the keyword arrive while its
  // set-up is still pending.
  InOut* page = m_host->GetInOutSearch();
  Jump(*m_host, 0, u"JG20260002");  // before the first show: kept
  EXPECT_TRUE(page->IsSetUpPending());
  m_host->ShowPage(CDlgTabYarnMgn::kInOutRecords);
  loom::testing::PumpEvents();
  CString text, caption;
  page->SearchEdit().GetWindowText(text);
  page->DateButton()->GetWindowText(caption);
  // The linked keyword comes with the range 全部, so records of any date can be found by it.
  EXPECT_EQ(text + u" " + caption, CString(u"JG20260002 全部"));
  EXPECT_TRUE(All(Column(*page, u"cWeaveCode"), u"JG20260002"));
  Jump(*m_host, 0, u"JG20260003");  // after: at once
  EXPECT_TRUE(All(Column(*page, u"cWeaveCode"), u"JG20260003"));

  tagPageJumpParam param;
  param.nKind = 11;
  param.nNumber = 1;
  param.strText1 = u"桐乡恒丰纱线";
  param.strText2 = u"十月";
  param.dtBegin.SetDate(2026, 10, 1);
  param.dtEnd.SetDate(2026, 10, 31);
  // The message passes a pointer to the local parameter, which stays valid because SendMessage
  // waits for the host to handle it.
  m_host->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&param), 0);
  CString start, end;
  page->DateButton()->GetDateRangeText(start, end);
  page->DateButton()->GetWindowText(caption);
  // strText2 becomes the button's caption, in place of the text the button makes from two plain
  // dates.
  EXPECT_EQ(caption + u" " + start + u" " + end, CString(u"十月 2026-10-01 2026-10-31"));
  // The preset sends the supplier's name under cYarnFactoryName, unlike a picked supplier, whose
  // code goes under cYarnFactory.
  EXPECT_NE(page->LastBody().Find(u"\"cYarnFactoryName\": \"桐乡恒丰纱线\""), -1) << page->LastBody();
}

TEST_F(YarnRecordSearchE2eTest, AStoppedServiceGivesPageOneAndAnEmptyGrid) {
  InOut* page = ShowInOut();
  ASSERT_NE(page, nullptr);
  // Rows have to be there first, so that the empty grid below is the result of the failed query.
  ASSERT_GT(page->Grid()->GetDataRowCount(), 0);
  CloseTips();
  Server().Stop();
  Click(*page, IDC_YARN_SEARCH_QUERY);
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 0);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_EQ(page->Paging().nPageCount, 1);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);  // the request layer's failure
  // The service is started again before the test ends, so that what follows does not meet a
  // stopped one.
  Server().Restart();
}

// ---- 领用/退回记录 ---------------------------------------------------------------------------------

TEST_F(YarnRecordSearchE2eTest, TheHostsTypeRequestRestrictsTheIssueReturnList) {
  IssueReturn* page = ShowIssueReturn();
  ASSERT_NE(page, nullptr);
  // The test route's twelve records and the first start's.
  const int moves = MoveCount(), issues = MoveCount(u"领用");
  ASSERT_GT(moves, 12);
  ASSERT_GT(issues, 8);
  // The whole list has to fit on one page, because the later checks compare the grid's rows with
  // these totals.
  ASSERT_EQ(page->Grid()->GetDataRowCount(), moves);
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_issue_return_search");
  // The last argument selects the type: 1 lists issues, 2 lists returns, and 0 leaves the present
  // choice as it is.
  Jump(*m_host, 4, CString(), 1);
  EXPECT_TRUE(All(Column(*page, u"cType"), u"领用"));
  EXPECT_EQ(page->Grid()->GetDataRowCount(), issues);
  Jump(*m_host, 4, CString(), 2);
  EXPECT_TRUE(All(Column(*page, u"cType"), u"退回"));
  Jump(*m_host, 4, CString(), 0);  // unchanged
  EXPECT_TRUE(All(Column(*page, u"cType"), u"退回"));
  // The column hidden: nothing is written, both types are listed.
  tag_GridCtrl_TableAtrri attr = page->Grid()->m_tableAttr;
  // Changed in a copy and handed back through SetTableAttrEx, so the grid takes the hidden column
  // as a new style.
  attr.mapColumns[u"cType"].isShow = 0;
  page->Grid()->SetTableAttrEx(attr, 2);
  Jump(*m_host, 4, CString(), 1);
  // The list was restricted to returns before this request, so the full count shows that the old
  // type was dropped as well as the new one ignored.
  EXPECT_EQ(page->Grid()->GetDataRowCount(), moves);
}

TEST_F(YarnRecordSearchE2eTest, DeletingIssueRecordsSendsTheCheckedIds) {
  IssueReturn* page = ShowIssueReturn();
  ASSERT_NE(page, nullptr);
  const int moves = MoveCount();
  ASSERT_EQ(page->Grid()->GetDataRowCount(), moves);
  // One row of this order is enough, and the limit keeps the expected loss at exactly one record.
  const auto ids = Check(*page, u"cWeaveOrder", u"JG20260002", 1);  // JG20260001 is the preview's
  ASSERT_EQ(ids.size(), 1u);
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  Click(*page, IDC_YARN_SEARCH_DELETE);
  EXPECT_EQ(LastTip(), CString(u"删除成功!"));
  // The grid is compared with the count taken before, then the record is asked for by its ID, so
  // both the page and the service must have dropped it.
  EXPECT_EQ(page->Grid()->GetDataRowCount(), moves - 1);
  GridTableMap gone;
  EXPECT_TRUE(CDBYarnRecipientsRecordList::RequestRowsByIds(&gone, ids[0]));
  EXPECT_TRUE(gone.empty());
}

TEST_F(YarnRecordSearchE2eTest, TheIssueReturnPreviewsDataSetIsItsGoldenFileWithTheNeeds) {
  InstallTemplate("领用退回.repx");
  IssueReturn* page = ShowIssueReturn();
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_YARN_SEARCH_PREVIEW);
  // The template is already installed, so the tip can only be about the missing checks.
  EXPECT_EQ(LastTip(), CString(u"请勾选数据后打印"));
  Check(*page, u"cWeaveOrder", kSeedOrder);
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  AnswerPreviews();
  Click(*page, IDC_YARN_SEARCH_PREVIEW);
  EXPECT_EQ(m_previews, 1);
  std::string data = page->LastPrint().second.ToUtf8();
  const std::string open = "<当前时间>", close = "</当前时间>";
  const size_t at = data.find(open);
  ASSERT_NE(at, std::string::npos);
  // The print time differs in each run, so the text between the tags is replaced by a fixed mark
  // before the comparison. The length is the distance from the opening tag to the closing one,
  // less the opening tag itself.
  data.replace(at + open.size(), data.find(close, at) - at - open.size(), "{时间}");
  loom::testing::ExpectMatchesGolden("print/yarn-recipient-page.golden.xml", data);
  // Asked for apart from the golden file, so a golden file without the needed quantity cannot let
  // the test pass.
  EXPECT_NE(data.find("<需求量>"), std::string::npos);
  RemoveTemplate("领用退回.repx");
}

}  // namespace
