// The master lists' main pictures (colour numbers, accessories): workers that fill a page's picture
// column from the local picture cache and, for a missing or changed copy, from object storage. A
// worker reports each picture to the page with UM_FILE_DOWNLOAD (sent, so the page changes its grid
// on the UI thread while the worker waits); the page finds the row through MainPictureRowIndex.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"
#include "WinTypes.h"

// Where one master list keeps its pictures.
struct MainPictureLibrary {
  const char16_t* folder;     // the cache folder under "用户文件\订单\" ("纱线库", "辅料库")
  const char16_t* keyStart;   // the object key's marker before the owner's part ("纱线管理/")
  const char16_t* keyEnd;     // the marker after it ("/图片文件")
  const char16_t* keyColumn;  // the grid column the owner's part names ("cColorName")
};

// One main-picture file record as a worker needs it.
struct MainPictureFile {
  long long id = 0;
  CString key;  // cRelativePath, the object key
  CString md5;  // cFileMD5
};

// The local copy of a picture: "<base>\用户文件\订单\<library>\<owner>\图片文件" and the file in it,
// named as the key's last part (the name a download gives it). Both empty when the owner's part or
// the file name cannot stand as one part of a path (missing marker, "..", a separator).
struct MainPictureCache {
  CString folder;  // without a closing "\"
  CString path;
};
MainPictureCache MainPictureCacheOf(const CString& base, const MainPictureLibrary& library, const CString& key);
// The owner's part of a local picture path, whichever separator the path uses.
CString MainPictureOwnerOfPath(const CString& path, const MainPictureLibrary& library);
// Hex digests compared without regard to case; an empty one matches nothing.
bool SameMainPictureDigest(const CString& a, const CString& b);
// The lower-case MD5 of the file's bytes; that of no bytes for a missing file.
CString MainPictureFileDigest(const CString& path);

// The transfer of one picture into the folder, reported to the window as
// CFileTransForHttp::DownloadFile does; its result.
using MainPictureDownload =
    std::function<int(const CString& folder, const CString& key, const CString& md5, long long id, HWND window)>;
MainPictureDownload ObjectStorageMainPictureDownload();

// Grid keys of the rows of each owner (the text of the key column), in key order, for the page's
// handler: built with the rows, so a picture touches only its owner's rows.
class MainPictureRowIndex {
 public:
  void Build(const GridTableMap& rows, const CString& keyColumn);
  // The row key of the owner's first row; false when no row names it.
  bool Find(const CString& owner, std::int64_t* rowKey) const;
  // Every row key of the owner; empty when no row names it.
  std::span<const std::int64_t> RowsOf(const CString& owner) const;
  void Clear() { m_rows.clear(); }

 private:
  std::map<CString, std::vector<std::int64_t>> m_rows;
};

class CMainPictureWorkers;

// The IDs of a list's records in list order joined by "," (the main-picture request's ids).
template <class RecordList>
CString MainPictureOwnerIds(const RecordList& records) {
  CString ids;
  for (int i = 0; i < records.GetCount(); ++i)
    if (const auto* record = records.GetAtIndex(i)) {
      if (!ids.IsEmpty()) ids += u",";
      ids += CString(std::to_string(record->ID));
    }
  return ids;
}

// The main-picture file records of a list (CDBFileInfoList) as a worker takes them.
template <class FileList>
std::vector<MainPictureFile> MainPictureFilesOf(const FileList& files) {
  std::vector<MainPictureFile> out;
  for (int i = 0; i < files.GetCount(); ++i)
    if (const auto* file = files.At(i)) out.push_back({file->ID, file->cRelativePath, file->cFileMD5});
  return out;
}
// What a page's UM_FILE_DOWNLOAD handler sets: the grid row of the reported picture's owner and
// the local path for its picture cell. False while the workers stop, for a failed fetch, a file
// that is not there, or an owner no row names.
bool MainPictureReportTarget(const CMainPictureWorkers& workers, const MainPictureRowIndex& rows, WPARAM result,
                             LPARAM record, std::int64_t* rowKey, CString* path);

class CMainPictureWorkers {
 public:
  explicit CMainPictureWorkers(const MainPictureLibrary& library,
                               MainPictureDownload download = ObjectStorageMainPictureDownload());
  ~CMainPictureWorkers();
  CMainPictureWorkers(const CMainPictureWorkers&) = delete;
  CMainPictureWorkers& operator=(const CMainPictureWorkers&) = delete;

  const MainPictureLibrary& Library() const { return m_library; }
  // Starts a worker over its own copy of the files; each one reported to the window with
  // UM_FILE_DOWNLOAD: a current cached copy with result 1, else after its transfer.
  void Start(std::vector<MainPictureFile> files, HWND window, const CString& baseFolder);
  // Every worker ends after the file in hand; from now on the page handles no report.
  void Stop();
  bool Stopping() const { return m_stop->load(); }
  // Waits for every worker. On the UI thread the messages keep flowing meanwhile, so a worker
  // that is sending a report gets its answer (the stopping page's handler returns at once).
  void Wait();
  // Workers started and not yet ended.
  int Running() const;

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  void Reap();

  MainPictureLibrary m_library;
  MainPictureDownload m_download;
  std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<Worker>> m_workers;
};
