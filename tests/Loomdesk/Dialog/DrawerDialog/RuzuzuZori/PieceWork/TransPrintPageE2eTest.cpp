// 收发明细's printing through the program's frame (tab 201) against loomserve, onto the PDF
// printer with the job journal: one job per worker in ascending id, the preview of the first,
// the merged layouts, the template and selection refusals before any request, a worker whose set
// fails left out and named, and the order's main picture on the printed page.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DBProcess.h"
#include "DBTransceiveRecords.h"
#include "DlgDesktop.h"
#include "DlgWeightReceiveSearch.h"
#include "FileHelpers.h"
#include "Folders.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "ModalResponder.h"
#include "PdfPrinterJournal.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "Screenshot.h"
#include "SmallDialogs.h"
#include "TransPrintSource.h"

namespace {

namespace fs = std::filesystem;

// Prints checked transceive records from the real page and judges the outcome from outside: the
// printer's journal, the text of the PDFs, the tips on screen and the requests in the log. The
// fixture registers the printer and puts these templates where the page looks for them; a test
// then makes records through the service, opens the page, chooses a template, checks rows and
// prints. The journal and the log grow through a test, so a later step compares against a count
// taken before it.
const char16_t* const kTemplates[] = {u"收发明细.repx",       u"按加工单合并.repx", u"按款号颜色合并.repx",
                                      u"按款号员工合并.repx", u"按款号合并.repx",   u"按款号颜色员工合并.repx"};

// The service's lookups, failing for one worker's month totals.
class FailingLookups : public TransServicePrintLookups {
 public:
  // The current time is handed to the base as its date.
  FailingLookups(const CString& factory, const CString& failFor)
      : TransServicePrintLookups(factory, CTime::GetCurrentTime()), m_failFor(failFor) {}
  // The exception leaves from the middle of building one worker's set; other workers get the
  // service's real total.
  long long MonthTotal(const CString& userId, const CString& state, const CString& process) override {
    if (userId == m_failFor) throw std::runtime_error("查询中断");
    return TransServicePrintLookups::MonthTotal(userId, state, process);
  }

