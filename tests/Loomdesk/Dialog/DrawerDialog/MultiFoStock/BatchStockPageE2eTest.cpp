// The batch stock pages against loomserve through the real frame: the four kinds with their
// headers and captions, the document in progress, an order and a style loaded into the entry
// table, the options menu and the size chooser's result, and the lookups of booked and stock
// pieces.
#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "Base64.h"
#include "BatchStockPickerProbe.h"
#include "DBBarCodeRd.h"
#include "DBProductInfo.h"
#include "DBSFMgnRecord.h"
#include "DlgDesktop.h"
#include "DlgFieldSet.h"
#include "DlgInputWeight.h"
#include "DlgTabMultiForStock.h"
#include "FileHelpers.h"
#include "Golden.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "MultiCountGrid.h"
#include "MultiFoStockPages.h"
#include "PageE2eTest.h"
#include "PageJumpParams.h"
#include "PdfPrinterJournal.h"
#include "RequestLogSink.h"
#include "Speech.h"
#include "StandardResult.h"
#include "TextConvert.h"
#include "UiThreadWait.h"
#include "WaitUntil.h"

namespace {

using loom::testing::PumpEvents;

// Drives a stock page the way the frame and its grids do: a test writes the kind's settings, opens
// the page by function number, sends it the messages a user's edits and clicks produce, then
// compares what the page shows with what the service holds. The helpers split along that line.
// Commit, Type and Click act on the page, EntryRows, Keys and Text read it, and Stock, StockIn and
// BookLines talk to the service without the page. Settings go in before the page opens, and
// answers to message boxes are queued before the step that raises them.
class BatchStockPageE2eTest : public PageE2eTest {
 protected:
  BatchStockPageE2eTest() : PageE2eTest({.screen = "loom_batch_stock_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterMultiFoStockPages();
  }
  // The kind's section written before the page opens.
  void WriteSettings(const char* section, const std::string& body) {
    // Appending keeps what the ini file already holds, so a test that calls this in a loop adds
    // the section once more per round. Binary mode writes the "\r\n" line ends exactly as given.
    std::ofstream out(m_data->UserFolder() / "Loomdesk.ini", std::ios::binary | std::ios::app);
    out << "[" << section << "]\r\n" << body;
  }
  // Function 52 is stock-in (RK), 53 stock-out (CK), 55 shipment (FH) and 56 return (TH). The
  // frame is opened on first use and reused while it exists, so a test that wants a new page calls
  // CloseFrame first. A page of another class comes back as null through the dynamic_cast, which
  // is why callers assert on the result. param reaches the page as a pointer-sized value, such as
  // the preset order of a page jump.
  CDlgTabMultiForStock* Open(int function, LPARAM param = 0) {
    if (!m_frame && !OpenFrame()) return nullptr;
    return dynamic_cast<CDlgTabMultiForStock*>(ShowFunction(function, param));
  }
  // Reads the hidden key of each row, not its caption, in row order. Comparing the result with a
  // list therefore checks the order of the rows as well as their presence.
  static std::vector<CString> Keys(CJumpGrid& grid) {
    std::vector<CString> keys;
    for (int i = 0; i < grid.GetRowCount(); ++i)
      keys.push_back(grid.GetRow(i)->GetItem(kInputGridKeyColumn)->GetLabel());
    return keys;
  }
  static CString Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  // The user starts editing the value cell of an input grid's row, as the grid reports it.
  static void BeginEdit(CDlgTabMultiForStock& page, CJumpGrid& grid, UINT gridId, const CString& key,
                        BCGPGRID_ITEM_INFO& info) {
    // A failed ASSERT in a void helper leaves only the helper and the caller runs on. The caller
    // must therefore not rely on info being filled unless it checks, as Commit does.
    CBCGPGridRow* row = FindInputGridRow(&grid, key);
    ASSERT_NE(row, nullptr) << key.ToUtf8();
    info.pItem = row->GetItem(1);
    info.nRow = row->GetRowIndex();
    info.nCol = 1;
    // SendMessage returns after the page has handled the notification, so the address of the
    // caller's local info is valid for as long as the page needs it here.
    page.SendMessage(BCGM_GRID_ITEM_BEGININPLACEEDIT, gridId, reinterpret_cast<LPARAM>(&info));
  }
  // The user commits a value cell of an input grid, as the grid reports it.
  static void Commit(CDlgTabMultiForStock& page, CJumpGrid& grid, UINT gridId, const CString& key,
                     const CString& text) {
    BCGPGRID_ITEM_INFO info;
    // Cleared first so that a BeginEdit that found no row can be told from one that did: the
    // assertion after it stops before a null or stale item is written to.
    info.pItem = nullptr;
    BeginEdit(page, grid, gridId, key, info);
    ASSERT_NE(info.pItem, nullptr);
    // The new text goes into the cell before the change is reported, because the notification
    // tells the page of an edit that has already happened.
    info.pItem->SetValue(_variant_t(text.GetString()));
    page.SendMessage(BCGM_GRID_ITEM_CHANGED, gridId, reinterpret_cast<LPARAM>(&info));
    // Runs whatever the commit posted, so that the caller reads the page after its follow-up work.
    PumpEvents();
  }
  // Takes a snapshot keyed by row number and then by field name; later edits do not show in it, so
  // tests call it again after acting. The count field of a size is the size followed by
  // "nJianshu": size S is in SnJianshu.
  static GridTableMap EntryRows(CDlgTabMultiForStock& page) {
    GridTableMap rows;
    page.EntryGrid()->GetTableData(rows);
    return rows;
  }
  // The count typed into an entry cell, as the grid reports it.
  static void Type(CDlgTabMultiForStock& page, int row, const CString& field, const CString& text) {
    // Setting the cell changes only the grid. The weight, the entered total and the amount follow
    // from EntryCellEdited, so both calls are needed, in this order. Tests that want just the
    // cell's text call SetCellText alone.
    page.EntryGrid()->SetCellText(text, row, field);
    page.EntryCellEdited(row, field);
  }
  // The click is handled before SendMessage returns, including message boxes raised on the way.
  // Their answers must already be queued in m_responder when this is called.
  static void Click(CDlgTabMultiForStock& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpEvents();
  }
  // The stock pieces of the seed order's first colour pair in the size and warehouse.
  static int Stock(const CString& size, const CString& warehouse) {
    // Asks the service and not the page, so it proves what was really booked. Lines of an
    // unverified document are left out: 6 pieces in and an open stock-out of 2 still give 6. The
    // check inside is an EXPECT because gtest's fatal assertions cannot be used in a function that
    // returns a value.
    CDBSFMgnRecordsList rows;
    EXPECT_TRUE(rows.RequestStockPieces(u"KM-M01", warehouse));
    int pieces = 0;
    for (int i = 0; i < static_cast<int>(rows.GetCount()); ++i)
      if (rows.GetAtIndex(i)->cChiMa == size && rows.GetAtIndex(i)->cMainClrName == u"C01")
        pieces += rows.GetAtIndex(i)->nJianshu;
    return pieces;
  }
  // A verified stock-in of the seed order's first colour pair (with its dye lots and issuer).
  static void StockIn(const CString& warehouse, const char16_t* size, int pieces) {
    // The document is booked as verified, so the pieces count as stock at once: 6 pieces of S
    // stocked into an unused warehouse make Stock return 6 there. The colour codes and names agree
    // with order M01, since the page's lookups compare names as well as codes.
    CString lines;
    lines.Format(
        uR"([{"cCode":"M01","cKuanhao":"KM-M01","cMainClrName":"C01","cMainClrInfo":"藏青","cMainClrCylinder":"G1","cMatchClrName":"C02","cMatchClrInfo":"米白","cMatchClrCylinder":"G2","cCusCode":"KH001","cChiMa":"%s","nJianshu":%d}])",
        size, pieces);
    BookLines(u"RK", warehouse, u"", TRUE, lines);
  }
  // A document of the type with its lines booked through the ledger; its code.
  static CString BookLines(const CString& type, const CString& warehouse, const CString& customer, BOOL verified,
                           const CString& linesJson) {
    // Works in two steps: the service first hands out a document number for the type, warehouse
    // and customer, then the lines are posted under that number. With verified FALSE the document
    // stays open and its lines wait, which is how the tests set up pieces that are booked but not
    // yet out of stock.
    CDBSFMgnRecordData header;
    EXPECT_EQ(
        CDBSFMgnRecordData::RequestNewCode(header, type, customer, CString(), warehouse, verified ? 1 : 0, 0, u"admin"),
        1);
    // The reply is owned here and may be null when the service gives none, so it is tested before
    // its message is read.
    std::unique_ptr<CStandardResult> booked(
        HttpPostGetResult(u"/basic/test/fg/lines/book",
                          u"{\"cCode\":\"" + header.cCode + u"\",\"lines\":" + linesJson + u"}", u"", TRUE));
    EXPECT_TRUE(booked && booked->IsSuccess()) << (booked ? booked->mesg.ToUtf8() : std::string("no reply"));
    return header.cCode;
  }
};

// Stock-in and stock-out get a document number as soon as they open and start on the factory's
// warehouse. A shipment and a return lead with the customer row and stay without a number until a
// customer is entered. One loop covers the four kinds so that a change to shared page code shows
// for each.
TEST_F(BatchStockPageE2eTest, TheFourKindsOpenWithTheirHeadersCaptionsAndDocument) {
  struct Case {
    int function;
    const char16_t* title;
    std::vector<CString> header;
    const char16_t* records;
    const char16_t* unstocked;
    const char16_t* verify;
    // Whether the page holds a document number right after opening, before anything is entered.
    BOOL numbered;
  };
  const Case cases[] = {
      {52, u"入库管理", {u"cCode", u"cCangKu", u"cMemo"}, u"入库记录", u"输入未入库", u"审核入库", TRUE},
      {53, u"出库管理", {u"cCode", u"cCangKu", u"cMemo"}, u"出库记录", u"输入未出库", u"审核出库", TRUE},
      {55, u"发货管理", {u"cCusCode", u"cCode", u"cMemo"}, u"发货记录", u"输入未发货", u"审核发货", FALSE},
      {56, u"退货管理", {u"cCusCode", u"cCode", u"cMemo"}, u"退货记录", u"输入未退货", u"审核退货", FALSE},
  };
  for (const Case& c : cases) {
    CDlgTabMultiForStock* page = Open(c.function);
    ASSERT_NE(page, nullptr) << c.function;
    EXPECT_EQ(page->Title(), c.title);
    EXPECT_EQ(Keys(page->HeaderGrid()), c.header) << c.function;
    EXPECT_EQ(Text(*page, IDC_STOCK_RECORDS), c.records);
    EXPECT_EQ(Text(*page, IDC_STOCK_INPUT_UNSTOCKED), c.unstocked);
    EXPECT_EQ(Text(*page, IDC_STOCK_VERIFY), c.verify);
    const CString code = GetInputGridValue(&page->HeaderGrid(), u"cCode");
    EXPECT_EQ(!code.IsEmpty(), c.numbered) << c.function << " FH/TH without a customer send nothing";
    if (c.numbered) {
      EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cCangKu"), u"本厂仓库");
      // The number in the header row and the one in the page's document must agree, since the
      // tests read the number from either place.
      EXPECT_EQ(page->DocHeader().cCode, code);
    }
    // The order grid carries the factory's fields: a required one red with " *", a hidden one keyed.
    CBCGPGridRow* required = FindInputGridRow(&page->OrderGrid(), u"cUserDefine2");
    ASSERT_NE(required, nullptr);
    // FormatItem gives the text as the cell displays it, so this checks the factory's caption and
    // the required mark together; the row itself was found by its key, which carries no mark.
    EXPECT_EQ(CString(required->GetItem(0)->FormatItem()), u"自定义2 *");
    CBCGPGridRow* hidden = FindInputGridRow(&page->OrderGrid(), u"cUserDefine3");
    ASSERT_NE(hidden, nullptr);
    // A hidden row is still found by key, so code that reads or fills the field by key need not
    // know whether the factory shows it.
    EXPECT_FALSE(hidden->IsItemVisible());
    if (c.function == 55) loom::ui::testing::SaveScreenshot(*m_frame, "batch_stock_fh_header");
    // Opening must be silent for a shipment and a return too, where the missing customer is the
    // normal start and no error.
    EXPECT_TRUE(TipTexts().empty()) << c.function;
    // Without this the next Open would reuse the frame and the cases would not start alike.
    CloseFrame();
  }
}

// The second page is a new object, so the equal number can only come from the service, which hands
// back the user's open document until it is verified. The number is copied out before the frame
// closes, because the page goes with it.
TEST_F(BatchStockPageE2eTest, ReopeningContinuesTheOpenDocument) {
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  const CString first = page->DocHeader().cCode;
  ASSERT_FALSE(first.IsEmpty());
  CloseFrame();
  page = Open(53);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->DocHeader().cCode, first);
}

// A session without the stock documents' rights: main/info is refused, the page says so and
// keeps no document.
TEST_F(BatchStockPageE2eTest, ARefusedDocumentHeaderSaysSystemFault) {
  // Added before the session changes, since the new user could not create itself. The password
  // travels Base64-encoded in the body, while the login below takes the plain text.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/basic/user/insert",
      u"{\"cUserID\":\"bspicker\",\"cUserName\":\"领料甲\",\"cUserDuty\":\"领料员\",\"cPermissionScheme\":\"领料员\","
      u"\"cPassword\":\"" +
          CBase64::EncodeText(CString(u"Picker-Pass1")) + u"\",\"iCanLogin\":1,\"isManager\":0,\"nLevel\":0}",
      CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess()) << (added ? added->mesg.ToUtf8() : std::string("no reply"));
  // The frame opens under the first session and only then does the login switch to the restricted
  // user. Open finds the frame already there, so what is refused is the page's own request and not
  // the start of the frame.
  ASSERT_TRUE(OpenFrame());
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("bspicker", "Picker-Pass1"));
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  // Copied into one vector because begin and end have to come from the same container. The whole
  // list is searched, as another tip could follow the one looked for.
  const std::vector<CString> tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"系统异常！")), tips.end());
  EXPECT_TRUE(page->DocHeader().cCode.IsEmpty());
  EXPECT_TRUE(GetInputGridValue(&page->HeaderGrid(), u"cCode").IsEmpty());
}

