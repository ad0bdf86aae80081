// 修改 of a saved stock-in, stock-out or sale record against loomserve: the record in the rows of
// the opener's settings, the amount following weight and price, what clearing the order or the
// colour empties, the dye lots per kind, the supplier kept by name, and the save with a stock-in's
// colour master written before the modify.
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBColorInfo.h"
#include "DBYarnMgnRecord.h"
#include "DlgBCGGrid.h"
#include "DlgYarnCRKModify.h"
#include "DlgYarnRKorCK.h"
#include "DlgYarnSale.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "RequestLogSink.h"
#include "StandardResult.h"
#include "YarnBatchRows.h"
#include "YarnMgnE2eFixture.h"

namespace {

using InOutPage = CDlgYarnRKorCK;
using MovePopup = CDlgYarnCRKModify;
constexpr char16_t kModOrder[] = u"JG-MOD-1";
constexpr char16_t kModColour[] = u"MK1";
constexpr char16_t kSeedMill[] = u"桐乡恒丰纱线";
constexpr char16_t kOverStockSetting[] = u"允许出库和领用超出纱线库存（根据色号和缸号）";

class YarnMovementModifyE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    SeedOnce();
  }

  // MK1 (模一, 10 a kg, the seeded mill) in lots A1 10 kg and A2 6 kg; the order JG-MOD-1 of MK1 in
  // A1 with the match colour MK9 (九号, no colour record) in A9.
  static void SeedOnce() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    CDBColorInfoData colour;
    colour.cColorName = kModColour;
    colour.cColorInfo = u"模一";
    colour.cYarnFactory = u"GY001";
    colour.cYarnFactoryName = kSeedMill;
    colour.cShazhi = u"2/30";
    colour.cChengfen = u"羊绒";
    colour.fUnitPrice = 10.0;
    colour.cucode = CString(Server().FactoryCode());
    ASSERT_TRUE(colour.RequestAdd());
    std::unique_ptr<CStandardResult> order(HttpPostGetResult(
        u"/order/mgn/add",
        CString(u"{\"rd\":{\"cWeaveOrder\":\"") + kModOrder +
            u"\",\"cKuanhao\":\"K-MOD\",\"nTotalQuantity\":10,\"isChecked\":1},\"details\":[{\"nRowNo\":0,"
            u"\"nQuantity\":10,\"cMainClrName\":\"MK1\",\"cMainClrInfo\":\"模一\",\"cMainClrCylinder\":\"A1\","
            u"\"cMatchClrName\":\"MK9\",\"cMatchClrCylinder\":\"A9\",\"cMatchClrInfo\":\"九号\",\"cChiMa\":\"S\"}]}",
        CString(), TRUE));
    ASSERT_TRUE(order && order->IsSuccess());
    for (const auto& [lot, kg] : {std::pair{u"A1", 10.0}, std::pair{u"A2", 6.0}}) {
      CDBYarnMgnRecordData record;
      record.cColorName = kModColour;
      record.cColorCylinder = lot;
      record.cType = u"入库";
      record.fWeight = kg;
      record.cYarnFactory = u"GY001";
      record.cUCode = CString(Server().FactoryCode());
      CString mesg;
      ASSERT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();
    }
  }

  InOutPage* OpenInOut(int mode) {
    m_host = OpenHost();
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kStockInOut);
    loom::testing::PumpEvents();
    InOutPage* page = m_host->GetStockInOutPage();
    if (!page) return nullptr;
    page->CheckDlgButton(IDC_YARNRK_STOCK_IN, mode == InOutPage::kStockIn ? BST_CHECKED : BST_UNCHECKED);
    page->CheckDlgButton(IDC_YARNRK_STOCK_OUT, mode == InOutPage::kStockOut ? BST_CHECKED : BST_UNCHECKED);
    Click(*page, mode == InOutPage::kStockIn ? IDC_YARNRK_STOCK_IN : IDC_YARNRK_STOCK_OUT);
    return page;
  }
  InOutPage* OpenSalePage() {
    m_host = OpenHost();
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kSale);
    loom::testing::PumpEvents();
    return m_host->GetSalePage();
  }
  static void TypeOn(InOutPage& page, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(page.GetCurrentInputGrid(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    SetInputGridValue(page.GetCurrentInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  // One record of MK1 in A1 saved on the page, with the order and 1 kg at 10; it is selected.
  static void SaveOne(InOutPage& page) {
    TypeOn(page, u"cWeaveCode", kModOrder);
    TypeOn(page, u"cColorName", kModColour);
    TypeOn(page, u"cColorCylinder", u"A1");
    TypeOn(page, u"fUnitPrice", u"10");
    TypeOn(page, u"fWeight", u"1");
    CloseTips();
    Click(page, IDC_YARNRK_SAVE);
    std::string tips;
    for (const CString& tip : TipTexts()) tips += tip.ToUtf8() + ";";
    ASSERT_TRUE(Tipped(u"保存成功！")) << tips;
    ASSERT_TRUE(page.GetCurrentRecordGrid()->SetCurSel(0, 0, FALSE));
  }
  // As the user commits a value of the pop-up's grid.
  static void Commit(MovePopup& popup, const CString& key, const CString& value) {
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
  static std::vector<CString> Options(MovePopup& popup, const CString& key) {
    std::vector<CString> options;
    CBCGPGridItem* item = GetInputGridValueItem(popup.GetGrid(), key);
    for (int i = 0; item && i < item->GetOptionCount(); ++i) options.push_back(item->GetOption(i));
    return options;
  }
  static CString Cell(MovePopup& popup, const CString& key) { return GetInputGridValue(popup.GetGrid(), key); }
  static double ColourPrice() {
    CDBColorInfoData colour;
    return colour.RequestByName(kModColour) ? colour.fUnitPrice : -1.0;
  }
  static GridRowMap Listed(InOutPage& page) {
    GridTableMap rows;
    page.GetCurrentRecordGrid()->GetTableData(rows);
    return rows.empty() ? GridRowMap() : rows.begin()->second;
  }
};

// Each kind through its page's 修改: the opener's rows and values, the amount, the lots the kind
// offers, and a save that lists the record again with the colour master written for a stock-in only.
TEST_F(YarnMovementModifyE2eTest, EachKindIsCorrectedThroughItsPage) {
  ServiceSetting(kOverStockSetting, u"1");
  struct Kind {
    const char* name;
    bool sale;
    int mode;
    std::vector<CString> lots;  // with the order
    const char16_t* type;
    bool syncs;
  } kinds[] = {{"stock-in", false, InOutPage::kStockIn, {u"A1", u"A2"}, u"入库", true},
               {"stock-out", false, InOutPage::kStockOut, {u"A1"}, u"出库", false},
               {"sale", true, InOutPage::kStockOut, {u"A1"}, u"销售", false}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    InOutPage* page = kind.sale ? OpenSalePage() : OpenInOut(kind.mode);
    ASSERT_NE(page, nullptr);
    SaveOne(*page);
    const double priceBefore = ColourPrice();
    GridTableMap before;
    ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&before, BatchCell(Listed(*page), u"ID")));
    ASSERT_EQ(before.size(), 1u);
    m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_OK, [&](CWnd& wnd) {
      auto& popup = dynamic_cast<MovePopup&>(wnd);
      EXPECT_EQ(popup.GetKind(), kind.sale ? MovePopup::kSaleKind : kind.mode);
      EXPECT_EQ(popup.GetGrid()->GetRowCount(), page->GetFieldSettings(page->GetMode()).GetCount());
      EXPECT_EQ(Cell(popup, u"cWeaveCode"), CString(kModOrder));
      EXPECT_EQ(Cell(popup, u"cColorName"), CString(kModColour));
      EXPECT_EQ(Cell(popup, u"cColorCylinder"), CString(u"A1")) << "the record's lot survives the opening";
      EXPECT_EQ(Options(popup, u"cColorCylinder"), kind.lots);
      EXPECT_EQ(Cell(popup, InOutPage::MillKey(popup.GetGrid())), CString(kSeedMill)) << "the supplier by its name";
      Commit(popup, u"fWeight", u"12.5");
      Commit(popup, u"fUnitPrice", u"2");
      EXPECT_EQ(YarnNumberOf(Cell(popup, u"fAmount")).ToCString(), CString(u"25.0000"));
      Commit(popup, u"fUnitPrice", u"3");
      EXPECT_EQ(YarnNumberOf(Cell(popup, u"fAmount")).ToCString(), CString(u"37.5000"));
      if (kind.mode == InOutPage::kStockIn && !kind.sale)
        loom::ui::testing::SaveScreenshot(popup, "yarn_record_modify");
      return 0;
    });
    CloseTips();
    EXPECT_EQ(OpenYarnRecordModify(*page), IDOK);
    EXPECT_TRUE(Tipped(u"保存成功！"));
    const GridRowMap row = Listed(*page);
    EXPECT_EQ(BatchWeight(row, u"fWeight").ToCString(), CString(u"12.5000"));
    EXPECT_EQ(BatchCell(row, u"cType"), CString(kind.type));
    GridTableMap stored;
    ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&stored, BatchCell(row, u"ID")));
    ASSERT_EQ(stored.size(), 1u);
    for (const char16_t* key : {u"cYarnFactory", u"cYarnFactoryName"}) {
      EXPECT_EQ(BatchCell(stored.begin()->second, key), BatchCell(before.begin()->second, key))
          << "an untouched supplier kept: " << CString(key).ToUtf8();
    }
    EXPECT_EQ(ColourPrice(), kind.syncs ? 3.0 : priceBefore);
    ServiceSetting(kOverStockSetting, u"1");
  }
  ServiceSetting(kOverStockSetting, u"0");
}

