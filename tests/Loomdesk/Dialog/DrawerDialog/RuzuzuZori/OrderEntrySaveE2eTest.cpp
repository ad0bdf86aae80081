// The order entry page's round trip through the real frame against loomserve: the seed order
// opened (header, matrix, chain, sizes, stored weights), saved unchanged and with a changed
// count, a refused update that changes nothing, and a new order saved and read back.
#include <QCoreApplication>
#include <QTest>

#include <rapidjson/document.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridRow.h"
#include "DBBarCodeRd.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBProsetWeav.h"
#include "DBWeavingOrderAllData.h"
#include "DlgDesktop.h"
#include "DlgEditSize.h"
#include "DlgWeaveOrderNew.h"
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
#include "testing/HttpsClient.h"

namespace {

using loom::ui::testing::ModalResponder;

// One stored yarn weight: colour group, colour position, size -> the bits of fWeight.
using WeightBits = std::map<std::tuple<int, std::string, std::string>, std::uint64_t>;

class OrderEntrySaveE2eTest : public OrderEntryE2eFixture {
 protected:
  OrderEntrySaveE2eTest() : OrderEntryE2eFixture("loom_order_save_screen") {}
  static std::vector<CString> Tips() {
    std::vector<CString> texts;
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
    return texts;
  }
  static std::string TipTexts() {
    std::string all;
    for (const CString& tip : Tips()) all += tip.ToUtf8() + " | ";
    return all;
  }
  static bool TipShown(const CString& text) {
    for (const CString& tip : Tips())
      if (tip == text) return true;
    return false;
  }

  static CString Static(CDlgWeaveOrderNew& page, UINT id) {
    CString text;
    page.GetDlgItemText(id, text);
    return text;
  }

  static WeightBits StoredWeights(const CString& number) {
    WeightBits bits;
    HttpGetWithCallback(
        u"/order/mgn/get/detail",
        [&](rapidjson::Document& reply) {
          if (!reply.HasMember("data") || !reply["data"].IsObject() || !reply["data"].HasMember("weights")) return 0;
          for (const auto& w : reply["data"]["weights"].GetArray())
            bits[{w["nRowNo"].GetInt(), w["cSewei"].GetString(), w["cChiMa"].GetString()}] =
                std::bit_cast<std::uint64_t>(w["fWeight"].GetDouble());
          return 1;
        },
        HttpQueryParam(u"cOrder", number), TRUE, CString());
    return bits;
  }
  // Pieces of each colour group and size as loomserve holds them.
  static std::map<std::pair<int, CString>, int> StoredCells(const CString& number) {
    std::map<std::pair<int, CString>, int> cells;
    CDBWeavingOrderAllDataInfo order;
    if (!order.RequestDetail(number)) return cells;
    for (int i = 0; i < order.colorRows.GetCount(); ++i) {
      const CDBWeavingOrderDetailData* row = order.colorRows.GetAtIndex(i);
      for (const auto& [size, pieces] : row->m_quantities) cells[{row->nRowNo, size}] = _wtoi(pieces);
    }
    return cells;
  }
  static CString StoredHeader(const CString& number, const CString& field) {
    CDBWeavingOrderRd rd;
    return rd.RequestOne(number) ? rd.GetValue(field) : CString(u"<none>");
  }
  // The next request to the path answers with that message instead.
  static void RefuseNext(const char16_t* path, const char16_t* mesg) {
    std::unique_ptr<CStandardResult> result(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    ASSERT_TRUE(result && result->IsSuccess());
  }
  // The next request to the path answers as a success with that data.
  static void AnswerNext(const char16_t* path, const char16_t* data) {
    std::unique_ptr<CStandardResult> result(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"data", data), FALSE, u""));
    ASSERT_TRUE(result && result->IsSuccess());
  }
  // The two-colour shares main 70 / 配色1 30, as the colour proportions dialog leaves them.
  static void SetTwoColourShares(CDlgWeaveOrderNew& page) {
    page.m_pColorScales->DeleteAll();
    for (const auto& [colour, position, percent] :
         {std::tuple{u"C01", u"主色", 70.0}, std::tuple{u"C02", u"配色1", 30.0}}) {
      CDBWeavingOrderColorScale share;
      share.cSehao = colour;
      share.cSewei = position;
      share.cPercent = percent;
      share.bMainClr = share.cSewei == u"主色" ? 1 : 0;
      page.m_pColorScales->AddCopy(share);
    }
  }
  // The order's first ticket sent out at the first process of the factory's list.
  static void SendFirstTicket(const CString& order) {
    CDBBarCodeRdList tickets;
    ASSERT_TRUE(tickets.RequestListByWeav(order));
    ASSERT_GT(tickets.GetCount(), 0);
    ASSERT_GT(theApp().g_processList.GetCount(), 0);
    CString body;
    body.Format(u"{\"cWeaveOrder\":\"%s\",\"nProcessID\":%lld,\"nRecordType\":0,\"cBarCode\":\"%s\"}",
                order.GetString(), theApp().g_processList.GetAtIndex(0)->ID,
                tickets.GetAtIndex(0)->cBarCode.GetString());
    std::unique_ptr<CStandardResult> result(HttpPostGetResult(u"/order/trans/save/data", body, CString(), TRUE));
    ASSERT_TRUE(result && result->IsSuccess()) << (result ? result->mesg.ToUtf8() : std::string());
  }
  // Saves, answering No to every question.
  static void SaveAnsweringNo(CDlgWeaveOrderNew& page) {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page.SaveOrder();
  }
  static int ProcessRate(CDlgWeaveOrderNew& page, const CString& name, double rate) {
    CBCGPGridCtrlEx& grid = page.ProcessGrid();
    for (int i = 0; i < grid.GetRowCount(); ++i)
      if (grid.GetRow(i)->GetItem(1)->FormatItem() == name) {
        grid.GetRow(i)->GetItem(2)->SetValue(_variant_t(rate), FALSE);
        return i;
      }
    return -1;
  }
};

