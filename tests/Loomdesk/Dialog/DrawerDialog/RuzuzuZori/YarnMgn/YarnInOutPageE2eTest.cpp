// 原料出入库 (tab 0 of function 46) against loomserve: the modes and their rows as the field
// settings say, what an order fills in, single saves with the colour-number master and the
// service's stock refusal, batch entry with its stock check, the input reactions and the preset,
// deleting with and without the right, the buttons, and the stock check itself.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BCGPGridRow.h"
#include "DBColorInfo.h"
#include "DBGridFieldSet.h"
#include "DBSupplierMgn.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnRecipientsRecord.h"
#include "DBYarnStockRecord.h"
#include "DlgBCGGrid.h"
#include "DlgFieldSet.h"
#include "DlgYarnMgnMultiInput.h"
#include "DlgYarnRKorCK.h"
#include "HttpSession.h"
#include "HttpsTestItem.h"
#include "InputGrid.h"
#include "LoomdeskView.h"
#include "RegisteredMessages.h"
#include "RequestLogSink.h"
#include "YarnBatchRows.h"
#include "YarnMgnE2eFixture.h"
#include "YarnPickerProbe.h"
#include "YarnStockQuery.h"

namespace {

using Page = CDlgYarnRKorCK;
using Batch = CDlgYarnMgnMultiInput;
constexpr char16_t kOrder[] = u"JG-INOUT-1";
constexpr char16_t kOverStock[] = u"允许出库和领用超出纱线库存（根据色号和缸号）";
constexpr char16_t kMill[] = u"恒丰纱厂";

class YarnInOutPageE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    SeedOnce();
    ServiceSetting(kOverStock, u"0");
  }
  void TearDown() override {
    ServiceSetting(kOverStock, u"0");
    YarnMgnE2eTest::TearDown();
  }

  // The mill S01, colours C1A and C2, an order of C1A/L1 with C2,C3 in L2，L3, stock C1A/L1 5 kg and
  // C1A/L2 4 kg, and the two screens' settings: 色号 required, 入库记录人 not shown, 备注 above the
  // staff's level.
  static void SeedOnce() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    CDBSupplierMgnData mill;
    mill.cSupplierCode = u"S01";
    mill.cSupplierName = kMill;
    mill.cType = u"纱线厂家";
    mill.cUCode = CString(Server().FactoryCode());
    ASSERT_TRUE(mill.RequestAdd());
    ASSERT_TRUE(CDBSupplierMgnList::GetShared()->RequestList());
    const CDBSupplierMgnData* stored = CDBSupplierMgnList::GetShared()->FindByNameAndType(kMill, u"纱线厂家");
    ASSERT_NE(stored, nullptr);
    s_millCode = stored->cSupplierCode;
    for (const auto& [name, info, price] : {std::tuple{u"C1A", u"一号", 12.5}, std::tuple{u"C2", u"二号", 0.0}}) {
      CDBColorInfoData colour;
      colour.cColorName = name;
      colour.cColorInfo = info;
      colour.cYarnFactory = s_millCode;
      colour.cYarnFactoryName = kMill;
      colour.cShazhi = u"2/48Nm";
      colour.cChengfen = u"羊毛";
      colour.fUnitPrice = price;
      colour.cucode = CString(Server().FactoryCode());
      ASSERT_TRUE(colour.RequestAdd()) << CString(name).ToUtf8();
    }
    std::unique_ptr<CStandardResult> order(HttpPostGetResult(
        u"/order/mgn/add",
        CString(u"{\"rd\":{\"cWeaveOrder\":\"") + kOrder +
            u"\",\"cKuanhao\":\"K-IO\",\"nTotalQuantity\":10,\"isChecked\":1},\"details\":[{\"nRowNo\":0,"
            u"\"nQuantity\":10,\"cMainClrName\":\"C1A\",\"cMainClrInfo\":\"一号\",\"cMainClrCylinder\":\"L1\","
            u"\"cMatchClrName\":\"C2,C3\",\"cMatchClrCylinder\":\"L2，L3\",\"cMatchClrInfo\":\"二号,三号\","
            u"\"cChiMa\":\"S\"}]}",
        CString(), TRUE));
    ASSERT_TRUE(order && order->IsSuccess());
    StockIn(u"C1A", u"L1", 5.0);
    StockIn(u"C1A", u"L2", 4.0);
    for (int screen : {6, 11}) {
      CDBGridFieldSetList fields;
      ASSERT_TRUE(fields.RequestListByIndex(screen));
      for (int i = 0; i < fields.GetCount(); ++i) {
        CDBGridFieldSet* field = fields.GetAtIndex(i);
        if (field->FieldName == u"cColorName") field->MustFill = 1;
        if (field->FieldName == u"cRkPerson" || field->FieldName == u"cCkFactory") field->bShow = 0;
        if (field->FieldName == u"cMemo") field->nLevel = 9;
      }
      ASSERT_TRUE(fields.RequestUpdate());
    }
  }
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
  static CString Stock(const CString& colour, const CString& lot) {
    double stock = 0;
    CDBYarnStockRecordData::RequestByColorAndCylinder(stock, colour, lot);
    CString text;
    text.Format(u"%.4f", stock);
    return text;
  }

  Page* OpenInOutPage(const CString& login = CString()) {
    m_host = OpenHost(login);
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kStockInOut);
    loom::testing::PumpEvents();
    return m_host->GetStockInOutPage();
  }
  // As a user types the value into the row and leaves the cell.
  static void Type(Page& page, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(page.GetCurrentInputGrid(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    SetInputGridValue(page.GetCurrentInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  static CString Value(Page& page, const CString& key) { return page.InputValue(key); }
  static CString Mill(Page& page) { return page.InputValue(Page::MillKey(page.GetCurrentInputGrid())); }
  static void ChooseMode(Page& page, int mode) {
    page.CheckDlgButton(IDC_YARNRK_STOCK_IN, mode == Page::kStockIn ? BST_CHECKED : BST_UNCHECKED);
    page.CheckDlgButton(IDC_YARNRK_STOCK_OUT, mode == Page::kStockOut ? BST_CHECKED : BST_UNCHECKED);
    Click(page, mode == Page::kStockIn ? IDC_YARNRK_STOCK_IN : IDC_YARNRK_STOCK_OUT);
  }
  static int Rows(Page& page) { return page.GetCurrentRecordGrid()->GetDataRowCount(); }
  static std::vector<CString> Options(Page& page, const CString& key) {
    std::vector<CString> options;
    CBCGPGridItem* item = GetInputGridValueItem(page.GetCurrentInputGrid(), key);
    for (int i = 0; item && i < item->GetOptionCount(); ++i) options.push_back(item->GetOption(i));
    return options;
  }
  // The stored record of the page's last save in the mode.
  static std::unique_ptr<CDBYarnMgnRecordData> LastSaved(Page& page, int mode) {
    auto record = std::make_unique<CDBYarnMgnRecordData>();
    GridTableMap rows;
    EXPECT_FALSE(page.GetSavedIds(mode).empty());
    if (page.GetSavedIds(mode).empty()) return record;
    EXPECT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&rows, page.GetSavedIds(mode).back()));
    if (!rows.empty()) record->FromTableRow(rows.begin()->second);
    return record;
  }
  // As the panel reports a cell the user changed: the text stored, then the pop-up told.
  static void Edit(CWnd& popup, CDlgBCGGrid& grid, int row, const CString& field, const CString& text) {
    int column = -1;
    ASSERT_TRUE(grid.GetFieldColumn(column, field)) << field.ToUtf8();
    ASSERT_TRUE(grid.SetCellText(text, row, field)) << field.ToUtf8();
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    info.nCol = column;
    info.pItem = grid.GetGrid()->GetRow(row)->GetItem(column);
    popup.SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(&grid), reinterpret_cast<LPARAM>(&info));
    loom::testing::PumpEvents();
  }
  static CString Cell(CDlgBCGGrid& grid, int row, const char16_t* field) {
    CString text;
    grid.GetCellText(text, row, field);
    return text;
  }
  int ShortageBoxes() const {
    int count = 0;
    for (const auto& shown : m_responder.Shown())
      if (shown.kind == loom::ui::ModalKind::MessageBox && shown.text.Find(u"缸号库存量") >= 0) ++count;
    return count;
  }
  // The general pop-up's rows filled in: colour, lot, weight (and supplier) per row.
  struct BatchLine {
    const char16_t* colour;
    const char16_t* lot;
    const char16_t* weight;
    const char16_t* mill = u"";
  };
  void AnswerBatch(std::vector<BatchLine> lines, int answer = IDC_YARNMULTI_SAVE) {
    m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [this, lines, answer](CWnd& wnd) {
      auto& popup = dynamic_cast<Batch&>(wnd);
      CDlgBCGGrid& grid = *popup.GetGridPanel();
      ++m_batchShown;
      for (size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i);
        Edit(popup, grid, row, u"cColorName", lines[i].colour);
        Edit(popup, grid, row, u"cColorCylinder", lines[i].lot);
        Edit(popup, grid, row, u"fWeight", lines[i].weight);
        if (*lines[i].mill) grid.SetCellText(lines[i].mill, row, u"cYarnFactory");
      }
      return answer;
    });
  }

  static inline CString s_millCode;
  int m_batchShown = 0;
};

