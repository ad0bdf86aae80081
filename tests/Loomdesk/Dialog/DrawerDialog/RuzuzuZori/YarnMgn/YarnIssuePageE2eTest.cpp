// 原料领用 through function 46 against loomserve: the current order at the first show, what the
// order, a colour number, the pickers and the weights fill in, tickets, saving with its questions
// and refusals, deleting, modifying, the pop-up actions, the field settings and a stopped service.
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BCGPGridRow.h"
#include "DBPersonInfo.h"
#include "DBSupplierMgn.h"
#include "DBYarnRecipientsNeed.h"
#include "DBYarnStockRecord.h"
#include "DlgInputGridBase.h"
#include "DlgPopUpAdd.h"
#include "HttpSession.h"
#include "HttpsTestItem.h"
#include "InputGrid.h"
#include "LoomdeskView.h"
#include "PageMessages.h"
#include "RegisteredMessages.h"
#include "Speech.h"
#include "YarnMgnE2eFixture.h"
#include "YarnPickerProbe.h"

namespace {

using Page = CDlgYarnRecipients;
// Fill types this name unless told otherwise. It has to be in the service's staff list, because a
// save is refused for a worker whose id can't be found.
constexpr char16_t kWorker[] = u"王五";
constexpr char16_t kTicket[] = u"JG20260001P0001";
// The label's code is the code of kTicket with "-01" added. Typed as a barcode it ends up as
// kTicket in the cell, which is how the ticket test tells a label from a ticket.
constexpr char16_t kTicketLabel[] = u"JG20260001P0001-01";
// This ticket belongs to order M01, not to the seed order, so typing it after a seed order ticket
// brings up the question about switching.
constexpr char16_t kOtherOrderTicket[] = u"M01P0001";
// The value of this setting is what a fresh input grid shows as fPaperTubeWeight: 0.25 appears
// there as 0.2500.
constexpr char16_t kTubeSetting[] = u"纸筒重量";
// At 0 a save gives the plain success tip. The save test raises it to 100000 to get the warning
// tip.
constexpr char16_t kWarningSetting[] = u"生产库存预警重量";

// Pins the two service settings that the expected texts depend on, and holds the helpers that type
// into the page and work out weights. Each test opens its own page and starts with no saved ids.
// The order of typing matters throughout, since an order, a ticket or a colour number overwrites
// other cells.
class YarnIssuePageE2eTest : public YarnMgnE2eTest {
 protected:
  // The settings follow the base class's own set-up and come before a test opens the page, so the
  // first input grid already shows the tube weight of 0.25.
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    ServiceSetting(kTubeSetting, u"0.25");
    ServiceSetting(kWarningSetting, u"0");
  }
  // The settings are put back before the base class tears down, the reverse of SetUp. A test that
  // raised the warning weight therefore needs no clean-up of its own.
  void TearDown() override {
    ServiceSetting(kTubeSetting, u"");
    ServiceSetting(kWarningSetting, u"0");
    YarnMgnE2eTest::TearDown();
  }

  // The order, a worker and a weight as a user fills them in.
  static void Fill(Page& page, const CString& order, const CString& weight, const CString& worker = kWorker) {
    // The order goes first because typing it fills in the colour, lot, price and supplier. An
    // empty order or worker is skipped, not typed, so the cell keeps what it held; the test of the
    // required field relies on that to leave the worker blank. The weight is typed in every case.
    if (!order.IsEmpty()) Type(page, u"cWeaveOrder", order);
    if (!worker.IsEmpty()) Type(page, u"cPersonName", worker);
    Type(page, u"fWeight", weight);
  }
  // Counts the rows of the grid for the current mode, so the same call gives the issues or the
  // returns depending on which radio button was clicked last.
  static int Rows(Page& page) { return page.GetCurrentRecordGrid()->GetDataRowCount(); }
  // What the order (or ticket) still allows of the colour: need less drawn.
  static double Allowed(const CString& order, const CString& barcode, const CString& colour) {
    // Asks the service, not the page, so the result includes what earlier saves have drawn. With
    // an empty barcode the order's need counts, otherwise the ticket's: a need of 10 with 4 drawn
    // gives 6. A colour that isn't in the list gives 0, and a failed request is reported without
    // stopping the test.
    std::vector<CYarnRecipientsNeed> needs;
    EXPECT_TRUE(CYarnRecipientsNeed::RequestForOrder(order, barcode, needs));
    for (const auto& need : needs)
      if (need.cColorName == colour)
        return (barcode.IsEmpty() ? need.fWeightAll : need.fWeightBarcode) - need.fWeightRecipients;
    return 0;
  }
  // Gives four decimals, so 0.5 becomes "0.5000". The refusal tip for a short stock writes its
  // weight the same way, and text typed in this form can be compared with the cell as a string.
  static CString Kg(double value) {
    CString text;
    text.Format(u"%.4f", value);
    return text;
  }
};