// 字段显示设置 answered OK: the order grid is built again from the saved settings, a field made
// required shows the red " *", the hidden row keeps its key.
TEST_F(BatchStockPageE2eTest, FieldSettingsSavedRebuildTheOrderGrid) {
  CDlgTabMultiForStock* page = Open(56);
  ASSERT_NE(page, nullptr);
  // Makes sure the field starts out optional; otherwise the check after the dialog would pass
  // without the settings having been applied.
  ASSERT_FALSE(IsInputGridRowRequired(FindInputGridRow(&page->OrderGrid(), u"cUserDefine4")));
  // Queued before RunOption, which opens the dialog and does not return until it is answered. The
  // function edits the dialog's settings in place and answers OK. If the field is not found
  // nothing is changed, and the expectations on the caption fail.
  m_responder.AnswerDialog(u"CDlgFieldSet", IDOK, [](CWnd& dialog) {
    if (CDBGridFieldSet* field = static_cast<CDlgFieldSet&>(dialog).GetSettings().FindByFieldName(u"cUserDefine4")) {
      field->ShowName = u"退货原因";
      field->MustFill = 1;
    }
    return IDOK;
  });
  page->RunOption(ID_STOCK_FIELD_SETTINGS);
  // Nothing pending means the dialog was really shown and used its answer.
  EXPECT_EQ(m_responder.Pending(), 0u);
  // Looked up again and not kept from before: the grid has been rebuilt, so an earlier row pointer
  // would refer to a row that is gone.
  CBCGPGridRow* changed = FindInputGridRow(&page->OrderGrid(), u"cUserDefine4");
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(CString(changed->GetItem(0)->FormatItem()), u"退货原因 *");
  EXPECT_TRUE(IsInputGridRowRequired(changed));
  CBCGPGridRow* hidden = FindInputGridRow(&page->OrderGrid(), u"cUserDefine3");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->IsItemVisible());
}

// The user types the customer's name and the page turns it into the code KH001. That commit is
// also what brings the document number, which an unfinished shipment lacks.
TEST_F(BatchStockPageE2eTest, ACustomerOnAShipmentStartsItsDocument) {
  CDlgTabMultiForStock* page = Open(55);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->HeaderGrid(), static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID()), u"cCusCode", u"杭州丝路服饰");
  EXPECT_EQ(page->CusCode(), u"KH001");
  EXPECT_FALSE(GetInputGridValue(&page->HeaderGrid(), u"cCode").IsEmpty());
}

TEST_F(BatchStockPageE2eTest, AnOrderTypedOnStockOutFillsTheEntryTableByColourGroup) {
  // The scan list is the default layout; this setting brings up the table for entering counts that
  // the test reads and types into.
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  const GridTableMap rows = EntryRows(*page);
  // M01 has two main colours, C01 and C03, and gives one row to each, with the sizes side by side
  // as column groups. The test relies on that order: row 0 is C01 in the checks that follow.
  ASSERT_EQ(rows.size(), 2u) << "one row per colour group";
  EXPECT_EQ(CountCellText(rows.at(0), u"MainColor"), u"C01");
  EXPECT_EQ(CountCellText(rows.at(1), u"MainColor"), u"C03");
  // Cell kind 13 marks a count cell closed to typing and 0 an open one. Both are checked on the
  // same size, so closing is shown to depend on the row's own order and not on the column.
  EXPECT_EQ(rows.at(1).at(u"MnJianshu").m_byCellKind, 13) << "a size ordered as 0 is closed on stock-out";
  EXPECT_EQ(rows.at(0).at(u"MnJianshu").m_byCellKind, 0);
  std::vector<CString> captions;
  for (const auto& group : page->EntryHeaderGroups()) captions.push_back(group.caption);
  EXPECT_EQ(captions, (std::vector<CString>{u"S", u"M", u"L"})) << "dictionary order";
  EXPECT_EQ(GetInputGridValue(&page->OrderGrid(), u"cKuanhao"), u"KM-M01");
  EXPECT_EQ(page->OrderTotal(), 80);
  EXPECT_EQ(Text(*page, IDC_STOCK_SUMMARY), u"加工单:80   已出库:0   未出库:80 ")
      << "the seed's open stock-out waits for its verification: the counts follow the stock";
  EXPECT_TRUE(page->EntryGrid()->IsWindowVisible());

  // A count typed: its weight, the entered total and the amount follow.
  SetInputGridValue(&page->OrderGrid(), u"fPriceSingle", u"0.3333");
  page->EntryGrid()->SetCellText(u"0.35", 0, u"fWeightSingle");
  page->EntryGrid()->SetCellText(u"12", 0, u"SnJianshu");
  // Reports the edit that derives the rest: 12 pieces at 0.35 weigh 4.2, the entered total becomes
  // 12, and the amount 12 x 0.3333 = 3.9996 is shown as 4.00.
  page->EntryCellEdited(0, u"SnJianshu");
  CString weight;
  page->EntryGrid()->GetCellText(weight, 0, u"SfWeight");
  EXPECT_DOUBLE_EQ(EntryNumber(weight), 4.2);
  EXPECT_EQ(Text(*page, IDC_STOCK_TOTAL), u"12");
  EXPECT_EQ(GetInputGridValue(&page->OrderGrid(), u"fPrice"), u"4.00") << "12 x 0.3333 as money";
  // A smaller count replaces the old one and is not added to it: the total falls to 3, and 3 x
  // 0.3333 = 0.9999 gives 1.00.
  Type(*page, 0, u"SnJianshu", u"3");
  EXPECT_EQ(Text(*page, IDC_STOCK_TOTAL), u"3");
  EXPECT_EQ(GetInputGridValue(&page->OrderGrid(), u"fPrice"), u"1.00") << "3 x 0.3333 as money";
  // The count cell's summary adds the colour and size; a colour cell leaves it.
  page->EntryCellSelected(0, [&] {
    int column = -1;
    page->EntryGrid()->GetFieldColumn(column, u"MnJianshu");
    return column;
  }());
  EXPECT_EQ(Text(*page, IDC_STOCK_SUMMARY),
            u"加工单:80   已出库:0   未出库:80  色号:C01   M码   库存总件数:0   已出库:0");
  const CString withCell = Text(*page, IDC_STOCK_SUMMARY);
  page->EntryCellSelected(0, 0);
  EXPECT_EQ(Text(*page, IDC_STOCK_SUMMARY), withCell);
  loom::ui::testing::SaveScreenshot(*m_frame, "batch_stock_ck_entry");
}

// The three cases run on one page and build on each other. The count typed in the second is still
// there in the third, which is why the third types nothing and is asked all the same.
TEST_F(BatchStockPageE2eTest, ClosingTheTabAsksWhileTheEntryTableHoldsCounts) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  const struct {
    const char* what;
    const char16_t* count;  // typed into the first row's S; null: nothing typed
    int answer;             // to the question; 0: none asked
    // What the page returns to the close query: 1 keeps the tab, 0 lets it close.
    LRESULT kept;
  } cases[] = {
      {"the order's rows without counts", nullptr, 0, 0},
      {"a count typed, the tab kept", u"3", IDNO, 1},
      {"a count typed, closed anyway", nullptr, IDYES, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.count) Type(*page, 0, u"SnJianshu", c.count);
    // The list of message texts grows over the whole test, so the number before the query is
    // needed to see whether this one asked.
    const size_t asked = m_responder.MessageTexts().size();
    if (c.answer) m_responder.AnswerMessageBox(c.answer);
    // The message only asks whether the tab may close; the page itself stays open, so the next
    // case can go on with it.
    EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), c.kept);
    // Fatal, because the text check below reads the last entry and needs one to be there. It also
    // catches a question raised for rows that merely came with the order and hold no count.
    ASSERT_EQ(m_responder.MessageTexts().size(), asked + (c.answer ? 1 : 0));
    if (c.answer) {
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"当前界面有数据未保存，确定继续关闭？"));
    }
  }
}

TEST_F(BatchStockPageE2eTest, APresetOrderLoadsAndAShipmentTakesItsCustomer) {
  WriteSettings("MultiForStock_FH", "SHOW_JIANSHU=TRUE\r\n");
  // The page receives a pointer to this local object, so it has to live until the order has been
  // loaded, past the PumpEvents below.
  tagPageJumpParam preset;
  preset.nKind = 1;
  preset.strText1 = u"JG20260001";
  CDlgTabMultiForStock* page = Open(55, reinterpret_cast<LPARAM>(&preset));
  ASSERT_NE(page, nullptr);
  PumpEvents();
  EXPECT_EQ(GetInputGridValue(&page->OrderGrid(), u"cCode"), u"JG20260001");
  // The customer was not typed: it comes from the order. The header shows the name while CusCode
  // holds the code, and with a customer known the shipment also gets its number.
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cCusCode"), u"杭州丝路服饰");
  EXPECT_EQ(page->CusCode(), u"KH001");
  EXPECT_FALSE(GetInputGridValue(&page->HeaderGrid(), u"cCode").IsEmpty());
  const GridTableMap rows = EntryRows(*page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(1).at(u"LnJianshu").m_byCellKind, 13) << "a size the group lacks is closed on shipping";
}

// Loading by style starts from colours already in stock and not from an order, so there is no
// ordered quantity and the total is 0. The blank row at the end takes a colour that is not in
// stock yet.
TEST_F(BatchStockPageE2eTest, AStyleOnStockInListsItsStockColoursWithABlankRow) {
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  // Set before the style is committed, so that the style loads with its warehouse already chosen.
  SetInputGridValue(&page->HeaderGrid(), u"cCangKu", u"二号仓");
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cKuanhao", u"KS-2024-001");
  EXPECT_EQ(page->InputSource(), 1);
  const GridTableMap rows = EntryRows(*page);
  ASSERT_EQ(rows.size(), 3u) << "two colours and a blank row";
  EXPECT_EQ(CountCellText(rows.at(0), u"MainColor"), u"C01");
  EXPECT_EQ(rows.at(0).at(u"MainColor").m_byCellKind, 14) << "stock-in by style picks colours";
  EXPECT_EQ(page->OrderTotal(), 0);
  // Find returning 0 means the summary begins with this text; the rest of the line is left open.
  EXPECT_TRUE(Text(*page, IDC_STOCK_SUMMARY).Find(u"加工单:0") == 0);
  EXPECT_TRUE(page->GetDlgItem(IDC_STOCK_SIZES)->IsWindowEnabled());

  // The size chooser's result: a dropped size keeps the rest; nothing ticked changes nothing.
  page->ChooseSizes({u"S", u"L", u"XL"});
  std::vector<CString> captions;
  for (const auto& group : page->EntryHeaderGroups()) captions.push_back(group.caption);
  EXPECT_EQ(captions, (std::vector<CString>{u"S", u"L", u"XL"}));
  page->ChooseSizes({});
  EXPECT_EQ(page->EntryHeaderGroups().size(), 3u);
  loom::ui::testing::SaveScreenshot(*m_frame, "batch_stock_sizes");
}

