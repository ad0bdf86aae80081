// What a page pays when it opens: GetTableAttr of a table whose user file
// exists (read, build the default, merge, write back), for the 57-column order
// search, the 36-column defect and rework list and the yarn batch sale of 28
// (under a key of Chinese characters); and what building defaults costs: the
// production, yarn and money tables, and every registered key once (what a
// working day of page opens pays for the defaults).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"

namespace {

// Used for the full load, the default and the merge alike, so those three times describe the same
// table and can be set side by side.
const char16_t* const kKey = u"XmlConfigWeavingOrderSearch_ForBF";

// Points both table configuration folders at a fresh temporary directory, so a run neither reads
// nor changes the user's own table files. It has to exist before the first table is loaded.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern is kept in a modifiable
    // string and becomes the path only on success.
    std::string pattern = (std::filesystem::temp_directory_path() / "loomtables-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    SetTableConfigUserBaseFolder(CString(path_.string() + "/user"));
    SetTableConfigProgramFolder(CString(path_.string() + "/program/"));
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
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
  // This untimed load leaves the user file in place, so the loop measures only loads that find
  // one. After SkipWithError the loop body does not run.
  if (!keeper->GetTableAttr(key, &first)) state.SkipWithError("first load failed");
  for (auto _ : state) {
    tag_GridCtrl_TableAtrri attr;
    benchmark::DoNotOptimize(keeper->GetTableAttr(key, &attr));
  }
  state.counters["columns"] = static_cast<double>(first.mapColumns.size());
}
BENCHMARK_CAPTURE(BM_GetTableAttrFromUserFile, orders, kKey)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetTableAttrFromUserFile, defective_rework, u"XmlDefectiveAndRework")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetTableAttrFromUserFile, yarn_batch_sale, u"纱线批量销售")->Unit(benchmark::kMicrosecond);

// The keys of the production, goods-received, stock, yarn, pick-list and money tables.
const char16_t* const kProductionYarnMoneyKeys[] = {
    u"XmlWeavingMultiInput",
    u"XmlSRStatistics",
    u"XMLEmployeeOutput",
    u"ShouhuoInputMgn",
    u"ShouhuoSearchLeft",
    u"ShouhuoSearchRight",
    u"XmlReceiver",
    u"XMLCONFIG_FZDReport",
    u"XMLCONFIG_FZDReport2",
    u"KuCunSearch",
    u"KuCunSearch2",
    u"XmlFaDanFangMgn",
    u"XmlYarnMgnRecordRK",
    u"XmlYarnMgnRecordCK",
    u"XmlSendAndReceiveRecord",
    u"XmlYarnRecipientsRecord",
    u"XmlYarnReturnRecord",
    u"XmlYarnStockRecordsSearch",
    u"XmlYarnRkOrCkRecordsSearch",
    u"XmlYarnRecipientsOrReturnRdsSearch",
    u"XmlYarnMgnColorNameSelect",
    u"XmlYarnMgnWeaveOrderSelect",
    u"XmlYarnMgnColorNameWithStockSelect",
    u"XmlYarnMgnColorCylinderWithStockSelect",
    u"XmlYarnMgnColorInfoWithStockSelect",
    u"XmlYarnMgnColorCylinderSelect",
    u"XmlYarnMgnColorInfoSelect",
    u"XmlImmediatePersonYarnLossRateLeft",
    u"XmlPersonYarnLossRateLeft",
    u"XmlWeaveOrderYarnLossRateLeft",
    u"XmlImmediatePersonYarnLossRateRight",
    u"XmlPersonYarnLossRateRight",
    u"XmlWeaveOrderYarnLossRateRight",
    u"XmlImmediatePersonYarnLossRateRightMergy",
    u"XmlPersonYarnLossRateRightMergy",
    u"XmlWeaveOrderYarnLossRateRightMergy",
    u"XML_TABLE_RKMGN",
    u"XML_TABLE_SAVE_RK",
    u"XML_TABLE_CKMGN",
    u"XML_TABLE_SAVE_CK",
    u"XML_TABLE_FHMGN",
    u"XML_TABLE_SAVE_FH",
    u"XML_TABLE_THMGN",
    u"XML_TABLE_SAVE_TH",
    u"XML_TABLE_SHMGN",
    u"SFMNG_SEARCH_LEFT",
    u"SFMNG_SEARCH_LEFT_2",
    u"FaDanFangSelect",
    u"XmlPersonInfoSelect",
    u"BarCodeSelect",
    u"FactorySelect",
    u"XmlDuiZhangMgn",
    u"添加收入2",
    u"XmlInComeMgnSearch",
    u"FaDanFangDuiZhang",
    u"XmlWeaveingOrderInput",
    u"XmlColorScale",
    u"XmlMaterialPreparation",
    u"XmlDefectiveAndRework",
};