// ---- the stock check --------------------------------------------------------------------------

GridTableMap WeighedRows(std::vector<std::tuple<const char16_t*, const char16_t*, const char16_t*>> lines) {
  GridTableMap rows;
  for (const auto& [colour, lot, weight] : lines) {
    GridRowMap row;
    GridRowSetCell(row, u"cColorName", colour);
    GridRowSetCell(row, u"cColorCylinder", lot);
    GridRowSetCell(row, u"fWeight", weight);
    rows[static_cast<std::int64_t>(rows.size()) + 1] = row;
  }
  return rows;
}

TEST_F(YarnInOutPageE2eTest, TheStockCheckComparesEachColourAndLotsSumWithItsStock) {
  ASSERT_TRUE(OpenFrame());
  const struct {
    const char* name;
    std::vector<std::tuple<const char16_t*, const char16_t*, const char16_t*>> rows;
    YarnStockWeightMap stock;
    bool fails;  // nullopt-free: the fill fails
    int asked;   // the pairs the fill was given (-1: not called)
    BOOL passes;
    const char16_t* prompt;  // the one message box, empty for none
    const char16_t* tip;     // the red tip, empty for none
  } cases[] = {
      {"3.5 + 2 against 5",
       {{u"C1A", u"L1", u"3.5"}, {u"C1A", u"L1", u"2"}},
       {{u"C1A", {{u"L1", 5.0}}}},
       false,
       1,
       FALSE,
       u"C1A的L1缸号库存量(5.0000)不够\n请修改重量",
       u""},
      {"equal passes",
       {{u"C1A", u"L1", u"3"}, {u"C1A", u"L1", u"2"}},
       {{u"C1A", {{u"L1", 5.0}}}},
       false,
       1,
       TRUE,
       u"",
       u""},
      {"0.1 + 0.2 against 0.3",
       {{u"C1A", u"L1", u"0.1"}, {u"C1A", u"L1", u"0.2"}},
       {{u"C1A", {{u"L1", 0.3}}}},
       false,
       1,
       TRUE,
       u"",
       u""},
      {"0, -1 and abc ask nothing",
       {{u"C1A", u"L1", u"0"}, {u"C1A", u"L2", u"-1"}, {u"C2", u"L1", u"abc"}},
       {},
       false,
       -1,
       TRUE,
       u"",
       u""},
      {"lots ascending, no entry counts 0",
       {{u"C2", u"L9", u"1"}, {u"C1A", u"L2", u"9"}, {u"C1A", u"L1", u"9"}},
       {{u"C1A", {{u"L1", 5.0}, {u"L2", 4.0}}}},
       false,
       3,
       FALSE,
       u"C1A的L1缸号库存量(5.0000)不够\nC1A的L2缸号库存量(4.0000)不够\nC2的L9缸号库存量(0.0000)不够\n请修改重量",
       u""},
      {"a weight without colour number",
       {{u"", u"L1", u"1"}, {u"C1A", u"L1", u"1"}},
       {},
       false,
       -1,
       FALSE,
       u"",
       u"有重量的行未填色号，无法查询库存，请填写色号！"},
      {"a failed request", {{u"C1A", u"L1", u"1"}}, {}, true, 1, FALSE, u"", u"网络异常或未取到库存数据，请稍后再试!"},
  };
  for (const auto& c : cases) {
    CloseTips();
    const size_t shownBefore = m_responder.Shown().size();
    int asked = -1;
    const BOOL passed = CheckYarnStockForRows(WeighedRows(c.rows), [&](YarnStockWeightMap& stock) {
      asked = 0;
      for (auto& [colour, lots] : stock)
        for (auto& [lot, kg] : lots) {
          ++asked;
          const auto known = c.stock.find(colour);
          if (known != c.stock.end() && known->second.count(lot)) kg = known->second.at(lot);
        }
      return c.fails ? FALSE : TRUE;
    });
    EXPECT_EQ(passed, c.passes) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    std::vector<loom::ui::testing::ShownModal> boxes(m_responder.Shown().begin() + static_cast<long>(shownBefore),
                                                     m_responder.Shown().end());
    if (*c.prompt) {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, CString(c.prompt)) << c.name;
      EXPECT_EQ(boxes[0].style & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR)) << c.name;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.name;
    }
    EXPECT_EQ(LastTip(), CString(c.tip)) << c.name;
  }
  // Against the service: the stock of C1A/L1, and a ten-thousandth more.
  const CString have = Stock(u"C1A", u"L1");
  const CString more = YarnNumberOf(have).Plus(Decimal(1, Decimal::kWeightPlaces)).ToCString();
  EXPECT_TRUE(CheckYarnStockForRows(WeighedRows({{u"C1A", u"L1", have.GetString()}})));
  EXPECT_FALSE(CheckYarnStockForRows(WeighedRows({{u"C1A", u"L1", more.GetString()}})));
}