 private:
  CString m_failFor;
};

class TransPrintPageE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  // A fatal assertion here skips the test body, but TearDown still runs, so the log sink is
  // removed either way.
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    google::AddLogSink(&m_log);
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print), 0);
    // The templates the build puts beside the program, beside this test program.
    const fs::path shipped = loom::testing::BuildFolder() / "Loomdesk" / "Rpts" / "工序收发";
    // The templates go under the running module's folder, and the tips quote this same path, so
    // tests build their expected texts from m_folder.
    m_folder = GetModuleFolderPath(u"Rpts\\工序收发\\");
    fs::create_directories(DiskPath(m_folder));
    for (const char16_t* name : kTemplates) {
      ASSERT_TRUE(fs::exists(shipped / CString(name).ToUtf8())) << CString(name).ToUtf8();
      fs::copy_file(shipped / CString(name).ToUtf8(), DiskPath(m_folder) / CString(name).ToUtf8(),
                    fs::copy_options::overwrite_existing);
      // Cutting the trailing backslash makes the file name continue the folder's name: the
      // settings go to 工序收发PrinterInfo.ini beside the folder, not inside it.
      WriteIniValue(u"Printer", name, u"PDF打印机", m_folder.Left(m_folder.GetLength() - 1) + u"PrinterInfo.ini");
    }
  }
  // The log keeps a bare pointer to m_log, so the sink must be taken out before the fixture's
  // members are destroyed.
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    CloseTips();
    RuzuzuZoriFrameE2eFixture::TearDown();
  }

  // Makes one order with records on a single day from 2026-03-01; workers is a comma-separated
  // list of user ids.
  static void MakeHistory(const CString& prefix, int tickets, const CString& workers) {
    std::unique_ptr<CStandardResult> made(HttpGetResult(
        u"/basic/test/trans/history",
        HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", 1) + HttpQueryParam(u"tickets", tickets) +
            HttpQueryParam(u"processes", CString(u"横机")) + HttpQueryParam(u"workers", workers) +
            HttpQueryParam(u"days", 1) + HttpQueryParam(u"from", CString(u"2026-03-01")),
        FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  // The text travels as a pointer inside the LPARAM, so it must stay valid during the call; the
  // tests pass literals. Gives null when tab 201 is not the expected page.
  CDlgWeightReceiveSearch* Open(const char16_t* text) {
    auto* page = dynamic_cast<CDlgWeightReceiveSearch*>(OpenTab(201, reinterpret_cast<LPARAM>(text)));
    if (page) page->MoveWindow(0, 0, 1400, 700);
    QCoreApplication::processEvents();
    return page;
  }
  // A name missing from the list is added first, which lets a test select a template that has no
  // file on disk.
  static void ChooseTemplate(CDlgWeightReceiveSearch& page, const CString& name) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(IDC_TRANS_SEARCH_TEMPLATE));
    if (combo->FindStringExact(-1, name) < 0) combo->AddString(name);
    combo->SetCurSel(combo->FindStringExact(-1, name));
  }
  // Tips stay open until CloseTips, so a test that wants the latest one reads the back of this
  // list.
  static std::vector<CString> Tips() {
    std::vector<CString> texts;
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
    return texts;
  }
  // Reads the journal afresh at each call and returns all jobs since the test began, not just
  // those of the last print.
  std::vector<std::pair<std::string, std::string>> Jobs() const { return loom::testing::ReadPrintJobs(m_print); }
  // The PDFs written, oldest first, and the worker line of each.
  std::vector<fs::path> Pdfs() const {
    std::vector<fs::path> pdfs;
    // Without an output folder there are simply no PDFs, not an error.
    if (!fs::exists(m_print.Disk("out"))) return pdfs;
    for (const auto& entry : fs::directory_iterator(m_print.Disk("out")))
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    // A directory is listed in no particular order, so the write time stands in for the order in
    // which the jobs were printed.
    std::sort(pdfs.begin(), pdfs.end(),
              [](const fs::path& a, const fs::path& b) { return fs::last_write_time(a) < fs::last_write_time(b); });
    return pdfs;
  }
  // The text goes to a file such as a.pdf.txt, whose extension keeps it out of Pdfs(). A failed
  // conversion gives an empty string, so a search for a worker or order then fails the test.
  static std::string PdfText(const fs::path& pdf) {
    const std::string text = pdf.string() + ".txt";
    if (std::system(("pdftotext -layout '" + pdf.string() + "' '" + text + "'").c_str()) != 0) return {};
    std::ifstream in(text);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The checked rows' worker ids, ascending and distinct.
  static std::vector<std::string> Workers(CDlgWeightReceiveSearch& page) {
    GridTableMap rows;
    page.GetGridPanel()->GetCheckedRowsData(rows);
    std::vector<std::string> ids;
    // The grouping is keyed by user id, so several records of one worker give one entry, in the
    // order of the keys.
    for (const auto& [user, records] : TransStaffGroupingOfRows(rows)) ids.push_back(user.ToUtf8());
    return ids;
  }

  RequestLogSink m_log;
  loom::ui::testing::ModalResponder m_responder;
  // Receives the printer's journal and, under "out", its PDFs; being a member, it starts fresh for
  // each test.
  TempFolder m_print;
  CString m_folder;
};

TEST_F(TransPrintPageE2eTest, EachWorkerIsOneJobInAscendingIdAndThePreviewShowsTheFirst) {
  MakeHistory(u"TQ", 6, u"zhangsan,lisi,wangwu");
  CDlgWeightReceiveSearch* page = Open(u"TQ");
  ASSERT_NE(page, nullptr);
  ChooseTemplate(*page, u"收发明细.repx");
  page->GetGridPanel()->CheckAllRows(TRUE, FALSE);
  const auto workers = Workers(*page);
  // This order matters below, where the PDF at index i is expected to name the worker at index i.
  ASSERT_EQ(workers, (std::vector<std::string>{"lisi", "wangwu", "zhangsan"}));

  // The log has been counting since SetUp, so the requests made while opening the page are
  // subtracted.
  const int lists = m_log.Count("/order/trans/get/list");
  page->PrintRecords(FALSE);
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(m_log.Count("/order/trans/get/list") - lists, 1);  // every month total in one request
  for (const auto& [dataSet, result] : jobs) {
    EXPECT_EQ(result, "成功");
    EXPECT_NE(dataSet.find("本厂信息:1"), std::string::npos) << dataSet;
  }
  const auto pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 3u);
  for (size_t i = 0; i < pdfs.size(); ++i)
    EXPECT_NE(PdfText(pdfs[i]).find("(" + workers[i] + ")"), std::string::npos) << workers[i];
  // The month totals and orders were asked once per print, not once per line.
  EXPECT_EQ(m_log.Count("/basic/factory/info"), 1);

  // Preview: one window, the first worker's set.
  int previews = 0;
  // Answers the preview window alone and returns false for other dialogs; cancelling closes it
  // without printing, so the journal must still hold three jobs.
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    answer.result = IDCANCEL;
    return true;
  });
  page->RunMoreCommand(ID_TRANS_PREVIEW);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(Jobs().size(), 3u);

  // Merged by order: a set per worker; merged by style: one.
  const struct {
    // The rows of three workers give three jobs in view 1, but a single job in views 4 and 5.
    int view;
    const char16_t* templateName;
    size_t jobs;
  } merges[] = {{1, u"按加工单合并.repx", 3}, {4, u"按款号合并.repx", 1}, {5, u"按款号颜色员工合并.repx", 1}};
  for (const auto& merge : merges) {
    page->ToggleMerge(merge.view);
    ChooseTemplate(*page, merge.templateName);
    // The merged layouts' shipped styles select one row; a user's style may check many.
    tag_GridCtrl_TableAtrri attr;
    // Reads the grid's present attributes and changes one, so the rest of the layout survives;
    // multiple selection has to be on before all rows are checked.
    page->GetGridPanel()->GetTableAttrFromGrid(attr);
    attr.isMultiRowSelect = 1;
    page->GetGridPanel()->SetTableAttrEx(attr, 2);
    page->GetGridPanel()->ReloadGrid(TRUE);
    page->GetGridPanel()->CheckAllRows(TRUE, FALSE);
    const size_t before = Jobs().size();
    page->PrintRecords(FALSE);
    EXPECT_EQ(Jobs().size() - before, merge.jobs) << merge.view;
    // Toggling the same view again switches the merge off, so the next case starts from the
    // unmerged list.
    page->ToggleMerge(merge.view);
  }
}

