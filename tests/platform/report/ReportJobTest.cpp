// Print jobs of the report object: where they go, what the printed flag and the result text
// say, and what the job journal records.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinterInfo>
#include <QSettings>
#include <cstdlib>
#include <fstream>

#include "ReportEngine.h"
#include "ReportTestSupport.h"
#include "TempFolder.h"
#include "UiTest.h"

using namespace loomreport;
using namespace reporttest;
using namespace Qt::StringLiterals;

namespace {

// Sends print jobs through a ReportEngine whose settings name PDF printers with folders inside a
// temporary folder, then looks at the job's outcome, the PDFs left in those folders and the
// journal's lines. The settings file must be written and the environment variable set before the
// engine is initialised, since that is when the tests need it to pick them up. The last test
// leaves the engine aside and checks how the settings resolve a printer's folder.
class ReportJobTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Kept as a member because the default-printer test writes to the same file later.
    settingsFile = QString::fromStdString(folder.Disk("Loomreport.ini").string());
    QSettings ini(settingsFile, QSettings::IniFormat);
    ini.setValue("PdfPrinters/办公室PDF", QString::fromStdString(folder.Disk("out").string()));
    ini.setValue("PdfPrinters/Broken", QString::fromStdString(folder.Disk("broken").string()));
    // Makes this printer break off at page 2, so the three-page bill fails with its first page
    // already printed.
    ini.setValue("PdfPrinterFaults/Broken", 2);
    ini.setValue("Journal/File", QString::fromStdString(folder.Disk("journal.txt").string()));
    // ini is still alive here, so its values must be pushed to the file before the engine reads
    // it.
    ini.sync();
    ::setenv("LOOMREPORT_SETTINGS", settingsFile.toUtf8().constData(), 1);
    engine.Initialize();
  }
  // Takes the variable away again, so that later tests in this process aren't led to this test's
  // settings file.
  void TearDown() override {
    ::unsetenv("LOOMREPORT_SETTINGS");
    UiTest::TearDown();
  }

  // The three-page bill of three masters.
  static QString BillData() {
    QString xml = u"<NewDataSet>"_s;
    // The rows hold just their number, CK1 to CK3; the template gives each master a page, which
    // makes the three pages that the tests count.
    for (int i = 1; i <= 3; ++i) xml += QStringLiteral("<主单><单号>CK%1</单号></主单>").arg(i);
    return xml + u"</NewDataSet>"_s;
  }

  struct Job {
    bool printed = false;
    QString result;
  };
  // Expects kOk for failing jobs too: a job that can't be printed is told through printed and
  // result, not through the return code. The mode the engine may change is not looked at.
  Job Print(const QString& templatePath, const QString& data, const QString& printer) {
    Job job;
    int32_t mode = 0;
    EXPECT_EQ(engine.Print(templatePath, data, printer, false, mode, job.printed, job.result), kOk);
    return job;
  }

  // One string per journal line, oldest first. Before the first job there may be no file; reading
  // then ends at once and the list is empty.
  std::vector<std::string> Journal() const {
    std::ifstream in(folder.Disk("journal.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // With the error code, a folder that doesn't exist gives the end iterator instead of throwing,
  // so a printer that never wrote anything counts as 0.
  size_t PdfCount(const char* sub) const {
    std::error_code error;
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder.Disk(sub), error);
         it != std::filesystem::directory_iterator(); ++it)
      n += it->path().extension() == ".pdf";
    return n;
  }

  // Declared before the engine and therefore destroyed after it, so the engine doesn't outlive the
  // folder it was set up with.
  TempFolder folder;
  QString settingsFile;
  ReportEngine engine{nullptr};
};

TEST_F(ReportJobTest, AJobOnAPdfPrinterWritesOnePdfAndIsJournalled) {
  const Job job = Print(SampleTemplate("bill.repx"), BillData(), u"办公室PDF"_s);
  EXPECT_TRUE(job.printed);
  // An assertion, because the next line takes the folder's first entry and there has to be one.
  ASSERT_EQ(PdfCount("out"), 1u);
  const auto pdf = std::filesystem::directory_iterator(folder.Disk("out"))->path();
  // The result names the file written.
  EXPECT_EQ(std::filesystem::path(job.result.toStdString()), pdf) << job.result.toStdString();
  EXPECT_EQ(PdfPageCount(pdf), 3);
  const auto journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  // The fields are parted by tabs; 主单:3 is a table's name with its number of rows. A search is
  // used instead of a comparison because the line may hold more before the template's name.
  EXPECT_NE(journal[0].find("bill.repx\t办公室PDF\t主单:3\t3\t0\t0\t成功"), std::string::npos) << journal[0];
}

