// 物料准备 for ticked orders and 生产库存预警 against loomserve: the seed order JG20260001 needs
// C01, C02 and C03 (S 10, M 20, L 30 pieces); the colour master holds their prices and places.
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FileHelpers.h"
#include "Golden.h"
#include "IniFile.h"
#include "PdfPrinterJournal.h"
#include "TempFolder.h"

#include "DBGlobalSet.h"
#include "DlgBCGGrid.h"
#include "DlgMaterialPreparation.h"
#include "DlgMaterialPreparationWnd.h"
#include "DlgYarnStockWarn.h"
#include "PageE2eTest.h"
#include "Screenshot.h"
#include "WaitUntil.h"

namespace {

constexpr char16_t kSeedOrder[] = u"JG20260001";

class MaterialPreparationE2eTest : public PageE2eTest {
 protected:
  MaterialPreparationE2eTest() : PageE2eTest({.screen = "loom_material_prep_screen"}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
  }

  static CString Cell(CDlgBCGGrid& grid, int row, const char16_t* field) {
    CString text;
    grid.GetCellText(text, row, field);
    return text;
  }
  // The row id of the first row of that colour number, -1 when none.
  static int RowOf(CDlgBCGGrid& grid, const char16_t* colour, const char16_t* field = u"MainColor") {
    for (int row = 0; row < grid.GetDataRowCount(); ++row)
      if (Cell(grid, row, field) == CString(colour)) return row;
    return -1;
  }
  static void Tick(CWnd& page, UINT id, bool on) {
    page.CheckDlgButton(static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
    page.SendMessage(WM_COMMAND, id, 0);
  }
  static double Number(const CString& text) { return _wtof(text); }
  // Types the text into the cell and tells the page, as the grid does after an edit.
  static void Edit(CDlgMaterialPreparation& page, int row, const char16_t* field, const CString& text) {
    CDlgBCGGrid& grid = *page.GetGridPanel();
    grid.SetCellText(text, row, field);
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    grid.GetFieldColumn(info.nCol, field);
    page.SendMessage(UM_GRID_ITEM_CHANGED, 0, reinterpret_cast<LPARAM>(&info));
  }
};

TEST_F(MaterialPreparationE2eTest, TheTickedOrdersNeedsMergeAndTheActualPurchaseIsBooked) {
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = {kSeedOrder};
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    CDlgBCGGrid& grid = *page->GetGridPanel();
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    const int navy = RowOf(grid, u"C01");
    EXPECT_GE(navy, 0);
    if (navy < 0) return IDOK;
    EXPECT_EQ(Cell(grid, navy, u"CODE"), CString(kSeedOrder));
    EXPECT_EQ(Cell(grid, navy, u"ColorName"), CString(u"藏青"));
    EXPECT_EQ(Cell(grid, navy, u"TotalNum"), CString(u"14.9950"));  // 10 x 0.2205 + 20 x 0.2426 + 30 x 0.2646
    EXPECT_EQ(Cell(grid, navy, u"YarnPrice"), CString(u"85.00"));
    EXPECT_EQ(Cell(grid, navy, u"CLR_LOCATION"), CString(u"A-01"));
    for (int row = 0; row < grid.GetDataRowCount(); ++row) {
      const double open = Number(Cell(grid, row, u"UseNum")), stock = Number(Cell(grid, row, u"KuCunNum"));
      EXPECT_NEAR(Number(Cell(grid, row, u"NeedBuyNum")), open > stock ? open - stock : 0, 1e-4);
    }
    loom::ui::testing::SaveScreenshot(dialog, "material_preparation");

    // 合并同色号: one row per colour number, no order.
    const int rowsApart = grid.GetDataRowCount();
    Tick(*page, IDC_MATPREP_MERGE, true);
    EXPECT_LE(grid.GetDataRowCount(), rowsApart);
    EXPECT_EQ(Cell(grid, RowOf(grid, u"C01"), u"CODE"), CString());
    EXPECT_EQ(Cell(grid, RowOf(grid, u"C01"), u"TotalNum"), CString(u"14.9950"));
    loom::ui::testing::SaveScreenshot(dialog, "material_preparation_merged");
    Tick(*page, IDC_MATPREP_MERGE, false);
    EXPECT_EQ(grid.GetDataRowCount(), rowsApart);

    // 入库 without an actual purchase: nothing to book.
    m_responder.AnswerMessageBox(IDYES);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_STOCK_IN, 0);
    EXPECT_EQ(LastTip(), CString(u"没有数据要入库！"));