// The reactions: clearing the order empties the colour and its lot only; an order colour without
// a record takes the order's name and price 0; clearing the colour empties its texts; an unknown
// supplier name is stored empty.
TEST_F(YarnMovementModifyE2eTest, ClearingsAndAnUnknownSupplier) {
  InOutPage* page = OpenInOut(InOutPage::kStockIn);
  ASSERT_NE(page, nullptr);
  SaveOne(*page);
  m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_OK, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<MovePopup&>(wnd);
    Commit(popup, u"cWeaveCode", CString());
    EXPECT_EQ(Cell(popup, u"cColorName"), CString());
    EXPECT_EQ(Cell(popup, u"cColorCylinder"), CString());
    EXPECT_TRUE(Options(popup, u"cColorCylinder").empty());
    EXPECT_EQ(Cell(popup, u"cColorInfo"), CString(u"模一")) << "the texts stay";
    EXPECT_TRUE(popup.GetColourEntries().empty());
    Commit(popup, u"cWeaveCode", kModOrder);
    EXPECT_EQ(Cell(popup, u"cColorName"), CString(kModColour)) << "the order's first colour";
    Commit(popup, u"cColorName", u"MK9");
    EXPECT_EQ(Cell(popup, u"cColorInfo"), CString(u"九号"));
    EXPECT_EQ(YarnNumberOf(Cell(popup, u"fUnitPrice")).ToCString(), CString(u"0.0000"));
    Commit(popup, u"cColorName", CString());
    for (const char16_t* key : {u"cColorInfo", u"cShazhi", u"cChengfen", u"cColorCylinder"})
      EXPECT_EQ(Cell(popup, key), CString()) << CString(key).ToUtf8();
    Commit(popup, u"cColorName", kModColour);
    EXPECT_EQ(Cell(popup, u"cShazhi"), CString(u"2/30"));
    EXPECT_EQ(Cell(popup, u"cColorCylinder"), CString(u"A1")) << "the order's lot of the colour";
    SetInputGridValue(popup.GetGrid(), InOutPage::MillKey(popup.GetGrid()), u"无此纱厂");
    return 0;
  });
  EXPECT_EQ(OpenYarnRecordModify(*page), IDOK);
  GridTableMap stored;
  ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&stored, BatchCell(Listed(*page), u"ID")));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(BatchCell(stored.begin()->second, u"cYarnFactory"), CString());
}