// Covers the order arriving while the page has not been shown yet: it has to be kept, and loaded
// when the grids are built.
TEST_F(YarnIssuePageE2eTest, TheCurrentOrderHandedOverBeforeTheFirstShowIsLoadedThen) {
  m_host = OpenHost();
  ASSERT_NE(m_host, nullptr);
  Page* page = m_host->GetIssuePage();
  // The jump comes before ShowPage on purpose. At this point the page has no input grid to write
  // into, so the order can only be remembered, which the next two checks confirm.
  Jump(*m_host, 0, kSeedOrder);
  EXPECT_TRUE(page->IsFirstShowPending());
  EXPECT_EQ(page->GetCurrentInputGrid(), nullptr);
  m_host->ShowPage(CDlgTabYarnMgn::kIssueReturn);
  // The pending events are run before the page is examined, so that work queued by the first show
  // is done by then.
  loom::testing::PumpEvents();
  ASSERT_NE(page->GetCurrentInputGrid(), nullptr);
  EXPECT_FALSE(page->IsFirstShowPending());
  // What the order alone fills in. The colour cells come from its first colour, C01, the barcode
  // stays empty because no ticket was typed, and the tube weight is the 0.25 set in SetUp.
  const struct {
    const char16_t* key;
    const char16_t* value;
  } filled[] = {{u"cWeaveOrder", kSeedOrder},
                {u"cColorName", u"C01"},
                {u"cColorInfo", u"藏青"},
                {u"cShazhi", u"2/48"},
                {u"cChengfen", u"羊毛70% 腈纶30%"},
                {u"fUnitPrice", u"85.00"},
                {u"cLocation", u"A-01"},
                {u"cYarnFactory", u"桐乡恒丰纱线"},
                {u"cColorCylinder", u"G1"},
                {u"cBarcode", u""},
                {u"fPaperTubeWeight", u"0.2500"}};
  for (const auto& f : filled) EXPECT_EQ(Value(*page, f.key), CString(f.value)) << CString(f.key).ToUtf8();
  EXPECT_EQ(page->GetSupplierCode(), CString(u"GY001"));
  // The order's colours, main then match, with the lots and names of its lines.
  const auto& colours = page->GetColours(Page::kIssueMode);
  // A fatal check, since the lines below index three elements. They join number, lot and name, so
  // C01, G1 and 藏青 compare as one string.
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0].cColorName + colours[0].cColorCylinder + colours[0].cColorInfo, CString(u"C01G1藏青"));
  EXPECT_EQ(colours[1].cColorName + colours[1].cColorCylinder + colours[1].cColorInfo, CString(u"C02G2米白"));
  EXPECT_EQ(colours[2].cColorName + colours[2].cColorCylinder + colours[2].cColorInfo, CString(u"C03G3酒红"));
  // Nothing saved here yet: the record grid is empty.
  EXPECT_EQ(Rows(*page), 0);
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_issue_page");

  // Return mode takes the current order as well.
  page->CheckDlgButton(IDC_YARNREC_ISSUE, BST_UNCHECKED);
  // CheckDlgButton changes the button's state but sends no click notification. The Click after it
  // is what makes the page switch its mode.
  page->CheckDlgButton(IDC_YARNREC_RETURN, BST_CHECKED);
  Click(*page, IDC_YARNREC_RETURN);
  EXPECT_EQ(page->GetMode(), Page::kReturnMode);
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(kSeedOrder));
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C01"));
  EXPECT_EQ(GetInputGridValueItem(page->GetCurrentInputGrid(), u"cBarcode"), nullptr);  // issue only
  // Each mode has an input grid of its own, and the one for issuing must be hidden once the return
  // grid takes its place.
  EXPECT_FALSE(page->GetInputGrid(Page::kIssueMode)->IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_return_page");
}

// The picker's search matches a part of the colour number and ignores case, and its list is
// limited to the order's colours.
TEST_F(YarnIssuePageE2eTest, TheColourPickerFindsTheOrdersColoursByTheirNumber) {
  CDlgYarnRecipients* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cWeaveOrder", kSeedOrder);
  CBCGPGridItem* cell = GetInputGridValueItem(page->GetCurrentInputGrid(), u"cColorName");
  ASSERT_TRUE(OpenYarnPicker(cell));
  EXPECT_EQ(YarnPickerShown(cell, u"cColorName"), (std::vector<CString>{u"C01", u"C02", u"C03"}));
  // "c02" finds C02 despite the small letter, "03" matches at the end of C03, and "9" matches
  // nothing. The last entry must leave exactly one row, C03, because the pick after the loop takes
  // what is shown then.
  const struct {
    const char16_t* typed;
    std::vector<CString> shown;
  } searches[] = {{u"c02", {u"C02"}}, {u"C0", {u"C01", u"C02", u"C03"}}, {u"9", {}}, {u"03", {u"C03"}}};
  for (const auto& search : searches) {
    TypeInYarnPicker(cell, search.typed);
    EXPECT_EQ(YarnPickerShown(cell, u"cColorName"), search.shown) << CString(search.typed).ToUtf8();
  }
  ASSERT_TRUE(PickYarnPickerRow(cell));
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C03"));
}

