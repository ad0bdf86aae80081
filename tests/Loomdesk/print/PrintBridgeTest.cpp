// The print bridge against the report library module: the printer asked for once per
// template and kept beside the template folder, what reaches the library, and the library
// missing, damaged or registered later.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "ClassRegistry.h"
#include "Controls.h"
#include "DlgSetPrinter.h"
#include "Golden.h"
#include "IniFile.h"
#include "LoomreportAbi.h"
#include "PrintLoomreportOperat.h"
#include "TempFolder.h"
#include "UiHooks.h"
#include "UiTest.h"

using loom::ui::testing::ModalResponder;

namespace {

// The unregistered library and the truncated module are both expected to give this one text, so
// the bridge's message does not tell the two causes apart.
constexpr char16_t kLibraryFailure[] = u"打印库文件已损坏 或 未注册!";

// LOOMDESK_BINARY_DIR names the build root. When it is unset the path starts at the current
// directory, so the tests then have to be run from that root.
std::filesystem::path BuiltProgramFolder() {
  const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
  return std::filesystem::path(binary ? binary : ".") / "Loomdesk";
}

// Fixture giving each test its own folder with a template, printer settings and a job journal, and
// catching message boxes and tips. The library is left unregistered: a test that wants to print
// calls Register() itself, which lets others start without it.
class PrintBridgeTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ::setenv("XDG_CONFIG_HOME", folder.Disk("config").c_str(), 1);
    // Two printers with separate output folders and a default between them let a test tell a
    // chosen printer from the fallback. Register() starts a child process that inherits the
    // environment set here, so SetUp has to set it first.
    folder.Write("Loomreport.ini", "[PdfPrinters]\n" + std::string("办公室PDF=") + folder.Disk("out").string() +
                                       "\n仓库PDF=" + folder.Disk("out2").string() +
                                       "\n[Printers]\nDefault=办公室PDF\n"
                                       "[Journal]\nFile=" +
                                       folder.Disk("journal.txt").string() + "\n");
    ::setenv("LOOMREPORT_SETTINGS", folder.Disk("Loomreport.ini").c_str(), 1);
    folder.Write("Rpts/A/B.repx", loom::testing::ReadTestData("report/bill.repx"));
    templatePath = folder.Text(u"Rpts\\A\\B.repx");
    // Two 主单 records, CK1 and CK2. The preview test expects two pages from them, so adding a
    // record here changes its page count.
    dataSet = u"<NewDataSet><主单><单号>CK1</单号></主单><主单><单号>CK2</单号></主单></NewDataSet>";
    // Stands in for the message box: it records the text and whether the call came on the
    // application's thread, then takes the next scripted reply. Replies are used front to back;
    // once they run out the answer is IDOK, so a question a test did not foresee shows up only in
    // messages.
    previousBox = UiHooks::SetMessageBox([this](const CString& text, const CString&, unsigned) {
      messages.push_back(text);
      onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
      const int reply = replies.empty() ? IDOK : replies.front();
      if (!replies.empty()) replies.erase(replies.begin());
      return reply;
    });
    // Keeps text and level and drops the third argument, so tests can check how serious a tip was.
    previousTip = UiHooks::SetTip([this](const CString& text, int level, int) { tips.emplace_back(text, level); });
  }
  void TearDown() override {
    // Both hooks capture this fixture by pointer, so the earlier ones must be back before it is
    // destroyed.
    UiHooks::SetMessageBox(previousBox);
    UiHooks::SetTip(previousTip);
    ::unsetenv("LOOMREPORT_SETTINGS");
    UiTest::TearDown();
  }

  // Registers the module (the built one unless given) with the registration program.
  void Register(const std::filesystem::path& module = BuiltProgramFolder() / "Loomreport.dll") {
    // The command goes through the shell; the single quotes keep paths with spaces as one argument
    // each.
    const std::string command = "'" + (BuiltProgramFolder() / "RegAsm").string() + "' '" + module.string() +
                                "' '/tlb:" + (BuiltProgramFolder() / "Loomreport.tlb").string() + "'";
    // The assertion returns from the function on failure, which is why this helper returns void. A
    // failure here ends Register() and is recorded, but does not itself stop the calling test.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Reads the journal afresh on each call, one entry per line in the order written. A file that
  // does not exist yields no lines, so an empty result also stands for a library that was never
  // reached.
  std::vector<std::vector<std::string>> Journal() const {
    std::ifstream in(folder.Disk("journal.txt"));
    std::vector<std::vector<std::string>> jobs;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      size_t start = 0;
      // Cuts at each tab and moves start just past it. For "a", tab, tab, "b" the loop yields "a"
      // and an empty field, and the push after it adds "b", so empty fields keep their place and
      // the indexes below stay valid.
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      fields.push_back(line.substr(start));
      jobs.push_back(fields);
    }
    return jobs;
  }
  // Journal fields: time, template, printer, data set, pages, mode, option, result.
  static constexpr int kPrinter = 2, kMode = 5, kResult = 7;

  // The file lies in Rpts next to folder A and starts with that folder's name; the key is the
  // template's file name. The result is empty while nothing has been stored.
  CString StoredPrinter() const { return ReadIniValue(u"Printer", u"B.repx", folder.Text(u"Rpts\\APrinterInfo.ini")); }

  // The printer dialog: the text typed or picked into its drop-down, then the button.
  static std::function<int(CWnd&)> ChoosePrinter(const CString& name, std::vector<CString>* offered = nullptr) {
    // The handler runs later, when the dialog opens, so the name is captured by value. The list is
    // only pointed to and must outlive the dialog.
    return [name, offered](CWnd& dialog) {
      auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_PRINTER_COMBO));
      if (offered && combo) {
        // The items are read before the text is changed, so the list shows what the dialog itself
        // offered.
        for (int i = 0; i < combo->GetCount(); ++i) {
          CString item;
          combo->GetLBText(i, item);
          offered->push_back(item);
        }
      }
      // Setting the window text also allows a name that is not in the list, such as 新打印机 in the
      // dialog test.
      if (CWnd* edit = dialog.GetDlgItem(IDC_PRINTER_COMBO)) edit->SetWindowText(name);
      return 0;
    };
  }

  TempFolder folder;
  CString templatePath, dataSet;
  UiHooks::MessageBoxFn previousBox;
  UiHooks::TipFn previousTip;
  std::vector<CString> messages;
  std::vector<bool> onUiThread;
  // Answers for the coming message boxes, to be filled before the call that asks.
  std::vector<int> replies;
  std::vector<std::pair<CString, int>> tips;
};

