// 收入支出明细查询, 工人产量 and 工资明细 through the frame against loomserve: the bodies they send, the
// paging, deletion, the jumps between them, and the figures against sums over the records.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <QCursor>
#include <QWidget>
#include <tuple>
#include <vector>

#include "AppHelpers.h"
#include "BtnTimeDrop.h"
#include "DBInComeMgn.h"
#include "DBPersonInfo.h"
#include "Decimal.h"
#include "DlgBCGGrid.h"
#include "DlgPayrollReportAct.h"
#include "DlgPayrollReportView.h"
#include "DlgReceivablesSearch.h"
#include "FinancialMgnPages.h"
#include "GridMessages.h"
#include "HttpHelpers.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageMessages.h"
#include "WaitUntil.h"

namespace {

using Search = CDlgReceivablesSearch;
using Output = CDlgPayrollReportAct;
using Details = CDlgPayrollReportView;

// Serialises without added spaces; the test routes get their bodies from this.
std::string ToText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// A missing field reads as empty text here, so a comparison with an expected figure fails in the
// same way for a missing and an empty cell.
CString Cell(const GridRowMap& row, const char16_t* field) {
  const auto found = row.find(CString(field));
  return found == row.end() ? CString() : found->second.m_strText;
}

// The filter bar and the filtered columns shown, as a user shows them, and the texts written.
void Filter(CDlgBCGGrid* grid, const std::map<CString, CString>& texts) {
  // The attributes are read first and changed in place, so settings made earlier, such as page
  // rows or widths, survive.
  tag_GridCtrl_TableAtrri attr;
  grid->GetTableAttrFromGrid(attr);
  bool changed = !attr.isShowSortBar;
  attr.isShowSortBar = 1;
  for (const auto& [field, text] : texts) {
    auto column = attr.mapColumns.find(field);
    // Unknown fields are skipped, which also avoids adding an entry to the map by accident. A
    // column that is already shown needs no change.
    if (column == attr.mapColumns.end() || column->second.isShow) continue;
    column->second.isShow = 1;
    changed = true;
  }
  // The style is applied before the texts, since the filter bar has to exist with its columns to
  // take them. When nothing changed the style is left alone. The texts do not run a query; the
  // caller does that.
  if (changed) grid->SetTableAttrEx(attr, 2);
  grid->SetFilterBarText(texts);
}

// A page without a grid gives no rows, so a size check fails instead of the test crashing.
GridTableMap Rows(CDlgBCGGrid* grid) {
  GridTableMap rows;
  if (grid) grid->GetTableData(rows);
  return rows;
}

// One worker's send/receive record, registration or yarn movement, as the test routes store them.
struct Record {
  const char* user;
  const char* process;
  const char* order;
  int type;  // 0 sent, 1 received
  int pieces;
  double rate, weight, waste;
  const char* time;
};

// Opens the frame once per test and gives the tests routes to plant worker records, reworks, yarn
// movements and statements, for which the pages offer no input. ShowFunction then opens or
// activates a page by number; the tests look at the body it sent, its paging and the grid's rows.
class FinanceReportsE2eTest : public PageE2eTest {
 protected:
  // Registration follows the base set-up and precedes the frame, so the functions opened by number
  // find their pages.
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
    ASSERT_TRUE(OpenFrame());
  }

