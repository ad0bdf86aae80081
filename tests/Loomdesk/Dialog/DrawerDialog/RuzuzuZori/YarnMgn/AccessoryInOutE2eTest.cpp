// 辅料出入库 (tab 5 of function 46) against loomserve: the forms as the field settings say, the two
// kinds side by side, what a number, count, unit price and supplier fill in, saving with its
// required fields and the service's refusal, the picture cell, deleting, and the buttons.
#include <QTest>

#include <string>
#include <vector>

#include "BCGPGridRow.h"
#include "DBFuliaoMgn.h"
#include "DBFuliaoRkOrCk.h"
#include "DBGridFieldSet.h"
#include "DBSupplierMgn.h"
#include "DialogTemplate.h"
#include "DialogTemplateOnce.h"
#include "DlgBCGGrid.h"
#include "DlgFieldSet.h"
#include "DlgFuliaoRkOrCk.h"
#include "DlgInputGridBase.h"
#include "DlgPopUpAdd.h"
#include "FunctionPageCache.h"
#include "InputGrid.h"
#include "LoomdeskView.h"
#include "PageHost.h"
#include "RegisterPages.h"
#include "RegisteredMessages.h"
#include "YarnMgnE2eFixture.h"

namespace {

using Page = CDlgFuliaoRkOrCk;
// Seeded: 义乌华达辅料 is an accessory supplier, 桐乡恒丰纱线 a yarn mill.
constexpr char16_t kAccessorySupplier[] = u"义乌华达辅料";
constexpr char16_t kYarnMill[] = u"桐乡恒丰纱线";
constexpr char16_t kButton[] = u"FLIO-BTN";    // with a picture and a supplier
constexpr char16_t kZip[] = u"FLIO-ZIP";       // without a picture
constexpr char16_t kLabel[] = u"FLIO-LBL";     // a picture name that would leave the folder
constexpr char16_t kUnknown[] = u"FLIO-NONE";  // no such accessory

// The accessory record search where the program has none yet.
class CAccessoryRecordSearchStandIn : public CTabDialog {
 public:
  CAccessoryRecordSearchStandIn() : CTabDialog(1201, nullptr) {
    loom::ui::RegisterDialogTemplateOnce(
        {1201, CString(u"辅料出入库记录"), 300, 200, loom::ui::kChildDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
  }
};

class AccessoryInOutE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    SeedOnce();
  }

  static void AddAccessory(const char16_t* number, const char16_t* name, const char16_t* picture, double price) {
    CDBFuliaoMgnData accessory;
    accessory.cFuliaoNo = number;
    accessory.cName = name;
    accessory.cBigCategory = u"辅料";
    accessory.cMidCategory = u"纽扣";
    accessory.cSmallCategory = u"树脂";
    accessory.cColor = u"黑";
    accessory.cComposition = u"树脂";
    accessory.cCompany = u"个";
    accessory.fUnitPrice = price;
    accessory.cMainPic = picture;
    accessory.cLocation = u"A-01";
    accessory.cSupplier = s_supplierCode;
    accessory.cSupplierName = kAccessorySupplier;
    accessory.cUCode = CString(Server().FactoryCode());
    ASSERT_TRUE(accessory.RequestAdd()) << CString(number).ToUtf8();
  }
  static void SeedOnce() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    ASSERT_TRUE(CDBSupplierMgnList::GetShared()->RequestList());
    const CDBSupplierMgnData* supplier =
        CDBSupplierMgnList::GetShared()->FindByNameAndType(kAccessorySupplier, u"辅料厂家");
    ASSERT_NE(supplier, nullptr);
    s_supplierCode = supplier->cSupplierCode;
    AddAccessory(kButton, u"树脂扣", u"button.jpg", 2.5);
    AddAccessory(kZip, u"拉链", u"", 1.2);
    AddAccessory(kLabel, u"织唛", u"..\\..\\label.jpg", 0.3);
  }

