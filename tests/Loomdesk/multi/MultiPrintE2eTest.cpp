// The batch pages against loomserve: the yarn totals line, 打印 through the print bridge, and
// every 更多设置 item with its check mark and effect.
#include <QVariant>
#include <QWidget>

#include "DBProcess.h"
#include "DBTransceiveRecords.h"
#include "DlgFieldSet.h"
#include "Golden.h"
#include "IniFile.h"
#include "MultiPageE2eFixture.h"
#include "PdfPrinterJournal.h"
#include "PrintLoomreportOperat.h"
#include "Screenshot.h"
#include "TempFolder.h"

namespace {

constexpr char kYarnTotals[] = "/order/trans/get/multi/stastic/data3";

// The helpers write to the service directly under the page's worker and process, so a test can
// change the yarn figures without going through the page's own save.
class MultiPrintE2eTest : public MultiSwitchesE2eTest {
 protected:
  // A fatal assertion in this helper, or in SaveRecord, leaves only the helper. The test goes on
  // and fails later at the figures that depend on the record, so look at the first failure
  // reported.
  static void PostRecord(const char16_t* path, const CString& body) {
    std::unique_ptr<CStandardResult> saved(HttpPostGetResult(path, body, CString(), TRUE));
    ASSERT_TRUE(saved && saved->IsSuccess()) << body.ToUtf8();
  }
  // A record of the worker at the page's process, as another session would have saved it.
  static void SaveRecord(CDlgTabMultiNew& page, const CString& order, int type, int pieces, double weight,
                         double waste) {
    // Type 0 is a record of pieces sent and type 1 of pieces received. The colour group, size and
    // main colour are fixed, because the totals under test are taken over the worker and the
    // order.
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = order;
    record.nSeZu = 1;
    record.cChiMa = u"S";
    record.nReceiptNum = pieces;
    record.nRecordType = type;
    record.nProcessID = page.ProcessId();
    record.cProName = page.LastProcess();
    record.cUserID = page.WorkerId();
    record.cMainClrName = u"C01";
    record.fReceiptWeight = weight;
    record.fWasteYarnWeight = waste;
    CString mesg;
    ASSERT_GT(record.RequestSave(mesg), 0) << mesg.ToUtf8();
  }
  // The texts are read whether or not their labels are shown, so a hidden line can be checked too.
  // ShownYarnLabels counts visibility separately.
  static std::vector<CString> YarnTexts(CDlgTabMultiNew& page) {
    std::vector<CString> texts;
    for (int i = 0; i < kYarnLabelCount; ++i) texts.push_back(page.YarnTotalText(i));
    return texts;
  }
  static int ShownYarnLabels(CDlgTabMultiNew& page) {
    int shown = 0;
    for (int i = 0; i < kYarnLabelCount; ++i) shown += page.YarnTotalShown(i) ? 1 : 0;
    return shown;
  }

  // The report library registered, the PDF printer "PDF打印机" assigned to the test template,
  // copied into the template folder as 收发单.repx, and a journal of the jobs.
  void PreparePrinting() {
    // Call this before a test prints. Registering the printer, copying the template and assigning
    // the printer to it belong together: the assignment is looked up by the template's file name,
    // so the name in the ini entry must equal that of the copied file.
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print), 0);
    const CString folder = CDlgTabMultiNew::TemplateFolder();
    std::filesystem::create_directories(DiskPath(folder));
    std::filesystem::copy_file(loom::testing::TestDataPath("print/multi-trans.repx"), DiskPath(folder) / "收发单.repx",
                               std::filesystem::copy_options::overwrite_existing);
    // The folder path ends in a separator. Cutting it off makes the ini file a neighbour of the
    // folder, sharing its name as a prefix, and not a file inside it.
    WriteIniValue(u"Printer", u"收发单.repx", u"PDF打印机", folder.Left(folder.GetLength() - 1) + u"PrinterInfo.ini");
  }
  // The data set and result of each job in the journal.
  std::vector<std::pair<std::string, std::string>> Jobs() const { return loom::testing::ReadPrintJobs(m_print); }
  static void ChooseTemplate(CDlgTabMultiNew& page, const CString& name) {
    // The list is filled again first so that a template copied in after the page was built can be
    // found. The name to look for has no .repx ending.
    page.FillTemplateList();
    page.TemplateCombo().SetCurSel(page.TemplateCombo().FindStringExact(-1, name));
  }

  TempFolder m_print;
};

