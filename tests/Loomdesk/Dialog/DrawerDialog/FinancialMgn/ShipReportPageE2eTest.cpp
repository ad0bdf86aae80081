// 发货结算单 through the frame against loomserve: the issuers in use, the last statement's day
// before the query, returns shown negative, exact totals, a unit price change, the questions on
// an issuer switch, an empty selection and closing, and a generated statement on the service.
#include <gtest/gtest.h>

#include "DBRequests.h"
#include "DBSalary.h"
#include "DlgAddItem.h"
#include "DlgBCGGrid.h"
#include "DlgModifyGj.h"
#include "DlgShipReport.h"
#include "FinancialMgnPages.h"
#include "PageE2eTest.h"
#include "StandardResult.h"
#include "StatementDates.h"

namespace {

using Ship = CDlgShipReport;

class ShipReportPageE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
    const auto seeded = DBRequestPostResult(u"/basic/test/settle/records/seed", CString());
    ASSERT_TRUE(seeded && seeded->IsSuccess());
  }
  static void PickIssuer(Ship& page, const char16_t* name, const char16_t* code) {
    CString picked[2] = {name, code};
    page.SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page.m_editIssuer), reinterpret_cast<LPARAM>(picked));
  }
  static CString ShipLabel(Ship& page, UINT id) {
    CString text;
    page.GetDlgItemText(id, text);
    return text;
  }
  static CString ShipCell(CDlgBCGGrid& grid, std::int64_t row, const char16_t* field) {
    GridTableMap rows;
    grid.GetTableData(rows);
    return rows.count(row) ? StatementCellText(rows.at(row), field) : CString(u"<no row>");
  }
  void AddShipItem(Ship& page, const char16_t* name, const char16_t* amount) {
    m_responder.AnswerDialog(u"CDlgAddItem", IDOK, [=](CWnd& dialog) {
      dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_NAME, name);
      dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_AMOUNT, amount);
      return IDOK;
    });
    page.SendMessage(WM_COMMAND, Ship::IDC_STATEMENT_ADD_ITEM);
  }
  static void TickLines(Ship& page, std::vector<int> rows) {
    page.m_pRecordGrid->CheckAllRows(FALSE, FALSE);
    page.m_pRecordGrid->SetCheckedRows(rows, TRUE);
    page.UpdateTotals();
  }
};

// Each suite has a loomserve of its own: a generation or a price change stays in its suite.
class ShipReportGenerateE2eTest : public ShipReportPageE2eTest {};
class ShipReportPriceE2eTest : public ShipReportPageE2eTest {};

TEST_F(ShipReportGenerateE2eTest, AnIssuersLinesBecomeAStatementExactly) {
  auto* page = OpenPage<Ship>(223);
  ASSERT_NE(page, nullptr);
  // The pick list holds the issuers in use; nothing is queried at start.
  bool deletedListed = false, firstListed = false;
  for (const auto& [key, row] : page->m_editIssuer.GetRows()) {
    deletedListed = deletedListed || StatementCellText(row, u"cCusCode") == u"C9";
    firstListed = firstListed || StatementCellText(row, u"cCusCode") == u"C1";
  }
  EXPECT_TRUE(firstListed);
  EXPECT_FALSE(deletedListed);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);
  EXPECT_TRUE(ShipLabel(*page, Ship::IDC_SHIP_AMOUNT).IsEmpty());

  // The last statement ended on 2026-3-12: the start is set to it before the query.
  PickIssuer(*page, u"一号客户", u"C1");
  EXPECT_EQ(StatementDateSent(page->m_dateStart).ToUtf8(), "2026-3-12");
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 6);
  const char* amounts[] = {"4.50", "3.00", "2.00", "-1.50", "1.00", "1.00"};  // th102 and T are no returns
  for (std::int64_t i = 0; i < 6; ++i)
    EXPECT_EQ(ShipCell(*page->m_pRecordGrid, i, u"fPrice").ToUtf8(), amounts[i]) << i;

  TickLines(*page, {0, 1, 3});
  EXPECT_EQ(ShipLabel(*page, Ship::IDC_STATEMENT_PIECES).ToUtf8(), "6");
  EXPECT_EQ(ShipLabel(*page, Ship::IDC_SHIP_AMOUNT).ToUtf8(), "6.00");
  AddShipItem(*page, u"运费", u"2");
  EXPECT_EQ(ShipLabel(*page, Ship::IDC_STATEMENT_TOTAL).ToUtf8(), "8.00");
  loom::ui::testing::SaveScreenshot(*page, "ship_statement");

  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDNO);
  page->SendMessage(WM_COMMAND, Ship::IDC_STATEMENT_GENERATE);
  bool saved = false;
  for (const CString& tip : TipTexts()) saved = saved || tip == u"生成成功！";
  EXPECT_TRUE(saved);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);
  EXPECT_TRUE(page->m_items.empty());
  EXPECT_EQ(page->m_strIssuerCode.ToUtf8(), "C1");
  // On the service: the labels' totals, no rework, nothing paid; its lines are settled.
  CDBSalarySettleList statements;
  ASSERT_TRUE(statements.RequestOfCustomer(u"发货结算单", u"C1"));
  const CDBSalarySettle* last = nullptr;
  for (int i = 0; i < statements.GetCount(); ++i) last = dynamic_cast<const CDBSalarySettle*>(statements.GetAtIndex(i));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->nTotalNum, 6);
  EXPECT_EQ(ExactMoneyText(last->zgj).ToUtf8(), "6.00");
  EXPECT_EQ(ExactMoneyText(last->JE).ToUtf8(), "8.00");
  EXPECT_EQ(last->nFgNum, 0);
  EXPECT_EQ(ExactMoneyText(last->sfje).ToUtf8(), "0.00");
  page->QueryStatement(FALSE);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 3);
}

