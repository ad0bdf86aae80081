// 批量录入 of 原料领用 against loomserve: the general pop-up without an order, the order's pop-up
// with its lines, dye lots and multi-lot lines, the stock check and its refusal, returns, a stopped
// service, and the general pop-up's other modes with preset colour groups.
#include <QTest>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridRow.h"
#include "DBColorInfo.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnStockRecord.h"
#include "DlgBCGGrid.h"
#include "DlgYarnMgnMultiInput.h"
#include "DlgYarnRecipientOrReturnMultiInput.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "TableKeys.h"
#include "YarnBatchRows.h"
#include "YarnMgnE2eFixture.h"
#include "testing/HttpsClient.h"

namespace {

using Page = CDlgYarnRecipients;
using General = CDlgYarnMgnMultiInput;
using ForOrder = CDlgYarnRecipientOrReturnMultiInput;
constexpr char16_t kBatchWorker[] = u"王五";
// Part of the message text a refused lot brings up. ShortageBoxes() looks for it as a substring,
// so a box for a different colour or lot counts as well.
constexpr char16_t kShortageBox[] = u"缸号库存量";

// The tests queue answers on m_responder before the click that opens a pop-up, because the click
// blocks in the modal loop and the queued lambda runs inside it. What a lambda returns is the
// command to press; 0 leaves the pop-up with the queued IDCANCEL.
class YarnBatchEntryE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    // The base comes first because the setting is written to the service, which its set-up
    // prepares. Net weights below rest on 0.25 kg a tube, such as 1.5 - 2 x 0.25 = 1.0.
    YarnMgnE2eTest::SetUp();
    ServiceSetting(u"纸筒重量", u"0.25");
  }
  void TearDown() override {
    // Emptied while the base fixture is still up, so the tube weight does not carry over to other
    // tests.
    ServiceSetting(u"纸筒重量", u"");
    YarnMgnE2eTest::TearDown();
  }

  // Goes through the record class and the service like a real stock-in, so the stock later read by
  // Stock() and the pop-ups includes it. The ASSERT needs a void function and leaves this helper,
  // not the calling test.
  static void StockIn(const CString& colour, const CString& lot, double kg) {
    CDBYarnMgnRecordData record;
    record.cColorName = colour;
    record.cColorCylinder = lot;
    record.cType = u"入库";
    record.fWeight = kg;
    record.cMaker = u"admin";
    record.cUCode = CString(Server().FactoryCode());
    CString mesg;
    ASSERT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();
  }
  // Asks the service afresh on each call and gives text with four places, the form in which the
  // grid shows YarnCurrentStock, so both can be compared as strings.
  static CString Stock(const CString& colour, const CString& lot) {
    double stock = 0;
    CDBYarnStockRecordData::RequestByColorAndCylinder(stock, colour, lot);
    CString text;
    text.Format(u"%.4f", stock);
    return text;
  }
  static CString Cell(CDlgBCGGrid& grid, int row, const char16_t* field) {
    CString text;
    grid.GetCellText(text, row, field);
    return text;
  }
  // The cell as the grid shows it (numbers with the places of their kind).
  static CString Shown(CDlgBCGGrid& grid, int row, const char16_t* field) {
    int column = -1;
    // A text no cell would hold, so that a missing column fails a comparison visibly and is not
    // taken for an empty cell.
    if (!grid.GetFieldColumn(column, field) || column < 0) return CString(u"(no column)");
    CBCGPGridItem* item = grid.GetGrid()->GetRow(row)->GetItem(column);
    return item ? item->FormatItem() : CString();
  }
  // The map is keyed from 1 while Cell(), Shown() and Edit() count rows from 0: the line edited as
  // row 6 is read back as Rows(grid).at(7).
  static GridTableMap Rows(CDlgBCGGrid& grid) {
    GridTableMap rows;
    grid.GetTableData(rows);
    return rows;
  }
  // "colour/lot" of every line of the grid.
  static std::vector<CString> Pairs(CDlgBCGGrid& grid) {
    std::vector<CString> pairs;
    // The map is walked in key order, so a pair's index in the result is also its row index for
    // Edit().
    for (const auto& [key, row] : Rows(grid))
      pairs.push_back(BatchCell(row, u"cColorName") + u"/" + BatchCell(row, u"cColorCylinder"));
    return pairs;
  }
  // As the panel reports a cell the user changed: the text stored, then the pop-up told.
  static void Edit(CWnd& popup, CDlgBCGGrid& grid, int row, const CString& field, const CString& text) {
    // The column index is needed for the message below, which names the cell by row and column,
    // whereas the grid's text calls take the field name.
    int column = -1;
    ASSERT_TRUE(grid.GetFieldColumn(column, field)) << field.ToUtf8();
    ASSERT_TRUE(grid.SetCellText(text, row, field)) << field.ToUtf8();
    // Lives on the stack, which is enough because SendMessage returns after the pop-up has handled
    // the change. Posting the message would leave the pop-up with a dangling pointer.
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    info.nCol = column;
    info.pItem = grid.GetGrid()->GetRow(row)->GetItem(column);
    popup.SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(&grid), reinterpret_cast<LPARAM>(&info));
    // Lets queued events run before the caller looks at the cells that follow from the change.
    loom::testing::PumpEvents();
  }
  static void Tick(CWnd& popup, UINT id, bool ticked) {
    // The state is set before the click, so the pop-up's handler already finds the new value and
    // can ask its question or put the box back.
    popup.CheckDlgButton(static_cast<int>(id), ticked ? BST_CHECKED : BST_UNCHECKED);
    Click(popup, id);
  }
  // The class of the item the grid shows for the cell.
  static std::string CellClass(CDlgBCGGrid& grid, int row, const char16_t* field) {
    // The class name tells which creator made the cell, which the text cannot show. An empty
    // string stands for a missing column or item.
    int column = -1;
    if (!grid.GetFieldColumn(column, field) || column < 0) return std::string();
    CBCGPGridItem* item = grid.GetGrid()->GetRow(row)->GetItem(column);
    return item ? std::string(item->GetRuntimeClass()->m_lpszClassName) : std::string();
  }
  static CString Caption(CWnd& wnd) {
    CString caption;
    wnd.GetWindowText(caption);
    return caption;
  }
  bool ShortageShown(const CString& text) const {
    // The text must match in full, and the first match decides: the result is true if that box
    // also carried the error icon.
    for (const auto& shown : m_responder.Shown())
      if (shown.kind == loom::ui::ModalKind::MessageBox && shown.text == text) return (shown.style & MB_ICONERROR) != 0;
    return false;
  }
  // Counts boxes by the shared phrase, so 0 proves that no lot was reported short and 1 that a
  // shortage was reported once and not once per line.
  int ShortageBoxes() const {
    int count = 0;
    for (const CString& text : m_responder.MessageTexts()) count += text.Find(kShortageBox) >= 0 ? 1 : 0;
    return count;
  }
};