TEST_F(OrderEntrySaveE2eTest, OpeningTheSeedOrderFillsHeaderMatrixChainSizesAndWeights) {
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_strWeaveOrder, CString(u"JG20260001"));
  EXPECT_GT(page->m_nOrderId, 0);
  EXPECT_EQ(Static(*page, IDC_WEAVNEW_ORDERNO), CString(u"JG20260001"));
  EXPECT_EQ(page->m_strLoadedKuanhao, CString(u"K2026-01"));
  EXPECT_EQ(page->m_strCusCode, CString(u"KH001"));
  const struct {
    const char16_t* key;
    const char16_t* value;
  } header[] = {{u"cKuanhao", u"K2026-01"}, {u"cPihao", u"P001"}, {u"cCusCode", u"杭州丝路服饰"}};
  for (const auto& h : header) {
    ASSERT_NE(FindInputGridRow(&page->HeaderGrid(), h.key), nullptr) << CString(h.key).ToUtf8();
    EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), h.key), CString(h.value)) << CString(h.key).ToUtf8();
  }
  // Stored reals of text fields show without a string of zeros.
  for (const char16_t* key : {u"fSumPrice", u"fWasteYarnWeight"}) {
    ASSERT_NE(FindInputGridRow(&page->HeaderGrid(), key), nullptr) << CString(key).ToUtf8();
    EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), key), CString(u"0")) << CString(key).ToUtf8();
  }
  EXPECT_EQ(page->m_setOrderSizes, (std::set<CString>{u"S", u"M", u"L"}));
  // Two colour groups in record order; group 1 lacks L and shows 0 there.
  EXPECT_EQ(Cell(*page, 0, u"MainColor"), CString(u"C01"));
  EXPECT_EQ(Cell(*page, 1, u"MainColor"), CString(u"C03"));
  EXPECT_EQ(Cell(*page, 0, u"L"), CString(u"30"));
  EXPECT_EQ(Cell(*page, 1, u"L"), CString(u"0"));
  EXPECT_EQ(Static(*page, IDC_WEAVNEW_TOTAL), CString(u"80"));
  EXPECT_EQ(page->m_nLoadedTotalPieces, 80);
  ASSERT_EQ(page->m_mapColorGroupsLoaded.size(), 2u);
  EXPECT_EQ(page->m_mapColorGroupsLoaded[1], CString(u"C03;酒红;G3;C02;米白;G2"));
  // The chain's three processes are ticked with their rates.
  std::map<CString, double> ticked;
  CBCGPGridCtrlEx& grid = page->ProcessGrid();
  for (int i = 0; i < grid.GetRowCount(); ++i) {
    auto* tick = dynamic_cast<CMyGridCheckItem*>(grid.GetRow(i)->GetItem(0));
    if (tick && tick->GetCheck())
      ticked[grid.GetRow(i)->GetItem(1)->FormatItem()] = _wtof(grid.GetRow(i)->GetItem(2)->FormatItem());
  }
  EXPECT_EQ(ticked, (std::map<CString, double>{{u"横机", 3.5}, {u"套口", 1.2}, {u"整烫", 0.8}}));
  EXPECT_EQ(page->m_listStoredWeights.GetCount(), static_cast<INT_PTR>(StoredWeights(u"JG20260001").size()));
  // The page's own view of the weights is net of loss: 0.2205 at 5 % is 0.21.
  ASSERT_EQ(page->m_listWeights.GetCount(), page->m_listStoredWeights.GetCount());
  for (int i = 0; i < page->m_listWeights.GetCount(); ++i) {
    const CDBWeavingOrderColorScaleWeight* sent = page->m_listStoredWeights.GetAtIndex(i);
    EXPECT_DOUBLE_EQ(page->m_listWeights.GetAtIndex(i)->fWeight, sent->fWeight / (sent->cSunhao / 100 + 1)) << i;
  }
  EXPECT_NEAR(page->m_listWeights.GetAtIndex(0)->fWeight, 0.21, 1e-12);
  loom::ui::testing::SaveScreenshot(*m_frame, "order_entry_open");
}

TEST_F(OrderEntrySaveE2eTest, OpenAndSaveLeaveEveryWeightBitForBit) {
  const WeightBits before = StoredWeights(u"JG20260001");
  ASSERT_FALSE(before.empty());
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  ModalResponder responder;
  responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
  page->SaveOrder();
  EXPECT_TRUE(page->m_bLastSaveStored) << TipTexts();
  EXPECT_TRUE(TipShown(u"加工单保存成功"));
  EXPECT_EQ(StoredWeights(u"JG20260001"), before);
}

TEST_F(OrderEntrySaveE2eTest, AChangedCountIsStoredWithTheTicketFlag) {
  const auto before = StoredCells(u"JG20260001");
  ASSERT_TRUE(before.count({1, u"S"}));
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  const int grown = before.at({1, u"S"}) + 3;
  SetCell(*page, 1, u"S", CString(std::to_string(grown)));
  ModalResponder responder;
  responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
  page->SaveOrder();
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  // The seed order's tickets are sent: more pieces update them.
  EXPECT_NE(page->m_strLastSaveBody.Find(u"\"bUpdateBarCode\":1"), -1);
  auto after = StoredCells(u"JG20260001");
  EXPECT_EQ(after.at({1, u"S"}), grown);
  after[{1, u"S"}] = before.at({1, u"S"});
  EXPECT_EQ(after, before);  // nothing else moved
  EXPECT_EQ(_wtoi(StoredHeader(u"JG20260001", u"nTotalQuantity")), _wtoi(Static(*page, IDC_WEAVNEW_TOTAL)));
}

