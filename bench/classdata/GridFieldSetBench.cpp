// The grid field manager: merging 200 settings into a 200-column table (each
// run on a fresh copy of the table: captions change, 20 hidden columns show,
// 10 levels hide), and ApplyToTableByKey(6) against loomserve (one request,
// the record table and its search table loaded, merged and written).
#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kColumns = 200;

CString Numbered(const char16_t* prefix, int n) {
  CString text;
  text.Format(u"%s%03d", prefix, n);
  return text;
}

void BM_ApplyFieldSets(benchmark::State& state) {
  tag_GridCtrl_TableAtrri table;
  CDBGridFieldSetList settings;
  for (int i = 0; i < kColumns; ++i) {
    const CString id = Numbered(u"c", i);
    AddTableColumn(&table, i + 1, id, Numbered(u"列", i), CString(), CString(), i % 10 != 0, 1, 80, 1, i < 3 ? 1 : 0, 0,
                   18, 0, 0, CString());
    settings.AddCopy(CDBGridFieldSet(id, Numbered(u"字段", i), 1, i + 1, 0, 1, 0, CString(), CString(), CString(), 0,
                                     CString(), 12, 16777215, 50, i % 20 == 5 ? 2 : 0));
  }
  CGridFieldSetMgr* manager = CGridFieldSetMgr::GetGridFieldSetCache();
  manager->SetUserLevel(1);
  for (auto _ : state) {
    tag_GridCtrl_TableAtrri attr = table;
    benchmark::DoNotOptimize(manager->ApplyFieldSets(&settings, &attr, nullptr));
  }
  manager->SetUserLevel(0);
}
BENCHMARK(BM_ApplyFieldSets)->Unit(benchmark::kMicrosecond);

class TableFolder {
 public:
  TableFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "loomfields-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    SetTableConfigUserBaseFolder(CString(path_.string() + "/user"));
    SetTableConfigProgramFolder(CString(path_.string() + "/program/"));
  }
  ~TableFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

void BM_ApplyToTableByKeyYarnIn(benchmark::State& state) {
  FLAGS_minloglevel = google::GLOG_WARNING;  // the request log of every call would swamp the figures
  loomserve::testing::LoomserveProcess server;
  CHttpSettings settings;
  settings.strLocalHost = u"127.0.0.1";
  settings.nPort = server.Port();
  settings.strCaFile = CString(server.CaCertPath());
  SetHttpSettings(settings);
  g_serverEnvironment = u"LOCAL";
  CHttpSessionValues session;
  session.strFactoryCode = CString(server.FactoryCode());
  session.strUserId = CString(server.AdminUser());
  SetHttpSessionValues(session);
  if (!httpstest::LoginThroughRequestLayer(server.AdminUser(), server.AdminPassword())) {
    state.SkipWithError("login refused");
    return;
  }
  TableFolder folder;
  CGridFieldSetMgr* manager = CGridFieldSetMgr::GetGridFieldSetCache();
  manager->ApplyToTableByKey(6, nullptr, nullptr);  // the user files exist from here on
  for (auto _ : state) benchmark::DoNotOptimize(manager->ApplyToTableByKey(6, nullptr, nullptr));
}
BENCHMARK(BM_ApplyToTableByKeyYarnIn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
