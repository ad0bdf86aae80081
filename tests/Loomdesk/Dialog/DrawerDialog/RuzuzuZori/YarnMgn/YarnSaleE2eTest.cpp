// 纱线销售 and 纱线销售记录 (tabs 8 and 9 of function 46) against loomserve: the sale page's rows
// from screen 32 with the customer picker, what an order and a colour fill in, single saves with
// the service's stock refusal and the colour-number master, batch entry with its customers, amounts
// and stock check, deleting, the buttons and rights; the sale search's query, rights and bill; a
// stopped service.
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BtnTimeDrop.h"
#include "DBColorInfo.h"
#include "DBGridFieldSet.h"
#include "DBMaterialCusMgn.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnStockRecord.h"
#include "DlgBCGGrid.h"
#include "DlgYarnMgnMultiInput.h"
#include "DlgYarnSale.h"
#include "DlgYarnSaleSearch.h"
#include "FileHelpers.h"
#include "Golden.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpsTestItem.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "Menu.h"
#include "PdfPrinterJournal.h"
#include "RequestLogSink.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "YarnBatchRows.h"
#include "YarnMgnE2eFixture.h"
#include "YarnPickerProbe.h"
#include "YarnRecordSearchRules.h"
#include "YarnStockQuery.h"

namespace {

using Sale = CDlgYarnSale;
using SaleSearch = CDlgYarnSaleSearch;
using Batch = CDlgYarnMgnMultiInput;
constexpr char16_t kOrder[] = u"JG-SALE-1";
constexpr char16_t kOverStock[] = u"允许出库和领用超出纱线库存（根据色号和缸号）";

class YarnSaleE2eTest : public YarnMgnE2eTest {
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

  // The service's sale scene (customers K01 to K04, SC1 in lots L1 and L2 with its sales, K01's
  // income) and an order of SC1 in both lots.
  static void SeedOnce() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    std::unique_ptr<CStandardResult> scene(
        HttpPostGetResult(u"/basic/test/yarn/sale/seed", CString(), CString(), TRUE));
    ASSERT_TRUE(scene && scene->IsSuccess());
    std::unique_ptr<CStandardResult> order(HttpPostGetResult(
        u"/order/mgn/add",
        CString(u"{\"rd\":{\"cWeaveOrder\":\"") + kOrder +
            u"\",\"cKuanhao\":\"K-SALE\",\"nTotalQuantity\":10,\"isChecked\":1},\"details\":[{\"nRowNo\":0,"
            u"\"nQuantity\":10,\"cMainClrName\":\"SC1\",\"cMainClrInfo\":\"宝蓝\",\"cMainClrCylinder\":\"L1\","
            u"\"cMatchClrName\":\"SC1\",\"cMatchClrCylinder\":\"L2\",\"cMatchClrInfo\":\"宝蓝\",\"cChiMa\":\"S\"}]}",
        CString(), TRUE));
    ASSERT_TRUE(order && order->IsSuccess());
  }
  static CString Stock(const CString& colour, const CString& lot) {
    double stock = 0;
    CDBYarnStockRecordData::RequestByColorAndCylinder(stock, colour, lot);
    CString text;
    text.Format(u"%.4f", stock);
    return text;
  }