TEST_F(OrderEntrySaveE2eTest, ARefusedUpdateChangesNothingAndTheNextSaveStoresOnce) {
  const auto cellsBefore = StoredCells(u"JG20260001");
  const WeightBits weightsBefore = StoredWeights(u"JG20260001");
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  CDBProset_WeavList chainBefore;
  ASSERT_TRUE(chainBefore.RequestList(page->m_nOrderId));
  // A carried-over rate would show as 4.25 on these records.
  const std::multiset<double> ratesBefore = RecordRates("横机");
  SetCell(*page, 0, u"M", u"21");
  ASSERT_GE(ProcessRate(*page, u"横机", 4.25), 0);
  page->RemovedFileIds().insert(999999);
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"是否修改已收发的工价？", IDYES);
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    RefuseNext(u"/order/mgn/update", u"订单已锁定");
    page->SaveOrder();
    // The question came before the order was sent; its answer was not carried out.
    ASSERT_FALSE(responder.MessageTexts().empty());
    EXPECT_NE(responder.MessageTexts()[0].Find(u"是否修改已收发的工价？"), -1);
  }
  EXPECT_EQ(RecordRates("横机"), ratesBefore);
  EXPECT_FALSE(page->m_bLastSaveStored);
  EXPECT_TRUE(TipShown(u"加工单保存失败订单已锁定"));
  EXPECT_EQ(StoredCells(u"JG20260001"), cellsBefore);
  EXPECT_EQ(StoredWeights(u"JG20260001"), weightsBefore);
  CDBProset_WeavList chainAfter;
  ASSERT_TRUE(chainAfter.RequestList(page->m_nOrderId));
  EXPECT_EQ(chainAfter.ToJson(), chainBefore.ToJson());
  // The page keeps what was typed, the removed file included.
  EXPECT_EQ(Cell(*page, 0, u"M"), CString(u"21"));
  EXPECT_EQ(page->RemovedFileIds().count(999999), 1u);
  CloseTips();
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"是否修改已收发的工价？", IDYES);
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  EXPECT_TRUE(page->m_bLastSaveStored);
  EXPECT_EQ(StoredCells(u"JG20260001").at({0, u"M"}), 21);
  EXPECT_EQ(RecordRates("横机").count(4.25), RecordRates("横机").size());
  EXPECT_FALSE(RecordRates("横机").empty());
  EXPECT_TRUE(page->RemovedFileIds().empty());
}

// Two clerks have the seed order open: the first saves a remark from a session of its own, then
// the page saves its older copy with another field changed. The service refuses it; the page says
// so and offers to open the order again: No keeps the page's edits, Yes shows the first change,
// and the order so opened saves.
TEST_F(OrderEntrySaveE2eTest, AnOlderCopyIsRefusedAndTheOrderReopenedOnYes) {
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  ASSERT_NE(FindInputGridRow(&page->HeaderGrid(), u"cKuanMemo"), nullptr);
  const CString styleMemo = GetInputGridValue(&page->HeaderGrid(), u"cKuanMemo");

  HttpsClient first(Server());
  const HttpReply login = first.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  ASSERT_FALSE(first.token.empty()) << login.body;
  const HttpReply saved = first.Call("POST", "/order/mgn/update", "",
                                     "{\"rd\":{\"ID\":" + std::to_string(page->m_nOrderId) + ",\"nVersion\":" +
                                         std::to_string(page->m_orderRd.nVersion) + ",\"cMemo\":\"第一位的备注\"}}");
  ASSERT_TRUE(saved.Ok()) << saved.body;

  SetInputGridValue(&page->HeaderGrid(), u"cKuanMemo", u"旧副本的修改");
  const CString stale = u"加工单已被他人修改，请重新打开后再保存";
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
    const auto texts = responder.MessageTexts();
    ASSERT_FALSE(texts.empty()) << TipTexts();
    EXPECT_EQ(texts.back().Find(stale), 0) << texts.back().ToUtf8();
    EXPECT_NE(texts.back().Find(u"是否重新打开"), -1) << texts.back().ToUtf8();
  }
  EXPECT_FALSE(page->m_bLastSaveStored);
  EXPECT_EQ(StoredHeader(u"JG20260001", u"cMemo"), CString(u"第一位的备注"));
  EXPECT_EQ(StoredHeader(u"JG20260001", u"cKuanMemo"), styleMemo);
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanMemo"), CString(u"旧副本的修改")) << "No keeps the edits";

  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    responder.AnswerMessageBoxContaining(u"是否重新打开", IDYES);
    page->SaveOrder();
  }
  EXPECT_FALSE(page->m_bLastSaveStored);
  EXPECT_EQ(page->m_orderRd.cMemo, CString(u"第一位的备注"));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanMemo"), styleMemo);
  EXPECT_EQ(Cell(*page, 0, u"MainColor"), CString(u"C01"));
  EXPECT_EQ(Total(*page), StoredHeader(u"JG20260001", u"nTotalQuantity"));

  // The order as opened again saves, twice, and keeps the first clerk's remark.
  SetInputGridValue(&page->HeaderGrid(), u"cKuanMemo", u"重新打开后的修改");
  SaveAnsweringNo(*page);
  EXPECT_TRUE(page->m_bLastSaveStored) << TipTexts();
  SaveAnsweringNo(*page);
  EXPECT_TRUE(page->m_bLastSaveStored) << TipTexts();
  EXPECT_EQ(StoredHeader(u"JG20260001", u"cKuanMemo"), CString(u"重新打开后的修改"));
  EXPECT_EQ(StoredHeader(u"JG20260001", u"cMemo"), CString(u"第一位的备注"));
  CloseTips();
}

TEST_F(OrderEntrySaveE2eTest, ANewOrderIsStoredAndReadsBack) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->m_setOrderSizes.empty());
  SetInputGridValue(&page->HeaderGrid(), u"cCusCode", u"杭州丝路服饰");
  SetInputGridValue(&page->HeaderGrid(), u"cKuanhao", u"K-NEW-43");
  // The number field is required; the service numbers a new order itself.
  SetInputGridValue(&page->HeaderGrid(), u"cWeaveOrder", u"typed");
  page->m_setOrderSizes = {u"S", u"M"};
  page->ApplySizes(page->m_setOrderSizes);
  GridTableMap rows;
  page->BuildRow(u"C01", u"藏青", u"", u"C02，C04", u"米白", u"", {{u"S", u"4"}, {u"M", u"6"}}, {}, nullptr, nullptr,
                 0.3, -1, {}, rows[0]);
  page->SetMatrixRows(rows);
  page->UpdateTotalPieces();
  page->TickAllProcesses();
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  ASSERT_GT(page->m_orderRd.ID, 0);
  CString number;
  HttpGetWithCallback(
      u"/order/mgn/get/by/id",
      [&](rapidjson::Document& reply) {
        if (reply.HasMember("data") && reply["data"].IsObject() && reply["data"].HasMember("cWeaveOrder"))
          number = CString::FromUtf8(reply["data"]["cWeaveOrder"].GetString());
        return 1;
      },
      HttpQueryParam(u"nId", page->m_orderRd.ID), TRUE, CString());
  ASSERT_FALSE(number.IsEmpty());
  EXPECT_EQ(StoredHeader(number, u"cKuanhao"), CString(u"K-NEW-43"));
  EXPECT_EQ(StoredHeader(number, u"cCusCode"), CString(u"KH001"));
  EXPECT_EQ(StoredCells(number), (std::map<std::pair<int, CString>, int>{{{0, u"S"}, 4}, {{0, u"M"}, 6}}));
  CDBWeavingOrderAllDataInfo order;
  ASSERT_TRUE(order.RequestDetail(number));
  EXPECT_EQ(order.processNames.size(), theApp().g_processList.GetNames().size());
  // The match colours went with a plain comma.
  EXPECT_EQ(order.colorRows.GetAtIndex(0)->cMatchClrName, CString(u"C02,C04"));
}

