// The warehouse transfer pages through the frame against loomserve: the transfer page (its code,
// rows, lookup merge, checks, save, confirm and cancel and what they do to the stock), the stock
// lookup (rows, choice, pictures, closing while they load) and the transfer records (range,
// paging, filters, the debounced lines search, the splitter and printing).
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBDataDic.h"
#include "DBListBody.h"
#include "DBProinvtrans.h"
#include "DBSFMgnInventory.h"
#include "DBSFMgnRecord.h"
#include "DlgBCGGrid.h"
#include "DlgDictionaryDropDown.h"
#include "DlgKCProinvtrans.h"
#include "DlgKCProinvtransList.h"
#include "DlgKCProinvtransRecords.h"
#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "Golden.h"
#include "HttpHelpers.h"
#include "HttpSettings.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "InputGridHooks.h"
#include "MD5.h"
#include "PageE2eTest.h"
#include "PdfPrinterJournal.h"
#include "SFMgnPages.h"
#include "TempFolder.h"
#include "TipDlgDictionary.h"
#include "TransferRows.h"
#include "UiThreadWait.h"
#include "WaitUntil.h"
#include "WarehouseCell.h"

namespace {

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

// The style that most tests here type or look up. Their expected stock figures, such as 9 pieces
// of C01 M in A仓 and 3 in B仓, belong to this style, so changing it means working all of them out
// again.
constexpr char16_t kStyle[] = u"KT-2026-DB";
// The style is itself a folder in the key. The value ends with a slash because Picture() joins the
// file name straight onto it.
constexpr const char* kPictureKey = "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/款式库/KT-2026-DB/图片文件/";

CString Cell(CDlgBCGGrid* grid, int row, const char16_t* field) {
  CString text;
  grid->GetCellText(text, row, field);
  return text;
}

// Pieces of the style's colour and size in a warehouse, as the stock search gives them.
int Pieces(const char16_t* colour, const char16_t* size, const char16_t* warehouse) {
  // A new list is requested on each call, so comparing two calls shows what the service changed in
  // between. The request narrows by style and warehouse only; colour and size are matched in the
  // loop below.
  CDBSFMgnInventoryList stock;
  stock.RequestPage(kStyle, warehouse, 1, 1, 1, 1000, CDBListRequestBody());
  int pieces = 0;
  for (int i = 0; i < stock.GetCount(); ++i) {
    const CDBSFMgnInventory* row = stock.GetAtIndex(i);
    // Several rows can match, for instance one per dye lot, so the pieces are added up. The
    // warehouse is compared again although the request already named it.
    if (row->cMainClrName == colour && row->cChiMa == size && row->cCangKu == warehouse) pieces += row->nJianshu;
  }
  return pieces;
}

// The common fixture of the transfer tests: it opens the page, presses buttons, types cells and
// fills rows through the lookup. The lookup, records and print fixtures derive from it, so a
// change to these helpers reaches those tests too.
class TransferPagesE2eTest : public PageE2eTest {
 protected:
  TransferPagesE2eTest() : PageE2eTest({.screen = "loom_transfer_screen"}) {}
  // The base fixture is set up first, then the pages are registered, and both happen before a test
  // asks OpenPage for a page by its number.
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterSFMgnPages();
  }
  // Can return null when the page does not open, so callers assert on the pointer before they use
  // it.
  CDlgKCProinvtrans* OpenTransfer() { return OpenPage<CDlgKCProinvtrans>(239); }
  // SendMessage returns after the page's handler has run, and the pump then delivers what the
  // handler posted. A dialog or message box opened by the handler has to be answered in advance
  // through m_responder, because the test cannot act while the call is blocked.
  static void Click(CWnd& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpEvents();
  }
  // A cell typed as the grid reports it: the text written, then the change notice.
  static void Type(CDlgKCProinvtrans& page, int row, const char16_t* field, const CString& text) {
    // An ASSERT that fails in here ends only this helper and not the calling test. Tests that
    // write a cell without the page being told call SetCellText themselves instead of Type.
    CDlgBCGGrid* grid = page.GetGridPanel();
    ASSERT_TRUE(grid->SetCellText(text, row, field));
    // The notice names a cell by row and column number, so the field name is first turned into the
    // column it has in this grid.
    int column = -1;
    ASSERT_TRUE(grid->GetFieldColumn(column, field));
    // A local is enough for the notice's data because SendMessage does not return until the page
    // has handled it.
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    info.nCol = column;
    page.SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&info));
  }
  // The lookup rows of the warehouses named, in row order (first of each).
  static std::vector<int> RowsOf(CDlgBCGGrid* grid, std::vector<CString> warehouses, const char16_t* size) {
    // The outer loop runs over the names, so the result lines up with them: for {A仓, B仓}, rows[0]
    // is the A仓 row and rows[1] the B仓 row, wherever they stand in the grid. A warehouse without a
    // matching C01 row adds nothing, which is why callers check the size before they index.
    std::vector<int> rows;
    for (const CString& warehouse : warehouses)
      for (int row = 0; row < grid->GetDataRowCount(); ++row)
        if (Cell(grid, row, u"cCangKu") == warehouse && Cell(grid, row, u"cChiMa") == size &&
            Cell(grid, row, u"cMainClrName") == u"C01") {
          rows.push_back(row);
          // Without the break a warehouse with several C01 rows of the size would be ticked more
          // than once, and the positions in the result would no longer match the names.
          break;
        }
    return rows;
  }
  // Types the style into row 0 and ticks the C01 M rows of A仓 and B仓 in the lookup.
  void FillFromLookup(CDlgKCProinvtrans& page) {
    // The answer is queued before the style is typed, since the change notice sent by Type is what
    // leads to the lookup being opened.
    m_responder.AnswerDialog(u"CDlgKCProinvtransList", IDOK, [](CWnd& dialog) {
      auto& lookup = dynamic_cast<CDlgKCProinvtransList&>(dialog);
      std::vector<int> rows = RowsOf(lookup.GetGridPanel(), {u"A仓", u"B仓"}, u"M");
      // EXPECT and not ASSERT: the lambda returns a value, and ASSERT macros can only be used in
      // functions returning void.
      EXPECT_EQ(rows.size(), 2u);
      lookup.GetGridPanel()->SetCheckedRows(rows, TRUE);
      loom::ui::testing::SaveScreenshot(dialog, "transfer_lookup");
      return 0;
    });
    Type(page, 0, u"cKuanhao", kStyle);
    // A仓 appearing in row 0 is the sign that the chosen rows have been merged. From here tests
    // rely on row 0 being A仓, row 1 being B仓, both with 0 pieces and no target warehouse, and rows
    // 2 to 4 being blank.
    ASSERT_TRUE(WaitUntil([&] { return Cell(page.GetGridPanel(), 0, u"cCangKu") == u"A仓"; }));
  }
  // Used by the lookup fixture below, which also destroys its window. The tests that go through
  // the transfer page leave it empty.
  std::unique_ptr<CDlgKCProinvtransList> m_lookup;
};

TEST_F(TransferPagesE2eTest, ANewPageShowsTheServicesCodeAndFiveBlankRows) {
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  CString code;
  page->GetDlgItemText(CDlgKCProinvtrans::IDC_TRANSFER_CODE, code);
  EXPECT_EQ(code.Left(2), CString(u"DB"));
  // The edit box and the header must agree, because later tests read the code from the header
  // alone.
  EXPECT_EQ(code, page->Header().cTransferCode);
  EXPECT_EQ(page->Header().cMaker, theApp().m_currentUser.cUserID);
  CDlgBCGGrid* grid = page->GetGridPanel();
  ASSERT_EQ(grid->GetDataRowCount(), 5);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Cell(grid, row, u"nJianshu"), CString(u"0"));
  // The warehouse cells are the dictionary drop-down of 仓库列表 with 添加 and 删除.
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"cCangKuNew"));
  // The item of the first row stands for the column. Its class is compared by name, so renaming
  // the class breaks this check even when the cell still works.
  CBCGPGridItem* warehouse = grid->GetGrid()->GetRow(0)->GetItem(column);
  ASSERT_NE(warehouse, nullptr);
  EXPECT_STREQ(warehouse->GetRuntimeClass()->m_lpszClassName, "CGridPopupDlgItemDic");
  loom::ui::testing::SaveScreenshot(*m_frame, "transfer_page");
}

