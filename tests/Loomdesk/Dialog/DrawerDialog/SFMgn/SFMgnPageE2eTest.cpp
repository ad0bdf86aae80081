// The send-and-receive host and the stock document pages against loomserve through the real frame:
// the host's entries by right and its jumps, the start-up of each kind, a scanned ticket saved to
// the open stock-in document, the refusals of 保存, and a shipment's automatic stock-out with its
// withdrawal when the shipment is not saved.
#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBListBody.h"
#include "DBMultiInput.h"
#include "DBProductInfo.h"
#include "DBSFMgnInventory.h"
#include "DBSFMgnRecord.h"
#include "DlgDesktop.h"
#include "DlgSFMgn.h"
#include "DlgSendAndReceiveMgn.h"
#include "DlgWeightReceiverNew.h"
#include "FileHelpers.h"
#include "Golden.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "PdfPrinterJournal.h"
#include "PieceWorkPages.h"
#include "RegisteredMessages.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnColourPick.h"
#include "SFMgnPages.h"
#include "SFMgnPickerContext.h"
#include "StandardResult.h"
#include "WaitUntil.h"

namespace {

using loom::testing::PumpEvents;

class SFMgnPageE2eTest : public PageE2eTest {
 protected:
  SFMgnPageE2eTest() : PageE2eTest({.screen = "loom_sfmgn_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    // 收发管理 and the pages it hosts: the stock documents and 工序收发.
    RegisterRuzuzuZoriPages();
    RegisterSFMgnPages();
    RegisterPieceWorkPages();
  }
  void TearDown() override {
    for (const auto& [name, value] : m_restore) SetSetting(name, value);
    PageE2eTest::TearDown();
  }
  // A global setting for this test, set back afterwards.
  void Setting(const CString& name, int value) {
    m_restore.emplace_back(name, 0);
    SetSetting(name, value);
  }
  static void SetSetting(const CString& name, int value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(name, theApp().g_factoryCode, value, u"测试")) << name.ToUtf8();
  }
  CDlgSendAndReceiveMgn* OpenHost(const CString& login = CString()) {
    if (!OpenFrame(login)) return nullptr;
    return dynamic_cast<CDlgSendAndReceiveMgn*>(ShowFunction(43));
  }
  // The host's page of a jump value.
  static CDlgSFMgn* Jump(CDlgSendAndReceiveMgn& host, int value) {
    host.SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&value), 0);
    PumpEvents();
    return dynamic_cast<CDlgSFMgn*>(host.ChildPage());
  }
  static std::vector<CString> BoxEntries(CDlgSendAndReceiveMgn& host) {
    std::vector<CString> entries;
    for (int i = 0; i < host.OperationBox().GetCount(); ++i) {
      CString text;
      host.OperationBox().GetLBText(i, text);
      entries.push_back(text);
    }
    return entries;
  }
  static std::vector<CString> Keys(CJumpGrid* grid) {
    std::vector<CString> keys;
    for (int i = 0; grid && i < grid->GetRowCount(); ++i)
      keys.push_back(grid->GetRow(i)->GetItem(kInputGridKeyColumn)->GetLabel());
    return keys;
  }
  static CString Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  static bool Visible(CWnd& page, UINT id) {
    CWnd* control = page.GetDlgItem(static_cast<int>(id));
    return control && (control->GetStyle() & WS_VISIBLE) != 0;
  }
  // The user typed the value into the entry row (or the header row) and left the cell.
  static void Type(CDlgSFMgn& page, const CString& key, const CString& value, BOOL header = FALSE) {
    CJumpGrid* grid = header ? page.HeaderGrid() : page.EntryGrid();
    CBCGPGridRow* row = FindInputGridRow(grid, key);
    ASSERT_NE(row, nullptr) << key.ToUtf8();
    SetInputGridValue(grid, key, value);
    page.EntryItemChanged(header ? IDC_SFMGN_HEADER_GRID : IDC_SFMGN_ENTRY_GRID, row->GetRowIndex());
    PumpEvents();
  }
  // The user chose an entry type in the box.
  static void ChooseEntryType(CDlgSFMgn& page, int type) {
    auto* types = static_cast<CComboBox*>(page.GetDlgItem(IDC_SFMGN_ENTRY_TYPE));
    types->SetCurSel(type);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SFMGN_ENTRY_TYPE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(types->GetSafeHwnd()));
    EXPECT_EQ(page.EntryType(), type);
  }
  // A document of the type with its lines booked through the ledger; its code.
  static CString BookLines(const CString& type, const CString& warehouse, BOOL verified, const CString& linesJson) {
    CDBSFMgnRecordData header;
    EXPECT_EQ(CDBSFMgnRecordData::RequestNewCode(header, type, CString(), CString(), warehouse, verified ? 1 : 0, 0,
                                                 u"admin"),
              1);
    std::unique_ptr<CStandardResult> booked(
        HttpPostGetResult(u"/basic/test/fg/lines/book",
                          u"{\"cCode\":\"" + header.cCode + u"\",\"lines\":" + linesJson + u"}", u"", TRUE));
    EXPECT_TRUE(booked && booked->IsSuccess()) << (booked ? booked->mesg.ToUtf8() : std::string("no reply"));
    return header.cCode;
  }
  // Verified stock of the seed order M01's first colour pair in a size and warehouse.
  static void StockIn(const CString& warehouse, const CString& size, int pieces) {
    CString lines;
    lines.Format(
        uR"([{"cCode":"M01","cKuanhao":"KM-M01","cMainClrName":"C01","cMainClrInfo":"藏青","cMainClrCylinder":"G1","cMatchClrName":"C02","cMatchClrInfo":"米白","cMatchClrCylinder":"G2","cCusCode":"KH001","cChiMa":"%s","nJianshu":%d}])",
        size.GetString(), pieces);
    BookLines(u"RK", warehouse, TRUE, lines);
  }
  static long long Stock(const CString& size, const CString& warehouse) {
    const std::unique_ptr<CStandardResult> reply =
        CDBMutltiInputTextData::RequestStockPieces(u"C01", u"C02", size, warehouse, u"KM-M01", 0);
    return reply && reply->IsSuccess() ? _wtoi64(reply->data) : -1;
  }
  static void NextRefusal(const CString& path, int nth = 1) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", path) + HttpQueryParam(u"mesg", u"测试拒绝") + HttpQueryParam(u"n", nth), FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // A stock-in page entering by pieces with the order typed into its entry.
  CDlgSFMgn* ManualStockIn(const CString& order) {
    CDlgSendAndReceiveMgn* host = OpenHost();
    CDlgSFMgn* page = host ? Jump(*host, 2) : nullptr;
    if (!page) return nullptr;
    ChooseEntryType(*page, 2);
    m_restore.emplace_back(u"入库管理类型", 0);
    Type(*page, u"cCode", order);
    return page;
  }
  // A shipping page of customer KH001 entering by pieces, with the order M01's first colour pair in
  // the size and n pieces.
  CDlgSFMgn* ShipmentOf(CDlgSendAndReceiveMgn& host, const CString& size, int pieces) {
    CDlgSFMgn* page = Jump(host, 4);
    if (!page) return nullptr;
    Type(*page, u"cCusCode", u"杭州丝路服饰", TRUE);
    EXPECT_EQ(page->CustomerCode(), u"KH001");
    EXPECT_FALSE(page->Document().cCode.IsEmpty());
    ChooseEntryType(*page, 2);
    m_restore.emplace_back(u"发货管理类型", 0);
    Type(*page, u"cCode", u"M01");
    for (const auto& [key, value] : std::vector<std::pair<CString, CString>>{{u"cMainClrName", u"C01"},
                                                                             {u"cMainClrInfo", u"藏青"},
                                                                             {u"cMainClrCylinder", u"G1"},
                                                                             {u"cMatchClrName", u"C02"},
                                                                             {u"cMatchClrCylinder", u"G2"},
                                                                             {u"cChiMa", size}})
      page->SetEntryValue(key, value);
    CString n;
    n.Format(u"%d", pieces);
    page->SetEntryValue(u"nJianshu", n);
    return page;
  }

  static void Click(CWnd& page, UINT id) {
    CWnd* control = page.GetDlgItem(static_cast<int>(id));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control ? control->GetSafeHwnd() : nullptr));
    PumpEvents();
  }
  // Lines of the seed order M01 saved (unbooked) to the page's open document, then shown.
  static void SaveLines(CDlgSFMgn& page, const std::vector<std::tuple<const char16_t*, const char16_t*, int>>& lines,
                        const CString& warehouse = u"A仓") {
    CDBSFMgnRecordsList list;
    for (const auto& [main, size, pieces] : lines) {
      CDBSFMgnRecordsData line;
      line.cCode = u"M01";
      line.cKuanhao = u"KM-M01";
      line.cCusCode = u"KH001";
      line.cMainClrName = main;
      line.cMainClrInfo = CString(main) == u"C01" ? u"藏青" : u"酒红";
      line.cMainClrCylinder = CString(main) == u"C01" ? u"G1" : u"G3";
      line.cMatchClrName = u"C02";
      line.cMatchClrInfo = u"米白";
      line.cMatchClrCylinder = u"G2";
      line.cChiMa = size;
      line.nJianshu = pieces;
      line.fWeight = pieces * 0.3;
      line.fPriceSingle = 40.0;
      line.fPrice = pieces * 40.0;
      list.AddCopy(line);
    }
    CDBSFMgnRecordData header;
    header.Copy(page.Document());
    header.cCangKu = warehouse;
    const auto saved = list.RequestSubmit(header);
    ASSERT_TRUE(saved && saved->IsSuccess()) << (saved ? saved->mesg.ToUtf8() : std::string("no reply"));
    page.LoadDocument(page.CustomerCode());
  }
  std::vector<std::pair<CString, int>> m_restore;
};