  Page* OpenAccessoryPage() {
    m_host = OpenHost();
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kAccessoryInOut);
    loom::testing::PumpEvents();
    return dynamic_cast<Page*>(m_host->GetPage(CDlgTabYarnMgn::kAccessoryInOut));
  }
  // As a user types the value into the current form's row and leaves the cell.
  static void Type(Page& page, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(page.GetCurrentForm(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    SetInputGridValue(page.GetCurrentForm(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  static double Number(Page& page, const CString& key) { return std::atof(page.FormValue(key).ToUtf8().c_str()); }
  static std::vector<CString> FormKeys(CJumpGrid* form) {
    std::vector<CString> keys;
    for (int i = 0; form && i < form->GetRowCount(); ++i)
      keys.push_back(form->GetRow(i)->GetItem(kInputGridKeyColumn)->FormatItem());
    return keys;
  }
  static GridTableMap Rows(CDlgBCGGrid* grid) {
    GridTableMap rows;
    if (grid) grid->GetTableData(rows);
    return rows;
  }
  static CString Cell(const GridRowMap& row, const char16_t* key) {
    const auto cell = row.find(key);
    return cell == row.end() ? CString(u"<none>") : cell->second.m_strText;
  }
  static int Movements() { return CDBFuliaoRkOrCkList::RequestCount(CString(), CString(), CString(), CString()); }
  static void Choose(Page& page, int kind) {
    page.CheckDlgButton(IDC_FULIAORK_STOCK_IN, kind == Page::kStockIn ? BST_CHECKED : BST_UNCHECKED);
    page.CheckDlgButton(IDC_FULIAORK_STOCK_OUT, kind == Page::kStockOut ? BST_CHECKED : BST_UNCHECKED);
    Click(page, kind == Page::kStockIn ? IDC_FULIAORK_STOCK_IN : IDC_FULIAORK_STOCK_OUT);
  }
  // A movement of the number and count, as a user enters and saves it.
  static void Enter(Page& page, const CString& number, const CString& count) {
    Type(page, u"cFuliaoNo", number);
    Type(page, u"nNumber", count);
    Click(page, IDC_FULIAORK_SAVE);
  }

  static inline CString s_supplierCode;
};

TEST_F(AccessoryInOutE2eTest, TheFormsShowTheShownSettingsWithTheirRequiredMarks) {
  Page* page = OpenAccessoryPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->IsFirstShowPending());
  EXPECT_EQ(page->GetKind(), Page::kStockIn);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_FULIAORK_STOCK_IN), BST_CHECKED);
  EXPECT_GE(page->GetAccessories().GetCount(), 3);
  for (int kind : {Page::kStockIn, Page::kStockOut}) {
    SCOPED_TRACE(kind);
    CDBGridFieldSetList fields;
    ASSERT_TRUE(fields.RequestListByIndex(kind == Page::kStockIn ? 27 : 28));
    std::vector<CString> shown;
    for (int i = 0; i < fields.GetCount(); ++i)
      if (fields.GetAtIndex(i)->bShow) shown.push_back(fields.GetAtIndex(i)->FieldName);
    EXPECT_EQ(FormKeys(page->GetForm(kind)), shown);
    // The factory defaults: the maker and the kind, which the page sets, have no row.
    for (const char16_t* hidden : {u"cMaker", u"cTypeName", u"ID", u"cMainPic"})
      EXPECT_EQ(FindInputGridRow(page->GetForm(kind), hidden), nullptr) << CString(hidden).ToUtf8();
    for (const auto& [key, required] : {std::pair{u"cFuliaoNo", TRUE}, std::pair{u"nNumber", TRUE},
                                        std::pair{u"cName", FALSE}, std::pair{u"fPrice", FALSE}})
      EXPECT_EQ(IsInputGridRowRequired(FindInputGridRow(page->GetForm(kind), key)), required) << CString(key).ToUtf8();
    CBCGPGridItem* price = GetInputGridValueItem(page->GetForm(kind), u"fPrice");
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->IsReadOnly());
    EXPECT_FALSE(GetInputGridValueItem(page->GetForm(kind), u"fUnitPrice")->IsReadOnly());
  }
  EXPECT_TRUE(page->GetForm(Page::kStockIn)->IsWindowVisible());
  EXPECT_FALSE(page->GetForm(Page::kStockOut)->IsWindowVisible());
  EXPECT_TRUE(Rows(page->GetRecordGrid(Page::kStockIn)).empty());
}