    // 采购全部 copies each row's quantity to buy; an actual purchase of 2.5 kg is booked as a
    // stock-in of the row's dye lot and cleared.
    grid.SetCellText(u"9", navy, u"REAL_CG");
    page->SendMessage(WM_COMMAND, IDC_MATPREP_BUY_ALL, 0);
    EXPECT_EQ(Cell(grid, navy, u"REAL_CG"), Cell(grid, navy, u"NeedBuyNum"));
    const double stockBefore = Number(Cell(grid, navy, u"KuCunNum"));
    grid.SetCellText(u"2.5", navy, u"REAL_CG");
    m_responder.AnswerMessageBox(IDYES);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_STOCK_IN, 0);
    EXPECT_EQ(LastTip(), CString(u"物料入库成功！"));
    EXPECT_EQ(Cell(grid, navy, u"REAL_CG"), CString());
    page->SendMessage(WM_COMMAND, IDC_MATPREP_QUERY, 0);
    EXPECT_NEAR(Number(Cell(grid, RowOf(grid, u"C01"), u"KuCunNum")), stockBefore + 2.5, 1e-4);
    checked = true;
    return IDOK;
  });
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_TRUE(checked);
}

TEST_F(MaterialPreparationE2eTest, TheStockWarningListsTheColoursAndKeepsItsSettings) {
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgYarnStockWarn", IDOK, [&](CWnd& dialog) {
    auto& warn = dynamic_cast<CDlgYarnStockWarn&>(dialog);
    CDlgBCGGrid& grid = *warn.GetGridPanel();
    for (int row = 0; row < grid.GetDataRowCount(); ++row) {
      const double usage = Number(Cell(grid, row, u"fYarnUsage"));
      const double stock = Number(Cell(grid, row, u"fStockWeight"));
      EXPECT_NEAR(Number(Cell(grid, row, u"fExpectYarnStock")), usage - stock, 1e-4);
    }
    // A warning weight above every stock lists every colour with stock.
    const int before = grid.GetDataRowCount();
    warn.SetDlgItemText(IDC_WARN_WEIGHT, u"100000");
    warn.SendMessage(WM_COMMAND, IDC_WARN_REQUERY, 0);
    EXPECT_GE(grid.GetDataRowCount(), before);
    EXPECT_GE(RowOf(grid, u"C01", u"cColorName"), 0);
    loom::ui::testing::SaveScreenshot(dialog, "yarn_stock_warn");
    // By issues: the setting follows the radio group.
    warn.CheckDlgButton(IDC_WARN_BY_TRANS, BST_UNCHECKED);
    warn.CheckDlgButton(IDC_WARN_BY_ISSUE, BST_CHECKED);
    warn.SendMessage(WM_COMMAND, IDC_WARN_BY_ISSUE, 0);
    EXPECT_EQ(warn.GetUsageKind(), 1);
    warn.CheckDlgButton(IDC_WARN_BY_ISSUE, BST_UNCHECKED);
    warn.CheckDlgButton(IDC_WARN_BY_TRANS, BST_CHECKED);
    warn.SendMessage(WM_COMMAND, IDC_WARN_BY_TRANS, 0);
    warn.SetDlgItemText(IDC_WARN_WEIGHT, u"0");
    warn.SendMessage(WM_COMMAND, IDC_WARN_REQUERY, 0);
    checked = true;
    return IDOK;
  });
  EXPECT_EQ(OpenYarnStockWarn(), IDOK);
  EXPECT_TRUE(checked);
}

