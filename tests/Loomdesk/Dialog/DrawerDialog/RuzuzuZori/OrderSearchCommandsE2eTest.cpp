// The order search page's order sheets, context menus and the pages and windows they open,
// through the real frame against loomserve.
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "BarCodeMgnProgressDlg.h"
#include "ClipboardHelpers.h"
#include "DBGlobalSet.h"
#include "DlgReportGx.h"
#include "DlgViewPicture.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "IniFile.h"
#include "OrderSearchE2eFixture.h"
#include "PageJumpParams.h"
#include "PdfPrinterJournal.h"
#include "TempFolder.h"
#include "UiThreadWait.h"
#include "WaitUntil.h"

namespace {
using namespace ordersearchtest;

// What a test page of another function was opened with, by function id.
std::map<int, std::vector<CString>>& Received() {
  // A function-local static is built on first use and lives until the program ends. Entries
  // outlast a test, so a test that asks whether a page opened erases its key first.
  static std::map<int, std::vector<CString>> received;
  return received;
}

// A stand-in of a page the search opens: it records what the open request carried.
template <int kFunction>
class CDlgReceivingPage : public CTabDialog {
 public:
  // Instances for different function ids share template 4900, so it is registered just once, by
  // the first page constructed.
  CDlgReceivingPage() : CTabDialog(4900) {
    if (!loom::ui::FindDialogTemplate(4900))
      loom::ui::RegisterDialogTemplate(
          {4900, CString(), 100, 60, loom::ui::kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  }
  // m_pOwner is untyped: what it points to depends on the function id, and the cast in each branch
  // must name the type the search page passes for that function. A wrong type would read foreign
  // memory instead of failing to compile.
  BOOL OnInitDialog() override {
    CTabDialog::OnInitDialog();
    std::vector<CString>& got = Received()[kFunction];
    // The lookup above has already created the entry, so even a page opened without a payload
    // leaves a trace: an empty list. Tests use the presence of the key to tell whether the page
    // opened.
    got.clear();
    if (!m_pOwner) return TRUE;
    if constexpr (kFunction == 42) {
      got.push_back(static_cast<const char16_t*>(m_pOwner));
    } else if constexpr (kFunction == 46) {
      const auto* jump = static_cast<const tagPageJumpParam*>(m_pOwner);
      got = {CString(std::to_string(jump->nKind)), jump->strText1};
    } else if constexpr (kFunction == 48) {
      got = *static_cast<const std::vector<CString>*>(m_pOwner);
    } else if constexpr (kFunction == 49) {
      const auto* pair = static_cast<const std::pair<CString, CString>*>(m_pOwner);
      got = {pair->first, pair->second};
    } else {
      const auto* jump = static_cast<const tagWeaveOrderParam*>(m_pOwner);
      got = {CString(std::to_string(jump->nType)), jump->cWeaveOrder};
    }
    return TRUE;
  }
};

// The receiving pages are registered under the class names of the real pages. The registration is
// program-wide, which is why TearDown has to register the real pages again.
void RegisterReceivingPages() {
  RegisterFunctionPageClass(u"CDlgTabBarCodeMgn", [](int) -> CTabDialog* { return new CDlgReceivingPage<42>(); });
  RegisterFunctionPageClass(u"CDlgTabYarnMgn", [](int) -> CTabDialog* { return new CDlgReceivingPage<46>(); });
  RegisterFunctionPageClass(u"CDlgFZDReport", [](int) -> CTabDialog* { return new CDlgReceivingPage<48>(); });
  RegisterFunctionPageClass(u"CDlgTableProductionSchedule",
                            [](int) -> CTabDialog* { return new CDlgReceivingPage<49>(); });
  // One class name serves two functions, told apart by the mode: 1 is function 51, other modes are
  // 50.
  RegisterFunctionPageClass(u"CDlgTabMultiNew", [](int mode) -> CTabDialog* {
    if (mode == 1) return new CDlgReceivingPage<51>();
    return new CDlgReceivingPage<50>();
  });
  // Three functions share this class name: mode 1 gives 53, mode 2 gives 55, other modes give 52.
  RegisterFunctionPageClass(u"CDlgTabMultiForStock", [](int mode) -> CTabDialog* {
    if (mode == 1) return new CDlgReceivingPage<53>();
    if (mode == 2) return new CDlgReceivingPage<55>();
    return new CDlgReceivingPage<52>();
  });
}

// An order whose sheet has more than one page (made by the print test).
constexpr char16_t kLongOrder[] = u"SO0000L";

class OrderSearchCommandsE2eTest : public OrderSearchE2eFixture {
 protected:
  // Clears the state that lives outside the fixture: the progress box, the shared settings list,
  // an environment variable and the page registrations. The base class comes last, after the parts
  // added here are undone.
  void TearDown() override {
    g_pOrderPrintProgressDlg.reset();
    CDBGlobalSetList::GetShared()->DeleteAll();
    ::unsetenv("LOOMREPORT_SETTINGS");
    // The real pages again for the other tests of the program.
    RegisterProcessingOrderPages();
    OrderSearchE2eFixture::TearDown();
  }

  // The page showing every order, whatever state the page's other tests left them in.
  CDlgWeavingOrderSearch* OpenAll() {
    // Passes on the null of a page that did not open, so callers assert the result before using
    // it.
    CDlgWeavingOrderSearch* page = OpenPage();
    if (page && page->ShowOption() != 1) page->SendMessage(WM_COMMAND, ID_ORDER_SHOW_ALL, 0);
    return page;
  }
  // Check boxes on and these rows of the seed search checked.
  static void CheckRows(CDlgWeavingOrderSearch& page, std::vector<int> rows, const CString& search = u"SO") {
    // The order matters: the search fills the grid anew, so rows can be checked only after it, and
    // the row numbers refer to its result. An empty list leaves no row checked.
    CDlgBCGGrid* grid = page.GetGridPanel();
    tag_GridCtrl_TableAtrri attr;
    // The whole attribute set is read first and written back with one member changed, so the other
    // table settings stay as they were.
    ASSERT_TRUE(grid->GetTableAttrFromGrid(attr));
    attr.isMultiRowSelect = 1;
    grid->SetTableAttrEx(attr, 2);
    SearchSeed(page, search);
    grid->CheckAllRows(FALSE, FALSE);
    grid->SetCheckedRows(rows, TRUE);
  }
  static std::vector<CString> RowOrders(CDlgWeavingOrderSearch& page, const std::vector<int>& rows) {
    // The numbers come back in the sequence of the rows given, unsorted, so a test can compare
    // them directly with what the page hands on.
    std::vector<CString> orders;
    for (int row : rows) {
      CString text;
      page.GetGridPanel()->GetCellText(text, row, u"cWeaveOrder");
      orders.push_back(text);
    }
    return orders;
  }
  static void Deselect(CDlgWeavingOrderSearch& page) {
    // A default-constructed item id stands for no item; making it the current one removes the
    // selection while the check marks stay.
    page.GetGridPanel()->GetGrid()->SetCurSel(CBCGPGridItemID(), SM_SET_ACTIVE_ITEM);
  }
  static int PrintCount(const CString& order) {
    // Requests the record from the service instead of reading the grid, so the count is the stored
    // one even when the page has not queried again.
    CDBViewWeavingOrderData record;
    record.RequestOne(order);
    return record.nPrintCount;
  }

  // The report library, the PDF printer "PDF打印机" (breaking off before page `faultPage` when
  // given) for the order-sheet template copied into the data root, and the job journal.
  void PreparePrinting(int faultPage = 0) {
    // A failed ASSERT in a helper ends only the helper. The test itself goes on, already marked as
    // failed.
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print, faultPage), 0);
    const std::filesystem::path build = loom::testing::BuildFolder();
    const std::filesystem::path folder = DiskPath(CDlgWeavingOrderSearch::PrintTemplateFolder());
    std::filesystem::create_directories(folder / "旧版");
    // The print test calls this once per case, so the file may already be there; without
    // overwrite_existing the copy would throw.
    std::filesystem::copy_file(build / "data" / "运行库" / "订单模块" / "Rpts" / "发织单" / "加工单.repx",
                               folder / "加工单.repx", std::filesystem::copy_options::overwrite_existing);
    // The bridge keeps the printers beside the template folder.
    for (const char16_t* name : {u"加工单.repx", u"旧加工单.repx"})
      WriteIniValue(u"Printer", name, u"PDF打印机", CDlgWeavingOrderSearch::PrintTemplateFolder() + u"PrinterInfo.ini");
  }
  // The journal's result field of each job, in order.
  std::vector<std::string> JobResults() const {
    // A journal that does not exist yields an empty list, which is how the tests see that nothing
    // was printed. The result is the text after the last tab of a line.
    std::ifstream in(m_print.Disk("journal.txt"));
    std::vector<std::string> results;
    for (std::string line; std::getline(in, line);) results.push_back(line.substr(line.rfind('\t') + 1));
    return results;
  }
  // The printed PDFs, oldest first.
  std::vector<std::filesystem::path> Pdfs() const {
    std::vector<std::filesystem::path> files;
    // Iterating a missing folder would throw, so the case of nothing printed is answered here.
    if (!std::filesystem::exists(m_print.Disk("out"))) return files;
    for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out")))
      if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    // Directory iteration has no defined order. Write time puts the files in job order, and equal
    // times fall back to the path so that the comparison stays a strict ordering.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
      return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b) ||
             (std::filesystem::last_write_time(a) == std::filesystem::last_write_time(b) && a < b);
    });
    return files;
  }
  static std::string PdfText(const std::filesystem::path& pdf) {
    const std::string out = pdf.string() + ".txt";
    // The exit code is not looked at: if no text file is written, the stream fails to open, the
    // result is empty and the caller's search for the order number fails.
    std::system(("pdftotext '" + pdf.string() + "' '" + out + "'").c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Holds the job journal and the "out" folder of PDFs. It belongs to the fixture, so cases looped
  // inside one test share it and have to clear it themselves.
  TempFolder m_print;
};

// ---- printing ------------------------------------------------------------------------------

TEST_F(OrderSearchCommandsE2eTest, TheDropDownListsTheTemplatesAndTheChecksComeInOrder) {
  // Without templates: the checks run out at the template.
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(IDC_ORDER_SEARCH_TEMPLATE));
  EXPECT_EQ(combo->GetCount(), 0);
  // A row is checked so that the missing template is the one thing left to refuse the print.
  CheckRows(*page, {0});
  page->OnPrint();
  EXPECT_EQ(LastTip(), CString(u"请选择打印模板！"));
  // Printing works on the checked rows, the preview on the selected one, so the preview needs a
  // selection to get as far as the template check.
  page->GetGridPanel()->SelectRow(0);
  page->OnPrintPreview();
  EXPECT_EQ(LastTip(), CString(u"请选择打印模板！"));
  ClosePage();

  // Templates to depth 2, by name with extension, the first chosen; files of other kinds left out.
  PreparePrinting();
  const std::filesystem::path folder = DiskPath(CDlgWeavingOrderSearch::PrintTemplateFolder());
  // The three copies lie at depth 1, 2 and 3. The first two must be listed, and 太深.repx one folder
  // further down must not.
  std::filesystem::copy_file(folder / "加工单.repx", folder / "旧版" / "旧加工单.repx");
  std::filesystem::create_directories(folder / "旧版" / "更深");
  std::filesystem::copy_file(folder / "加工单.repx", folder / "旧版" / "更深" / "太深.repx");
  std::ofstream(folder / "说明.txt") << "x";
  page = OpenAll();
  ASSERT_NE(page, nullptr);
  combo = static_cast<CComboBox*>(page->GetDlgItem(IDC_ORDER_SEARCH_TEMPLATE));
  // A set is compared, so the test fixes which names are listed but not their order; only the
  // choice of entry 0 is checked apart.
  std::set<CString> names;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString name;
    combo->GetLBText(i, name);
    names.insert(name);
  }
  EXPECT_EQ(names, (std::set<CString>{u"加工单.repx", u"旧加工单.repx"}));
  EXPECT_EQ(combo->GetCurSel(), 0);

  // A template deleted since: its path and "文件不存在！"; nothing printed.
  CString chosen;
  combo->GetLBText(0, chosen);
  const CString path = CDlgWeavingOrderSearch::PrintTemplateFolder() + u"\\" + chosen;
  std::filesystem::remove(DiskPath(path));
  // With a row checked again, the deleted file is what stops the print.
  CheckRows(*page, {0});
  page->OnPrint();
  EXPECT_EQ(LastTip(), path + u"文件不存在！");
  EXPECT_TRUE(JobResults().empty());

  // The template of the sub-folder passes its checks; nothing checked: "请选择数据！".
  page->GetGridPanel()->CheckAllRows(FALSE, FALSE);
  // Entry 1 still has its file, so the checks run on to the last one, the missing data.
  combo->SetCurSel(1);
  page->OnPrint();
  EXPECT_EQ(LastTip(), CString(u"请选择数据！"));
  // A restricted page refuses first.
  CDlgWeavingOrderSearch restricted(nullptr, TRUE);
  // This page object has no window, so the refusal has to come before the template box or the grid
  // is touched.
  restricted.OnPrint();
  EXPECT_EQ(LastTip(), CString(u"越权操作！"));
  restricted.OnPrintPreview();
  EXPECT_EQ(LastTip(), CString(u"越权操作！"));
}