TEST_F(PrintBridgeTest, TheFirstPrintAsksForAPrinterAndTheNextUsesTheStoredOne) {
  Register();
  CPrintLoomreportOperat bridge;
  ModalResponder responder;
  std::vector<CString> offered;
  replies = {IDYES};
  // The dialog's answer has to be in place before PrintReport, which returns only after the
  // question and the dialog are over.
  responder.AnswerDialog(u"CDlgSetPrinter", IDOK, ChoosePrinter(u"仓库PDF", &offered));
  CString printer;
  bool printed = false;
  const CString written = bridge.PrintReport(templatePath, dataSet, printer, false, nullptr, &printed);
  EXPECT_TRUE(printed);
  EXPECT_EQ(written.Right(4), CString(u".pdf")) << written.ToUtf8();  // the PDF printer's file
  EXPECT_TRUE(std::filesystem::exists(written.ToUtf8())) << written.ToUtf8();
  EXPECT_EQ(printer, CString(u"仓库PDF"));
  EXPECT_EQ(messages, (std::vector<CString>{u"该打印模板还未指定打印机，是否先设定打印机？"}));
  // The settings name 办公室PDF first, yet 仓库PDF comes first here: 仓 is U+4ED3 and 办 is U+529E, so
  // the order follows the character codes and not the settings.
  EXPECT_EQ(offered, (std::vector<CString>{u"仓库PDF", u"办公室PDF"}));  // sorted by the drop-down
  EXPECT_EQ(StoredPrinter(), CString(u"仓库PDF"));

  // The first call filled in the name. Emptying it forces the second call to find the printer
  // through the stored assignment.
  printer.Empty();
  printed = false;
  bridge.PrintReport(templatePath, dataSet, printer, false, nullptr, &printed);
  EXPECT_TRUE(printed);
  EXPECT_EQ(printer, CString(u"仓库PDF"));
  // Still the one message from the first call, so the second print asked nothing.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(responder.Count(loom::ui::ModalKind::Dialog), 1);
  const auto jobs = Journal();
  // Stops the test before jobs[1] is read if the second job is not there.
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1][kPrinter], "仓库PDF");
  EXPECT_EQ(jobs[1][kResult], "成功");
  EXPECT_TRUE(tips.empty());

  // A second template of the folder keeps its printer in the same file under its own key.
  folder.Write("Rpts/A/C.repx", loom::testing::ReadTestData("report/bill.repx"));
  CString other = folder.Text(u"Rpts\\A\\C.repx");
  replies = {IDYES};
  responder.AnswerDialog(u"CDlgSetPrinter", IDOK, ChoosePrinter(u"办公室PDF"));
  printer.Empty();
  bridge.PrintReport(other, dataSet, printer, false, nullptr, &printed);
  const CString ini = folder.Text(u"Rpts\\APrinterInfo.ini");
  EXPECT_EQ(ReadIniValue(u"Printer", u"C.repx", ini), CString(u"办公室PDF"));
  // Storing the printer for C.repx must leave the entry for B.repx in the shared file as it was.
  EXPECT_EQ(ReadIniValue(u"Printer", u"B.repx", ini), CString(u"仓库PDF"));
}