TEST_F(ShipReportPageE2eTest, QuestionsGuardTheItemsTheEmptySelectionAndClosing) {
  auto* page = OpenPage<Ship>(223);
  ASSERT_NE(page, nullptr);
  PickIssuer(*page, u"一号客户", u"C1");
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 6);
  AddShipItem(*page, u"扣款", u"-5");
  // Another issuer, answered no: the first stays, with its name back in the edit.
  m_responder.AnswerMessageBoxContaining(u"加减款项有数据未保存", IDNO);
  PickIssuer(*page, u"二号客户", u"C2");
  CString shown;
  page->m_editIssuer.GetWindowText(shown);
  EXPECT_EQ(shown.ToUtf8(), "一号客户");
  EXPECT_EQ(page->m_strIssuerCode.ToUtf8(), "C1");
  EXPECT_EQ(page->m_items.size(), 1u);
  // Yes: the new issuer's lines, without the other issuer's items.
  m_responder.AnswerMessageBoxContaining(u"加减款项有数据未保存", IDYES);
  PickIssuer(*page, u"二号客户", u"C2");
  EXPECT_EQ(page->m_strIssuerCode.ToUtf8(), "C2");
  EXPECT_TRUE(page->m_items.empty());
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 0);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 1);

  // Nothing ticked: asked first; no sends nothing.
  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"没有选择数据，是否继续生成发货单？", IDNO);
  page->SendMessage(WM_COMMAND, Ship::IDC_STATEMENT_GENERATE);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 1);
  bool asked = false;
  for (const CString& text : m_responder.MessageTexts()) asked = asked || text == u"没有选择数据，是否继续生成发货单？";
  EXPECT_TRUE(asked);

  // An issuer no longer in the list: no query, the rows stay.
  page->m_strIssuerCode = u"ZZ";
  page->QueryStatement(FALSE);
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 1);
  page->m_strIssuerCode = u"C2";

  // Closing with rows asks; no keeps the tab.
  m_responder.AnswerMessageBoxContaining(u"当前界面有数据未保存", IDNO);
  EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), 1);
  m_responder.AnswerMessageBoxContaining(u"当前界面有数据未保存", IDYES);
  EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), 0);
}

TEST_F(ShipReportPriceE2eTest, AnEmptyUnitPriceSendsZeroAndRequeriesWithoutTheLastDay) {
  auto* page = OpenPage<Ship>(223);
  ASSERT_NE(page, nullptr);
  PickIssuer(*page, u"一号客户", u"C1");
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 6);
  page->m_dateStart.SetDate(COleDateTime(2026, 4, 3, 0, 0, 0));
  page->QueryStatement(FALSE);
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 4);
  page->SendMessage(WM_COMMAND, Ship::IDC_STATEMENT_CHANGE_RATES);
  EXPECT_EQ(LastTip().ToUtf8(), "请勾选数据后操作！");
  CloseTips();
  TickLines(*page, {0});
  m_responder.AnswerMessageBoxContaining(u"修改加工单价会使订单发货金额发生变化", IDYES);
  m_responder.AnswerDialog(u"CDlgModifyGj", IDOK);
  page->SendMessage(WM_COMMAND, Ship::IDC_STATEMENT_CHANGE_RATES);
  EXPECT_EQ(StatementDateSent(page->m_dateStart).ToUtf8(), "2026-4-3");  // not the last statement's day
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 4);
  EXPECT_EQ(ShipCell(*page->m_pRecordGrid, 0, u"fPriceSingle").ToUtf8(), "0.00");
  EXPECT_EQ(ShipCell(*page->m_pRecordGrid, 0, u"fPrice").ToUtf8(), "0.00");
}

}  // namespace