TEST_F(MaterialPreparationE2eTest, ARefusedOrDeclinedStockInKeepsTheGrid) {
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = {kSeedOrder};
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    CDlgBCGGrid& grid = *page->GetGridPanel();
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    const int navy = RowOf(grid, u"C01");
    if (navy < 0) return IDOK;
    const CString stock = Cell(grid, navy, u"KuCunNum");
    grid.SetCellText(u"1.5", navy, u"REAL_CG");
    // No: nothing booked, the purchase kept.
    CloseTips();
    m_responder.AnswerMessageBox(IDNO);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_STOCK_IN, 0);
    EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"是否按实际采购量入库？"));
    EXPECT_EQ(LastTip(), CString());
    EXPECT_EQ(Cell(grid, navy, u"REAL_CG"), CString(u"1.5"));
    // Refused by the service: the red tip, the grid as it was.
    httpstest::StubServer stub(Server());
    stub.AnswerAll(R"({"code":"100400","mesg":"拒绝"})");
    UsePort(stub.Port());
    m_responder.AnswerMessageBox(IDYES);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_STOCK_IN, 0);
    UsePort(Server().Port());
    EXPECT_EQ(LastTip(), CString(u"物料入库失败！"));
    EXPECT_EQ(Cell(grid, navy, u"REAL_CG"), CString(u"1.5"));
    page->SendMessage(WM_COMMAND, IDC_MATPREP_QUERY, 0);
    EXPECT_EQ(Cell(grid, RowOf(grid, u"C01"), u"KuCunNum"), stock);
    checked = true;
    return IDOK;
  });
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_TRUE(checked);
}

TEST_F(MaterialPreparationE2eTest, PrintingGoesToThePdfPrinterAndAMissingTemplateIsNamed) {
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  const CString path = CDlgMaterialPreparation::TemplatePath();
  const std::filesystem::path disk = DiskPath(path);
  std::filesystem::create_directories(disk.parent_path());
  std::filesystem::remove(disk);
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = {kSeedOrder};
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_PRINT, 0);
    EXPECT_EQ(LastTip(), path + u"文件不存在！");
    EXPECT_TRUE(loom::testing::ReadPrintJobs(print).empty());

    std::filesystem::copy_file(loom::testing::TestDataDir().parent_path().parent_path() / "Loomdesk" / "print" /
                                   "Rpts" / "物料准备" / "物料准备.repx",
                               disk, std::filesystem::copy_options::overwrite_existing);
    WriteIniValue(u"Printer", u"物料准备.repx", u"PDF打印机", path.Left(path.ReverseFind(u'\\')) + u"PrinterInfo.ini");
    // Nothing checked: every data row.
    page->SendMessage(WM_COMMAND, IDC_MATPREP_PRINT, 0);
    const auto jobs = loom::testing::ReadPrintJobs(print);
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.size() == 1) {
      EXPECT_EQ(jobs[0].first, "主表:" + std::to_string(page->GetGridPanel()->GetDataRowCount()));
      EXPECT_EQ(jobs[0].second, "成功");
    }
    checked = true;
    return IDOK;
  });
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_TRUE(checked);
  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(print.Disk("out"))) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string picture = loom::ui::testing::ScreenshotDir() + "/material_preparation_print";
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  EXPECT_EQ(std::system(("pdftoppm -png -r 100 -singlefile '" + pdfs[0].string() + "' '" + picture + "'").c_str()), 0);
}

