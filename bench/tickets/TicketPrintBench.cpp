// Printing bundle tickets and their garment labels to a PDF printer through the print bridge with
// the shipped templates: 500 tickets on 50 sheets of 10, and 100 tickets' label sets of 10
// labels each, one report job per ticket. The share of the run spent building the data sets is
// reported beside the time (the counts the service is sent are not part of this run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBProductInfo.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavSize.h"
#include "LabelDataSet.h"
#include "PrintLoomreportOperat.h"
#include "Screenshot.h"
#include "TicketDataSet.h"
#include "UiHooks.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What both benchmarks need once per process: a scratch folder with the printer settings, the
// template folder and the registered report library. The destructor removes the scratch folder at
// exit.
struct Setup {
  fs::path folder;
  fs::path templates;
  bool registered = false;
  Setup() {
    // mkdtemp writes the folder's final name over the six X's, so the pattern has to be a
    // modifiable string.
    std::string pattern = (fs::temp_directory_path() / "loom-ticket-print-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    // The temporary stream is closed at the end of this statement, so the settings are complete on
    // disk before anything reads them. BenchPDF is the printer name that Print passes on.
    std::ofstream(folder / "Loomreport.ini") << "[PdfPrinters]\nBenchPDF=" << (folder / "out").string() << "\n";
    ::setenv("LOOMREPORT_SETTINGS", (folder / "Loomreport.ini").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // Without the variable, the build folder is taken to be the current directory.
    const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
    const fs::path build(binary ? binary : ".");
    templates = build / "data" / "运行库" / "订单模块" / "Rpts";
    const fs::path program = build / "Loomdesk";
    // The single quotes keep paths with spaces together in the shell. Output is thrown away, so
    // the exit status is the only result.
    const std::string command = "'" + (program / "RegAsm").string() + "' '" + (program / "Loomreport.dll").string() +
                                "' '/tlb:" + (program / "Loomreport.tlb").string() + "' >/dev/null";
    registered = std::system(command.c_str()) == 0;
  }
  ~Setup() {
    // With an error code remove_all reports a failure instead of throwing, which would be fatal in
    // a destructor; a folder that cannot be removed is left behind.
    std::error_code error;
    fs::remove_all(folder, error);
  }
};

// Built on the first call, which both benchmarks make before their timed loop, so registering the
// library is not measured.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Numbers start at 1: the first ticket is JG-BENCHP0001 with index 001, the 500th JG-BENCHP0500
// with index 500. Sizes alternate L, M, the two sizes the chart in Inputs has measures for.
// release() gives each ticket up to the list.
void FillTickets(CDBBarCodeRdMgn_VList& tickets, int count) {
  for (int i = 0; i < count; ++i) {
    auto ticket = std::make_unique<CDBBarCodeRdMgn_VData>();
    ticket->ID = i + 1;
    ticket->cWeaveOrder = u"JG-BENCH";
    ticket->cBarCode.Format(u"JG-BENCHP%04d", i + 1);
    ticket->cBarIndex.Format(u"%03d", i + 1);
    ticket->cMainClrName = u"C01";
    ticket->cMainClrInfo = u"藏青";
    ticket->cMatchClrName = u"C02,C03";
    ticket->cChiMa = i % 2 ? u"M" : u"L";
    ticket->nQuantity = 10;
    tickets.AddTail(ticket.release());
  }
}

// The order carries the same number as the tickets from FillTickets, which is how the two are
// matched. The colour list stays empty. The label sources keep pointers into this object, so it
// must outlive them.
struct Inputs {
  CDBFactoryListData factory;
  CDBViewWeavingOrderList orders;
  CDBColorInfoDataList colours;
  CDBWeavSizeList sizeChart;
  std::map<CString, CString> staff{{u"U01", u"李娟"}};
  Inputs() {
    factory.cName = u"演示针织厂";
    auto order = std::make_unique<CDBViewWeavingOrderData>();
    order->cWeaveOrder = u"JG-BENCH";
    order->cKuanhao = u"K-01";
    orders.AddTail(order.release());
    for (const char16_t* size : {u"M", u"L"}) {
      auto measure = std::make_unique<CDBWeavSizeDatas>();
      measure->cSize = size;
      measure->cPosition = u"衣长";
      measure->fData = 62.5;
      sizeChart.AddTail(measure.release());
    }
  }
};

bool Print(CPrintLoomreportOperat& bridge, const fs::path& templateFile, CString dataSet) {
  CString path(templateFile.string()), printer(u"BenchPDF");
  // Starts as false and is changed only through the pointer given to the bridge, so a job that
  // never reports success counts as not printed.
  bool printed = false;
  bridge.PrintReport(path, dataSet, printer, false, nullptr, &printed);
  return printed;
}

void BM_FiveHundredTicketsOnSheetsOfTen(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Setup& setup = TheSetup();
  if (!setup.registered) return state.SkipWithError("the report library cannot be registered");
  Inputs in;
  CDBBarCodeRdMgn_VList tickets;
  FillTickets(tickets, 500);
  CPrintLoomreportOperat bridge;
  double building = 0, total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    // Index of the sheet's first ticket, moved on by each sheet's size: 0, 10, 20 and so on up to
    // 490.
    int first = 0;
    for (int size : TicketSheetSizes(500, 10)) {
      CDBBarCodeRdMgn_VList sheet;
      CopyTicketRange(tickets, first, size, sheet);
      first += size;
      // The clock for the share starts after the tickets are copied to the sheet, so the copying
      // counts in the total but not as building.
      const auto built = Clock::now();
      const CString dataSet = BuildTicketPrintDataSet(in.factory, in.staff, sheet, in.orders);
      building += std::chrono::duration<double>(Clock::now() - built).count();
      if (!Print(bridge, setup.templates / "牌仔管理" / "牌仔.repx", dataSet))
        state.SkipWithError("a sheet did not go out");
    }
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  // For example, 2 s of building in a run of 20 s gives 10. The test avoids dividing by zero when
  // no time was recorded.
  state.counters["build_share_percent"] = total > 0 ? 100 * building / total : 0;
}
// One pass is already 50 print jobs, so the count is fixed instead of letting the library choose
// how often to repeat it.
BENCHMARK(BM_FiveHundredTicketsOnSheetsOfTen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LabelSetsOfHundredTicketsOfTenLabels(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Setup& setup = TheSetup();
  if (!setup.registered) return state.SkipWithError("the report library cannot be registered");
  Inputs in;
  CDBBarCodeRdMgn_VList tickets;
  FillTickets(tickets, 100);
  // Holds addresses, not copies: all of them point into the Inputs object above, which lives until
  // the function returns.
  LabelDataSetSources sources;
  sources.factory = &in.factory;
  sources.staffNames = &in.staff;
  sources.colours = &in.colours;
  sources.order = in.orders.FindByWeaveOrder(u"JG-BENCH");
  sources.sizeChart = &in.sizeChart;
  CPrintLoomreportOperat bridge;
  double building = 0, total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) {
      const CDBBarCodeRdMgn_VData& ticket = *tickets.GetAtIndex(i);
      CDBProductInfoList labels;
      for (int piece = 0; piece < 10; ++piece) {
        auto label = std::make_unique<CDBProductInfo>();
        // Ids run on across tickets so that no label repeats: ticket 0 has 0 to 9 and ticket 99
        // has 990 to 999. The code is one higher than the id, so the last label is JG-BENCHX01000.
        label->ID = i * 10 + piece;
        label->cProductCode.Format(u"JG-BENCHX%05d", i * 10 + piece + 1);
        labels.AddTail(label.release());
      }
      // Making the labels above is left out of the building share, though it is part of the total.
      const auto built = Clock::now();
      const CString dataSet = BuildTicketLabelDataSet(ticket, labels, sources);
      building += std::chrono::duration<double>(Clock::now() - built).count();
      if (!Print(bridge, setup.templates / "烟治管理" / "烟治条码.repx", dataSet))
        state.SkipWithError("a label set did not go out");
    }
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["build_share_percent"] = total > 0 ? 100 * building / total : 0;
}
BENCHMARK(BM_LabelSetsOfHundredTicketsOfTenLabels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
