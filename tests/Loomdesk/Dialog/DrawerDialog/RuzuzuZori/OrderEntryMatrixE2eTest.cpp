// The order entry page's colour x size matrix and process chain through the real frame against
// loomserve: rows, totals and the quantity check, pastes, deletes with the service's colour-group
// check, sizes, the piece-number views of the seed order, the process grid, adding a process
// and carrying changed rates over.
#include <QCoreApplication>
#include <QTest>

#include <rapidjson/document.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridRow.h"
#include "ClipboardHelpers.h"
#include "ColorScaleCalc.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DBWeavingOrderRd.h"
#include "DlgColorScale.h"
#include "DlgDesktop.h"
#include "DlgProcessEdit.h"
#include "DlgWeaveOrderNew.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "FrameTestSupport.h"
#include "GridCheckItem.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "HttpsE2eSupport.h"
#include "InputGrid.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "ModalResponder.h"
#include "OrderEntryE2eFixture.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "WeaveOrderMatrix.h"

namespace {

using loom::ui::testing::ModalResponder;

// The helpers here drive the page as its panels do: they write a cell first and then send the
// message that reports the edit. The tests read the outcome through Cell, Total and LastTip. Order
// data and receipts come from the running service, while most page state is set directly on the
// page's members.
class OrderEntryMatrixE2eTest : public OrderEntryE2eFixture {
 protected:
  OrderEntryMatrixE2eTest() : OrderEntryE2eFixture("loom_order_matrix_screen") {}
  // Gives the text of the newest open alert. No alert, or one whose content is not a CDlgDesktop,
  // gives an empty string, so a comparison with an expected text fails instead of crashing.
  static CString LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return CString();
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_strText : CString();
  }

  // The page set to the seed order JG20260001: its two colour groups in S, M, L.
  static void LoadSeedOrder(CDlgWeaveOrderNew& page) {
    CDBWeavingOrderRd order;
    // A failed ASSERT returns from this helper only. The calling test goes on with the page as it
    // was, so its later checks would fail too.
    ASSERT_TRUE(order.RequestOne(u"JG20260001"));
    page.m_bOpenExisting = 1;
    page.m_strWeaveOrder = u"JG20260001";
    page.m_nOrderId = static_cast<int>(order.ID);
    // Of the header, only the style number is filled here. A test that needs the order number in
    // the header has to set it itself.
    SetInputGridValue(&page.HeaderGrid(), u"cKuanhao", order.cKuanhao);
    page.m_setOrderSizes = {u"S", u"M", u"L"};
    // The size columns are applied before the rows, whose quantities are keyed by these same size
    // names.
    page.ApplySizes(page.m_setOrderSizes);
    GridTableMap rows;
    // Row 0 is C01 with match colour C02: 10 + 20 + 30 = 60 pieces.
    page.BuildRow(u"C01", u"藏青", u"G1", u"C02", u"米白", u"G2", {{u"S", u"10"}, {u"M", u"20"}, {u"L", u"30"}}, {},
                  nullptr, nullptr, 0.33, 0, {}, rows[0]);
    // Row 1 is C03 with the same match colour: 5 + 15 + 0 = 20 pieces, which makes 80 for the
    // order. Tests rely on these sums.
    page.BuildRow(u"C03", u"酒红", u"G3", u"C02", u"米白", u"G2", {{u"S", u"5"}, {u"M", u"15"}, {u"L", u"0"}}, {},
                  nullptr, nullptr, 0.33, 1, {}, rows[1]);
    page.SetMatrixRows(rows);
    page.UpdateTotalPieces();
  }

  // Ends an edit of the size cell as the panel reports it.
  static LRESULT EndSizeEdit(CDlgWeaveOrderNew& page, int row, const CString& size, const CString& text) {
    // The message below carries just a row and a column, so the new text has to be in the cell
    // before it is sent.
    page.m_pGridColorSizes->SetCellText(text, row, size);
    int column = -1;
    page.m_pGridColorSizes->GetFieldColumn(column, size);
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    info.nCol = column;
    // SendMessage returns after the page has handled the edit, so info may live on the stack. The
    // result is the page's verdict: the tests expect 1 for an accepted quantity and 0 for a
    // refused one.
    return page.SendMessage(UM_GRID_END_EDIT, reinterpret_cast<WPARAM>(page.m_pGridColorSizes.get()),
                            reinterpret_cast<LPARAM>(&info));
  }
  static void SelectRow(CDlgWeaveOrderNew& page, int row) {
    // The row is selected through its SumNum cell, a column that does not depend on which sizes
    // the order has.
    int column = 0;
    page.m_pGridColorSizes->GetFieldColumn(column, u"SumNum");
    page.m_pGridColorSizes->SetCurSel(row, column, FALSE);
  }
  // Pieces of the seed order's colour group 0 received back at its last process (整烫).
  static bool ReceiveAtLastProcess(const CString& size, int pieces) {
    // The process id is looked up by name rather than written into the body. Without the process
    // nothing is posted and the caller's ASSERT stops the test.
    const CDBProcessData* ironing = theApp().g_processList.FindByName(u"整烫");
    if (!ironing) return false;
    CString body;
    // Only the process id, the size and the count vary. The colours and dye lots are those of row
    // 0 in LoadSeedOrder (C01/G1 with C02/G2), so the pieces show up in that row's cells.
    body.Format(
        u"{\"cWeaveOrder\":\"JG20260001\",\"cProName\":\"整烫\",\"nProcessID\":%lld,\"nRecordType\":1,"
        u"\"nSeZu\":0,\"cChiMa\":\"%s\",\"nReceiptNum\":%d,\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\","
        u"\"cMainClrCylinder\":\"G1\",\"cMatchClrName\":\"C02\",\"cMatchClrCylinder\":\"G2\","
        u"\"cUserID\":\"zhangsan\",\"cOperatype\":\"按件数\"}",
        static_cast<long long>(ironing->ID), size.GetString(), pieces);
    return HttpPost(u"/order/trans/save/data", body, CString(), TRUE) == TRUE;
  }
};