TEST_F(AccessoryInOutE2eTest, ANumberFillsTheFormAndTheKeptSupplierAndTheCountOrUnitPriceThePrice) {
  Page* page = OpenAccessoryPage();
  ASSERT_NE(page, nullptr);
  Type(*page, u"cFuliaoNo", kButton);
  EXPECT_EQ(page->FormValue(u"cName"), CString(u"树脂扣"));
  EXPECT_EQ(page->FormValue(u"cMidCategory"), CString(u"纽扣"));
  EXPECT_EQ(page->FormValue(u"cCompany"), CString(u"个"));
  EXPECT_EQ(page->FormValue(u"cLocation"), CString(u"A-01"));
  EXPECT_EQ(page->FormValue(u"cSupplier"), CString(kAccessorySupplier));
  EXPECT_DOUBLE_EQ(Number(*page, u"fUnitPrice"), 2.5);
  EXPECT_EQ(page->GetSupplierCode(), s_supplierCode);
  EXPECT_EQ(page->GetSupplierName(), CString(kAccessorySupplier));
  EXPECT_DOUBLE_EQ(Number(*page, u"fPrice"), 0.0) << "a fill leaves the price";
  Type(*page, u"nNumber", u"3");
  EXPECT_DOUBLE_EQ(Number(*page, u"fPrice"), 7.5);
  Type(*page, u"fUnitPrice", u"4");
  EXPECT_DOUBLE_EQ(Number(*page, u"fPrice"), 12.0);
  // Another accessory: its unit price, the price as it was until the count or unit price changes.
  Type(*page, u"cFuliaoNo", kZip);
  EXPECT_DOUBLE_EQ(Number(*page, u"fUnitPrice"), 1.2);
  EXPECT_DOUBLE_EQ(Number(*page, u"fPrice"), 12.0);
  // An unknown number empties the accessory's fields and the kept supplier; the number stays.
  Type(*page, u"cFuliaoNo", kUnknown);
  EXPECT_EQ(page->FormValue(u"cFuliaoNo"), CString(kUnknown));
  for (const char16_t* key : {u"cName", u"cBigCategory", u"cColor", u"cSupplier", u"cLocation"})
    EXPECT_EQ(page->FormValue(key), CString()) << CString(key).ToUtf8();
  EXPECT_DOUBLE_EQ(Number(*page, u"fUnitPrice"), 0.0);
  EXPECT_EQ(page->GetSupplierCode(), CString());

  // The supplier cell: an accessory supplier's name is kept with its code, a yarn mill's is not.
  struct Case {
    const char16_t* name;
    CString code;
  } cases[] = {{kAccessorySupplier, s_supplierCode}, {kYarnMill, CString()}, {u" 义乌华达辅料 ", s_supplierCode}};
  for (const Case& c : cases) {
    Type(*page, u"cSupplier", c.name);
    EXPECT_EQ(page->GetSupplierCode(), c.code) << CString(c.name).ToUtf8();
  }
  // A pick gives the picked row's code after the change notice.
  GridRowMap picked;
  GridRowSetCell(picked, u"cSupplierCode", u"S-PICKED");
  page->OnFormPicked(u"cSupplier", picked);
  EXPECT_EQ(page->GetSupplierCode(), CString(u"S-PICKED"));
  // The pickers: every accessory, and the valid accessory suppliers only.
  GridTableMap rows;
  EXPECT_EQ(page->GetAccessoryCandidates(rows), page->GetAccessories().GetCount());
  ASSERT_GT(page->GetSupplierCandidates(rows), 0);
  for (const auto& [key, row] : rows) EXPECT_NE(Cell(row, u"cSupplierName"), CString(kYarnMill));
}

