// The re-issue dialogs opened from the bundle-ticket page (function 42) through the real frame
// against loomserve, and the appended-pieces dialog: their layout and grids, the typed counts
// with the service's refusals, what is re-issued, printed and deleted, and when the page reloads.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "DBAddJianshuRecords.h"
#include "DBBarCodeRd.h"
#include "DBGlobalSet.h"
#include "DBProductInfo.h"
#include "DlgAddJianshu.h"
#include "DlgBCGGrid.h"
#include "DlgDesktop.h"
#include "DlgReplayPaizai.h"
#include "DlgReplayXms.h"
#include "DlgTabBarCodeMgn.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "HttpsE2eSupport.h"
#include "IniFile.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "PdfPrinterJournal.h"
#include "RegisteredMessages.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "SmallDialogs.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "UiHooks.h"

namespace {

constexpr int kTicketFunction = 42;

// Fixture for the cases below. A case adds an order, opens its ticket page and registers an act
// with m_responder before calling the page method that opens the dialog, because that call returns
// only after the dialog has closed. The act drives the open dialog directly. Results are then read
// from three places: the dialog's grids, the service (Reissued, ReissuedLabels) and the print
// journal (JobRows).
class ReissueDialogsE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  // The order number travels as a raw char16_t pointer inside the LPARAM, so the string has to
  // stay alive until OpenTab returns. The result is null when the tab is not a ticket page, which
  // is why callers assert on it before going on.
  CDlgTabBarCodeMgn* OpenPage(const CString& order) {
    return dynamic_cast<CDlgTabBarCodeMgn*>(
        OpenTab(kTicketFunction, reinterpret_cast<LPARAM>(static_cast<const char16_t*>(order))));
  }
  // The ticket template, and a label template chosen in the page's template box.
  static void PlaceTemplates(CDlgTabBarCodeMgn& page) {
    // Without the variable the build folder is taken to be the current directory. copy_file throws
    // if the source template is not there, so a wrong folder ends the case here and not later as a
    // missing tip.
    const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
    const std::filesystem::path build(binary ? binary : ".");
    const std::filesystem::path ticket = DiskPath(CDlgTabBarCodeMgn::GetTicketTemplatePath());
    std::filesystem::create_directories(ticket.parent_path());
    std::filesystem::copy_file(build / "data" / "运行库" / "订单模块" / "Rpts" / "牌仔管理" / "牌仔.repx", ticket,
                               std::filesystem::copy_options::overwrite_existing);
    // AddString returns the index of the new entry, which SetCurSel then selects. This has to come
    // before GetLabelTemplatePath below, since the label's path depends on the chosen entry.
    page.m_comboLabelTemplate.SetCurSel(page.m_comboLabelTemplate.AddString(u"烟治"));
    const std::filesystem::path label = DiskPath(page.GetLabelTemplatePath());
    std::filesystem::create_directories(label.parent_path());
    // The label template is the ticket's file under another name. The cases check data sets and
    // job counts, not the printed look, so the contents need not be a label layout.
    std::filesystem::copy_file(ticket, label, std::filesystem::copy_options::overwrite_existing);
  }
  // Matches the whole text, not a part of it, and gives null when no open tip has it. An earlier
  // tip with the same words would match as well, so callers run CloseTips before the action they
  // want to check.
  static const CDlgDesktop* FindTip(const CString& text) {
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog()); tip && tip->m_strText == text) return tip;
    return nullptr;
  }
  // The order's tickets: (code, pieces) of the re-issued ones, and the count of all.
  static std::vector<std::pair<CString, int>> Reissued(const CString& order, int* all = nullptr) {
    // The list is requested again on every call, so this shows what the service holds, independent
    // of the dialog's or the page's grid. The order of the list is kept, and the cases compare
    // against it.
    CDBBarCodeRdList list;
    list.RequestListByWeav(order);
    std::vector<std::pair<CString, int>> found;
    for (int i = 0; i < static_cast<int>(list.GetCount()); ++i) {
      const auto* t = static_cast<const CDBBarCodeRdData*>(list.GetAtIndex(i));
      if (t->bd == 1) found.emplace_back(t->cBarCode, t->nQuantity);
    }
    if (all) *all = static_cast<int>(list.GetCount());
    return found;
  }
  // Takes the order's ID, where Reissued takes the order number. The codes keep the list's order;
  // the labels case relies on that when it reads the newest label with back().
  static std::vector<CString> ReissuedLabels(int orderId) {
    CDBProductInfoList labels;
    labels.RequestListByWeavID(orderId);
    std::vector<CString> codes;
    for (int i = 0; i < static_cast<int>(labels.GetCount()); ++i)
      if (labels.GetAtIndex(i)->bd == 1) codes.push_back(labels.GetAtIndex(i)->cProductCode);
    return codes;
  }
  // The size doubles as the column's field name, so "M" addresses the M column. A failed entry is
  // reported but does not stop the act, and the message names the size.
  static void Type(CDlgReplayBase& dialog, int row, const CString& size, const CString& text) {
    EXPECT_TRUE(dialog.GroupsPanel()->SetCellText(text, row, size)) << size.ToUtf8();
  }
  static CString Typed(CDlgReplayBase& dialog, int row, const CString& size) {
    CString text;
    dialog.GroupsPanel()->GetCellText(text, row, size);
    return text;
  }
  // GetWindowRect gives screen coordinates; they are mapped to the dialog's client area so that
  // the expected values do not depend on where the window stands.
  static CRect Place(CWnd& dialog, CWnd* child) {
    CRect rect;
    child->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
  }
  // The frame's layout: two panels of (H - 30) / 2 and the six buttons from right - 665.
  static void ExpectFrameLayout(CDlgReplayBase& dialog) {
    CRect client;
    dialog.GetClientRect(&client);
    // Integer division: a client height of 630 gives h = 300, so the panels cover 0 to 300 and 300
    // to 600, and the buttons run from 604 to 629. With 631 h is still 300 and the spare pixel
    // goes to the button strip.
    const int h = (client.Height() - 30) / 2;
    EXPECT_EQ(Place(dialog, dialog.GroupsPanel()), CRect(0, 0, client.right, h));
    EXPECT_EQ(Place(dialog, dialog.ListPanel()), CRect(0, h, client.right, 2 * h));
    const std::pair<UINT, int> buttons[] = {{IDC_REPLAY_DELETE, 665},   {IDC_REPLAY_PREVIEW, 540},
                                            {IDC_REPLAY_PRINT, 415},    {IDC_REPLAY_GENERATE_PRINT, 290},
                                            {IDC_REPLAY_GENERATE, 165}, {IDCANCEL, 80}};
    for (const auto& [id, fromRight] : buttons) {
      const CRect button = Place(dialog, dialog.GetDlgItem(static_cast<int>(id)));
      EXPECT_EQ(button.left, client.right - fromRight) << id;
      EXPECT_EQ(button.top, client.bottom - 26) << id;
      EXPECT_EQ(button.Height(), 25) << id;
    }
    EXPECT_FALSE(dialog.GroupsPanel()->m_bContextMenu);
    EXPECT_TRUE(dialog.ListPanel()->m_bContextMenu);
  }
  // Names the visible columns in the order of mapColIndex. Hidden ones are left out, so a
  // comparison with this list also fails when a column that should be hidden is shown.
  static std::vector<CString> Fields(CDlgBCGGrid& grid) {
    tag_GridCtrl_TableAtrri attr;
    grid.GetTableAttrFromGrid(attr);
    std::vector<CString> fields;
    for (const auto& [index, field] : attr.mapColIndex)
      if (attr.mapColumns.at(field).isShow) fields.push_back(field);
    return fields;
  }
  // A dialog's act whose body may stop at a failed assertion.
  template <class Body>
  static std::function<int(CWnd&)> Acting(Body body) {
    // The ASSERT macros leave a function with a plain return, which compiles only where the return
    // type is void. The body is therefore a void lambda, and this wrapper supplies the int. A
    // failed ASSERT ends the body but not the case, so the checks after the dialog still run. The
    // bodies capture locals by reference and must run before the case returns.
    return [body](CWnd& window) {
      body(window);
      return 0;
    };
  }
  // Clears earlier checks first, so that exactly the given rows are checked whatever the previous
  // step left behind.
  static void Check(CDlgBCGGrid& grid, std::vector<int> rows) {
    grid.CheckAllRows(FALSE, FALSE);
    grid.SetCheckedRows(rows, TRUE);
  }

  // The report library registered and the PDF printer "PDF打印机" assigned to the ticket
  // template, with a journal of the jobs: the row counts of each job's data set.
  void PreparePrinting() {
    // A failed ASSERT returns from this helper only; the calling case carries on. The printer
    // entry below is keyed by the template's file name, so another template needs an entry of its
    // own, as the labels case adds for 烟治.repx.
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print), 0);
    const CString templatePath = CDlgTabBarCodeMgn::GetTicketTemplatePath();
    WriteIniValue(u"Printer", u"牌仔.repx", u"PDF打印机",
                  templatePath.Left(templatePath.ReverseFind(u'\\')) + u"PrinterInfo.ini");
  }
  // Returns the whole journal from the start of the case, one string per job with the row count of
  // each table, such as "牌仔信息:2 本厂信息:1". Expectations therefore grow from step to step instead of
  // showing just the latest job.
  std::vector<std::string> JobRows() const {
    std::vector<std::string> rows;
    for (auto& [dataSet, result] : loom::testing::ReadPrintJobs(m_print)) rows.push_back(dataSet);
    return rows;
  }

  // Holds the print journal. Google Test builds a new fixture object for each case, so jobs of one
  // case do not show up in another.
  TempFolder m_print;
};

