// The bundle-ticket page (function 42) opened through the real frame against loomserve: the
// order it opens with, generation at once and its checks, the list's filters and rows, the
// edits with their questions and refusals, the menus, the split dialog, the staff pick and a
// stopped service.
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BarCodeMgnProgressDlg.h"
#include "ClipboardHelpers.h"
#include "DBBarCodeRd.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DBWeavingOrderRd.h"
#include "DlgAssignBarCode.h"
#include "DlgBCGGrid.h"
#include "DlgDesktop.h"
#include "DlgProductDetail.h"
#include "DlgSplitByPiece.h"
#include "DlgStaffInfo.h"
#include "DlgTabBarCodeMgn.h"
#include "DlgViewPicture.h"
#include "DlgWeavingOrderSearch.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "FunctionPageCache.h"
#include "HttpUrl.h"
#include "HttpsE2eSupport.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "PageHost.h"
#include "PdfPrinterJournal.h"
#include "RegisteredMessages.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "ShippedFiles.h"
#include "SmallDialogs.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "UiHooks.h"
#include "WaitUntil.h"

namespace {

constexpr int kTicketFunction = 42;
// The seed's order without tickets: S 10, M 20, L 30 and S 5, M 15 at 10 a package.
constexpr char16_t kUnticketedOrder[] = u"JG20260003";

// The helpers fall into two groups that the tests set against each other. Some drive the page or
// read it, by its grid, fields and desktop tips; ServiceTickets, PrintedTickets and LabelPrints
// ask the service afresh. A check through the second group therefore holds even when the grid
// shows stale rows.
class TicketPageE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  // Adds an entry without looking for one of the same name. A test that changes a setting it has
  // already made empties the shared list with DeleteAll first and then adds back every setting it
  // still needs.
  static void Setting(const CString& name, const CString& value) {
    CDBGlobalSetData setting;
    setting.myName = name;
    setting.myValue = value;
    CDBGlobalSetList::GetShared()->AddCopy(setting);
  }

  // The order travels as a bare pointer in an LPARAM, so its characters must live until OpenTab
  // returns; nullptr opens the page without an order. The cast yields null when the tab holds
  // another class, which is why the tests assert on the result before using it.
  CDlgTabBarCodeMgn* OpenPage(const char16_t* order = nullptr, const CString& login = CString()) {
    return dynamic_cast<CDlgTabBarCodeMgn*>(OpenTab(kTicketFunction, reinterpret_cast<LPARAM>(order), login));
  }
  // SendMessage returns after the page's handler has run. The caller can check the loaded order on
  // the next line, and the string behind the pointer need live no longer than this call.
  static void Jump(CDlgTabBarCodeMgn& page, const CString& order) {
    page.SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(static_cast<const char16_t*>(order)), 0);
  }
  static CString Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  // Alerts whose content is not a CDlgDesktop are skipped by the cast, so the result can be
  // shorter than the list of open alerts. The texts are copies and stay valid after ClearTips.
  static std::vector<CString> Tips() {
    std::vector<CString> texts;
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
    return texts;
  }
  // Compares whole texts, so a tip that merely contains the expected words does not count. A tip
  // also stays in the list until it closes; without ClearTips beforehand a match could come from
  // an earlier step.
  static bool Tipped(const CString& text) {
    const auto all = Tips();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Asks for the open alerts again in every round, because destroying one changes that list. The
  // loop ends only because a destroyed alert leaves OpenAlerts; iterating over the list while
  // destroying its members would use a changed container.
  static void ClearTips() {
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  }
  // Addresses the column by its field name, so the tests do not depend on the order in which the
  // grid lays out its columns. Row numbers are those of the current load and can shift after a
  // merge, split or deletion.
  static CString Cell(CDlgTabBarCodeMgn& page, int row, const CString& field) {
    CString text;
    page.GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
  // Types the text into a row's assignment cell, as the grid reports an edit.
  static void EditAssignCell(CDlgTabBarCodeMgn& page, int row, const CString& text) {
    CDlgBCGGrid* grid = page.GetGridPanel();
    int column = -1;
    // A failed ASSERT leaves only the function it stands in, so the calling test would go on after
    // this helper. ASSERT macros also need a void return type, which this helper therefore has.
    ASSERT_TRUE(grid->GetFieldColumn(column, u"cAssign"));
    // The new text goes into the grid before the message is sent. The message carries just the row
    // and the column, so the handler has to find the text in the cell.
    grid->SetCellText(text, row, u"cAssign");
    BCGPGRID_ITEM_INFO info;
    info.nRow = row;
    info.nCol = column;
    page.SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&info));
  }
  // Check boxes on, the list again, and these rows checked.
  static void Check(CDlgTabBarCodeMgn& page, std::vector<int> rows) {
    CDlgBCGGrid* grid = page.GetGridPanel();
    tag_GridCtrl_TableAtrri attr;
    grid->GetTableAttrFromGrid(attr);
    // A grid that already has check boxes is not reloaded, so its rows keep their numbers between
    // two calls. Without them the attribute is switched on first and the order queried again,
    // which renews the rows.
    if (!attr.isMultiRowSelect) {
      attr.isMultiRowSelect = 1;
      grid->SetTableAttrEx(attr, 2);
      page.QueryTickets(page.OrderNo(), theApp().g_factoryCode, page.OrderId(), 1, FALSE);
    }
    // Clears the marks of an earlier call, so that afterwards exactly the given rows are checked.
    // Without this a second Check would add to the first selection, and the counts in the page's
    // questions would be wrong.
    grid->CheckAllRows(FALSE, FALSE);
    grid->SetCheckedRows(rows, TRUE);
  }
  // The service's tickets of an order, in ticket order.
  struct Ticket {
    // The members stand in the order of the braced list in ServiceTickets. Neighbours share a
    // type, so swapping cAssign and cRemark in one place alone would still compile and quietly mix
    // up workers and remarks.
    int ID = 0;
    CString cBarCode, cAssign, cRemark;
    int nQuantity = 0;
    int nPrint = 0;
  };
  // Sends a new request on each call and copies the values out, so the result outlives the local
  // list. A vector taken before an edit is a snapshot: tests that regenerate, merge or split call
  // this again rather than reuse the old one.
  static std::vector<Ticket> ServiceTickets(const CString& order) {
    CDBBarCodeRdList list;
    list.RequestListByWeav(order);
    std::vector<Ticket> tickets;
    for (int i = 0; i < list.GetCount(); ++i) {
      const auto* t = static_cast<const CDBBarCodeRdData*>(list.GetAtIndex(i));
      tickets.push_back({t->ID, t->cBarCode, t->cAssign, t->cRemark, t->nQuantity, t->nPrint});
    }
    return tickets;
  }
  // Counts one print of the ticket on the service.
  static void Print(int ticketId, int orderId) {
    CDBBarCodeRdMgn_VList printed;
    // The entry needs both the ticket's ID and its order's ID. At release() the unique_ptr gives
    // up the entry and the pointer passes to the list, so `one` must not be used after AddTail.
    auto one = std::make_unique<CDBBarCodeRdMgn_VData>();
    one->ID = ticketId;
    one->nOrderId = orderId;
    printed.AddTail(one.release());
    ASSERT_TRUE(printed.RequestIncreasePrintTime());
  }
  // Books one send and one receive of the given ticket at the first process that is not deleted.
  // Afterwards the service regards the ticket as sent and received, the state in which the page
  // refuses to regenerate or delete.
  static void Receive(const CString& order, const CString& code) {
    std::unique_ptr<CStandardResult> processes(
        HttpGetResult(u"/basic/process/list", HttpQueryParam(u"bDeleted", 0), TRUE, CString()));
    // The pointer is tested before ParseData because the request can hand back null. Both failures
    // stop the helper here, before row 0 is read for the process ID.
    ASSERT_TRUE(processes && processes->ParseData());
    const int process = processes->GetItemInt(0, u"ID");
    // Sent out first: a process that sends takes back only what went out.
    for (const char16_t* type : {u"0", u"1"}) {
      // Each pass posts one record for the same ticket and differs only in nRecordType, 0 for the
      // sending and 1 for the receiving. Reversing the list would try to take back a ticket that
      // has not gone out.
      std::unique_ptr<CStandardResult> saved(
          HttpPostGetResult(u"/order/trans/save/data",
                            u"{\"cWeaveOrder\":\"" + order + u"\",\"nProcessID\":" + CString(std::to_string(process)) +
                                u",\"nRecordType\":" + type + u",\"cBarCode\":\"" + code +
                                u"\",\"nReceiptNum\":1,\"cUserID\":\"zhangsan\"}",
                            CString(), TRUE));
      ASSERT_TRUE(saved && saved->IsSuccess());
    }
  }

  // The report library registered, the PDF printer "PDF打印机" (breaking off before page
  // `faultPage` when given) assigned to the ticket template, which is copied into the data root
  // when asked, and a journal of the jobs.
  void PreparePrinting(bool withTemplate, int faultPage = 0) {
    // With faultPage at its default of 0 no job breaks off. Registration comes first and must
    // return 0, since the printer name written to the ini file below refers to the printer
    // registered here.
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print, faultPage), 0);
    const std::filesystem::path build = loom::testing::BuildFolder();
    const CString templatePath = CDlgTabBarCodeMgn::GetTicketTemplatePath();
    const std::filesystem::path target = DiskPath(templatePath);
    // copy_file does not create missing folders, so the path is made first. It is made without the
    // template too; then the template file is the one thing lacking, and a test of that case does
    // not stumble over the folder instead.
    std::filesystem::create_directories(target.parent_path());
    if (withTemplate)
      std::filesystem::copy_file(build / "data" / "运行库" / "订单模块" / "Rpts" / "牌仔管理" / "牌仔.repx", target,
                                 std::filesystem::copy_options::overwrite_existing);
    // The cut drops the last backslash as well, so the folder's name runs straight into the file
    // name: for ...\牌仔管理\牌仔.repx the entry goes to ...\牌仔管理PrinterInfo.ini, beside the folder and
    // not inside it. The label templates use the same naming.
    WriteIniValue(u"Printer", u"牌仔.repx", u"PDF打印机",
                  templatePath.Left(templatePath.ReverseFind(u'\\')) + u"PrinterInfo.ini");
  }
  // The data-set and result fields of the journal's jobs.
  std::vector<std::pair<std::string, std::string>> Jobs() const { return loom::testing::ReadPrintJobs(m_print); }
  // Adds up print counts, not tickets with a print: one ticket printed twice gives 2, like two
  // tickets printed once. Tests that need to tell these apart look at nPrint of each ticket.
  static int PrintedTickets(const CString& order) {
    int printed = 0;
    for (const auto& ticket : ServiceTickets(order)) printed += ticket.nPrint;
    return printed;
  }

  // The shipped label template, or the files named, in the label template folder, with the PDF
  // printer assigned to each .repx.
  void PrepareLabelTemplates(const std::vector<std::string>& names = {"烟治条码.repx"}) {
    // Without the environment variable the shipped template is looked for below the current
    // directory. The path is the same for every name, so each requested file is a copy of one
    // template under another name.
    const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
    const std::filesystem::path shipped = std::filesystem::path(binary ? binary : ".") / "data" / "运行库" /
                                          "订单模块" / "Rpts" / "烟治管理" / "烟治条码.repx";
    const CString folder = CDlgTabBarCodeMgn::GetLabelTemplateFolder();
    const std::filesystem::path target = DiskPath(folder);
    // Must come before the loop, because copy_file needs an existing target folder.
    std::filesystem::create_directories(target);
    for (const std::string& name : names) {
      std::filesystem::copy_file(shipped, target / name, std::filesystem::copy_options::overwrite_existing);
      // The folder path ends with a backslash, so one character is cut and the ini file lands
      // beside the folder, as in PreparePrinting. Each .repx gets its own line under [Printer],
      // keyed by file name with extension.
      WriteIniValue(u"Printer", CString::FromUtf8(name), u"PDF打印机",
                    folder.Left(folder.GetLength() - 1) + u"PrinterInfo.ini");
    }
  }
  // The name is given without .repx, as the box lists it. For a name that is not in the box
  // FindStringExact returns -1, and SetCurSel(-1) clears the selection; passing an empty string is
  // how the tests get a box with nothing chosen.
  static void ChooseLabelTemplate(CDlgTabBarCodeMgn& page, const CString& name) {
    page.m_comboLabelTemplate.SetCurSel(page.m_comboLabelTemplate.FindStringExact(-1, name));
  }
  // The vector gets its full size first, because GetLBText writes into an existing string by
  // reference.
  static std::vector<CString> LabelTemplates(CDlgTabBarCodeMgn& page) {
    std::vector<CString> names(page.m_comboLabelTemplate.GetCount());
    for (int i = 0; i < static_cast<int>(names.size()); ++i) page.m_comboLabelTemplate.GetLBText(i, names[i]);
    return names;
  }
  // The label prints the service counted for each ticket of the order, in ticket order.
  static std::vector<int> LabelPrints(const CString& order) {
    // Reads nProductPrint, the label count, which the service keeps apart from the ticket count
    // nPrint. A test can therefore show that a label run leaves the ticket counts at 0.
    CDBBarCodeRdList list;
    list.RequestListByWeav(order);
    std::vector<int> counts;
    for (int i = 0; i < list.GetCount(); ++i)
      counts.push_back(static_cast<const CDBBarCodeRdData*>(list.GetAtIndex(i))->nProductPrint);
    return counts;
  }
  // Runs the UI thread until the page's label job has ended and its end was handled.
  static bool WaitForLabelJob(CDlgTabBarCodeMgn& page) {
    // A false return means that the job was still running after 30 seconds. The callers assert on
    // it, so a job that hangs ends the test instead of blocking the whole run.
    return loom::testing::WaitUntil([&] { return !page.IsLabelJobRunning(); }, std::chrono::seconds(30));
  }

  // Holds the printer's files, among them the job journal and the PDF folder "out". Google Test
  // builds a new fixture object for each test, so journals and PDFs do not carry over from one
  // test to the next.
  TempFolder m_print;
};