// Three ways to end up without a choice. In each the job still goes out on the default printer,
// while the caller's name and the stored assignment stay empty, so the next print can ask again.
TEST_F(PrintBridgeTest, DecliningTheQuestionOrTheDialogStoresNothingAndPrintsOnTheDefault) {
  Register();
  CPrintLoomreportOperat bridge;
  const struct {
    const char* name;
    int reply;
    int dialogButton;  // 0: no dialog
    const char16_t* typed;
  } cases[] = {
      {"No to the question", IDNO, 0, u""},
      {"dialog cancelled", IDYES, IDCANCEL, u"仓库PDF"},
      {"empty choice saved", IDYES, IDOK, u"  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModalResponder responder;
    replies = {c.reply};
    // Only the cases that answer Yes prepare a dialog; after No the count below must stay at zero.
    if (c.dialogButton) responder.AnswerDialog(u"CDlgSetPrinter", c.dialogButton, ChoosePrinter(c.typed));
    CString printer;
    bool printed = false;
    bridge.PrintReport(templatePath, dataSet, printer, false, nullptr, &printed);
    EXPECT_TRUE(printed);
    EXPECT_TRUE(printer.IsEmpty());
    EXPECT_TRUE(StoredPrinter().IsEmpty());
    // 办公室PDF is the Default entry of the settings written in SetUp, although the caller's variable
    // is still empty.
    EXPECT_EQ(Journal().back()[kPrinter], "办公室PDF");
    EXPECT_EQ(responder.Count(loom::ui::ModalKind::Dialog), c.dialogButton ? 1 : 0);
  }
}

TEST_F(PrintBridgeTest, AGivenPrinterIsUsedWithoutReadingTheAssignment) {
  Register();
  // The stored name is no configured printer. Had the bridge preferred it to the caller's, the
  // journal would not show 仓库PDF.
  WriteIniValue(u"Printer", u"B.repx", u"没有这台打印机", folder.Text(u"Rpts\\APrinterInfo.ini"));
  CPrintLoomreportOperat bridge;
  CString printer(u"仓库PDF");
  bool printed = false;
  bridge.PrintReport(templatePath, dataSet, printer, false, nullptr, &printed);
  EXPECT_TRUE(printed);
  EXPECT_EQ(Journal().back()[kPrinter], "仓库PDF");
  EXPECT_TRUE(messages.empty());
}

// The mode goes in and comes back through one pointer. Values other than 1 and 2 arrive as 0, and
// so does a null pointer: 5 is journalled as 0 and the caller's variable then reads 0 too, while 2
// stays 2.
TEST_F(PrintBridgeTest, OnlyPrintModesOneAndTwoReachTheLibrary) {
  Register();
  CPrintLoomreportOperat bridge;
  const struct {
    std::optional<int> mode;
    const char* reached;
  } cases[] = {{std::nullopt, "0"}, {0, "0"}, {1, "1"}, {2, "2"}, {5, "0"}, {-1, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reached);
    CString printer(u"办公室PDF");
    int mode = c.mode.value_or(0);
    // A case without a mode passes null instead of a pointer to 0, so both ways of giving no mode
    // are covered.
    bridge.PrintReport(templatePath, dataSet, printer, false, c.mode ? &mode : nullptr, nullptr);
    EXPECT_EQ(Journal().back()[kMode], c.reached);
    if (c.mode) {
      EXPECT_EQ(std::to_string(mode), c.reached);  // the library's value comes back
    }
  }
}

TEST_F(PrintBridgeTest, AJobThatDidNotGoOutIsReportedAndNotCounted) {
  Register();
  CPrintLoomreportOperat bridge;
  CString printer(u"没有这台打印机");
  // Starts as true so that the false expected below must have been written by the bridge.
  bool printed = true;
  const CString result = bridge.PrintReport(templatePath, dataSet, printer, false, nullptr, &printed);
  EXPECT_FALSE(printed);
  // For a failed job the returned text holds the reason where a successful PDF print returns the
  // file's path.
  EXPECT_NE(result.Find(u"打印机不存在"), -1) << result.ToUtf8();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].second, 2);
  EXPECT_NE(tips[0].first.Find(u"打印机不存在"), -1);
  // The failure is shown as a tip of level 2 only; no message box interrupts the user.
  EXPECT_TRUE(messages.empty());
}

