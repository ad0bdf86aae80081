// The dictionary's grouping of a large factory, and the whole start-up load (the requests run
// one after another on the UI thread) against loomserve with 5,000 dictionary entries and 2,000
// order issuers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBDataDic.h"
#include "DBFaDanFang.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "LoomdeskApp.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kCategories = 40;

void BM_AddEntries(benchmark::State& state) {
  CDBDataDicList entries;
  for (int i = 0; i < 20000; ++i) {
    CDBDataDicData entry;
    entry.cTreeCate.Format(u"类别%d", i % kCategories);
    entry.cTreeCodeNew.Format(u"%04d", i / kCategories + 1);
    entry.cTreeName.Format(u"项%d", i);
    entries.AddCopy(entry);
  }
  CDBDicTreeItemList tree;
  for (auto _ : state) {
    tree.AddEntries(entries);
    benchmark::DoNotOptimize(tree.GetCount());
  }
  state.counters["groups"] = static_cast<double>(tree.GetCount());
}
BENCHMARK(BM_AddEntries)->Unit(benchmark::kMillisecond);

loomserve::testing::LoomserveProcess& Server() {
  static auto server = [] {
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*s);
    client.Login(s->AdminUser(), s->AdminPassword(), s->FactoryCode());
    for (int c = 0; c < kCategories; ++c)
      client.Call("POST", "/basic/treeclass/add/root/node", "",
                  "{\"cTreeCate\":\"类别" + std::to_string(c) + "\",\"ctreeName\":\"类别\",\"cucode\":\"DEMO01\"}");
    for (int i = 0; i < 5000; ++i)
      client.Call("POST", "/basic/treeclass/add/child/node", "",
                  "{\"cparentCode\":\"\",\"ctreeCate\":\"类别" + std::to_string(i % kCategories) +
                      "\",\"ctreeName\":\"项" + std::to_string(i) + "\",\"cucode\":\"DEMO01\",\"ntreeCodeLen\":4}");
    for (int i = 0; i < 2000; ++i)
      client.Call("POST", "/basic/fadanfang/add", "",
                  "{\"cCusName\":\"发单方" + std::to_string(i) + "\",\"cCusCode\":\"K" + std::to_string(i) + "\"}");
    return s;
  }();
  return *server;
}

void BM_StartupLoad(benchmark::State& state) {
  auto& server = Server();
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
  CLoomdeskApp& app = theApp();
  app.g_factoryCode = CString(server.FactoryCode());
  app.m_currentUser.cUserID = CString(server.AdminUser());
  for (auto _ : state) app.LoadMenuTree();
  state.counters["entries"] = static_cast<double>(CDBDataDicList::GetShared()->GetCount());
  state.counters["issuers"] = static_cast<double>(app.m_faDanFangList.GetCount());
  app.ClearSessionLists();
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