// A new page with the issuer, a style and these rows in S and M.
struct MatrixLine {
  const char16_t* main;
  const char16_t* match;
  const char16_t* matchInfo;
  const char16_t* s;
  const char16_t* m;
  int rowNo;
};

void FillRows(CDlgWeaveOrderNew& page, const std::vector<MatrixLine>& lines) {
  page.m_setOrderSizes = {u"S", u"M"};
  page.ApplySizes(page.m_setOrderSizes);
  GridTableMap rows;
  for (const MatrixLine& line : lines)
    page.BuildRow(line.main, u"色", u"", line.match, line.matchInfo, u"", {{u"S", line.s}, {u"M", line.m}}, {}, nullptr,
                  nullptr, 0.3, line.rowNo, {}, rows[static_cast<std::int64_t>(rows.size())]);
  page.SetMatrixRows(rows);
  page.UpdateTotalPieces();
}

// A new order of the seed issuer with one row of 2 S and 3 M and every process ticked.
void EnterOneRowOrder(CDlgWeaveOrderNew& page) {
  SetInputGridValue(&page.HeaderGrid(), u"cCusCode", u"杭州丝路服饰");
  SetInputGridValue(&page.HeaderGrid(), u"cWeaveOrder", u"typed");
  FillRows(page, {{u"C01", u"", u"", u"2", u"3", -1}});
  page.TickAllProcesses();
}

TEST_F(OrderEntrySaveE2eTest, TheNumberTheServiceGaveIsShownInTheHeader) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EnterOneRowOrder(*page);
  SetInputGridValue(&page->HeaderGrid(), u"cWeaveOrder", u"NC2026001");
  ModalResponder responder;
  responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
  page->SaveOrder();
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  const CString number = page->m_orderRd.cWeaveOrder;
  ASSERT_FALSE(number.IsEmpty());
  EXPECT_NE(number, CString(u"NC2026001"));
  EXPECT_TRUE(TipShown(u"加工单保存成功")) << TipTexts();
  // The replaced number is said in a message the clerk acknowledges, not only in the passing tip.
  ASSERT_FALSE(responder.Shown().empty());
  const auto& told = responder.Shown().back();
  EXPECT_EQ(told.kind, loom::ui::ModalKind::MessageBox);
  EXPECT_NE(told.text.Find(number), -1) << told.text.ToUtf8();
  EXPECT_NE(told.text.Find(u"NC2026001"), -1) << told.text.ToUtf8();
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cWeaveOrder"), number);
  EXPECT_EQ(StoredHeader(number, u"cWeaveOrder"), number);
}

// 设置尺码 opens the size-chart editor: a chart taken from a scheme there and edited is stored with the
// order for its sizes, and the editor opened on the stored order shows it again.
TEST_F(OrderEntrySaveE2eTest, TheSizeChartEditedInTheEditorIsStoredAndReadsBack) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EnterOneRowOrder(*page);
  ASSERT_FALSE(page->m_fnEditSizes);  // the real editor
  auto valueColumn = [](CDlgEditSize& editor, const CString& size) {
    const auto& sizes = editor.m_grid.ColumnSizes();
    return static_cast<int>(std::find(sizes.begin(), sizes.end(), size) - sizes.begin()) + 1;
  };
  {
    ModalResponder responder;
    responder.AnswerDialog("CDlgEditSize", IDCANCEL, [&](CWnd& dialog) {
      auto& editor = dynamic_cast<CDlgEditSize&>(dialog);
      editor.m_cmbScheme.SetCurSel(editor.m_cmbScheme.FindStringExact(-1, u"童装&小"));
      editor.OnSchemeSelChange();
      EXPECT_EQ(editor.m_pickedSizes, (std::vector<CString>{u"S", u"M"}));
      EXPECT_EQ(editor.m_grid.PartAt(0), CString(u"衣长"));
      editor.m_grid.GetRow(0)->GetItem(valueColumn(editor, u"M"))->SetValue(_variant_t(45.5), FALSE);
      return IDOK;
    });
    page->OnSetSizes();
  }
  EXPECT_EQ(page->m_vecOrderSizes, (std::vector<CString>{u"S", u"M"}));
  EXPECT_EQ(page->m_sizeChart.m_schemeName, CString(u"童装&小"));
  SaveAnsweringNo(*page);
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  const CString number = page->m_orderRd.cWeaveOrder;

  CDBWeavingOrderAllDataInfo order;
  ASSERT_TRUE(order.RequestDetail(number));
  std::map<std::pair<CString, CString>, double> stored;
  for (int i = 0; i < order.sizeChart.m_rows.GetCount(); ++i) {
    const auto* row = dynamic_cast<const CDBWeavSizeDatas*>(order.sizeChart.m_rows.GetAtIndex(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cScheme, CString(u"童装&小"));
    stored[{row->cPosition, row->cSize}] = row->fData;
  }
  EXPECT_EQ(stored, (std::map<std::pair<CString, CString>, double>{{{u"衣长", u"S"}, 40},
                                                                   {{u"衣长", u"M"}, 45.5},
                                                                   {{u"袖长", u"S"}, 30},
                                                                   {{u"袖长", u"M"}, 32},
                                                                   {{u"胸围", u"S"}, 60},
                                                                   {{u"胸围", u"M"}, 64}}));

  page = OpenOrder(number);
  ASSERT_NE(page, nullptr);
  bool shown = false;
  {
    ModalResponder responder;
    responder.AnswerDialog("CDlgEditSize", IDCANCEL, [&](CWnd& dialog) {
      auto& editor = dynamic_cast<CDlgEditSize&>(dialog);
      shown = true;
      CString scheme;
      editor.m_cmbScheme.GetLBText(editor.m_cmbScheme.GetCurSel(), scheme);
      EXPECT_EQ(scheme, CString(u"童装&小"));
      EXPECT_EQ(editor.m_grid.GetRow(0)->GetItem(valueColumn(editor, u"M"))->GetValue(), _variant_t(45.5));
      return IDCANCEL;
    });
    page->OnSetSizes();
  }
  EXPECT_TRUE(shown);
}

