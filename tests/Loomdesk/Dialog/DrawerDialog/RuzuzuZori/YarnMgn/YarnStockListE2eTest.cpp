// 纱线库存记录, tab 2 of 物料管理, against loomserve: rows per colour number and dye lot or per colour
// number (忽略缸号), 生产库存预警 by right, 删除库存 asked and done, the movements behind the selected
// row in 纱线库存详情, 修改缸号's OK and Cancel, and a stopped service.
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Base64.h"
#include "ColourStockMovements.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnStockRecord.h"
#include "DlgYarnKuCunDetail.h"
#include "DlgYarnStockModify.h"
#include "DlgYarnStockRecordSearch.h"
#include "GridMessages.h"
#include "InputGrid.h"
#include "RequestLogSink.h"
#include "YarnMgnE2eFixture.h"

namespace {

// Drives the stock page inside a real host window and compares three views of the same action: the
// grid's cell texts, the requests the service received, and the stock it reports afterwards. SetUp
// adds the colour movements before a window opens; ShowStock then opens the host and returns the
// page, and Search and SetIgnore change the listing through the page's own controls. Answers for
// pop-ups, menus and message boxes go to m_responder before the click that opens them, as the
// click does not return until they are answered. Request counts cover one ScopedRequestLog, so
// where that is declared decides what a count means.
class YarnStockListE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    AddColourStockMovements();
  }
  // Gives null when the host does not open, so callers assert on the result before using it. The
  // events are pumped between the tab switch and fetching the page, so that work queued by the
  // switch is done first. m_host stays set for tests that resize the window or jump.
  CDlgYarnStockRecordSearch* ShowStock(const CString& login = CString()) {
    m_host = OpenHost(login);
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kStock);
    loom::testing::PumpEvents();
    return m_host->GetStockPage();
  }
  static void Search(CDlgYarnStockRecordSearch& page, const CString& text) {
    page.SearchEdit().SetWindowText(text);
    Click(page, 1911);
  }
  // Takes the cells in the table map's order. A row without the field gives "-" instead of being
  // skipped, so a position in the result is still the position of the row, which RowOf relies on.
  static std::vector<CString> Column(CDlgBCGGrid& grid, const char16_t* field) {
    GridTableMap rows;
    grid.GetTableData(rows);
    std::vector<CString> texts;
    for (const auto& [key, row] : rows) {
      const auto cell = row.find(field);
      texts.push_back(cell == row.end() ? CString(u"-") : cell->second.m_strText);
    }
    return texts;
  }
  // Gives the position of the first match, used as the grid's row index, or -1 when no cell has
  // the text. The index is good only until the next reload.
  static int RowOf(CDlgBCGGrid& grid, const char16_t* field, const CString& text) {
    const auto texts = Column(grid, field);
    const auto found = std::find(texts.begin(), texts.end(), text);
    return found == texts.end() ? -1 : static_cast<int>(found - texts.begin());
  }
  // SetCheck changes the tick without sending a click notice, so the Click after it is what makes
  // the page act. The tick has to be set first for the handler to read the new state.
  static void SetIgnore(CDlgYarnStockRecordSearch& page, bool ignore) {
    page.IgnoreLotBox().SetCheck(ignore ? BST_CHECKED : BST_UNCHECKED);
    Click(page, IDC_YARN_STOCK_IGNORE_LOT);
  }
  // Stock is made through a 入库 movement, not written directly, so each call leaves both a stock
  // entry and one movement to count. A refusal is reported with the service's message and the test
  // goes on.
  static void StockIn(const CString& colour, const CString& lot, double kg) {
    CDBYarnMgnRecordData record;
    record.cColorName = colour;
    record.cColorCylinder = lot;
    record.cType = u"入库";
    record.fWeight = kg;
    CString mesg;
    EXPECT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();
  }
  // Only whether the lookup succeeds is passed on; the weight it reads is dropped.
  static bool HasStock(const CString& colour, const CString& lot) {
    double stock = 0;
    return CDBYarnStockRecordData::RequestByColorAndCylinder(stock, colour, lot) != FALSE;
  }
  static bool Enabled(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
  // IsWindowVisible is also false while a parent window is hidden, so this tells something about
  // the button only with the stock tab in front.
  static bool Visible(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowVisible(); }
};