  Sale* OpenSale(const CString& login = CString()) {
    m_host = OpenHost(login);
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kSale);
    loom::testing::PumpEvents();
    return m_host->GetSalePage();
  }
  SaleSearch* OpenSaleSearch(const CString& login = CString()) {
    m_host = OpenHost(login);
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kSaleRecords);
    loom::testing::PumpEvents();
    return m_host->GetSaleSearch();
  }
  // As a user types the value into the row and leaves the cell.
  static void Type(Sale& page, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(page.GetInputGrid(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    SetInputGridValue(page.GetInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  static CString Value(Sale& page, const CString& key) { return page.InputValue(key); }
  static CString CustomerKey(Sale& page) { return Sale::CustomerKey(page.GetInputGrid()); }
  static int Rows(Sale& page) { return page.GetRecordGrid()->GetDataRowCount(); }
  // The stored records the page saved, in saving order.
  static std::vector<std::unique_ptr<CDBYarnMgnRecordData>> Saved(Sale& page) {
    std::vector<std::unique_ptr<CDBYarnMgnRecordData>> records;
    for (const CString& id : page.GetSavedIds()) {
      GridTableMap rows;
      EXPECT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&rows, id));
      auto record = std::make_unique<CDBYarnMgnRecordData>();
      if (!rows.empty()) record->FromTableRow(rows.begin()->second);
      records.push_back(std::move(record));
    }
    return records;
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
  int ShortageBoxes() const {
    int count = 0;
    for (const auto& shown : m_responder.Shown())
      if (shown.kind == loom::ui::ModalKind::MessageBox && shown.text.Find(u"缸号库存量") >= 0) ++count;
    return count;
  }
  // The pop-up's rows filled in: colour, lot, weight, customer and amount per row.
  struct BatchLine {
    const char16_t* colour;
    const char16_t* lot;
    const char16_t* weight;
    const char16_t* customer = u"";
    const char16_t* amount = u"";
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
        grid.SetCellText(lines[i].customer, row, u"cCkFactory");
        if (*lines[i].amount) Edit(popup, grid, row, u"fAmount", lines[i].amount);
      }
      return answer;
    });
  }

  int m_batchShown = 0;
};

// ---- the page ---------------------------------------------------------------------------------

TEST_F(YarnSaleE2eTest, TheRowsComeFromScreen32AndACustomerNameIsSavedAsItsCode) {
  Sale* page = OpenSale();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetMode(), Sale::kStockOut);
  EXPECT_EQ(page->GetDlgItem(IDC_YARNRK_STOCK_IN), nullptr) << "one mode";
  CDBGridFieldSetList fields;
  ASSERT_TRUE(fields.RequestListByIndex(32));
  int shown = 0;
  for (int i = 0; i < fields.GetCount(); ++i) shown += fields.GetAtIndex(i)->bShow ? 1 : 0;
  EXPECT_EQ(page->GetInputGrid()->GetRowCount(), shown);
  ASSERT_NE(FindInputGridRow(page->GetInputGrid(), CustomerKey(*page)), nullptr);
  GridTableMap customers;
  EXPECT_EQ(LoadYarnCustomerPickerRows(customers), 3) << "K01, K02 and YK002: K03 is void, K04 no yarn customer";

  // An order fills its first colour and the lot its lines give.
  Type(*page, u"cWeaveCode", kOrder);
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"SC1"));
  EXPECT_EQ(Value(*page, u"cColorCylinder"), CString(u"L1"));
  EXPECT_EQ(Value(*page, u"cColorInfo"), CString(u"宝蓝"));
  // The colour picker: one row for SC1, its lots' stock summed, no lot.
  GridTableMap picker;
  page->LoadColourPickerRows(picker);
  ASSERT_EQ(picker.size(), 1u);
  EXPECT_EQ(BatchCell(picker.begin()->second, u"fStockWeight"),
            YarnNumberOf(Stock(u"SC1", u"L1")).Plus(YarnNumberOf(Stock(u"SC1", u"L2"))).ToCString());
  EXPECT_EQ(picker.begin()->second.count(u"cColorCylinder"), 0u);

  // 2.5 kg at 12: amount 30; the customer by name, stored as K01.
  Type(*page, u"fUnitPrice", u"12");
  Type(*page, u"fWeight", u"2.5");
  EXPECT_EQ(YarnNumberOf(Value(*page, u"fAmount")).ToCString(), CString(u"30.0000"));
  Type(*page, u"fPaidMoney", u"5");
  SetInputGridValue(page->GetInputGrid(), CustomerKey(*page), u"华美纺织");
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_sale_entry");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  ASSERT_EQ(page->GetSavedIds().size(), 1u);
  EXPECT_EQ(Rows(*page), 1);
  const auto saved = Saved(*page);
  EXPECT_EQ(saved[0]->cType, CString(u"销售"));
  EXPECT_EQ(saved[0]->cCkFactory, CString(u"K01"));
  EXPECT_EQ(ExactMoneyText(saved[0]->fAmount), CString(u"30.00"));
  EXPECT_EQ(ExactMoneyText(saved[0]->fPaidMoney), CString(u"5.00"));
  EXPECT_EQ(saved[0]->cWeaveCode, CString(kOrder));
  // Cleared: the customer, weight, amount and paid amount; the order and the price stay.
  EXPECT_EQ(Value(*page, CustomerKey(*page)), CString());
  EXPECT_EQ(YarnNumberOf(Value(*page, u"fPaidMoney")).Units(), 0);
  EXPECT_EQ(Value(*page, u"cWeaveCode"), CString(kOrder));
  EXPECT_EQ(YarnNumberOf(Value(*page, u"fUnitPrice")).ToCString(), CString(u"12.0000"));
  // The stored record written back shows the customer's name.
  CDBYarnMgnRecordData back;
  back.Copy(*saved[0]);
  page->ExchangeRecordAndInputGrid(back, page->GetInputGrid(), 1);
  EXPECT_EQ(Value(*page, CustomerKey(*page)), CString(u"华美纺织"));
  // A name of no yarn customer gives none.
  SetInputGridValue(page->GetInputGrid(), CustomerKey(*page), u"余料回收站");
  page->ExchangeRecordAndInputGrid(back, page->GetInputGrid(), 0);
  EXPECT_EQ(back.cCkFactory, CString());
}

