// 64 MB fetched and stored in image mode with progress posts, and a 10,000-line listing parsed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <fstream>

#include "FtpListing.h"
#include "FtpSession.h"
#include "FtpTestServer.h"
#include "WaitUntil.h"
#include "WindowTable.h"

namespace {

// Times an FtpSession moving one large file in either direction, and the listing parser on text
// held in memory. Transfer serves both directions: it writes the source file on the sending side,
// logs in once and repeats the transfer over that connection. Progress messages go to a
// CountingWindow and are dispatched between the timed parts.
constexpr size_t kFileSize = 64u << 20;

struct CountingWindow : IWindowTarget {
  CountingWindow() { hwnd = loom::win::RegisterWindowTarget(this); }
  ~CountingWindow() override { loom::win::UnregisterWindowTarget(hwnd); }
  LRESULT DispatchWindowMessage(UINT message, WPARAM, LPARAM) override {
    if (message == FERRILINK_UM_PROGRESS) ++posts;
    return 0;
  }
  bool IsTopLevelTarget() const override { return true; }
  HWND hwnd = nullptr;
  int posts = 0;
};

void Transfer(benchmark::State& state, bool upload) {
  loom::testing::CoreApplication();
  FtpTestServer server;
  TempFolder local;
  {
    // The inner scope closes the stream, so all 64 blocks of 1 MiB are written out before the
    // first transfer.
    std::ofstream out(upload ? local.Disk("big.bin") : server.Home() / "big.bin", std::ios::binary);
    const std::string block(1 << 20, 'b');
    for (size_t written = 0; written < kFileSize; written += block.size()) out << block;
  }
  // Declared before the session, so the window is still registered when the session is destroyed.
  CountingWindow window;
  FtpConnection* connection = nullptr;
  if (!FtpConnectAndLogin(&connection, server.Host().c_str(), server.User().c_str(), server.Password().c_str())) {
    state.SkipWithError("no FTP server");
    return;
  }
  FtpSession session(connection, window.hwnd);
  for (auto _ : state) {
    window.posts = 0;
    const int result = upload ? session.UploadFile(local.Disk("big.bin").string(), "up.bin")
                              : session.DownloadFile(local.Disk("down.bin").string(), "big.bin");
    state.PauseTiming();
    // Posted messages wait in the queue until pumped; doing it here completes the count for this
    // iteration and keeps the dispatch out of the figure.
    loom::testing::PumpEvents();
    state.counters["posts"] = window.posts;
    if (!result) state.SkipWithError("transfer failed");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_FtpGet64MB(benchmark::State& state) { Transfer(state, false); }
void BM_FtpPut64MB(benchmark::State& state) { Transfer(state, true); }
BENCHMARK(BM_FtpGet64MB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FtpPut64MB)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ParseListing10000(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += "-rw-r--r--   1 ftp      ftp        123456 Mar 05 10:30 file-" + std::to_string(i) + ".repx\r\n";
  // The lines carry a month, day and time but no year, hence the reference time; it is taken once
  // so that every iteration parses the same input.
  const std::time_t now = std::time(nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(ParseFtpListing(text, now));
}
BENCHMARK(BM_ParseListing10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
