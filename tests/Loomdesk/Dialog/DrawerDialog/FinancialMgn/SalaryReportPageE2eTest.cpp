// 工价结算单 through the frame against loomserve: the worker list and the rights, the payroll
// totals to the cent in every view, the rate changes, the items, the questions, a generated
// statement that equals the labels and whose records are settled for good, a refused one that
// keeps everything, its print and a stopped service.
#include <gtest/gtest.h>

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AmountToChineseCapitals.h"
#include "DBPersonInfo.h"
#include "DBRequests.h"
#include "DBSalary.h"
#include "DlgAddItem.h"
#include "DlgBCGGrid.h"
#include "DlgModifyGj.h"
#include "DlgSalaryReport.h"
#include "FileHelpers.h"
#include "FinancialMgnPages.h"
#include "HttpHelpers.h"
#include "PageE2eTest.h"
#include "PdfPrinterJournal.h"
#include "StandardResult.h"
#include "StatementDates.h"
#include "StatementItem.h"
#include "StatementTemplateInstall.h"
#include "TempFolder.h"

namespace {

using loom::ui::testing::ModalResponder;

class SalaryReportPageE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
    const auto seeded = DBRequestPostResult(u"/basic/test/salary/seed", CString());
    ASSERT_TRUE(seeded && seeded->IsSuccess());
  }
  static CString Label(CDlgSalaryReport& page, UINT id) {
    CString text;
    page.GetDlgItemText(id, text);
    return text;
  }
  static void SetDate(CDlgSalaryReport& page, UINT id, int year, int month, int day) {
    dynamic_cast<CBCGPDateTimeCtrl*>(page.GetDlgItem(id))->SetDate(COleDateTime(year, month, day, 0, 0, 0));
  }
  static bool ChooseWorker(CDlgSalaryReport& page, const CString& name) {
    auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(CDlgSalaryReport::IDC_SR_WORKER));
    const int index = combo->FindStringExact(-1, name);
    if (index < 0) return false;
    combo->SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgSalaryReport::IDC_SR_WORKER, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    return true;
  }
  void AddItem(CDlgSalaryReport& page, const char16_t* name, const char16_t* amount) {
    m_responder.AnswerDialog(u"CDlgAddItem", IDOK, [=](CWnd& dialog) {
      dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_NAME, name);
      dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_AMOUNT, amount);
      return IDOK;
    });
    page.SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_ADD_ITEM);
  }
  static void Choose(CDlgSalaryReport& page, UINT id, int index) {
    auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
    combo->SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  }
  static CString DateShown(CDlgSalaryReport& page, UINT id) {
    return StatementDateSent(*dynamic_cast<CBCGPDateTimeCtrl*>(page.GetDlgItem(id)));
  }
  static std::vector<CString> ComboTexts(CDlgSalaryReport& page, UINT id) {
    auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
    std::vector<CString> texts(static_cast<size_t>(combo->GetCount()));
    for (int i = 0; i < combo->GetCount(); ++i) combo->GetLBText(i, texts[static_cast<size_t>(i)]);
    return texts;
  }
  static CString Cell(CDlgBCGGrid& grid, std::int64_t row, const char16_t* field) {
    GridTableMap rows;
    grid.GetTableData(rows);
    return rows.count(row) ? StatementCellText(rows.at(row), field) : CString(u"<no row>");
  }
  static size_t Ticked(CDlgBCGGrid& grid) {
    GridTableMap rows;
    grid.GetCheckedRowsData(rows);
    return rows.size();
  }
  // The rows ticked as a click in the grid leaves them: the totals follow.
  static void Tick(CDlgSalaryReport& page, std::vector<int> rows) {
    page.m_pRecordGrid->CheckAllRows(FALSE, FALSE);
    page.m_pRecordGrid->SetCheckedRows(rows, TRUE);
    page.UpdateTotals();
  }
  static void TickAll(CDlgSalaryReport& page) {
    page.m_pRecordGrid->CheckAllRows(TRUE, FALSE);
    page.UpdateTotals();
  }
  // W1's March rows in the view.
  CDlgSalaryReport* OpenMarch(int view) {
    auto* page = OpenPage<CDlgSalaryReport>(222);
    if (!page) return nullptr;
    SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_START, 2026, 3, 1);
    SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_END, 2026, 3, 31);
    if (!ChooseWorker(*page, u"计件员工")) return nullptr;
    if (view != kStatementViewOrder) Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, view);
    return page;
  }
  // The rate dialog answered with the rate typed.
  void ChangeRate(CDlgSalaryReport& page, const char16_t* rate) {
    m_responder.AnswerDialog(u"CDlgModifyGj", IDOK, [=](CWnd& dialog) {
      dialog.SetDlgItemText(CDlgModifyGj::IDC_GJ_VALUE, rate);
      return IDOK;
    });
    page.SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_CHANGE_RATES);
  }
  static bool IsShown(CWnd& wnd) { return (wnd.GetStyle() & WS_VISIBLE) != 0; }
  bool Tipped(const CString& text) const {
    for (const CString& tip : TipTexts())
      if (tip == text) return true;
    return false;
  }
  int Asked(const CString& part) {
    int count = 0;
    for (const CString& text : m_responder.MessageTexts()) count += text.Find(part) != -1 ? 1 : 0;
    return count;
  }
  // The number of W1's live piece-rate statements on the service; the newest copied to `last`.
  static int StoredStatements(CDBSalarySettle* last = nullptr) {
    CDBSalarySettleList list;
    if (!list.RequestOfCustomer(u"工价结算单", u"W1")) return -1;
    const CDBSalarySettle* newest = nullptr;
    for (int i = 0; i < list.GetCount(); ++i)
      if (const auto* settle = dynamic_cast<const CDBSalarySettle*>(list.GetAtIndex(i));
          settle && (!newest || settle->ID > newest->ID))
        newest = settle;
    if (last && newest) last->CopyValuesFrom(*newest);
    return list.GetCount();
  }
  // The text of the PDFs printed into the folder.
  static std::string PrintedText(const TempFolder& print) {
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(print.Disk("out"), error)) {
      if (entry.path().extension() != ".pdf") continue;
      const std::string out = entry.path().string() + ".txt";
      if (std::system(("pdftotext -layout '" + entry.path().string() + "' '" + out + "'").c_str()) != 0) continue;
      std::ifstream in(out);
      text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }
  ModalResponder m_responder;
};