// Each refusal must leave exactly its own tip as the latest one, with no factory or list request
// and no job in the journal.
TEST_F(TransPrintPageE2eTest, TheTemplateIsCheckedBeforeTheRowsAndNoRowAsksForOne) {
  MakeHistory(u"TR", 2, u"zhangsan");
  CDlgWeightReceiveSearch* page = Open(u"TR");
  ASSERT_NE(page, nullptr);
  page->GetGridPanel()->CheckAllRows(TRUE, FALSE);
  const struct {
    const char16_t* templateName;  // null: an empty combo box
    bool check;
    CString tip;
  } cases[] = {
      {u"不存在.repx", true, m_folder + u"不存在.repx文件不存在！"},
      {nullptr, true, m_folder + u"文件不存在！"},
      {u"收发明细.repx", false, u"请先勾选订单数据"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip.ToUtf8());
    CloseTips();
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(IDC_TRANS_SEARCH_TEMPLATE));
    if (c.templateName)
      ChooseTemplate(*page, c.templateName);
    else
      combo->ResetContent();
    page->GetGridPanel()->CheckAllRows(c.check, FALSE);
    // Counted after the rows are checked, so that just the print command's own requests can make a
    // difference.
    const int factory = m_log.Count("/basic/factory/info"), lists = m_log.Count("/order/trans/get/list");
    page->RunMoreCommand(ID_TRANS_PRINT);
    const auto tips = Tips();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), c.tip);
    EXPECT_EQ(m_log.Count("/basic/factory/info"), factory);
    EXPECT_EQ(m_log.Count("/order/trans/get/list"), lists);
    EXPECT_TRUE(Jobs().empty());
  }
}

// Of lisi, wangwu and zhangsan the middle one fails, which shows that the workers after a failure
// are still printed and the order is kept.
TEST_F(TransPrintPageE2eTest, AWorkerWhoseSetFailsIsLeftOutAndNamedInARedTip) {
  MakeHistory(u"TS", 6, u"zhangsan,lisi,wangwu");
  CDlgWeightReceiveSearch* page = Open(u"TS");
  ASSERT_NE(page, nullptr);
  ChooseTemplate(*page, u"收发明细.repx");
  page->GetGridPanel()->CheckAllRows(TRUE, FALSE);
  // The page is given a function that makes the lookups, not a finished object.
  page->SetPrintLookups([] { return std::make_unique<FailingLookups>(theApp().g_factoryCode, CString(u"wangwu")); });
  page->PrintRecords(FALSE);
  EXPECT_EQ(Jobs().size(), 2u);
  const auto pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 2u);
  EXPECT_NE(PdfText(pdfs[0]).find("(lisi)"), std::string::npos);
  EXPECT_NE(PdfText(pdfs[1]).find("(zhangsan)"), std::string::npos);
  const auto tips = Tips();
  ASSERT_FALSE(tips.empty());
  EXPECT_NE(tips.back().Find(u"(wangwu) 的打印数据生成失败"), -1) << tips.back().ToUtf8();
}

