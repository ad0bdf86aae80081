// 物料准备 for ticked orders and 生产库存预警 against loomserve: the seed order JG20260001 needs
// C01, C02 and C03 (S 10, M 20, L 30 pieces); the colour master holds their prices and places.
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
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
#include "HttpHelpers.h"
#include "PageE2eTest.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "StaffE2eFixture.h"
#include "StandardResult.h"
#include "WaitUntil.h"

namespace {

constexpr char16_t kSeedOrder[] = u"JG20260001";

CString Cell(CDlgBCGGrid& grid, int row, const char16_t* field) {
  CString text;
  grid.GetCellText(text, row, field);
  return text;
}
// The row id of the first row of that colour number, -1 when none.
int RowOf(CDlgBCGGrid& grid, const char16_t* colour, const char16_t* field = u"MainColor") {
  // The default field suits the preparation grid; the stock warning's grid calls the column
  // cColorName, so its caller passes that name.
  for (int row = 0; row < grid.GetDataRowCount(); ++row)
    if (Cell(grid, row, field) == CString(colour)) return row;
  return -1;
}
// CheckDlgButton sets the state without notifying the page, so the command is sent by hand. The
// state must be set first, for the page's handler to find it.
void Tick(CWnd& page, UINT id, bool on) {
  page.CheckDlgButton(static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
  page.SendMessage(WM_COMMAND, id, 0);
}
// The preparation window of the orders run modally, act working its page; true when it ran.
bool RunPreparationWindow(loom::ui::testing::ModalResponder& responder, std::vector<CString> orders,
                          const std::function<void(CDlgMaterialPreparation& page)>& act) {
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = std::move(orders);
  // Stays false when the dialog was never answered or had no page, so that an act that did not run
  // is not taken for a pass.
  bool ran = false;
  // The answer has to be registered before DoModal, which does not return until the window is
  // closed.
  responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    if (CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage()) {
      act(*page);
      ran = true;
    }
    return IDOK;
  });
  // The order of the two operands matters: ran is set while DoModal runs, so it may only be read
  // afterwards.
  return window.DoModal() == IDOK && ran;
}

class MaterialPreparationE2eTest : public PageE2eTest {
 protected:
  MaterialPreparationE2eTest() : PageE2eTest({.screen = "loom_material_prep_screen"}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
  }

  // _wtof gives 0 for an empty cell or one that is no number, so such cells compare as 0.
  static double Number(const CString& text) { return _wtof(text); }
  // The 色号 of each 主表 of a print data set, in order.
  static std::vector<std::string> PrintedColours(const CString& dataSet) {
    std::vector<std::string> colours;
    const std::string text = dataSet.ToUtf8();
    const std::string open = "<色号>", close = "</色号>";
    // Reads the text between each pair of tags as it stands in the XML, without decoding entities.
    // That suits plain numbers such as C01.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const size_t start = at + open.size();
      colours.push_back(text.substr(start, text.find(close, start) - start));
    }
    return colours;
  }
  // Types the text into the cell and tells the page, as the grid does after an edit.
  static void Edit(CDlgMaterialPreparation& page, int row, const char16_t* field, const CString& text) {
    CDlgBCGGrid& grid = *page.GetGridPanel();
    grid.SetCellText(text, row, field);
    // The info lives on the stack. That works because SendMessage returns only after the page has
    // handled it; a posted message would leave the page with a dead pointer.
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    grid.GetFieldColumn(info.nCol, field);
    page.SendMessage(UM_GRID_ITEM_CHANGED, 0, reinterpret_cast<LPARAM>(&info));
  }
};