TEST_F(SalaryReportPageE2eTest, APayrollIsGeneratedExactlyAndItsRecordsAreSettled) {
  auto* page = OpenPage<CDlgSalaryReport>(222);
  ASSERT_NE(page, nullptr);
  auto* workers = dynamic_cast<CComboBox*>(page->GetDlgItem(CDlgSalaryReport::IDC_SR_WORKER));
  EXPECT_GE(workers->FindStringExact(-1, u"计件员工"), 0);
  EXPECT_LT(workers->FindStringExact(-1, u"车间主管"), 0);  // managers are not listed
  EXPECT_EQ(workers->GetCurSel(), -1);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);  // nothing is queried at start

  SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_START, 2026, 3, 1);
  SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_END, 2026, 3, 31);
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 3);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "0.00");
  page->m_pRecordGrid->CheckAllRows(TRUE, FALSE);
  page->UpdateTotals();
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_PIECES).ToUtf8(), "1514");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT).ToUtf8(), "1784.30");
  AddItem(*page, u"扣款", u"-50");
  AddItem(*page, u"补贴", u"20");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "1754.30");
  loom::ui::testing::SaveScreenshot(*page, "piece_rate_statement");

  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDNO);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  bool saved = false;
  for (const CString& tip : TipTexts()) saved = saved || tip == u"生成成功！";
  EXPECT_TRUE(saved);
  // The stored statement is the labels', with the service's number.
  EXPECT_GT(page->m_lastSettle.ID, 0);
  EXPECT_EQ(page->m_lastSettle.nTotalNum, 1514);
  EXPECT_EQ(ExactMoneyText(page->m_lastSettle.zgj).ToUtf8(), "1784.30");
  EXPECT_EQ(ExactMoneyText(page->m_lastSettle.JE).ToUtf8(), "1754.30");
  EXPECT_EQ(page->m_lastSettle.cCusCode.ToUtf8(), "W1");
  // Reset: the worker stays, grids, items and labels are empty.
  EXPECT_EQ(workers->GetCurSel(), workers->FindStringExact(-1, u"计件员工"));
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 0);
  EXPECT_TRUE(page->m_items.empty());
  EXPECT_TRUE(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).IsEmpty());

  // The settled records are gone from the worker's statement, and the start is the last statement's day.
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);
  CString start = page->m_lastSettle.DateEnd;
  EXPECT_EQ(start.ToUtf8(), "2026-3-31");
}