TEST_F(YarnStockListE2eTest, RowsPerLotOrPerColourAndAStoppedService) {
  CDlgYarnStockRecordSearch* page = ShowStock();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Visible(*page, IDC_YARN_STOCK_WARNING));
  Search(*page, u"YS01");
  EXPECT_EQ(Column(*page->Grid(), u"cColorCylinder"), (std::vector<CString>{u"L1", u"L2"}));
  // L1's 4.6544 is the balance left after its five movements, which the detail test lists one by
  // one; L2 holds 3.25.
  EXPECT_EQ(Column(*page->Grid(), u"fStockWeight"), (std::vector<CString>{u"4.654400", u"3.250000"}));
  EXPECT_TRUE(Enabled(*page, IDC_YARN_STOCK_MODIFY_LOT));
  // Wide enough for the weight columns.
  CRect shown;
  m_host->GetWindowRect(&shown);
  // Only the size changes, for the picture; position and stacking order stay. The old size is put
  // back afterwards so that the remaining checks run at the normal width.
  m_host->SetWindowPos(nullptr, 0, 0, 1800, shown.Height(), SWP_NOMOVE | SWP_NOZORDER);
  loom::ui::testing::SaveScreenshot(*m_host, "yarn_stock_list");
  m_host->SetWindowPos(nullptr, 0, 0, shown.Width(), shown.Height(), SWP_NOMOVE | SWP_NOZORDER);

  ScopedRequestLog log;
  SetIgnore(*page, true);
  // The count and the rows come from two requests that spell the same choice differently, 1 for
  // one and true for the other. Both are checked, since a mismatch would page one listing by the
  // size of another.
  EXPECT_NE(log.Last("/basic/yarn/get/stock/counts").find("ignoreCylinder=1"), std::string::npos);
  EXPECT_NE(log.Last("/basic/yarn/get/stock/list").find("bIgnoreCylinder=true"), std::string::npos);
  EXPECT_EQ(Column(*page->Grid(), u"cColorName"), std::vector<CString>{u"YS01"});
  // The merged row adds up both lots: 4.6544 + 3.25 = 7.9044.
  EXPECT_EQ(Column(*page->Grid(), u"fStockWeight"), std::vector<CString>{u"7.904400"});
  // A row per colour number names no single lot, so there is nothing 修改缸号 could rename.
  EXPECT_FALSE(Enabled(*page, IDC_YARN_STOCK_MODIFY_LOT));
  SetIgnore(*page, false);
  EXPECT_TRUE(Enabled(*page, IDC_YARN_STOCK_MODIFY_LOT));
  EXPECT_NE(log.Last("/basic/yarn/get/stock/list").find("bIgnoreCylinder=false"), std::string::npos);

  // No service answers on port 1, so both requests of this query fail. The real port is put back
  // straight after, before anything else needs the service.
  UsePort(1);
  page->QueryRecords(1);
  UsePort(Server().Port());
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 0) << "a failed count and page give one empty page";
  // The page count stays at 1, not 0, even though there are no rows.
  EXPECT_EQ(page->Paging().nPageCount, 1);
}

TEST_F(YarnStockListE2eTest, TheWarningButtonNeedsItsRightAndTheJumpOpensItsPopUp) {
  // 领料员 holds the stock tab (19) but not the warning (21), nor 删除库存 (123) or 修改缸号 (124).
  const std::string body = "{\"cUserID\":\"stkpicker\",\"cUserName\":\"stkpicker\",\"cPassword\":\"" +
                           CBase64::EncodeText(CString(u"Picker-Pass1")).ToUtf8() +
                           "\",\"cPermissionScheme\":\"领料员\",\"cUserDuty\":\"领料员\",\"iCanLogin\":1,"
                           "\"isManager\":0,\"cUCode\":\"DEMO01\"}";
  // The user has to exist before ShowStock logs in with it. The returned result belongs to the
  // caller, hence the unique_ptr.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(u"/basic/user/insert", CString(body), u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  CDlgYarnStockRecordSearch* page = ShowStock(u"stkpicker");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Visible(*page, IDC_YARN_STOCK_WARNING));
  EXPECT_FALSE(Enabled(*page, IDC_YARN_STOCK_DELETE));
  EXPECT_FALSE(Enabled(*page, IDC_YARN_STOCK_MODIFY_LOT));
  // Unticking is what enabled the button for the full login in the test above. Going there and
  // back shows that this path asks for the right too, not only the first display of the page.
  SetIgnore(*page, true);
  SetIgnore(*page, false);
  EXPECT_FALSE(Enabled(*page, IDC_YARN_STOCK_MODIFY_LOT)) << "unticking enables it only with 124";
  // The restricted user's frame is closed before the default login opens another; the page pointer
  // from it must not be used after this.
  CloseFrame();

  // The host's jump to the warning reaches the page, which opens 生产库存预警 once.
  page = ShowStock();
  ASSERT_NE(page, nullptr);
  Jump(*m_host, 7);
  EXPECT_EQ(m_host->GetActivePage(), CDlgTabYarnMgn::kStock);
  // The count covers the whole test, so exactly 1 also proves that neither login opened a dialog
  // merely by showing the tab.
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), 1);
}