TEST_F(MaterialPreparationE2eTest, TheTickedOrdersNeedsMergeAndTheActualPurchaseIsBooked) {
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = {kSeedOrder};
  // Set at the end of the callback, which has early returns. The check after DoModal turns a
  // callback that stopped early or never ran into a failure.
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    CDlgBCGGrid& grid = *page->GetGridPanel();
    // Shows rows with nothing to buy as well, so that C01 is found even when the stock covers it.
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    const int navy = RowOf(grid, u"C01");
    EXPECT_GE(navy, 0);
    // An EXPECT and an early return instead of an ASSERT: the callback returns a value, and an
    // ASSERT's bare return would not compile there.
    if (navy < 0) return IDOK;
    EXPECT_EQ(Cell(grid, navy, u"CODE"), CString(kSeedOrder));
    EXPECT_EQ(Cell(grid, navy, u"ColorName"), CString(u"藏青"));
    EXPECT_EQ(Cell(grid, navy, u"TotalNum"), CString(u"14.9950"));  // 10 x 0.2205 + 20 x 0.2426 + 30 x 0.2646
    EXPECT_EQ(Cell(grid, navy, u"YarnPrice"), CString(u"85.00"));
    EXPECT_EQ(Cell(grid, navy, u"CLR_LOCATION"), CString(u"A-01"));
    for (int row = 0; row < grid.GetDataRowCount(); ++row) {
      const double open = Number(Cell(grid, row, u"UseNum")), stock = Number(Cell(grid, row, u"KuCunNum"));
      // The quantity to buy never falls below 0: 5 open with 8 in stock gives 0. The tolerance
      // allows for cells that carry four decimals.
      EXPECT_NEAR(Number(Cell(grid, row, u"NeedBuyNum")), open > stock ? open - stock : 0, 1e-4);
    }
    loom::ui::testing::SaveScreenshot(dialog, "material_preparation");

    // 合并同色号: one row per colour number, no order.
    const int rowsApart = grid.GetDataRowCount();
    Tick(*page, IDC_MATPREP_MERGE, true);
    EXPECT_LE(grid.GetDataRowCount(), rowsApart);
    // The row is looked up again because merging rebuilds the rows, and navy belongs to the
    // unmerged grid.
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
    // stock-in of the row's dye lot, its unit price posted first, and the grid keeps the purchase.
    grid.SetCellText(u"9", navy, u"REAL_CG");
    page->SendMessage(WM_COMMAND, IDC_MATPREP_BUY_ALL, 0);
    EXPECT_EQ(Cell(grid, navy, u"REAL_CG"), Cell(grid, navy, u"NeedBuyNum"));
    const double stockBefore = Number(Cell(grid, navy, u"KuCunNum"));
    // 采购全部 has filled the column in all rows. The others are emptied so that only the C01 row is
    // booked and its stock rises by exactly 2.5.
    for (int row = 0; row < grid.GetDataRowCount(); ++row)
      if (row != navy) grid.SetCellText(CString(), row, u"REAL_CG");
    grid.SetCellText(u"2.5", navy, u"REAL_CG");
    // Written straight into the cell as a marker: 2.5 at 85 would be 212.50, so finding 85.00
    // after the booking shows that the cell was left alone.
    grid.SetCellText(u"85.00", navy, u"BuyPrice");
    {
      // Opened just before the booking, so that the requests which loaded the page are not counted
      // with its two.
      ScopedRequestLog log;
      m_responder.AnswerMessageBox(IDYES);
      page->SendMessage(WM_COMMAND, IDC_MATPREP_STOCK_IN, 0);
      EXPECT_EQ(LastTip(), CString(u"物料入库成功！"));
      const std::vector<std::string> sent = log.Lines("/basic/");
      // Checked before the entries are read, as an EXPECT does not stop the callback and the
      // indexes would run past the end.
      EXPECT_EQ(sent.size(), 2u);
      if (sent.size() == 2u) {
        EXPECT_NE(sent[0].find("/basic/color/update/price"), std::string::npos) << sent[0];
        EXPECT_NE(sent[1].find("/basic/yarn/add/inout/list"), std::string::npos) << sent[1];
      }
    }
    EXPECT_EQ(Cell(grid, navy, u"REAL_CG"), CString(u"2.5"));
    EXPECT_EQ(Cell(grid, navy, u"BuyPrice"), CString(u"85.00"));
    // The grid keeps its old stock figures after booking; the query loads them anew, and the row
    // is then looked up again.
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
      // The expected figure is usage less stock, so it is positive when yarn is short: usage 10
      // and stock 4 give 6.
      EXPECT_NEAR(Number(Cell(grid, row, u"fExpectYarnStock")), usage - stock, 1e-4);
    }
    // A warning weight above every stock lists every colour with stock.
    const int before = grid.GetDataRowCount();
    warn.SetDlgItemText(IDC_WARN_WEIGHT, u"100000");
    warn.SendMessage(WM_COMMAND, IDC_WARN_REQUERY, 0);
    // Raising the limit can only add rows, and the list may already have been complete, hence no
    // strict comparison.
    EXPECT_GE(grid.GetDataRowCount(), before);
    EXPECT_GE(RowOf(grid, u"C01", u"cColorName"), 0);
    loom::ui::testing::SaveScreenshot(dialog, "yarn_stock_warn");
    // By issues: the setting follows the radio group.
    warn.CheckDlgButton(IDC_WARN_BY_TRANS, BST_UNCHECKED);
    warn.CheckDlgButton(IDC_WARN_BY_ISSUE, BST_CHECKED);
    warn.SendMessage(WM_COMMAND, IDC_WARN_BY_ISSUE, 0);
    EXPECT_EQ(warn.GetUsageKind(), 1);
    // Back to the first usage kind and a weight of 0: the window stores these settings on the
    // server, where later cases would find them.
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
    // Refused by the service: the red tip, the grid as it was; the row's unit price was posted
    // before the stock-in.
    httpstest::StubServer stub(Server());
    // Every request gets the refusal, the price update included. The booking must still be tried
    // and end in its own red tip.
    stub.AnswerAll(R"({"code":"100400","mesg":"拒绝"})");
    UsePort(stub.Port());
    ScopedRequestLog log;
    m_responder.AnswerMessageBox(IDYES);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_STOCK_IN, 0);
    // The real server must be back before the query below, which is to show that its stock did not
    // change.
    UsePort(Server().Port());
    EXPECT_EQ(LastTip(), CString(u"物料入库失败！"));
    // Exactly one price request: a refused booking is not repeated.
    EXPECT_EQ(log.Count("/basic/color/update/price"), 1);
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
  // Makes sure that no template is left from an earlier run, so that the first print meets the
  // case without a file.
  std::filesystem::remove(disk);
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = {kSeedOrder};
  bool checked = false, allPrinted = false;
  std::filesystem::path firstPdf;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    page->SendMessage(WM_COMMAND, IDC_MATPREP_PRINT, 0);
    // The tip names the full path, and no job may have reached the printer by then.
    EXPECT_EQ(LastTip(), path + u"文件不存在！");
    EXPECT_TRUE(loom::testing::ReadPrintJobs(print).empty());

    std::filesystem::copy_file(loom::testing::TestDataDir().parent_path().parent_path() / "Loomdesk" / "print" /
                                   "Rpts" / "物料准备" / "物料准备.repx",
                               disk, std::filesystem::copy_options::overwrite_existing);
    WriteIniValue(u"Printer", u"物料准备.repx", u"PDF打印机", path.Left(path.ReverseFind(u'\\')) + u"PrinterInfo.ini");
    // Nothing checked: every data row.
    CDlgBCGGrid& grid = *page->GetGridPanel();
    page->SendMessage(WM_COMMAND, IDC_MATPREP_PRINT, 0);
    auto jobs = loom::testing::ReadPrintJobs(print);
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.size() == 1) {
      // The job's title carries the number of 主表 rows, which must equal the grid's rows as nothing
      // is checked.
      EXPECT_EQ(jobs[0].first, "主表:" + std::to_string(grid.GetDataRowCount()));
      EXPECT_EQ(jobs[0].second, "成功");
    }
    // Comparing with the end iterator tells whether the folder is empty. Without this test the
    // next step would dereference an end iterator.
    allPrinted = std::filesystem::directory_iterator(print.Disk("out")) != std::filesystem::directory_iterator();
    if (!allPrinted) return IDOK;
    // Taken while the folder holds the output of the first job alone; after the second print the
    // first entry could be either file, since the order of a directory iterator is not specified.
    firstPdf = std::filesystem::directory_iterator(print.Disk("out"))->path();

    // With the grid's check boxes on, only the ticked rows, in row order.
    EXPECT_GE(grid.GetDataRowCount(), 3);
    // The grid's own attributes are read first and just the multiple selection is changed, so that
    // the other settings survive. The reload follows the change and comes before any row is
    // checked.
    tag_GridCtrl_TableAtrri attr;
    EXPECT_TRUE(grid.GetTableAttrFromGrid(attr));
    attr.isMultiRowSelect = 1;
    grid.SetTableAttrEx(attr, 2);
    grid.ReloadGrid(TRUE);
    // Ticked in the order 2, 0 so that the printed order 0, 2 can only come from the rows.
    std::vector<int> ticked = {2, 0};
    EXPECT_TRUE(grid.SetCheckedRows(ticked, TRUE));
    EXPECT_EQ(PrintedColours(page->BuildPrintDataSet()),
              (std::vector<std::string>{Cell(grid, 0, u"MainColor").ToUtf8(), Cell(grid, 2, u"MainColor").ToUtf8()}));
    page->SendMessage(WM_COMMAND, IDC_MATPREP_PRINT, 0);
    jobs = loom::testing::ReadPrintJobs(print);
    // The journal keeps the earlier job, so the new one is the second entry.
    EXPECT_EQ(jobs.size(), 2u);
    if (jobs.size() == 2) {
      EXPECT_EQ(jobs[1].first, "主表:2");
    }

    // 打印预览 shows the report and prints nothing.
    int previews = 0, pages = 0;
    m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      // False leaves every other window to the usual answers; only the preview is handled here.
      if (request.className != CString(u"CLoomreportPreview")) return false;
      ++previews;
      pages = request.widget->property("pageCount").toInt();
      // The preview is closed with IDCANCEL, and the journal must then still hold just two jobs.
      answer.result = IDCANCEL;
      return true;
    });
    page->SendMessage(WM_COMMAND, IDC_MATPREP_PREVIEW, 0);
    EXPECT_EQ(previews, 1);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(loom::testing::ReadPrintJobs(print).size(), 2u);
    checked = true;
    return IDOK;
  });
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_TRUE(checked);
  // Asserted out here, where a bare return is allowed: without a first PDF, firstPdf is empty and
  // there is nothing to turn into a picture.
  ASSERT_TRUE(allPrinted);
  const std::string picture = loom::ui::testing::ScreenshotDir() + "/material_preparation_print";
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  // pdftoppm adds the .png ending itself, so the picture's path is given without one. An exit code
  // of 0 also shows that the printed file is a readable PDF.
  EXPECT_EQ(std::system(("pdftoppm -png -r 100 -singlefile '" + firstPdf.string() + "' '" + picture + "'").c_str()), 0);
}