// Each row breaks one thing: the template's content, the data, the template's path, the printer's
// name or the printing itself. The same reason has to reach both the caller's result text and the
// journal.
TEST_F(ReportJobTest, FailedJobsReportTheReasonLeaveThePrintedFlagFalseAndAreJournalled) {
  const std::string notXml = folder.Disk("bad.repx").string();
  std::ofstream(notXml) << "这不是模板";
  const struct {
    QString templatePath, data, printer;
    const char* reason;
    const char* leftIn;  // no PDF may be left in this printer's folder
  } cases[] = {
      {QString::fromStdString(notXml), BillData(), u"办公室PDF"_s, "模板不是有效的XML", "out"},
      {SampleTemplate("bill.repx"), u"<NewDataSet><主单>"_s, u"办公室PDF"_s, "数据集不是有效的XML", "out"},
      {SampleTemplate("nothing-here.repx"), BillData(), u"办公室PDF"_s, "模板不存在", "out"},
      {SampleTemplate("bill.repx"), BillData(), u"没有这台打印机"_s, "打印机不存在：没有这台打印机", "out"},
      {SampleTemplate("bill.repx"), BillData(), u"Broken"_s, "打印机在第2页中断", "broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // The journal grows over the cases, so each one is measured against the count before it:
    // exactly one more line per job, failed or not.
    const size_t before = Journal().size();
    const Job job = Print(c.templatePath, c.data, c.printer);
    EXPECT_FALSE(job.printed);
    EXPECT_TRUE(job.result.contains(QString::fromUtf8(c.reason))) << job.result.toStdString();
    // For the broken printer this means that the PDF begun before page 2 must be gone; for the
    // others that none was made.
    EXPECT_EQ(PdfCount(c.leftIn), 0u);
    const auto journal = Journal();
    ASSERT_EQ(journal.size(), before + 1);
    EXPECT_NE(journal.back().find(c.reason), std::string::npos) << journal.back();
  }
}

TEST_F(ReportJobTest, AnEmptyPrinterGoesToTheDefaultPrinter) {
  // The temporary QSettings writes its change to the file when it is destroyed at the end of this
  // statement, so the Initialize that follows can read it.
  QSettings(settingsFile, QSettings::IniFormat).setValue("Printers/Default", u"办公室PDF"_s);
  engine.Initialize();
  const Job job = Print(SampleTemplate("bill.repx"), BillData(), QString());
  EXPECT_TRUE(job.printed) << job.result.toStdString();
  EXPECT_EQ(PdfCount("out"), 1u);
  // The journal must name the printer really used, not the empty name that was asked for.
  EXPECT_NE(Journal().back().find("\t办公室PDF\t"), std::string::npos);
}

TEST_F(ReportJobTest, AnEmptyPrinterWithoutADefaultFails) {
  // The engine would find the machine's own printer here, and the job might really be printed.
  if (!QPrinterInfo::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a default printer";
  const Job job = Print(SampleTemplate("bill.repx"), BillData(), QString());
  EXPECT_FALSE(job.printed);
  EXPECT_TRUE(job.result.contains(u"没有默认打印机"_s)) << job.result.toStdString();
}

// The engine keeps a parsed template and hands out the same object until the file changes, so
// comparing the pointers shows whether it was read again.
TEST_F(ReportJobTest, AChangedTemplateIsReadAgain) {
  const std::string path = folder.Disk("change.repx").string();
  // The stream is a temporary and closes at the end of the statement, so the whole text is on disk
  // before TemplateOf looks at it.
  const auto write = [&](const char* title) {
    std::ofstream(path) << "<Report><Page width=\"100\" height=\"50\" margin=\"5\"/><Band height=\"10\"><Text x=\"0\" "
                           "y=\"0\" w=\"90\" h=\"8\">"
                        << title << "</Text></Band></Report>";
  };
  write("第一版");
  const QString templatePath = QString::fromStdString(path);
  const auto first = engine.TemplateOf(templatePath, nullptr);
  EXPECT_EQ(engine.TemplateOf(templatePath, nullptr), first);  // kept while unchanged
  // The new title is longer, so the file's size differs too, even if both writes fall within one
  // tick of the file's timestamp.
  write("第二版更长的标题");
  const auto second = engine.TemplateOf(templatePath, nullptr);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->body.at(0).band->elements.at(0).content, u"第二版更长的标题"_s);
}

}  // namespace

namespace {

// A PDF printer named by a relative folder prints into the user's data folder the program names,
// never beside the program.
TEST(ReportSettingsTest, ARelativePdfFolderLiesInTheDataFolder) {
  TempFolder folder;
  // One folder is relative and one absolute; the data folder may affect the first and must leave
  // the second as it is.
  folder.Write("bin/Loomreport.ini",
               "[PdfPrinters]\nPDF打印机=打印输出\nFixed=" + folder.Disk("fixed").string() + "\n");
  const QString file = QString::fromStdString(folder.Disk("bin/Loomreport.ini").string());
  const char* before = std::getenv("LOOMDESK_DATA_ROOT");
  // Copied into a string because the pointer from getenv may no longer hold the old value once the
  // variable is set.
  const std::string saved = before ? before : "";
  ::setenv("LOOMDESK_DATA_ROOT", folder.Disk("user").c_str(), 1);
  ReportSettings settings = ReportSettings::Load(file);
  EXPECT_EQ(settings.pdfPrinters[u"PDF打印机"_s].toStdString(), folder.Disk("user/打印输出").string());
  EXPECT_EQ(settings.pdfPrinters[u"Fixed"_s].toStdString(), folder.Disk("fixed").string());
  ::unsetenv("LOOMDESK_DATA_ROOT");
  settings = ReportSettings::Load(file);
  // Without the variable, the relative folder is taken from where the settings file lies, here
  // bin.
  EXPECT_EQ(settings.pdfPrinters[u"PDF打印机"_s].toStdString(), folder.Disk("bin/打印输出").string());
  // The variable was removed above, so it needs setting again just when it existed before the
  // test.
  if (before) ::setenv("LOOMDESK_DATA_ROOT", saved.c_str(), 1);
}

}  // namespace