TEST_F(YarnStockListE2eTest, DeleteStockAsksThenDeletesTheLotWithItsMovements) {
  // Each colour gets two lots: T-STK1 to show that deleting one lot spares the other, T-STK3 to
  // show that a merged row takes both.
  StockIn(u"T-STK1", u"T1", 4);
  StockIn(u"T-STK1", u"T2", 6);
  StockIn(u"T-STK3", u"T1", 1);
  StockIn(u"T-STK3", u"T2", 1);
  CDlgYarnStockRecordSearch* page = ShowStock();
  ASSERT_NE(page, nullptr);
  Search(*page, u"T-STK1");
  ScopedRequestLog log;
  // Nothing is checked yet, so the page only tips, and no message box answer is queued for this
  // click.
  Click(*page, IDC_YARN_STOCK_DELETE);
  EXPECT_TRUE(Tipped(u"请选择要删除的数据!"));
  std::vector<int> lot1{RowOf(*page->Grid(), u"cColorCylinder", u"T1")};
  page->Grid()->SetCheckedRows(lot1, TRUE);
  m_responder.AnswerMessageBox(IDNO);
  Click(*page, IDC_YARN_STOCK_DELETE);
  // After No, both sides are looked at: no delete request went out, and the service still has the
  // lot.
  EXPECT_EQ(log.Count("/basic/yarn/del/stock"), 0);
  EXPECT_TRUE(HasStock(u"T-STK1", u"T1"));
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, IDC_YARN_STOCK_DELETE);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"是否删除选中的数据?"));
  EXPECT_TRUE(Tipped(u"删除成功!"));
  EXPECT_FALSE(HasStock(u"T-STK1", u"T1"));
  EXPECT_TRUE(HasStock(u"T-STK1", u"T2"));
  EXPECT_EQ(Column(*page->Grid(), u"cColorCylinder"), std::vector<CString>{u"T2"}) << "listed again";
  // Starting at -1 keeps a failed count from passing as a real number. Of the two stock-ins for
  // T-STK1 only T2's may be left.
  int moves = -1;
  CDBYarnMgnRecordList::RequestCount(&moves, CString(), CString(), u"T-STK1", CString());
  EXPECT_EQ(moves, 1) << "the lot's stock-in went with it";

  std::vector<int> first{0};
  // Rows without an ID cell name nothing: nothing is sent.
  GridTableMap rows;
  // The real rows are read, stripped of their ID and put back, so that a row can still be checked
  // although it names no stock entry. Yes is queued for the question, so a missing request is not
  // due to a No.
  page->Grid()->GetTableData(rows);
  for (auto& [key, row] : rows) row.erase(u"ID");
  page->Grid()->SetTableData(rows);
  page->Grid()->RefreshGrid(TRUE);
  page->Grid()->SetCheckedRows(first, TRUE);
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, IDC_YARN_STOCK_DELETE);
  // Still 1: that is the request from deleting T1 above, as the log spans the whole test.
  EXPECT_EQ(log.Count("/basic/yarn/del/stock"), 1);

  // Per colour number a row stands for all its lots.
  Search(*page, u"T-STK3");
  SetIgnore(*page, true);
  // Stops the test here if the lots were not merged, since row 0 is checked next and has to stand
  // for both.
  ASSERT_EQ(page->Grid()->GetDataRowCount(), 1);
  page->Grid()->SetCheckedRows(first, TRUE);
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, IDC_YARN_STOCK_DELETE);
  EXPECT_FALSE(HasStock(u"T-STK3", u"T1"));
  EXPECT_FALSE(HasStock(u"T-STK3", u"T2"));
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 0);
}