TEST_F(OrderEntrySaveE2eTest, PiecesPerPackShowTheFactorysValueWhichTheSaveStores) {
  ASSERT_TRUE(theApp().m_ownFactory.RequestInfo());
  const CString factoryValue = theApp().m_ownFactory.cUnitNum;  // "1" in the demo factory
  ASSERT_FALSE(factoryValue.IsEmpty());
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CBCGPGridItem* cell = GetInputGridValueItem(&page->HeaderGrid(), u"nQuantityPerPack");
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->IsAllowEdit());
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"nQuantityPerPack"), factoryValue);
  // A click on it says where the value comes from.
  cell->OnClickValue(WM_LBUTTONDOWN, CPoint(0, 0));
  EXPECT_TRUE(TipShown(u"每打件数取自本厂资料的件数，保存时按本厂设置，此处不能修改")) << TipTexts();
  EnterOneRowOrder(*page);
  // Rebuilt with the values kept, it still shows the factory's value.
  page->BuildHeaderGrid(FALSE);
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"nQuantityPerPack"), factoryValue);
  SaveAnsweringNo(*page);
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  EXPECT_EQ(StoredHeader(page->m_orderRd.cWeaveOrder, u"nQuantityPerPack"), factoryValue);
}

TEST_F(OrderEntrySaveE2eTest, ReadingThePageNumbersRowsChecksColoursAndBuildsTheColourMap) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SetInputGridValue(&page->HeaderGrid(), u"cCusCode", u"杭州丝路服饰");
  const struct {
    const char* name;
    std::vector<MatrixLine> lines;
    BOOL read;
    const char16_t* tip;
    std::vector<int> rowNos;  // of the cells, in order
  } cases[] = {
      // Row 1 is empty (and has no main colour): rows 0 and 2 keep their positions.
      {"empty row skipped",
       {{u"C01", u"", u"", u"2", u"0", -1}, {u"", u"", u"", u"0", u"", -1}, {u"C03", u"", u"", u"1", u"0", -1}},
       TRUE,
       nullptr,
       {0, 2}},
      {"no main colour", {{u"", u"C02", u"米白", u"3", u"0", -1}}, FALSE, u"主色为空！", {}},
      {"same group by comma width",
       {{u"C01", u"A1，A2", u"红", u"1", u"0", -1}, {u"C01", u"A1,A2", u"红", u"0", u"1", -1}},
       FALSE,
       u"存在重复色组，请修改！",
       {}},
  };
  for (const auto& c : cases) {
    CloseTips();
    FillRows(*page, c.lines);
    CDBWeavingOrderRd rd;
    CDBWeavingOrderDetailList cells;
    CDBProset_WeavList chain;
    EXPECT_EQ(page->ReadPageIntoRecords(&rd, &cells, &chain), c.read) << c.name;
    if (c.tip) {
      EXPECT_TRUE(TipShown(c.tip)) << c.name << ": " << TipTexts();
    }
    if (!c.read) continue;
    std::vector<int> rowNos;
    for (int i = 0; i < cells.GetCount(); ++i) rowNos.push_back(cells.GetAtIndex(i)->nRowNo);
    EXPECT_EQ(rowNos, c.rowNos) << c.name;
    EXPECT_EQ(rd.cCusCode, CString(u"KH001"));
  }
  // A1 and A2 with the single text 红: only A1 is named; the main colour is there with its text.
  FillRows(*page, {{u"B1", u"A1，A2", u"红", u"1", u"0", -1}});
  CDBWeavingOrderRd rd;
  CDBWeavingOrderDetailList cells;
  CDBProset_WeavList chain;
  ASSERT_TRUE(page->ReadPageIntoRecords(&rd, &cells, &chain));
  EXPECT_EQ(page->m_mapColorMap, (std::map<CString, CString>{{u"B1", u"色"}, {u"A1", u"红"}}));
  EXPECT_EQ(cells.GetAtIndex(0)->cMatchClrName, CString(u"A1,A2"));
}

TEST_F(OrderEntrySaveE2eTest, RowsAddedToAStoredOrderFollowItsHighestRowNumber) {
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  GridTableMap rows;
  page->m_pGridColorSizes->GetTableData(rows);
  const std::int64_t next = static_cast<std::int64_t>(rows.size());
  page->BuildRow(u"C05", u"灰", u"", u"", u"", u"", {{u"S", u"1"}}, {}, nullptr, nullptr, 0.3, -1, {}, rows[next]);
  page->BuildRow(u"C06", u"黑", u"", u"", u"", u"", {{u"M", u"2"}}, {}, nullptr, nullptr, 0.3, -1, {}, rows[next + 1]);
  page->SetMatrixRows(rows);
  CDBWeavingOrderRd rd;
  rd.Copy(page->m_orderRd);
  CDBWeavingOrderDetailList cells;
  CDBProset_WeavList chain;
  ASSERT_TRUE(page->ReadPageIntoRecords(&rd, &cells, &chain));
  std::map<CString, int> rowOf;
  for (int i = 0; i < cells.GetCount(); ++i) rowOf[cells.GetAtIndex(i)->cMainClrName] = cells.GetAtIndex(i)->nRowNo;
  EXPECT_EQ(rowOf, (std::map<CString, int>{{u"C01", 0}, {u"C03", 1}, {u"C05", 2}, {u"C06", 3}}));
  // The loaded cells keep their record ids, the new ones have none.
  for (int i = 0; i < cells.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* cell = cells.GetAtIndex(i);
    if (cell->nRowNo < 2) {
      EXPECT_GT(cell->ID, 0) << cell->cMainClrName.ToUtf8();
    } else {
      EXPECT_EQ(cell->ID, -1);
    }
  }
  EXPECT_EQ(chain.GetCount(), 3);
}

