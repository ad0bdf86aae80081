// The send-and-receive host and the stock document pages against loomserve through the real frame:
// the host's entries by right and its jumps, the start-up of each kind, a scanned ticket saved to
// the open stock-in document, the refusals of 保存, and a shipment's automatic stock-out with its
// withdrawal when the shipment is not saved.
#include <glog/logging.h>

#include <algorithm>
#include <functional>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBGlobalSet.h"
#include "DBMultiInput.h"
#include "DBProductInfo.h"
#include "DBSFMgnRecord.h"
#include "DlgSFMgn.h"
#include "DlgSendAndReceiveMgn.h"
#include "DlgWeightReceiverNew.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "RegisteredMessages.h"
#include "RuzuzuZoriPages.h"
#include "SFMgnColourPick.h"
#include "StandardResult.h"
#include "WaitUntil.h"

namespace {

using loom::testing::PumpEvents;

class SFMgnPageE2eTest : public PageE2eTest {
 protected:
  SFMgnPageE2eTest() : PageE2eTest({.screen = "loom_sfmgn_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterRuzuzuZoriPages();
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
  // Hidden, the host lets no page take the scale's readings.
  theApp().m_hScaleReceiver = stockOut->m_hWnd;
  host->SendMessage(UM_TAB_HIDDEN);
  EXPECT_EQ(theApp().m_hScaleReceiver, nullptr);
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
  // A customer picked: its open document, and the pickers search its orders.
  CDlgSFMgn* shipping = Jump(*host, 4);
  ASSERT_NE(shipping, nullptr);
  Type(*shipping, u"cCusCode", u"杭州丝路服饰", TRUE);
  EXPECT_EQ(shipping->CustomerCode(), u"KH001");
  EXPECT_FALSE(shipping->Document().cCode.IsEmpty());
  EXPECT_EQ(GetInputGridValue(shipping->HeaderGrid(), u"cCode"), shipping->Document().cCode);
  loom::ui::testing::SaveScreenshot(*m_frame, "sfmgn_fh_customer");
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
  EXPECT_EQ(LastTip(), u"保存成功！");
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
  CDlgSendAndReceiveMgn* host = OpenHost();
  ASSERT_NE(host, nullptr);
  CDlgSFMgn* page = Jump(*host, 2);
  ASSERT_NE(page, nullptr);
  ChooseEntryType(*page, 2);
  m_restore.emplace_back(u"入库管理类型", 0);
  Type(*page, u"cCode", u"M01");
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
  EXPECT_EQ(LastTip(), u"保存成功！");
  ASSERT_EQ(static_cast<int>(page->Lines().GetCount()), before + 1);
  const CDBSFMgnRecordsData* line = page->Lines().GetAtIndex(before);
  EXPECT_EQ(line->cCode, u"M01");
  EXPECT_EQ(line->cMainClrName, u"C03");
  EXPECT_EQ(line->cMainClrCylinder, u"G3");
  EXPECT_EQ(line->cChiMa, u"S");
  EXPECT_EQ(line->nJianshu, 2);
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
  EXPECT_EQ(LastTip(), u"保存成功！");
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

}  // namespace