// Follows the lot through three states, with a colour alone, with an order and colour, and with
// the colour emptied, and then checks the net weight.
TEST_F(YarnIssuePageE2eTest, DyeLotsComeFromTheOrderElseFromTheStockAndWeightsGiveTheNet) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  // Without an order: every lot of the colour, the first taken.
  Type(*page, u"cColorName", u"C02");
  // This pointer is read again after the order and the colour are typed, so the test counts on the
  // options being replaced in the same grid item. A change that rebuilds the grid while typing
  // would leave it dangling.
  CBCGPGridItem* lot = GetInputGridValueItem(page->GetCurrentInputGrid(), u"cColorCylinder");
  ASSERT_NE(lot, nullptr);
  ASSERT_GE(lot->GetOptionCount(), 2);
  EXPECT_EQ(lot->GetOption(0), CString(u"G1"));
  EXPECT_EQ(lot->GetOption(1), CString(u"G2"));
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString(u"G1"));
  EXPECT_EQ(Value(*page, u"cColorInfo"), CString(u"米白"));
  // With the order: its lot of the colour.
  Type(*page, u"cWeaveOrder", kSeedOrder);
  // The colour has to be typed again, since typing the order has put its first colour, C01, into
  // the cell.
  Type(*page, u"cColorName", u"C02");
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString(u"G2"));
  // The order's lot first, then every other lot of the colour's stock.
  ASSERT_GE(lot->GetOptionCount(), 2);
  // Both options are joined to check their order in one comparison. G2 now leads, where G1 led
  // without the order.
  EXPECT_EQ(lot->GetOption(0) + u"," + lot->GetOption(1), CString(u"G2,G1"));
  // An empty colour empties the lot and what the colour gave.
  Type(*page, u"cColorName", u"");
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString());
  EXPECT_EQ(Value(*page, u"cShazhi"), CString());

  // Net weight is the weight less tubes times tube weight: 12.5 - 4 x 0.25 = 11.5. Text that isn't
  // a number counts as 0, so "abc" with 2 tubes of 0.5 gives 0 - 1 = -1, and the result is not
  // held at zero.
  const struct {
    const char16_t* weight;
    const char16_t* tubes;
    const char16_t* tube;
    const char16_t* net;
  } nets[] = {
      {u"12.5", u"4", u"0.25", u"11.5000"}, {u"3", u"0", u"0.25", u"3.0000"}, {u"abc", u"2", u"0.5", u"-1.0000"}};
  for (const auto& n : nets) {
    Type(*page, u"fWeight", n.weight);
    Type(*page, u"nPaperTubeNum", n.tubes);
    Type(*page, u"fPaperTubeWeight", n.tube);
    EXPECT_EQ(Value(*page, u"fNetWeight"), CString(n.net)) << CString(n.weight).ToUtf8();
  }
}

// The cells show names while the record carries codes and ids. This test follows both from the
// pick to TransferInput.
TEST_F(YarnIssuePageE2eTest, PickersGiveTheSupplierCodeAndTheWorkerId) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  GridTableMap suppliers;
  ASSERT_GT(page->ListSuppliers(suppliers), 0);
  // Points into the suppliers map, which therefore has to stay unchanged while the row is in use.
  // A supplier other than the seed order's GY001 is preferred; if there is none, the first row
  // serves, and the check above guarantees that one exists.
  const GridRowMap* other = nullptr;
  for (const auto& [key, row] : suppliers)
    if (!other && row.at(u"cSupplierCode").m_strText != u"GY001") other = &row;
  if (!other) other = &suppliers.begin()->second;
  const CString otherCode = other->at(u"cSupplierCode").m_strText;
  EXPECT_TRUE(page->GetSupplierCode().IsEmpty());
  // The cell shows the picked name; the page keeps its code for the record.
  SetInputGridValue(page->GetCurrentInputGrid(), u"cYarnFactory", other->at(u"cSupplierName").m_strText);
  // The pick is played in two steps, the name into the cell and then the whole row to OnPicked.
  // The code is taken from the row, since the cell holds nothing but the name.
  page->OnPicked(u"cYarnFactory", *other);
  EXPECT_EQ(page->GetSupplierCode(), otherCode);

  GridTableMap workers;
  ASSERT_GT(page->ListWorkers(workers), 0);
  const CString name = workers.begin()->second.at(u"cUserName").m_strText;
  const CString id = workers.begin()->second.at(u"cUserID").m_strText;
  Type(*page, u"cPersonName", name);
  CDBYarnRecipientsRecordData record;
  // TransferInput is where names become keys: the typed worker name turns into an id and the
  // supplier's code goes into cYarnFactory, while the cell goes on showing the supplier's name.
  page->TransferInput(record, page->GetCurrentInputGrid(), 0);
  EXPECT_EQ(record.cPersonID, id);
  EXPECT_EQ(record.cYarnFactory, otherCode);
  EXPECT_EQ(Value(*page, u"cYarnFactory"), other->at(u"cSupplierName").m_strText);
  // The order pick brings its style, the colour pick its lot.
  GridRowMap picked;
  GridRowSetCell(picked, u"cKuanhao", u"K2026-01");
  page->OnPicked(u"cWeaveOrder", picked);
  // The same row is used again with a lot added, so it still holds the style from the pick before.
  GridRowSetCell(picked, u"cColorCylinder", u"G2");
  page->OnPicked(u"cColorName", picked);
  EXPECT_EQ(Value(*page, u"cKuanhao"), CString(u"K2026-01"));
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString(u"G2"));
}