TEST_F(YarnBatchEntryE2eTest, WithoutAWorkerNoPopUpOpens) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_YARNREC_BATCH);
  EXPECT_EQ(LastTip(), CString(u"员工不能为空！"));
  // The tip alone would not prove it: the count shows that the page stopped before opening a
  // dialog.
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), 0);
}

TEST_F(YarnBatchEntryE2eTest, WithoutAnOrderTheGeneralPopUpFillsItsRowsAndTheSaveListsThem) {
  StockIn(u"C02", u"GB1", 4.0);
  // Read before the pop-up opens, as the value the grid must show once GB1 is chosen.
  const CString before = Stock(u"C02", u"GB1");
  CDBColorInfoData colour;
  ASSERT_TRUE(colour.RequestByName(u"C02"));
  CString price;
  // Two places, as the grid shows prices, so that the texts can be compared.
  price.Format(u"%.2f", colour.fUnitPrice);
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cPersonName", kBatchWorker);
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<General&>(wnd);
    CDlgBCGGrid& grid = *popup.GetGridPanel();
    EXPECT_EQ(Caption(popup), CString(u"纱线批量领用"));
    EXPECT_EQ(grid.GetDataRowCount(), 8);
    EXPECT_FALSE(popup.GetDlgItem(IDC_YARNMULTI_IGNORE_GROUP)->IsWindowVisible());
    // A colour number: its name and price, its dye lots as the lot's choices, the first one's stock.
    Edit(popup, grid, 0, u"cColorName", u"C02");
    EXPECT_EQ(Cell(grid, 0, u"cColorInfo"), colour.cColorInfo);
    EXPECT_EQ(Shown(grid, 0, u"fUnitPrice"), price);
    GridRowCell lot;
    grid.GetCellData(lot, 0, u"cColorCylinder");
    // The options pointer is tested first, as a cell without choices may have none to search.
    EXPECT_TRUE(lot.Options() &&
                std::find(lot.Options()->begin(), lot.Options()->end(), CString(u"GB1")) != lot.Options()->end());
    // Compared with the stock of whichever lot the pop-up put first, so the check does not depend
    // on the order of the seeded lots.
    EXPECT_EQ(Shown(grid, 0, u"YarnCurrentStock"), Stock(u"C02", Cell(grid, 0, u"cColorCylinder")));
    Edit(popup, grid, 0, u"cColorCylinder", u"GB1");
    EXPECT_EQ(Shown(grid, 0, u"YarnCurrentStock"), before);
    Edit(popup, grid, 0, u"fWeight", u"1.5");
    // No tubes counted yet, so net equals gross.
    EXPECT_EQ(Shown(grid, 0, u"fNetWeight"), CString(u"1.5000"));
    Edit(popup, grid, 0, u"nPaperTubeNum", u"2");
    // Two tubes at 0.25 kg are taken off: 1.5 - 0.5 = 1.0.
    EXPECT_EQ(Shown(grid, 0, u"fNetWeight"), CString(u"1.0000"));
    // An unknown colour number: no name, price 0.
    Edit(popup, grid, 1, u"cColorName", u"ZZ-无此色");
    EXPECT_EQ(Cell(grid, 1, u"cColorInfo"), CString());
    EXPECT_EQ(Shown(grid, 1, u"fUnitPrice"), CString(u"0.00"));
    // The pickers' cells are made by the pop-up's creators.
    EXPECT_EQ(CellClass(grid, 0, u"cChengfen"), "CGridPopupDlgItemDic");
    EXPECT_EQ(CellClass(grid, 0, u"cShazhi"), "CGridPopupDlgItemDic");
    EXPECT_EQ(CellClass(grid, 0, u"cColorName"), "CGridPopupDlgItemUserDlg");
    EXPECT_EQ(CellClass(grid, 0, u"cYarnFactory"), "CGridPopupDlgItemUserDlg");
    // 删除行 takes the selected row; without one it says so.
    grid.GetGrid()->SetCurSel(CBCGPGridItemID(), SM_SET_ACTIVE_ITEM, FALSE);
    CloseTips();
    Click(popup, IDC_YARNMULTI_DELETE_ROW);
    EXPECT_EQ(LastTip(), CString(u"请选择一行删除"));
    EXPECT_EQ(grid.GetDataRowCount(), 8);
    // Row 1 holds the unknown colour, so deleting it also leaves C02 as the one filled row for the
    // save.
    grid.SetCurSel(1, 0, FALSE);
    Click(popup, IDC_YARNMULTI_DELETE_ROW);
    EXPECT_EQ(grid.GetDataRowCount(), 7);
    // Eight rows less one, with a last key of 7: the keys run on without a gap after the deletion.
    EXPECT_EQ(Rows(grid).rbegin()->first, 7);
    EXPECT_EQ(Cell(grid, 0, u"cColorName"), CString(u"C02"));
    loom::ui::testing::SaveScreenshot(popup, "yarn_batch_general");
    return static_cast<int>(IDC_YARNMULTI_SAVE);
  });
  CloseTips();
  // Opened before the click, so that it catches the save request whose maker is checked below.
  ScopedRequestLog log;
  Click(*page, IDC_YARNREC_BATCH);
  EXPECT_EQ(LastTip(), CString(u"批量保存成功！"));
  ExpectTheUsersNameAsMaker(log, {"/basic/yarn/add/recipient"});
  // Seven rows were handed over but one was filled in; the blank ones must not become records.
  ASSERT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 1u);
  GridTableMap listed;
  page->GetCurrentRecordGrid()->GetTableData(listed);
  ASSERT_EQ(listed.size(), 1u);
  const GridRowMap& record = listed.begin()->second;
  EXPECT_EQ(BatchCell(record, u"cType"), CString(u"领用"));
  EXPECT_EQ(BatchCell(record, u"cPersonName"), CString(kBatchWorker));
  EXPECT_EQ(BatchCell(record, u"cColorName") + BatchCell(record, u"cColorCylinder"), CString(u"C02GB1"));
  // The stock falls by the gross weight: 4.0 - 1.5 = 2.5. Taking off the net 1.0 would have left
  // 3.0.
  EXPECT_EQ(Stock(u"C02", u"GB1"), CString(u"2.5000"));
}