TEST_F(SFMgnPageE2eTest, TheHostOffersTheUsersEntriesAndOpensThemOnJumps) {
  // A user with 入库管理 (12) and 发货管理 (28) only.
  ASSERT_TRUE(OpenFrame(u"wenyuan"));
  std::vector<int>& rights = theApp().m_currentUser.m_vecPermitFeatureIds;
  rights.erase(std::remove_if(rights.begin(), rights.end(), [](int id) { return id == 7 || id == 13 || id == 68; }),
               rights.end());
  auto* host = dynamic_cast<CDlgSendAndReceiveMgn*>(ShowFunction(43));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(BoxEntries(*host), (std::vector<CString>{u"入库管理", u"发货管理"}));
  EXPECT_EQ(host->ChildPage(), nullptr) << "no child page until a choice";
  EXPECT_EQ(Jump(*host, 3), nullptr) << "出库管理 is not offered";
  int jump = 0;
  host->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&jump), 0);
  EXPECT_EQ(host->ChildPage(), nullptr) << "工序收发 without right 7";
  CloseFrame();

  host = OpenHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(BoxEntries(*host), (std::vector<CString>{u"工序收发", u"入库管理", u"出库管理", u"发货管理", u"退货管理"}));
  CDlgSFMgn* stockOut = Jump(*host, 3);
  ASSERT_NE(stockOut, nullptr);
  EXPECT_EQ(stockOut->Kind(), 1);
  EXPECT_EQ(Jump(*host, 5), stockOut) << "jump 5 changes nothing";
  EXPECT_EQ(Jump(*host, 9), stockOut);
  loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_host");
  // A key typed on the box reaches the child's key capture.
  MSG key{};
  key.hwnd = host->OperationBox().m_hWnd;
  key.message = WM_CHAR;
  key.wParam = 'q';
  host->PreTranslateMessage(&key);
  EXPECT_EQ(stockOut->CollectedText(), u"q");
  // Hidden, the host lets no page take the scale's readings; shown again, a page with the scale on
  // takes them again, one without it does not.
  m_restore.emplace_back(u"出库使用电子秤", 0);
  stockOut->RunMoreSetting(ID_SFMGN_USE_SCALE);
  ASSERT_EQ(theApp().m_hScaleReceiver, stockOut->m_hWnd);
  host->SendMessage(UM_TAB_HIDDEN);
  EXPECT_EQ(theApp().m_hScaleReceiver, nullptr);
  EXPECT_EQ(host->SendMessage(UM_TAB_ACTIVATED), 1);
  EXPECT_EQ(theApp().m_hScaleReceiver, stockOut->m_hWnd);
  stockOut->RunMoreSetting(ID_SFMGN_USE_SCALE);
  host->SendMessage(UM_TAB_HIDDEN);
  host->SendMessage(UM_TAB_ACTIVATED);
  EXPECT_EQ(theApp().m_hScaleReceiver, nullptr);
  // A field-settings change reaches the child: its rows grid takes the service's new caption.
  CDBGridFieldSetList fields;
  ASSERT_TRUE(fields.RequestListByIndex(SFMgnFieldScreen(1)));
  CDBGridFieldSet* size = fields.FindByFieldName(u"cChiMa");
  ASSERT_NE(size, nullptr);
  const CString caption = size->ShowName;
  size->ShowName = u"尺码九三";
  ASSERT_TRUE(fields.RequestUpdate());
  EXPECT_EQ(host->SendMessage(UM_FIELD_SETTINGS_CHANGED), 1);
  tag_GridCtrl_TableAtrri shown;
  stockOut->RowsGrid()->GetTableAttrFromGrid(shown);
  ASSERT_EQ(shown.mapColumns.count(u"cChiMa"), 1u);
  EXPECT_EQ(shown.mapColumns.at(u"cChiMa").strColShowName, u"尺码九三");
  size->ShowName = caption;
  EXPECT_TRUE(fields.RequestUpdate());
  jump = 0;
  host->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&jump), 0);
  PumpEvents();
  EXPECT_NE(dynamic_cast<CDlgWeightReceiverNew*>(host->ChildPage()), nullptr);
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, EachKindStartsWithItsHeaderCaptionsAndDocument) {
  struct Case {
    int jump;
    std::vector<CString> header;
    const char16_t *search, *verify;
    bool stockQuery, imports, numbered;
  };
  const Case cases[] = {
      {2, {u"cCode", u"cCangKu", u"cMemo"}, u"入库查询", u"审核入库", true, true, true},
      {3, {u"cCode", u"cCangKu", u"cMemo"}, u"出库查询", u"审核出库", true, false, true},
      {4, {u"cCusCode", u"cCode"}, u"发货查询", u"审核发货", false, false, false},
      {6, {u"cCusCode", u"cCode"}, u"退货查询", u"审核退货", false, false, false},
  };
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jump);
    CDlgSFMgn* page = Jump(*host, c.jump);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Keys(page->HeaderGrid()), c.header);
    EXPECT_EQ(Text(*page, IDC_SFMGN_SEARCH), c.search);
    EXPECT_EQ(Text(*page, IDC_SFMGN_VERIFY), c.verify);
    EXPECT_EQ(Visible(*page, IDC_SFMGN_STOCK_QUERY), c.stockQuery);
    EXPECT_EQ(page->MoreMenu().GetMenuState(ID_SFMGN_IMPORT, MF_BYCOMMAND) != static_cast<UINT>(-1), c.imports);
    EXPECT_EQ(page->RowsGrid() != nullptr, true);
    CString title;
    page->RowsGrid()->GetWindowText(title);
    EXPECT_EQ(title, SFMgnKindOf(page->Kind()).caption);
    EXPECT_EQ(!page->Document().cCode.IsEmpty(), c.numbered);
    if (c.numbered) {
      EXPECT_EQ(GetInputGridValue(page->HeaderGrid(), u"cCode"), page->Document().cCode);
      EXPECT_EQ(GetInputGridValue(page->HeaderGrid(), u"cCangKu"),
                page->Document().cCangKu.IsEmpty() ? CString(u"本厂仓库") : page->Document().cCangKu);
    } else {
      EXPECT_TRUE(GetInputGridValue(page->HeaderGrid(), u"cCode").IsEmpty());
      EXPECT_TRUE(page->Lines().IsEmpty());
    }
    EXPECT_NE(page->HelpVideoPath().Find(c.jump <= 3 ? u"入库和出库管理.mp4" : u"发货和收货管理.mp4"), -1);
    // Enter leaves the entry grid only after the menu's toggle.
    EXPECT_FALSE(page->EntryGrid()->m_bEnterLeavesGrid);
    if (c.jump == 2) loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_rk");
  }
  // A shipment without a customer: empty header values and no open document asked for.
  ScopedRequestLog log;
  CDlgSFMgn* shipping = Jump(*host, 4);
  ASSERT_NE(shipping, nullptr);
  for (const CString& key : Keys(shipping->HeaderGrid()))
    EXPECT_TRUE(GetInputGridValue(shipping->HeaderGrid(), key).IsEmpty()) << key.ToUtf8();
  EXPECT_EQ(log.Count("/order/cy/get/main/info"), 0);
  // A customer picked: its open document, and the order picker searches its orders.
  Type(*shipping, u"cCusCode", u"杭州丝路服饰", TRUE);
  EXPECT_EQ(shipping->CustomerCode(), u"KH001");
  EXPECT_EQ(log.Count("/order/cy/get/main/info"), 1);
  EXPECT_EQ(ShippingPickerCustomer(), u"KH001");
  EXPECT_FALSE(shipping->Document().cCode.IsEmpty());
  EXPECT_EQ(GetInputGridValue(shipping->HeaderGrid(), u"cCode"), shipping->Document().cCode);
  loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_fh_customer");
  // The open document refused: "系统异常！" and the grids as they were.
  const CString shown = GetInputGridValue(shipping->HeaderGrid(), u"cCode");
  const int rows = shipping->RowsGrid()->GetDataRowCount();
  NextRefusal(u"/order/cy/get/main/info");
  CloseTips();
  shipping->LoadDocument(u"KH001");
  EXPECT_EQ(LastTip(), u"系统异常！");
  EXPECT_EQ(GetInputGridValue(shipping->HeaderGrid(), u"cCode"), shown);
  EXPECT_EQ(shipping->RowsGrid()->GetDataRowCount(), rows);
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, TheStockQueryAndSearchButtonsFollowTheUsersRights) {
  // 库存查询 needs right 14 (and shows on RK and CK only); 查询 needs 30 on FH and 69 on TH.
  struct Case {
    int jump;
    int withheld;  // 0: every right
    bool stockQuery, search;
  };
  const Case cases[] = {
      {2, 0, true, true},    {2, 14, false, true}, {3, 14, false, true}, {3, 30, true, true},   {4, 0, false, true},
      {4, 30, false, false}, {4, 69, false, true}, {6, 0, false, true},  {6, 69, false, false}, {6, 30, false, true},
  };
  ASSERT_TRUE(OpenFrame(u"wenyuan"));
  auto* host = dynamic_cast<CDlgSendAndReceiveMgn*>(ShowFunction(43));
  ASSERT_NE(host, nullptr);
  std::vector<int>& rights = theApp().m_currentUser.m_vecPermitFeatureIds;
  const std::vector<int> kept = rights;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "jump " << c.jump << " without " << c.withheld);
    rights = {12, 13, 28, 68, 14, 30, 69};
    std::erase(rights, c.withheld);
    CDlgSFMgn* page = Jump(*host, c.jump);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Visible(*page, IDC_SFMGN_STOCK_QUERY), c.stockQuery);
    EXPECT_EQ(Visible(*page, IDC_SFMGN_SEARCH), c.search);
  }
  rights = kept;
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, AScannedTicketIsSavedToTheOpenStockInDocumentOnce) {
  Setting(u"入库管理扫条码自动保存", 1);
  Setting(u"允许收发管理总件数超过发织单总件数", 1);
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(u"JG20260001"));
  ASSERT_GT(tickets.GetCount(), 0);
  const CDBBarCodeRdData& ticket = *tickets.GetAtIndex(0);
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->AutoSave());
  EXPECT_FALSE(Visible(*page, IDC_SFMGN_SAVE)) << "保存 hidden for 按条码 with auto-save";
  m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
  const int before = static_cast<int>(page->Lines().GetCount());
  // The scanner's burst and Enter, as the keys arrive at the page.
  for (int i = 0; i < ticket.cBarCode.GetLength(); ++i) page->SendMessage(WM_CHAR, ticket.cBarCode.GetAt(i), 0);
  page->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  PumpEvents();
  EXPECT_EQ(LastTip(), u"保存成功！明细在当前入库单中，【审核入库】后计入库存");
  ASSERT_EQ(static_cast<int>(page->Lines().GetCount()), before + 1);
  const CDBSFMgnRecordsData* line = page->Lines().GetAtIndex(before);
  EXPECT_EQ(line->cBarCode, ticket.cBarCode);
  EXPECT_EQ(line->nJianshu, ticket.nQuantity);
  EXPECT_EQ(line->cType, u"RK");
  EXPECT_DOUBLE_EQ(line->fWeight, PiecesTimes(ticket.nQuantity, 0.33, 4));
  EXPECT_DOUBLE_EQ(line->fPrice, PiecesTimes(ticket.nQuantity, 45.0, 2));
  EXPECT_EQ(page->EntryValue(u"nJianshu"), u"0") << "the entry cleared";
  // The same code again: refused at the scan, in any case of its letters.
  CloseTips();
  CString lower = ticket.cBarCode;
  lower.MakeLower();
  page->HandleInputString(lower);
  EXPECT_EQ(LastTip(), u"条码已扫描入库");
  EXPECT_EQ(static_cast<int>(page->Lines().GetCount()), before + 1);
  // A stock-out page takes the code: it was used in a stock-in only.
  CDlgSFMgn* stockOut = Jump(*host, 3);
  ASSERT_NE(stockOut, nullptr);
  EXPECT_EQ(stockOut->IsBarcodeScanned(ticket.cBarCode), 0);
  // An empty scan asks nothing of the service.
  CloseTips();
  stockOut->HandleInputString(CString());
  EXPECT_EQ(LastTip(), u"条码不能为空！");
  // The check refused: the scan is refused too, nothing counts as not scanned.
  NextRefusal(u"/order/cy/check/barcode/exists");
  EXPECT_EQ(stockOut->IsBarcodeScanned(ticket.cBarCode), -1);
  EXPECT_EQ(LastTip(), u"测试拒绝");
  CloseTips();
}