// A worker's id is looked up from the typed name. The test covers the lookup before and after the
// picker has listed the workers, and names for which it must find nothing.
TEST_F(YarnIssuePageE2eTest, AWorkerTheListLeavesOutKeepsNoIdAndIsNotSaved) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  std::map<CString, CString> ids;
  CDBPersonInfo_VList staff;
  // Fetches the staff list independently of the page, so the expected id does not come from the
  // code under test.
  ASSERT_TRUE(staff.RequestListAssign(0, 1, 0, CString()));
  staff.ToNameIdMap(ids);
  ASSERT_TRUE(ids.contains(kWorker));
  const CString workerId = ids.at(kWorker);
  // Typed before the picker ever listed the workers: the list is fetched for the name.
  Fill(*page, kSeedOrder, u"0.5");
  CDBYarnRecipientsRecordData record;
  page->TransferInput(record, page->GetCurrentInputGrid(), 0);
  EXPECT_EQ(record.cPersonID, workerId);
  // Once the picker has listed them as well.
  GridTableMap workers;
  ASSERT_GT(page->ListWorkers(workers), 0);
  page->TransferInput(record, page->GetCurrentInputGrid(), 0);
  ASSERT_EQ(record.cPersonID, workerId);
  // A manager (the list leaves managers out) or a name nobody has: no id, not the one typed before,
  // and the save is refused naming the worker.
  for (const char16_t* unlisted : {u"赵六", u"无此人"}) {
    ASSERT_FALSE(ids.contains(unlisted));
    Type(*page, u"cPersonName", unlisted);
    Type(*page, u"fWeight", u"0.5");
    // The record still holds the id of 王五 from the transfer above. An empty id here shows that
    // TransferInput clears the field when the name isn't found, not that it was never set.
    page->TransferInput(record, page->GetCurrentInputGrid(), 0);
    EXPECT_TRUE(record.cPersonID.IsEmpty()) << CString(unlisted).ToUtf8();
    // Earlier tips are closed first, so that LastTip can only return what this click produced.
    CloseTips();
    Click(*page, IDC_YARNREC_SAVE);
    const CString refused = CString(u"员工“") + unlisted + u"”不在员工列表中，请重新选择！";
    EXPECT_EQ(LastTip(), refused);
    EXPECT_TRUE(page->GetSavedIds(Page::kIssueMode).empty());
    // 批量录入 refuses the same worker before it opens a pop-up.
    CloseTips();
    Click(*page, IDC_YARNREC_BATCH);
    EXPECT_EQ(LastTip(), refused);
  }
  // The listed worker again: saved under that worker's id.
  Type(*page, u"cPersonName", kWorker);
  Type(*page, u"fWeight", u"0.5");
  CloseTips();
  Click(*page, IDC_YARNREC_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  ASSERT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 1u);
  // The saved record is checked as well as the count, because the refused names came between the
  // first transfer and this save.
  EXPECT_EQ(page->GetRecord().cPersonID, workerId);
}