TEST_F(OrderEntrySaveE2eTest, AnUnknownIssuerIsCreatedOnYesOnly) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SetInputGridValue(&page->HeaderGrid(), u"cCusCode", u"新发单方43");
  SetInputGridValue(&page->HeaderGrid(), u"cWeaveOrder", u"typed");
  FillRows(*page, {{u"C01", u"", u"", u"2", u"3", -1}});
  page->TickAllProcesses();
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"该发单方不存在，是否创建？", IDNO);
    page->SaveOrder();
    EXPECT_EQ(responder.MessageTexts().size(), 1u);
  }
  EXPECT_FALSE(page->m_bLastSaveStored);
  CDBFaDanFangData issuer;
  EXPECT_FALSE(issuer.RequestByName(u"新发单方43"));
  {
    ModalResponder responder;
    responder.AnswerMessageBoxContaining(u"该发单方不存在，是否创建？", IDYES);
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  ASSERT_TRUE(issuer.RequestByName(u"新发单方43"));
  EXPECT_EQ(page->m_orderRd.cCusCode, issuer.cCusCode);
}

TEST_F(OrderEntrySaveE2eTest, ARefusedAddKeepsThePageAndTheNextSaveStores) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EnterOneRowOrder(*page);
  RefuseNext(u"/order/mgn/add", u"拒绝");
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  EXPECT_FALSE(page->m_bLastSaveStored);
  bool failedTip = false;
  for (const CString& tip : Tips()) failedTip = failedTip || tip.Find(u"加工单保存失败") == 0;
  EXPECT_TRUE(failedTip) << TipTexts();
  EXPECT_EQ(Cell(*page, 0, u"M"), CString(u"3"));
  EXPECT_EQ(Static(*page, IDC_WEAVNEW_TOTAL), CString(u"5"));
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  EXPECT_TRUE(page->m_bLastSaveStored) << TipTexts();
}

TEST_F(OrderEntrySaveE2eTest, FewerPiecesThanTicketedAreRefused) {
  const CString order(u"JG20260001");
  const auto before = StoredCells(order);
  CDlgWeaveOrderNew* page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  SetCell(*page, 0, u"S", CString(std::to_string(before.at({0, u"S"}) - 2)));
  ModalResponder responder;
  responder.AnswerMessageBoxContaining(u"已生成牌仔不允许减少", IDOK);
  page->SaveOrder();
  EXPECT_FALSE(page->m_bLastSaveStored);
  bool asked = false;
  for (const CString& text : responder.MessageTexts())
    asked = asked || text == u"已生成牌仔不允许减少，可去牌仔管理删除牌仔";
  EXPECT_TRUE(asked);
  EXPECT_EQ(StoredCells(order), before);
}

TEST_F(OrderEntrySaveE2eTest, TheTicketStateDecidesTheUpdateFlag) {
  const struct {
    const char16_t* order;
    int delta;  // added to colour group 0, size S
    bool stored;
    const char16_t* tip;
    const char16_t* flag;
  } cases[] = {
      // Without tickets the flag stays 0, also for fewer pieces; an order with tickets and more
      // pieces has them updated.
      {u"JG20260003", 0, true, u"加工单保存成功", u"\"bUpdateBarCode\":0"},
      {u"JG20260003", -2, true, u"加工单保存成功", u"\"bUpdateBarCode\":0"},
      {u"JG20260001", 5, true, u"加工单保存成功", u"\"bUpdateBarCode\":1"},
  };
  for (const auto& c : cases) {
    const CString order(c.order);
    const auto before = StoredCells(order);
    CDlgWeaveOrderNew* page = OpenOrder(order);
    ASSERT_NE(page, nullptr);
    const int pieces = before.at({0, u"S"}) + c.delta;
    SetCell(*page, 0, u"S", CString(std::to_string(pieces)));
    // Two colours with a weight per piece need their yarn shares before a save.
    if (page->m_pColorScales->IsEmpty()) SetTwoColourShares(*page);
    CloseTips();
    {
      ModalResponder responder;
      responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
      page->SaveOrder();
    }
    EXPECT_EQ(page->m_bLastSaveStored != 0, c.stored) << order.ToUtf8() << " " << c.delta << ": " << TipTexts();
    EXPECT_TRUE(TipShown(c.tip)) << order.ToUtf8() << " " << c.delta << ": " << TipTexts();
    if (c.flag) {
      EXPECT_NE(page->m_strLastSaveBody.Find(c.flag), -1) << order.ToUtf8() << " " << c.delta;
    }
    EXPECT_EQ(StoredCells(order).at({0, u"S"}), c.stored ? pieces : before.at({0, u"S"}));
    m_frame->DestroyWindow();
    m_frame.reset();
    m_template.reset();
  }
}

TEST_F(OrderEntrySaveE2eTest, AnOrderOfAnotherSystemKeepsItsIssuerReadOnly) {
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  const auto issuerEditable = [&] { return GetInputGridValueItem(&page->HeaderGrid(), u"cCusCode")->IsAllowEdit(); };
  EXPECT_TRUE(issuerEditable());
  page->m_orderRd.cOAUCode = u"OA01";
  page->EnableEditing(1);
  EXPECT_FALSE(issuerEditable());
  EXPECT_TRUE(GetInputGridValueItem(&page->HeaderGrid(), u"cKuanhao")->IsAllowEdit());
  // A new or copied order edits its issuer whatever was loaded before.
  page->EnableEditing(0);
  EXPECT_TRUE(issuerEditable());
}

TEST_F(OrderEntrySaveE2eTest, AStoppedServiceAsksNothingAndTheNextSaveStores) {
  const auto before = StoredCells(u"JG20260001");
  CDlgWeaveOrderNew* page = OpenOrder(u"JG20260001");
  ASSERT_NE(page, nullptr);
  SetCell(*page, 1, u"M", CString(std::to_string(before.at({1, u"M"}) + 1)));
  UsePort(1);
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDYES);
    page->SaveOrder();
    // Not offered to create an issuer the service could not be asked about.
    EXPECT_TRUE(responder.MessageTexts().empty());
  }
  EXPECT_FALSE(page->m_bLastSaveStored);
  EXPECT_TRUE(TipShown(u"加工单保存失败，网络异常请重试！")) << TipTexts();
  UsePort(Server().Port());
  EXPECT_EQ(StoredCells(u"JG20260001"), before);
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  EXPECT_TRUE(page->m_bLastSaveStored) << TipTexts();
  EXPECT_EQ(StoredCells(u"JG20260001").at({1, u"M"}), before.at({1, u"M"}) + 1);
}