TEST_F(BatchStockPageE2eTest, OptionsReshapeTheTableAndTheSoundNeedsAVoice) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\nSHOW_BAR_CODE=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  EXPECT_TRUE(page->ScanFrame().IsWindowVisible());
  CString frameTitle;
  page->ScanFrame().GetWindowText(frameTitle);
  EXPECT_EQ(frameTitle, u"条码扫描(出库)");

  // RunOption flips the setting, as a click on the menu item does. With sizes ignored the column
  // groups shrink to a single one and the size chooser has nothing to choose, so its button is
  // disabled.
  page->RunOption(ID_STOCK_IGNORE_SIZE);
  EXPECT_TRUE(page->IsOptionChecked(ID_STOCK_IGNORE_SIZE));
  std::vector<CString> captions;
  for (const auto& group : page->EntryHeaderGroups()) captions.push_back(group.caption);
  EXPECT_EQ(captions, (std::vector<CString>{u"不分尺码"}));
  EXPECT_FALSE(page->GetDlgItem(IDC_STOCK_SIZES)->IsWindowEnabled());
  // The weight option is on by default, so this first run turns it off: the total weight column
  // goes while the total count column stays. GetFieldColumn returning false tells that a field has
  // no column.
  page->RunOption(ID_STOCK_INPUT_WEIGHT);
  int column = -1;
  EXPECT_FALSE(page->EntryGrid()->GetFieldColumn(column, u"fAllWeight"));
  EXPECT_TRUE(page->EntryGrid()->GetFieldColumn(column, u"nAllJianshu"));

  // A back end built with false cannot be started, so turning the sound on has to fail, leave the
  // setting off and tell the user why.
  loom::speech::RecordingBackEnd mute(false);
  {
    // The inner block takes this back end out again before the working one is put in below; the
    // voice is initialised anew inside each block, so that it binds to the back end in force.
    loom::speech::ScopedBackEnd scoped(mute);
    theApp().InitVoice();
    page->RunOption(ID_STOCK_SOUND);
    EXPECT_FALSE(theApp().m_sysSet.sys_AudioTip);
    EXPECT_EQ(LastTip(), u"初始化声音配置失败，将关闭声音设置");
  }
  loom::speech::RecordingBackEnd voice(true);
  {
    loom::speech::ScopedBackEnd scoped(voice);
    theApp().InitVoice();
    page->RunOption(ID_STOCK_SOUND);
    EXPECT_TRUE(theApp().m_sysSet.sys_AudioTip);
    EXPECT_TRUE(page->IsOptionChecked(ID_STOCK_SOUND));
    // The voice is dropped while the back end it was started on is still installed.
    theApp().m_pVoice.reset();
  }
  // The setting belongs to the application object and not to the page, so it is put back for the
  // tests that run after this one.
  theApp().m_sysSet.sys_AudioTip = 0;

  // Without the count table the scan window goes, and 条码记录 with it.
  page->RunOption(ID_STOCK_SHOW_JIANSHU);
  EXPECT_FALSE(page->Settings().m_bShowBarCode);
  EXPECT_FALSE(page->ScanFrame().IsWindowVisible());
  EXPECT_FALSE(page->GetDlgItem(IDC_STOCK_SCAN_RECORD)->IsWindowEnabled());
  // ScanFrame is the separate scan window and ScanPane the scan list inside the page. Without the
  // count table the list takes its place, so just the window goes.
  EXPECT_TRUE(page->ScanPane().IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*m_frame, "batch_stock_options");
  CloseFrame();
  // Read after CloseFrame, when the page has stored its settings. The section written at the start
  // had SHOW_BAR_CODE=TRUE, so FALSE in the file comes from the page.
  std::ifstream in(m_data->UserFolder() / "Loomdesk.ini", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("SHOW_BAR_CODE=FALSE"), std::string::npos);
  EXPECT_NE(saved.find("IGNORE_SIZE=TRUE"), std::string::npos);
  EXPECT_NE(saved.find("INPUT_WEIGHT=FALSE"), std::string::npos);
}

TEST_F(BatchStockPageE2eTest, TheScanRecordButtonShowsTheScanWindowAndClosingItTurnsItOff) {
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\nSHOW_BAR_CODE=FALSE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->ScanFrame().IsWindowVisible());
  // The rounds end with the window shown, so that the close further down has an open window to act
  // on.
  for (const BOOL shown : {TRUE, FALSE, TRUE}) {
    SCOPED_TRACE(shown ? "ticked" : "unticked");
    // The box is set by hand first, because a WM_COMMAND sent by a test does not flip the check
    // state as a real mouse click does; the page then reads the state in its handler.
    page->CheckDlgButton(IDC_STOCK_SCAN_RECORD, shown ? BST_CHECKED : BST_UNCHECKED);
    Click(*page, IDC_STOCK_SCAN_RECORD);
    EXPECT_EQ(page->ScanFrame().IsWindowVisible(), shown);
    EXPECT_EQ(page->Settings().m_bShowBarCode, shown);
  }
  CString title;
  page->ScanFrame().GetWindowText(title);
  EXPECT_EQ(title, u"条码扫描(入库)");
  // Closing the window by its own frame must have the same effect as the button: the setting goes
  // off and the box is cleared, or the two would disagree on the next click.
  page->ScanFrame().SendMessage(WM_CLOSE);
  PumpEvents();
  EXPECT_FALSE(page->Settings().m_bShowBarCode);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_STOCK_SCAN_RECORD), static_cast<UINT>(BST_UNCHECKED));
  CloseFrame();
  std::ifstream in(m_data->UserFolder() / "Loomdesk.ini", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("SHOW_BAR_CODE=FALSE"), std::string::npos);
}

// The lookups answer different questions about the same 6 pieces in and 2 out. GetStockPieces
// takes off what is booked out even while unverified, 6 - 2 = 4, while GetOrderDoneCount waits for
// verification and stays at 0. A maintainer who mixes them would either promise pieces twice or
// close an order too early.
TEST_F(BatchStockPageE2eTest, LookupsCountBookedAndStockPieces) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  const CString lines =
      uR"([{"cCode":"M01","cKuanhao":"KM-M01","cMainClrName":"C01","cMainClrInfo":"藏青","cChiMa":"S","nJianshu":6,"fWeight":1.5}])";
  BookLines(u"RK", u"A仓", u"", TRUE, lines);
  BookLines(
      u"CK", u"A仓", u"", FALSE,
      uR"([{"cCode":"M01","cKuanhao":"KM-M01","cMainClrName":"C01","cMainClrInfo":"藏青","cChiMa":"S","nJianshu":2,"fWeight":0.5}])");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  SetInputGridValue(&page->HeaderGrid(), u"cCangKu", u"A仓");
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  EXPECT_EQ(page->GetOrderDoneCount(), 0)
      << "the order's count follows the stock: the seed's 2 and these 2 wait for their documents' verification";
  EXPECT_EQ(page->GetStockPieces(u"C01", u"", u"S", u"A仓", u"KM-M01"), 4) << "6 in, 2 booked out";
  EXPECT_EQ(page->GetStockPieces(u"C01", u"", u"S", u"B仓", u"KM-M01"), 0);
  int pieces = 0;
  double weight = 0.0;
  // The argument 1 includes lines of documents not yet verified, so the 2 pieces and their weight
  // of 0.5 are found. With 0, below, they are left out.
  page->GetDoneCountAndWeight(u"C01", u"", u"S", 1, pieces, weight);
  EXPECT_EQ(pieces, 2);
  EXPECT_DOUBLE_EQ(weight, 0.5);
  // A value that cannot be the answer, so the 0 checked below must have been written by the call
  // and is no leftover.
  pieces = 9;
  page->GetDoneCountAndWeight(u"C01", u"", u"S", 0, pieces, weight);
  EXPECT_EQ(pieces, 0) << "without the unverified document nothing is booked";
  // The colour names take part in the match along with the codes: the same codes with 酒红 in place
  // of 藏青 find no quantity.
  EXPECT_EQ(page->GetOrderQuantity(u"C01", u"藏青", u"C02", u"米白", u"M"), 20);
  EXPECT_EQ(page->GetOrderQuantity(u"C01", u"酒红", u"C02", u"米白", u"M"), 0) << "the names must agree";
}

TEST_F(BatchStockPageE2eTest, InputUnstockedNeedsAnOrder) {
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STOCK_INPUT_UNSTOCKED, BN_CLICKED), 0);
  EXPECT_EQ(LastTip(), u"请输入加工单号！");
}

// A size booked beyond its order has nothing left to enter: 输入未入库 writes no negative count
// there, and the entered total, like the save, takes only counts above 0.
TEST_F(BatchStockPageE2eTest, InputUnstockedOfAnOverStockedSizeLeavesNothingNegative) {
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  // Reads the three counts of the pair C01/C02 anew on each call. _wtoi turns an empty cell into
  // 0, so a size without a count needs no special case.
  const auto cells = [&] {
    std::map<CString, int> counts;
    for (const auto& [key, row] : EntryRows(*page))
      if (CountCellText(row, u"MainColor") == u"C01" && CountCellText(row, u"MatchColor") == u"C02")
        for (const char16_t* size : {u"SnJianshu", u"MnJianshu", u"LnJianshu"})
          counts[size] = _wtoi(CountCellText(row, size));
    return counts;
  };
  // The total the page should show, worked out from the cells on their own: a negative count adds
  // 0 and does not reduce what other cells hold.
  const auto sum = [&] {
    int total = 0;
    for (const auto& [key, row] : EntryRows(*page))
      for (const char16_t* size : {u"SnJianshu", u"MnJianshu", u"LnJianshu"})
        total += std::max(0, _wtoi(CountCellText(row, size)));
    CString text;
    text.Format(u"%d", total);
    return text;
  };
  Click(*page, IDC_STOCK_INPUT_UNSTOCKED);
  // What is left of the size is read from the page and not written as a number, because the seed
  // or an earlier booking may have used up part of the order.
  const int left = cells()[u"MnJianshu"];
  ASSERT_GT(left, 0);
  // Goes 5 beyond the order. With 20 left, 25 are stocked in and ordered less stocked is -5; the
  // second click has to write 0 for it. Being verified, the stock-in counts at once, though it
  // went to another warehouse.
  StockIn(u"超入仓", u"M", left + 5);
  Click(*page, IDC_STOCK_INPUT_UNSTOCKED);
  for (const auto& [key, row] : EntryRows(*page))
    for (const char16_t* size : {u"SnJianshu", u"MnJianshu", u"LnJianshu"})
      EXPECT_GE(_wtoi(CountCellText(row, size)), 0) << CString(size).ToUtf8();
  EXPECT_EQ(cells()[u"MnJianshu"], 0);
  EXPECT_EQ(Text(*page, IDC_STOCK_TOTAL), sum());
  // A count typed below 0 is no piece entered either.
  const auto rows = EntryRows(*page);
  ASSERT_FALSE(rows.empty());
  // The row number comes from the snapshot's own key, as the entry rows are addressed by that key.
  // The -3 stays in the cell, yet both the page and sum() count it as 0.
  Type(*page, static_cast<int>(rows.begin()->first), u"SnJianshu", u"-3");
  EXPECT_EQ(Text(*page, IDC_STOCK_TOTAL), sum());
}

TEST_F(BatchStockPageE2eTest, TheSavedTabNeedsTheDeleteRightAndTheEntryRowsComeBack) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  // Only the cell's text is set, without reporting an edit. It is enough to prove that the entry
  // rows are put back when the tab is left and entered again.
  page->EntryGrid()->SetCellText(u"3", 0, u"SnJianshu");
  // Tab 1 is the saved lines and tab 0 the entry. The buttons follow the tab: deleting and
  // verifying act on saved lines, saving acts on the entry.
  page->SelectTab(1);
  EXPECT_TRUE(page->GetDlgItem(IDC_STOCK_DELETE)->IsWindowEnabled()) << "the administrator holds 101";
  EXPECT_FALSE(page->GetDlgItem(IDC_STOCK_SAVE)->IsWindowEnabled());
  EXPECT_TRUE(page->GetDlgItem(IDC_STOCK_VERIFY)->IsWindowEnabled());
  EXPECT_TRUE(page->SavedGrid()->IsWindowVisible());
  page->SelectTab(0);
  CString count;
  page->EntryGrid()->GetCellText(count, 0, u"SnJianshu");
  EXPECT_EQ(count, u"3");
  EXPECT_FALSE(page->GetDlgItem(IDC_STOCK_DELETE)->IsWindowEnabled());
}

