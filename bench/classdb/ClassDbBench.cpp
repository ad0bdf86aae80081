// The dictionary's grouping of a large factory, and the whole start-up load (the requests run
// one after another on the UI thread) against loomserve with 5,000 dictionary entries and 2,000
// order issuers; and the style library's 10,000 styles into the list and the picker's rows (target,
// the style picker's 10,000 rows: within 200 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBDataDic.h"
#include "DBFaDanFang.h"
#include "DBStyleMgn.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "LoomdeskApp.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kCategories = 40;
constexpr int kStyles = 10000;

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
    // The seed's two styles and these make a full page.
    for (int i = 2; i < kStyles; ++i)
      client.Call("POST", "/basic/style/add", "",
                  "{\"cStyleNo\":\"KS-B" + std::to_string(i) + "\",\"cStyleName\":\"款式" + std::to_string(i) +
                      "\",\"nTotalNum\":" + std::to_string(i % 977) + ",\"fWeight\":0.35,\"fGongJia\":12.5," +
                      "\"cNeedleType\":\"12针\",\"cYarnType\":\"羊毛\",\"cStyleMemo\":\"秋季\"}");
    return s;
  }();
  return *server;
}

// The request layer pointed at the server and logged in; false when the login was refused.
bool UseServer(loomserve::testing::LoomserveProcess& server) {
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
  return httpstest::LoginThroughRequestLayer(server.AdminUser(), server.AdminPassword());
}

void BM_StartupLoad(benchmark::State& state) {
  auto& server = Server();
  if (!UseServer(server)) {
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

// Every style as the order entry asks for them (range 0), and the style picker's rows (1).
void BM_StyleLibrary(benchmark::State& state) {
  if (!UseServer(Server())) {
    state.SkipWithError("login refused");
    return;
  }
  CDBStyleMgnRdList styles;
  GridTableMap rows;
  for (auto _ : state) {
    if (state.range(0) == 0)
      styles.RequestAll();
    else
      styles.RequestTableRows(rows);
  }
  state.counters["styles"] = static_cast<double>(styles.GetCount());
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_StyleLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