// A stock-in's 修改 writes the colour master before the modify: a refused write shows its tip, sends
// no modify and keeps the pop-up open; both requests carry the user's name as maker.
TEST_F(YarnMovementModifyE2eTest, AStockInSyncsTheColourMasterOnceTheMovementIsStored) {
  // MK1 as seeded, whatever the cases before wrote into it.
  CDBColorInfoData seeded;
  ASSERT_TRUE(seeded.RequestByName(kModColour));
  seeded.cColorInfo = u"模一";
  seeded.cYarnFactory = u"GY001";
  seeded.cYarnFactoryName = kSeedMill;
  seeded.cShazhi = u"2/30";
  seeded.cChengfen = u"羊绒";
  seeded.cLocation = CString();
  seeded.fUnitPrice = 10.0;
  ASSERT_TRUE(seeded.RequestUpdate());
  InOutPage* page = OpenInOut(InOutPage::kStockIn);
  ASSERT_NE(page, nullptr);
  SaveOne(*page);
  const double price = ColourPrice();
  {
    // A modification the service refuses leaves the master as it was.
    ScopedRequestLog log;
    std::unique_ptr<CStandardResult> refuse(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", u"/basic/yarn/modify/inout") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
    ASSERT_TRUE(refuse && refuse->IsSuccess());
    m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_OK, [&](CWnd& wnd) {
      Commit(dynamic_cast<MovePopup&>(wnd), u"fUnitPrice", u"11");
      return 0;
    });
    m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_CANCEL);
    CloseTips();
    EXPECT_EQ(OpenYarnRecordModify(*page), IDCANCEL);
    EXPECT_TRUE(Tipped(u"保存失败！"));
    EXPECT_EQ(log.Count("/basic/color/update/color"), 0);
    EXPECT_EQ(ColourPrice(), price);
  }
  ASSERT_TRUE(page->GetCurrentRecordGrid()->SetCurSel(0, 0, FALSE));
  {
    // The master refusing its write after the movement is stored: the pop-up stays for another try.
    ScopedRequestLog log;
    std::unique_ptr<CStandardResult> refuse(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", u"/basic/color/update/color") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
    ASSERT_TRUE(refuse && refuse->IsSuccess());
    bool open = false;
    m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_OK, [&](CWnd& wnd) {
      Commit(dynamic_cast<MovePopup&>(wnd), u"fUnitPrice", u"11");
      return 0;
    });
    m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_CANCEL, [&](CWnd& wnd) {
      open = wnd.IsWindowVisible() != FALSE;
      return 0;
    });
    CloseTips();
    EXPECT_EQ(OpenYarnRecordModify(*page), IDCANCEL);
    EXPECT_TRUE(open) << "the pop-up stays open after the refused sync";
    EXPECT_TRUE(Tipped(u"网络故障，保存失败！"));
    EXPECT_EQ(log.Count("/basic/yarn/modify/inout"), 1);
    EXPECT_EQ(ColourPrice(), price);
  }
  ASSERT_TRUE(page->GetCurrentRecordGrid()->SetCurSel(0, 0, FALSE));
  ScopedRequestLog log;
  m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_OK, [&](CWnd& wnd) {
    Commit(dynamic_cast<MovePopup&>(wnd), u"fUnitPrice", u"12");
    return 0;
  });
  CloseTips();
  EXPECT_EQ(OpenYarnRecordModify(*page), IDOK);
  EXPECT_TRUE(Tipped(u"保存成功！"));
  EXPECT_EQ(ColourPrice(), 12.0);
  const std::vector<std::string> sent = log.Lines("/basic/");
  const auto at = [&sent](const char* path) {
    return std::find_if(sent.begin(), sent.end(),
                        [path](const std::string& line) { return line.find(path) != std::string::npos; }) -
           sent.begin();
  };
  EXPECT_LT(at("/basic/yarn/modify/inout"), at("/basic/color/update/color")) << "the movement first";
  EXPECT_LT(at("/basic/color/update/color"), static_cast<std::ptrdiff_t>(sent.size()));
  ExpectTheUsersNameAsMaker(log, {"/basic/color/update/color", "/basic/yarn/modify/inout"});
}