TEST_F(MaterialPreparationE2eTest, TheWarningReadsAndWritesItsThreeSettings) {
  const CString factory = theApp().g_factoryCode;
  // The ASSERT leaves only this lambda, not the test, but the failure is recorded all the same.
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
    // A new window is opened for each case, because the settings are read when it opens.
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
    // The key message is built by hand and given straight to PreTranslateMessage, which a message
    // loop would otherwise call. It names the weight's edit control as its target.
    MSG enter{};
    enter.hwnd = edit->GetSafeHwnd();
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    warn.PreTranslateMessage(&enter);
    // The value is asked from the server again, so this checks what was stored and not what the
    // window shows.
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
    // Sent and not posted, so the close handler has finished, and stored the weight, before the
    // next check reads it.
    warn.SendMessage(WM_CLOSE);
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kWarnWeightSetting), CString(u"3.25"));
    acted = true;
    return IDCANCEL;
  });
  OpenYarnStockWarn();
  EXPECT_TRUE(acted);
  // The settings outlive the window, so weight and usage are put back to 0 for later cases.
  store(kWarnWeightSetting, u"0");
  store(kWarnUsageSetting, u"0");
}

TEST_F(MaterialPreparationE2eTest, NoOrdersListsEveryOpenOrderAndTheRadioWritesTheUsageSetting) {
  // No orders are set on this window, which makes the page start with the box for all orders
  // ticked.
  CDlgMaterialPreparationWnd window(nullptr);
  bool checked = false;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    CDlgMaterialPreparation* page = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog).GetPage();
    if (!page) return IDOK;
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_MATPREP_ALL_ORDERS), BST_CHECKED);
    Tick(*page, IDC_MATPREP_SHOW_NO_NEED, true);
    // A set, because an order has one row per colour; more than one entry proves that several
    // orders were loaded.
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
  // A finished order (outside every open-order list) with four records: C01 in two dye lots, C02, C03.
  const std::string lotWeights[][2] = {{"C01", "G1"}, {"C01", "G7"}, {"C02", ""}, {"C03", ""}};
  std::string weights;
  // A comma goes before each entry but the first, which keeps the joined text a valid JSON array.
  for (const auto& [colour, lot] : lotWeights)
    weights += std::string(weights.empty() ? "" : ",") + R"({"nRowNo":0,"nJianshu":10,"cSehao":")" + colour +
               R"(","cSewei":"主色","cChiMa":"M","cCylinder":")" + lot + R"(","fWeight":0.5})";
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/order/mgn/add",
      CString(R"({"rd":{"cWeaveOrder":"MP-FOUR","cKuanhao":"K-4","nTotalQuantity":10,"isFinished":1},"weights":[)" +
              weights + R"(],"colorMap":{"C01":"藏青","C02":"米白","C03":"酒红"}})"),
      u"", TRUE));
  // The fourth case below depends on this order, so the test stops here if the server did not take
  // it.
  ASSERT_TRUE(added && added->IsSuccess()) << (added ? added->mesg.ToUtf8() : "no reply");

  const std::vector<MaterialColourKey> four = {
      {u"C01", u"藏青", u""}, {u"C02", u"米白", u""}, {u"C03", u"酒红", u""}, {u"C04", u"驼色", u""}};
  const std::vector<MaterialColourKey> fourLots = {
      {u"C01", u"藏青", u"G1"}, {u"C02", u"米白", u""}, {u"C03", u"酒红", u""}, {u"C04", u"驼色", u""}};
  // Colours are added when there are more keys than records: the seed order has three records, so
  // the fourth key adds C04. MP-FOUR has four records for four keys, so nothing is added although
  // C04 has none.
  const struct {
    CString order;
    std::vector<MaterialColourKey> keys;
    std::vector<std::string> colours;
  } cases[] = {
      {kSeedOrder, four, {"C01", "C02", "C03", "C04"}},  // three with records, one with stock and price only
      {kSeedOrder, {four.begin(), four.begin() + 3}, {"C01", "C02", "C03"}},  // as many records as colours
      {u"MP-FOUR", fourLots, {"C01", "C01", "C02", "C03"}},           // four records, four colours: C04 not added
      {CString(), {four.begin(), four.begin() + 2}, {"C01", "C02"}},  // a new order: the colour list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order.ToUtf8() + " " + std::to_string(c.keys.size()));
    CDlgMaterialPreparation page(nullptr);
    ASSERT_TRUE(page.CreatePanel(m_frame.get(), c.order, c.keys));
    // CreatePanel alone puts the page into mode 2; the case does not set it.
    EXPECT_EQ(page.m_mode, 2);
    std::vector<std::string> colours;
    for (const MaterialPrepRow& row : page.Rows()) colours.push_back(row.cColorName.ToUtf8());
    EXPECT_EQ(colours, c.colours);
    CDlgBCGGrid& grid = *page.GetGridPanel();
    const int navy = RowOf(grid, u"C01");
    ASSERT_GE(navy, 0);
    EXPECT_EQ(Cell(grid, navy, u"YarnPrice"), CString(u"85.00"));
    const MaterialColourKey& first = c.keys.front();
    page.UpdateColorRow(first.cColorName, first.cColorInfo, first.cCylinder, 30.123456);
    // The value is rounded to four decimals. For MP-FOUR this also needs lot G1 to be the first
    // C01 row, as navy is the first match.
    EXPECT_EQ(Cell(grid, navy, u"TotalNum"), CString(u"30.1235"));
    int rewritten = 0;
    for (int row = 0; row < grid.GetDataRowCount(); ++row)
      if (Cell(grid, row, u"TotalNum") == u"30.1235") ++rewritten;
    // A total of 30.1235 occurs nowhere else, so counting it counts the rows that were written.
    EXPECT_EQ(rewritten, 1);                     // the other dye lot of C01 keeps its total
    page.UpdateColorRow(u"C09", u"无", u"", 1);  // no such colour: nothing
    EXPECT_EQ(grid.GetDataRowCount(), static_cast<int>(c.colours.size()));
    // Each case has its own panel in the same frame, so it is destroyed before the next one is
    // created.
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
    // 2 kg at the edited price of 86.
    EXPECT_EQ(Cell(grid, navy, u"BuyPrice"), CString(u"172.00"));
    Edit(*page, navy, u"YarnPrice", u"87.5");  // the later edit wins
    // Both edits of C01 are kept as separate entries, 86 and then 87.5. They must be sent in that
    // order, or the older price would be the one stored.
    EXPECT_EQ(page->PendingPrices().GetCount(), 2);
    // Refused: named in red, all kept pending.
    Edit(*page, white, u"YarnPrice", u"61");
    {
      httpstest::StubServer stub(Server());
      stub.AnswerAll(R"({"code":"100400","mesg":"拒绝"})");
      UsePort(stub.Port());
      page->SavePendingPrices();
      // The port is put back before the stub goes out of scope, so that no later request goes to a
      // server that is gone.
      UsePort(Server().Port());
    }
    EXPECT_EQ(LastTip(), CString(u"保存失败"));
    // The failed save removes nothing: two entries of C01 and one of C02 are still waiting.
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
  // 0 stands for a colour that was not found, so its absence fails the comparison below.
  double navyPrice = 0, whitePrice = 0;
  for (int i = 0; i < colours.GetCount(); ++i) {
    if (colours.GetAtIndex(i)->cColorName == u"C01") navyPrice = colours.GetAtIndex(i)->fUnitPrice;
    if (colours.GetAtIndex(i)->cColorName == u"C02") whitePrice = colours.GetAtIndex(i)->fUnitPrice;
  }
  // An exact comparison is fine here: 87.5 and 61 have exact binary forms.
  EXPECT_EQ(navyPrice, 87.5);
  EXPECT_EQ(whitePrice, 61.0);
  // Back to the seed's prices for the other cases.
  EXPECT_TRUE(CDBColorInfoData::RequestUpdatePrice(u"C01", u"藏青", 85));
  EXPECT_TRUE(CDBColorInfoData::RequestUpdatePrice(u"C02", u"米白", 60));
}

