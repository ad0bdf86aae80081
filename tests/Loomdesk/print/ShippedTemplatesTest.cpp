// The shipped bill and order-sheet templates with the data sets the builders write (their golden
// files): each one previewed and printed through the print bridge onto a PDF printer, every
// binding of the template found in the data set, and the first page kept as a screenshot.
#include <gtest/gtest.h>

#include <QVariant>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Golden.h"
#include "PrintLoomreportOperat.h"
#include "TempFolder.h"
#include "UiHooks.h"
#include "UiTest.h"

using loom::ui::testing::ModalResponder;

namespace {

// Root for the program, its data and the screenshots; without LOOMDESK_BINARY_DIR the paths are
// relative to the current directory.
std::filesystem::path BinaryDir() {
  const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
  return std::filesystem::path(binary ? binary : ".");
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so
// the first test asserts that a template exists before it reads the bindings, or the loop over
// them would have nothing to check.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "[table.column]" bindings of a template.
std::set<std::string> Bindings(const std::string& repx) {
  std::set<std::string> found;
  // Neither part may hold a bracket and the table part may hold no dot, so the split falls at the
  // first dot: "[a.b.c]" gives table "a" and column "b.c". Bracketed text without a dot is no
  // binding.
  const std::regex field(R"(\[([^\].\[]+)\.([^\]\[]+)\])");
  // Collecting into a set checks a binding once, however often the template repeats it.
  for (auto it = std::sregex_iterator(repx.begin(), repx.end(), field); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str() + "." + (*it)[2].str());
  return found;
}

// Gives the print bridge settings of its own: one PDF printer whose output lands in the temp
// folder, where the tests find the file by listing the directory.
class ShippedTemplatesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ::setenv("XDG_CONFIG_HOME", folder.Disk("config").c_str(), 1);
    // The printer name here must match the one the tests pass to the bridge, and its value is the
    // "out" folder that the tests empty and scan.
    folder.Write("Loomreport.ini",
                 "[PdfPrinters]\n办公室PDF=" + folder.Disk("out").string() + "\n[Printers]\nDefault=办公室PDF\n");
    ::setenv("LOOMREPORT_SETTINGS", folder.Disk("Loomreport.ini").c_str(), 1);
    // Registers the report library before a bridge is created. The paths stand in single quotes
    // for the shell, and a non-zero exit status ends the set-up, so the test body does not run.
    const auto program = BinaryDir() / "Loomdesk";
    const std::string command = "'" + (program / "RegAsm").string() + "' '" + (program / "Loomreport.dll").string() +
                                "' '/tlb:" + (program / "Loomreport.tlb").string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Answers message boxes with IDNO so that none waits for a user; the hook that was there is
    // kept for TearDown.
    previousBox = UiHooks::SetMessageBox([](const CString&, const CString&, unsigned) { return IDNO; });
  }
  // The hook and the environment variable belong to the whole process, so they are undone here or
  // they would reach the tests that run next.
  void TearDown() override {
    UiHooks::SetMessageBox(previousBox);
    ::unsetenv("LOOMREPORT_SETTINGS");
    UiTest::TearDown();
  }

  TempFolder folder;
  UiHooks::MessageBoxFn previousBox;
};