  // The ASSERT ends this helper and not the caller, so a refused insertion shows as a failure with
  // its path while the test continues.
  static void Post(const char16_t* path, const rapidjson::Value& doc) {
    ASSERT_TRUE(HttpPost(path, CString::FromUtf8(ToText(doc)), CString(), TRUE)) << CString(path).ToUtf8();
  }
  static void InsertRecord(const Record& r) {
    // StringRef stores the pointer and does not copy, so the texts must outlive the document. They
    // do, because the document is written out and sent before the function returns; the other
    // insert helpers rely on the same.
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("cUserID", rapidjson::StringRef(r.user), a);
    doc.AddMember("cProName", rapidjson::StringRef(r.process), a);
    doc.AddMember("cWeaveOrder", rapidjson::StringRef(r.order), a);
    doc.AddMember("nRecordType", r.type, a);
    doc.AddMember("nReceiptNum", r.pieces, a);
    doc.AddMember("fUnitGongJia", r.rate, a);
    doc.AddMember("fReceiptWeight", r.weight, a);
    doc.AddMember("fWasteYarnWeight", r.waste, a);
    doc.AddMember("dRecordTime", rapidjson::StringRef(r.time), a);
    Post(u"/basic/test/trans/record/insert", doc);
  }
  // Type 0 feeds the fDefPrice column and type 1 fReworkPrice. The date is fixed in March 2024,
  // inside the range the output tests query.
  static void InsertRework(const char* user, const char* order, int type, int count, double price) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("cUserID", rapidjson::StringRef(user), a);
    doc.AddMember("cWeaveOrder", rapidjson::StringRef(order), a);
    doc.AddMember("nType", type, a);
    doc.AddMember("nNum", count, a);
    doc.AddMember("fUnitPrice", price, a);
    doc.AddMember("dDate", "2024-03-10 10:00:00", a);
    Post(u"/basic/test/rework/insert", doc);
  }
  // The type is 领用 for yarn handed out or 退回 for yarn given back; the remaining yarn adds the
  // first and subtracts the second.
  static void InsertYarn(const char* user, const char* order, const char* type, double weight) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("cUserID", rapidjson::StringRef(user), a);
    doc.AddMember("cWeaveOrder", rapidjson::StringRef(order), a);
    doc.AddMember("cType", rapidjson::StringRef(type), a);
    doc.AddMember("fWeight", weight, a);
    doc.AddMember("dDate", "2024-03-09", a);
    Post(u"/basic/test/yarn/move/insert", doc);
  }
  static void InsertPaidStatement(const char* user, double paid) {
    // The bulk route takes an array, here with one statement. The paid amount goes into both sfje
    // and JE, and the period is exactly March 2024, so the sum appears as fMoney for that month.
    rapidjson::Document doc(rapidjson::kArrayType);
    auto& a = doc.GetAllocator();
    rapidjson::Value statement(rapidjson::kObjectType);
    statement.AddMember("cType", "工价结算单", a);
    statement.AddMember("cCusCode", rapidjson::StringRef(user), a);
    statement.AddMember("sfje", paid, a);
    statement.AddMember("JE", paid, a);
    statement.AddMember("bIsDeleted", 0, a);
    statement.AddMember("DateStart", "2024-03-01", a);
    statement.AddMember("DateEnd", "2024-03-31", a);
    doc.PushBack(statement, a);
    Post(u"/basic/test/settle/bulk", doc);
  }
  static void AddUser(const char16_t* id, const char16_t* name, int manager = 0) {
    // A user that the service already knows is left as it is, so the call can be repeated without
    // a failing addition.
    if (CDBPersonInfoData::RequestInfo(id)) return;
    CDBPersonInfoData user;
    user.cUCode = PageHost().g_factoryCode;
    user.cUserID = id;
    user.cUserName = name;
    user.cUserDuty = u"挡车工";
    user.isManager = manager;
    ASSERT_TRUE(user.RequestAdd());
  }
  // Three workers of two processes over March and April 2024, their orders named WOUT-.
  static void SeedWorkers() {
    // The flag lives as long as the test process, so several tests can ask for the workers and the
    // records are inserted once. A second insertion would double the sums the tests compare.
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    AddUser(u"woA", u"产量甲");
    AddUser(u"woB", u"产量乙");
    AddUser(u"woC", u"产量丙");
    AddUser(u"woM", u"产量经理", 1);
    // For woA March holds 6 + 4 = 10 received pieces at 10, which is 100.00; the 9 sent pieces do
    // not count as output. Waste is stored per piece: 6 × 0.05 + 4 × 0.05 = 0.50. For woB it is 5
    // × 0.04 = 0.20.
    const Record records[] = {
        {"woA", "横机", "WOUT-1", 1, 6, 10, 4.5, 0.05, "2024-03-02 08:00:00"},
        {"woA", "横机", "WOUT-2", 1, 4, 10, 3, 0.05, "2024-03-20 08:00:00"},
        {"woA", "横机", "WOUT-1", 0, 9, 10, 0, 0, "2024-03-01 08:00:00"},
        {"woA", "横机", "WOUT-1", 1, 50, 10, 1, 0, "2024-04-02 08:00:00"},  // April: outside March
        {"woB", "横机", "WOUT-1", 1, 5, 2, 0.1, 0.04, "2024-03-05 08:00:00"},
        {"woC", "套口", "WOUT-3", 1, 5, 1, 0, 0, "2024-03-06 08:00:00"},
    };
    for (const Record& r : records) InsertRecord(r);
    InsertRework("woA", "WOUT-1", 0, 1, 5);
    InsertRework("woA", "WOUT-2", 1, 1, 2.5);
    InsertYarn("woA", "WOUT-1", "领用", 10);
    InsertYarn("woA", "WOUT-1", "退回", 2);
    InsertYarn("woB", "WOUT-1", "领用", 1);
    InsertYarn("woB", "WOUT-1", "退回", 3);
    InsertPaidStatement("woA", 30);
    InsertPaidStatement("woB", 20);
    // The users were added through the service one by one, so the shared list is requested again
    // before a page fills its worker box from it.
    CDBPersonInfoList::GetShared()->RequestList(0);
  }
  // Writes the three values a page reads when it is created, so it has to be called before the
  // page is opened.
  static void StoreRange(const char16_t* section, const char16_t* caption, const char16_t* start, const char16_t* end) {
    WriteIniString(section, u"DATACTRL_TYPE", caption);
    WriteIniString(section, u"DATACTRL_START", start);
    WriteIniString(section, u"DATACTRL_END", end);
  }
  static void AddEntry(int type, const char16_t* name, int cusType, const char16_t* day, double money) {
    CDBInComeMgnData entry;
    entry.nType = type;
    // One fixed group marks the entries of these tests. The name serves as the code too, so
    // filters and jumps can find an entry by either.
    entry.cType = u"查询类";
    entry.cCusName = name;
    entry.cCusCode = name;
    entry.nCusType = cusType;
    entry.dPayDate = day;
    entry.fMoney = money;
    ASSERT_TRUE(entry.RequestAdd());
  }
  // A body that is not valid JSON is reported with its full text; the document is returned all the
  // same.
  static rapidjson::Document Parse(const CString& body) {
    rapidjson::Document doc;
    doc.Parse(body.ToUtf8().c_str());
    EXPECT_FALSE(doc.HasParseError()) << body.ToUtf8();
    return doc;
  }
};