// The steps build on each other: the order starts with nine tickets, so the first re-issued code
// is P0010, and later counts depend on which tickets were made and deleted before. A step put in
// between shifts the codes and row counts expected further down.
TEST_F(ReissueDialogsE2eTest, ExtraTicketsAreCheckedSentKeptAfterARefusalListedAndDeleted) {
  const CString order = AddFiveCellOrder("JG-E2E-RP1");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 9);

  // Without the ticket template: its tip and no dialog.
  CloseTips();
  // Must run before PlaceTemplates, which creates the file whose absence is checked here.
  page->OnReissueTickets();
  EXPECT_NE(FindTip(u"牌仔打印模板文件不存在！"), nullptr);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), 0);
  PlaceTemplates(*page);

  // Filled from the dialog while it is still open. If a failed ASSERT ends the act early it stays
  // FALSE, and the check after the dialog fails too.
  BOOL changed = FALSE;
  m_responder.AnswerDialog(
      "CDlgReplayPaizai", IDCANCEL, Acting([&](CWnd& window) {
        auto& dialog = dynamic_cast<CDlgReplayPaizai&>(window);
        ExpectFrameLayout(dialog);
        EXPECT_EQ(Fields(*dialog.GroupsPanel()),
                  (std::vector<CString>{u"S", u"M", u"L", u"MainColor", u"MainColorInfo", u"MainColorNo", u"MatchColor",
                                        u"MatchColorInfo", u"MatchColorNo"}));
        // The dash marks a cell the order does not have: L exists in colour row 0 but not in row
        // 1. An empty text, as in row 0, is a cell that takes a count.
        EXPECT_EQ(Typed(dialog, 1, u"L"), CString(u"-"));
        EXPECT_EQ(Typed(dialog, 0, u"L"), CString());
        EXPECT_EQ(dialog.GridTickets()->GetDataRowCount(), 0);

        // Nothing typed; then one more than the pieces: nothing is sent and the counts stay.
        dialog.OnBnClickedGenerate();
        // L in row 0 has 30 pieces, so 31 is the smallest count the dialog itself turns down. The
        // 15 typed for M stays in the grid and is used again by the later calls.
        Type(dialog, 0, u"L", u"31");
        Type(dialog, 1, u"M", u"15");
        dialog.OnBnClickedGenerate();
        EXPECT_EQ(Typed(dialog, 0, u"L"), CString(u"31"));

        // The service refuses what the order no longer has: the counts stay, nothing changed.
        Type(dialog, 0, u"L", u"30");
        // Lowers L from 30 to 10 at the service while the dialog is open. The dialog still knows
        // 30, so a typed 30 passes its own check and the refusal has to come from the service. The
        // 14 characters replaced are exactly the text "nQuantity":30 with its quotes.
        std::string cells = kFiveCells;
        cells.replace(cells.find("\"nQuantity\":30"), 14, "\"nQuantity\":10");
        std::unique_ptr<CStandardResult> lowered(HttpPostGetResult(
            u"/order/mgn/update",
            CString::FromUtf8(R"({"rd":{"ID":)" + std::to_string(page->OrderId()) + R"(,"cWeaveOrder":")" +
                              order.ToUtf8() + R"(","nTotalQuantity":60,"nQuantityPerPack":10},"details":)" + cells +
                              "}"),
            CString(), TRUE));
        EXPECT_TRUE(lowered && lowered->IsSuccess());
        CloseTips();
        EXPECT_FALSE(dialog.GenerateTickets(FALSE));
        EXPECT_EQ(Typed(dialog, 0, u"L"), CString(u"30"));
        EXPECT_EQ(Typed(dialog, 1, u"M"), CString(u"15"));
        // A clear refusal means nothing was made, so the flag stays off. Compare the last case,
        // where no answer arrives and the flag is set.
        EXPECT_FALSE(dialog.m_bTicketsChanged);
        EXPECT_TRUE(Reissued(order).empty());

        // Within the service's cells: two tickets, the list shows them and the counts are gone.
        Type(dialog, 0, u"L", u"10");
        CloseTips();
        dialog.OnBnClickedGenerate();
        EXPECT_NE(FindTip(u"生成成功！"), nullptr);
        EXPECT_TRUE(dialog.m_bTicketsChanged);
        EXPECT_EQ(Reissued(order),
                  (std::vector<std::pair<CString, int>>{{order + u"P0010", 10}, {order + u"P0011", 15}}));
        EXPECT_EQ(dialog.GridTickets()->GetDataRowCount(), 2);
        EXPECT_EQ(Typed(dialog, 0, u"L"), CString());
        Type(dialog, 0, u"S", u"1");
        Type(dialog, 1, u"S", u"2");
        dialog.OnBnClickedGenerate();
        // The two S counts add P0012 and P0013 to the earlier pair. The list must hold all four
        // before the deletion below picks rows 0 and 1, which are P0010 and P0011.
        ASSERT_EQ(dialog.GridTickets()->GetDataRowCount(), 4);
        CString first;
        dialog.GridTickets()->GetCellText(first, 0, u"cBarCode");
        EXPECT_EQ(first, order + u"P0010");
        loom::ui::testing::SaveScreenshot(dialog, "reissue_tickets");

        // Deleting asks first; No sends nothing, Yes deletes the two checked and says so in the success colour.
        Check(*dialog.GridTickets(), {0, 1});
        m_responder.AnswerMessageBoxContaining(u"确定删除选中数据？", IDNO);
        dialog.OnBnClickedDelete();
        EXPECT_EQ(Reissued(order).size(), 4u);
        // The button itself reaches this dialog's own 删除.
        Check(*dialog.GridTickets(), {0, 1});
        // SendMessage returns after the command has been handled, so the number of boxes can be
        // compared at once. One more box shows that the click reached the handler through the
        // message map, which the direct calls around it do not show.
        const int asked = m_responder.Count(loom::ui::ModalKind::MessageBox);
        m_responder.AnswerMessageBoxContaining(u"确定删除选中数据？", IDNO);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_DELETE, BN_CLICKED), 0);
        EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), asked + 1);
        EXPECT_EQ(Reissued(order).size(), 4u);
        Check(*dialog.GridTickets(), {0, 1});
        m_responder.AnswerMessageBoxContaining(u"确定删除选中数据？", IDYES);
        CloseTips();
        dialog.OnBnClickedDelete();
        const CDlgDesktop* done = FindTip(u"删除成功！");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->m_nLevel, 0);
        EXPECT_EQ(Reissued(order),
                  (std::vector<std::pair<CString, int>>{{order + u"P0012", 1}, {order + u"P0013", 2}}));
        EXPECT_EQ(dialog.GridTickets()->GetDataRowCount(), 2);
        // Print and preview with nothing checked.
        dialog.GridTickets()->CheckAllRows(FALSE, FALSE);
        dialog.OnBnClickedPrint();
        changed = dialog.m_bTicketsChanged;
      }));
  page->OnReissueTickets();
  EXPECT_TRUE(changed);
  // The texts were collected over the whole run of the dialog. The loop asks that each appeared at
  // least once, not how often.
  const auto texts = m_responder.MessageTexts();
  for (const CString& expected : {CString(u"请输入件数后操作！"), CString(u"L 补打件数超出生产件数，生成失败！"),
                                  CString(u"确定删除选中数据？"), CString(u"请勾选数据后打印")})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected.ToUtf8();
  // Closed with 取消 after re-issuing: the page's list has them.
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 11);

  // A run that only deletes does not reload the page.
  std::unique_ptr<CStandardResult> direct(HttpPostGetResult(
      u"/order/barcode/add/bd/list",
      u"[{\"cchiMa\":\"S\",  \"nquantity\":1,  \"nseZu\":0},{\"cchiMa\":\"S\",  \"nquantity\":1,  \"nseZu\":0}]",
      u"nWeavID=" + CString(std::to_string(page->OrderId())) + u"&nPrint=0", TRUE));
  ASSERT_TRUE(direct && direct->IsSuccess());
  m_responder.AnswerDialog("CDlgReplayPaizai", IDCANCEL, Acting([&](CWnd& window) {
                             auto& dialog = dynamic_cast<CDlgReplayPaizai&>(window);
                             Check(*dialog.GridTickets(), {0});
                             m_responder.AnswerMessageBoxContaining(u"确定删除选中数据？", IDYES);
                             dialog.OnBnClickedDelete();
                           }));
  page->OnReissueTickets();
  int all = 0;
  // Four re-issued tickets less the one deleted leave 3, and with the nine original ones 12. The
  // page still showing 11 proves that it did not reload, since a reload would bring 12.
  EXPECT_EQ(Reissued(order, &all).size(), 3u);
  EXPECT_EQ(all, 12);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 11);
}