TEST_F(TransferPagesE2eTest, ALookupFillsRowsThatAreCheckedSavedAndConfirmed) {
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  FillFromLookup(*page);
  EXPECT_EQ(page->PendingStyle(), CString(kStyle));
  ASSERT_EQ(grid->GetDataRowCount(), 5) << "two chosen rows and three blank ones";
  // 9 is the A仓 stock that was read through the lookup. The pieces to move start at 0 and are a
  // separate field, so a filled row is not ready to be saved yet.
  EXPECT_EQ(Cell(grid, 0, u"nStockNum"), CString(u"9"));
  EXPECT_EQ(Cell(grid, 1, u"cCangKu"), CString(u"B仓"));
  EXPECT_EQ(Cell(grid, 1, u"nStockNum"), CString(u"3"));
  EXPECT_EQ(Cell(grid, 1, u"nJianshu"), CString(u"0"));
  EXPECT_EQ(Cell(grid, 1, u"cCangKuNew"), CString());
  EXPECT_EQ(Cell(grid, 2, u"cKuanhao"), CString());

  // More pieces than the row's stock are refused at once.
  Type(*page, 1, u"nJianshu", u"5");
  EXPECT_EQ(LastTip(), u"所填件数大于库存，请重新填写！");
  EXPECT_EQ(Cell(grid, 1, u"nJianshu"), CString(u"0"));

  Type(*page, 0, u"nJianshu", u"2");
  Type(*page, 1, u"nJianshu", u"1");
  // The target warehouses are written straight into the cells. The page reads them when a button
  // is pressed, so no change notice is needed for the save to see them.
  grid->SetCellText(u"成品仓", 0, u"cCangKuNew");
  grid->SetCellText(u"成品仓", 1, u"cCangKuNew");
  // The quotes in the memo check that it is escaped on its way to the service; it is read back
  // unchanged from the saved document further down.
  page->SetDlgItemText(CDlgKCProinvtrans::IDC_TRANSFER_MEMO, u"补\"成品\"仓");
  page->SetDlgItemText(CDlgKCProinvtrans::IDC_TRANSFER_HANDLER, u"王仓管");
  // Copied now because a successful confirm replaces the header's code with that of the next
  // document.
  const CString code = page->Header().cTransferCode;
  // Taken as a baseline, so the check after the confirm is about the 2 + 1 = 3 pieces of this
  // document, whatever 成品仓 held before. A仓 and B仓 are checked against fixed numbers instead, so
  // this test needs their C01 M stock untouched.
  const int inFinished = Pieces(u"C01", u"M", u"成品仓");
  // The refusal tip from the 5 pieces is cleared, so that LastTip below reads what the save says.
  CloseTips();
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_SAVE);
  EXPECT_EQ(LastTip(), u"保存成功！");
  // Saved, not moved: the lines are there, unconfirmed, and the stock is as it was.
  TransferQueryBody query;
  query.factory = theApp().g_factoryCode;
  query.withExact = true;
  // An exact match on the code counts the document's lines: 2, one per filled row, which shows
  // that the three blank rows were not sent.
  query.exact = {{u"cTransferCode", code}};
  EXPECT_EQ(CDBProinvtransRecordsList::RequestCount(query.CountBody()), 2);
  // The same query object is turned round to ask for documents: the exact part is switched off and
  // the code goes into the fuzzy part. The two lines now come back as one document.
  query.withExact = false;
  query.fuzzy = {{u"cTransferCode", code}};
  CDBProinvtransRecordList headers;
  ASSERT_TRUE(headers.RequestPage(query.PageBody(1, 10)));
  ASSERT_EQ(headers.GetCount(), 1);
  EXPECT_EQ(headers.GetAtIndex(0)->isCheck, 0);
  EXPECT_EQ(headers.GetAtIndex(0)->cMemo, CString(u"补\"成品\"仓"));
  EXPECT_EQ(Pieces(u"C01", u"M", u"A仓"), 9);
  EXPECT_EQ(Pieces(u"C01", u"M", u"B仓"), 3);

  // The confirm shows the same words as the save did, so the tip alone would not prove it ran. The
  // stock figures below do: 9 - 2 = 7 and 3 - 1 = 2.
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_CONFIRM);
  EXPECT_EQ(LastTip(), u"保存成功！");
  EXPECT_EQ(Pieces(u"C01", u"M", u"A仓"), 7);
  EXPECT_EQ(Pieces(u"C01", u"M", u"B仓"), 2);
  EXPECT_EQ(Pieces(u"C01", u"M", u"成品仓"), inFinished + 3);
  // The page starts the next document: a new code, empty memo and handler, five blank rows.
  CString next, memo, handler;
  page->GetDlgItemText(CDlgKCProinvtrans::IDC_TRANSFER_CODE, next);
  page->GetDlgItemText(CDlgKCProinvtrans::IDC_TRANSFER_MEMO, memo);
  page->GetDlgItemText(CDlgKCProinvtrans::IDC_TRANSFER_HANDLER, handler);
  EXPECT_NE(next, code);
  EXPECT_EQ(memo, CString());
  EXPECT_EQ(handler, CString());
  // This is already the header of the next document, so 0 here does not mean that the confirm
  // failed.
  EXPECT_EQ(page->Header().isCheck, 0);
  EXPECT_EQ(grid->GetDataRowCount(), 5);
}

TEST_F(TransferPagesE2eTest, ARefusedConfirmShowsTheServicesReasonAndLeavesTheDocumentUnconfirmed) {
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  FillFromLookup(*page);
  // The stock the page read is out of date: the row says 50, the service holds less.
  grid->SetCellText(u"50", 1, u"nStockNum");
  Type(*page, 1, u"nJianshu", u"20");
  grid->SetCellText(u"成品仓", 1, u"cCangKuNew");
  // FillFromLookup leaves row 0 with 0 pieces, which the page would refuse before sending
  // anything. A row without a style is skipped, so only row 1 counts.
  grid->SetCellText(CString(), 0, u"cKuanhao");  // row 0 left out
  const CString code = page->Header().cTransferCode;
  // Read before the confirm because the refusal quotes the number held. It is not written as a
  // fixed 3, since an earlier test may have moved a piece out of B仓.
  const int held = Pieces(u"C01", u"M", u"B仓");
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_CONFIRM);
  CString refusal;
  refusal.Format(u"调出仓库存不足(%d)", held);
  // Searched for and not compared whole, because the tip also holds the text of the line that was
  // refused.
  EXPECT_NE(LastTip().Find(refusal), -1) << LastTip().ToUtf8();
  EXPECT_NE(LastTip().Find(u"原仓库:B仓"), -1) << "the line follows the message";
  EXPECT_EQ(page->Header().isCheck, 0);
  EXPECT_EQ(page->Header().cChecker, CString());
  // The code staying the same shows that the page did not go on to the next document, and the
  // stock below shows that no part of the transfer was applied.
  EXPECT_EQ(page->Header().cTransferCode, code);
  EXPECT_EQ(Pieces(u"C01", u"M", u"B仓"), held);
}