// The expected first order comes from the test's own request for the pick list, made before the
// page opens. The same page then jumps to the seed's order without tickets, so both ways of
// loading are covered.
TEST_F(TicketPageE2eTest, TheDrawerOpensThePickListsFirstOrderAndAnOrderWithoutTicketsGetsThemAtOnce) {
  CDBWeavingOrderRdList orders;
  const GridTableMap listed = orders.RequestCommonTableRows(0, 0, 0, 0, 0);
  ASSERT_FALSE(listed.empty());
  // GetAtIndex(0) relies on the assertion above that the list is not empty. The number is copied,
  // so the check does not depend on the list staying as it is.
  const CString first = static_cast<const CDBWeavingOrderRd*>(orders.GetAtIndex(0))->cWeaveOrder;
  CDlgTabBarCodeMgn* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(m_template->GetView()->GetTabLabel(0), CString(u"牌仔管理"));
  CString typed;
  page->m_editOrder.GetWindowText(typed);
  // The edit and the page's own order number are checked separately, since one could be set
  // without the other.
  EXPECT_EQ(typed, first);
  EXPECT_EQ(page->OrderNo(), first);

  // The opening load may already have shown tips. They are cleared so that the success message can
  // come only from the jump.
  ClearTips();
  Jump(*page, kUnticketedOrder);
  EXPECT_TRUE(Tipped(u"牌仔生成成功！"));
  EXPECT_EQ(Text(*page, IDC_TICKET_GENERATE), CString(u"更新牌仔"));
  // Each cell of the order is packed by itself at 10 a package: S 10 gives 1, M 20 gives 2, L 30
  // gives 3, S 5 gives 1 and M 15 gives 2, together 9 packages with 80 pieces. Packing the total
  // of 80 at once would give 8.
  EXPECT_EQ(Text(*page, IDC_TICKET_SUMMARY), CString(u"9包80件 补打0件"));
  EXPECT_EQ(Text(*page, IDC_TICKET_QUANTITY), CString(u"80"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 9);
  EXPECT_EQ(page->TicketCodes().size(), 9u);
  // The main colours of the order's cells after 全部.
  EXPECT_EQ(page->m_comboMainColour.GetCount(), 3);
  loom::ui::testing::SaveScreenshot(*m_frame, "ticket_page");

  // With tickets the button updates: nothing new, the same nine.
  ClearTips();
  page->OnGenerateTickets();
  EXPECT_TRUE(Tipped(u"牌仔生成成功！"));
  // The service is asked instead of the grid: an update that added a second set would show 18 here
  // even if the grid had not been reloaded.
  EXPECT_EQ(ServiceTickets(kUnticketedOrder).size(), 9u);
}

// Starts from a page that has loaded an order, so the zeros checked below prove that the refused
// number cleared the old rows, totals, ID and edit text, and not merely that nothing was ever
// shown.
TEST_F(TicketPageE2eTest, AnOrderRefusedOrUnknownShowsTheEmptyList) {
  CDlgTabBarCodeMgn* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ClearTips();
  Jump(*page, u"没有这样的单");
  EXPECT_TRUE(Tipped(u"加工单不存在！"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 0);
  EXPECT_EQ(Text(*page, IDC_TICKET_SUMMARY), CString(u"0包0件 补打0件"));
  EXPECT_EQ(page->OrderId(), 0);
  CString typed;
  page->m_editOrder.GetWindowText(typed);
  EXPECT_TRUE(typed.IsEmpty());
  // A pick in the order edit loads the picked order.
  page->m_editOrder.SetWindowText(u"JG20260001");
  // The pick message hands over an array of two strings, so the LPARAM points at its first
  // element. Both hold the order number here.
  CString picked[2] = {u"JG20260001", u"JG20260001"};
  page->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page->m_editOrder), reinterpret_cast<LPARAM>(picked));
  EXPECT_EQ(page->OrderNo(), CString(u"JG20260001"));
  EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0);
}

