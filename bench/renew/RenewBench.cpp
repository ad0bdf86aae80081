// Target: one update pass over an installation of 300 files of 1 MB that all match the manifest
// within 2 s: each file is hashed once, nothing is fetched and nothing is asked.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "FileCheck.h"
#include "UpdateCycle.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 300;
constexpr std::size_t kFileBytes = 1 << 20;

class NoUi : public UpdaterUi {
 public:
  bool Confirm(const CString&) override {
    ++asked;
    return false;
  }
  void Progress(int, int) override {}
  void Message(const CString&, const CString&) override {}
  int asked = 0;
};

// The installation and its manifest (every entry with its SHA-256 and an address that would
// refuse any download), made once.
struct Installation {
  fs::path root = fs::temp_directory_path() / ("renew-bench-" + std::to_string(::getpid()));
  CString manifest;
  Installation() {
    fs::remove_all(root);
    fs::create_directories(root / "lib");
    std::mt19937 random(7);
    std::string bytes(kFileBytes, '\0');
    manifest = u"{\"version\":\"2.0.0.0\",\"data\":[";
    for (int i = 0; i < kFiles; ++i) {
      for (char& b : bytes) b = static_cast<char>(random());
      const std::string name = "file" + std::to_string(i) + ".bin";
      const fs::path path = root / "lib" / name;
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (i) manifest += u",";
      manifest += CString("{\"file\":\"" + name + "\",\"path\":\"lib\",\"type\":1,\"sha256\":\"") +
                  GetFileSha256Text(CString(path.string())) + u"\",\"url\":\"https://127.0.0.1:1/" + CString(name) +
                  u"\"}";
    }
    manifest += u"]}";
  }
  ~Installation() { fs::remove_all(root); }
};

void BM_CheckOfAMatchingInstallation(benchmark::State& state) {
  static Installation installation;
  NoUi ui;
  UpdateConfig config;
  config.installFolder = CString(installation.root.string());
  UpdateContext context(config, false, ui);
  for (auto _ : state) {
    CString offered;
    context.lastOffered.Empty();
    if (DownloadChangedFiles(context, installation.manifest, CString(), offered) != 1 || ui.asked != 0) {
      state.SkipWithError("the matching installation was not recorded without a question");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CheckOfAMatchingInstallation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
