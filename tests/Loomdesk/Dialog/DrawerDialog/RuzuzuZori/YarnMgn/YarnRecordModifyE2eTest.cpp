// 修改 of a record listed on 原料领用 against loomserve: the record in the mode's rows, the net
// weight following the weight and tubes, the colour number refilling its texts and lots, and the
// save sending the record back whole.
#include <QTest>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBYarnRecipientsRecord.h"
#include "DBYarnStockRecord.h"
#include "DlgBCGGrid.h"
#include "DlgYarnRecipientsModify.h"
#include "InputGrid.h"
#include "RequestLogSink.h"
#include "YarnBatchRows.h"
#include "YarnMgnE2eFixture.h"

namespace {

using Page = CDlgYarnRecipients;
constexpr char16_t kModifyWorker[] = u"王五";

class YarnRecordModifyE2eTest : public YarnMgnE2eTest {
 protected:
  // As the user commits a value of the pop-up's grid.
  static void Commit(CDlgYarnRecipientsModify& popup, const CString& key, const CString& value) {
    CJumpGrid* grid = popup.GetGrid();
    CBCGPGridRow* row = FindInputGridRow(grid, key);
    ASSERT_NE(row, nullptr) << key.ToUtf8();
    SetInputGridValue(grid, key, value);
    BCGPGRID_ITEM_INFO info;
    info.pItem = row->GetItem(1);
    info.nRow = row->GetRowIndex();
    info.nCol = 1;
    popup.SendMessage(BCGM_GRID_ITEM_CHANGED, static_cast<WPARAM>(grid->GetDlgCtrlID()),
                      reinterpret_cast<LPARAM>(&info));
    loom::testing::PumpEvents();
  }
  // One issue (or return) of the seeded order's colour saved on the page and selected.
  void SaveOne(Page& page) {
    Type(page, u"cWeaveOrder", kSeedOrder);
    Type(page, u"cPersonName", kModifyWorker);
    Type(page, u"fWeight", u"0.5");
    CloseTips();
    Click(page, IDC_YARNREC_SAVE);
    ASSERT_TRUE(Tipped(u"保存成功！"));
    ASSERT_TRUE(page.GetCurrentRecordGrid()->SetCurSel(0, 0, FALSE));
  }
  static void ToReturnMode(Page& page) {
    page.CheckDlgButton(IDC_YARNREC_ISSUE, BST_UNCHECKED);
    page.CheckDlgButton(IDC_YARNREC_RETURN, BST_CHECKED);
    Click(page, IDC_YARNREC_RETURN);
  }
  static std::vector<CString> Options(CDlgYarnRecipientsModify& popup) {
    std::vector<CString> options;
    CBCGPGridItem* item = GetInputGridValueItem(popup.GetGrid(), u"cColorCylinder");
    for (int i = 0; item && i < item->GetOptionCount(); ++i) options.push_back(item->GetOption(i));
    return options;
  }
  static std::vector<CString> Lots(bool ofOrder, const CString& colour) {
    CStringList lots;
    if (ofOrder)
      CDBYarnStockRecordsList::RequestCylindersForOrder(lots, kSeedOrder, colour);
    else
      CDBYarnStockRecordsList::RequestCylinderList(lots, colour);
    std::vector<CString> out;
    for (POSITION pos = lots.GetHeadPosition(); pos;) out.push_back(lots.GetNext(pos));
    return out;
  }
};

TEST_F(YarnRecordModifyE2eTest, TheSelectedRecordIsCorrectedAndListedAgain) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cWeaveOrder", kSeedOrder);
  Type(*page, u"cPersonName", kModifyWorker);
  Type(*page, u"fWeight", u"0.5");
  Click(*page, IDC_YARNREC_SAVE);
  ASSERT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 1u);
  CDlgBCGGrid* panel = page->GetCurrentRecordGrid();
  ASSERT_TRUE(panel->SetCurSel(0, 0, FALSE));
  m_responder.AnswerDialog(u"CDlgYarnRecipientsModify", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<CDlgYarnRecipientsModify&>(wnd);
    CJumpGrid* grid = popup.GetGrid();
    EXPECT_EQ(GetInputGridValue(grid, u"cWeaveOrder"), CString(kSeedOrder));
    EXPECT_EQ(GetInputGridValue(grid, u"cColorName"), CString(u"C01"));
    EXPECT_EQ(GetInputGridValue(grid, u"cColorCylinder"), CString(u"G1"));
    EXPECT_EQ(GetInputGridValue(grid, u"cYarnFactory"), CString(u"桐乡恒丰纱线"));
    // The weight and the tubes give the net weight.
    Commit(popup, u"fPaperTubeWeight", u"0.25");
    Commit(popup, u"nPaperTubeNum", u"2");
    Commit(popup, u"fWeight", u"2.5");
    EXPECT_EQ(GetInputGridValue(grid, u"fNetWeight"), CString(u"2.0000"));
    // Another colour number: its texts and its lots.
    Commit(popup, u"cColorName", u"C02");
    EXPECT_EQ(GetInputGridValue(grid, u"cColorInfo"), CString(u"米白"));
    // Without the order's colours: every lot of the colour number, the first one taken.
    CBCGPGridItem* lot = GetInputGridValueItem(grid, u"cColorCylinder");
    EXPECT_TRUE(lot && lot->GetOptionCount() >= 1 && GetInputGridValue(grid, u"cColorCylinder") == lot->GetOption(0));
    loom::ui::testing::SaveScreenshot(popup, "yarn_issue_modify");
    return static_cast<int>(IDC_YARNMODIFY_OK);
  });
  CloseTips();
  page->SendMessage(WM_COMMAND, ID_YARNREC_MODIFY, 0);
  loom::testing::PumpEvents();
  EXPECT_TRUE(Tipped(u"保存成功！") || Tipped(u"保存成功！\n该色号库存已触发生产库存预警！"));
  GridTableMap listed;
  page->GetCurrentRecordGrid()->GetTableData(listed);
  ASSERT_EQ(listed.size(), 1u);
  const GridRowMap& row = listed.begin()->second;
  EXPECT_EQ(BatchCell(row, u"cColorName"), CString(u"C02"));
  EXPECT_EQ(BatchWeight(row, u"fWeight").ToCString(), CString(u"2.5000"));
  EXPECT_EQ(BatchWeight(row, u"fNetWeight").ToCString(), CString(u"2.0000"));
  EXPECT_EQ(BatchCell(row, u"cType"), CString(u"领用"));
}

