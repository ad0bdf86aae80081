// 款式管理 against loomserve with a library of 10,000 styles, each with its main picture: the
// count, a page of 16 and that page's main pictures, as the page asks for them when it opens
// (sorted by creation) and when it searches by a part of the style number. Target: each round
// within 50 ms median.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kStyles = 10000;
constexpr int kPage = 16;

struct Library {
  std::unique_ptr<loomserve::testing::LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
};

Library& Shared() {
  static Library library = [] {
    Library made;
    made.server = std::make_unique<loomserve::testing::LoomserveProcess>();
    made.client = std::make_unique<HttpsClient>(*made.server);
    made.client->Login(made.server->AdminUser(), made.server->AdminPassword(), made.server->FactoryCode());
    made.client->Call("GET", "/basic/test/style/library/seed", "count=" + std::to_string(kStyles) + "&prefix=BK-");
    return made;
  }();
  return library;
}

// One opening of a page: the count, the page and its main pictures; false when a reply failed.
bool LoadPage(HttpsClient& client, const std::string& filter, int page) {
  const std::string number = filter.empty() ? std::string() : "&cStyleNo=" + UrlEscape(filter);
  if (!client.Call("GET", "/basic/style/get/count", "nSort=1" + number).Ok()) return false;
  const HttpReply styles =
      client.Call("GET", "/basic/style/get/listPage",
                  "nSort=1" + number + "&nPage=" + std::to_string(page) + "&nSize=" + std::to_string(kPage));
  if (!styles.Ok() || !styles.Data().IsArray()) return false;
  std::string ids;
  for (const auto& style : styles.Data().GetArray())
    if (style.HasMember("ID") && style["ID"].IsInt64())
      ids += (ids.empty() ? "" : ",") + std::to_string(style["ID"].GetInt64());
  if (ids.empty()) return false;
  return client.Call("GET", "/order/file/get/styles/main/pic", "Ids=" + ids).Ok();
}

void BM_OpenTheLibrary(benchmark::State& state) {
  Library& library = Shared();
  for (auto _ : state)
    if (!LoadPage(*library.client, std::string(), 1)) state.SkipWithError("a request failed");
}
BENCHMARK(BM_OpenTheLibrary)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SearchAndTurnToALaterPage(benchmark::State& state) {
  Library& library = Shared();
  for (auto _ : state)
    if (!LoadPage(*library.client, "BK-0", 40)) state.SkipWithError("a request failed");
}
BENCHMARK(BM_SearchAndTurnToALaterPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Shared().client.reset();
  Shared().server.reset();
  benchmark::Shutdown();
  return 0;
}