// On a page wider than its form (a maximised window), the 款项 grid and its + and - stay inside the
// page, right of the record grid, which takes the width that was added.
TEST_F(SalaryReportPageE2eTest, TheItemGridStaysInsideAWidePage) {
  auto* page = OpenPage<CDlgSalaryReport>(222);
  ASSERT_NE(page, nullptr);
  for (const CSize size : {CSize(1300, 700), CSize(1600, 900), CSize(1900, 1000)}) {
    SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
    page->MoveWindow(0, 0, size.cx, size.cy);
    CRect client, items, records;
    page->GetClientRect(&client);
    const auto inPage = [&](CWnd& wnd) {
      CRect rect;
      wnd.GetWindowRect(&rect);
      page->ScreenToClient(&rect);
      return rect;
    };
    items = inPage(*page->m_pItemGrid);
    records = inPage(*page->m_pRecordGrid);
    EXPECT_LE(items.right, client.right) << items.left << "-" << items.right << " of " << client.right;
    EXPECT_LE(items.bottom, client.bottom);
    EXPECT_GT(items.Width(), 100);
    EXPECT_LE(records.right, items.left);
    for (UINT id : {CDlgSalaryReport::IDC_STATEMENT_ADD_ITEM, CDlgSalaryReport::IDC_STATEMENT_DELETE_ITEMS})
      EXPECT_LE(inPage(*page->GetDlgItem(static_cast<int>(id))).right, client.right)
          << id << " at " << inPage(*page->GetDlgItem(static_cast<int>(id))).left;
  }
}

TEST_F(SalaryReportPageE2eTest, GenerationNeedsAWorkerAndTickedRows) {
  auto* page = OpenPage<CDlgSalaryReport>(222);
  ASSERT_NE(page, nullptr);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  EXPECT_EQ(LastTip().ToUtf8(), "请选择员工！");
  CloseTips();
  SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_START, 2026, 3, 1);
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  EXPECT_EQ(LastTip().ToUtf8(), "请勾选数据后操作！");
  for (const auto& shown : m_responder.Shown()) EXPECT_EQ(shown.text.Find(u"确定生成结算单吗"), -1);
}

TEST_F(SalaryReportPageE2eTest, StartListsTheWorkersAProcessBindsAndTheRightsDecideTheButtons) {
  auto* page = OpenPage<CDlgSalaryReport>(222);
  ASSERT_NE(page, nullptr);
  // Every user that is no manager, in the shared list's order.
  std::vector<CString> nonManagers;
  CDBPersonInfoList* users = CDBPersonInfoList::GetShared();
  for (int i = 0; i < users->GetCount(); ++i)
    if (const auto* user = static_cast<const CDBPersonInfoData*>(users->GetAtIndex(i)); user->isManager == 0)
      nonManagers.push_back(user->cUserName);
  EXPECT_EQ(ComboTexts(*page, CDlgSalaryReport::IDC_SR_WORKER), nonManagers);
  EXPECT_EQ(ComboTexts(*page, CDlgSalaryReport::IDC_SR_PROCESS).front().ToUtf8(), "--全部--");
  for (UINT id :
       {CDlgSalaryReport::IDC_STATEMENT_PIECES, CDlgSalaryReport::IDC_SR_AMOUNT, CDlgSalaryReport::IDC_STATEMENT_TOTAL})
    EXPECT_TRUE(Label(*page, id).IsEmpty()) << id;
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);
  EXPECT_TRUE(IsShown(*page->GetDlgItem(CDlgSalaryReport::IDC_STATEMENT_RECORDS)));
  EXPECT_TRUE(page->GetDlgItem(CDlgSalaryReport::IDC_STATEMENT_CHANGE_RATES)->IsWindowEnabled());

  // 横机 binds W1 and the manager: W1 alone, nobody else of the list; 全部 lists them all again.
  const std::vector<CString> processes = ComboTexts(*page, CDlgSalaryReport::IDC_SR_PROCESS);
  const auto knitting = std::find(processes.begin(), processes.end(), CString(u"横机"));
  ASSERT_NE(knitting, processes.end());
  Choose(*page, CDlgSalaryReport::IDC_SR_PROCESS, static_cast<int>(knitting - processes.begin()));
  const std::vector<CString> bound = ComboTexts(*page, CDlgSalaryReport::IDC_SR_WORKER);
  EXPECT_NE(std::find(bound.begin(), bound.end(), CString(u"计件员工")), bound.end());
  EXPECT_EQ(std::find(bound.begin(), bound.end(), CString(u"车间主管")), bound.end());
  EXPECT_EQ(std::find(bound.begin(), bound.end(), CString(u"李四")), bound.end());  // bound to 套口 only
  std::vector<CString> inListOrder;
  for (const CString& name : nonManagers)
    if (std::find(bound.begin(), bound.end(), name) != bound.end()) inListOrder.push_back(name);
  EXPECT_EQ(bound, inListOrder);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);  // still nothing queried
  Choose(*page, CDlgSalaryReport::IDC_SR_PROCESS, 0);
  EXPECT_EQ(ComboTexts(*page, CDlgSalaryReport::IDC_SR_WORKER), nonManagers);
  CloseFrame();

  // The page opened for the clerk, who holds neither 59 nor 134: no 结算记录, no 修改工价.
  ASSERT_TRUE(OpenFrame());
  CDBPersonInfoData& user = theApp().m_currentUser;
  user.Reset();
  user.cUserID = u"wenyuan";
  ASSERT_TRUE(user.RequestByUserId());
  user.RequestPermissions();
  page = dynamic_cast<CDlgSalaryReport*>(ShowFunction(222));
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(theApp().m_currentUser.HasPermission(CDlgSalaryReport::kRecordsRight));
  EXPECT_FALSE(IsShown(*page->GetDlgItem(CDlgSalaryReport::IDC_STATEMENT_RECORDS)));
  EXPECT_FALSE(page->GetDlgItem(CDlgSalaryReport::IDC_STATEMENT_CHANGE_RATES)->IsWindowEnabled());
}

