// A size chart of 300 parts x 20 sizes: FillGrid, CollectGrid and a paste of the whole block
// (target: each well under 100 ms); one reset of 20 schemes with 6,000 rows in all on loomserve
// (target: within 200 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CodePage.h"
#include "HttpsTestItem.h"
#include "LoomdeskApp.h"
#include "SizeChartGrid.h"
#include "UiTest.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

// Builds one size chart in memory and on a real grid window, then times filling, collecting and
// pasting it, and separately times a scheme reset against a local service. The benchmarks reach
// the same fixture through Shared(), which makes the windows and chart on first use. The grid's
// contents carry over from one benchmark to the next, so those that need a filled grid fill it
// themselves before their timed loop. main closes the windows after the run.
constexpr int kParts = 300;
constexpr int kSizes = 20;
constexpr int kSchemes = 20;

CString Size(int s) { return CString(u"码") + CString(std::to_string(s)); }
CString Part(int p) { return CString(u"部位") + CString(std::to_string(p)); }

struct Fixture {
  std::unique_ptr<loomserve::testing::LoomserveProcess> server;
  CWnd owner;
  CSizeChartGrid grid;
  CSizeMgnData scheme;
  SizeChartState state;
  std::string block;  // the whole chart as pasted text
};

Fixture fixture;
// Set once Shared() has begun, so CloseWindows does nothing when no benchmark ran, for instance
// under a filter that matches none.
bool made = false;

Fixture& Shared() {
  // The static initialiser runs the lambda once; the library calls each benchmark function several
  // times, and later calls reuse the windows and chart.
  static bool ready = [] {
    made = true;
    Fixture& f = fixture;
    loom::ui::testing::TestApplication();
    f.owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1280, 800), nullptr, 0);
    f.owner.ShowWindow(SW_SHOW);
    CSizeChartGrid::Options options;
    options.firstCaption = u"部位/尺码";
    options.remarkCaption = u"尺码说明";
    f.grid.CreateOver(&f.owner, options);
    f.grid.MoveWindow(0, 0, 1280, 800);
    f.scheme.cName = u"大方案";
    CSchemeChart chart(f.scheme);
    for (int s = 0; s < kSizes; ++s) {
      f.state.m_dictSizes.push_back(Size(s));
      f.scheme.m_sizes.push_back(Size(s));
    }
    std::u16string text;
    for (int p = 0; p < kParts; ++p) {
      f.scheme.m_parts.emplace_back(Part(p), u"说明");
      text += Part(p).str();
      for (int s = 0; s < kSizes; ++s) {
        // Chart values step by a half per size while the pasted text steps by one: part 10, size 4
        // is 12.0 in the chart and 14 in the block.
        chart.AddRow(Part(p), Size(s), p + s * 0.5, u"说明");
        text += u"\t" + CString(std::to_string(p + s)).str();
      }
      text += u"\r\n";
    }
    // The block is kept as code page 936 bytes, one CRLF line per part: its name, then 20
    // tab-separated values.
    f.block = Utf16ToCodePage(text, 936);
    BuildPartOrder(f.state.m_partOrder, &f.scheme);
    return true;
  }();
  (void)ready;
  return fixture;
}

void BM_FillGrid(benchmark::State& state) {
  Fixture& f = Shared();
  CSchemeChart chart(f.scheme);
  for (auto _ : state) f.grid.FillGrid(chart, f.scheme.m_sizes, f.state);
  state.counters["rows"] = f.grid.GetRowCount();
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_CollectGrid(benchmark::State& state) {
  Fixture& f = Shared();
  CSchemeChart source(f.scheme);
  f.grid.FillGrid(source, f.scheme.m_sizes, f.state);
  CSizeMgnData target;
  // Collecting goes into a copy, so the shared scheme stays as the other benchmarks expect it.
  target.CopyAll(&f.scheme);
  CSchemeChart chart(target);
  for (auto _ : state)
    if (!f.grid.CollectGrid(chart, target.m_sizes)) state.SkipWithError("refused");
  state.counters["rows"] = target.m_rows.GetCount();
}
BENCHMARK(BM_CollectGrid)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PasteWholeBlock(benchmark::State& state) {
  Fixture& f = Shared();
  CSchemeChart chart(f.scheme);
  f.grid.FillGrid(chart, f.scheme.m_sizes, f.state);
  for (auto _ : state) {
    // The selection returns to the first cell before each paste, so that every iteration starts
    // from the same place; splitting the text is timed too.
    f.grid.SetCurSel(CBCGPGridItemID(0, 0));
    if (!f.grid.PasteCells(SplitPastedText(f.block), f.state)) state.SkipWithError("not pasted");
  }
}
BENCHMARK(BM_PasteWholeBlock)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ResetTwentySchemes(benchmark::State& state) {
  Fixture& f = Shared();
  // The service starts only when this benchmark first runs and is kept for its later repetitions.
  if (!f.server) {
    f.server = std::make_unique<loomserve::testing::LoomserveProcess>();
    httpstest::UseLocalServiceAndLogin(f.server->Port(), f.server->CaCertPath(), f.server->FactoryCode(),
                                       f.server->AdminUser(), f.server->AdminPassword());
  }
  CSizeMgnList schemes;
  for (int k = 0; k < kSchemes; ++k) {
    const CString name = CString(u"方案") + CString(std::to_string(k));
    CDBSizeScheme::RequestAdd(name);
    auto scheme = std::make_unique<CSizeMgnData>();
    scheme->cName = name;
    CSchemeChart chart(*scheme);
    // 300 rows a scheme, each part and size pair once: r = 47 gives part 2, size 7, and r ends at
    // part 14, size 19.
    for (int r = 0; r < 6000 / kSchemes; ++r) chart.AddRow(Part(r / kSizes), Size(r % kSizes), r, CString());
    schemes.AddTail(scheme.release());
  }
  CDBSizeSchemeDataList rows;
  CString empty;
  CollectSchemeRows(rows, schemes, CString(f.server->FactoryCode()), empty);
  for (auto _ : state)
    if (!rows.RequestReset()) state.SkipWithError("the reset failed");
  state.counters["rows"] = rows.GetCount();
}
BENCHMARK(BM_ResetTwentySchemes)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The windows go while the test application still stands: at exit it is gone before them.
void CloseWindows() {
  if (!made) return;
  fixture.grid.DestroyWindow();
  fixture.owner.DestroyWindow();
  fixture.server.reset();
}

}  // namespace

// Written out instead of BENCHMARK_MAIN because CloseWindows has to run between the last benchmark
// and the exit.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  CloseWindows();
  benchmark::Shutdown();
  return 0;
}