// A save empties the colour and the weights but keeps order and worker, so the next colour of the
// same order can be entered at once.
TEST_F(YarnIssuePageE2eTest, ASaveListsTheRecordKeepsOrderAndWorkerAndTellsOfTheWarning) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Fill(*page, kSeedOrder, u"0.5");
  // Differs from the setting's 0.25 on purpose: 0.2500 after the save then shows that the cell
  // went back to the default and did not keep the typed value.
  Type(*page, u"fPaperTubeWeight", u"0.1");
  Click(*page, IDC_YARNREC_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  ASSERT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 1u);
  EXPECT_EQ(Rows(*page), 1);
  CDlgBCGGrid::DataMap shown;
  page->GetCurrentRecordGrid()->GetTableData(shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.begin()->second.at(u"cType").m_strText, CString(u"领用"));
  // The id in the grid must be the one the page remembers as saved, because deleting and listing
  // both work by these ids.
  EXPECT_EQ(shown.begin()->second.at(u"ID").m_strText, page->GetSavedIds(Page::kIssueMode).front());
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(kSeedOrder));
  EXPECT_EQ(Value(*page, u"cPersonName"), CString(kWorker));
  EXPECT_EQ(Value(*page, u"cColorName"), CString());
  EXPECT_EQ(Value(*page, u"fWeight"), CString(u"0.0000"));
  EXPECT_EQ(Value(*page, u"fPaperTubeWeight"), CString(u"0.2500"));
  // Nothing is waiting to be saved any more. While this order is set, a ticket of another order
  // brings up the question about unsaved data.
  EXPECT_TRUE(page->GetPendingOrder().IsEmpty());

  // Once the colour is at its warning weight the tip says so, in red.
  ServiceSetting(kWarningSetting, u"100000");
  CloseTips();
  // The order is typed again although the cell still shows it, because the save emptied the colour
  // and typing the order brings C01 back. The worker stayed and needs no typing.
  Type(*page, u"cWeaveOrder", kSeedOrder);
  Type(*page, u"fWeight", u"0.5");
  Click(*page, IDC_YARNREC_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！\n该色号库存已触发生产库存预警！"));
  EXPECT_EQ(Rows(*page), 2);

  // A return: no question, no warning; the return grid shows only the returns.
  page->CheckDlgButton(IDC_YARNREC_ISSUE, BST_UNCHECKED);
  page->CheckDlgButton(IDC_YARNREC_RETURN, BST_CHECKED);
  Click(*page, IDC_YARNREC_RETURN);
  EXPECT_EQ(Rows(*page), 0);
  CloseTips();
  Fill(*page, kSeedOrder, u"500");
  Type(*page, u"cColorCylinder", u"G1");
  // The count of message boxes is taken just before the click, so an equal count afterwards proves
  // that the return asked nothing.
  const size_t asked = m_responder.MessageTexts().size();
  Click(*page, IDC_YARNREC_SAVE);
  EXPECT_EQ(m_responder.MessageTexts().size(), asked);
  // The warning weight is still 100000 here, so the plain tip shows that returns leave the warning
  // out.
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(Rows(*page), 1);
  // Saved ids are kept for each mode separately: the return has not joined the two issues.
  EXPECT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 2u);
}

// Runs the same steps against the order's need and against the ticket's, which differ in the limit
// used and in the question asked.
TEST_F(YarnIssuePageE2eTest, AnIssueBeyondTheNeedAsksAndNoKeepsTheInput) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  const struct {
    const char16_t* barcode;
    const char16_t* question;
  } cases[] = {{u"", u"领纱量超出该订单总领用量,是否继续领用？"},
               {kTicket, u"领纱量超出该牌仔总领用量,是否继续领用？"}};
  size_t saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.question).ToUtf8());
    // Typed anew in each round, since the save at the end of the round before emptied the colour.
    Type(*page, u"cWeaveOrder", kSeedOrder);
    if (*c.barcode) Type(*page, u"cBarcode", c.barcode);
    Type(*page, u"cPersonName", kWorker);
    // Worked out inside the loop because the first round's save has drawn 0.1 already. If 6 is
    // still allowed, 6.5 is typed, which is just enough to bring up the question.
    const CString over = Kg(Allowed(kSeedOrder, c.barcode, u"C01") + 0.5);
    Type(*page, u"fWeight", over);
    // No: nothing saved, the input as it was.
    m_responder.AnswerMessageBoxContaining(u"领纱量超出", IDNO);
    Click(*page, IDC_YARNREC_SAVE);
    ASSERT_FALSE(m_responder.MessageTexts().empty());
    EXPECT_EQ(m_responder.MessageTexts().back(), CString(c.question));
    EXPECT_EQ(page->GetSavedIds(Page::kIssueMode).size(), saved);
    EXPECT_EQ(Value(*page, u"fWeight"), over);
    EXPECT_EQ(Value(*page, u"cBarcode"), CString(c.barcode));
    // Within what is left: saved without a question.
    const size_t asked = m_responder.MessageTexts().size();
    Type(*page, u"fWeight", u"0.1");
    Click(*page, IDC_YARNREC_SAVE);
    EXPECT_EQ(m_responder.MessageTexts().size(), asked);
    EXPECT_EQ(LastTip(), CString(u"保存成功！"));
    // The expected count is raised in the check itself and carries over, so the next round's
    // refusal is compared with 1 and not with 0.
    EXPECT_EQ(page->GetSavedIds(Page::kIssueMode).size(), ++saved);
  }
}

