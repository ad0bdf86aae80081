// Object storage against loomserve on loopback: a 64 MB object streamed to its
// file (the extra peak memory as a counter), 200 pictures of 200 KB whose local
// copies all match against the same 200 fetched, and a batch of 20 uploads
// (the policies it asks for as a counter).
#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FileTransForHttp.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "MD5.h"
#include "testing/LoomserveProcess.h"

namespace httpstest {
IMPLEMENT_DYNCREATE(CTestItem, CDataMid)
}

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 200;
constexpr std::size_t kPictureBytes = 200 * 1024;
constexpr std::size_t kLargeBytes = 64u << 20;

// Owns a fresh temporary directory: the constructor makes it and the destructor deletes it with
// everything written into it, so a path taken from it is good only while the object lives.
class Folder {
 public:
  explicit Folder(const char* name) {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string of its own.
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Folder() {
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  CString Text() const { return CString::FromUtf8(path_.string()); }

 private:
  fs::path path_;
};

// Repeatable filler: the same size and seed give the same bytes on each call, and the seed sets
// the generator's starting value. The unsigned arithmetic wraps by design, and each byte is the
// top eight bits of the state.
std::string Bytes(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  unsigned value = 2166136261u + static_cast<unsigned>(seed);
  for (char& c : bytes) {
    value = value * 16777619u + 7u;
    c = static_cast<char>(value >> 24);
  }
  return bytes;
}

// The first call sets up logging, starts the service and logs in; later calls return the same
// process. Benchmarks reach it before their timed loop, so the start-up is not in their figures.
loomserve::testing::LoomserveProcess& Server() {
  static std::unique_ptr<loomserve::testing::LoomserveProcess> server = [] {
    google::InitGoogleLogging("filestore_bench");
    for (auto severity : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL})
      google::SetLogDestination(severity, "");
    FLAGS_stderrthreshold = google::GLOG_ERROR;
    auto s = std::make_unique<loomserve::testing::LoomserveProcess>();
    httpstest::UseLocalServiceAndLogin(s->Port(), s->CaCertPath(), s->FactoryCode(), s->AdminUser(),
                                       s->AdminPassword());
    return s;
  }();
  return *server;
}

std::string FactoryKey(const std::string& rest) {
  return "FACTORY/ZUD_IVARIVO_ZEDO/" + Server().FactoryCode() + "/" + rest;
}

// Maps a key to its file under the service's data directory, so objects are put in place without
// an upload. The slashes in a key become nested directories, which are created here because
// ofstream does not create them.
fs::path ObjectPath(const std::string& key) {
  const fs::path path = fs::path(Server().DataDir()) / "objects" / key;
  fs::create_directories(path.parent_path());
  return path;
}

void PutObject(const std::string& key, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the object is fully written before
  // a download can ask for it.
  std::ofstream(ObjectPath(key), std::ios::binary) << bytes;
}

// The process's highest resident size so far, which Linux gives in kilobytes. It never falls, so a
// difference of two readings shows only growth beyond the earlier peak.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// First, so that the peak it measures is its own.
void BM_Stream64MbObject(benchmark::State& state) {
  const std::string key = FactoryKey("发织单库/BIG/其他文件/big.bin");
  {
    // Written in pieces, so that the peak before the download stays small.
    std::ofstream out(ObjectPath(key), std::ios::binary);
    for (std::size_t written = 0; written < kLargeBytes; written += 1u << 20) out << Bytes(1u << 20, 1);
  }
  Folder folder("filestore-bench-big");
  // Read after the object is written, so that the writing is not counted as the download's memory.
  const long before = PeakKilobytes();
  for (auto _ : state) {
    CFileTransForHttp trans;
    if (trans.DownloadFile(folder.Text(), {{CString::FromUtf8(key), u""}}, nullptr, {}) != 1)
      state.SkipWithError("the download failed");
  }
  state.counters["extra_peak_MB"] = static_cast<double>(PeakKilobytes() - before) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeBytes));
}
BENCHMARK(BM_Stream64MbObject)->Unit(benchmark::kMillisecond);

// Each picture is written twice from the same bytes, as the service's object and as a local copy
// named like the last part of its key. Both maps hold the same keys: matching gives each the MD5
// of those bytes, unknown gives an empty one.
struct Pictures {
  CFileTransForHttp::DownloadFiles matching, unknown;
  Folder folder{"filestore-bench-pictures"};
  Pictures() {
    for (int i = 0; i < kPictures; ++i) {
      const std::string name = "p" + std::to_string(i) + ".jpg";
      const std::string key = FactoryKey("款式库/BENCH/图片文件/" + name);
      const std::string bytes = Bytes(kPictureBytes, i);
      PutObject(key, bytes);
      std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
      CMD5 md5;
      md5.Update(bytes.data(), bytes.size());
      matching[CString::FromUtf8(key)] = md5.ToString();
      unknown[CString::FromUtf8(key)] = CString();
    }
  }
};

Pictures& ThePictures() {
  static Pictures pictures;
  return pictures;
}

void DownloadPictures(benchmark::State& state, bool allMatch) {
  Server();
  Pictures& pictures = ThePictures();
  for (auto _ : state) {
    CFileTransForHttp trans;
    // The result is compared with 1 for 200 pictures just as for the single large object, so it is
    // a status and not a count of files.
    if (trans.DownloadFile(pictures.folder.Text(), allMatch ? pictures.matching : pictures.unknown, nullptr, {}) != 1)
      state.SkipWithError("the download failed");
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_DownloadPicturesAllMatching(benchmark::State& state) { DownloadPictures(state, true); }
void BM_DownloadPicturesAllFetched(benchmark::State& state) { DownloadPictures(state, false); }
BENCHMARK(BM_DownloadPicturesAllMatching)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadPicturesAllFetched)->Unit(benchmark::kMillisecond);

void BM_UploadBatchOf20(benchmark::State& state) {
  Server();
  Folder folder("filestore-bench-upload");
  CFileTransForHttp::UploadBatch batch;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "u" + std::to_string(i) + ".jpg";
    std::ofstream(folder.Path() / name, std::ios::binary) << Bytes(20 * 1024, i);
    batch[CString::FromUtf8((folder.Path() / name).string())] = CString::FromUtf8(name);
  }
  // Every transfer of the request layer passes the runner: one policy request and the posts.
  std::atomic<int> transfers{0};
  // The runner has to call transfer itself, or the request would not be sent. It holds a reference
  // to the local counter, so it must be removed before this function returns.
  SetHttpTransferRunner([&transfers](const std::function<void()>& transfer) {
    ++transfers;
    transfer();
  });
  long long stored = 0;
  for (auto _ : state) {
    CFileTransForHttp trans;
    stored += trans.UploadOrderFiles(u"BENCH", 56, batch);
  }
  SetHttpTransferRunner(nullptr);
  // Each batch must add 20 to the sum, so three iterations have to end at exactly 60.
  if (stored != 20 * static_cast<long long>(state.iterations())) state.SkipWithError("an upload failed");
  // Each stored file accounts for one post, and what remains are the policy requests: 63 transfers
  // with 60 files stored over three iterations give (63 - 60) / 3 = 1 per batch.
  state.counters["policies_per_batch"] =
      static_cast<double>(transfers.load() - stored) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(stored);
}
BENCHMARK(BM_UploadBatchOf20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