TEST_F(OrderSearchCommandsE2eTest, PrintingCountsOnlyTheOrdersWhoseJobReachedThePrinter) {
  // An order of forty colour groups, whose sheet runs over its first page.
  CDBViewWeavingOrderData existing;
  // The order stays in the service once added, so it is created only when the lookup finds no
  // record with a positive ID.
  existing.RequestOne(kLongOrder);
  if (existing.ID <= 0) {
    CString cells;
    // Forty groups of 5 pieces make the 200 of nTotalQuantity below. The comma goes before each
    // group except the first, which keeps the array valid JSON.
    for (int group = 0; group < 40; ++group)
      cells += CString(group ? u"," : u"") + CString::FromUtf8(R"({"nRowNo":)" + std::to_string(group) +
                                                               R"(,"nQuantity":5,"cMainClrName":"C01","cChiMa":"M"})");
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(
        u"/order/mgn/add",
        CString(u"{\"rd\":{\"cWeaveOrder\":\"") + kLongOrder +
            u"\",\"cKuanhao\":\"K-LONG\",\"nTotalQuantity\":200,\"isChecked\":1},\"details\":[" + cells + u"]}",
        CString(), TRUE));
    ASSERT_TRUE(added && added->IsSuccess());
  }
  struct Case {
    const char* name;
    std::vector<std::pair<const char16_t*, bool>> orders;  // checked, and whether its job goes out
    // The page before which the printer breaks off, 0 for no fault. With 2 a one-page sheet still
    // gets through and the long one fails; with 1 no sheet gets through.
    int faultPage;
  };
  const Case cases[] = {
      {"three rows", {{u"SO00002", true}, {u"SO00004", true}, {u"SO00006", true}}, 0},
      {"one row", {{u"SO00003", true}}, 0},
      // The long sheet breaks off before its second page: only the other order counts.
      {"one job breaks off", {{kLongOrder, false}, {u"SO00005", true}}, 2},
      // Every job breaks off: nothing counted, no new query (a changed edge case).
      {"failing printer", {{u"SO00007", false}, {u"SO00008", false}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreparePrinting(c.faultPage);
    // The journal grows across cases. Removing it leaves only the results of this case; on the
    // first pass there may be nothing to remove, which is no error.
    std::filesystem::remove(m_print.Disk("journal.txt"));
    CDlgWeavingOrderSearch* page = OpenAll();
    ASSERT_NE(page, nullptr);
    SearchSeed(*page, u"SO0000");  // nine orders and the long one
    // The checked rows in row order, with what each is to do.
    std::map<int, std::pair<CString, bool>> byRow;
    for (const auto& [order, out] : c.orders) {
      const int row = Select(*page, order);
      ASSERT_GE(row, 0) << CString(order).ToUtf8();
      // The map sorts by row, so jobs, counts and results can be compared in grid order whatever
      // order the case lists its orders in.
      byRow[row] = {order, out};
    }
    std::vector<int> rows;
    for (const auto& [row, order] : byRow) rows.push_back(row);
    // Searches again with the same text as above, so that the row numbers just collected still
    // fit.
    CheckRows(*page, rows, u"SO0000");
    std::vector<int> before;
    // Filled in the iteration order of byRow; the index i below relies on that to match a count
    // with its order.
    for (const auto& [row, order] : byRow) before.push_back(PrintCount(order.first));
    // A requery would show the whole list again: the search text no longer narrows it.
    page->m_editSearch.SetWindowText(CString());
    const int shownBefore = page->GetGridPanel()->GetDataRowCount();

    // The progress box goes on being served while the jobs run.
    int steps = 0, servedWhileWaiting = 0;
    // A timer with interval 0 fires whenever events are processed. It can tick during OnPrint only
    // if the page keeps serving events there.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!g_pOrderPrintProgressDlg) return;
      steps = g_pOrderPrintProgressDlg->GetUpper();
      // Counts only ticks that arrive while the UI thread is inside a wait, which proves that the
      // wait itself goes on processing events.
      if (loom::win::IsUiThreadWaiting()) ++servedWhileWaiting;
    });
    watch.start(0);
    page->OnPrint();
    watch.stop();
    EXPECT_FALSE(g_pOrderPrintProgressDlg);
    const bool several = rows.size() > 1;
    // A single order prints without a progress box, so the timer found none and steps stayed 0.
    // Otherwise the upper bound of the box is the number of orders.
    EXPECT_EQ(steps, several ? static_cast<int>(rows.size()) : 0);
    if (several) {
      EXPECT_GT(servedWhileWaiting, 0);
    }

    // One job per order in row order; the count grows only for the jobs that went out.
    const auto results = JobResults();
    // Has to be an ASSERT: the loop below indexes the results by position and would run past the
    // end of a shorter list.
    ASSERT_EQ(results.size(), rows.size());
    bool anyOut = false;
    size_t i = 0;
    for (const auto& [row, order] : byRow) {
      EXPECT_EQ(results[i] == "成功", order.second) << results[i];
      EXPECT_EQ(PrintCount(order.first), before[i] + (order.second ? 1 : 0)) << order.first.ToUtf8();
      anyOut = anyOut || order.second;
      ++i;
    }
    if (anyOut) {
      // The search text was emptied before printing, so more rows than before can only come from a
      // new query.
      EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), shownBefore);  // queried again
    } else {
      EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), shownBefore);  // not queried again
    }
    // The PDFs are checked only when no fault is set, as a job that breaks off need not leave a
    // full one.
    if (c.faultPage == 0) {
      const auto pdfs = Pdfs();
      ASSERT_EQ(pdfs.size(), byRow.size());
      // The files come oldest first and the jobs ran in row order, so position i is the same order
      // in both.
      i = 0;
      for (const auto& [row, order] : byRow)
        EXPECT_NE(PdfText(pdfs[i++]).find(order.first.ToUtf8()), std::string::npos);
      // Only the case with three orders gets here, so one picture of its first sheet is saved.
      // pdftoppm adds the .png to the name itself.
      if (pdfs.size() == 3) {
        std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
        const std::string shot = loom::ui::testing::ScreenshotDir() + "/order_sheet";
        EXPECT_EQ(std::system(("pdftoppm -png -r 70 -singlefile '" + pdfs[0].string() + "' '" + shot + "'").c_str()),
                  0);
      }
    }
    ClosePage();
    // Pdfs lists the whole folder, so leftovers would spoil the file count of the next case.
    std::filesystem::remove_all(m_print.Disk("out"));
  }
}