// A save or confirm that gets no answer says so after "保存失败！", never the bare words.
TEST_F(TransferPagesE2eTest, ASaveOrConfirmWithoutAnAnswerSaysWhy) {
  // Both buttons run against the same held path, because a confirm is sent through the save
  // request too. The round is repeated in full for each button, with a new page and a new held
  // reply.
  for (const UINT button : {CDlgKCProinvtrans::IDC_TRANSFER_SAVE, CDlgKCProinvtrans::IDC_TRANSFER_CONFIRM}) {
    SCOPED_TRACE(button);
    CDlgKCProinvtrans* page = OpenTransfer();
    ASSERT_NE(page, nullptr);
    CDlgBCGGrid* grid = page->GetGridPanel();
    FillFromLookup(*page);
    Type(*page, 1, u"nJianshu", u"1");
    grid->SetCellText(u"成品仓", 1, u"cCangKuNew");
    // Row 0 has no pieces, so it is taken out by clearing its style. Otherwise the page would stop
    // at its own checks and no request would be made.
    grid->SetCellText(CString(), 0, u"cKuanhao");
    // The service holds the save past the client's time-out, then refuses it.
    std::unique_ptr<CStandardResult> held(HttpGetResult(u"/basic/test/next/reply",
                                                        HttpQueryParam(u"path", CString(u"/order/proinvtrans/save")) +
                                                            HttpQueryParam(u"ms", 2500) +
                                                            HttpQueryParam(u"mesg", u"测试拒绝"),
                                                        FALSE, u""));
    ASSERT_TRUE(held && held->IsSuccess());
    // The short time-outs cover the click alone. They are set after the lookup has loaded and the
    // hold is in place, and put back before the checks, so the next round opens its page with the
    // normal settings.
    const CHttpSettings settings = GetHttpSettings();
    UseTimeouts(2000, 800);
    Click(*page, button);
    SetHttpSettings(settings);
    EXPECT_EQ(LastTip(), u"保存失败！网络异常-28");
    EXPECT_EQ(page->Header().isCheck, 0);
    // The frame is closed so that the next round starts with a new page, not with the rows this
    // one filled.
    CloseFrame();
  }
}

TEST_F(TransferPagesE2eTest, TheChecksBeforeASaveStopAtTheFirstFault) {
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  // The cases build on each other: each rows function changes the grid as the previous case left
  // it. Exactly one of tip and message is set and the other is null, and the loop uses that to
  // tell which kind of answer to expect.
  struct Case {
    const char* what;
    std::function<void()> rows;
    const char16_t* tip;      // a red tip
    const char16_t* message;  // or a message box
  } cases[] = {
      {"blank rows only", [] {}, u"无有效数据！", nullptr},
      {"no pieces", [&] { grid->SetCellText(u"成品仓", 0, u"cCangKuNew"); }, u"存在无效件数，请返回重新填写！",
       nullptr},
      {"no target",
       [&] {
         grid->SetCellText(u"1", 0, u"nJianshu");
         grid->SetCellText(CString(), 0, u"cCangKuNew");
       },
       u"【调拨仓库】字段不能为空，请返回填写！", nullptr},
      {"the target is the source", [&] { grid->SetCellText(u"A仓", 0, u"cCangKuNew"); },
       u"【调拨仓库】不能与【原仓库】相同，请返回修改！", nullptr},
      {"the same stock row twice to one target",
       [&] {
         // Row 1 is turned into a second A仓 row with the same stock and target as row 0. It also
         // gets a piece, because with 0 pieces the earlier check would stop the save before the
         // duplicate is noticed.
         grid->SetCellText(u"A仓", 1, u"cCangKu");
         grid->SetCellText(u"9", 1, u"nStockNum");
         grid->SetCellText(u"成品仓", 0, u"cCangKuNew");
         grid->SetCellText(u"成品仓", 1, u"cCangKuNew");
         grid->SetCellText(u"1", 1, u"nJianshu");
       },
       nullptr, u"相同库存新仓库只允许调拨一次，请返回修改数据！"},
  };
  // The lookup is run once, just before the first case that needs filled rows. The last case has
  // no tip and so never triggers the fill itself; it depends on an earlier case having done it.
  bool filled = false;
  const int held = Pieces(u"C01", u"M", u"A仓");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tip && CString(c.tip) != u"无有效数据！" && !filled) {
      FillFromLookup(*page);
      filled = true;
    }
    c.rows();
    for (UINT button : {CDlgKCProinvtrans::IDC_TRANSFER_SAVE, CDlgKCProinvtrans::IDC_TRANSFER_CONFIRM}) {
      CloseTips();
      // The responder keeps the boxes of the whole test, so the number before the click is noted
      // and exactly one more is expected after it.
      const size_t boxes = m_responder.MessageTexts().size();
      Click(*page, button);
      if (c.tip) {
        EXPECT_EQ(LastTip(), CString(c.tip));
      } else {
        // ASSERT, because back() on an empty list would be undefined if no box had been shown.
        ASSERT_EQ(m_responder.MessageTexts().size(), boxes + 1);
        EXPECT_EQ(m_responder.MessageTexts().back(), CString(c.message));
      }
    }
  }
  EXPECT_EQ(Pieces(u"C01", u"M", u"A仓"), held) << "nothing was sent";
}

TEST_F(TransferPagesE2eTest, RowsAreDeletedAndAddedAndTheStylePopupSumsEachStyleAndColours) {
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_DELETE_ROW);
  EXPECT_EQ(LastTip(), u"请选择一行删除");
  EXPECT_EQ(grid->GetDataRowCount(), 5);
  // The memos mark rows 1 and 2, so after the deletion it can be seen which row has moved up.
  grid->SetCellText(u"第二行", 1, u"cMemo2");
  grid->SetCellText(u"第三行", 2, u"cMemo2");
  ASSERT_TRUE(grid->SelectRow(1));
  // The row is both selected and ticked, so this test does not tell which of the two the delete
  // button goes by.
  std::vector<int> second{1};
  grid->SetCheckedRows(second, TRUE);
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_DELETE_ROW);
  ASSERT_EQ(grid->GetDataRowCount(), 4);
  EXPECT_EQ(Cell(grid, 1, u"cMemo2"), CString(u"第三行"));
  GridTableMap rows;
  grid->GetTableData(rows);
  // The keys of the table data are row numbers. After one of five rows is deleted the highest key
  // must be 3, for keys 0 to 3; a 4 would mean that the rows were not renumbered.
  EXPECT_EQ(rows.rbegin()->first, 3);
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_ADD_ROW);
  EXPECT_EQ(grid->GetDataRowCount(), 5);

  GridTableMap candidates;
  // The candidates cover more than this style, so the loop below picks its rows out. They are met
  // in key order, which is the order in which the pieces are compared.
  ASSERT_GT(page->GetStyleCandidates(candidates), 0);
  std::vector<CString> pieces;
  for (const auto& [key, row] : candidates)
    if (row.at(u"cKuanhao").m_strText == kStyle) pieces.push_back(row.at(u"nJianshu").m_strText);
  ASSERT_EQ(pieces.size(), 3u) << "one row per colours of the style, in first-appearance order";
  // C01 over every warehouse, size and dye lot: 36 in A仓, 3 in B仓 and 4 in 成品仓 less what
  // the earlier tests of the suite moved between them (nothing leaves the three).
  EXPECT_EQ(pieces[0], CString(u"43"));
  EXPECT_EQ(pieces[1], CString(u"40"));
}