TEST_F(YarnStockListE2eTest, TheDetailListsTheSelectedRowsMovementsInServiceOrder) {
  // 2.675 has no exact double; the nearest one lies just below it, so rounding the binary value to
  // two places would give 2.67. The 2.68 expected further down holds only when the decimal value
  // is rounded half up.
  StockIn(u"T-STK2", u"T1", 2.675);
  CDlgYarnStockRecordSearch* page = ShowStock();
  ASSERT_NE(page, nullptr);
  Search(*page, u"YS01");
  // With no row selected the call tips and returns, which is why the dialog count stays at 0.
  page->ShowStockDetail();
  EXPECT_TRUE(Tipped(u"请选择数据!"));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), 0);

  ASSERT_TRUE(page->Grid()->SelectRow(RowOf(*page->Grid(), u"cColorCylinder", u"L1")));
  // The callback runs while the pop-up is open, so its checks see the live window; IDCANCEL closes
  // it afterwards.
  m_responder.AnswerDialog(u"CDlgYarnKuCunDetail", IDCANCEL, [](CWnd& window) {
    auto& detail = dynamic_cast<CDlgYarnKuCunDetail&>(window);
    CDlgBCGGrid& grid = *detail.GetGridPanel();
    EXPECT_EQ(Column(grid, u"cType"), (std::vector<CString>{u"入库", u"出库", u"领用", u"销售", u"退回"}));
    EXPECT_EQ(Column(grid, u"fWeight"), (std::vector<CString>{u"20.00", u"12.35", u"2.00", u"1.50", u"0.50"}));
    // This column is the running balance at four places: 20 to 7.6544 is a 出库 of 12.3456, shown as
    // 12.35 in the weight column, then less 2 gives 5.6544, less 1.5 gives 4.1544, plus 0.5 gives
    // 4.6544. Subtracting the rounded weights would end at 4.65 instead.
    EXPECT_EQ(Column(grid, u"fStockWeight"),
              (std::vector<CString>{u"20.0000", u"7.6544", u"5.6544", u"4.1544", u"4.6544"}));
    // Position 2 is the 领用 row, the third movement.
    EXPECT_EQ(Column(grid, u"cPersonName")[2], CString(u"张三"));
    // Resizing the pop-up resizes the grid with it.
    detail.SetWindowPos(nullptr, 0, 0, 900, 500, SWP_NOZORDER | SWP_NOMOVE);
    CRect client, panel;
    detail.GetClientRect(&client);
    grid.GetWindowRect(&panel);
    EXPECT_EQ(panel.Width(), client.Width());
    loom::ui::testing::SaveScreenshot(detail, "yarn_stock_detail");
    return 0;
  });
  // The grid's right-click menu, 查询明细.
  m_responder.AnswerMenu(ID_YARN_STOCK_DETAIL);
  page->SendMessage(UM_GRID_RCLICK, reinterpret_cast<WPARAM>(page->Grid()), 1);
  loom::testing::PumpEvents();
  // Both answers, the menu's and the pop-up's, must be used up. Had the pop-up not opened, the
  // checks in its callback would never have run and nothing else here would fail.
  EXPECT_EQ(m_responder.Pending(), 0u);

  // An empty lot (the row per colour number) takes every lot; two places round half up.
  for (const auto& [colour, lot, rows, weight] :
       {std::tuple{u"YS01", u"", 6, u"3.25"}, std::tuple{u"T-STK2", u"T1", 1, u"2.68"}}) {
    GridTableMap detail;
    ASSERT_TRUE(CDBYarnStockRecordsList::RequestDetailRows(&detail, colour, CString(), lot, 1, 50));
    // YS01 without a lot gives 6 rows: the five of L1 and the one of L2, whose 3.25 is looked for
    // below. T-STK2 has its single stock-in.
    EXPECT_EQ(static_cast<int>(detail.size()), rows);
    const bool found = std::any_of(detail.begin(), detail.end(),
                                   [&](const auto& row) { return row.second.at(u"fWeight").m_strText == weight; });
    EXPECT_TRUE(found) << CString(colour).ToUtf8();
  }
  // Nothing counted: no page of size 0 is asked.
  ScopedRequestLog log;
  CDlgYarnKuCunDetail empty(nullptr);
  empty.SetDetailKey(u"无此色号", u"", u"", 0, 0);
  m_responder.AnswerDialog(u"CDlgYarnKuCunDetail", IDCANCEL, [](CWnd& window) {
    EXPECT_EQ(dynamic_cast<CDlgYarnKuCunDetail&>(window).GetGridPanel()->GetDataRowCount(), 0);
    return 0;
  });
  empty.DoModal();
  // The count is asked once, and its 0 rows are the reason the list request is left out.
  EXPECT_EQ(log.Count("/basic/yarn/get/stock/detail/count"), 1);
  EXPECT_EQ(log.Count("/basic/yarn/get/stock/detail/list"), 0);
}