TEST_F(YarnSaleE2eTest, APickedCustomerStaysOnTheSaleAndInTheRecordList) {
  ServiceSetting(kOverStock, u"1");
  Sale* page = OpenSale();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cColorName", u"SC1");
  Type(*page, u"cColorCylinder", u"L1");
  Type(*page, u"fUnitPrice", u"12");
  Type(*page, u"fWeight", u"0.5");
  Type(*page, u"fPaidMoney", u"3.25");
  // The customer as the user picks it: the picker opened, the first row taken with the keys.
  CBCGPGridItem* cell = GetInputGridValueItem(page->GetInputGrid(), CustomerKey(*page));
  ASSERT_TRUE(OpenYarnPicker(cell));
  const std::vector<CString> names = YarnPickerShown(cell, u"cMaterialCusName");
  ASSERT_FALSE(names.empty());
  ASSERT_TRUE(PickYarnPickerRow(cell));
  EXPECT_EQ(Value(*page, CustomerKey(*page)), names.front());
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  const auto saved = Saved(*page);
  ASSERT_EQ(saved.size(), 1u);
  const CDBMaterialCusMgnData* customer =
      CDBMaterialCusMgnList::GetShared()->FindByNameAndType(names.front(), kYarnCustomerKind);
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(saved[0]->cCkFactory, customer->cMaterialCusCode);
  EXPECT_EQ(saved[0]->cMaterialCusName, names.front());
  // The page's list and 纱线销售记录 show the customer.
  GridTableMap listed;
  page->GetRecordGrid()->GetTableData(listed);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(BatchCell(listed.begin()->second, u"cMaterialCusName"), names.front());
  m_host->ShowPage(CDlgTabYarnMgn::kSaleRecords);
  loom::testing::PumpEvents();
  SaleSearch* search = m_host->GetSaleSearch();
  ASSERT_NE(search, nullptr);
  search->SearchEdit().SetWindowText(u"SC1");
  Click(*search, IDC_YARN_SEARCH_QUERY);
  GridTableMap rows;
  search->Grid()->GetTableData(rows);
  int found = 0;
  for (const auto& [key, row] : rows)
    if (YarnRowText(row, u"ID") && *YarnRowText(row, u"ID") == page->GetSavedIds().front()) {
      ++found;
      EXPECT_EQ(*YarnRowText(row, u"cMaterialCusName"), names.front());
      EXPECT_EQ(*YarnRowText(row, u"cCkFactory"), customer->cMaterialCusCode);
    }
  EXPECT_EQ(found, 1);

  // A customer who is no yarn customer (as 添加 makes one of type 原料客户) is not dropped from the
  // sale without a word: the save is refused and the input kept.
  m_host->ShowPage(CDlgTabYarnMgn::kSale);
  loom::testing::PumpEvents();
  Type(*page, u"cColorName", u"SC1");
  Type(*page, u"cColorCylinder", u"L1");
  Type(*page, u"fWeight", u"0.5");
  SetInputGridValue(page->GetInputGrid(), CustomerKey(*page), u"余料回收站");
  CloseTips();
  {
    ScopedRequestLog log;
    Click(*page, IDC_YARNRK_SAVE);
    EXPECT_EQ(log.Count("/basic/yarn/add/inout"), 0);
  }
  EXPECT_EQ(LastTip(), CString(u"原料客户“余料回收站”不是纱线客户，请重新选择！"));
  EXPECT_EQ(page->GetSavedIds().size(), 1u);
  EXPECT_EQ(Value(*page, CustomerKey(*page)), CString(u"余料回收站"));
}