// Reads only: each view of the payroll, the items over view changes, the worker and close questions.
class SalaryReportViewsE2eTest : public SalaryReportPageE2eTest {};

TEST_F(SalaryReportViewsE2eTest, EveryViewTotalsThePayrollToTheCentAndKeepsTheItems) {
  auto* page = OpenMarch(kStatementViewOrder);
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid& grid = *page->m_pRecordGrid;
  ASSERT_EQ(grid.GetDataRowCount(), 3);
  const char* byOrder[][3] = {{"A1", "10", "9.90"}, {"B2", "1500", "1725.00"}, {"C3", "4", "49.40"}};
  for (std::int64_t row = 0; row < 3; ++row) {
    EXPECT_EQ(Cell(grid, row, u"cWeaveOrder").ToUtf8(), byOrder[row][0]);
    EXPECT_EQ(Cell(grid, row, u"nReceiptNum").ToUtf8(), byOrder[row][1]);
    EXPECT_EQ(Cell(grid, row, u"fZongGongJia").ToUtf8(), byOrder[row][2]);
  }
  AddItem(*page, u"扣款", u"-50");
  AddItem(*page, u"补贴", u"20");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "-30.00");

  struct View {
    int view;
    int rows;
    const char* screenshot;
  } views[] = {{kStatementViewColourSize, 5, "piece_rate_view1"},
               {kStatementViewRecord, 504, nullptr},
               {kStatementViewOrder, 3, nullptr}};
  for (const View& v : views) {
    SCOPED_TRACE(v.view);
    TickAll(*page);
    Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, v.view);
    ASSERT_EQ(grid.GetDataRowCount(), v.rows);
    // A query clears the ticks and the labels hold the items alone.
    EXPECT_EQ(Ticked(grid), 0u);
    EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_PIECES).ToUtf8(), "0");
    EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT).ToUtf8(), "0.00");
    EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "-30.00");
    TickAll(*page);
    EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_PIECES).ToUtf8(), "1514");
    EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT).ToUtf8(), "1784.30");
    EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "1754.30");
    EXPECT_EQ(page->m_items.size(), 2u);
    if (v.view == kStatementViewColourSize) {
      EXPECT_EQ(Cell(grid, 0, u"fZongGongJia").ToUtf8(), "3.45");
      EXPECT_EQ(Cell(grid, 2, u"fZongGongJia").ToUtf8(), "0.70");
      EXPECT_EQ(Cell(grid, 3, u"fZongGongJia").ToUtf8(), "1725.00");
    }
    if (v.screenshot) loom::ui::testing::SaveScreenshot(*page, v.screenshot);
  }
  // The range comes from the dates: a day without records lists nothing.
  SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_START, 2026, 3, 6);
  page->QueryStatement(FALSE);
  EXPECT_EQ(grid.GetDataRowCount(), 0);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "-30.00");
}

