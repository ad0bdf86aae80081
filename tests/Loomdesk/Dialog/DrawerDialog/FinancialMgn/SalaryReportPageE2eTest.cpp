// 工价结算单 through the frame against loomserve: the worker list, the payroll totals to the cent,
// the items, a generated statement that equals the labels and whose records are settled for good.
#include <gtest/gtest.h>

#include "DBRequests.h"
#include "DlgAddItem.h"
#include "DlgBCGGrid.h"
#include "DlgSalaryReport.h"
#include "FinancialMgnPages.h"
#include "PageE2eTest.h"
#include "StandardResult.h"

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
    page.SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_SR_ADD_ITEM);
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

  SetDate(*page, CDlgSalaryReport::IDC_SR_START, 2026, 3, 1);
  SetDate(*page, CDlgSalaryReport::IDC_SR_END, 2026, 3, 31);
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  ASSERT_EQ(page->m_pRecordGrid->GetDataRowCount(), 3);
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_STATEMENT).ToUtf8(), "0.00");
  page->m_pRecordGrid->CheckAllRows(TRUE, FALSE);
  page->UpdateTotals();
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_PIECES).ToUtf8(), "1514");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_AMOUNT).ToUtf8(), "1784.30");
  AddItem(*page, u"扣款", u"-50");
  AddItem(*page, u"补贴", u"20");
  EXPECT_EQ(Label(*page, CDlgSalaryReport::IDC_SR_STATEMENT).ToUtf8(), "1754.30");
  loom::ui::testing::SaveScreenshot(*page, "piece_rate_statement");

  m_responder.AnswerMessageBoxContaining(u"确定生成结算单吗", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否打印结算单", IDNO);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_SR_GENERATE);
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
  EXPECT_TRUE(Label(*page, CDlgSalaryReport::IDC_SR_STATEMENT).IsEmpty());

  // The settled records are gone from the worker's statement, and the start is the last statement's day.
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  EXPECT_EQ(page->m_pRecordGrid->GetDataRowCount(), 0);
  CString start = page->m_lastSettle.DateEnd;
  EXPECT_EQ(start.ToUtf8(), "2026-3-31");
}

TEST_F(SalaryReportPageE2eTest, GenerationNeedsAWorkerAndTickedRows) {
  auto* page = OpenPage<CDlgSalaryReport>(222);
  ASSERT_NE(page, nullptr);
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_SR_GENERATE);
  EXPECT_EQ(LastTip().ToUtf8(), "请选择员工！");
  CloseTips();
  SetDate(*page, CDlgSalaryReport::IDC_SR_START, 2026, 3, 1);
  ASSERT_TRUE(ChooseWorker(*page, u"计件员工"));
  page->SendMessage(WM_COMMAND, CDlgSalaryReport::IDC_SR_GENERATE);
  EXPECT_EQ(LastTip().ToUtf8(), "请勾选数据后操作！");
  for (const auto& shown : m_responder.Shown()) EXPECT_EQ(shown.text.Find(u"确定生成结算单吗"), -1);
}

}  // namespace