TEST_F(YarnBatchEntryE2eTest, AnOrdersLinesRefusedForStockComeBackWithTheirWeightsAndSaveExactly) {
  StockIn(u"C03", u"GB5", 5.0);
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cWeaveOrder", kSeedOrder);
  Type(*page, u"cPersonName", kBatchWorker);
  // Answers the question raised when the multi-lot box is cleared with a weight entered. It has to
  // be queued before the click that opens the pop-up.
  m_responder.AnswerMessageBoxContaining(u"将清空当前界面录入数据", IDNO);
  m_responder.AnswerDialog(u"CDlgYarnRecipientOrReturnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<ForOrder&>(wnd);
    CDlgBCGGrid& grid = *popup.GetYarnGrid();
    EXPECT_EQ(Caption(popup), CString(u"纱线批量领用"));
    EXPECT_FALSE(popup.IsMultiLot());
    // The order's main and match colours with their lots and stock.
    EXPECT_EQ(Pairs(grid), (std::vector<CString>{u"C01/G1", u"C02/G2", u"C03/G3"}));
    EXPECT_EQ(Shown(grid, 0, u"YarnCurrentStock"), Stock(u"C01", u"G1"));
    EXPECT_EQ(Shown(grid, 2, u"fPaperTubeWeight"), CString(u"0.2500"));
    EXPECT_FALSE(popup.GetSizeGrid()->IsWindowVisible());
    loom::ui::testing::SaveScreenshot(popup, "yarn_batch_order");
    // A lot chosen without multi-lot mode adds no line.
    Edit(popup, grid, 2, u"cColorCylinder", u"GB5");
    // The stock cell follows the newly chosen lot: the 5 kg put in at the start of the test.
    EXPECT_EQ(Shown(grid, 2, u"YarnCurrentStock"), CString(u"5.0000"));
    EXPECT_EQ(grid.GetDataRowCount(), 3);
    // Multi-lot mode: an empty line after each colour; a lot chosen in a colour's last line adds a copy.
    Tick(popup, IDC_YARNBATCH_MULTI_LOT, true);
    EXPECT_EQ(Pairs(grid), (std::vector<CString>{u"C01/G1", u"C01/", u"C02/G2", u"C02/", u"C03/GB5", u"C03/"}));
    Edit(popup, grid, 4, u"fWeight", u"3");
    // Row 5 is the last C03 line, so choosing a lot here must add row 6 with the colour but
    // neither lot nor weight.
    Edit(popup, grid, 5, u"cColorCylinder", u"GB5");
    EXPECT_EQ(grid.GetDataRowCount(), 7);
    EXPECT_EQ(Cell(grid, 6, u"cColorName") + Cell(grid, 6, u"cColorCylinder"), CString(u"C03"));
    EXPECT_EQ(BatchWeight(Rows(grid).at(7), u"fWeight").ToCString(), CString(u"0.0000"));
    // Rows 4 and 5 now ask for 3 kg each from GB5. Either fits the 5 kg alone, but the sum of 6
    // does not, so the check has to add up lines of the same lot.
    Edit(popup, grid, 5, u"fWeight", u"3");
    // Clearing the box would drop a line with a weight: No keeps the box and the lines.
    Tick(popup, IDC_YARNBATCH_MULTI_LOT, false);
    EXPECT_EQ(popup.IsDlgButtonChecked(IDC_YARNBATCH_MULTI_LOT), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(grid.GetDataRowCount(), 7);
    return static_cast<int>(IDC_YARNBATCH_SAVE);
  });
  // Refused for the stock: the pop-up again with the lines handed back.
  m_responder.AnswerDialog(u"CDlgYarnRecipientOrReturnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<ForOrder&>(wnd);
    CDlgBCGGrid& grid = *popup.GetYarnGrid();
    // All seven lines return, the empty ones included, so the user goes on from where the save was
    // refused.
    EXPECT_EQ(grid.GetDataRowCount(), 7);
    const GridTableMap rows = Rows(grid);
    EXPECT_EQ(BatchWeight(rows.at(5), u"fWeight").ToCString(), CString(u"3.0000"));
    EXPECT_EQ(BatchWeight(rows.at(6), u"fWeight").ToCString(), CString(u"3.0000"));
    // 3 + 2 uses up exactly the 5 kg in stock, which must still be accepted.
    Edit(popup, grid, 5, u"fWeight", u"2");
    return static_cast<int>(IDC_YARNBATCH_SAVE);
  });
  CloseTips();
  Click(*page, IDC_YARNREC_BATCH);
  EXPECT_TRUE(ShortageShown(u"C03的GB5缸号库存量(5.0000)不够\n请修改重量"));
  // Two lines share the short lot, yet one box is shown for it, and the second save brings up no
  // other.
  EXPECT_EQ(ShortageBoxes(), 1);
  EXPECT_EQ(LastTip(), CString(u"批量保存成功！"));
  // The two weighted C03 lines are saved, while the five lines without a weight leave no record.
  EXPECT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 2u);
  EXPECT_EQ(page->GetCurrentRecordGrid()->GetDataRowCount(), 2);
  EXPECT_EQ(Stock(u"C03", u"GB5"), CString(u"0.0000"));

  // The box is remembered: the next opening starts in multi-lot mode. Cleared again, it stays so.
  m_responder.AnswerDialog(u"CDlgYarnRecipientOrReturnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<ForOrder&>(wnd);
    EXPECT_TRUE(popup.IsMultiLot());
    // After a successful save the lines are built anew from the order: C03 is back on G3 and the
    // extra GB5 line is gone.
    EXPECT_EQ(Pairs(*popup.GetYarnGrid()),
              (std::vector<CString>{u"C01/G1", u"C01/", u"C02/G2", u"C02/", u"C03/G3", u"C03/"}));
    // Taken before the box is cleared, so that a question raised by the clearing would show as a
    // higher count.
    const size_t asked = m_responder.MessageTexts().size();
    Tick(popup, IDC_YARNBATCH_MULTI_LOT, false);
    EXPECT_EQ(m_responder.MessageTexts().size(), asked) << "no weight in a dropped line: no question";
    EXPECT_EQ(popup.GetYarnGrid()->GetDataRowCount(), 3);
    return 0;
  });
  Click(*page, IDC_YARNREC_BATCH);
  EXPECT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 2u) << "取消 saves nothing";
}