// ---- 收入支出明细查询 ---------------------------------------------------------------------------

TEST_F(FinanceReportsE2eTest, TheSearchQueriesOnceAndSendsItsTemplateWithMappedFilters) {
  for (int i = 0; i < 3; ++i) AddEntry(0, u"查询甲", 0, u"2024-05-0" + CString(std::to_string(i + 1).c_str()), 10);
  AddEntry(1, u"查询供应商\"引号", 2, u"2024-05-04", 4.5);
  StoreRange(u"CDlgReceivablesSearch", u"全部", u"2024-05-01", u"2024-05-31");
  auto* page = dynamic_cast<Search*>(ShowFunction(202));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->QueryCount(), 1);
  // Showing the function a second time activates the open page; the unchanged count proves that it
  // does not query again.
  ShowFunction(202);
  EXPECT_EQ(page->QueryCount(), 1);
  rapidjson::Document body = Parse(page->LastBody());
  // The caption 全部 wins over the stored days: both dates are sent empty although May was saved
  // with it.
  EXPECT_STREQ(body["startDate"].GetString(), "");
  EXPECT_STREQ(body["endDate"].GetString(), "");
  EXPECT_EQ(body["npage"].GetInt(), 1);
  // The raw text is compared for its first 11 characters, because the space after the colon is
  // lost once the body is parsed.
  EXPECT_EQ(CString::FromUtf8(page->LastBody().ToUtf8()).Left(11), CString(u"{\"cucode\": "));

  // A quote in a filter stays valid JSON; 支出 and 供应商 become numbers as texts.
  page->m_btnRange.SetDateRange(COleDateTime(2024, 5, 1, 0, 0, 0), COleDateTime(2024, 5, 31, 0, 0, 0));
  Filter(page->GetGridPanel(), {{u"nType", u"支出"}, {u"nCusType", u"供应商"}, {u"cCusName", u"查询供应商\"引号"}});
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Search::IDC_QUERY, BN_CLICKED), 0);
  body = Parse(page->LastBody());
  // With a custom range the days are sent, in contrast to the empty ones under 全部.
  EXPECT_STREQ(body["startDate"].GetString(), "2024-05-01");
  EXPECT_STREQ(body["exactMatchMap"]["nType"].GetString(), "1");
  EXPECT_STREQ(body["exactMatchMap"]["nCusType"].GetString(), "2");
  const GridTableMap rows = Rows(page->GetGridPanel());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cell(rows.begin()->second, u"fMoney"), CString(u"4.50"));
  EXPECT_EQ(Cell(rows.begin()->second, u"nCusType"), CString(u"供应商"));

  // Other texts in those columns restrict nothing; nobody of a name: page 1 of 1.
  Filter(page->GetGridPanel(), {{u"nType", u"别的"}, {u"nCusType", u"谁"}, {u"cCusName", u"无此人"}});
  // Page 3 is asked for although nothing matches. The paging must still report page 1 of 1 and not
  // 0 pages.
  page->QueryList(3);
  body = Parse(page->LastBody());
  EXPECT_FALSE(body["exactMatchMap"].HasMember("nType"));
  EXPECT_EQ(page->Paging().nPageCount, 1);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_TRUE(Rows(page->GetGridPanel()).empty());

  // A page beyond the count is counted as asked, then page 1 is listed and shown.
  Filter(page->GetGridPanel(), {{u"cCusName", u"查询甲"}});
  // Two requests are made: the count is asked with page 5, and since three entries fill one page,
  // the list is then asked with page 1.
  page->QueryList(5);
  EXPECT_EQ(Parse(page->LastCountBody())["npage"].GetInt(), 5);
  EXPECT_EQ(Parse(page->LastBody())["npage"].GetInt(), 1);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_EQ(Rows(page->GetGridPanel()).size(), 3u);
  loom::ui::testing::SaveScreenshot(*page, "income_search");

  // Field settings saved elsewhere re-apply without a query.
  const int queries = page->QueryCount();
  page->SendMessage(UM_FIELD_SETTINGS_CHANGED, 0, 0);
  EXPECT_EQ(page->QueryCount(), queries);
}