// Goes through the refusals in turn on one page: a missing field, too little stock, an order
// without approval and a stopped service. Each time the list of saved ids must not grow.
TEST_F(YarnIssuePageE2eTest, RefusedSavesSayWhyAndKeepTheInput) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  // A required field empty.
  Fill(*page, kSeedOrder, u"1", CString());
  // The worker was passed as empty, so Fill left the cell untouched. The tip names the field by
  // its caption, 员工姓名.
  Click(*page, IDC_YARNREC_SAVE);
  EXPECT_EQ(LastTip(), CString(u"有必填项[员工姓名]未填或值为空，请填写！"));
  EXPECT_TRUE(page->GetSavedIds(Page::kIssueMode).empty());

  // More than the lot holds, with the over-stock setting off.
  Type(*page, u"cWeaveOrder", u"");
  Type(*page, u"cPersonName", kWorker);
  Type(*page, u"cColorName", u"C01");
  Type(*page, u"cColorCylinder", u"G2");
  double stock = 0;
  ASSERT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"C01", u"G2"));
  // The stock has just been read from the service, so the test doesn't depend on a fixed amount.
  // With 20 in stock, 20.5000 is typed and the tip must name 20.0000.
  Type(*page, u"fWeight", Kg(stock + 0.5));
  CloseTips();
  Click(*page, IDC_YARNREC_SAVE);
  EXPECT_EQ(LastTip(), u"保存失败！C01的G2缸号库存量(" + Kg(stock) + u")不够");
  EXPECT_EQ(Value(*page, u"fWeight"), Kg(stock + 0.5));
  EXPECT_TRUE(page->GetSavedIds(Page::kIssueMode).empty());

  // An order that is not approved, while approval is asked: refused when issuing only.
  Setting(u"加工单需要审核", u"1");
  Type(*page, u"fWeight", u"0.1");
  SetInputGridValue(page->GetCurrentInputGrid(), u"cWeaveOrder", u"M02");
  CloseTips();
  Click(*page, IDC_YARNREC_SAVE);
  // Checks that some reason is given, not its wording. The return further down uses the same order
  // and must succeed with the setting still on.
  EXPECT_FALSE(LastTip().IsEmpty());
  EXPECT_TRUE(page->GetSavedIds(Page::kIssueMode).empty());
  page->CheckDlgButton(IDC_YARNREC_ISSUE, BST_UNCHECKED);
  page->CheckDlgButton(IDC_YARNREC_RETURN, BST_CHECKED);
  Click(*page, IDC_YARNREC_RETURN);
  Fill(*page, u"M02", u"0.1");
  Type(*page, u"cColorName", u"C01");
  CloseTips();
  Click(*page, IDC_YARNREC_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetSavedIds(Page::kReturnMode).size(), 1u);

  // The service gone: the request layer's failure, the input kept.
  Fill(*page, kSeedOrder, u"0.2");
  UsePort(1);
  CloseTips();
  Click(*page, IDC_YARNREC_SAVE);
  // The real port is restored before the results are checked, so later requests, those of the
  // teardown included, reach the service again.
  UsePort(Server().Port());
  // The first five characters are the fixed 保存失败！, and what follows is the request layer's own
  // text, which the test leaves open.
  EXPECT_EQ(LastTip().Left(5), CString(u"保存失败！"));
  // The weight is still "0.2" as typed, not "0.2000", and the id count below stays at the one
  // return saved before.
  EXPECT_EQ(Value(*page, u"fWeight"), CString(u"0.2"));
  EXPECT_EQ(page->GetSavedIds(Page::kReturnMode).size(), 1u);
}

// The recorder is declared before the scope that installs it, so it is destroyed after the scope
// ends. InitVoice runs once the recorder is in place.
TEST_F(YarnIssuePageE2eTest, TicketsFillTheOrderAndAnotherOrdersTicketAsksFirst) {
  loom::speech::RecordingBackEnd voice;
  loom::speech::ScopedBackEnd scope(voice);
  theApp().InitVoice();
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  // A null tip or spoken text means that nothing may be shown or said. The spoken text has a
  // column of its own because it can differ from the tip, as with the unknown ticket, where the
  // exclamation mark is dropped. The rows build on each other: the last two belong to the same
  // order, so going from one to the other needs no answer.
  const struct {
    const char16_t* typed;
    const char16_t* tip;
    const char16_t* spoken;
    const char16_t* barcodeRow;
    const char16_t* order;
  } cases[] = {
      {u"", u"请输入条码！", u"请输入条码！", u"", u""},
      {u"NO-SUCH-TICKET", u"条码不存在！", u"条码不存在", u"NO-SUCH-TICKET", u""},
      // A label's code finds its ticket, whose own code takes the row.
      {kTicketLabel, nullptr, nullptr, kTicket, kSeedOrder},
      // A ticket's own code stays as typed.
      {u"JG20260001P0002", nullptr, nullptr, u"JG20260001P0002", kSeedOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    CloseTips();
    // Clears the recorded speech along with the tips, so each round compares just its own words.
    voice.Clear();
    Type(*page, u"cBarcode", c.typed);
    EXPECT_EQ(LastTip(), CString(c.tip ? c.tip : u""));
    EXPECT_EQ(voice.SpokenTexts(), c.spoken ? std::vector<CString>{c.spoken} : std::vector<CString>{});
    EXPECT_EQ(Value(*page, u"cBarcode"), CString(c.barcodeRow));
    EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(c.order));
  }
  EXPECT_EQ(Value(*page, u"cKuanhao"), CString(u"K2026-01"));
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C01"));
  EXPECT_EQ(page->GetPendingOrder(), CString(kSeedOrder));
  // Another order's ticket before a save: No puts the previous ticket back.
  m_responder.AnswerMessageBoxContaining(u"当前条码存在数据未保存", IDNO);
  Type(*page, u"cBarcode", kOtherOrderTicket);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"当前条码存在数据未保存\n\n是否切换新条码？"));
  EXPECT_EQ(Value(*page, u"cBarcode"), CString(u"JG20260001P0002"));
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(kSeedOrder));
  // Yes takes it.
  m_responder.AnswerMessageBoxContaining(u"当前条码存在数据未保存", IDYES);
  Type(*page, u"cBarcode", kOtherOrderTicket);
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(u"M01"));
  EXPECT_EQ(page->GetPendingOrder(), CString(u"M01"));
}

