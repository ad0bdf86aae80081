// 1,000 sequential list requests to loomserve over HTTPS on loopback: with
// the kept handles (connection and TLS session reused) and with a fresh
// handle, so a fresh connection and TLS handshake, per request.
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <memory>
#include <string>

#include "DataListMid.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "testing/LoomserveProcess.h"

namespace httpstest {
IMPLEMENT_DYNCREATE(CTestItem, CDataMid)
}

namespace {

using httpstest::CTestItem;

constexpr int kItems = 20;
constexpr int kRequests = 1000;

// loomserve started once, logged in, with a page of items.
loomserve::testing::LoomserveProcess& Server() {
  static std::unique_ptr<loomserve::testing::LoomserveProcess> server = [] {
    google::InitGoogleLogging("https_bench");
    for (auto severity : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL})
      google::SetLogDestination(severity, "");
    FLAGS_stderrthreshold = google::GLOG_ERROR;
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    CHttpSettings settings;
    settings.nPort = s->Port();
    settings.strCaFile = CString(s->CaCertPath());
    SetHttpSettings(settings);
    g_serverEnvironment = u"LOCAL";
    CHttpSessionValues session;
    session.strFactoryCode = CString(s->FactoryCode());
    session.strUserId = CString(s->AdminUser());
    SetHttpSessionValues(session);
    httpstest::LoginThroughRequestLayer(s->AdminUser(), s->AdminPassword());
    for (int i = 0; i < kItems; ++i) {
      CString item;
      item.Format(uR"({"cCode":"B%03d","cName":"织片 %d","nQty":%d,"fPrice":%d.5})", i, i, i, i);
      HttpPost(u"/basic/test/item/insert", item, u"", TRUE);
    }
    return s;
  }();
  return *server;
}

void ListRequests(benchmark::State& state, bool reuse) {
  Server();
  CHttpSettings settings = GetHttpSettings();
  settings.bReuseConnections = reuse ? TRUE : FALSE;
  SetHttpSettings(settings);
  CDataListMid list;
  for (auto _ : state) {
    list.DeleteAll();
    if (!HttpGetList(u"/basic/test/item/list", &list, RUNTIME_CLASS(CTestItem), u"", TRUE, u"") ||
        list.GetCount() != kItems) {
      state.SkipWithError("the list request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  settings.bReuseConnections = TRUE;
  SetHttpSettings(settings);
}

void BM_ListRequestsReusingConnections(benchmark::State& state) { ListRequests(state, true); }
void BM_ListRequestsFreshHandleEach(benchmark::State& state) { ListRequests(state, false); }

BENCHMARK(BM_ListRequestsReusingConnections)->Iterations(kRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListRequestsFreshHandleEach)->Iterations(kRequests)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