TEST_F(MultiPrintE2eTest, TheYarnTotalsLineShowsTheWorkersYarnOnTheOrder) {
  MakeOrders(u"YT", 1);
  // Without 纱线收发: no request, the line hidden with its zero texts.
  WriteIniString(MultiSettings::SectionOf(0), u"INPUT_YARN", u"FALSE");
  // Cleared before the page opens, so the count of zero below covers everything the page asks for
  // while opening and taking the order.
  m_requests.Clear();
  CDlgTabMultiNew* page = OpenAtMachine(50, u"YT01");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(m_requests.Count(kYarnTotals), 0);
  EXPECT_EQ(ShownYarnLabels(*page), 0);
  EXPECT_EQ(page->YarnTotalText(6), CString(u"实时损耗:0%"));
  EXPECT_EQ(page->YarnTotalText(4), CString(u"剩余:0.000(千克)"));

  // The worker drew 10 kg and returned 1; 20 pieces went out, 10 came back at 3.2 kg with 0.5 waste.
  // The loss: the 9 kg kept less the 3 kg of the 10 pieces back at 0.3 kg a piece, over the 9 kg.
  const CString worker = page->WorkerId();
  for (const auto& [type, weight] : {std::pair{u"领用", u"10"}, std::pair{u"退回", u"1"}})
    PostRecord(u"/basic/test/yarn/move/insert", u"{\"cWeaveOrder\":\"YT01\",\"cUserID\":\"" + worker +
                                                    u"\",\"cColorName\":\"C01\",\"cType\":\"" + type +
                                                    u"\",\"fWeight\":" + weight + u",\"dDate\":\"2026-12-01\"}");
  SaveRecord(*page, u"YT01", 0, 20, 0.0, 0.0);
  SaveRecord(*page, u"YT01", 1, 10, 3.2, 0.5);

  page->RunMoreSetting(ID_MULTI_INPUT_YARN);
  ASSERT_TRUE(page->Settings().m_bInputYarn);
  // Turning the switch on may ask for the totals by itself. Clearing here makes the expected
  // single request belong to the explicit refresh.
  m_requests.Clear();
  page->RefreshYarnTotals();
  EXPECT_EQ(m_requests.Count(kYarnTotals), 1);
  EXPECT_EQ(ShownYarnLabels(*page), 7);
  // What is left is the yarn drawn less pieces returned, yarn returned and waste: 10 - 3.2 - 1 -
  // 0.5 = 5.3. The weight due is the 20 pieces sent at 0.3 kg, 6.0. The loss is (9 - 3) / 9 =
  // 66.67%.
  EXPECT_EQ(YarnTexts(*page),
            (std::vector<CString>{u"领纱总重量:10.000", u"收回总片重:3.200", u"退纱总重量:1.000", u"废纱总重量:0.500",
                                  u"剩余:5.300(千克)", u"应交总片重:6.000", u"实时损耗:66.67%"}));
  // Refused: the red tip with the request, the zero texts.
  CloseTips();
  RefuseNext(u"/order/trans/get/multi/stastic/data3", u"测试拒绝");
  page->RefreshYarnTotals();
  bool tipped = false;
  // The tip must begin with the request path and its order code, and carry the service's reason
  // somewhere after them, hence the comparison with 0 for the one and above 0 for the other.
  for (const CString& tip : TipTexts())
    tipped = tipped || (tip.Find(u"/order/trans/get/multi/stastic/data3?cCode=YT01") == 0 && tip.Find(u"测试拒绝") > 0);
  EXPECT_TRUE(tipped);
  EXPECT_EQ(page->YarnTotalText(0), CString(u"领纱总重量:0.000"));
  // No worker: no request.
  CloseTips();
  // A name that matches no worker leaves the worker id empty, which is the state the next refresh
  // has to handle without asking the service.
  Commit(*page, u"cUserID", u"没有这个人");
  ASSERT_TRUE(page->WorkerId().IsEmpty());
  m_requests.Clear();
  page->RefreshYarnTotals();
  EXPECT_EQ(m_requests.Count(kYarnTotals), 0);
  EXPECT_EQ(page->YarnTotalText(0), CString(u"领纱总重量:0.000"));
  page->RunMoreSetting(ID_MULTI_INPUT_YARN);
  EXPECT_EQ(ShownYarnLabels(*page), 0);
  page->Settings().m_bInputYarn = FALSE;
}