TEST_F(PrintBridgeTest, PreviewShowsTheTemplateAndTouchesNothingElse) {
  Register();
  CPrintLoomreportOperat bridge;
  ModalResponder responder;
  int pages = 0;
  responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    // Returning false leaves any other dialog unanswered by this handler.
    if (request.className != CString(u"CLoomreportPreview")) return false;
    pages = request.widget->property("pageCount").toInt();
    answer.result = IDCANCEL;
    return true;
  });
  CString printer(u"仓库PDF");
  // Neither 7 nor the true below is a value the preview would produce by itself, so finding them
  // unchanged shows that it left the caller's variables alone.
  int mode = 7;
  bool printed = true;
  EXPECT_TRUE(bridge.PrintPreview(templatePath, dataSet, printer, true, &mode, &printed).IsEmpty());
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(printer, CString(u"仓库PDF"));
  EXPECT_EQ(mode, 7);
  EXPECT_TRUE(printed);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("Rpts/APrinterInfo.ini")));
}

// With the local setting on, the preview offers the template's printer, prints from it with the
// caller's flag and mode, and a printer changed there is kept for the template only on Yes.
TEST_F(PrintBridgeTest, WithThePrinterSettingThePreviewPrintsAndOffersToKeepAChangedPrinter) {
  Register();
  CPrintLoomreportOperat bridge;
  bridge.SetPreviewPrinterSwitch([] { return true; });
  WriteIniValue(u"Printer", u"B.repx", u"仓库PDF", folder.Text(u"Rpts\\APrinterInfo.ini"));
  ModalResponder responder;
  QString offered;
  QString pick;
  bool print = true;
  const auto answerThePreview = [&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    auto* combo = request.widget->findChild<QComboBox*>(QStringLiteral("printer"));
    auto* button = request.widget->findChild<QPushButton*>(QStringLiteral("print"));
    // Read before the pick is set, because afterwards the box would show the test's choice and not
    // the printer the preview offered.
    offered = combo ? combo->currentText() : QString();
    if (combo) combo->setCurrentText(pick);
    if (print && button) button->click();
    answer.result = IDOK;
    return true;
  };
  // The cases build on each other through the stored printer and the journal, so their order
  // matters. The first moves the assignment from 仓库PDF to 办公室PDF, the second prints on 仓库PDF but
  // declines to keep it, and the third finds 办公室PDF still stored.
  const struct {
    const char* name;
    const char16_t* pick;
    bool print;
    int reply;  // to the keep question; 0: none is asked
    const char16_t* kept;
    size_t jobs;
  } cases[] = {
      {"printed on another printer, kept", u"办公室PDF", true, IDYES, u"办公室PDF", 1},
      {"back to the other, not kept", u"仓库PDF", true, IDNO, u"办公室PDF", 2},
      {"the same printer, closed: nothing asked", u"办公室PDF", false, 0, u"办公室PDF", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    responder.AnswerWith(answerThePreview);
    messages.clear();
    replies = c.reply ? std::vector<int>{c.reply} : std::vector<int>{};
    pick = QString::fromUtf16(c.pick);
    print = c.print;
    // Taken before the preview runs, since answering Yes changes the stored name.
    const QString before = QString::fromUtf16(StoredPrinter().GetString());
    CString printer;
    int mode = 2;
    // Starts as the opposite of the expected result, so the check fails unless the bridge sets it.
    bool printed = !c.print;
    bridge.PrintPreview(templatePath, dataSet, printer, true, &mode, &printed);
    EXPECT_EQ(offered, before);
    EXPECT_EQ(printed, c.print);
    // The caller receives the printer picked in the preview even when it is not kept: the second
    // case returns 仓库PDF while 办公室PDF remains stored.
    EXPECT_EQ(printer, CString(c.pick));
    EXPECT_EQ(messages.size(), c.reply ? 1u : 0u);
    EXPECT_EQ(StoredPrinter(), CString(c.kept));
    const auto jobs = Journal();
    ASSERT_EQ(jobs.size(), c.jobs);
    // The third case prints nothing, so the last job is still the second case's, on 仓库PDF, and the
    // total stays at 2.
    EXPECT_EQ(jobs.back()[kPrinter], CString(c.print ? c.pick : u"仓库PDF").ToUtf8());
    EXPECT_EQ(jobs.back()[kMode], "2");
  }
}

TEST_F(PrintBridgeTest, TheLandscapeFlagPicksTheGridReport) {
  Register();
  CPrintLoomreportOperat bridge;
  for (const bool landscape : {true, false}) {
    ModalResponder responder;
    // Stays without a value when no preview opens, so a missing preview is not mistaken for a
    // portrait one in the false pass.
    std::optional<bool> shownLandscape;
    responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      shownLandscape = request.widget->property("landscape").toBool();
      answer.result = IDCANCEL;
      return true;
    });
    CString title(u"款式"), columns(u"<GridDataSet><Column><Name>款号</Name></Column></GridDataSet>"),
        rows(u"<GridDataSet><Row><款号>K1</款号></Row></GridDataSet>"), statistics(u"<GridStatisticSet/>"), unused;
    bridge.PrintGridReport(title, columns, rows, statistics, unused, landscape);
    EXPECT_EQ(shownLandscape, std::optional<bool>(landscape));
  }
}

