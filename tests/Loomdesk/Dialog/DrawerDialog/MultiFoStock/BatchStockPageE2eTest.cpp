// The batch stock pages against loomserve through the real frame: the four kinds with their
// headers and captions, the document in progress, an order and a style loaded into the entry
// table, the options menu and the size chooser's result, and the lookups of booked and stock
// pieces.
#include <glog/logging.h>

#include <fstream>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBSFMgnRecord.h"
#include "DlgTabMultiForStock.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "MultiFoStockPages.h"
#include "PageE2eTest.h"
#include "PageJumpParams.h"
#include "Speech.h"
#include "StandardResult.h"
#include "UiThreadWait.h"
#include "WaitUntil.h"

namespace {

using loom::testing::PumpEvents;

class BatchStockPageE2eTest : public PageE2eTest {
 protected:
  BatchStockPageE2eTest() : PageE2eTest({.screen = "loom_batch_stock_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterMultiFoStockPages();
  }
  // The kind's section written before the page opens.
  void WriteSettings(const char* section, const std::string& body) {
    std::ofstream out(m_data->UserFolder() / "Loomdesk.ini", std::ios::binary | std::ios::app);
    out << "[" << section << "]\r\n" << body;
  }
  CDlgTabMultiForStock* Open(int function, LPARAM param = 0) {
    if (!m_frame && !OpenFrame()) return nullptr;
    return dynamic_cast<CDlgTabMultiForStock*>(ShowFunction(function, param));
  }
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
  // The user commits a value cell of an input grid, as the grid reports it.
  static void Commit(CDlgTabMultiForStock& page, CJumpGrid& grid, UINT gridId, const CString& key,
                     const CString& text) {
    CBCGPGridRow* row = FindInputGridRow(&grid, key);
    ASSERT_NE(row, nullptr) << key.ToUtf8();
    CBCGPGridItem* item = row->GetItem(1);
    BCGPGRID_ITEM_INFO info;
    info.pItem = item;
    info.nRow = row->GetRowIndex();
    info.nCol = 1;
    page.SendMessage(BCGM_GRID_ITEM_BEGININPLACEEDIT, gridId, reinterpret_cast<LPARAM>(&info));
    item->SetValue(_variant_t(text.GetString()));
    page.SendMessage(BCGM_GRID_ITEM_CHANGED, gridId, reinterpret_cast<LPARAM>(&info));
    PumpEvents();
  }
  static GridTableMap EntryRows(CDlgTabMultiForStock& page) {
    GridTableMap rows;
    page.EntryGrid()->GetTableData(rows);
    return rows;
  }
  // A document of the type with its lines booked through the ledger; its code.
  static CString BookLines(const CString& type, const CString& warehouse, const CString& customer, BOOL verified,
                           const CString& linesJson) {
    CDBSFMgnRecordData header;
    EXPECT_EQ(
        CDBSFMgnRecordData::RequestNewCode(header, type, customer, CString(), warehouse, verified ? 1 : 0, 0, u"admin"),
        1);
    std::unique_ptr<CStandardResult> booked(
        HttpPostGetResult(u"/basic/test/fg/lines/book",
                          u"{\"cCode\":\"" + header.cCode + u"\",\"lines\":" + linesJson + u"}", u"", TRUE));
    EXPECT_TRUE(booked && booked->IsSuccess()) << (booked ? booked->mesg.ToUtf8() : std::string("no reply"));
    return header.cCode;
  }
};

TEST_F(BatchStockPageE2eTest, TheFourKindsOpenWithTheirHeadersCaptionsAndDocument) {
  struct Case {
    int function;
    const char16_t* title;
    std::vector<CString> header;
    const char16_t* records;
    const char16_t* unstocked;
    const char16_t* verify;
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
      EXPECT_EQ(page->DocHeader().cCode, code);
    }
    // The order grid carries the factory's fields: a required one red with " *", a hidden one keyed.
    CBCGPGridRow* required = FindInputGridRow(&page->OrderGrid(), u"cUserDefine2");
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(CString(required->GetItem(0)->FormatItem()), u"自定义2 *");
    CBCGPGridRow* hidden = FindInputGridRow(&page->OrderGrid(), u"cUserDefine3");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsItemVisible());
    if (c.function == 55) loom::ui::testing::SaveScreenshot(*m_frame, "batch_stock_fh_header");
    EXPECT_TRUE(TipTexts().empty()) << c.function;
    CloseFrame();
  }
}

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