TEST_F(AccessoryInOutE2eTest, SavesAppendTheReturnedRecordAndClearTheFormButItsDateAndTheKeptSupplier) {
  Page* page = OpenAccessoryPage();
  ASSERT_NE(page, nullptr);
  const int before = Movements();
  Type(*page, u"cFuliaoNo", kButton);
  Type(*page, u"nNumber", u"3");
  Type(*page, u"cMemo", u"首批");
  SetGridItemDateText(GetInputGridValueItem(page->GetCurrentForm(), u"cOperateTime"), u"2026-12-01");
  Click(*page, IDC_FULIAORK_SAVE);
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(Movements(), before + 1);
  const CDBFuliaoRkOrCkData& saved = page->GetRecord();
  EXPECT_GT(saved.ID, 0);
  EXPECT_EQ(saved.nNumber, 3);
  EXPECT_DOUBLE_EQ(saved.fPrice, 7.5);
  EXPECT_EQ(saved.cSupplier, s_supplierCode);
  EXPECT_EQ(saved.cSupplierName, CString(kAccessorySupplier));
  EXPECT_EQ(saved.cTypeName, CString(u"入库"));
  EXPECT_EQ(saved.nType, 0);
  EXPECT_EQ(saved.cOperateTime.Left(10), CString(u"2026-12-01"));
  GridTableMap rows = Rows(page->GetRecordGrid(Page::kStockIn));
  ASSERT_EQ(rows.size(), 1u);
  const GridRowMap& row = rows.begin()->second;
  CString id;
  id.Format(u"%lld", saved.ID);
  EXPECT_EQ(Cell(row, u"ID"), id);
  EXPECT_EQ(Cell(row, u"fPrice"), CString(u"7.50"));
  EXPECT_EQ(Cell(row, u"nNumber"), CString(u"3"));
  EXPECT_EQ(Cell(row, u"cSupplier"), CString(kAccessorySupplier));
  EXPECT_EQ(Cell(row, u"cMemo"), CString(u"首批"));
  EXPECT_EQ(Cell(row, u"cMainPic"), AccessoryPicturePath(PageHost().m_strDataRoot, kButton, u"button.jpg"));
  EXPECT_EQ(row.at(u"cMainPic").m_byCellKind, kFuliaoPictureCell);
  // The form is empty but its date; the supplier is kept for the next movement.
  for (const char16_t* key : {u"cFuliaoNo", u"cName", u"cSupplier", u"cMemo", u"cLocation"})
    EXPECT_EQ(page->FormValue(key), CString()) << CString(key).ToUtf8();
  EXPECT_DOUBLE_EQ(Number(*page, u"fPrice"), 0.0);
  EXPECT_EQ(page->FormValue(u"cOperateTime"), CString(u"2026-12-01"));
  EXPECT_EQ(page->GetSupplierCode(), s_supplierCode);
  EXPECT_EQ(page->GetSupplierName(), CString(kAccessorySupplier));
  // Saved again without choosing an accessory or a supplier: the previous movement's supplier.
  SetInputGridValue(page->GetCurrentForm(), u"cFuliaoNo", kButton);
  SetInputGridInt(page->GetCurrentForm(), u"nNumber", 1);
  CloseTips();
  Click(*page, IDC_FULIAORK_SAVE);
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetRecord().cSupplier, s_supplierCode);
  EXPECT_EQ(page->GetRecord().cSupplierName, CString(kAccessorySupplier));

  // No picture, and a picture name that would leave the library: neither gets a picture cell.
  for (const char16_t* number : {kZip, kLabel}) {
    Enter(*page, number, u"1");
    ASSERT_EQ(LastTip(), CString(u"保存成功！"));
    EXPECT_EQ(page->GetRecord().cSupplier, s_supplierCode) << "filled from the accessory";
    rows = Rows(page->GetRecordGrid(Page::kStockIn));
    EXPECT_EQ(Cell(rows.rbegin()->second, u"cMainPic"), CString(u"<none>")) << CString(number).ToUtf8();
  }
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(Movements(), before + 4);
  // The next movement typed in, wide enough for the saved rows' columns.
  Type(*page, u"cFuliaoNo", kButton);
  Type(*page, u"nNumber", u"4");
  CRect shown;
  m_host->GetWindowRect(&shown);
  m_host->SetWindowPos(nullptr, 0, 0, 1800, shown.Height(), SWP_NOMOVE | SWP_NOZORDER);
  loom::testing::PumpEvents();
  loom::ui::testing::SaveScreenshot(*m_host, "accessory_inout");
  m_host->SetWindowPos(nullptr, 0, 0, shown.Width(), shown.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

TEST_F(AccessoryInOutE2eTest, RequiredFieldsAndRefusalsSendNothingOrKeepTheForm) {
  Page* page = OpenAccessoryPage();
  ASSERT_NE(page, nullptr);
  const int before = Movements();
  struct Case {
    const char16_t* number;
    const char16_t* count;
    CString tip;
  } cases[] = {
      {u"", u"2", u"有必填项[辅料编号]未填或值为空，请填写！"},
      {kButton, u"", u"有必填项[数量]未填或值为空，请填写！"},
      {kButton, u"0", u"有必填项[数量]未填或值为空，请填写！"},
      {kUnknown, u"2", CString(u"保存失败！辅料编号不存在: ") + kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.number).ToUtf8() + " " + CString(c.count).ToUtf8());
    CloseTips();
    Type(*page, u"cFuliaoNo", c.number);
    Type(*page, u"nNumber", c.count);
    Click(*page, IDC_FULIAORK_SAVE);
    EXPECT_EQ(LastTip(), c.tip);
    EXPECT_EQ(page->FormValue(u"cFuliaoNo"), CString(c.number)) << "the form keeps its values";
  }
  EXPECT_EQ(Movements(), before);
  EXPECT_TRUE(Rows(page->GetRecordGrid(Page::kStockIn)).empty());
  // A stock-out beyond the stock is sent as entered: the service decides.
  Choose(*page, Page::kStockOut);
  CloseTips();
  Enter(*page, kZip, u"999");
  const CString tip = LastTip();
  EXPECT_TRUE(tip == u"保存成功！" || tip.Left(5) == u"保存失败！") << tip.ToUtf8();
}