// Tells the two ways of printing apart: GenerateTickets(TRUE) prints what it has just made, while
// the print button takes the checked rows of the list.
TEST_F(ReissueDialogsE2eTest, GenerateAndPrintPrintsTheNewTicketsAndPrintTheCheckedOnesInOneJob) {
  const CString order = AddFiveCellOrder("JG-E2E-RP2");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  PlaceTemplates(*page);
  PreparePrinting();
  m_responder.AnswerDialog(
      "CDlgReplayPaizai", IDCANCEL, Acting([&](CWnd& window) {
        auto& dialog = dynamic_cast<CDlgReplayPaizai&>(window);
        Type(dialog, 0, u"S", u"2");
        // This ticket is made without printing. It is in the list but must be missing from the
        // first job, which would otherwise hold 3 rows instead of 2.
        dialog.OnBnClickedGenerate();
        // Two more printed right away: the job holds those two only.
        Type(dialog, 0, u"M", u"3");
        Type(dialog, 1, u"M", u"4");
        CloseTips();
        EXPECT_TRUE(dialog.GenerateTickets(TRUE));
        EXPECT_NE(FindTip(u"生成成功！正在打印中..."), nullptr);
        EXPECT_EQ(JobRows(), (std::vector<std::string>{"牌仔信息:2 本厂信息:1"}));
        // Three checked: one data set, one job.
        ASSERT_EQ(dialog.GridTickets()->GetDataRowCount(), 3);
        // All three tickets go into one job, so the journal grows by a single entry with three
        // rows. The labels dialog differs: it starts a job for each checked label.
        Check(*dialog.GridTickets(), {0, 1, 2});
        dialog.OnBnClickedPrint();
        EXPECT_EQ(JobRows(), (std::vector<std::string>{"牌仔信息:2 本厂信息:1", "牌仔信息:3 本厂信息:1"}));
      }));
  page->OnReissueTickets();
  EXPECT_EQ(Reissued(order).size(), 3u);
}