TEST_F(BatchStockPageE2eTest, ACustomerOnAShipmentStartsItsDocument) {
  CDlgTabMultiForStock* page = Open(55);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->HeaderGrid(), static_cast<UINT>(page->HeaderGrid().GetDlgCtrlID()), u"cCusCode", u"杭州丝路服饰");
  EXPECT_EQ(page->CusCode(), u"KH001");
  EXPECT_FALSE(GetInputGridValue(&page->HeaderGrid(), u"cCode").IsEmpty());
}

TEST_F(BatchStockPageE2eTest, AnOrderTypedOnStockOutFillsTheEntryTableByColourGroup) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  const GridTableMap rows = EntryRows(*page);
  ASSERT_EQ(rows.size(), 2u) << "one row per colour group";
  EXPECT_EQ(CountCellText(rows.at(0), u"MainColor"), u"C01");
  EXPECT_EQ(CountCellText(rows.at(1), u"MainColor"), u"C03");
  EXPECT_EQ(rows.at(1).at(u"MnJianshu").m_byCellKind, 13) << "a size ordered as 0 is closed on stock-out";
  EXPECT_EQ(rows.at(0).at(u"MnJianshu").m_byCellKind, 0);
  std::vector<CString> captions;
  for (const auto& group : page->EntryHeaderGroups()) captions.push_back(group.caption);
  EXPECT_EQ(captions, (std::vector<CString>{u"S", u"M", u"L"})) << "dictionary order";
  EXPECT_EQ(GetInputGridValue(&page->OrderGrid(), u"cKuanhao"), u"KM-M01");
  EXPECT_EQ(page->OrderTotal(), 80);
  EXPECT_EQ(Text(*page, IDC_STOCK_SUMMARY), u"加工单:80   已出库:0   未出库:80 ");
  EXPECT_TRUE(page->EntryGrid()->IsWindowVisible());

  // A count typed: its weight, the entered total and the amount follow.
  SetInputGridValue(&page->OrderGrid(), u"fPriceSingle", u"0.3333");
  page->EntryGrid()->SetCellText(u"0.35", 0, u"fWeightSingle");
  page->EntryGrid()->SetCellText(u"12", 0, u"SnJianshu");
  page->EntryCellEdited(0, u"SnJianshu");
  CString weight;
  page->EntryGrid()->GetCellText(weight, 0, u"SfWeight");
  EXPECT_DOUBLE_EQ(EntryNumber(weight), 4.2);
  EXPECT_EQ(Text(*page, IDC_STOCK_TOTAL), u"12");
  EXPECT_DOUBLE_EQ(EntryNumber(GetInputGridValue(&page->OrderGrid(), u"fPrice")), 4.0) << "12 x 0.3333 to two decimals";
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

TEST_F(BatchStockPageE2eTest, APresetOrderLoadsAndAShipmentTakesItsCustomer) {
  WriteSettings("MultiForStock_FH", "SHOW_JIANSHU=TRUE\r\n");
  tagPageJumpParam preset;
  preset.nKind = 1;
  preset.strText1 = u"JG20260001";
  CDlgTabMultiForStock* page = Open(55, reinterpret_cast<LPARAM>(&preset));
  ASSERT_NE(page, nullptr);
  PumpEvents();
  EXPECT_EQ(GetInputGridValue(&page->OrderGrid(), u"cCode"), u"JG20260001");
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cCusCode"), u"杭州丝路服饰");
  EXPECT_EQ(page->CusCode(), u"KH001");
  EXPECT_FALSE(GetInputGridValue(&page->HeaderGrid(), u"cCode").IsEmpty());
  const GridTableMap rows = EntryRows(*page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(1).at(u"LnJianshu").m_byCellKind, 13) << "a size the group lacks is closed on shipping";
}

