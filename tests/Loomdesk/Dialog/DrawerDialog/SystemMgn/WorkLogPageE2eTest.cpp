// 操作日志 (page 230) against loomserve: the first start, a staff member saved in the test as an
// entry with its maker and type, paging through 250 entries (a page change keeps the filters, 查询
// and a new user start again at page 1, a page beyond the last shows and asks for page 1), the
// bodies of a query with keyword, filter bar, user and sort, the remembered date range, and a
// stopped service.
#include <memory>
#include <string>

#include "AppHelpers.h"
#include "DBPersonInfo.h"
#include "DlgWorkLog.h"
#include "GridCtrlTableAttri.h"
#include "HttpHelpers.h"
#include "PageE2eTest.h"
#include "StandardResult.h"
#include "SystemMgnPages.h"

namespace {

using loom::testing::PumpEvents;

// Drives the log page in a frame and checks what it asked for as well as what it shows: LastQuery
// holds the request bodies, the count and whether an answer came, Paging the position. The fixture
// adds entries over HTTP and sends the page the messages a user's click or choice would cause. The
// mapping of filters to JSON is also tested alone, without frame or service. Date range and
// caption outlive the frame, so one test closes and reopens it.
constexpr int kWorkLogFunction = 230;

class WorkLogPageE2eTest : public PageE2eTest {
 protected:
  // Pages are registered here, before a test body asks OpenPage for one by its number.
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterSystemMgnPages();
  }
  CDlgWorkLog* Open() { return OpenPage<CDlgWorkLog>(kWorkLogFunction); }
  // Entries of the test route, each at the day, numbered from `first`.
  static bool AddEntries(int count, int first, const CString& day, const CString& maker = u"clerk") {
    // The JSON array is put together by hand and nothing is escaped, so day and maker must hold no
    // quote or backslash.
    CString body = u"[";
    // Codes stay distinct while the minute wraps to remain valid: with first 1, i = 61 gives T0062
    // at 10:01.
    for (int i = 0; i < count; ++i) {
      CString entry;
      entry.Format(
          u"%s{\"cCate\": \"测试\",\"cType\": \"修改\",\"cCode\": \"T%04d\",\"cMemo2\": \"测试条目 %d\","
          u"\"dDate\": \"%s 10:%02d:00\",\"cMaker\": \"%s\"}",
          i ? u"," : u"", first + i, first + i, day.GetString(), i % 60, maker.GetString());
      body += entry;
    }
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(u"/meslog/test/logs/add", body + u"]", CString(), TRUE));
    return added && added->IsSuccess();
  }
  // SetCurSel does not notify the parent, so the change message is sent by hand; without it the
  // page would not react to the new user. An unknown name gives -1 and clears the selection.
  static int SelectUser(CDlgWorkLog& page, const CString& name) {
    const int index = page.m_comboUser.FindStringExact(-1, name);
    page.m_comboUser.SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WORKLOG_USER, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_comboUser.GetSafeHwnd()));
    return index;
  }
  // SendMessage returns after the handler has run, so callers read LastQuery and Paging right
  // afterwards.
  static void ClickQuery(CDlgWorkLog& page) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WORKLOG_QUERY, BN_CLICKED), 0);
  }
  static CString Cell(CDlgWorkLog& page, int row, const CString& field) {
    CString text;
    page.GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
};

TEST_F(WorkLogPageE2eTest, TheFirstStartShowsAllTwiceAndTheStaffSavedEarlierWithItsMakerAndType) {
  CDBPersonInfoData staff;
  staff.cUserID = u"logstaff";
  staff.cUserName = u"日志员工";
  staff.cUCode = u"DEMO01";
  // Saving the staff member is what makes the log entry, so it has to come before the page opens
  // and loads its list.
  ASSERT_TRUE(staff.RequestAdd());
  CDlgWorkLog* page = Open();
  ASSERT_NE(page, nullptr);
  CString caption, user;
  page->m_btnDate.GetWindowText(caption);
  page->m_comboUser.GetLBText(page->m_comboUser.GetCurSel(), user);
  EXPECT_EQ(caption, CString(u"全部"));
  EXPECT_EQ(user, CString(u"全部"));
  EXPECT_EQ(page->Paging().nCurPage, 1);
  // Row 0 is read next, so an empty grid ends the test here.
  ASSERT_GE(page->GetGridPanel()->GetDataRowCount(), 1);
  // Newest first: the staff saved a moment ago heads the log.
  EXPECT_EQ(Cell(*page, 0, u"cCate"), CString(u"员工"));
  EXPECT_EQ(Cell(*page, 0, u"cType"), CString(u"新增"));
  EXPECT_EQ(Cell(*page, 0, u"cCode"), CString(u"logstaff"));
  EXPECT_EQ(Cell(*page, 0, u"cMaker"), CString(Server().AdminUser()));
  EXPECT_EQ(Cell(*page, 0, u"cMemo2").Find(u"password"), -1);
  loom::ui::testing::SaveScreenshot(*page, "work_log");
}