// Provokes a refused deletion by removing one of the checked entries behind the page's back, then
// repeats it with what is left.
TEST_F(FinanceReportsE2eTest, CheckedEntriesAreDeletedInOneRequestAndARefusalKeepsTheList) {
  for (int i = 0; i < 3; ++i) AddEntry(0, u"删除对象", 0, u"2024-06-01", 1 + i);
  auto* page = dynamic_cast<Search*>(ShowFunction(202));
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  tag_GridCtrl_TableAtrri attr;
  grid->GetTableAttrFromGrid(attr);
  // Row selection has to allow several rows before SetCheckedRows can check more than one.
  attr.isMultiRowSelect = 1;
  grid->SetTableAttrEx(attr, 2);
  // Limits the list to this test's entries, since entries of other tests may be in the store and
  // row numbers are used below.
  Filter(grid, {{u"cCusName", u"删除对象"}});
  page->QueryList(1);
  ASSERT_EQ(Rows(grid).size(), 3u);
  std::vector<int> all{0, 1, 2};
  ASSERT_TRUE(grid->SetCheckedRows(all, TRUE));
  // Deleted elsewhere first: the service refuses, the list stays.
  CString firstId;
  // The ID of row 0 is read from the grid and deleted straight through the service, so the page
  // still lists and checks an entry that is gone.
  ASSERT_TRUE(grid->GetCellText(firstId, 0, u"ID"));
  ASSERT_TRUE(CDBInComeMgnList::RequestDelete(firstId, CString(), u"x", PageHost().g_factoryCode));
  // The answer is queued beforehand because DeleteChecked waits in a modal question. Earlier tips
  // are closed so that LastTip can only be the one of this deletion.
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  int queries = page->QueryCount();
  page->DeleteChecked();
  // After a refusal the page must not query again; the user keeps the list and the check marks as
  // they were.
  EXPECT_EQ(page->QueryCount(), queries);
  EXPECT_EQ(LastTip().ToUtf8(), "删除失败！");
  // The other two are still there; they go in one request, then page 1 is shown again.
  page->QueryList(1);
  ASSERT_EQ(Rows(grid).size(), 2u);
  std::vector<int> two{0, 1};
  ASSERT_TRUE(grid->SetCheckedRows(two, TRUE));
  m_responder.AnswerMessageBox(IDYES);
  queries = page->QueryCount();
  page->DeleteChecked();
  // Exactly one further query: the two entries went together and page 1 was listed once, not once
  // per entry.
  EXPECT_EQ(page->QueryCount(), queries + 1);
  EXPECT_TRUE(Rows(grid).empty());
  // The question was asked twice, with different counts. The loop looks for the first one, which
  // must name the three checked rows.
  bool asked = false;
  for (const auto& shown : m_responder.Shown())
    if (shown.text == u"是否删除选中的3条数据") asked = true;
  EXPECT_TRUE(asked);
}

TEST_F(FinanceReportsE2eTest, JumpsFilterTheCustomersIncomeOrTheSuppliersPaymentsOfARange) {
  // The customer has an income of 7 and an expense of 8 on the same day, so the jump shows by its
  // single row that it filters the direction as well as the name.
  AddEntry(0, u"跳转客户", 0, u"2023-01-05", 7);
  AddEntry(1, u"跳转客户", 0, u"2023-01-05", 8);
  AddEntry(1, u"跳转供应商", 2, u"2023-02-05", 9);
  AddEntry(1, u"跳转供应商", 2, u"2023-03-05", 10);
  tagIncomeJumpParam customer;
  // Kind 1 takes the name from strText1 and brings no range, so the page goes to 全部. Kind 2 below
  // takes it from strText2, with a caption and two dates.
  customer.nKind = 1;
  customer.strText1 = u"跳转客户";
  auto* page = dynamic_cast<Search*>(ShowFunction(202, reinterpret_cast<LPARAM>(&customer)));
  ASSERT_NE(page, nullptr);
  CString caption;
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "全部");
  GridTableMap rows = Rows(page->GetGridPanel());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cell(rows.begin()->second, u"fMoney"), CString(u"7.00"));
  tagIncomeJumpParam supplier;
  supplier.nKind = 2;
  supplier.strText2 = u"跳转供应商";
  supplier.strText3 = u"二月";
  supplier.dtBegin = COleDateTime(2023, 2, 1, 0, 0, 0);
  supplier.dtEnd = COleDateTime(2023, 2, 28, 0, 0, 0);
  // The page is already open, so the same pointer stays in use and the new parameter must replace
  // the filters of the first jump. Were the customer's name still set, no row would match.
  ShowFunction(202, reinterpret_cast<LPARAM>(&supplier));
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "二月");
  rows = Rows(page->GetGridPanel());
  // The supplier's 10.00 lies in March and is left out by the February range.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cell(rows.begin()->second, u"fMoney"), CString(u"9.00"));
  // The range is kept for the next opening.
  CloseFrame();
  CString start;
  ReadIniString(u"CDlgReceivablesSearch", u"DATACTRL_START", start);
  EXPECT_EQ(start.ToUtf8(), "2023-02-01");
}

// ---- 工人产量 -------------------------------------------------------------------------------