TEST_F(OrderSearchCommandsE2eTest, PreviewShowsTheSelectedRowAndCountsNothing) {
  PreparePrinting();
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  // Rows checked, none selected: the preview asks for a selection.
  CheckRows(*page, {0, 1});
  Deselect(*page);
  // Makes sure the rows really are checked but not selected; otherwise the tip below would prove
  // nothing.
  ASSERT_LT(page->GetGridPanel()->GetCurSelRowId(), 0);
  page->OnPrintPreview();
  EXPECT_EQ(LastTip(), CString(u"请先选择加工单！"));

  const int row = Select(*page, kPlainOrder);
  ASSERT_GE(row, 0);
  const int before = PrintCount(kPlainOrder);
  int previews = 0;
  // Returning false leaves other requests to other answers. The preview is counted and then closed
  // with IDCANCEL.
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    answer.result = IDCANCEL;
    return true;
  });
  page->SendMessage(WM_COMMAND, ID_ORDER_PREVIEW, 0);
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(JobResults().empty());
  EXPECT_EQ(PrintCount(kPlainOrder), before);
}

// ---- menus ---------------------------------------------------------------------------------

// The menu's items as texts: "-" a separator, ">name" a sub-menu, its items indented by one blank.
void Flatten(CMenu& menu, std::vector<CString>& out, const CString& indent = CString()) {
  for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
    CString text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    // By the Win32 rule the id is 0 for a separator and -1, as an unsigned value, for an item that
    // opens a sub-menu; both have to be sorted out before an item counts as a command.
    const UINT id = menu.GetMenuItemID(i);
    if (id == 0) {
      out.push_back(indent + u"-");
    } else if (id == static_cast<UINT>(-1)) {
      out.push_back(indent + u">" + text);
      if (CMenu* sub = menu.GetSubMenu(i)) Flatten(*sub, out, indent + u" ");
    } else {
      out.push_back(indent + text);
    }
  }
}