TEST_F(WorkLogPageE2eTest, PagesOfAHundredKeepTheFiltersAndStartAgainAtPageOne) {
  // At 100 entries a page, 250 make three pages of 100, 100 and 50. The maker and the keyword text
  // keep them apart from entries the log already holds.
  ASSERT_TRUE(AddEntries(250, 1, u"2025-03-03", u"pager"));
  CDlgWorkLog* page = Open();
  ASSERT_NE(page, nullptr);
  // The keyword finds the entries by their description (code or description holding it).
  page->m_editKeyword.SetWindowText(u"测试条目");
  ClickQuery(*page);
  EXPECT_EQ(page->LastQuery().count, 250);
  EXPECT_EQ(page->Paging().nPageCount, 3);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 100);

  // The panel's next page: asked with the same filters.
  page->GetGridPanel()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRID_NEXT_PAGE, BN_CLICKED), 0);
  // Waits for both the page shown and the page asked for, since the body checked next must be the
  // one for page 2.
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->Paging().nCurPage == 2 && page->LastQuery().page == 2; }));
  EXPECT_NE(page->LastQuery().pageBody.Find(u"\"cMemo2\": \"测试条目\""), -1);
  EXPECT_NE(page->LastQuery().pageBody.Find(u"\"npage\": 2"), -1);
  page->QueryPage(3);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 50);

  // Beyond the last page: page 1 is shown and asked for.
  page->QueryPage(4);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  // The comma belongs to the search: without it, page 10 or 12 would match too.
  EXPECT_NE(page->LastQuery().pageBody.Find(u"\"npage\": 1,"), -1);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 100);

  // Leaves page 1 first, otherwise the return to it could not be seen. The same holds before the
  // user is chosen below.
  page->QueryPage(2);
  ClickQuery(*page);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  page->QueryPage(2);
  SelectUser(*page, u"全部");
  EXPECT_EQ(page->Paging().nCurPage, 1);
}

// The keyword goes to both cCode and cMemo2 as a fuzzy match, and a fuzzy filter bar text (0)
// replaces it in its own column: JG1 on cCode with keyword k gives cCode JG1, cMemo2 k. An exact
// text (1) goes to exactMatchMap instead and leaves k in both. An empty user adds no cMaker.
TEST(WorkLogMapsTest, TheFilterBarWinsOverTheKeywordAndTheUserIsAnExactMaker) {
  const struct {
    const char* name;
    GridFilterTexts filters;
    const char16_t *keyword, *user, *maps;
  } cases[] = {
      {"keyword only",
       {},
       u"k",
       u"",
       u"\"fuzzymatchMap\": {\"cCode\": \"k\",\"cMemo2\": \"k\"},\"exactMatchMap\": {},\"sortMap\": {}"},
      {"filter bar on cCode",
       {{u"cCode", {0, u"JG1"}}},
       u"k",
       u"",
       u"\"fuzzymatchMap\": {\"cCode\": \"JG1\",\"cMemo2\": \"k\"},\"exactMatchMap\": {},\"sortMap\": {}"},
      {"exact filter bar text does not hold back the keyword",
       {{u"cCode", {1, u"JG1"}}},
       u"k",
       u"u1",
       u"\"fuzzymatchMap\": {\"cCode\": \"k\",\"cMemo2\": \"k\"},\"exactMatchMap\": {\"cCode\": \"JG1\",\"cMaker\": "
       u"\"u1\"},\"sortMap\": {}"},
      {"a quote stays in its value",
       {},
       u"a\"b",
       u"",
       u"\"fuzzymatchMap\": {\"cCode\": \"a\\\"b\",\"cMemo2\": \"a\\\"b\"},\"exactMatchMap\": {},\"sortMap\": {}"},
  };
  for (const auto& c : cases) {
    CGridListQuery grid;
    grid.filters = c.filters;
    // The whole text is compared, so the order of members and the spacing count as well.
    EXPECT_EQ(WorkLogListMaps(grid, c.keyword, c.user).MapMembersJson(false), CString(c.maps)) << c.name;
  }
}