TEST_F(OrderEntrySaveE2eTest, ACopiedOrderShowsNoNumberNoPiecesAndTodayAndSavesAsANewOrder) {
  const auto sourceCells = StoredCells(u"JG20260001");
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->SetCopyMode(1);
  page->m_strWeaveOrder = u"JG20260001";
  page->LoadOrder(u"JG20260001");
  page->EnableEditing(0);
  EXPECT_EQ(Static(*page, IDC_WEAVNEW_ORDERNO), CString());
  EXPECT_EQ(Static(*page, IDC_WEAVNEW_TOTAL), CString(u"0"));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"dOrderDate"), FormatTimeText(std::time(nullptr), u"%Y-%m-%d"));
  EXPECT_EQ(Cell(*page, 0, u"MainColor"), CString(u"C01"));
  EXPECT_EQ(Cell(*page, 0, u"M"), CString(u"0"));
  SetCell(*page, 0, u"M", u"7");
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  CDBWeavingOrderRd source;
  ASSERT_TRUE(source.RequestOne(u"JG20260001"));
  EXPECT_NE(page->m_orderRd.ID, source.ID);
  EXPECT_EQ(page->m_strLastSaveBody.Find(u"\"cWeaveOrder\":\"JG20260001\""), -1);
  // The copy's cells go as new cells: none names a cell of the source order.
  for (int i = 0; i < page->m_listColorRows.GetCount(); ++i) EXPECT_EQ(page->m_listColorRows.GetAtIndex(i)->ID, -1);
  EXPECT_EQ(StoredCells(u"JG20260001"), sourceCells);
}

// A changed count works the yarn weights out again from the rows, the shares, the size steps and
// the loss; the rows stored without a gram weight take the order's weight per piece (0.33), and a
// match dye lot not in stock is left empty. Saved again unchanged, the weights stay bit for bit.
TEST_F(OrderEntrySaveE2eTest, AChangedCountWorksTheYarnWeightsOutAgain) {
  const CString order(u"JG20260003");
  const auto before = StoredCells(order);
  CDlgWeaveOrderNew* page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  EXPECT_DOUBLE_EQ(_wtof(Cell(*page, 0, u"gWeight")), 0.33);
  SetTwoColourShares(*page);
  page->m_orderBase.cBaseSize = u"M";
  page->m_orderBase.cDifference = 10.0;
  page->m_orderBase.cSunhao = 5.0;
  const int grown = before.at({0, u"S"}) + 2;
  SetCell(*page, 0, u"S", CString(std::to_string(grown)));
  SetCell(*page, 1, u"MatchColorNo", u"G9");
  SaveAnsweringNo(*page);
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();

  CDBWeavingOrderAllDataInfo stored;
  ASSERT_TRUE(stored.RequestDetail(order));
  std::map<std::tuple<int, CString, CString>, const CDBWeavingOrderColorScaleWeight*> weights;
  for (int i = 0; i < stored.weights.GetCount(); ++i) {
    const CDBWeavingOrderColorScaleWeight* w = stored.weights.GetAtIndex(i);
    weights[{w->nRowNo, w->cSewei, w->cChiMa}] = w;
  }
  const struct {
    int row;
    const char16_t* position;
    const char16_t* size;
    const char16_t* colour;
    const char16_t* lot;
    double percent;  // share x size step x loss
  } cases[] = {
      {0, u"主色", u"S", u"C01", u"G1", 70 * 0.9 * 1.05}, {0, u"配色1", u"S", u"C02", u"G2", 30 * 0.9 * 1.05},
      {0, u"主色", u"M", u"C01", u"G1", 70 * 1.05},       {0, u"配色1", u"M", u"C02", u"G2", 30 * 1.05},
      {0, u"主色", u"L", u"C01", u"G1", 70 * 1.1 * 1.05}, {0, u"配色1", u"L", u"C02", u"G2", 30 * 1.1 * 1.05},
      {1, u"主色", u"S", u"C03", u"G3", 70 * 0.9 * 1.05}, {1, u"配色1", u"S", u"C02", u"", 30 * 0.9 * 1.05},
      {1, u"主色", u"M", u"C03", u"G3", 70 * 1.05},       {1, u"配色1", u"M", u"C02", u"", 30 * 1.05},
  };
  EXPECT_EQ(weights.size(), std::size(cases));
  for (const auto& c : cases) {
    const auto found = weights.find({c.row, c.position, c.size});
    ASSERT_NE(found, weights.end()) << c.row << " " << CString(c.position).ToUtf8() << " " << CString(c.size).ToUtf8();
    const CDBWeavingOrderColorScaleWeight& w = *found->second;
    const std::string what =
        std::to_string(c.row) + " " + CString(c.position).ToUtf8() + " " + CString(c.size).ToUtf8();
    const int pieces = c.row == 0 && CString(c.size) == u"S" ? grown : before.at({c.row, c.size});
    EXPECT_EQ(w.nJianshu, pieces) << what;
    EXPECT_EQ(w.cSehao, CString(c.colour)) << what;
    EXPECT_EQ(w.cCylinder, CString(c.lot)) << what;
    EXPECT_NEAR(w.fPercent, c.percent, 1e-4) << what;
    EXPECT_NEAR(w.fWeight, c.percent * 0.33 / 100, 1e-6) << what;
    EXPECT_EQ(w.cSunhao, 5.0) << what;
  }

  const WeightBits worked = StoredWeights(order);
  m_frame->DestroyWindow();
  m_frame.reset();
  m_template.reset();
  page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  SaveAnsweringNo(*page);
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  EXPECT_EQ(StoredWeights(order), worked);
}