TEST_F(MultiPrintE2eTest, AReceiveOnlyProcessThatDrawsYarnShowsSixFigures) {
  // The process must exist at the service before its name is committed on the page. It draws yarn
  // but has no sending step, so a weight due for pieces sent has no meaning and label 5 is hidden,
  // with its text still set.
  CDBProcessData drawing;
  drawing.cName = u"摇粒";
  drawing.bCollarYarn = 1;
  drawing.bSendReceive = 0;
  ASSERT_GT(drawing.RequestAdd(), 0);
  // Section 1 belongs to the receive page, which is the one opened by 51 below; section 0 is the
  // send page's.
  WriteIniString(MultiSettings::SectionOf(1), u"INPUT_YARN", u"TRUE");
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  Commit(*page, u"cProName", u"摇粒");
  ASSERT_EQ(page->LastProcess(), CString(u"摇粒"));
  page->RefreshYarnTotals();
  EXPECT_EQ(ShownYarnLabels(*page), 6);
  EXPECT_FALSE(page->YarnTotalShown(5));
  EXPECT_EQ(page->YarnTotalText(5), CString(u"应交总片重:0.000"));
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_yarn");
  // Settings are written back when a page closes, so a switch left on here could carry over into a
  // page opened by a later test.
  page->Settings().m_bInputYarn = FALSE;
}