// The warehouse cell's drop-down through the page: 添加 and 删除 run the dictionary's dialogs from
// the frame, and the drop-down and the typed completion of any cell then follow the service.
TEST_F(TransferPagesE2eTest, TheWarehouseDropDownAddsAndDeletesWarehouses) {
  // The application's start-up gives the grids its dictionary categories.
  InstallInputGridHooks();
  // A guard object, so that the grid services are cleared even when an ASSERT returns from the
  // test early.
  struct Restore {
    ~Restore() { SetInputGridServices({}); }
  } restore;
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"cCangKuNew"));
  // Looks the item up at every use, so no item pointer is kept while the drop-down and its dialogs
  // come and go.
  const auto cell = [&](int row) { return grid->GetGrid()->GetRow(row)->GetItem(column); };
  const auto open = [&] {
    CDlgDictionaryDropDown_Edit* dropDown = transfertest::OpenWarehouseDropDown(cell(0));
    PumpEvents();
    return dropDown;
  };
  // Opens the drop-down, looks for the name and closes it again, so each answer comes from a newly
  // opened list. It returns a value and so can only EXPECT; the null test before FindItem keeps a
  // failed opening from crashing.
  const auto offered = [&](const CString& name) {
    CDlgDictionaryDropDown_Edit* dropDown = open();
    EXPECT_NE(dropDown, nullptr);
    const bool found = dropDown && dropDown->FindItem(name);
    transfertest::CloseWarehouseDropDown(cell(0));
    PumpEvents();
    return found;
  };
  // Asks the service itself, apart from the grid. Together with offered() it separates a name that
  // was not stored from one that was stored but not shown.
  const auto onService = [](const CString& name) {
    CDBDataDicList entries;
    EXPECT_TRUE(entries.RequestList(u"仓库列表", CString()));
    for (int i = 0; i < entries.GetCount(); ++i)
      if (entries.GetAtIndex(i)->cTreeName == name) return true;
    return false;
  };
  // Leaves the drop-down for the pressed button to deal with. The answer to the dialog it opens
  // has to be queued before press is called.
  const auto press = [&](UINT button) {
    CDlgDictionaryDropDown_Edit* dropDown = open();
    ASSERT_NE(dropDown, nullptr);
    ASSERT_TRUE(dropDown->m_btnAdd.IsWindowVisible() && dropDown->m_btnDelete.IsWindowVisible());
    dropDown->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    PumpEvents();
  };
  // A name that is not offered at the start, as the check below confirms. The test deletes it
  // again at its end, so a complete run leaves the dictionary as it was.
  const CString added = u"丁仓";
  EXPECT_TRUE(offered(u"成品仓"));
  EXPECT_FALSE(offered(added));

  // 添加: the name typed in the add dialog reaches the service and is offered afterwards.
  m_responder.AnswerDialog(u"CTipDlgDictionary", IDOK, [&](CWnd& dialog) {
    dynamic_cast<CTipDlgDictionary&>(dialog).m_editName.SetWindowText(added);
    return IDOK;
  });
  press(IDC_DIC_ADD);
  // The dialog may come up after the button message has returned. No pending answers means that it
  // was shown and answered, and only then do the checks below make sense.
  ASSERT_TRUE(WaitUntil([&] { return m_responder.Pending() == 0; })) << "the add dialog was shown";
  PumpEvents();
  EXPECT_FALSE(transfertest::IsWarehouseDropDownOpen(cell(0))) << "the drop-down closes for the add dialog";
  EXPECT_TRUE(onService(added));
  EXPECT_TRUE(offered(added));
  CString full;
  // Another cell than the one whose drop-down was used, to show that the new name reaches the
  // whole column. The result is negative when nothing matches, as checked after the deletion.
  EXPECT_GE(transfertest::CompleteWarehouse(cell(1), u"丁", full), 0);
  EXPECT_EQ(full, added) << "a cell's typing completes to it";

  // 删除: the entry ticked in the delete dialog leaves the service and the drop-down.
  bool ticked = false;
  m_responder.AnswerDialog(u"TipDlgDictionaryDel", IDCANCEL, [&](CWnd& dialog) {
    auto& del = dynamic_cast<TipDlgDictionaryDel&>(dialog);
    // The warehouses are the children of the root item, so the walk starts at its first child and
    // goes along the siblings.
    const HTREEITEM root = del.m_tree.GetRootItem();
    for (HTREEITEM item = del.m_tree.GetChildItem(root); item; item = del.m_tree.GetNextSiblingItem(item))
      if (del.m_tree.GetItemText(item) == added) {
        del.m_tree.SetCheck(item, TRUE);
        ticked = true;
      }
    // Older tips are closed first, then the deletion is made with the dialog's own button. The
    // dialog itself is left with IDCANCEL, which does not undo what the button did.
    CloseTips();
    del.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DIC_DEL_DELETE, BN_CLICKED), 0);
    return IDCANCEL;
  });
  press(IDC_DIC_DELETE);
  ASSERT_TRUE(WaitUntil([&] { return m_responder.Pending() == 0; })) << "the delete dialog was shown";
  PumpEvents();
  EXPECT_TRUE(ticked) << "the delete dialog listed the added warehouse";
  EXPECT_EQ(LastTip(), u"删除成功！");
  EXPECT_FALSE(onService(added));
  EXPECT_FALSE(offered(added));
  EXPECT_TRUE(offered(u"成品仓")) << "the others stay";
  EXPECT_LT(transfertest::CompleteWarehouse(cell(2), u"丁", full), 0);
}

TEST_F(TransferPagesE2eTest, CancelAsksFirstThenKeepsTheTransferAsCancelled) {
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  const CString code = page->Header().cTransferCode;
  // The answer is queued first because the message box blocks the click. After No the code is
  // unchanged, so the document is still the current one.
  m_responder.AnswerMessageBox(IDNO);
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_CANCEL);
  EXPECT_EQ(page->Header().cTransferCode, code);
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_CANCEL);
  EXPECT_EQ(LastTip(), u"取消成功！");
  // After Yes the page holds a different code: it has moved on to a new document.
  EXPECT_NE(page->Header().cTransferCode, code);
  // A confirmed transfer is not cancelled.
  CDBProinvtransRecord confirmed;
  confirmed.cTransferCode = u"DB20261215001";
  EXPECT_FALSE(confirmed.RequestCancel());
}

// ---- the stock lookup ---------------------------------------------------------------------------

class TransferLookupE2eTest : public TransferPagesE2eTest {
 protected:
  // The lookup is created as a child of the frame, so the frame must be open first. If that fails,
  // the ASSERT keeps the test body from running.
  void SetUp() override {
    TransferPagesE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
  }
  void TearDown() override {
    // The dialog goes before the frame that is its parent, and its window before its object. The
    // handle is checked because a test may already have destroyed the window itself.
    if (m_lookup && m_lookup->GetSafeHwnd()) m_lookup->DestroyWindow();
    m_lookup.reset();
    TransferPagesE2eTest::TearDown();
  }
  CDlgKCProinvtransList& Lookup(const CString& style) {
    // The previous dialog is destroyed here, so references and grid pointers from an earlier call
    // are dead after the next one. Row numbers copied out of it can still be used.
    if (m_lookup && m_lookup->GetSafeHwnd()) m_lookup->DestroyWindow();
    m_lookup = std::make_unique<CDlgKCProinvtransList>(m_frame.get());
    // The style is set before Create because the rows are loaded while the dialog opens: tests
    // read the grid straight after this call without waiting. The dialog is not modal, so its
    // choice can be examined after OK.
    m_lookup->m_strStyle = style;
    EXPECT_TRUE(m_lookup->Create(CDlgKCProinvtransList::IDD, m_frame.get()));
    m_lookup->ShowWindow(SW_SHOW);
    return *m_lookup;
  }
  static TransferPictureFile Picture(const std::string& key, const std::string& name, const CString& md5) {
    // The key is simply prefix and name joined, so the prefix must end with a slash. The digest is
    // what a cached copy is compared with.
    return {0, CString::FromUtf8(key + name), CString::FromUtf8(name), md5};
  }
  static CString Md5Of(const std::string& content) {
    CMD5 md5;
    md5.Update(content.data(), content.size());
    return md5.ToString();
  }
  static void Cache(const CString& folder, const char* name, const std::string& content) {
    // The folder has to end with a separator because the name is appended to it directly. The
    // stream is a temporary that closes at the end of its statement, so the file is complete
    // before a worker can read it.
    std::filesystem::create_directories(DiskPath(folder));
    std::ofstream(DiskPath(folder + CString::FromUtf8(name)), std::ios::binary) << content;
  }
};