// An order with a sent ticket keeps at least the pieces it had, also when they are above the
// ticketed ones: here the ticket update after a grown order was refused, so the order holds five
// pieces more than its tickets.
TEST_F(OrderEntrySaveE2eTest, FewerPiecesOnAnOrderWithSentTicketsAreRefused) {
  const CString order(u"JG20260001");
  const auto before = StoredCells(order);
  CDlgWeaveOrderNew* page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  SendFirstTicket(order);
  const int grown = before.at({1, u"S"}) + 5;
  SetCell(*page, 1, u"S", CString(std::to_string(grown)));
  RefuseNext(u"/order/barcode/update", u"测试：不更新牌仔");
  SaveAnsweringNo(*page);
  ASSERT_TRUE(page->m_bLastSaveStored) << TipTexts();
  const auto stored = StoredCells(order);
  ASSERT_EQ(stored.at({1, u"S"}), grown);
  m_frame->DestroyWindow();
  m_frame.reset();
  m_template.reset();

  page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  CloseTips();
  SetCell(*page, 1, u"S", CString(std::to_string(grown - 3)));  // still above the ticketed pieces
  ModalResponder responder;
  responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
  page->SaveOrder();
  EXPECT_FALSE(page->m_bLastSaveStored);
  EXPECT_TRUE(TipShown(u"牌仔已收发或者已入库发货，禁止减少件数！")) << TipTexts();
  EXPECT_TRUE(responder.MessageTexts().empty());
  EXPECT_EQ(StoredCells(order), stored);
}

// Once a ticket of the order is printed, each colour row whose colours changed brings the notice
// to print tickets and labels again; unchanged rows and remarks bring none.
TEST_F(OrderEntrySaveE2eTest, PrintedTicketsAndChangedColoursBringTheNoticeOncePerChangedRow) {
  const CString order(u"JG20260001");
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(order));
  ASSERT_GT(tickets.GetCount(), 0);
  const CDBBarCodeRdData* first = tickets.GetAtIndex(0);
  HttpPostGetData(u"/order/barcode/increase/print/time", CDBBarCodeRdData::IdsJson({first->ID}),
                  HttpQueryParam(u"nWeavID", first->nOrderId), TRUE);
  ASSERT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::Success);

  const struct {
    const char* what;
    std::vector<std::tuple<int, const char16_t*, const char16_t*>> edits;  // row, field, text
    size_t notices;
  } cases[] = {
      {"nothing changed", {}, 0},
      {"a remark", {{0, u"Marks", u"加急"}}, 0},
      {"one row's colour text", {{0, u"MainColorInfo", u"深蓝"}}, 1},
      {"both rows", {{0, u"MainColorInfo", u"藏青"}, {1, u"MatchColorNo", u"G1"}}, 2},
  };
  for (const auto& c : cases) {
    CDlgWeaveOrderNew* page = OpenOrder(order);
    ASSERT_NE(page, nullptr) << c.what;
    for (const auto& [row, field, text] : c.edits) SetCell(*page, row, field, text);
    size_t notices = 0;
    {
      ModalResponder responder;
      responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
      page->SaveOrder();
      for (const CString& text : responder.MessageTexts()) notices += text == u"颜色信息已更新,需重新打印牌仔、烟治";
    }
    EXPECT_TRUE(page->m_bLastSaveStored) << c.what << ": " << TipTexts();
    EXPECT_EQ(notices, c.notices) << c.what;
    m_frame->DestroyWindow();
    m_frame.reset();
    m_template.reset();
  }
}

// A new order takes the sizes the service knows; without an answer it starts with the one size M.
TEST_F(OrderEntrySaveE2eTest, ANewOrderWithoutServiceSizesStartsWithM) {
  const struct {
    bool refused;
    std::set<CString> sizes;
  } cases[] = {{false, {u"S", u"M", u"L"}}, {true, {u"M"}}};
  for (const auto& c : cases) {
    if (c.refused) RefuseNext(u"/order/mgn/get/detail/2", u"测试：没有尺码");
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    for (const CString& size : c.sizes) EXPECT_TRUE(page->m_setOrderSizes.contains(size)) << size.ToUtf8();
    if (c.refused) {
      EXPECT_EQ(page->m_setOrderSizes, c.sizes);
      EXPECT_EQ(page->m_vecOrderSizes, std::vector<CString>{u"M"});
      tag_GridCtrl_TableAtrri attr;
      page->m_pGridColorSizes->GetTableAttrFromGrid(attr);
      MatrixSizeSet columns;
      CollectSizeColumns(attr, columns);
      EXPECT_EQ(columns, MatrixSizeSet{u"M"});
    }
    m_frame->DestroyWindow();
    m_frame.reset();
    m_template.reset();
  }
}

// An add answered without an order id stores nothing the page knows of: the tip names the answer,
// the page keeps its rows and the next save stores the order.
TEST_F(OrderEntrySaveE2eTest, AnAddAnsweredWithoutAnOrderIdFails) {
  for (const char16_t* answer : {u"0", u"-1"}) {
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EnterOneRowOrder(*page);
    CloseTips();
    AnswerNext(u"/order/mgn/add", answer);
    SaveAnsweringNo(*page);
    EXPECT_FALSE(page->m_bLastSaveStored);
    EXPECT_TRUE(TipShown(u"加工单保存失败" + CString(answer))) << TipTexts();
    EXPECT_EQ(Static(*page, IDC_WEAVNEW_TOTAL), CString(u"5"));
    SaveAnsweringNo(*page);
    EXPECT_TRUE(page->m_bLastSaveStored) << TipTexts();
    EXPECT_GT(page->m_orderRd.ID, 0);
    m_frame->DestroyWindow();
    m_frame.reset();
    m_template.reset();
  }
}

// Without the garment sizes the weights cannot be worked out: the save stops before anything is
// sent, and the next save stores the order.
TEST_F(OrderEntrySaveE2eTest, AChangedOrderIsNotSavedWithoutTheGarmentSizes) {
  const CString order(u"JG20260003");
  const auto before = StoredCells(order);
  CDlgWeaveOrderNew* page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  SetTwoColourShares(*page);
  SetCell(*page, 1, u"M", CString(std::to_string(before.at({1, u"M"}) + 1)));
  CloseTips();
  RefuseNext(u"/basic/treeclass/get/treecate/list", u"测试：没有尺码");
  SaveAnsweringNo(*page);
  EXPECT_FALSE(page->m_bLastSaveStored);
  EXPECT_TRUE(TipShown(u"无法读取尺码，加工单未保存，请重试！")) << TipTexts();
  EXPECT_EQ(StoredCells(order), before);
  SaveAnsweringNo(*page);
  EXPECT_TRUE(page->m_bLastSaveStored) << TipTexts();
  EXPECT_EQ(StoredCells(order).at({1, u"M"}), before.at({1, u"M"}) + 1);
}

}  // namespace