// Drops the indent, so an item is found at whatever depth it stands. The rest must match exactly:
// 审核 is not found in 取消审核, and a sub-menu title does not match because of its ">".
bool Has(const std::vector<CString>& items, const char16_t* text) {
  return std::any_of(items.begin(), items.end(), [&](const CString& item) {
    CString trimmed = item;
    trimmed.TrimLeft();
    return trimmed == text;
  });
}

TEST_F(OrderSearchCommandsE2eTest, TheContextMenuShowsWhatAppliesToTheOrderTheRightsAndTheMode) {
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  // The cases take single ids out of this list: without 98 the pair 完结 and 取消完结 disappears,
  // without 97 the pair 作废 and 取消作废.
  const std::vector<int> allRights = {4, 47, 65, 66, 70, 71, 73, 97, 98};
  struct Case {
    const char* name;
    std::vector<int> rights;
    int operatorPower;
    int needAudit;
    int checked, finished, voided, urgent, locked;
    BOOL lite, card;
    std::vector<const char16_t*> shown, hidden;
  };
  const Case cases[] = {
      {"voided", allRights, 1, 1, 0, 0, 1, 0, 0, FALSE, FALSE, {u"取消作废", u"审核"}, {u"作废", u"完结", u"取消完结"}},
      {"finished",
       allRights,
       1,
       1,
       1,
       1,
       0,
       1,
       1,
       FALSE,
       FALSE,
       {u"取消完结", u"作废", u"取消审核", u"取消加急", u"取消锁定"},
       {u"完结", u"取消作废", u"审核", u"加急", u"锁定"}},
      {"plain",
       allRights,
       1,
       1,
       0,
       0,
       0,
       0,
       0,
       FALSE,
       FALSE,
       {u"完结", u"作废", u"审核", u"加急", u"锁定"},
       {u"取消完结", u"取消审核", u"取消加急", u"取消锁定", u"卡片显示设置"}},
      {"audit off", allRights, 1, 0, 1, 0, 0, 0, 0, FALSE, FALSE, {}, {u"审核", u"取消审核"}},
      {"no audit bit", allRights, 0, 1, 1, 0, 0, 0, 0, FALSE, FALSE, {}, {u"审核", u"取消审核"}},
      {"without 98",
       {4, 47, 65, 66, 70, 71, 73, 97},
       1,
       1,
       0,
       1,
       0,
       0,
       0,
       FALSE,
       FALSE,
       {u"作废"},
       {u"完结", u"取消完结"}},
      {"without 97", {4, 47, 65, 66, 70, 71, 73, 98}, 1, 1, 0, 0, 1, 0, 0, FALSE, FALSE, {}, {u"作废", u"取消作废"}},
      {"without page rights",
       {97, 98},
       1,
       1,
       0,
       0,
       0,
       0,
       0,
       FALSE,
       FALSE,
       {u"加工单详情", u"原料管理"},
       {u"牌仔管理", u"生产进度图表", u"批量发出", u"批量收回", u"批量发货", u"批量入库", u"批量出库"}},
      {"card", allRights, 1, 1, 0, 0, 0, 0, 0, FALSE, TRUE, {u"卡片显示设置"}, {}},
  };
  // A reference to the user of the running application, so the values set in the loop take effect
  // in the menu code at once.
  CDBPersonInfoData& user = theApp().m_currentUser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user.cUserID = u"clerk";
    user.cUserDuty = u"跟单";
    user.isManager = 0;
    // Bit 0 is the audit right. The audit items need both this bit and the audit setting, and two
    // cases switch off one of them at a time.
    user.nOperatorPower = c.operatorPower;
    user.m_vecPermitFeatureIds = c.rights;
    theApp().m_bLiteMode = c.lite;
    // The record exists only in memory. BuildContextMenu gets the order, the view and the audit
    // setting as arguments, so no row, card or stored order is needed.
    CDBViewWeavingOrderData order;
    order.isChecked = c.checked;
    order.isFinished = c.finished;
    order.bInvalid = c.voided;
    order.nJiaJi = c.urgent;
    order.nLock = c.locked;
    CMenu menu;
    ASSERT_TRUE(page->BuildContextMenu(menu, &order, c.card, c.needAudit));
    std::vector<CString> items;
    Flatten(menu, items);
    for (const char16_t* text : c.shown) EXPECT_TRUE(Has(items, text)) << CString(text).ToUtf8();
    for (const char16_t* text : c.hidden) EXPECT_FALSE(Has(items, text)) << CString(text).ToUtf8();
    menu.DestroyMenu();
  }

  // Lite mode: at most the five items, flat.
  for (bool permitted : {true, false}) {
    SCOPED_TRACE(permitted ? "lite with 47" : "lite without 47");
    user.m_vecPermitFeatureIds = permitted ? allRights : std::vector<int>{4, 97, 98};
    theApp().m_bLiteMode = TRUE;
    CDBViewWeavingOrderData order;
    CMenu menu;
    ASSERT_TRUE(page->BuildContextMenu(menu, &order, FALSE, 1));
    std::vector<CString> items;
    Flatten(menu, items);
    std::vector<CString> expected = {u"加工单详情", u"生产进度图表", u"生产进度明细", u"订单详细生产进度",
                                     u"复制加工单号"};
    // Without the right, the progress chart at index 1 drops out and the other four keep their
    // order.
    if (!permitted) expected.erase(expected.begin() + 1);
    // Comparing the full list also rules out separators and sub-menus, which Flatten would add as
    // "-" and ">" entries.
    EXPECT_EQ(items, expected);
    menu.DestroyMenu();
  }
  // The mode belongs to the application and not to the page, so it would carry over into later
  // tests.
  theApp().m_bLiteMode = FALSE;
}