TEST_F(TransferLookupE2eTest, TheStyleListsItsRowsInEveryWarehouseAndHandsBackTheChosenOnes) {
  CDlgKCProinvtransList& lookup = Lookup(kStyle);
  CDlgBCGGrid* grid = lookup.GetGridPanel();
  ASSERT_EQ(grid->GetDataRowCount(), 25) << "12 in A仓, 1 in B仓, 12 in 成品仓";
  const std::vector<int> two = RowsOf(grid, {u"A仓", u"B仓"}, u"M");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(Cell(grid, two[0], u"nJianshu"), CString(u"9"));
  EXPECT_EQ(Cell(grid, two[1], u"nJianshu"), CString(u"3"));
  // Three ticked come back in row order.
  std::vector<int> three = {two[1], 0, two[0]};
  grid->SetCheckedRows(three, TRUE);
  lookup.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  const GridTableMap chosen = lookup.GetSelectedRows();
  ASSERT_EQ(chosen.size(), 3u);
  std::vector<int> sorted = three;
  std::sort(sorted.begin(), sorted.end());
  // A map is walked in ascending key order, so its entries are compared one by one with the sorted
  // row numbers.
  auto at = chosen.begin();
  for (int row : sorted) EXPECT_EQ((at++)->second.at(u"cCangKu").m_strText, Cell(grid, row, u"cCangKu"));
  // With nothing ticked the selected row is chosen.
  CDlgKCProinvtransList& again = Lookup(kStyle);
  // The row number found in the first dialog is still right, because the same style lists the same
  // rows again.
  ASSERT_TRUE(again.GetGridPanel()->SelectRow(two[1]));
  again.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_EQ(again.GetSelectedRows().size(), 1u);
  EXPECT_EQ(again.GetSelectedRows().begin()->second.at(u"cCangKu").m_strText, CString(u"B仓"));
  // The placement is kept under the dialog's section.
  std::ifstream ini(DiskPath(theApp().m_strDlgPosIniPath), std::ios::binary);
  // The extra brackets round the first iterator keep this from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[CDlgKCProinvtransList]"), std::string::npos);
}

TEST_F(TransferLookupE2eTest, AStyleWithoutStockSaysSoAndNothingCanBeChosen) {
  CDlgKCProinvtransList& lookup = Lookup(u"无此款");
  EXPECT_EQ(LastTip(), u"该款号无库存数据!");
  EXPECT_EQ(lookup.GetGridPanel()->GetDataRowCount(), 0);
  CloseTips();
  // OK on an empty list gives another tip than the missing stock did, which is why the first tip
  // is closed beforehand.
  lookup.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(LastTip(), u"请选中一行数据！");
  EXPECT_TRUE(lookup.GetSafeHwnd() && lookup.IsWindowVisible()) << "the dialog stays open";
  EXPECT_TRUE(lookup.GetSelectedRows().empty());
}

TEST_F(TransferLookupE2eTest, OpeningTheStyleFetchesItsMainPictureOrKeepsTheCachedCopy) {
  const CString folder = CDlgKCProinvtransList::StylePictureFolder(kStyle);
  ASSERT_FALSE(folder.IsEmpty());
  const auto front = DiskPath(folder + u"kt-db-front.jpg");
  // Makes sure the picture has to be fetched; removing a file that is not there is no error.
  std::filesystem::remove(front);
  {
    // Not cached: the style's main picture comes from storage into its folder and onto every row.
    CDlgKCProinvtransList& lookup = Lookup(kStyle);
    ASSERT_TRUE(WaitUntil([&] { return lookup.PicturesDone(); }));
    // PicturesDone tells that the worker has finished, not that the rows show its result. Pumping
    // lets the messages it left reach the grid first.
    PumpEvents();
    std::ifstream in(front, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "transfer style front picture");
    CDlgBCGGrid* grid = lookup.GetGridPanel();
    ASSERT_GT(grid->GetDataRowCount(), 0);
    for (int row = 0; row < grid->GetDataRowCount(); ++row)
      EXPECT_NE(Cell(grid, row, u"cMainPic").Find(u"kt-db-front.jpg"), -1) << row;
  }
  // Cached: the stored digest is in upper case and still matches the copy, which is not fetched
  // again (its time stays).
  const auto old = std::filesystem::last_write_time(front) - std::chrono::hours(24);
  std::filesystem::last_write_time(front, old);
  CDlgKCProinvtransList& again = Lookup(kStyle);
  ASSERT_TRUE(WaitUntil([&] { return again.PicturesDone(); }));
  PumpEvents();
  EXPECT_EQ(std::filesystem::last_write_time(front), old);
  EXPECT_NE(Cell(again.GetGridPanel(), 0, u"cMainPic").Find(u"kt-db-front.jpg"), -1);
}

TEST_F(TransferLookupE2eTest, PicturesOfOtherStylesOrClimbingPathsAreNotWritten) {
  CDlgKCProinvtransList& lookup = Lookup(kStyle);
  // The dialog starts a worker of its own when it opens. It has to finish first, so that the front
  // picture is on the rows and later changes can come only from the list given below.
  ASSERT_TRUE(WaitUntil([&] { return lookup.PicturesDone(); }));
  PumpEvents();
  CDlgBCGGrid* grid = lookup.GetGridPanel();
  const CString folder = CDlgKCProinvtransList::StylePictureFolder(kStyle);
  // Another style's cached picture and a path that climbs out of the folder reach no row of this
  // style and write nothing.
  const CString other = CDlgKCProinvtransList::StylePictureFolder(u"KS-2024-001");
  // The other style's file is in the cache and its digest matches, so it needs no download.
  // Nothing but the comparison of styles keeps it off these rows.
  Cache(other, "other.jpg", "other");
  lookup.StartPictureWorker(
      {Picture("FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/款式库/KS-2024-001/图片文件/", "other.jpg", Md5Of("other")),
       Picture("FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/款式库/../图片文件/", "x.jpg", Md5Of("x"))});
  ASSERT_TRUE(WaitUntil([&] { return lookup.PicturesDone(); }));
  PumpEvents();
  for (int row = 0; row < grid->GetDataRowCount(); ++row) {
    EXPECT_EQ(Cell(grid, row, u"cMainPic").Find(u"other.jpg"), -1) << row;
    // The rows must also keep the picture they had; a rejected entry does not clear it.
    EXPECT_NE(Cell(grid, row, u"cMainPic").Find(u"kt-db-front.jpg"), -1) << row;
  }
  EXPECT_FALSE(std::filesystem::exists(DiskPath(folder).parent_path().parent_path() / "x.jpg"));
}

TEST_F(TransferLookupE2eTest, APictureReachesEveryRowOfItsStyleAfterTheRowsAreShownAgain) {
  CDlgKCProinvtransList& lookup = Lookup(kStyle);
  // Waits for the dialog's own worker, so it cannot put the front picture on the rows that are
  // about to be shown.
  ASSERT_TRUE(WaitUntil([&] { return lookup.PicturesDone(); }));
  // Rows of two styles, interleaved, shown in place of the loaded ones.
  const CString other = u"KS-2024-001";
  GridTableMap rows;
  // Keys 0, 2 and 4 get this style, 1 and 3 the other. With the styles interleaved, a picture
  // placed by position or only on the first row would fail the checks at the end.
  for (int key = 0; key < 5; ++key) {
    GridRowMap row;
    GridRowSetCell(row, u"cKuanhao", key % 2 == 0 ? CString(kStyle) : other);
    GridRowSetCell(row, u"cMainPic", CString());
    rows.emplace(key, std::move(row));
  }
  lookup.ShowRows(std::move(rows));
  CDlgBCGGrid* grid = lookup.GetGridPanel();
  ASSERT_EQ(grid->GetDataRowCount(), 5);
  // Both files are cached with matching digests, so the test is about handing pictures to rows and
  // does not depend on storage.
  Cache(CDlgKCProinvtransList::StylePictureFolder(kStyle), "kt-db-side.jpg", "side");
  Cache(CDlgKCProinvtransList::StylePictureFolder(other), "ks-front.jpg", "ks");
  lookup.StartPictureWorker(
      {Picture(kPictureKey, "kt-db-side.jpg", Md5Of("side")),
       Picture("FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/款式库/KS-2024-001/图片文件/", "ks-front.jpg", Md5Of("ks"))});
  ASSERT_TRUE(WaitUntil([&] { return lookup.PicturesDone(); }));
  PumpEvents();
  for (int row = 0; row < 5; ++row) {
    const CString picture = Cell(grid, row, u"cMainPic");
    EXPECT_NE(picture.Find(row % 2 == 0 ? u"kt-db-side.jpg" : u"ks-front.jpg"), -1) << row;
    EXPECT_EQ(picture.Find(row % 2 == 0 ? u"ks-front.jpg" : u"kt-db-side.jpg"), -1) << row;
  }
}