TEST_F(ShippedTemplatesTest, EachBuildersDataSetPrintsWithItsTemplate) {
  const struct {
    const char* dataSet;
    const char* templatePath;  // under the template store
    const char* screenshot;
    // Listing a binding here skips both lookups for it, so an entry belongs here only when the
    // builder really leaves the column out.
    std::set<std::string> unbound;  // bindings this builder's data set does not write
  } cases[] = {
      {"print/order-sheet.golden.xml", "发织单/加工单.repx", "print_order_sheet", {}},
      {"print/stock-in-loomserve.golden.xml", "出入库管理/入库单.repx", "print_stock_in", {}},
      {"print/ship-simple.golden.xml", "收发货管理/发货简易.repx", "print_ship_simple", {}},
      {"print/stock-bill.golden.xml", "出入库管理/出库单.repx", "print_stock_bill", {}},
      {"print/return-bill-loomserve.golden.xml", "收发货管理/退货单.repx", "print_return_bill", {}},
      // The page's bill names its columns its own way: no running number, no arrears.
      {"print/page-bill.golden.xml", "收发货管理/发货单.repx", "print_page_bill", {"子单.序号", "主单.累计欠款"}},
      {"print/ticket-sheet.golden.xml", "牌仔管理/牌仔.repx", "ticket_sheet", {}},
      {"print/label-ticket.golden.xml", "烟治管理/烟治条码.repx", "label_sheet", {}},
      {"print/label-ticket.golden.xml", "烟治管理/烟治二维码.repx", "label_sheet_qr", {}},
  };
  const auto store = BinaryDir() / "data" / "运行库" / "订单模块" / "Rpts";
  const auto screenshots = BinaryDir() / "screenshots";
  std::filesystem::create_directories(screenshots);
  CPrintLoomreportOperat bridge;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templatePath);
    const auto templateFile = store / c.templatePath;
    ASSERT_TRUE(std::filesystem::exists(templateFile)) << templateFile;
    const std::string xml = loom::testing::ReadTestData(c.dataSet);
    const std::regex sizeCell(R"(子表\.尺码\d+的.*)");  // only sizes a colour group has get a cell
    // Holds the template against the raw XML text: "子单.序号" is split at its first dot and looked up
    // as the opening tags "<子单>" and "<序号>". Expectations are used here, so one run reports each
    // missing name.
    for (const std::string& binding : Bindings(ReadFile(templateFile))) {
      if (c.unbound.count(binding) || std::regex_match(binding, sizeCell)) continue;
      const std::string table = binding.substr(0, binding.find('.'));
      const std::string column = binding.substr(binding.find('.') + 1);
      EXPECT_NE(xml.find("<" + table + ">"), std::string::npos) << binding;
      EXPECT_NE(xml.find("<" + column + ">"), std::string::npos) << binding;
    }
    CString path(templateFile.string()), data(xml), printer(u"办公室PDF");
    ModalResponder responder;
    int pages = 0;
    // Has to be installed before PrintPreview, which is modal. Returning false leaves other
    // windows to the responder's own handling. The page count starts at 0, so a preview that never
    // opens fails the check after the call.
    responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      if (request.className != CString(u"CLoomreportPreview")) return false;
      pages = request.widget->property("pageCount").toInt();
      answer.result = IDCANCEL;
      return true;
    });
    bridge.PrintPreview(path, data, printer, false, nullptr, nullptr);
    EXPECT_GE(pages, 1);

    // The temp folder is shared by the cases of the loop; emptying it after the preview and before
    // the print leaves this print's PDF as the one the scan below can find.
    std::filesystem::remove_all(folder.Disk("out"));
    std::filesystem::create_directories(folder.Disk("out"));
    // Starts false, so a bridge that returns without reporting success stops the test here, before
    // a file is looked for.
    bool printed = false;
    const CString written = bridge.PrintReport(path, data, printer, false, nullptr, &printed);
    ASSERT_TRUE(printed);
    std::filesystem::path pdf;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Disk("out")))
      if (entry.path().extension() == ".pdf") pdf = entry.path();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(std::filesystem::path(written.ToUtf8()), pdf);  // the result names the file written
    // With -singlefile pdftoppm writes one page, puts no page number in the name and appends
    // ".png" itself; the name is therefore passed without the extension and checked with it.
    const std::string command =
        "pdftoppm -png -r 70 -singlefile '" + pdf.string() + "' '" + (screenshots / c.screenshot).string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(screenshots / (std::string(c.screenshot) + ".png")));
  }
}

// Goes the whole way from data set to paper and back: print to PDF, turn the page into a picture,
// read the picture with zbarimg and look for the expected codes in its output.
TEST_F(ShippedTemplatesTest, ThePrintedCodesDecodeToTheTicketAndLabelCodes) {
  const struct {
    const char* templatePath;  // under the template store
    const char* dataSet;
    std::vector<const char*> codes;
  } cases[] = {
      {"牌仔管理/牌仔.repx", "print/ticket-sheet.golden.xml", {"JG1-0001", "JG1-0002", "JG404-0001"}},
      {"烟治管理/烟治条码.repx", "print/label-ticket.golden.xml", {"JG1X00001", "JG1-2026-00002", "JG1-2026-M-00003"}},
      {"烟治管理/烟治二维码.repx",
       "print/label-ticket.golden.xml",
       {"JG1X00001", "JG1-2026-00002", "JG1-2026-M-00003"}},
  };
  CPrintLoomreportOperat bridge;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templatePath);
    // Removes the PDF of the case before, which the directory scan could otherwise pick up again.
    std::filesystem::remove_all(folder.Disk("out"));
    std::filesystem::create_directories(folder.Disk("out"));
    const auto templateFile = BinaryDir() / "data" / "运行库" / "订单模块" / "Rpts" / c.templatePath;
    CString path(templateFile.string()), data(loom::testing::ReadTestData(c.dataSet)), printer(u"办公室PDF");
    bool printed = false;
    bridge.PrintReport(path, data, printer, false, nullptr, &printed);
    ASSERT_TRUE(printed);
    std::filesystem::path pdf;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Disk("out")))
      if (entry.path().extension() == ".pdf") pdf = entry.path();
    ASSERT_FALSE(pdf.empty());
    const auto image = folder.Disk("codes");
    // Rendered at 300 dpi, against 70 for the screenshots, because the decoder needs enough pixels
    // for each bar or module.
    ASSERT_EQ(std::system(("pdftoppm -png -r 300 -singlefile '" + pdf.string() + "' '" + image.string() + "'").c_str()),
              0);
    const auto decoded = folder.Disk("codes.txt");
    // The exit status is not checked: if nothing is decoded the shell still creates the text file,
    // and the empty text fails the lookups below. With --raw the output holds the data without the
    // symbology name before it.
    std::system(("zbarimg -q --raw '" + image.string() + ".png' > '" + decoded.string() + "'").c_str());
    const std::string codes = ReadFile(decoded);
    // A substring search, so neither the order in which the codes are decoded nor further codes on
    // the page matter.
    for (const char* code : c.codes) EXPECT_NE(codes.find(code), std::string::npos) << code;
  }
}

}  // namespace
