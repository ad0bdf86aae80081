// Pictures fetched from object storage on a worker thread, each into its own folder. A picture
// whose local copy has the listed digest is not fetched again. Each picture done (fetched, failed,
// or already there) is kept and reported to the window by a posted message; the window takes them
// with TakeDone.
#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "CString.h"
#include "FileDownloadRecord.h"
#include "WinTypes.h"

struct PictureToFetch {
  long long id = 0;
  CString key;     // the object key
  CString md5;     // the listed digest
  CString folder;  // where it goes, without a closing "\"
  CString name;    // the file name there (the key's last part)
};

class CDBFileInfoList;

// The style main pictures of the list to fetch into the style library's folders: those whose
// style (from the object key) and file name are each one part of a path (the others are logged
// under `what`), with the digest in lower case, as the local copy's is compared.
std::vector<PictureToFetch> StylePicturesToFetch(CDBFileInfoList& files, const char* what);

class CPictureFetch {
 public:
  CPictureFetch() = default;
  CPictureFetch(const CPictureFetch&) = delete;
  CPictureFetch& operator=(const CPictureFetch&) = delete;
  ~CPictureFetch() { Stop(); }

  // Ends the fetch before and starts one for the pictures (the worker keeps its own copy); their
  // number.
  int Start(std::vector<PictureToFetch> pictures, HWND window, UINT message);
  // Ends the fetch after the file in hand and waits for it.
  void Stop();
  // The pictures done since the last call.
  std::vector<FileDownloadRecord> TakeDone();

 private:
  std::jthread m_thread;
  std::mutex m_lock;
  std::vector<FileDownloadRecord> m_done;
};