TEST_F(TransferLookupE2eTest, ClosingWhilePicturesLoadIsSafe) {
  CDlgKCProinvtransList& lookup = Lookup(kStyle);
  std::vector<TransferPictureFile> many;
  // The digests are those of the texts 0 to 39, so no cached copy of the picture can match and
  // none of the 40 entries can be settled by finding it.
  for (int i = 0; i < 40; ++i) many.push_back(Picture(kPictureKey, "kt-db-front.jpg", Md5Of(std::to_string(i))));
  lookup.StartPictureWorker(many);
  // Closed with no wait in between, while the dialog's own worker may still be busy too.
  // PicturesDone must hold as soon as DestroyWindow returns, so destroying the window has to end
  // the worker.
  lookup.DestroyWindow();
  EXPECT_TRUE(lookup.PicturesDone());
  // Messages that were queued for the destroyed window are run here, so a late one touching the
  // dialog would show within this test.
  PumpEvents();
}

// ---- the transfer records -------------------------------------------------------------------

class TransferRecordsE2eTest : public TransferPagesE2eTest {
 protected:
  CDlgKCProinvtransRecords* OpenRecords() { return OpenPage<CDlgKCProinvtransRecords>(240); }
  void WriteRange(const char* type, const char* start, const char* end) {
    // Appends, so what the file already holds stays. It has to be called before OpenRecords,
    // because the page reads its range when it opens.
    std::ofstream out(m_data->UserFolder() / "Loomdesk.ini", std::ios::binary | std::ios::app);
    out << "[CDlgKCProinvtransRecords]\r\nDATACTRL_TYPE=" << type << "\r\nDATACTRL_START=" << start
        << "\r\nDATACTRL_END=" << end << "\r\n";
  }
  // The filter bar shown, the column's search type set and its text typed.
  static void Filter(CDlgBCGGrid* grid, const char16_t* field, const CString& text, BYTE searchType) {
    // The present table settings are read, changed and written back, so the other columns keep
    // theirs. In the tests below type 0 puts the text into fuzzymatchMap and type 1 treats it as
    // an exact match.
    tag_GridCtrl_TableAtrri attr;
    ASSERT_TRUE(grid->GetTableAttrFromGrid(attr));
    attr.isShowSortBar = 1;
    for (auto& [index, column] : attr.mapColumns)
      if (column.strColID == field) column.enSerchType = searchType;
    grid->SetTableAttrEx(attr, 2);
    // The text comes after the settings because they are what show the bar it is typed into.
    ASSERT_TRUE(grid->SetColumnFilterText(text, field));
  }
  static CString Codes(CDlgBCGGrid* grid) {
    CString codes;
    // The separator after each code makes one string of the list, so a test can search it for a
    // code without knowing the row.
    for (int row = 0; row < grid->GetDataRowCount(); ++row) codes += Cell(grid, row, u"cTransferCode") + u";";
    return codes;
  }
};

TEST_F(TransferRecordsE2eTest, TheRangeIsRestoredAndAuditedDocumentsAreListedUnlessAskedOtherwise) {
  WriteRange("2026-12-01 - 2026-12-31", "2026-12-01", "2026-12-31");
  CDlgKCProinvtransRecords* page = OpenRecords();
  ASSERT_NE(page, nullptr);
  CString caption;
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"2026-12-01 - 2026-12-31"));
  CDlgBCGGrid* records = page->GetRecordGrid();
  // Audited only: the two confirmed seed transfers, not 陈文员's saved one.
  EXPECT_NE(page->LastRecordBody().Find(u"\"isCheck\": 1"), -1);
  EXPECT_NE(Codes(records).Find(u"DB20261215001"), -1);
  EXPECT_EQ(Codes(records).Find(u"DB20261216001"), -1);
  for (int row = 0; row < records->GetDataRowCount(); ++row)
    EXPECT_EQ(Cell(records, row, u"isCheck"), CString(u"已审核"));
  // SetCheck changes the box without a click notice, so Click sends the command that makes the
  // page search again.
  page->m_checkUnaudited.SetCheck(BST_CHECKED);
  Click(*page, CDlgKCProinvtransRecords::IDC_TRANSFER_RECORDS_UNAUDITED);
  // The condition is left out altogether instead of being sent as 0, so audited and unaudited
  // documents are both listed.
  EXPECT_EQ(page->LastRecordBody().Find(u"isCheck"), -1);
  EXPECT_NE(Codes(records).Find(u"DB20261216001"), -1);
  // With no document selected the lines of every document of the range are listed.
  EXPECT_EQ(page->GetLinesGrid()->GetDataRowCount(), 15);
  EXPECT_NE(page->LastLinesBody().Find(u"\"sDateBegin\": \"2026-12-01\",\"sDateEnd\": \"2026-12-31\""), -1);
  loom::ui::testing::SaveScreenshot(*m_frame, "transfer_records");
  // The range is written back when the page closes.
  page->m_btnRange.SetWindowText(u"全部");
  CloseFrame();
  CString type;
  ReadIniString(kTransferRecordsSection, u"DATACTRL_TYPE", type);
  EXPECT_EQ(type, CString(u"全部"));
}

TEST_F(TransferRecordsE2eTest, AMissingRangeIsEverythingAndPagesBeyondTheLastGoBackToTheFirst) {
  CDlgKCProinvtransRecords* page = OpenRecords();
  ASSERT_NE(page, nullptr);
  CString caption;
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));
  // Page 9 is asked for while there is one page. The answer's page count sends the page back to
  // page 1 instead of showing an empty table.
  page->SearchRecords(9);
  EXPECT_EQ(page->RecordPaging().nCurPage, 1);
  EXPECT_EQ(page->RecordPaging().nPageCount, 1);
  // A filter no document matches: count 0 is page 1 of 1; a quote keeps the body valid.
  Filter(page->GetRecordGrid(), u"cMemo", u"无\"此", 0);
  page->SearchRecords(1);
  EXPECT_EQ(page->GetRecordGrid()->GetDataRowCount(), 0);
  EXPECT_EQ(page->RecordPaging().nPageCount, 1);
  // The quote arrives escaped, and the audited condition shares the map with the filter. The whole
  // piece of text is compared, so the order of the two entries and the spacing matter.
  EXPECT_NE(page->LastRecordBody().Find(u"\"fuzzymatchMap\": {\"cMemo\": \"无\\\"此\",\"isCheck\": 1}"), -1)
      << page->LastRecordBody().ToUtf8();
  // An exact-type text is not sent for documents; for lines it goes into exactMatchMap.
  Filter(page->GetRecordGrid(), u"cMemo", u"无\"此", 1);
  page->SearchRecords(1);
  EXPECT_EQ(page->LastRecordBody().Find(u"cMemo"), -1) << page->LastRecordBody().ToUtf8();
  // The same text matched no document a moment ago. Rows coming back now show that the filter
  // really was left out of the request.
  EXPECT_GT(page->GetRecordGrid()->GetDataRowCount(), 0);
  Filter(page->GetRecordGrid(), u"cMemo", CString(), 0);
  Filter(page->GetLinesGrid(), u"cKuanhao", kStyle, 1);
  page->SearchRecordLines(1);
  EXPECT_NE(page->LastLinesBody().Find(u"\"exactMatchMap\": {\"cKuanhao\": \"KT-2026-DB\"}"), -1)
      << page->LastLinesBody().ToUtf8();
  // 14 of the 15 lines listed for everything belong to this style.
  EXPECT_EQ(page->GetLinesGrid()->GetDataRowCount(), 14);
  Filter(page->GetLinesGrid(), u"cKuanhao", CString(), 0);
  // Lets anything the filter changes have queued run before the number of searches is taken as a
  // base.
  PumpEvents();
  // A page asked by the lines panel: the block taken, the search run after the notice (4025).
  const int searches = page->LinesSearches();
  GridPageInfo next{0, 15, 2, 2};
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&next),
                    reinterpret_cast<LPARAM>(page->GetLinesGrid()));
  // The page must not search inside the notice, so the counter is still the same right after
  // SendMessage and moves once events are processed.
  EXPECT_EQ(page->LinesSearches(), searches) << "the search runs after the panel's notice";
  ASSERT_TRUE(WaitUntil([&] { return page->LinesSearches() > searches; })) << page->LinesSearches() - searches;
  // 15 lines fit on the table's first page: page 2 is beyond the last and page 1 is shown.
  EXPECT_EQ(page->LinesPaging().nCurPage, 1);
  EXPECT_NE(page->LastLinesBody().Find(u"\"nPage\": 1"), -1);
  // Another panel's notice is not ours.
  CDlgBCGGrid stranger;
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&next), reinterpret_cast<LPARAM>(&stranger));
  PumpEvents();
  EXPECT_EQ(page->LinesSearches(), searches + 1);
}