// A loaded order goes to the floating picture window with its id; a refused one does not.
TEST_F(TicketPageE2eTest, ALoadedOrderGoesToThePictureWindow) {
  CDlgTabBarCodeMgn* page = OpenPage();
  ASSERT_NE(page, nullptr);
  IOrderPictureViewer* viewer = theApp().GetOrderPictureViewer();
  ASSERT_NE(viewer, nullptr);
  auto& window = dynamic_cast<CDlgViewPicture&>(viewer->Wnd());
  // Gives the window a known order first. If it is still shown after the refused jump, the page
  // passed nothing on; with an empty window an unwanted clearing could go unnoticed.
  theApp().ShowOrderPicture(u"之前的单");
  Jump(*page, u"没有这样的单");
  EXPECT_EQ(window.Order(), CString(u"之前的单"));
  Jump(*page, u"JG20260001");
  EXPECT_EQ(window.Order(), CString(u"JG20260001"));
  // The ID is compared with the page's and then with 0, because two zeros would be equal as well
  // and prove nothing.
  EXPECT_EQ(window.OrderId(), page->OrderId());
  EXPECT_GT(window.OrderId(), 0);
}

TEST_F(TicketPageE2eTest, SchedulingModeWaitsForTheButtonAndTheChecksStopBeforeSending) {
  const CString order = AddFiveCellOrder("JG-E2E-GEN");
  // Has to be set before the page opens. Opening loads the order, and without this mode the load
  // would create the tickets at once and leave the button nothing to do.
  Setting(u"使用排单模式", u"1");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 0);
  EXPECT_EQ(Text(*page, IDC_TICKET_GENERATE), CString(u"生成牌仔"));
  EXPECT_TRUE(ServiceTickets(order).empty());
  // Each row spoils one input and keeps the others valid, so the tip identifies the check that
  // stopped the run. "JG-NONE", for instance, comes with quantity 80 and 10 a package, and only
  // the order lookup can refuse it.
  struct Case {
    const char* name;
    CString typed, quantity, perPack, tip;
  } refused[] = {
      {"no number", u"", u"80", u"10", u"加工单号不能为空!"},
      {"unknown order", u"JG-NONE", u"80", u"10", u"对应加工单查询失败!"},
      {"production 0", order, u"0", u"10", u"生产数不合法!"},
      {"production empty", order, u"", u"10", u"生产数不合法!"},
      {"0 a package", order, u"80", u"0", u"每打件数不合法!"},
      {"-1 a package", order, u"80", u"-1", u"每打件数不合法!"},
  };
  for (const auto& c : refused) {
    ClearTips();
    // Emptying the list removes the package size of the previous case, but the scheduling mode
    // goes with it. It is therefore set again in each round, before the case's own 每包件数.
    CDBGlobalSetList::GetShared()->DeleteAll();
    Setting(u"使用排单模式", u"1");
    Setting(u"每包件数", c.perPack);
    page->m_editOrder.SetWindowText(c.typed);
    // Number and quantity are written anew in every round, so a value changed or cleared by the
    // previous refusal does not leak into the next case.
    page->SetDlgItemText(IDC_TICKET_QUANTITY, c.quantity);
    page->OnGenerateTickets();
    EXPECT_TRUE(Tipped(c.tip)) << c.name;
    EXPECT_TRUE(ServiceTickets(order).empty()) << c.name;
  }
  // Removes the -1 of the last case along with the scheduling mode. The same page and order then
  // pass the checks, which shows that the refusals left nothing behind that blocks a later
  // attempt.
  CDBGlobalSetList::GetShared()->DeleteAll();
  page->m_editOrder.SetWindowText(order);
  page->SetDlgItemText(IDC_TICKET_QUANTITY, u"80");
  page->OnGenerateTickets();
  EXPECT_EQ(ServiceTickets(order).size(), 9u);
  EXPECT_EQ(Text(*page, IDC_TICKET_GENERATE), CString(u"更新牌仔"));
}