TEST_F(YarnBatchEntryE2eTest, AStoppedServiceKeepsTheRowsAndReturnsAskNoStock) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cWeaveOrder", kSeedOrder);
  Type(*page, u"cPersonName", kBatchWorker);
  int shown = 0;
  m_responder.AnswerDialog(u"CDlgYarnRecipientOrReturnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<ForOrder&>(wnd);
    ++shown;
    Edit(popup, *popup.GetYarnGrid(), 2, u"fWeight", u"1.25");
    // Nothing answers on this port, so the stock check after the save cannot reach the service. It
    // is switched after the pop-up has loaded the order's lines, which need the service.
    UsePort(1);
    return static_cast<int>(IDC_YARNBATCH_SAVE);
  });
  m_responder.AnswerDialog(u"CDlgYarnRecipientOrReturnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    // Back to the real port as soon as the pop-up is shown again, before anything else here asks
    // the service.
    UsePort(Server().Port());
    auto& popup = dynamic_cast<ForOrder&>(wnd);
    ++shown;
    // Key 3 is the line edited as row 2; its weight must survive the failed check.
    EXPECT_EQ(BatchWeight(Rows(*popup.GetYarnGrid()).at(3), u"fWeight").ToCString(), CString(u"1.2500"));
    return 0;
  });
  CloseTips();
  Click(*page, IDC_YARNREC_BATCH);
  // Repeated in case the second pop-up never opened, as the rest of the test needs the service.
  UsePort(Server().Port());
  EXPECT_TRUE(Tipped(u"网络异常或未取到库存数据，请稍后再试!"));
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(page->GetSavedIds(Page::kIssueMode).empty());

  // A return beyond every stock: no stock check, saved.
  page->CheckDlgButton(IDC_YARNREC_ISSUE, BST_UNCHECKED);
  page->CheckDlgButton(IDC_YARNREC_RETURN, BST_CHECKED);
  Click(*page, IDC_YARNREC_RETURN);
  Type(*page, u"cWeaveOrder", kSeedOrder);
  Type(*page, u"cPersonName", kBatchWorker);
  m_responder.AnswerDialog(u"CDlgYarnRecipientOrReturnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<ForOrder&>(wnd);
    EXPECT_EQ(Caption(popup), CString(u"纱线批量退回"));
    // Far more than any lot holds, so a stock check would have to refuse it.
    Edit(popup, *popup.GetYarnGrid(), 2, u"fWeight", u"99999");
    return static_cast<int>(IDC_YARNBATCH_SAVE);
  });
  CloseTips();
  Click(*page, IDC_YARNREC_BATCH);
  EXPECT_EQ(ShortageBoxes(), 0);
  EXPECT_EQ(LastTip(), CString(u"批量保存成功！"));
  EXPECT_EQ(page->GetSavedIds(Page::kReturnMode).size(), 1u);
}

