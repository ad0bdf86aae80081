// The object-storage branch against loomserve: a folder mirror of 500 objects of 20 KB into an
// empty folder and again with every file current (the listing shows them so, and no object is
// asked for), and a listing of 5,000 direct children in five pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "FileHelpers.h"
#include "FileTransConfig.h"
#include "MarvoOssClientBasic.h"
#include "ObjectStorageInstallation.h"
#include "TempFolder.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

namespace fs = std::filesystem;

// Times folder mirrors and listings through the storage client against one local server. Storage
// writes the objects straight into the server's data directory instead of uploading them, then the
// benchmarks reach them through the client. The two mirror benchmarks share one routine and differ
// in whether the local folder is removed before each iteration or filled beforehand.
constexpr int kMirrored = 500;
constexpr int kListed = 5000;

// loomserve with the objects, and an installation whose settings name its storage API.
struct Storage {
  // The members, server included, are constructed before this body runs. The key must be fetched
  // before the settings are written, and those must be read before a client is made.
  Storage() {
    oss::OssGlobalInit();
    HttpsClient client(server);
    const HttpReply key = client.Call("GET", "/basic/test/oss/access/key", "code=DEMO01");
    installation.Write("https://127.0.0.1:" + std::to_string(server.Port()) + "/ossapi/", key.Data()["id"].GetString(),
                       key.Data()["secret"].GetString(), server.CaCertPath());
    ReadUrlConfigIni(installation.root.Text());
    const std::string bytes(20 * 1024, 'x');
    // The path mirrors what the clients ask for: with F01DB as the client's argument,
    // DEMO01\mirror names the files under F01DB/DEMO01/mirror.
    const fs::path objects = fs::path(server.DataDir()) / "objects" / "FACTORY" / "F01DB" / "DEMO01";
    fs::create_directories(objects / "mirror");
    fs::create_directories(objects / "list");
    for (int i = 0; i < kMirrored; ++i) std::ofstream(objects / "mirror" / (std::to_string(i) + ".dat")) << bytes;
    for (int i = 0; i < kListed; ++i) std::ofstream(objects / "list" / std::to_string(i)) << "x";
  }
  // Built on first use and kept until exit, so the 5,500 object files are written once for all
  // benchmarks.
  static Storage& Get() {
    static Storage storage;
    return storage;
  }
  loomserve::testing::LoomserveProcess server;
  ObjectStorageInstallation installation;
  TempFolder local;
};

void Mirror(benchmark::State& state, bool current) {
  Storage& storage = Storage::Get();
  Marvo_OSSClient_Basic client(u"F01DB");
  const CString folder = CString(storage.local.Disk(current ? "current" : "fresh").string());
  // Fills the folder before the loop, so the first timed mirror also finds its files in place.
  if (current) client.OssDownDir(nullptr, u"DEMO01\\mirror", folder, 0, 0, false, false, true, {});
  for (auto _ : state) {
    if (!current) {
      state.PauseTiming();
      // Removing the files of the previous mirror stays off the clock.
      fs::remove_all(DiskPath(folder));
      state.ResumeTiming();
    }
    if (!client.OssDownDir(nullptr, u"DEMO01\\mirror", folder, 0, 0, false, false, true, {}))
      state.SkipWithError("the mirror failed");
  }
}

void BM_OssDownDir500Objects(benchmark::State& state) { Mirror(state, false); }
BENCHMARK(BM_OssDownDir500Objects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OssDownDir500CurrentObjects(benchmark::State& state) { Mirror(state, true); }
BENCHMARK(BM_OssDownDir500CurrentObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListObjects5000Children(benchmark::State& state) {
  // Called for its effect: the server and the settings must exist before the client is created.
  Storage::Get();
  Marvo_OSSClient_Basic client(u"F01DB");
  std::vector<OssListEntry> entries;
  for (auto _ : state) {
    // The exact count makes a partial listing fail: four of the five pages would not give 5,000
    // entries.
    if (!client.ListObjects(u"DEMO01\\list\\", entries) || entries.size() != kListed)
      state.SkipWithError("the listing failed");
  }
}
BENCHMARK(BM_ListObjects5000Children)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