TEST_F(FinanceReportsE2eTest, WorkerOutputAddsUpTheRecordsOfTheRangePerWorker) {
  SeedWorkers();
  // The caption is stored with a comma, the form that is cleaned up at opening; the check further
  // down expects the underscore.
  StoreRange(u"CDlgPayrollReportAct", u"2024-03-01,2024-03-31", u"2024-03-01", u"2024-03-31");
  auto* page = dynamic_cast<Output*>(ShowFunction(45));
  ASSERT_NE(page, nullptr);
  CString text;
  page->m_comboProcess.GetLBText(0, text);
  EXPECT_EQ(text.ToUtf8(), "全部工序");
  page->m_btnRange.GetWindowText(text);
  EXPECT_EQ(text.ToUtf8(), "2024-03-01_2024-03-31");
  // The order text keeps entries of other tests out of the sums. Writing it does not query, so the
  // refresh button is pressed afterwards.
  page->m_editOrder.SetWindowText(u"WOUT-");
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Output::IDC_REFRESH, BN_CLICKED), 0);
  // The first entry, 全部工序, must not be sent as a process name; the parameter stays in the query
  // with an empty value.
  EXPECT_NE(page->LastQueryText().Find(u"cProName=&"), -1);
  page->GetGridPanel()->GetWindowText(text);
  EXPECT_EQ(text.ToUtf8(), "2024-03-01 到2024-03-31工人产量");
  // Keyed by worker, so the checks do not depend on the order of the rows.
  std::map<CString, GridRowMap> byWorker;
  for (const auto& [key, row] : Rows(page->GetGridPanel())) byWorker[Cell(row, u"cUserID")] = row;
  ASSERT_EQ(byWorker.size(), 3u);
  const GridRowMap& a = byWorker[u"woA"];
  EXPECT_EQ(Cell(a, u"cUserName"), CString(u"产量甲"));
  EXPECT_EQ(Cell(a, u"cJianShu"), CString(u"10"));
  EXPECT_EQ(Cell(a, u"iZongjia"), CString(u"100.00"));
  EXPECT_EQ(Cell(a, u"fMoney"), CString(u"30.00"));
  EXPECT_EQ(Cell(a, u"fDefPrice"), CString(u"5.00"));
  EXPECT_EQ(Cell(a, u"fReworkPrice"), CString(u"2.50"));
  // 100 earned, less 30 paid, 5 and 2.50, leaves 62.50.
  EXPECT_EQ(Cell(a, u"fUnMoney"), CString(u"62.50"));
  EXPECT_EQ(Cell(a, u"领纱总重量"), CString(u"10.00"));
  EXPECT_EQ(Cell(a, u"收回总片重"), CString(u"7.50"));
  EXPECT_EQ(Cell(a, u"废纱总重量"), CString(u"0.50"));
  // 10 handed out - 2 given back - 7.50 received + 0.50 waste = 1.00.
  EXPECT_EQ(Cell(a, u"剩余纱线"), CString(u"1.00"));
  EXPECT_EQ(Cell(a, u"nSort"), CString(u"1"));
  const GridRowMap& b = byWorker[u"woB"];
  // 5 pieces at 2 make 10, and 20 was paid, so the worker is 10.00 ahead.
  EXPECT_EQ(Cell(b, u"fUnMoney"), CString(u"-10.00"));
  EXPECT_EQ(Cell(b, u"剩余纱线"), CString(u"-1.90"));  // 1 - 3 - 0.1 + 0.2
  EXPECT_EQ(Cell(b, u"nSort"), CString(u"2"));
  // The numbering starts again for each process: woA and woB are 1 and 2 in 横机, and woC is 1 in
  // 套口.
  EXPECT_EQ(Cell(byWorker[u"woC"], u"nSort"), CString(u"1"));
  loom::ui::testing::SaveScreenshot(*page, "worker_output");

  // One process; an order text with a quote and an ampersand reaches the service as text.
  page->m_comboProcess.SelectString(-1, u"套口");
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Output::IDC_PROCESS, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(page->m_comboProcess.GetSafeHwnd()));
  GridTableMap rows = Rows(page->GetGridPanel());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cell(rows.begin()->second, u"cUserID"), CString(u"woC"));
  // Unescaped, the ampersand would end the parameter and start one named x, and the text before it
  // would match the seeded orders. An empty grid together with a successful reply shows that the
  // whole text was searched for.
  page->m_editOrder.SetWindowText(u"WOUT-&x=\"1");
  page->Query();
  EXPECT_TRUE(Rows(page->GetGridPanel()).empty());
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::Success);
}