// What the rows grid shows: each row's number and cell texts in row order, then the totals row.
std::vector<std::vector<CString>> ShownTexts(CDlgBCGGrid& panel) {
  std::vector<std::vector<CString>> shown;
  CBCGPGridCtrl* grid = panel.GetGrid();
  for (int r = 0; grid && r < grid->GetRowCount(); ++r) {
    CBCGPGridRow* row = grid->GetRow(r);
    std::vector<CString> texts{grid->GetRowHeaderText(row)};
    for (int c = 0; c < grid->GetColumnCount(); ++c)
      texts.push_back(row->GetItem(c) ? row->GetItem(c)->FormatItem() : CString(u"(none)"));
    shown.push_back(std::move(texts));
  }
  std::vector<CString> footer;
  for (int c = 0; grid && c < grid->GetColumnCount(); ++c)
    footer.emplace_back(grid->GetColumnsInfo().GetColumnFooterText(c));
  shown.push_back(std::move(footer));
  return shown;
}

TEST_F(SFMgnPageE2eTest, EachScanShowsItsSavedLineAsTheWholeDocumentReadAgainWould) {
  Setting(u"入库管理扫条码自动保存", 1);
  Setting(u"允许收发管理总件数超过发织单总件数", 1);
  // Order GX01: six ten-piece tickets of one colour group, two in each of sizes S, M and L.
  std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders",
                                                      HttpQueryParam(u"prefix", u"GX") + HttpQueryParam(u"orders", 1) +
                                                          HttpQueryParam(u"tickets", 6) + HttpQueryParam(u"type", 0),
                                                      FALSE, u""));
  ASSERT_TRUE(made && made->IsSuccess());
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(u"GX01"));
  ASSERT_EQ(tickets.GetCount(), 6);
  // Its tickets by size: the first and the second of each.
  std::map<CString, std::vector<CString>> codes;
  for (int i = 0; i < 6; ++i) codes[tickets.GetAtIndex(i)->cChiMa].push_back(tickets.GetAtIndex(i)->cBarCode);
  for (const char16_t* size : {u"S", u"M", u"L"}) ASSERT_EQ(codes[size].size(), 2u) << CString(size).ToUtf8();
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid& panel = *page->RowsGrid();
  const auto scan = [&](const CString& code) {
    m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
    page->HandleInputString(code);
    PumpEvents();
  };
  // The page's rows against the same document read again and shown afresh.
  const auto expectAsReadAgain = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<std::vector<CString>> shown = ShownTexts(panel);
    const size_t lines = page->Lines().GetCount();
    page->Lines().RequestByDocument(page->Document().cCode);
    EXPECT_EQ(page->Lines().GetCount(), lines);
    page->FillRowsGrid();
    EXPECT_EQ(shown, ShownTexts(panel));
  };
  // A document with a line already, so that the rows shown before a scan stay.
  scan(codes[u"S"][0]);
  ASSERT_GT(panel.GetGrid()->GetRowCount(), 0);
  const size_t first = page->Lines().GetCount();
  CBCGPGridRow* kept = panel.GetGrid()->GetRow(0);
  struct Step {
    const char* what;
    CString code;
  };
  const Step steps[] = {{"a line of another size", codes[u"M"][0]},
                        {"the same order, colour and size again", codes[u"S"][1]},
                        {"a third size", codes[u"L"][0]}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const size_t before = page->Lines().GetCount();
    scan(step.code);
    ASSERT_EQ(page->Lines().GetCount(), before + 1);
    EXPECT_EQ(page->Lines().GetAtIndex(static_cast<int>(before))->cBarCode, step.code);
    EXPECT_EQ(panel.GetGrid()->GetRow(0), kept) << "the rows shown before stay";
  }
  expectAsReadAgain("three scans in a row");

  // A line booked into the document behind the page's back: the scan after it reads every line.
  CString booked;
  booked.Format(
      uR"({"cCode":"%s","lines":[{"cCode":"GX01","cKuanhao":"KS-GX01","cMainClrName":"C01","cChiMa":"XL","nJianshu":4,"cBarCode":"ELSEWHERE1"}]})",
      page->Document().cCode.GetString());
  std::unique_ptr<CStandardResult> other(HttpPostGetResult(u"/basic/test/fg/lines/book", booked, u"", TRUE));
  ASSERT_TRUE(other && other->IsSuccess());
  const size_t before = page->Lines().GetCount();
  scan(codes[u"M"][1]);
  ASSERT_EQ(page->Lines().GetCount(), before + 2);
  expectAsReadAgain("a line booked elsewhere");

  // The service saves a scan into a line it holds (its reply names that line): the line is read
  // again into its own row, whatever the row showed.
  const int merged = static_cast<int>(first) - 1;
  const long long into = page->Lines().GetAtIndex(merged)->ID;
  ASSERT_TRUE(panel.SetCellText(u"stale", merged, u"cBarCode"));
  std::unique_ptr<CStandardResult> set(
      HttpGetResult(u"/basic/test/next/reply",
                    HttpQueryParam(u"path", u"/order/cy/submit") +
                        HttpQueryParam(u"data", CString::FromUtf8("[" + std::to_string(into) + "]")),
                    FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
  const size_t lines = page->Lines().GetCount();
  kept = panel.GetGrid()->GetRow(0);
  scan(codes[u"L"][1]);
  EXPECT_EQ(page->Lines().GetCount(), lines);
  EXPECT_EQ(panel.GetGrid()->GetRow(0), kept);
  EXPECT_EQ(page->Lines().GetAtIndex(merged)->ID, into);
  CString barcode;
  ASSERT_TRUE(panel.GetCellText(barcode, merged, u"cBarCode"));
  EXPECT_EQ(barcode, codes[u"S"][0]);
  expectAsReadAgain("a line the save went into");
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, AGarmentLabelScannedInPlaceOfATicketIsOnePiece) {
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(u"JG20260001"));
  ASSERT_GT(tickets.GetCount(), 1);
  ASSERT_GT(tickets.GetAtIndex(1)->nQuantity, 1);
  struct Case {
    const char* name;
    CString code;
    double weight, price;  // one piece of the label's order
  };
  const Case cases[] = {
      {"a label of a ticket of ten", tickets.GetAtIndex(1)->cBarCode + u"-01", 0.33, 45.0},
      {"a label without a ticket", u"LBM01-0001", 0.3, 40.0},
  };
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 3);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->AutoSave());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDBProductInfo label;
    ASSERT_TRUE(label.RequestByCode(c.code, 0));
    page->HandleInputString(c.code);
    EXPECT_EQ(page->EntryValue(u"cBarCode"), c.code);
    EXPECT_EQ(page->EntryValue(u"nJianshu"), u"1") << "a label is one garment";
    EXPECT_EQ(page->EntryValue(u"cCode"), label.cWeaveOrder);
    EXPECT_EQ(page->EntryValue(u"cChiMa"), label.cChiMa);
    EXPECT_EQ(page->EntryValue(u"cMainClrName"), label.cMainClrName);
    EXPECT_EQ(page->EntryValue(u"cMainClrCylinder"), label.cMainClrCylinder);
    EXPECT_DOUBLE_EQ(_wtof(page->EntryValue(u"fWeight")), c.weight);
    EXPECT_DOUBLE_EQ(_wtof(page->EntryValue(u"fPrice")), c.price);
    CloseTips();
  }
}