TEST_F(MultiPrintE2eTest, PrintChecksTheInputAndTheTemplateThenPrintsOrPreviews) {
  PreparePrinting();
  MakeOrders(u"PR", 2);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"PR01");
  ASSERT_NE(page, nullptr);
  ChooseTemplate(*page, u"收发单");
  Press(*page, IDC_MULTI_PRINT);
  EXPECT_TRUE(HasTip(u"无有效数据！"));
  EXPECT_TRUE(Jobs().empty());
  // A weight without pieces is no data either.
  m_responder.AnswerMessageBoxContaining(u"是否继续", IDYES);
  CommitCount(*page, 0, u"MfWeight", u"0.5");
  CloseTips();
  Press(*page, IDC_MULTI_PRINT);
  EXPECT_TRUE(HasTip(u"无有效数据！"));
  EXPECT_TRUE(Jobs().empty());
  CommitCount(*page, 0, u"MfWeight", u"0");

  // Pieces of PR01 count while PR02 is the order in hand; no template chosen.
  CommitCount(*page, 0, u"SnJianshu", u"4");
  CommitCount(*page, 0, u"MnJianshu", u"2");
  // No leaves PR01 unsaved but keeps its counts. With PR02 empty in the grid, those kept counts
  // are what gets the print past the 无有效数据 check, so that the missing template is reached.
  m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDNO);
  Commit(*page, u"cWeaveOrder", u"PR02");
  ASSERT_EQ(page->CurrentOrder(), CString(u"PR02"));
  page->TemplateCombo().SetCurSel(-1);
  CloseTips();
  Press(*page, IDC_MULTI_PRINT);
  // With nothing chosen the template name is empty, so the tip shows the folder followed directly
  // by the bare ending.
  EXPECT_TRUE(HasTip(CDlgTabMultiNew::TemplateFolder() + u".repx文件不存在！"));
  EXPECT_TRUE(Jobs().empty());

  // Back on PR01: printed on the template's printer; nothing saved, the input kept.
  m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDNO);
  Commit(*page, u"cWeaveOrder", u"PR01");
  ASSERT_EQ(page->CurrentOrder(), CString(u"PR01"));
  ChooseTemplate(*page, u"收发单");
  Press(*page, IDC_MULTI_PRINT);
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].second, "成功");
  // The work line of the order in hand, read from under details.
  EXPECT_EQ(jobs[0].first, "details:1 details.收发明细:1 本厂信息表:1 其它信息:1");
  EXPECT_EQ(page->orderInputs.count(u"PR01"), 1u);
  // The service still counts no pieces sent for PR01, which shows that printing did not save on
  // the way.
  int sent = 0, received = 0;
  CDBTransceiveRecordsData::RequestWeavProcessPieces(u"PR01", page->ProcessId(), sent, received);
  EXPECT_EQ(sent, 0);
  // The output folder is listed once by a lambda called on the spot. Exactly one PDF is expected,
  // matching the single job in the journal.
  const auto pdfs = [&] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out"))) found.push_back(entry.path());
    return found;
  }();
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string text = pdfs[0].string() + ".txt";
  // The PDF is turned into text by an external tool, so the checks see what reached the page and
  // not just what was handed to the printer. pdftotext and pdftoppm must be installed where the
  // test runs.
  ASSERT_EQ(std::system(("pdftotext '" + pdfs[0].string() + "' '" + text + "'").c_str()), 0);
  std::ifstream in(text);
  const std::string printed{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(printed.find("工序发出单"), std::string::npos) << printed;
  EXPECT_NE(printed.find("工序：横机"), std::string::npos) << printed;
  for (const char* cell : {"加工单号", "K-PR01", "藏青"})
    EXPECT_NE(printed.find(cell), std::string::npos) << cell << printed;
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -singlefile '" + pdfs[0].string() + "' '" +
                         loom::ui::testing::ScreenshotDir() + "/multi_print'")
                            .c_str()),
            0);

  // 打印前预览: the preview opens instead.
  page->RunMoreSetting(ID_MULTI_PREVIEW);
  int previews = 0;
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    // Returning false declines other dialogs, so only the preview is counted and answered here.
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    loom::ui::testing::SaveScreenshot(request.widget, "multi_print_preview");
    answer.result = IDCANCEL;
    return true;
  });
  Press(*page, IDC_MULTI_PRINT);
  EXPECT_EQ(previews, 1);
  // The journal still holds the one earlier job: a preview that is cancelled sends nothing to the
  // printer.
  EXPECT_EQ(Jobs().size(), 1u);
  page->RunMoreSetting(ID_MULTI_PREVIEW);
}