TEST_F(FinanceReportsE2eTest, WorkerOutputSelectsAJumpsWorkerAndOpensTheSalaryDetails) {
  SeedWorkers();
  StoreRange(u"CDlgPayrollReportAct", u"2024-03-01,2024-03-31#本月", u"2024-03-01", u"2024-03-31");
  auto* page = dynamic_cast<Output*>(ShowFunction(45));
  ASSERT_NE(page, nullptr);
  // The cleaned-up 本月 stands for the current month.
  CString caption, start, end;
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "本月");
  page->m_btnRange.GetDateRangeText(start, end);
  COleDateTime now = COleDateTime::GetCurrentTime();
  // The stored days were those of March 2024, but a named range is worked out anew from today; the
  // month of the start is enough to prove it.
  EXPECT_EQ(start.Left(7), now.Format(u"%Y-%m"));
  // Back to the seeded month, otherwise the grid would hold none of the workers to select.
  page->m_btnRange.SetDateRange(COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 3, 31, 0, 0, 0));
  page->m_editOrder.SetWindowText(u"WOUT-");
  page->Query();
  tagWorkerOutputJumpParam jump;
  jump.nType = 1;
  jump.strText = u"产量乙";
  // The jump names a worker by name, and the open page selects that row. The ID is read from the
  // selected row to check it, since the button below works on the selection.
  ShowFunction(45, reinterpret_cast<LPARAM>(&jump));
  CString selected;
  ASSERT_TRUE(page->GetGridPanel()->GetCurSelCellText(selected, u"cUserID"));
  EXPECT_EQ(selected.ToUtf8(), "woB");
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Output::IDC_SALARY, BN_CLICKED), 0);
  CLoomdeskView* view = m_template->GetView();
  // The details open as a second tab in the same view, so the output page stays at index 0 and the
  // pointer to it remains valid.
  ASSERT_EQ(view->GetTabCount(), 2);
  auto* details = dynamic_cast<Details*>(view->GetTabPage(1));
  ASSERT_NE(details, nullptr);
  // One query means that worker and range were in place before the list was asked for, not set one
  // after the other with a request each.
  EXPECT_EQ(details->QueryCount(), 1);
  CString worker;
  details->m_comboWorker.GetLBText(details->m_comboWorker.GetCurSel(), worker);
  EXPECT_EQ(worker.ToUtf8(), "产量乙");
  details->m_btnRange.GetDateRangeText(start, end);
  // The range in use on the output page is handed over, not the one stored for the details page.
  EXPECT_EQ((start + u"~" + end).ToUtf8(), "2024-03-01~2024-03-31");
}

// A double-click opens 工资明细 only on a row with the mouse over the grid; 帮助 asks the help
// tips of the help menu for the frame's last command.
TEST_F(FinanceReportsE2eTest, WorkerOutputsDoubleClickActsOverTheGridAndItsHelpNamesTheHelpMenu) {
  SeedWorkers();
  StoreRange(u"CDlgPayrollReportAct", u"2024-03-01,2024-03-31", u"2024-03-01", u"2024-03-31");
  auto* page = dynamic_cast<Output*>(ShowFunction(45));
  ASSERT_NE(page, nullptr);
  page->m_editOrder.SetWindowText(u"WOUT-");
  page->Query();
  ASSERT_FALSE(Rows(page->GetGridPanel()).empty());
  CLoomdeskView* view = m_template->GetView();
  ASSERT_EQ(view->GetTabCount(), 1);
  QWidget* grid = page->GetGridPanel()->GetGrid()->GetWidget();
  // The message is sent straight to the page with a made-up cell, so two conditions can be tried
  // apart: the row in the record and the position of the mouse.
  const auto doubleClick = [&](int row) {
    GridCellRecord cell{nullptr, row, 0, 0};
    page->SendMessage(UM_GRID_DBLCLK, reinterpret_cast<WPARAM>(page->GetGridPanel()), reinterpret_cast<LPARAM>(&cell));
  };
  // Outside the grid, then over it on no row: nothing opens.
  QCursor::setPos(grid->mapToGlobal(QPoint(-20, -20)));
  doubleClick(0);
  EXPECT_EQ(view->GetTabCount(), 1);
  QCursor::setPos(grid->mapToGlobal(grid->rect().center()));
  doubleClick(-1);
  EXPECT_EQ(view->GetTabCount(), 1);
  doubleClick(0);
  ASSERT_EQ(view->GetTabCount(), 2);
  EXPECT_NE(dynamic_cast<Details*>(view->GetTabPage(1)), nullptr);

  // The handler holds a reference to this local vector, so it is removed from the frame again
  // before the test ends; a later help request would otherwise write into a dead object.
  std::vector<std::tuple<UINT, int, BOOL>> helps;
  m_frame->SetHelpTipHandler(
      [&helps](UINT menu, int command, BOOL refresh) { helps.emplace_back(menu, command, refresh); });
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Output::IDC_HELP_TIP, BN_CLICKED), 0);
  m_frame->SetHelpTipHandler(nullptr);
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(std::get<0>(helps[0]), 128u);
  EXPECT_EQ(std::get<1>(helps[0]), m_frame->m_nHelpCommand);
  EXPECT_FALSE(std::get<2>(helps[0]));
}

// ---- 工资明细 -------------------------------------------------------------------------------