TEST_F(MaterialPreparationE2eTest, TheThreeBoxesAreRememberedForTheUser) {
  // On comes first and off second, so the second case starts from remembered ticks and shows that
  // unticking is remembered as well.
  const struct { bool on; } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on);
    // Round 0 sets the boxes and closes the window; round 1 opens a new window and only reads
    // them, so the state must have been kept outside the window.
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
            // A merged row has no order, so the empty CODE cell shows that merging was applied on
            // loading and not just ticked.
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

TEST_F(MaterialPreparationE2eTest, DestroyingTheOrderEntrysPanelDropsItsPendingPrice) {
  CDBColorInfoDataList colours;
  // Loads the colour list from the server on every call, so the second call sees a price stored in
  // the meantime.
  const auto storedPrice = [&colours] {
    EXPECT_TRUE(colours.RequestList2(1));
    double price = 0;
    for (int i = 0; i < colours.GetCount(); ++i)
      if (colours.GetAtIndex(i)->cColorName == u"C03") price = colours.GetAtIndex(i)->fUnitPrice;
    return price;
  };
  const double before = storedPrice();
  CDlgMaterialPreparation page(nullptr);
  ASSERT_TRUE(page.CreatePanel(m_frame.get(), kSeedOrder, {{u"C03", u"酒红", u""}}));
  const int red = RowOf(*page.GetGridPanel(), u"C03");
  ASSERT_GE(red, 0);
  Edit(page, red, u"YarnPrice", u"91.25");
  // Proves that there is something to lose; without a pending price the checks below would pass
  // for nothing.
  ASSERT_EQ(page.PendingPrices().GetCount(), 1);
  // Opened after the edit and before the panel goes, so it covers the destruction alone.
  ScopedRequestLog log;
  page.DestroyWindow();
  // Unlike WM_CLOSE on the preparation window, destroying the panel sends no price.
  EXPECT_EQ(log.Count("/basic/color/update/price"), 0);
  EXPECT_EQ(storedPrice(), before);
}

