// The colour import of 1,000 new colour numbers (each with one of five suppliers) against loomserve
// through the request layer, as the import dialog's worker runs it: records saved per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DBGridFieldSet.h"
#include "DBSupplierMgn.h"
#include "HttpsTestItem.h"
#include "ImportRun.h"
#include "TempFolder.h"
#include "XlsxFixture.h"
#include "testing/LoomserveProcess.h"

namespace {

using namespace loom::excel::testing;
// Times whole runs of the colour import against one local server process. The login and the field
// settings come first, because the column map is built from those settings. Each iteration then
// prepares a new workbook and a job with its path, the column map, the factory and the supplier
// list while the clock is paused, so that RunColourImport alone is timed.
constexpr int kRows = 1000;

loomserve::testing::LoomserveProcess& Server() {
  static loomserve::testing::LoomserveProcess server;
  return server;
}

// The run number is part of every colour number, so a later iteration does not repeat the numbers
// of an earlier one: run 2, row 7 gives R2-7 with supplier 导入纱厂2, as 7 % 5 = 2.
std::string WorkbookOfRun(int run) {
  std::vector<FixtureRow> sheet{{Text("色号"), Text("颜色"), Text("供应商"), Text("单价")}};
  for (int r = 0; r < kRows; ++r)
    sheet.push_back({Text("R" + std::to_string(run) + "-" + std::to_string(r)), Text("灰"),
                     Text("导入纱厂" + std::to_string(r % 5)), Number("12.5")});
  static const TempFolder folder;  // this run's own, removed at exit
  const std::string path = folder.Disk("colours.xlsx").string();
  std::filesystem::remove(path);
  if (!WriteXlsx(path, sheet)) std::abort();
  return path;
}

void BM_ImportThousandColours(benchmark::State& state) {
  auto& server = Server();
  // Static, so the login is made once per process and its result is kept for later calls.
  static const bool loggedIn = httpstest::UseLocalServiceAndLogin(
      server.Port(), server.CaCertPath(), server.FactoryCode(), server.AdminUser(), server.AdminPassword());
  if (!loggedIn) {
    state.SkipWithError("login refused");
    return;
  }
  CDBGridFieldSetList settings;
  if (!settings.RequestList(u"ColorInfo")) {
    state.SkipWithError("no field settings");
    return;
  }
  int run = 0;
  ImportCounts counts;
  for (auto _ : state) {
    state.PauseTiming();
    ColourImportJob job;
    job.path = CString(WorkbookOfRun(++run));
    job.columns = BuildImportColumnMap(settings);
    job.factory = CString(server.FactoryCode());
    job.suppliers = std::make_shared<CDBSupplierMgnList>();
    job.suppliers->RequestList();
    ImportRun notes(nullptr);
    state.ResumeTiming();
    counts = RunColourImport(job, notes);
  }
  if (counts.saved != kRows) state.SkipWithError("not every row was saved");
  // The rate multiplies by the iterations: two of them count as 2,000 records over the elapsed
  // wall-clock time.
  state.counters["records/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportThousandColours)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