TEST_F(SalaryReportViewsE2eTest, TheWorkerAndCloseQuestionsGuardTheItemsAndRows) {
  auto* page = OpenMarch(kStatementViewOrder);
  ASSERT_NE(page, nullptr);
  auto* workers = dynamic_cast<CComboBox*>(page->GetDlgItem(CDlgSalaryReport::IDC_SR_WORKER));
  const int w1 = workers->GetCurSel();
  AddItem(*page, u"扣款", u"-50");
  AddItem(*page, u"补贴", u"20");
  // No keeps the worker, both items and the rows. (王五 has no statement: his range starts where
  // the page's does.)
  m_responder.AnswerMessageBoxContaining(u"加减款项有数据未保存，是否继续切换员工？", IDNO);
  ASSERT_TRUE(ChooseWorker(*page, u"王五"));
  EXPECT_EQ(workers->GetCurSel(), w1);
  EXPECT_EQ(page->m_items.size(), 2u);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 2);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 3);
  // Yes empties the items before the other worker's rows are asked for.
  m_responder.AnswerMessageBoxContaining(u"加减款项有数据未保存，是否继续切换员工？", IDYES);
  ASSERT_TRUE(ChooseWorker(*page, u"王五"));
  EXPECT_NE(workers->GetCurSel(), w1);
  EXPECT_TRUE(page->m_items.empty());
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 0);
  EXPECT_EQ(Asked(u"加减款项有数据未保存"), 2);
  // Without items no question.
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  EXPECT_EQ(Asked(u"加减款项有数据未保存"), 2);
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 3);

  // Deleting with nothing ticked says so; a ticked item goes after its question.
  AddItem(*page, u"扣款", u"-50");
  AddItem(*page, u"扣款", u"-50");
  m_responder.AnswerMessageBoxContaining(u"请选择一条或多条数据", IDOK);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_DELETE_ITEMS);
  EXPECT_EQ(Asked(u"请选择一条或多条数据"), 1);
  std::vector<int> first = {0};
  page->m_pItemGrid->SetCheckedRows(first, TRUE);
  m_responder.AnswerMessageBoxContaining(u"确定删除1条款项", IDYES);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_DELETE_ITEMS);
  EXPECT_EQ(page->m_items.size(), 1u);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "-50.00");

  // Closing with rows asks; no keeps the tab.
  m_responder.AnswerMessageBoxContaining(u"当前界面有数据未保存，确定继续关闭？", IDNO);
  EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), 1);
  m_responder.AnswerMessageBoxContaining(u"当前界面有数据未保存，确定继续关闭？", IDYES);
  EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), 0);
}

// Rate changes in each view, read back, then the statement over the new rates.
class SalaryReportRatesE2eTest : public SalaryReportPageE2eTest {};