// ---- the page ---------------------------------------------------------------------------------

TEST_F(YarnInOutPageE2eTest, StockInShowsItsGridsWithTheRowsTheSettingsGiveAndAnOrderFillsItsColour) {
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetMode(), Page::kStockIn);
  EXPECT_TRUE(page->GetInputGrid(Page::kStockIn)->IsWindowVisible());
  EXPECT_TRUE(page->GetRecordGrid(Page::kStockIn)->IsWindowVisible());
  EXPECT_FALSE(page->GetInputGrid(Page::kStockOut)->IsWindowVisible());
  EXPECT_FALSE(page->GetRecordGrid(Page::kStockOut)->IsWindowVisible());
  CJumpGrid* grid = page->GetCurrentInputGrid();
  EXPECT_TRUE(IsInputGridRowRequired(FindInputGridRow(grid, u"cColorName")));
  EXPECT_EQ(FindInputGridRow(grid, u"cRkPerson"), nullptr) << "not shown: no row";
  ASSERT_NE(FindInputGridRow(grid, u"cMemo"), nullptr);
  EXPECT_FALSE(FindInputGridRow(grid, u"cMemo")->IsEnabled()) << "above the staff's level";
  EXPECT_TRUE(FindInputGridRow(grid, u"cColorInfo")->IsEnabled());
  EXPECT_EQ(page->GetRecordGrid(Page::kStockIn)->GetDataRowCount(), 0);

  // The order's first colour with its master data; stock-in offers every lot of it.
  Type(*page, u"cWeaveCode", kOrder);
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C1A"));
  EXPECT_EQ(Value(*page, u"cColorInfo"), CString(u"一号"));
  EXPECT_EQ(Value(*page, u"cShazhi"), CString(u"2/48Nm"));
  EXPECT_EQ(Mill(*page), CString(kMill));
  EXPECT_EQ(page->GetSupplierCode(), s_millCode);
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString(u"L1"));
  EXPECT_EQ(Options(*page, u"cColorCylinder"), (std::vector<CString>{u"L1", u"L2"}));
  ASSERT_EQ(page->GetOrderColours(Page::kStockIn).size(), 3u);
  EXPECT_EQ(page->GetOrderColours(Page::kStockIn)[2].cColorCylinder, CString(u"L3")) << "the full-width comma";
  // The picker: the order's colours with their first stock.
  GridTableMap picker;
  ASSERT_EQ(page->LoadColourPickerRows(picker), 2);  // C3 has no master record
  EXPECT_EQ(BatchCell(picker.at(0), u"fStockWeight"), CString(u"5.0000"));
  EXPECT_EQ(BatchCell(picker.at(0), u"cYarnFactory"), CString(kMill));
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_inout_entry");

  // Stock-out: the order's lots of the colour only; the stock-in input stays as typed.
  ChooseMode(*page, Page::kStockOut);
  EXPECT_EQ(page->GetMode(), Page::kStockOut);
  EXPECT_TRUE(page->GetInputGrid(Page::kStockOut)->IsWindowVisible());
  EXPECT_FALSE(page->GetInputGrid(Page::kStockIn)->IsWindowVisible());
  Type(*page, u"cWeaveCode", kOrder);
  EXPECT_EQ(Options(*page, u"cColorCylinder"), (std::vector<CString>{u"L1"}));
  // An emptied order empties the picker rows and the colour number.
  Type(*page, u"cWeaveCode", u"");
  EXPECT_TRUE(page->GetPickerRows(Page::kStockOut).empty());
  EXPECT_EQ(Value(*page, u"cColorName"), CString());
  ChooseMode(*page, Page::kStockIn);
  EXPECT_EQ(Value(*page, u"cWeaveCode"), CString(kOrder));
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C1A"));
  EXPECT_FALSE(page->GetPickerRows(Page::kStockIn).empty());
}