TEST_F(YarnStockListE2eTest, ModifyDyeLotQueriesTheSamePageOnlyAfterOk) {
  CDlgYarnStockRecordSearch* page = ShowStock();
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_YARN_STOCK_MODIFY_LOT);
  EXPECT_TRUE(Tipped(u"请选择要修改的数据!"));
  Search(*page, u"YS01");
  ASSERT_TRUE(page->Grid()->SelectRow(RowOf(*page->Grid(), u"cColorCylinder", u"L2")));
  // Cancel goes first because it reloads nothing, so the row selected above is still selected for
  // the OK pass.
  for (const INT_PTR answer : {IDCANCEL, IDOK}) {
    CDBYarnMgnRecordData handed;
    // The function stands in for the pop-up, keeps a copy of the record it is given and returns
    // this pass's answer. It refers to locals of the loop body, so it is set again on each pass.
    page->SetDyeLotEditor([&](const CDBYarnMgnRecordData& record) {
      handed.Copy(record);
      return answer;
    });
    ScopedRequestLog log;
    Click(*page, IDC_YARN_STOCK_MODIFY_LOT);
    EXPECT_EQ(handed.cColorName, CString(u"YS01"));
    EXPECT_EQ(handed.cColorCylinder, CString(u"L2"));
    // The record carries the row's ID as well as its colour and lot.
    EXPECT_GT(handed.ID, 0);
    EXPECT_EQ(log.Count("/basic/yarn/get/stock/list"), answer == IDOK ? 1 : 0);
    if (answer == IDOK) {
      EXPECT_NE(log.Last("/basic/yarn/get/stock/list").find("nCurPage=1"), std::string::npos);
    }
  }
}

