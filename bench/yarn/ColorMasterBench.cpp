// The colour-number master's second query and the stock list among 100,000 stock rows:
// - a page of 50 main pictures (200 KB each) whose cached copies are current costs only their
//   digests: the cache path, the file's MD5 and the comparison, no transfer;
// - each UM_FILE_DOWNLOAD finds its row through the key -> row index (build once per page, one
//   look-up per report), not a walk of the rows;
// - the stock list's count and a page of 50 grid rows through the request layer among 100,000
//   stock rows (10,000 colour numbers x 10 lots) on loomserve (target: under 300 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "DBYarnStockRecord.h"
#include "FileHelpers.h"
#include "HttpsTestItem.h"
#include "MainPictureWorker.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

const MainPictureLibrary kYarn{u"纱线库", u"纱线管理/", u"/图片文件", u"cColorName"};
constexpr int kPictures = 50;
constexpr std::size_t kPictureBytes = 200 * 1024;

struct CachedPage {
  std::filesystem::path root;
  std::vector<MainPictureFile> files;
  GridTableMap rows;
};

std::filesystem::path CacheRoot() {
  return std::filesystem::temp_directory_path() / ("loom_colour_bench_" + std::to_string(::getpid()));
}

CachedPage& Cached() {
  static CachedPage page = [] {
    CachedPage made;
    made.root = CacheRoot();
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(CacheRoot(), error);
    });
    const CString base(made.root.string());
    std::string bytes(kPictureBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    for (int i = 0; i < kPictures; ++i) {
      CString colour;
      colour.Format(u"B%03d", i);
      const CString key = u"FACTORY/E/D/纱线管理/" + colour + u"/图片文件/main.png";
      const MainPictureCache cache = MainPictureCacheOf(base, kYarn, key);
      CreateDirectoryTree(cache.folder);
      bytes[0] = static_cast<char>(i);
      std::ofstream(DiskPath(cache.path), std::ios::binary) << bytes;
      made.files.push_back({i, key, MainPictureFileDigest(cache.path)});
      GridRowMap row;
      GridRowSetCell(row, u"cColorName", colour);
      made.rows.emplace(i, std::move(row));
    }
    return made;
  }();
  return page;
}

// What a worker does for each file of a page whose copies are current.
void BM_SecondQueryDigestsOnly(benchmark::State& state) {
  CachedPage& page = Cached();
  const CString base(page.root.string());
  int current = 0;
  for (auto _ : state) {
    current = 0;
    for (const MainPictureFile& file : page.files) {
      const MainPictureCache cache = MainPictureCacheOf(base, kYarn, file.key);
      current += SameMainPictureDigest(MainPictureFileDigest(cache.path), file.md5) ? 1 : 0;
    }
  }
  if (current != kPictures) state.SkipWithError("a cached copy did not match");
  state.counters["pictures"] = current;
}
BENCHMARK(BM_SecondQueryDigestsOnly)->Unit(benchmark::kMillisecond);

// The handler's side of a page's reports: the index built once, then one look-up per report.
void BM_ReportsFindTheirRows(benchmark::State& state) {
  CachedPage& page = Cached();
  const CString base(page.root.string());
  std::vector<CString> paths;
  for (const MainPictureFile& file : page.files) paths.push_back(MainPictureCacheOf(base, kYarn, file.key).path);
  for (auto _ : state) {
    MainPictureRowIndex index;
    index.Build(page.rows, kYarn.keyColumn);
    std::int64_t key = 0, found = 0;
    for (const CString& path : paths) found += index.Find(MainPictureOwnerOfPath(path, kYarn), &key) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ReportsFindTheirRows)->Unit(benchmark::kMicrosecond);

using Fixture = loomserve::testing::SeededLoomserve;
constexpr int kColours = 10000, kLots = 10, kFeedColours = 100, kPageRows = 50;

std::string FeedQuery(int part) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "K%03d", part);
  return "colours=" + std::to_string(kFeedColours) + "&lots=" + std::to_string(kLots) +
         "&movesPerLot=1&prefix=" + prefix;
}

Fixture& Fed() {
  static Fixture fixture = [] {
    Fixture f = loomserve::testing::StartSeededLoomserve("/basic/test/yarn/ledger/feed", FeedQuery(1));
    for (int part = 2; part <= kColours / kFeedColours; ++part)
      if (!f.client->Call("POST", "/basic/test/yarn/ledger/feed", FeedQuery(part)).Ok()) {
        std::fprintf(stderr, "the yarn feed failed at part %d\n", part);
        std::abort();
      }
    return f;
  }();
  return fixture;
}

// The stock list's query of one page as the page sends it: the count, then 50 grid rows.
void BM_StockListPageAmong100k(benchmark::State& state) {
  Fixture& f = Fed();
  static const bool loggedIn =
      httpstest::UseLocalServiceAndLogin(f.server->Port(), f.server->CaCertPath(), f.server->FactoryCode(),
                                         f.server->AdminUser(), f.server->AdminPassword());
  if (!loggedIn) {
    state.SkipWithError("login refused");
    return;
  }
  const int page = static_cast<int>(state.range(0));
  int count = 0;
  GridTableMap rows;
  for (auto _ : state) {
    if (!CDBYarnStockRecordsList::RequestCount(&count, CString(), 0, CString()) ||
        !CDBYarnStockRecordsList::RequestPageRows(&rows, nullptr, CString(), false, page, kPageRows, CString())) {
      state.SkipWithError("the stock list failed");
      break;
    }
  }
  if (count < kColours * kLots) state.SkipWithError("fewer stock rows than fed");
  state.counters["stock rows"] = count;
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_StockListPageAmong100k)
    ->Arg(1)
    ->Arg(kColours* kLots / kPageRows / 2)
    ->Arg(kColours* kLots / kPageRows)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