// The right click on a list row shows the menu (screenshot) with the page as the commands' owner.
void ShowListMenu(CDlgWeavingOrderSearch& page, loom::ui::testing::ModalResponder& responder, CWnd& frame,
                  const char* screenshot, std::vector<std::pair<UINT, CString>>* items) {
  // The answer has to be queued before the right click: the menu is modal, and SendMessage returns
  // only after it has been answered.
  responder.AnswerWith([&, screenshot](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != loom::ui::ModalKind::PopupMenu) return false;
    if (items) *items = request.menuItems;
    if (request.widget)
      loom::ui::testing::SaveScreenshot(request.widget, screenshot);
    else
      loom::ui::testing::SaveScreenshot(frame, screenshot);
    // 0 means that nothing was chosen, so closing the menu runs no command.
    answer.result = 0;
    return true;
  });
  GridCellRecord hit;
  // The message carries only the address of this record. A local is enough because SendMessage
  // returns after the page has handled it.
  hit.nRow = 0;
  hit.nColumn = 1;
  page.SendMessage(UM_GRID_RCLICK, reinterpret_cast<WPARAM>(page.GetGridPanel()), reinterpret_cast<LPARAM>(&hit));
}

TEST_F(OrderSearchCommandsE2eTest, TheListMenuOpensOnTheRightClickInBothModes) {
  for (BOOL lite : {FALSE, TRUE}) {
    // Set before the page opens, so the page is built and its menu shown in the same mode.
    theApp().m_bLiteMode = lite;
    CDlgWeavingOrderSearch* page = OpenAll();
    ASSERT_NE(page, nullptr);
    SearchSeed(*page, kPlainOrder);
    page->GetGridPanel()->SelectRow(0);
    std::vector<std::pair<UINT, CString>> items;
    ShowListMenu(*page, m_responder, *m_frame, lite ? "order_search_menu_lite" : "order_search_menu", &items);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), (std::pair<UINT, CString>{ID_ORDER_DETAIL, u"加工单详情"}));
    // One line for both modes: in lite mode at most five items are allowed, in full mode there
    // must be more than five.
    EXPECT_EQ(items.size() <= 5, lite != FALSE);
    ClosePage();
  }
  theApp().m_bLiteMode = FALSE;
}

