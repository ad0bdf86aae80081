// The transfer records page on loomserve over 10,000 documents and 100,000 lines (the test
// route's bulk transfers): one documents page (count + data, audited only) and one lines page
// (count + data) of the selected document and of all documents. Target: a page in tens of
// milliseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

using loomserve::testing::LoomserveProcess;

struct RecordsBench {
  std::unique_ptr<LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
  std::string factory;
  RecordsBench() {
    server = std::make_unique<LoomserveProcess>();
    client = std::make_unique<HttpsClient>(*server);
    client->Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    factory = server->FactoryCode();
    const HttpReply filled =
        client->Call("POST", "/basic/test/fg/transfer/bulk", "", "{\"documents\":10000,\"lines\":100000}");
    if (!filled.Ok()) throw std::runtime_error("bulk transfers: " + filled.body.substr(0, 300));
  }
  std::string Body(bool paged, const std::string& fuzzy, bool lines, const std::string& to = {}) const {
    std::string body = "{\"cucode\": \"" + factory + "\"";
    if (paged) body += ",\"nPage\": 3,\"nSize\": 50";
    body +=
        ",\"sDateBegin\": \"\",\"sDateEnd\": \"" + to + "\",\"ndefaultSortType\": 0,\"fuzzymatchMap\": {" + fuzzy + "}";
    if (lines) body += ",\"exactMatchMap\": {}";
    return body + ",\"sortMap\": {}}";
  }
};

RecordsBench& TheBench() {
  static RecordsBench bench;
  return bench;
}

void Page(benchmark::State& state, const char* kind, const std::string& fuzzy, const std::string& to = {}) {
  RecordsBench& bench = TheBench();
  const bool lines = std::string(kind) == "child";
  for (auto _ : state) {
    for (const char* what : {"count", "data"}) {
      const HttpReply reply = bench.client->Call("POST", std::string("/order/proinvtrans/query/") + kind + "/" + what,
                                                 "", bench.Body(std::string(what) == "data", fuzzy, lines, to));
      if (!reply.Ok()) {
        state.SkipWithError(reply.body.substr(0, 200).c_str());
        return;
      }
    }
  }
}

void BM_DocumentsPageAudited(benchmark::State& state) { Page(state, "main", "\"isCheck\": 1"); }
BENCHMARK(BM_DocumentsPageAudited)->Unit(benchmark::kMillisecond);
void BM_LinesPageOfOneDocument(benchmark::State& state) { Page(state, "child", "\"cTransferCode\": \"BULK004711\""); }
BENCHMARK(BM_LinesPageOfOneDocument)->Unit(benchmark::kMillisecond);
void BM_LinesPageOfAllDocuments(benchmark::State& state) { Page(state, "child", ""); }
BENCHMARK(BM_LinesPageOfAllDocuments)->Unit(benchmark::kMillisecond);
// The page's own range ends today at the latest: a range every transfer falls in.
void BM_LinesPageOfAllDocumentsInARange(benchmark::State& state) { Page(state, "child", "", "2099-12-31"); }
BENCHMARK(BM_LinesPageOfAllDocumentsInARange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