// Covers deleting with nothing ticked, with the question cancelled and with it confirmed, then
// modifying with nothing selected.
TEST_F(YarnIssuePageE2eTest, DeletingTakesTheTickedRecordsInOneRequest) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  for (const char16_t* weight : {u"0.1", u"0.2"}) {
    Fill(*page, kSeedOrder, weight);
    Click(*page, IDC_YARNREC_SAVE);
  }
  ASSERT_EQ(Rows(*page), 2);
  // The ids are copied before the delete, because the page's list is empty afterwards and the
  // service still has to be asked about them.
  const CString ids = page->GetSavedIds(Page::kIssueMode)[0] + u"," + page->GetSavedIds(Page::kIssueMode)[1];
  CDlgBCGGrid* panel = page->GetCurrentRecordGrid();
  CloseTips();
  Click(*page, IDC_YARNREC_DELETE);
  EXPECT_EQ(LastTip(), CString(u"请选中一行！"));
  panel->CheckAllRows(TRUE, FALSE);
  // Cancel sends nothing.
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDCANCEL);
  Click(*page, IDC_YARNREC_DELETE);
  EXPECT_EQ(Rows(*page), 2);
  // Ticked again so that the second attempt doesn't depend on whether cancelling keeps the ticks.
  panel->CheckAllRows(TRUE, FALSE);
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDOK);
  CloseTips();
  Click(*page, IDC_YARNREC_DELETE);
  EXPECT_EQ(LastTip(), CString(u"删除成功！"));
  EXPECT_TRUE(page->GetSavedIds(Page::kIssueMode).empty());
  EXPECT_EQ(Rows(*page), 0);
  GridTableMap left;
  // Reads the records back by id: an empty grid alone would not show that they are gone from the
  // service. The request must succeed while returning no rows.
  ASSERT_TRUE(CDBYarnRecipientsRecordList::RequestRowsByIds(&left, ids));
  EXPECT_TRUE(left.empty());
  // Nothing selected to modify.
  CloseTips();
  page->SendMessage(WM_COMMAND, ID_YARNREC_MODIFY, 0);
  EXPECT_EQ(LastTip(), CString(u"请选择数据"));
}

TEST_F(YarnIssuePageE2eTest, IssuesReturnsAndDeletesCarryTheUsersNameAsMaker) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  // Logging starts after the page is open, so the requests made by opening it stay out of the
  // comparison.
  ScopedRequestLog log;
  Fill(*page, kSeedOrder, u"0.1");
  CloseTips();
  Click(*page, IDC_YARNREC_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  page->GetCurrentRecordGrid()->CheckAllRows(TRUE, FALSE);
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDOK);
  CloseTips();
  Click(*page, IDC_YARNREC_DELETE);
  // Both tips are fatal checks, so the log is compared only once the save and the delete are known
  // to have gone through.
  ASSERT_EQ(LastTip(), CString(u"删除成功！"));
  ExpectTheUsersNameAsMaker(log, {"/basic/yarn/add/recipient", "/basic/yarn/delete/recipient/records"});
}