TEST_F(OrderEntryMatrixE2eTest, ANewPageHasOneRowAndAddedRowsTakeTheHeaderWeight) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->m_pGridColorInfo && page->m_pGridColorSizes);
  EXPECT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 1);
  EXPECT_EQ(page->m_pGridColorInfo->GetDataRowCount(), 1);
  // The weight goes into the header before the rows are added, because a row takes it over at the
  // moment it is created.
  SetInputGridValue(&page->HeaderGrid(), u"fPerWeight", u"0.5");
  page->OnAddRow();
  page->OnAddRow();
  ASSERT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 3);
  // Row 2 is the second added row, after the one the page opens with. Its RowNo of -1 differs from
  // the 0 and 1 that LoadSeedOrder gives its rows.
  EXPECT_DOUBLE_EQ(_wtof(Cell(*page, 2, u"gWeight")), 0.5);
  EXPECT_EQ(Cell(*page, 2, u"RowNo"), CString(u"-1"));
}

TEST_F(OrderEntryMatrixE2eTest, SizeEditsAreCheckedAndCountTheirQuantity) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->m_setOrderSizes = {u"S", u"M"};
  page->ApplySizes(page->m_setOrderSizes);
  // A letter among the digits makes the quantity invalid: the page answers 0, puts 0 in the cell
  // and shows a tip.
  EXPECT_EQ(EndSizeEdit(*page, 0, u"S", u"12a"), 0);
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"0"));
  EXPECT_EQ(LastTip(), CString(u"件数输入非法！"));
  CloseTips();
  // An empty cell is accepted and adds nothing to the row's sum.
  EXPECT_EQ(EndSizeEdit(*page, 0, u"S", u""), 1);
  // In a text of the form n/q the part after the slash is the ordered quantity. 3/10 therefore
  // counts 10, not 3 or 13, and with S empty the row's sum is 10.
  EXPECT_EQ(EndSizeEdit(*page, 0, u"M", u"3/10"), 1);
  EXPECT_EQ(Cell(*page, 0, u"SumNum"), CString(u"10"));
  EXPECT_EQ(Total(*page), CString(u"10"));
  // A new order (nothing loaded) with the finished view: 12 reads 0/12 and counts 12.
  page->m_bOpenExisting = 0;
  // The view flags are set directly, without a menu command, so the cells are not redrawn in
  // between. The next edit is the first to use the new view.
  page->m_bPiecesTotalOnly = 0;
  page->m_bPiecesFinished = 1;
  EXPECT_EQ(EndSizeEdit(*page, 0, u"M", u"12"), 1);
  EXPECT_EQ(Cell(*page, 0, u"M"), CString(u"0/12"));
  EXPECT_EQ(Cell(*page, 0, u"SumNum"), CString(u"12"));
  EXPECT_EQ(Total(*page), CString(u"12"));
}

TEST_F(OrderEntryMatrixE2eTest, PastesClearAndSizes) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The first line names the sizes and each further line is one row. The second row has no M,
  // which reads 0, and the final line break adds no third row: 10 + 20 + 7 = 37.
  CopyTextToClipboard(u"S\tM\r\n10\t20\r\n7\r\n");
  page->OnPastePieces();
  ASSERT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 2);
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"10"));
  EXPECT_EQ(Cell(*page, 0, u"M"), CString(u"20"));
  EXPECT_EQ(Cell(*page, 1, u"M"), CString(u"0"));
  EXPECT_EQ(Total(*page), CString(u"37"));
  CopyTextToClipboard(u"红\r\n蓝\r\n绿");
  // The clicked cell is where the paste starts. Three lines from row 1 on fill rows 1 to 3, so the
  // matrix grows from 2 rows to 4 and row 0 stays untouched.
  page->m_nClickedRow = 1;
  page->m_nClickedColumn = 1;
  page->OnPasteInfo();
  ASSERT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 4);
  EXPECT_EQ(Cell(*page, 1, u"MainColorInfo"), CString(u"红"));
  EXPECT_EQ(Cell(*page, 3, u"MainColorInfo"), CString(u"绿"));
  EXPECT_TRUE(Cell(*page, 0, u"MainColorInfo").IsEmpty());
  // Clearing sets the quantities to 0 but keeps the rows and their colour texts, as the 红 in row 1
  // shows.
  page->OnClearPieces();
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"0"));
  EXPECT_EQ(Total(*page), CString(u"0"));
  EXPECT_EQ(Cell(*page, 1, u"MainColorInfo"), CString(u"红"));
  // With an empty clipboard the paste still resets the matrix: the 4 rows become a single one.
  CopyTextToClipboard(CString());
  page->OnPastePieces();
  EXPECT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 1);

  // Sizes changed on a copy read 0.
  CopyTextToClipboard(u"S\r\n9");
  page->OnPastePieces();
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"9"));
  // The mode has to be set before the sizes are applied. It is what makes S drop from 9 to 0;
  // outside copy mode existing quantities survive a change of sizes.
  page->m_bCopyMode = 1;
  page->ApplySizes({u"S", u"M"});
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"0"));
  EXPECT_EQ(Cell(*page, 0, u"M"), CString(u"0"));
  EXPECT_EQ(Cell(*page, 0, u"SumNum"), CString(u"0"));
}

TEST_F(OrderEntryMatrixE2eTest, DeletesRenumberAndRefuseStartedColourGroups) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Three rows added to the first one make four, marked A to D, so each can be recognised after
  // the indexes shift.
  for (int i = 0; i < 3; ++i) page->OnAddRow();
  for (int i = 0; i < 4; ++i)
    page->m_pGridColorSizes->SetCellText(CString(static_cast<char16_t>(u'A' + i)), i, u"Marks");
  // Row 1 is B. The rows behind it move up by one, leaving A, C and D at 0 to 2.
  SelectRow(*page, 1);
  page->OnDeleteRow();
  ASSERT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 3);
  const char16_t* kept[] = {u"A", u"C", u"D"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Cell(*page, i, u"Marks"), CString(kept[i]));

  // The seed order's group 0 has records: refused; group 1 has none.
  LoadSeedOrder(*page);
  EXPECT_EQ(Total(*page), CString(u"80"));
  SelectRow(*page, 0);
  page->OnDeleteRow();
  EXPECT_EQ(LastTip(), CString(u"删除行失败：对应色组已开始收发！"));
  EXPECT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 2);
  // The alert is closed so that the tip of the refused delete is not still open when the next row
  // is deleted.
  CloseTips();
  SelectRow(*page, 1);
  page->OnDeleteRow();
  EXPECT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 1);
  // Row 1 held 20 pieces, so the total goes from 80 to 60.
  EXPECT_EQ(Total(*page), CString(u"60"));
}