// Pins down the data the other tests build on, such as the open stock-out that the summaries must
// not count. When the seed changes, this test shows it directly, before the others fail in less
// obvious ways.
TEST_F(BatchStockPageE2eTest, TheSeedStocksTheOrderInAAndBAndKeepsAnOpenDocumentOfEachKind) {
  EXPECT_EQ(Stock(u"L", u"A仓"), 6) << "the open stock-out of 2 is not booked";
  EXPECT_EQ(Stock(u"L", u"B仓"), 4);
  struct Case {
    const char16_t* type;
    const char16_t* customer;
    const char16_t* code;
  };
  const Case cases[] = {{u"RK", u"", u"RK20261211001"},
                        {u"CK", u"", u"CK20261211001"},
                        {u"FH", u"KH001", u"FH20261211001"},
                        {u"TH", u"KH001", u"TH20261211001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.type).ToUtf8());
    CDBSFMgnRecordData header;
    // Asks as the clerk wenyuan, to whom the open documents belong; the service returns the
    // existing document for the type and customer and gives out no new number.
    ASSERT_EQ(CDBSFMgnRecordData::RequestMainInfo(u"DEMO01", c.type, u"wenyuan", c.customer, header), 1);
    EXPECT_EQ(header.cCode, c.code) << "the clerk's open document continues";
    CDBSFMgnRecordsList lines;
    ASSERT_EQ(lines.RequestLinesOfDocument(header.cCode), 1);
    ASSERT_EQ(lines.GetCount(), 1u);
    EXPECT_EQ(lines.GetAtIndex(0)->cCode, u"M01");
  }
}

// Stock-in and stock-out take their delete right from 101, shipment and return from 103. Each
// right is also tried on a kind of the other group, so a check that accepted either one would be
// caught.
TEST_F(BatchStockPageE2eTest, TheDeleteButtonFollowsTheKindsRight) {
  struct Case {
    int function;
    std::vector<int> held;
    BOOL enabled;
  };
  const Case cases[] = {
      {52, {101}, TRUE},  {53, {101}, TRUE}, {53, {103}, FALSE}, {55, {103}, TRUE},
      {55, {101}, FALSE}, {56, {103}, TRUE}, {56, {}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    CDlgTabMultiForStock* page = Open(c.function);
    ASSERT_NE(page, nullptr);
    // A clerk holding only the listed rights.
    CDBPersonInfoData& user = theApp().m_currentUser;
    CDBPersonInfoData admin;
    // The copy is made before the user is altered, to be put back at the end of the round. The
    // assertion on the page comes earlier still, so a failure there leaves the user untouched.
    admin.Copy(user);
    user.cUserID = u"clerk";
    user.cUserDuty = u"文员";
    // The user is taken out of the manager role as well, so that the outcome depends on the listed
    // rights.
    user.isManager = 0;
    user.m_vecPermitFeatureIds = c.held;
    // Changing to the saved tab makes the page work out its buttons again, now with the clerk's
    // rights.
    page->SelectTab(1);
    EXPECT_EQ(page->GetDlgItem(IDC_STOCK_DELETE)->IsWindowEnabled(), c.enabled);
    page->SelectTab(0);
    // Put back before the frame closes, so that the next page opens as the administrator again.
    user.Copy(admin);
    CloseFrame();
  }
}

TEST_F(BatchStockPageE2eTest, OrderPickersAskByTheHeadersWarehouseOrCustomer) {
  struct Case {
    const char* name;
    int function;
    const char16_t* key;  // the header row set
    const char16_t* value;
    const char16_t* filter;
    bool listsM01, listsJG20260001;
  };
  // The seed holds M01 in A仓 and JG20260001 in 成品仓, both of KH001.
  const Case cases[] = {
      {"stock-out from A仓", 53, u"cCangKu", u"A仓", u"A仓", true, false},
      {"stock-out without a warehouse", 53, u"cCangKu", u"", u"", true, true},
      {"shipment to KH001", 55, u"cCusCode", u"杭州丝路服饰", u"KH001", true, true},
      {"shipment to another customer", 55, u"cCusCode", u"本厂库存", u"BC001", false, false},
      {"return from KH001", 56, u"cCusCode", u"杭州丝路服饰", u"KH001", true, true},
  };
  // A stock-out asks for orders by warehouse, a shipment or a return by customer code. An empty
  // warehouse gives an empty filter and lists the orders of both warehouses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgTabMultiForStock* page = Open(c.function);
    ASSERT_NE(page, nullptr);
    const UINT headerId = static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID());
    // The warehouse is simply set, as the picker reads it when the cell is entered. A customer has
    // to be committed, because the commit turns the name into the code used as filter: 杭州丝路服饰
    // becomes KH001.
    if (c.function == 53)
      SetInputGridValue(&page->HeaderGrid(), c.key, c.value);
    else
      Commit(*page, page->HeaderGrid(), headerId, c.key, c.value);
    BCGPGRID_ITEM_INFO info;
    // The lists are requested when a cell is entered, so both cells are entered before the probe
    // is read: the style cell for its warehouse, then the order cell for its orders.
    BeginEdit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cKuanhao", info);
    BeginEdit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", info);
    const BatchStockPickerState pickers = ReadBatchStockPickers(c.function == 53 ? 1 : c.function == 55 ? 2 : 3);
    EXPECT_EQ(pickers.filter, c.filter);
    if (c.function == 53) {
      EXPECT_EQ(pickers.styleWarehouse, c.value) << "the style list asks the same warehouse";
    }
    const auto lists = [&pickers](const char16_t* order) {
      return std::find(pickers.orders.begin(), pickers.orders.end(), CString(order)) != pickers.orders.end();
    };
    EXPECT_EQ(lists(u"M01"), c.listsM01);
    EXPECT_EQ(lists(u"JG20260001"), c.listsJG20260001);
    CloseFrame();
  }
  // The probe's record is cleared at the end, so that nothing read here is taken for a later
  // page's pickers.
  ClearBatchStockPickers();
}

TEST_F(BatchStockPageE2eTest, WithLoomserveStoppedTheEntryTableStays) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  page->EntryGrid()->SetCellText(u"3", 0, u"SnJianshu");
  // Sends the requests to a port where no loomserve answers. The order is then committed again,
  // which asks for the data of an order that is already on the page.
  UsePort(1);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  const std::vector<CString> tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"网络异常")), tips.end());
  // Changing tabs without a connection must not lose the entry rows either.
  page->SelectTab(1);
  page->SelectTab(0);
  // The connection is put back before the checks, so that a failing one does not leave the
  // remaining steps on a dead port.
  UsePort(Server().Port());
  const GridTableMap rows = EntryRows(*page);
  ASSERT_EQ(rows.size(), 2u);
  // The typed 3 shows that the old rows were kept: rows loaded again from the order would have an
  // empty count here.
  EXPECT_EQ(CountCellText(rows.at(0), u"SnJianshu"), u"3");
  EXPECT_EQ(GetInputGridValue(&page->OrderGrid(), u"cKuanhao"), u"KM-M01");
  EXPECT_EQ(page->OrderTotal(), 80);
}

// Follows one document through its whole life: refused above the stock, saved, listed, verified
// and replaced by a new one. Saving books lines into the open document but moves no stock; the
// verification does that, and also ends the document.
TEST_F(BatchStockPageE2eTest, AStockOutIsCheckedSavedListedAndVerified) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  StockIn(u"保存仓", u"S", 6);
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  const CString first = GetInputGridValue(&page->HeaderGrid(), u"cCode");
  CDBSFMgnRecordsList before;  // the open document may hold lines already
  ASSERT_EQ(before.RequestLinesOfDocument(first), 1);
  SetInputGridValue(&page->HeaderGrid(), u"cCangKu", u"保存仓");
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");

  // Above the stock: refused, told and spoken.
  loom::speech::RecordingBackEnd voice(true);
  loom::speech::ScopedBackEnd scoped(voice);
  theApp().InitVoice();
  // 7 is above the 6 pieces stocked in, so the save is refused before anything is submitted.
  Type(*page, 0, u"SnJianshu", u"7");
  Click(*page, IDC_STOCK_SAVE);
  ASSERT_FALSE(m_responder.MessageTexts().empty());
  EXPECT_EQ(m_responder.MessageTexts().back(), u"出库件数不允许超过入库件数！");
  // The voice works apart from the page, so the spoken text is waited for and not read at once.
  EXPECT_TRUE(loom::testing::WaitUntil([&] {
    const auto spoken = voice.SpokenTexts();
    return !spoken.empty() && spoken.back() == u"操作失败";
  }));
  // The voice goes before the steps that follow, so they run without speech.
  theApp().m_pVoice.reset();
  EXPECT_EQ(page->CurOrderCode(), u"M01") << "a refused check keeps the page";

  // Within it: saved, the entry emptied, the same document kept.
  Type(*page, 0, u"SnJianshu", u"5");
  Click(*page, IDC_STOCK_SAVE);
  EXPECT_EQ(LastTip(), u"保存成功！明细在【已保存未审核】中，【审核出库】后扣减库存");
  EXPECT_EQ(TipLevel(LastTip()), TipLevelOfColour(kTipRed)) << "the page tells a save in red";
  EXPECT_GT(page->LastLineId(), 0);
  EXPECT_TRUE(EntryRows(*page).empty());
  EXPECT_TRUE(GetInputGridValue(&page->OrderGrid(), u"cCode").IsEmpty());
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cCode"), first);
  EXPECT_EQ(Stock(u"S", u"保存仓"), 6) << "booked when verified";

  // Nothing typed: nothing to save.
  Click(*page, IDC_STOCK_SAVE);
  EXPECT_EQ(LastTip(), u"当前无数据可保存！");

  // The saved tab lists the line.
  page->SelectTab(1);
  GridTableMap saved;
  page->SavedGrid()->GetTableData(saved);
  // Compared with the count from the start, because an open document continues and may have had
  // lines before this test.
  ASSERT_EQ(saved.size(), before.GetCount() + 1);
  // The list has the newest line last and its keys count from 0, so the last key is the number of
  // rows less 1.
  const GridRowMap& newest = saved.at(static_cast<std::int64_t>(saved.size()) - 1);
  EXPECT_EQ(CountCellText(newest, u"nJianshu"), u"5");
  EXPECT_EQ(CountCellText(newest, u"cType"), u"出库");
  EXPECT_EQ(CountCellText(newest, u"cCode"), u"M01");
  loom::ui::testing::SaveScreenshot(*m_frame, "batch_saved_lines");

  // Verified: the tip, no print, a new document.
  m_responder.AnswerMessageBoxContaining(u"审核成功，是否打印？", IDNO);
  Click(*page, IDC_STOCK_VERIFY);
  EXPECT_EQ(m_responder.Pending(), 0u);
  const std::vector<CString> tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"审核成功")), tips.end());
  EXPECT_EQ(TipLevel(u"审核成功"), TipLevelOfColour(kTipRed)) << "the service's verify text in red";
  // The stock moves now and not at the save: 6 stocked in less the 5 verified.
  EXPECT_EQ(Stock(u"S", u"保存仓"), 1);
  const CString next = GetInputGridValue(&page->HeaderGrid(), u"cCode");
  EXPECT_FALSE(next.IsEmpty());
  EXPECT_NE(next, first);
  page->SavedGrid()->GetTableData(saved);
  EXPECT_TRUE(saved.empty());
  // A refused verification (the new document is empty) shows the service's reason in red.
  Click(*page, IDC_STOCK_VERIFY);
  EXPECT_NE(LastTip().Find(u"没有明细"), -1) << LastTip().ToUtf8();
  EXPECT_EQ(TipLevel(LastTip()), TipLevelOfColour(kTipRed));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cCode"), next);
}