TEST_F(SFMgnPageE2eTest, SaveRefusesInTurnAndSendsNothing) {
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  const int before = static_cast<int>(page->Lines().GetCount());
  struct Step {
    const char* name;
    std::function<void()> arrange;
    const char16_t* tip;
  };
  const Step steps[] = {
      {"a stock taking open",
       [] {
         std::unique_ptr<CStandardResult> open(
             HttpPostGetResult(u"/basic/test/fg/stocktaking/open", CString(), CString(), TRUE));
         ASSERT_TRUE(open && open->IsSuccess());
       },
       u"正在盘点中，不可操作！"},
      {"no barcode",
       [] {
         std::unique_ptr<CStandardResult> close(
             HttpPostGetResult(u"/basic/test/fg/stocktaking/close", CString(), CString(), TRUE));
         ASSERT_TRUE(close && close->IsSuccess());
       },
       u"请录入条码"},
      {"an unknown barcode", [page] { page->SetEntryValue(u"cBarCode", u"NO-SUCH-93"); }, u"条码不存在！"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    CloseTips();
    step.arrange();
    EXPECT_FALSE(page->SaveEntryLine());
    EXPECT_EQ(LastTip(), step.tip);
  }
  // 按件数: no pieces, then no main colour.
  ChooseEntryType(*page, 2);
  m_restore.emplace_back(u"入库管理类型", 0);
  CloseTips();
  EXPECT_FALSE(page->SaveEntryLine());
  EXPECT_EQ(LastTip(), u"件数不能为0");
  page->SetEntryValue(u"nJianshu", u"3");
  page->SetEntryValue(u"cMainClrName", CString());
  CloseTips();
  EXPECT_FALSE(page->SaveEntryLine());
  EXPECT_EQ(LastTip(), u"主色色号不能为空");
  page->LoadDocument(CString());
  EXPECT_EQ(static_cast<int>(page->Lines().GetCount()), before) << "nothing was submitted";
  // A shipment without a customer has no document to save to.
  CDlgSFMgn* shipping = Jump(*host, 4);
  ASSERT_NE(shipping, nullptr);
  CloseTips();
  EXPECT_FALSE(shipping->SaveEntryLine());
  EXPECT_EQ(LastTip(), u"请录入条码");
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, AnOrderPickedFillsItsSizesAndAColourGroupItsColoursOnly) {
  // Order M01: colour group 1 (C01, sizes S 10, M 20, L 30), group 2 (C03, S 5, M 0, L 15), no group 0.
  Setting(u"允许收发管理总件数超过发织单总件数", 0);
  CDlgSFMgn* page = ManualStockIn(u"M01");
  ASSERT_NE(page, nullptr);
  CBCGPGridItem* sizes = GetInputGridValueItem(page->EntryGrid(), u"cChiMa");
  ASSERT_NE(sizes, nullptr);
  std::vector<CString> options;
  for (int i = 0; i < sizes->GetOptionCount(); ++i) options.push_back(sizes->GetOption(i));
  EXPECT_EQ(options, (std::vector<CString>{u"L", u"M", u"S"})) << "distinct, non-zero, in text order";
  // Without a group 0 there are no default size or pieces.
  EXPECT_TRUE(page->EntryValue(u"cChiMa").IsEmpty());
  EXPECT_EQ(page->EntryValue(u"nJianshu"), u"0");
  EXPECT_EQ(page->EntryValue(u"cKuanhao"), u"KM-M01");
  EXPECT_DOUBLE_EQ(_wtof(page->EntryValue(u"fWeightSingle")), 0.3);
  EXPECT_DOUBLE_EQ(_wtof(page->EntryValue(u"fPriceSingle")), 40.0);
  // A size and pieces typed, then colour group 2 picked: the colours and composition change, nothing else.
  page->SetEntryValue(u"cChiMa", u"S");
  page->SetEntryValue(u"nJianshu", u"3");
  std::size_t groups = 0;
  ASSERT_TRUE(PickSFMgnColourGroup(page->EntryGrid(), u"2", &groups));
  EXPECT_EQ(groups, 2u) << "one drop-down row per colour group";
  page->EntryItemChanged(IDC_SFMGN_ENTRY_GRID, FindInputGridRow(page->EntryGrid(), u"cMainClrName")->GetRowIndex());
  PumpEvents();
  for (const auto& [key, value] : std::vector<std::pair<CString, CString>>{{u"cMainClrName", u"C03"},
                                                                           {u"cMainClrInfo", u"酒红"},
                                                                           {u"cMainClrCylinder", u"G3"},
                                                                           {u"cMatchClrName", u"C02"},
                                                                           {u"cMatchClrInfo", u"米白"},
                                                                           {u"cMatchClrCylinder", u"G2"},
                                                                           {u"cChiMa", u"S"},
                                                                           {u"nJianshu", u"3"},
                                                                           {u"cCode", u"M01"}})
    EXPECT_EQ(page->EntryValue(key), value) << key.ToUtf8();
  if (const CDBColorInfoData* c03 = CDBColorInfoDataList::GetShared()->FindByName(u"C03")) {
    EXPECT_EQ(page->EntryValue(u"cYarnChengfen"), c03->cChengfen);
  }
  // Group 2's S holds 5 pieces and 3 are stocked in: 3 more exceed the order and are refused.
  const int before = static_cast<int>(page->Lines().GetCount());
  EXPECT_FALSE(page->SaveEntryLine());
  std::vector<CString> texts = m_responder.MessageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().Find(u"总件数(5) 已入库件数(3) 当前入库件数(3) 将超出禁止操作"), -1) << texts.back().ToUtf8();
  EXPECT_EQ(page->EntryValue(u"nJianshu"), u"3") << "the entry as it was";
  // 2 fit: the filled line is saved as shown.
  page->SetEntryValue(u"nJianshu", u"2");
  CloseTips();
  ASSERT_TRUE(page->SaveEntryLine());
  EXPECT_EQ(LastTip(), u"保存成功！明细在当前入库单中，【审核入库】后计入库存");
  ASSERT_EQ(static_cast<int>(page->Lines().GetCount()), before + 1);
  const CDBSFMgnRecordsData* line = page->Lines().GetAtIndex(before);
  EXPECT_EQ(line->cCode, u"M01");
  EXPECT_EQ(line->cMainClrName, u"C03");
  EXPECT_EQ(line->cMainClrCylinder, u"G3");
  EXPECT_EQ(line->cChiMa, u"S");
  EXPECT_EQ(line->nJianshu, 2);
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, AnOrderWithColourGroupZeroGivesTheDefaultsAndAnUnapprovedOrderIsRefused) {
  // Order JG20260001: colour group 0 first (C01/C02, S 10, M 20, L 30), then group 1 (C03).
  CDlgSFMgn* page = ManualStockIn(u"JG20260001");
  ASSERT_NE(page, nullptr);
  const std::vector<std::pair<CString, CString>> defaults{{u"cCode", u"JG20260001"},     {u"cChiMa", u"S"},
                                                          {u"nJianshu", u"10"},          {u"cMainClrName", u"C01"},
                                                          {u"cMainClrInfo", u"藏青"},    {u"cMainClrCylinder", u"G1"},
                                                          {u"cMatchClrName", u"C02"},    {u"cMatchClrInfo", u"米白"},
                                                          {u"cMatchClrCylinder", u"G2"}, {u"cKuanhao", u"K2026-01"}};
  for (const auto& [key, value] : defaults) EXPECT_EQ(page->EntryValue(key), value) << key.ToUtf8();
  EXPECT_DOUBLE_EQ(_wtof(page->EntryValue(u"fWeight")), 3.3) << "10 x 0.33";
  EXPECT_DOUBLE_EQ(_wtof(page->EntryValue(u"fPrice")), 450.0) << "10 x 45";
  // Approval asked for: the unapproved M02 is refused with its tip and the entry stays as it was.
  Setting(u"加工单需要审核", 1);
  ASSERT_TRUE(CDBGlobalSetList::GetShared()->RequestList(CString()));
  CloseTips();
  Type(*page, u"cCode", u"M02");
  EXPECT_EQ(LastTip(), u"加工单未审核！");
  for (const auto& [key, value] : defaults) {
    if (key == u"cCode") continue;
    EXPECT_EQ(page->EntryValue(key), value) << key.ToUtf8();
  }
  // An approved order still loads.
  Type(*page, u"cCode", u"M01");
  EXPECT_EQ(page->EntryValue(u"cKuanhao"), u"KM-M01");
  SetSetting(u"加工单需要审核", 0);
  EXPECT_TRUE(CDBGlobalSetList::GetShared()->RequestList(CString()));
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, TheOwnStockIssuerIsNamedInTheRowsAndTakenAsAShipmentsCustomer) {
  CDBFaDanFangData own;
  own.cCusCode = u"BCBH93";
  own.cCusName = u"本厂备货";
  own.bOurFactory = 1;
  ASSERT_TRUE(own.RequestAdd());
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(CDBFaDanFangList::GetShared()->RequestList());
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  // Each line's issuer by its code: a known code shows the name, an unknown one and none stay.
  const struct {
    const char16_t* code;
    const char16_t* shown;
  } lines[] = {{u"BCBH93", u"本厂备货"}, {u"KH001", u"杭州丝路服饰"}, {u"NOSUCH", u"NOSUCH"}, {u"", u""}};
  page->Lines().DeleteAll();
  for (const auto& l : lines) {
    CDBSFMgnRecordsData line;
    line.cCusCode = l.code;
    line.nJianshu = 1;
    page->Lines().AddCopy(line);
  }
  page->FillRowsGrid();
  for (int r = 0; r < static_cast<int>(std::size(lines)); ++r) {
    CString shown;
    ASSERT_TRUE(page->RowsGrid()->GetCellText(shown, r, u"cCusCode"));
    EXPECT_EQ(shown, lines[r].shown) << r;
  }
  // Filled again with fewer, then more lines (the rows shown are written again in place): each
  // row is its line's, none is left over.
  for (const int count : {2, 6}) {
    SCOPED_TRACE(count);
    page->Lines().DeleteAll();
    for (int i = 0; i < count; ++i) {
      CDBSFMgnRecordsData line;
      line.ID = 100 + i;
      line.cCusCode = lines[(i + 1) % std::size(lines)].code;
      line.nJianshu = i + 1;
      page->Lines().AddCopy(line);
    }
    page->FillRowsGrid();
    GridTableMap shown;
    ASSERT_TRUE(page->RowsGrid()->GetTableData(shown));
    ASSERT_EQ(shown.size(), static_cast<size_t>(count));
    int i = 0;
    for (const auto& [key, row] : shown) {
      const CDBSFMgnRecordsData* line = page->Lines().GetAtIndex(i);
      GridRowMap want = line->ToTableRow();
      want.at(u"cCusCode").m_strText = lines[(i + 1) % std::size(lines)].shown;
      ASSERT_EQ(row.size(), want.size());
      for (const auto& [field, cell] : want) EXPECT_EQ(row.at(field).m_strText, cell.m_strText) << field.ToUtf8();
      ++i;
    }
  }
  // A shipment for 本厂备货: its code and its open document.
  CDlgSFMgn* shipping = Jump(*host, 4);
  ASSERT_NE(shipping, nullptr);
  Type(*shipping, u"cCusCode", u"本厂备货", TRUE);
  EXPECT_EQ(shipping->CustomerCode(), u"BCBH93");
  EXPECT_FALSE(shipping->Document().cCode.IsEmpty());
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, AStockOutBeyondTheWarehousesStockIsRefusedAndNotBooked) {
  // M01 stocked 8 into A仓, of which 5 went out on a line of no order: A仓 holds 3.
  StockIn(u"A仓", u"XS", 8);
  BookLines(
      u"CK", u"A仓", TRUE,
      uR"([{"cCode":"","cKuanhao":"KM-M01","cMainClrName":"C01","cMainClrInfo":"藏青","cMainClrCylinder":"G1","cMatchClrName":"C02","cMatchClrInfo":"米白","cMatchClrCylinder":"G2","cChiMa":"XS","nJianshu":5}])");
  ASSERT_EQ(Stock(u"XS", u"A仓"), 3);
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 3);
  ASSERT_NE(page, nullptr);
  Type(*page, u"cCangKu", u"A仓", TRUE);
  ASSERT_EQ(page->Document().cCangKu, u"A仓");
  ChooseEntryType(*page, 2);
  m_restore.emplace_back(u"出库管理类型", 0);
  Type(*page, u"cCode", u"M01");
  for (const auto& [key, value] : std::vector<std::pair<CString, CString>>{{u"cMainClrName", u"C01"},
                                                                           {u"cMainClrInfo", u"藏青"},
                                                                           {u"cMainClrCylinder", u"G1"},
                                                                           {u"cMatchClrName", u"C02"},
                                                                           {u"cMatchClrCylinder", u"G2"},
                                                                           {u"cChiMa", u"XS"}})
    page->SetEntryValue(key, value);
  // 5 of M01's 8 pieces would pass the order's count, but not A仓's stock.
  page->SetEntryValue(u"nJianshu", u"5");
  const size_t lines = page->Lines().GetCount();
  EXPECT_FALSE(page->SaveEntryLine());
  const std::vector<CString> texts = m_responder.MessageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), u"库存不足！");
  EXPECT_EQ(page->EntryValue(u"nJianshu"), u"5") << "the entry as it was";
  page->LoadDocument(CString());
  EXPECT_EQ(page->Lines().GetCount(), lines) << "nothing reached the document";
  EXPECT_EQ(Stock(u"XS", u"A仓"), 3);
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, AShipmentBeyondItsStockOutsIsStockedOutAutomaticallyFirst) {
  Setting(u"自动使用成品仓库管理", 1);
  StockIn(u"A仓", u"XL", 3);
  StockIn(u"B仓", u"XL", 8);
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = ShipmentOf(*host, u"XL", 5);
  ASSERT_NE(page, nullptr);
  m_responder.AnswerMessageBoxContaining(u"将超出,是否继续", IDYES);
  m_responder.AnswerMessageBoxContaining(u"是否自动从[B仓]出库", IDYES);
  ASSERT_TRUE(page->SaveEntryLine());
  EXPECT_EQ(LastTip(), u"保存成功！明细在当前发货单中，【审核发货】后计为已发货");
  EXPECT_EQ(page->Document().cCangKu, u"B仓");
  EXPECT_EQ(Stock(u"XL", u"B仓"), 3);
  EXPECT_EQ(Stock(u"XL", u"A仓"), 3);
  ASSERT_FALSE(page->Lines().IsEmpty());
  const CDBSFMgnRecordsData* shipped = page->Lines().GetAtIndex(static_cast<int>(page->Lines().GetCount()) - 1);
  EXPECT_EQ(shipped->nJianshu, 5);
  EXPECT_GT(shipped->nSFRecordsID, 0) << "the line names its stock-out";
  GridTableMap shown;
  ASSERT_TRUE(page->RowsGrid()->GetTableData(shown));
  ASSERT_EQ(shown.size(), page->Lines().GetCount());
  EXPECT_EQ(shown.rbegin()->second.at(u"cCusCode").m_strText, u"杭州丝路服饰") << "the list shows the issuer's name";
  loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_fh_shipped");
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, AShipmentNotSavedTakesItsAutomaticStockOutBack) {
  Setting(u"自动使用成品仓库管理", 1);
  StockIn(u"A仓", u"XXL", 4);
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  struct Case {
    const char* name;
    std::vector<CString> refused;
    long long stockAfter;
    const char16_t* told;
  };
  const Case cases[] = {
      {"withdrawn", {u"/order/cy/submit"}, 4, u"已自动出库的件数已撤回"},
      {"the withdrawal refused too", {u"/order/cy/submit", u"/order/cy/del/child"}, 2, u"自动出库未能撤回"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgSFMgn* page = ShipmentOf(*host, u"XXL", 2);
    ASSERT_NE(page, nullptr);
    const size_t lines = page->Lines().GetCount();
    m_responder.AnswerMessageBoxContaining(u"将超出,是否继续", IDYES);
    m_responder.AnswerMessageBoxContaining(u"是否自动从[A仓]出库", IDYES);
    for (const CString& path : c.refused) NextRefusal(path);
    EXPECT_FALSE(page->SaveEntryLine());
    const std::vector<CString> texts = m_responder.MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().Find(c.told), -1) << texts.back().ToUtf8();
    EXPECT_NE(texts.back().Find(u"本次没有发货"), -1);
    EXPECT_EQ(Stock(u"XXL", u"A仓"), c.stockAfter);
    page->LoadDocument(page->CustomerCode());
    EXPECT_EQ(page->Lines().GetCount(), lines) << "nothing shipped";
    CloseTips();
  }
}

