// What a page pays when it opens: GetTableAttr of a table whose user file
// exists (read, build the default, merge, write back), for the order search of
// 57 columns and the yarn batch sale of 28 (the widest of the material,
// finance and staff tables, under a key of Chinese characters); and what a
// working day of page opens pays for the defaults: every registered key built
// once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"

namespace {

const char16_t* const kKey = u"XmlConfigWeavingOrderSearch_ForBF";
const char16_t* const kWidestMaterialFinanceKey = u"纱线批量销售";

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

void BM_GetTableAttrFromUserFile(benchmark::State& state, const char16_t* key) {
  TempFolder folder;
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  tag_GridCtrl_TableAtrri first;
  if (!keeper->GetTableAttr(key, &first)) state.SkipWithError("first load failed");
  for (auto _ : state) {
    tag_GridCtrl_TableAtrri attr;
    benchmark::DoNotOptimize(keeper->GetTableAttr(key, &attr));
  }
  state.counters["columns"] = static_cast<double>(first.mapColumns.size());
}
BENCHMARK_CAPTURE(BM_GetTableAttrFromUserFile, order_search, kKey)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetTableAttrFromUserFile, yarn_batch_sale, kWidestMaterialFinanceKey)
    ->Unit(benchmark::kMicrosecond);

void BM_GetDefaultOfEveryKey(benchmark::State& state) {
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  std::size_t keys = 0, columns = 0;
  for (auto _ : state) {
    keys = columns = 0;
    for (const TableDefaultEntry& entry : TableDefaultRegistry()) {
      if (!entry.builder) continue;  // not in this build: the keeper would only log it
      tag_GridCtrl_TableAtrri attr;
      keeper->GetDefaultTableAttr(entry.key, &attr);
      ++keys;
      columns += attr.mapColumns.size();
    }
    benchmark::DoNotOptimize(columns);
  }
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK(BM_GetDefaultOfEveryKey)->Unit(benchmark::kMicrosecond);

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