// A clerk whose permission scheme holds 物料准备 (3) and who is no administrator: the purchase is
// booked, while the factory-wide settings, which only an administrator may change, are refused
// in red and stay as they were.
class MaterialClerkE2eTest : public StaffE2eTest {};

TEST_F(MaterialClerkE2eTest, AClerkBooksThePurchaseButTheFactorySettingsAreRefused) {
  MakeScheme(u"备料", u"3");
  AddLogin("matclerk1", "备料", "生产文员");
  // Both values are read before the clerk logs in, so they can be compared after the refusals.
  const CString usage = CDBGlobalSetData::RequestValue(kYarnUsageSetting);
  const CString weight = CDBGlobalSetData::RequestValue(kWarnWeightSetting);
  ASSERT_TRUE(LoginAs("matclerk1"));
  ASSERT_TRUE(OpenFrame(u"matclerk1"));

  EXPECT_TRUE(RunPreparationWindow(m_responder, {kSeedOrder}, [&](CDlgMaterialPreparation& page) {
    Tick(page, IDC_MATPREP_SHOW_NO_NEED, true);
    // The other usage kind: shown, not stored.
    const bool byIssue = page.GetCalcType() == 0;
    page.CheckDlgButton(IDC_MATPREP_BY_TRANS, byIssue ? BST_UNCHECKED : BST_CHECKED);
    page.CheckDlgButton(IDC_MATPREP_BY_ISSUE, byIssue ? BST_CHECKED : BST_UNCHECKED);
    page.SendMessage(WM_COMMAND, byIssue ? IDC_MATPREP_BY_ISSUE : IDC_MATPREP_BY_TRANS, 0);
    // The page works with the new kind even though storing it was refused; the stored value is
    // checked separately below.
    EXPECT_EQ(page.GetCalcType(), byIssue ? 1 : 0);
    EXPECT_EQ(LastTip(), CString(u"纱线用量计算类型保存失败"));
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kYarnUsageSetting), usage);
    // The purchase is the clerk's to book.
    CDlgBCGGrid& grid = *page.GetGridPanel();
    const int navy = RowOf(grid, u"C01");
    // An ASSERT is possible here because this callback returns nothing. It leaves only the
    // callback, and the window still closes normally.
    ASSERT_GE(navy, 0);
    grid.SetCellText(u"0.5", navy, u"REAL_CG");
    m_responder.AnswerMessageBox(IDYES);
    page.SendMessage(WM_COMMAND, IDC_MATPREP_STOCK_IN, 0);
    EXPECT_EQ(LastTip(), CString(u"物料入库成功！"));
  }));

  bool warned = false;
  m_responder.AnswerDialog(u"CDlgYarnStockWarn", IDOK, [&](CWnd& dialog) {
    ScopedRequestLog log;
    // Clears the tips of the booking, so that the one read below belongs to the refused weight.
    CloseTips();
    dialog.SetDlgItemText(IDC_WARN_WEIGHT, u"5");
    dialog.SendMessage(WM_COMMAND, IDC_WARN_REQUERY, 0);
    EXPECT_EQ(LastTip(), u"设置[" + CString(kWarnWeightSetting) + u"]保存失败");
    // The weight is stored before the list is queried, and a refusal ends the command there.
    EXPECT_EQ(log.Count("/order/report/yarn/stock/warn"), 0);  // refused: no new query
    EXPECT_EQ(CDBGlobalSetData::RequestValue(kWarnWeightSetting), weight);
    warned = true;
    return IDOK;
  });
  OpenYarnStockWarn();
  EXPECT_TRUE(warned);
}

}  // namespace