TEST_F(SFMgnPageE2eTest, TheMoreMenuSavesTheScaleAndAutoSaveSettings) {
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  m_restore.emplace_back(u"入库使用电子秤", 0);
  m_restore.emplace_back(u"入库管理扫条码自动保存", 0);
  page->RunMoreSetting(ID_SFMGN_USE_SCALE);
  EXPECT_TRUE(page->UseScale());
  EXPECT_EQ(theApp().m_hScaleReceiver, page->m_hWnd);
  EXPECT_EQ(PageHost().GetGlobalSettingInt(u"入库使用电子秤", 0), 1);
  // The scale's reading fills the weights.
  page->SetEntryValue(u"nJianshu", u"5");
  CString reading = u"1.25";
  EXPECT_EQ(page->SendMessage(UM_SCALE_VALUE, reinterpret_cast<WPARAM>(&reading), 0), 1);
  EXPECT_EQ(page->EntryValue(u"fWeight"), u"1.25");
  EXPECT_EQ(page->EntryValue(u"fWeightSingle"), u"0.25");
  // Off: no reading reaches the page any more.
  page->RunMoreSetting(ID_SFMGN_USE_SCALE);
  EXPECT_EQ(theApp().m_hScaleReceiver, nullptr);
  EXPECT_EQ(PageHost().GetGlobalSettingInt(u"入库使用电子秤", 1), 0);
  page->RunMoreSetting(UM_SCAN_TICKET_AUTOSAVE);
  EXPECT_TRUE(page->AutoSave());
  EXPECT_TRUE(page->EntryGrid()->m_bEnterLeavesGrid);
  EXPECT_EQ(PageHost().GetGlobalSettingInt(u"入库管理扫条码自动保存", 0), 1);
  loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_more_menu");
  CloseTips();
}