TEST_F(MultiPrintE2eTest, ThePrintDataSetCarriesTheYarnWithTheOrdersNeed) {
  PreparePrinting();
  WriteIniString(MultiSettings::SectionOf(0), u"INPUT_YARN", u"TRUE");
  CDlgTabMultiNew* page = OpenAtMachine(50, u"M01");
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->YarnGrid()->GetDataRowCount(), 1);
  CommitCount(*page, 0, u"MnJianshu", u"10");
  CommitPanelCell(page->YarnGrid(), 0, u"fWeight", u"1.5");
  // The typed count and yarn weight are moved into the kept input explicitly, because
  // BuildYarnPrintData is called directly below and not by way of 打印.
  ASSERT_TRUE(page->CheckAndKeepCurrentOrder());
  // The expected requirement is asked from the service instead of being written as a constant, so
  // it follows the test data. It is formatted to four decimals, as the data set prints it.
  std::unique_ptr<CStandardResult> need(
      HttpGetResult(u"/order/trans/get/multi/yarn/print/data",
                    HttpQueryParam(u"cCode", u"M01") + HttpQueryParam(u"cUserID", page->WorkerId()), TRUE, u""));
  ASSERT_TRUE(need && need->ParseData() && need->GetDataArray() > 0);
  ASSERT_EQ(need->GetItemString(0, u"cSehao"), CString(u"C01"));
  CString yuji;
  yuji.Format(u"%.4f", need->GetItemDouble(0, u"fYuji"));

  const struct {
    const char* name;
    BOOL pieceWork;
    int mode;
  } cases[] = {{"piece work", TRUE, 0}, {"not piece work", FALSE, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CString dataSet;
    ASSERT_TRUE(page->BuildYarnPrintData(u"张三", u"横机", c.pieceWork, dataSet));
    EXPECT_NE(dataSet.Find(u"<收发明细>"), -1);
    EXPECT_NE(dataSet.Find(u"<尺码2件数>10</尺码2件数>"), -1);
    // The position is passed on to the later searches, so a matching element in the colour rows
    // ahead of it cannot satisfy a yarn check. For work that is not piece work the element must be
    // absent, and the yarn checks are skipped.
    const int yarn = dataSet.Find(u"<纱线明细>");
    EXPECT_EQ(yarn != -1, c.pieceWork == TRUE);
    if (yarn == -1) continue;
    EXPECT_NE(dataSet.Find(u"<色号>C01</色号>", yarn), -1);
    EXPECT_NE(dataSet.Find(u"<当前发出>1.5000</当前发出>", yarn), -1);
    EXPECT_NE(dataSet.Find(u"<总需求量>" + yuji + u"</总需求量>", yarn), -1);
    EXPECT_NE(dataSet.Find(u"<累计发量>0.0000</累计发量>", yarn), -1);
  }

  // Printed on the send/receive template: the work line and the yarn line are on the page.
  CString dataSet, printer;
  ASSERT_TRUE(page->BuildYarnPrintData(u"张三", u"横机", TRUE, dataSet));
  CString path = CDlgTabMultiNew::TemplateFolder() + u"收发单.repx";
  CPrintLoomreportOperat::GetInstance()->PrintReport(path, dataSet, printer, false, nullptr, nullptr);
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].second, "成功");
  // Three yarn rows are printed although a weight was typed only in the first: yarn of the order
  // without an issue is listed as well.
  EXPECT_EQ(jobs[0].first, "details:1 details.收发明细:1 details.纱线明细:3 本厂信息表:1 其它信息:1");
  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out"))) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string text = pdfs[0].string() + ".txt";
  // The layout option keeps the columns of a line side by side in the text, unlike the plain
  // extraction used for the colour rows.
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdfs[0].string() + "' '" + text + "'").c_str()), 0);
  std::ifstream in(text);
  const std::string printed{std::istreambuf_iterator<char>(in), {}};
  for (const std::string& cell : std::vector<std::string>{"M01", "色号", "C01", "1.5000", yuji.ToUtf8()})
    EXPECT_NE(printed.find(cell), std::string::npos) << cell << printed;
  std::filesystem::create_directories(loom::ui::testing::ScreenshotDir());
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -singlefile '" + pdfs[0].string() + "' '" +
                         loom::ui::testing::ScreenshotDir() + "/multi_print_yarn'")
                            .c_str()),
            0);
  page->Settings().m_bInputYarn = FALSE;
}