// The checks run in the page before the submit, and their wording depends on the way of entry: by
// order they compare with the order's figures and then with the stock, by style they name the
// colours and size that fall short. Each case opens its own page, while the open document carries
// over, so lines are counted before and after each save.
TEST_F(BatchStockPageE2eTest, ChecksRefuseByKindWithTheirMessages) {
  // A cell typed into the entry table: its row and field.
  struct Typed {
    int row;
    const char16_t* field;
    const char16_t* text;
  };
  struct Case {
    const char* name;
    int function;
    const char16_t* warehouse;  // set before the order or style loads
    const char16_t* style;      // null: the order M01 loads; else the style, without an order
    std::vector<Typed> typed;
    const char16_t* message;  // null: saved
  };
  // Each group of cases has a warehouse of its own, so that pieces meant for one rule do not let
  // another case pass: 30 of M, then L 5 with S 2, then S 4.
  StockIn(u"核对仓", u"M", 30);
  StockIn(u"两行仓", u"L", 5);
  StockIn(u"两行仓", u"S", 2);
  StockIn(u"款号仓", u"S", 4);
  // The style's stock in 款号仓 lists C01 藏青 / C02 米白 (row 0) and a blank row (row 1).
  const std::vector<Typed> unstockedColour = {{1, u"MainColor", u"C09"},
                                              {1, u"MainColorInfo", u"酒红"},
                                              {1, u"MatchColor", u"C02"},
                                              {1, u"MatchColorInfo", u"米白"},
                                              {1, u"SnJianshu", u"1"}};
  const Case cases[] = {
      {"stock-in without a warehouse", 52, u"", nullptr, {{0, u"SnJianshu", u"1"}}, u"请选择仓库！"},
      {"stock-in above the order",
       52,
       u"本厂仓库",
       nullptr,
       {{0, u"SnJianshu", u"11"}},
       u"尺码S的输入件数不允许超出范围！"},
      {"stock-out above the not-yet-out figure", 53, u"核对仓", nullptr, {{0, u"LnJianshu", u"31"}}, u"库存不足！"},
      {"stock-out in figures without a stock row",
       53,
       u"核对仓",
       nullptr,
       {{0, u"SnJianshu", u"1"}},
       u"出库件数不允许超过入库件数！"},
      // L 3 passes on its own (below); S 3 is above the 2 in stock.
      {"two-line stock-out whose second line is above its stock",
       53,
       u"两行仓",
       nullptr,
       {{0, u"LnJianshu", u"3"}, {0, u"SnJianshu", u"3"}},
       u"出库件数不允许超过入库件数！"},
      {"the first of those lines alone", 53, u"两行仓", nullptr, {{0, u"LnJianshu", u"3"}}, nullptr},
      {"stock-out within figure and stock", 53, u"核对仓", nullptr, {{0, u"MnJianshu", u"20"}}, nullptr},
      {"stock-out without a warehouse", 53, u"", nullptr, {{0, u"MnJianshu", u"1"}}, u"请选择仓库！"},
      {"stock-out by style above its stock",
       53,
       u"款号仓",
       u"KM-M01",
       {{0, u"SnJianshu", u"5"}},
       u"主色藏青 配色米白 尺码S的库存不足！"},
      {"stock-out by style of a colour without a stock row", 53, u"款号仓", u"KM-M01", unstockedColour,
       u"主色酒红 配色米白 尺码S的库存不足！"},
      {"stock-out by style within its stock", 53, u"款号仓", u"KM-M01", {{0, u"SnJianshu", u"4"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.function == 52 ? "MultiForStock_RK" : "MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
    CDlgTabMultiForStock* page = Open(c.function);
    ASSERT_NE(page, nullptr);
    // Also done for an empty name, which replaces the default 本厂仓库 and leads to the missing
    // warehouse message.
    SetInputGridValue(&page->HeaderGrid(), u"cCangKu", c.warehouse);
    if (c.style)
      Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cKuanhao", c.style);
    else
      Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
    for (const Typed& t : c.typed) Type(*page, t.row, t.field, t.text);
    const CString document = GetInputGridValue(&page->HeaderGrid(), u"cCode");
    // The service is asked for the document's lines on both sides of the click. A message alone
    // would not show whether something had been submitted before the refusal.
    CDBSFMgnRecordsList before;
    ASSERT_EQ(before.RequestLinesOfDocument(document), 1);
    const size_t shown = m_responder.MessageTexts().size();
    Click(*page, IDC_STOCK_SAVE);
    CDBSFMgnRecordsList after;
    ASSERT_EQ(after.RequestLinesOfDocument(document), 1);
    if (!c.message) {
      EXPECT_EQ(m_responder.MessageTexts().size(), shown);
      EXPECT_EQ(LastTip().Left(5), u"保存成功！");
      // The cases that are saved type nothing but counts, so each typed cell makes one line.
      EXPECT_EQ(after.GetCount(), before.GetCount() + c.typed.size());
      CloseFrame();
      continue;
    }
    ASSERT_GT(m_responder.MessageTexts().size(), shown);
    EXPECT_EQ(m_responder.MessageTexts().back(), c.message);
    // -1 tells that the last save gave no line, which is how callers tell a refused save from one
    // that went through.
    EXPECT_EQ(page->LastLineId(), -1);
    EXPECT_EQ(after.GetCount(), before.GetCount()) << "a refused document submits no line";
    CloseFrame();
  }
}

TEST_F(BatchStockPageE2eTest, SavedLinesAreDeletedOnlyUnmergedAndChecked) {
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  // Each save empties the entry, so the order has to be loaded again for the second round. Both
  // lines go into the same open document.
  for (const char16_t* pieces : {u"2", u"3"}) {
    Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
    Type(*page, 0, u"LnJianshu", pieces);
    Click(*page, IDC_STOCK_SAVE);
    ASSERT_EQ(LastTip().Left(5), u"保存成功！");
  }
  page->SelectTab(1);
  GridTableMap saved;
  page->SavedGrid()->GetTableData(saved);
  ASSERT_EQ(saved.size(), 2u) << "a second save adds to the same document";

  // Merging is a view of the saved lines: 2 and 3 pieces of the same style become one row of 5.
  // Such a row stands for several lines, so there is no single line to delete and the page
  // refuses.
  page->RunOption(ID_STOCK_MERGE_KUAN);
  page->SavedGrid()->GetTableData(saved);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(CountCellText(saved.at(0), u"nJianshu"), u"5");
  Click(*page, IDC_STOCK_DELETE);
  EXPECT_EQ(LastTip(), u"合并状态下无法删除!");
  // The same option run again turns merging off and brings the separate lines back for the
  // deletions below.
  page->RunOption(ID_STOCK_MERGE_KUAN);

  // With no row ticked the page tells so and asks no question, which is why no answer is queued.
  Click(*page, IDC_STOCK_DELETE);
  EXPECT_EQ(LastTip(), u"请选择要删除的数据!");
  std::vector<int> first = {0};
  // Row 0 is the line of 2 pieces saved first, so the line of 3 must remain.
  page->SavedGrid()->SetCheckedRows(first, TRUE);
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  Click(*page, IDC_STOCK_DELETE);
  EXPECT_EQ(LastTip(), u"删除成功!");
  page->SavedGrid()->GetTableData(saved);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(CountCellText(saved.at(0), u"nJianshu"), u"3");

  // Refused by the service: told, the line still listed.
  std::unique_ptr<CStandardResult> refuse(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", CString(u"/order/cy/del/child")) + HttpQueryParam(u"mesg", u"拒绝"), FALSE, u""));
  ASSERT_TRUE(refuse && refuse->IsSuccess());
  // The list was filled again after the first deletion, so the remaining line has to be ticked
  // anew; it is now row 0.
  page->SavedGrid()->SetCheckedRows(first, TRUE);
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  Click(*page, IDC_STOCK_DELETE);
  EXPECT_EQ(LastTip(), u"删除失败!");
  page->SavedGrid()->GetTableData(saved);
  EXPECT_EQ(saved.size(), 1u);
}

TEST_F(BatchStockPageE2eTest, AReturnGoesToTheFactoryWarehouseAndARefusedSaveKeepsTheEntry) {
  WriteSettings("MultiForStock_TH", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(56);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->HeaderGrid(), static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID()), u"cCusCode", u"杭州丝路服饰");
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  Type(*page, 0, u"SnJianshu", u"1");
  // The service refuses the submit: told why, nothing saved, the order and its entry kept.
  std::unique_ptr<CStandardResult> refuse(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", CString(u"/order/cy/submit")) + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(refuse && refuse->IsSuccess());
  Click(*page, IDC_STOCK_SAVE);
  EXPECT_EQ(LastTip(), u"保存失败！测试拒绝");
  EXPECT_EQ(TipLevel(u"保存失败！测试拒绝"), TipLevelOfColour(kTipRed));
  EXPECT_EQ(page->LastLineId(), -1);
  EXPECT_EQ(page->CurOrderCode(), u"M01");
  EXPECT_EQ(CountCellText(EntryRows(*page).at(0), u"SnJianshu"), u"1");
  // Saved again: a return always goes to 本厂仓库.
  Click(*page, IDC_STOCK_SAVE);
  EXPECT_EQ(LastTip().Left(5), u"保存成功！");
  EXPECT_EQ(page->DocHeader().cCangKu, u"本厂仓库");
  CDBSFMgnRecordsList lines;
  ASSERT_EQ(lines.RequestLinesOfDocument(GetInputGridValue(&page->HeaderGrid(), u"cCode")), 1);
  ASSERT_GE(lines.GetCount(), 1u);
  // The document may hold earlier lines, so the last one is looked at, being the newest.
  EXPECT_EQ(lines.GetAtIndex(static_cast<int>(lines.GetCount()) - 1)->nJianshu, 1);
}

// 自动使用成品仓库管理 off (the seed's): a shipment by order may ship what is ordered and not yet
// shipped of each size, saved or not.
TEST_F(BatchStockPageE2eTest, AShipmentByOrderShipsNoMoreThanOrderedLessShipped) {
  WriteSettings("MultiForStock_FH", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(55);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->HeaderGrid(), static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID()), u"cCusCode", u"杭州丝路服饰");
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  ASSERT_EQ(CountCellText(EntryRows(*page).at(0), u"MainColor"), u"C01");
  // The limit is worked out from the page's own lookups and not written as a number. Unverified
  // lines are included by the argument 1, since pieces saved in an open shipment are already
  // spoken for.
  const int ordered = page->GetOrderQuantity(u"C01", u"藏青", u"C02", u"米白", u"S");
  int shipped = 0;
  double weight = 0.0;
  page->GetDoneCountAndWeight(u"C01", u"C02", u"S", 1, shipped, weight);
  const int left = ordered - shipped;
  ASSERT_GT(left, 0);
  // One piece over the limit is refused and, below, exactly the limit is saved, so an error by one
  // in either direction is caught.
  Type(*page, 0, u"SnJianshu", IntText(left + 1));
  Click(*page, IDC_STOCK_SAVE);
  ASSERT_FALSE(m_responder.MessageTexts().empty());
  EXPECT_EQ(m_responder.MessageTexts().back(), u"尺码S超出数量");
  EXPECT_EQ(page->LastLineId(), -1);
  Type(*page, 0, u"SnJianshu", IntText(left));
  Click(*page, IDC_STOCK_SAVE);
  EXPECT_EQ(LastTip().Left(5), u"保存成功！");
}

// A shipment by style stocks out automatically: each line's warehouse asked first, then one
// stock-out per line; when the shipment is not saved its stock-outs go back.
class BatchShipmentE2eTest : public BatchStockPageE2eTest {
 protected:
  // The customer comes first, as it starts the shipment's document, then the style. Entering by
  // style and not by order is what leads to the automatic stock-out that these tests are about.
  CDlgTabMultiForStock* OpenShipment() {
    WriteSettings("MultiForStock_FH", "SHOW_JIANSHU=TRUE\r\n");
    CDlgTabMultiForStock* page = Open(55);
    if (!page) return nullptr;
    Commit(*page, page->HeaderGrid(), static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID()), u"cCusCode",
           u"杭州丝路服饰");
    Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cKuanhao", u"KM-M01");
    return page;
  }
  // Lets the nth request to the path be refused and those before it pass. With n = 2 a first
  // stock-out is booked and the page has something to take back.
  static void NextRefusal(const char16_t* path, int nth) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", u"测试拒绝") + HttpQueryParam(u"n", nth),
        FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // The entry row of the first colour pair.
  static int FirstColourRow(CDlgTabMultiForStock& page) {
    // The rows of a style come from its stock, so the row is searched by colour instead of being
    // assumed. -1 means that the colour is not listed.
    for (const auto& [key, row] : EntryRows(page))
      if (CountCellText(row, u"MainColor") == u"C01") return static_cast<int>(key);
    return -1;
  }
};

TEST_F(BatchShipmentE2eTest, NoToTheFirstWarehouseAndYesToTheSecondShipsFromTheSecond) {
  StockIn(u"甲仓", u"S", 5);
  StockIn(u"乙仓", u"S", 5);
  CDlgTabMultiForStock* page = OpenShipment();
  ASSERT_NE(page, nullptr);
  const int row = FirstColourRow(*page);
  ASSERT_GE(row, 0);
  Type(*page, row, u"SnJianshu", u"3");
  // The answers are matched by the question's text, one to each warehouse. No to the first must
  // lead on to the next warehouse and not end the save.
  m_responder.AnswerMessageBoxContaining(u"是否从甲仓仓库自动出库？", IDNO);
  m_responder.AnswerMessageBoxContaining(u"是否从乙仓仓库自动出库？", IDYES);
  Click(*page, IDC_STOCK_SAVE);
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(LastTip().Left(5), u"保存成功！");
  EXPECT_EQ(TipLevel(u"自动出库成功！"), TipLevelOfColour(kTipRed)) << "the page tells the stock-out in red";
  EXPECT_EQ(Stock(u"S", u"甲仓"), 5);
  // The 3 pieces came out of 乙仓 alone, 5 - 3 = 2, and 甲仓 keeps its 5. The automatic stock-out
  // takes effect at the save and does not wait for the shipment's verification.
  EXPECT_EQ(Stock(u"S", u"乙仓"), 2);
  EXPECT_EQ(page->DocHeader().cCangKu, u"乙仓") << "the document goes out with the warehouse taken";
  // After a successful save nothing is left to be withdrawn; an entry remaining here could later
  // undo a stock-out that belongs to a shipment.
  EXPECT_EQ(page->PendingAutoStockOuts(), 0u);

  // Saved again: 乙仓 is remembered and not asked; No to every other warehouse refuses.
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cKuanhao", u"KM-M01");
  // 乙仓 now holds 2, too few for 4 pieces. Just one question is left to answer, and No to it leaves
  // no warehouse to ship from.
  Type(*page, FirstColourRow(*page), u"SnJianshu", u"4");
  m_responder.AnswerMessageBoxContaining(u"是否从甲仓仓库自动出库？", IDNO);
  Click(*page, IDC_STOCK_SAVE);
  EXPECT_EQ(m_responder.MessageTexts().back(), u"库存不足");
  EXPECT_EQ(Stock(u"S", u"甲仓"), 5);
}

TEST_F(BatchShipmentE2eTest, AShipmentNotSavedLeavesNoStockOut) {
  StockIn(u"丙仓", u"S", 5);
  StockIn(u"丙仓", u"M", 5);
  struct Case {
    const char* name;
    const char16_t* refusedPath;
    const char16_t* told;
  };
  const Case cases[] = {
      {"the second stock-out refused", u"/order/cy/auto/ck", u"自动出库失败：测试拒绝"},
      {"the submit refused after both", u"/order/cy/submit", u"保存失败，本次没有发货"},
  };
  // Taken across warehouses after the pieces went in, so the comparison does not depend on which
  // warehouse the page draws from.
  const int allS = Stock(u"S", u""), allM = Stock(u"M", u"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgTabMultiForStock* page = OpenShipment();
    ASSERT_NE(page, nullptr);
    const int row = FirstColourRow(*page);
    Type(*page, row, u"SnJianshu", u"2");
    Type(*page, row, u"MnJianshu", u"3");
    // Yes is the default answer, since the number of warehouse questions depends on the stock that
    // is there.
    m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDYES);
    // The stock-out is refused at its second request, after the first has been booked; the submit
    // at its first, after both. The path is compared through CString because comparing two
    // char16_t pointers would not compare their text.
    NextRefusal(c.refusedPath, c.refusedPath == CString(u"/order/cy/auto/ck") ? 2 : 1);
    Click(*page, IDC_STOCK_SAVE);
    const std::vector<CString> texts = m_responder.MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().Find(c.told), -1) << texts.back().ToUtf8();
    EXPECT_NE(texts.back().Find(u"本次没有发货"), -1);
    // Compares the service's stock with the figures from before: a stock-out left behind would
    // show as 2 or 3 pieces missing.
    EXPECT_EQ(Stock(u"S", u""), allS) << "every stock-out of the attempt went back";
    EXPECT_EQ(Stock(u"M", u""), allM);
    EXPECT_EQ(page->PendingAutoStockOuts(), 0u);
    EXPECT_EQ(page->LastLineId(), -1);
    CloseFrame();
  }
}