TEST_F(OrderEntryMatrixE2eTest, TheOnlyRowDeletedLeavesTotalZeroAndSizesAskOnASavedOrder) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SelectRow(*page, 0);
  page->OnDeleteRow();
  // No empty row takes the place of the deleted one, so the page has to cope with a matrix without
  // rows.
  EXPECT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 0);
  EXPECT_EQ(Total(*page), CString(u"0"));

  LoadSeedOrder(*page);
  // XL and XXL are added on the page, so that the edit below goes from five sizes to six.
  page->m_setOrderSizes = {u"S", u"M", u"L", u"XL", u"XXL"};
  page->ApplySizes(page->m_setOrderSizes);
  // This callback stands in for the size dialog: it hands back the new list and TRUE as if OK had
  // been pressed. The question about the saved order comes from the page itself.
  page->m_fnEditSizes = [](std::vector<CString>& sizes) {
    sizes = {u"S", u"M", u"L", u"XL", u"XXL", u"3XL"};
    return TRUE;
  };
  {
    ModalResponder responder;
    responder.AnswerMessageBox(IDNO);
    page->OnSetSizes();
    // Without this check a page that ignored the new sizes and asked nothing would pass as well,
    // since the list stays at five either way.
    ASSERT_FALSE(responder.Shown().empty());
  }
  EXPECT_EQ(page->m_setOrderSizes.size(), 5u);
  {
    // A new responder in its own scope, so that the No prepared above cannot answer this second
    // question.
    ModalResponder responder;
    responder.AnswerMessageBox(IDYES);
    page->OnSetSizes();
  }
  EXPECT_EQ(page->m_setOrderSizes.size(), 6u);
  // The new size starts at 0 and L keeps its 30: applying sizes outside copy mode does not lose
  // quantities.
  EXPECT_EQ(Cell(*page, 0, u"3XL"), CString(u"0"));
  EXPECT_EQ(Cell(*page, 0, u"L"), CString(u"30"));
}

TEST_F(OrderEntryMatrixE2eTest, WeightSettingsOpenOnTheMatrixRowsAndSizes) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  LoadSeedOrder(*page);
  CString orderNo;
  std::set<CString> sizes;
  size_t groups = 0;
  std::vector<CString> firstGroup;
  ModalResponder responder;
  // The handler runs while the dialog is open and copies out what is checked later, because the
  // dialog no longer exists once the command returns.
  responder.AnswerDialog(u"CDlgColorScale", IDC_COLSCALE_CANCEL, [&](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgColorScale&>(wnd);
    orderNo = d.m_strOrderNo;
    sizes = d.m_setSizes;
    groups = d.m_mapColorGroups.size();
    // begin() of an empty map must not be dereferenced. With the guard, missing groups show up as
    // a failed count below instead of a crash.
    if (!d.m_mapColorGroups.empty())
      for (const ColorScaleEntry& e : d.m_mapColorGroups.begin()->second) firstGroup.push_back(e.cColor);
    return 0;
  });
  // The command is sent as a button click would be, so the page's own message handling opens the
  // dialog.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(4054, BN_CLICKED), 0);
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(orderNo, CString(u"JG20260001"));
  EXPECT_EQ(sizes, (std::set<CString>{u"S", u"M", u"L"}));
  EXPECT_EQ(groups, 2u);
  // A group lists its main colour first and then its match colours, so row 0 gives C01, C02.
  EXPECT_EQ(firstGroup, (std::vector<CString>{u"C01", u"C02"}));
}

TEST_F(OrderEntryMatrixE2eTest, TheSeedOrderShowsPieceNumbersPerView) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  LoadSeedOrder(*page);
  // Four pieces of S are received and none of L, which gives each view one cell with a receipt and
  // one without.
  ASSERT_TRUE(ReceiveAtLastProcess(u"S", 4));
  // Received over ordered gives 4/10 and 0/30. Remaining over ordered gives 10 - 4 = 6, so 6/10,
  // and 30/30. The last view shows the ordered quantity alone.
  const struct {
    UINT command;
    const char16_t* s0;
    const char16_t* l0;
  } views[] = {{33509, u"4/10", u"0/30"}, {33512, u"6/10", u"30/30"}, {33513, u"10", u"30"}};
  for (const auto& v : views) {
    page->RunMoreCommand(v.command);
    EXPECT_EQ(page->MenuCheck(v.command), static_cast<UINT>(MF_CHECKED)) << v.command;
    EXPECT_EQ(Cell(*page, 0, u"S"), CString(v.s0)) << v.command;
    EXPECT_EQ(Cell(*page, 0, u"L"), CString(v.l0)) << v.command;
    // The total counts ordered pieces in each of the three views and stays at 60 + 20 = 80.
    EXPECT_EQ(Total(*page), CString(u"80")) << v.command;
  }
  CString colours, names;
  // The lists hold the main colours only, each in single quotes and joined by commas; the match
  // colour C02 is not among them. This is the form in which the colour numbers route takes its
  // colours.
  page->SizeColorNumsLists(colours, names);
  EXPECT_EQ(colours, CString(u"'C01','C03'"));
  EXPECT_EQ(names, CString(u"'藏青','酒红'"));
  // Back to the received/ordered view, since the loop ended in the view without a slash, where a
  // click would change nothing visible.
  page->RunMoreCommand(33509);
  // A click shows the ordered quantity alone for the edit; the end of the edit shows n/q again.
  GridCellRecord click;
  click.nRow = 0;
  page->m_pGridColorSizes->GetFieldColumn(click.nColumn, u"S");
  page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->m_pGridColorSizes.get()),
                    reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"10"));
  EXPECT_EQ(EndSizeEdit(*page, 0, u"S", u"10"), 1);
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"4/10"));
  loom::ui::testing::SaveScreenshot(*m_frame, "order_entry_matrix");
}