TEST_F(MultiPrintE2eTest, EveryMoreSettingsItemFlipsItsSettingAndCheckMark) {
  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  MultiSettings& s = page->Settings();
  const struct {
    UINT id;
    BOOL MultiSettings::*setting;
  } flips[] = {{ID_MULTI_INPUT_YARN, &MultiSettings::m_bInputYarn},
               {ID_MULTI_IGNORE_SIZE, &MultiSettings::m_bIgnoreSize},
               {ID_MULTI_INPUT_WEIGHT, &MultiSettings::m_bInputWeight},
               {ID_MULTI_PRINT_WHEN_SAVE, &MultiSettings::m_bPrintWhenSave},
               {ID_MULTI_PREVIEW, &MultiSettings::m_bPreviewBeforePrint},
               {ID_MULTI_MACHINE_WEIGHT, &MultiSettings::m_bUseMachineWeight},
               {ID_MULTI_AUTO_ASSIGNEE, &MultiSettings::m_bAutoChangeAssignee},
               {ID_MULTI_AUTO_KEYBOARD, &MultiSettings::m_bAutoChangeKeyboard}};
  for (const auto& f : flips) {
    SCOPED_TRACE(f.id);
    // Two rounds test both directions of each switch and put it back where it started, so the
    // later parts of this test begin from the page's original settings.
    for (int round = 0; round < 2; ++round) {
      const BOOL before = s.*f.setting;
      page->RunMoreSetting(f.id);
      EXPECT_EQ(s.*f.setting, !before);
      EXPECT_EQ(page->IsMenuChecked(f.id), s.*f.setting);
    }
  }
  const UINT unknown = 4242;
  // An id that belongs to no menu item has to be ignored without harm.
  page->RunMoreSetting(unknown);

  // 不分尺码 and 录入重量 reshape the count grid.
  int column = -1;
  page->RunMoreSetting(ID_MULTI_IGNORE_SIZE);
  EXPECT_EQ(page->CountHeaderGroups().front().caption, CString(u"不分尺码"));
  page->RunMoreSetting(ID_MULTI_IGNORE_SIZE);
  EXPECT_EQ(page->CountHeaderGroups().front().caption, CString(u"S"));
  ASSERT_TRUE(s.m_bInputWeight);
  page->RunMoreSetting(ID_MULTI_INPUT_WEIGHT);
  // GetFieldColumn returns false when the grid has no such column. Turning 录入重量 off also has to
  // drop weighing after a scan, in the settings and in the ticket list alike, since there is no
  // column left to take the weight.
  EXPECT_FALSE(page->CountGrid()->GetFieldColumn(column, u"MfWeight"));
  EXPECT_FALSE(s.m_bScanWeight);
  EXPECT_FALSE(page->ActiveTicketList().ScanWeight());
  // 扫码后称重 ticked in the ticket list: 录入重量 checked, the weight columns back.
  page->ActiveTicketList().SetScanWeight(TRUE, TRUE);
  Press(*page, 4458);
  EXPECT_TRUE(s.m_bInputWeight);
  EXPECT_TRUE(s.m_bScanWeight);
  EXPECT_TRUE(page->IsMenuChecked(ID_MULTI_INPUT_WEIGHT));
  EXPECT_TRUE(page->CountGrid()->GetFieldColumn(column, u"MfWeight"));

  // 使用上机工序收发重量 follows into its check box.
  page->RunMoreSetting(ID_MULTI_MACHINE_WEIGHT);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_MULTI_MACHINE_WEIGHT), static_cast<UINT>(BST_CHECKED));

  // Hiding the count grid closes the ticket-list frame and unchecks 条码记录; showing it again
  // leaves it unchecked and 使用上机工序收发重量 as it was.
  ASSERT_TRUE(s.m_bShowBarCode);
  page->RunMoreSetting(ID_MULTI_SHOW_COUNT_GRID);
  // The frame and check box are looked at only after pending events have run, since showing and
  // hiding may not be finished when RunMoreSetting returns.
  PumpEvents();
  EXPECT_FALSE(s.m_bShowCountGrid);
  EXPECT_FALSE(s.m_bShowBarCode);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_MULTI_BARCODE_RECORD), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_FALSE(page->TicketListFrame().IsWindowVisible());
  // With the count grid hidden the ticket list moves from its separate frame into the page itself;
  // showing the grid again takes it back out.
  EXPECT_TRUE(page->EmbeddedTicketList().IsWindowVisible());
  page->RunMoreSetting(ID_MULTI_SHOW_COUNT_GRID);
  PumpEvents();
  EXPECT_TRUE(s.m_bShowCountGrid);
  EXPECT_FALSE(s.m_bShowBarCode);
  EXPECT_FALSE(page->EmbeddedTicketList().IsWindowVisible());
  EXPECT_TRUE(s.m_bUseMachineWeight);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_MULTI_MACHINE_WEIGHT), static_cast<UINT>(BST_CHECKED));
  page->RunMoreSetting(ID_MULTI_MACHINE_WEIGHT);

  // Without a speech voice 收发提示音 stays off, with its tip.
  for (BOOL before : {TRUE, FALSE}) {
    theApp().m_sysSet.sys_AudioTip = before;
    CloseTips();
    page->RunMoreSetting(ID_MULTI_SOUND);
    EXPECT_FALSE(theApp().m_sysSet.sys_AudioTip);
    EXPECT_FALSE(page->IsMenuChecked(ID_MULTI_SOUND));
    EXPECT_TRUE(HasTip(u"初始化声音配置失败，将关闭声音设置"));
  }
}