// loomserve stops once the shipment's stock-outs are booked: the submit and their withdrawals
// meet no service, and the prompt lists each stock-out left booked. Started again, the stock
// equals its movements (the pieces stocked in less those stock-outs), nothing was shipped, and
// the stock-outs can still be withdrawn.
TEST_F(BatchShipmentE2eTest, LoomserveStoppedAfterTheStockOutsListsThemAndStockEqualsMovements) {
  const CString warehouse = u"停服仓";
  StockIn(warehouse, u"S", 5);
  StockIn(warehouse, u"M", 5);
  // Read back and not assumed to be 5, so that the later comparisons hold whatever the warehouse
  // had before.
  const int inS = Stock(u"S", warehouse), inM = Stock(u"M", warehouse);
  CDlgTabMultiForStock* page = OpenShipment();
  ASSERT_NE(page, nullptr);
  const int row = FirstColourRow(*page);
  ASSERT_GE(row, 0);
  Type(*page, row, u"SnJianshu", u"2");
  Type(*page, row, u"MnJianshu", u"3");
  CDBSFMgnRecordsList shipped;  // the open shipment may hold lines already
  ASSERT_EQ(shipped.RequestLinesOfDocument(page->DocHeader().cCode), 1);
  const size_t shippedBefore = shipped.GetCount();
  // No is the default so that pieces are not drawn from other warehouses; the named question below
  // is answered Yes.
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
  m_responder.AnswerMessageBoxContaining(u"是否从停服仓仓库自动出库？", IDYES);
  // Before each request of the save: once both stock-outs are booked, loomserve stops.
  bool checking = false, stopped = false;
  // The runner is called around the HTTP transfers and decides before each whether to stop the
  // server. It captures locals of this test by reference and so must not stay installed after the
  // test has ended.
  SetHttpTransferRunner([&](const std::function<void()>& transfer) {
    // Stock makes requests of its own, which come back through this runner. checking keeps them
    // from starting another check without end, and stopped ends the checks once there is no server
    // to ask.
    if (!checking && !stopped) {
      checking = true;
      // True when both lines have left the stock: with 5 of each size that is 3 of S and 2 of M.
      // After the first stock-out alone one of the two figures still differs, so the server keeps
      // running.
      stopped = Stock(u"S", warehouse) == inS - 2 && Stock(u"M", warehouse) == inM - 3;
      checking = false;
      // Stopped before the transfer goes out, so the request that follows the stock-outs is the
      // first to find no service.
      if (stopped) Server().Stop();
    }
    transfer();
  });
  Click(*page, IDC_STOCK_SAVE);
  theApp().InstallWindowHooks();
  // After the restart the port is set again and a new login is made, so that the checks below can
  // ask the service.
  Server().Restart();
  UsePort(Server().Port());
  ASSERT_TRUE(Login(Server().AdminPassword()));
  // Checked only after the server is running again, so that a failure here does not end the test
  // with loomserve stopped.
  ASSERT_TRUE(stopped) << "both stock-outs were booked";

  ASSERT_FALSE(m_responder.MessageTexts().empty());
  const CString told = m_responder.MessageTexts().back();
  EXPECT_NE(told.Find(u"本次没有发货"), -1) << told.ToUtf8();
  // The withdrawals failed too, so the pieces are still booked out. The prompt has to name colour,
  // size, warehouse and count, because it is how the user learns what to put right.
  for (const char16_t* line : {u"主色C01 配色C02 尺码S：停服仓仓库 2件", u"主色C01 配色C02 尺码M：停服仓仓库 3件"})
    EXPECT_NE(told.Find(line), -1) << told.ToUtf8();
  const std::vector<CString> tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"保存失败！")), tips.end());
  EXPECT_EQ(std::find_if(tips.begin(), tips.end(), [](const CString& tip) { return tip.Left(5) == u"保存成功！"; }),
            tips.end())
      << "never reported as saved";
  EXPECT_EQ(page->LastLineId(), -1);
  // The page keeps no list of its own for a later try: what could not be withdrawn has been told
  // to the user.
  EXPECT_EQ(page->PendingAutoStockOuts(), 0u);

  ASSERT_EQ(shipped.RequestLinesOfDocument(page->DocHeader().cCode), 1);
  EXPECT_EQ(shipped.GetCount(), shippedBefore) << "nothing shipped";
  CDBSFMgnRecordsList outs;
  // The automatic stock-outs of a warehouse are kept in a document numbered ZDCK- followed by the
  // warehouse's name, which is how they can be found without the page.
  ASSERT_EQ(outs.RequestLinesOfDocument(CString(u"ZDCK-") + warehouse), 1);
  std::map<CString, int> out;
  CString ids;
  for (int i = 0; i < static_cast<int>(outs.GetCount()); ++i) {
    const CDBSFMgnRecordsData* line = outs.GetAtIndex(i);
    if (line->cKuanhao != u"KM-M01") continue;
    // Adds up the pieces per size. The ids are collected beside them as a list with commas
    // between, the first without one, in the form the deletion takes.
    out[line->cChiMa] += line->nJianshu;
    CString id;
    id.Format(u"%s%lld", ids.IsEmpty() ? u"" : u",", line->ID);
    ids += id;
  }
  EXPECT_EQ(out, (std::map<CString, int>{{u"M", 3}, {u"S", 2}}));
  // The rule of the test: stock equals what came in less the stock-outs on record, here 5 - 2 = 3
  // of S if the warehouse started empty.
  EXPECT_EQ(Stock(u"S", warehouse), inS - out[u"S"]);
  EXPECT_EQ(Stock(u"M", warehouse), inM - out[u"M"]);
  CString message;
  // Deletes the lines by the ids collected above, and the pieces return to the stock. This shows
  // that stock-outs left booked can be undone by hand.
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"撤回自动出库", CString(u"ZDCK-") + warehouse, ids,
                                                    theApp().g_factoryCode, message),
            1)
      << message.ToUtf8();
  EXPECT_EQ(Stock(u"S", warehouse), inS);
  EXPECT_EQ(Stock(u"M", warehouse), inM);
}