TEST_F(OrderEntryMatrixE2eTest, TheSizeColourNumbersRouteBindsEachQuotedColour) {
  CDBWeavingOrderRd order;
  ASSERT_TRUE(order.RequestOne(u"JG20260001"));
  // C01 and C03 together give the sum of their own records: 3 + 2 = 5. In the third case the
  // doubled quotes belong to the value, so the whole text is one colour name, which no record
  // carries, and the count is 0.
  const struct {
    int type;
    const char16_t* colours;
    int records;
  } cases[] = {
      {1, u"'C01','C03'", 5}, {1, u"'C01'", 3}, {1, u"'C01'' OR ''1''=''1'", 0}, {0, u"'C03'", 2}, {3, u"'C01'", 3}};
  for (const auto& c : cases) {
    CShowSizeNumDataList list;
    ASSERT_TRUE(
        list.RequestList(c.type, static_cast<int>(order.ID), u"JG20260001", order.cKuanhao, c.colours, CString()));
    EXPECT_EQ(list.GetCount(), c.records) << CString(c.colours).ToUtf8();
  }
  CShowSizeNumDataList open;
  ASSERT_TRUE(open.RequestList(1, static_cast<int>(order.ID), u"JG20260001", order.cKuanhao, u"'C01'", CString()));
  const CShowSizeNumData* m = open.Find(u"M", u"C01", u"藏青");
  ASSERT_NE(m, nullptr);
  // Type 1 returns the ordered quantities: 20 is the M quantity of C01 in the seed order.
  EXPECT_EQ(m->dbJianshu, 20);
  // Shipped: the order's shipping lines (2 pieces of C01 in S), not its stock-in lines.
  CShowSizeNumDataList shipped;
  ASSERT_TRUE(shipped.RequestList(3, static_cast<int>(order.ID), u"JG20260001", order.cKuanhao, u"'C01'", CString()));
  const CShowSizeNumData* s = shipped.Find(u"S", u"C01", u"藏青");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dbJianshu, 2);
  // A size with nothing shipped still has a record, with 0 pieces. That fits the 3 records that
  // type 3 gave for C01 above.
  EXPECT_EQ(shipped.Find(u"M", u"C01", u"藏青")->dbJianshu, 0);
}

TEST_F(OrderEntryMatrixE2eTest, TheProcessGridTicksTheRememberedChainAndTogglesOnTheName) {
  // The remembered chain has to be written before the page opens, because the page ticks it while
  // it is being set up. ProCount gives the number of numbered Process entries that follow.
  WriteIniString(u"WeavInput_Record", u"ProCount", u"2");
  WriteIniString(u"WeavInput_Record", u"Process0", u"横机");
  WriteIniString(u"WeavInput_Record", u"Process1", u"整烫");
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CBCGPGridCtrlEx& grid = page->ProcessGrid();
  ASSERT_EQ(grid.GetRowCount(), theApp().g_processList.GetCount());
  EXPECT_EQ(page->TickedProcesses(), (std::vector<CString>{u"横机", u"整烫"}));
  // The row is found by the name in column 1, so the test does not depend on the order of the
  // process list.
  int row = -1;
  for (int i = 0; i < grid.GetRowCount(); ++i)
    if (grid.GetRow(i)->GetItem(1)->FormatItem() == CString(u"横机")) row = i;
  ASSERT_GE(row, 0);
  // Selects the cell and then sends the selection message itself, so the page handles exactly one
  // click per call.
  const auto click = [&](int column) {
    grid.SetCurSel(CBCGPGridItemID(row, column), SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM, FALSE);
    page->SendMessage(BCGM_GRID_SEL_CHANGED, IDC_WEAVNEW_PROCESS_GRID, 0);
  };
  // Column 2 holds the rate. A click there must not change the tick, or nobody could edit a rate
  // without switching the process on or off.
  click(2);
  EXPECT_EQ(page->TickedProcesses().size(), 2u);
  // A click on the name toggles: 横机 was ticked, so it drops out and only 整烫 remains.
  click(1);
  EXPECT_EQ(page->TickedProcesses(), (std::vector<CString>{u"整烫"}));
  page->TickAllProcesses();
  EXPECT_EQ(static_cast<int>(page->TickedProcesses().size()), grid.GetRowCount());

  // The header's wage, edited, becomes every process's rate.
  // (The seed's field settings show no wage row: a factory's settings would.)
  if (!FindInputGridRow(&page->HeaderGrid(), u"fWages")) {
    CBCGPGridRow* wage = page->HeaderGrid().CreateRow(page->HeaderGrid().GetColumnCount());
    InitInputGridRow(wage, u"工价", u"fWages", FALSE, TRUE, FALSE);
    page->HeaderGrid().AddRow(wage, TRUE);
  }
  // The message below identifies the edited header row by its index, so the row is looked up by
  // its key first.
  int wageRow = -1;
  for (int r = 0; r < page->HeaderGrid().GetRowCount(); ++r)
    if (page->HeaderGrid().GetRow(r)->GetItem(kInputGridKeyColumn)->GetLabel() == CString(u"fWages")) wageRow = r;
  ASSERT_GE(wageRow, 0);
  // The value is in the row before the change is reported, because the message names the cell but
  // does not carry its text.
  SetInputGridValue(&page->HeaderGrid(), u"fWages", u"2.5");
  BCGPGRID_ITEM_INFO edited;
  edited.nRow = wageRow;
  edited.nCol = 1;
  page->SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_WEAVNEW_HEADER_GRID, reinterpret_cast<LPARAM>(&edited));
  for (int i = 0; i < grid.GetRowCount(); ++i)
    EXPECT_DOUBLE_EQ(_wtof(grid.GetRow(i)->GetItem(2)->FormatItem()), 2.5) << i;
}

