// What a page pays when it opens: GetTableAttr of a table of 57 columns whose
// user file exists (read, build the default, merge, write back).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "GridCtrlTableAttributeOp.h"

namespace {

const char16_t* const kKey = u"XmlConfigWeavingOrderSearch_ForBF";

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "loomtables-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    SetTableConfigUserBaseFolder(CString(path_.string() + "/user"));
    SetTableConfigProgramFolder(CString(path_.string() + "/program/"));
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

void BM_GetTableAttrFromUserFile(benchmark::State& state) {
  TempFolder folder;
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  tag_GridCtrl_TableAtrri first;
  if (!keeper->GetTableAttr(kKey, &first)) state.SkipWithError("first load failed");
  for (auto _ : state) {
    tag_GridCtrl_TableAtrri attr;
    benchmark::DoNotOptimize(keeper->GetTableAttr(kKey, &attr));
  }
  state.counters["columns"] = static_cast<double>(first.mapColumns.size());
}
BENCHMARK(BM_GetTableAttrFromUserFile)->Unit(benchmark::kMicrosecond);

void BM_GetDefaultTableAttr(benchmark::State& state) {
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  for (auto _ : state) {
    tag_GridCtrl_TableAtrri attr;
    benchmark::DoNotOptimize(keeper->GetTableAttr(kKey, &attr, TRUE));
  }
}
BENCHMARK(BM_GetDefaultTableAttr)->Unit(benchmark::kMicrosecond);

void BM_MergeTableAttr(benchmark::State& state) {
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  tag_GridCtrl_TableAtrri def;
  keeper->GetDefaultTableAttr(kKey, &def);
  for (auto _ : state) {
    tag_GridCtrl_TableAtrri loaded(def);
    CGridCtrlTableAttributeOp::MergeTableAttr(&loaded, &def);
    benchmark::DoNotOptimize(loaded.mapColumns.size());
  }
}
BENCHMARK(BM_MergeTableAttr)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