// Takes one order through three states: unprinted, printed, and received. Each state starts from
// what the step before left on the service, so the steps cannot be reordered.
TEST_F(TicketPageE2eTest, RegenerationIsRefusedAfterAReceiveAndAsksAboutPrintedTickets) {
  const CString order = AddFiveCellOrder("JG-E2E-REGEN");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(ServiceTickets(order).size(), 9u);
  // Unprinted: only the label question.
  m_responder.AnswerMessageBoxContaining(u"清空牌仔会同时清空烟治数据", IDOK);
  page->OnClearAndRegenerate();
  // The comparison covers the complete list of messages, so it also proves that the question about
  // printed tickets did not appear.
  EXPECT_EQ(m_responder.MessageTexts(), std::vector<CString>{u"清空牌仔会同时清空烟治数据,\n是否继续操作？"});
  // Printed: two questions; No to the first keeps the tickets.
  const auto tickets = ServiceTickets(order);
  Print(tickets.front().ID, page->OrderId());
  // Yes to the print question leads on to the clearing question, and OK there lets the
  // regeneration run. That makes two more messages than before, the difference checked below.
  m_responder.AnswerMessageBoxContaining(u"已经有打印过牌仔", IDYES).AnswerMessageBoxContaining(u"清空牌仔", IDOK);
  const size_t asked = m_responder.MessageTexts().size();
  page->OnClearAndRegenerate();
  EXPECT_EQ(m_responder.MessageTexts().size(), asked + 2);
  // After a receive: the red refusal and no question.
  Receive(order, ServiceTickets(order).front().cBarCode);
  ClearTips();
  // Counting the messages before and after shows that the refusal comes ahead of both questions:
  // the number stays the same.
  const size_t before = m_responder.MessageTexts().size();
  page->OnClearAndRegenerate();
  EXPECT_TRUE(Tipped(u"牌仔已收发或者已入库发货，重新生成会导致数据错误！"));
  EXPECT_EQ(m_responder.MessageTexts().size(), before);
  // The order now has send/receive records: 清空牌仔重新生成 is greyed.
  page->QueryTickets(page->OrderNo(), theApp().g_factoryCode, page->OrderId(), 1, TRUE);
  EXPECT_TRUE(page->OrderHasTransceive());
  EXPECT_NE(page->MoreMenu().GetSubMenu(0)->GetMenuState(ID_TICKET_REGENERATE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(TicketPageE2eTest, AClerkWithoutTheDeletionRightFindsNoDeleteItem) {
  // The demo clerk's role holds 牌仔管理 but not 删除牌仔 (125).
  CDlgTabBarCodeMgn* page = OpenPage(nullptr, u"wenyuan");
  ASSERT_NE(page, nullptr);
  // Confirms the right the test depends on. If the seed's role were changed to include 125, this
  // line would point to the cause before the menu checks fail.
  EXPECT_FALSE(theApp().m_currentUser.HasPermission(125));
  // GetMenuState returns -1 for an item that is not in the menu, so the item is gone and not just
  // greyed. The merge item, looked up the same way, shows that the menu itself was built.
  EXPECT_EQ(page->MoreMenu().GetSubMenu(0)->GetMenuState(ID_TICKET_DELETE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_NE(page->MoreMenu().GetSubMenu(0)->GetMenuState(ID_TICKET_MERGE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(TicketPageE2eTest, TheFiltersGoIntoTheBodyAndTheRowsShowTheirStates) {
  const CString order = AddFiveCellOrder("JG-E2E-LIST");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->MoreMenu().GetSubMenu(0)->GetMenuState(ID_TICKET_DELETE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(page->MoreMenu().GetSubMenu(0)->GetMenuState(ID_TICKET_REGENERATE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  page->m_comboFilter.SetCurSel(2);  // 显示未打印(烟治)
  // Entry 0 is 全部, so entry 1 is the first colour, C01. Setting a selection from code sends no
  // notification; BuildListBody can be examined before the page reloads.
  page->m_comboMainColour.SetCurSel(1);
  const CString body = page->BuildListBody();
  EXPECT_NE(body.Find(u"\"nFlag1\": 5"), -1);
  EXPECT_NE(body.Find(u"\"exactMatchMap\": {\"cMainClrName\": \"C01\""), -1);
  // CBN_SELCHANGE is sent by hand, since SetCurSel does not raise it. This one message applies
  // both boxes, because the request body takes in the filter and the colour together.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TICKET_FILTER, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(page->m_comboFilter.GetSafeHwnd()));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 6);  // the six of colour C01
  // The 60 pieces of C01 are its three cells of 10, 20 and 30, which make 1, 2 and 3 packages.
  // Nothing is printed yet, so the filter for unprinted labels drops none of them.
  EXPECT_EQ(Text(*page, IDC_TICKET_SUMMARY), CString(u"6包60件 补打0件"));
  // Both boxes go back to their first entry. Otherwise the query below would still be narrowed,
  // and row 0 would not be sure to match the first ticket the service returns.
  page->m_comboFilter.SetCurSel(0);
  page->m_comboMainColour.SetCurSel(0);
  // A printed, assigned ticket shows both colours.
  const auto tickets = ServiceTickets(order);
  Print(tickets.front().ID, page->OrderId());
  ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(u"lisi", {tickets.front().ID}));
  page->QueryTickets(page->OrderNo(), theApp().g_factoryCode, page->OrderId(), 1, TRUE);
  GridRowCell cell;
  ASSERT_TRUE(page->GetGridPanel()->GetCellData(cell, 0, u"nPrint"));
  // Numbers() can be empty-handed, as for a cell without colours, so it is asserted before it is
  // dereferenced. Its first entry is the background colour compared on the next line.
  ASSERT_TRUE(cell.Numbers());
  EXPECT_EQ(cell.Numbers()->front(), static_cast<int>(kTicketPrintedColour));
  ASSERT_TRUE(page->GetGridPanel()->GetCellData(cell, 0, u"cAssign"));
  // The service stores the worker's ID, the cell shows the worker's name. The assignment above was
  // made with the ID, so this checks the translation as well.
  EXPECT_EQ(cell.m_strText, CString(u"李四"));
  EXPECT_EQ(Cell(*page, 0, u"xmlFinished"), CString(u"未完成"));
  // One option list for the page: an empty entry, then the assignable staff.
  ASSERT_TRUE(page->AssignOptions());
  EXPECT_TRUE(page->AssignOptions()->front().IsEmpty());
  // The extra one is the empty entry at the front, which lets the user take a worker off a ticket.
  EXPECT_EQ(page->AssignOptions()->size(), page->AssignableStaff().size() + 1);
}

// Works on one order throughout, and the expected counts build on each other: 9 tickets, 8 after
// the merge, still 8 after the refused deletions, 7 after the last one. A new step has to fit into
// this chain.
TEST_F(TicketPageE2eTest, RemarkMergeAndDeleteAskAndRefuseAsTheTicketsStand) {
  const CString order = AddFiveCellOrder("JG-E2E-EDIT");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 9);
  // A remark for three rows in one request.
  Check(*page, {0, 1, 2});
  // The callback runs while the dialog is open and fills in the text; the dialog is then closed
  // with IDOK. The answer must be queued before OnSetRemark, which does not return until its
  // dialog has closed.
  m_responder.AnswerDialog("CDlgBarcodeRemark", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_BARCODE_REMARK, u"加急");
    return 0;
  });
  ClearTips();
  page->OnSetRemark();
  EXPECT_TRUE(Tipped(u"设置备注成功！"));
  int remarked = 0;
  // The comparison yields 0 or 1, so the sum is the number of tickets with exactly this remark. A
  // value above 3 would mean that unchecked rows were changed too.
  for (const auto& ticket : ServiceTickets(order)) remarked += ticket.cRemark == u"加急";
  EXPECT_EQ(remarked, 3);

  // Merge: sizes differing refused before sending; the two M tickets of C01 merge into the first.
  int rowS = -1, rowM1 = -1, rowM2 = -1;
  // Looks the rows up by size and colour, so the test does not rely on the list's sorting. The
  // colour is fixed to C01 because a ticket M of the other colour could not be merged with these.
  for (int row = 0; row < page->GetGridPanel()->GetDataRowCount(); ++row) {
    const CString size = Cell(*page, row, u"cChiMa"), colour = Cell(*page, row, u"cMainClrName");
    if (colour != u"C01") continue;
    if (size == u"S" && rowS < 0) rowS = row;
    // The first M row goes to rowM1 and a later one to rowM2. The 20 pieces of M in C01 make two
    // tickets, so both are filled; the assertion after the loop stops the test if not.
    if (size == u"M") (rowM1 < 0 ? rowM1 : rowM2) = row;
  }
  ASSERT_TRUE(rowS >= 0 && rowM1 >= 0 && rowM2 >= 0);
  Check(*page, {rowS, rowM1});
  ClearTips();
  page->OnMergeTickets();
  EXPECT_TRUE(Tipped(u"请选择同主色、配色和尺码的牌仔合并！"));
  Check(*page, {rowM1});
  ClearTips();
  page->OnMergeTickets();
  EXPECT_TRUE(Tipped(u"请选择多个牌仔合并！"));
  EXPECT_EQ(ServiceTickets(order).size(), 9u);
  // Read before the merge, because the reload afterwards moves the rows. The code is what
  // identifies the surviving ticket on the service.
  const CString survivor = Cell(*page, rowM1, u"cBarCode");
  Check(*page, {rowM1, rowM2});
  m_responder.AnswerMessageBoxContaining(u"确认将所选的2个牌仔合并到第一个牌仔上？", IDOK);
  page->OnMergeTickets();
  auto tickets = ServiceTickets(order);
  ASSERT_EQ(tickets.size(), 8u);
  // The quantity shows that the pieces were carried over: 10 and 10 make 20. A merge that just
  // dropped the second ticket would also leave eight, but with 10 pieces on the survivor.
  EXPECT_TRUE(std::any_of(tickets.begin(), tickets.end(),
                          [&](const auto& t) { return t.cBarCode == survivor && t.nQuantity == 20; }));

  // Delete: unprinted asks with the count; No keeps them.
  Check(*page, {0, 1});
  m_responder.AnswerMessageBoxContaining(u"是否继续删除 2个牌仔？", IDNO);
  page->OnDeleteTickets();
  EXPECT_EQ(ServiceTickets(order).size(), 8u);
  // One received among three: refused for all with its code.
  const CString received = Cell(*page, 1, u"cBarCode");
  Receive(order, received);
  // The received ticket stands between two free ones, so a run that deleted tickets until it met
  // the refused one would lose row 0. The count of 8 below rules that out.
  Check(*page, {0, 1, 2});
  ClearTips();
  page->OnDeleteTickets();
  EXPECT_TRUE(Tipped(u"牌仔[" + received + u"]已收发或者已入库发货，禁止操作！"));
  EXPECT_EQ(ServiceTickets(order).size(), 8u);
  // One printed: its own question; Yes deletes it and lowers the order.
  Print(_wtoi(Cell(*page, 2, u"ID")), page->OrderId());
  const CString printedCode = Cell(*page, 2, u"cBarCode");
  Check(*page, {2});
  m_responder.AnswerMessageBoxContaining(u"牌仔[" + printedCode + u"]已打印,是否继续删除？", IDYES);
  ClearTips();
  page->OnDeleteTickets();
  EXPECT_TRUE(Tipped(u"删除成功！"));
  EXPECT_EQ(ServiceTickets(order).size(), 7u);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 7);
}

TEST_F(TicketPageE2eTest, AnEditedAssignmentCellWithOtherRowsCheckedAssignsTheCheckedRowsOnly) {
  const CString order = AddFiveCellOrder("JG-E2E-ASSIGN");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->AssignableStaff().empty());
  CString userId, name;
  // The staff map leads from user ID to name. Both are needed here: the ID to compare with the
  // service, the name to type into the cell.
  for (const auto& [id, staffName] : page->AssignableStaff())
    if (id == u"lisi") userId = id, name = staffName;
  ASSERT_FALSE(userId.IsEmpty());
  Check(*page, {0, 1});
  CDlgBCGGrid* grid = page->GetGridPanel();
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"cAssign"));
  // Row 2 is edited while rows 0 and 1 are checked. With the edited row outside the selection, the
  // test can tell whether the page follows the check marks or the cell.
  grid->SetCellText(name, 2, u"cAssign");
  BCGPGRID_ITEM_INFO info;
  info.nRow = 2;
  info.nCol = column;
  page->SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&info));
  // Exactly 2 shows both halves of the rule: the two checked tickets got the worker, and the
  // edited one did not.
  const auto tickets = ServiceTickets(order);
  int assigned = 0;
  for (const auto& t : tickets) assigned += t.cAssign == userId;
  EXPECT_EQ(assigned, 2);
  EXPECT_EQ(Cell(*page, 0, u"cAssign"), name);
  EXPECT_EQ(Cell(*page, 1, u"cAssign"), name);
  // The edited row was not assigned: it shows its own (empty) worker again.
  EXPECT_EQ(Cell(*page, 2, u"cAssign"), CString());
  // The empty entry takes the worker off the checked rows and their background with it.
  grid->SetCellText(CString(), 0, u"cAssign");
  info.nRow = 0;
  // Row 0 is itself checked this time, and its edit reaches row 1 too. That is why no ticket of
  // the order may have a worker afterwards.
  page->SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&info));
  assigned = 0;
  for (const auto& t : ServiceTickets(order)) assigned += !t.cAssign.IsEmpty();
  EXPECT_EQ(assigned, 0);
  GridRowCell cell;
  ASSERT_TRUE(grid->GetCellData(cell, 0, u"cAssign"));
  // Either form counts as no background: no number list at all, or an empty one.
  EXPECT_TRUE(!cell.Numbers() || cell.Numbers()->empty());
  // 员工管理 asks for the staff page; the ticket page stays.
  page->SendMessage(UM_STAFF_SELECTED, 0, 2);
  EXPECT_NE(m_template->GetView()->GetTabCount(), 0);
  EXPECT_EQ(m_template->GetView()->GetTabPage(0), page);
}