TEST_F(WorkLogPageE2eTest, TheBodiesCarryFilterBarKeywordUserSortAndTheEndOneDayLater) {
  CDBPersonInfoData staff;
  staff.cUserID = u"logmaker";
  staff.cUserName = u"日志用户";
  staff.cUCode = u"DEMO01";
  ASSERT_TRUE(staff.RequestAdd());
  CDlgWorkLog* page = Open();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid& panel = *page->GetGridPanel();
  // The attributes are copied, changed and set back, which keeps the panel's other settings.
  tag_GridCtrl_TableAtrri attr = panel.m_tableAttr;
  attr.isShowSortBar = 1;
  attr.isAllowSort = 1;
  panel.SetTableAttr(attr, 2);
  panel.RefreshGrid(TRUE);
  // Columns are looked up by field name, so the test does not rely on their order.
  int code = -1, date = -1;
  ASSERT_TRUE(panel.GetFieldColumn(code, u"cCode"));
  ASSERT_TRUE(panel.GetFieldColumn(date, u"dDate"));
  panel.GetGrid()->SetFilterBarText(code, u"JG");
  // FALSE sorts descending, which the body carries as "d" for dDate.
  panel.GetGrid()->SetSortColumn(date, FALSE);
  page->m_btnDate.SetDateRange(COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 3, 31, 0, 0, 0));
  page->m_btnDate.SetWindowText(u"2026-03-01 至 2026-03-31");
  page->m_editKeyword.SetWindowText(u"改");
  // Choosing the user runs the query, so it comes last, once dates, keyword, filter bar and sort
  // are in place.
  SelectUser(*page, u"日志用户");
  // The user is chosen by name but sent as the login id logmaker. The end, 31 March, is sent as
  // the following day and crosses the month: 2026-04-01.
  const CString maps =
      u"{\"fuzzymatchMap\": {\"cCode\": \"JG\",\"cMemo2\": \"改\"},\"exactMatchMap\": {\"cMaker\": \"logmaker\"},"
      u"\"sortMap\": {\"dDate\": \"d\"},\"sDateBegin\": \"2026-03-01\",\"sDateEnd\": \"2026-04-01\",\"cUCode\": \"" +
      CString(Server().FactoryCode()) + u"\"";
  // Both bodies carry the same filters, so the count fits the pages; the page body only adds npage
  // and nsize.
  EXPECT_EQ(page->LastQuery().countBody, maps + u"}");
  EXPECT_EQ(page->LastQuery().pageBody, maps + u",\"npage\": 1,\"nsize\": 100}");
}

TEST_F(WorkLogPageE2eTest, TheDateRangeAndItsCaptionComeBackAndAMissingDateGivesAll) {
  {
    // The inner block ends this pointer's life along with its frame; the reopened page is a new
    // object.
    CDlgWorkLog* page = Open();
    ASSERT_NE(page, nullptr);
    page->m_btnDate.SetDateRange(COleDateTime(2025, 3, 1, 0, 0, 0), COleDateTime(2025, 3, 5, 0, 0, 0));
    page->m_btnDate.SetWindowText(u"2025-03-01 至 2025-03-05");
    CloseFrame();
  }
  CDlgWorkLog* page = Open();
  ASSERT_NE(page, nullptr);
  CString caption, start, end;
  page->m_btnDate.GetWindowText(caption);
  page->m_btnDate.GetDateRangeText(start, end);
  EXPECT_EQ(caption, CString(u"2025-03-01 至 2025-03-05"));
  EXPECT_EQ(start, CString(u"2025-03-01"));
  EXPECT_EQ(end, CString(u"2025-03-05"));
  // The reopened page has already queried with the restored range: the stored end 2025-03-05 went
  // out as 2025-03-06.
  EXPECT_NE(page->LastQuery().countBody.Find(u"\"sDateEnd\": \"2025-03-06\""), -1);
  CloseFrame();

  // Written while no frame is open, so a closing page cannot store its own end date over it. The
  // stored start is left alone, yet it is dropped too: the range falls back to 1970-01-01 until
  // today.
  WriteIniString(kWorkLogSection, u"DATACTRL_END", u"");
  page = Open();
  ASSERT_NE(page, nullptr);
  page->m_btnDate.GetWindowText(caption);
  page->m_btnDate.GetDateRangeText(start, end);
  EXPECT_EQ(caption, CString(u"全部"));
  EXPECT_EQ(start, CString(u"1970-01-01"));
  EXPECT_EQ(end, COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d"));
}

TEST_F(WorkLogPageE2eTest, AStoppedServiceGivesOnePageAndAnEmptyGrid) {
  CDlgWorkLog* page = Open();
  ASSERT_NE(page, nullptr);
  // The page opens against the running service first, so the grid has had its chance to fill
  // before the port changes. The short timeouts keep the failing query from holding up the test.
  UsePort(1);
  UseTimeouts(500, 1000);
  ClickQuery(*page);
  EXPECT_EQ(page->LastQuery().count, 0);
  // Even with a count of 0 there is one page, so the position stays valid.
  EXPECT_EQ(page->Paging().nPageCount, 1);
  // This flag tells a failed request from a log that really has no entries; the count is 0 in both
  // cases.
  EXPECT_FALSE(page->LastQuery().answered);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 0);
}

}  // namespace