// The net weight follows the gross weight, the tube weight and the tube count, and nothing else:
// not the opening, not a hand-typed net weight, not another cell.
TEST_F(YarnRecordModifyE2eTest, TheNetWeightFollowsItsThreeCellsOnly) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  SaveOne(*page);
  m_responder.AnswerDialog(u"CDlgYarnRecipientsModify", IDC_YARNMODIFY_CANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<CDlgYarnRecipientsModify&>(wnd);
    CJumpGrid* grid = popup.GetGrid();
    const CString opened = GetInputGridValue(grid, u"fNetWeight");
    Commit(popup, u"cMemo", u"改");
    EXPECT_EQ(GetInputGridValue(grid, u"fNetWeight"), opened);
    const struct {
      const char16_t* key;
      const char16_t* value;
      const char16_t* net;
    } steps[] = {{u"fPaperTubeWeight", u"0.25", nullptr},
                 {u"nPaperTubeNum", u"4", nullptr},
                 {u"fWeight", u"10", u"9.0000"},
                 {u"nPaperTubeNum", u"6", u"8.5000"},
                 {u"fPaperTubeWeight", u"0.5", u"7.0000"},
                 {u"fNetWeight", u"6.5", u"6.5"},
                 {u"cMemo", u"再改", u"6.5"},
                 {u"fWeight", u"10", u"7.0000"}};
    for (const auto& step : steps) {
      Commit(popup, step.key, step.value);
      if (step.net) {
        EXPECT_EQ(GetInputGridValue(grid, u"fNetWeight"), CString(step.net)) << CString(step.key).ToUtf8();
      }
    }
    return 0;
  });
  ScopedRequestLog log;
  EXPECT_EQ(OpenYarnRecipientsModify(*page), IDCANCEL);
  EXPECT_EQ(log.Count("/basic/yarn/modify/recipient"), 0);
  EXPECT_EQ(log.Count("/get/recipient/records/ids"), 0) << "取消 reloads nothing";
}

