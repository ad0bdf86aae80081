// Targets: VelkHelper_GetStep within 30 ms a call and StoreHelpTip within 100 ms on a tips file
// of 500 pages x 40 items (each call reads the whole file; a store writes it whole).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "HelpData.h"
#include "HelpFile.h"
#include "TiporaApi.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 500;
constexpr int kItems = 40;

// A data root with the program's tips file, made once.
struct TipsRoot {
  fs::path root;
  HelpTipContext context;
  TipsRoot() {
    // The process id keeps runs side by side apart; the folder is cleared first in case an earlier
    // process with the same id left one.
    root = fs::temp_directory_path() / ("tipora-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "帮助文件" / "提示");
    fs::create_directories(root / "用户文件" / "订单");
    ::setenv("LOOMDESK_DATA_ROOT", root.c_str(), 1);
    BuildHelpFilePath(context, CString::FromUtf8((root / "帮助文件" / "提示").string()), u"Loomdesk");
    CHelpParentDataList list;
    for (int p = 0; p < kPages; ++p) {
      auto page = std::make_unique<CHelpParentData>();
      // Pages are 1000 to 1499, and each repeats the item ids 33000 to 33039, so a tip is
      // identified only by page and item together.
      page->m_strParentId.Format(u"%d", 1000 + p);
      for (int i = 0; i < kItems; ++i) {
        auto item = std::make_unique<CHelpSubData>();
        item->m_strSubId.Format(u"%d", 33000 + i);
        item->m_listExplain.AddTail(u"说明");
        item->m_listStep.AddTail(
            u"第一步：打开加工单页面，选择款号。\n第二步：填写数量后点击[保存]。\n[视频] 操作.mp4 [打开]");
        page->m_listSubs.AddTail(item.release());
      }
      list.AddTail(page.release());
    }
    SaveHelpFile(list, context.strFilePath);
  }
  ~TipsRoot() { fs::remove_all(root); }
};

TipsRoot& Root() {
  static TipsRoot root;
  return root;
}

void BM_GetStepOnTheLastPage(benchmark::State& state) {
  // Called for its effect alone: the tips file must exist before the timed calls, which are given
  // the program's name but no path.
  Root();
  for (auto _ : state) {
    // Asks for page 1499, item 33039, the last entry written, so a search from the front has to
    // pass all the others.
    CString step = VelkHelper_GetStep(u"Loomdesk", 1000u + kPages - 1, 33000u + kItems - 1);
    benchmark::DoNotOptimize(step);
    if (step.IsEmpty()) state.SkipWithError("no tip found");
  }
}
BENCHMARK(BM_GetStepOnTheLastPage)->Unit(benchmark::kMillisecond);

void BM_StoreHelpTip(benchmark::State& state) {
  // A copy, so the ids set here do not reach the context the other benchmarks share. Page 1250 and
  // item 33020 lie halfway through the file.
  HelpTipContext context = Root().context;
  context.strParentId = u"1250";
  context.strSubId = u"33020";
  for (auto _ : state) {
    if (!StoreHelpTip(context, u"说明", u"改过的提示")) state.SkipWithError("store failed");
  }
}
BENCHMARK(BM_StoreHelpTip)->Unit(benchmark::kMillisecond);

// Splits a store's cost in two: argument 0 times only loading, into a fresh list each pass, and
// argument 1 only saving the list loaded before the loop.
void BM_LoadAndSaveApart(benchmark::State& state) {
  const CString path = Root().context.strFilePath;
  CHelpParentDataList list;
  LoadHelpFile(list, path);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      CHelpParentDataList again;
      LoadHelpFile(again, path);
    } else if (!SaveHelpFile(list, path)) {
      state.SkipWithError("save failed");
    }
  }
}
BENCHMARK(BM_LoadAndSaveApart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