TEST_F(YarnInOutPageE2eTest, SinglesSaveWithTheColourMasterAndListExactlyThePagesRecords) {
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  // The required colour number first.
  Type(*page, u"fWeight", u"1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"有必填项[色号]未填或值为空，请填写！"));
  EXPECT_TRUE(page->GetSavedIds(Page::kStockIn).empty());

  // A stock-in of C1A in lot L2: the mill's code stored, the colour's price updated.
  Type(*page, u"cWeaveCode", kOrder);
  Type(*page, u"cColorCylinder", u"L2");
  Type(*page, u"fUnitPrice", u"15");
  Type(*page, u"fWeight", u"2");
  Type(*page, u"cMemo", u"备注一");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  ASSERT_EQ(page->GetSavedIds(Page::kStockIn).size(), 1u);
  EXPECT_EQ(Rows(*page), 1);
  const auto firstSaved = LastSaved(*page, Page::kStockIn);
  const CDBYarnMgnRecordData& first = *firstSaved;
  EXPECT_EQ(first.cYarnFactoryName, CString(kMill));
  EXPECT_EQ(first.cType, CString(u"入库"));
  EXPECT_EQ(first.cColorCylinder, CString(u"L2"));
  EXPECT_EQ(page->GetRecord().cYarnFactory, s_millCode) << "the record carries the code";
  CDBColorInfoData c1;
  ASSERT_TRUE(c1.RequestByName(u"C1A"));
  EXPECT_EQ(c1.fUnitPrice, 15.0);
  EXPECT_EQ(c1.cYarnFactory, s_millCode);
  // Cleared: order, date, colour name, price and memo stay.
  for (const char16_t* kept : {u"cWeaveCode", u"dDate", u"cColorInfo", u"fUnitPrice", u"cMemo"})
    EXPECT_FALSE(Value(*page, kept).IsEmpty()) << CString(kept).ToUtf8();
  EXPECT_EQ(Value(*page, u"cColorName"), CString());
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString());
  EXPECT_EQ(Mill(*page), CString());
  EXPECT_EQ(YarnNumberOf(Value(*page, u"fWeight")).Units(), 0);

  // An unknown colour number is added to the master first.
  Type(*page, u"cColorName", u"C9");
  Type(*page, u"cColorInfo", u"九号");
  Type(*page, u"fWeight", u"1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  CDBColorInfoData c9;
  ASSERT_TRUE(c9.RequestByName(u"C9"));
  EXPECT_EQ(c9.cFactoryColorName, CString(u"C9"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), 2u);

  // Differing only in case: asked; No saves nothing.
  Type(*page, u"cColorName", u"C1A");
  Type(*page, u"cShazhi", u"2/48nm");
  Type(*page, u"fWeight", u"1");
  m_responder.AnswerMessageBoxContaining(u"基本信息跟色号管理不符是否更新?", IDNO);
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存失败"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), 2u);
  ASSERT_TRUE(c1.RequestByName(u"C1A"));
  EXPECT_EQ(c1.cShazhi, CString(u"2/48Nm"));

  // Stock-out: 6 kg of C1A/L1 is refused by the service, saved once the setting allows it; no
  // price changes.
  ChooseMode(*page, Page::kStockOut);
  Type(*page, u"cWeaveCode", kOrder);
  Type(*page, u"fUnitPrice", u"20");
  Type(*page, u"fWeight", u"6");
  const CString before = Stock(u"C1A", u"L1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存失败！C1A的L1缸号库存量(") + before + u")不够");
  EXPECT_TRUE(page->GetSavedIds(Page::kStockOut).empty());
  EXPECT_EQ(Value(*page, u"fWeight").Left(1), CString(u"6")) << "the input stays";
  ServiceSetting(kOverStock, u"1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockOut).size(), 1u);
  EXPECT_EQ(Rows(*page), 1) << "only this mode's saves";
  ASSERT_TRUE(c1.RequestByName(u"C1A"));
  EXPECT_EQ(c1.fUnitPrice, 15.0);
  ChooseMode(*page, Page::kStockIn);
  EXPECT_EQ(Rows(*page), 2);

  // A stopped service: the request layer's message, 保存失败！, the input kept.
  Type(*page, u"cColorName", u"C2");
  Type(*page, u"fWeight", u"3");
  UsePort(1);
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  UsePort(Server().Port());
  bool failed = false;
  for (const CString& tip : TipTexts()) failed = failed || tip.Find(u"保存失败！") == 0;
  EXPECT_TRUE(failed);
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C2"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), 2u);
}

TEST_F(YarnInOutPageE2eTest, TheColourMasterIsWrittenOnlyOnceTheMovementIsStored) {
  CDBColorInfoData colour;
  colour.cColorName = u"CM11";
  colour.cColorInfo = u"十一号";
  colour.cYarnFactory = s_millCode;
  colour.cShazhi = u"2/48Nm";
  colour.cChengfen = u"羊毛";
  colour.cucode = CString(Server().FactoryCode());
  ASSERT_TRUE(colour.RequestAdd());
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  ChooseMode(*page, Page::kStockOut);
  auto enter = [&](const char16_t* number, const char16_t* count) {
    Type(*page, u"cColorName", number);
    Type(*page, u"cColorCylinder", u"L9");
    Type(*page, u"cShazhi", count);
    Type(*page, u"fWeight", u"1");
  };
  // A stock-out the service refuses (no stock in L9): Yes to the question, the master unchanged.
  enter(u"CM11", u"3/60Nm");
  m_responder.AnswerMessageBoxContaining(u"基本信息跟色号管理不符是否更新?", IDYES);
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存失败！CM11的L9缸号库存量(0.0000)不够"));
  EXPECT_TRUE(page->GetSavedIds(Page::kStockOut).empty());
  CDBColorInfoData stored;
  ASSERT_TRUE(stored.RequestByName(u"CM11"));
  EXPECT_EQ(stored.cShazhi, CString(u"2/48Nm"));
  // A colour number the master lacks is not added for a refused movement.
  enter(u"CM12", u"2/48Nm");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存失败！CM12的L9缸号库存量(0.0000)不够"));
  EXPECT_FALSE(CDBColorInfoData().RequestByName(u"CM12"));
  // Stored movements write the master: Yes updates it, a new number is added.
  ChooseMode(*page, Page::kStockIn);
  enter(u"CM11", u"3/60Nm");
  m_responder.AnswerMessageBoxContaining(u"基本信息跟色号管理不符是否更新?", IDYES);
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  ASSERT_TRUE(stored.RequestByName(u"CM11"));
  EXPECT_EQ(stored.cShazhi, CString(u"3/60Nm"));
  enter(u"CM12", u"2/48Nm");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_TRUE(CDBColorInfoData().RequestByName(u"CM12"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), 2u);
  // The master refusing its update after the movement is stored: the movement stays saved and
  // listed, the tip tells of the master.
  std::unique_ptr<CStandardResult> refuse(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/basic/color/update/color") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(refuse && refuse->IsSuccess());
  enter(u"CM11", u"4/80Nm");
  m_responder.AnswerMessageBoxContaining(u"基本信息跟色号管理不符是否更新?", IDYES);
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_TRUE(Tipped(u"更新色号信息失败，请重试！"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), 3u);
  EXPECT_EQ(Rows(*page), 3);
  ASSERT_TRUE(stored.RequestByName(u"CM11"));
  EXPECT_EQ(stored.cShazhi, CString(u"3/60Nm"));
}

TEST_F(YarnInOutPageE2eTest, TheColourPickerFindsByItsNumberAndAnEmptiedOrderTakesItsStyleAlong) {
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  // The order as the user picks it: its style comes with it.
  CBCGPGridItem* orderCell = GetInputGridValueItem(page->GetCurrentInputGrid(), u"cWeaveCode");
  ASSERT_TRUE(OpenYarnPicker(orderCell));
  TypeInYarnPicker(orderCell, kOrder);
  ASSERT_TRUE(PickYarnPickerRow(orderCell));
  EXPECT_EQ(Value(*page, u"cWeaveCode"), CString(kOrder));
  EXPECT_EQ(Value(*page, u"cKuanhao"), CString(u"K-IO"));
  // The colour numbers of the order, found by what is typed, whatever its case.
  CBCGPGridItem* colourCell = GetInputGridValueItem(page->GetCurrentInputGrid(), u"cColorName");
  ASSERT_TRUE(OpenYarnPicker(colourCell));
  EXPECT_EQ(YarnPickerShown(colourCell, u"cColorName"), (std::vector<CString>{u"C1A", u"C2"}));
  const struct {
    const char16_t* typed;
    std::vector<CString> shown;
  } searches[] = {{u"c2", {u"C2"}}, {u"C1", {u"C1A"}}, {u"C", {u"C1A", u"C2"}}, {u"x", {}}, {u"c2", {u"C2"}}};
  for (const auto& search : searches) {
    TypeInYarnPicker(colourCell, search.typed);
    EXPECT_EQ(YarnPickerShown(colourCell, u"cColorName"), search.shown) << CString(search.typed).ToUtf8();
  }
  ASSERT_TRUE(PickYarnPickerRow(colourCell));
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C2"));
  EXPECT_EQ(Value(*page, u"cColorInfo"), CString(u"二号"));
  Type(*page, u"fWeight", u"0.5");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  // After the save the picker still offers the order's colours.
  ASSERT_TRUE(OpenYarnPicker(colourCell));
  EXPECT_EQ(YarnPickerShown(colourCell, u"cColorName"), (std::vector<CString>{u"C1A", u"C2"}));
  CloseYarnPicker(colourCell);
  // The order emptied: its style goes with it, and a record without an order has none.
  Type(*page, u"cWeaveCode", u"");
  EXPECT_EQ(Value(*page, u"cKuanhao"), CString());
  Type(*page, u"cColorName", u"C2");
  Type(*page, u"fWeight", u"0.5");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetRecord().cKuanhao, CString()) << "as the service stored it";
  // A style typed for a record without an order is kept.
  Type(*page, u"cKuanhao", u"K-OWN");
  Type(*page, u"cColorName", u"C2");
  Type(*page, u"fWeight", u"0.5");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetRecord().cKuanhao, CString(u"K-OWN"));
}