// Labels have their own numbers, X00001 and up, beside the P codes of the tickets. As in the
// tickets case the steps depend on each other: the codes, the number of jobs and the rows to
// delete all follow from the first four labels.
TEST_F(ReissueDialogsE2eTest, ExtraLabelsAreNumberedByTheServicePrintedPerRowAndDeletedAfterOneQuestion) {
  const CString order = AddFiveCellOrder("JG-E2E-RX1");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  CloseTips();
  page->OnReissueLabels();  // no template chosen
  EXPECT_NE(FindTip(u"烟治打印模板文件不存在！"), nullptr);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), 0);
  PlaceTemplates(*page);
  PreparePrinting();
  const CString labelTemplate = page->GetLabelTemplatePath();
  WriteIniValue(u"Printer", u"烟治.repx", u"PDF打印机",
                labelTemplate.Left(labelTemplate.ReverseFind(u'\\')) + u"PrinterInfo.ini");
  int previews = 0;
  // Closes the preview window and counts it. Returning false for other windows leaves them to the
  // answers set elsewhere, so the labels dialog still gets its own act.
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    answer.result = IDCANCEL;
    return true;
  });
  // Taken before any label is made and compared at the end: re-issued labels do not appear among
  // the page's tickets.
  const int pageRows = page->GetGridPanel()->GetDataRowCount();

  m_responder.AnswerDialog(
      "CDlgReplayXms", IDCANCEL, Acting([&](CWnd& window) {
        auto& dialog = dynamic_cast<CDlgReplayXms&>(window);
        ExpectFrameLayout(dialog);
        EXPECT_EQ(dialog.m_nWeavID, page->OrderId());
        tag_GridCtrl_TableAtrri attr;
        dialog.GroupsPanel()->GetTableAttrFromGrid(attr);
        // An ASSERT, because at() in the next line throws if the column is missing. RowNo has to
        // be in the grid's attributes yet stay hidden.
        ASSERT_EQ(attr.mapColumns.count(u"RowNo"), 1u);
        EXPECT_EQ(attr.mapColumns.at(u"RowNo").isShow, 0);

        // M 2 and L 1 in row 0, M 1 in row 1, printed right away: two jobs, the service's codes.
        Type(dialog, 0, u"M", u"2");
        Type(dialog, 0, u"L", u"1");
        Type(dialog, 1, u"M", u"1");
        CloseTips();
        // Row 0 gives one job with three labels, row 1 one job with a single label. Within row 0
        // the L label is numbered first although M was typed first: X00001 is L, X00002 and X00003
        // are M, and X00004 is the M of row 1.
        EXPECT_TRUE(dialog.GenerateLabels(TRUE));
        EXPECT_NE(FindTip(u"生成成功！正在打印中..."), nullptr);
        const std::vector<CString> codes = ReissuedLabels(page->OrderId());
        ASSERT_EQ(codes,
                  (std::vector<CString>{order + u"X00001", order + u"X00002", order + u"X00003", order + u"X00004"}));
        // A reference to the dialog's own record, so it grows with the later prints and previews.
        // It must not be used after the dialog has closed.
        const auto& jobs = dialog.PrintedJobs();
        ASSERT_EQ(jobs.size(), 2u);
        ASSERT_EQ(jobs[0].labels.size(), 3u);
        EXPECT_EQ(jobs[0].labels[0].code, codes[0]);
        EXPECT_EQ(jobs[0].labels[0].size, CString(u"L"));
        EXPECT_EQ(jobs[0].labels[0].barIndex, CString(u"001"));
        EXPECT_EQ(jobs[0].labels[2].code, codes[2]);
        ASSERT_EQ(jobs[1].labels.size(), 1u);
        EXPECT_EQ(jobs[1].labels[0].code, codes[3]);
        // Each row's data set: a 烟治单 row and 发织信息 per label, then 本厂信息.
        auto count = [](const CString& text, const char16_t* part) {
          int n = 0;
          for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1)) ++n;
          return n;
        };
        EXPECT_EQ(count(jobs[0].dataSet, u"<烟治单>"), 3);
        EXPECT_EQ(count(jobs[0].dataSet, u"<发织信息>"), 3);
        EXPECT_EQ(count(jobs[0].dataSet, u"<本厂信息>"), 1);
        EXPECT_GE(jobs[0].dataSet.Find(u"<烟治编码>" + codes[0] + u"</烟治编码>"), 0);
        EXPECT_GE(jobs[0].dataSet.Find(u"<牌号>001</牌号>"), 0);
        // Each row's data set is one job of the report library.
        EXPECT_EQ(JobRows(),
                  (std::vector<std::string>{"烟治单:3 发织信息:3 本厂信息:1", "烟治单:1 发织信息:1 本厂信息:1"}));
        EXPECT_EQ(Typed(dialog, 0, u"M"), CString());
        ASSERT_EQ(dialog.GridLabels()->GetDataRowCount(), 4);
        loom::ui::testing::SaveScreenshot(dialog, "reissue_labels");

        // Three checked: three jobs; preview: the first only; none: the box.
        Check(*dialog.GridLabels(), {0, 1, 3});
        dialog.OnBnClickedPrint();
        ASSERT_EQ(jobs.size(), 5u);
        EXPECT_EQ(jobs[4].labels.at(0).code, codes[3]);
        EXPECT_EQ(count(jobs[4].dataSet, u"<烟治单>"), 1);
        EXPECT_GE(jobs[4].dataSet.Find(u"<部位14></部位14>"), 0);
        EXPECT_EQ(JobRows().size(), 5u);
        // The preview takes the first checked label, X00001. It is added to the dialog's record as
        // the sixth entry, while the printer's journal stays at five.
        dialog.OnBnClickedPreview();
        ASSERT_EQ(jobs.size(), 6u);
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(JobRows().size(), 5u);  // a preview writes no job
        EXPECT_EQ(jobs[5].labels.at(0).code, codes[0]);
        dialog.GridLabels()->CheckAllRows(FALSE, FALSE);
        dialog.OnBnClickedPrint();
        EXPECT_EQ(jobs.size(), 6u);

        // Delete asks once for all checked; No sends nothing.
        Check(*dialog.GridLabels(), {0, 1});
        m_responder.AnswerMessageBoxContaining(u"确定删除选中数据？", IDNO);
        dialog.OnBnClickedDelete();
        EXPECT_EQ(ReissuedLabels(page->OrderId()).size(), 4u);
        Check(*dialog.GridLabels(), {0, 1});
        m_responder.AnswerMessageBoxContaining(u"确定删除选中数据？", IDYES);
        CloseTips();
        dialog.OnBnClickedDelete();
        ASSERT_NE(FindTip(u"删除成功！"), nullptr);
        EXPECT_EQ(FindTip(u"删除成功！")->m_nLevel, 0);
        EXPECT_EQ(ReissuedLabels(page->OrderId()), (std::vector<CString>{codes[2], codes[3]}));
        EXPECT_EQ(dialog.GridLabels()->GetDataRowCount(), 2);

        // The next ones number on from the label with the greatest id.
        Type(dialog, 1, u"S", u"1");
        EXPECT_TRUE(dialog.GenerateLabels(FALSE));
        EXPECT_EQ(ReissuedLabels(page->OrderId()).back(), order + u"X00005");
      }));
  page->OnReissueLabels();
  const auto texts = m_responder.MessageTexts();
  // Two deletions of two labels each were started, one answered No and one Yes. Exactly two
  // questions show that the dialog asks once per deletion and not once per label.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString(u"确定删除选中数据？")), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString(u"请勾选数据后打印")), 1);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), pageRows);
}