// The next request to the route waits `ms`.
void DelayNext(const char16_t* path, int ms) {
  // The service holds the delay, so it applies whichever client sends the next request to that
  // path. The unique_ptr frees the result on each way out.
  std::unique_ptr<CStandardResult> set(HttpGetResult(
      u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"ms", ms), FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
}

TEST_F(YarnBatchEntryE2eTest, AnotherOfficeTakingTheLotBetweenCheckAndSaveStopsTheLoopWithWhatWasSaved) {
  StockIn(u"C02", u"GB8", 1.0);
  StockIn(u"C03", u"GB7", 5.0);
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cWeaveOrder", kSeedOrder);
  Type(*page, u"cPersonName", kBatchWorker);
  // Declared outside the lambda that starts it, so that it outlives the pop-up and can be joined
  // after the page's save has ended.
  std::thread otherOffice;
  m_responder.AnswerDialog(u"CDlgYarnRecipientOrReturnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<ForOrder&>(wnd);
    CDlgBCGGrid& grid = *popup.GetYarnGrid();
    const std::vector<CString> pairs = Pairs(grid);
    const auto at = [&pairs](const char16_t* pair) {
      return static_cast<int>(std::find(pairs.begin(), pairs.end(), CString(pair)) - pairs.begin());
    };
    // The rows are looked up by pair before any lot is edited, since the edits change the pairs.
    const int c02 = at(u"C02/G2"), c03 = at(u"C03/G3");
    Edit(popup, grid, c02, u"cColorCylinder", u"GB8");
    Edit(popup, grid, c02, u"fWeight", u"0.5");
    Edit(popup, grid, c03, u"cColorCylinder", u"GB7");
    // Takes all 5 kg of GB7, so the check before the save passes, and any take by someone else
    // makes the save itself fall short.
    Edit(popup, grid, c03, u"fWeight", u"5");
    // Checked against the stock, the page's first save waits; meanwhile the other office takes 1 kg.
    // The take waits long enough for the page's check to end first on a loaded machine, and the
    // first save longer still, so that the take lands between them.
    DelayNext(u"/basic/yarn/add/recipient", 3000);
    DelayNext(u"/basic/yarn/add/inout", 1000);
    otherOffice = std::thread([] {
      // Has its own login and connection, so its request runs beside the page's delayed save and
      // does not wait behind it.
      HttpsClient other(Server());
      other.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
      const std::string body =
          "{\"cColorName\":\"C03\",\"cColorCylinder\":\"GB7\",\"cType\":\"出库\",\"fWeight\":1,"
          "\"cMaker\":\"admin\",\"cUCode\":\"" +
          std::string(Server().FactoryCode()) + "\"}";
      other.Call("POST", "/basic/yarn/add/inout", "", body);
    });
    return static_cast<int>(IDC_YARNBATCH_SAVE);
  });
  CloseTips();
  Click(*page, IDC_YARNREC_BATCH);
  // Joined before the results are read, and because destroying a joinable std::thread ends the
  // program. It is not joinable if the pop-up never opened.
  if (otherOffice.joinable()) otherOffice.join();
  // The check before the save found enough stock; the refusal comes from the save and is told in a
  // tip, not in a box.
  EXPECT_EQ(ShortageBoxes(), 0);
  ASSERT_EQ(page->GetSavedIds(Page::kIssueMode).size(), 1u);
  EXPECT_EQ(page->GetCurrentRecordGrid()->GetDataRowCount(), 1);
  // Names the stock at the time of the refused save: 5 - 1 = 4 kg, less than the 5 asked. The C02
  // line went in before it and is the one counted as saved.
  EXPECT_EQ(LastTip(), CString(u"保存失败！C03的GB7缸号库存量(4.0000)不够\n已保存1条，其余未保存"));
  EXPECT_EQ(Stock(u"C02", u"GB8"), CString(u"0.5000"));
  // The other office's 1 kg is the whole change: the refused line took nothing.
  EXPECT_EQ(Stock(u"C03", u"GB7"), CString(u"4.0000"));
}