TEST_F(TicketPageE2eTest, ARefusedCellAssignmentShowsEveryTouchedRecordsWorkerAgain) {
  const CString order = AddFiveCellOrder("JG-E2E-ASSIGNFAIL");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  CString name;
  for (const auto& [id, staffName] : page->AssignableStaff())
    if (id == u"lisi") name = staffName;
  ASSERT_FALSE(name.IsEmpty());
  // Row 0 holds zhangsan's ticket; rows 0 and 1 are checked, row 2 is edited.
  ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(u"zhangsan", {ServiceTickets(order).front().ID}));
  page->QueryTickets(page->OrderNo(), theApp().g_factoryCode, page->OrderId(), 1, FALSE);
  Check(*page, {0, 1});
  // Keeps the displayed name, because the cell shows names while the service returns the ID
  // compared further down.
  const CString zhangsan = Cell(*page, 0, u"cAssign");
  ASSERT_FALSE(zhangsan.IsEmpty());
  // Arms the service to refuse the next request to the assignment path with this message. It has
  // to come after the RequestAssign above, which would otherwise use up the refusal.
  std::unique_ptr<CStandardResult> armed(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/order/barcode/update/assign/by/id") + HttpQueryParam(u"mesg", u"牌仔已收发"), TRUE,
      CString()));
  ASSERT_TRUE(armed && armed->IsSuccess());
  EditAssignCell(*page, 2, name);
  EXPECT_TRUE(Tipped(u"指派出错！"));
  // Row 0 must show its old worker again, and rows 1 and 2 nothing: the checked rows for which the
  // request was made and also the edited row that it did not cover.
  EXPECT_EQ(Cell(*page, 0, u"cAssign"), zhangsan);
  EXPECT_EQ(Cell(*page, 1, u"cAssign"), CString());
  EXPECT_EQ(Cell(*page, 2, u"cAssign"), CString());
  const auto tickets = ServiceTickets(order);
  EXPECT_EQ(tickets[0].cAssign, CString(u"zhangsan"));
  EXPECT_EQ(tickets[1].cAssign, CString());
  EXPECT_EQ(tickets[2].cAssign, CString());

  // The assignment dialog confirmed without a pick refuses and stays open; closed, nothing is
  // sent and zhangsan keeps the ticket.
  Check(*page, {0});
  // The answers are used in this order: Yes to overwriting, IDOK without a pick, IDCANCEL. The
  // third is needed only because the dialog stays open after the second, so Pending() at 0 proves
  // that it did.
  m_responder.AnswerMessageBoxContaining(u"已经存在指派人", IDYES)
      .AnswerDialog(u"CDlgAssignBarCode", IDOK)
      .AnswerDialog(u"CDlgAssignBarCode", IDCANCEL);
  ClearTips();
  page->OnAssignTickets();
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_TRUE(Tipped(u"请先选择员工！"));
  EXPECT_EQ(ServiceTickets(order)[0].cAssign, CString(u"zhangsan"));
}

TEST_F(TicketPageE2eTest, AWorkerAddedThroughThePickIsInTheNextCellsDropDown) {
  const CString order = AddFiveCellOrder("JG-E2E-ADDSTAFF");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  // The ID must be unknown at the start, or finding it afterwards would say nothing about the
  // editor.
  ASSERT_EQ(page->AssignableStaff().count(u"zhengshi"), 0u);
  // 添加员工 of the staff pop-up: the editor saves a new worker of the first process.
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    SetInputGridValue(editor.InputGrid(), u"cUserID", u"zhengshi");
    SetInputGridValue(editor.InputGrid(), u"cUserName", u"郑十");
    editor.m_listProcesses.SetCheck(1, 1);
    return 0;
  });
  // The last argument chooses the command of the staff pop-up: 1 adds a worker, 2 opens staff
  // management. No cell or dialog takes part, so the page handles the new worker by itself.
  page->SendMessage(UM_STAFF_SELECTED, 0, 1);
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(page->AssignableStaff().count(u"zhengshi"), 1u);
  // The next cell whose editing begins offers the new name after the empty entry.
  CDlgBCGGrid* grid = page->GetGridPanel();
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"cAssign"));
  ASSERT_GT(grid->GetDataRowCount(), 0);
  BCGPGRID_ITEM_INFO info;
  info.nRow = 0;
  info.nCol = column;
  // The cell gets its option list when editing begins, so this message must precede GetCellData.
  // Without it the cell could still hold a list from before the worker was added.
  page->SendMessage(UM_GRID_BEGIN_EDIT, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&info));
  GridRowCell cell;
  ASSERT_TRUE(grid->GetCellData(cell, 0, u"cAssign"));
  ASSERT_TRUE(cell.Options());
  EXPECT_EQ(cell.Options()->front(), CString());
  EXPECT_NE(std::find(cell.Options()->begin(), cell.Options()->end(), CString(u"郑十")), cell.Options()->end());
  // Cancelled: nothing added, the map as it was.
  const auto before = page->AssignableStaff();
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL);
  page->SendMessage(UM_STAFF_SELECTED, 0, 1);
  EXPECT_EQ(page->AssignableStaff(), before);
}

TEST_F(TicketPageE2eTest, StaffManagementWithoutItsPageKeepsTheAssignmentDialogAndItsPick) {
  const CString order = AddFiveCellOrder("JG-E2E-MANAGE");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  Check(*page, {0});
  // An empty factory under the class name takes function 209 out of the program for this test. The
  // assertion that follows makes sure that the case under test really exists.
  RegisterFunctionPageClass(u"CDlgStaffMgnTab", {});
  ASSERT_FALSE(IsFunctionPageAvailable(209));
  const int tabs = m_template->GetView()->GetTabCount();
  m_responder.AnswerDialog("CDlgAssignBarCode", IDOK, [](CWnd& dialog) {
    auto& assign = static_cast<CDlgAssignBarCode&>(dialog);
    // The picked pair is name first, then user ID; the service receives the second.
    CString chosen[2] = {u"李四", u"lisi"};
    assign.SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&assign.m_editStaff), reinterpret_cast<LPARAM>(chosen));
    // 员工管理 of the staff pop-up: the page is not in this program.
    assign.SendMessage(UM_STAFF_SELECTED, 0, 2);
    // Checked inside the callback, while the dialog is open: the request for a missing page must
    // not have closed it. IDOK then confirms the worker picked before, which the service check
    // below confirms.
    EXPECT_TRUE(assign.IsWindowVisible());
    return 0;
  });
  ClearTips();
  page->OnAssignTickets();
  EXPECT_TRUE(Tipped(u"指派成功！"));
  EXPECT_EQ(ServiceTickets(order)[0].cAssign, CString(u"lisi"));
  EXPECT_EQ(m_template->GetView()->GetTabCount(), tabs);
}

TEST_F(TicketPageE2eTest, TheAssignmentDialogAsksBeforeOverwritingAWorker) {
  const CString order = AddFiveCellOrder("JG-E2E-DIALOG");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  Check(*page, {0, 1});
  // Nobody assigned yet: the dialog at once; the worker picked there gets both tickets.
  auto pick = [](CWnd& dialog) {
    auto& assign = static_cast<CDlgAssignBarCode&>(dialog);
    CString chosen[2] = {u"李四", u"lisi"};
    assign.SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&assign.m_editStaff), reinterpret_cast<LPARAM>(chosen));
    return 0;
  };
  m_responder.AnswerDialog("CDlgAssignBarCode", IDOK, pick);
  ClearTips();
  page->OnAssignTickets();
  EXPECT_TRUE(Tipped(u"指派成功！"));
  EXPECT_TRUE(m_responder.MessageTexts().empty());
  int assigned = 0;
  for (const auto& t : ServiceTickets(order)) assigned += t.cAssign == u"lisi";
  EXPECT_EQ(assigned, 2);
  // One of them has a worker now: the overwrite question first, and No changes nothing.
  Check(*page, {0, 2});
  m_responder.AnswerMessageBoxContaining(u"已经存在指派人", IDNO);
  // Taken before the call, so an unchanged number proves that No ended the action ahead of the
  // dialog.
  const int dialogs = m_responder.Count(loom::ui::ModalKind::Dialog);
  page->OnAssignTickets();
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), dialogs);
  assigned = 0;
  for (const auto& t : ServiceTickets(order)) assigned += t.cAssign == u"lisi";
  EXPECT_EQ(assigned, 2);
  // Nothing chosen: the tip, no request.
  page->GetGridPanel()->CheckAllRows(FALSE, FALSE);
  ClearTips();
  page->OnAssignTickets();
  EXPECT_TRUE(Tipped(u"请选择需要指派的牌仔！"));
}