// Both orders have a receipt by the same worker, so they end up in one print set, where the two
// picture elements can be compared side by side.
TEST_F(TransPrintPageE2eTest, TheOrdersMainPictureIsPrintedAndAnEscapingNameGivesNone) {
  // Two orders: one with its picture in the local picture library, one whose name leaves it.
  const std::pair<const char*, const char*> orders[] = {{"TPIC1", "main.png"}, {"TPIC2", "../x.jpg"}};
  for (const auto& [number, picture] : orders) {
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(
        u"/order/mgn/add",
        CString::FromUtf8(
            std::string(R"({"rd":{"cWeaveOrder":")") + number + R"(","cKuanhao":"K-PIC","cMainPic":")" + picture +
            R"(","cCusName":"杭州丝路服饰","nTotalQuantity":10,"nQuantityPerPack":10,"isChecked":1},"details":[]})"),
        CString(), TRUE));
    ASSERT_TRUE(added && added->IsSuccess()) << (added ? added->mesg.ToUtf8() : "");
    CDBProcessList processes;
    processes.RequestList(0);
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = CString::FromUtf8(number);
    record.nProcessID = processes.FindByName(u"横机")->ID;
    record.cProName = u"横机";
    record.nRecordType = 1;
    record.cUserID = u"zhangsan";
    record.nSeZu = 1;
    record.cChiMa = u"M";
    record.cMainClrName = u"C01";
    // Each of the two orders gets 8 pieces, which gives the month total of 16 expected below.
    record.nReceiptNum = 8;
    record.fReceiptWeight = 2.4;
    record.fUnitGongJia = 0.5;
    CString message;
    ASSERT_GT(record.RequestSave(message), 0) << message.ToUtf8();
  }
  // The file is created before the page opens, under the order's own folder in the library. The
  // data set is expected to hold this path as written here, not its DiskPath form.
  const CString picture = GetUserOrderFolder() + u"发织单库\\TPIC1\\图片文件\\main.png";
  fs::create_directories(DiskPath(picture).parent_path());
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  ASSERT_TRUE(image.save(QString::fromStdString(DiskPath(picture).string()), "PNG"));

  CDlgWeightReceiveSearch* page = Open(u"TPIC");
  ASSERT_NE(page, nullptr);
  ChooseTemplate(*page, u"收发明细.repx");
  page->GetGridPanel()->CheckAllRows(TRUE, FALSE);
  GridTableMap rows;
  ASSERT_EQ(page->GetGridPanel()->GetCheckedRowsData(rows), 2);
  // Builds the sets directly so their text can be inspected; the real print follows further down.
  // One worker means one set.
  const TransPrintSets sets = page->BuildDetailPrintDataSets(TransStaffGroupingOfRows(rows));
  ASSERT_EQ(sets.texts.size(), 1u);
  const std::string text = sets.texts[0].ToUtf8();
  // Starts from the order's number and takes the next picture element after it, both tags
  // included, so the other order's picture is not picked up. This needs the number to come before
  // the picture in a record.
  const auto lineOf = [&](const std::string& order) {
    const size_t at = text.find("<加工单号>" + order + "</加工单号>");
    const size_t picture = text.find("<主图>", at);
    const std::string end = "</主图>";
    return text.substr(picture, text.find(end, picture) + end.size() - picture);
  };
  EXPECT_EQ(lineOf("TPIC1"), "<主图>" + picture.ToUtf8() + "</主图>");
  EXPECT_EQ(lineOf("TPIC2"), "<主图></主图>");
  // Both receipts of this month, from the one request of every month total.
  EXPECT_NE(text.find("<本月累计数量>本月收货累计：16</本月累计数量>"), std::string::npos) << text;

  page->PrintRecords(FALSE);
  const auto pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_NE(PdfText(pdfs[0]).find("TPIC1"), std::string::npos);
  // Leaves an image of the first page, trans_print.png at 70 dpi, in the screenshot folder;
  // -singlefile keeps a page number out of the name.
  fs::create_directories(loom::ui::testing::ScreenshotDir());
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -singlefile '" + pdfs[0].string() + "' '" +
                         loom::ui::testing::ScreenshotDir() + "/trans_print'")
                            .c_str()),
            0);
}

}  // namespace