TEST_F(YarnBatchEntryE2eTest, RowsThePageRefusesSayWhyAndComeBack) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cPersonName", kBatchWorker);
  int shown = 0;
  // Nothing counted, then a net weight below 0: each refused, the pop-up again with the rows.
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd&) {
    ++shown;
    return static_cast<int>(IDC_YARNMULTI_SAVE);
  });
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<General&>(wnd);
    ++shown;
    CDlgBCGGrid& grid = *popup.GetGridPanel();
    EXPECT_EQ(grid.GetDataRowCount(), 8);
    Edit(popup, grid, 0, u"cColorName", u"C01");
    Edit(popup, grid, 0, u"cColorCylinder", u"G1");
    Edit(popup, grid, 0, u"fWeight", u"0.5");
    Edit(popup, grid, 0, u"nPaperTubeNum", u"4");
    // Four tubes weigh 1 kg, more than the gross weight: 0.5 - 4 x 0.25 = -0.5. The pop-up shows
    // the negative value, and the page refuses it on saving.
    EXPECT_EQ(Shown(grid, 0, u"fNetWeight"), CString(u"-0.5000"));
    return static_cast<int>(IDC_YARNMULTI_SAVE);
  });
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<General&>(wnd);
    ++shown;
    CDlgBCGGrid& grid = *popup.GetGridPanel();
    EXPECT_EQ(Cell(grid, 0, u"cColorName"), CString(u"C01"));
    // A tube count set to 0 gives the net weight again.
    Edit(popup, grid, 0, u"nPaperTubeNum", u"0");
    EXPECT_EQ(Shown(grid, 0, u"fNetWeight"), CString(u"0.5000"));
    // Cancelling ends the round of refusals, which would otherwise open the pop-up again.
    return 0;
  });
  CloseTips();
  Click(*page, IDC_YARNREC_BATCH);
  EXPECT_TRUE(Tipped(u"无有效数据！"));
  EXPECT_TRUE(Tipped(u"C01的G1缸号的净重小于0，请修改纸筒重量或数量！"));
  // One opening at first and one after each of the two refusals.
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(page->GetSavedIds(Page::kIssueMode).empty());
}