TEST_F(SFMgnPageE2eTest, ClosingTheTabAsksWhileALineIsTyped) {
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  ChooseEntryType(*page, 2);
  m_restore.emplace_back(u"入库管理类型", 0);
  const struct {
    const char* what;
    std::function<void()> act;
    int answer;  // to the question; 0: none asked
    LRESULT kept;
  } cases[] = {
      {"nothing typed", [] {}, 0, 0},
      {"pieces typed, the tab kept", [&] { page->SetEntryValue(u"nJianshu", u"3"); }, IDNO, 1},
      {"pieces typed, closed anyway", [] {}, IDYES, 0},
      {"the entry cleared", [&] { page->SetEntryValue(u"nJianshu", u"0"); }, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    const size_t asked = m_responder.MessageTexts().size();
    if (c.answer) m_responder.AnswerMessageBox(c.answer);
    // The tab strip asks the host of the page.
    EXPECT_EQ(host->SendMessage(UM_PAGE_QUERY_CLOSE), c.kept);
    ASSERT_EQ(m_responder.MessageTexts().size(), asked + (c.answer ? 1 : 0));
    if (c.answer) {
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"当前界面有数据未保存，确定继续关闭？"));
    }
  }
}

TEST_F(SFMgnPageE2eTest, TheLayoutIsReadRaisedAndWrittenBack) {
  ASSERT_TRUE(OpenFrame());
  const CString ini = theApp().m_strDlgPosIniPath;
  WriteIniString(u"DlgSFMgn", u"SizeX", u"120", ini);
  WriteIniString(u"DlgSFMgn", u"SizeY", u"50", ini);
  auto* host = dynamic_cast<CDlgSendAndReceiveMgn*>(ShowFunction(43));
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Layout().header.right, 300);
  EXPECT_EQ(page->Layout().header.bottom, 100);
  // Dragged: the vertical splitter to x 200 stops at 300, the horizontal one to y 60 at 105.
  const CPoint vertical(page->Layout().rows.left, page->Layout().rows.top + 50);
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(vertical.x, vertical.y));
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, vertical.y));
  EXPECT_EQ(page->Layout().header.right, 300);
  EXPECT_EQ(page->Layout().rows.left, 305);
  const CPoint horizontal(50, page->Layout().entry.top);
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(horizontal.x, horizontal.y));
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 60));
  EXPECT_EQ(page->Layout().header.bottom, 105);
  EXPECT_EQ(page->Layout().entry.top, 110);
  // Dragged wider, then closed: the width and the header's bottom are written back.
  const CPoint wider(page->Layout().rows.left, page->Layout().rows.top + 50);
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(wider.x, wider.y));
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(wider.x + 100, wider.y));
  EXPECT_EQ(page->Layout().header.right, 400);
  Jump(*host, 3);  // the stock-in page goes
  CString x, y;
  ReadIniString(u"DlgSFMgn", u"SizeX", x, ini);
  ReadIniString(u"DlgSFMgn", u"SizeY", y, ini);
  EXPECT_EQ(x, u"400");
  EXPECT_EQ(y, u"105");
  CDlgSFMgn* again = Jump(*host, 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Layout().header.right, 400);
  EXPECT_EQ(again->Layout().header.bottom, 105);
  // Entry by weight ignores a scan.
  ChooseEntryType(*again, 1);
  m_restore.emplace_back(u"入库管理类型", 0);
  again->HandleInputString(u"ANY-93");
  EXPECT_TRUE(again->EntryValue(u"cBarCode").IsEmpty());
  CloseTips();
}