TEST_F(MultiPrintE2eTest, TheKeyboardSwitchIsStoredAtOnceTheOthersAtClose) {
  // Both entries are set to FALSE first, so that one flip has to give TRUE and the moment it
  // reaches the ini file can be seen.
  WriteIniString(kAutoKeyboardSection, u"AUTO_CHANGE_KEYBOARD", u"FALSE");
  WriteIniString(MultiSettings::SectionOf(0), u"PRINT_WHEN_SAVE", u"FALSE");
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  page->RunMoreSetting(ID_MULTI_AUTO_KEYBOARD);
  page->RunMoreSetting(ID_MULTI_PRINT_WHEN_SAVE);
  EXPECT_EQ(Ini(kAutoKeyboardSection, u"AUTO_CHANGE_KEYBOARD"), CString(u"TRUE"));
  EXPECT_EQ(Ini(MultiSettings::SectionOf(0), u"PRINT_WHEN_SAVE"), CString(u"FALSE"));
  View().CloseTabs(0);
  PumpEvents();
  EXPECT_EQ(Ini(MultiSettings::SectionOf(0), u"PRINT_WHEN_SAVE"), CString(u"TRUE"));
  // The ini entries outlive the page, so they are set back for tests that run afterwards.
  WriteIniString(kAutoKeyboardSection, u"AUTO_CHANGE_KEYBOARD", u"FALSE");
  WriteIniString(MultiSettings::SectionOf(0), u"PRINT_WHEN_SAVE", u"FALSE");
}

TEST_F(MultiPrintE2eTest, FieldSettingsRebuildTheInputRowsOnlyOnOk) {
  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  const struct {
    int answer;
    int extraLists;
  } cases[] = {{IDCANCEL, 0}, {IDOK, 1}};
  int cancelled = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    m_responder.AnswerDialog(u"CDlgFieldSet", c.answer, [](CWnd& dialog) {
      EXPECT_EQ(static_cast<CDlgFieldSet&>(dialog).GetScreenIndex(), kMultiRecvFieldTable);
      return 0;
    });
    m_requests.Clear();
    page->RunMoreSetting(ID_MULTI_FIELD_SETTINGS);
    const int lists = m_requests.Count("TableName=MultiRecv");
    if (cancelled < 0) cancelled = lists;
    EXPECT_EQ(lists, cancelled + c.extraLists);
    // The order and process already entered must survive in both cases, also when OK has rebuilt
    // the rows they stand in.
    EXPECT_EQ(page->InputGrid().GetInputValue(u"cWeaveOrder"), CString(u"M01"));
    EXPECT_EQ(page->InputGrid().GetInputValue(u"cProName"), CString(u"横机"));
  }
}

}  // namespace