TEST_F(OrderSearchCommandsE2eTest, TheCardMenuReadsTheAuditSettingFromTheServiceEachTime) {
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  // The menu answer is queued first, because the click on the button opens the menu and waits for
  // it.
  m_responder.AnswerMenu(ID_ORDER_CARD_MODE);
  Click(*page, IDC_ORDER_SEARCH_MORE);
  ASSERT_TRUE(page->IsCardMode());
  ASSERT_GT(page->CardOrderCount(), 0);
  for (const char16_t* value : {u"0", u"1"}) {
    // The setting is changed in the service while the page stays open, so a value the page kept
    // from an earlier menu would fail the second pass.
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(u"加工单需要审核", theApp().g_factoryCode, value, CString()));
    std::vector<std::pair<UINT, CString>> items;
    m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      if (request.kind != loom::ui::ModalKind::PopupMenu) return false;
      items = request.menuItems;
      answer.result = 0;
      return true;
    });
    page->SendMessage(UM_CARD_RBUTTONDOWN, 0, 0);
    auto has = [&](UINT id) {
      return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.first == id; });
    };
    EXPECT_TRUE(has(ID_ORDER_CARD_SETTINGS));
    // The administrator holds the audit bit: one of the pair shows only with the setting on.
    EXPECT_EQ(has(ID_ORDER_AUDIT) || has(ID_ORDER_UNAUDIT),
              CString(value) == u"1" && (theApp().m_currentUser.nOperatorPower & 1) != 0)
        << CString(value).ToUtf8();
  }
}

// ---- commands ------------------------------------------------------------------------------