TEST_F(TicketPageE2eTest, TheContextMenuSplitsACountAndCopiesTheCode) {
  const CString order = AddFiveCellOrder("JG-E2E-SPLIT");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  // The menu holds exactly its five items.
  std::vector<std::pair<UINT, CString>> items;
  // The handler sees every modal request. Returning false passes on those it does not want; for
  // the menu it records the items and answers 0, so no command is carried out.
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != loom::ui::ModalKind::PopupMenu) return false;
    items = request.menuItems;
    if (request.widget)
      loom::ui::testing::SaveScreenshot(request.widget, "ticket_context_menu");
    else
      loom::ui::testing::SaveScreenshot(*m_frame, "ticket_context_menu");
    answer.result = 0;
    return true;
  });
  GridCellRecord hit;
  // The message carries the cell that was hit, and its handler opens the menu. Since the handler
  // above answers at once, SendMessage returns with the items already filled in.
  hit.nRow = 0;
  hit.nColumn = 1;
  page->SendMessage(UM_GRID_RCLICK, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&hit));
  const std::vector<std::pair<UINT, CString>> expected = {{ID_TICKET_CONTEXT_ASSIGN, u"任务指派"},
                                                          {ID_TICKET_COPY_CODE, u"复制牌仔号"},
                                                          {ID_TICKET_SPLIT, u"指定件数拆分"},
                                                          {ID_TICKET_LABEL_DETAIL, u"查看烟治明细"},
                                                          {ID_TICKET_REMARK, u"设置备注"}};
  // Vector comparison includes the order, the IDs and the texts, so an added, missing or moved
  // item fails as well.
  EXPECT_EQ(items, expected);

  // Split the first 10-piece ticket: 3 shows 7 and sends 3 and 7.
  int row = -1;
  // Stops at the first match through the row < 0 condition. A ticket of exactly 10 is needed,
  // because the expected remainder of 7 comes from 10 less 3.
  for (int r = 0; r < grid->GetDataRowCount() && row < 0; ++r)
    if (Cell(*page, r, u"nQuantity") == u"10") row = r;
  ASSERT_GE(row, 0);
  grid->SelectRow(row);
  const CString code = Cell(*page, row, u"cBarCode");
  CString rest;
  m_responder.AnswerDialog("CDlgSplitByPiece", IDOK, [&](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_SPLIT_FIRST, u"3");
    // Read right after the first count was set and before IDOK, which shows that the dialog works
    // out the remainder while the user types.
    dialog.GetDlgItemText(IDC_SPLIT_REST, rest);
    loom::ui::testing::SaveScreenshot(dialog, "ticket_split");
    return 0;
  });
  page->OnSplitByPieces();
  EXPECT_EQ(rest, CString(u"7"));
  const auto tickets = ServiceTickets(order);
  ASSERT_EQ(tickets.size(), 10u);
  // The original code keeps the count that was entered, 3. The other 7 pieces are on the new
  // ticket, which stands last in the service's list.
  EXPECT_TRUE(std::any_of(tickets.begin(), tickets.end(),
                          [&](const auto& t) { return t.cBarCode == code && t.nQuantity == 3; }));
  EXPECT_EQ(tickets.back().nQuantity, 7);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 10);

  // A printed ticket asks first; No opens no dialog and changes nothing.
  grid->SelectRow(0);
  // The print is booked on the service and the grid is not loaded again. The question expected
  // next therefore cannot rest on the row as shown.
  Print(_wtoi(Cell(*page, 0, u"ID")), page->OrderId());
  m_responder.AnswerMessageBoxContaining(u"牌仔(烟治)已打印,是否继续拆分?", IDNO);
  const int dialogs = m_responder.Count(loom::ui::ModalKind::Dialog);
  page->OnSplitByPieces();
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), dialogs);
  EXPECT_EQ(ServiceTickets(order).size(), 10u);

  // 复制牌仔号 puts the selected row's code on the clipboard.
  grid->SelectRow(0);
  page->SendMessage(WM_COMMAND, ID_TICKET_COPY_CODE, 0);
  CString copied;
  GetClipboardText(copied);
  EXPECT_EQ(copied, Cell(*page, 0, u"cBarCode"));

  // 查看烟治明细 hands the order, the selected ticket and every ticket code to the label window;
  // nothing deleted there, nothing reloads.
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(grid->GetTableAttrFromGrid(attr));
  grid->SelectRow(0);
  // With check boxes the page hands over no single ticket and passes -1; otherwise it passes the
  // selected row's ID. The test reads the grid's attribute so that it expects the right one of the
  // two.
  const int selectedId = attr.isMultiRowSelect ? -1 : _wtoi(Cell(*page, 0, u"ID"));
  int shownOrder = 0, shownTicket = 0;
  size_t shownCodes = 0;
  // The values are copied out during the callback, since the dialog object does not outlive the
  // call that opened it.
  m_responder.AnswerDialog("CDlgProductDetail", IDCANCEL, [&](CWnd& dialog) {
    auto& detail = static_cast<CDlgProductDetail&>(dialog);
    shownOrder = detail.m_nOrderId;
    shownTicket = detail.m_nSelectTicketId;
    shownCodes = detail.m_mapTickets.size();
    return 0;
  });
  page->SendMessage(WM_COMMAND, ID_TICKET_LABEL_DETAIL, 0);
  EXPECT_EQ(shownOrder, page->OrderId());
  EXPECT_EQ(shownTicket, selectedId);
  EXPECT_EQ(shownCodes, 10u);
}

TEST_F(TicketPageE2eTest, ABusyCheckWithoutAnAnswerStopsRegenerationAndDeletion) {
  const CString order = AddFiveCellOrder("JG-E2E-BUSY");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 9);
  Check(*page, {0});
  // The order is found, but the busy checks get no answer the request layer can read.
  httpstest::StubServer stub(Server());
  stub.Answer("/order/order/mgn/get",
              "{\"code\":\"000000\",\"mesg\":\"\",\"data\":{\"ID\":" + std::to_string(page->OrderId()) +
                  ",\"cWeaveOrder\":\"JG-E2E-BUSY\",\"cUCode\":\"DEMO01\"}}");
  UsePort(stub.Port());
  const size_t asked = m_responder.MessageTexts().size();
  ClearTips();
  page->OnClearAndRegenerate();
  page->OnDeleteTickets();
  EXPECT_EQ(m_responder.MessageTexts().size(), asked);  // no question: nothing goes ahead
  // One tip for each of the two actions. Together with the unchanged number of questions this
  // shows that both stopped with a message and did not end silently.
  EXPECT_EQ(Tips().size(), 2u);
  for (const auto& text : Tips()) EXPECT_EQ(text.Find(u"成功"), -1) << text.ToUtf8();
  // Back to the real service before the tickets are counted, or the count would go to the stub and
  // say nothing about them.
  UsePort(Server().Port());
  EXPECT_EQ(ServiceTickets(order).size(), 9u);
}

TEST_F(TicketPageE2eTest, AStoppedServiceLeavesAnEmptyPageAndReportsNoSuccess) {
  const CString order = AddFiveCellOrder("JG-E2E-STOP");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 9);
  Server().Stop();
  ClearTips();
  page->SendMessage(WM_COMMAND, ID_TICKET_REFRESH_COMMAND, 0);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 0);
  EXPECT_EQ(Text(*page, IDC_TICKET_SUMMARY), CString(u"0包0件 补打0件"));
  // Number and quantity are filled in again because the failed refresh empties the page. With
  // empty fields the generation would stop at its own input checks and would not try the service
  // at all.
  page->m_editOrder.SetWindowText(order);
  page->SetDlgItemText(IDC_TICKET_QUANTITY, u"80");
  page->OnGenerateTickets();
  page->OnClearAndRegenerate();
  for (const auto& text : Tips()) EXPECT_EQ(text.Find(u"成功"), -1) << text.ToUtf8();
  // Leaves the fixture's server running, as the test found it.
  Server().Restart();
}

TEST_F(TicketPageE2eTest, PrintingSendsSheetsOfTheSettingAndCountsTheTicketsOnce) {
  PreparePrinting(true);
  // Nine tickets at 4 a sheet make jobs of 4, 4 and 1, the three lines expected in `sheets`.
  Setting(u"打印牌仔每页包数", u"4");
  const CString order = AddFiveCellOrder("JG-E2E-PRINT");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 9);
  Check(*page, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 9 条单据吗？", IDOK);
  page->OnPrintTickets();
  EXPECT_EQ(m_responder.Pending(), 0u);
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 3u);
  // Each journal entry lists the data sets of a job with their number of rows. The ticket rows
  // change from sheet to sheet, while the factory data is sent along with one row every time.
  const char* sheets[] = {"牌仔信息:4 本厂信息:1", "牌仔信息:4 本厂信息:1", "牌仔信息:1 本厂信息:1"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(jobs[i].first, sheets[i]);
    EXPECT_EQ(jobs[i].second, "成功");
  }
  // 9 means one count for each ticket. Counting whole batches again for each of the three sheets
  // would give a higher sum.
  EXPECT_EQ(PrintedTickets(order), 9);
  EXPECT_FALSE(g_pBarCodeProgressDlg);
  // The reloaded rows show the count.
  EXPECT_EQ(Cell(*page, 0, u"nPrint"), CString(u"1"));

  // Printed before: asked once; No prints nothing more.
  Check(*page, {0, 1});
  // Both questions are answered in the order in which they come. No to the second must stop the
  // run before a job starts, so the journal still holds three entries.
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 2 条单据吗？", IDOK)
      .AnswerMessageBoxContaining(u"有部分数据已经打印过了，是否继续？", IDNO);
  page->OnPrintTickets();
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(Jobs().size(), 3u);
  EXPECT_EQ(PrintedTickets(order), 9);
}