TEST_F(MaterialPreparationE2eTest, TheWarningReadsAndWritesItsThreeSettings) {
  const CString factory = theApp().g_factoryCode;
  auto store = [&](const char16_t* name, const char16_t* value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(name, factory, value, CString()));
  };
  const struct {
    const char16_t *weight, *usage, *shortFlag;
    const char* shown;
    bool byIssue, ticked;
  } cases[] = {
      {u"abc", u"2", u"", "0.0000", true, true},  // no number; kind 2 is by issues; no flag is ticked
      {u"12.5", u"x", u"0", "12.5000", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    store(kWarnWeightSetting, c.weight);
    store(kWarnUsageSetting, c.usage);
    store(kWarnOrderShortSetting, c.shortFlag);
    bool seen = false;
    m_responder.AnswerDialog(u"CDlgYarnStockWarn", IDOK, [&](CWnd& dialog) {
      CString text;
      dialog.GetDlgItemText(IDC_WARN_WEIGHT, text);
      EXPECT_EQ(text.ToUtf8(), c.shown);
      EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_WARN_BY_ISSUE) == BST_CHECKED, c.byIssue);
      EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_WARN_BY_TRANS) == BST_CHECKED, !c.byIssue);
      EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_WARN_ORDER_SHORT) == BST_CHECKED, c.ticked);
      seen = true;
      return IDOK;
    });
    OpenYarnStockWarn();
    EXPECT_TRUE(seen);
  }

  bool acted = false;
  m_responder.AnswerDialog(u"CDlgYarnStockWarn", IDCANCEL, [&](CWnd& dialog) {
    auto& warn = dynamic_cast<CDlgYarnStockWarn&>(dialog);
    // Enter with an empty weight stores 0.
    CWnd* edit = warn.GetDlgItem(IDC_WARN_WEIGHT);
    warn.SetDlgItemText(IDC_WARN_WEIGHT, u"");
    MSG enter{};
    enter.hwnd = edit->GetSafeHwnd();
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    warn.PreTranslateMessage(&enter);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kWarnWeightSetting), CString(u"0"));
    // 重新查询 stores the typed text.
    warn.SetDlgItemText(IDC_WARN_WEIGHT, u"7.5");
    warn.SendMessage(WM_COMMAND, IDC_WARN_REQUERY, 0);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kWarnWeightSetting), CString(u"7.5"));
    // The radio group and the box write their settings.
    warn.CheckDlgButton(IDC_WARN_BY_TRANS, BST_UNCHECKED);
    warn.CheckDlgButton(IDC_WARN_BY_ISSUE, BST_CHECKED);
    warn.SendMessage(WM_COMMAND, IDC_WARN_BY_ISSUE, 0);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kWarnUsageSetting), CString(u"1"));
    warn.CheckDlgButton(IDC_WARN_ORDER_SHORT, BST_CHECKED);
    warn.SendMessage(WM_COMMAND, IDC_WARN_ORDER_SHORT, 0);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kWarnOrderShortSetting), CString(u"1"));
    // Closing stores the weight.
    warn.SetDlgItemText(IDC_WARN_WEIGHT, u"3.25");
    warn.SendMessage(WM_CLOSE);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kWarnWeightSetting), CString(u"3.25"));
    acted = true;
    return IDCANCEL;
  });
  OpenYarnStockWarn();
  EXPECT_TRUE(acted);
  store(kWarnWeightSetting, u"0");
  store(kWarnUsageSetting, u"0");
}