// Scanning into a stock-in: each ticket booked as a line and counted, refused again in any case,
// another order's ticket switching the page, and a deletion that waits for the service.
class BatchScanE2eTest : public BatchShipmentE2eTest {
 protected:
  // The service makes the orders with numbers of the prefix and a running number: BSK with two
  // orders gives BSK01 and BSK02. Each test uses its own prefix, so its tickets have not been
  // scanned by another.
  static void MakeOrders(const CString& prefix, int orders, int tickets) {
    std::unique_ptr<CStandardResult> made(HttpGetResult(
        u"/basic/test/scan/orders",
        HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) + HttpQueryParam(u"tickets", tickets),
        FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  static std::vector<CString> Tickets(const CString& order) {
    CDBBarCodeRdList list;
    list.RequestListByWeav(order);
    std::vector<CString> codes;
    for (int i = 0; i < static_cast<int>(list.GetCount()); ++i) codes.push_back(list.GetAtIndex(i)->cBarCode);
    // Sorted so that a[0], a[1] and so on mean the same tickets on each run, whatever order the
    // service lists them in.
    std::sort(codes.begin(), codes.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return codes;
  }
  // A garment label (not a reprint) of the ticket.
  static CString Label(const CString& ticketCode) {
    // Goes from the ticket to its order and searches the order's labels for one that names this
    // ticket; bd 0 leaves out reprints. An empty text tells that the ticket or such a label was
    // not found, and the tests assert on it.
    CDBBarCodeRdData ticket;
    if (!ticket.RequestOne(ticketCode)) return CString();
    CDBProductInfoList labels;
    labels.RequestListByWeavID(ticket.nOrderId);
    for (int i = 0; i < static_cast<int>(labels.GetCount()); ++i)
      if (labels.GetAtIndex(i)->cBarCode == ticketCode && labels.GetAtIndex(i)->bd == 0)
        return labels.GetAtIndex(i)->cProductCode;
    return CString();
  }
  static CString Lower(CString text) {
    text.MakeLower();
    return text;
  }
  // The tickets of one new order of the prefix, and the page of the function with the entry table.
  CDlgTabMultiForStock* OpenWithTickets(const char* section, int function, const CString& prefix, int tickets,
                                        std::vector<CString>& codes) {
    MakeOrders(prefix, 1, tickets);
    codes = Tickets(prefix + u"01");
    if (codes.size() != static_cast<size_t>(tickets)) return nullptr;
    WriteSettings(section, "SHOW_JIANSHU=TRUE\r\n");
    return Open(function);
  }
};

// CheckScannedBarcode returns 1 for a piece counted on the current order. A 0 has two meanings:
// the scan was refused, or it was booked and switched the page to another order. The counters and
// the tip tell the two apart, so they are checked along with the result.
TEST_F(BatchScanE2eTest, TicketsAreBookedCountedRefusedAgainAndDeletedWhenTheServiceDid) {
  MakeOrders(u"BSK", 2, 3);
  const std::vector<CString> a = Tickets(u"BSK01"), b = Tickets(u"BSK02");
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);

  EXPECT_EQ(page->CheckScannedBarcode(a[0], 1, 0), 0) << "the first scan switches to its order";
  EXPECT_EQ(page->ScanOrderCode(), u"BSK01");
  // A ticket made by the test service is worth 10 pieces, so the totals of this test go up in
  // tens.
  EXPECT_EQ(page->ScannedPieces(), 10);
  // The same code in small letters is recognised as scanned, so codes are compared without regard
  // to case.
  EXPECT_EQ(page->CheckScannedBarcode(Lower(a[0]), 1, 0), 0);
  EXPECT_EQ(LastTip(), u"该条码已扫过！");
  EXPECT_EQ(page->CheckScannedBarcode(a[1], 1, 0), 1);
  EXPECT_EQ(page->ScannedPieces(), 20);
  ASSERT_EQ(page->ScanRecordPane().TicketRows().size(), 2u);
  EXPECT_EQ(page->ScanRecordPane().TicketRows().front().code, a[1]) << "the newest on top";
  EXPECT_GT(page->ScanRecordPane().TicketRows().front().lineId, 0);
  // Another order's ticket switches the page and is counted there.
  EXPECT_EQ(page->CheckScannedBarcode(b[0], 1, 0), 0);
  EXPECT_EQ(page->ScanOrderCode(), u"BSK02");
  // The page's total runs on over the switch, 20 from BSK01 and 10 from BSK02, while the counters
  // keep the orders apart.
  EXPECT_EQ(page->ScannedPieces(), 30);
  EXPECT_EQ(page->ScanState().Counters().at(u"BSK01").scanned, 20);
  EXPECT_EQ(page->ScanState().Counters().at(u"BSK02").scanned, 10);
  EXPECT_EQ(page->ScanRecordPane().ScannedTotal(), 30);
  CDBSFMgnRecordsList lines;
  ASSERT_EQ(lines.RequestLinesOfDocument(GetInputGridValue(&page->HeaderGrid(), u"cCode")), 1);
  EXPECT_EQ(lines.GetCount(), 3u) << "one line per ticket";

  // Deleting (the code in small letters): asked first; a No and a refused deletion change nothing,
  // a deletion the service made takes the ticket out with its pieces.
  const int line = page->ScanState().Tickets().at(a[0]).lineId;
  // The cases run in order on the same ticket. The first two must change nothing, or the third
  // would have nothing to delete. It then takes off the ticket's 10 pieces: 30 becomes 20 in all
  // and 20 becomes 10 for BSK01.
  const struct {
    const char* name;
    int answer;
    const char16_t* refusal;  // the service's, null: deleted
    int pieces, ofBsk01;
    bool scanned;
    size_t rows, lines;
  } deletions[] = {
      {"answered No", IDNO, nullptr, 30, 20, true, 3, 3},
      {"refused by the service", IDYES, u"拒绝", 30, 20, true, 3, 3},
      {"deleted", IDYES, nullptr, 20, 10, false, 2, 2},
  };
  for (const auto& d : deletions) {
    SCOPED_TRACE(d.name);
    if (d.refusal) {
      std::unique_ptr<CStandardResult> refuse(HttpGetResult(
          u"/basic/test/next/reply",
          HttpQueryParam(u"path", CString(u"/order/cy/del/child")) + HttpQueryParam(u"mesg", CString(d.refusal)), FALSE,
          u""));
      ASSERT_TRUE(refuse && refuse->IsSuccess());
    }
    m_responder.AnswerMessageBoxContaining(u"扫描记录", d.answer);
    page->DeleteScannedRecord(line, Lower(a[0]));
    EXPECT_EQ(m_responder.Pending(), 0u) << "asked first";
    EXPECT_EQ(page->ScannedPieces(), d.pieces);
    EXPECT_EQ(page->ScanState().Counters().at(u"BSK01").scanned, d.ofBsk01);
    // A deleted ticket is also no longer known as scanned, while after No or a refusal it still
    // is.
    EXPECT_EQ(page->ScanState().Scanned(a[0]), d.scanned);
    EXPECT_EQ(page->ScanRecordPane().TicketRows().size(), d.rows);
    ASSERT_EQ(lines.RequestLinesOfDocument(GetInputGridValue(&page->HeaderGrid(), u"cCode")), 1);
    EXPECT_EQ(lines.GetCount(), d.lines);
  }
  // The scan window: its tickets with their totals and the scanned pieces per order.
  loom::ui::testing::SaveScreenshot(page->ScanFrame(), "batch_scan_pane");

  // A verification starts the counters again; the codes stay refused.
  m_responder.AnswerMessageBoxContaining(u"审核成功，是否打印？", IDNO);
  Click(*page, IDC_STOCK_VERIFY);
  EXPECT_EQ(page->ScannedPieces(), 0);
  EXPECT_EQ(page->ScanState().Counters().at(u"BSK01").scanned, 0);
  EXPECT_TRUE(page->ScanRecordPane().TicketRows().empty());
  // The verification cleared the counters and the list, yet a ticket that went into the verified
  // document must not be booked a second time.
  EXPECT_EQ(page->CheckScannedBarcode(a[1], 1, 0), 0);
  EXPECT_EQ(LastTip(), u"该条码已扫过！");
}

// A plain scan asks what its steps need and no more: a cell's done counts once, then raised by
// the page's own bookings (the count table shows the same), and a garment label's own data only
// when the label has no ticket.
TEST_F(BatchScanE2eTest, AScanAsksACellsDoneCountsOnceAndALabelsDataOnlyWithoutItsTicket) {
  std::vector<CString> codes;
  CDlgTabMultiForStock* page = OpenWithTickets("MultiForStock_RK", 52, u"BSQ", 6, codes);
  ASSERT_NE(page, nullptr);
  ASSERT_GE(codes.size(), 4u);
  // The sizes are looked up before the request log begins, so that these requests are not counted
  // as the page's.
  std::map<CString, CString> sizeOf;
  for (const CString& code : codes) {
    CDBBarCodeRdData ticket;
    ASSERT_TRUE(ticket.RequestOne(code));
    sizeOf[code] = ticket.cChiMa;
  }
  ScopedRequestLog log;
  std::map<CString, int> scannedOfSize;
  int repeats = 0;
  // Stops one short of the end: the last ticket is left unscanned for the garment label below.
  for (size_t i = 0; i + 1 < codes.size(); ++i) {
    SCOPED_TRACE(codes[i].ToUtf8());
    const CString size = sizeOf[codes[i]];
    // Whether the size came up before, taken before this scan is added. The done count is
    // requested for a size's first scan and then carried on by the page.
    const bool seen = scannedOfSize.count(size) != 0;
    repeats += seen ? 1 : 0;
    // Emptied before each scan, so that the number of requests belongs to this scan alone.
    log.Clear();
    page->CheckScannedBarcode(codes[i], 1, 0);
    scannedOfSize[size] += 10;
    EXPECT_EQ(log.Count("/cy/sf/jianshu/weight"), seen ? 0 : 1);
    CString shown;
    // The cell must keep up with the scans, 10 after the first ticket of a size and 20 after the
    // second, although the second asked the service nothing.
    page->EntryGrid()->GetCellText(shown, 0, size + u"nJianshu");
    EXPECT_EQ(shown, CString(std::to_string(scannedOfSize[size]).c_str()));
  }
  // Guards the test itself: if the tickets were all of different sizes, the case without a request
  // would not have been tried.
  ASSERT_GT(repeats, 0) << "a cell scanned again";
  // The last ticket by its garment label: one piece, the label's own data not asked.
  const CString label = Label(codes.back());
  ASSERT_FALSE(label.IsEmpty());
  log.Clear();
  EXPECT_EQ(page->CheckScannedBarcode(label, 1, 0), 1);
  EXPECT_EQ(log.Count("/order/product/get/data/by/code"), 0);
  // The label is kept under its normalised key, and it counts 1 piece where a ticket counts 10.
  EXPECT_EQ(page->ScanState().Tickets().at(ScanRecords::Key(label)).pieces, 1);
}

// With the voice on each counted scan speaks the scanned total, with "件" when the scan brought
// another style; a garment label of another order does nothing while an order is current, one of
// the current order counts one piece.
TEST_F(BatchScanE2eTest, TheCountIsSpokenAndAnotherOrdersLabelDoesNothingWhileAnOrderIsCurrent) {
  MakeOrders(u"BSV", 2, 2);
  const std::vector<CString> a = Tickets(u"BSV01"), b = Tickets(u"BSV02");
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  const CString labelOfA = Label(a[1]), labelOfB = Label(b[1]);
  ASSERT_FALSE(labelOfA.IsEmpty());
  ASSERT_FALSE(labelOfB.IsEmpty());
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  loom::speech::RecordingBackEnd voice(true);
  loom::speech::ScopedBackEnd scoped(voice);
  theApp().InitVoice();
  // The voice alone is not enough; the sound setting has to be on for the page to speak.
  theApp().m_sysSet.sys_AudioTip = 1;
  // The scans follow on from each other and pieces is the running total: 10, unchanged, 11, then
  // 21 and 31. The code members refer to strings that outlive the table.
  const struct {
    const char* name;
    const CString& code;
    int counted;
    const char16_t* order;
    int pieces;
    const char16_t* spoken;  // null: nothing
  } scans[] = {
      {"the first ticket switches to its order", a[0], 0, u"BSV01", 10, u" 10 "},
      {"a label of another order", labelOfB, 0, u"BSV01", 10, nullptr},
      {"a label of the current order", labelOfA, 1, u"BSV01", 11, u" 11 "},
      {"another order's ticket switches, with another style", b[0], 0, u"BSV02", 21, u" 21 件"},
      {"a ticket of the same style", b[1], 1, u"BSV02", 31, u" 31 "},
  };
  for (const auto& scan : scans) {
    SCOPED_TRACE(scan.name);
    voice.Clear();
    EXPECT_EQ(page->CheckScannedBarcode(scan.code, 1, 0), scan.counted);
    EXPECT_EQ(page->ScanOrderCode(), scan.order);
    EXPECT_EQ(page->ScannedPieces(), scan.pieces);
    // The whole list is compared, so an extra text fails as well as a missing one. Clearing the
    // voice before each scan makes this possible.
    EXPECT_EQ(voice.SpokenTexts(), scan.spoken ? std::vector<CString>{scan.spoken} : std::vector<CString>{});
  }
  EXPECT_FALSE(page->ScanState().Scanned(labelOfB));
  // Voice and sound setting belong to the application and are turned off here before the
  // verification and the tests after it.
  theApp().m_pVoice.reset();
  theApp().m_sysSet.sys_AudioTip = 0;
  // Verified, so that the next scans start a document of their own.
  m_responder.AnswerMessageBoxContaining(u"审核成功，是否打印？", IDNO);
  Click(*page, IDC_STOCK_VERIFY);
  EXPECT_EQ(m_responder.Pending(), 0u);
}

TEST_F(BatchScanE2eTest, WeighingAndPackagesShapeTheBookedLine) {
  std::vector<CString> a;
  CDlgTabMultiForStock* page = OpenWithTickets("MultiForStock_RK", 52, u"BSW", 4, a);
  ASSERT_NE(page, nullptr);
  // Done before weighing is turned on, because the first scan switches the order and returns 0.
  // The scans below then return 1 when counted, and a 0 means refused.
  EXPECT_EQ(page->CheckScannedBarcode(a[0], 1, 0), 0) << "the first scan switches to its order";
  ASSERT_TRUE(page->ScanState().Scanned(a[0]));

  page->Settings().m_bScanWeight = TRUE;
  // The two weights lie on either side of the limit: 999.9 is booked, 1000 is turned down and its
  // ticket stays unscanned.
  const struct {
    const CString& code;
    const char16_t* weight;
    int counted;
  } weighed[] = {{a[1], u"999.9", 1}, {a[2], u"1000", 0}};
  for (const auto& w : weighed) {
    SCOPED_TRACE(CString(w.weight).ToUtf8());
    m_responder.AnswerDialog(u"CDlgInputWeight", IDOK, [&](CWnd& dialog) {
      dialog.SetDlgItemText(IDC_INPUT_WEIGHT_EDIT, w.weight);
      return IDOK;
    });
    EXPECT_EQ(page->CheckScannedBarcode(w.code, 1, 0), w.counted);
    EXPECT_EQ(page->ScanState().Scanned(w.code), w.counted == 1);
  }
  // The newest row is still the one with 999.9, so the refused ticket added no row.
  EXPECT_DOUBLE_EQ(page->ScanRecordPane().TicketRows().front().weight, 999.9);
  EXPECT_EQ(m_responder.MessageTexts().back(), u"重量数额过大，请重新检查！");

  // By package: the code without its last two characters is booked, in capitals.
  page->Settings().m_bScanWeight = FALSE;
  page->Settings().m_bAsPackage = TRUE;
  EXPECT_EQ(page->CheckScannedBarcode(Lower(a[3]), 1, 0), 1);
  CDBSFMgnRecordsList lines;
  ASSERT_EQ(lines.RequestLinesOfDocument(GetInputGridValue(&page->HeaderGrid(), u"cCode")), 1);
  // Three lines, from the first scan, the weighed ticket and the package; the one refused for its
  // weight left none. The package is therefore at index 2.
  ASSERT_EQ(lines.GetCount(), 3u);
  EXPECT_EQ(lines.GetAtIndex(2)->cBarCode, a[3].Left(a[3].GetLength() - 2));
}

TEST_F(BatchScanE2eTest, AShipmentRefusesAnotherIssuersOrderAndAnUnknownCode) {
  std::vector<CString> a;
  CDlgTabMultiForStock* page = OpenWithTickets("MultiForStock_FH", 55, u"BSF", 1, a);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->HeaderGrid(), static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID()), u"cCusCode", u"本厂库存");
  // The refusal needs a customer who differs from the issuer of the ticket's order. These two
  // checks make sure that the customer was accepted and is not KH001, so a refusal cannot come
  // from an empty header.
  ASSERT_FALSE(page->CusCode().IsEmpty());
  ASSERT_NE(page->CusCode(), u"KH001");
  EXPECT_EQ(page->CheckScannedBarcode(a[0], 1, 0), 0);
  EXPECT_EQ(LastTip(), u"发单方不符！");
  EXPECT_EQ(page->ScannedPieces(), 0);
  EXPECT_EQ(page->CheckScannedBarcode(u"NO-SUCH-CODE", 1, 0), 0);
  EXPECT_EQ(LastTip(), u"条码不存在！");
}