TEST_F(YarnSaleE2eTest, TheRecordListSumsItsSummedColumnsAndTheMenuPrintsOrSaysWhyNot) {
  SaleSearch* page = OpenSaleSearch();
  ASSERT_NE(page, nullptr);
  page->SearchEdit().SetWindowText(u"SC1");
  Click(*page, IDC_YARN_SEARCH_QUERY);
  ASSERT_GT(page->Grid()->GetDataRowCount(), 0);
  // 合计 of weight, amount and paid amount once the columns are summed.
  tag_GridCtrl_TableAtrri attr;
  page->Grid()->GetTableAttrFromGrid(attr);
  for (const char16_t* field : {u"fWeight", u"fAmount", u"fPaidMoney"}) attr.mapColumns[field].enColSumType = 1;
  page->Grid()->SetTableAttr(attr, 2);
  Click(*page, IDC_YARN_SEARCH_QUERY);
  GridTableMap rows;
  page->Grid()->GetTableData(rows);
  Decimal paid(0, Decimal::kMoneyPlaces);
  for (const auto& [key, row] : rows) paid = paid.Plus(YarnNumberOf(*YarnRowText(row, u"fPaidMoney")));
  CBCGPGridColumnsInfo& info = page->Grid()->GetGrid()->GetColumnsInfo();
  int column = -1;
  ASSERT_TRUE(page->Grid()->GetFieldColumn(column, u"fPaidMoney"));
  EXPECT_EQ(YarnNumberOf(info.GetColumnFooterText(column)).ToCString(), paid.ToCString());
  ASSERT_TRUE(page->Grid()->GetFieldColumn(column, u"fWeight"));
  EXPECT_FALSE(CString(info.GetColumnFooterText(column)).IsEmpty());

  // 打印预览 and 打印 from the 更多设置 menu: nothing ticked, then no template, say so.
  for (UINT command : {ID_YARN_SEARCH_PREVIEW, ID_YARN_SEARCH_PRINT}) {
    CloseTips();
    m_responder.AnswerMenu(command);
    Click(*page, IDC_YARN_SEARCH_MORE);
    EXPECT_FALSE(LastTip().IsEmpty()) << command;
  }
}