TEST_F(FinanceReportsE2eTest, SalaryDetailsJumpsPagesFiltersMergesAndTotals) {
  SeedWorkers();
  auto* page = dynamic_cast<Details*>(ShowFunction(203));
  ASSERT_NE(page, nullptr);
  // Managers must not be offered in the worker box, although woM was added like the others and is
  // in the person list.
  for (int i = 0; i < page->m_comboWorker.GetCount(); ++i) {
    CString name;
    page->m_comboWorker.GetLBText(i, name);
    EXPECT_NE(name.ToUtf8(), "产量经理");
  }
  // A custom range is kept; the worker's records: 3 in March (two received, one sent).
  tagSalaryDetailJumpParam jump{u"2024-03-01", u"2024-03-31", u"2024-03-01_2024-03-31", u"woA", u""};
  // Counted from here because the opening has queried already; the jump sets range and worker but
  // may add one query only.
  const int before = page->QueryCount();
  ShowFunction(203, reinterpret_cast<LPARAM>(&jump));
  EXPECT_EQ(page->QueryCount(), before + 1);
  GridTableMap rows = Rows(page->GetGridPanel());
  // The record of 2 April is outside the range, so three of the four records of woA remain.
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(page->Paging().nPageCount, 1);
  // Received only, as the column's text says; another text restricts nothing.
  Filter(page->GetGridPanel(), {{u"nRecordType", u"收回"}});
  page->Query(1);
  EXPECT_EQ(Rows(page->GetGridPanel()).size(), 2u);
  EXPECT_STREQ(Parse(page->LastBody())["fuzzymatchMap"]["nRecordType"].GetString(), "1");
  Filter(page->GetGridPanel(), {{u"nRecordType", u"别的"}});
  page->Query(1);
  EXPECT_EQ(Rows(page->GetGridPanel()).size(), 3u);
  // An empty map clears the filter texts; a text left behind would change the totals below.
  Filter(page->GetGridPanel(), {});

  // Footer totals from data2 equal the sums over every record of every page.
  tag_GridCtrl_TableAtrri attr;
  // Totals are requested per column, so the sum bar and the two columns are switched on together.
  // Two rows per page split the three records over two pages.
  page->GetGridPanel()->GetTableAttrFromGrid(attr);
  attr.isShowSumBar = 1;
  attr.iPageRows = 2;
  attr.mapColumns[u"fZongGongJia"].enColSumType = 1;
  attr.mapColumns[u"nReceiptNum"].enColSumType = 1;
  page->GetGridPanel()->SetTableAttrEx(attr, 2);
  page->Query(1);
  EXPECT_EQ(page->Paging().nPageCount, 2);
  EXPECT_EQ(Rows(page->GetGridPanel()).size(), 2u);
  // 60 + 40 + 90 = 190.00 and 6 + 4 + 9 = 19, with the sent record included. Page 1 holds only two
  // of the three rows, so adding up the visible ones could not give these figures.
  EXPECT_EQ(page->LastTotals().at(u"fZongGongJia").ToUtf8(), "190.00");
  EXPECT_EQ(page->LastTotals().at(u"nReceiptNum").ToUtf8(), "19");
  loom::ui::testing::SaveScreenshot(*page, "salary_details");

  // Merged: one row per order; each layout keeps its own widths across toggles.
  page->GetGridPanel()->GetTableAttrFromGrid(attr);
  attr.mapColumns[u"cWeaveOrder"].iColWidth = 173;
  page->GetGridPanel()->SetTableAttrEx(attr, 2);
  // The check mark is set by hand before the click is sent, because the message alone does not
  // toggle the box and the page goes by its state.
  page->m_checkMerge.SetCheck(BST_CHECKED);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Details::IDC_MERGE, BN_CLICKED), 0);
  rows = Rows(page->GetGridPanel());
  ASSERT_EQ(rows.size(), 2u);  // WOUT-1 (received and sent) and WOUT-2
  std::map<CString, GridRowMap> byOrder;
  for (const auto& [key, row] : rows) byOrder[Cell(row, u"cWeaveOrder")] = row;
  // Merging adds received and sent pieces of one order, 6 + 9 = 15, and their pay, 60 + 90 =
  // 150.00.
  EXPECT_EQ(Cell(byOrder[u"WOUT-1"], u"nReceiptNum"), CString(u"15"));
  EXPECT_EQ(Cell(byOrder[u"WOUT-1"], u"fZongGongJia"), CString(u"150.00"));
  EXPECT_EQ(Cell(byOrder[u"WOUT-2"], u"nReceiptNum"), CString(u"4"));
  EXPECT_EQ(Cell(byOrder[u"WOUT-2"], u"fZongGongJia"), CString(u"40.00"));
  page->GetGridPanel()->GetTableAttrFromGrid(attr);
  // The merged layout has its own eight columns; the record layout's settings must not show
  // through.
  EXPECT_EQ(attr.mapColumns.size(), 8u);
  page->m_checkMerge.SetCheck(BST_UNCHECKED);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Details::IDC_MERGE, BN_CLICKED), 0);
  page->GetGridPanel()->GetTableAttrFromGrid(attr);
  EXPECT_EQ(attr.mapColumns[u"cWeaveOrder"].iColWidth, 173);

  // A manager or an unknown worker: 全部.
  for (const char16_t* id : {u"woM", u"nobody"}) {
    tagSalaryDetailJumpParam other{u"2024-03-01", u"2024-03-31", u"本月", id, u""};
    ShowFunction(203, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(page->m_comboWorker.GetCurSel(), 0) << CString(id).ToUtf8();
    CString caption;
    page->m_btnRange.GetWindowText(caption);
    EXPECT_EQ(caption.ToUtf8(), "本月");
  }
}

