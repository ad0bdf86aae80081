// The stock cards' 200 main pictures, each already in the style library with its digest listed
// in upper case: the list turned into fetches and handed to the worker on the calling (UI)
// thread, and all 200 arriving from the worker as unchanged, without a download.
// Target: the calling thread's part well under a frame; the arrival in tens of milliseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DBFileInfo.h"
#include "FileHelpers.h"
#include "MD5.h"
#include "OrderLibrary.h"
#include "PictureFetch.h"

namespace {

constexpr int kPictures = 200;

// The styles' pictures written once into the style library beside the program, and their list.
struct CachedPictures {
  std::vector<std::filesystem::path> folders;
  CDBFileInfoList files;
  CachedPictures() {
    const std::string tag = std::to_string(::getpid());
    for (int i = 0; i < kPictures; ++i) {
      const CString style = CString::FromUtf8("KSB" + tag + "-" + std::to_string(i));
      const std::filesystem::path folder = DiskPath(StyleLibraryPictureFolder(style));
      std::filesystem::create_directories(folder);
      std::string bytes(60 * 1024, '\0');
      for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 131 + i);
      std::ofstream(folder / "main.png", std::ios::binary | std::ios::trunc) << bytes;
      CMD5 md5;
      md5.Update(bytes.data(), bytes.size());
      auto* file = new CDBFileInfoData;
      file->ID = i + 1;
      file->cRelativePath = u"FACTORY/Z/DEMO01/款式库/" + style + u"/图片文件/main.png";
      file->cFileName = u"main.png";
      file->cFileMD5 = md5.ToString();
      file->cFileMD5.MakeUpper();
      files.AddTail(file);
      folders.push_back(folder.parent_path());
    }
  }
  ~CachedPictures() {
    for (const auto& folder : folders) std::filesystem::remove_all(folder);
  }
};

CachedPictures& Pictures() {
  static CachedPictures pictures;
  return pictures;
}

void BM_CachedPictures200(benchmark::State& state) {
  CachedPictures& cached = Pictures();
  double callingMs = 0;
  for (auto _ : state) {
    CPictureFetch fetch;
    const auto start = std::chrono::steady_clock::now();
    const int count = fetch.Start(StylePicturesToFetch(cached.files, "stock pictures bench"), nullptr, 0);
    callingMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int done = 0, kept = 0;
    while (done < count) {
      for (const auto& record : fetch.TakeDone()) {
        ++done;
        if (record.result == 1) ++kept;
      }
      if (done < count) std::this_thread::yield();
    }
    if (count != kPictures || kept != kPictures) {
      state.SkipWithError("a cached picture was not taken as unchanged");
      return;
    }
  }
  state.counters["calling_thread_ms"] = benchmark::Counter(callingMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CachedPictures200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