TEST_F(OrderEntryMatrixE2eTest, AProcessAddedThroughTheDialogReachesTheServiceAsATickedRow) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The added process goes to the end of the grid, so the old row count is also the index of the
  // new row.
  const int before = page->ProcessGrid().GetRowCount();
  // Builds a handler that fills in the dialog. The inner lambda captures by value because it runs
  // after this call has returned, when references to the parameters would dangle.
  const auto type = [](CString name, CString price, BOOL machine) {
    return [=](CWnd& dialog) {
      dialog.SetDlgItemText(IDC_PROCESS_EDIT_NAME, name);
      dialog.SetDlgItemText(IDC_PROCESS_EDIT_PRICE, price);
      dialog.CheckDlgButton(IDC_PROCESS_EDIT_MACHINE, machine ? BST_CHECKED : BST_UNCHECKED);
      return IDOK;
    };
  };
  {
    // Cancel adds nothing.
    ModalResponder responder;
    responder.AnswerDialog(u"CDlgProcessEdit", IDCANCEL);
    page->AddProcess();
  }
  EXPECT_EQ(page->ProcessGrid().GetRowCount(), before);
  {
    ModalResponder responder;
    // A refused name keeps the dialog open; the second OK carries a name that passes.
    responder.AnswerDialog(u"CDlgProcessEdit", IDOK, [&](CWnd& dialog) {
      // The slash is refused: OK, sent here from inside the handler, leaves the dialog open,
      // empties the name and shows a tip. The full-width colon further down passes.
      type(u"钉扣/包装", u"12.5", FALSE)(dialog);
      dialog.SendMessage(WM_COMMAND, IDOK, 0);
      CString name;
      dialog.GetDlgItemText(IDC_PROCESS_EDIT_NAME, name);
      EXPECT_TRUE(name.IsEmpty());
      EXPECT_EQ(LastTip(), CString(u"工序名不能包含特殊符号，请重新命名！"));
      // The returned IDOK is kept while the screenshot is taken and then closes the dialog with
      // the accepted name.
      const int answer = type(u"钉扣：包装", u"12.5", FALSE)(dialog);
      loom::ui::testing::SaveScreenshot(dialog, "process_edit");
      return answer;
    });
    page->AddProcess();
  }
  ASSERT_EQ(page->ProcessGrid().GetRowCount(), before + 1);
  CBCGPGridRow* added = page->ProcessGrid().GetRow(before);
  EXPECT_EQ(added->GetItem(1)->FormatItem(), CString(u"钉扣：包装"));
  // The new process is ticked at once, and it is last in the ticked list as it is last in the
  // grid.
  EXPECT_EQ(page->TickedProcesses().back(), CString(u"钉扣：包装"));
  // The process must also be in the application's shared list, where ReceiveAtLastProcess, for
  // one, looks its process up. The flag is 0 because the machine box was left unchecked.
  const CDBProcessData* stored = theApp().g_processList.FindByName(u"钉扣：包装");
  ASSERT_NE(stored, nullptr);
  EXPECT_DOUBLE_EQ(stored->dPrice, 12.5);
  EXPECT_EQ(stored->nFlag, 0);
}

TEST_F(OrderEntryMatrixE2eTest, TheProcessDialogShowsAndReadsTheRecord) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgProcessEdit dialog(page);
  // The price is shown with two decimals and read back from the text. 3.456 becomes 3.46 in the
  // record on OK even though nobody typed a price.
  dialog.m_process.dPrice = 3.456;
  // A flag of 2 opens with piecework checked and machine unchecked. OK writes the flag anew from
  // the boxes, so the record ends up with 0.
  dialog.m_process.nFlag = 2;
  dialog.m_process.cName = u"套口";
  CString shown;
  ModalResponder responder;
  responder.AnswerDialog(u"CDlgProcessEdit", IDOK, [&](CWnd& d) {
    d.GetDlgItemText(IDC_PROCESS_EDIT_PRICE, shown);
    EXPECT_FALSE(d.IsDlgButtonChecked(IDC_PROCESS_EDIT_MACHINE));
    EXPECT_TRUE(d.IsDlgButtonChecked(IDC_PROCESS_EDIT_PIECEWORK));
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shown, CString(u"3.46"));
  EXPECT_EQ(dialog.m_process.nFlag, 0);
  EXPECT_DOUBLE_EQ(dialog.m_process.dPrice, 3.46);
}

TEST_F(OrderEntryMatrixE2eTest, ChangedRatesWithRecordsAreCarriedOverOnYesOnly) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  LoadSeedOrder(*page);
  ASSERT_TRUE(page->m_listProsetLoaded.RequestList(page->m_nOrderId));
  // The page compares two lists: the settings as loaded and the ones being edited. They have to
  // start equal, so that only the rates set below count as changes.
  CDlgWeaveOrderNew::CopyProcessSettings(page->m_listProset, page->m_listProsetLoaded);
  ASSERT_EQ(page->m_listProset.GetCount(), page->m_listProsetLoaded.GetCount());
  const auto setRate = [&](const CString& name, double rate) {
    for (int i = 0; i < page->m_listProset.GetCount(); ++i)
      if (page->m_listProset.GetAtIndex(i)->cProcessName == name) page->m_listProset.GetAtIndex(i)->dPrice = rate;
  };
  // The distinct rates of the seed order's records at a process.
  const auto rates = [](const std::string& process) {
    // One process can have many records. Reducing them to distinct rates lets a single value prove
    // that all records were changed.
    const std::multiset<double> all = RecordRates(process);
    return std::set<double>(all.begin(), all.end());
  };
  const std::set<double> knittingBefore = rates("横机");
  // 1.20 -> 1.2000004 is no change: nothing is asked.
  setRate(u"套口", 1.2000004);
  {
    // No answer is prepared, as no message box may open here.
    ModalResponder responder;
    EXPECT_FALSE(page->CarryOverRateChanges());
    EXPECT_TRUE(responder.Shown().empty());
  }
  // Two changed rates with records: one question; No sends nothing.
  setRate(u"横机", 3.6);
  setRate(u"套口", 1.21);
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"是否修改已收发的工价？", IDNO);
    EXPECT_FALSE(page->CarryOverRateChanges());
    // Two changed rates lead to one question, not one for each process.
    EXPECT_EQ(responder.Shown().size(), 1u);
  }
  // The changes stay noted after No, while the records keep their old rates. Calling again
  // therefore asks again.
  EXPECT_EQ(page->m_mapChangedRates.size(), 2u);
  EXPECT_EQ(rates("横机"), knittingBefore);
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"是否修改已收发的工价？", IDYES);
    EXPECT_TRUE(page->CarryOverRateChanges());
    // An empty list here means that no changed rate was left behind for either process.
    EXPECT_TRUE(page->RatesNotCarried().empty());
  }
  // A single distinct value shows that each record of the process now has the new rate, not just
  // the latest one.
  EXPECT_EQ(rates("横机"), (std::set<double>{3.6}));
  EXPECT_EQ(rates("套口"), (std::set<double>{1.21}));
}