// Checks the right in two places: the page greys the button, and the service turns down a request
// that doesn't go through the page.
TEST_F(YarnIssuePageE2eTest, WithoutTheDeletionRightTheButtonIsGreyAndTheServiceRefusesToo) {
  // A clerk of the factory (生产文员 holds no 119), logged in as such.
  const CString clerk = u"yarnclerk";
  std::unique_ptr<CStandardResult> added(
      HttpPostGetResult(u"/basic/user/insert",
                        u"{\"cUserID\":\"yarnclerk\",\"cUserName\":\"领纱文员\",\"cPassword\":\"WWFybi1QYXNzMQ==\","
                        u"\"cUserDuty\":\"生产文员\","
                        u"\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,\"isManager\":0,\"nLevel\":0}",
                        CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  // The record to delete, saved by the administrator.
  CDBYarnRecipientsRecordData record;
  record.cType = u"领用";
  record.cColorName = u"C01";
  record.cColorCylinder = u"G1";
  record.fWeight = 0.1;
  record.cUCode = CString(Server().FactoryCode());
  CString mesg;
  // The service assigns the record's id during the add, and the delete request below is built from
  // it.
  ASSERT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();

  CHttpSessionValues session = GetHttpSessionValues();
  // The session's user id is switched before the login, so the page opened below and the requests
  // after it belong to the clerk.
  session.strUserId = clerk;
  SetHttpSessionValues(session);
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("yarnclerk", "Yarn-Pass1"));
  Page* page = OpenIssuePage(clerk);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetDlgItem(IDC_YARNREC_DELETE)->IsWindowEnabled());
  CString id;
  id.Format(u"%lld", record.ID);
  EXPECT_FALSE(CDBYarnRecipientsRecordList::RequestDelete(id, clerk, CString(Server().FactoryCode())));
  // Read straight after the refused delete, because it holds the status of the last reply and
  // another request would replace it.
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100403"));
  // Logs the administrator in again, so that the teardown's settings are not written as the clerk.
  ASSERT_TRUE(Login(Server().AdminPassword()));
}

// Plays the add pop-up from inside: the name is entered and confirmed while the dialog is open,
// and the page must then take it over.
TEST_F(YarnIssuePageE2eTest, TheSupplierPickersAddPutsTheNewSupplierIntoTheInput) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  int kind = 0;
  // The callback has to be in place before the message is sent, as it runs while the pop-up is up.
  // The variable kind starts at 0, so the 30 checked later also shows that the callback was
  // reached.
  m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
    auto& add = dynamic_cast<CDlgPopUpAdd&>(dialog);
    kind = add.GetPageKind();
    if (add.GetInputForm()) SetInputGridValue(add.GetInputForm()->m_pGrid, u"cSupplierName", u"领用新增纱厂");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POPUP_ADD_CONFIRM, BN_CLICKED), 0);
    return IDCANCEL;
  });
  // The last parameter selects the picker's action: 1 opens the add pop-up, while the staff
  // message in the next test sends 2 to open a management page.
  page->SendMessage(UM_SUPPLIER_SELECTED, 0, 1);
  EXPECT_EQ(kind, 30);
  EXPECT_EQ(Value(*page, u"cYarnFactory"), CString(u"领用新增纱厂"));
  // The shared list the next pop-up checks holds it, of the default type.
  EXPECT_NE(CDBSupplierMgnList::GetShared()->FindByNameAndType(u"领用新增纱厂", u"辅料厂家"), nullptr);
}

// Covers leaving for a management page and coming back, then the field settings, which rebuild the
// input grid and must carry its contents over.
TEST_F(YarnIssuePageE2eTest, PickerActionsOpenTheirPagesAndFieldSettingsKeepTheInput) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  // The two management pages live in areas of their own.
  RegisterAllPages();
  const struct {
    UINT message;
    const char* page;
  } actions[] = {{UM_STAFF_SELECTED, "CDlgStaffMgnTab"}};
  for (const auto& a : actions) {
    const int before = m_template->GetView()->GetTabCount();
    page->SendMessage(a.message, 0, 2);
    loom::testing::PumpEvents();
    EXPECT_EQ(m_template->GetView()->GetTabCount(), before + 1) << a.page;
  }
  // The new tab has taken the view, so the page is shown again before it is typed into.
  m_host->ShowPage(CDlgTabYarnMgn::kIssueReturn);
  Fill(*page, kSeedOrder, u"1.5");
  // The counter tells a rebuilt grid from an untouched one, which the values alone could not. OK
  // must raise it by exactly one and Cancel must leave it there.
  const int rebuilds = page->GetInputRebuilds();
  m_responder.AnswerDialog(u"CDlgFieldSet", IDOK);
  Click(*page, IDC_YARNREC_FIELDS);
  EXPECT_EQ(page->GetInputRebuilds(), rebuilds + 1);
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(kSeedOrder));
  EXPECT_EQ(Value(*page, u"cPersonName"), CString(kWorker));
  // Typed as "1.5", the weight comes back as "1.5000", so the rebuild writes it as a formatted
  // number and not as the typed text.
  EXPECT_EQ(Value(*page, u"fWeight"), CString(u"1.5000"));
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C01"));
  // The supplier's code is held by the page and not by a cell, so it is checked apart from the
  // grid's values.
  EXPECT_EQ(page->GetSupplierCode(), CString(u"GY001"));
  // Cancel leaves the grid as it is.
  m_responder.AnswerDialog(u"CDlgFieldSet", IDCANCEL);
  Click(*page, IDC_YARNREC_FIELDS);
  EXPECT_EQ(page->GetInputRebuilds(), rebuilds + 1);
}

}  // namespace