// The pop-up's own rules with settings of its own: a key differing in case gets no value and no
// reaction; no dye-lot row asks for no lots; ID 0 sends nothing; 取消 sends nothing.
TEST_F(YarnMovementModifyE2eTest, SettingsWithoutLotRowsAndUnsavedRecords) {
  m_host = OpenHost();
  ASSERT_NE(m_host, nullptr);
  CDBGridFieldSetList fields;
  for (const auto& [key, caption] : {std::pair{u"ID", u"ID"}, std::pair{u"cColorName", u"色号"},
                                     std::pair{u"CMEMO", u"备注"}, std::pair{u"fWeight", u"重量"}}) {
    CDBGridFieldSet field;
    field.FieldName = key;
    field.ShowName = caption;
    field.bShow = 1;
    fields.AddCopy(field);
  }
  CDBYarnMgnRecordData record;
  record.cColorName = kModColour;
  record.cMemo = u"备注";
  record.fWeight = 2;
  for (const int answer : {IDC_YARNMODIFY_OK, IDC_YARNMODIFY_CANCEL}) {
    ScopedRequestLog log;
    MovePopup popup(nullptr);
    popup.SetFieldSettings(fields);
    popup.SetRecord(record, InOutPage::kStockIn);
    m_responder.AnswerDialog(u"CDlgYarnCRKModify", answer, [&](CWnd&) {
      EXPECT_EQ(popup.GetGrid()->GetRowCount(), 4);
      EXPECT_EQ(Cell(popup, u"CMEMO"), CString()) << "the exact key only";
      EXPECT_EQ(Cell(popup, u"cColorName"), CString(kModColour));
      return 0;
    });
    if (answer == IDC_YARNMODIFY_OK) m_responder.AnswerDialog(u"CDlgYarnCRKModify", IDC_YARNMODIFY_CANCEL);
    CloseTips();
    EXPECT_EQ(popup.DoModal(), IDCANCEL);
    EXPECT_EQ(log.Count("/basic/yarn/get/cylinders"), 0);
    EXPECT_EQ(log.Count("/basic/yarn/modify/inout"), 0);
    EXPECT_EQ(log.Count("/basic/color"), 0) << "an unsaved record syncs no colour";
    EXPECT_EQ(Tipped(u"保存失败！"), answer == IDC_YARNMODIFY_OK);
  }
}

}  // namespace