TEST_F(YarnBatchEntryE2eTest, TheOtherModesAndPresetColourGroups) {
  Page* page = OpenIssuePage();
  ASSERT_NE(page, nullptr);
  // Stock-in: every column but the stock editable, the dye lot typed.
  {
    // Built and run directly, since the issue page's button does not lead to this mode. The mode
    // and callback are set before DoModal.
    General popup(page);
    popup.SetMode(kBatchStockIn);
    popup.SetCallback([](WPARAM, LPARAM) { return 0; });
    m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd&) {
      for (const auto& [field, column] : popup.GetTableAttr().mapColumns)
        EXPECT_EQ(column.isEdit, column.strColID == u"YarnCurrentStock" ? 0 : 1) << column.strColID.ToUtf8();
      GridRowCell lot;
      popup.GetGridPanel()->GetCellData(lot, 0, u"cColorCylinder");
      EXPECT_EQ(lot.m_byCellKind, 0);
      return 0;
    });
    EXPECT_EQ(popup.DoModal(), IDCANCEL);
  }
  // Sale: its table and the yarn customer's picker.
  {
    General popup(page);
    popup.SetMode(kBatchSale);
    popup.SetTitle(u"纱线批量销售");
    popup.SetCallback([](WPARAM, LPARAM) { return 0; });
    m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
      CDlgBCGGrid& grid = *popup.GetGridPanel();
      EXPECT_EQ(Caption(wnd), CString(u"纱线批量销售"));
      EXPECT_EQ(grid.m_strTableConfigName, CString(tablekey::YarnBatchSale));
      int column = -1;
      EXPECT_TRUE(grid.GetFieldColumn(column, u"cCkFactory"));
      EXPECT_EQ(CellClass(grid, 0, u"cCkFactory"), "CGridPopupDlgItemUserDlg");
      if (column >= 0) {
        GridTableMap candidates;
        // Calls the picker's row source without opening the picker; the returned count must agree
        // with the rows filled in.
        const int count = popup.FillYarnCustomerRows(candidates);
        EXPECT_EQ(count, static_cast<int>(candidates.size()));
        for (const auto& [key, row] : candidates) EXPECT_EQ(BatchCell(row, u"cType"), CString(u"纱线客户"));
      }
      return 0;
    });
    EXPECT_EQ(popup.DoModal(), IDCANCEL);
  }
  // Preset rows in colour groups: one row per colour number while 忽略色组 is ticked (its first
  // value); cleared after Yes, the groups merged; No keeps the box.
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::YarnBatchStockIn, attr);
  General popup(page);
  GridTableMap preset;
  // C01 stands in both groups, so the four rows become three with the groups ignored and four
  // again with them shown.
  const struct {
    const char16_t* group;
    const char16_t* colour;
  } rows[] = {{u"色组1", u"C01"}, {u"色组1", u"C02"}, {u"色组2", u"C01"}, {u"色组2", u"C03"}};
  for (const auto& r : rows) {
    GridRowMap row = popup.BuildRow(r.group, r.colour, CString(), CString(), 0.0, 0.0);
    // Keys run from 1 to 4: the size is read for the key before the new entry is inserted.
    preset[static_cast<std::int64_t>(preset.size()) + 1] = row;
  }
  popup.SetMode(kBatchStockOut);
  popup.SetPresetRows(attr, preset);
  popup.SetCallback([](WPARAM, LPARAM) { return 0; });
  // Answers are used in the order queued: No for the first clearing of the box, Yes for the
  // second. The one queued before DoModal is for ticking it again.
  m_responder.AnswerMessageBoxContaining(u"将清空当前界面录入数据", IDNO);
  m_responder.AnswerMessageBoxContaining(u"将清空当前界面录入数据", IDYES);
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd&) {
    CDlgBCGGrid& grid = *popup.GetGridPanel();
    EXPECT_TRUE(popup.IsIgnoringColourGroups());
    EXPECT_EQ(Pairs(grid), (std::vector<CString>{u"C01/", u"C02/", u"C03/"}));
    int column = -1;
    // With groups ignored the group column must not be on show, whether the lookup fails or gives
    // a negative index.
    EXPECT_FALSE(grid.GetFieldColumn(column, u"YarnColorGroup") && column >= 0);
    Tick(popup, IDC_YARNMULTI_IGNORE_GROUP, false);
    EXPECT_TRUE(popup.IsIgnoringColourGroups());
    EXPECT_EQ(popup.IsDlgButtonChecked(IDC_YARNMULTI_IGNORE_GROUP), static_cast<UINT>(BST_CHECKED));
    Tick(popup, IDC_YARNMULTI_IGNORE_GROUP, false);
    EXPECT_FALSE(popup.IsIgnoringColourGroups());
    EXPECT_EQ(grid.GetDataRowCount(), 4);
    // One merged range for each group, each spanning its two rows.
    EXPECT_EQ(grid.m_vecMergedRanges.size(), 2u);
    // Set back for the next opening.
    Tick(popup, IDC_YARNMULTI_IGNORE_GROUP, true);
    return 0;
  });
  m_responder.AnswerMessageBoxContaining(u"将清空当前界面录入数据", IDYES);
  EXPECT_EQ(popup.DoModal(), IDCANCEL);
  // The placement is kept for the next opening.
  CString width;
  // Read after DoModal has returned, as the pop-up's closing is what leaves the size in the file,
  // under its class name.
  ReadIniString(u"CDlgYarnMgnMultiInput", u"SizeCX", width, PageHost().m_strDlgPosIniPath);
  EXPECT_FALSE(width.IsEmpty());
}

}  // namespace