TEST_F(OrderEntryMatrixE2eTest, AChangedLastProcessOffersToDeleteTheAutomaticStockIns) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  LoadSeedOrder(*page);
  // LoadSeedOrder puts only the style number in the header; the order number is added for this
  // test.
  SetInputGridValue(&page->HeaderGrid(), u"cWeaveOrder", u"JG20260001");
  ASSERT_TRUE(page->m_listProsetLoaded.RequestList(page->m_nOrderId));
  CDlgWeaveOrderNew::CopyProcessSettings(page->m_listProset, page->m_listProsetLoaded);
  // 整烫 was last; the chain now ends at 套口.
  long long ironing = 0;
  for (int i = 0; i < page->m_listProset.GetCount(); ++i) {
    CDBProset_WeavData* setting = page->m_listProset.GetAtIndex(i);
    // The id of 整烫 is kept as the process that was last when the order was loaded. A next process
    // of 0 marks the end of the chain, which is now 套口.
    if (setting->cProcessName == CString(u"整烫")) ironing = setting->nProcessID;
    if (setting->cProcessName == CString(u"套口")) setting->nNextProcessID = 0;
  }
  page->m_nLoadedLastProcessId = ironing;
  // The order's style gets an automatic stock-in row from a receive at its last process.
  const auto count = [] {
    // A failed request gives -1, so it cannot be mistaken for the 0 expected after the delete.
    std::unique_ptr<CStandardResult> result(
        HttpGetResult(u"/order/cy/get/auto/rk/weave", HttpQueryParam(u"cWeaveOrder", u"JG20260001"), TRUE, CString()));
    return result && result->IsSuccess() ? _wtoi(result->data) : -1;
  };
  for (int i = 0; i < page->m_listProset.GetCount(); ++i)
    if (page->m_listProset.GetAtIndex(i)->cProcessName == CString(u"整烫"))
      page->m_listProset.GetAtIndex(i)->nNextProcessID = -1;
  // The changed chain exists only in the page's list. For the service 整烫 is still the last
  // process, so this receipt creates automatic stock-ins.
  ASSERT_TRUE(ReceiveAtLastProcess(u"M", 3));
  const int stocked = count();
  // There has to be something to delete, otherwise the 0 at the end would prove nothing.
  ASSERT_GT(stocked, 0);
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"最后一道工序已发生改变", IDNO);
    page->CheckLastProcessChange();
    EXPECT_EQ(responder.Shown().size(), 1u);
  }
  // After No the stock-ins are all still there. The check can then be run a second time, and Yes
  // brings the count to 0.
  EXPECT_EQ(count(), stocked);
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"最后一道工序已发生改变", IDYES);
    page->CheckLastProcessChange();
  }
  EXPECT_EQ(count(), 0);
}

TEST_F(OrderEntryMatrixE2eTest, TheContextMenuRunsThePasteAndAMainColourInTheLastRowAddsARow) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CopyTextToClipboard(u"S\tM\r\n10\t20");
  {
    ModalResponder responder;
    // The menu is answered with the paste command, so the right click runs the same paste as a
    // direct call: 10 + 20 = 30.
    responder.AnswerMenu(UM_PASTE_PIECES);
    GridCellRecord cell;
    cell.nRow = 0;
    cell.nColumn = 1;
    page->SendMessage(UM_GRID_RCLICK, reinterpret_cast<WPARAM>(page->m_pGridColorSizes.get()),
                      reinterpret_cast<LPARAM>(&cell));
    ASSERT_EQ(responder.Shown().size(), 1u);
    std::vector<CString> items;
    for (const auto& [id, text] : responder.Shown().front().menuItems) items.push_back(text);
    EXPECT_EQ(items, (std::vector<CString>{u"添加行", u"删除行", u"粘贴信息", u"粘贴件数", u"清空件数"}));
  }
  EXPECT_EQ(Total(*page), CString(u"30"));
  // The row comes from the click record in the message. The page keeps it as the starting point
  // for pastes.
  EXPECT_EQ(page->m_nClickedRow, 0);

  // A main colour typed into the last row adds the next empty row.
  ASSERT_EQ(page->m_pGridColorInfo->GetDataRowCount(), 1);
  page->m_pGridColorInfo->SetCellText(u"C01", 0, u"MainColor");
  int column = -1;
  page->m_pGridColorInfo->GetFieldColumn(column, u"MainColor");
  BCGPGRID_ITEM_INFO info;
  info.nRow = 0;
  info.nCol = column;
  page->SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(page->m_pGridColorInfo.get()),
                    reinterpret_cast<LPARAM>(&info));
  // Part of the page's reaction to an edit can wait in the event queue, so the queue is emptied
  // before the rows are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 2);
  EXPECT_EQ(Cell(*page, 0, u"MainColor"), CString(u"C01"));

  // A match colour equal to the main colour is reported, and the entry stays.
  page->m_pGridColorInfo->SetCellText(u"B，C01", 0, u"MatchColor");
  page->m_pGridColorInfo->GetFieldColumn(info.nCol, u"MatchColor");
  {
    ModalResponder responder;
    page->SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(page->m_pGridColorInfo.get()),
                      reinterpret_cast<LPARAM>(&info));
    QCoreApplication::processEvents();
    ASSERT_EQ(responder.Shown().size(), 1u);
    EXPECT_EQ(responder.Shown().front().text, CString(u"主配色相同，请修改！"));
  }
  EXPECT_EQ(Cell(*page, 0, u"MatchColor"), CString(u"B，C01"));

  // 粘贴信息 on the header grid: each line's first cell into the next header row.
  int styleRow = -1;
  for (int r = 0; r < page->HeaderGrid().GetRowCount(); ++r)
    if (page->HeaderGrid().GetRow(r)->GetItem(kInputGridKeyColumn)->GetLabel() == CString(u"cKuanhao")) styleRow = r;
  ASSERT_GE(styleRow, 0);
  // Only the text before the tab belongs in the header; the second cell must not reach the style
  // number or the next row.
  CopyTextToClipboard(u"K-99\tignored");
  // The header row is set directly, as a right click on the header grid would leave it.
  page->m_nClickedHeaderRow = styleRow;
  page->OnPasteHeaderInfo();
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanhao"), CString(u"K-99"));
}