TEST_F(TransferRecordsE2eTest, ABurstOfSelectionsRunsOneLinesSearchForTheSelectedCode) {
  CDlgKCProinvtransRecords* page = OpenRecords();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* records = page->GetRecordGrid();
  int row = -1;
  for (int r = 0; r < records->GetDataRowCount(); ++r)
    if (Cell(records, r, u"cTransferCode") == u"DB20261215001") row = r;
  ASSERT_GE(row, 0);
  ASSERT_TRUE(records->SelectRow(row));
  // A click, a selection moved with the keys and a ticked box start the timer when they come
  // from the documents panel, not from the lines panel.
  const UINT notices[] = {UM_GRID_CLICK, UM_GRID_SEL_CHANGED, static_cast<UINT>(BCGM_GRID_ROW_CHECKBOX_CLICK),
                          static_cast<UINT>(BCGM_GRID_HEADERCHECKBOX_CLICK)};
  for (UINT notice : notices) {
    page->SendMessage(notice, reinterpret_cast<WPARAM>(records), 0);
    // KillTimer succeeds only when the timer is running, so it serves as the test for it. It also
    // stops the timer, without which the next check, that the lines panel starts none, would find
    // the old one.
    EXPECT_TRUE(page->KillTimer(kTransferLinesTimer)) << notice;
    page->SendMessage(notice, reinterpret_cast<WPARAM>(page->GetLinesGrid()), 0);
    EXPECT_FALSE(page->KillTimer(kTransferLinesTimer)) << notice;
  }
  const int before = page->LinesSearches();
  // Setting a timer again under the same number replaces it, so three notices leave one timer.
  // Calling OnTimer directly then saves waiting for it.
  for (int i = 0; i < 3; ++i) page->SendMessage(notices[i], reinterpret_cast<WPARAM>(records), 0);
  // The timer is the clock: the burst set it three times, it fires once.
  page->OnTimer(kTransferLinesTimer);
  EXPECT_EQ(page->LinesSearches(), before + 1);
  EXPECT_NE(page->LastLinesBody().Find(u"\"fuzzymatchMap\": {\"cTransferCode\": \"DB20261215001\"}"), -1)
      << page->LastLinesBody().ToUtf8();
  EXPECT_EQ(page->GetLinesGrid()->GetDataRowCount(), 12);
  // A real click on another document: its lines follow once the timer fires.
  const int other = row == 0 ? 1 : 0;
  ASSERT_LT(other, records->GetDataRowCount());
  CBCGPGridRow* target = records->GetGrid()->GetRow(other);
  ASSERT_NE(target, nullptr);
  const CPoint at = target->GetRect().CenterPoint();
  // The click goes to the grid's widget at the middle of the row, so the grid finds the row and
  // sends its notices itself, and this time the real timer has to fire. The wait is for exactly
  // one search more.
  QTest::mouseClick(records->GetGrid()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
  ASSERT_TRUE(WaitUntil([&] { return page->LinesSearches() == before + 2; }));
  EXPECT_NE(page->LastLinesBody().Find(u"\"cTransferCode\": \"" + Cell(records, other, u"cTransferCode") + u"\""), -1)
      << page->LastLinesBody().ToUtf8();
}

TEST_F(TransferRecordsE2eTest, TheSplitterMovesTheGridsOnlyOnRelease) {
  CDlgKCProinvtransRecords* page = OpenRecords();
  ASSERT_NE(page, nullptr);
  const CRect start = page->SplitterRect();
  ASSERT_GT(start.Width(), 0);
  CRect grid;
  page->GetRecordGrid()->GetWindowRect(&grid);
  const int width = grid.Width();
  page->OnLButtonDown(0, start.CenterPoint());
  // The strip's left edge is put 3 pixels left of the pointer: 100 - 3 = 97. The strip follows at
  // once while the grids keep their size, so drawing the drag and laying out the page are separate
  // steps.
  page->OnMouseMove(0, CPoint(start.left + 100, start.top + 10));
  page->GetRecordGrid()->GetWindowRect(&grid);
  EXPECT_EQ(grid.Width(), width) << "not while dragging";
  EXPECT_EQ(page->SplitterRect().left, start.left + 97);
  page->OnLButtonUp(0, CPoint(start.left + 100, start.top + 10));
  EXPECT_EQ(page->SplitterRect().left, start.left + 97);
  EXPECT_EQ(page->SplitterRect().Width(), 5);
  page->GetRecordGrid()->GetWindowRect(&grid);
  // The documents grid grows by the same 97 pixels that the strip moved.
  EXPECT_EQ(grid.Width(), width + 97) << "after the release";
  // A press outside the strip drags nothing.
  const CRect kept = page->SplitterRect();
  // 50 pixels to the right of the strip. The move and the release that follow must do nothing
  // without a press on the strip.
  page->OnLButtonDown(0, CPoint(kept.right + 50, kept.top + 10));
  page->OnMouseMove(0, CPoint(kept.right + 150, kept.top + 10));
  page->OnLButtonUp(0, CPoint(kept.right + 150, kept.top + 10));
  EXPECT_EQ(page->SplitterRect(), kept);
}

class TransferPrintE2eTest : public TransferRecordsE2eTest {
 protected:
  void SetUp() override {
    TransferRecordsE2eTest::SetUp();
    // Jobs and the PDF files they produce land in this test's own temporary folder, so counting
    // them counts what this test printed.
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print), 0);
  }
  void TearDown() override {
    // The program's folder outlives the run: no template is left for the next case.
    std::error_code ignored;
    std::filesystem::remove(DiskPath(GetModuleFolderPath(u"\\Rpts\\调拨管理\\调拨单.repx")), ignored);
    TransferRecordsE2eTest::TearDown();
  }
  // Has to run before the page is opened, since the template list is read from the folder then.
  static void InstallTemplate() {
    const CString into = GetModuleFolderPath(u"\\Rpts\\调拨管理\\");
    std::filesystem::create_directories(DiskPath(into));
    std::filesystem::create_directories(DiskPath(into) / "旧模板");  // a folder is no template
    std::filesystem::copy_file(
        loom::testing::BuildFolder() / "data" / "运行库" / "订单模块" / "Rpts" / "调拨管理" / "调拨单.repx",
        DiskPath(into) / "调拨单.repx", std::filesystem::copy_options::overwrite_existing);
    // The trailing backslash is cut off and the name joined on directly, so the settings file is
    // 调拨管理PrinterInfo.ini beside the template folder, not a file inside it.
    WriteIniValue(u"Printer", u"调拨单.repx", u"PDF打印机", into.Left(into.GetLength() - 1) + u"PrinterInfo.ini");
  }
  // Reads the journal again on each call, so it can be polled while a print job is still under
  // way.
  std::vector<std::pair<std::string, std::string>> Jobs() const { return loom::testing::ReadPrintJobs(m_print); }
  TempFolder m_print;
};