TEST_F(SalaryReportRatesE2eTest, EachViewChangesTheRatesOfItsTickedRowsAndTheStatementTakesThem) {
  auto* page = OpenMarch(kStatementViewOrder);
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid& grid = *page->m_pRecordGrid;
  ASSERT_EQ(grid.GetDataRowCount(), 3);
  AddItem(*page, u"扣款", u"-50");
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_CHANGE_RATES);
  EXPECT_EQ(LastTip().ToUtf8(), "请勾选数据后操作！");
  CloseTips();
  // Cancel sends nothing.
  Tick(*page, {2});
  m_responder.AnswerDialog(u"CDlgModifyGj", IDCANCEL);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_CHANGE_RATES);
  EXPECT_EQ(Cell(grid, 2, u"fZongGongJia").ToUtf8(), "49.40");

  struct Change {
    int view;
    int row;
    const char16_t* rate;
    const char* rowAmount;
  } changes[] = {{kStatementViewOrder, 2, u"12.40", "49.60"},    // C3 by order
                 {kStatementViewColourSize, 0, u"1.2", "3.60"},  // A1 S 红 by colour and size
                 {kStatementViewRecord, 3, u"1.00", "3.00"}};    // one B2 record
  for (const Change& c : changes) {
    SCOPED_TRACE(c.view);
    Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, c.view);
    Tick(*page, {c.row});
    const CString order = Cell(grid, c.row, u"cWeaveOrder");
    CloseTips();
    ChangeRate(*page, c.rate);
    EXPECT_TRUE(Tipped(u"工价修改成功！"));
    EXPECT_EQ(Ticked(grid), 0u);  // queried again
    EXPECT_EQ(Cell(grid, c.row, u"cWeaveOrder"), order);
    EXPECT_EQ(Cell(grid, c.row, u"fZongGongJia").ToUtf8(), c.rowAmount);
    // Read back from the service by a fresh query.
    page->QueryStatement(FALSE);
    EXPECT_EQ(Cell(grid, c.row, u"fZongGongJia").ToUtf8(), c.rowAmount);
    EXPECT_EQ(page->m_items.size(), 1u);  // the items survive the change
  }
  // The other A1 rows and B2 records keep their rates.
  Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, kStatementViewColourSize);
  EXPECT_EQ(Cell(grid, 1, u"fZongGongJia").ToUtf8(), "5.75");
  EXPECT_EQ(Cell(grid, 2, u"fZongGongJia").ToUtf8(), "0.70");
  // The re-rated B2 record is a row of its own now, before the others at 1.15.
  ASSERT_EQ(grid.GetDataRowCount(), 6);
  EXPECT_EQ(Cell(grid, 3, u"fZongGongJia").ToUtf8(), "3.00");
  EXPECT_EQ(Cell(grid, 4, u"fZongGongJia").ToUtf8(), "1721.55");
  EXPECT_EQ(Cell(grid, 5, u"fZongGongJia").ToUtf8(), "49.60");
  Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, kStatementViewOrder);
  EXPECT_EQ(Cell(grid, 0, u"fZongGongJia").ToUtf8(), "10.05");
  EXPECT_EQ(Cell(grid, 1, u"fZongGongJia").ToUtf8(), "1724.55");

  // All ticked: 1784.30 + 0.20 + 0.15 - 0.45; the stored statement is the labels'.
  TickAll(*page);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT).ToUtf8(), "1784.20");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "1734.20");
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDNO);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  ASSERT_TRUE(Tipped(u"生成成功！"));
  CDBSalarySettle stored;
  ASSERT_EQ(StoredStatements(&stored), 1);
  EXPECT_EQ(stored.ID, page->m_lastSettle.ID);
  EXPECT_EQ(stored.nTotalNum, 1514);
  EXPECT_EQ(ExactMoneyText(stored.zgj).ToUtf8(), "1784.20");
  EXPECT_EQ(ExactMoneyText(stored.JE).ToUtf8(), "1734.20");
  EXPECT_EQ(stored.cGroupType.ToUtf8(), "0");
  // Settled records take no rate change any more.
  Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, kStatementViewOrder);
  EXPECT_EQ(grid.GetDataRowCount(), 0);
}

// Generation: a refusal that keeps everything, the preview, the PDF printer, a missing template
// and a stopped service.
class SalaryReportGenerateE2eTest : public SalaryReportPageE2eTest {};