// ---- the document's commands: verify, delete, delete a line, print, new ------------------------------

// The commands of the stock document page through the real page: the bills print to the PDF
// printer of the report library, whose journal names each job's tables.
class SFMgnDocumentE2eTest : public SFMgnPageE2eTest {
 protected:
  void SetUp() override {
    SFMgnPageE2eTest::SetUp();
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print), 0);
  }
  // The shipped template, printing on the PDF printer.
  static void InstallTemplate(const char* folder, const char* name) {
    const CString into = GetModuleFolderPath(CString(u"\\Rpts\\") + CString::FromUtf8(folder) + u"\\");
    std::filesystem::create_directories(DiskPath(into));
    std::filesystem::copy_file(loom::testing::BuildFolder() / "data" / "运行库" / "订单模块" / "Rpts" / folder / name,
                               DiskPath(into) / name, std::filesystem::copy_options::overwrite_existing);
    WriteIniValue(u"Printer", CString::FromUtf8(name), u"PDF打印机",
                  into.Left(into.GetLength() - 1) + u"PrinterInfo.ini");
  }
  std::string Stable(const CString& data, const CString& code) const {
    std::string text = data.ToUtf8();
    const auto replaceAll = [&text](const std::string& from, const std::string& to) {
      for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    };
    replaceAll(code.ToUtf8(), "{单号}");
    replaceAll(m_data->UserFolder().parent_path().parent_path().string(), "{根}");
    for (const std::string& tag : {std::string("时间"), std::string("日期")}) {
      const std::string open = "<" + tag + ">", close = "</" + tag + ">";
      for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t from = at + open.size();
        text.replace(from, text.find(close, from) - from, "{" + tag + "}");
      }
    }
    return text;
  }
  std::vector<std::pair<std::string, std::string>> Jobs() const { return loom::testing::ReadPrintJobs(m_print); }
  // The last tip's look: 0 information (blue), 2 warning (red); -1 without a tip.
  static int LastTipLevel() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return -1;
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_nLevel : -1;
  }
  TempFolder m_print;
};

TEST_F(SFMgnDocumentE2eTest, VerifyAsksAboutAnEmptyDocumentAndTheWarehouseThenPrintsAndLoadsTheNext) {
  InstallTemplate("出入库管理", "入库单.repx");
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  const CString first = page->Document().cCode;
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_TRUE(page->Lines().IsEmpty());
  // An empty document: the question first; 否 ends there.
  m_responder.AnswerMessageBoxContaining(u"当前订单没有数据，是否继续提交？", IDNO);
  Click(*page, IDC_SFMGN_VERIFY);
  ASSERT_FALSE(m_responder.Shown().empty());
  EXPECT_EQ(m_responder.Shown().back().text, u"当前订单没有数据，是否继续提交？");
  // 是, then the warehouse: no warehouse chosen, the error box and no request.
  m_responder.AnswerMessageBoxContaining(u"当前订单没有数据，是否继续提交？", IDYES);
  Click(*page, IDC_SFMGN_VERIFY);
  EXPECT_EQ(m_responder.Shown().back().text, u"请选择仓库后再审核！！！");
  EXPECT_EQ(m_responder.Shown().back().caption, u"错误");
  EXPECT_EQ(page->Document().cCode, first);
  // A warehouse picked; the service refuses an empty document and says why.
  Type(*page, u"cCangKu", u"A仓", TRUE);
  m_responder.AnswerMessageBoxContaining(u"当前订单没有数据，是否继续提交？", IDYES);
  CloseTips();
  Click(*page, IDC_SFMGN_VERIFY);
  EXPECT_EQ(LastTip().Left(9), u"审核失败，请重试！");
  EXPECT_NE(LastTip().Find(u"没有明细"), -1) << LastTip().ToUtf8();
  EXPECT_EQ(LastTipLevel(), 2) << "red";
  EXPECT_EQ(page->Document().cCode, first) << "the document as it was";

  // S and M of one order and main colour, and a third line of another main colour.
  SaveLines(*page, {{u"C01", u"S", 2}, {u"C01", u"M", 3}, {u"C03", u"S", 1}});
  ASSERT_EQ(page->Lines().GetCount(), 3);
  Type(*page, u"cCangKu", u"A仓", TRUE);
  const long long before = Stock(u"S", u"A仓");
  m_responder.AnswerMessageBoxContaining(u"审核入库单成功，是否打印入库单？", IDYES);
  CloseTips();
  Click(*page, IDC_SFMGN_VERIFY);
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return !Jobs().empty(); }));
  EXPECT_EQ(Jobs()[0].second, "成功");
  loom::testing::ExpectMatchesGolden("print/sfmgn-bill-rk.golden.xml", Stable(page->LastBillDataset(), first));
  EXPECT_EQ(Jobs()[0].first, "主单:1 子单:2");
  EXPECT_EQ(LastTip(), u"审核成功");
  EXPECT_EQ(LastTipLevel(), 2) << "red, as the page tells a verify";
  EXPECT_NE(page->Document().cCode, first) << "the next open document";
  EXPECT_FALSE(page->Document().cCode.IsEmpty());
  EXPECT_EQ(Stock(u"S", u"A仓"), before + 2) << "the stock follows the ledger";
  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out"))) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -singlefile '" + pdfs[0].string() + "' '" +
                         loom::ui::testing::ScreenshotDir() + "/sfmgn_bill_rk'")
                            .c_str()),
            0);
  CloseTips();
}

TEST_F(SFMgnDocumentE2eTest, AShipmentKeepsItsCustomerOnVerifyAndEmptiesItOnDelete) {
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 4);
  ASSERT_NE(page, nullptr);
  // No document: 提交 is refused without a request, printing asks for one.
  CloseTips();
  Click(*page, IDC_SFMGN_VERIFY);
  EXPECT_NE(LastTip().Find(u"请先创建发货单"), -1) << LastTip().ToUtf8();
  InstallTemplate("收发货管理", "发货单.repx");
  page->PrintDocument(FALSE);
  EXPECT_EQ(LastTip(), u"请先创建发货单");
  Type(*page, u"cCusCode", u"杭州丝路服饰", TRUE);
  ASSERT_EQ(page->CustomerCode(), u"KH001");
  const CString first = page->Document().cCode;
  // Verified: the customer stays and its next document is loaded.
  m_responder.AnswerMessageBoxContaining(u"当前订单没有数据，是否继续提交？", IDYES);
  SaveLines(*page, {{u"C01", u"L", 1}}, CString());
  m_responder.AnswerMessageBoxContaining(u"审核发货单成功，是否打印发货单？", IDNO);
  Click(*page, IDC_SFMGN_VERIFY);
  EXPECT_EQ(LastTip(), u"审核成功");
  EXPECT_EQ(page->CustomerCode(), u"KH001");
  const CString second = page->Document().cCode;
  EXPECT_FALSE(second.IsEmpty());
  EXPECT_NE(second, first);
  EXPECT_EQ(GetInputGridValue(page->HeaderGrid(), u"cCode"), second);
  // Deleted: the customer and the page empty.
  m_responder.AnswerMessageBoxContaining(u"确定删除当前订单:" + second + u"？", IDYES);
  Click(*page, IDC_SFMGN_DELETE);
  EXPECT_EQ(LastTip(), u"删除成功！");
  EXPECT_EQ(LastTipLevel(), 2) << "red, as the page tells a deleted document";
  EXPECT_TRUE(page->CustomerCode().IsEmpty());
  EXPECT_TRUE(page->Document().cCode.IsEmpty());
  EXPECT_TRUE(GetInputGridValue(page->HeaderGrid(), u"cCusCode").IsEmpty());
  EXPECT_TRUE(page->Lines().IsEmpty());
  CloseTips();
}