TEST_F(MaterialPreparationE2eTest, NoOrdersListsEveryOpenOrderAndTheRadioWritesTheUsageSetting) {
  CDlgMaterialPreparationWnd window(nullptr);
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_MATPREP_ALL_ORDERS), BST_CHECKED);
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    std::set<CString> orders;
    for (const MaterialPrepRow& row : page->Rows()) orders.insert(row.cWeaveOrder);
    EXPECT_GT(orders.size(), 1u);
    EXPECT_TRUE(orders.count(kSeedOrder));
    // 按领纱退回计算: reloaded by issues and stored; back to 按编织收发计算.
    page->CheckDlgButton(IDC_MATPREP_BY_TRANS, BST_UNCHECKED);
    page->CheckDlgButton(IDC_MATPREP_BY_ISSUE, BST_CHECKED);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_BY_ISSUE, 0);
    EXPECT_EQ(page->GetCalcType(), 1);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kYarnUsageSetting), CString(u"1"));
    page->CheckDlgButton(IDC_MATPREP_BY_ISSUE, BST_UNCHECKED);
    page->CheckDlgButton(IDC_MATPREP_BY_TRANS, BST_CHECKED);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_BY_TRANS, 0);
    EXPECT_EQ(page->GetCalcType(), 0);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kYarnUsageSetting), CString(u"0"));
    checked = true;
    return IDOK;
  });
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_TRUE(checked);

  // Orders given: the box unticked whatever was remembered.
  CDlgMaterialPreparationWnd named(nullptr);
  named.m_vecOrders = {kSeedOrder};
  bool unticked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    unticked = page && page->IsDlgButtonChecked(IDC_MATPREP_ALL_ORDERS) == BST_UNCHECKED;
    return IDOK;
  });
  EXPECT_EQ(named.DoModal(), IDOK);
  EXPECT_TRUE(unticked);
}

TEST_F(MaterialPreparationE2eTest, TheOrderEntrysPanelAddsColoursWithoutRecordsAndTakesNewTotals) {
  const std::vector<MaterialColourKey> four = {
      {u"C01", u"藏青", u""}, {u"C02", u"米白", u""}, {u"C03", u"酒红", u""}, {u"C04", u"驼色", u""}};
  const struct {
    CString order;
    size_t keys;
    std::vector<std::string> colours;
  } cases[] = {
      {kSeedOrder, 4, {"C01", "C02", "C03", "C04"}},  // three with records, one with stock and price only
      {kSeedOrder, 3, {"C01", "C02", "C03"}},         // as many records as colours: nothing added
      {CString(), 2, {"C01", "C02"}},                 // a new order: the colour list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    CDlgMaterialPreparation page(nullptr);
    ASSERT_TRUE(page.CreatePanel(m_frame.get(), c.order, {four.begin(), four.begin() + c.keys}));
    EXPECT_EQ(page.m_mode, 2);
    std::vector<std::string> colours;
    for (const MaterialPrepRow& row : page.Rows()) colours.push_back(row.cColorName.ToUtf8());
    EXPECT_EQ(colours, c.colours);
    CDlgBCGGrid& grid = *page.GetGridPanel();
    const int navy = RowOf(grid, u"C01");
    ASSERT_GE(navy, 0);
    EXPECT_EQ(Cell(grid, navy, u"YarnPrice"), CString(u"85.00"));
    page.UpdateColorRow(u"C01", u"藏青", u"", 30.123456);
    EXPECT_EQ(Cell(grid, navy, u"TotalNum"), CString(u"30.1235"));
    page.UpdateColorRow(u"C09", u"无", u"", 1);  // no such colour: nothing
    EXPECT_EQ(grid.GetDataRowCount(), static_cast<int>(c.colours.size()));
    page.DestroyWindow();
  }
}

