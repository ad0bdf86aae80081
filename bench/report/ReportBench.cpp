// Printing tickets to a PDF printer: 500 rows on 50 pages and 1,000 rows on 100 (each row
// with texts, a Code 128 and a QR code), through the report object's Print (template read,
// data set parsed, laid out, painted, written). Then prints through the bridge: the first
// pays for loading the module, the ones after it (the benchmark loop) must not.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PrintLoomreportOperat.h"
#include "ReportEngine.h"
#include "Screenshot.h"
#include "UiHooks.h"

namespace {

namespace fs = std::filesystem;

// The heights decide the page count. 297 less two margins of 10 leaves 277, and less 17 for the
// header and 6 for the footer leaves 254, which holds ten rows of 25, so 500 rows fill 50 pages.
// The bracketed names must match the elements that Tickets writes.
const char* const kTemplate = R"(<Report>
  <Page width="210" height="297" margin="10"/>
  <PageHeader height="17"><Text x="0" y="0" w="190" h="10" size="14" bold="1" align="center">牌仔 [批次.批号]</Text></PageHeader>
  <Detail table="牌仔"><Row height="25">
    <Box x="0" y="1" w="190" h="23"/>
    <Text x="2" y="2" w="80" h="7" bold="1">[牌仔.款号] [牌仔.颜色] [牌仔.尺码]</Text>
    <Text x="2" y="10" w="80" h="7">件数 [牌仔.件数]  工序 [牌仔.工序]</Text>
    <Code128 x="85" y="2" w="75" h="20" value="[牌仔.条码]"/>
    <QRCode x="165" y="2" size="21" value="[牌仔.条码]"/>
  </Row></Detail>
  <PageFooter height="6"><PageNumber x="0" y="0" w="190" h="6" align="center"/></PageFooter>
</Report>)";

struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "loom-report-bench-XXXXXX").string();
    // mkdtemp writes the name it picks over the six X's, so it needs a writable string rather than
    // a temporary.
    path = ::mkdtemp(pattern.data());
    std::ofstream(path / "tickets.repx") << kTemplate;
    // Both benchmarks print to BenchPDF. Its entry points at the same out folder that
    // BM_TicketsToPdf removes between prints.
    std::ofstream(path / "Loomreport.ini") << "[PdfPrinters]\nBenchPDF=" << (path / "out").string() << "\n";
    ::setenv("LOOMREPORT_SETTINGS", (path / "Loomreport.ini").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
  }
  ~Folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code error;
    fs::remove_all(path, error);
  }
};

// Built on the first call, shared by both benchmarks and removed at exit. Each benchmark calls it
// before making its engine or bridge, so the environment variables are already set by then.
Folder& TheFolder() {
  static Folder folder;
  return folder;
}

// The style repeats every 37 rows, while the barcode holds the row number padded to eight digits
// and so differs in each row: row 41 gets K4 and PZ202600000041.
QString Tickets(int rows) {
  QString xml = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<NewDataSet>\n"
      "<批次><批号>P-2026-12</批号></批次>\n");
  for (int i = 0; i < rows; ++i) {
    xml += QStringLiteral(
               "<牌仔><款号>K%1</款号><颜色>藏青</颜色><尺码>XL</尺码><件数>12</件数><工序>套口</工序>"
               "<条码>PZ2026%2</条码></牌仔>\n")
               .arg(i % 37)
               .arg(i, 8, 10, QChar(u'0'));
  }
  return xml + QStringLiteral("</NewDataSet>\n");
}

void BM_TicketsToPdf(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Folder& folder = TheFolder();
  const QString data = Tickets(static_cast<int>(state.range(0)));
  const QString templatePath = QString::fromStdString((folder.path / "tickets.repx").string());
  loomreport::ReportEngine engine(nullptr);
  engine.Initialize();
  int pages = 0;
  for (auto _ : state) {
    int32_t mode = 0;
    bool printed = false;
    QString result;
    engine.Print(templatePath, data, QStringLiteral("BenchPDF"), false, mode, printed, result);
    if (!printed) state.SkipWithError(result.toStdString().c_str());
    // The clock stands still while the output is deleted, so the removal is not counted and the
    // next print does not find the previous one's files.
    state.PauseTiming();
    std::error_code error;
    fs::remove_all(folder.path / "out", error);
    state.ResumeTiming();
  }
  {
    // Print does not hand back a page count, so the report is laid out once more here, after the
    // loop has stopped the timer.
    const auto layout = engine.TemplateOf(templatePath, nullptr);
    loomreport::DataSet parsed;
    parsed.Parse(data);
    pages = loomreport::LayoutReport(layout, parsed).PageCount();
  }
  state.counters["pages"] = pages;
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TicketsToPdf)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SecondPrintThroughTheBridge(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Folder& folder = TheFolder();
  const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
  const fs::path program = fs::path(binary ? binary : ".") / "Loomdesk";
  // The single quotes keep paths with spaces whole in the shell. Registration has to succeed
  // before the bridge prints, otherwise the benchmark is skipped.
  const std::string command = "'" + (program / "RegAsm").string() + "' '" + (program / "Loomreport.dll").string() +
                              "' '/tlb:" + (program / "Loomreport.tlb").string() + "'";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("the module cannot be registered");
    return;
  }
  // Message boxes are answered with OK at once, so none can hold up an unattended run. The
  // previous handler is put back at the end.
  const auto previous = UiHooks::SetMessageBox([](const CString&, const CString&, unsigned) { return IDOK; });
  CPrintLoomreportOperat bridge;
  CString templatePath(QString::fromStdString((folder.path / "tickets.repx").string()).toStdU16String());
  CString data(Tickets(10).toStdU16String());
  const auto printOnce = [&] {
    CString printer(u"BenchPDF");
    bool printed = false;
    bridge.PrintReport(templatePath, data, printer, false, nullptr, &printed);
    return printed;
  };
  // The first print is timed by hand before the loop starts, so its cost goes to the
  // first_print_ms counter and stays out of the benchmark's own figure.
  const auto start = std::chrono::steady_clock::now();
  const bool first = printOnce();
  const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!first) state.SkipWithError("the first print did not go out");
  for (auto _ : state) {
    if (!printOnce()) state.SkipWithError("a print did not go out");
  }
  state.counters["first_print_ms"] = firstMs;
  UiHooks::SetMessageBox(previous);
}
BENCHMARK(BM_SecondPrintThroughTheBridge)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