TEST_F(SFMgnDocumentE2eTest, DeletingTheDocumentOrALineAsksFirstAndKeepsTheRowInView) {
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  SaveLines(*page, {{u"C01", u"S", 1}, {u"C01", u"M", 2}, {u"C03", u"S", 3}});
  ASSERT_EQ(page->Lines().GetCount(), 3);
  const CString first = page->Document().cCode;
  // 否 sends nothing.
  m_responder.AnswerMessageBoxContaining(u"确定删除当前订单:" + first + u"？", IDNO);
  Click(*page, IDC_SFMGN_DELETE);
  EXPECT_EQ(page->Document().cCode, first);
  // A line: the selected row goes, the same index stays in view.
  page->RowsGrid()->SetCurSel(1, 0, FALSE);
  const long long doomed = page->Lines().GetAtIndex(1)->ID;
  page->SendMessage(WM_COMMAND, ID_SFMGN_DELETE_LINE, 0);
  PumpEvents();
  EXPECT_EQ(LastTip(), u"删除成功！");
  EXPECT_EQ(LastTipLevel(), 0) << "blue for a deleted line";
  ASSERT_EQ(page->Lines().GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NE(page->Lines().GetAtIndex(i)->ID, doomed);
  // Refused: the tip and the log line, nothing gone.
  CloseTips();
  NextRefusal(u"/order/cy/del/child");
  page->RowsGrid()->SetCurSel(0, 0, FALSE);
  page->SendMessage(WM_COMMAND, ID_SFMGN_DELETE_LINE, 0);
  PumpEvents();
  EXPECT_EQ(LastTip(), u"删除失败！");
  EXPECT_EQ(page->Lines().GetCount(), 2);
  // The document refused, then deleted: the next open document.
  CloseTips();
  NextRefusal(u"/order/cy/del/main");
  m_responder.AnswerMessageBoxContaining(u"确定删除当前订单:", IDYES);
  Click(*page, IDC_SFMGN_DELETE);
  EXPECT_EQ(LastTip().Left(9), u"删除失败，请重试！");
  EXPECT_EQ(page->Document().cCode, first);
  m_responder.AnswerMessageBoxContaining(u"确定删除当前订单:", IDYES);
  Click(*page, IDC_SFMGN_DELETE);
  EXPECT_EQ(LastTip(), u"删除成功！");
  EXPECT_FALSE(page->Document().cCode.IsEmpty());
  EXPECT_NE(page->Document().cCode, first);
  EXPECT_TRUE(page->Lines().IsEmpty());
  CloseTips();
}

TEST_F(SFMgnDocumentE2eTest, NewCodesAndPrintingWithoutTheTemplate) {
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 3);
  ASSERT_NE(page, nullptr);
  // A template that is not there is named with its full path; the library is asked nothing.
  std::filesystem::remove(DiskPath(page->BillTemplatePath()));
  page->PrintDocument(FALSE);
  EXPECT_EQ(LastTip(), page->BillTemplatePath() + u"文件不存在！");
  EXPECT_TRUE(Jobs().empty());
  // 新增 with an open document.
  CloseTips();
  const CString open = page->Document().cCode;
  Click(*page, IDC_SFMGN_NEW);
  EXPECT_EQ(LastTip(), u"当前订单未提交，请先提交");
  EXPECT_EQ(page->Document().cCode, open);
  // Without one (a shipment before its customer): the new code in the header.
  CDlgSFMgn* shipping = Jump(*host, 4);
  ASSERT_NE(shipping, nullptr);
  ASSERT_TRUE(shipping->Document().cCode.IsEmpty());
  Click(*shipping, IDC_SFMGN_NEW);
  EXPECT_FALSE(shipping->Document().cCode.IsEmpty());
  EXPECT_EQ(shipping->Document().cCode.Left(2), u"FH");
  EXPECT_EQ(GetInputGridValue(shipping->HeaderGrid(), u"cCode"), shipping->Document().cCode);
  CloseTips();
}

TEST_F(SFMgnDocumentE2eTest, WithoutTheServiceVerifyAndDeleteFailAndTheDocumentStays) {
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  SaveLines(*page, {{u"C01", u"S", 1}});
  Type(*page, u"cCangKu", u"A仓", TRUE);
  const CString code = page->Document().cCode;
  Server().Stop();
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDOK);
  CloseTips();
  Click(*page, IDC_SFMGN_VERIFY);
  const std::vector<CString> tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"审核失败，请重试！")), tips.end());
  EXPECT_EQ(page->Document().cCode, code);
  EXPECT_EQ(page->Lines().GetCount(), 1);
  CloseTips();
  m_responder.AnswerMessageBoxContaining(u"确定删除当前订单:", IDYES);
  Click(*page, IDC_SFMGN_DELETE);
  const std::vector<CString> after = TipTexts();
  EXPECT_NE(std::find(after.begin(), after.end(), CString(u"删除失败，请重试！")), after.end());
  EXPECT_EQ(page->Document().cCode, code);
  Server().Restart();
  CloseTips();
}

// The stock rows of the seed order's style in a warehouse, one issuer apart from another, as the
// stock query shows them (a row without an issuer's name stands for the own factory).
GridTableMap IssuerStockRows(const CString& warehouse) {
  CDBSFMgnInventoryList stock;
  stock.RequestPage(u"KM-M01", warehouse, 0, 0, 1, 100, CDBListRequestBody());
  return stock.ToTableRows();
}

// A stock-in line typed and saved waits in the open document: the tip says so and the stock is as
// it was; 提交 books it, under the order's customer, and the return page's lines, whose header has
// no warehouse, come back into the own factory's warehouse.
TEST_F(SFMgnPageE2eTest, ASavedLineWaitsForItsVerificationWhichBooksItUnderTheOrdersCustomer) {
  constexpr char16_t kWarehouse[] = u"入库待审仓";
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  ChooseEntryType(*page, 2);
  m_restore.emplace_back(u"入库管理类型", 0);
  Type(*page, u"cCode", u"M01");
  Type(*page, u"cCangKu", kWarehouse, TRUE);
  for (const auto& [key, value] : std::vector<std::pair<CString, CString>>{{u"cMainClrName", u"C01"},
                                                                           {u"cMainClrInfo", u"藏青"},
                                                                           {u"cMainClrCylinder", u"G1"},
                                                                           {u"cMatchClrName", u"C02"},
                                                                           {u"cMatchClrInfo", u"米白"},
                                                                           {u"cMatchClrCylinder", u"G2"},
                                                                           {u"cChiMa", u"L"},
                                                                           {u"nJianshu", u"2"}})
    page->SetEntryValue(key, value);
  m_responder.AnswerMessageBoxContaining(u"将超出是否继续", IDYES);
  CloseTips();
  ASSERT_TRUE(page->SaveEntryLine());
  EXPECT_EQ(LastTip(), u"保存成功！明细在当前入库单中，【审核入库】后计入库存");
  EXPECT_EQ(Stock(u"L", kWarehouse), 0) << "nothing is booked before the verification";
  m_responder.AnswerMessageBoxContaining(u"审核入库单成功，是否打印入库单？", IDNO);
  CloseTips();
  Click(*page, IDC_SFMGN_VERIFY);
  EXPECT_EQ(LastTip(), u"审核成功");
  EXPECT_EQ(Stock(u"L", kWarehouse), 2);
  GridTableMap rows = IssuerStockRows(kWarehouse);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.begin()->second.at(u"cCusCode").m_strText, u"KH001");
  EXPECT_EQ(rows.begin()->second.at(u"cCusName").m_strText, u"杭州丝路服饰");

  // A return of the customer: its header has no warehouse row.
  CDlgSFMgn* returns = Jump(*host, 6);
  ASSERT_NE(returns, nullptr);
  Type(*returns, u"cCusCode", u"杭州丝路服饰", TRUE);
  ASSERT_FALSE(returns->Document().cCode.IsEmpty());
  const long long before = Stock(u"4XL", u"本厂仓库");
  SaveLines(*returns, {{u"C01", u"4XL", 3}}, CString());
  m_responder.AnswerMessageBoxContaining(u"审核退货单成功，是否打印退货单？", IDNO);
  Click(*returns, IDC_SFMGN_VERIFY);
  EXPECT_EQ(LastTip(), u"审核成功");
  EXPECT_EQ(Stock(u"4XL", u"本厂仓库"), before + 3);
  CloseTips();
}

}  // namespace
