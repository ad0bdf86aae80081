// The easy interface: a perform of 1,000 uploads returns at once (the worker does the network),
// and 200 small uploads by one worker against as many FtpPut calls on one connection.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "FerrilinkApi.h"
#include "FtpSession.h"
#include "FtpTestServer.h"

namespace {

// Measures how long a transfer handle takes to accept work, and how long a batch of small files
// takes to reach a server. The first benchmark checks just the return value of the perform call,
// so its uploads need not succeed. The other two send equal sets of 200-byte files to a test
// server, one by direct FtpPut calls and one through the handle. In the handle's case OnUpload
// collects the results in a Finished object, on which the benchmark thread waits.
constexpr int kSmallFiles = 200;

void BM_PerformUpload1000Files(benchmark::State& state) {
  TempFolder root;
  FileTransHandle* handle = filetrans_easy_init2(root.Text(), u"127.0.0.1:1", u"u", u"p", -1);
  filetrans_easy_setopt(handle, FTOPT_OPERATION, FTOP_UPLOAD);
  filetrans_easy_setopt(handle, FTOPT_PATH_ITEM, u"FileOrder_Order");
  filetrans_easy_setopt(handle, FTOPT_ORDER_NO, u"A1");
  FileTransFileList files;
  for (int i = 0; i < 1000; ++i) files.push_back(root.Text() + u"\\file-" + CString(std::to_string(i)) + u".dat");
  for (auto _ : state) {
    state.PauseTiming();
    // The list is set again before each perform with the clock paused, so the figure covers the
    // perform call alone.
    filetrans_easy_setopt(handle, FTOPT_FILE_LIST, &files);
    state.ResumeTiming();
    if (filetrans_easy_perform(handle) != 1) state.SkipWithError("perform failed");
  }
  FileTrans_easy_cleanup(handle);
}
BENCHMARK(BM_PerformUpload1000Files)->Unit(benchmark::kMillisecond)->Iterations(20);

// Shared between the upload callback and the waiting benchmark thread; the mutex guards both
// uploaded and last.
struct Finished {
  std::mutex mutex;
  std::condition_variable done;
  int uploaded = 0;
  bool last = false;
};
// The result is added before last is looked at, so the final file is counted when the waiter
// wakes. Notifying under the lock keeps the waiter from returning and destroying Finished while
// the notification is still running.
void OnUpload(const FileTransUploadInfo* info, void* data, int last) {
  auto* finished = static_cast<Finished*>(data);
  std::lock_guard lock(finished->mutex);
  finished->uploaded += info->bSuccess;
  if (last) {
    finished->last = true;
    finished->done.notify_all();
  }
}

// Small files of the fixture, (remote name, local path).
FileTransPairList SmallFiles(const TempFolder& local) {
  FileTransPairList pairs;
  for (int i = 0; i < kSmallFiles; ++i) {
    const std::string name = "small-" + std::to_string(i) + ".txt";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path joins the list.
    std::ofstream(local.Disk(name.c_str()), std::ios::binary) << std::string(200, 's');
    pairs.emplace_back(CString(name), CString(local.Disk(name.c_str()).string()));
  }
  return pairs;
}

void BM_FtpPut200SmallFiles(benchmark::State& state) {
  FtpTestServer server;
  TempFolder local;
  const FileTransPairList pairs = SmallFiles(local);
  FtpConnection* connection = nullptr;
  // One login before the loop serves every file, so the figure holds no connection setup.
  if (!FtpConnectAndLogin(&connection, server.Host().c_str(), server.User().c_str(), server.Password().c_str())) {
    state.SkipWithError("no FTP server");
    return;
  }
  for (auto _ : state)
    for (const auto& [remote, path] : pairs)
      if (!FtpPut(path.ToUtf8().c_str(), remote.ToUtf8().c_str(), FTPLIB_IMAGE, connection))
        state.SkipWithError("FtpPut failed");
  FtpQuit(connection);
}
BENCHMARK(BM_FtpPut200SmallFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Worker200SmallUploads(benchmark::State& state) {
  FtpTestServer server;
  TempFolder local;
  TempFolder root;
  const FileTransPairList pairs = SmallFiles(local);
  FileTransHandle* handle =
      filetrans_easy_init2(root.Text(), CString(server.Host()), CString(server.User()), CString(server.Password()), -1);
  filetrans_easy_setopt(handle, FTOPT_OPERATION, FTOP_UPLOAD_LIST);
  filetrans_easy_setopt(handle, FTOPT_PATH_ITEM, u"FileOrder_Picture");  // not packed
  filetrans_easy_setopt(handle, FTOPT_CALLBACK1, &OnUpload);
  for (auto _ : state) {
    // A new object per iteration starts the count and the flag from zero; its address must reach
    // the handle before the perform.
    Finished finished;
    filetrans_easy_setopt(handle, FTOPT_CALLBACK_DATA, &finished);
    filetrans_easy_setopt(handle, FTOPT_UPLOAD_LIST, &pairs);
    filetrans_easy_perform(handle);
    std::unique_lock lock(finished.mutex);
    // The predicate covers a last callback that came before the wait began, and the time limit
    // turns a stalled worker into an error.
    if (!finished.done.wait_for(lock, std::chrono::seconds(60), [&] { return finished.last; }) ||
        finished.uploaded != kSmallFiles)
      state.SkipWithError("the worker did not upload every file");
  }
  FileTrans_easy_cleanup(handle);
}
BENCHMARK(BM_Worker200SmallUploads)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