// 修改缸号 through its pop-up: one row under the stock-in settings' caption, 取消 reloading nothing,
// an emptied lot sending nothing and still closing, a lot that needs escaping arriving whole, a
// refused rename keeping the pop-up open; a key of another letter case gives no row.
TEST_F(YarnStockListE2eTest, TheDyeLotPopUpRenamesTheSelectedLot) {
  StockIn(u"YS03", u"M1", 2.0);
  CDlgYarnStockRecordSearch* page = ShowStock();
  ASSERT_NE(page, nullptr);
  Search(*page, u"YS03");
  // The order matters: the first two steps leave M1 as it is, so every step finds M1 filled in.
  // The real rename has to come last.
  const struct {
    // Null and empty differ: null presses 取消, while an empty text clears the field and presses 确定.
    const char16_t* lot;  // typed; null: 取消
    int updates;
    // An emptied lot still counts as OK for the page, so the list is loaded again although nothing
    // was sent.
    int reloads;
  } steps[] = {{nullptr, 0, 0}, {u"", 0, 1}, {u"A 1&", 1, 1}};
  for (const auto& step : steps) {
    ASSERT_TRUE(page->Grid()->SelectRow(0));
    ScopedRequestLog log;
    m_responder.AnswerDialog(u"CDlgYarnStockModify", step.lot ? IDOK : IDCANCEL, [&](CWnd& wnd) {
      auto& popup = dynamic_cast<CDlgYarnStockModify&>(wnd);
      CJumpGrid* grid = popup.GetGrid();
      EXPECT_EQ(grid->GetRowCount(), 1);
      // EXPECT_EQ does not stop the callback, so the row is fetched only when there is one.
      if (CBCGPGridRow* row = grid->GetRowCount() ? grid->GetRow(0) : nullptr) {
        EXPECT_EQ(row->GetItem(0)->GetLabel(), CString(u"缸号"));
      }
      EXPECT_EQ(GetInputGridValue(grid, u"cColorCylinder"), CString(u"M1"));
      if (!step.lot) loom::ui::testing::SaveScreenshot(popup, "yarn_stock_modify");
      if (step.lot) SetInputGridValue(grid, u"cColorCylinder", step.lot);
      return 0;
    });
    Click(*page, IDC_YARN_STOCK_MODIFY_LOT);
    EXPECT_EQ(log.Count("/basic/yarn/update/stock/cylinder"), step.updates);
    EXPECT_EQ(log.Count("/basic/yarn/get/stock/list"), step.reloads);
    if (step.updates) {
      // The space goes out as %20 and & as %26. A bare & would end the parameter, and the lot
      // would arrive cut short before it.
      EXPECT_NE(log.Last("/basic/yarn/update/stock/cylinder").find("sCylinder=A%201%26"), std::string::npos)
          << log.Last("/basic/yarn/update/stock/cylinder");
    }
  }
  EXPECT_TRUE(HasStock(u"YS03", u"A 1&"));
  EXPECT_FALSE(HasStock(u"YS03", u"M1"));

  // A rename the service refuses: told, the pop-up stays until 取消.
  CDBYarnMgnRecordData unknown;
  // An ID that matches no stock entry, with a lot that is not empty: an empty one would send
  // nothing and so could not be refused.
  unknown.ID = 987654321;
  unknown.cColorCylinder = u"X1";
  CDlgYarnStockModify refused(nullptr);
  refused.SetRecord(unknown);
  // Two answers for one DoModal: 确定 is refused and leaves the pop-up open, so it asks again and
  // gets 取消. The IDCANCEL result shows that the first answer did not close it.
  m_responder.AnswerDialog(u"CDlgYarnStockModify", IDOK);
  m_responder.AnswerDialog(u"CDlgYarnStockModify", IDCANCEL);
  // Clears the tips of the steps above, so those read below come from the refused rename.
  CloseTips();
  EXPECT_EQ(refused.DoModal(), IDCANCEL);
  // The service's reason follows the words.
  const std::vector<CString> tips = TipTexts();
  // The fixed words are 5 characters long and must come first; anything beyond 5 is the reason.
  EXPECT_TRUE(std::any_of(tips.begin(), tips.end(),
                          [](const CString& tip) { return tip.Find(u"保存失败！") == 0 && tip.GetLength() > 5; }));

  // The dye-lot setting named in another case: no row, and 确定 sends the record's own lot.
  CDBGridFieldSetList fields;
  ASSERT_TRUE(fields.RequestListByIndex(6));
  // Writes the changed names back to the service, so the change lasts beyond this pop-up. The
  // ASSERT_TRUE inside leaves only the lambda, not the test.
  auto rename = [&fields](const CString& from, const CString& to) {
    for (int i = 0; i < fields.GetCount(); ++i)
      if (fields.GetAtIndex(i)->FieldName == from) fields.GetAtIndex(i)->FieldName = to;
    ASSERT_TRUE(fields.RequestUpdate());
  };
  rename(u"cColorCylinder", u"ccolorcylinder");
  CDlgYarnStockModify other(nullptr);
  other.SetRecord(unknown);
  m_responder.AnswerDialog(u"CDlgYarnStockModify", IDCANCEL, [](CWnd& wnd) {
    // The field name is matched with its letter case, so ccolorcylinder finds nothing to show.
    EXPECT_EQ(dynamic_cast<CDlgYarnStockModify&>(wnd).GetGrid()->GetRowCount(), 0);
    return 0;
  });
  other.DoModal();
  // The setting is stored by the service, so its name is put back for whatever opens the pop-up
  // next.
  rename(u"ccolorcylinder", u"cColorCylinder");
}

}  // namespace