TEST_F(YarnSaleE2eTest, ASingleSaleGoesOutUncheckedAndTheServiceDecidesByTheSetting) {
  Sale* page = OpenSale();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cColorName", u"SC1");
  Type(*page, u"cColorCylinder", u"L2");
  Type(*page, u"fWeight", u"100");
  const CString before = Stock(u"SC1", u"L2");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存失败！SC1的L2缸号库存量(") + before + u")不够");
  EXPECT_TRUE(page->GetSavedIds().empty());
  EXPECT_EQ(Value(*page, u"fWeight").Left(3), CString(u"100")) << "the input stays";
  ServiceSetting(kOverStock, u"1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetSavedIds().size(), 1u);

  // An unknown colour number is added to the master before the sale.
  Type(*page, u"cColorName", u"C7");
  Type(*page, u"cColorInfo", u"七号");
  Type(*page, u"fWeight", u"1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  CDBColorInfoData c7;
  ASSERT_TRUE(c7.RequestByName(u"C7"));
  EXPECT_EQ(c7.cColorInfo, CString(u"七号"));
  EXPECT_EQ(page->GetSavedIds().size(), 2u);

  // No to the colour question: 保存失败 and the input kept.
  Type(*page, u"cColorName", u"SC1");
  Type(*page, u"cColorInfo", u"改色");
  Type(*page, u"fWeight", u"1");
  m_responder.AnswerMessageBoxContaining(u"基本信息跟色号管理不符是否更新?", IDNO);
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存失败"));
  EXPECT_EQ(page->GetSavedIds().size(), 2u);
  EXPECT_EQ(Value(*page, u"cColorInfo"), CString(u"改色"));
  CDBColorInfoData c1;
  ASSERT_TRUE(c1.RequestByName(u"SC1"));
  EXPECT_EQ(c1.cColorInfo, CString(u"宝蓝"));

  // A stopped service: the request layer's message, 保存失败！, the input kept.
  Type(*page, u"cColorInfo", u"宝蓝");
  UsePort(1);
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  UsePort(Server().Port());
  bool failed = false;
  for (const CString& tip : TipTexts()) failed = failed || tip.Find(u"保存失败") == 0;
  EXPECT_TRUE(failed);
  EXPECT_EQ(Value(*page, u"cColorName"), CString(u"SC1"));
  EXPECT_EQ(page->GetSavedIds().size(), 2u);
}

TEST_F(YarnSaleE2eTest, BatchSalesTakeTheirCustomersAmountsAndTheStockCheck) {
  Sale* page = OpenSale();
  ASSERT_NE(page, nullptr);
  // Without an order: the pop-up's own columns, in the sale mode.
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<Batch&>(wnd);
    EXPECT_EQ(popup.GetMode(), kBatchSale);
    CString title;
    popup.GetWindowText(title);
    EXPECT_EQ(title, CString(u"纱线批量销售"));
    return static_cast<int>(IDC_YARNMULTI_CANCEL);
  });
  Click(*page, IDC_YARNRK_BATCH);

  // An order's rows: the ten columns, one row a lot with its stock and an empty customer.
  Type(*page, u"cWeaveCode", kOrder);
  tag_GridCtrl_TableAtrri table;
  GridTableMap rows;
  CDBYarnMgnRecordData record;
  record.cWeaveCode = kOrder;
  page->BuildBatchRowsForOrder(table, rows, record);
  std::vector<CString> columns;
  for (const auto& [index, field] : table.mapColIndex) columns.push_back(field);
  EXPECT_EQ(columns,
            (std::vector<CString>{u"YarnColorGroup", u"cColorName", u"cColorInfo", u"cColorCylinder", u"cCkFactory",
                                  u"fWeight", u"YarnCurrentStock", u"cLocation", u"fPaidMoney", u"fAmount"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(BatchCell(rows.at(1), u"cColorCylinder"), CString(u"L1"));
  EXPECT_EQ(BatchCell(rows.at(2), u"cColorCylinder"), CString(u"L2"));
  EXPECT_EQ(BatchCell(rows.at(2), u"YarnCurrentStock"), Stock(u"SC1", u"L2"));
  EXPECT_EQ(rows.at(1).at(u"cCkFactory").m_byCellKind, 14);
  EXPECT_EQ(rows.at(1).count(u"fUnitPrice"), 0u);
  m_responder.AnswerDialog(u"CDlgYarnMgnMultiInput", IDCANCEL, [&](CWnd& wnd) {
    auto& popup = dynamic_cast<Batch&>(wnd);
    // One row a colour number while 忽略色组 is ticked (its default).
    EXPECT_EQ(popup.GetGridPanel()->GetDataRowCount(), 1);
    EXPECT_EQ(popup.GetTableAttr().mapColumns.size(), 10u);
    loom::ui::testing::SaveScreenshot(popup, "yarn_sale_batch");
    return static_cast<int>(IDC_YARNMULTI_CANCEL);
  });
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_TRUE(page->GetSavedIds().empty()) << "cancelled";
  Type(*page, u"cWeaveCode", u"");

  // Two rows, one with its amount: the other's is the input grid's price x its weight; an empty
  // customer is the input grid's.
  Type(*page, u"fUnitPrice", u"12");
  SetInputGridValue(page->GetInputGrid(), CustomerKey(*page), u"锦程纱业");
  // (Lot L2 may be sold out by now: both from L1.)
  AnswerBatch({{u"SC1", u"L1", u"0.5", u"华美纺织"}, {u"SC1", u"L1", u"0.25", u"", u"8"}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(LastTip(), CString(u"批量保存成功！"));
  {
    const auto saved = Saved(*page);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]->cCkFactory + u" " + ExactMoneyText(saved[0]->fAmount), CString(u"K01 6.00"));
    EXPECT_EQ(saved[1]->cCkFactory + u" " + ExactMoneyText(saved[1]->fAmount), CString(u"K02 8.00"));
    EXPECT_EQ(saved[0]->cType, CString(u"销售"));
  }
  EXPECT_EQ(Rows(*page), 2);

  // Above the stock at setting 0: the prompt, the pop-up again, nothing saved.
  AnswerBatch({{u"SC1", u"L1", u"99"}});
  AnswerBatch({}, IDC_YARNMULTI_CANCEL);
  m_batchShown = 0;
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(m_batchShown, 2);
  EXPECT_EQ(ShortageBoxes(), 1);
  EXPECT_EQ(page->GetSavedIds().size(), 2u);
  // A customer who is no yarn customer: refused before anything is sent, the pop-up again.
  AnswerBatch({{u"SC1", u"L1", u"0.1"}, {u"SC1", u"L1", u"0.1", u"余料回收站"}});
  AnswerBatch({}, IDC_YARNMULTI_CANCEL);
  m_batchShown = 0;
  CloseTips();
  {
    ScopedRequestLog log;
    Click(*page, IDC_YARNRK_BATCH);
    EXPECT_EQ(log.Count("/basic/yarn/add/inout"), 0);
  }
  EXPECT_EQ(m_batchShown, 2);
  EXPECT_TRUE(Tipped(u"第2行的原料客户“余料回收站”不是纱线客户，请重新选择！"));
  EXPECT_EQ(page->GetSavedIds().size(), 2u);
  // At setting 1 the same stock is sold.
  ServiceSetting(kOverStock, u"1");
  AnswerBatch({{u"SC1", u"L1", u"99"}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  EXPECT_EQ(LastTip(), CString(u"批量保存成功！"));
  EXPECT_EQ(page->GetSavedIds().size(), 3u);

  // Three ticked rows deleted in one request.
  const CString ids = JoinSavedIds(page->GetSavedIds());
  page->GetRecordGrid()->CheckAllRows(TRUE, FALSE);
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDOK);
  CloseTips();
  ScopedRequestLog log;
  Click(*page, IDC_YARNRK_DELETE);
  EXPECT_EQ(log.Count("delete/records"), 1);
  EXPECT_EQ(LastTip(), CString(u"删除成功！"));
  EXPECT_TRUE(page->GetSavedIds().empty());
  EXPECT_EQ(Rows(*page), 0);
  GridTableMap left;
  ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&left, ids));
  EXPECT_TRUE(left.empty());
}

TEST_F(YarnSaleE2eTest, SalesBatchesAndDeletesCarryTheUsersNameAsMaker) {
  ServiceSetting(kOverStock, u"1");
  Sale* page = OpenSale();
  ASSERT_NE(page, nullptr);
  ScopedRequestLog log;
  Type(*page, u"cColorName", u"SC1");
  Type(*page, u"cColorCylinder", u"L1");
  Type(*page, u"fWeight", u"0.1");
  CloseTips();
  Click(*page, IDC_YARNRK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  AnswerBatch({{u"SC1", u"L1", u"0.1", u"华美纺织"}});
  CloseTips();
  Click(*page, IDC_YARNRK_BATCH);
  ASSERT_EQ(LastTip(), CString(u"批量保存成功！"));
  page->GetRecordGrid()->CheckAllRows(TRUE, FALSE);
  m_responder.AnswerMessageBoxContaining(u"确定删除选中行？", IDOK);
  CloseTips();
  Click(*page, IDC_YARNRK_DELETE);
  ASSERT_EQ(LastTip(), CString(u"删除成功！"));
  ExpectTheUsersNameAsMaker(log, {"/basic/yarn/add/inout", "/basic/yarn/delete/records"});
}

TEST_F(YarnSaleE2eTest, TheButtonsSwitchTabsAndTheRightsGateDeleteAndTheMenu) {
  Sale* page = OpenSale();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->GetDlgItem(IDC_YARNRK_DELETE)->IsWindowEnabled());
  page->SendMessage(2025, reinterpret_cast<WPARAM>(page->GetRecordGrid()), 0);
  page->SendMessage(2025, reinterpret_cast<WPARAM>(page), 0);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::PopupMenu), 1);
  CloseTips();
  page->SendMessage(WM_COMMAND, ID_YARNRK_MODIFY, 0);
  EXPECT_EQ(LastTip(), CString(u"请选择数据"));
  Click(*page, IDC_YARNRK_STOCK);
  EXPECT_EQ(m_host->GetActivePage(), CDlgTabYarnMgn::kStock);
  m_host->ShowPage(CDlgTabYarnMgn::kSale);
  Click(*page, IDC_YARNRK_RECORDS);
  EXPECT_EQ(m_host->GetActivePage(), CDlgTabYarnMgn::kSaleRecords);
  CloseFrame();

  // A clerk (生产文员: none of 115 to 118): 删除 grey, no context menu, no 删除 or 修改单价 in the
  // search's menu.
  std::unique_ptr<CStandardResult> added(
      HttpPostGetResult(u"/basic/user/insert",
                        u"{\"cUserID\":\"saleclerk\",\"cUserName\":\"销售文员\",\"cPassword\":\"WWFybi1QYXNzMQ==\","
                        u"\"cUserDuty\":\"生产文员\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,"
                        u"\"isManager\":0,\"nLevel\":0}",
                        CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  CHttpSessionValues session = GetHttpSessionValues();
  session.strUserId = u"saleclerk";
  SetHttpSessionValues(session);
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("saleclerk", "Yarn-Pass1"));
  page = OpenSale(u"saleclerk");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetDlgItem(IDC_YARNRK_DELETE)->IsWindowEnabled());
  page->SendMessage(2025, reinterpret_cast<WPARAM>(page->GetRecordGrid()), 0);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::PopupMenu), 1) << "none more";
  m_host->ShowPage(CDlgTabYarnMgn::kSaleRecords);
  loom::testing::PumpEvents();
  CMenu* menu = CMenu::FromHandle(m_host->GetSaleSearch()->MoreButton().m_hMenu);
  ASSERT_NE(menu, nullptr);
  std::vector<UINT> items;
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i)
    if (menu->GetMenuItemID(static_cast<int>(i)) != 0) items.push_back(menu->GetMenuItemID(static_cast<int>(i)));
  EXPECT_EQ(items, (std::vector<UINT>{ID_YARN_SEARCH_PRINT, ID_YARN_SEARCH_PREVIEW}));
  CloseFrame();
  ASSERT_TRUE(Login(Server().AdminPassword()));
}

