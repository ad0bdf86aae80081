// 修改 of a record listed on 原料领用 against loomserve: the record in the mode's rows, the net
// weight following the weight and tubes, the colour number refilling its texts and lots, and the
// save sending the record back whole.
#include <QTest>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBYarnRecipientsRecord.h"
#include "DlgBCGGrid.h"
#include "DlgYarnRecipientsModify.h"
#include "InputGrid.h"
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
};

TEST_F(YarnRecordModifyE2eTest, TheSelectedRecordIsCorrectedAndListedAgain) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cWeaveOrder", kSeedOrder);
  Type(*page, u"cPersonName", kModifyWorker);
  Type(*page, u"fWeight", u"0.5");
  Click(*page, IDC_YARNREC_SAVE);
  ASSERT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 1u);
  CDlgBCGGrid* panel = page->GetCurrentRecordPanel();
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
    loom::ui::testing::SaveScreenshot(popup, "yarn_record_modify");
    return static_cast<int>(IDC_YARNMODIFY_OK);
  });
  CloseTips();
  page->SendMessage(WM_COMMAND, ID_YARNREC_MODIFY, 0);
  loom::testing::PumpEvents();
  EXPECT_TRUE(Tipped(u"保存成功！") || Tipped(u"保存成功！\n该色号库存已触发生产库存预警！"));
  GridTableMap listed;
  page->GetCurrentRecordPanel()->GetTableData(listed);
  ASSERT_EQ(listed.size(), 1u);
  const GridRowMap& row = listed.begin()->second;
  EXPECT_EQ(BatchCell(row, u"cColorName"), CString(u"C02"));
  EXPECT_EQ(BatchWeight(row, u"fWeight").ToCString(), CString(u"2.5000"));
  EXPECT_EQ(BatchWeight(row, u"fNetWeight").ToCString(), CString(u"2.0000"));
  EXPECT_EQ(BatchCell(row, u"cType"), CString(u"领用"));
}

}  // namespace