TEST_F(OrderSearchCommandsE2eTest, ThePagesOpenWithWhatTheyAreHanded) {
  RegisterReceivingPages();
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  SearchSeed(*page, kPlainOrder);
  page->GetGridPanel()->SelectRow(0);
  const CString order = kPlainOrder;
  const CString factory = theApp().g_factoryCode;
  struct Case {
    UINT command;
    int function;
    std::vector<CString> expected;
  };
  // The "1" is the jump's kind or type, which the receiving page records as text in front of the
  // order. The ticket page gets the bare number, the chart a list and the schedule a pair of
  // factory and order.
  const Case cases[] = {
      {ID_ORDER_TICKETS, 42, {order}},
      {ID_ORDER_MATERIAL, 46, {u"1", order}},
      {ID_ORDER_PROGRESS_CHART, 48, {order}},
      {ID_ORDER_SCHEDULE, 49, {factory, order}},
      {ID_ORDER_BATCH_SEND, 50, {u"1", order}},
      {ID_ORDER_BATCH_RECEIVE, 51, {u"1", order}},
      {ID_ORDER_BATCH_STOCK_IN, 52, {u"1", order}},
      {ID_ORDER_BATCH_STOCK_OUT, 53, {u"1", order}},
      {ID_ORDER_BATCH_SHIP, 55, {u"1", order}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // Removes what an earlier opening left, so that a key found afterwards belongs to this
    // command.
    Received().erase(c.function);
    page->SendMessage(WM_COMMAND, c.command, 0);
    // Checked before the lookup below, because operator[] would create a missing entry and hide
    // that the page did not open.
    ASSERT_TRUE(Received().count(c.function));
    EXPECT_EQ(Received()[c.function], c.expected);
  }
}

// The chart hands the floating picture window its one order, or an empty number for several.
TEST_F(OrderSearchCommandsE2eTest, TheChartShowsTheOneOrdersPictureAndNoneForSeveral) {
  RegisterReceivingPages();
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  IOrderPictureViewer* viewer = theApp().GetOrderPictureViewer();
  ASSERT_NE(viewer, nullptr);
  // The cast to a reference throws if the viewer is of another class, so a wrong window cannot
  // pass as an empty order.
  auto shown = [viewer] { return dynamic_cast<CDlgViewPicture&>(viewer->Wnd()).Order(); };
  const struct {
    const char* name;
    std::vector<int> checked;  // empty: the selected row 2 alone
    bool one;
  } cases[] = {
      {"the selected row", {}, true},
      {"one checked row", {4}, true},
      {"three checked rows", {0, 1, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRows(*page, c.checked);
    // Selected after CheckRows, whose search fills the grid anew. Row 2 is selected in each case,
    // so the second case also shows that the checked row 4 goes before the selected one.
    page->GetGridPanel()->SelectRow(2);
    const std::vector<CString> orders = RowOrders(*page, c.checked.empty() ? std::vector<int>{2} : c.checked);
    // Puts a known order into the window first, so that a window left alone can be told from one
    // that was emptied.
    theApp().ShowOrderPicture(u"之前的单");
    page->SendMessage(WM_COMMAND, ID_ORDER_PROGRESS_CHART, 0);
    EXPECT_EQ(shown(), c.one ? orders.front() : CString());
  }
}

// A click on a row hands its order to the picture and material windows; a click outside the
// rows or of another panel changes nothing.
TEST_F(OrderSearchCommandsE2eTest, AClickedRowsOrderGoesToTheToolWindows) {
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  SearchSeed(*page, u"SO");
  IOrderPictureViewer* viewer = theApp().GetOrderPictureViewer();
  ASSERT_NE(viewer, nullptr);
  auto shown = [viewer] { return dynamic_cast<CDlgViewPicture&>(viewer->Wnd()).Order(); };
  CDlgBCGGrid* grid = page->GetGridPanel();
  // This grid has no window; the page merely has to see that the pointer is not its own panel. Its
  // case uses the same row 3, so the panel alone makes the difference.
  CDlgBCGGrid other;
  const std::vector<CString> third = RowOrders(*page, {3});
  const struct {
    const char* name;
    CDlgBCGGrid* panel;
    int row;
    CString expected;
  } cases[] = {
      {"row 3", grid, 3, third.front()},
      {"outside the rows", grid, -1, u"之前的单"},
      {"another panel", &other, 3, u"之前的单"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    theApp().ShowOrderPicture(u"之前的单");
    theApp().SetMaterialWindowOrder(u"之前的单");
    // The second number is the clicked row, and -1 stands for a click outside the rows.
    int click[4] = {0, c.row, 0, 0};
    page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(c.panel), reinterpret_cast<LPARAM>(click));
    EXPECT_EQ(shown(), c.expected);
    EXPECT_EQ(theApp().GetMaterialOrder(), c.expected);
  }
}

TEST_F(OrderSearchCommandsE2eTest, TheChartTakesTenCheckedOrdersAtMostAndTheOtherCommandsTheirRows) {
  RegisterReceivingPages();
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  // Eleven rows, one over the limit: the tip must come and page 48 must not open. The ten rows
  // further down are the largest number accepted.
  CheckRows(*page, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Received().erase(48);
  page->SendMessage(WM_COMMAND, ID_ORDER_PROGRESS_CHART, 0);
  EXPECT_EQ(LastTip(), CString(u"最多支持10个发织单数据"));
  EXPECT_FALSE(Received().count(48));
  const std::vector<int> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CheckRows(*page, ten);
  page->SendMessage(WM_COMMAND, ID_ORDER_PROGRESS_CHART, 0);
  // The orders must also arrive in row order, since the lists are compared element by element.
  EXPECT_EQ(Received()[48], RowOrders(*page, ten));

  // 工序待产表 quotes the checked rows; 生产进度明细 joins them and takes the selected style.
  CheckRows(*page, {1, 3});
  const auto two = RowOrders(*page, {1, 3});
  EXPECT_EQ(page->ProcessBacklogFilter(), u"'" + two[0] + u"','" + two[1] + u"'");
  // The backlog it opens asks for those orders only.
  m_responder.AnswerDialog(u"CDlgReportGx", IDCANCEL, [&](CWnd& window) {
    auto& backlog = dynamic_cast<CDlgReportGx&>(window);
    EXPECT_EQ(backlog.strWeaveOrders, page->ProcessBacklogFilter());
    // The rows are loaded in the background, so they are read only after loading has ended.
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return !backlog.IsLoading(); }));
    for (int r = 0; r < backlog.GetGridPanel()->GetDataRowCount(); ++r) {
      CString order;
      backlog.GetGridPanel()->GetCellText(order, r, u"cWeaveOrder");
      EXPECT_TRUE(order == two[0] || order == two[1]) << order.ToUtf8();
    }
    return IDCANCEL;
  });
  page->OnProcessBacklog();
  // Waits until no worker of the backlog window runs any more before the test goes on with the
  // page.
  EXPECT_TRUE(loom::testing::WaitUntil([] { return CDlgReportGx::RunningWorkers() == 0; }));
  // Without check boxes the filter is empty.
  {
    tag_GridCtrl_TableAtrri attr;
    ASSERT_TRUE(page->GetGridPanel()->GetTableAttrFromGrid(attr));
    attr.isMultiRowSelect = 0;
    page->GetGridPanel()->SetTableAttrEx(attr, 2);
    EXPECT_EQ(page->ProcessBacklogFilter(), CString());
    attr.isMultiRowSelect = 1;
    page->GetGridPanel()->SetTableAttrEx(attr, 2);
    // The option was switched off and on again, so the two rows are checked anew for the steps
    // that follow.
    CheckRows(*page, {1, 3});
  }
  page->GetGridPanel()->SelectRow(3);
  CString style;
  page->GetGridPanel()->GetCellText(style, 3, u"cKuanhao");
  // The numbers come from both checked rows, the style from the selected row 3 alone.
  EXPECT_EQ(page->ProgressDetailsTexts(), std::make_pair(two[0] + u"," + two[1], style));

  // 复制加工单号 copies the right-clicked row although another is selected.
  page->GetGridPanel()->SelectRow(2);
  m_responder.Answer(loom::ui::ModalKind::PopupMenu, 0);
  GridCellRecord hit;
  hit.nRow = 4;
  hit.nColumn = 1;
  page->SendMessage(UM_GRID_RCLICK, reinterpret_cast<WPARAM>(page->GetGridPanel()), reinterpret_cast<LPARAM>(&hit));
  // Selects row 2 again in case the right click moved the selection, so the copied number can only
  // come from the remembered row 4.
  page->GetGridPanel()->SelectRow(2);
  page->SendMessage(WM_COMMAND, ID_ORDER_COPY_NUMBER, 0);
  CString copied;
  GetClipboardText(copied);
  EXPECT_EQ(copied, RowOrders(*page, {4})[0]);

  // 订单详细生产进度 without a selection still opens page 49, with an empty number.
  Deselect(*page);
  Received().erase(49);
  page->SendMessage(WM_COMMAND, ID_ORDER_SCHEDULE, 0);
  // Page 49 still gets the factory; only the order is empty. The key was erased before, so this is
  // not the record of an earlier opening.
  EXPECT_EQ(Received()[49], (std::vector<CString>{theApp().g_factoryCode, CString()}));
}

TEST_F(OrderSearchCommandsE2eTest, TheDetailWindowEndingWithOkQueriesAgain) {
  CDlgWeavingOrderSearch* page = OpenAll();
  ASSERT_NE(page, nullptr);
  std::vector<std::pair<CString, int>> opened;
  int answer = IDCANCEL;
  // Each opening of the pop-up (an answer is used once) records its order and mode, then ends with the answer.
  const auto record = [&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& reply) {
    auto* detail = request.window ? dynamic_cast<CDlgWeavingOrdSearchDetail*>(request.window) : nullptr;
    if (!detail) return false;
    opened.emplace_back(detail->WeaveOrder(), detail->OpenMode());
    // answer is captured by reference, so changing it later in the test changes the reply of
    // handlers already queued.
    reply.result = answer;
    return true;
  };
  // Six handlers for four expected openings. The spare ones would record a window that opens
  // without a selection at the end, and the count there would show it.
  for (int i = 0; i < 6; ++i) m_responder.AnswerWith(record);
  // Cancelled: not queried again.
  SearchSeed(*page, kPlainOrder);
  page->GetGridPanel()->SelectRow(0);
  // The edit is emptied without a search. If the page queried again it would show more than the
  // one row, which tells the two endings apart.
  page->m_editSearch.SetWindowText(CString());
  page->SendMessage(WM_COMMAND, ID_ORDER_DETAIL, 0);
  ASSERT_EQ(opened.size(), 1u);
  // The second value is the open mode: 0 for the detail, 1 for a copy, 2 for a new order, which
  // carries no number.
  EXPECT_EQ(opened.back(), std::make_pair(CString(kPlainOrder), 0));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 1);

  answer = IDOK;
  page->SendMessage(WM_COMMAND, ID_ORDER_COPY, 0);
  EXPECT_EQ(opened.back(), std::make_pair(CString(kPlainOrder), 1));
  EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 1);  // queried from page 1 with the emptied text

  // 新建加工单 with OK: the search edit emptied, 本月, a new query.
  page->m_editSearch.SetWindowText(u"SO000");
  // Text and date are set to values the command has to overwrite, so the checks below cannot pass
  // by chance.
  page->m_btnDate.SetWindowText(u"全部");
  // The notification a button sends to its parent when clicked: control id in the low word,
  // BN_CLICKED in the high word.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ORDER_SEARCH_NEW, BN_CLICKED), 0);
  EXPECT_EQ(opened.back(), std::make_pair(CString(), 2));
  EXPECT_EQ(Text(*page, IDC_ORDER_SEARCH_EDIT), CString());
  EXPECT_EQ(Text(*page, IDC_ORDER_SEARCH_DATE), CString(u"本月"));

  // The drawer's jump of kind 3 runs 新建加工单.
  tagOrderSearchJump jump;
  jump.nKind = 3;
  // Emptied so that the size afterwards counts just the opening caused by the jump.
  opened.clear();
  page->SendMessage(UM_PAGE_JUMP, reinterpret_cast<WPARAM>(&jump), 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back(), std::make_pair(CString(), 2));

  // Without a selection: the red tip, nothing opened.
  Deselect(*page);
  const size_t count = opened.size();
  page->SendMessage(WM_COMMAND, ID_ORDER_DETAIL, 0);
  EXPECT_EQ(opened.size(), count);
  EXPECT_EQ(LastTip(), CString(u"请选择加工单"));
}

}  // namespace