// Deliberately begins without Register(). Each failing call gives one message and leaves the
// caller's mode and printed flag untouched.
TEST_F(PrintBridgeTest, AnUnregisteredLibraryIsReportedOncePerCallAndWorksOnceRegistered) {
  CPrintLoomreportOperat bridge;
  ModalResponder responder;
  CString printer(u"办公室PDF");
  int mode = 1;
  bool printed = true;
  EXPECT_TRUE(bridge.PrintReport(templatePath, dataSet, printer, false, &mode, &printed).IsEmpty());
  EXPECT_EQ(messages, (std::vector<CString>{kLibraryFailure}));
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(printed);  // left as it was
  bridge.OpenDesigner();
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_FALSE(bridge.HasReportObject());

  // The same bridge object is used on, so an earlier failure must not be remembered: the next call
  // has to look for the library again.
  Register();
  printed = false;
  bridge.PrintReport(templatePath, dataSet, printer, false, &mode, &printed);
  EXPECT_TRUE(printed);
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_TRUE(bridge.HasReportObject());
}

TEST_F(PrintBridgeTest, ADamagedModuleGivesTheSameMessage) {
  const auto damaged = folder.Disk("broken/Loomreport.dll");
  std::filesystem::create_directories(damaged.parent_path());
  // Works on a copy, because cutting the built module would break the other tests that register
  // it.
  std::filesystem::copy_file(BuiltProgramFolder() / "Loomreport.dll", damaged);
  std::filesystem::resize_file(damaged, 4096);
  // Registering the cut file must itself succeed; the damage is expected to show only when the
  // bridge goes to use the library.
  Register(damaged);
  CPrintLoomreportOperat bridge;
  CString printer(u"办公室PDF");
  bool printed = false;
  bridge.PrintReport(templatePath, dataSet, printer, false, nullptr, &printed);
  bridge.PrintPreview(templatePath, dataSet, printer, true, nullptr, nullptr);
  EXPECT_EQ(messages, (std::vector<CString>{kLibraryFailure, kLibraryFailure}));
  EXPECT_FALSE(printed);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(PrintBridgeTest, APrintFromAWorkerAsksItsQuestionOnTheUiThread) {
  Register();
  CPrintLoomreportOperat bridge;
  ModalResponder responder;
  replies = {IDYES};
  responder.AnswerDialog(u"CDlgSetPrinter", IDOK, ChoosePrinter(u"办公室PDF"));
  std::atomic<bool> done{false};
  bool printed = false;
  std::thread worker([&] {
    // The worker gets its own strings, so it shares none of the fixture's while the main thread
    // waits.
    CString printer, path = templatePath, data = dataSet;
    bridge.PrintReport(path, data, printer, false, nullptr, &printed);
    done = true;
  });
  // The wait has to come before join: the question must run on this thread, and a join here would
  // block it while the worker waits for the answer.
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.join();
  // Reading the plain bool is in order only after join, which makes the worker's write visible
  // here.
  EXPECT_TRUE(printed);
  EXPECT_EQ(onUiThread, std::vector<bool>{true});
  EXPECT_EQ(StoredPrinter(), CString(u"办公室PDF"));
}

TEST_F(PrintBridgeTest, ThePrinterDialogOffersTheNamesSortedAndReturnsWhatWasTyped) {
  // OK returns the text even if it is not an offered name, or empty if nothing was typed. Cancel
  // returns an empty name whatever was typed.
  const struct {
    int button;
    const char16_t* typed;
    const char16_t* chosen;
  } cases[] = {{IDOK, u"新打印机", u"新打印机"}, {IDOK, u"", u""}, {IDCANCEL, u"新打印机", u""}};
  for (const auto& c : cases) {
    ModalResponder responder;
    std::vector<CString> offered;
    responder.AnswerDialog(u"CDlgSetPrinter", c.button, ChoosePrinter(c.typed, &offered));
    CDlgSetPrinter dialog(nullptr);
    dialog.SetPrinterNames({u"Zebra", u"仓库", u"Brother"});
    EXPECT_EQ(dialog.DoModal(), c.button);
    EXPECT_EQ(dialog.GetPrinterName(), CString(c.chosen));
    EXPECT_EQ(offered, (std::vector<CString>{u"Brother", u"Zebra", u"仓库"}));
  }
}

// Both separators count, and the one further right wins. In C:\a/b\c.repx the backslash before
// c.repx is the cut, giving C:\a/b; stopping at the slash would give C:\a. A bare file name has no
// folder and gives an empty text.
TEST(PrintBridgePathsTest, FolderOfPathTakesTheLaterSeparator) {
  const struct {
    const char16_t *path, *folder;
  } cases[] = {{u"Rpts\\物料准备\\物料准备.repx", u"Rpts\\物料准备"},
               {u"/opt/Rpts/A/B.repx", u"/opt/Rpts/A"},
               {u"C:\\a/b\\c.repx", u"C:\\a/b"},
               {u"B.repx", u""}};
  for (const auto& c : cases) EXPECT_EQ(GetFolderOfPath(c.path), CString(c.folder)) << CString(c.path).ToUtf8();
}

}  // namespace