// A saved issue at its warning weight is told in red and the pop-up stays open; an empty warning
// reply is no warning. Returning asks no warning, takes an order without approval and offers the
// order's lots.
TEST_F(YarnRecordModifyE2eTest, IssuingWarnsAndStaysOpenReturningAsksNoWarning) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  ServiceSetting(u"生产库存预警重量", u"0");
  SaveOne(*page);
  {
    ScopedRequestLog log;
    m_responder.AnswerDialog(u"CDlgYarnRecipientsModify", IDC_YARNMODIFY_OK, [&](CWnd& wnd) {
      auto& popup = dynamic_cast<CDlgYarnRecipientsModify&>(wnd);
      EXPECT_EQ(Options(popup), Lots(false, u"C01")) << "issuing offers every lot of the colour";
      return 0;
    });
    CloseTips();
    EXPECT_EQ(OpenYarnRecipientsModify(*page), IDOK);
    EXPECT_EQ(TipTexts(), std::vector<CString>{u"保存成功！"}) << "an empty warning list is no warning";
    EXPECT_EQ(log.Count("/basic/yarn/get/stock/warning"), 1);
  }
  ServiceSetting(u"生产库存预警重量", u"100000");
  ASSERT_TRUE(page->GetCurrentRecordGrid()->SetCurSel(0, 0, FALSE));
  {
    ScopedRequestLog log;
    bool open = false;
    m_responder.AnswerDialog(u"CDlgYarnRecipientsModify", IDC_YARNMODIFY_OK);
    m_responder.AnswerDialog(u"CDlgYarnRecipientsModify", IDC_YARNMODIFY_CANCEL, [&](CWnd& wnd) {
      open = wnd.IsWindowVisible() != FALSE;
      return 0;
    });
    CloseTips();
    EXPECT_EQ(OpenYarnRecipientsModify(*page), IDCANCEL) << "the warning keeps the pop-up open";
    EXPECT_TRUE(open);
    EXPECT_TRUE(Tipped(u"保存成功！\n该色号库存已触发生产库存预警！"));
    EXPECT_EQ(log.Count("/basic/yarn/modify/recipient"), 1);
    EXPECT_EQ(log.Count("/get/recipient/records/ids"), 0) << "取消 reads no list";
    ExpectTheUsersNameAsMaker(log, {"/basic/yarn/modify/recipient"});
  }
  ToReturnMode(*page);
  SaveOne(*page);
  {
    ScopedRequestLog log;
    m_responder.AnswerDialog(u"CDlgYarnRecipientsModify", IDC_YARNMODIFY_OK, [&](CWnd& wnd) {
      auto& popup = dynamic_cast<CDlgYarnRecipientsModify&>(wnd);
      EXPECT_EQ(Options(popup), Lots(true, u"C01")) << "returning offers the order's lots";
      Commit(popup, u"cWeaveOrder", u"M02");
      EXPECT_EQ(GetInputGridValue(popup.GetGrid(), u"cWeaveOrder"), CString(u"M02"));
      return 0;
    });
    CloseTips();
    EXPECT_EQ(OpenYarnRecipientsModify(*page), IDOK);
    EXPECT_TRUE(Tipped(u"保存成功！"));
    EXPECT_EQ(log.Count("/basic/yarn/get/stock/warning"), 0);
  }
  ServiceSetting(u"生产库存预警重量", u"0");
}

// Issuing with approval asked: an unapproved order typed into the order cell is refused in red,
// the cell keeps the text, nothing else follows and the pop-up stays open for more input.
TEST_F(YarnRecordModifyE2eTest, IssuingRefusesAnUnapprovedOrderAndStaysOpen) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  SaveOne(*page);
  Setting(u"加工单需要审核", u"1");
  bool open = false;
  m_responder.AnswerDialog(u"CDlgYarnRecipientsModify", IDC_YARNMODIFY_CANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<CDlgYarnRecipientsModify&>(wnd);
    CJumpGrid* grid = popup.GetGrid();
    const CString colour = GetInputGridValue(grid, u"cColorName");
    const CString lot = GetInputGridValue(grid, u"cColorCylinder");
    CloseTips();
    Commit(popup, u"cWeaveOrder", u"M02");
    EXPECT_EQ(TipTexts(), std::vector<CString>{u"加工单未审核！"});
    EXPECT_EQ(GetInputGridValue(grid, u"cWeaveOrder"), CString(u"M02")) << "the cell keeps the text";
    EXPECT_EQ(GetInputGridValue(grid, u"cColorName"), colour) << "the order's colours are not taken";
    EXPECT_EQ(GetInputGridValue(grid, u"cColorCylinder"), lot);
    open = popup.GetSafeHwnd() && popup.IsWindowVisible() && popup.GetDlgItem(IDC_YARNMODIFY_OK) &&
           popup.GetDlgItem(IDC_YARNMODIFY_CANCEL);
    return 0;
  });
  ScopedRequestLog log;
  EXPECT_EQ(OpenYarnRecipientsModify(*page), IDCANCEL);
  EXPECT_TRUE(open) << "the pop-up is still open after the refusal";
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), 0);
  EXPECT_EQ(log.Count("/basic/yarn/modify/recipient"), 0);
  Setting(u"加工单需要审核", u"0");
}

}  // namespace