TEST_F(SalaryReportGenerateE2eTest, ARefusalKeepsEverythingAndASavedStatementPrintsAndResets) {
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  auto* page = OpenMarch(kStatementViewRecord);
  ASSERT_NE(page, nullptr);
  InstallStatementTemplate(StatementKind::PieceRate, kStatementViewRecord);
  CDlgBCGGrid& grid = *page->m_pRecordGrid;
  ASSERT_EQ(grid.GetDataRowCount(), 504);
  Tick(*page, {0, 1});  // A1 S 红 3 and A1 M 红 5 at 1.15
  AddItem(*page, u"扣款", u"-5");
  page->SetDlgItemText(CDlgSalaryReport::IDC_STATEMENT_REMARK, u"三月");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT).ToUtf8(), "9.20");

  // Another office settles the first record meanwhile: the page's save is refused and keeps all.
  const CString first = Cell(grid, 0, u"ID");
  CDBSalarySettle other;
  other.ID = -1;
  other.nTotalNum = 3;
  other.zgj = 3.45;
  other.JE = 3.45;
  other.cCode = first;
  other.DateStart = u"2026-3-1";
  other.DateEnd = u"2026-3-5";
  other.cCusName = u"计件员工";
  other.cCusCode = u"W1";
  other.cType = u"工价结算单";
  other.cGroupType = u"2";
  ASSERT_TRUE(RequestSaveGjStatement(StatementSaveBody(other, {})).saved);
  CloseTips();
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  EXPECT_EQ(LastTip().Find(u"生成失败！"), 0) << LastTip().ToUtf8();
  EXPECT_NE(LastTip().Find(first), -1) << LastTip().ToUtf8();
  EXPECT_EQ(Asked(u"是否打印结算单"), 0);
  EXPECT_EQ(grid.GetDataRowCount(), 504);
  EXPECT_EQ(Ticked(grid), 2u);
  EXPECT_EQ(page->m_items.size(), 1u);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_TOTAL).ToUtf8(), "4.20");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_STATEMENT_REMARK).ToUtf8(), "三月");
  EXPECT_EQ(StoredStatements(), 1);

  // The second record alone, previewed: the modal preview shows it and nothing is printed.
  Tick(*page, {1});
  const CString second = Cell(grid, 1, u"ID");
  page->CheckDlgButton(CDlgSalaryReport::IDC_SR_PREVIEW, BST_CHECKED);
  int previews = 0;
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    EXPECT_GE(request.widget->property("pageCount").toInt(), 1);
    loom::ui::testing::SaveScreenshot(request.widget, "piece_rate_preview");
    answer.result = IDCANCEL;
    return true;
  });
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDYES);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  EXPECT_TRUE(Tipped(u"生成成功！"));
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(loom::testing::ReadPrintJobs(print).empty());
  CDBSalarySettle stored;
  ASSERT_EQ(StoredStatements(&stored), 2);
  EXPECT_EQ(stored.cCode, second);
  EXPECT_EQ(stored.nTotalNum, 5);
  EXPECT_EQ(ExactMoneyText(stored.JE).ToUtf8(), "0.75");
  EXPECT_EQ(stored.Remark.ToUtf8(), "三月");
  // Reset: worker, range and view stay; the rows, ticks, items, labels and remark go.
  EXPECT_EQ(DateShown(*page, CDlgSalaryReport::IDC_STATEMENT_START).ToUtf8(), "2026-3-1");
  EXPECT_EQ(DateShown(*page, CDlgSalaryReport::IDC_STATEMENT_END).ToUtf8(), "2026-3-31");
  EXPECT_EQ(dynamic_cast<CComboBox*>(page->GetDlgItem(CDlgSalaryReport::IDC_SR_VIEW))->GetCurSel(),
            kStatementViewRecord);
  EXPECT_EQ(page->m_nView, kStatementViewRecord);
  EXPECT_EQ(grid.GetDataRowCount(), 0);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 0);
  EXPECT_TRUE(page->m_items.empty());
  for (UINT id : {CDlgSalaryReport::IDC_STATEMENT_PIECES, CDlgSalaryReport::IDC_SR_AMOUNT,
                  CDlgSalaryReport::IDC_STATEMENT_TOTAL, CDlgSalaryReport::IDC_STATEMENT_REMARK})
    EXPECT_TRUE(Label(*page, id).IsEmpty()) << id;

  // The worker again: the start is set before the range is read, and it never passes the
  // worker's unsettled records of 3-5 though the last statement ran to 3-31.
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  EXPECT_EQ(DateShown(*page, CDlgSalaryReport::IDC_STATEMENT_START).ToUtf8(), "2026-3-5");
  ASSERT_EQ(grid.GetDataRowCount(), 502);  // the two settled records are no longer listed

  // Not previewed: the PDF printer takes one job of one record and its item.
  page->CheckDlgButton(CDlgSalaryReport::IDC_SR_PREVIEW, BST_UNCHECKED);
  Tick(*page, {0});
  AddItem(*page, u"补贴", u"1");
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDYES);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  const auto jobs = loom::testing::ReadPrintJobs(print);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].first, "主单:1 收发记录:1 加减项:1");
  EXPECT_EQ(jobs[0].second, "成功");
  EXPECT_EQ(StoredStatements(&stored), 3);
  // The first print carries the amount in words, as a reprint does.
  const CString words = AmountToChineseCapitals(ExactMoneyText(stored.zgj));
  ASSERT_FALSE(words.IsEmpty());
  EXPECT_NE(PrintedText(print).find("大写：" + words.ToUtf8()), std::string::npos) << PrintedText(print);

  // No template for the order view: the path and 文件不存在！; the statement is saved, the page reset.
  Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, kStatementViewOrder);
  SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_START, 2026, 3, 1);
  page->QueryStatement(FALSE);
  ASSERT_EQ(grid.GetDataRowCount(), 2);  // A1 is settled
  EXPECT_EQ(Cell(grid, 1, u"cWeaveOrder").ToUtf8(), "C3");
  Tick(*page, {1});
  CloseTips();
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDYES);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  EXPECT_TRUE(Tipped(u"生成成功！"));
  EXPECT_TRUE(Tipped(StatementTemplateFile(StatementKind::PieceRate, kStatementViewOrder) + u"文件不存在！"));
  EXPECT_EQ(StoredStatements(), 4);
  EXPECT_EQ(grid.GetDataRowCount(), 0);
  EXPECT_EQ(loom::testing::ReadPrintJobs(print).size(), 1u);
}