TEST_F(YarnInOutPageE2eTest, ASecondDyeLotIsTypedOnTheFormAndTheBatchFillsTheColoursMasterData) {
  CDBColorInfoData colour;
  colour.cColorName = u"CM21";
  colour.cColorInfo = u"二十一号";
  colour.cYarnFactory = s_millCode;
  colour.cYarnFactoryName = kMill;
  colour.cShazhi = u"2/60Nm";
  colour.cChengfen = u"羊绒";
  colour.cucode = CString(Server().FactoryCode());
  ASSERT_TRUE(colour.RequestAdd());
  StockIn(u"CM21", u"L1", 2.0);
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cColorName", u"CM21");
  EXPECT_EQ(Options(*page, u"cColorCylinder"), (std::vector<CString>{u"L1"}));
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString(u"L1"));
  // The lot typed into the cell's editor as the user types it: a new lot beside the listed one.
  CJumpGrid* grid = page->GetCurrentInputGrid();
  CBCGPGridItem* lot = GetInputGridValueItem(grid, u"cColorCylinder");
  ASSERT_TRUE(grid->SetCurSel(lot->GetGridItemID()));
  ASSERT_TRUE(grid->EditItem(FindInputGridRow(grid, u"cColorCylinder")));
  auto* combo = lot->GetInPlaceWnd() ? qobject_cast<QComboBox*>(lot->GetInPlaceWnd()->GetWidget()) : nullptr;
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->isEditable());
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "L2");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  loom::testing::PumpEvents();
  grid->EndEditItem(TRUE);
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString(u"L2"));
  Type(*page, u"fWeight", u"1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(LastSaved(*page, Page::kStockIn)->cColorCylinder, CString(u"L2"));
  EXPECT_EQ(Stock(u"CM21", u"L2"), CString(u"1.0000"));

  // 批量录入 without an order: the colour number typed fills its mill, composition and count.
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<Batch&>(wnd);
    CDlgBCGGrid& rows = *popup.GetGridPanel();
    Edit(popup, rows, 0, u"cColorName", u"CM21");
    EXPECT_EQ(Cell(rows, 0, u"cYarnFactory"), CString(kMill));
    EXPECT_EQ(Cell(rows, 0, u"cChengfen"), CString(u"羊绒"));
    EXPECT_EQ(Cell(rows, 0, u"cShazhi"), CString(u"2/60Nm"));
    Edit(popup, rows, 0, u"cColorCylinder", u"L3");
    Edit(popup, rows, 0, u"fWeight", u"1");
    return static_cast<int>(IDC_YARNMULTI_SAVE);
  });
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  ASSERT_EQ(LastTip(), CString(u"批量保存成功！"));
  const auto saved = LastSaved(*page, Page::kStockIn);
  EXPECT_EQ(saved->cColorCylinder + u" " + saved->cChengfen + u" " + saved->cShazhi + u" " + saved->cYarnFactoryName,
            CString(u"L3 羊绒 2/60Nm ") + kMill);
  ASSERT_TRUE(colour.RequestByName(u"CM21"));
  EXPECT_EQ(colour.cShazhi + u" " + colour.cChengfen + u" " + colour.cYarnFactory,
            CString(u"2/60Nm 羊绒 ") + s_millCode)
      << "the master keeps its data";
}