TEST_F(AccessoryInOutE2eTest, TheKindsKeepTheirFormsAndListsAndDeleteExactlyTheTickedRows) {
  Page* page = OpenAccessoryPage();
  ASSERT_NE(page, nullptr);
  Enter(*page, kButton, u"5");
  Enter(*page, kZip, u"6");
  Enter(*page, kButton, u"7");
  Type(*page, u"cFuliaoNo", kZip);
  Choose(*page, Page::kStockOut);
  EXPECT_EQ(page->GetKind(), Page::kStockOut);
  EXPECT_TRUE(page->GetForm(Page::kStockOut)->IsWindowVisible());
  EXPECT_FALSE(page->GetRecordGrid(Page::kStockIn)->IsWindowVisible());
  Enter(*page, kButton, u"1");
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetRecord().cTypeName, CString(u"出库"));
  EXPECT_EQ(page->GetRecord().nType, 1);
  Type(*page, u"cMemo", u"待出");
  Choose(*page, Page::kStockIn);
  EXPECT_EQ(page->FormValue(u"cFuliaoNo"), CString(kZip));
  EXPECT_EQ(Rows(page->GetRecordGrid(Page::kStockIn)).size(), 3u);
  EXPECT_EQ(Rows(page->GetRecordGrid(Page::kStockOut)).size(), 1u);
  Choose(*page, Page::kStockOut);
  EXPECT_EQ(page->FormValue(u"cMemo"), CString(u"待出"));
  Choose(*page, Page::kStockIn);

  // None ticked.
  CDlgBCGGrid* grid = page->GetRecordGrid(Page::kStockIn);
  CloseTips();
  Click(*page, IDC_FULIAORK_DELETE);
  EXPECT_EQ(LastTip(), CString(u"请选择数据！"));
  // The first and the third ticked: exactly those go, here and on the service.
  const int before = Movements();
  grid->GetGrid()->GetRow(0)->SetCheck(1);
  grid->GetGrid()->GetRow(2)->SetCheck(1);
  const GridTableMap all = Rows(grid);
  const CString kept = Cell(all.at(1), u"ID");
  Click(*page, IDC_FULIAORK_DELETE);
  EXPECT_EQ(LastTip(), CString(u"删除成功！"));
  GridTableMap left = Rows(grid);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(Cell(left.begin()->second, u"ID"), kept);
  EXPECT_EQ(Movements(), before - 2);
  EXPECT_EQ(Rows(page->GetRecordGrid(Page::kStockOut)).size(), 1u);

  // Refused (the movement went behind the page's back): the row stays.
  CDBFuliaoRkOrCkData other;
  ASSERT_TRUE(other.RequestDelete({std::atoll(kept.ToUtf8().c_str())}, u"admin", CString(Server().FactoryCode())));
  grid->GetGrid()->GetRow(0)->SetCheck(1);
  m_responder.AnswerMessageBox(IDNO);
  CloseTips();
  Click(*page, IDC_FULIAORK_DELETE);
  EXPECT_EQ(LastTip(), CString(u"删除失败！"));
  EXPECT_EQ(Rows(grid).size(), 1u);
}