class SalaryReportReworkE2eTest : public SalaryReportPageE2eTest {};

// W7 received D4 at 横机 and at 套口 in April; 5 pieces were registered at 横机.
TEST_F(SalaryReportReworkE2eTest, ReworkCountsOnceAndTheFooterTakesTheTickedRows) {
  const auto seeded = DBRequestPostResult(u"/basic/test/salary/rework/seed", CString(), u"cUserID=W7");
  ASSERT_TRUE(seeded && seeded->IsSuccess());
  auto* page = OpenPage<CDlgSalaryReport>(222);
  ASSERT_NE(page, nullptr);
  SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_START, 2026, 4, 1);
  SetDate(*page, CDlgSalaryReport::IDC_STATEMENT_END, 2026, 12, 31);
  ASSERT_TRUE(ChooseWorker(*page, u"两序员工W7"));
  CDlgBCGGrid& grid = *page->m_pRecordGrid;
  ASSERT_EQ(grid.GetDataRowCount(), 1);
  EXPECT_EQ(Cell(grid, 0, u"nNum").ToUtf8(), "5");
  TickAll(*page);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_REWORK).ToUtf8(), "5");

  // By colours and size the footer asks for the ticked rows' orders: the 5 once, however many rows.
  struct Case {
    std::vector<int> rows;
    const char* rework;
  } cases[] = {{{0, 1, 2, 3}, "5"}, {{0}, "5"}, {{3}, "5"}, {{}, "0"}};
  for (int view : {kStatementViewColourSize, kStatementViewRecord}) {
    Choose(*page, CDlgSalaryReport::IDC_SR_VIEW, view);
    ASSERT_EQ(grid.GetDataRowCount(), 4) << view;
    for (const Case& c : cases) {
      Tick(*page, c.rows);
      EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_REWORK).ToUtf8(), c.rework) << view << " " << c.rows.size();
    }
  }
  // The generated statement keeps the 5.
  TickAll(*page);
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDNO);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  EXPECT_TRUE(Tipped(u"生成成功！"));
  EXPECT_EQ(page->m_lastSettle.nFgNum, 5);
  EXPECT_EQ(page->m_lastSettle.nTotalNum, 32);
}

class SalaryReportOfflineE2eTest : public SalaryReportPageE2eTest {};

TEST_F(SalaryReportOfflineE2eTest, WithTheServiceStoppedNothingIsLost) {
  auto* page = OpenMarch(kStatementViewOrder);
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid& grid = *page->m_pRecordGrid;
  ASSERT_GT(grid.GetDataRowCount(), 0);
  Tick(*page, {0});
  AddItem(*page, u"补贴", u"20");
  const CString amount = Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT);
  const CString rate = Cell(grid, 0, u"fUnitGongJia");

  Server().Stop();
  CloseTips();
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_STATEMENT_GENERATE);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  EXPECT_TRUE(Tipped(u"生成失败！"));
  EXPECT_FALSE(Tipped(u"生成成功！"));
  CloseTips();
  ChangeRate(*page, u"9.99");
  EXPECT_TRUE(Tipped(u"工价修改失败！"));
  EXPECT_EQ(Ticked(grid), 1u);
  EXPECT_EQ(Cell(grid, 0, u"fUnitGongJia"), rate);
  EXPECT_EQ(page->m_items.size(), 1u);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT), amount);
  Server().Restart();  // its sessions are gone: nothing more is asked of it
}

}  // namespace