TEST_F(YarnInOutPageE2eTest, ReactionsAmountsModesPresetAndFieldSettings) {
  m_host = OpenHost();
  ASSERT_NE(m_host, nullptr);
  Page* page = m_host->GetStockInOutPage();
  ASSERT_NE(page, nullptr);
  // Tab 0 is shown as the host opens; a preset fills the order number and reacts to it.
  EXPECT_FALSE(page->IsFirstShowPending());
  page->SetPresetValue(TRUE, kOrder);
  loom::testing::PumpEvents();
  EXPECT_EQ(Value(*page, u"cWeaveCode"), CString(kOrder));
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C1A"));
  // Cleared: only the stored number goes.
  page->SetPresetValue(FALSE, CString());
  EXPECT_TRUE(page->GetPresetOrder().IsEmpty());
  EXPECT_EQ(Value(*page, u"cWeaveCode"), CString(kOrder));
  // After the first show at once.
  Type(*page, u"cWeaveCode", u"");
  page->SetPresetValue(TRUE, kOrder);
  EXPECT_EQ(Value(*page, u"cWeaveCode"), CString(kOrder));
  page->SetPresetValue(FALSE, CString());

  const struct {
    const char16_t* weight;
    const char16_t* price;
    double amount;
  } amounts[] = {{u"2.5", u"4", 10.0}, {u"0.1", u"3", 0.3}, {u"2.5", u"x", 0.0}};
  for (const auto& a : amounts) {
    Type(*page, u"fUnitPrice", a.price);
    Type(*page, u"fWeight", a.weight);
    EXPECT_EQ(page->GetRecord().fAmount, a.amount) << CString(a.weight).ToUtf8();
    EXPECT_EQ(YarnNumberOf(Value(*page, u"fAmount")).ToDouble(), a.amount);
  }
  // The hidden mode's grid does nothing.
  CJumpGrid* hidden = page->GetInputGrid(Page::kStockOut);
  SetInputGridValue(hidden, u"cWeaveCode", kOrder);
  BCGPGRID_ITEM_INFO info;
  info.pItem = GetInputGridValueItem(hidden, u"cWeaveCode");
  info.nRow = 0;
  info.nCol = 1;
  page->SendMessage(BCGM_GRID_ITEM_CHANGED, static_cast<WPARAM>(hidden->GetDlgCtrlID()),
                    reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(page->GetOrderColours(Page::kStockOut).empty());
  EXPECT_EQ(GetInputGridValue(hidden, u"cColorName"), CString());

  // 字段显示设置 confirmed: the input grid rebuilt with what was typed.
  Type(*page, u"cColorName", u"C2");
  Type(*page, u"fWeight", u"1.5");
  CJumpGrid* before = page->GetCurrentInputGrid();
  m_responder.AnswerDialog(u"CDlgFieldSet", IDOK);
  Click(*page, IDC_YARNRK_FIELDS);
  EXPECT_EQ(page->GetCurrentInputGrid(), before);
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"C2"));
  EXPECT_EQ(YarnNumberOf(Value(*page, u"fWeight")).ToDouble(), 1.5);
  EXPECT_EQ(Mill(*page), CString(kMill));
}