// Needs the frame but no order: rows, columns and records are built here and handed to the dialog.
// The two runs belong together, because the second relies on the setting the first one leaves
// behind.
TEST_F(ReissueDialogsE2eTest, TheAppendedPiecesDialogHandsBackTheEditedRowsAndRemembersTheRecordsBox) {
  ASSERT_TRUE(OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template));
  tag_GridCtrl_TableAtrri attr;
  AddTableColumn(&attr, 1, u"cChiMa", u"尺码", u"尺码", CString(), 1, 0, 100, 1, 0, 0, 18, 0, 0, CString());
  AddTableColumn(&attr, 2, u"nAddNum", u"追加件数", u"追加件数", CString(), 1, 1, 100, 1, 0, 0, 18, 0, 0, CString());
  GridTableMap rows;
  GridRowSetCell(rows[0], u"cChiMa", u"M");
  GridRowSetCell(rows[0], u"nAddNum", u"0");
  GridRowSetCell(rows[1], u"cChiMa", u"L");
  GridRowSetCell(rows[1], u"nAddNum", u"0");
  CDBAddJianshuRecordsList records;
  for (const char16_t* reason : {u"补单", u"次品"}) {
    CDBAddJianshuRecords record;
    record.cReason = reason;
    record.nAddNum = 3;
    record.cChiMa = u"M";
    records.AddCopy(record);
  }
  // With records shown, a client height of 335 gives h = 100: the entry grid is 200 high and the
  // records run from 203 to 303, after a gap of 3. Hidden, the entry grid takes 302.
  auto expectHeights = [](CDlgAddJianshu& dialog, bool shown) {
    CRect client;
    dialog.GetClientRect(&client);
    const CRect entry = Place(dialog, dialog.EntryPanel());
    EXPECT_EQ(entry.left, 1);
    EXPECT_EQ(entry.Width(), client.Width() - 2);
    if (shown) {
      const int h = (client.Height() - 35) / 3;
      EXPECT_EQ(entry.Height(), 2 * h);
      EXPECT_EQ(Place(dialog, dialog.RecordsPanel()), CRect(1, 2 * h + 3, client.Width() - 1, 3 * h + 3));
      EXPECT_TRUE(dialog.RecordsPanel()->IsWindowVisible());
    } else {
      EXPECT_EQ(entry.Height(), client.Height() - 33);
      EXPECT_FALSE(dialog.RecordsPanel()->IsWindowVisible());
    }
  };

  // First run: records hidden; shown after the box is ticked; OK hands back the edits and the reason.
  CDlgAddJianshu first(nullptr);
  first.SetRecordsAndTableAttri(rows, attr);
  first.m_pRecordsList = &records;
  m_responder.AnswerDialog("CDlgAddJianshu", IDOK, Acting([&](CWnd& window) {
                             auto& dialog = dynamic_cast<CDlgAddJianshu&>(window);
                             expectHeights(dialog, false);
                             dialog.m_checkShowRecords.SetCheck(BST_CHECKED);
                             // SetCheck changes the box without sending BN_CLICKED, so the command
                             // is sent by hand. Without it the handler would not run and the
                             // layout would stay as it was.
                             dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADD_JIANSHU_SHOW_RECORDS, BN_CLICKED), 0);
                             expectHeights(dialog, true);
                             EXPECT_EQ(dialog.RecordsPanel()->GetDataRowCount(), 2);
                             CString title;
                             dialog.RecordsPanel()->GetWindowText(title);
                             EXPECT_EQ(title, CString(u"追加件数记录"));
                             EXPECT_TRUE(dialog.EntryPanel()->SetCellText(u"4", 1, u"nAddNum"));
                             dialog.SetDlgItemText(IDC_ADD_JIANSHU_REASON, u"客户加单");
                             loom::ui::testing::SaveScreenshot(dialog, "add_jianshu");
                           }));
  ASSERT_EQ(first.DoModal(), IDOK);
  GridTableMap back;
  // Read after DoModal has returned and the grids are gone, so the edits must have been taken over
  // when OK closed the dialog. The rows come back under the keys they were given: 1 is L with the
  // typed 4, 0 is M, unchanged.
  first.GetRecords(back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back.at(1).at(u"nAddNum").m_strText, CString(u"4"));
  EXPECT_EQ(back.at(0).at(u"nAddNum").m_strText, CString(u"0"));
  EXPECT_EQ(first.m_strReason, CString(u"客户加单"));

  // Next run: the box comes back ticked; without a records list the records grid is empty;
  // Cancel hands back nothing.
  CDlgAddJianshu second(nullptr);
  second.SetRecordsAndTableAttri(rows, attr);
  m_responder.AnswerDialog("CDlgAddJianshu", IDCANCEL, Acting([&](CWnd& window) {
                             auto& dialog = dynamic_cast<CDlgAddJianshu&>(window);
                             EXPECT_EQ(dialog.m_nShowRecords, 1);
                             expectHeights(dialog, true);
                             EXPECT_EQ(dialog.RecordsPanel()->GetDataRowCount(), 0);
                             // An edit made just before Cancel, so that handing back nothing
                             // really means the edit was dropped.
                             dialog.EntryPanel()->SetCellText(u"9", 0, u"nAddNum");
                           }));
  ASSERT_EQ(second.DoModal(), IDCANCEL);
  // The map still holds the two rows of the first run. It comes back empty only because GetRecords
  // replaces its contents.
  second.GetRecords(back);
  EXPECT_TRUE(back.empty());
}