TEST_F(OrderEntryMatrixE2eTest, ColourPickListsAndTheirResults) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The colour numbers as the page keeps them; a second record of C01 (another supplier's) last.
  CDBColorInfoDataList& colours = page->ColorList();
  colours.DeleteAll();
  const struct {
    const char16_t* name;
    const char16_t* lot;
  } records[] = {{u"C01", u"G1"}, {u"C02", u"G2"}, {u"C03", u"G3"}, {u"C01", u"G9"}};
  for (const auto& r : records) {
    auto record = std::make_unique<CDBColorInfoData>();
    record->cColorName = r.name;
    record->cColorCylinder = r.lot;
    colours.AddTail(record.release());  // the list owns its records
  }
  GridTableMap rows;
  // The second argument decides what the first one points to: a table of rows for 0, a vector of
  // indexes for 1. The wrong pairing would compile, because the pointer travels as a plain
  // integer.
  EXPECT_EQ(page->GetColorPickRows(reinterpret_cast<UINT_PTR>(&rows), 0), colours.GetCount());
  EXPECT_EQ(MatrixCellText(rows.at(0), u"cColorName"), colours.GetAtIndex(0)->cColorName);
  EXPECT_EQ(MatrixCellText(rows.at(colours.GetCount() - 1), u"cColorCylinder"), CString(u"G9"));

  page->OnAddRow();
  // Both kinds of comma separate entries. C03 is record 2 and C01 is record 0, the first of its
  // two records; ZZZ is unknown and left out. The result {2, 0} follows the order of the entry.
  page->m_pGridColorInfo->SetCellText(u"C03，C01,ZZZ", 0, u"MatchColor");
  // The match colours are read from the selected row, so row 0 has to be selected before the call.
  page->m_pGridColorInfo->SetCurSel(0, 0, FALSE);
  std::vector<int> indexes;
  EXPECT_EQ(page->GetColorPickRows(reinterpret_cast<UINT_PTR>(&indexes), 1), 0);
  EXPECT_EQ(indexes, (std::vector<int>{2, 0}));

  // A picked main colour's dye lot goes to the selected row; a result other than 0 keeps the pick.
  GridRowMap picked;
  GridRowSetCell(picked, u"cColorName", u"C01");
  GridRowSetCell(picked, u"cColorCylinder", u"G7");
  page->OnColorPickResult(reinterpret_cast<UINT_PTR>(&picked), 0);
  GridRowMap other;
  GridRowSetCell(other, u"cColorCylinder", u"G8");
  page->OnColorPickResult(reinterpret_cast<UINT_PTR>(&other), 2);
  EXPECT_EQ(MatrixCellText(page->m_rowPickedColor, u"cColorCylinder"), CString(u"G7"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(*page, 0, u"MainColorNo"), CString(u"G7"));

  // The match-colour multi-select writes the three lists, or refuses a colour group already entered.
  for (int row : {0, 1}) {
    page->m_pGridColorInfo->SetCellText(u"C01", row, u"MainColor");
    page->m_pGridColorSizes->SetCellText(u"C01", row, u"MainColor");
  }
  // Row 0 got G7 from the pick above. With the same lot in row 1 both rows have the same main
  // colour and lot, so equal match colours would make them the same group.
  page->m_pGridColorInfo->SetCellText(u"G7", 1, u"MainColorNo");
  GridRowMap c02, c03;
  GridRowSetCell(c02, u"cColorName", u"C02");
  GridRowSetCell(c02, u"cColorCylinder", u"G2");
  GridRowSetCell(c03, u"cColorName", u"C03");
  GridRowSetCell(c03, u"cColorCylinder", u"G3");
  // The picks are joined in the order of their keys, so colours and lots keep matching positions:
  // C02,C03 and G2,G3.
  page->m_mapPickedColorNumbers = {{0, c02}, {1, c03}};
  page->m_pGridColorInfo->SetCurSel(0, 0, FALSE);
  page->SendMessage(UM_COLOR_MULTISELECT_OK, 0, 1);
  EXPECT_EQ(Cell(*page, 0, u"MatchColor"), CString(u"C02,C03"));
  EXPECT_EQ(Cell(*page, 0, u"MatchColorNo"), CString(u"G2,G3"));
  page->m_pGridColorInfo->SetCurSel(1, 0, FALSE);
  // Row 1 would become C01/G7 with C02,C03, the group row 0 already has. It is refused as a whole
  // and the match lists of row 1 stay empty.
  page->SendMessage(UM_COLOR_MULTISELECT_OK, 0, 1);
  EXPECT_EQ(LastTip(), CString(u"色组不能相同，请修改！"));
  EXPECT_TRUE(Cell(*page, 1, u"MatchColorNo").IsEmpty());
  EXPECT_TRUE(Cell(*page, 1, u"MatchColorInfo").IsEmpty());
}

// Last: the service is stopped and started again.
TEST_F(OrderEntryMatrixE2eTest, ColourEntriesOfferAndFillTheirDyeLotsInStock) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Enters a text in the left panel, reports it with the given message and empties the event
  // queue, so that the checks see the finished state in both panels.
  auto send = [&](UINT message, const char16_t* field, const char16_t* text, int row = 0) {
    page->m_pGridColorInfo->SetCellText(text, row, field);
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    page->m_pGridColorInfo->GetFieldColumn(info.nCol, field);
    ModalResponder responder;
    page->SendMessage(message, reinterpret_cast<WPARAM>(page->m_pGridColorInfo.get()), reinterpret_cast<LPARAM>(&info));
    QCoreApplication::processEvents();
  };
  int column = -1;
  ASSERT_TRUE(page->m_pGridColorInfo->GetFieldColumn(column, u"MainColorNo"));
  // Collects the choices offered in a row's dye-lot cell. Empty options are skipped, and a missing
  // row or cell counts as having none.
  const auto lotOptions = [&](int row) {
    std::vector<CString> options;
    CBCGPGridRow* gridRow = page->m_pGridColorInfo->GetGrid()->GetRow(row);
    CBCGPGridItem* lot = gridRow ? gridRow->GetItem(column) : nullptr;
    for (int i = 0; lot && i < lot->GetOptionCount(); ++i)
      if (!lot->GetOption(i).IsEmpty()) options.push_back(lot->GetOption(i));
    return options;
  };
  // A main colour typed into the last row: its lots become the options of that row's dye-lot
  // cell and stay there when the next empty row is added; each row keeps its own colour's lots.
  ASSERT_EQ(page->m_pGridColorInfo->GetDataRowCount(), 1);
  send(UM_GRID_ITEM_CHANGED, u"MainColor", u"C01");
  ASSERT_EQ(page->m_pGridColorInfo->GetDataRowCount(), 2);
  EXPECT_EQ(lotOptions(0), (std::vector<CString>{u"G1", u"G2"}));
  EXPECT_TRUE(lotOptions(1).empty());
  // Row 1 is now the last one, so the entry adds a third row even though its colour has no lots to
  // offer.
  send(UM_GRID_ITEM_CHANGED, u"MainColor", u"C04", 1);  // no stock: no lots
  ASSERT_EQ(page->m_pGridColorInfo->GetDataRowCount(), 3);
  EXPECT_EQ(lotOptions(0), (std::vector<CString>{u"G1", u"G2"}));
  EXPECT_TRUE(lotOptions(1).empty());
  EXPECT_TRUE(lotOptions(2).empty());
  GridTableMap rows;
  // The options have to be in the right panel's data too, not just in the cell shown on the left.
  page->m_pGridColorSizes->GetTableData(rows);
  ASSERT_TRUE(rows.at(0).at(u"MainColorNo").Options());
  EXPECT_EQ(*rows.at(0).at(u"MainColorNo").Options(), (std::vector<CString>{u"G1", u"G2"}));
  // A match colour takes the first lot of each of its colour numbers, in both panels.
  send(UM_GRID_ITEM_CHANGED, u"MatchColor", u"C02");
  EXPECT_EQ(Cell(*page, 0, u"MatchColorNo"), CString(u"G1"));
  // The lots follow the order of the colours, one for each. Both have G1 as their first lot, and
  // the repeat is kept so that positions still match.
  send(UM_GRID_END_EDIT, u"MatchColor", u"C03,C02");
  EXPECT_EQ(Cell(*page, 0, u"MatchColorNo"), CString(u"G1,G1"));
  CString right;
  page->m_pGridColorSizes->GetCellText(right, 0, u"MatchColorNo");
  EXPECT_EQ(right, CString(u"G1,G1"));
  // A colour number without stock leaves the dye lots as they were.
  send(UM_GRID_END_EDIT, u"MatchColor", u"C04");
  EXPECT_EQ(Cell(*page, 0, u"MatchColorNo"), CString(u"G1,G1"));
}