TEST_F(YarnInOutPageE2eTest, BatchEntryChecksTheStockOutAndSavesOneRecordARow) {
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  // An order's rows: one per (group, colour, lot), no unit price and the weight fifth in stock-out.
  ChooseMode(*page, Page::kStockOut);
  Type(*page, u"cWeaveCode", kOrder);
  tag_GridCtrl_TableAtrri table;
  GridTableMap rows;
  CDBYarnMgnRecordData record;
  record.cWeaveCode = kOrder;
  page->BuildBatchRowsForOrder(table, rows, record);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(BatchCell(rows.at(1), u"YarnColorGroup"), CString(u"C1A+C2,C3"));
  EXPECT_EQ(BatchCell(rows.at(1), u"cColorName") + BatchCell(rows.at(1), u"cColorCylinder"), CString(u"C1AL1"));
  EXPECT_EQ(BatchCell(rows.at(3), u"cColorName") + BatchCell(rows.at(3), u"cColorCylinder"), CString(u"C3L3"));
  EXPECT_EQ(BatchCell(rows.at(1), u"YarnCurrentStock"), Stock(u"C1A", u"L1"));
  EXPECT_EQ(table.mapColumns.count(u"fUnitPrice"), 0u);
  EXPECT_EQ(table.mapColIndex.at(5), CString(u"fWeight"));
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<Batch&>(wnd);
    EXPECT_EQ(popup.GetGridPanel()->GetDataRowCount(), 3);
    loom::ui::testing::SaveScreenshot(popup, "yarn_batch_entry");
    return static_cast<int>(IDC_YARNMULTI_CANCEL);
  });
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_TRUE(page->GetSavedIds(Page::kStockOut).empty()) << "cancelled";
  Type(*page, u"cWeaveCode", u"");

  // 3.5 + 2 kg of C1A/L1 out: the prompt, the pop-up again, nothing saved.
  const CString stock = Stock(u"C1A", u"L1");
  AnswerBatch({{u"C1A", u"L1", u"3.5"}, {u"C1A", u"L1", u"2"}});
  AnswerBatch({}, IDC_YARNMULTI_CANCEL);
  m_batchShown = 0;
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(m_batchShown, 2);
  EXPECT_EQ(ShortageBoxes(), 1);
  EXPECT_TRUE(page->GetSavedIds(Page::kStockOut).empty());
  // All weights 0: 无有效数据！ and again; Cancel saves nothing.
  AnswerBatch({{u"C1A", u"L1", u"0"}});
  AnswerBatch({}, IDC_YARNMULTI_CANCEL);
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_TRUE(Tipped(u"无有效数据！"));
  EXPECT_TRUE(page->GetSavedIds(Page::kStockOut).empty());
  // With the setting at 1 the same rows are saved without a check.
  ServiceSetting(kOverStock, u"1");
  AnswerBatch({{u"C1A", u"L1", u"3.5"}, {u"C1A", u"L1", u"2"}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(ShortageBoxes(), 1);
  EXPECT_EQ(LastTip(), CString(u"批量保存成功！"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockOut).size(), 2u);
  EXPECT_EQ(Rows(*page), 2);
  ServiceSetting(kOverStock, u"0");
  EXPECT_NE(Stock(u"C1A", u"L1"), stock);

  // Stock-in: a mill's name saved as its code; a colour without a price keeps its price.
  ChooseMode(*page, Page::kStockIn);
  CDBColorInfoData c1;
  ASSERT_TRUE(c1.RequestByName(u"C1A"));
  const double price = c1.fUnitPrice;
  AnswerBatch({{u"C1A", u"L2", u"1", kMill}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(LastTip(), CString(u"批量保存成功！"));
  const auto lastSaved = LastSaved(*page, Page::kStockIn);
  const CDBYarnMgnRecordData& saved = *lastSaved;
  EXPECT_EQ(saved.cYarnFactoryName, CString(kMill));
  ASSERT_TRUE(c1.RequestByName(u"C1A"));
  EXPECT_EQ(c1.cYarnFactory, s_millCode);
  EXPECT_EQ(c1.fUnitPrice, price) << "no price in the batch: the stored one stays";

  // The master refusing the second row's write: that row's movement is stored already, so both
  // rows are saved, listed and named in the tip, and the rest is not tried.
  std::unique_ptr<CStandardResult> refuse(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/basic/color/update/color") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(refuse && refuse->IsSuccess());
  size_t before = page->GetSavedIds(Page::kStockIn).size();
  AnswerBatch({{u"C8", u"L1", u"1"}, {u"C1A", u"L1", u"1", u"另一纱厂"}, {u"C2", u"L1", u"1"}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(LastTip(), CString(u"网络故障，保存失败！\n已保存2条（C8/L1、C1A/L1），其余未保存"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), before + 2);
  EXPECT_EQ(Rows(*page), static_cast<int>(before + 2));

  // A row whose movement the service refuses leaves the master as it was: its new colour number
  // is not added.
  std::unique_ptr<CStandardResult> refuseMove(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/basic/yarn/add/inout") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(refuseMove && refuseMove->IsSuccess());
  before = page->GetSavedIds(Page::kStockIn).size();
  AnswerBatch({{u"C7", u"L1", u"1"}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(LastTip(), CString(u"保存失败！测试拒绝\n已保存0条，其余未保存"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), before);
  EXPECT_FALSE(CDBColorInfoData().RequestByName(u"C7"));
}

TEST_F(YarnInOutPageE2eTest, DeletingTicksTheRowsAsksFirstAndNeedsTheRight) {
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  for (const char16_t* weight : {u"0.5", u"0.25"}) {
    Type(*page, u"cColorName", u"C2");
    Type(*page, u"fWeight", weight);
    Click(*page, IDC_YARNRK_SAVE);
  }
  ASSERT_EQ(page->GetSavedIds(Page::kStockIn).size(), 2u);
  const CString ids = JoinSavedIds(page->GetSavedIds(Page::kStockIn));
  CDlgBCGGrid* grid = page->GetCurrentRecordGrid();
  ASSERT_EQ(grid->GetDataRowCount(), 2);
  CloseTips();
  Click(*page, IDC_YARNRK_DELETE);
  EXPECT_EQ(LastTip(), CString(u"请选中一行！"));
  grid->CheckAllRows(TRUE, FALSE);
  ScopedRequestLog log;
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDCANCEL);
  Click(*page, IDC_YARNRK_DELETE);
  EXPECT_EQ(log.Count("delete/records"), 0) << "cancel sends nothing";
  EXPECT_EQ(grid->GetDataRowCount(), 2);
  grid->CheckAllRows(TRUE, FALSE);
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDOK);
  CloseTips();
  Click(*page, IDC_YARNRK_DELETE);
  EXPECT_EQ(log.Count("\"ids\":[" + ids.ToUtf8() + "]"), 1) << "one request for both";
  EXPECT_EQ(LastTip(), CString(u"删除成功！"));
  EXPECT_TRUE(page->GetSavedIds(Page::kStockIn).empty());
  EXPECT_EQ(grid->GetDataRowCount(), 0);
  GridTableMap left;
  ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&left, ids));
  EXPECT_TRUE(left.empty());

  // 修改 without a selected row; the context menu with 112 on a record grid only.
  CloseTips();
  page->SendMessage(WM_COMMAND, ID_YARNRK_MODIFY, 0);
  EXPECT_EQ(LastTip(), CString(u"请选择数据"));
  page->SendMessage(2025, reinterpret_cast<WPARAM>(grid), 0);
  page->SendMessage(2025, reinterpret_cast<WPARAM>(page), 0);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::PopupMenu), 1);
  // 库存查询 and 出入库记录查询 ask the host for tabs 2 and 3; 色号管理 opens function 218.
  Click(*page, IDC_YARNRK_STOCK);
  EXPECT_EQ(m_host->GetActivePage(), CDlgTabYarnMgn::kStock);
  m_host->ShowPage(CDlgTabYarnMgn::kStockInOut);
  Click(*page, IDC_YARNRK_RECORDS);
  EXPECT_EQ(m_host->GetActivePage(), CDlgTabYarnMgn::kInOutRecords);
  // 色号管理 goes to the frame, which opens the colour-number master in a tab.
  const int tabs = m_template->GetView()->GetTabCount();
  Click(*page, IDC_YARNRK_COLOURS);
  EXPECT_EQ(m_template->GetView()->GetTabCount(), tabs + 1);
}

// A single save (with the new colour number it adds to the master), a batch (updating that colour)
// and a delete: every maker they send is the user's name.
TEST_F(YarnInOutPageE2eTest, SavesBatchesAndDeletesCarryTheUsersNameAsMaker) {
  Page* page = OpenInOutPage();
  ASSERT_NE(page, nullptr);
  ScopedRequestLog log;
  Type(*page, u"cColorName", u"C-MAKER");
  Type(*page, u"fWeight", u"0.5");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  // Another mill: the batch row writes the master again.
  AnswerBatch({{u"C-MAKER", u"L1", u"0.5", kMill}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  ASSERT_EQ(LastTip(), CString(u"批量保存成功！"));
  page->GetCurrentRecordGrid()->CheckAllRows(TRUE, FALSE);
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDOK);
  CloseTips();
  Click(*page, IDC_YARNRK_DELETE);
  ASSERT_EQ(LastTip(), CString(u"删除成功！"));
  ExpectTheUsersNameAsMaker(log, {"/basic/color/add/color", "/basic/color/update/color", "/basic/yarn/add/inout",
                                  "/basic/yarn/delete/records"});
}

TEST_F(YarnInOutPageE2eTest, WithoutTheDeletionRightTheButtonIsGreyAndTheServiceRefuses) {
  // A clerk (生产文员: neither 111, 112 nor 113) logged in as such.
  std::unique_ptr<CStandardResult> added(
      HttpPostGetResult(u"/basic/user/insert",
                        u"{\"cUserID\":\"inoutclerk\",\"cUserName\":\"出入库文员\",\"cPassword\":\"WWFybi1QYXNzMQ==\","
                        u"\"cUserDuty\":\"生产文员\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,"
                        u"\"isManager\":0,\"nLevel\":0}",
                        CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  CHttpSessionValues session = GetHttpSessionValues();
  session.strUserId = u"inoutclerk";
  SetHttpSessionValues(session);
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("inoutclerk", "Yarn-Pass1"));
  Page* page = OpenInOutPage(u"inoutclerk");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetDlgItem(IDC_YARNRK_DELETE)->IsWindowEnabled());
  // The clerk may save.
  Type(*page, u"cColorName", u"C2");
  Type(*page, u"fWeight", u"0.1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  ASSERT_EQ(page->GetSavedIds(Page::kStockIn).size(), 1u);
  CDlgBCGGrid* grid = page->GetCurrentRecordGrid();
  // No context menu without 112.
  page->SendMessage(2025, reinterpret_cast<WPARAM>(grid), 0);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::PopupMenu), 0);
  // The delete forced all the same: the service's refusal in a box, 删除失败！, the row kept.
  grid->CheckAllRows(TRUE, FALSE);
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDOK);
  CloseTips();
  page->OnDeleteRecords();
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100403"));
  bool refusalShown = false;
  for (const CString& text : m_responder.MessageTexts()) refusalShown = refusalShown || text.Find(u"缺少权限") >= 0;
  EXPECT_TRUE(refusalShown);
  EXPECT_EQ(LastTip(), CString(u"删除失败！"));
  EXPECT_EQ(page->GetSavedIds(Page::kStockIn).size(), 1u);
  EXPECT_EQ(grid->GetDataRowCount(), 1);
  ASSERT_TRUE(Login(Server().AdminPassword()));
}

}  // namespace