// Copies only the pointers, so the registry's key texts must stay in place while the vector is in
// use.
std::vector<const char16_t*> EveryRegisteredKey() {
  std::vector<const char16_t*> keys;
  for (const TableDefaultEntry& entry : TableDefaultRegistry()) keys.push_back(entry.key);
  return keys;
}

// The default of every key built once per iteration.
void BM_BuildDefaults(benchmark::State& state, const std::vector<const char16_t*>& keys) {
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  std::size_t columns = 0;
  for (auto _ : state) {
    // Reset on each pass so that the counter reports the columns of one pass over the keys, not a
    // sum that grows with the iteration count.
    columns = 0;
    for (const char16_t* key : keys) {
      tag_GridCtrl_TableAtrri attr;
      // SkipWithError does not leave the inner loop: the remaining keys are still built, and the
      // run ends when the outer loop next asks for an iteration.
      if (!keeper->GetDefaultTableAttr(key, &attr)) state.SkipWithError("a key has no default");
      columns += attr.mapColumns.size();
    }
    benchmark::DoNotOptimize(columns);
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK_CAPTURE(BM_BuildDefaults, production_yarn_money,
                  std::vector<const char16_t*>(std::begin(kProductionYarnMoneyKeys),
                                               std::end(kProductionYarnMoneyKeys)))
    ->Unit(benchmark::kMicrosecond);
// The macro places the argument inside the function it generates, so the registry is read when the
// benchmark is run, not while it is being registered, and before the timed loop starts.
BENCHMARK_CAPTURE(BM_BuildDefaults, every_key, EveryRegisteredKey())->Unit(benchmark::kMicrosecond);

void BM_GetDefaultTableAttr(benchmark::State& state) {
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  for (auto _ : state) {
    tag_GridCtrl_TableAtrri attr;
    // Asks through GetTableAttr with TRUE as its third argument, whereas BM_BuildDefaults calls
    // GetDefaultTableAttr directly. Making and destroying attr is part of the time.
    benchmark::DoNotOptimize(keeper->GetTableAttr(kKey, &attr, TRUE));
  }
}
BENCHMARK(BM_GetDefaultTableAttr)->Unit(benchmark::kMicrosecond);

void BM_MergeTableAttr(benchmark::State& state) {
  CGridCtrlTableAttributeOp* keeper = CGridCtrlTableAttributeOp::GetInstance();
  tag_GridCtrl_TableAtrri def;
  keeper->GetDefaultTableAttr(kKey, &def);
  for (auto _ : state) {
    // The merge writes into its first argument, so every pass needs a fresh copy, and the copying
    // counts in the time. Both sides start with the same columns, which makes this the merge of a
    // table that does not differ from its default.
    tag_GridCtrl_TableAtrri loaded(def);
    CGridCtrlTableAttributeOp::MergeTableAttr(&loaded, &def);
    benchmark::DoNotOptimize(loaded.mapColumns.size());
  }
}
BENCHMARK(BM_MergeTableAttr)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