TEST_F(OrderEntryMatrixE2eTest, WithoutTheServiceASavedColourGroupIsNotDeleted) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  LoadSeedOrder(*page);
  // Stopped only after the order is loaded, since loading needs the service.
  Server().Stop();
  // Row 1 has no records and can be deleted while the service runs. Without an answer the page
  // treats the group as started and keeps the row.
  SelectRow(*page, 1);
  page->OnDeleteRow();
  EXPECT_EQ(page->m_pGridColorSizes->GetDataRowCount(), 2);
  EXPECT_EQ(LastTip(), CString(u"删除行失败：对应色组已开始收发！"));
  // The next test needs the service again. Only EXPECT checks stand between stop and restart,
  // because a failed ASSERT would return early and skip this line.
  Server().Restart();
}

// On an office screen the pop-up of a new order shows the whole page: header, pictures, files,
// the process list with its buttons, and the matrix under them.
TEST_F(OrderEntryMatrixE2eTest, ANewOrdersPopUpOpensLargeEnoughForThePicturesFilesAndProcesses) {
  ASSERT_NE(OpenPage(), nullptr);  // the frame, as the search page that opens the pop-up has it
  CDlgWeavingOrdSearchDetail popUp;
  popUp.SetOpenMode(2);
  loom::ui::testing::ModalResponder responder;
  // The handler can leave before its checks when there is no page. This flag makes the test fail
  // in that case, and also when the dialog never opens.
  bool seen = false;
  responder.AnswerDialog(u"CDlgWeavingOrdSearchDetail", IDCANCEL, [&](CWnd& wnd) {
    // Lets pending layout work finish before positions are measured.
    loom::testing::PumpEvents();
    auto& shown = dynamic_cast<CDlgWeavingOrdSearchDetail&>(wnd);
    CDlgWeaveOrderNew* page = shown.OrderPage();
    if (!page) return 0;
    seen = true;
    CRect client;
    page->GetClientRect(&client);
    // True for a visible control with some width whose right and bottom edges lie within the page.
    // The window rectangle is in screen coordinates and has to be converted before it is compared
    // with the client area.
    const auto inside = [&](CWnd* child) {
      if (!child || !child->GetSafeHwnd() || !child->IsWindowVisible()) return false;
      CRect rect;
      child->GetWindowRect(&rect);
      page->ScreenToClient(&rect);
      return rect.Width() > 0 && rect.right <= client.right && rect.bottom <= client.bottom;
    };
    EXPECT_TRUE(inside(&page->ProcessGrid()));
    EXPECT_TRUE(inside(&page->PicturePanel()));
    EXPECT_TRUE(inside(&page->FileList()));
    EXPECT_TRUE(inside(page->GetDlgItem(IDC_WEAVNEW_ADDPROCESS)));
    EXPECT_TRUE(inside(page->GetDlgItem(IDC_WEAVNEW_MANAGEPROCESS)));
    // The client area must hold the page at its full size, so that nothing has to be scrolled into
    // view.
    EXPECT_GE(client.Width(), page->FullSize().cx);
    EXPECT_GE(client.Height(), page->FullSize().cy);
    // The window may grow to fit the page but has to stay within the work area, which excludes the
    // task bar.
    RECT work{0, 0, 0, 0};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect window;
    shown.GetWindowRect(&window);
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.right, work.right);
    EXPECT_LE(window.bottom, work.bottom);
    loom::ui::testing::SaveScreenshot(shown, "order_detail_new_whole_page");
    return 0;
  });
  popUp.DoModal();
  EXPECT_TRUE(seen);
}

}  // namespace