TEST_F(TransferPrintE2eTest, WithoutTemplatesNothingIsPrinted) {
  CDlgKCProinvtransRecords* page = OpenRecords();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_comboTemplate.GetCount(), 0);
  page->PrintSelected(FALSE);
  EXPECT_EQ(LastTip(), GetModuleFolderPath(u"\\Rpts\\调拨管理\\") + u"文件不存在！");
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(TransferPrintE2eTest, TheFirstTickedTransferPrintsAllItsLines) {
  InstallTemplate();
  CDlgKCProinvtransRecords* page = OpenRecords();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->m_comboTemplate.GetCount(), 1) << "files only";
  CString name;
  page->m_comboTemplate.GetWindowText(name);
  EXPECT_EQ(name, CString(u"调拨单.repx"));
  CDlgBCGGrid* records = page->GetRecordGrid();
  // The table has no check boxes: the ticks take no hold and the selected transfer is printed.
  int first = -1;
  for (int r = 0; r < records->GetDataRowCount() && first < 0; ++r)
    if (Cell(records, r, u"cTransferCode") == u"DB20261215001") first = r;
  ASSERT_GE(first, 0);
  std::vector<int> ticked;
  for (int r = first; r < records->GetDataRowCount(); ++r) ticked.push_back(r);
  records->SetCheckedRows(ticked, TRUE);
  records->SelectRow(first);
  page->PrintSelected(FALSE);
  // The job is recorded some time after PrintSelected returns, so the journal is polled before its
  // first entry is read.
  ASSERT_TRUE(WaitUntil([&] { return !Jobs().empty(); }));
  EXPECT_EQ(Jobs()[0].second, "成功");
  const std::string printed = page->LastPrintedDataset().ToUtf8();
  loom::testing::ExpectMatchesGolden("print/transfer-bill.golden.xml", printed);
  // The last line number of the bill: all 12 lines of the transfer are in the dataset, the same
  // number the lines table shows for it.
  EXPECT_NE(printed.find("<序号>12</序号>"), std::string::npos);
  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out"))) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  // Turns the PDF into a picture with pdftoppm, which therefore has to be installed where the
  // tests run; a result other than 0 fails the test.
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -singlefile '" + pdfs[0].string() + "' '" +
                         loom::ui::testing::ScreenshotDir() + "/transfer_bill'")
                            .c_str()),
            0);
  // A template that is gone is named.
  std::filesystem::remove(DiskPath(GetModuleFolderPath(u"\\Rpts\\调拨管理\\调拨单.repx")));
  page->PrintSelected(TRUE);
  EXPECT_EQ(LastTip(), GetModuleFolderPath(u"\\Rpts\\调拨管理\\调拨单.repx") + u"文件不存在！");
  EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(TransferPrintE2eTest, WithCheckBoxesTheFirstTickedTransferIsPrintedNotTheSelectedOne) {
  InstallTemplate();
  CDlgKCProinvtransRecords* page = OpenRecords();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* records = page->GetRecordGrid();
  // The user's table setting turns the check boxes on.
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(records->GetTableAttrFromGrid(attr));
  attr.isMultiRowSelect = 1;
  records->SetTableAttrEx(attr, 2);
  // The rows are loaded again after the setting has changed, and the row numbers are looked up
  // only after that.
  page->SearchRecords(1);
  ASSERT_GE(records->GetDataRowCount(), 2);
  int twelve = -1;
  for (int r = 0; r < records->GetDataRowCount(); ++r)
    if (Cell(records, r, u"cTransferCode") == u"DB20261215001") twelve = r;
  ASSERT_GE(twelve, 0);
  const int other = twelve == 0 ? 1 : 0;
  std::vector<int> ticked = {twelve};
  ASSERT_TRUE(records->SetCheckedRows(ticked, TRUE));
  // Ticked and selected rows differ on purpose. The tick comes first, so the test also needs the
  // selection to leave it in place.
  ASSERT_TRUE(records->SelectRow(other));
  page->PrintSelected(FALSE);
  ASSERT_TRUE(WaitUntil([&] { return !Jobs().empty(); }));
  const std::string printed = page->LastPrintedDataset().ToUtf8();
  EXPECT_NE(printed.find("DB20261215001"), std::string::npos);
  EXPECT_NE(printed.find("<序号>12</序号>"), std::string::npos);
  EXPECT_EQ(printed.find(Cell(records, other, u"cTransferCode").ToUtf8()), std::string::npos);
}

// A transfer moves the value and weight with its pieces: the source keeps its share of what is
// left, the target gets the share of what moved.
TEST_F(TransferPagesE2eTest, AConfirmedTransferMovesTheValueAndWeightWithThePieces) {
  // A style of its own, so the figures below can be exact and do not depend on what other tests
  // moved. The test belongs to the first fixture's suite and runs with that suite, although it
  // stands at the end.
  constexpr char16_t kValued[] = u"KT-VAL-01";
  // The 10 pieces come in with a value of 650 and a weight of 5.0 for the whole line, which is 65
  // and 0.5 a piece.
  ASSERT_EQ(HttpPostGetData(
                u"/basic/test/stock/documents/insert",
                uR"([{"header":{"cCode":"RK-KTVAL-1","cType":"RK","cCangKu":"本厂仓库","dDate":"2026-12-18 08:00:00",)"
                uR"("cMaker":"admin","bIsCheck":1},"lines":[{"cKuanhao":"KT-VAL-01","cCusCode":"BC001",)"
                uR"("cCusName":"本厂库存","cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02",)"
                uR"("cMatchClrInfo":"米白","cChiMa":"L","nJianshu":10,"fPrice":650.0,"fWeight":5.0}]}])",
                CString(), TRUE),
            1);
  // Adds up pieces, value and weight in that order, as the tuple is unpacked below. Rows of other
  // warehouses are skipped, and a warehouse without stock gives zeros.
  const auto stockOf = [&](const char16_t* warehouse) {
    CDBSFMgnInventoryList stock;
    stock.RequestPage(kValued, warehouse, 1, 1, 1, 100, CDBListRequestBody());
    std::tuple<int, double, double> sums{0, 0.0, 0.0};
    for (int i = 0; i < stock.GetCount(); ++i) {
      const CDBSFMgnInventory* row = stock.GetAtIndex(i);
      if (row->cCangKu != warehouse) continue;
      std::get<0>(sums) += row->nJianshu;
      std::get<1>(sums) += row->fAllAmount;
      std::get<2>(sums) += row->fAllWeight;
    }
    return sums;
  };
  CDlgKCProinvtrans* page = OpenTransfer();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  // The lookup is answered here and not through FillFromLookup, which expects the A仓 and B仓 rows
  // of the other style.
  m_responder.AnswerDialog(u"CDlgKCProinvtransList", IDOK, [](CWnd& dialog) {
    auto& lookup = dynamic_cast<CDlgKCProinvtransList&>(dialog);
    std::vector<int> rows = RowsOf(lookup.GetGridPanel(), {u"本厂仓库"}, u"L");
    EXPECT_EQ(rows.size(), 1u);
    lookup.GetGridPanel()->SetCheckedRows(rows, TRUE);
    return 0;
  });
  Type(*page, 0, u"cKuanhao", kValued);
  ASSERT_TRUE(WaitUntil([&] { return Cell(grid, 0, u"cCangKu") == u"本厂仓库"; }));
  Type(*page, 0, u"nJianshu", u"4");
  grid->SetCellText(u"成品仓", 0, u"cCangKuNew");
  CloseTips();
  Click(*page, CDlgKCProinvtrans::IDC_TRANSFER_CONFIRM);
  EXPECT_EQ(LastTip(), u"保存成功！");
  // 6 pieces stay with 6 × 65 = 390 and 6 × 0.5 = 3.0. The 4 moved ones bring 4 × 65 = 260 and 4 ×
  // 0.5 = 2.0, so both sides together still give 650 and 5.0.
  const auto [leftPieces, leftAmount, leftWeight] = stockOf(u"本厂仓库");
  EXPECT_EQ(leftPieces, 6);
  EXPECT_DOUBLE_EQ(leftAmount, 390.0);
  EXPECT_DOUBLE_EQ(leftWeight, 3.0);
  const auto [movedPieces, movedAmount, movedWeight] = stockOf(u"成品仓");
  EXPECT_EQ(movedPieces, 4);
  EXPECT_DOUBLE_EQ(movedAmount, 260.0);
  EXPECT_DOUBLE_EQ(movedWeight, 2.0);
}

}  // namespace
