/*
 * Fills the local picture cache on background threads and tells the page about each picture. A key
 * is turned into a cache path, the file there is hashed, and a matching digest is reported at once
 * while anything else goes to the download function. The page's handler maps the reported path
 * back to an owner and that owner to a grid row. Stopping is cooperative through a shared flag,
 * and threads are joined in Reap or Wait.
 */
#include "MainPictureWorker.h"

#include <fstream>
#include <utility>

#include <glog/logging.h>

#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "MD5.h"
#include "RegisteredMessages.h"
#include "StringSplit.h"
#include "UiThreadWait.h"
#include "WinMessages.h"

// With the markers "纱线管理/" and "/图片文件", the key "纱线管理/A01/图片文件/x.jpg" has the owner "A01" and the
// file name "x.jpg".
MainPictureCache MainPictureCacheOf(const CString& base, const MainPictureLibrary& library, const CString& key) {
  const CString owner = GetStringBetween(key, library.keyStart, library.keyEnd);
  const CString name = GetFileNameFromPath(key);
  // Service texts become local folder and file names: each must stay one part of the path.
  if (!IsSafePathComponent(owner) || !IsSafePathComponent(name)) return {};
  MainPictureCache cache;
  cache.folder.Format(u"%s\\用户文件\\订单\\%s\\%s\\图片文件", base.GetString(), library.folder, owner.GetString());
  cache.path = cache.folder + u"\\" + name;
  return cache;
}

CString MainPictureOwnerOfPath(const CString& path, const MainPictureLibrary& library) {
  CString normal = path;
  normal.Replace(u"/", u"\\");
  return GetStringBetween(normal, CString(library.folder) + u"\\", u"\\图片文件");
}

bool SameMainPictureDigest(const CString& a, const CString& b) { return !a.IsEmpty() && a.CompareNoCase(b) == 0; }

CString MainPictureFileDigest(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  return CMD5(in).ToString();
}

MainPictureDownload ObjectStorageMainPictureDownload() {
  return [](const CString& folder, const CString& key, const CString& md5, long long id, HWND window) {
    CFileTransForHttp transfer;
    return transfer.DownloadFile(folder, {{key, md5}}, window, {{key, id}});
  };
}

// ---- MainPictureRowIndex -----------------------------------------------------------------------

void MainPictureRowIndex::Build(const GridTableMap& rows, const CString& keyColumn) {
  m_rows.clear();
  for (const auto& [key, row] : rows) {
    const auto cell = row.find(keyColumn);
    // Rows without an owner text stay out of the index, so an empty owner finds no row.
    if (cell == row.end() || cell->second.m_strText.IsEmpty()) continue;
    m_rows[cell->second.m_strText].push_back(key);
  }
}

bool MainPictureRowIndex::Find(const CString& owner, std::int64_t* rowKey) const {
  const auto found = m_rows.find(owner);
  if (found == m_rows.end()) return false;
  // Two rows of one owner: the first one gets the picture.
  if (rowKey) *rowKey = found->second.front();
  return true;
}

std::span<const std::int64_t> MainPictureRowIndex::RowsOf(const CString& owner) const {
  const auto found = m_rows.find(owner);
  if (found == m_rows.end()) return {};
  return found->second;
}

bool MainPictureReportTarget(const CMainPictureWorkers& workers, const MainPictureRowIndex& rows, WPARAM result,
                             LPARAM record, std::int64_t* rowKey, CString* path) {
  // A closing page takes no report: the worker's send returns at once.
  if (workers.Stopping()) return false;
  const auto* report = reinterpret_cast<const FileDownloadRecord*>(record);
  // A failed fetch sets nothing; the next query tries again.
  if (!report || result != 1 || report->localPath.IsEmpty() || !FileExists(report->localPath)) return false;
  // The owner is read back from the folder layout that MainPictureCacheOf builds, so the two
  // functions must change together.
  if (!rows.Find(MainPictureOwnerOfPath(report->localPath, workers.Library()), rowKey)) return false;
  *path = report->localPath;
  return true;
}

// ---- CMainPictureWorkers -----------------------------------------------------------------------

CMainPictureWorkers::CMainPictureWorkers(const MainPictureLibrary& library, MainPictureDownload download)
    : m_library(library), m_download(std::move(download)) {}

CMainPictureWorkers::~CMainPictureWorkers() {
  // The flag has to be set first, or Wait would sit through every remaining file.
  Stop();
  Wait();
}

void CMainPictureWorkers::Start(std::vector<MainPictureFile> files, HWND window, const CString& baseFolder) {
  if (Stopping() || files.empty()) return;
  // Finished workers are cleared here, so the list does not keep growing as pages are turned.
  Reap();
  auto worker = std::make_unique<Worker>();
  Worker* self = worker.get();
  // The thread works on its own copies and shares only the flag; self stays valid because the
  // heap-allocated Worker is kept until its thread has been joined.
  worker->thread = std::thread([self, files = std::move(files), window, base = baseFolder, library = m_library,
                                download = m_download, stop = m_stop] {
    for (const MainPictureFile& file : files) {
      // Checked between files only, so a transfer under way runs to its end.
      if (stop->load()) break;
      const MainPictureCache cache = MainPictureCacheOf(base, library, file.key);
      if (cache.path.IsEmpty()) {
        LOG(WARNING) << "main picture " << file.key.ToUtf8() << " skipped: its key names no safe local path";
        continue;
      }
      // A missing file has the digest of no bytes and an empty record digest matches nothing, so
      // both normally lead to a download. The record below may live on the stack because
      // SendMessage returns only after the handler has.
      if (SameMainPictureDigest(MainPictureFileDigest(cache.path), file.md5)) {
        // The cached copy is current: reported as present, nothing fetched.
        FileDownloadRecord record{file.id, 1, file.key, cache.path, CString()};
        ::SendMessage(window, UM_FILE_DOWNLOAD, 1, reinterpret_cast<LPARAM>(&record));
        continue;
      }
      download(cache.folder, file.key, file.md5, file.id, window);
    }
    // Set as the last step, so joining a worker marked done takes hardly any time.
    self->done = true;
  });
  std::lock_guard lock(m_lock);
  m_workers.push_back(std::move(worker));
}

void CMainPictureWorkers::Stop() { m_stop->store(true); }

void CMainPictureWorkers::Reap() {
  std::lock_guard lock(m_lock);
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if ((*it)->done) {
      if ((*it)->thread.joinable()) (*it)->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

void CMainPictureWorkers::Wait() {
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard lock(m_lock);
    // Taking the list out under the lock lets the joins run without it; a handler calling Running
    // meanwhile does not block.
    workers.swap(m_workers);
  }
  if (workers.empty()) return;
  auto joinAll = [&workers] {
    for (auto& worker : workers)
      if (worker->thread.joinable()) worker->thread.join();
  };
  bool running = false;
  for (const auto& worker : workers) running = running || !worker->done;
  // A worker may be inside SendMessage to this very thread. A plain join here would then leave
  // each waiting for the other.
  if (running && loom::win::IsUiThread())
    loom::win::RunBlockingOffUiThread(joinAll);
  else
    joinAll();
}

int CMainPictureWorkers::Running() const {
  std::lock_guard lock(m_lock);
  int running = 0;
  for (const auto& worker : m_workers) running += worker->done ? 0 : 1;
  return running;
}