// ---- the sale search ----------------------------------------------------------------------------

std::vector<CString> Column(CDlgYarnRecordSearch& page, const char16_t* field) {
  GridTableMap rows;
  page.Grid()->GetTableData(rows);
  std::vector<CString> texts;
  for (const auto& [key, row] : rows) texts.push_back(YarnRowText(row, field) ? *YarnRowText(row, field) : u"-");
  return texts;
}
bool All(const std::vector<CString>& texts, const CString& value) {
  return !texts.empty() && std::all_of(texts.begin(), texts.end(), [&](const CString& t) { return t == value; });
}

TEST_F(YarnSaleE2eTest, TheSearchListsSalesOnlyAndAPickedCustomerFilters) {
  m_host = OpenHost();
  ASSERT_NE(m_host, nullptr);
  SaleSearch* page = m_host->GetSaleSearch();
  ASSERT_NE(page, nullptr);
  Jump(*m_host, 0, u"SC1");  // before the first show: kept
  EXPECT_TRUE(page->IsSetUpPending());
  m_host->ShowPage(CDlgTabYarnMgn::kSaleRecords);
  loom::testing::PumpEvents();
  CString text, caption;
  page->SearchEdit().GetWindowText(text);
  page->DateButton()->GetWindowText(caption);
  EXPECT_EQ(text + u" " + caption, CString(u"SC1 全部"));
  EXPECT_NE(page->LastBody().Find(u"\"cType\": \"销售\""), -1) << page->LastBody();
  EXPECT_TRUE(All(Column(*page, u"cType"), u"销售"));
  EXPECT_TRUE(All(Column(*page, u"cColorName"), u"SC1"));
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_sale_search");

  page->PartnerEdit().SetWindowText(u"华美纺织");
  CString picked[2] = {u"华美纺织", u"K01"};
  page->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page->PartnerEdit()), reinterpret_cast<LPARAM>(picked));
  EXPECT_NE(page->LastBody().Find(u"\"cCkFactory\": \"K01\""), -1) << page->LastBody();
  EXPECT_NE(page->LastBody().Find(u"\"cType\": \"销售\""), -1);
  EXPECT_TRUE(All(Column(*page, u"cCkFactory"), u"K01"));
  page->PartnerEdit().SetWindowText(u"全部");
  Click(*page, IDC_YARN_SEARCH_QUERY);
  EXPECT_EQ(page->LastBody().Find(u"cCkFactory"), -1);
  EXPECT_NE(page->LastBody().Find(u"\"cType\": \"销售\""), -1);

  // A stopped service: an empty grid, page 1.
  Server().Stop();
  Click(*page, IDC_YARN_SEARCH_QUERY);
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 0);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  Server().Restart();
  ASSERT_TRUE(Login(Server().AdminPassword()));
}