TEST_F(MaterialPreparationE2eTest, EditedPricesAreSavedInEditOrderAndARefusedOneStaysPending) {
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = {kSeedOrder};
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    CDlgBCGGrid& grid = *page->GetGridPanel();
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    const int navy = RowOf(grid, u"C01"), white = RowOf(grid, u"C02");
    if (navy < 0 || white < 0) return IDOK;
    // No actual purchase: the purchase price 0.00.
    Edit(*page, navy, u"YarnPrice", u"86");
    EXPECT_EQ(Cell(grid, navy, u"BuyPrice"), CString(u"0.00"));
    Edit(*page, navy, u"REAL_CG", u"2");
    EXPECT_EQ(Cell(grid, navy, u"BuyPrice"), CString(u"172.00"));
    Edit(*page, navy, u"YarnPrice", u"87.5");  // the later edit wins
    EXPECT_EQ(page->PendingPrices().GetCount(), 2);
    // Refused: named in red, all kept pending.
    Edit(*page, white, u"YarnPrice", u"61");
    {
      httpstest::StubServer stub(Server());
      stub.AnswerAll(R"({"code":"100400","mesg":"拒绝"})");
      UsePort(stub.Port());
      page->SavePendingPrices();
      UsePort(Server().Port());
    }
    EXPECT_EQ(LastTip(), CString(u"纱线单价保存失败：C01,C02"));
    EXPECT_EQ(page->PendingPrices().GetCount(), 3);
    // Closing the window saves them.
    dialog.SendMessage(WM_CLOSE);
    EXPECT_EQ(LastTip(), CString(u"纱线单价保存成功"));
    EXPECT_EQ(page->PendingPrices().GetCount(), 0);
    checked = true;
    return IDOK;
  });
  window.DoModal();
  EXPECT_TRUE(checked);
  CDBColorInfoDataList colours;
  ASSERT_TRUE(colours.RequestList2(1));
  double navyPrice = 0, whitePrice = 0;
  for (int i = 0; i < colours.GetCount(); ++i) {
    if (colours.GetAtIndex(i)->cColorName == u"C01") navyPrice = colours.GetAtIndex(i)->fUnitPrice;
    if (colours.GetAtIndex(i)->cColorName == u"C02") whitePrice = colours.GetAtIndex(i)->fUnitPrice;
  }
  EXPECT_EQ(navyPrice, 87.5);
  EXPECT_EQ(whitePrice, 61.0);
  // Back to the seed's prices for the other cases.
  EXPECT_TRUE(CDBColorInfoData::RequestUpdatePrice(u"C01", u"藏青", 85));
  EXPECT_TRUE(CDBColorInfoData::RequestUpdatePrice(u"C02", u"米白", 60));
}

TEST_F(MaterialPreparationE2eTest, TheThreeBoxesAreRememberedForTheUser) {
  const struct { bool on; } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on);
    for (int round = 0; round < 2; ++round) {
      CDlgMaterialPreparationWnd window(nullptr);
      window.m_vecOrders = {kSeedOrder};
      bool seen = false;
      m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
        CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
        if (!page) return IDOK;
        if (round == 0) {
          for (UINT id : {IDC_MATPREP_SHOW_NO_NEED, IDC_MATPREP_MERGE}) Tick(*page, id, c.on);
        } else {
          for (UINT id : {IDC_MATPREP_SHOW_NO_NEED, IDC_MATPREP_MERGE})
            EXPECT_EQ(page->IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED, c.on) << id;
          // The merged rows show at once when merging was remembered.
          if (c.on) {
            EXPECT_EQ(Cell(*page->GetGridPanel(), RowOf(*page->GetGridPanel(), u"C01"), u"CODE"), CString());
          }
        }
        seen = true;
        return IDOK;
      });
      window.DoModal();
      EXPECT_TRUE(seen);
    }
  }
}

TEST_F(MaterialPreparationE2eTest, DestroyingTheOrderEntrysPanelSavesItsPendingPrice) {
  CDlgMaterialPreparation page(nullptr);
  ASSERT_TRUE(page.CreatePanel(m_frame.get(), kSeedOrder, {{u"C03", u"酒红", u""}}));
  const int red = RowOf(*page.GetGridPanel(), u"C03");
  ASSERT_GE(red, 0);
  Edit(page, red, u"YarnPrice", u"91.25");
  ASSERT_EQ(page.PendingPrices().GetCount(), 1);
  page.DestroyWindow();
  EXPECT_EQ(LastTip(), CString(u"纱线单价保存成功"));
  CDBColorInfoDataList colours;
  ASSERT_TRUE(colours.RequestList2(1));
  double price = 0;
  for (int i = 0; i < colours.GetCount(); ++i)
    if (colours.GetAtIndex(i)->cColorName == u"C03") price = colours.GetAtIndex(i)->fUnitPrice;
  EXPECT_EQ(price, 91.25);
  EXPECT_TRUE(CDBColorInfoData::RequestUpdatePrice(u"C03", u"酒红", 90));
}

}  // namespace