TEST_F(AccessoryInOutE2eTest, FieldDisplaySettingsRebuildTheCurrentKindsFormOnly) {
  Page* page = OpenAccessoryPage();
  ASSERT_NE(page, nullptr);
  Choose(*page, Page::kStockOut);
  // The stock-out screen hides 备注, required (as the dialog would save it).
  CDBGridFieldSetList fields;
  ASSERT_TRUE(fields.RequestListByIndex(Page::kStockOutScreen));
  for (int i = 0; i < fields.GetCount(); ++i)
    if (fields.GetAtIndex(i)->FieldName == u"cMemo") {
      fields.GetAtIndex(i)->bShow = 0;
      fields.GetAtIndex(i)->MustFill = 1;
    }
  ASSERT_TRUE(fields.RequestUpdate());
  struct Case {
    int answer;
    bool memoRow;
  } cases[] = {{IDCANCEL, true}, {IDOK, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    int screen = -1;
    m_responder.AnswerDialog(u"CDlgFieldSet", c.answer, [&](CWnd& dialog) {
      screen = static_cast<CDlgFieldSet&>(dialog).GetScreenIndex();
      return 0;
    });
    Click(*page, IDC_FULIAORK_FIELDS);
    EXPECT_EQ(screen, Page::kStockOutScreen);
    EXPECT_EQ(FindInputGridRow(page->GetForm(Page::kStockOut), u"cMemo") != nullptr, c.memoRow);
    EXPECT_NE(FindInputGridRow(page->GetForm(Page::kStockIn), u"cMemo"), nullptr);
  }
  // Saving without the row sends the memo empty: a required field without a row asks nothing.
  Enter(*page, kZip, u"1");
  ASSERT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_EQ(page->GetRecord().cMemo, CString());
  for (int i = 0; i < fields.GetCount(); ++i)
    if (fields.GetAtIndex(i)->FieldName == u"cMemo") {
      fields.GetAtIndex(i)->bShow = 1;
      fields.GetAtIndex(i)->MustFill = 0;
    }
  ASSERT_TRUE(fields.RequestUpdate());
}

// Last: it registers every page of the program, which the cases before do not expect.
TEST_F(AccessoryInOutE2eTest, TheButtonsOpenTheStockTabAndTheAddedSupplierIsKept) {
  Page* page = OpenAccessoryPage();
  ASSERT_NE(page, nullptr);
  // 添加 in the supplier picker: the new supplier in the cell, kept for the next save.
  const CString added = u"FLIO新辅料厂";
  m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
    auto* add = dynamic_cast<CDlgPopUpAdd*>(&dialog);
    if (add && add->GetInputForm()) {
      SetInputGridValue(add->GetInputForm()->m_pGrid, u"cSupplierName", added);
      SetInputGridValue(add->GetInputForm()->m_pGrid, u"cType", u"辅料厂家");
    }
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POPUP_ADD_CONFIRM, BN_CLICKED), 0);
    return IDCANCEL;
  });
  page->SendMessage(UM_SUPPLIER_SELECTED, 0, 1);
  loom::testing::PumpEvents();
  EXPECT_EQ(page->FormValue(u"cSupplier"), added);
  EXPECT_EQ(page->GetSupplierName(), added);
  EXPECT_FALSE(page->GetSupplierCode().IsEmpty());
  const CDBSupplierMgnData* stored = CDBSupplierMgnList::GetShared()->FindByNameAndType(added, u"辅料厂家");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(page->GetSupplierCode(), stored->cSupplierCode);

  // 供应商管理 in the picker and 出入库记录查询 open their functions in tabs of the frame.
  RegisterAllPages();
  const int tabs = m_template->GetView()->GetTabCount();
  ASSERT_TRUE(IsFunctionPageAvailable(235));
  page->SendMessage(UM_SUPPLIER_SELECTED, 0, 2);
  loom::testing::PumpEvents();
  EXPECT_EQ(m_template->GetView()->GetTabCount(), tabs + 1);
  if (!IsFunctionPageAvailable(233)) RegisterPage<CAccessoryRecordSearchStandIn>(u"CDlgFuliaoRkOrCkRecordSearch");
  m_host->ShowPage(CDlgTabYarnMgn::kAccessoryInOut);
  Click(*page, IDC_FULIAORK_RECORDS);
  EXPECT_EQ(m_template->GetView()->GetTabCount(), tabs + 2);

  // 库存查询: the host's tab 6.
  m_host->ShowPage(CDlgTabYarnMgn::kAccessoryInOut);
  Click(*page, IDC_FULIAORK_STOCK);
  EXPECT_EQ(m_host->GetActivePage(), CDlgTabYarnMgn::kAccessoryStock);
}

// The picture path takes the number and the picture name only as single path components.
TEST(AccessoryPicturePathTest, PartsThatWouldLeaveTheLibraryGiveNoPath) {
  const struct {
    const char16_t* number;
    const char16_t* picture;
    const char16_t* path;
  } cases[] = {
      {u"FL01", u"p.jpg", u"D:\\data\\用户文件\\订单\\辅料库\\FL01\\图片文件\\p.jpg"},
      {u"FL01", u"", u""},
      {u"", u"p.jpg", u""},
      {u"..", u"p.jpg", u""},
      {u"FL01", u"..\\..\\p.jpg", u""},
      {u"FL01", u"sub/p.jpg", u""},
      {u"FL\\01", u"p.jpg", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AccessoryPicturePath(u"D:\\data", c.number, c.picture), CString(c.path))
        << CString(c.number).ToUtf8() << " " << CString(c.picture).ToUtf8();
}

}  // namespace