// 审核 then 打印: the bills through the report library to the PDF printer, whose journal names
// each job's tables; the data set handed over is the document's golden file.
class BatchBillPrintE2eTest : public BatchStockPageE2eTest {
 protected:
  void SetUp() override {
    BatchStockPageE2eTest::SetUp();
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print), 0);
  }
  // The shipped template of the folder beside the program, printing on the PDF printer.
  static void InstallTemplate(const char* folder, const char* name) {
    // Templates are looked for beside the program, so the shipped one is copied there under its
    // folder's name. Overwriting lets a repeated run use the current template.
    const CString into = GetModuleFolderPath(CString(u"\\Rpts\\") + CString::FromUtf8(folder) + u"\\");
    std::filesystem::create_directories(DiskPath(into));
    std::filesystem::copy_file(loom::testing::BuildFolder() / "data" / "运行库" / "订单模块" / "Rpts" / folder / name,
                               DiskPath(into) / name, std::filesystem::copy_options::overwrite_existing);
    WriteIniValue(u"Printer", CString::FromUtf8(name), u"PDF打印机",
                  into.Left(into.GetLength() - 1) + u"PrinterInfo.ini");
  }
  // The data set with what is new on every run as placeholders: the document's number, its time
  // and the test's data root.
  std::string Stable(const CString& data, const CString& code) const {
    std::string text = data.ToUtf8();
    const auto replaceAll = [&text](const std::string& from, const std::string& to) {
      // The search goes on behind the inserted text, so a placeholder is not searched again. An
      // empty search text is skipped, since it would be found at each position and the loop would
      // not end.
      for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    };
    replaceAll(code.ToUtf8(), "{单号}");
    replaceAll(m_data->UserFolder().parent_path().parent_path().string(), "{根}");
    const std::string open = "<时间>", close = "</时间>";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      // Replaces what stands between the tags and leaves the tags: <时间>x</时间> becomes
      // <时间>{时间}</时间>.
      const size_t from = at + open.size();
      text.replace(from, text.find(close, from) - from, "{时间}");
    }
    return text;
  }
  // The tables of a data set as the journal names them: "主单:1 子单:2".
  static std::string Tables(const std::string& data) {
    // Counts the opening tags of each table and leaves out a table without rows, which gives the
    // same form as the printer's journal and lets the two be compared as text.
    std::string summary;
    for (const char* table : {"主单", "子单"}) {
      int rows = 0;
      for (size_t at = data.find(std::string("<") + table + ">"); at != std::string::npos;
           at = data.find(std::string("<") + table + ">", at + 1))
        ++rows;
      if (rows > 0) summary += (summary.empty() ? "" : " ") + std::string(table) + ":" + std::to_string(rows);
    }
    return summary;
  }
  // One pair per print job: the summary of its tables first, then its outcome.
  std::vector<std::pair<std::string, std::string>> Jobs() const { return loom::testing::ReadPrintJobs(m_print); }
  TempFolder m_print;
};

TEST_F(BatchBillPrintE2eTest, AVerifiedStockInPrintsItsBillAndAMissingTemplateIsNamed) {
  InstallTemplate("出入库管理", "入库单.repx");
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  Type(*page, 0, u"LnJianshu", u"4");
  Click(*page, IDC_STOCK_SAVE);
  ASSERT_EQ(LastTip().Left(5), u"保存成功！");
  // Taken before the verification, which moves the page on to a new document; the bill carries the
  // number of the old one.
  const CString code = page->DocHeader().cCode;
  m_responder.AnswerMessageBoxContaining(u"审核成功，是否打印？", IDYES);
  Click(*page, IDC_STOCK_VERIFY);
  // The print job is finished apart from the page, so its entry in the journal is waited for.
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return !Jobs().empty(); }));
  const auto jobs = Jobs();
  EXPECT_EQ(jobs[0].second, "成功");
  const std::string printed = Stable(page->LastBillDataset(), code);
  loom::testing::ExpectMatchesGolden("print/batch-stock-in-page.golden.xml", printed);
  // The journal's summary must match the data set the page handed over, so no table was lost on
  // the way to the printer.
  EXPECT_EQ(jobs[0].first, Tables(printed));
  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out"))) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  // Converts the PDF to a picture for viewing. A result of 0 also shows that the printer wrote a
  // file another program can read.
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -singlefile '" + pdfs[0].string() + "' '" +
                         loom::ui::testing::ScreenshotDir() + "/batch_bill_rk'")
                            .c_str()),
            0);
  // A kind whose template is not there names it and asks the library nothing.
  CloseFrame();
  // No template was installed for returns, so printing stops at the missing file. The journal
  // still has its one job, which shows that the library was not called.
  page = Open(56);
  ASSERT_NE(page, nullptr);
  page->PrintDocument(FALSE);
  EXPECT_EQ(LastTip(), page->BillTemplatePath() + u"文件不存在！");
  EXPECT_EQ(Jobs().size(), 1u);
}

// A shipment merged by style (合并同款信息) prints the merged bill; with 打印前预览 the bill is
// previewed instead and nothing goes to the printer.
TEST_F(BatchBillPrintE2eTest, AShipmentMergedByStylePrintsItsGoldenAndThePreviewPrintsNothing) {
  InstallTemplate("收发货管理", "发货单.repx");
  WriteSettings("MultiForStock_FH", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(55);
  ASSERT_NE(page, nullptr);
  page->RunOption(ID_STOCK_MERGE_KUAN);
  ASSERT_TRUE(page->Settings().m_bMergeKuan);
  int previews = 0;
  // Takes just the preview and counts it. Returning false passes other requests on, so the queued
  // answers, such as the one to the print question, still work.
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    answer.result = IDCANCEL;
    return true;
  });
  // The figures are totals since the start: after the preview the jobs stay at 1 while the
  // previews go to 1.
  const struct {
    const char* name;
    BOOL preview;
    size_t jobs;
    int previews;
  } cases[] = {{"printed", FALSE, 1, 0}, {"previewed", TRUE, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The option flips with each run, so it is run only when the setting differs from the wanted
    // one.
    if (page->Settings().m_bPreviewBeforePrint != c.preview) page->RunOption(ID_STOCK_PREVIEW);
    ASSERT_EQ(page->Settings().m_bPreviewBeforePrint, c.preview);
    Commit(*page, page->HeaderGrid(), static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID()), u"cCusCode",
           u"杭州丝路服饰");
    Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
    Type(*page, 0, u"SnJianshu", u"1");
    Type(*page, 0, u"MnJianshu", u"2");
    Click(*page, IDC_STOCK_SAVE);
    ASSERT_EQ(LastTip().Left(5), u"保存成功！");
    const CString code = page->DocHeader().cCode;
    m_responder.AnswerMessageBoxContaining(u"审核成功，是否打印？", IDYES);
    Click(*page, IDC_STOCK_VERIFY);
    EXPECT_EQ(previews, c.previews);
    // Waits for at least the expected jobs, then lets pending events run and compares exactly. A
    // job sent by mistake during the preview would show up as a second one.
    ASSERT_TRUE(loom::testing::WaitUntil([&] { return Jobs().size() >= c.jobs; }));
    PumpEvents();
    EXPECT_EQ(Jobs().size(), c.jobs);
    EXPECT_EQ(Jobs().back().second, "成功");
    const std::string printed = Stable(page->LastBillDataset(), code);
    // Both rounds are held to the same golden file, so the preview must get the same data as the
    // print.
    loom::testing::ExpectMatchesGolden("print/batch-ship-merged-page.golden.xml", printed);
    if (!c.preview) {
      EXPECT_EQ(Jobs().back().first, Tables(printed));
    }
  }
}

// In the default scan layout a typed order tells how to enter pieces by count, and 输入未入库
// brings the count table up, filled with what the order still lacks.
TEST_F(BatchStockPageE2eTest, InputUnstockedInTheScanLayoutFillsTheCountTableItShows) {
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->EntryGrid()->IsWindowVisible()) << "the scan list is the default";
  // Clears the tips from opening the page, so that the hint read below belongs to the order just
  // typed.
  CloseTips();
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  EXPECT_EQ(LastTip(),
            u"当前为扫码录入，请扫描条码；按件数录入请点【输入未入库】或在【更多设置】中勾选【显示件数录入表格】");
  Click(*page, IDC_STOCK_INPUT_UNSTOCKED);
  EXPECT_TRUE(page->EntryGrid()->IsWindowVisible());
  EXPECT_TRUE(page->IsOptionChecked(ID_STOCK_SHOW_JIANSHU));
  // The order was loaded while the table was hidden, so its rows must be there along with the
  // counts the button fills in.
  const GridTableMap rows = EntryRows(*page);
  ASSERT_EQ(rows.size(), 2u);
  int filled = 0;
  for (const auto& [key, row] : rows)
    for (const char16_t* size : {u"SnJianshu", u"MnJianshu", u"LnJianshu"}) filled += _wtoi(CountCellText(row, size));
  EXPECT_GT(filled, 0);
  // The expected total is the sum of the counts just read, so the check does not depend on how
  // much of the order is already stocked.
  EXPECT_EQ(Text(*page, IDC_STOCK_TOTAL), [&] {
    CString total;
    total.Format(u"%d", filled);
    return total;
  }()) << "the total is what the table shows";
  loom::ui::testing::SaveScreenshot(*m_frame, "batch_stock_rk_unstocked");
  CloseFrame();
  // The count layout stays for the next time, without the hint.
  page = Open(52);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->EntryGrid()->IsWindowVisible());
  CloseTips();
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  EXPECT_EQ(TipTexts(), std::vector<CString>());
}

// The shipment's customer cell lists the order issuers that are not voided.
TEST_F(BatchStockPageE2eTest, TheShipmentsCustomerPickerListsTheCustomers) {
  CDlgTabMultiForStock* page = Open(55);
  ASSERT_NE(page, nullptr);
  // The full list is compared, so a voided issuer appearing among the candidates would fail the
  // test as surely as a missing customer.
  EXPECT_EQ(PickCellCandidates(GetInputGridValueItem(&page->HeaderGrid(), u"cCusCode"), u"cCusName"),
            (std::vector<CString>{u"本厂库存", u"杭州丝路服饰"}));
}

}  // namespace