// Merged pages of one order each: a record stored between two queries shows in the next one (a
// new group and a changed sum), and a rate of more than four places pays what the unmerged rows pay.
TEST_F(FinanceReportsE2eTest, MergedSalaryPagesFollowRecordsStoredBetweenQueries) {
  SeedWorkers();
  // New order names in May keep these groups apart from the March and April records that the other
  // tests add up.
  InsertRecord({"woB", "横机", "WMRG-1", 1, 2, 1.5, 0, 0, "2024-05-02 08:00:00"});
  InsertRecord({"woB", "横机", "WMRG-2", 1, 3, 1.5, 0, 0, "2024-05-03 08:00:00"});
  auto* page = dynamic_cast<Details*>(ShowFunction(203));
  ASSERT_NE(page, nullptr);
  tagSalaryDetailJumpParam jump{u"2024-05-01", u"2024-05-31", u"2024-05-01_2024-05-31", u"woB", u""};
  ShowFunction(203, reinterpret_cast<LPARAM>(&jump));
  tag_GridCtrl_TableAtrri attr;
  // Merge comes first and the page size second, since each layout has its own settings: a size set
  // before the toggle would belong to the record layout.
  page->m_checkMerge.SetCheck(BST_CHECKED);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Details::IDC_MERGE, BN_CLICKED), 0);
  page->GetGridPanel()->GetTableAttrFromGrid(attr);
  attr.iPageRows = 1;
  page->GetGridPanel()->SetTableAttrEx(attr, 2);
  // Queries one page and returns its single row. With no row it reports the page number and
  // returns an empty one, so the checks that follow fail instead of dereferencing the end of the
  // map.
  const auto only = [&](int number) {
    page->Query(number);
    const GridTableMap rows = Rows(page->GetGridPanel());
    EXPECT_EQ(rows.size(), 1u) << "page " << number;
    return rows.empty() ? GridRowMap() : rows.begin()->second;
  };
  EXPECT_EQ(Cell(only(1), u"cWeaveOrder"), CString(u"WMRG-1"));
  EXPECT_EQ(page->Paging().nPageCount, 2);
  EXPECT_EQ(Cell(only(2), u"nReceiptNum"), CString(u"3"));

  // WMRG-2 is a group already listed and WMRG-3 a new one, and both are stored while the page is
  // open. Groups kept from the earlier query would miss them.
  InsertRecord({"woB", "横机", "WMRG-2", 1, 4, 1.5, 0, 0, "2024-05-04 08:00:00"});
  InsertRecord({"woB", "横机", "WMRG-3", 1, 10, 0.12345, 0, 0, "2024-05-05 08:00:00"});
  const GridRowMap second = only(2);
  EXPECT_EQ(Cell(second, u"cWeaveOrder"), CString(u"WMRG-2"));
  // 3 + 4 = 7 pieces, and 7 × 1.5 = 10.50.
  EXPECT_EQ(Cell(second, u"nReceiptNum"), CString(u"7"));
  EXPECT_EQ(Cell(second, u"fZongGongJia"), CString(u"10.50"));
  EXPECT_EQ(page->Paging().nPageCount, 3);
  const GridRowMap third = only(3);
  EXPECT_EQ(Cell(third, u"cWeaveOrder"), CString(u"WMRG-3"));
  // The rate is rounded to four places before it is multiplied: 1.235 becomes 1.24. With the
  // unrounded rate the product 1.2345 would be shown as 1.23.
  EXPECT_EQ(Cell(third, u"fZongGongJia"), CString(u"1.24"));  // 10 × 0.1235

  page->m_checkMerge.SetCheck(BST_UNCHECKED);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(Details::IDC_MERGE, BN_CLICKED), 0);
  page->GetGridPanel()->GetTableAttrFromGrid(attr);
  // Fifty rows per page put the worker's four records of May on page 1, so the loop below finds
  // WMRG-3 without paging.
  attr.iPageRows = 50;
  page->GetGridPanel()->SetTableAttrEx(attr, 2);
  page->Query(1);
  // Without this flag a missing record would let the test pass, as the check on the pay sits
  // inside the loop.
  bool found = false;
  for (const auto& [key, row] : Rows(page->GetGridPanel()))
    if (Cell(row, u"cWeaveOrder") == CString(u"WMRG-3")) {
      found = true;
      EXPECT_EQ(Cell(row, u"fZongGongJia"), CString(u"1.24"));
    }
  EXPECT_TRUE(found);
}

// The page is opened while the service still runs, so the failure met is that of a later query and
// not of the opening.
TEST_F(FinanceReportsE2eTest, WithTheServiceStoppedThePagesShowEmptyGrids) {
  auto* search = dynamic_cast<Search*>(ShowFunction(202));
  ASSERT_NE(search, nullptr);
  Server().Stop();
  CloseTips();
  search->QueryList(1);
  EXPECT_TRUE(Rows(search->GetGridPanel()).empty());
  // Tells a lost connection from a service that answered with an empty list, since both leave the
  // grid empty.
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  // Started again so that whatever still talks to the service after this point gets an answer.
  Server().Restart();
}

}  // namespace