// Stops the shared service: the last case of the file.
TEST_F(ReissueDialogsE2eTest, WithoutAnAnswerTheCountsStayAndTheTicketsCountAsChanged) {
  const CString order = AddFiveCellOrder("JG-E2E-RP3");
  CDlgTabBarCodeMgn* page = OpenPage(order);
  ASSERT_NE(page, nullptr);
  PlaceTemplates(*page);
  BOOL changed = FALSE;
  m_responder.AnswerDialog("CDlgReplayPaizai", IDCANCEL, Acting([&](CWnd& window) {
                             auto& dialog = dynamic_cast<CDlgReplayPaizai&>(window);
                             Type(dialog, 0, u"S", u"2");
                             // Stopped only after the dialog is open and the count typed, since
                             // adding the order and opening the page need the service.
                             Server().Stop();
                             EXPECT_FALSE(dialog.GenerateTickets(FALSE));
                             EXPECT_EQ(Typed(dialog, 0, u"S"), CString(u"2"));
                             // Without an answer the dialog cannot tell whether the tickets were
                             // made, so it counts them as changed and keeps the typed 2. A refusal
                             // also keeps the counts but leaves the flag off.
                             changed = dialog.m_bTicketsChanged;
                           }));
  page->OnReissueTickets();
  EXPECT_TRUE(changed);
}

}  // namespace