TEST_F(YarnSaleE2eTest, ThePreviewsBillMergesByCustomerWithTheServicesBalances) {
  const CString into = GetModuleFolderPath(u"\\Rpts\\原料管理\\");
  std::filesystem::create_directories(DiskPath(into));
  std::filesystem::copy_file(
      loom::testing::BuildFolder() / "data" / "运行库" / "订单模块" / "Rpts" / "原料管理" / "原料销售.repx",
      DiskPath(into) / "原料销售.repx", std::filesystem::copy_options::overwrite_existing);
  WriteIniValue(u"Printer", u"原料销售.repx", u"PDF打印机", into.Left(into.GetLength() - 1) + u"PrinterInfo.ini");
  SaleSearch* page = OpenSaleSearch();
  ASSERT_NE(page, nullptr);
  page->PrintRecords(TRUE);
  EXPECT_EQ(LastTip(), CString(u"请先勾选表格数据"));
  // The seeded sales of SC1: K01's and K02's.
  page->SearchEdit().SetWindowText(u"SC1");
  Click(*page, IDC_YARN_SEARCH_QUERY);
  GridTableMap rows;
  page->Grid()->GetTableData(rows);
  std::vector<int> checked;
  int index = 0;
  for (const auto& [key, row] : rows) {
    // The seed's, not those the page tests sold today.
    if (YarnRowText(row, u"dDate") && YarnRowText(row, u"dDate")->Find(u"2026-11-0") == 0) checked.push_back(index);
    ++index;
  }
  ASSERT_EQ(checked.size(), 2u);
  page->Grid()->SetCheckedRows(checked, TRUE);
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  int previews = 0;
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    answer.result = IDCANCEL;
    return true;
  });
  ScopedRequestLog log;
  page->RunMoreCommand(ID_YARN_SEARCH_PREVIEW);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(page->LastPrint().first, page->TemplatePath());
  EXPECT_EQ(log.Count("material/cus/receivables"), 2) << "once per customer";
  // 累计金额 and 累欠金额 are the service's receivables and that less the income entries.
  // K01's receivables count the sales other tests made: the figures are checked against the
  // service, then stand as placeholders in the golden data set.
  CString data = page->LastPrint().second;
  const CYarnCustomerBalance k01 = CDlgYarnSaleSearch::RequestCustomerBalance(u"K01");
  EXPECT_EQ(k01.paid.ToCString(), CString(u"500.05"));
  const CString owed = Decimal(k01.receivables.Units() - k01.paid.Units(), Decimal::kMoneyPlaces).ToCString();
  const CString cumulative = u"<累计金额>" + k01.receivables.ToCString() + u"</累计金额>";
  const CString balance = u"<累欠金额>" + owed + u"</累欠金额>";
  EXPECT_EQ(data.Replace(cumulative.GetString(), u"<累计金额>{R}</累计金额>"), 1);
  EXPECT_EQ(data.Replace(balance.GetString(), u"<累欠金额>{R-P}</累欠金额>"), 1);
  loom::testing::ExpectMatchesGolden("print/yarn-sale-page.golden.xml", data.ToUtf8());
  std::error_code error;
  std::filesystem::remove(DiskPath(into) / "原料销售.repx", error);
}

}  // namespace