// The order list left open on another tab shows the print state of the tickets printed meanwhile
// as soon as its tab comes back, without 查询.
TEST_F(TicketPageE2eTest, TheOrderListShowsTheNewPrintStateWhenItsTabComesBack) {
  PreparePrinting(true);
  const CString order = AddFiveCellOrder("JG-E2E-PRINTSTATE");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 9);
  // Opens the order list in a second tab while the ticket page stays alive, so `page` can go on
  // printing from behind it.
  auto* list = dynamic_cast<CDlgWeavingOrderSearch*>(ShowFunction(41));
  ASSERT_NE(list, nullptr);
  // Reads the state from the list's grid and not from the service. The two bracketed texts tell a
  // missing row from a row without the field when a comparison fails.
  const auto printState = [&] {
    GridTableMap rows;
    list->GetGridPanel()->GetTableData(rows);
    for (const auto& [key, row] : rows) {
      const auto number = row.find(u"cWeaveOrder");
      const auto state = row.find(u"nBrPrintState");
      if (number != row.end() && number->second.m_strText == order)
        return state == row.end() ? CString(u"(none)") : state->second.m_strText;
    }
    return CString(u"(no row)");
  };
  ASSERT_EQ(printState(), CString(u"全没打"));
  Check(*page, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 9 条单据吗？", IDOK);
  page->OnPrintTickets();
  ASSERT_EQ(PrintedTickets(order), 9);
  // Stands for the user's return to the tab. Nothing else is sent to the list between printing and
  // the second reading, so this message must bring the new state.
  list->SendMessage(UM_TAB_ACTIVATED);
  EXPECT_EQ(printState(), CString(u"全打完"));
}

// 牌仔打印 on an empty data folder outside the build: the shipped template is found beside the
// program, as start-up copies it in, and the PDF goes into that data folder, never the build's.
TEST_F(TicketPageE2eTest, TicketsPrintFromAnEmptyDataFolderIntoItsOwnPrintFolder) {
  PreparePrinting(false);
  const CString dataRoot = PageHost().m_strDataRoot;
  ASSERT_FALSE(FileExists(CDlgTabBarCodeMgn::GetTicketTemplatePath()));
  // The build's settings: the PDF printer by a relative folder; the data folder as the program names it.
  m_print.Write("Loomreport.ini",
                "[PdfPrinters]\nPDF打印机=打印输出\n[Journal]\nFile=" + m_print.Disk("journal.txt").string() + "\n");
  // The value is copied into a string because setenv can invalidate the pointer getenv returned.
  // Later `before` is tested for null alone, to tell an unset variable from an empty one.
  const char* before = std::getenv("LOOMDESK_DATA_ROOT");
  const std::string saved = before ? before : "";
  ::setenv("LOOMDESK_DATA_ROOT", DiskPath(dataRoot).c_str(), 1);
  const CString program((loom::testing::BuildFolder() / "Loomdesk").string());
  // More than zero files must be copied, and the next line checks that the ticket template is
  // among them. Printing then depends on this copy, as PreparePrinting was told to leave the
  // template out.
  EXPECT_GT(CopyShippedFilesInto(ShippedFolders(program), dataRoot), 0);
  ASSERT_TRUE(FileExists(CDlgTabBarCodeMgn::GetTicketTemplatePath()));

  Setting(u"打印牌仔每页包数", u"20");
  const CString order = AddFiveCellOrder("JG-E2E-ROOT");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  Check(*page, {0, 1, 2});
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 3 条单据吗？", IDOK);
  page->OnPrintTickets();
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].second, "成功");
  const std::filesystem::path prints = DiskPath(dataRoot) / "打印输出";
  size_t pdfs = 0;
  // With the error code a missing folder gives an empty loop instead of an exception. The count
  // stays 0 and the comparison below reports it.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(prints, error))
    if (entry.path().extension() == ".pdf") ++pdfs;
  EXPECT_EQ(pdfs, 1u);
  // The environment belongs to the whole process, so the former state is put back for later tests;
  // a variable that was not set before is removed, not set to an empty text.
  if (before)
    ::setenv("LOOMDESK_DATA_ROOT", saved.c_str(), 1);
  else
    ::unsetenv("LOOMDESK_DATA_ROOT");
}

TEST_F(TicketPageE2eTest, APrintRunCountsEveryTicketItPrintedAndSaysHowManyAndWhere) {
  PreparePrinting(true);
  // At 5 a package the cells of 10, 20, 30, 5 and 15 pieces make 2, 4, 6, 1 and 3 tickets, 16 in
  // all. That is one sheet at 20 a sheet, and two, of 10 and 6, at 10.
  const CString order = AddFiveCellOrder("JG-E2E-TELL", "K-E2E", "PE", 5);  // 16 tickets
  const struct {
    const char* name;
    const char16_t* perSheet;
    size_t files;
  } cases[] = {{"one sheet, one file", u"20", 1}, {"two sheets", u"10", 2}};
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Tickets().GetCount(), 16);
  int runs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDBGlobalSetList::GetShared()->DeleteAll();
    Setting(u"打印牌仔每页包数", c.perSheet);
    ClearTips();
    // In the second round the tickets carry the print of the first, so the question appears. An
    // answer queued for the first round would stay unused and fail the check on Pending().
    if (runs > 0) m_responder.AnswerMessageBoxContaining(u"有部分数据已经打印过了", IDYES);
    page->OnPrintTickets();
    EXPECT_EQ(m_responder.Pending(), 0u);
    ++runs;
    // Every ticket of the run counted once, the first one too.
    for (const auto& ticket : ServiceTickets(order)) EXPECT_EQ(ticket.nPrint, runs) << ticket.cBarCode.ToUtf8();
    std::vector<std::filesystem::path> pdfs;
    for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out")))
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    std::sort(pdfs.begin(), pdfs.end());
    const auto tips = Tips();
    ASSERT_EQ(tips.size(), 1u);
    // The nine characters are the opening up to and including the comma, with the number 16 as two
    // of them. What follows depends on the number of files.
    EXPECT_EQ(tips.front().Left(9), CString(u"已打印16张牌仔，")) << tips.front().ToUtf8();
    if (c.files == 1) {
      ASSERT_EQ(pdfs.size(), 1u);
      // A single PDF is named with its full path; with two, the tip gives the number and the
      // folder they are in.
      EXPECT_EQ(tips.front(), u"已打印16张牌仔，PDF文件：" + CString::FromUtf8(pdfs.front().string()));
    } else {
      EXPECT_EQ(tips.front(), u"已打印16张牌仔，PDF文件2个，在：" + CString::FromUtf8(m_print.Disk("out").string()));
    }
    // Removes this round's PDFs, so the next round counts only its own.
    std::filesystem::remove_all(m_print.Disk("out"));
  }
}

TEST_F(TicketPageE2eTest, ASheetThatDidNotGoOutIsNotCounted) {
  PreparePrinting(true, 2);  // a job of two pages breaks off
  // 16 tickets at 12 a sheet make jobs of 12 and 4. The first fills two pages and breaks off at
  // the second; the other has one page and goes through.
  Setting(u"打印牌仔每页包数", u"12");
  const CString order = AddFiveCellOrder("JG-E2E-FAULT", "K-E2E", "PE", 5);  // 16 tickets
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  tag_GridCtrl_TableAtrri attr;
  page->GetGridPanel()->GetTableAttrFromGrid(attr);
  ASSERT_FALSE(attr.isMultiRowSelect);  // no check boxes: the page's tickets, no number question
  const int shown = static_cast<int>(page->Tickets().GetCount());
  ASSERT_GT(shown, 12);
  page->OnPrintTickets();
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_NE(jobs[0].second, "成功");  // twelve tickets fill two pages
  EXPECT_EQ(jobs[1].second, "成功");
  // 16 less 12 leaves 4 counted tickets. The failed first job neither stops the second nor adds to
  // the count.
  EXPECT_EQ(PrintedTickets(order), shown - 12);
  for (const CString& text : m_responder.MessageTexts()) EXPECT_EQ(text.Find(u"条单据吗"), -1);
}

TEST_F(TicketPageE2eTest, PreviewShowsTheFirstSheetAndAMissingTemplateStopsFirst) {
  PreparePrinting(false);
  Setting(u"打印牌仔每页包数", u"4");
  const CString order = AddFiveCellOrder("JG-E2E-PREVIEW");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ClearTips();
  // The template's absence must show before a job is started, which the empty journal confirms.
  // The folder and the printer entry do exist, so nothing else can be the reason.
  page->OnPrintTickets();
  EXPECT_TRUE(Tipped(u"牌仔打印模板文件不存在！"));
  EXPECT_TRUE(Jobs().empty());

  PreparePrinting(true);
  // Six tickets at 4 a sheet would make two sheets. One preview with one page shows that the
  // preview stops after the first.
  Check(*page, {0, 1, 2, 3, 4, 5});
  int previews = 0, pages = 0;
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    // Read while the window is open, from the property that the preview sets on its widget.
    // Afterwards IDCANCEL closes it.
    pages = request.widget->property("pageCount").toInt();
    loom::ui::testing::SaveScreenshot(request.widget, "ticket_preview");
    answer.result = IDCANCEL;
    return true;
  });
  page->OnPreviewTickets();
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(Jobs().empty());
  EXPECT_EQ(PrintedTickets(order), 0);
  for (const CString& text : m_responder.MessageTexts()) EXPECT_EQ(text.Find(u"条单据吗"), -1);
}