TEST_F(BatchStockPageE2eTest, AStyleOnStockInListsItsStockColoursWithABlankRow) {
  WriteSettings("MultiForStock_RK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(52);
  ASSERT_NE(page, nullptr);
  SetInputGridValue(&page->HeaderGrid(), u"cCangKu", u"二号仓");
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cKuanhao", u"KS-2024-001");
  EXPECT_EQ(page->InputSource(), 1);
  const GridTableMap rows = EntryRows(*page);
  ASSERT_EQ(rows.size(), 3u) << "two colours and a blank row";
  EXPECT_EQ(CountCellText(rows.at(0), u"MainColor"), u"C01");
  EXPECT_EQ(rows.at(0).at(u"MainColor").m_byCellKind, 14) << "stock-in by style picks colours";
  EXPECT_EQ(page->OrderTotal(), 0);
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

  page->RunOption(ID_STOCK_IGNORE_SIZE);
  EXPECT_TRUE(page->IsOptionChecked(ID_STOCK_IGNORE_SIZE));
  std::vector<CString> captions;
  for (const auto& group : page->EntryHeaderGroups()) captions.push_back(group.caption);
  EXPECT_EQ(captions, (std::vector<CString>{u"不分尺码"}));
  EXPECT_FALSE(page->GetDlgItem(IDC_STOCK_SIZES)->IsWindowEnabled());
  page->RunOption(ID_STOCK_INPUT_WEIGHT);
  int column = -1;
  EXPECT_FALSE(page->EntryGrid()->GetFieldColumn(column, u"fAllWeight"));
  EXPECT_TRUE(page->EntryGrid()->GetFieldColumn(column, u"nAllJianshu"));

  loom::speech::RecordingBackEnd mute(false);
  {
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
    theApp().m_pVoice.reset();
  }
  theApp().m_sysSet.sys_AudioTip = 0;

  // Without the count table the scan window goes, and 条码记录 with it.
  page->RunOption(ID_STOCK_SHOW_JIANSHU);
  EXPECT_FALSE(page->Settings().m_bShowBarCode);
  EXPECT_FALSE(page->ScanFrame().IsWindowVisible());
  EXPECT_FALSE(page->GetDlgItem(IDC_STOCK_SCAN_RECORD)->IsWindowEnabled());
  EXPECT_TRUE(page->ScanPane().IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*m_frame, "batch_stock_options");
  CloseFrame();
  std::ifstream in(m_data->UserFolder() / "Loomdesk.ini", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("SHOW_BAR_CODE=FALSE"), std::string::npos);
  EXPECT_NE(saved.find("IGNORE_SIZE=TRUE"), std::string::npos);
  EXPECT_NE(saved.find("INPUT_WEIGHT=FALSE"), std::string::npos);
}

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
  EXPECT_EQ(page->GetOrderDoneCount(), 2) << "the unverified stock-out counts";
  EXPECT_EQ(page->GetStockPieces(u"C01", u"", u"S", u"A仓", u"KM-M01"), 4) << "6 in, 2 booked out";
  EXPECT_EQ(page->GetStockPieces(u"C01", u"", u"S", u"B仓", u"KM-M01"), 0);
  int pieces = 0;
  double weight = 0.0;
  page->GetDoneCountAndWeight(u"C01", u"", u"S", 1, pieces, weight);
  EXPECT_EQ(pieces, 2);
  EXPECT_DOUBLE_EQ(weight, 0.5);
  pieces = 9;
  page->GetDoneCountAndWeight(u"C01", u"", u"S", 0, pieces, weight);
  EXPECT_EQ(pieces, 0) << "without the unverified document nothing is booked";
  EXPECT_EQ(page->GetOrderQuantity(u"C01", u"藏青", u"C02", u"米白", u"M"), 20);
  EXPECT_EQ(page->GetOrderQuantity(u"C01", u"酒红", u"C02", u"米白", u"M"), 0) << "the names must agree";
}

TEST_F(BatchStockPageE2eTest, InputUnstockedNeedsAnOrder) {
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STOCK_INPUT_UNSTOCKED, BN_CLICKED), 0);
  EXPECT_EQ(LastTip(), u"请输入加工单号！");
}

TEST_F(BatchStockPageE2eTest, TheSavedTabNeedsTheDeleteRightAndTheEntryRowsComeBack) {
  WriteSettings("MultiForStock_CK", "SHOW_JIANSHU=TRUE\r\n");
  CDlgTabMultiForStock* page = Open(53);
  ASSERT_NE(page, nullptr);
  Commit(*page, page->OrderGrid(), IDC_STOCK_ORDER_GRID, u"cCode", u"M01");
  page->EntryGrid()->SetCellText(u"3", 0, u"SnJianshu");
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

}  // namespace