TEST_F(TicketPageE2eTest, TheLabelJobPrintsEachTicketOnAWorkerAndCountsTheTicketsThatWentOut) {
  PreparePrinting(true);
  PrepareLabelTemplates();
  const CString order = AddFiveCellOrder("JG-E2E-LABELS");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ChooseLabelTemplate(*page, u"烟治条码");
  Check(*page, {0, 1, 2});
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 3 条单据吗？", IDOK);
  page->OnPrintLabels();
  // Started, not waited for: the page goes on and a second start is refused.
  EXPECT_TRUE(page->IsLabelJobRunning());
  ASSERT_TRUE(g_pBarCodeProgressDlg);
  // The bar's upper end is the number of tickets, 3, and not the 30 labels on them.
  EXPECT_EQ(g_pBarCodeProgressDlg->GetUpper(), 3);
  ClearTips();
  page->OnPrintLabels();
  EXPECT_TRUE(Tipped(u"烟治正在打印中，请等待本次打印结束！"));
  // Waiting comes before the journal and counts are read, because the jobs run on another thread.
  // It also lets the page handle the end of the job, which clears the progress window.
  ASSERT_TRUE(WaitForLabelJob(*page));
  EXPECT_EQ(m_responder.Pending(), 0u);

  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 3u);  // one per ticket
  for (const auto& job : jobs) {
    // Ten label rows belong to a ticket of ten pieces, one label for each piece. The ticket and
    // factory data come with one row each.
    EXPECT_EQ(job.first, "烟治单:10 发织信息:1 本厂信息:1");
    EXPECT_EQ(job.second, "成功");
  }
  // The ones stand at the checked rows 0 to 2. Each ticket rises by 1 although ten labels were
  // printed for it, so the count is one of runs and not of labels.
  EXPECT_EQ(LabelPrints(order), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(g_pBarCodeProgressDlg);
  EXPECT_EQ(PrintedTickets(order), 0);  // labels only
}

TEST_F(TicketPageE2eTest, ALabelJobThatDidNotGoOutIsNotCounted) {
  PreparePrinting(true, 1);  // every job breaks off
  PrepareLabelTemplates();
  const CString order = AddFiveCellOrder("JG-E2E-LABEL-FAULT");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ChooseLabelTemplate(*page, u"烟治条码");
  Check(*page, {0, 1});
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 2 条单据吗？", IDOK);
  page->OnPrintLabels();
  ASSERT_TRUE(WaitForLabelJob(*page));
  // A job that breaks off is still in the journal, so both were tried. The counts stay at 0 all
  // the same, since they follow a job's success and not its start.
  ASSERT_EQ(Jobs().size(), 2u);
  EXPECT_EQ(LabelPrints(order), (std::vector<int>(9, 0)));
}

TEST_F(TicketPageE2eTest, TheLabelBoxListsTheFolderAndAnyMissingTemplateStopsFirst) {
  PreparePrinting(true);
  PrepareLabelTemplates({"a.repx", "b.repx"});
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // page opens and lists the folder.
  std::ofstream(DiskPath(CDlgTabBarCodeMgn::GetLabelTemplateFolder() + u"notes.txt")) << "notes";
  const CString order = AddFiveCellOrder("JG-E2E-LABEL-BOX");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  // The box shows each file without its extension and does not filter by it, which is how
  // notes.txt gets in. Choosing that entry leads to a notes.repx that does not exist.
  EXPECT_EQ(LabelTemplates(*page), (std::vector<CString>{u"a", u"b", u"notes"}));
  CString asked;
  // The caller passes the address of a CString for the page to fill; the result 1 says that the
  // page answered.
  EXPECT_EQ(page->SendMessage(CDlgTabBarCodeMgn::UM_QUERY_LABEL_TEMPLATE, reinterpret_cast<WPARAM>(&asked)), 1);
  Check(*page, {0, 1});
  for (const char16_t* choice : {u"", u"notes"}) {
    ChooseLabelTemplate(*page, choice);
    ClearTips();
    page->OnPrintLabels();
    page->OnPreviewLabels();
    EXPECT_TRUE(Tipped(u"烟治纸打印模板文件不存在！")) << CString(choice).ToUtf8();
  }
  EXPECT_TRUE(m_responder.MessageTexts().empty());  // before any question
  ChooseLabelTemplate(*page, u"b");
  page->SendMessage(CDlgTabBarCodeMgn::UM_QUERY_LABEL_TEMPLATE, reinterpret_cast<WPARAM>(&asked));
  // The answer is a complete path: the folder, the chosen entry and .repx, put together for
  // whoever prints the labels.
  EXPECT_EQ(asked, CDlgTabBarCodeMgn::GetLabelTemplateFolder() + u"b.repx");
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(TicketPageE2eTest, ALabelPreviewShowsTheFirstTicketsLabelsAndCountsNothing) {
  PreparePrinting(true);
  PrepareLabelTemplates();
  const CString order = AddFiveCellOrder("JG-E2E-LABEL-PREVIEW");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ChooseLabelTemplate(*page, u"烟治条码");
  // The selection begins at row 1, so the preview has to take the first checked ticket and not
  // simply the first row of the list.
  Check(*page, {1, 2, 3, 4, 5});
  int previews = 0, pages = 0;
  // The label preview asks about the number of tickets, here 5, although it shows just one.
  // Pending() at 0 below proves that the question came.
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 5 条单据吗？", IDOK);
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    pages = request.widget->property("pageCount").toInt();
    loom::ui::testing::SaveScreenshot(request.widget, "label_preview");
    answer.result = IDCANCEL;
    return true;
  });
  page->SendMessage(WM_COMMAND, IDC_TICKET_LABEL_PREVIEW);
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(pages, 1);
  // The preview runs without the worker thread: when the command returns, no job is active and no
  // progress window was left behind.
  EXPECT_FALSE(page->IsLabelJobRunning());
  EXPECT_FALSE(g_pBarCodeProgressDlg);
  EXPECT_TRUE(Jobs().empty());
  EXPECT_EQ(LabelPrints(order), (std::vector<int>(9, 0)));
}

TEST_F(TicketPageE2eTest, TicketsAndLabelsTogetherPrintEachTicketThenItsLabelsAndCountBoth) {
  PreparePrinting(true);
  PrepareLabelTemplates();
  const CString order = AddFiveCellOrder("JG-E2E-BOTH");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  Check(*page, {0, 1, 2});
  ClearTips();
  ChooseLabelTemplate(*page, u"");  // the box may hold the user's last choice
  page->OnPrintTicketsAndLabels();
  EXPECT_TRUE(Tipped(u"烟治纸打印模板文件不存在！"));
  EXPECT_TRUE(Jobs().empty());

  ChooseLabelTemplate(*page, u"烟治条码");
  page->OnPrintTicketsAndLabels();
  // Three tickets are checked, yet this command asks nothing, unlike printing the labels alone. An
  // unexpected question would show up in this list.
  EXPECT_TRUE(m_responder.MessageTexts().empty());  // no number question
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 6u);
  // Steps by two, because the jobs come in pairs: a ticket at an even place and its labels right
  // after it. Three tickets make six jobs, so each sheet lies on top of its own labels.
  for (int i = 0; i < 6; i += 2) {
    EXPECT_EQ(jobs[i].first, "牌仔信息:1 本厂信息:1") << i;
    // rfind with position 0 looks for the text at the very start only, which makes it a prefix
    // test. The rest of the entry is left open.
    EXPECT_EQ(jobs[i + 1].first.rfind("烟治单:10 发织信息:1 ", 0), 0u) << jobs[i + 1].first;
  }
  EXPECT_EQ(LabelPrints(order), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PrintedTickets(order), 3);
  EXPECT_FALSE(g_pBarCodeProgressDlg);
  EXPECT_EQ(Cell(*page, 0, u"nPrint"), CString(u"1"));
}

TEST_F(TicketPageE2eTest, ClosingThePageDuringALabelJobStopsItAfterItsCurrentTicket) {
  PreparePrinting(true);
  PrepareLabelTemplates();
  const CString order = AddFiveCellOrder("JG-E2E-LABEL-CLOSE");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ChooseLabelTemplate(*page, u"烟治条码");
  Check(*page, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  m_responder.AnswerMessageBoxContaining(u"确定一次性打印 9 条单据吗？", IDOK);
  page->OnPrintLabels();
  ASSERT_TRUE(page->IsLabelJobRunning());
  // From here on `page` must not be used, since it is destroyed together with the frame. The
  // remaining checks go through the global pointer, the journal and the service.
  m_frame->DestroyWindow();  // the page goes with it and waits for the job
  loom::testing::PumpEvents();
  EXPECT_FALSE(g_pBarCodeProgressDlg);
  const auto jobs = Jobs();
  // How many tickets the worker finished before the window closed depends on timing, so there are
  // only upper limits: at most 9 jobs, and no more counted tickets than jobs.
  EXPECT_LE(jobs.size(), 9u);
  int counted = 0;
  for (int prints : LabelPrints(order)) counted += prints;
  EXPECT_LE(counted, static_cast<int>(jobs.size()));  // only tickets whose labels went out
}

}  // namespace
